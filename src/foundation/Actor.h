#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Component.h"
#include "Transform.h"
#include "TypeInfo.h"

// Which transform class an actor is built with.
enum class TransformType
{
    Transform = 0,
    RectTransform = 1
};

// An object of the scene graph: a name, a state and an ordered list of components, the
// first of which is its transform. Every actor registers itself with the scene manager,
// which updates it each frame and deletes it once it is destroyed.
class Actor
{
    TYPEINFO_BASE(Actor);
public:
    enum class State : int32_t
    {
        Enabled = 0,
        Disabled = 1,
        Destroyed = 2
    };

    Actor();
    explicit Actor(TransformType type);
    explicit Actor(const std::string& name);
    Actor(const std::string& name, TransformType type);
    // For the type record's factory: not registered, no transform, no components.
    explicit Actor(TypeInfoNewTag);
    virtual ~Actor();
    Actor(const Actor&) = delete;
    Actor& operator=(const Actor&) = delete;

    void SetActive(bool active);
    // This actor and every ancestor are enabled.
    bool IsActive() const;

    // Marks this actor and its descendants destroyed; the scene manager deletes them later.
    void Destroy();
    bool IsDestroyed() const { return mState == State::Destroyed; }

    // The flag of the root of this actor's hierarchy.
    bool IsDestroyOnLoad() const;
    void SetIsDestroyOnLoad(bool destroyOnLoad) { mIsDestroyOnLoad = destroyOnLoad; }

    void Update(float deltaTime);
    void LateUpdate(float deltaTime);

    template<typename T, typename... Args>
    T* AddComponent(Args&&... args)
    {
        T* component = new T(this, std::forward<Args>(args)...);
        mComponents.push_back(component);
        return component;
    }

    // The first component whose class is T or derives from it; null when none.
    template<typename T>
    T* GetComponent() const
    {
        const uint32_t typeId = T::sTypeInfo.GetTypeId();
        for(Component* component : mComponents)
        {
            if(component->GetTypeInfo().IsTypeOf(typeId))
            {
                return static_cast<T*>(component);
            }
        }
        return nullptr;
    }

    // Appends matching components depth first, this actor before its children.
    template<typename T>
    void GetComponents(std::vector<T*>& components, bool includeChildren) const
    {
        const uint32_t typeId = T::sTypeInfo.GetTypeId();
        for(Component* component : mComponents)
        {
            if(component->GetTypeInfo().IsTypeOf(typeId))
            {
                components.push_back(static_cast<T*>(component));
            }
        }
        if(includeChildren && mTransform != nullptr)
        {
            for(Transform* child : mTransform->GetChildren())
            {
                if(child->GetOwner() != nullptr)
                {
                    child->GetOwner()->GetComponents<T>(components, true);
                }
            }
        }
    }

    const std::string& GetName() const { return mName; }
    void SetName(const std::string& name) { mName = name; }
    State GetState() const { return mState; }
    float GetTimeScale() const { return mTimeScale; }
    void SetTimeScale(float timeScale) { mTimeScale = timeScale; }
    bool IsUpdateEnabled() const { return mUpdateEnabled; }
    void SetUpdateEnabled(bool enabled) { mUpdateEnabled = enabled; }
    Transform* GetTransform() const { return mTransform; }
    const std::vector<Component*>& GetComponents() const { return mComponents; }

protected:
    virtual void OnActive() { }
    virtual void OnInactive() { }
    virtual void OnUpdate(float) { }
    virtual void OnLateUpdate(float) { }

private:
    void Construct(TransformType type);
    // The actor of the parent transform; null for a root.
    Actor* GetParentActor() const;

    std::string mName;
    State mState = State::Enabled;
    bool mIsDestroyOnLoad = true;
    float mTimeScale = 1.0f;
    bool mUpdateEnabled = true;
    Transform* mTransform = nullptr;
    std::vector<Component*> mComponents;
};
