/*
 * Builds a pop-up command window with nested option sections out of a key/value layout text, and
 * carries out what its buttons and sliders ask for. The constructor creates the fixed widgets once
 * and leaves the bar hidden; camera buttons are added to a pool when a scene needs more of them.
 * Show reads the current game state into the widgets, places the window around the mouse and asks
 * for UI input during actions; Hide closes every section and withdraws that request. Commands that
 * lead to another screen or start something in the scene call Hide first. While the bar is up,
 * OnUpdate decides each frame which buttons respond and keeps the window inside the screen.
 */
#include "OptionBar.h"

#include <cctype>
#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>

#include "ActionManager.h"
#include "AssetManager.h"
#include "AudioManager.h"
#include "CaptionsOverlay.h"
#include "GameCamera.h"
#include "GameProgress.h"
#include "HintManager.h"
#include "InputManager.h"
#include "InventoryManager.h"
#include "Kelvane.h"
#include "LayerManager.h"
#include "LocationManager.h"
#include "RQ3UI.h"
#include "RectTransform.h"
#include "Renderer.h"
#include "Scene.h"
#include "SceneData.h"
#include "SceneManager.h"
#include "ScreenAssets.h"
#include "StringUtil.h"
#include "TextAsset.h"
#include "Texture.h"
#include "Tools.h"
#include "UIButton.h"
#include "UIDrag.h"
#include "UIDropdown.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UISlider.h"
#include "UIToggle.h"
#include "UIUtil.h"
#include "Window.h"

namespace
{
    Texture* LoadTexture(const std::string& name)
    {
        return gAssetManager.LoadTexture(name, AssetScope::Global);
    }

    // Returns a pointer into the map, so it is good only as long as the map is; null means the key
    // is absent, which callers use to tell a missing key from an empty value.
    const IniKeyValue* Find(const OptionBar::LayoutMap& map, const std::string& key)
    {
        auto it = map.find(key);
        return it != map.end() ? &it->second : nullptr;
    }

    // A missing key reads as {0, 0}.
    Vector2 GetVector2(const OptionBar::LayoutMap& map, const std::string& key)
    {
        const IniKeyValue* entry = Find(map, key);
        return entry != nullptr ? entry->GetValueAsVector2() : Vector2(0.0f, 0.0f);
    }

    // A missing key and a key with an empty value both come back as an empty string; code that
    // must tell them apart calls Find.
    std::string GetString(const OptionBar::LayoutMap& map, const std::string& key)
    {
        const IniKeyValue* entry = Find(map, key);
        return entry != nullptr ? entry->value : std::string();
    }

    // A picture named by the layout at its own size; without one the image draws nothing
    // (rather than a white square).
    void SetPicture(UIImage* image, const std::string& name)
    {
        Texture* texture = name.empty() ? nullptr : LoadTexture(name);
        image->SetTexture(texture, true);
        // A texture that fails to load ends the same way as a key that is not there: the image is
        // switched off.
        image->SetEnabled(texture != nullptr);
    }

    // The file's positions count y downward from the parent's top.
    Vector2 GetPosition(const OptionBar::LayoutMap& map, const std::string& key)
    {
        // A layout position of {10, 20} becomes (10, -20), which is 20 below an anchor on the
        // parent's top edge because y grows upward here.
        const Vector2 position = GetVector2(map, key);
        return Vector2(position.x, -position.y);
    }

    // The name is also the prefix of the layout keys: "help" is placed by "helpPos", drawn with
    // "helpSpriteUp" and its siblings, and given the tooltip key "tb_help". Renaming a button
    // therefore cuts it off from its layout entries. The press callback is left to the caller.
    UIButton* CreateButton(OptionBar::LayoutMap& map, const std::string& name, Actor* parent, bool withSprites)
    {
        UIButton* button = UI::CreateWidgetActor<UIButton>(name, parent);
        button->GetRectTransform()->SetAnchor(AnchorPreset::TopLeft, true);
        button->GetRectTransform()->SetAnchoredPosition(GetPosition(map, name + "Pos"));
        button->SetTooltipText("tb_" + name);
        if(withSprites)
        {
            // A state without a key gets a null texture instead of a load with an empty name, so a
            // layout may leave out states such as "SpriteDis".
            auto sprite = [&](const char* key) {
                return Find(map, name + key) != nullptr ? LoadTexture(GetString(map, name + key)) : nullptr;
            };
            ScreenAssets::SetButtonTextures(button, sprite("SpriteUp"), sprite("SpriteDown"), sprite("SpriteHov"), sprite("SpriteDis"));
        }
        return button;
    }

    // A caption image in a button's place: "xxxText" shows "xxxEnabled" and takes no pointer.
    UIButton* CreateLabelButton(OptionBar::LayoutMap& map, const std::string& name, Actor* parent)
    {
        UIButton* button = CreateButton(map, name, parent, false);
        // Cuts off the four letters of "Text", so the name must end in it.
        // "graphOptIncrementalText" takes its picture from "graphOptIncrementalEnabled", while its
        // position still comes from the full name, "graphOptIncrementalTextPos".
        const std::string prefix = name.substr(0, name.size() - 4);
        ScreenAssets::SetButtonTextures(button, LoadTexture(GetString(map, prefix + "Enabled")), nullptr, nullptr,
                                        LoadTexture(GetString(map, prefix + "Disabled")));
        button->SetReceivesInput(false);
        return button;
    }

    UIToggle* CreateToggle(OptionBar::LayoutMap& map, const std::string& name, Actor* parent)
    {
        Actor* actor = new Actor(name, TransformType::RectTransform);
        actor->GetTransform()->SetParent(parent->GetTransform());
        UIToggle* toggle = actor->AddComponent<UIToggle>();
        RectTransform* rect = toggle->GetRectTransform();
        // Anchor and pivot are both the top-left corner, which makes the anchored position the
        // distance between the two top-left corners, as the layout counts it.
        rect->SetAnchor(Vector2(0.0f, 1.0f));
        rect->SetPivot(0.0f, 1.0f);
        rect->SetAnchoredPosition(GetPosition(map, name + "Pos"));
        toggle->SetTooltipText("tb_" + name);
        // Toggles share the key pattern of the buttons: the pressed picture stands for on and the
        // raised one for off.
        toggle->SetOnTexture(LoadTexture(GetString(map, name + "SpriteDown")));
        toggle->SetOffTexture(LoadTexture(GetString(map, name + "SpriteUp")));
        toggle->SetDisabledTexture(LoadTexture(GetString(map, name + "SpriteDis")), Color32::White);
        return toggle;
    }

    // A slider is described by two points, "Min" and "Max". Its place and its y come from "Min";
    // only the x of "Max" is used.
    UISlider* CreateSlider(OptionBar::LayoutMap& map, const std::string& name, Actor* parent)
    {
        Actor* actor = new Actor(name, TransformType::RectTransform);
        actor->GetTransform()->SetParent(parent->GetTransform());
        UISlider* slider = actor->AddComponent<UISlider>();
        RectTransform* rect = slider->GetRectTransform();
        rect->SetAnchor(AnchorPreset::TopLeft, true);
        rect->SetAnchoredPosition(GetPosition(map, name + "Min"));

        UIImage* handle = UI::CreateWidgetActor<UIImage>("Handle", actor);
        SetPicture(handle, "RC_SO_SLIDER");
        slider->SetHandleActor(handle->GetOwner());
        // Read after SetPicture, because that call gives the handle the size of its texture.
        const Vector2 handleSize = handle->GetRectTransform()->GetSizeDelta();
        // The handle travels from the "Min" to the "Max" x.
        const float travel = GetVector2(map, name + "Max").x - GetVector2(map, name + "Min").x;
        // One handle wider than the travel, to leave room for the handle itself: with "Min" x 20,
        // "Max" x 120 and a handle 10 wide, the slider is 110 wide.
        rect->SetSizeDelta(travel + handleSize.x, handleSize.y);
        return slider;
    }

    // A section: its background image hangs from the parent's bottom-left corner, flush
    // left, and swallows clicks on its background.
    Actor* CreateSection(OptionBar::LayoutMap& map, const std::string& name, const std::string& backKey, Actor* parent)
    {
        UIImage* image = UI::CreateWidgetActor<UIImage>(name, parent);
        SetPicture(image, GetString(map, backKey));
        image->GetRectTransform()->SetAnchor(Vector2(0.0f, 0.0f));
        // With the anchor at the parent's bottom-left and the pivot at its own top-left, a section
        // begins exactly where its parent ends, so nested sections stack downward.
        image->GetRectTransform()->SetPivot(0.0f, 1.0f);
        image->GetRectTransform()->SetAnchoredPosition(0.0f, 0.0f);
        // Otherwise a click between the section's buttons could reach the bar's full-canvas
        // background button and close the bar.
        image->SetReceivesInput(true);
        return image->GetOwner();
    }

    // A section's own state: it keeps it while a parent section is closed.
    bool IsOpen(const Actor* section)
    {
        return section->GetState() == Actor::State::Enabled;
    }

    // Flips this one section and leaves its siblings alone; handlers that want only one open at a
    // time close the others themselves.
    void Toggle(Actor* section)
    {
        section->SetActive(!IsOpen(section));
    }

    // The first two comma-separated parts, without spaces around them; a name without a
    // comma has no parts.
    void SplitDayAndTime(const std::string& displayName, std::string& day, std::string& time)
    {
        // Cleared before the early return, so a name without a comma leaves both strings empty and
        // not with their earlier contents. "Day 1, 10am" gives "Day 1" and "10am"; a third part
        // would be ignored.
        day.clear();
        time.clear();
        if(displayName.find(',') == std::string::npos)
        {
            return;
        }
        std::vector<std::string> parts = StringUtil::Split(displayName, ',');
        if(parts.size() > 0)
        {
            StringUtil::Trim(parts[0], ' ');
            day = parts[0];
        }
        if(parts.size() > 1)
        {
            StringUtil::Trim(parts[1], ' ');
            time = parts[1];
        }
    }

    // The bar holds its own permission; another holder keeps its own.
    void SetUIInputDuringActions(const OptionBar* bar, bool allow)
    {
        if(Kelvane::sInstance != nullptr)
        {
            // The bar's own pointer identifies the holder, so granting and withdrawing must both
            // pass the same bar.
            Kelvane::sInstance->SetUIInputDuringActions(bar, allow);
        }
    }
}

OptionBar::OptionBar() : Actor("OptionBar", TransformType::RectTransform)
{
    // Lives only through the constructor: the widgets read what they need while they are built,
    // and no callback may keep a reference to it.
    LayoutMap map;
    {
        // The manual scope leaves ownership here, and the text is freed at the end of this block,
        // after parsing.
        std::unique_ptr<TextAsset> text(gAssetManager.LoadText("RC_LAYOUT.TXT", AssetScope::Manual));
        // If the text cannot be loaded the map stays empty and building goes on: positions fall
        // back to zero and pictures named by the layout are missing.
        if(text != nullptr && text->GetText() != nullptr)
        {
            IniParser parser(text->GetText(), text->GetTextLength());
            map = parser.ParseAllAsMap();
        }
    }

    UI::AddCanvas(this, 11, Color32::Clear);
    // Invisible and over the whole canvas: a click outside the window closes the bar.
    mBackgroundButton = AddComponent<UIButton>();
    mBackgroundButton->SetPressCallback([this](UIButton*) { Hide(); });

    // A child of the bar and not of the window, so it stays in the canvas corner while the window
    // is dragged. OnUpdate enables it only while the advanced options section is active.
    mDeveloperSettingsButton = UI::CreateWidgetActor<UIButton>("MoreOptions", this);
    mDeveloperSettingsButton->GetRectTransform()->SetAnchor(AnchorPreset::BottomRight, true);
    mDeveloperSettingsButton->GetRectTransform()->SetAnchoredPosition(0.0f, 0.0f);
    ScreenAssets::SetButtonTextures(mDeveloperSettingsButton, LoadTexture("I_OPERATE_STD.BMP"), LoadTexture("I_OPERATE_DWN.BMP"),
                                    LoadTexture("I_OPERATE_HOV.BMP"), nullptr);
    mDeveloperSettingsButton->SetTooltipText("tb_optAdvanced");
    mDeveloperSettingsButton->SetPressCallback([](UIButton*) { Tools::ShowSettings(); });

    // Must come first: it sets mWindowTransform, which the cameras and options sections use as
    // their parent.
    CreateMainSection(map);
    CreateCamerasSection(map);
    CreateOptionsSection(map);

    // Each nested section is closed by itself, because closing just the outer ones would leave the
    // inner ones marked open and they would appear with their parent.
    for(Actor* section : { mCamerasSection, mOptionsSection, mAdvancedOptionsSection, mSoundSection, mGraphicsSection,
                           mAdvancedGraphicsSection, mGameSection })
    {
        section->SetActive(false);
    }
    SetActive(false);
    SetUIInputDuringActions(this, false);
}

OptionBar::~OptionBar()
{
    // The bar may be destroyed while it is showing; without this the permission would stay
    // registered under a pointer to a dead object.
    SetUIInputDuringActions(this, false);
}

void OptionBar::CreateMainSection(LayoutMap& map)
{
    UIImage* window = UI::CreateWidgetActor<UIImage>("Window", this);
    SetPicture(window, GetString(map, "backSprite"));
    mWindowTransform = window->GetRectTransform();
    // Show computes the window's position as a distance from the bar's bottom-left corner, so this
    // anchor and pivot must agree with that arithmetic.
    mWindowTransform->SetAnchor(AnchorPreset::BottomLeft, true);
    UIDrag* drag = window->GetOwner()->AddComponent<UIDrag>();
    // Dragging is bounded by the whole canvas, not by the window's own rectangle.
    drag->mBoundsRect = static_cast<RectTransform*>(GetTransform());
    drag->mUseHighlightCursor = false;
    Actor* windowActor = window->GetOwner();

    Font* font = gAssetManager.LoadFont(GetString(map, "statusFont"), AssetScope::Global);
    // Labels get their size from the layout, having no picture to take it from. Size and position
    // keys are passed separately because they do not follow from the widget's name: "ScoreLabel"
    // reads "scoreSize" and "scorePos".
    auto makeLabel = [&](const std::string& name, const std::string& sizeKey, const std::string& posKey) {
        UILabel* label = UI::CreateWidgetActor<UILabel>(name, windowActor);
        RectTransform* rect = label->GetRectTransform();
        rect->SetSizeDelta(GetVector2(map, sizeKey));
        rect->SetAnchor(Vector2(0.0f, 1.0f));
        rect->SetPivot(0.0f, 1.0f);
        rect->SetAnchoredPosition(GetPosition(map, posKey));
        label->SetFont(font);
        label->SetHorizontalAlignment(HorizontalAlignment::Center);
        label->SetVerticalAlignment(VerticalAlignment::Top);
        label->SetMask(true);
        return label;
    };
    mScoreLabel = makeLabel("ScoreLabel", "scoreSize", "scorePos");

    // Set once: the time block current when the bar was built.
    std::string day;
    std::string time;
    SplitDayAndTime(gGameProgress.GetTimeblockDisplayName(), day, time);
    mDayLabel = makeLabel("Day", "daySize", "dayPos");
    mDayLabel->SetText(day);
    mTimeLabel = makeLabel("Time", "timeSize", "timePos");
    mTimeLabel->SetText(time);

    mActiveItemButton = CreateButton(map, "currInv", windowActor, true);
    // There is no icon yet; Show supplies the held item's picture, or disables the button when
    // nothing is held.
    mActiveItemButton->GetRectTransform()->SetSizeDelta(0.0f, 0.0f);
    // One button works both ways: it closes the close-up if that is showing and opens it
    // otherwise. The test is made at the press, so it reflects the state at that moment.
    mActiveItemButton->SetPressCallback([this](UIButton*) {
        Hide();
        if(gInventoryManager.IsInventoryInspectShowing())
        {
            gInventoryManager.InventoryUninspect();
        }
        else
        {
            gInventoryManager.InventoryInspect();
        }
    });
    // This button and the next are named for the state they picture, not for what they do:
    // "closed" shows the inventory and "open" hides it. Show enables the "open" one only while the
    // inventory is showing.
    mInventoryClosedButton = CreateButton(map, "closed", windowActor, true);
    mInventoryClosedButton->SetPressCallback([this](UIButton*) {
        Hide();
        gInventoryManager.ShowInventory();
    });
    mInventoryOpenButton = CreateButton(map, "open", windowActor, true);
    mInventoryOpenButton->SetPressCallback([this](UIButton*) {
        Hide();
        gInventoryManager.HideInventory();
    });
    mExitScreenButton = CreateButton(map, "invExit", windowActor, true);
    mExitScreenButton->SetPressCallback([this](UIButton*) {
        Hide();
        gRQ3UI.ExitCurrentScreen();
    });
    mHintButton = CreateButton(map, "hint", windowActor, true);
    mHintButton->SetPressCallback([this](UIButton*) {
        Hide();
        gHintManager.ShowHint();
    });
    mRadioButton = CreateButton(map, "radio", windowActor, true);
    mRadioButton->SetPressCallback([this](UIButton*) { OnRadioButtonPressed(); });
    mCamerasButton = CreateButton(map, "camera", windowActor, true);
    mCamerasButton->SetPressCallback([this](UIButton*) {
        // The cameras and options sections hang from the same corner of the window, so each button
        // closes the other's section. Sections nested in the options keep their own state and come
        // back with it, unless Hide has run in between.
        Toggle(mCamerasSection);
        mOptionsSection->SetActive(false);
    });
    mCinematicsOnButton = CreateButton(map, "cine", windowActor, true);
    mCinematicsOnButton->SetPressCallback([this](UIButton* button) { OnCinematicsButtonPressed(button); });
    mCinematicsOffButton = CreateButton(map, "cineoff", windowActor, true);
    mCinematicsOffButton->SetPressCallback([this](UIButton* button) { OnCinematicsButtonPressed(button); });
    // Needs both cinematics buttons to exist, since it sets the two together.
    RefreshCinematicsButtonState();
    mHelpButton = CreateButton(map, "help", windowActor, true);
    mHelpButton->SetPressCallback([this](UIButton*) {
        Hide();
        gRQ3UI.ShowHelpScreen();
    });
    mOptionsButton = CreateButton(map, "options", windowActor, true);
    mOptionsButton->SetPressCallback([this](UIButton*) {
        mCamerasSection->SetActive(false);
        Toggle(mOptionsSection);
        // The volume can have changed since the slider was last seen, so it is read again at each
        // press.
        mOptionsVolumeSlider->SetValueSilently(gAudioManager.GetMasterVolume());
    });
    UIButton* exit = CreateButton(map, "exit", windowActor, true);
    exit->SetPressCallback([this](UIButton*) { Hide(); });
}

namespace
{
    // Camera buttons keep a name readable: past this many pixels each they go on pages.
    const float kCameraButtonMinWidth = 60.0f;
    // With its gap an arrow takes 20 pixels, so paging costs the row 40 pixels in all.
    const float kCameraArrowWidth = 16.0f;
    const float kCameraGap = 4.0f;
}

void OptionBar::CreateCamerasSection(LayoutMap& map)
{
    mCamerasSection = CreateSection(map, "CamerasSection", "camBackSprite", mWindowTransform->GetOwner());
    // The section and the font must both be set before the first CreateCameraPanel call, which
    // uses them.
    mCameraFont = gAssetManager.LoadFont(GetString(map, "statusFont"), AssetScope::Global);
    mCameraPreviousButton = CreateCameraPanel("CameraPreviousButton", "<");
    mCameraPreviousButton->SetPressCallback([this](UIButton*) { TurnCameraPage(-1); });
    mCameraNextButton = CreateCameraPanel("CameraNextButton", ">");
    mCameraNextButton->SetPressCallback([this](UIButton*) { TurnCameraPage(1); });
}

// Makes both the camera buttons and the two page arrows. A panel starts inactive and without a
// size; LayoutCameraButtons gives it a place and turns it on. Pass labelOut when the text will
// change later, as it does for pooled camera buttons.
UIButton* OptionBar::CreateCameraPanel(const std::string& name, const std::string& text, UILabel** labelOut)
{
    UIButton* button = UI::CreateWidgetActor<UIButton>(name, mCamerasSection);
    // The width depends on how many cameras share the row, so the texture must not decide the
    // size.
    button->SetResizeBasedOnTexture(false);
    button->GetRectTransform()->SetAnchor(AnchorPreset::TopLeft, true);
    // Plain colour panels: the name on them is the button.
    button->SetUpTexture(nullptr, Color32(30, 45, 38));
    button->SetHoverTexture(nullptr, Color32(60, 90, 76));
    button->SetDownTexture(nullptr, Color32(15, 22, 19));
    button->SetDisabledTexture(nullptr, Color32(22, 30, 26));
    UILabel* label = UI::CreateWidgetActor<UILabel>("Name", button->GetOwner());
    // The label stretches with its button, which is why LayoutCameraButtons sets the size of the
    // button alone.
    label->GetRectTransform()->SetAnchor(AnchorPreset::CenterStretch, false);
    label->GetRectTransform()->SetSizeDelta(0.0f, 0.0f);
    label->SetFont(mCameraFont);
    label->SetHorizontalAlignment(HorizontalAlignment::Center);
    label->SetVerticalAlignment(VerticalAlignment::Center);
    label->SetText(text);
    button->GetOwner()->SetActive(false);
    if(labelOut != nullptr)
    {
        *labelOut = label;
    }
    return button;
}

void OptionBar::RefreshCameraButtons()
{
    const Scene* scene = gSceneManager.GetScene();
    // Without a scene or its data the list stays empty, and showing an empty list hides the
    // buttons of the previous scene.
    const SceneData* data = scene != nullptr ? scene->GetSceneData() : nullptr;
    std::vector<std::string> names;
    if(data != nullptr)
    {
        for(const RoomSceneCamera* camera : data->GetRoomCameras())
        {
            names.push_back(camera->name);
        }
    }
    ShowCameraButtons(names);
}

// Fills the button pool with a new list of names and starts at the first page. The pool grows but
// does not shrink: going from 3 names to 5 creates two buttons, and going back to 3 leaves two for
// LayoutCameraButtons to hide.
void OptionBar::ShowCameraButtons(const std::vector<std::string>& names)
{
    mCameraNames = names;
    mCameraPage = 0;
    for(size_t i = mCameraButtons.size(); i < names.size(); ++i)
    {
        UILabel* label = nullptr;
        mCameraButtons.push_back(CreateCameraPanel("CameraButton", "", &label));
        // Labels and buttons share their index, so the two vectors must grow together.
        mCameraLabels.push_back(label);
    }
    for(size_t i = 0; i < names.size(); ++i)
    {
        mCameraLabels[i]->SetText(names[i]);
        // The callback needs its own copy, because the vector passed in may be gone by the time
        // the button is pressed.
        const std::string name = names[i];
        // Set again on every call, since a pooled button may have stood for another camera before.
        mCameraButtons[i]->SetPressCallback([this, name](UIButton*) {
            Hide();
            // The scene is looked up at the press and not captured, and a press without a scene
            // only closes the bar.
            if(Scene* current = gSceneManager.GetScene())
            {
                current->GlideToCameraPosition(name, nullptr);
            }
        });
    }
    LayoutCameraButtons();
}

int OptionBar::GetCameraPageCount() const
{
    const int count = static_cast<int>(mCameraNames.size());
    // Division rounded up: 7 cameras at 3 per page give (7 + 2) / 3 = 3 pages. No cameras still
    // count as one page, so that the last page index is not negative. mCamerasPerPage must be at
    // least 1, which LayoutCameraButtons ensures.
    return std::max(1, (count + mCamerasPerPage - 1) / mCamerasPerPage);
}

void OptionBar::TurnCameraPage(int step)
{
    // Turning stops at the first and last page and does not wrap around.
    mCameraPage = std::clamp(mCameraPage + step, 0, GetCameraPageCount() - 1);
    LayoutCameraButtons();
}

void OptionBar::LayoutCameraButtons()
{
    // Side by side across the section, 4 pixels apart and from its edges; when they do not
    // all fit at their least width, the arrows take the two ends and the rest go on pages.
    const Rect section = static_cast<RectTransform*>(mCamerasSection->GetTransform())->GetRect();
    // Leaves a gap above and below the buttons; a section lower than the two gaps gives zero and
    // not a negative height.
    const float height = std::max(0.0f, section.height - 2.0f * kCameraGap);
    const int count = static_cast<int>(mCameraNames.size());
    // How many buttons of least width fit: n of them need 60n + 4(n - 1) pixels, hence the extra
    // gap in the division. A span of 312 gives 316 / 64, so 4 buttons; 5 would need 316. At least
    // one is placed however narrow the span.
    const auto fitting = [](float span) {
        return std::max(1, static_cast<int>(std::floor((span + kCameraGap) / (kCameraButtonMinWidth + kCameraGap))));
    };
    float left = kCameraGap;
    float span = section.width - 2.0f * kCameraGap;
    const bool paged = count > fitting(span);
    if(paged)
    {
        // The arrows narrow the row, so its capacity has to be worked out again. In a section 320
        // wide the span falls from 312 to 272, which still holds 4 buttons, and the first one
        // starts at x = 24.
        left += kCameraArrowWidth + kCameraGap;
        span -= 2.0f * (kCameraArrowWidth + kCameraGap);
        mCamerasPerPage = fitting(span);
    }
    else
    {
        // Everything fits on one page; the minimum of 1 keeps the page count from dividing by zero
        // when there are no cameras.
        mCamerasPerPage = std::max(1, count);
    }
    // The capacity may just have changed, so a page that was valid before could now lie past the
    // end.
    mCameraPage = std::clamp(mCameraPage, 0, GetCameraPageCount() - 1);

    // The last page may be partly filled: with 6 cameras at 4 per page, page 1 has min(4, 6 - 4) =
    // 2.
    const int onPage = std::min(mCamerasPerPage, count - mCameraPage * mCamerasPerPage);
    // A paged row is divided by its full capacity, not by the buttons on the page, so they keep
    // their width on a short last page. For a span of 272 and 4 slots that is (272 - 12) / 4 = 65
    // pixels.
    const float slots = static_cast<float>(paged ? mCamerasPerPage : std::max(1, count));
    const float width = std::floor((span - kCameraGap * (slots - 1.0f)) / slots);
    // Runs over the whole pool, not just the current names, so that leftover buttons are turned
    // off.
    for(int i = 0; i < static_cast<int>(mCameraButtons.size()); ++i)
    {
        // Negative for buttons on earlier pages. At 4 per page, button 5 on page 1 has slot 1;
        // with the row starting at 24 and buttons 65 wide it stands at 24 + 69 = 93.
        const int slot = i - mCameraPage * mCamerasPerPage;
        const bool shown = i < count && slot >= 0 && slot < onPage;
        mCameraButtons[i]->GetOwner()->SetActive(shown);
        if(shown)
        {
            RectTransform* rect = mCameraButtons[i]->GetRectTransform();
            rect->SetAnchoredPosition(left + static_cast<float>(slot) * (width + kCameraGap), -kCameraGap);
            rect->SetSizeDelta(width, height);
        }
    }

    mCameraPreviousButton->GetOwner()->SetActive(paged);
    mCameraNextButton->GetOwner()->SetActive(paged);
    if(paged)
    {
        mCameraPreviousButton->GetRectTransform()->SetAnchoredPosition(kCameraGap, -kCameraGap);
        mCameraPreviousButton->GetRectTransform()->SetSizeDelta(kCameraArrowWidth, height);
        // At either end the arrow stops responding but stays in place, so the row does not shift
        // while paging.
        mCameraPreviousButton->SetCanInteract(mCameraPage > 0);
        mCameraNextButton->GetRectTransform()->SetAnchoredPosition(section.width - kCameraGap - kCameraArrowWidth, -kCameraGap);
        mCameraNextButton->GetRectTransform()->SetSizeDelta(kCameraArrowWidth, height);
        mCameraNextButton->SetCanInteract(mCameraPage + 1 < GetCameraPageCount());
    }
}

void OptionBar::CreateOptionsSection(LayoutMap& map)
{
    mOptionsSection = CreateSection(map, "OptionsSection", "optBackSprite", mWindowTransform->GetOwner());
    mOptionsVolumeSlider = CreateSlider(map, "optSlider", mOptionsSection);
    mOptionsVolumeSlider->mValueChangedCallback = [this](float value) { OnGlobalVolumeSliderValueChanged(value); };
    CreateButton(map, "optSave", mOptionsSection, true)->SetPressCallback([this](UIButton*) {
        Hide();
        gRQ3UI.ShowSaveScreen();
    });
    CreateButton(map, "optRestore", mOptionsSection, true)->SetPressCallback([this](UIButton*) {
        Hide();
        gRQ3UI.ShowLoadScreen();
    });
    CreateButton(map, "optAdvanced", mOptionsSection, true)->SetPressCallback([this](UIButton*) {
        Toggle(mAdvancedOptionsSection);
        // OnUpdate also does this each frame; here it happens at once with the change.
        KeepOnScreen();
    });
    CreateButton(map, "optQuit", mOptionsSection, true)->SetPressCallback([this](UIButton*) {
        Hide();
        gRQ3UI.ShowQuitPopup();
    });
    CreateAdvancedOptionsSection(map);
}

// The sound, graphics and game sections all hang from this one's bottom-left corner, so the
// handler of each button closes the other two.
void OptionBar::CreateAdvancedOptionsSection(LayoutMap& map)
{
    mAdvancedOptionsSection = CreateSection(map, "AdvOptionsSection", "advOptBackSprite", mOptionsSection);
    CreateButton(map, "advOptSound", mAdvancedOptionsSection, true)
        ->SetPressCallback([this](UIButton* button) { OnSoundOptionsButtonPressed(button); });
    CreateButton(map, "advOptGraphics", mAdvancedOptionsSection, true)
        ->SetPressCallback([this](UIButton* button) { OnGraphicsOptionsButtonPressed(button); });
    CreateButton(map, "advOptGame", mAdvancedOptionsSection, true)
        ->SetPressCallback([this](UIButton* button) { OnGameOptionsButtonPressed(button); });
    CreateSoundOptionsSection(map);
    CreateGraphicOptionsSection(map);
    CreateGameOptionsSection(map);
}

void OptionBar::CreateSoundOptionsSection(LayoutMap& map)
{
    mSoundSection = CreateSection(map, "SoundOptions", "soundOptBackSprite", mAdvancedOptionsSection);
    mGlobalVolumeSlider = CreateSlider(map, "optSoundGlobalSlider", mSoundSection);
    // The master volume has two sliders, here and in the options section; both use this handler,
    // which keeps them equal.
    mGlobalVolumeSlider->mValueChangedCallback = [this](float value) { OnGlobalVolumeSliderValueChanged(value); };
    mMuteToggle = CreateToggle(map, "soundOptGlobal", mSoundSection);
    // The toggle's value is the muted state itself, so its on picture means silence.
    mMuteToggle->SetValueChangedCallback([](bool value) { gAudioManager.SetMuted(value); });

    mSfxVolumeSlider = CreateSlider(map, "optSoundSfxSlider", mSoundSection);
    // Ambience follows the effects.
    mSfxVolumeSlider->mValueChangedCallback = [](float value) {
        gAudioManager.SetVolume(AudioType::SFX, value);
        gAudioManager.SetVolume(AudioType::Ambient, value);
    };
    mSfxMuteToggle = CreateToggle(map, "soundOptSfx", mSoundSection);
    mSfxMuteToggle->SetValueChangedCallback([](bool value) {
        gAudioManager.SetMuted(AudioType::SFX, value);
        gAudioManager.SetMuted(AudioType::Ambient, value);
    });

    mDialogueVolumeSlider = CreateSlider(map, "optSoundDialogueSlider", mSoundSection);
    mDialogueVolumeSlider->mValueChangedCallback = [](float value) { gAudioManager.SetVolume(AudioType::VO, value); };
    mDialogueMuteToggle = CreateToggle(map, "soundOptDialogue", mSoundSection);
    mDialogueMuteToggle->SetValueChangedCallback([](bool value) { gAudioManager.SetMuted(AudioType::VO, value); });

    mMusicVolumeSlider = CreateSlider(map, "optSoundMusicSlider", mSoundSection);
    mMusicVolumeSlider->mValueChangedCallback = [](float value) { gAudioManager.SetVolume(AudioType::Music, value); };
    mMusicMuteToggle = CreateToggle(map, "soundOptMusic", mSoundSection);
    mMusicMuteToggle->SetValueChangedCallback([](bool value) { gAudioManager.SetMuted(AudioType::Music, value); });

    UISlider* maxSounds = CreateSlider(map, "optSoundNumSlider", mSoundSection);
    maxSounds->mValueChangedCallback = [](float value) { std::cout << "Changed max sounds to " << value << std::endl; };
}

void OptionBar::CreateGraphicOptionsSection(LayoutMap& map)
{
    mGraphicsSection = CreateSection(map, "GraphicsOptions", "graphicsOptBackSprite", mAdvancedOptionsSection);
    CreateLabelButton(map, "graphOptIncrementalText", mGraphicsSection);
    UIToggle* incremental = CreateToggle(map, "graphOptIncremental", mGraphicsSection);
    incremental->SetValueChangedCallback(
        [](bool value) { std::cout << "Incremental rendering is toggled " << (value ? 1 : 0) << std::endl; });
    CreateButton(map, "graphOptAdvanced", mGraphicsSection, true)->SetPressCallback([this](UIButton*) {
        Toggle(mAdvancedGraphicsSection);
        // The toggles are read from the renderer only when the section opens; on closing there is
        // nothing to bring up to date.
        if(IsOpen(mAdvancedGraphicsSection))
        {
            mMipmapToggle->SetValue(gRenderer.GetUseMipmaps());
            mTrilinearToggle->SetValue(gRenderer.GetUseTrilinearFiltering());
        }
    });
    CreateAdvancedGraphicOptionsSection(map);

    // Last, so that an open list draws over the advanced graphics section.
    mResolutionDropdown = new UIDropdown("ResolutionDropdown", this);
    RectTransform* rect = static_cast<RectTransform*>(mResolutionDropdown->GetTransform());
    rect->SetParent(mGraphicsSection->GetTransform());
    mResolutionDropdown->mMaxVisibleChoices = 5;
    rect->SetAnchor(AnchorPreset::TopLeft, true);
    // This one position names the box's bottom-left corner; the box rises 15 units above it.
    const Vector2 boxSize = GetVector2(map, "graphOptResolutionBoxSize");
    const Vector2 boxPos = GetVector2(map, "graphOptResolutionBoxPos");
    rect->SetSizeDelta(boxSize.x, 15.0f);
    // With a layout y of 40 the top edge lies at 15 - 40 = -25, and the 15 unit high box ends at
    // -40, where the layout wants its bottom. Only the width is taken from the layout's box size.
    rect->SetAnchoredPosition(boxPos.x, 15.0f - boxPos.y);
    mResolutionDropdown->mChoiceSelectedCallback = [](int index) {
        const std::vector<Window::Resolution>& resolutions = Window::GetResolutions();
        // The index refers to the list as it was when the choices were filled in; the check covers
        // no selection and a list that has become shorter.
        if(index >= 0 && static_cast<size_t>(index) < resolutions.size())
        {
            gRenderer.ChangeResolution(resolutions[index]);
        }
    };
}

void OptionBar::CreateAdvancedGraphicOptionsSection(LayoutMap& map)
{
    mAdvancedGraphicsSection = CreateSection(map, "AdvancedGraphicSection", "advGraphOptBackSprite", mGraphicsSection);
    // A caption and its toggle share a stem: "advGraphOptMipMapTextPos" places the caption and
    // "advGraphOptMipMapPos" the toggle.
    CreateLabelButton(map, "advGraphOptMipMapText", mAdvancedGraphicsSection);
    mMipmapToggle = CreateToggle(map, "advGraphOptMipMap", mAdvancedGraphicsSection);
    mMipmapToggle->SetValueChangedCallback([](bool value) { gRenderer.SetUseMipmaps(value); });
    CreateLabelButton(map, "advGraphOptInterpolationText", mAdvancedGraphicsSection);
    UIToggle* interpolation = CreateToggle(map, "advGraphOptInterpolation", mAdvancedGraphicsSection);
    interpolation->SetValueChangedCallback(
        [](bool value) { std::cout << "Anim interp is toggled " << (value ? 1 : 0) << std::endl; });
    CreateLabelButton(map, "advGraphOptFilteringText", mAdvancedGraphicsSection);
    mTrilinearToggle = CreateToggle(map, "advGraphOptFiltering", mAdvancedGraphicsSection);
    mTrilinearToggle->SetValueChangedCallback([](bool value) { gRenderer.SetUseTrilinearFiltering(value); });
    CreateLabelButton(map, "advGraphOptLODText", mAdvancedGraphicsSection);
}

void OptionBar::CreateGameOptionsSection(LayoutMap& map)
{
    mGameSection = CreateSection(map, "GameOptionsSection", "gameOptBackSprite", mAdvancedOptionsSection);
    mGlideToggle = CreateToggle(map, "gameOptGlide", mGameSection);
    // The toggles here only write settings; OnGameOptionsButtonPressed reads the current values
    // back into them.
    mGlideToggle->SetValueChangedCallback([](bool value) { GameCamera::SetCameraGlideEnabled(value); });
    mCaptionsToggle = CreateToggle(map, "gameOptCaptions", mGameSection);
    mCaptionsToggle->SetValueChangedCallback([](bool value) { CaptionsOverlay::SetCaptionsEnabled(value); });
    CreateButton(map, "gameOptControls", mGameSection, true)->SetPressCallback([](UIButton*) {
        std::cout << "Controls" << std::endl;
    });
}

// Does not ask CanShow; the caller has to do that. What can change during play is read again here,
// so the bar may stay hidden for any time without going stale, apart from the day and time labels.
void OptionBar::Show()
{
    SetActive(true);

    const std::string item = gInventoryManager.GetActiveInventoryItem();
    mActiveItemButton->SetEnabled(!item.empty());
    if(!item.empty())
    {
        mActiveItemButton->SetUpTexture(gInventoryManager.GetInventoryItemIconTexture(item), Color32::White);
    }

    char score[64];
    // Both numbers are padded to three digits: 7 out of 965 reads "007/965".
    std::snprintf(score, sizeof(score), "%03i/%03i", gGameProgress.GetScore(), gGameProgress.GetMaxScore());
    mScoreLabel->SetText(score);

    RefreshCinematicsButtonState();
    RefreshCameraButtons();
    // Outside this one time block the button is switched off altogether; OnUpdate only decides
    // whether it responds.
    mRadioButton->SetEnabled(gGameProgress.GetTimeblock() == Timeblock(3, 21));
    mInventoryOpenButton->SetEnabled(gInventoryManager.IsInventoryShowing());
    mExitScreenButton->SetEnabled(gRQ3UI.IsOnExitableScreen());

    // Centred on the mouse.
    const Rect windowRect = mWindowTransform->GetRect();
    // Rounded so that an odd size does not put the window on half pixels: a width of 301 gives
    // 151.
    const Vector2 half(std::round(windowRect.width * 0.5f), std::round(windowRect.height * 0.5f));
    const Vector2& mouse = gInputManager.GetMousePosition();
    const Vector3 local = GetTransform()->GetWorldToLocalMatrix().TransformPoint(Vector3(mouse.x, mouse.y, 0.0f));
    // The window's anchored position counts from the bar's bottom-left corner.
    const Rect barRect = static_cast<RectTransform*>(GetTransform())->GetRect();
    // If the bar's rectangle starts at local x -400 and the mouse is at local x -100, the mouse is
    // 300 from the left edge; less a half width of 151, the window goes to x = 149.
    mWindowTransform->SetAnchoredPosition(Vector2(local.x - barRect.x, local.y - barRect.y) - half);
    // Centring near a screen edge would put part of the window outside.
    KeepOnScreen();

    SetUIInputDuringActions(this, true);
}

// Closes the nested sections as well, so that the next Show begins with the bare window. Calling
// it on a hidden bar just sets the same states again.
void OptionBar::Hide()
{
    for(Actor* section : { mCamerasSection, mOptionsSection, mAdvancedOptionsSection, mSoundSection, mGraphicsSection,
                           mAdvancedGraphicsSection, mGameSection })
    {
        section->SetActive(false);
    }
    SetActive(false);
    SetUIInputDuringActions(this, false);
}

// Two kinds of test: the pause, quit, help, death and binoculars layers block the bar only while
// they are on top, but a save or load layer blocks it from anywhere in the stack, even when
// covered.
bool OptionBar::CanShow() const
{
    for(const char* top : { "PauseLayer", "ConfirmQuitLayer", "HelpLayer" })
    {
        if(gLayerManager.IsTopLayer(top))
        {
            return false;
        }
    }
    if(gLayerManager.IsLayerInStack("SaveLayer") || gLayerManager.IsLayerInStack("LoadLayer"))
    {
        return false;
    }
    return !gLayerManager.IsTopLayer("DeathLayer") && !gLayerManager.IsTopLayer("BinocsLayer");
}

void OptionBar::KeepOnScreen()
{
    // The size is asked for on each call, so a resolution chosen in the dropdown takes effect
    // without further work here.
    const Window::Resolution& resolution = Window::GetResolution();
    mWindowTransform->MoveInsideRect(Rect(0.0f, 0.0f, static_cast<float>(resolution.width), static_cast<float>(resolution.height)));
}

// Exactly one of the pair is enabled: the "on" button while cinematics are on, the "off" button
// otherwise.
void OptionBar::RefreshCinematicsButtonState()
{
    const bool enabled = GameCamera::AreCinematicsEnabled();
    mCinematicsOnButton->SetEnabled(enabled);
    mCinematicsOffButton->SetEnabled(!enabled);
}

void OptionBar::OnCinematicsButtonPressed(UIButton* button)
{
    // Each button pictures the present state, so pressing it switches to the opposite one.
    if(button == mCinematicsOnButton)
    {
        GameCamera::SetCinematicsEnabled(false);
    }
    else if(button == mCinematicsOffButton)
    {
        GameCamera::SetCinematicsEnabled(true);
    }
    RefreshCinematicsButtonState();
}

// Builds script source with the location inside a quoted string. Only letters, digits and
// underscores are let through, because a quote or bracket in the name would change the statement.
// "R25" gives wait CallSheep("R25", "RadioButton$"); an empty or unfit name gives an empty string,
// which means there is nothing to run.
std::string OptionBar::MakeRadioStatement(const std::string& location)
{
    if(location.empty())
    {
        return std::string();
    }
    for(char c : location)
    {
        // The cast matters: isalnum is undefined for the negative values a plain char can have.
        if(!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
        {
            return std::string();
        }
    }
    return "wait CallSheep(\"" + location + "\", \"RadioButton$\")";
}

void OptionBar::OnRadioButtonPressed()
{
    Hide();
    const std::string statement = MakeRadioStatement(gLocationManager.GetLocation());
    // With no usable location the press does no more than close the bar.
    if(!statement.empty())
    {
        gActionManager.ExecuteSheepAction(statement, nullptr);
    }
}

void OptionBar::OnGlobalVolumeSliderValueChanged(float value)
{
    gAudioManager.SetMasterVolume(value);
    // This is the change callback of both sliders, so they are set silently; an ordinary set could
    // call back into this method. The slider that was moved simply receives its own value again.
    mOptionsVolumeSlider->SetValueSilently(value);
    mGlobalVolumeSlider->SetValueSilently(value);
}

void OptionBar::OnSoundOptionsButtonPressed(UIButton*)
{
    Toggle(mSoundSection);
    mGraphicsSection->SetActive(false);
    mGameSection->SetActive(false);
    // Volumes and mute states are read from the audio manager at each opening, so the controls
    // show what is in force and not what they were last set to.
    if(IsOpen(mSoundSection))
    {
        mMuteToggle->SetValue(gAudioManager.GetMuted());
        mSfxMuteToggle->SetValue(gAudioManager.GetMuted(AudioType::SFX));
        mDialogueMuteToggle->SetValue(gAudioManager.GetMuted(AudioType::VO));
        mMusicMuteToggle->SetValue(gAudioManager.GetMuted(AudioType::Music));
        mGlobalVolumeSlider->SetValueSilently(gAudioManager.GetMasterVolume());
        // The effects value stands for ambience too, since this slider and its toggle write both.
        mSfxVolumeSlider->SetValueSilently(gAudioManager.GetVolume(AudioType::SFX));
        mDialogueVolumeSlider->SetValueSilently(gAudioManager.GetVolume(AudioType::VO));
        mMusicVolumeSlider->SetValueSilently(gAudioManager.GetVolume(AudioType::Music));
    }
}

void OptionBar::OnGraphicsOptionsButtonPressed(UIButton*)
{
    mSoundSection->SetActive(false);
    Toggle(mGraphicsSection);
    mGameSection->SetActive(false);

    std::vector<std::string> choices;
    char text[64];
    // The choices keep the order of the resolution list, because the dropdown's callback uses the
    // chosen index to look into that list.
    for(const Window::Resolution& resolution : Window::GetResolutions())
    {
        std::snprintf(text, sizeof(text), "%u x %u", resolution.width, resolution.height);
        choices.push_back(text);
    }
    mResolutionDropdown->SetChoices(choices);
    const Window::Resolution& current = Window::GetResolution();
    // Must be formatted exactly like the choices, for example "1280 x 720", since the current one
    // is picked by its text.
    std::snprintf(text, sizeof(text), "%u x %u", current.width, current.height);
    mResolutionDropdown->SetCurrentChoice(text);
}

void OptionBar::OnGameOptionsButtonPressed(UIButton*)
{
    mSoundSection->SetActive(false);
    mGraphicsSection->SetActive(false);
    Toggle(mGameSection);
    // Read again at each press, so the toggles follow changes made elsewhere.
    mGlideToggle->SetValue(GameCamera::IsCameraGlideEnabled());
    mCaptionsToggle->SetValue(CaptionsOverlay::CaptionsEnabled());
}

void OptionBar::OnUpdate(float)
{
    if(gActionManager.IsActionPlaying())
    {
        // While an action plays, these stop responding although the bar as a whole still takes
        // input; the close button is not among them, so the bar can be dismissed.
        for(UIButton* button : { mActiveItemButton, mInventoryClosedButton, mHintButton, mRadioButton, mCamerasButton,
                                 mHelpButton, mOptionsButton })
        {
            button->SetCanInteract(false);
        }
    }
    else
    {
        const bool notDriving = !gRQ3UI.IsOnDrivingScreen();
        // Turns back on what the action branch turned off, except on the driving screen. Every
        // button disabled there must be set again in this branch, or it would stay dead after the
        // first action.
        for(UIButton* button : { mActiveItemButton, mInventoryClosedButton, mCamerasButton, mHelpButton, mOptionsButton })
        {
            button->SetCanInteract(notDriving);
        }
        // The hint and radio buttons do not depend on the driving screen: the first follows
        // whether a hint is available, the second just recovers from the action branch.
        mHintButton->SetCanInteract(gHintManager.IsHintAvailable());
        mRadioButton->SetCanInteract(true);
    }
    const bool notDriving = !gRQ3UI.IsOnDrivingScreen();
    // Kept outside the branches because an action does not block the cinematics pair; only the
    // driving screen does.
    mCinematicsOnButton->SetCanInteract(notDriving);
    mCinematicsOffButton->SetCanInteract(notDriving);

    mDeveloperSettingsButton->SetEnabled(mAdvancedOptionsSection->IsActive());

    // Any key closes the bar, but typing into a text field or the console does not count.
    if(RQ3UI::IsAnyKeyPressedOutsideTextInputAndConsole())
    {
        Hide();
    }
    // Repeated each frame because dragging or a change of resolution can leave the window partly
    // outside.
    KeepOnScreen();
}
