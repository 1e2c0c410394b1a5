#pragma once
#include <functional>

#include "Component.h"
#include "Vector3.h"

class PersistState;
class RQObject;

// One of the five turning heads of a ring, each carrying a laser beam; scripts turn it one
// step at a time between five fixed headings, and it writes its position to a game variable.
class LaserHead : public Component
{
    TYPEINFO_SUB(LaserHead, Component);
public:
    LaserHead(Actor* owner, int headIndex);
    explicit LaserHead(TypeInfoNewTag) { }
    ~LaserHead() override;

    void TurnLeft(const std::function<void()>& done) { Turn(1, done); }
    void TurnRight(const std::function<void()>& done) { Turn(-1, done); }
    void Turn(int step, const std::function<void()>& done);

    // Without a beam object the beam counts as off and cannot be switched.
    void SetLaserEnabled(bool enabled);
    bool IsLaserEnabled() const;

    void OnPersist(PersistState& ps);

    // The heading in degrees of a head at a turn position; 0 outside the table.
    static float GetHeadAngle(int headIndex, int turnIndex);

    // The farthest a beam reaches when its ray hits nothing.
    static constexpr float kMaxBeamLength = 100000.0f;
    // The beam's scale for a ray from origin along forward that hit at that distance: x and
    // y kept, z stretching the 100-unit model from the beam's start to the hit.
    static Vector3 GetBeamScale(const Vector3& scale, const Vector3& beamStart, const Vector3& origin,
                                const Vector3& forward, float distance);
    RQObject* GetLaser() const { return mLaser; }

    int GetHeadIndex() const { return mHeadIndex; }
    int GetTurnIndex() const { return mTurnIndex; }
    float GetTurnTimer() const { return mTurnTimer; }

protected:
    void OnUpdate(float deltaTime) override;

private:
    // Stretches the beam to the nearest thing in front of the head.
    void UpdateBeam();

    RQObject* mLaser = nullptr;
    int mHeadIndex = 0;
    int mTurnIndex = 2;
    float mTurnDuration = 2.0f;
    float mTurnTimer = 0.0f;
};
