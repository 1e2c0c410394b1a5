#include <gtest/gtest.h>

#include <SDL.h>

#include <fstream>
#include <sstream>

#include "Audio.h"
#include "AudioManager.h"
#include "Config.h"
#include "GameProgress.h"
#include "LayerManager.h"
#include "RQ3UI.h"
#include "SaveLoadScreen.h"
#include "SaveManager.h"
#include "ScreenTestSupport.h"
#include "SoundtrackPlayer.h"
#include "TimeblockScreen.h"
#include "TitleScreen.h"
#include "UIButton.h"
#include "UICanvas.h"
#include "UIImage.h"
#include "VideoPlayer.h"
#include "WavWriter.h"

namespace
{
class TitleScreenTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        Config* prefs = gSaveManager.GetPrefs();
        mSavedOriginal = prefs->GetBool("UI", "Use Original UI Scaling Logic", true);
    }

    void TearDown() override
    {
        Config* prefs = gSaveManager.GetPrefs();
        prefs->Set("UI", "Use Original UI Scaling Logic", mSavedOriginal);
        ScreenTest::TearDown();
    }

    // The title picture and buttons of widths 100 (quit), 90 (restore), 80 (play), 70 (intro).
    void WriteArt()
    {
        WriteTexture("TITLE.BMP", 640, 480, Color32(30, 60, 120));
        const std::pair<const char*, uint32_t> buttons[] = {
            { "TITLE_QUIT", 100 }, { "TITLE_RESTORE", 90 }, { "TITLE_PLAY", 80 }, { "TITLE_INTRO", 70 },
        };
        for(const auto& [name, width] : buttons)
        {
            for(const char* look : { "_U.BMP", "_D.BMP", "_H.BMP", "_X.BMP" })
            {
                WriteTexture(std::string(name) + look, width, 30, Color32(200, 180, 40));
            }
        }
    }

    // Makes the engine a demo: the demo archive is what it finds.
    void BecomeDemo()
    {
        BarnWriter writer;
        writer.Add("README.TXT", "demo");
        mFolder.WriteBarn("Data/Rq3demo.brn", writer);
        StdoutCapture quiet;
        ASSERT_TRUE(mEngine.LoadBarns());
        ASSERT_TRUE(mEngine.IsDemoMode());
    }

    static Vector2 At(const UIButton* button) { return button->GetRectTransform()->GetAnchoredPosition(); }

    bool mSavedOriginal = true;
};
}

// The buttons run right to left along the picture's bottom edge; the picture is fitted to
// windows lower than the minimum height, and the row re-spaced from the fitted size.
TEST_F(TitleScreenTest, LayoutAtEachWindowSize)
{
    WriteArt();
    struct Case
    {
        uint32_t width, height;
        bool autoScale;
        Vector2 picture;
        float y, quitX, spacing;
    };
    const Case cases[] = {
        // The reference size: 18 units between neighbours, quit 33 in and 27 up.
        { 640, 480, false, Vector2(640, 480), 27.0f, -33.0f, 18.0f },
        // 720 high: a 960 x 720 picture.
        { 1280, 720, false, Vector2(960, 720), 49.008f, -71.4f, 66.0f },
        // 960 high: 1280 x 960, the spacing capped at 100.
        { 1280, 960, false, Vector2(1280, 960), 71.016f, -109.8f, 100.0f },
        // At the minimum height: the texture's size on an auto-scaled canvas.
        { 1600, 1280, true, Vector2(640, 480), 27.0f, -33.0f, 18.0f },
    };
    gRQ3UI.ShowTitleScreen();
    TitleScreen* title = gRQ3UI.GetTitleScreen();
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        SetResolution(c.width, c.height);
        Frame();
        EXPECT_EQ(title->GetCanvas()->GetAutoScale(), c.autoScale);
        const Vector2 size = title->GetBackground()->GetRectTransform()->GetSizeDelta();
        EXPECT_FLOAT_EQ(size.x, c.picture.x);
        EXPECT_FLOAT_EQ(size.y, c.picture.y);
        EXPECT_NEAR(At(title->GetQuitButton()).y, c.y, 1e-3);
        EXPECT_NEAR(At(title->GetQuitButton()).x, c.quitX, 1e-3);
        EXPECT_NEAR(At(title->GetRestoreButton()).x, c.quitX - c.spacing - 100.0f, 1e-3);
        EXPECT_NEAR(At(title->GetPlayButton()).x, c.quitX - 2 * c.spacing - 190.0f, 1e-3);
        EXPECT_NEAR(At(title->GetIntroButton()).x, c.quitX - 3 * c.spacing - 270.0f, 1e-3);
        EXPECT_NEAR(At(title->GetIntroButton()).y, c.y, 1e-3);
    }

    // Without the original logic: always the texture's size, auto-scaled.
    gSaveManager.GetPrefs()->Set("UI", "Use Original UI Scaling Logic", false);
    SetResolution(1280, 720);
    Frame();
    EXPECT_TRUE(title->GetCanvas()->GetAutoScale());
    EXPECT_FLOAT_EQ(title->GetBackground()->GetRectTransform()->GetSizeDelta().x, 640.0f);
    EXPECT_FLOAT_EQ(At(title->GetQuitButton()).x, -33.0f);

    // On screen at the reference size: quit's right edge 33 in from the picture's.
    SetResolution(640, 480);
    gSaveManager.GetPrefs()->Set("UI", "Use Original UI Scaling Logic", true);
    Frame();
    const Rect quit = title->GetQuitButton()->GetRectTransform()->GetWorldRect(false);
    EXPECT_FLOAT_EQ(quit.x + quit.width, 640.0f - 33.0f);
    EXPECT_FLOAT_EQ(quit.y, 27.0f);
}

// Play hides the title and starts the game: the first time block's card, on a five-second
// timer without buttons.
TEST_F(TitleScreenTest, PlayStartsTheGameThroughTheTimeblockCard)
{
    WriteArt();
    BecomeDemo();
    gRQ3UI.ShowTitleScreen();
    TitleScreen* title = gRQ3UI.GetTitleScreen();
    EXPECT_TRUE(title->IsActive());
    ASSERT_NE(title->GetComponent<SoundtrackPlayer>(), nullptr) << "the title music's player";

    Hold(SDL_SCANCODE_P);
    Frame(0.05f);
    Release(SDL_SCANCODE_P);
    Frame(0.1f);
    // Pressed again before the first press fired: the quarter second starts over.
    Hold(SDL_SCANCODE_P);
    Frame(0.05f);
    Release(SDL_SCANCODE_P);
    Frame(0.15f);
    EXPECT_TRUE(title->IsActive());
    EXPECT_EQ(gRQ3UI.GetTimeblockScreen(), nullptr);
    Frame(0.1f);
    EXPECT_FALSE(title->IsActive());
    TimeblockScreen* card = gRQ3UI.GetTimeblockScreen();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->IsActive());
    EXPECT_TRUE(gLayerManager.IsTopLayer("TimeblockLayer"));
    EXPECT_EQ(gGameProgress.GetTimeblock().ToString(), "212P");
    EXPECT_FALSE(card->GetContinueButton()->IsEnabled());

    // Hidden, the title reads no more keys.
    Tap(SDL_SCANCODE_P);
    Frame(0.3f);
    EXPECT_FALSE(title->IsActive());
    gRQ3UI.HideAllScreens();
    EXPECT_FALSE(card->IsActive());
    // Showing again keeps its one music player.
    gRQ3UI.ShowTitleScreen();
    std::vector<SoundtrackPlayer*> players;
    title->GetComponents(players, false);
    EXPECT_EQ(players.size(), 1u);
}

// The demo has no saves and no intro: those buttons show their disabled look and neither
// keys nor clicks reach them.
TEST_F(TitleScreenTest, DemoDisablesRestoreAndIntro)
{
    WriteArt();
    BecomeDemo();
    gRQ3UI.ShowTitleScreen();
    TitleScreen* title = gRQ3UI.GetTitleScreen();
    EXPECT_FALSE(title->GetRestoreButton()->CanInteract());
    EXPECT_FALSE(title->GetIntroButton()->CanInteract());
    EXPECT_TRUE(title->GetPlayButton()->CanInteract());
    Frame();

    Tap(SDL_SCANCODE_R);
    Tap(SDL_SCANCODE_I);
    Frame(0.3f);
    ClickOn(title->GetRestoreButton());
    ClickOn(title->GetIntroButton());
    EXPECT_FALSE(gLayerManager.IsLayerInStack("LoadLayer")) << "no load screen";
    EXPECT_EQ(gRQ3UI.GetExistingVideoPlayer(), nullptr) << "no intro movie";
    EXPECT_TRUE(title->IsActive());
}

// Outside the demo, R opens the load screen; the title stays until a load hides it.
TEST_F(TitleScreenTest, RestoreOpensTheLoadScreen)
{
    WriteArt();
    gRQ3UI.ShowTitleScreen();
    TitleScreen* title = gRQ3UI.GetTitleScreen();
    EXPECT_TRUE(title->GetRestoreButton()->CanInteract());
    Frame();
    ClickOn(title->GetRestoreButton());
    ASSERT_NE(gRQ3UI.GetSaveLoadScreen(), nullptr);
    EXPECT_TRUE(gLayerManager.IsTopLayer("LoadLayer"));
    EXPECT_TRUE(title->IsActive());
    gRQ3UI.GetSaveLoadScreen()->Hide();
}

// Quit ends the loop, by click or by Q, even with another screen's layer above the title.
TEST_F(TitleScreenTest, QuitEndsTheGameEvenUnderAnotherScreen)
{
    WriteArt();
    gRQ3UI.ShowTitleScreen();
    TitleScreen* title = gRQ3UI.GetTitleScreen();
    Layer above("LoadLayer");
    gLayerManager.PushLayer(&above);
    int frames = RunEngine(200, [](int frame) {
        if(frame == 2) { Hold(SDL_SCANCODE_Q); }
        if(frame == 3) { Release(SDL_SCANCODE_Q); }
    });
    EXPECT_LT(frames, 200);
    EXPECT_TRUE(title->IsActive()) << "the title stays while the loop ends";
    gLayerManager.PopLayer(&above);

    const Vector2 quit = CentreOf(title->GetQuitButton());
    frames = RunEngine(200, [quit](int frame) {
        if(frame == 2) { Pointer(static_cast<int>(quit.x), static_cast<int>(quit.y)); }
        if(frame == 3) { Pointer(static_cast<int>(quit.x), static_cast<int>(quit.y), SDL_BUTTON_LMASK); }
        if(frame == 4) { Pointer(static_cast<int>(quit.x), static_cast<int>(quit.y)); }
    });
    // The pointer moved in frame 3, the button went down in 4 and up in 5.
    EXPECT_EQ(frames, 5) << "a click quits on its release";
}

// Without any of its art the title still builds, lays out and answers; each missing
// picture is said once.
TEST_F(TitleScreenTest, MissingArtIsNamedAndNothingBreaks)
{
    StdoutCapture capture;
    gRQ3UI.ShowTitleScreen();
    Frame();
    Frame();
    const std::string text = capture.Stop();
    EXPECT_NE(text.find("Screen asset TITLE.BMP is missing."), std::string::npos) << text;
    EXPECT_NE(text.find("TITLE_PLAY_U.BMP"), std::string::npos) << text;
    EXPECT_EQ(text.find("TITLE.BMP"), text.rfind("TITLE.BMP")) << "said once";
    Tap(SDL_SCANCODE_R);
    Frame(0.3f);
    ASSERT_NE(gRQ3UI.GetSaveLoadScreen(), nullptr);
    EXPECT_TRUE(gLayerManager.IsTopLayer("LoadLayer"));
    gRQ3UI.GetSaveLoadScreen()->Hide();
}

// The sample's own title soundtrack, a looping tune, stops once the title is left: by Play,
// and by the load that restoring a save runs (which hides every screen). Nothing of the tune
// plays on in the game.
TEST_F(TitleScreenTest, LeavingTheTitleStopsTheSamplesTitleTune)
{
    std::ifstream file(std::string(KELVANE_SOURCE_DIR) + "/sample/data/TITLETHEME.STK", std::ios::binary);
    ASSERT_TRUE(file.good());
    std::stringstream soundtrack;
    soundtrack << file.rdbuf();
    mFolder.Dir().Write("Assets/TITLETHEME.STK", soundtrack.str());
    const std::vector<uint8_t> tune = WritePcm16Wav(MakeTone(440.0f, 0.5f, 1.0f, 22050), 1, 22050);
    mFolder.Dir().Write("Assets/TITLETUNE.WAV", tune.data(), tune.size());
    WriteArt();
    BecomeDemo();
    ASSERT_TRUE(gAudioManager.Initialize());

    struct Case
    {
        const char* how;
        std::function<void()> leave;
    };
    const Case cases[] = {
        { "by Play", [] { Tap(SDL_SCANCODE_P); Frame(0.3f); } },
        { "by a restored save", [] { gRQ3UI.HideAllScreens(); } },
    };
    for(const Case& leaving : cases)
    {
        SCOPED_TRACE(leaving.how);
        gRQ3UI.ShowTitleScreen();
        Audio* audio = gAssetManager.LoadAudio("TITLETUNE.WAV", AssetScope::Global);
        ASSERT_NE(audio, nullptr);
        auto tunePlays = [audio] {
            auto sound = gAudioManager.mAudioToSound.find(audio);
            if(sound == gAudioManager.mAudioToSound.end())
            {
                return false;
            }
            for(const PlayingSoundHandle& handle : gAudioManager.mPlayingSounds)
            {
                if(handle.sound == sound->second && handle.IsPlaying())
                {
                    return true;
                }
            }
            return false;
        };
        gAudioManager.Update(0.05f);
        ASSERT_TRUE(tunePlays()) << "the title plays its tune";

        leaving.leave();
        // Long enough for a fade of up to two seconds, far shorter than any loop of the tune's.
        for(int frame = 0; frame < 40; ++frame)
        {
            Frame(0.05f);
            gAudioManager.Update(0.05f);
        }
        EXPECT_FALSE(gRQ3UI.GetTitleScreen()->IsActive());
        EXPECT_FALSE(tunePlays()) << "the title tune plays on";
        gRQ3UI.HideAllScreens();
    }
    gAudioManager.StopAll();
    gAudioManager.mFades.clear();
    gAudioManager.Shutdown();
    gAudioManager.mPlayingSounds.clear();
}
