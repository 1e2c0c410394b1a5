#pragma once
#include <string>
#include <utility>
#include <vector>

#include "Actor.h"
#include "Vector2.h"
#include "Vector3.h"

class Font;
class PersistState;
class Texture;
class UIButton;
class UICanvas;
class UIImage;
class UILabel;
struct IniSection;

// A hand-held GPS in the window's top-left corner over the scene: the current location's
// map with a target and cross-hairs on the player character, and latitude and longitude
// readouts. It takes a second to power on and a second to power off.
class GPSOverlay : public Actor
{
public:
    struct LayoutData
    {
        std::string nameExt;
        Texture* vLineFile = nullptr;
        Texture* hLineFile = nullptr;
        Texture* targetFile = nullptr;
        Font* fontFile = nullptr;
        float textStartWidth = 0.0f;
        float latHeight = 0.0f;
        float lngHeight = 0.0f;
        float cornerWidth = 0.0f;
        float cornerHeight = 0.0f;
        float mapWidth = 0.0f;
        float targetWidth = 0.0f;
        // y negated: the file measures it downwards.
        Vector2 powerBtnPos;
        Texture* powerBtnUpSprite = nullptr;
        Texture* powerBtnDownSprite = nullptr;
        Texture* powerBtnHoverSprite = nullptr;
        Texture* powerBtnDisabledSprite = nullptr;
    };

    struct LocationData
    {
        std::string name;
        // Radians.
        float angXtoN = 0.0f;
        float worldWidth = 0.0f;
        float mapOriginX = 0.0f;
        // 1 minus the file's value.
        float mapOriginY = 0.0f;
        Vector3 sigPos;
        int sigLatDeg = 0;
        int sigLatMin = 0;
        float sigLatSec = 0.0f;
        int sigLngDeg = 0;
        int sigLngMin = 0;
        float sigLngSec = 0.0f;
    };

    GPSOverlay();
    ~GPSOverlay() override;

    void Show();
    // Powers off; the overlay goes once the countdown ends. Also the power button.
    void Hide();

    // The showing flag of a saved scene; a game saved with the GPS on shows it again.
    static void OnPersist(PersistState& ps);
    static bool sShowing;

    void SetPoweredOnUIVisible(bool on);
    bool ParseLayout(const IniSection& section);
    void ParseLocation(const IniSection& section);
    void ApplyLayout(int index);
    void RefreshLayout();
    Vector2 WorldPosToGPSTexturePos(const Vector3& position) const;
    void SetTargetReticuleTexturePos(const Vector2& texturePos);
    void SetLatLongFromTexturePos(const Vector2& texturePos);

    bool IsPoweredOn() const { return mPoweredOn; }
    float GetPowerTimer() const { return mPowerTimer; }
    int GetCurrentLayout() const { return mCurrentLayout; }
    const LayoutData& GetLayout(int index) const { return mLayouts[index]; }
    // Null when GPS.TXT has no location of that code (any letter case).
    const LocationData* GetLocation(const std::string& code) const;
    const LocationData* GetCurrentLocation() const { return mCurrentLocation; }
    UIImage* GetMapImage() const { return mMapImage; }
    UILabel* GetLatitudeLabel() const { return mLatitudeLabel; }
    UILabel* GetLongitudeLabel() const { return mLongitudeLabel; }
    UIImage* GetTargetSquare() const { return mTargetSquare; }
    UIImage* GetTargetVertLine() const { return mTargetVertLine; }
    UIImage* GetTargetHorizLine() const { return mTargetHorizLine; }
    UIButton* GetPowerButton() const { return mPowerButton; }

protected:
    void OnUpdate(float deltaTime) override;

private:
    // Both widths must be above zero for map positions and coordinates.
    bool CanMeasure() const;

    UICanvas* mCanvas = nullptr;
    UIImage* mMapImage = nullptr;
    UILabel* mLongitudeLabel = nullptr;
    UILabel* mLatitudeLabel = nullptr;
    UIImage* mTargetVertLine = nullptr;
    UIImage* mTargetHorizLine = nullptr;
    UIImage* mTargetSquare = nullptr;
    UIButton* mPowerButton = nullptr;
    float mPowerDelay = 1.0f;
    float mPowerTimer = 0.0f;
    bool mPoweredOn = false;
    LayoutData mLayouts[3];
    int mCurrentLayout = 1;
    // In file order; the first is used where the current location has no entry.
    std::vector<std::pair<std::string, LocationData>> mLocations;
    const LocationData* mCurrentLocation = nullptr;
};
