#pragma once
#include <string>

#include "ActionManager.h"
#include "AssetManager.h"
#include "BarnWriter.h"
#include "GameProgress.h"
#include "Renderer.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SceneWriters.h"
#include "SheepAPITestSupport.h"
#include "SheepManager.h"
#include "TestSupport.h"
#include "ThreadUtil.h"

// As SheepAPITest, with the fixture location (cameras, positions, walk mask, a character,
// a prop, hit-test and scene models) loaded through the scene manager as the game loads it;
// suites using it are threaded.
class SheepAPIFixtureSceneTest : public SheepAPITest
{
protected:
    void SetUp() override
    {
        ThreadUtil::Init();
        FixtureLocation::Write(game.Path("Assets"));
        SheepAPITest::SetUp();
        StdoutCapture quiet;
        mScene = FixtureLocation::Load(FixtureLocation::kLocation, false);
        ASSERT_NE(mScene, nullptr);
    }

    void TearDown() override
    {
        // Threads end before the scene's assets, their scripts among them, go away.
        for(const char* tag : { "SceneLayer", "GlobalLayer", "OtherLayer" })
        {
            gSheepManager.vm.StopExecution(tag);
        }
        ShutDownScene();
        gActionManager.ClearActionSets();
        gRenderer.SetBSP(nullptr);
        gRenderer.SetSkybox(nullptr);
        gGameProgress = GameProgress();
        SheepAPITest::TearDown();
    }

    void ShutDownScene()
    {
        StdoutCapture quiet;
        gSceneManager.Shutdown();
        Scene::ForgetGlobalAnimator();
        mScene = nullptr;
    }

    // Runs the statements as Main$ of a new script. Each script gets a name of its own, so
    // nothing compiled before needs unloading, which would take the scene's assets along.
    std::string RunStatements(const std::string& statements)
    {
        mScriptName = "FIXS" + std::to_string(++mScriptCount);
        BarnWriter writer;
        writer.Add(mScriptName + ".SHP", "code { Main$() { " + statements + " } }\n");
        game.WriteBarn("Data/" + mScriptName + ".BRN", writer);
        EXPECT_TRUE(gAssetManager.LoadBarn(mScriptName + ".BRN", 1));
        // Printed under the one name "SCRIPT", so that expected texts need not know the name.
        std::string printed = Run(mScriptName);
        for(size_t at = printed.find(mScriptName); at != std::string::npos; at = printed.find(mScriptName, at))
        {
            printed.replace(at, mScriptName.size(), "SCRIPT");
        }
        return printed;
    }

    // The line the virtual machine writes after a function of a script run by RunStatements failed.
    static std::string ExecErrorLine() { return "An error occurred while executing SCRIPT:Main$\n"; }

    // One frame of the scene, as the game loop runs it.
    static void Frame()
    {
        gSceneManager.Update(1.0f / 30.0f);
        ThreadUtil::RunFunctionsOnMainThread();
    }

    Scene* mScene = nullptr;
    std::string mScriptName;
    int mScriptCount = 0;
};
