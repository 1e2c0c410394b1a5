/*
 * Runs a binocular view over the scene: the room camera is lifted far above its place, turned with
 * arrow buttons, and can zoom to places described in BINOCS.TXT. The constructor parses that text
 * into mUseCases, Show picks the entry for the current location and time block, and OnUpdate pans
 * and works out the place looked at, mZoomTarget. The zoom buttons swap scene asset, camera and
 * Sheep scripts in and out. Show saves the room camera and Close puts it back. The wide and the
 * zoomed view keep separate angles, both in radians.
 */
#include "BinocsOverlay.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "ActionManager.h"
#include "AssetManager.h"
#include "Camera.h"
#include "Config.h"
#include "GameCamera.h"
#include "GameProgress.h"
#include "IniParser.h"
#include "Kelvane.h"
#include "LayerManager.h"
#include "LocationManager.h"
#include "Preferences.h"
#include "RQ3UI.h"
#include "RectTransform.h"
#include "SaveManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SheepManager.h"
#include "TextAsset.h"
#include "Texture.h"
#include "UIButton.h"
#include "UICanvas.h"
#include "UIImage.h"
#include "UIUtil.h"
#include "Window.h"

namespace
{
    // Location code, then time-block code: the part of a place section's name before the place.
    constexpr size_t kUseCasePrefixLength = 7;
    constexpr float kDegreesToRadians = 0.017453292f;
    constexpr float kRadiansToDegrees = 57.2957763671875f;
    // Pitch limits of the wide view in radians, about -9.3 and 13.7 degrees.
    constexpr float kMinPitch = -0.16259f;
    constexpr float kMaxPitch = 0.239742f;

    // A name that may stand inside a Sheep string literal as one plain word.
    bool IsPlainName(const std::string& name)
    {
        // all_of is true for an empty string, hence the separate test. Quotes, brackets and spaces
        // fail, so a name cannot end the string literal it is put into. The cast matters because
        // isalnum is undefined for negative char values.
        return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
        });
    }

    // "Enter" becomes "Enter$" and "Enter$" stays as it is. An empty name stays empty, since the
    // zoom code takes an empty script name to mean that there is nothing to run.
    std::string AsFunctionName(const std::string& name)
    {
        if(name.empty() || name.back() == '$')
        {
            return name;
        }
        return name + "$";
    }

    // The hover and disabled pictures may be null and are then not set at all; up and down are
    // required, as they go straight to LoadTexture.
    UIButton* MakeButton(const std::string& name, Actor* parent, AnchorPreset anchor, const Vector2& position,
                         const char* up, const char* hover, const char* down, const char* disabled)
    {
        UIButton* button = UI::CreateWidgetActor<UIButton>(name, parent);
        button->GetRectTransform()->SetAnchor(anchor, true);
        button->GetRectTransform()->SetAnchoredPosition(position);
        button->SetUpTexture(gAssetManager.LoadTexture(up, AssetScope::Global), Color32::White);
        if(hover != nullptr)
        {
            button->SetHoverTexture(gAssetManager.LoadTexture(hover, AssetScope::Global), Color32::White);
        }
        button->SetDownTexture(gAssetManager.LoadTexture(down, AssetScope::Global), Color32::White);
        if(disabled != nullptr)
        {
            button->SetDisabledTexture(gAssetManager.LoadTexture(disabled, AssetScope::Global), Color32::White);
        }
        return button;
    }

    // A black square 10000 units wide, big enough to fill the window beyond the mask. The pivot
    // lies on the edge facing the view, so position is where the black begins and the rest extends
    // outwards.
    UIImage* MakeBorder(const std::string& name, Actor* parent, const Vector2& position, const Vector2& pivot)
    {
        UIImage* image = UI::CreateWidgetActor<UIImage>(name, parent);
        image->SetTexture(&Texture::Black, false);
        image->GetRectTransform()->SetSizeDelta(10000.0f, 10000.0f);
        image->GetRectTransform()->SetPivot(pivot);
        image->GetRectTransform()->SetAnchoredPosition(position);
        return image;
    }
}

// Reads a use-case section, then as many place sections as its LOC line lists, then the next use
// case, and so on. The order in the text therefore carries the meaning: a place section too many
// or too few shifts the roles of the sections after it. Entries are added to out, and those
// already read stay there when the text ends early.
void BinocsOverlay::ParseUseCases(const unsigned char* text, unsigned int length, CaseInsensitiveMap<UseCase>& out)
{
    if(text == nullptr || length == 0)
    {
        return;
    }
    IniParser parser(text, length);
    // LOC lists its places with commas: the value is taken whole.
    parser.mMultipleKeyValuePairsPerLine = false;
    IniSection section;
    while(parser.ReadNextSection(section))
    {
        UseCase& useCase = out[section.name];
        size_t placeCount = 0;
        for(const IniLine& line : section.lines)
        {
            const IniKeyValue& pair = line.entries.front();
            if(StringUtil::EqualsIgnoreCase(pair.key, "LOC"))
            {
                // Just the number of places matters here; their names are taken from the sections
                // that follow, not compared with this list.
                placeCount = StringUtil::Split(pair.value, ',', true).size();
            }
            else if(StringUtil::EqualsIgnoreCase(pair.key, "ANIM"))
            {
                useCase.animation = pair.value;
            }
        }

        for(size_t i = 0; i < placeCount; ++i)
        {
            IniSection placeSection;
            // The text ended before the promised places: the use case keeps those it has.
            if(!parser.ReadNextSection(placeSection))
            {
                return;
            }
            // The place follows the location and time block; a shorter name names no place.
            if(placeSection.name.size() <= kUseCasePrefixLength)
            {
                // The skipped section still counts as one of the places, so the next use case is
                // found where it should be.
                continue;
            }
            const std::string placeName = placeSection.name.substr(kUseCasePrefixLength);
            // A section name of 12 characters leaves 5 after the prefix: all 5 name the scene
            // asset, the first 3 are the key that mZoomTarget is looked up by.
            ZoomLocation& place = useCase.zoomLocations[placeName.substr(0, 3)];
            place.sceneAsset = placeName;
            for(const IniLine& line : placeSection.lines)
            {
                const IniKeyValue& pair = line.entries.front();
                if(StringUtil::EqualsIgnoreCase(pair.key, "FLOOR"))
                {
                    place.floorModel = pair.value;
                }
                else if(StringUtil::EqualsIgnoreCase(pair.key, "CAMPOS"))
                {
                    place.cameraPosition = pair.GetValueAsVector3();
                }
                else if(StringUtil::EqualsIgnoreCase(pair.key, "CAMANGLE"))
                {
                    // The text gives degrees, the camera takes radians: 90 becomes about 1.5708.
                    place.cameraAngle = pair.GetValueAsVector2() * kDegreesToRadians;
                }
                else if(StringUtil::EqualsIgnoreCase(pair.key, "EXITSHEEP"))
                {
                    place.exitSheep = AsFunctionName(pair.value);
                }
                else if(StringUtil::EqualsIgnoreCase(pair.key, "ENTERSHEEP"))
                {
                    place.enterSheep = AsFunctionName(pair.value);
                }
            }
        }
    }
}

BinocsOverlay::BinocsOverlay() : Actor("BinocsOverlay", TransformType::RectTransform), mLayer("BinocsLayer")
{
    mCanvas = UI::AddCanvas(this, 5, Color32::Clear);

    mMaskImage = UI::CreateWidgetActor<UIImage>("Mask", this);
    mMaskImage->SetTexture(gAssetManager.LoadTexture("BINOCMASK.BMP", AssetScope::Global), true);
    // Clicks never reach the scene behind the view.
    mMaskImage->SetReceivesInput(true);
    Actor* mask = mMaskImage->GetOwner();

    // The borders start at half of 640 x 480 from the center, 240 up and down and 320 to the
    // sides; RefreshUIScaling moves them with the mask.
    mTopBackground = MakeBorder("TopBG", this, Vector2(0, 240), Vector2(0.5f, 0.0f));
    mBottomBackground = MakeBorder("BottomBG", this, Vector2(0, -240), Vector2(0.5f, 1.0f));
    mLeftBackground = MakeBorder("LeftBG", this, Vector2(-320, 0), Vector2(1.0f, 0.5f));
    mRightBackground = MakeBorder("RightBG", this, Vector2(320, 0), Vector2(0.0f, 0.5f));

    mArrowsImage = UI::CreateWidgetActor<UIImage>("Arrows", mask);
    mArrowsImage->SetTexture(gAssetManager.LoadTexture("BINOCBTNAREA.BMP", AssetScope::Global), true);
    mArrowsImage->GetRectTransform()->SetAnchor(AnchorPreset::Bottom, true);
    mArrowsImage->GetRectTransform()->SetAnchoredPosition(0.0f, 19.0f);
    Actor* arrows = mArrowsImage->GetOwner();

    // The arrows get no press callback: OnUpdate checks which one is held down and turns the
    // camera for as long as it is.
    mUpButton = MakeButton("UpButton", arrows, AnchorPreset::BottomLeft, Vector2(44, 67), "BINOCBTNUPU.BMP", nullptr, "BINOCBTNUPD.BMP", nullptr);
    mDownButton = MakeButton("DownButton", arrows, AnchorPreset::BottomLeft, Vector2(44, 3), "BINOCBTNDOWNU.BMP", nullptr, "BINOCBTNDOWND.BMP", nullptr);
    mRightButton = MakeButton("RightButton", arrows, AnchorPreset::BottomLeft, Vector2(65, 46), "BINOCBTNRIGHTU.BMP", nullptr, "BINOCBTNRIGHTD.BMP", nullptr);
    mLeftButton = MakeButton("LeftButton", arrows, AnchorPreset::BottomLeft, Vector2(2, 46), "BINOCBTNLEFTU.BMP", nullptr, "BINOCBTNLEFTD.BMP", nullptr);

    mExitButton = MakeButton("ExitButton", mask, AnchorPreset::TopLeft, Vector2(95, -389), "BINOCBTNEXITU.BMP", "BINOCBTNEXITHOV.BMP",
                             "BINOCBTNEXITD.BMP", "BINOCBTNEXITDIS.BMP");
    mExitButton->SetPressCallback([this](UIButton*) { Hide(); });
    mZoomInButton = MakeButton("ZoomInButton", mask, AnchorPreset::TopLeft, Vector2(399, -389), "BINOCBTNZOOMINU.BMP",
                               "BINOCBTNZOOMINHOV.BMP", "BINOCBTNZOOMIND.BMP", "BINOCBTNZOOMINDIS.BMP");
    mZoomInButton->SetPressCallback([this](UIButton*) { OnZoomInButtonPressed(); });
    // Placed exactly over the zoom-in button; OnUpdate enables one of the two at a time.
    mZoomOutButton = MakeButton("ZoomOutButton", mask, AnchorPreset::TopLeft, Vector2(399, -389), "BINOCBTNZOOMOUTU.BMP",
                                "BINOCBTNZOOMOUTHOV.BMP", "BINOCBTNZOOMOUTD.BMP", "BINOCBTNZOOMOUTDIS.BMP");
    mZoomOutButton->SetPressCallback([this](UIButton*) { OnZoomOutButtonPressed(); });

    // For a location, the places in sight and the window of yaw and pitch, lowest then highest, in
    // which each is aimed at. These are degrees, unlike the camera angles, and OnUpdate converts
    // before comparing.
    mZoomAngles["CD1"] = {
        { "PL3", { Vector2(73, 0), Vector2(80, 5) } },
        { "LHM", { Vector2(108, 11), Vector2(121, 14) } },
        { "CSD", { Vector2(108, 2), Vector2(120, 11) } },
        { "MA3", { Vector2(174, 1), Vector2(190, 7) } },
    };
    mZoomAngles["MA3"] = { { "CD1", { Vector2(0, -5), Vector2(20, 0) } } };

    // Loaded with manual scope, so it is deleted here once parsed. Without the text mUseCases
    // stays empty, and Show prints its error and hides again.
    if(TextAsset* text = gAssetManager.LoadText("BINOCS.TXT", AssetScope::Manual))
    {
        ParseUseCases(text->GetText(), text->GetTextLength(), mUseCases);
        delete text;
    }
    mSheepScript = gAssetManager.LoadSheep("BINOCS.SHP", AssetScope::Global);
    SetActive(false);
}

BinocsOverlay::~BinocsOverlay()
{
    gRQ3UI.NotifyActorDestruct(this);
}

// The order is top, bottom, left, right, from 0 to 3; another index gives null.
UIImage* BinocsOverlay::GetBorder(int index) const
{
    UIImage* const borders[] = { mTopBackground, mBottomBackground, mLeftBackground, mRightBackground };
    return index >= 0 && index < 4 ? borders[index] : nullptr;
}

void BinocsOverlay::Show()
{
    // Shown again while up: the layer is not pushed twice, nor the camera raised twice.
    const bool wasActive = IsActive();
    SetActive(true);
    if(!wasActive)
    {
        gLayerManager.PushLayer(&mLayer);
    }
    RefreshUIScaling();
    Scene* scene = gSceneManager.GetScene();
    if(scene != nullptr)
    {
        scene->SetPaused(false);
    }
    mGameCamera = scene != nullptr ? scene->GetCamera() : nullptr;
    if(mGameCamera != nullptr)
    {
        mGameCamera->SetSceneActive(false);
        // Saved on the first showing alone: a second Show would take the raised position for the
        // room's, and Close would leave the camera 10000 units up.
        if(!wasActive)
        {
            mRoomCameraPosition = mGameCamera->GetTransform()->GetLocalPosition();
            mRoomCameraAngle = mGameCamera->GetAngle();
            Vector3 position = mRoomCameraPosition;
            position.y += 10000.0f;
            mGameCamera->GetTransform()->SetPosition(position);
        }
        // The pan goes on from where the room camera was looking.
        mUnzoomedAngle = mGameCamera->GetAngle();
    }

    const std::string key = gLocationManager.GetLocation() + gGameProgress.GetTimeblock().ToString();
    // The key is the location code followed by the time-block code, as the use-case sections are
    // named. The search comes after the layer and camera are set up, so on a miss Hide has both to
    // undo.
    auto it = mUseCases.find(key);
    if(it == mUseCases.end())
    {
        std::printf("ERROR: Using binocs from an invalid location or timeblock\n");
        Hide();
        return;
    }
    // Points into mUseCases, so the entry must stay in the map while this is used.
    mCurrentUseCase = &it->second;
    mZoomedIn = false;
}

void BinocsOverlay::Hide()
{
    Close(true);
}

void BinocsOverlay::HideWithoutPutDown()
{
    Close(false);
}

// Both ways of hiding end here; putDown decides whether the animation of the use case is played at
// the end.
void BinocsOverlay::Close(bool putDown)
{
    // A second call must do nothing, since it would move the camera back to an old room position
    // after the game had gone on with it.
    if(!IsActive())
    {
        return;
    }
    SetActive(false);
    // A screen above (a progress bar) may hold the top: the layer leaves from where it is.
    if(gLayerManager.IsTopLayer(&mLayer))
    {
        gLayerManager.PopLayer(&mLayer);
    }
    else
    {
        gLayerManager.RemoveLayer(mLayer);
    }
    if(mGameCamera != nullptr)
    {
        // Lowered to where it stood and turned back: lowering by the rise would leave the
        // pan's turn, a zoomed view's place and the float's rounding at that height.
        mGameCamera->GetTransform()->SetPosition(mRoomCameraPosition);
        mGameCamera->SetAngle(mRoomCameraAngle);
        mGameCamera->SetSceneActive(true);
    }
    if(putDown && mCurrentUseCase != nullptr)
    {
        // The name comes from data: only a plain name goes into the Sheep line.
        if(IsPlainName(mCurrentUseCase->animation))
        {
            // An animation named ABC runs as: wait StartAnimation("ABC").
            gActionManager.ExecuteSheepAction("wait StartAnimation(\"" + mCurrentUseCase->animation + "\")", nullptr);
        }
        else
        {
            std::printf("Binocs put-down animation '%s' is not a plain name; it is not played.\n", mCurrentUseCase->animation.c_str());
        }
    }
}

// Checks that the use case knows the target before changing anything, then saves the wide view,
// swaps the scene asset, moves and narrows the camera, and starts the scripts.
// OnZoomOutButtonPressed relies on the position and field of view saved here.
void BinocsOverlay::OnZoomInButtonPressed()
{
    if(mCurrentUseCase == nullptr)
    {
        return;
    }
    auto it = mCurrentUseCase->zoomLocations.find(mZoomTarget);
    if(it == mCurrentUseCase->zoomLocations.end())
    {
        std::printf("ERROR: no info on how to zoom to %s exists for the current location/timeblock.\n", mZoomTarget.c_str());
        return;
    }
    mCurrentZoomLocation = &it->second;
    Scene* scene = gSceneManager.GetScene();
    if(mGameCamera != nullptr)
    {
        // Saved before the camera moves below. The angle needs no saving, as mUnzoomedAngle is
        // left alone while zoomed in.
        mUnzoomedCameraPosition = mGameCamera->GetTransform()->GetLocalPosition();
    }
    if(scene != nullptr)
    {
        scene->OverrideSceneAsset(mCurrentZoomLocation->sceneAsset, mCurrentZoomLocation->floorModel);
    }
    if(mGameCamera != nullptr)
    {
        mGameCamera->GetTransform()->SetPosition(mCurrentZoomLocation->cameraPosition);
        mGameCamera->SetAngle(mCurrentZoomLocation->cameraAngle);
    }
    mZoomedAngle = mCurrentZoomLocation->cameraAngle;
    // The zoomed view may turn 0.5 radians to each side and 0.2 up and down from the place's own
    // angle, about 28.6 and 11.5 degrees.
    mZoomAngleMin = mCurrentZoomLocation->cameraAngle - Vector2(0.5f, 0.2f);
    mZoomAngleMax = mCurrentZoomLocation->cameraAngle + Vector2(0.5f, 0.2f);
    if(mGameCamera != nullptr && mGameCamera->GetCamera() != nullptr)
    {
        // Read in radians but set in degrees, so it is converted here once and handed back as it
        // is on zooming out.
        mUnzoomedFov = mGameCamera->GetCamera()->GetCameraFovRadians() * kRadiansToDegrees;
        mGameCamera->GetCamera()->SetCameraFovDegrees(30.0f);
    }

    // The previous zoom's script finishes first, within a bound: a script that never ends
    // must not hold the frame for ever.
    int steps = 0;
    // Thread id 0 stands for no script started yet. Without a Kelvane instance there is nothing to
    // advance the game with, so the wait is skipped. Otherwise at most kMaxScriptWaitSteps updates
    // run before the zoom goes ahead.
    while(mSheepThreadId != 0 && gSheepManager.vm.IsThreadRunning(mSheepThreadId) && Kelvane::sInstance != nullptr)
    {
        if(steps++ == kMaxScriptWaitSteps)
        {
            std::printf("Binocs: the previous zoom's script is still running; zooming anyway.\n");
            break;
        }
        Kelvane::sInstance->UpdateGameWorld(10.0f);
    }

    // From location CD1 with target MA3 the function is "CD1allMA3ent$".
    const std::string function = gLocationManager.GetLocation() + "all" + mZoomTarget + "ent$";
    // The callback captures this local pointer, so it runs the enter script of this zoom even if
    // mCurrentZoomLocation has changed by then. The pointed-to place must still be in mUseCases.
    const ZoomLocation* zoomLocation = mCurrentZoomLocation;
    mSheepThreadId = gSheepManager.Execute(mSheepScript, function, [this, zoomLocation]() {
        if(!zoomLocation->enterSheep.empty())
        {
            mSheepThreadId = gSheepManager.Execute(mSheepScript, zoomLocation->enterSheep, nullptr, "");
        }
    }, "");
    std::printf("Zoom to %s\n", mZoomTarget.c_str());
    mZoomedIn = true;
}

// Undoes the zoom: the scene asset override goes first, then the camera gets back its saved
// position, wide angle and field of view, and the place's exit script starts if it has one.
void BinocsOverlay::OnZoomOutButtonPressed()
{
    if(Scene* scene = gSceneManager.GetScene())
    {
        scene->ClearSceneAssetOverride();
    }
    if(mGameCamera != nullptr)
    {
        mGameCamera->GetTransform()->SetPosition(mUnzoomedCameraPosition);
        mGameCamera->SetAngle(mUnzoomedAngle);
        if(mGameCamera->GetCamera() != nullptr)
        {
            mGameCamera->GetCamera()->SetCameraFovDegrees(mUnzoomedFov);
        }
    }
    if(mCurrentZoomLocation != nullptr && !mCurrentZoomLocation->exitSheep.empty())
    {
        // The thread id is not kept, so a following zoom does not wait for the exit script.
        gSheepManager.Execute(mSheepScript, mCurrentZoomLocation->exitSheep, nullptr, "");
    }
    mZoomedIn = false;
}

void BinocsOverlay::OnUpdate(float deltaTime)
{
    mZoomInButton->SetEnabled(!mZoomedIn);
    mZoomOutButton->SetEnabled(mZoomedIn);
    // Leaving goes through zooming out first, which clears the scene asset override and restores
    // the field of view.
    mExitButton->SetCanInteract(!mZoomedIn);

    Vector2 direction;
    // One button can be down at a time, so the view turns along one axis at 1 radian per second:
    // an update of 0.02 seconds turns it 0.02, a little over 1 degree. Up lowers the pitch value.
    if(UIButton::sDownButton == mUpButton) { direction.y -= 1.0f; }
    if(UIButton::sDownButton == mDownButton) { direction.y += 1.0f; }
    if(UIButton::sDownButton == mLeftButton) { direction.x -= 1.0f; }
    if(UIButton::sDownButton == mRightButton) { direction.x += 1.0f; }
    const Vector2 step = direction * deltaTime;

    if(mZoomedIn)
    {
        mZoomedAngle += step;
        mZoomedAngle.x = std::clamp(mZoomedAngle.x, mZoomAngleMin.x, mZoomAngleMax.x);
        mZoomedAngle.y = std::clamp(mZoomedAngle.y, mZoomAngleMin.y, mZoomAngleMax.y);
        if(mGameCamera != nullptr)
        {
            mGameCamera->SetAngle(mZoomedAngle);
        }
    }
    else
    {
        mUnzoomedAngle += step;
        // Written so that a pitch that is not a number also takes the lower bound.
        if(!(mUnzoomedAngle.y > kMinPitch))
        {
            mUnzoomedAngle.y = kMinPitch;
        }
        if(mUnzoomedAngle.y > kMaxPitch)
        {
            mUnzoomedAngle.y = kMaxPitch;
        }
        if(mGameCamera != nullptr)
        {
            mGameCamera->SetAngle(mUnzoomedAngle);
        }

        // fmod keeps the sign, so -10 degrees stays -10 and becomes 350 here. The angle itself is
        // not wrapped and may grow past a full turn, while the zoom windows lie within 0 to 360.
        float yaw = std::fmod(mUnzoomedAngle.x * kRadiansToDegrees, 360.0f);
        if(yaw < 0.0f)
        {
            yaw += 360.0f;
        }
        const float pitch = mUnzoomedAngle.y * kRadiansToDegrees;
        // Found anew in each update of the wide view; while zoomed in it keeps the place the zoom
        // went to.
        mZoomTarget.clear();
        auto places = mZoomAngles.find(gLocationManager.GetLocation());
        if(places != mZoomAngles.end())
        {
            for(const auto& [place, angles] : places->second)
            {
                // The bounds count as inside. From CD1, yaw 75 and pitch 3 aim at PL3. Where
                // windows touch, as LHM and CSD do at yaw 110 and pitch 11, the one visited last
                // is kept.
                if(yaw >= angles.min.x && yaw <= angles.max.x && pitch >= angles.min.y && pitch <= angles.max.y)
                {
                    mZoomTarget = place;
                }
            }
        }
        // Being aimed at is not enough: the place must also be described for this location and
        // time block, or the zoom button stays unusable.
        if(mCurrentUseCase != nullptr && mCurrentUseCase->zoomLocations.find(mZoomTarget) == mCurrentUseCase->zoomLocations.end())
        {
            mZoomTarget.clear();
        }
        mZoomInButton->SetCanInteract(!mZoomTarget.empty());
    }
    RefreshUIScaling();
}

// Chooses between fitting and scaling by the same rule as ScreenLayout::FitPicture with
// fitAtMinimumHeight set, then places borders, arrows and buttons from the resulting size w by h.
// OnUpdate calls it each time, so a resized window is followed.
void BinocsOverlay::RefreshUIScaling()
{
    const Window::Resolution& resolution = Window::GetResolution();
    Config* prefs = gSaveManager.GetPrefs();
    const bool original = prefs == nullptr || prefs->Get(Preferences::kOriginalUIScaling);
    const int minimumHeight = prefs != nullptr ? prefs->Get(Preferences::kScaleUIsMinimumHeight) : Preferences::kScaleUIsMinimumHeight.defaultValue;
    float w = 640.0f;
    float h = 480.0f;
    if(original && static_cast<int>(resolution.height) <= minimumHeight)
    {
        mCanvas->SetAutoScale(false);
        mMaskImage->ResizeToFitPreserveAspect(Vector2(static_cast<float>(resolution.width), static_cast<float>(resolution.height)));
        const Vector2& size = mMaskImage->GetRectTransform()->GetSizeDelta();
        w = size.x;
        h = size.y;
    }
    else
    {
        mCanvas->SetAutoScale(true);
        mMaskImage->ResizeToTexture();
    }

    mBottomBackground->GetRectTransform()->SetAnchoredPosition(0.0f, -h / 2.0f);
    mTopBackground->GetRectTransform()->SetAnchoredPosition(0.0f, h / 2.0f);
    mLeftBackground->GetRectTransform()->SetAnchoredPosition(-w / 2.0f, 0.0f);
    mRightBackground->GetRectTransform()->SetAnchoredPosition(w / 2.0f, 0.0f);
    // At 480 high this is the 19 given in the constructor; at 960 high it is 480 * 0.18 + 19 =
    // 105.4.
    mArrowsImage->GetRectTransform()->SetAnchoredPosition(0.0f, (h - 480.0f) * 0.18f + 19.0f);

    const float xo = (w - 640.0f) * 0.15f + 30.0f;
    const float yo = (h - 480.0f) * 0.18f + 63.0f;
    // The gap beside the arrows is 30 at 640 wide and grows in whole numbers; it reaches its limit
    // of 100 at about 1107 wide.
    const float inset = xo >= 100.0f ? 100.0f : std::round(xo);
    const float arrowsWidth = mArrowsImage->GetRectTransform()->GetSizeDelta().x;
    const Vector2 exitSize = mExitButton->GetRectTransform()->GetSizeDelta();
    // Ends one gap to the left of the arrows. The anchor is the top left corner, so y is negative:
    // a button 28 high at h 480 gives 63 + 28 - 480 = -389, as in the constructor.
    mExitButton->GetRectTransform()->SetAnchoredPosition(w / 2.0f - arrowsWidth / 2.0f - inset - exitSize.x, yo + exitSize.y - h);
    // The mirrored place, starting one gap to the right of the arrows. It uses the exit button's
    // height too, which gives the buttons on both sides the same y.
    const Vector2 zoomPosition(w / 2.0f + arrowsWidth / 2.0f + inset, yo + exitSize.y - h);
    mZoomInButton->GetRectTransform()->SetAnchoredPosition(zoomPosition);
    mZoomOutButton->GetRectTransform()->SetAnchoredPosition(zoomPosition);
}
