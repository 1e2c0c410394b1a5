/*
 * Checks the computer's main screen by pressing its buttons, advancing frames and reading back
 * widget state or captured standard output. The main fixture builds a new desk for each test,
 * while the facade, forced-exit and save tests use the desk that gRQ3UI hands out. Dialogue is
 * recognised by the action text printed when it starts, so those tests search the captured output.
 * Leaving takes two steps: the desk hides first, and the exit script is printed only when
 * gLocationManager.Update() carries out the move.
 */
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Corvel.h"
#include "CorvelButton.h"
#include "CorvelDeskTestSupport.h"
#include "Kelvane.h"
#include "NvcWriter.h"
#include "LocationManager.h"
#include "Paths.h"
#include "RQ3UI.h"
#include "RectTransform.h"
#include "SaveManager.h"
#include "Scene.h"
#include "SceneTestAccess.h"
#include "ThreadUtil.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UILabel.h"

namespace
{
    // The fixture for tests that need a desk of their own, built hidden in SetUp. Its helpers
    // reach buttons by name and other desk pieces by searching the actor tree.
    class CorvelMainScreenTest : public CorvelDeskTest
    {
    protected:
        void SetUp() override
        {
            CorvelDeskTest::SetUp();
            mCorvel = new Corvel();
        }

        void TearDown() override
        {
            // The ego's name is global state, so it is emptied here; otherwise the next test would
            // start with the character this one chose.
            SceneTestAccess::SetEgoName("");
            CorvelDeskTest::TearDown();
        }

        static RectTransform* RectOf(Actor* actor)
        {
            // The cast is unchecked, so this may only be given an actor that was built with a
            // RectTransform, as the desk's pieces are.
            return static_cast<RectTransform*>(actor->GetTransform());
        }

        // Looks at direct children only and returns the first with that name, or null if there is
        // none. Transforms without an owner are skipped. Callers that go on to use the result must
        // check for null first.
        Actor* Child(Actor* parent, const std::string& name) const
        {
            for(Transform* child : parent->GetTransform()->GetChildren())
            {
                if(child->GetOwner() != nullptr && child->GetOwner()->GetName() == name)
                {
                    return child->GetOwner();
                }
            }
            return nullptr;
        }

        // Presses a main button as a click does.
        std::string Press(const std::string& name)
        {
            UIButton* button = mCorvel->GetMainButton(name);
            // This records a failure but does not stop the helper, so the press below has its own
            // null test. An unknown name then fails the test and gives back whatever was captured,
            // instead of crashing.
            EXPECT_NE(button, nullptr) << name;
            StdoutCapture capture;
            if(button != nullptr)
            {
                button->Press();
            }
            return capture.Stop();
        }

        Corvel* mCorvel = nullptr;
    };
}

TEST_F(CorvelMainScreenTest, TheDeskCarriesItsButtonsAndBorders)
{
    EXPECT_EQ(mCorvel->GetName(), "Corvel");
    EXPECT_FALSE(mCorvel->IsActive());
    UICanvas* canvas = mCorvel->GetComponent<UICanvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->GetDrawOrder(), 0);

    Actor* desktop = mCorvel->GetDesktop();
    EXPECT_EQ(desktop->GetName(), "Desktop");
    EXPECT_EQ(RectOf(desktop)->GetSizeDelta(), Vector2(640.0f, 480.0f));

    CorvelButton* exit = static_cast<CorvelButton*>(Child(desktop, "ExitButton"));
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->GetLabel()->GetText(), "Exit");
    EXPECT_EQ(RectOf(exit)->GetSizeDelta(), Vector2(80.0f, 18.0f));
    EXPECT_EQ(RectOf(exit)->GetAnchoredPosition(), Vector2(-10.0f, 10.0f));
    EXPECT_EQ(exit->GetDisabledFont(), LoadFont("CVL_TEXT_18"));

    const char* names[] = { "SEARCH", "EMAIL", "FILES", "ANALYZE", "TRANSL", "ADDATA", "MAKEID", "SUSPT" };
    // The buttons stand 79 apart starting at 5, in the order of the array: SEARCH at 5, EMAIL at
    // 84, and so on to SUSPT at 5 + 7 * 79 = 558. Reordering the names therefore breaks the
    // position check.
    float x = 5.0f;
    for(const char* name : names)
    {
        UIButton* button = mCorvel->GetMainButton(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->GetOwner()->GetTransform()->GetParent(), desktop->GetTransform());
        EXPECT_EQ(button->GetRectTransform()->GetAnchoredPosition(), Vector2(x, -24.0f)) << name;
        EXPECT_EQ(button->GetRectTransform()->GetAnchorMin(), Vector2(0.0f, 1.0f));
        // Loading the same name in the same scope must give back the texture the button already
        // holds, so comparing the two results is enough to identify the picture.
        EXPECT_EQ(button->GetDefaultTexture(), gAssetManager.LoadTexture(std::string("B_") + name + "_U.BMP", AssetScope::Global));
        x += 79.0f;
    }
    EXPECT_EQ(mCorvel->GetMainButton("NOPE"), nullptr);

    Actor* top = Child(desktop, "BGTop");
    ASSERT_NE(top, nullptr);
    // With its pivot at the bottom edge and its anchor at the desktop's top, the piece extends
    // upwards, outside the 640 x 480 area. The left piece does the same sideways with a pivot x of
    // 1.
    EXPECT_EQ(RectOf(top)->GetPivot(), Vector2(0.5f, 0.0f));
    EXPECT_EQ(RectOf(top)->GetAnchorMin(), Vector2(0.5f, 1.0f));
    Actor* left = Child(desktop, "BGLeft");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(RectOf(left)->GetPivot(), Vector2(1.0f, 0.5f));
    EXPECT_EQ(RectOf(left)->GetSizeDelta(), Vector2(16.0f, 480.0f));
    EXPECT_EQ(mCorvel->GetOverlayImage()->GetOwner()->GetName(), "BGOverlay");
    // The mail screen and the notice are built, hidden and on the desk respectively.
    EXPECT_EQ(mCorvel->GetEmail().GetWindow()->GetName(), "Email");
    EXPECT_EQ(mCorvel->GetEmail().GetNoticeLabel()->GetOwner()->GetTransform()->GetParent(), desktop->GetTransform());
}

TEST_F(CorvelMainScreenTest, TheOverlayShowsOnlyInWindowsTallerThan480)
{
    mCorvel->Show();
    // 480 and 481 sit on either side of the limit. The 400 comes after two shown cases, so it also
    // proves that the overlay is switched off again and not just left off from the start.
    const struct
    {
        uint32_t height;
        bool shown;
    } cases[] = { { 480, false }, { 481, true }, { 768, true }, { 400, false } };
    for(const auto& c : cases)
    {
        // The resolution is set directly, without a window event, so a frame has to run before the
        // overlay can follow it.
        Window::currentResolution = { 1024, c.height };
        gSceneManager.Update(0.01f);
        EXPECT_EQ(mCorvel->GetOverlayImage()->IsEnabled(), c.shown) << c.height;
    }
}

// The desk's own update drives the notice: the first frame uses up the pending sound, and later
// frames blink the label. Opening the desk delivers mail but leaves the mail window closed.
TEST_F(CorvelMainScreenTest, ShowingTheDeskDeliversMailAndStartsTheNotice)
{
    mCorvel->Show();
    EXPECT_TRUE(mCorvel->IsActive());
    EXPECT_EQ(mCorvel->GetEmail().GetReceivedEmails().size(), 3u);
    EXPECT_TRUE(mCorvel->GetEmail().IsSoundPending());
    EXPECT_FALSE(mCorvel->GetEmail().GetWindow()->IsActive());
    gSceneManager.Update(0.01f);
    EXPECT_FALSE(mCorvel->GetEmail().IsSoundPending());
    gSceneManager.Update(0.01f);
    // The first half second of blinking turns the label off, and the next one turns it on again.
    gSceneManager.Update(0.5f);
    EXPECT_FALSE(mCorvel->GetEmail().GetNoticeLabel()->IsEnabled());
    gSceneManager.Update(0.5f);
    EXPECT_TRUE(mCorvel->GetEmail().GetNoticeLabel()->IsEnabled());
}

// Each row names who presses which button, the dialogue expected (null for none) and whether the
// mail window ends up open. The three spellings of Rowan show that letter case does not matter in
// the check.
TEST_F(CorvelMainScreenTest, RowanRefusesSomeToolsAndOthersOpenThem)
{
    mCorvel->Show();
    struct Case
    {
        const char* ego;
        const char* button;
        const char* dialogue;
        bool mailOpens;
    };
    const Case cases[] = {
        { "ROWAN", "EMAIL", "wait StartDialogue(\"02O1E2ZQR1\", 1)", false },
        { "rowan", "SEARCH", "wait StartDialogue(\"02O6I2ZQR1\", 1)", false },
        { "Rowan", "ANALYZE", "wait StartDialogue(\"02O7A2ZQR1\", 1)", false },
        { "Rowan", "TRANSL", nullptr, false },
        { "Rowan", "FILES", nullptr, false },
        { "Gabriel", "SEARCH", nullptr, false },
        { "Gabriel", "EMAIL", nullptr, true },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.ego) + " " + c.button);
        SceneTestAccess::SetEgoName(c.ego);
        // Both resets keep the cases apart: a mail window left open would spoil the check at the
        // end, and a dialogue still under way from the row before could affect the next press.
        mCorvel->GetEmail().Hide();
        gActionManager.ClearActionSets();
        const std::string output = Press(c.button);
        if(c.dialogue != nullptr)
        {
            EXPECT_NE(output.find(c.dialogue), std::string::npos) << output;
        }
        else
        {
            // Only dialogue is ruled out here; a tool may print other things when it opens.
            EXPECT_EQ(output.find("StartDialogue"), std::string::npos) << output;
        }
        EXPECT_EQ(mCorvel->GetEmail().GetWindow()->IsActive(), c.mailOpens);
    }
}

// FILES keeps a file window that is already showing, while the other seven buttons close it.
// Gabriel is used because Rowan's refusals would mix dialogue into the presses.
TEST_F(CorvelMainScreenTest, OnlyFilesLeavesAnOpenFileListAlone)
{
    mCorvel->Show();
    SceneTestAccess::SetEgoName("Gabriel");
    CorvelFiles& files = mCorvel->GetFiles();
    files.ShowCustom("Pick", { "one" }, nullptr);
    Actor* custom = files.GetShowingFileWindow();
    ASSERT_NE(custom, nullptr);
    Press("FILES");
    EXPECT_TRUE(custom->IsActive());
    EXPECT_NE(files.GetShowingFileWindow(), nullptr);

    for(const char* name : { "SEARCH", "EMAIL", "TRANSL", "ADDATA", "MAKEID", "SUSPT", "ANALYZE" })
    {
        SCOPED_TRACE(name);
        // The button pressed in the round before closed the window, so each round opens a new one.
        // The assertion after it makes sure there is something to close.
        files.ShowCustom("Pick", { "one" }, nullptr);
        ASSERT_NE(files.GetShowingFileWindow(), nullptr);
        gActionManager.ClearActionSets();
        Press(name);
        EXPECT_EQ(files.GetShowingFileWindow(), nullptr);
    }
}

TEST_F(CorvelMainScreenTest, LeavingClosesTheScreensAndRunsTheExitScriptAfterTheMove)
{
    // Hiding a closed computer does nothing at all.
    gLocationManager.SetLocation("R25");
    StdoutCapture none;
    mCorvel->Hide();
    // A wrongly queued move would print its script only here, so the location manager must be
    // updated before the output is searched.
    gLocationManager.Update();
    EXPECT_EQ(none.Stop().find("R25_ALL"), std::string::npos);

    mCorvel->Show();
    SceneTestAccess::SetEgoName("Gabriel");
    Press("EMAIL");
    ASSERT_TRUE(mCorvel->GetEmail().GetWindow()->IsActive());

    StdoutCapture capture;
    CorvelButton* exit = static_cast<CorvelButton*>(Child(mCorvel->GetDesktop(), "ExitButton"));
    exit->Press();
    // The press is given 0.31 s of game time before the desk is expected to be closed. This
    // advances the scene but not the location manager, so the move is still waiting.
    gSceneManager.Update(0.31f);
    EXPECT_FALSE(mCorvel->IsActive());
    EXPECT_FALSE(mCorvel->GetEmail().GetWindow()->IsActive());
    // The script runs once the location change has been made.
    std::string output = capture.Stop();
    EXPECT_EQ(output.find("R25_ALL"), std::string::npos) << output;
    // A second capture separates the two steps: nothing from R25_ALL may be printed up to this
    // point, and it must be printed by the update that follows.
    StdoutCapture after;
    gLocationManager.Update();
    output = after.Stop();
    EXPECT_NE(output.find("R25_ALL"), std::string::npos) << output;

    // The next opening shows the desk with no tool open.
    mCorvel->Show();
    EXPECT_FALSE(mCorvel->GetEmail().GetWindow()->IsActive());
}

TEST_F(CorvelMainScreenTest, TheFacadeOpensAndClosesTheComputer)
{
    Corvel* corvel = gRQ3UI.GetCorvel();
    ASSERT_NE(corvel, nullptr);
    // The desk must outlive a change of scene, since the save test goes on using the same pointer
    // after a load.
    EXPECT_FALSE(corvel->IsDestroyOnLoad());
    EXPECT_FALSE(corvel->IsActive());
    gRQ3UI.ShowCorvel();
    EXPECT_TRUE(corvel->IsActive());
    EXPECT_EQ(corvel->GetEmail().GetReceivedEmails().size(), 3u);
    gLocationManager.SetLocation("R25");
    StdoutCapture quiet;
    gRQ3UI.HideAllScreens();
    EXPECT_FALSE(corvel->IsActive());
    // Carries out the move that closing the desk asked for while the output is still captured, so
    // that it is not left waiting.
    gLocationManager.Update();
}

TEST_F(CorvelMainScreenTest, TheComputerClosesItselfOnceTheTimeblockMayEnd)
{
    // The script's END_TIME_BLOCK condition is true once the TasksDone flag is set. The same check
    // is called before and after setting it, so the flag alone decides whether the desk closes.
    mFolder.Write("Assets/END.NVC", NvcWriter().Action("SCENE", "ENTER", "END_TIME_BLOCK")
                                        .Logic("END_TIME_BLOCK", "{ GetFlag(\"TasksDone\"); }").Text());
    {
        StdoutCapture quiet;
        gActionManager.AddActionSet("END.NVC");
    }
    Corvel* corvel = nullptr;
    {
        StdoutCapture quiet;
        corvel = gRQ3UI.GetCorvel();
    }
    // The check takes no desk as an argument, so the test opens the one gRQ3UI holds and not the
    // fixture's mCorvel.
    corvel->Show();
    gLocationManager.SetLocation("R25");
    StdoutCapture quiet;
    CorvelUtil::CheckForceExitCorvel307A();
    EXPECT_TRUE(corvel->IsActive());
    gGameProgress.mGameFlags.Set("TasksDone");
    CorvelUtil::CheckForceExitCorvel307A();
    EXPECT_FALSE(corvel->IsActive());
    gLocationManager.Update();
}

namespace
{
    // The computer's state through the save manager's own files.
    class CorvelSaveTest : public CorvelDeskTest
    {
    protected:
        void SetUp() override
        {
            CorvelDeskTest::SetUp();
            ThreadUtil::Init();
            // Cleaning at both ends matters: saves left by an interrupted run would upset the
            // count of saves, and this test's own files must not reach the next one.
            Clean();
            gLocationManager.SetLocation("R25");
        }

        void TearDown() override
        {
            gSceneManager.UnloadScene(nullptr);
            gSceneManager.UpdateLoading();
            Clean();
            CorvelDeskTest::TearDown();
        }

        static void Clean()
        {
            // The overloads that take an error code do not throw for a file system error, so a
            // missing folder or file is no problem here.
            std::error_code error;
            std::filesystem::remove_all(Paths::GetUserDataPath("Save Games"), error);
            std::filesystem::remove(Paths::GetUserDataPath("Prefs.ini"), error);
        }

        // Starts the pending load, then keeps running scene loading and queued main-thread work
        // until it is done. The short sleep gives other threads time to work. After ten seconds it
        // gives up, so a load that hangs fails the caller's assertion instead of blocking the run.
        static void FinishLoad(SaveManager& manager)
        {
            StdoutCapture quiet;
            manager.HandlePendingSavesAndLoads();
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while(manager.IsLoading() && std::chrono::steady_clock::now() < deadline)
            {
                gSceneManager.UpdateLoading();
                ThreadUtil::RunFunctionsOnMainThread();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }

        Kelvane mEngine;
    };
}

TEST_F(CorvelSaveTest, TheMailComesBackFromARealSave)
{
    Corvel* corvel = gRQ3UI.GetCorvel();
    // Day 3 at 18 is the first timeblock at which all five timed letters have arrived.
    gGameProgress.SetTimeblock(Timeblock(3, 18));
    corvel->Show();
    corvel->GetEmail().ViewEmail("Email2", 1);

    SaveManager manager;
    {
        StdoutCapture quiet;
        manager.Save("Mail read");
        // Carries out the requested save now, so that the file holds one read letter before play
        // goes on.
        manager.HandlePendingSavesAndLoads();
    }
    ASSERT_EQ(manager.GetSaves().size(), 1u);

    // Later play: more mail read, an egg found.
    corvel->GetEmail().ViewEmail("Email3", 2);
    gGameProgress.mGameFlags.Set("Egg");
    // Showing a desk that is already open still checks for mail, and the egg flag brings the sixth
    // letter.
    corvel->Show();
    ASSERT_EQ(corvel->GetEmail().GetReceivedEmails().size(), 6u);

    manager.Load("Mail read");
    FinishLoad(manager);
    ASSERT_FALSE(manager.IsLoading());
    // The load must undo both later changes: the sixth arrival goes, and Email3 is unread again
    // while Email2 stays read.
    EXPECT_EQ(corvel->GetEmail().GetReceivedEmails(),
              (std::vector<std::string> { "Email1", "Email2", "Email3", "Email4", "Email5" }));
    EXPECT_TRUE(corvel->GetEmail().HasRead("Email2"));
    EXPECT_FALSE(corvel->GetEmail().HasRead("Email3"));
    EXPECT_EQ(corvel->GetEmail().GetReadCount(), 1u);
}
