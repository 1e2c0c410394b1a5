/*
 * Runs a timed crossing over nine tiles that cycle between hidden and shown. An update starts the
 * first tile once the ego stands at the start, drifts the ego towards its landing spot, advances
 * the tiles, then turns the mouse into a jump, a step back or a death. A jump is a chain of
 * animation callbacks that changes the ego's tile index in its landing step. The tile cycle, the
 * input and the death check all read that index: -1 is off the bridge, 0 to 8 a tile and 10 the
 * far side.
 */
#include "Bridge.h"

#include <cmath>
#include <iostream>

#include "Animation.h"
#include "AssetManager.h"
#include "CursorManager.h"
#include "GameCamera.h"
#include "GameProgress.h"
#include "Heading.h"
#include "PersistState.h"
#include "RQActor.h"
#include "RQObject.h"
#include "Scene.h"
#include "SceneFunctions.h"
#include "SceneManager.h"
#include "StringUtil.h"

namespace
{
const Vector3 kOrigin(-125.0f, 0.0f, -180.0f);
// A point on the floor plane: the y of this Vector2 is the world z.
const Vector2 kStartPuzzlePosition(-78.0f, -220.0f);
const float kCellSize = 45.0f;
// Column and row by tile index. No two tiles share a row, so this layout asks for no sideways
// jump.
const int kTileCells[9][2] = { {1, 0}, {2, 1}, {0, 2}, {0, 4}, {1, 5}, {2, 7}, {0, 8}, {0, 9}, {1, 10} };

// Cell (2, 1) gives x = -125 + 2 * 45 = -35 and z = -180 + 45 = -135.
Vector3 CellPosition(float column, float row)
{
    return kOrigin + Vector3(kCellSize * column, 0.0f, kCellSize * row);
}

// Length in seconds: 30 frames at 15 per second give 2. A missing animation or a rate of zero
// gives 0 instead of a division by zero.
float AnimationLength(Animation* animation)
{
    if(animation == nullptr || animation->GetFramesPerSecond() <= 0)
    {
        return 0.0f;
    }
    return static_cast<float>(animation->GetFrameCount()) / static_cast<float>(animation->GetFramesPerSecond());
}

}

// The offset is target cell minus current cell. The ego faces the higher rows between jumps, so
// each turn starts from there and turnBack undoes it. From tile 1 at (2, 1) to tile 2 at (0, 2)
// the offset is (-2, 1): RwnTe1TurnCC63, RWNTE5JUMP26QUADE, then RwnTe1TurnC63.
Bridge::JumpAnimations Bridge::GetJumpAnimations(int dx, int dz)
{
    JumpAnimations a;
    auto set = [&a](const char* turn, const char* jump, const char* turnBack) {
        a.allowed = true;
        a.turn = turn;
        a.jump = jump;
        a.turnBack = turnBack;
    };
    if(dx == 0 && dz == 0)
    {
        return a;
    }
    if(dz == 0)
    {
        // The animation names stay empty, so the turn and jump steps are skipped and the ego just
        // drifts across.
        a.allowed = true;
        a.sideways = true;
    }
    else if(dx == 0)
    {
        const char* jump = std::abs(dz) >= 2 ? "RWNTE5JUMP02SQ" : "RWNTE5JUMP01SQ";
        if(dz > 0) { set("", jump, ""); }
        else { set("RWNTE1TURNC180", jump, "RWNTE1TURNCC180"); }
    }
    else if(dx == dz)
    {
        if(dx > 0) { set("RWNTE1TURNC45", "RWNTE5JUMP01SQ", "RWNTE1TURNCC45"); }
        else { set("RWNTE1TURNCC135", "RWNTE5JUMP01SQ", "RWNTE1TURNC135"); }
    }
    else
    {
        static const struct { int dx; int dz; const char* turn; const char* turnBack; } kKnight[] = {
            { 1, 2, "RwnTe1TurnC26", "RwnTe1TurnCC26" },   { -1, 2, "RwnTe1TurnCC26", "RwnTe1TurnC26" },
            { 2, 1, "RwnTe1TurnC63", "RwnTe1TurnCC63" },   { -2, 1, "RwnTe1TurnCC63", "RwnTe1TurnC63" },
            { 2, -1, "RwnTe1TurnC116", "RwnTe1TurnCC116" }, { -2, -1, "RwnTe1TurnCC116", "RwnTe1TurnC116" },
            { 1, -2, "RwnTe1TurnC153", "RwnTe1TurnCC153" }, { -1, -2, "RwnTe1TurnCC153", "RwnTe1TurnC153" },
        };
        // An offset with no row here, such as (3, 1), leaves allowed false, which JumpToTile turns
        // into a death.
        for(const auto& k : kKnight)
        {
            if(k.dx == dx && k.dz == dz)
            {
                set(k.turn, "RWNTE5JUMP26QUADE", k.turnBack);
            }
        }
    }
    return a;
}

Bridge::Bridge()
{
    Scene* scene = gSceneManager.GetScene();
    mEgo = scene != nullptr ? scene->GetEgo() : nullptr;
    mJumpParams.allowMove = true;
    for(int i = 0; i < 9; ++i)
    {
        // Asset names count from 1, so tile 0 uses te5sq01, TE5GLINT01.ANM and TE5GLOW01.ANM.
        const std::string digit = std::to_string(i + 1);
        Tile& tile = mTiles[i];
        tile.object = scene != nullptr ? scene->GetSceneObjectByModelName("te5sq0" + digit) : nullptr;
        tile.glint = gAssetManager.LoadAnimation("TE5GLINT0" + digit + ".ANM", AssetScope::Scene);
        tile.glow = gAssetManager.LoadAnimation("TE5GLOW0" + digit + ".ANM", AssetScope::Scene);
        SetTilePosition(i, kTileCells[i][0], kTileCells[i][1]);
    }
}

Bridge::~Bridge() = default;

int32_t Bridge::GetTileState(int tile) const { return ValidTile(tile) ? mTiles[tile].state : Idle; }
float Bridge::GetTileTimer(int tile) const { return ValidTile(tile) ? mTiles[tile].timer : 0.0f; }
float Bridge::GetTileDuration(int tile) const { return ValidTile(tile) ? mTiles[tile].duration : 0.0f; }

void Bridge::OnPersist(PersistState& ps)
{
    ps.Xfer("mRowieStartedPuzzle", mRowieStartedPuzzle);
    ps.Xfer("mRowieTileIndex", mRowieTileIndex);
    for(Tile& tile : mTiles)
    {
        ps.Xfer("", tile.state);
        ps.Xfer("", tile.timer);
        ps.Xfer("", tile.duration);
        ps.Xfer("", tile.lastSampledFrame);
    }
    if(ps.IsLoading())
    {
        // Values from a damaged save are brought back to ones the bridge can stand on.
        if(mRowieTileIndex != 10 && (mRowieTileIndex < -1 || mRowieTileIndex > 8))
        {
            mRowieTileIndex = -1;
        }
        for(Tile& tile : mTiles)
        {
            if(tile.state < Idle || tile.state > Sleep)
            {
                tile.state = Idle;
            }
        }
        // A jump lives in pending callbacks, which are not saved, so a load settles on the ego
        // standing at the stored index.
        mJumping = false;
        mMoving = false;
        mJumpTargetIndex = -1;
    }
}

// True within 20 units of the start point (400 is 20 squared). Height is left out of the distance.
bool Bridge::AtPuzzleStart() const
{
    if(mEgo == nullptr)
    {
        return false;
    }
    const Vector3 p = mEgo->GetTransform()->GetLocalPosition();
    const float dx = p.x - kStartPuzzlePosition.x;
    const float dz = p.z - kStartPuzzlePosition.y;
    return dx * dx + dz * dz <= 400.0f;
}

void Bridge::SetTilePosition(int tile, int column, int row)
{
    if(!ValidTile(tile))
    {
        return;
    }
    mTiles[tile].cell = Vector2(static_cast<float>(column), static_cast<float>(row));
    if(mTiles[tile].object != nullptr)
    {
        mTiles[tile].object->GetTransform()->SetPosition(CellPosition(static_cast<float>(column), static_cast<float>(row)));
    }
}

// Callers check the index first. Setting lastSampledFrame to -1 makes SampleTile begin again at
// frame 0.
void Bridge::StartTile(int tile, int32_t state, Animation* animation)
{
    Tile& t = mTiles[tile];
    t.state = state;
    t.timer = 0.0f;
    t.duration = AnimationLength(animation);
    t.lastSampledFrame = -1;
}

void Bridge::GlintTile(int tile)
{
    if(ValidTile(tile)) { StartTile(tile, Glint, mTiles[tile].glint); }
}

void Bridge::GlowTile(int tile)
{
    if(ValidTile(tile)) { StartTile(tile, Glow, mTiles[tile].glow); }
}

void Bridge::SleepTile(int tile, float seconds)
{
    if(!ValidTile(tile))
    {
        return;
    }
    mTiles[tile].state = Sleep;
    mTiles[tile].timer = 0.0f;
    mTiles[tile].duration = seconds;
}

// Staggers tiles 1 to 8: tile 7 wakes after 0.01 seconds, tile 1 after 5. Tile 0 is left out
// because the ego is landing on it.
void Bridge::StartTilePattern()
{
    const float durations[8] = { 5.0f, 3.0f, 6.0f, 3.2f, 0.5f, 2.0f, 0.01f, 0.8f };
    for(int i = 0; i < 8; ++i)
    {
        SleepTile(i + 1, durations[i]);
    }
}

// Samples each frame passed since the last call, so a slow update skips none. At 10 frames per
// second, with timer 0.5 and frame 3 sampled last, it plays frames 4 and 5.
void Bridge::SampleTile(Tile& tile, Animation* animation)
{
    Scene* scene = gSceneManager.GetScene();
    if(animation == nullptr || animation->GetFramesPerSecond() <= 0 || scene == nullptr || scene->GetAnimator() == nullptr)
    {
        return;
    }
    const int frame = static_cast<int>(tile.timer * static_cast<float>(animation->GetFramesPerSecond()));
    for(int f = tile.lastSampledFrame + 1; f <= frame && f < animation->GetFrameCount(); ++f)
    {
        scene->GetAnimator()->Sample(animation, f);
        tile.lastSampledFrame = f;
    }
}

// By itself a tile alternates between Glint and Sleep. Glow comes from a landing, and Idle ends
// only through a call from outside this loop.
void Bridge::UpdateTiles(float deltaTime)
{
    for(int i = 0; i < 9; ++i)
    {
        Tile& tile = mTiles[i];
        if(tile.object != nullptr)
        {
            // Uses the state from before the switch, so a change made there shows one update
            // later.
            tile.object->SetActive(tile.state == Glint || tile.state == Glow);
        }
        tile.timer += deltaTime;
        switch(tile.state)
        {
        case Glint:
            SampleTile(tile, tile.glint);
            // The tile being jumped to stays in Glint past its time, so it cannot vanish before
            // the landing starts its glow.
            if(tile.timer >= tile.duration && i != mJumpTargetIndex)
            {
                SleepTile(i, 2.0f);
            }
            break;
        case Sleep:
            // Timers run on while the ego is away, so tile 0 can glint as soon as the ego is back
            // at the start.
            if(mRowieTileIndex == -1 && !AtPuzzleStart())
            {
                break;
            }
            // Until the first landing only tile 0 cycles.
            if(tile.timer >= tile.duration && (i == 0 || mRowieTileIndex >= 0))
            {
                GlintTile(i);
            }
            break;
        case Glow:
            SampleTile(tile, tile.glow);
            if(tile.timer >= tile.duration)
            {
                SleepTile(i, 2.0f);
                // An ego already jumping away survives the end of the glow; one still standing
                // there falls.
                if(!mJumping && i == mRowieTileIndex)
                {
                    Die(false);
                }
            }
            break;
        default:
            break;
        }
    }
}

void Bridge::UpdateInteract()
{
    GameCamera* camera = SceneFunctions::EnableSceneInteract();
    if(camera == nullptr || !camera->IsSceneInteractAllowed())
    {
        return;
    }
    // The scene's own clicks are off while the ego is on the bridge.
    camera->SetSceneInteractEnabled(mRowieTileIndex == -1);
    // Input waits for EndJump, so a second click cannot start a new chain over a running one.
    if(mJumping)
    {
        return;
    }
    InteractWith(gSceneManager.GetScene()->Raycast(camera->GetSceneRayAtMousePos(), false), SceneFunctions::IsLeftButtonReleased());
}

int Bridge::GetTarget(const RQObject* object) const
{
    if(object == nullptr)
    {
        return -1;
    }
    for(int i = 0; i < 9; ++i)
    {
        if(mTiles[i].object == object)
        {
            return i;
        }
    }
    return StringUtil::EqualsIgnoreCase(object->GetName(), "te5hittestend") ? 10 : -1;
}

// Off the bridge only tile 0 responds. On it, a click on any other tile or the far end is passed
// on without a reach check; JumpToTile decides whether it means a fall.
void Bridge::InteractWith(const SceneRaycastResult& result, bool released)
{
    const int target = GetTarget(result.object);
    if(mRowieTileIndex == -1)
    {
        if(target == 0)
        {
            gCursorManager.UseRedHighlightCursor(1);
            if(released)
            {
                JumpToTile(0);
            }
        }
        return;
    }
    if(target != -1 && target != mRowieTileIndex)
    {
        gCursorManager.UseRedHighlightCursor(1);
        if(released)
        {
            JumpToTile(target);
        }
        return;
    }
    gCursorManager.UseDefaultCursor(0);
    if(!released)
    {
        return;
    }
    // Floors are matched by hit name because bare geometry carries no object.
    if(StringUtil::EqualsIgnoreCase(result.hit.name, "te5_floor"))
    {
        // The start counts as cell (1, -1), so tiles 0 and 1 are at offsets (0, -1) and (-1, -2),
        // which both have animations.
        if(mRowieTileIndex == 0 || mRowieTileIndex == 1)
        {
            JumpToTile(-1);
        }
    }
    else if(StringUtil::EqualsIgnoreCase(result.hit.name, "te5_hittest_floor"))
    {
        Die(true);
    }
}

void Bridge::OnUpdate(float deltaTime)
{
    if(AtPuzzleStart())
    {
        // The flag is persisted, so a load does not bring the script call back.
        if(!mRowieStartedPuzzle)
        {
            mRowieStartedPuzzle = true;
            SceneFunctions::CallSheep("TE5", "PreFirstJump$", nullptr);
        }
        // Starts the first cycle; after that UpdateTiles keeps tile 0 going.
        if(mTiles[0].state == Idle)
        {
            GlintTile(0);
        }
    }
    if(mMoving && mEgo != nullptr)
    {
        // Covers a share of the remaining gap, a tenth of it at 0.1 seconds, so it slows down near
        // the target. EndJump sets the exact spot.
        mEgo->SetPosition(Vector3::Lerp(mEgo->GetTransform()->GetLocalPosition(), mJumpTargetPosition, deltaTime));
    }
    UpdateTiles(deltaTime);
    UpdateInteract();
}

// The reset waits for the script's callback, so the ego's tile index still stands while the death
// script runs.
void Bridge::Die(bool bishopFall)
{
    SceneFunctions::CallSheep("TE5", bishopFall ? "BishopFallDie$" : "FallDie$", SceneFunctions::WhileSceneCurrent([this]() { ResetOnDeath(); }));
}

// Tile states are left alone; the next landing on tile 0 restarts tiles 1 to 8 through
// StartTilePattern.
void Bridge::ResetOnDeath()
{
    mRowieTileIndex = -1;
    mJumping = false;
    mJumpTargetIndex = -1;
    if(mEgo != nullptr)
    {
        mEgo->StopAnimation(nullptr);
    }
}

// Plays one link of the jump chain, then calls next. With no animation or animator it calls next
// at once, so an absent step cannot stall the chain.
void Bridge::PlayStep(Animation* animation, const std::function<void()>& next)
{
    Scene* scene = gSceneManager.GetScene();
    if(animation == nullptr || scene == nullptr || scene->GetAnimator() == nullptr)
    {
        next();
        return;
    }
    mJumpParams.animation = animation;
    scene->GetAnimator()->Start(mJumpParams, SceneFunctions::WhileSceneCurrent(next));
}

// The chain is turn, jump, landing step, stand, turn back, EndJump. Refused jumps return before
// mJumping is set, so they leave the jump state as it was.
void Bridge::JumpToTile(int target)
{
    if(target != -1 && target != 10 && !ValidTile(target))
    {
        return;
    }
    Scene* scene = gSceneManager.GetScene();
    Animation* stand = gAssetManager.LoadAnimation("RWNTE5STAND", AssetScope::Scene);

    Vector2 cell;
    Vector3 landing;
    if(target == -1)
    {
        // Neither end has a tile, so each gets a cell one row outside the tiles. That lets
        // GetJumpAnimations handle them by offset like any other target.
        cell = Vector2(1.0f, -1.0f);
        landing = Vector3(kStartPuzzlePosition.x, 0.0f, kStartPuzzlePosition.y);
    }
    else if(target == 10)
    {
        cell = Vector2(1.0f, 11.0f);
        landing = (mTiles[8].object != nullptr ? mTiles[8].object->GetTransform()->GetLocalPosition() : CellPosition(1.0f, 10.0f)) +
                  Vector3(0.0f, 0.0f, kCellSize);
    }
    else
    {
        cell = mTiles[target].cell;
        landing = mTiles[target].object != nullptr ? mTiles[target].object->GetTransform()->GetLocalPosition()
                                                   : CellPosition(cell.x, cell.y);
    }
    landing.y += 2.0f;

    std::string turn;
    std::string jump;
    std::string turnBack;
    if(mRowieTileIndex == -1)
    {
        if(target != 0)
        {
            return;
        }
        jump = "RWNTE5JUMP01SQ";
        if(mEgo != nullptr)
        {
            mEgo->SetHeading(Heading::FromDegrees(0.0f));
            mEgo->SetPosition(mEgo->GetTransform()->GetLocalPosition() + Vector3(0.0f, 2.0f, 0.0f));
        }
        if(scene != nullptr)
        {
            scene->SetCameraPosition("TILES");
        }
    }
    else if(ValidTile(mRowieTileIndex))
    {
        const Vector2 from = mTiles[mRowieTileIndex].cell;
        const JumpAnimations a = GetJumpAnimations(static_cast<int>(cell.x - from.x), static_cast<int>(cell.y - from.y));
        if(!a.allowed)
        {
            Die(true);
            return;
        }
        if(a.sideways)
        {
            std::cout << "Left/right jump during bridge puzzle!?\n";
        }
        turn = a.turn;
        jump = a.jump;
        turnBack = a.turnBack;
    }

    // While the chain runs, mJumpTargetIndex holds the target in Glint, and mJumping blocks input
    // and the fall check.
    mJumpTargetPosition = landing;
    mJumpTargetIndex = target;
    mJumping = true;
    auto load = [](const std::string& name) {
        // An empty name stands for a step this jump does not have; PlayStep passes over the null.
        return name.empty() ? nullptr : gAssetManager.LoadAnimation(name, AssetScope::Scene);
    };
    Animation* turnAnim = load(turn);
    Animation* jumpAnim = load(jump);
    Animation* turnBackAnim = load(turnBack);
    PlayStep(turnAnim, [this, jumpAnim, stand, turnBackAnim, target]() {
        PlayStep(jumpAnim, [this, stand, turnBackAnim, target]() {
            // Must be tested before mRowieTileIndex changes below, or the first landing would go
            // unnoticed and tiles 1 to 8 would not start.
            if(mRowieTileIndex == -1)
            {
                StartTilePattern();
            }
            mJumpTargetIndex = -1;
            mRowieTileIndex = target;
            // Does nothing for -1 and 10, which are not tiles.
            GlowTile(target);
            mMoving = true;
            PlayStep(stand, [this, turnBackAnim]() {
                PlayStep(turnBackAnim, [this]() { EndJump(); });
            });
        });
    });
}

void Bridge::EndJump()
{
    mJumping = false;
    mMoving = false;
    if(mEgo != nullptr)
    {
        // The turn animations assume this heading at the start of a jump.
        mEgo->SetHeading(Heading::FromDegrees(0.0f));
        mEgo->SetPosition(mJumpTargetPosition);
    }
    if(mRowieTileIndex == 10)
    {
        Scene* scene = gSceneManager.GetScene();
        if(scene != nullptr)
        {
            scene->SetCameraPosition("SOLVED");
        }
        // Set before the script is called, so the script can already read it.
        gGameProgress.mGameFlags.Set("CrossedBridge");
        SceneFunctions::CallSheep("TE5", "RowieCrossedBridge$", nullptr);
    }
}
