#pragma once
#include <string>
#include <vector>
#include <unordered_map>

#include "Actor.h"
#include "IniParser.h"

class RectTransform;
class UIButton;
class Font;
class UIDropdown;
class UILabel;
class UISlider;
class UIToggle;

// The small window a right click opens over the scene: score, day and hour, the held item,
// and buttons for the inventory, the close-up, a hint, help, the settings sections (cameras,
// options, and under options the sound, graphics and game settings), saving, loading and
// quitting. Laid out from "RC_LAYOUT.TXT"; each scene's player camera builds its own.
class OptionBar : public Actor
{
public:
    using LayoutMap = std::unordered_map<std::string, IniKeyValue>;

    OptionBar();
    ~OptionBar() override;

    // Refreshes the main window and centres it on the mouse.
    void Show();
    // Closes every section and the bar.
    void Hide();
    // Not over the pause, quit, help, death or binoculars screens, nor while saving or
    // loading is anywhere in the layer stack.
    bool CanShow() const;
    void KeepOnScreen();

    void RefreshCinematicsButtonState();
    void RefreshCameraButtons();
    // Lays out one button per name, on the first page; names that do not fit at the
    // buttons' least width go on further pages, turned by the arrows at the section's ends.
    void ShowCameraButtons(const std::vector<std::string>& names);
    void TurnCameraPage(int step);
    void OnCinematicsButtonPressed(UIButton* button);
    void OnRadioButtonPressed();

    void OnGlobalVolumeSliderValueChanged(float value);
    void OnSoundOptionsButtonPressed(UIButton* button);
    void OnGraphicsOptionsButtonPressed(UIButton* button);
    void OnGameOptionsButtonPressed(UIButton* button);

    // The radio's Sheep statement for a location code; empty when the code is not a plain
    // identifier, which is never pasted into Sheep source.
    static std::string MakeRadioStatement(const std::string& location);

    RectTransform* GetWindowTransform() const { return mWindowTransform; }
    UILabel* GetScoreLabel() const { return mScoreLabel; }
    UILabel* GetDayLabel() const { return mDayLabel; }
    UILabel* GetTimeLabel() const { return mTimeLabel; }
    UIButton* GetActiveItemButton() const { return mActiveItemButton; }
    UIButton* GetInventoryClosedButton() const { return mInventoryClosedButton; }
    UIButton* GetInventoryOpenButton() const { return mInventoryOpenButton; }
    UIButton* GetExitScreenButton() const { return mExitScreenButton; }
    UIButton* GetHintButton() const { return mHintButton; }
    UIButton* GetCamerasButton() const { return mCamerasButton; }
    UIButton* GetCinematicsOnButton() const { return mCinematicsOnButton; }
    UIButton* GetCinematicsOffButton() const { return mCinematicsOffButton; }
    UIButton* GetHelpButton() const { return mHelpButton; }
    UIButton* GetOptionsButton() const { return mOptionsButton; }
    UIButton* GetRadioButton() const { return mRadioButton; }
    UIButton* GetBackgroundButton() const { return mBackgroundButton; }
    UIButton* GetDeveloperSettingsButton() const { return mDeveloperSettingsButton; }
    Actor* GetCamerasSection() const { return mCamerasSection; }
    // One button per room camera of the current scene, named after it (made on Show); its
    // press glides the player's camera there and closes the bar.
    const std::vector<UIButton*>& GetCameraButtons() const { return mCameraButtons; }
    UIButton* GetCameraPreviousButton() const { return mCameraPreviousButton; }
    UIButton* GetCameraNextButton() const { return mCameraNextButton; }
    int GetCameraPage() const { return mCameraPage; }
    int GetCameraPageCount() const;
    Actor* GetOptionsSection() const { return mOptionsSection; }
    Actor* GetAdvancedOptionsSection() const { return mAdvancedOptionsSection; }
    Actor* GetSoundSection() const { return mSoundSection; }
    Actor* GetGraphicsSection() const { return mGraphicsSection; }
    Actor* GetAdvancedGraphicsSection() const { return mAdvancedGraphicsSection; }
    Actor* GetGameSection() const { return mGameSection; }
    UISlider* GetOptionsVolumeSlider() const { return mOptionsVolumeSlider; }
    UISlider* GetGlobalVolumeSlider() const { return mGlobalVolumeSlider; }
    UISlider* GetSfxVolumeSlider() const { return mSfxVolumeSlider; }
    UISlider* GetDialogueVolumeSlider() const { return mDialogueVolumeSlider; }
    UISlider* GetMusicVolumeSlider() const { return mMusicVolumeSlider; }
    UIToggle* GetMuteToggle() const { return mMuteToggle; }
    UIToggle* GetSfxMuteToggle() const { return mSfxMuteToggle; }
    UIToggle* GetDialogueMuteToggle() const { return mDialogueMuteToggle; }
    UIToggle* GetMusicMuteToggle() const { return mMusicMuteToggle; }
    UIDropdown* GetResolutionDropdown() const { return mResolutionDropdown; }
    UIToggle* GetMipmapToggle() const { return mMipmapToggle; }
    UIToggle* GetTrilinearToggle() const { return mTrilinearToggle; }
    UIToggle* GetGlideToggle() const { return mGlideToggle; }
    UIToggle* GetCaptionsToggle() const { return mCaptionsToggle; }

protected:
    void OnUpdate(float deltaTime) override;

private:
    UIButton* mBackgroundButton = nullptr;
    RectTransform* mWindowTransform = nullptr;
    UILabel* mScoreLabel = nullptr;
    UILabel* mDayLabel = nullptr;
    UILabel* mTimeLabel = nullptr;
    UIButton* mActiveItemButton = nullptr;
    UIButton* mInventoryClosedButton = nullptr;
    UIButton* mHintButton = nullptr;
    UIButton* mCamerasButton = nullptr;
    UIButton* mCinematicsOnButton = nullptr;
    UIButton* mCinematicsOffButton = nullptr;
    UIButton* mHelpButton = nullptr;
    UIButton* mOptionsButton = nullptr;
    UIButton* mRadioButton = nullptr;
    UIButton* mInventoryOpenButton = nullptr;
    UIButton* mExitScreenButton = nullptr;
    Actor* mCamerasSection = nullptr;
    std::vector<UIButton*> mCameraButtons;
    std::vector<UILabel*> mCameraLabels;
    Font* mCameraFont = nullptr;
    std::vector<std::string> mCameraNames;
    int mCameraPage = 0;
    int mCamerasPerPage = 1;
    UIButton* mCameraPreviousButton = nullptr;
    UIButton* mCameraNextButton = nullptr;
    UIButton* CreateCameraPanel(const std::string& name, const std::string& text, UILabel** labelOut = nullptr);
    void LayoutCameraButtons();
    Actor* mOptionsSection = nullptr;
    UISlider* mOptionsVolumeSlider = nullptr;
    Actor* mAdvancedOptionsSection = nullptr;
    Actor* mSoundSection = nullptr;
    UIToggle* mMuteToggle = nullptr;
    UIToggle* mSfxMuteToggle = nullptr;
    UIToggle* mDialogueMuteToggle = nullptr;
    UIToggle* mMusicMuteToggle = nullptr;
    UISlider* mGlobalVolumeSlider = nullptr;
    UISlider* mSfxVolumeSlider = nullptr;
    UISlider* mDialogueVolumeSlider = nullptr;
    UISlider* mMusicVolumeSlider = nullptr;
    Actor* mGraphicsSection = nullptr;
    UIDropdown* mResolutionDropdown = nullptr;
    Actor* mAdvancedGraphicsSection = nullptr;
    UIToggle* mMipmapToggle = nullptr;
    UIToggle* mTrilinearToggle = nullptr;
    Actor* mGameSection = nullptr;
    UIToggle* mGlideToggle = nullptr;
    UIToggle* mCaptionsToggle = nullptr;
    UIButton* mDeveloperSettingsButton = nullptr;

    void CreateMainSection(LayoutMap& map);
    void CreateCamerasSection(LayoutMap& map);
    void CreateOptionsSection(LayoutMap& map);
    void CreateAdvancedOptionsSection(LayoutMap& map);
    void CreateSoundOptionsSection(LayoutMap& map);
    void CreateGraphicOptionsSection(LayoutMap& map);
    void CreateAdvancedGraphicOptionsSection(LayoutMap& map);
    void CreateGameOptionsSection(LayoutMap& map);
};
