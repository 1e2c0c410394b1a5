#pragma once
#include <cstdint>
#include <string>

#include "Actor.h"
#include "Animator.h"
#include "SceneRaycastResult.h"
#include "Vector2.h"
#include "Vector3.h"

class Animation;
class PersistState;
class RQActor;
class RQObject;

// The bridge of nine floating tiles that appear and vanish in a timed pattern; the player
// character crosses it by jumps between visible tiles.
class Bridge : public Actor
{
public:
    // The animations of one jump by the cell difference; a fall when not allowed.
    struct JumpAnimations
    {
        bool allowed = false;
        bool sideways = false;
        std::string turn;
        std::string jump;
        std::string turnBack;
    };
    static JumpAnimations GetJumpAnimations(int dx, int dz);

    enum TileState : int32_t { Idle = 0, Glint = 1, Glow = 2, Sleep = 3 };

    Bridge();
    ~Bridge() override;

    void OnPersist(PersistState& ps);

    void JumpToTile(int target);
    void Die(bool bishopFall);
    void ResetOnDeath();
    bool AtPuzzleStart() const;

    void SetTilePosition(int tile, int column, int row);
    void GlintTile(int tile);
    void GlowTile(int tile);
    void SleepTile(int tile, float seconds);
    void StartTilePattern();

    void UpdateTiles(float deltaTime);
    void UpdateInteract();
    // The pointing step with what the ray under the mouse found; released: the left button
    // went up this frame.
    void InteractWith(const SceneRaycastResult& result, bool released);

    int32_t GetRowieTileIndex() const { return mRowieTileIndex; }
    bool GetRowieStartedPuzzle() const { return mRowieStartedPuzzle; }
    bool IsJumping() const { return mJumping; }
    int32_t GetTileState(int tile) const;
    float GetTileTimer(int tile) const;
    float GetTileDuration(int tile) const;

protected:
    void OnUpdate(float deltaTime) override;

private:
    struct Tile
    {
        RQObject* object = nullptr;
        Vector2 cell;
        Animation* glint = nullptr;
        Animation* glow = nullptr;
        int32_t state = Idle;
        float timer = 0.0f;
        float duration = 0.0f;
        int32_t lastSampledFrame = -1;
    };

    // The tile index of a hit object, 10 for the far end's hit object, else -1.
    int GetTarget(const RQObject* object) const;
    bool ValidTile(int tile) const { return tile >= 0 && tile < 9; }
    void StartTile(int tile, int32_t state, Animation* animation);
    void SampleTile(Tile& tile, Animation* animation);
    void PlayStep(Animation* animation, const std::function<void()>& next);
    void EndJump();

    RQActor* mEgo = nullptr;
    bool mRowieStartedPuzzle = false;
    int32_t mRowieTileIndex = -1;
    bool mJumping = false;
    bool mMoving = false;
    int32_t mJumpTargetIndex = -1;
    Vector3 mJumpTargetPosition;
    Tile mTiles[9];
    AnimParams mJumpParams;
};
