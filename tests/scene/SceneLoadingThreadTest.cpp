#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <SDL.h>

#include "Actor.h"
#include "Loader.h"
#include "Scene.h"
#include "SceneManager.h"
#include "TestSupport.h"
#include "ThreadUtil.h"

namespace
{
    class CountingActor : public Actor
    {
    public:
        explicit CountingActor(int* updates) : mUpdates(updates) { }
    protected:
        void OnUpdate(float) override { ++*mUpdates; }
    private:
        int* mUpdates;
    };

    bool Listed(Actor* actor)
    {
        std::vector<Actor*> actors = gSceneManager.GetActors();
        return std::find(actors.begin(), actors.end(), actor) != actors.end();
    }

    // Runs loading steps until the background load has finished and its end step ran.
    void FinishLoading()
    {
        for(int i = 0; i < 10000 && (gSceneManager.IsLoading() || Loader::IsLoading()); ++i)
        {
            gSceneManager.UpdateLoading();
            ThreadUtil::RunFunctionsOnMainThread();
            SDL_Delay(1);
        }
    }
}

TEST(SceneLoadingThreadTest, UnloadDestroysSceneActorsAndCallsDoneOnce)
{
    ThreadUtil::Init();
    int updates = 0;
    Actor* sceneActor = new CountingActor(&updates);
    Actor* keeper = new CountingActor(&updates);
    keeper->SetIsDestroyOnLoad(false);

    int done = 0;
    gSceneManager.UnloadScene([&done] { done += 10; });
    // A newer request replaces the pending one.
    gSceneManager.UnloadScene([&done] { ++done; });
    EXPECT_EQ(done, 0);
    gSceneManager.UpdateLoading();
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(Listed(sceneActor));
    EXPECT_TRUE(Listed(keeper));
    gSceneManager.UpdateLoading();
    EXPECT_EQ(done, 1);
    keeper->Destroy();
    gSceneManager.DeleteDestroyedActors();
}

TEST(SceneLoadingThreadTest, LoadRunsInTheBackgroundAndHoldsTheActorPass)
{
    ThreadUtil::Init();
    int updates = 0;
    Actor* keeper = new CountingActor(&updates);
    keeper->SetIsDestroyOnLoad(false);

    int done = 0;
    StdoutCapture quiet;
    gSceneManager.LoadScene("CSE", [&done] { ++done; }, false);
    EXPECT_EQ(gSceneManager.GetScene(), nullptr);
    gSceneManager.UpdateLoading();
    EXPECT_TRUE(gSceneManager.IsLoading());
    EXPECT_TRUE(Loader::IsLoading());
    // No actor updates while the loader thread builds the scene.
    gSceneManager.Update(0.1f);
    EXPECT_EQ(updates, 0);

    FinishLoading();
    quiet.Stop();
    EXPECT_FALSE(gSceneManager.IsLoading());
    EXPECT_EQ(done, 1);
    ASSERT_NE(gSceneManager.GetScene(), nullptr);
    EXPECT_EQ(gSceneManager.GetScene()->GetLocation(), "CSE");
    EXPECT_FALSE(gSceneManager.GetScene()->IsEntered());
    gSceneManager.Update(0.1f);
    EXPECT_EQ(updates, 1);

    // A second load replaces the scene and, when asked, enters it.
    StdoutCapture quietAgain;
    gSceneManager.LoadScene("R25", nullptr, true);
    gSceneManager.UpdateLoading();
    FinishLoading();
    quietAgain.Stop();
    ASSERT_NE(gSceneManager.GetScene(), nullptr);
    EXPECT_EQ(gSceneManager.GetScene()->GetLocation(), "R25");
    EXPECT_TRUE(gSceneManager.GetScene()->IsEntered());
    EXPECT_TRUE(Listed(keeper));

    gSceneManager.UnloadScene(nullptr);
    gSceneManager.UpdateLoading();
    EXPECT_EQ(gSceneManager.GetScene(), nullptr);
    keeper->Destroy();
    gSceneManager.DeleteDestroyedActors();
}

// Actors are built on the loader thread while the main thread builds its own and reads the
// list. (The actors themselves are updated only once no load runs.)
TEST(SceneLoadingThreadTest, ActorsRegisterFromTwoThreads)
{
    gSceneManager.Shutdown();
    constexpr int kPerThread = 2000;
    std::thread loader([] {
        for(int i = 0; i < kPerThread; ++i)
        {
            new Actor("Loaded");
        }
    });
    size_t seen = 0;
    for(int i = 0; i < kPerThread; ++i)
    {
        new Actor("Main");
        if(i % 100 == 0)
        {
            seen = std::max(seen, gSceneManager.GetActors().size());
        }
    }
    loader.join();
    EXPECT_GE(seen, 1u);

    std::vector<Actor*> actors = gSceneManager.GetActors();
    ASSERT_EQ(actors.size(), 2u * kPerThread);
    std::sort(actors.begin(), actors.end());
    EXPECT_EQ(std::adjacent_find(actors.begin(), actors.end()), actors.end());
    auto loaded = std::count_if(actors.begin(), actors.end(), [](Actor* a) { return a->GetName() == "Loaded"; });
    EXPECT_EQ(loaded, kPerThread);
    gSceneManager.Shutdown();
}

namespace
{
    // Holds the loader thread in a task of its own until released.
    class LoaderGate
    {
    public:
        LoaderGate()
        {
            Loader::sLoadingTasks.AddTask([this]() {
                while(!mOpen.load())
                {
                    SDL_Delay(1);
                }
            }, nullptr);
        }
        void Open() { mOpen = true; }

    private:
        std::atomic<bool> mOpen { false };
    };

    // Waits until every task queued before this call has run on the loader thread.
    void DrainLoader()
    {
        auto passed = std::make_shared<std::atomic<bool>>(false);
        Loader::sLoadingTasks.AddTask([passed]() { *passed = true; }, nullptr);
        for(int i = 0; i < 30000 && !passed->load(); ++i)
        {
            SDL_Delay(1);
        }
        ASSERT_TRUE(passed->load());
    }
}

TEST(SceneLoadingThreadTest, ShutdownCancelsALoadThatHasNotBegun)
{
    ThreadUtil::Init();
    int done = 0;
    auto gate = std::make_unique<LoaderGate>();
    StdoutCapture quiet;
    gSceneManager.LoadScene("CSE", [&done] { ++done; }, true);
    gSceneManager.UpdateLoading();
    ASSERT_TRUE(gSceneManager.IsLoading());

    gSceneManager.Shutdown();
    EXPECT_FALSE(gSceneManager.IsLoading());
    EXPECT_FALSE(Loader::IsLoading());
    EXPECT_EQ(gSceneManager.GetScene(), nullptr);

    // The loader reaches the cancelled load afterwards: it leaves the freed scene alone,
    // and its end step on the main thread does nothing.
    gate->Open();
    DrainLoader();
    ThreadUtil::RunFunctionsOnMainThread();
    quiet.Stop();
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(gSceneManager.IsLoading());
    EXPECT_EQ(gSceneManager.GetScene(), nullptr);
    EXPECT_TRUE(gSceneManager.GetActors().empty());

    // Loading works again after it.
    StdoutCapture quietAgain;
    gSceneManager.LoadScene("CSE", [&done] { ++done; }, false);
    gSceneManager.UpdateLoading();
    FinishLoading();
    quietAgain.Stop();
    EXPECT_EQ(done, 1);
    ASSERT_NE(gSceneManager.GetScene(), nullptr);
    gSceneManager.Shutdown();
}

TEST(SceneLoadingThreadTest, ShutdownWhileTheLoaderBuildsTheSceneWaitsForIt)
{
    ThreadUtil::Init();
    // The loader is let go just before the shutdown, so the shutdown meets the load before,
    // during or after the scene is built; in every case the scene outlives the loader's use.
    for(int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE(round);
        int done = 0;
        auto gate = std::make_unique<LoaderGate>();
        StdoutCapture quiet;
        gSceneManager.LoadScene("CSE", [&done] { ++done; }, true);
        gSceneManager.UpdateLoading();
        gate->Open();
        if(round % 2 == 1)
        {
            SDL_Delay(1);
        }
        gSceneManager.Shutdown();
        EXPECT_FALSE(gSceneManager.IsLoading());
        EXPECT_FALSE(Loader::IsLoading());
        DrainLoader();
        ThreadUtil::RunFunctionsOnMainThread();
        quiet.Stop();
        EXPECT_EQ(done, 0);
        EXPECT_EQ(gSceneManager.GetScene(), nullptr);
        EXPECT_TRUE(gSceneManager.GetActors().empty());
    }
}
