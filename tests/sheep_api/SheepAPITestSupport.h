#pragma once
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestGameFolder.h"

class RQActor;
class RQObject;
class Scene;

// What the recorder functions that test scripts call were given, in call order
// ("int:5", "float:1.500000", "string:a").
extern std::vector<std::string> gApiTestLog;
// Completion callbacks taken by ApiTestHold, for the test to call later.
extern std::vector<std::function<void()>> gApiTestHolds;

// A game folder whose scripts are compiled from source when loaded, and runs of
// their functions with everything the report streams printed.
class SheepAPITest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Offers a script source as "<name>.SHP", compiled when loaded. Unloads the scene's
    // assets (scripts compiled before), so no thread may be running.
    void WriteScript(const std::string& name, const std::string& source);

    // Runs a function of a script written before, tagged "SceneLayer"; returns what the
    // "Warning", "Error", "Dump" and "SheepScript" streams printed. finished counts
    // completions of the thread.
    std::string Run(const std::string& name, const std::string& function = "Main$");

    // Calls every held completion callback, oldest first; returns what was printed.
    std::string ReleaseHolds();

    TestGameFolder game;
    int finished = 0;
};

// As SheepAPITest, with a scene loaded through the scene manager (and so through the
// background loader) as the game loads it; suites using it are threaded.
class SheepAPISceneTest : public SheepAPITest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Unloads the scene and deletes every actor, the global animator's too.
    void ShutDownScene();

    // Puts a character with that noun and model name, or a plain object, into the scene.
    RQActor* AddCharacter(const std::string& noun, const std::string& modelName);
    RQObject* AddObject(const std::string& modelName);

    // Runs the statements as Main$ of a script of that name.
    std::string RunStatements(const std::string& statements, const std::string& name = "SCRIPT");

    Scene* mScene = nullptr;
};
