#pragma once
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ActionManager.h"
#include "Actor.h"
#include "AnimationWriter.h"
#include "CursorManager.h"
#include "FakeInputPlatform.h"
#include "FixtureLocationTest.h"
#include "GameCamera.h"
#include "InputManager.h"
#include "Model.h"
#include "ModelWriter.h"
#include "RQProp.h"
#include "Transform.h"
#include "Window.h"
#include "GameProgress.h"
#include "LocationManager.h"
#include "PersistState.h"
#include "RQActor.h"
#include "RQObject.h"
#include "Scene.h"
#include "SceneFunctions.h"
#include "SceneManager.h"
#include "SceneTestAccess.h"
#include "TestSupport.h"

// The first actor of that type not yet destroyed, or null.
template<typename T>
T* FindLiveActor()
{
    for(Actor* actor : gSceneManager.GetActors())
    {
        if(T* found = dynamic_cast<T*>(actor))
        {
            if(!found->IsDestroyed()) { return found; }
        }
    }
    return nullptr;
}

// A location whose scene holds the named objects before its scene functions initialise it.
class PuzzleTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        gSceneManager.Shutdown();
        gLocationManager.SetLocation("");
        gGameProgress = GameProgress();
        gActionManager.ClearActionSets();
    }

    // Loads an empty scene, adds the objects, then runs the location's "Init" entry as the
    // scene does once its objects exist. The scene itself loads under a location without
    // entries, so that its own initialisation finds no objects yet and makes no puzzle.
    Scene* LoadLocation(const std::string& location, const std::vector<std::string>& objectNames)
    {
        gLocationManager.SetLocation("");
        Scene* scene = SceneTestAccess::LoadScene("TST");
        EXPECT_NE(scene, nullptr);
        if(scene == nullptr)
        {
            return nullptr;
        }
        for(const std::string& name : objectNames)
        {
            RQObject* object = new RQObject();
            object->SetName(name);
            SceneTestAccess::AddObject(scene, object);
        }
        gLocationManager.SetLocation(location);
        bool called = false;
        SceneFunctions::Execute("Init", [&called]() { called = true; });
        EXPECT_TRUE(called);
        return scene;
    }

    // Saves the scene's puzzle state into a file and gives its path.
    std::string Save(Scene* scene)
    {
        const std::string path = (mDir.Path() / "puzzle.sav").string();
        PersistState save(path.c_str(), PersistFormat::Binary, PersistMode::Save);
        save.SetSaveVersion(kSceneSaveVersion);
        scene->OnPersist(save);
        return path;
    }

    void Load(Scene* scene, const std::string& path)
    {
        PersistState load(path.c_str(), PersistFormat::Binary, PersistMode::Load);
        load.SetSaveVersion(kSceneSaveVersion);
        scene->OnPersist(load);
    }

    // Loads the location and gives its puzzle actor, or null.
    template<typename T>
    T* LoadPuzzle(const std::string& location, const std::vector<std::string>& objectNames)
    {
        return LoadLocation(location, objectNames) != nullptr ? FindActor<T>() : nullptr;
    }

    template<typename T>
    static T* FindActor() { return FindLiveActor<T>(); }

    // Saves of this version and later hold the scene's state.
    static constexpr int32_t kSceneSaveVersion = 4;
    TempDir mDir;
};

// The fixture location loaded (through the background loader) as the ground under a puzzle:
// its ego, positions and camera, with props of a flat plate standing in for the puzzle's
// objects, so that the ray under the mouse hits them. The mouse sits in the middle of an
// 800 x 600 window and the camera looks straight down at the point asked for.
class PuzzleSceneTest : public FixtureLocationTest
{
protected:
    void SetUp() override
    {
        ThreadUtil::Init();
        FixtureLocation::Write(mFolder.Path("Assets"));
        WriteAssets();
        mFolder.InitAssets();
        mSavedResolution = Window::GetResolution();
        Window::SetResolution({ 800, 600 });
        StartFakeInput(gInputManager);
        gFakeInput.x = 400;
        gFakeInput.y = 300;
        gInputManager.Update();
        StdoutCapture quiet;
        scene = FixtureLocation::Load(FixtureLocation::kLocation, false);
        ASSERT_NE(scene, nullptr);
        camera = scene->GetCamera();
        ASSERT_NE(camera, nullptr);
        mPlate = MakePlate();
    }

    void TearDown() override
    {
        gActionManager.ResetPlayState();
        FixtureLocationTest::TearDown();
        mPlate.reset();
        gLocationManager.SetLocation("");
        gCursorManager.Update(0.0f);
        gInputManager.Init(nullptr, 0, kFakeInputPlatform);
        Window::SetResolution(mSavedResolution);
    }

    // Files the location needs besides the fixture's, written into "Assets".
    virtual void WriteAssets() { }
    void WriteAsset(const std::string& name, const std::string& text) { mFolder.Write("Assets/" + name, text); }
    // An animation of that many frames at 15 frames per second that does nothing.
    void WriteAnimation(const std::string& name, int frames)
    {
        AnimationWriter writer;
        writer.frameCount = frames;
        WriteAsset(name, writer.Write());
    }

    // A prop of the plate named and with the noun given, standing at the position.
    RQProp* AddPlate(const std::string& name, const std::string& noun, const Vector3& position)
    {
        RQProp* prop = new RQProp(mPlate.get());
        prop->SetName(name);
        prop->SetNoun(noun);
        prop->GetTransform()->SetPosition(position);
        SceneTestAccess::AddObject(scene, prop);
        return prop;
    }

    template<typename T>
    static T* FindActor() { return FindLiveActor<T>(); }

    // Runs the location's "Init" entry on the loaded scene, as a scene of it would.
    void InitLocation(const std::string& location)
    {
        gLocationManager.SetLocation(location);
        bool called = false;
        SceneFunctions::Execute("Init", [&called]() { called = true; });
        EXPECT_TRUE(called);
    }

    // The camera 300 above the point, looking straight down.
    void Aim(float x, float z)
    {
        camera->GetTransform()->SetPosition(Vector3(x, 300.0f, z));
        camera->SetAngle(0.0f, 1.5707964f);
    }

    // One input snapshot with the left button held or not; a release is a frame up after a
    // frame down. The cursor request of the frame before is cleared.
    static void Button(bool down)
    {
        gFakeInput.buttons = down ? 1u : 0u;
        gInputManager.Update();
        gCursorManager.Update(0.0f);
    }

    Scene* scene = nullptr;
    GameCamera* camera = nullptr;

private:
    // A square of half-size 20 at 20 above its origin (over the fixture's floor), hit from
    // above and below.
    static std::unique_ptr<Model> MakePlate()
    {
        ModelWriter writer;
        ModelWriter::Mesh mesh;
        mesh.groups.push_back(ModelWriter::MakeGroup(
            { { -20, 20, -20 }, { 20, 20, -20 }, { 20, 20, 20 }, { -20, 20, 20 } },
            { { 0, 1, 2 }, { 0, 2, 3 }, { 2, 1, 0 }, { 3, 2, 0 } }));
        ModelWriter::FitBox(mesh);
        writer.meshes.push_back(mesh);
        return BuildModel(writer, "PUZZLEPLATE.MOD");
    }

    std::unique_ptr<Model> mPlate;
    Window::Resolution mSavedResolution;
};
