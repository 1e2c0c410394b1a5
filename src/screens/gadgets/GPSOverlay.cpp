/*
 * Draws a GPS display whose appearance and places come from GPS.TXT. The constructor sorts the
 * file's sections into three layouts by screen size and a list of locations, then builds the
 * widgets and leaves the actor inactive. Show picks the location and starts a countdown, Hide
 * starts the same countdown for switching off, and OnUpdate finishes either one. While active,
 * OnUpdate turns the player character's world position into a map pixel, from which the target,
 * the cross-hairs and the coordinate texts are set. These steps read mCurrentLocation and
 * mCurrentLayout, so both must be chosen before anything is measured.
 */
#include "GPSOverlay.h"

#include <cmath>
#include <cstdio>

#include "AssetManager.h"
#include "Font.h"
#include "IniParser.h"
#include "LocationManager.h"
#include "PersistState.h"
#include "RQ3UI.h"
#include "RQActor.h"
#include "RectTransform.h"
#include "Scene.h"
#include "SceneManager.h"
#include "StringUtil.h"
#include "TextAsset.h"
#include "Texture.h"
#include "UIButton.h"
#include "UICanvas.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UIUtil.h"
#include "Window.h"

// Set by Show and cleared by Hide and the destructor. It is static, so OnPersist can save it
// without an overlay object.
bool GPSOverlay::sShowing = false;

namespace
{
    // The order gives the index into mLayouts, and RefreshLayout picks by the same numbers: 0
    // small, 1 medium, 2 large.
    const char* const kLayoutNames[3] = { "small", "medium", "large" };

    // With a top-left anchor, a position counts from the parent's top-left corner with y pointing
    // up, so places further down have a negative y.
    void TopLeft(UIWidget* widget)
    {
        widget->GetRectTransform()->SetAnchor(AnchorPreset::TopLeft, true);
    }

    // The first pair of every line, by key in any letter case.
    template<typename F>
    void ForEachFirstPair(const IniSection& section, F&& f)
    {
        for(const IniLine& line : section.lines)
        {
            // A line without entries is skipped, because front() needs at least one.
            if(!line.entries.empty())
            {
                f(line.entries.front());
            }
        }
    }
}

GPSOverlay::GPSOverlay() : Actor("GPSOverlay", TransformType::RectTransform)
{
    // Loaded with Manual scope and deleted below once parsed. The layouts and locations hold their
    // own strings, so nothing points into the text afterwards. Without the file the overlay still
    // works, with default layouts and no locations.
    TextAsset* text = gAssetManager.LoadText("GPS.TXT", AssetScope::Manual);
    if(text != nullptr)
    {
        IniParser parser(text->GetText(), text->GetTextLength());
        IniSection section;
        while(parser.ReadNextSection(section))
        {
            // A section named after a layout is never a location, since ParseLayout gets the first
            // look and its false hands the section on.
            if(!ParseLayout(section))
            {
                ParseLocation(section);
            }
            // Each read starts from an empty section, so lines of one section can't carry over
            // into the next.
            section = IniSection();
        }
        delete text;
    }

    mCanvas = UI::AddCanvas(this, 0, Color32::Clear);
    static_cast<RectTransform*>(GetTransform())->SetAnchor(AnchorPreset::TopLeft, true);

    mMapImage = UI::CreateWidgetActor<UIImage>("Map", this);
    TopLeft(mMapImage);
    mMapImage->GetRectTransform()->SetAnchoredPosition(2.0f, -2.0f);
    // The remaining widgets are created under the map's actor, so their positions are relative to
    // the map and not to the window.
    Actor* map = mMapImage->GetOwner();

    mLatitudeLabel = UI::CreateWidgetActor<UILabel>("Latitude", map);
    TopLeft(mLatitudeLabel);
    mLongitudeLabel = UI::CreateWidgetActor<UILabel>("Longitude", map);
    TopLeft(mLongitudeLabel);
    mTargetSquare = UI::CreateWidgetActor<UIImage>("TargetSquare", map);
    TopLeft(mTargetSquare);
    mTargetVertLine = UI::CreateWidgetActor<UIImage>("TargetVertLine", map);
    TopLeft(mTargetVertLine);
    mTargetHorizLine = UI::CreateWidgetActor<UIImage>("TargetHorizLine", map);
    TopLeft(mTargetHorizLine);
    mPowerButton = UI::CreateWidgetActor<UIButton>("PowerButton", map);
    TopLeft(mPowerButton);
    mPowerButton->SetPressCallback([this](UIButton*) { Hide(); });

    // Stays inactive until Show is called.
    SetActive(false);
}

GPSOverlay::~GPSOverlay()
{
    // Only the end of the run deletes the overlay.
    sShowing = false;
    gRQ3UI.NotifyActorDestruct(this);
}

// Matches the section name in any letter case and fills that layout. Keys that are absent keep
// their defaults, unknown keys are ignored, and a key that comes again overwrites the earlier
// value.
bool GPSOverlay::ParseLayout(const IniSection& section)
{
    int index = -1;
    for(int i = 0; i < 3; ++i)
    {
        if(StringUtil::EqualsIgnoreCase(section.name, kLayoutNames[i]))
        {
            index = i;
        }
    }
    if(index < 0)
    {
        return false;
    }
    LayoutData& layout = mLayouts[index];
    // mLayouts keeps these raw pointers for the overlay's whole life, hence Global scope; the map
    // picture in ApplyLayout is loaded with Scene scope instead.
    auto texture = [](const IniKeyValue& pair) { return gAssetManager.LoadTexture(pair.value, AssetScope::Global); };
    ForEachFirstPair(section, [&](const IniKeyValue& pair) {
        const std::string& key = pair.key;
        if(StringUtil::EqualsIgnoreCase(key, "nameExt")) { layout.nameExt = pair.value; }
        else if(StringUtil::EqualsIgnoreCase(key, "vLineFile")) { layout.vLineFile = texture(pair); }
        else if(StringUtil::EqualsIgnoreCase(key, "hLineFile")) { layout.hLineFile = texture(pair); }
        else if(StringUtil::EqualsIgnoreCase(key, "targetFile")) { layout.targetFile = texture(pair); }
        else if(StringUtil::EqualsIgnoreCase(key, "fontFile")) { layout.fontFile = gAssetManager.LoadFont(pair.value, AssetScope::Global); }
        else if(StringUtil::EqualsIgnoreCase(key, "textStartWidth")) { layout.textStartWidth = pair.GetValueAsFloat(); }
        else if(StringUtil::EqualsIgnoreCase(key, "latHeight")) { layout.latHeight = pair.GetValueAsFloat(); }
        else if(StringUtil::EqualsIgnoreCase(key, "lngHeight")) { layout.lngHeight = pair.GetValueAsFloat(); }
        else if(StringUtil::EqualsIgnoreCase(key, "cornerWidth")) { layout.cornerWidth = pair.GetValueAsFloat(); }
        else if(StringUtil::EqualsIgnoreCase(key, "cornerHeight")) { layout.cornerHeight = pair.GetValueAsFloat(); }
        else if(StringUtil::EqualsIgnoreCase(key, "mapWidth")) { layout.mapWidth = pair.GetValueAsFloat(); }
        else if(StringUtil::EqualsIgnoreCase(key, "targetWidth")) { layout.targetWidth = pair.GetValueAsFloat(); }
        else if(StringUtil::EqualsIgnoreCase(key, "powerBtnPos"))
        {
            // A file value of 10,20 is stored as (10, -20), ready for SetAnchoredPosition.
            const Vector2 position = pair.GetValueAsVector2();
            layout.powerBtnPos = Vector2(position.x, -position.y);
        }
        else if(StringUtil::EqualsIgnoreCase(key, "powerBtnUpSprite")) { layout.powerBtnUpSprite = texture(pair); }
        else if(StringUtil::EqualsIgnoreCase(key, "powerBtnDownSprite")) { layout.powerBtnDownSprite = texture(pair); }
        else if(StringUtil::EqualsIgnoreCase(key, "powerBtnHoverSprite")) { layout.powerBtnHoverSprite = texture(pair); }
        else if(StringUtil::EqualsIgnoreCase(key, "powerBtnDisabledSprite")) { layout.powerBtnDisabledSprite = texture(pair); }
    });
    return true;
}

// Adds a location or updates the one with the same code, so a section that appears twice is
// merged: later values win and keys it doesn't repeat are kept.
void GPSOverlay::ParseLocation(const IniSection& section)
{
    if(section.name.empty())
    {
        return;
    }
    LocationData* location = nullptr;
    for(auto& entry : mLocations)
    {
        if(StringUtil::EqualsIgnoreCase(entry.first, section.name))
        {
            location = &entry.second;
        }
    }
    if(location == nullptr)
    {
        // mCurrentLocation points into this vector and growth can move its elements, so locations
        // must be parsed before Show picks one.
        mLocations.emplace_back(section.name, LocationData());
        location = &mLocations.back().second;
    }
    ForEachFirstPair(section, [location](const IniKeyValue& pair) {
        const std::string& key = pair.key;
        // Angles are turned from degrees into radians, 90 becoming about 1.5708. The vertical
        // origin is flipped, 0.25 becoming 0.75, because map pixels count downwards from the top.
        if(StringUtil::EqualsIgnoreCase(key, "name")) { location->name = pair.value; }
        else if(StringUtil::EqualsIgnoreCase(key, "angXtoN")) { location->angXtoN = pair.GetValueAsFloat() * 0.017453292f; }
        else if(StringUtil::EqualsIgnoreCase(key, "worldWidth")) { location->worldWidth = pair.GetValueAsFloat(); }
        else if(StringUtil::EqualsIgnoreCase(key, "mapOriginXPct")) { location->mapOriginX = pair.GetValueAsFloat(); }
        else if(StringUtil::EqualsIgnoreCase(key, "mapOriginYPct")) { location->mapOriginY = 1.0f - pair.GetValueAsFloat(); }
        else if(StringUtil::EqualsIgnoreCase(key, "sigx")) { location->sigPos.x = pair.GetValueAsFloat(); }
        else if(StringUtil::EqualsIgnoreCase(key, "sigz")) { location->sigPos.z = pair.GetValueAsFloat(); }
        else if(StringUtil::EqualsIgnoreCase(key, "sigLatDeg")) { location->sigLatDeg = pair.GetValueAsInt(); }
        else if(StringUtil::EqualsIgnoreCase(key, "sigLatMin")) { location->sigLatMin = pair.GetValueAsInt(); }
        else if(StringUtil::EqualsIgnoreCase(key, "sigLatSec")) { location->sigLatSec = pair.GetValueAsFloat(); }
        else if(StringUtil::EqualsIgnoreCase(key, "sigLngDeg")) { location->sigLngDeg = pair.GetValueAsInt(); }
        else if(StringUtil::EqualsIgnoreCase(key, "sigLngMin")) { location->sigLngMin = pair.GetValueAsInt(); }
        else if(StringUtil::EqualsIgnoreCase(key, "sigLngSec")) { location->sigLngSec = pair.GetValueAsFloat(); }
    });
}

// The pointer refers to an element of mLocations and holds until another location is added.
const GPSOverlay::LocationData* GPSOverlay::GetLocation(const std::string& code) const
{
    for(const auto& entry : mLocations)
    {
        if(StringUtil::EqualsIgnoreCase(entry.first, code))
        {
            return &entry.second;
        }
    }
    return nullptr;
}

// Starts the power-on countdown: the map is there at once, while target, lines and readouts wait
// until OnUpdate sees the timer run out.
void GPSOverlay::Show()
{
    SetActive(true);
    sShowing = true;
    // An unknown code falls back to the first location of the file. With no locations at all the
    // pointer stays null, and CanMeasure then keeps the readouts from being computed.
    if(const LocationData* location = GetLocation(gLocationManager.GetLocation()))
    {
        mCurrentLocation = location;
    }
    else if(!mLocations.empty())
    {
        mCurrentLocation = &mLocations.front().second;
    }
    RefreshLayout();
    SetPoweredOnUIVisible(false);
    mPoweredOn = true;
    mPowerTimer = mPowerDelay;
}

// Clears sShowing at once, so a game saved during the countdown records the GPS as off. The actor
// stays active with its map until OnUpdate ends the countdown; deactivating it here would skip
// that delay.
void GPSOverlay::Hide()
{
    SetPoweredOnUIVisible(false);
    sShowing = false;
    mPoweredOn = false;
    mPowerTimer = mPowerDelay;
}

// The map is left alone, as it also shows during both countdowns. The power button isn't hidden
// either, it just stops reacting.
void GPSOverlay::SetPoweredOnUIVisible(bool on)
{
    mLongitudeLabel->SetEnabled(on);
    mLatitudeLabel->SetEnabled(on);
    mTargetVertLine->SetEnabled(on);
    mTargetHorizLine->SetEnabled(on);
    mTargetSquare->SetEnabled(on);
    mPowerButton->SetCanInteract(on);
}

// Chooses by window width: 640 gives small, 800 medium and 1024 large. A canvas scale above 1
// forces small whatever the width, so 1920 at scale 2 is small too.
void GPSOverlay::RefreshLayout()
{
    const unsigned width = Window::GetResolution().width;
    const float scale = mCanvas->GetScaleFactor();
    int index = 2;
    if(width <= 640 || scale > 1.0f)
    {
        index = 0;
    }
    else if(width <= 800)
    {
        index = 1;
    }
    ApplyLayout(index);
}

// Puts one layout's textures, font and positions on the widgets and makes it the layout that the
// measuring methods read. An index outside 0 to 2 changes nothing.
void GPSOverlay::ApplyLayout(int index)
{
    if(index < 0 || index > 2)
    {
        return;
    }
    mCurrentLayout = index;
    const LayoutData& layout = mLayouts[index];
    if(mCurrentLocation != nullptr)
    {
        // The picture's name is the location's name followed by the layout's extension: "abc" with
        // "_s" loads "abc_s".
        mMapImage->SetTexture(gAssetManager.LoadTexture(mCurrentLocation->name + layout.nameExt, AssetScope::Scene), true);
    }
    mTargetVertLine->SetTexture(layout.vLineFile, true);
    mTargetHorizLine->SetTexture(layout.hLineFile, true);
    mTargetSquare->SetTexture(layout.targetFile, true);

    // A layout without a font gives the labels a height of zero.
    const float glyphHeight = layout.fontFile != nullptr ? static_cast<float>(layout.fontFile->GetGlyphHeight()) : 0.0f;
    for(UILabel* label : { mLatitudeLabel, mLongitudeLabel })
    {
        label->SetFont(layout.fontFile);
        label->GetRectTransform()->SetSizeDeltaY(glyphHeight);
    }
    mLatitudeLabel->GetRectTransform()->SetAnchoredPosition(layout.textStartWidth, layout.latHeight);
    mLongitudeLabel->GetRectTransform()->SetAnchoredPosition(layout.textStartWidth, layout.lngHeight);

    mPowerButton->GetRectTransform()->SetAnchoredPosition(layout.powerBtnPos);
    mPowerButton->SetUpTexture(layout.powerBtnUpSprite, Color32::White);
    mPowerButton->SetDownTexture(layout.powerBtnDownSprite, Color32::White);
    mPowerButton->SetHoverTexture(layout.powerBtnHoverSprite, Color32::White);
    mPowerButton->SetDisabledTexture(layout.powerBtnDisabledSprite, Color32::White);
}

// worldWidth is a divisor in WorldPosToGPSTexturePos and mapWidth in SetLatLongFromTexturePos, so
// a zero or non-finite value would spoil the positions and texts.
bool GPSOverlay::CanMeasure() const
{
    return mCurrentLocation != nullptr && mCurrentLocation->worldWidth != 0.0f && mLayouts[mCurrentLayout].mapWidth != 0.0f &&
           std::isfinite(mCurrentLocation->worldWidth) && std::isfinite(mLayouts[mCurrentLayout].mapWidth);
}

// Scales the world offset to map pixels, turns it by angXtoN and adds the origin. With angle 0,
// mapWidth 200, worldWidth 1000 and both origins 0.5, the point x 250, z 100 scales to (50, -20),
// and added to (100, 100) gives pixel (150, 80).
Vector2 GPSOverlay::WorldPosToGPSTexturePos(const Vector3& position) const
{
    if(!CanMeasure())
    {
        return Vector2();
    }
    const LocationData& location = *mCurrentLocation;
    const float mapWidth = mLayouts[mCurrentLayout].mapWidth;
    const Vector2 origin(std::round(location.mapOriginX * mapWidth), std::round(location.mapOriginY * mapWidth));
    // World z is negated because pixel y grows downwards.
    const Vector2 v = Vector2(position.x, -position.z) * (mapWidth / location.worldWidth);
    const float c = std::cos(location.angXtoN);
    const float s = std::sin(location.angXtoN);
    const Vector2 rotated(c * v.x + s * v.y, -s * v.x + c * v.y);
    const Vector2 result = origin + rotated;
    return Vector2(std::trunc(result.x), std::trunc(result.y));
}

// Expects a pixel from WorldPosToGPSTexturePos. For pixel (150, 80), corner sizes of 12 and a
// target width of 8, corner is (10, 10) and a is (160, 90). The square goes to (156, -85), the
// vertical line to (159, -10) and the horizontal line to (10, -89).
void GPSOverlay::SetTargetReticuleTexturePos(const Vector2& texturePos)
{
    const LayoutData& layout = mLayouts[mCurrentLayout];
    // The 2 taken off matches the map's own offset of 2 from the window corner, set in the
    // constructor.
    const Vector2 corner(layout.cornerWidth - 2.0f, layout.cornerHeight - 2.0f);
    const Vector2 a = texturePos + corner;
    mTargetSquare->GetRectTransform()->SetAnchoredPosition(a.x - layout.targetWidth / 2.0f, 1.0f - (a.y - layout.targetWidth / 2.0f));
    mTargetVertLine->GetRectTransform()->SetAnchoredPosition(a.x - 1.0f, -corner.y);
    mTargetHorizLine->GetRectTransform()->SetAnchoredPosition(corner.x, 1.0f - a.y);
}

// Measures the pixel's distance from the location's reference point, whose coordinates the file
// gives, and adds it to those coordinates as minutes and seconds.
void GPSOverlay::SetLatLongFromTexturePos(const Vector2& texturePos)
{
    if(!CanMeasure())
    {
        return;
    }
    const LocationData& location = *mCurrentLocation;
    const float mapWidth = mLayouts[mCurrentLayout].mapWidth;
    const Vector2 reference = WorldPosToGPSTexturePos(location.sigPos);
    const Vector2 d = texturePos - reference;
    // Pixels become world units by worldWidth / mapWidth, and 0.0254 turns inches into metres.
    const Vector2 m = d * (0.0254f * location.worldWidth / mapWidth);
    const Vector2 seconds(m.x / 30.715f, m.y / 30.92f);
    // Truncating towards zero gives minutes and rest the same sign: 75 seconds split into 1 and
    // 15, and -75 into -1 and -15.
    const Vector2 minutes(std::trunc(seconds.x / 60.0f), std::trunc(seconds.y / 60.0f));
    const Vector2 rest = seconds - minutes * 60.0f;

    // Only numbers are formatted; the degree sign is the byte 0xB0 of the game's fonts.
    char buffer[96];
    // Seconds are padded to five characters, so 7.5 prints as 07.50. The % after \xB0 ends the
    // escape; a hex digit there would be read as part of it.
    std::snprintf(buffer, sizeof(buffer), "%02d\xB0%02d'%05.2f\"", location.sigLngDeg,
                  location.sigLngMin + static_cast<int>(minutes.x), static_cast<double>(location.sigLngSec + rest.x));
    mLongitudeLabel->SetText(buffer);
    std::snprintf(buffer, sizeof(buffer), "%02d\xB0%02d'%05.2f\"", location.sigLatDeg,
                  location.sigLatMin + static_cast<int>(minutes.y), static_cast<double>(location.sigLatSec + rest.y));
    mLatitudeLabel->SetText(buffer);
}

// Runs the countdown first, then places the target. This goes on during the countdown too, so the
// widgets are already in place when they appear.
void GPSOverlay::OnUpdate(float deltaTime)
{
    if(mPowerTimer > 0.0f)
    {
        mPowerTimer -= deltaTime;
        // Reached once per countdown, on the frame that crosses zero, as the outer test then fails
        // until Show or Hide sets the timer again.
        if(mPowerTimer <= 0.0f)
        {
            if(mPoweredOn)
            {
                SetPoweredOnUIVisible(true);
            }
            else
            {
                SetActive(false);
                // The actor has just been switched off, so the rest of the update is skipped.
                return;
            }
        }
    }

    Scene* scene = gSceneManager.GetScene();
    // A layout whose widths are zero cannot place anything: the target and readouts stay.
    if(CanMeasure() && scene != nullptr && scene->GetEgo() != nullptr)
    {
        const Vector2 texturePos = WorldPosToGPSTexturePos(scene->GetEgo()->GetTransform()->GetWorldPosition());
        SetTargetReticuleTexturePos(texturePos);
        SetLatLongFromTexturePos(texturePos);
    }
    // Repeated in each update so that a changed window width or canvas scale is picked up.
    RefreshLayout();
}

void GPSOverlay::OnPersist(PersistState& ps)
{
    ps.Xfer("sShowing", sShowing);
    // The flag alone shows nothing, so after loading a true value the overlay has to be opened
    // through gRQ3UI.
    if(ps.IsLoading() && sShowing)
    {
        gRQ3UI.ShowGPSOverlay();
    }
}
