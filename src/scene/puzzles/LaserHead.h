#pragma once
#include <functional>

#include "Component.h"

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

    int GetHeadIndex() const { return mHeadIndex; }
    int GetTurnIndex() const { return mTurnIndex; }
    float GetTurnTimer() const { return mTurnTimer; }

protected:
    void OnUpdate(float deltaTime) override;

private:
    RQObject* mLaser = nullptr;
    int mHeadIndex = 0;
    int mTurnIndex = 2;
    float mTurnDuration = 2.0f;
    float mTurnTimer = 0.0f;
};
