/*
 * Builds the option bar from a layout text and drives its buttons, toggles and sliders, checking
 * the effect on the managers, the renderer, the sound layer and the stored preferences. The
 * constructor makes the bar closed, Show refreshes it and places it at the mouse, and Hide closes
 * its sections with it. Buttons open a section inside the bar or hide the bar for another screen,
 * whose layer then decides through CanShow whether the bar may return. The fixture copies the
 * globals it changes and puts them back, and a derived fixture adds a running sound layer.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ActionManager.h"
#include "AudioManager.h"
#include "CaptionsOverlay.h"
#include "Config.h"
#include "GadgetWriters.h"
#include "GameCamera.h"
#include "GameProgress.h"
#include "GameScreenTestSupport.h"
#include "HelpScreen.h"
#include "InventoryInspectScreen.h"
#include "InventoryManager.h"
#include "Kelvane.h"
#include "Layer.h"
#include "LayerManager.h"
#include "Localizer.h"
#include "OptionBar.h"
#include "QuitPopup.h"
#include "RQ3UI.h"
#include "Renderer.h"
#include "SaveLoadScreen.h"
#include "SaveManager.h"
#include "SceneTestAccess.h"
#include "TestSupport.h"
#include "UIButton.h"
#include "UIDropdown.h"
#include "UILabel.h"
#include "UISlider.h"
#include "UIToggle.h"

namespace
{
    class OptionBarTest : public GameScreenTest
    {
    protected:
        void SetUp() override
        {
            GameScreenTest::SetUp();
            mGame.Write("Assets/RC_LAYOUT.TXT", OptionBarLayoutText());
            ScreenFiles::WriteMonoFont(mGame, "F_STATUS", ScreenFiles::Printable(), 6, 10);
            ScreenFiles::WriteImage(mGame, "WIN.BMP", 200, 100);
            ScreenFiles::WriteImage(mGame, "WRONG.BMP", 20, 10);
            ScreenFiles::WriteImage(mGame, "BTN.BMP", 16, 16);
            ScreenFiles::WriteImage(mGame, "ON.BMP", 12, 12);
            ScreenFiles::WriteImage(mGame, "OFF.BMP", 14, 14);
            ScreenFiles::WriteImage(mGame, "RC_SO_SLIDER.BMP", 8, 12);
            for(const char* name : { "CAM.BMP", "OPT.BMP", "ADV.BMP", "SND.BMP", "GFX.BMP", "AGFX.BMP", "GAME.BMP" })
            {
                ScreenFiles::WriteImage(mGame, name, 200, 60);
            }
            // The same text goes under both names, so the labels read alike whichever of the two
            // is loaded. The spaces around the parts and the extra part "spare" are there to be
            // dropped, and Day309P has no entry.
            mGame.Write("Assets/ETESTTEXT.TXT", "[Texts]\nDay110A =  Monday ,  10 AM , spare\nDay205P = , 5 PM\n");
            mGame.Write("Assets/TESTTEXT.TXT", "[Texts]\nDay110A =  Monday ,  10 AM , spare\nDay205P = , 5 PM\n");
            InitAssets();
            // Copies are taken before anything is changed, so TearDown can restore the localizer,
            // the time block and the preferences. mPrefs holds the values themselves, since the
            // tests write through the pointer GetPrefs gives.
            mSavedLocalizer = gLocalizer;
            gLocalizer.Load("TESTTEXT.TXT", "");
            mSavedTimeblock = gGameProgress.GetTimeblock();
            gGameProgress.SetTimeblock(Timeblock("110A"));
            mPrefs = *gSaveManager.GetPrefs();
            gInventoryManager = InventoryManager();
            SceneTestAccess::SetEgoName("ROWAN");
        }

        void TearDown() override
        {
            GameScreenTest::TearDown();
            gLocalizer = mSavedLocalizer;
            gGameProgress.SetTimeblock(mSavedTimeblock);
            *gSaveManager.GetPrefs() = mPrefs;
            // Must follow the return of the preferences: a cached captions setting would otherwise
            // still give the value the test chose.
            CaptionsOverlay::ResetCaptionsEnabledCache();
            gInventoryManager = InventoryManager();
            SceneTestAccess::SetEgoName("");
        }

        // Searches the tree beneath root, closed sections included, and compares the owning
        // actor's name. It gives the first match or nullptr; tests use it for buttons such as
        // optSave that they reach by their layout name.
        static UIButton* FindButton(Actor* root, const std::string& name)
        {
            std::vector<UIButton*> buttons;
            root->GetComponents(buttons, true);
            for(UIButton* button : buttons)
            {
                if(button->GetOwner()->GetName() == name)
                {
                    return button;
                }
            }
            return nullptr;
        }

        // Options, then advanced options, as the player opens them.
        static void OpenAdvancedOptions(OptionBar& bar)
        {
            // Both buttons toggle their section, so this expects options and advanced options to
            // be closed; called with options open, it would close them.
            bar.GetOptionsButton()->Press();
            FindButton(&bar, "optAdvanced")->Press();
        }

        static std::vector<Actor*> Sections(const OptionBar& bar)
        {
            return { bar.GetCamerasSection(), bar.GetOptionsSection(), bar.GetAdvancedOptionsSection(), bar.GetSoundSection(),
                     bar.GetGraphicsSection(), bar.GetAdvancedGraphicsSection(), bar.GetGameSection() };
        }

        Kelvane engine;
        Localizer mSavedLocalizer;
        Timeblock mSavedTimeblock;
        Config mPrefs;
    };

    // The sound layer's real groups, on OpenAL Soft's null output.
    class OptionBarSoundTest : public OptionBarTest
    {
    protected:
        void SetUp() override
        {
            OptionBarTest::SetUp();
            // A fatal failure in SetUp keeps the test body from running, so no test reads volumes
            // from a sound layer that did not start.
            ASSERT_TRUE(gAudioManager.Initialize());
        }
        void TearDown() override
        {
            gAudioManager.Shutdown();
            OptionBarTest::TearDown();
        }
    };
}

TEST_F(OptionBarTest, TheBarIsBuiltClosedFromItsLayout)
{
    OptionBar* bar = new OptionBar();
    EXPECT_FALSE(bar->IsActive());
    for(Actor* section : Sections(*bar))
    {
        ASSERT_NE(section, nullptr);
        EXPECT_FALSE(section->GetTransform()->GetOwner()->IsActive());
    }
    // The first section holding "backSprite" gave the window its picture.
    EXPECT_EQ(bar->GetWindowTransform()->GetSizeDelta(), Vector2(200.0f, 100.0f));
    // Buttons sit at their file positions, y counted downward, and take their picture's size.
    EXPECT_EQ(bar->GetHelpButton()->GetRectTransform()->GetAnchoredPosition(), Vector2(2.0f + 16.0f * 9.0f, -60.0f));
    EXPECT_EQ(bar->GetHelpButton()->GetTooltipText(), "tb_help");
    // Day and time: the first two comma-separated parts without their spaces.
    EXPECT_EQ(bar->GetDayLabel()->GetText(), "Monday");
    EXPECT_EQ(bar->GetTimeLabel()->GetText(), "10 AM");
    // The options slider's handle travels 100 units.
    EXPECT_EQ(bar->GetOptionsVolumeSlider()->GetRectTransform()->GetSizeDelta(), Vector2(108.0f, 12.0f));
    // Sections hang below their parents, flush left.
    RectTransform* options = static_cast<RectTransform*>(bar->GetOptionsSection()->GetTransform());
    // The anchor is the parent's bottom-left corner and the pivot the section's own top-left;
    // putting one on the other places the section directly below.
    EXPECT_EQ(options->GetAnchorMin(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(options->GetPivot(), Vector2(0.0f, 1.0f));
    // The resolution box: width from the file, 15 high, rising from its named bottom-left corner.
    RectTransform* box = static_cast<RectTransform*>(bar->GetResolutionDropdown()->GetTransform());
    EXPECT_EQ(box->GetSizeDelta(), Vector2(100.0f, 15.0f));
    EXPECT_EQ(box->GetAnchoredPosition(), Vector2(10.0f, -25.0f));
    EXPECT_EQ(box->GetParent(), bar->GetGraphicsSection()->GetTransform());
}

TEST_F(OptionBarTest, DayAndTimeLabelsOfOtherDisplayNames)
{
    struct Case { const char* timeblock; const char* day; const char* time; };
    // A part of spaces only is empty; a name without a comma (a missing text) gives no parts.
    const Case cases[] = { { "110A", "Monday", "10 AM" }, { "205P", "", "5 PM" }, { "309P", "", "" } };
    for(const Case& c : cases)
    {
        // The labels are filled when a bar is built, so each case sets the time block first and
        // then makes a new bar. "205P" has the text ", 5 PM", which splits into an empty day and
        // "5 PM".
        gGameProgress.SetTimeblock(Timeblock(c.timeblock));
        OptionBar* bar = new OptionBar();
        EXPECT_EQ(bar->GetDayLabel()->GetText(), c.day) << c.timeblock;
        EXPECT_EQ(bar->GetTimeLabel()->GetText(), c.time) << c.timeblock;
    }
}

TEST_F(OptionBarTest, ShowingRefreshesTheWindowAndCentresItOnTheMouse)
{
    OptionBar* bar = new OptionBar();
    // Set after the bar was built, so the label shows that Show reads the score again. It is
    // padded to three digits, 5 giving "005", and the maximum is asked from the progress rather
    // than fixed here.
    gGameProgress.SetScore(5);
    // The 200 x 100 window is centred on (300, 200), which puts its corner at (300 - 100, 200 -
    // 50). The frame lets the input take in the new mouse position before Show uses it.
    MoveMouse(300, 200);
    Frame();
    bar->Show();
    EXPECT_TRUE(bar->IsActive());
    EXPECT_TRUE(Kelvane::sInstance->GetUIInputDuringActions());
    char score[32];
    std::snprintf(score, sizeof(score), "005/%03i", gGameProgress.GetMaxScore());
    EXPECT_EQ(bar->GetScoreLabel()->GetText(), score);
    EXPECT_EQ(bar->GetWindowTransform()->GetAnchoredPosition(), Vector2(200.0f, 150.0f));
    // Nothing held, no inventory, no close-up, not the radio's time block.
    EXPECT_FALSE(bar->GetActiveItemButton()->IsEnabled());
    EXPECT_FALSE(bar->GetInventoryOpenButton()->IsEnabled());
    EXPECT_FALSE(bar->GetExitScreenButton()->IsEnabled());
    EXPECT_FALSE(bar->GetRadioButton()->IsEnabled());
    // Exactly one of the cinematics buttons shows.
    EXPECT_NE(bar->GetCinematicsOnButton()->IsEnabled(), bar->GetCinematicsOffButton()->IsEnabled());

    // Near the bottom-right corner the window moves inside the window.
    bar->Hide();
    EXPECT_FALSE(Kelvane::sInstance->GetUIInputDuringActions());
    // Centred on (630, 5) the window would span 530 to 730 across and -45 to 55 up. It is pushed
    // back until it touches the edges of the 640-wide screen.
    MoveMouse(630, 5);
    Frame();
    // The buttons that were off get their conditions: a time block in which the radio shows, a
    // held item and a close-up to leave. They are set while the bar is hidden, since the Show that
    // follows brings the buttons up to date.
    gGameProgress.SetTimeblock(Timeblock(3, 21));
    gInventoryManager.AddInventoryItem("ROWAN", "KEY");
    gInventoryManager.SetActiveInventoryItem("ROWAN", "KEY");
    gInventoryManager.ShowInventory();
    gInventoryManager.InventoryInspect("KEY");
    bar->Show();
    const Rect window = bar->GetWindowTransform()->GetWorldRect(true);
    EXPECT_EQ(window.x + window.width, 640.0f);
    EXPECT_EQ(window.y, 0.0f);
    EXPECT_TRUE(bar->GetActiveItemButton()->IsEnabled());
    EXPECT_TRUE(bar->GetRadioButton()->IsEnabled());
    EXPECT_TRUE(bar->GetExitScreenButton()->IsEnabled());
    gInventoryManager.InventoryUninspect();
    gInventoryManager.HideInventory();
}

TEST_F(OptionBarTest, CanShowFollowsTheLayerStack)
{
    OptionBar* bar = new OptionBar();
    struct Case { std::vector<const char*> layers; bool canShow; };
    // Save and load keep the bar away even with another layer above them, while the pause layer
    // does so just when it is on top. The inventory and its close-up do not stop it, as the bar
    // has buttons for both.
    const Case cases[] = {
        { {}, true },
        { { "PauseLayer" }, false },
        { { "ConfirmQuitLayer" }, false },
        { { "HelpLayer" }, false },
        { { "DeathLayer" }, false },
        { { "BinocsLayer" }, false },
        { { "SaveLayer", "ModalMessageLayer" }, false },
        { { "LoadLayer", "Other" }, false },
        { { "PauseLayer", "Other" }, true },
        { { "InventoryLayer" }, true },
        { { "InventoryLayer", "CloseUpLayer" }, true },
    };
    for(const Case& c : cases)
    {
        // The stack keeps plain pointers, so the layers live here and must be removed before this
        // vector goes. Holding them by unique_ptr keeps their addresses fixed while the vector
        // grows.
        std::vector<std::unique_ptr<Layer>> layers;
        for(const char* name : c.layers)
        {
            layers.push_back(std::make_unique<Layer>(name));
            gLayerManager.PushLayer(layers.back().get());
        }
        EXPECT_EQ(bar->CanShow(), c.canShow) << (c.layers.empty() ? "none" : c.layers.back());
        for(auto& layer : layers)
        {
            gLayerManager.RemoveLayer(*layer);
        }
    }
}

TEST_F(OptionBarTest, MainButtonsOpenSectionsAndScreens)
{
    OptionBar* bar = new OptionBar();
    bar->Show();
    bar->GetCamerasButton()->Press();
    EXPECT_TRUE(bar->GetCamerasSection()->IsActive());
    // Cameras and options never show together.
    bar->GetOptionsButton()->Press();
    EXPECT_FALSE(bar->GetCamerasSection()->IsActive());
    EXPECT_TRUE(bar->GetOptionsSection()->IsActive());
    bar->GetOptionsButton()->Press();
    EXPECT_FALSE(bar->GetOptionsSection()->IsActive());

    // The cinematics buttons flip the preference and swap places.
    const bool cinematics = GameCamera::AreCinematicsEnabled();
    UIButton* shown = cinematics ? bar->GetCinematicsOnButton() : bar->GetCinematicsOffButton();
    shown->Press();
    EXPECT_EQ(GameCamera::AreCinematicsEnabled(), !cinematics);
    EXPECT_FALSE(shown->IsEnabled());

    // A section stays open while shown; hiding closes every section.
    bar->GetOptionsButton()->Press();
    bar->Hide();
    for(Actor* section : Sections(*bar))
    {
        EXPECT_FALSE(section->IsActive());
    }

    // The inventory button hides the bar and opens the inventory.
    bar->Show();
    bar->GetInventoryClosedButton()->Press();
    EXPECT_FALSE(bar->IsActive());
    EXPECT_TRUE(gInventoryManager.IsInventoryShowing());
    bar->Show();
    EXPECT_TRUE(bar->GetInventoryOpenButton()->IsEnabled());
    bar->GetInventoryOpenButton()->Press();
    EXPECT_FALSE(gInventoryManager.IsInventoryShowing());

    // Help, save, load and quit go through the facade.
    bar->Show();
    bar->GetHelpButton()->Press();
    EXPECT_FALSE(bar->IsActive());
    ASSERT_NE(gRQ3UI.GetHelpScreen(), nullptr);
    EXPECT_TRUE(gLayerManager.IsTopLayer("HelpLayer"));
    EXPECT_FALSE(bar->CanShow());
    gRQ3UI.GetHelpScreen()->Hide();
}

TEST_F(OptionBarTest, SaveLoadAndQuitButtonsOfTheOptionsSection)
{
    OptionBar* bar = new OptionBar();
    auto find = [bar](const std::string& name) { return FindButton(bar, name); };
    ASSERT_NE(find("optSave"), nullptr);
    bar->Show();
    bar->GetOptionsButton()->Press();
    find("optSave")->Press();
    EXPECT_FALSE(bar->IsActive());
    ASSERT_NE(gRQ3UI.GetSaveLoadScreen(), nullptr);
    EXPECT_TRUE(gLayerManager.IsTopLayer("SaveLayer"));
    // While saving, the bar stays away.
    EXPECT_FALSE(bar->CanShow());
    gRQ3UI.GetSaveLoadScreen()->Hide();

    bar->Show();
    // Hiding the bar closed the options section, yet the button can be pressed without opening it
    // again: Press acts on the button itself, and no mouse position is involved.
    find("optRestore")->Press();
    EXPECT_TRUE(gLayerManager.IsTopLayer("LoadLayer"));
    gRQ3UI.GetSaveLoadScreen()->Hide();

    bar->Show();
    find("optQuit")->Press();
    EXPECT_FALSE(bar->IsActive());
    EXPECT_TRUE(gLayerManager.IsTopLayer("ConfirmQuitLayer"));
    EXPECT_FALSE(bar->CanShow());
    gRQ3UI.GetQuitPopup()->Hide();

    // The advanced options section opens the developer button with it.
    bar->Show();
    bar->GetOptionsButton()->Press();
    find("optAdvanced")->Press();
    EXPECT_TRUE(bar->GetAdvancedOptionsSection()->IsActive());
    Frame();
    EXPECT_TRUE(bar->GetDeveloperSettingsButton()->IsEnabled());
    find("optAdvanced")->Press();
    Frame();
    EXPECT_FALSE(bar->GetDeveloperSettingsButton()->IsEnabled());
}

TEST_F(OptionBarTest, KeysClicksAndActionsAroundTheBar)
{
    OptionBar* bar = new OptionBar();
    MoveMouse(300, 200);
    Frame();
    bar->Show();
    // A click on the window's background starts a drag and keeps the bar.
    Click(bar->GetWindowTransform());
    EXPECT_TRUE(bar->IsActive());
    // A click outside the window hides it.
    MoveMouse(20, 400);
    Frame();
    SetLeftButton(true);
    Frame();
    SetLeftButton(false);
    Frame();
    EXPECT_FALSE(bar->IsActive());

    // Any key hides it within the frame; the console key does not.
    bar->Show();
    SetKey(SDL_SCANCODE_GRAVE, true);
    Frame();
    // The second key is pressed while the console key is still down, and the bar stays: holding
    // the console key shields it from other keys as well.
    SetKey(SDL_SCANCODE_A, true);
    Frame();
    EXPECT_TRUE(bar->IsActive());
    SetKey(SDL_SCANCODE_GRAVE, false);
    SetKey(SDL_SCANCODE_A, false);
    Frame();
    TapKey(SDL_SCANCODE_B);
    EXPECT_FALSE(bar->IsActive());

    // While an action plays most main buttons cannot be used; the cinematics still can.
    bar->Show();
    gActionManager.StartManualAction();
    Frame();
    // These refuse input although the bar is shown and has turned on UI input during actions, so
    // that switch alone does not make a button usable while an action plays.
    for(UIButton* button : { bar->GetActiveItemButton(), bar->GetInventoryClosedButton(), bar->GetHintButton(),
                             bar->GetRadioButton(), bar->GetCamerasButton(), bar->GetHelpButton(), bar->GetOptionsButton() })
    {
        EXPECT_FALSE(button->CanInteract()) << button->GetOwner()->GetName();
    }
    EXPECT_TRUE(bar->GetCinematicsOnButton()->CanInteract());
    gActionManager.FinishManualAction();
    Frame();
    EXPECT_TRUE(bar->GetHelpButton()->CanInteract());
    // Off the travel map there is no hint.
    EXPECT_FALSE(bar->GetHintButton()->CanInteract());
    // The radio button can interact again although it is not enabled in time block 110A:
    // CanInteract tells nothing about whether a button shows.
    EXPECT_TRUE(bar->GetRadioButton()->CanInteract());
}

// The location code goes into Sheep source only when it is a plain identifier.
TEST_F(OptionBarTest, TheRadioStatementTakesOnlyPlainLocationCodes)
{
    EXPECT_EQ(OptionBar::MakeRadioStatement("R25"), "wait CallSheep(\"R25\", \"RadioButton$\")");
    EXPECT_EQ(OptionBar::MakeRadioStatement("CS_2"), "wait CallSheep(\"CS_2\", \"RadioButton$\")");
    // Each of these is empty or has a character other than a letter, digit or underscore, and
    // gives an empty statement. Put between the quotes, the second would end the string and add a
    // Quit call of its own.
    for(const char* bad : { "", "R25\", \"X\"); Quit(\"", "A B", "R25;" })
    {
        EXPECT_EQ(OptionBar::MakeRadioStatement(bad), "") << bad;
    }
}

TEST_F(OptionBarSoundTest, SoundSettingsChangeTheSoundLayerAndThePreferences)
{
    OptionBar* bar = new OptionBar();
    Config* prefs = gSaveManager.GetPrefs();
    gAudioManager.SetMasterVolume(0.8f);
    bar->Show();
    bar->GetOptionsButton()->Press();
    EXPECT_NEAR(bar->GetOptionsVolumeSlider()->mValue, 0.8f, 1e-5f);

    // The options slider sets the master volume; the sound section's slider follows silently.
    bar->GetOptionsVolumeSlider()->SetValue(0.25f);
    // A volume runs from 0 to 1 in the layer and is stored as a whole percentage, 0.25 as 25. The
    // default of -1 makes a missing entry fail the check.
    EXPECT_NEAR(gAudioManager.GetMasterVolume(), 0.25f, 1e-5f);
    EXPECT_EQ(prefs->GetInt("Sound", "Volume", -1), 25);
    EXPECT_NEAR(bar->GetGlobalVolumeSlider()->mValue, 0.25f, 1e-5f);

    // Effects set effects and ambience; dialogue and music their own.
    bar->GetSfxVolumeSlider()->SetValue(0.5f);
    EXPECT_NEAR(gAudioManager.GetVolume(AudioType::SFX), 0.5f, 1e-5f);
    EXPECT_NEAR(gAudioManager.GetVolume(AudioType::Ambient), 0.5f, 1e-5f);
    EXPECT_EQ(prefs->GetInt("Sound", "SFX Volume", -1), 50);
    EXPECT_EQ(prefs->GetInt("Sound", "Ambient Volume", -1), 50);
    bar->GetDialogueVolumeSlider()->SetValue(0.3f);
    EXPECT_NEAR(gAudioManager.GetVolume(AudioType::VO), 0.3f, 1e-5f);
    bar->GetMusicVolumeSlider()->SetValue(0.7f);
    EXPECT_NEAR(gAudioManager.GetVolume(AudioType::Music), 0.7f, 1e-5f);
    EXPECT_EQ(prefs->GetInt("Sound", "Music Volume", -1), 70);

    // Toggles press to mute.
    FindButton(bar, "optAdvanced")->Press();
    // The handler is called directly and takes nullptr for the button. Each call toggles the
    // section, so keep count of them: this one opens it.
    bar->OnSoundOptionsButtonPressed(nullptr);
    bar->GetSfxMuteToggle()->Press();
    EXPECT_TRUE(gAudioManager.GetMuted(AudioType::SFX));
    EXPECT_TRUE(gAudioManager.GetMuted(AudioType::Ambient));
    // The stored value is the opposite of muted, so a mute writes false; the default true would
    // give away a missing entry.
    EXPECT_FALSE(prefs->GetBool("Sound", "SFX Sound Enabled", true));
    bar->GetMuteToggle()->Press();
    EXPECT_TRUE(gAudioManager.GetMuted());
    bar->GetMuteToggle()->Press();
    EXPECT_FALSE(gAudioManager.GetMuted());

    // Opening the sound section reads the layer back.
    gAudioManager.SetVolume(AudioType::VO, 0.9f);
    gAudioManager.SetMuted(AudioType::Music, true);
    // The section is open, so the first call closes it and the second opens it and reads the
    // layer, which was changed behind the sliders' backs.
    bar->OnSoundOptionsButtonPressed(nullptr);
    bar->OnSoundOptionsButtonPressed(nullptr);
    EXPECT_TRUE(bar->GetSoundSection()->IsActive());
    EXPECT_NEAR(bar->GetDialogueVolumeSlider()->mValue, 0.9f, 1e-5f);
    EXPECT_TRUE(bar->GetMusicMuteToggle()->GetValue());
    EXPECT_TRUE(bar->GetSfxMuteToggle()->GetValue());
    EXPECT_FALSE(bar->GetDialogueMuteToggle()->GetValue());
    // Twice closes; graphics and game take the place.
    bar->OnSoundOptionsButtonPressed(nullptr);
    EXPECT_FALSE(bar->GetSoundSection()->IsActive());
    bar->OnSoundOptionsButtonPressed(nullptr);
    bar->OnGraphicsOptionsButtonPressed(nullptr);
    EXPECT_FALSE(bar->GetSoundSection()->IsActive());
    EXPECT_TRUE(bar->GetGraphicsSection()->IsActive());
    bar->OnGameOptionsButtonPressed(nullptr);
    EXPECT_FALSE(bar->GetGraphicsSection()->IsActive());
    EXPECT_TRUE(bar->GetGameSection()->IsActive());
}

TEST_F(OptionBarTest, GraphicsAndGameSettingsChangeTheirPreferences)
{
    OptionBar* bar = new OptionBar();
    Config* prefs = gSaveManager.GetPrefs();
    bar->Show();

    // The resolution list is rebuilt whether the section opens or closes.
    bar->OnGraphicsOptionsButtonPressed(nullptr);
    bar->OnGraphicsOptionsButtonPressed(nullptr);
    EXPECT_FALSE(bar->GetGraphicsSection()->IsActive());
    EXPECT_EQ(bar->GetResolutionDropdown()->GetCurrentChoiceLabel()->GetText(), "640 x 480");
    EXPECT_EQ(bar->GetResolutionDropdown()->mMaxVisibleChoices, 5);
    // A choice outside the supported list is ignored.
    bar->GetResolutionDropdown()->mChoiceSelectedCallback(1000);
    EXPECT_EQ(Window::GetResolution().width, 640u);

    // Opening the advanced graphics section shows the renderer's flags; the toggles set them.
    const bool mipmaps = gRenderer.GetUseMipmaps();
    OpenAdvancedOptions(*bar);
    FindButton(bar, "advOptGraphics")->Press();
    EXPECT_TRUE(bar->GetGraphicsSection()->IsActive());
    UIButton* advanced = FindButton(bar, "graphOptAdvanced");
    ASSERT_NE(advanced, nullptr);
    advanced->Press();
    EXPECT_TRUE(bar->GetAdvancedGraphicsSection()->IsActive());
    EXPECT_EQ(bar->GetMipmapToggle()->GetValue(), mipmaps);
    bar->GetMipmapToggle()->Press();
    EXPECT_EQ(gRenderer.GetUseMipmaps(), !mipmaps);
    // The old value is the default here, so an entry that was not written fails. The second press
    // puts the renderer back, since its flags are global.
    EXPECT_EQ(prefs->GetBool("Engine\\Hardware", "Mip Mapping", mipmaps), !mipmaps);
    bar->GetMipmapToggle()->Press();
    const bool trilinear = gRenderer.GetUseTrilinearFiltering();
    bar->GetTrilinearToggle()->Press();
    EXPECT_EQ(gRenderer.GetUseTrilinearFiltering(), !trilinear);
    bar->GetTrilinearToggle()->Press();

    // Game settings: camera glide and captions.
    FindButton(bar, "advOptGame")->Press();
    EXPECT_EQ(bar->GetGlideToggle()->GetValue(), GameCamera::IsCameraGlideEnabled());
    const bool glide = GameCamera::IsCameraGlideEnabled();
    bar->GetGlideToggle()->Press();
    EXPECT_EQ(GameCamera::IsCameraGlideEnabled(), !glide);
    CaptionsOverlay::SetCaptionsEnabled(false);
    // The captions setting has changed behind the open section's back, so two presses close it and
    // open it again, and opening reads the setting into the toggle.
    FindButton(bar, "advOptGame")->Press();
    FindButton(bar, "advOptGame")->Press();
    EXPECT_TRUE(bar->GetGameSection()->IsActive());
    EXPECT_FALSE(bar->GetCaptionsToggle()->GetValue());
    bar->GetCaptionsToggle()->Press();
    EXPECT_TRUE(CaptionsOverlay::CaptionsEnabled());
    EXPECT_TRUE(prefs->GetBool("Engine", "Captions", false));
}

// The player camera opens its bar on a right click and closes it on Escape.
TEST_F(OptionBarTest, TheCameraOpensTheBarOnRightClickAndClosesItOnEscape)
{
    GameCamera* camera = new GameCamera();
    OptionBar* bar = camera->GetOptionBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->IsActive());
    MoveMouse(320, 240);
    // 4 is SDL's mask bit for the right button, 1 << (3 - 1). One frame with it down and one with
    // it up make a click.
    gFakeInput.buttons = 4;
    Frame();
    gFakeInput.buttons = 0;
    Frame();
    EXPECT_TRUE(bar->IsActive());
    TapKey(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(bar->IsActive());

    // Not while saving.
    Layer save("SaveLayer");
    gLayerManager.PushLayer(&save);
    gFakeInput.buttons = 4;
    Frame();
    gFakeInput.buttons = 0;
    Frame();
    EXPECT_FALSE(bar->IsActive());
    gLayerManager.RemoveLayer(save);
}

// Many room cameras: the buttons keep a readable width and go on pages that the arrows at
// the section's ends turn; each name shows on exactly one page.
TEST_F(OptionBarTest, CameraButtonsKeepTheirWidthAndGoOnPages)
{
    OptionBar* bar = new OptionBar();
    bar->Show();
    bar->GetCamerasButton()->Press();
    const Rect section = static_cast<RectTransform*>(bar->GetCamerasSection()->GetTransform())->GetWorldRect(false);

    // Three fit across the 200-pixel section: no arrows.
    bar->ShowCameraButtons({ "door", "corner", "crate" });
    EXPECT_FALSE(bar->GetCameraPreviousButton()->GetOwner()->IsActive());
    EXPECT_FALSE(bar->GetCameraNextButton()->GetOwner()->IsActive());
    for(int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(bar->GetCameraButtons()[i]->GetOwner()->IsActive());
        EXPECT_EQ(bar->GetCameraButtons()[i]->GetRectTransform()->GetSizeDelta().x, 61.0f);
    }

    std::vector<std::string> names;
    for(int i = 0; i < 15; ++i)
    {
        names.push_back("view" + std::to_string(i));
    }
    bar->ShowCameraButtons(names);
    UIButton* previous = bar->GetCameraPreviousButton();
    UIButton* next = bar->GetCameraNextButton();
    ASSERT_TRUE(previous->GetOwner()->IsActive());
    ASSERT_TRUE(next->GetOwner()->IsActive());
    const Rect previousRect = previous->GetRectTransform()->GetWorldRect(false);
    const Rect nextRect = next->GetRectTransform()->GetWorldRect(false);
    EXPECT_FLOAT_EQ(previousRect.x, section.x + 4.0f);
    EXPECT_FLOAT_EQ(nextRect.x + nextRect.width, section.x + section.width - 4.0f);
    // Two buttons of at least 60 fit between the arrows, so 15 names need 8 pages, the last with
    // one button. The arrows stand 4 pixels inside the section's ends.
    ASSERT_EQ(bar->GetCameraPageCount(), 8);
    EXPECT_FALSE(previous->CanInteract());

    std::vector<int> seen(names.size(), 0);
    // Walks the pages by the next arrow, pressing after each page's checks. The arrow is shut off
    // on the last page, so the press on page 7 leaves the page as it is.
    for(int page = 0; page < bar->GetCameraPageCount(); ++page)
    {
        SCOPED_TRACE(page);
        EXPECT_EQ(bar->GetCameraPage(), page);
        EXPECT_EQ(previous->CanInteract(), page > 0);
        EXPECT_EQ(next->CanInteract(), page < 7);
        for(size_t i = 0; i < names.size(); ++i)
        {
            // Buttons go by name, not by place on the page: button i belongs to names[i] and is
            // inactive while its page is not showing.
            UIButton* button = bar->GetCameraButtons()[i];
            if(!button->GetOwner()->IsActive())
            {
                continue;
            }
            ++seen[i];
            const Rect rect = button->GetRectTransform()->GetWorldRect(false);
            EXPECT_GE(rect.width, 60.0f);
            // Between the arrows, inside the section.
            EXPECT_GE(rect.x, previousRect.x + previousRect.width);
            EXPECT_LE(rect.x + rect.width, nextRect.x);
        }
        next->Press();
    }
    EXPECT_EQ(bar->GetCameraPage(), 7);
    EXPECT_EQ(seen, std::vector<int>(names.size(), 1));
    previous->Press();
    EXPECT_EQ(bar->GetCameraPage(), 6);

    // Shown again, the bar opens on the first page.
    bar->ShowCameraButtons(names);
    // The same names were left at page 6, so this also shows that a new call starts over at page
    // 0, with buttons 0 and 1 and not yet button 2.
    EXPECT_EQ(bar->GetCameraPage(), 0);
    EXPECT_TRUE(bar->GetCameraButtons()[0]->GetOwner()->IsActive());
    EXPECT_FALSE(bar->GetCameraButtons()[2]->GetOwner()->IsActive());
    bar->Hide();
}
