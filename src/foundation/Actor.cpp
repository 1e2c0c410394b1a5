/*
 * Runs an actor's life: registration and transform creation on construction, state changes, and
 * the two update passes. Whether an actor is active is not stored but found by walking up the
 * parent transforms, while destruction is a mark passed down through the children. Components are
 * owned here and are called only while their own enabled flag is set.
 */
#include "Actor.h"

#include "Debug.h"
#include "RectTransform.h"
#include "SceneManager.h"

TYPEINFO_INIT(Actor, NoBaseClass, 30);

void Actor::InitTypeInfo()
{
    TYPEINFO_VAR(Actor, VariableType::String, mName);
    TYPEINFO_VAR(Actor, VariableType::Int, mState);
    TYPEINFO_VAR(Actor, VariableType::Bool, mIsDestroyOnLoad);
    TYPEINFO_VAR(Actor, VariableType::Float, mTimeScale);
    TYPEINFO_VAR(Actor, VariableType::Bool, mUpdateEnabled);
}

Actor::Actor()
{
    Construct(TransformType::Transform);
}

Actor::Actor(TransformType type)
{
    Construct(type);
}

Actor::Actor(const std::string& name)
{
    Construct(TransformType::Transform);
    mName = name;
}

Actor::Actor(const std::string& name, TransformType type)
{
    Construct(type);
    mName = name;
}

Actor::Actor(TypeInfoNewTag)
{
}

Actor::~Actor()
{
    // Also reached by an actor made with TypeInfoNewTag, which never went through AddActor.
    gSceneManager.RemoveActor(this);
    // The transform goes first: it leaves its parent and turns its children into roots.
    for(Component* component : mComponents)
    {
        delete component;
    }
}

void Actor::Construct(TransformType type)
{
    // The object is still under construction here: derived members do not exist yet, and virtual
    // calls on it still reach Actor's own versions.
    gSceneManager.AddActor(this);
    if(type == TransformType::RectTransform)
    {
        mTransform = new RectTransform(this);
    }
    else
    {
        mTransform = new Transform(this);
    }
    mComponents.push_back(mTransform);
}

Actor* Actor::GetParentActor() const
{
    if(mTransform == nullptr || mTransform->GetParent() == nullptr)
    {
        return nullptr;
    }
    return mTransform->GetParent()->GetOwner();
}

void Actor::SetActive(bool active)
{
    // Destroyed is final; neither value can bring the actor back.
    if(mState == State::Destroyed)
    {
        return;
    }
    State previous = mState;
    if(active)
    {
        mState = State::Enabled;
        // Callbacks follow real transitions of this actor's own state, so a repeated call with the
        // same value is silent. Children are not notified.
        if(previous == State::Disabled)
        {
            OnActive();
            for(Component* component : mComponents)
            {
                if(component->mEnabled)
                {
                    component->OnEnable();
                }
            }
        }
    }
    else
    {
        mState = State::Disabled;
        if(previous == State::Enabled)
        {
            OnInactive();
            for(Component* component : mComponents)
            {
                if(component->mEnabled)
                {
                    component->OnDisable();
                }
            }
        }
    }
}

bool Actor::IsActive() const
{
    // One disabled or destroyed ancestor is enough to make the actor inactive. Its own state stays
    // Enabled meanwhile, so it becomes active again once the ancestor does.
    for(const Actor* actor = this; actor != nullptr; actor = actor->GetParentActor())
    {
        if(actor->mState != State::Enabled)
        {
            return false;
        }
    }
    return true;
}

void Actor::Destroy()
{
    // Only the mark is set; OnInactive and OnDisable are not called. The children must be marked
    // as well, or they would live on as roots once this transform is deleted.
    mState = State::Destroyed;
    if(mTransform == nullptr)
    {
        return;
    }
    for(Transform* child : mTransform->GetChildren())
    {
        if(child->GetOwner() != nullptr)
        {
            child->GetOwner()->Destroy();
        }
    }
}

bool Actor::IsDestroyOnLoad() const
{
    const Actor* root = this;
    for(Actor* parent = GetParentActor(); parent != nullptr; parent = parent->GetParentActor())
    {
        root = parent;
    }
    return root->mIsDestroyOnLoad;
}

void Actor::Update(float deltaTime)
{
    if(!IsActive() || !mUpdateEnabled)
    {
        return;
    }
    // Only this actor's own scale applies, not its parents': 0.02 seconds at scale 0.5 become
    // 0.01. A scale of 0 still makes the calls, with zero time.
    float scaled = deltaTime * mTimeScale;
    OnUpdate(scaled);

    // By index: a component added during the walk must not disturb it (it is updated too).
    for(size_t i = 0; i < mComponents.size(); ++i)
    {
        Component* component = mComponents[i];
        // Tested just before the call, so a component switched off by an earlier one is skipped in
        // the same frame.
        if(component->mEnabled)
        {
            component->OnUpdate(scaled);
        }
    }

    if(Debug::sRenderActorTransformAxes && mTransform != nullptr)
    {
        Debug::DrawAxes(mTransform->GetLocalToWorldMatrix(), 0.0f);
    }
}

void Actor::LateUpdate(float deltaTime)
{
    // Checked afresh, so an actor disabled during Update gets no late update.
    if(!IsActive() || !mUpdateEnabled)
    {
        return;
    }
    float scaled = deltaTime * mTimeScale;
    OnLateUpdate(scaled);
    for(size_t i = 0; i < mComponents.size(); ++i)
    {
        Component* component = mComponents[i];
        if(component->mEnabled)
        {
            component->OnLateUpdate(scaled);
        }
    }
}
