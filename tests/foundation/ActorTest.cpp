/*
 * Drives actors and their components through creation, activation, update, destruction and lookup,
 * and checks both the resulting state and the exact order of callbacks. The recording subclasses
 * append a "name.callback" string to one shared list, gCalls, which the tests compare as a whole,
 * so a missing, extra or reordered call fails. Since the list keeps growing, a test has to clear
 * it between steps, or earlier calls turn up in the next comparison. Actors register themselves
 * with the global scene manager when built with a name or by default, so the fixture shuts that
 * manager down before and after each test. Only objects made through a type record's New() are
 * deleted by hand here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Actor.h"
#include "Debug.h"
#include "RectTransform.h"
#include "SceneManager.h"

namespace
{
// Shared record of callbacks, in call order.
std::vector<std::string> gCalls;

// Component that logs its callbacks under a tag, so that several on one actor can be told apart in
// gCalls. The owner comes first in the constructor and the tag has a default, which lets
// AddComponent be called with or without a tag.
class RecordingComponent : public Component
{
    TYPEINFO_SUB(RecordingComponent, Component);
public:
    explicit RecordingComponent(Actor* owner = nullptr, std::string tag = "C") :
        Component(owner), mTag(std::move(tag)) { }

    // Starts at a value no test passes as a time step, so a component that was never updated still
    // reads -1.
    float mLastUpdate = -1.0f;
    float mLastLateUpdate = -1.0f;
    std::string mTag;
    // When set, the first update adds another component to the owner.
    bool mAddOnUpdate = false;

protected:
    void OnEnable() override { gCalls.push_back(mTag + ".OnEnable"); }
    void OnDisable() override { gCalls.push_back(mTag + ".OnDisable"); }
    void OnUpdate(float dt) override
    {
        mLastUpdate = dt;
        gCalls.push_back(mTag + ".OnUpdate");
        if(mAddOnUpdate)
        {
            // Cleared before the add, so later updates of this component do not add another one
            // each time.
            mAddOnUpdate = false;
            // Runs while the owner is still walking its components, so the component list grows in
            // the middle of that walk.
            GetOwner()->AddComponent<RecordingComponent>("Added");
        }
    }
    void OnLateUpdate(float dt) override
    {
        mLastLateUpdate = dt;
        gCalls.push_back(mTag + ".OnLateUpdate");
    }
};
TYPEINFO_INIT(RecordingComponent, Component, 0);
void RecordingComponent::InitTypeInfo() { }

// Adds no behaviour. It exists to have a type one step below RecordingComponent, so lookups by
// base type and by derived type can give different answers.
class DerivedComponent : public RecordingComponent
{
    TYPEINFO_SUB(DerivedComponent, RecordingComponent);
public:
    using RecordingComponent::RecordingComponent;
};
TYPEINFO_INIT(DerivedComponent, RecordingComponent, 0);
void DerivedComponent::InitTypeInfo() { }

// Logs the actor's own callbacks under its name, which shows where they fall relative to those of
// its components.
class RecordingActor : public Actor
{
public:
    explicit RecordingActor(const std::string& name) : Actor(name) { }
    // The step as the callback received it, after the actor's time scale was applied; -1 means no
    // update came.
    float mLastUpdate = -1.0f;
    float mLastLateUpdate = -1.0f;

protected:
    void OnActive() override { gCalls.push_back(GetName() + ".OnActive"); }
    void OnInactive() override { gCalls.push_back(GetName() + ".OnInactive"); }
    void OnUpdate(float dt) override
    {
        mLastUpdate = dt;
        gCalls.push_back(GetName() + ".OnUpdate");
    }
    void OnLateUpdate(float dt) override
    {
        mLastLateUpdate = dt;
        gCalls.push_back(GetName() + ".OnLateUpdate");
    }
};

class ActorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        gSceneManager.Shutdown();
        // Cleared after the shutdown, so anything leftover actors might log while being torn down
        // does not reach the test.
        gCalls.clear();
        Debug::sDrawCommands.clear();
        Debug::sRenderActorTransformAxes = false;
    }
    void TearDown() override
    {
        gSceneManager.Shutdown();
        Debug::sDrawCommands.clear();
        Debug::sRenderActorTransformAxes = false;
    }
};
}

TEST_F(ActorTest, ConstructionRegistersAndMakesTheTransformFirst)
{
    Actor* plain = new Actor("Plain");
    Actor* ui = new Actor("UI", TransformType::RectTransform);
    Actor* unnamed = new Actor();

    std::vector<Actor*> actors = gSceneManager.GetActors();
    // An assertion that stops the test, because the lines below index into the list.
    ASSERT_EQ(actors.size(), 3u);
    EXPECT_EQ(actors[0], plain);
    EXPECT_EQ(actors[2], unnamed);

    EXPECT_EQ(plain->GetName(), "Plain");
    EXPECT_EQ(unnamed->GetName(), "");
    EXPECT_EQ(plain->GetState(), Actor::State::Enabled);
    EXPECT_TRUE(plain->IsDestroyOnLoad());
    EXPECT_EQ(plain->GetTimeScale(), 1.0f);
    EXPECT_TRUE(plain->IsUpdateEnabled());

    ASSERT_EQ(plain->GetComponents().size(), 1u);
    // The transform is itself a component and takes the first slot, so component counts in these
    // tests include it.
    EXPECT_EQ(plain->GetComponents()[0], plain->GetTransform());
    // Comparing the addresses of the type records checks the exact type; a RectTransform would not
    // pass for a plain Transform here.
    EXPECT_EQ(&plain->GetTransform()->GetTypeInfo(), &Transform::sTypeInfo);
    EXPECT_EQ(&ui->GetTransform()->GetTypeInfo(), &RectTransform::sTypeInfo);
    EXPECT_EQ(plain->GetTransform()->GetOwner(), plain);
    EXPECT_EQ(plain->GetTransform()->GetParent(), nullptr);
}

TEST_F(ActorTest, TypeRecordsOfTheObjectModel)
{
    EXPECT_EQ(Actor::sTypeInfo.GetTypeId(), 30u);
    EXPECT_STREQ(Actor::sTypeInfo.GetName(), "Actor");
    EXPECT_EQ(Actor::sTypeInfo.GetBaseType(), nullptr);
    EXPECT_EQ(Component::sTypeInfo.GetTypeId(), 1u);
    EXPECT_EQ(Transform::sTypeInfo.GetTypeId(), 2u);
    EXPECT_EQ(RectTransform::sTypeInfo.GetTypeId(), 3u);
    EXPECT_EQ(Transform::sTypeInfo.GetBaseType(), &Component::sTypeInfo);
    EXPECT_EQ(RectTransform::sTypeInfo.GetBaseType(), &Transform::sTypeInfo);

    struct Case { uint32_t id; bool expected; };
    // RectTransform has id 3, and its chain of bases adds 2 and 1, so these match. 0xFFFFFFFF
    // matches as well, although no type in the chain has that id. Actor's 30 is a real type
    // outside the chain, and 100 is in neither.
    const Case cases[] = { { 3, true }, { 2, true }, { 1, true }, { 0xFFFFFFFF, true }, { 30, false }, { 100, false } };
    for(const Case& c : cases)
    {
        EXPECT_EQ(RectTransform::sTypeInfo.IsTypeOf(c.id), c.expected) << c.id;
    }

    // Reflected members of the actor, and the lookup rules.
    const char* actorVars[] = { "mName", "mState", "mIsDestroyOnLoad", "mTimeScale", "mUpdateEnabled" };
    // The state is an enum in the code but is reflected as an Int.
    const VariableType actorKinds[] = { VariableType::String, VariableType::Int, VariableType::Bool,
                                        VariableType::Float, VariableType::Bool };
    ASSERT_EQ(Actor::sTypeInfo.GetVariables().size(), 5u);
    for(size_t i = 0; i < 5; ++i)
    {
        EXPECT_STREQ(Actor::sTypeInfo.GetVariables()[i].name, actorVars[i]);
        EXPECT_EQ(Actor::sTypeInfo.GetVariables()[i].type, actorKinds[i]);
    }
    EXPECT_NE(Actor::sTypeInfo.GetVariableByName("mState"), nullptr);
    // Names are matched with regard to case.
    EXPECT_EQ(Actor::sTypeInfo.GetVariableByName("mstate"), nullptr);
    // The lookup covers a type's own members and does not climb to its bases: mEnabled belongs to
    // Component, so asking Transform finds nothing.
    EXPECT_EQ(Transform::sTypeInfo.GetVariableByName("mEnabled"), nullptr);

    // The inspector's walk: RectTransform's five, Transform's three, Component's one.
    std::vector<std::string> walked;
    // Goes from the most derived type up to the base, so the derived type's members come first: 5
    // + 3 + 1 gives the nine names expected below.
    for(GTypeInfo* type = &RectTransform::sTypeInfo; type != nullptr; type = type->GetBaseType())
    {
        for(const VariableInfo& v : type->GetVariables())
        {
            walked.push_back(v.name);
        }
    }
    const std::vector<std::string> expected = { "mAnchorMin", "mAnchorMax", "mPivot", "mAnchoredPosition",
        "mSizeDelta", "mLocalPosition", "mLocalRotation", "mLocalScale", "mEnabled" };
    EXPECT_EQ(walked, expected);

    // Offsets address a live object's members.
    Actor* actor = new Actor("Offsets");
    actor->SetTimeScale(0.25f);
    // Offsets count bytes from the start of the object, so the pointer must be a byte pointer
    // before one is added.
    auto* bytes = reinterpret_cast<unsigned char*>(actor);
    EXPECT_EQ(*reinterpret_cast<std::string*>(bytes + Actor::sTypeInfo.GetVariableByName("mName")->offset), "Offsets");
    EXPECT_EQ(*reinterpret_cast<float*>(bytes + Actor::sTypeInfo.GetVariableByName("mTimeScale")->offset), 0.25f);
}

// An object from New() differs from one built with a name: the actor is not registered and has no
// transform, and a component has no owner. Calls that normally go through those links must still
// work, so the actor counts as active and can be updated, while a component without an owner
// counts as inactive.
TEST_F(ActorTest, FactoriesMakeUnattachedObjects)
{
    Actor* made = static_cast<Actor*>(Actor::sTypeInfo.New());
    EXPECT_TRUE(gSceneManager.GetActors().empty());
    EXPECT_EQ(made->GetTransform(), nullptr);
    EXPECT_TRUE(made->GetComponents().empty());
    EXPECT_TRUE(made->IsActive());
    made->Update(0.1f);
    delete made;

    Transform* transform = static_cast<Transform*>(Transform::sTypeInfo.New());
    EXPECT_EQ(transform->GetOwner(), nullptr);
    EXPECT_FALSE(transform->IsActiveAndEnabled());
    delete transform;

    RectTransform* rect = static_cast<RectTransform*>(RectTransform::sTypeInfo.New());
    EXPECT_EQ(rect->GetSizeDelta(), Vector2(100.0f, 100.0f));
    delete rect;
}

TEST_F(ActorTest, SetActiveCallsOnlyThisActorsCallbacks)
{
    RecordingActor* actor = new RecordingActor("A");
    actor->AddComponent<RecordingComponent>("CA");
    RecordingComponent* disabled = actor->AddComponent<RecordingComponent>("CB");
    EXPECT_TRUE(gCalls.empty()) << "AddComponent calls nothing";
    disabled->SetEnabled(false);
    EXPECT_EQ(gCalls, std::vector<std::string>({ "CB.OnDisable" }));
    gCalls.clear();

    actor->SetActive(false);
    // The actor's own callback comes before those of its components. CB is missing because it was
    // already disabled, and so has nothing to change.
    EXPECT_EQ(gCalls, std::vector<std::string>({ "A.OnInactive", "CA.OnDisable" }));
    EXPECT_EQ(actor->GetState(), Actor::State::Disabled);
    gCalls.clear();
    actor->SetActive(false);
    // Setting the state it already has is silent, for actors here and for components below.
    EXPECT_TRUE(gCalls.empty());

    // A component enabled on a disabled actor gets its callback at once.
    disabled->SetEnabled(true);
    EXPECT_EQ(gCalls, std::vector<std::string>({ "CB.OnEnable" }));
    disabled->SetEnabled(true);
    EXPECT_EQ(gCalls.size(), 1u);
    gCalls.clear();

    actor->SetActive(true);
    // CB gets OnEnable a second time, having had one when it was enabled on the inactive actor.
    // Code in OnEnable therefore cannot count on a matching OnDisable in between.
    EXPECT_EQ(gCalls, std::vector<std::string>({ "A.OnActive", "CA.OnEnable", "CB.OnEnable" }));
    gCalls.clear();
    actor->SetActive(true);
    EXPECT_TRUE(gCalls.empty());

    // A destroyed actor stays destroyed.
    actor->Destroy();
    actor->SetActive(true);
    actor->SetActive(false);
    EXPECT_EQ(actor->GetState(), Actor::State::Destroyed);
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(ActorTest, ChildrenFollowTheirAncestorsActivity)
{
    RecordingActor* parent = new RecordingActor("P");
    RecordingActor* child = new RecordingActor("Ch");
    child->GetTransform()->SetParent(parent->GetTransform());

    parent->SetActive(false);
    // The child's own state is untouched by its parent; IsActive combines that state with the
    // ancestors', so the two can disagree.
    EXPECT_EQ(child->GetState(), Actor::State::Enabled);
    EXPECT_FALSE(child->IsActive());
    gCalls.clear();
    child->Update(0.1f);
    EXPECT_TRUE(gCalls.empty());

    parent->SetActive(true);
    // The child becomes active again here but gets no OnActive, since callbacks go to the actor
    // whose state was set.
    EXPECT_EQ(gCalls, std::vector<std::string>({ "P.OnActive" }));
    EXPECT_TRUE(child->IsActive());
    gCalls.clear();
    child->Update(0.1f);
    EXPECT_EQ(gCalls, std::vector<std::string>({ "Ch.OnUpdate" }));

    // Component activity follows the owner.
    RecordingComponent* component = child->AddComponent<RecordingComponent>();
    EXPECT_TRUE(component->IsActiveAndEnabled());
    parent->SetActive(false);
    EXPECT_FALSE(component->IsActiveAndEnabled());
}

TEST_F(ActorTest, UpdateScalesTimeAndSkipsDisabledParts)
{
    RecordingActor* actor = new RecordingActor("A");
    RecordingActor* child = new RecordingActor("Ch");
    child->GetTransform()->SetParent(actor->GetTransform());
    RecordingComponent* a = actor->AddComponent<RecordingComponent>("CA");
    RecordingComponent* b = actor->AddComponent<RecordingComponent>("CB");
    b->SetEnabled(false);
    gCalls.clear();

    actor->SetTimeScale(0.5f);
    // 0.1 scaled by 0.5 reaches the actor and CA as 0.05. Updating a parent does not update its
    // children, so the child needs its own call, and its name appears just once in the list below.
    actor->Update(0.1f);
    child->Update(0.1f);
    EXPECT_FLOAT_EQ(actor->mLastUpdate, 0.05f);
    EXPECT_FLOAT_EQ(a->mLastUpdate, 0.05f);
    EXPECT_EQ(b->mLastUpdate, -1.0f);
    // A child's own factor applies, not its parent's.
    EXPECT_FLOAT_EQ(child->mLastUpdate, 0.1f);
    EXPECT_EQ(gCalls, std::vector<std::string>({ "A.OnUpdate", "CA.OnUpdate", "Ch.OnUpdate" }));

    gCalls.clear();
    actor->LateUpdate(0.2f);
    EXPECT_FLOAT_EQ(actor->mLastLateUpdate, 0.1f);
    EXPECT_FLOAT_EQ(a->mLastLateUpdate, 0.1f);
    EXPECT_EQ(gCalls, std::vector<std::string>({ "A.OnLateUpdate", "CA.OnLateUpdate" }));

    // Update disabled: the actor, its components and its axes are skipped; the child still updates.
    Debug::sRenderActorTransformAxes = true;
    actor->SetUpdateEnabled(false);
    gCalls.clear();
    actor->Update(0.1f);
    actor->LateUpdate(0.1f);
    EXPECT_TRUE(gCalls.empty());
    EXPECT_TRUE(Debug::sDrawCommands.empty());
    child->Update(0.1f);
    EXPECT_EQ(gCalls, std::vector<std::string>({ "Ch.OnUpdate" }));
    // Exactly one command, which comes from the child: the parent's two calls above drew nothing.
    ASSERT_EQ(Debug::sDrawCommands.size(), 1u);
    EXPECT_EQ(Debug::sDrawCommands[0].transform, child->GetTransform()->GetLocalToWorldMatrix());
    EXPECT_EQ(Debug::sDrawCommands[0].lifetime, 0.0f);
}

TEST_F(ActorTest, ComponentAddedDuringUpdateDoesNotDisturbTheWalk)
{
    Actor* actor = new Actor("A");
    RecordingComponent* first = actor->AddComponent<RecordingComponent>("C1");
    first->mAddOnUpdate = true;
    actor->AddComponent<RecordingComponent>("C2");
    gCalls.clear();
    actor->Update(0.1f);
    // The new component goes to the end of the list and is updated in the same pass, after C2.
    EXPECT_EQ(gCalls, std::vector<std::string>({ "C1.OnUpdate", "C2.OnUpdate", "Added.OnUpdate" }));
    // The transform, C1, C2 and the added one.
    EXPECT_EQ(actor->GetComponents().size(), 4u);
}

TEST_F(ActorTest, DestroyOnLoadComesFromTheRoot)
{
    Actor* root = new Actor("Root");
    Actor* child = new Actor("Child");
    child->GetTransform()->SetParent(root->GetTransform());
    root->SetIsDestroyOnLoad(false);
    child->SetIsDestroyOnLoad(true);
    EXPECT_FALSE(child->IsDestroyOnLoad());
    EXPECT_FALSE(root->IsDestroyOnLoad());
    root->SetIsDestroyOnLoad(true);
    child->SetIsDestroyOnLoad(false);
    // The child's false is ignored because the root says true, which also shows that setting the
    // flag on a child does not write it through to the root.
    EXPECT_TRUE(child->IsDestroyOnLoad());
}

TEST_F(ActorTest, DestroyMarksTheWholeSubtree)
{
    Actor* parent = new Actor("P");
    Actor* child = new Actor("C");
    Actor* grandchild = new Actor("G");
    Actor* other = new Actor("O");
    child->GetTransform()->SetParent(parent->GetTransform());
    grandchild->GetTransform()->SetParent(child->GetTransform());

    // Destroying only marks the actors; the links between them stay intact, which lets the mark be
    // checked down to the grandchild and makes a second call harmless.
    parent->Destroy();
    EXPECT_TRUE(parent->IsDestroyed());
    EXPECT_TRUE(child->IsDestroyed());
    EXPECT_TRUE(grandchild->IsDestroyed());
    EXPECT_FALSE(other->IsDestroyed());
    EXPECT_FALSE(grandchild->IsActive());
    // Nothing is deleted or detached yet.
    EXPECT_EQ(gSceneManager.GetActors().size(), 4u);
    EXPECT_EQ(grandchild->GetTransform()->GetParent(), child->GetTransform());
    parent->Destroy();
    EXPECT_TRUE(grandchild->IsDestroyed());
}

TEST_F(ActorTest, ComponentLookupAcrossChildren)
{
    Actor* actor = new Actor("A");
    Actor* child = new Actor("C");
    Actor* grandchild = new Actor("G");
    Actor* sibling = new Actor("S");
    child->GetTransform()->SetParent(actor->GetTransform());
    grandchild->GetTransform()->SetParent(child->GetTransform());
    sibling->GetTransform()->SetParent(actor->GetTransform());

    RecordingComponent* a1 = actor->AddComponent<RecordingComponent>();
    DerivedComponent* a2 = actor->AddComponent<DerivedComponent>();
    RecordingComponent* c1 = child->AddComponent<RecordingComponent>();
    DerivedComponent* g1 = grandchild->AddComponent<DerivedComponent>();
    RecordingComponent* s1 = sibling->AddComponent<RecordingComponent>();
    child->SetActive(false);   // the active state is not looked at

    // A single lookup returns the first match in the order of adding, and a derived type counts as
    // a match: a2 would also qualify, but a1 was added earlier.
    EXPECT_EQ(actor->GetComponent<RecordingComponent>(), a1);
    EXPECT_EQ(actor->GetComponent<DerivedComponent>(), a2);
    EXPECT_EQ(actor->GetComponent<Transform>(), actor->GetTransform());
    EXPECT_EQ(actor->GetComponent<RectTransform>(), nullptr);
    Actor* ui = new Actor("UI", TransformType::RectTransform);
    EXPECT_EQ(ui->GetComponent<Transform>(), ui->GetTransform());

    std::vector<RecordingComponent*> found;
    actor->GetComponents<RecordingComponent>(found, true);
    // Depth first: the actor's own components, then the child with its whole subtree, then the
    // sibling. Level by level, s1 would come before g1.
    EXPECT_EQ(found, std::vector<RecordingComponent*>({ a1, a2, c1, g1, s1 }));

    std::vector<DerivedComponent*> derived;
    actor->GetComponents<DerivedComponent>(derived, false);
    EXPECT_EQ(derived, std::vector<DerivedComponent*>({ a2 }));
    // The list is appended to, not cleared.
    actor->GetComponents<DerivedComponent>(derived, true);
    // a2 is there twice, once from each call, so a caller reusing a list must clear it first.
    EXPECT_EQ(derived, std::vector<DerivedComponent*>({ a2, a2, g1 }));
}
