#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Actor.h"
#include "Color32.h"
#include "DrivingScreen.h"
#include "Vector2.h"

class PersistState;
class UIImage;

// A character's dot on the travel map. Given a route of node names, it steps along the
// roads between them, one map point per step interval, and can loop, call back at the end,
// blink, and trail another blip one step behind.
class DrivingScreenBlip : public Actor
{
public:
    explicit DrivingScreenBlip(const DrivingScreen::PathData& pathData);
    ~DrivingScreenBlip() override;

    void SetImage(UIImage* image) { mImage = image; }
    // The dot's tint.
    void SetColor(const Color32& color);
    const Color32& GetColor() const { return mColor; }
    UIImage* GetImage() const { return mImage; }

    // UI units per map pixel; the dot grows with the map.
    void SetMapScale(const Vector2& scale);
    const Vector2& GetMapScale() const { return mMapScale; }
    // Onto the node of that name (any letter case); an unknown name changes nothing.
    void SetMapPosition(const std::string& nodeName);
    void SetMapPosition(const Vector2& mapPoint);
    // Appends every node of that name; the first node of a route places the blip.
    void AddPathNode(const std::string& nodeName);
    // Makes the first route entry of that name the node reached last and stands on it.
    void SkipToPathNode(const std::string& nodeName);
    void ClearPath();
    void UpdatePathing(float deltaTime);

    void SetLoopPath(bool loop) { mLoopPath = loop; }
    bool GetLoopPath() const { return mLoopPath; }
    void SetPathDoneCallback(const std::function<void()>& callback) { mPathDoneCallback = callback; }
    bool HasPathDoneCallback() const { return static_cast<bool>(mPathDoneCallback); }
    void SetFollowTarget(DrivingScreenBlip* target) { mFollowTarget = target; }
    DrivingScreenBlip* GetFollowTarget() const { return mFollowTarget; }
    void SetBlinkInterval(float interval) { mBlinkInterval = interval; }
    float GetBlinkInterval() const { return mBlinkInterval; }
    void SetStepInterval(float interval) { mStepInterval = interval; }

    const std::vector<const DrivingScreen::PathData::Node*>& GetPath() const { return mPath; }
    int32_t GetPathIndex() const { return mPathIndex; }
    const DrivingScreen::PathData::Connection* GetConnection() const { return mConnection; }
    int32_t GetSegmentPointIndex() const { return mSegmentPointIndex; }
    const Vector2& GetPreviousPosition() const { return mPreviousPosition; }
    // The dot's anchored position (UI units, y up from the map's top-left corner).
    Vector2 GetPosition() const;

    // The route as node indices, the step reached, the timers and the placement; the done
    // callback and the follow target belong to the screen, which sets them again.
    void OnPersist(PersistState& ps);

protected:
    void OnUpdate(float deltaTime) override;

private:
    void PlaceAt(const Vector2& mapPoint);
    void SetPosition(const Vector2& position);

    UIImage* mImage = nullptr;
    Vector2 mMapScale = Vector2(1.0f, 1.0f);
    const DrivingScreen::PathData* mPathData = nullptr;
    std::vector<const DrivingScreen::PathData::Node*> mPath;
    int32_t mPathIndex = 0;
    const DrivingScreen::PathData::Connection* mConnection = nullptr;
    int32_t mSegmentPointIndex = 0;
    float mStepInterval = 0.2f;
    float mStepTimer = 0.0f;
    bool mLoopPath = false;
    std::function<void()> mPathDoneCallback;
    DrivingScreenBlip* mFollowTarget = nullptr;
    Vector2 mPreviousPosition;
    float mBlinkInterval = 0.0f;
    float mBlinkTimer = 0.0f;
    Color32 mColor = Color32::White;
};
