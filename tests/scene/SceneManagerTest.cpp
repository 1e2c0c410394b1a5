/*
 * Checks the order in which the scene manager updates, late-updates and deletes actors. A logging
 * actor appends its name and the event to one shared log, and each test compares that log, the
 * manager's actor list or both with the exact expected contents. Constructing an actor is enough
 * to put it in the list, so many tests drop the pointer that new returns. The manager and the log
 * are both global, so the fixture empties them around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Actor.h"
#include "SceneManager.h"

namespace
{
std::vector<std::string> gLog;

// Logs its updates and its deletion; runs an optional action during its update.
class LoggingActor : public Actor
{
public:
    explicit LoggingActor(const std::string& name) : Actor(name) { }
    // The name is still readable here because the Actor part is destroyed only after this body has
    // run.
    ~LoggingActor() override { gLog.push_back(GetName() + ".deleted"); }

    // Runs after the update has been logged, so whatever it causes shows up later in the log than
    // this actor's own entry.
    std::function<void()> mOnUpdate;

protected:
    void OnUpdate(float) override
    {
        gLog.push_back(GetName() + ".Update");
        if(mOnUpdate)
        {
            mOnUpdate();
        }
    }
    void OnLateUpdate(float) override { gLog.push_back(GetName() + ".LateUpdate"); }
};

class SceneManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Shutdown has to come before the clear: deleting leftover logging actors writes to the
        // log, and those entries would otherwise open the next test's log.
        gSceneManager.Shutdown();
        gLog.clear();
    }
    void TearDown() override
    {
        gSceneManager.Shutdown();
    }
};

// Reads the name through each pointer, so the list must hold live actors only.
std::vector<std::string> Names(const std::vector<Actor*>& actors)
{
    std::vector<std::string> names;
    for(Actor* actor : actors)
    {
        names.push_back(actor->GetName());
    }
    return names;
}
}

TEST_F(SceneManagerTest, UpdateThenLateUpdateInListOrder)
{
    new LoggingActor("A");
    new LoggingActor("B");
    gSceneManager.Update(0.1f);
    EXPECT_EQ(gLog, std::vector<std::string>({ "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate" }));
}

TEST_F(SceneManagerTest, ActorDestroyedDuringUpdateIsDeletedAfterLateUpdate)
{
    LoggingActor* a = new LoggingActor("A");
    LoggingActor* b = new LoggingActor("B");
    new LoggingActor("C");
    // B is destroyed before its turn in the same pass. It gets neither update, yet its deletion
    // waits until A and C have had their late updates.
    a->mOnUpdate = [b] { b->Destroy(); };
    gSceneManager.Update(0.1f);
    EXPECT_EQ(gLog, std::vector<std::string>({ "A.Update", "C.Update", "A.LateUpdate", "C.LateUpdate", "B.deleted" }));
    EXPECT_EQ(Names(gSceneManager.GetActors()), std::vector<std::string>({ "A", "C" }));
}

TEST_F(SceneManagerTest, DestroyedSubtreeIsSkippedAndDeleted)
{
    LoggingActor* a = new LoggingActor("A");
    LoggingActor* parent = new LoggingActor("P");
    LoggingActor* child = new LoggingActor("Ch");
    // Only the parent is destroyed below; the transform link is what takes the child with it.
    child->GetTransform()->SetParent(parent->GetTransform());
    a->mOnUpdate = [parent] { parent->Destroy(); };
    gSceneManager.Update(0.1f);
    EXPECT_EQ(gLog, std::vector<std::string>({ "A.Update", "A.LateUpdate", "P.deleted", "Ch.deleted" }));
    EXPECT_EQ(Names(gSceneManager.GetActors()), std::vector<std::string>({ "A" }));
}

TEST_F(SceneManagerTest, ActorCreatedDuringUpdateWaitsForTheNextFrame)
{
    LoggingActor* a = new LoggingActor("A");
    a->mOnUpdate = [a] {
        // Makes the action run once; otherwise the second Update would create another actor.
        a->mOnUpdate = nullptr;
        new LoggingActor("New");
    };
    gSceneManager.Update(0.1f);
    EXPECT_EQ(gLog, std::vector<std::string>({ "A.Update", "A.LateUpdate" }));
    // The new actor is listed at once, though neither pass of the running frame visited it.
    EXPECT_EQ(Names(gSceneManager.GetActors()), std::vector<std::string>({ "A", "New" }));

    gLog.clear();
    gSceneManager.Update(0.1f);
    EXPECT_EQ(gLog, std::vector<std::string>({ "A.Update", "New.Update", "A.LateUpdate", "New.LateUpdate" }));
}

TEST_F(SceneManagerTest, DeleteDestroyedActorsKeepsTheOrderOfTheRest)
{
    new LoggingActor("A");
    LoggingActor* b = new LoggingActor("B");
    LoggingActor* c = new LoggingActor("C");
    new LoggingActor("D");
    LoggingActor* e = new LoggingActor("E");
    // B and C are neighbours and E is last, so a removal that steps over the element following a
    // deleted one, or stops short of the end, would fail here.
    b->Destroy();
    c->Destroy();
    e->Destroy();
    gSceneManager.DeleteDestroyedActors();
    EXPECT_EQ(gLog, std::vector<std::string>({ "B.deleted", "C.deleted", "E.deleted" }));
    EXPECT_EQ(Names(gSceneManager.GetActors()), std::vector<std::string>({ "A", "D" }));
}

TEST_F(SceneManagerTest, ShutdownDeletesEveryActorInOrder)
{
    LoggingActor* parent = new LoggingActor("P");
    LoggingActor* child = new LoggingActor("Ch");
    child->GetTransform()->SetParent(parent->GetTransform());
    new LoggingActor("Other");
    gSceneManager.Shutdown();
    // The child is both in the list and under P, and must still be deleted exactly once.
    EXPECT_EQ(gLog, std::vector<std::string>({ "P.deleted", "Ch.deleted", "Other.deleted" }));
    EXPECT_TRUE(gSceneManager.GetActors().empty());
}

// An actor its owner deletes, or one that lived on the stack, leaves the list: the next pass
// and shutdown never touch it again.
TEST_F(SceneManagerTest, ActorsDeletedElsewhereLeaveTheList)
{
    new LoggingActor("A");
    LoggingActor* b = new LoggingActor("B");
    {
        LoggingActor onStack("S");
        EXPECT_EQ(Names(gSceneManager.GetActors()), std::vector<std::string>({ "A", "B", "S" }));
    }
    delete b;
    EXPECT_EQ(Names(gSceneManager.GetActors()), std::vector<std::string>({ "A" }));
    // Drops the deletion entries of S and B, so that any later mention of them would show as an
    // error.
    gLog.clear();
    gSceneManager.Update(0.1f);
    EXPECT_EQ(gLog, std::vector<std::string>({ "A.Update", "A.LateUpdate" }));
    gSceneManager.Shutdown();
    EXPECT_EQ(gLog, std::vector<std::string>({ "A.Update", "A.LateUpdate", "A.deleted" }));
}

TEST_F(SceneManagerTest, ActorDeletedDuringThePassIsSkipped)
{
    LoggingActor* a = new LoggingActor("A");
    LoggingActor* b = new LoggingActor("B");
    new LoggingActor("C");
    a->mOnUpdate = [a, b] {
        a->mOnUpdate = nullptr;
        delete b;
    };
    gSceneManager.Update(0.1f);
    // A plain delete acts at once, unlike Destroy: B's deletion is logged in the middle of the
    // pass. C must still get its turn although the list has lost an element before it.
    EXPECT_EQ(gLog, std::vector<std::string>({ "A.Update", "B.deleted", "C.Update", "A.LateUpdate", "C.LateUpdate" }));
    EXPECT_EQ(Names(gSceneManager.GetActors()), std::vector<std::string>({ "A", "C" }));
}
