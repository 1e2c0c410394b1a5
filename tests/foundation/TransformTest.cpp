/*
 * Checks a tree of transforms in which local position, rotation and scale are stored and world
 * values are derived through the parents. A local-to-world matrix is cached: a change marks the
 * transform and its descendants dirty, and the next read rebuilds what it needs. Several tests
 * therefore read a matrix before making a change, so that a stale cache would show up as a wrong
 * result. Later tests cover the links between parents and children, including refused cycles and
 * deletion. The last one works through the global scene manager, which it empties at the start and
 * at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Actor.h"
#include "Quaternion.h"
#include "SceneManager.h"
#include "TestSupport.h"
#include "Transform.h"

namespace
{
// A quarter turn in radians, which carries one axis onto another and keeps the expected vectors
// simple.
constexpr float kHalfPi = 1.57079632679f;

// Counts layout refreshes, which happen only when the local-to-world matrix is rebuilt.
class CountingTransform : public Transform
{
public:
    using Transform::Transform;
    int mRebuilds = 0;
    // The base version is not called, so these objects count the refresh and do no layout work.
    void CalcLocalPosition() override { ++mRebuilds; }
};

// Turns go through sine and cosine in floats, so results are compared by component within 1e-5 and
// not exactly.
void ExpectNear(const Vector3& actual, const Vector3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// The sign matters here: a quaternion and its negation describe the same rotation, yet they would
// not compare as near.
void ExpectNear(const Quaternion& actual, const Quaternion& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
    EXPECT_NEAR(actual.w, expected.w, 1e-5f);
}
}

TEST(Transform, DefaultsAndTypeRecord)
{
    Transform t;
    EXPECT_EQ(t.GetLocalPosition(), Vector3::Zero);
    EXPECT_EQ(t.GetLocalRotation(), Quaternion::Identity);
    EXPECT_EQ(t.GetLocalScale(), Vector3::One);
    EXPECT_EQ(t.GetParent(), nullptr);
    EXPECT_TRUE(t.GetChildren().empty());
    EXPECT_EQ(t.GetLocalToWorldMatrix(), Matrix4::Identity);
    const char* names[] = { "mLocalPosition", "mLocalRotation", "mLocalScale" };
    const VariableType kinds[] = { VariableType::Vector3, VariableType::Quaternion, VariableType::Vector3 };
    // Stops the test on a wrong count, because the loop below indexes three entries.
    ASSERT_EQ(Transform::sTypeInfo.GetVariables().size(), 3u);
    for(size_t i = 0; i < 3; ++i)
    {
        EXPECT_STREQ(Transform::sTypeInfo.GetVariables()[i].name, names[i]);
        EXPECT_EQ(Transform::sTypeInfo.GetVariables()[i].type, kinds[i]);
    }
}

TEST(Transform, PointsBetweenLocalAndWorld)
{
    Transform root;
    root.SetPosition(Vector3(10.0f, 0.0f, 0.0f));
    root.SetScale(Vector3(2.0f, 3.0f, 4.0f));
    // By component, 1 * 2 + 10 = 12, 1 * 3 = 3 and 1 * 4 = 4. The next check runs the same numbers
    // backwards.
    EXPECT_EQ(root.LocalToWorldPoint(Vector3(1.0f, 1.0f, 1.0f)), Vector3(12.0f, 3.0f, 4.0f));
    ExpectNear(root.WorldToLocalPoint(Vector3(12.0f, 3.0f, 4.0f)), Vector3(1.0f, 1.0f, 1.0f));

    // Scale first, then rotation, then translation.
    Transform turned;
    turned.SetPosition(Vector3(0.0f, 0.0f, 5.0f));
    turned.SetRotation(Quaternion(Vector3::UnitY, kHalfPi));
    turned.SetScale(Vector3(2.0f, 2.0f, 2.0f));
    // The point (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and then moved to (2, 0, 5).
    // Moving before turning would swing the offset round as well.
    ExpectNear(turned.LocalToWorldPoint(Vector3(0.0f, 0.0f, 1.0f)), Vector3(2.0f, 0.0f, 5.0f));
}

TEST(Transform, ChildFollowsItsParentLazily)
{
    Transform parent;
    Transform child;
    parent.SetPosition(Vector3(5.0f, 0.0f, 0.0f));
    child.SetPosition(Vector3(1.0f, 0.0f, 0.0f));
    ASSERT_TRUE(child.SetParent(&parent));
    EXPECT_EQ(child.GetWorldPosition(), Vector3(6.0f, 0.0f, 0.0f));
    // This read also leaves the child with a cached matrix for the parent at x = 5, which the next
    // step must make stale.
    EXPECT_EQ(child.LocalToWorldPoint(Vector3::Zero), Vector3(6.0f, 0.0f, 0.0f));

    parent.SetPosition(Vector3(7.0f, 0.0f, 0.0f));
    // Only the parent was moved, yet the child reads 7 + 1 = 8, so the change reached the child's
    // cache.
    EXPECT_EQ(child.GetLocalToWorldMatrix().TransformPoint(Vector3::Zero), Vector3(8.0f, 0.0f, 0.0f));

    parent.SetPosition(Vector3(5.0f, 0.0f, 0.0f));
    child.SetWorldPosition(Vector3::Zero);
    // The world target is converted into the parent's space before it is stored: 0 - 5 = -5.
    EXPECT_EQ(child.GetLocalPosition(), Vector3(-5.0f, 0.0f, 0.0f));

    child.SetScale(Vector3(1.0f, 3.0f, 1.0f));
    parent.SetScale(Vector3(2.0f, 2.0f, 2.0f));
    // World scale multiplies down the chain by component: 2 * 1, 2 * 3, 2 * 1.
    EXPECT_EQ(child.GetWorldScale(), Vector3(2.0f, 6.0f, 2.0f));
}

TEST(Transform, RebuildsOnlyWhenDirtyAndMarksTheWholeSubtree)
{
    CountingTransform root;
    CountingTransform middle;
    CountingTransform leaf;
    middle.SetParent(&root);
    leaf.SetParent(&middle);
    leaf.SetPosition(Vector3(0.0f, 1.0f, 0.0f));

    // Reading the leaf needs its ancestors' matrices, so one call rebuilds all three levels.
    leaf.GetLocalToWorldMatrix();
    EXPECT_EQ(leaf.mRebuilds, 1);
    EXPECT_EQ(root.mRebuilds, 1);
    leaf.GetLocalToWorldMatrix();
    // The inverse comes from the clean matrix and adds no rebuild to the count.
    leaf.GetWorldToLocalMatrix();
    EXPECT_EQ(leaf.mRebuilds, 1);
    EXPECT_EQ(middle.mRebuilds, 1);

    // Moving the root marks every level; the next read rebuilds the chain once.
    root.Translate(Vector3(3.0f, 0.0f, 0.0f));
    EXPECT_EQ(leaf.LocalToWorldPoint(Vector3::Zero), Vector3(3.0f, 1.0f, 0.0f));
    EXPECT_EQ(leaf.mRebuilds, 2);
    EXPECT_EQ(middle.mRebuilds, 2);
    EXPECT_EQ(root.mRebuilds, 2);
    ExpectNear(leaf.WorldToLocalPoint(Vector3(3.0f, 1.0f, 0.0f)), Vector3::Zero);

    // A change below leaves the ancestors clean.
    leaf.SetDirty();
    leaf.GetLocalToWorldMatrix();
    // The count goes from 2 to 3 for the leaf alone; the root keeps its matrix and its count of 2.
    EXPECT_EQ(leaf.mRebuilds, 3);
    EXPECT_EQ(root.mRebuilds, 2);

    // Translate adds in the parent's space.
    leaf.Translate(Vector3(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(leaf.GetLocalPosition(), Vector3(1.0f, 2.0f, 1.0f));
}

TEST(Transform, Directions)
{
    Transform turned;
    turned.SetRotation(Quaternion(Vector3::UnitY, kHalfPi));
    // The large offset must not show in the results below, since a direction ignores translation.
    turned.SetPosition(Vector3(100.0f, 0.0f, 0.0f));
    ExpectNear(turned.LocalToWorldDirection(Vector3::UnitZ), Vector3::UnitX);
    ExpectNear(turned.WorldToLocalDirection(Vector3::UnitX), Vector3::UnitZ);

    // Under scale a direction is carried as a normal is.
    Transform scaled;
    scaled.SetScale(Vector3(2.0f, 2.0f, 2.0f));
    // Normals go through the inverse transpose, so a scale of 2 halves the length. The opposite
    // direction doubles it, and neither result is brought back to unit length.
    ExpectNear(scaled.LocalToWorldDirection(Vector3::UnitX), Vector3(0.5f, 0.0f, 0.0f));
    ExpectNear(scaled.WorldToLocalDirection(Vector3::UnitX), Vector3(2.0f, 0.0f, 0.0f));
}

TEST(Transform, Rotations)
{
    const Quaternion old(Vector3::UnitX, 0.3f);
    const Quaternion q(Vector3::UnitY, 0.7f);

    Transform worldSpace;
    worldSpace.SetRotation(old);
    // Reading the matrix here makes it clean, so the comparison after the turn fails if Rotate
    // does not mark it dirty.
    worldSpace.GetLocalToWorldMatrix();
    worldSpace.Rotate(q, Transform::Space::World);
    // A product applies its right-hand rotation first. A world-space turn goes on the left of the
    // old rotation and a local one on the right; the two axes differ, so swapping them would be
    // noticed.
    ExpectNear(worldSpace.GetLocalRotation(), q * old);
    EXPECT_EQ(worldSpace.GetLocalToWorldMatrix(), Matrix4::MakeRotate(q * old));

    Transform localSpace;
    localSpace.SetRotation(old);
    localSpace.GetLocalToWorldMatrix();
    localSpace.Rotate(Vector3::UnitY, 0.7f, Transform::Space::Local);
    ExpectNear(localSpace.GetLocalRotation(), old * q);
    EXPECT_EQ(localSpace.GetLocalToWorldMatrix(), Matrix4::MakeRotate(old * q));

    // Under a rotated parent.
    const Quaternion r(Vector3::UnitZ, 0.5f);
    Transform parent;
    Transform child;
    child.SetParent(&parent);
    parent.SetRotation(r);
    child.SetWorldRotation(q);
    // The world rotation is the parent's times the local one, so the local value has to be
    // inverse(r) * q for r to cancel.
    ExpectNear(child.GetLocalRotation(), Quaternion::Inverse(r) * q);
    ExpectNear(child.GetWorldRotation(), q);
    ExpectNear(child.LocalToWorldRotation(old), q * old);

    child.SetRotation(old);
    child.Rotate(q, Transform::Space::World);
    // Before the turn the child's world rotation is r * old. The world-space turn goes in front of
    // that whole product, not between the parent's and the child's parts.
    ExpectNear(child.GetWorldRotation(), q * r * old);
}

TEST(Transform, RotateAroundAPoint)
{
    Transform t;
    t.SetPosition(Vector3(2.0f, 0.0f, 0.0f));
    // The offset from the pivot, (1, 0, 0), turns to (0, 0, -1); adding the pivot back gives (1,
    // 0, -1). The object's own rotation turns by the same amount.
    t.RotateAround(Vector3(1.0f, 0.0f, 0.0f), Vector3::UnitY, kHalfPi);
    // Y rotation turns +X toward -Z.
    ExpectNear(t.GetLocalPosition(), Vector3(1.0f, 0.0f, -1.0f));
    ExpectNear(t.GetLocalRotation(), Quaternion(Vector3::UnitY, kHalfPi));

    Transform parent;
    Transform child;
    parent.SetPosition(Vector3(10.0f, 0.0f, 0.0f));
    child.SetParent(&parent);
    child.SetPosition(Vector3(1.0f, 0.0f, 0.0f));
    // The pivot is a world position. The child starts at world x = 11, one unit from it, and ends
    // at (10, 0, -1); taking off the parent's 10 leaves the local (0, 0, -1).
    child.RotateAround(Vector3(10.0f, 0.0f, 0.0f), Quaternion(Vector3::UnitY, kHalfPi));
    ExpectNear(child.GetWorldPosition(), Vector3(10.0f, 0.0f, -1.0f));
    ExpectNear(child.GetLocalPosition(), Vector3(0.0f, 0.0f, -1.0f));
}

TEST(Transform, SetParentKeepsLocalValuesAndOrdersChildren)
{
    Transform parent;
    Transform a;
    Transform b;
    a.SetPosition(Vector3(1.0f, 2.0f, 3.0f));
    a.SetParent(&parent);
    b.SetParent(&parent);
    EXPECT_EQ(parent.GetChildren(), std::vector<Transform*>({ &a, &b }));

    // The same parent again moves to the end.
    a.SetParent(&parent);
    EXPECT_EQ(parent.GetChildren(), std::vector<Transform*>({ &b, &a }));

    parent.SetPosition(Vector3(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(a.GetWorldPosition(), Vector3(11.0f, 2.0f, 3.0f));
    // A null parent makes it a root again. The local values stay, so the world position jumps from
    // (11, 2, 3) back to (1, 2, 3).
    a.SetParent(nullptr);
    EXPECT_EQ(a.GetParent(), nullptr);
    EXPECT_EQ(a.GetLocalPosition(), Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(a.LocalToWorldPoint(Vector3::Zero), Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(parent.GetChildren(), std::vector<Transform*>({ &b }));

    // RemoveChild of a stranger changes nothing; AddChild only lists.
    parent.RemoveChild(&a);
    EXPECT_EQ(parent.GetChildren(), std::vector<Transform*>({ &b }));
    Transform listed;
    parent.AddChild(&listed);
    // AddChild does not set the child's parent pointer; SetParent is the call that keeps both
    // sides in step. The entry is therefore taken out by hand below.
    EXPECT_EQ(listed.GetParent(), nullptr);
    parent.RemoveChild(&listed);
    EXPECT_EQ(parent.GetChildren(), std::vector<Transform*>({ &b }));
}

TEST(Transform, SetParentRefusesACycle)
{
    Transform root;
    Transform middle;
    Transform leaf;
    middle.SetParent(&root);
    leaf.SetParent(&middle);

    struct Case { Transform* child; Transform* parent; };
    // Each pair would make a transform its own ancestor: by itself, through a grandchild, or
    // through a direct child. A walk up the parents would then have no end.
    const Case cases[] = { { &root, &root }, { &root, &leaf }, { &middle, &leaf }, { &root, &middle } };
    for(const Case& c : cases)
    {
        // A new capture for each pair ties the message to that one call.
        StdoutCapture capture;
        EXPECT_FALSE(c.child->SetParent(c.parent));
        EXPECT_NE(capture.Stop().find("refused"), std::string::npos);
    }
    // A refused call must leave both the parent pointers and the children lists as they were.
    EXPECT_EQ(root.GetParent(), nullptr);
    EXPECT_EQ(middle.GetParent(), &root);
    EXPECT_EQ(leaf.GetParent(), &middle);
    EXPECT_EQ(root.GetChildren(), std::vector<Transform*>({ &middle }));
    EXPECT_EQ(middle.GetChildren(), std::vector<Transform*>({ &leaf }));

    // Moving a leaf up the chain is fine.
    EXPECT_TRUE(leaf.SetParent(&root));
    EXPECT_EQ(root.GetChildren(), std::vector<Transform*>({ &middle, &leaf }));
}

TEST(Transform, DeletedParentLeavesRootsWithTheirLocalValues)
{
    // Held by pointer so that the parent can be deleted while its descendants are still alive.
    auto parent = std::make_unique<Transform>();
    Transform child;
    Transform grandchild;
    parent->SetPosition(Vector3(5.0f, 0.0f, 0.0f));
    child.SetPosition(Vector3(1.0f, 0.0f, 0.0f));
    grandchild.SetPosition(Vector3(0.0f, 1.0f, 0.0f));
    child.SetParent(parent.get());
    grandchild.SetParent(&child);
    // Besides checking 5 + 1 = 6, this read caches matrices that include the parent's offset,
    // which the checks after the deletion rely on.
    EXPECT_EQ(grandchild.LocalToWorldPoint(Vector3::Zero), Vector3(6.0f, 1.0f, 0.0f));

    parent.reset();
    EXPECT_EQ(child.GetParent(), nullptr);
    EXPECT_EQ(child.GetLocalPosition(), Vector3(1.0f, 0.0f, 0.0f));
    // The matrices were marked dirty: they no longer hold the parent's offset.
    EXPECT_EQ(child.LocalToWorldPoint(Vector3::Zero), Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(grandchild.LocalToWorldPoint(Vector3::Zero), Vector3(1.0f, 1.0f, 0.0f));
    // Only the direct child loses its parent; the link below it stays, so the grandchild still
    // adds the child's x of 1.
    EXPECT_EQ(grandchild.GetParent(), &child);
}

namespace
{
// Records, as it is deleted, whether its transform was still under a parent.
class ParentProbeActor : public Actor
{
public:
    // The flag is borrowed and written during deletion, so it has to outlive the actor.
    explicit ParentProbeActor(bool* hadParent) : Actor("Probe"), mHadParent(hadParent) { }
    // This body runs before the base class destructor, while the actor's transform can still be
    // reached.
    ~ParentProbeActor() override { *mHadParent = GetTransform()->GetParent() != nullptr; }

private:
    bool* mHadParent;
};
}

TEST(Transform, DeletedActorDetachesItsTransform)
{
    // The scene manager is global, so actors left by earlier tests are cleared out first.
    gSceneManager.Shutdown();

    // A destroyed leaf leaves its parent's children list when deleted.
    Actor* keeper = new Actor("Keeper");
    // These actors have no delete here, because the scene manager deletes them.
    Actor* leaf = new Actor("Leaf");
    Actor* sibling = new Actor("Sibling");
    leaf->GetTransform()->SetParent(keeper->GetTransform());
    sibling->GetTransform()->SetParent(keeper->GetTransform());
    leaf->Destroy();
    // Destroy comes first and this call does the deleting; the children list is checked after it,
    // when the leaf must be gone and the sibling still listed.
    gSceneManager.DeleteDestroyedActors();
    EXPECT_EQ(keeper->GetTransform()->GetChildren(), std::vector<Transform*>({ sibling->GetTransform() }));

    // Shutdown deletes the parent first; the child is a root by the time it goes.
    bool hadParent = true;
    // Created before the child, because the check depends on the parent being deleted first.
    Actor* parent = new Actor("Parent");
    ParentProbeActor* child = new ParentProbeActor(&hadParent);
    child->GetTransform()->SetParent(parent->GetTransform());
    gSceneManager.Shutdown();
    EXPECT_FALSE(hadParent);
}
