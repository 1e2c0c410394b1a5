#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Actor.h"
#include "Layer.h"
#include "StringUtil.h"
#include "Vector2.h"
#include "Vector3.h"

class GameCamera;
class SheepScript;
class UIButton;
class UICanvas;
class UIImage;

// The binoculars: a mask over the raised game camera, arrows that pan it and, pointed at one of
// a few distant places, a zoom that shows another scene asset from a fixed camera with a narrow
// view and runs that place's scripts. Putting them down plays the location's animation.
class BinocsOverlay : public Actor
{
public:
    // Yaw and pitch in degrees, bounds included.
    struct ZoomAngles
    {
        Vector2 min;
        Vector2 max;
    };

    struct ZoomLocation
    {
        std::string sceneAsset;
        std::string floorModel;
        // Radians.
        Vector2 cameraAngle;
        Vector3 cameraPosition;
        std::string enterSheep;
        std::string exitSheep;
    };

    template<typename T>
    using CaseInsensitiveMap = std::unordered_map<std::string, T, StringUtil::CaseInsensitiveHash, StringUtil::CaseInsensitiveCompare>;

    struct UseCase
    {
        CaseInsensitiveMap<ZoomLocation> zoomLocations;
        std::string animation;
    };

    BinocsOverlay();
    ~BinocsOverlay() override;

    void Show();
    void Hide();
    // As Hide, without the put-down animation: for closing every screen before a load.
    void HideWithoutPutDown();
    void OnZoomInButtonPressed();
    void OnZoomOutButtonPressed();
    void RefreshUIScaling();

    // Reads "BINOCS.TXT" text into the use cases; place sections whose names are too short to
    // hold a place after the location and time block are skipped.
    static void ParseUseCases(const unsigned char* text, unsigned int length, CaseInsensitiveMap<UseCase>& out);

    // Longest world time the zoom waits, in 10-second steps, for the previous zoom's script.
    static constexpr int kMaxScriptWaitSteps = 60;

    const CaseInsensitiveMap<UseCase>& GetUseCases() const { return mUseCases; }
    const UseCase* GetCurrentUseCase() const { return mCurrentUseCase; }
    const ZoomLocation* GetCurrentZoomLocation() const { return mCurrentZoomLocation; }
    const std::string& GetZoomTarget() const { return mZoomTarget; }
    bool IsZoomedIn() const { return mZoomedIn; }
    uint64_t GetSheepThreadId() const { return mSheepThreadId; }
    const Vector2& GetUnzoomedAngle() const { return mUnzoomedAngle; }
    const Vector2& GetZoomedAngle() const { return mZoomedAngle; }
    UIImage* GetMaskImage() const { return mMaskImage; }
    UIButton* GetUpButton() const { return mUpButton; }
    UIButton* GetDownButton() const { return mDownButton; }
    UIButton* GetLeftButton() const { return mLeftButton; }
    UIButton* GetRightButton() const { return mRightButton; }
    UIButton* GetZoomInButton() const { return mZoomInButton; }
    UIButton* GetZoomOutButton() const { return mZoomOutButton; }
    UIButton* GetExitButton() const { return mExitButton; }
    UIImage* GetBorder(int index) const;
    const Layer& GetLayer() const { return mLayer; }

protected:
    void OnUpdate(float deltaTime) override;

private:
    void Close(bool putDown);

    Layer mLayer;
    UICanvas* mCanvas = nullptr;
    UIImage* mMaskImage = nullptr;
    UIImage* mBottomBackground = nullptr;
    UIImage* mTopBackground = nullptr;
    UIImage* mLeftBackground = nullptr;
    UIImage* mRightBackground = nullptr;
    UIImage* mArrowsImage = nullptr;
    UIButton* mUpButton = nullptr;
    UIButton* mDownButton = nullptr;
    UIButton* mLeftButton = nullptr;
    UIButton* mRightButton = nullptr;
    UIButton* mZoomInButton = nullptr;
    UIButton* mZoomOutButton = nullptr;
    UIButton* mExitButton = nullptr;
    GameCamera* mGameCamera = nullptr;
    SheepScript* mSheepScript = nullptr;
    CaseInsensitiveMap<UseCase> mUseCases;
    const UseCase* mCurrentUseCase = nullptr;
    uint64_t mSheepThreadId = 0;
    // Per location, its places in table order: where ranges overlap, the later place wins.
    CaseInsensitiveMap<std::vector<std::pair<std::string, ZoomAngles>>> mZoomAngles;
    Vector2 mUnzoomedAngle;
    Vector3 mUnzoomedCameraPosition;
    // The room camera as the binoculars found it: put back as it was when they are put down,
    // however they were panned or zoomed.
    Vector3 mRoomCameraPosition;
    Vector2 mRoomCameraAngle;
    std::string mZoomTarget;
    const ZoomLocation* mCurrentZoomLocation = nullptr;
    bool mZoomedIn = false;
    Vector2 mZoomAngleMin;
    Vector2 mZoomAngleMax;
    Vector2 mZoomedAngle;
    float mUnzoomedFov = 60.0f;
};
