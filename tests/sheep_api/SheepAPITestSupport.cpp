/*
 * Gives test scripts functions that log their arguments or hold a wait, and implements the
 * fixtures that compile and run those scripts. WriteScript packs source into an archive, Run loads
 * and executes it with the report streams captured, and ReleaseHolds later calls the callbacks
 * that ApiTestHold stored. The log and the holds are globals shared between tests, so SetUp and
 * TearDown both empty them. The scene fixture wraps the same steps around a loaded scene.
 */
#include "SheepAPITestSupport.h"

#include <cstdio>

#include "AssetManager.h"
#include "BarnWriter.h"
#include "ReportManager.h"
#include "RQActor.h"
#include "RQObject.h"
#include "RQ3UI.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SceneTestAccess.h"
#include "ThreadUtil.h"
#include "SheepManager.h"
#include "SysFuncs.h"

std::vector<std::string> gApiTestLog;
std::vector<std::function<void()>> gApiTestHolds;

namespace
{
    Value ApiTestRecordInt(const Value& value)
    {
        gApiTestLog.push_back("int:" + std::to_string(value.GetInt()));
        return Value(0);
    }
    RegFunc1(ApiTestRecordInt, SheepVoid, SheepInt, false, false);

    Value ApiTestRecordFloat(const Value& value)
    {
        // The largest float needs 47 characters in this format: a sign, 39 digits, the point and
        // six decimals. With the terminator it fits.
        char text[64];
        std::snprintf(text, sizeof(text), "%f", static_cast<double>(value.GetFloat()));
        gApiTestLog.push_back(std::string("float:") + text);
        return Value(0);
    }
    RegFunc1(ApiTestRecordFloat, SheepVoid, SheepFloat, false, false);

    Value ApiTestRecordString(const Value& value)
    {
        gApiTestLog.push_back("string:" + value.GetString());
        return Value(0);
    }
    RegFunc1(ApiTestRecordString, SheepVoid, SheepString, false, false);

    Value ApiTestHold(const Value&)
    {
        std::function<void()> callback = AddWait();
        // An empty callback is not stored, because ReleaseHolds calls each entry and calling an
        // empty std::function throws.
        if(callback)
        {
            gApiTestHolds.push_back(callback);
        }
        return Value(0);
    }
    RegFunc0(ApiTestHold, SheepVoid, true, false);

    const std::vector<std::string> kStreams = { "Warning", "Error", "Dump", "SheepScript" };
}

void SheepAPITest::SetUp()
{
    gApiTestLog.clear();
    gApiTestHolds.clear();
    finished = 0;
    game.InitAssets();
}

void SheepAPITest::TearDown()
{
    // Threads end before their scripts are unloaded.
    for(const char* tag : { "SceneLayer", "GlobalLayer", "OtherLayer" })
    {
        gSheepManager.vm.StopExecution(tag);
    }
    gApiTestHolds.clear();
    gApiTestLog.clear();
    gAssetManager.UnloadAssets(AssetScope::Scene);
}

void SheepAPITest::WriteScript(const std::string& name, const std::string& source)
{
    // Through an archive: a loose file's buffer carries a terminator that the scanner would see.
    // A script compiled from an earlier source must not stay cached.
    gAssetManager.UnloadAssets(AssetScope::Scene);
    gAssetManager.UnloadBarn(name + ".BRN");
    BarnWriter writer;
    writer.Add(name + ".SHP", source);
    game.WriteBarn("Data/" + name + ".BRN", writer);
    EXPECT_TRUE(gAssetManager.LoadBarn(name + ".BRN", 1));
}

std::string SheepAPITest::Run(const std::string& name, const std::string& function)
{
    LogStreamsToStdout streams(kStreams);
    // Capturing starts before the load, so messages from compiling the script are returned along
    // with those from running it.
    StdoutCapture capture;
    SheepScript* script = gAssetManager.LoadSheep(name, AssetScope::Scene);
    EXPECT_NE(script, nullptr) << name;
    // The count is not reset here, so two completed runs leave 2. The callback captures the
    // fixture, which therefore has to outlive the thread.
    gSheepManager.Execute(script, function, [this]() { ++finished; }, "SceneLayer");
    return capture.Stop();
}

std::string SheepAPITest::ReleaseHolds()
{
    LogStreamsToStdout streams(kStreams);
    StdoutCapture capture;
    // Taken into a local first: a callback may resume a script that holds again, which would grow
    // the vector during the loop. Such new holds stay for the next call.
    std::vector<std::function<void()>> holds = std::move(gApiTestHolds);
    gApiTestHolds.clear();
    for(std::function<void()>& hold : holds)
    {
        hold();
    }
    return capture.Stop();
}

void SheepAPISceneTest::SetUp()
{
    SheepAPITest::SetUp();
    // Comes before the load, which goes through the background loader.
    ThreadUtil::Init();
    mScene = SceneTestAccess::LoadScene();
    ASSERT_NE(mScene, nullptr);
}

void SheepAPISceneTest::TearDown()
{
    // Script threads are stopped while the scene they act on still exists.
    SheepAPITest::TearDown();
    ShutDownScene();
}

void SheepAPISceneTest::ShutDownScene()
{
    // Swallows what the shutdown prints; the captured text is not read.
    StdoutCapture quiet;
    gSceneManager.Shutdown();
    Scene::ForgetGlobalAnimator();
    mScene = nullptr;
}

std::string SheepAPISceneTest::RunStatements(const std::string& statements, const std::string& name)
{
    WriteScript(name, "code { Main$() { " + statements + " } }\n");
    return Run(name);
}

RQActor* SheepAPISceneTest::AddCharacter(const std::string& noun, const std::string& modelName)
{
    RQActor* actor = new RQActor(nullptr);
    actor->SetNoun(noun);
    actor->SetName(modelName);
    SceneTestAccess::AddActor(mScene, actor, actor);
    return actor;
}

RQObject* SheepAPISceneTest::AddObject(const std::string& modelName)
{
    RQObject* object = new RQObject();
    object->SetName(modelName);
    SceneTestAccess::AddObject(mScene, object);
    return object;
}
