/*
 * Tracks an 8 by 8 board where landings put out sword tiles and open trapdoors. Each update casts
 * a ray under the mouse and writes the pointed tile and the kind of move to game variables for the
 * scripts. In return the scripts store the ego's tile in Te1RowieRow and Te1RowieColumn, and the
 * landing and takeoff effects act on that tile or do nothing when it is off the board. Reset has
 * to run before play, because it is what arms the trap tiles.
 */
#include "Chessboard.h"

#include <cstdlib>

#include "ActionManager.h"
#include "Animator.h"
#include "AssetManager.h"
#include "AudioManager.h"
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
#include "Timers.h"

namespace
{
// Pairs are row, column. The two sword tables share no tile and hold 16 together, the total that
// Landed waits for.
const int kWhiteSwords[8][2] = { {0, 3}, {1, 2}, {2, 1}, {3, 0}, {4, 7}, {5, 6}, {6, 5}, {7, 4} };
const int kBlackSwords[8][2] = { {0, 4}, {1, 5}, {2, 6}, {3, 7}, {4, 0}, {5, 1}, {6, 2}, {7, 3} };
// No trap is also a sword tile, so after a reset each sword tile starts at count 0.
const int kTraps[12][2] = { {3, 1}, {4, 1}, {1, 3}, {1, 4}, {6, 3}, {6, 4},
                            {3, 3}, {3, 4}, {4, 3}, {4, 4}, {3, 6}, {4, 6} };

bool OnBoard(int row, int column)
{
    return row >= 0 && row < 8 && column >= 0 && column < 8;
}

bool InTable(const int table[8][2], int row, int column)
{
    for(int i = 0; i < 8; ++i)
    {
        if(table[i][0] == row && table[i][1] == column) { return true; }
    }
    return false;
}

int Sign(int v) { return (v > 0) - (v < 0); }

int Clamp2(int v) { return v > 2 ? 2 : (v < -2 ? -2 : v); }

void PlaySound(const char* name)
{
    Audio* audio = gAssetManager.LoadAudio(name, AssetScope::Scene);
    if(audio != nullptr)
    {
        gAudioManager.PlaySFX(audio, nullptr);
    }
}
}

Chessboard::Chessboard() : Actor("Chessboard")
{
}

Chessboard::~Chessboard()
{
    // Takeoff's timers capture this, so they must be gone before the board is.
    Timers::CancelTimers(this);
}

bool Chessboard::IsWhiteSwordTile(int row, int column) { return InTable(kWhiteSwords, row, column); }
bool Chessboard::IsBlackSwordTile(int row, int column) { return InTable(kBlackSwords, row, column); }

// The letter is the column and the digit is the row counted from 1: row 1, column 3 gives
// te1floord2.
std::string Chessboard::GetTileModelName(int row, int column)
{
    std::string name = "te1floor";
    name.push_back(static_cast<char>('a' + column));
    name.push_back(static_cast<char>('1' + row));
    return name;
}

bool Chessboard::ParseTileModelName(const std::string& name, int& row, int& column)
{
    // Both the letter and the digit must be there and on the board.
    if(name.size() < 10 || !StringUtil::EqualsIgnoreCase(name.substr(0, 8), "te1floor"))
    {
        return false;
    }
    const int c = name[8] - 'a';
    const int r = name[9] - '1';
    if(!OnBoard(r, c))
    {
        return false;
    }
    // Written only on success, so a caller's values survive a name that does not match.
    row = r;
    column = c;
    return true;
}

int32_t Chessboard::GetMoveType(int row, int column, int egoRow, int egoColumn)
{
    if(egoRow < 0)
    {
        return row == 0 ? 1 : 2;
    }
    const int dr = std::abs(row - egoRow);
    const int dc = std::abs(column - egoColumn);
    // Two non-zero parts that add up to 3 can only be 1 and 2. A straight move of 3 is ruled out
    // by its zero part.
    return (dr > 0 && dc > 0 && dr + dc == 3) ? 1 : 2;
}

// Far offsets are drawn in to the grid but keep their kind: straight, diagonal, or longer along
// one side. A row offset of 1 and column offset of -3 become 1 and -2, giving 5 * 3 + 0 = 15.
// Offset (3, 3) becomes (1, 1), giving 5 * 3 + 3 = 18.
int32_t Chessboard::GetMoveCode(int rowOffset, int columnOffset)
{
    int r = 0;
    int s = 0;
    if(rowOffset == 0 || columnOffset == 0)
    {
        r = Clamp2(rowOffset);
        s = Clamp2(columnOffset);
    }
    else if(std::abs(rowOffset) == std::abs(columnOffset))
    {
        r = Sign(rowOffset);
        s = Sign(columnOffset);
    }
    else if(std::abs(rowOffset) > std::abs(columnOffset))
    {
        r = 2 * Sign(rowOffset);
        s = Sign(columnOffset);
    }
    else
    {
        r = Sign(rowOffset);
        s = 2 * Sign(columnOffset);
    }
    return 5 * (r + 2) + (s + 2);
}

int32_t Chessboard::GetTileCount(int row, int column) const
{
    return OnBoard(row, column) ? mTileCounts[row][column] : 0;
}

bool Chessboard::GetEgoTile(int& row, int& column)
{
    row = gGameProgress.GetGameVariable("Te1RowieRow");
    column = gGameProgress.GetGameVariable("Te1RowieColumn");
    return OnBoard(row, column);
}

void Chessboard::Reset(bool glow)
{
    // A tile of -1, -1 is off the board, so landing and takeoff do nothing until a script stores a
    // real tile.
    gGameProgress.SetGameVariable("Te1RowieRow", -1);
    gGameProgress.SetGameVariable("Te1RowieColumn", -1);
    gGameProgress.SetGameVariable("Te1MoveType", 1);
    gGameProgress.SetGameVariable("Te1TileState", 0);
    gGameProgress.mGameFlags.Clear("AllSwords");
    gGameProgress.SetGameVariable("Te1TileRow", 0);
    gGameProgress.SetGameVariable("Te1TileColumn", 0);
    for(int column = 0; column < 8; ++column)
    {
        for(int row = 0; row < 8; ++row)
        {
            SetTileVisible(row, column, true);
            SetSwordGlow(row, column, glow);
            mTileCounts[row][column] = 0;
        }
    }
    for(const auto& trap : kTraps)
    {
        // Has to follow the zeroing above. Starting at 2, a trap reaches 3 on its first landing
        // and opens at once, while other tiles survive theirs.
        mTileCounts[trap[0]][trap[1]] = 2;
    }
    gGameProgress.SetGameVariable("Te1SwordCount", 0);
    mSwordCount = 0;

    Scene* scene = gSceneManager.GetScene();
    if(scene != nullptr && scene->GetAnimator() != nullptr)
    {
        // Sampling frame 0 applies the animation's first pose.
        scene->GetAnimator()->Sample(gAssetManager.LoadAnimation("Te1GoDoor", AssetScope::Scene), 0);
    }
}

void Chessboard::Landed()
{
    int row = 0;
    int column = 0;
    // The scripts set the ego's tile before landing; off the board there is nothing to count.
    if(!GetEgoTile(row, column))
    {
        return;
    }
    // The first landing gives 1 and leaves the tile in place. A higher count opens it, whether
    // from a second landing or a trap's head start.
    const int32_t count = ++mTileCounts[row][column];
    gGameProgress.SetGameVariable("Te1TileState", count);
    if(count == 1)
    {
        // Reached only at count 1, so a sword tile adds to the total once between resets.
        if(SetSwordGlow(row, column, false))
        {
            PlaySound("TE1SWORDOFF.WAV");
            ++mSwordCount;
            gGameProgress.SetGameVariable("Te1SwordCount", mSwordCount);
            if(mSwordCount == 16)
            {
                gGameProgress.mGameFlags.Set("AllSwords");
            }
        }
    }
    else
    {
        OpenTrapdoor(row, column);
    }
}

// Tiles without a sword drop one second after the ego leaves, while sword tiles stay. Row and
// column are captured now because the variables may name another tile by the time the timer fires.
void Chessboard::Takeoff()
{
    int row = 0;
    int column = 0;
    if(!GetEgoTile(row, column) || IsWhiteSwordTile(row, column) || IsBlackSwordTile(row, column))
    {
        return;
    }
    // The board owns the timer, so it goes with the board and its scene.
    Timers::AddTimerSeconds(1.0f, SceneFunctions::WhileSceneCurrent([this, row, column]() { OpenTrapdoor(row, column); }), this);
}

// Opens the tile at once and, unlike Landed, leaves its count alone.
void Chessboard::HideCurrentTile()
{
    int row = 0;
    int column = 0;
    if(GetEgoTile(row, column))
    {
        OpenTrapdoor(row, column);
    }
}

void Chessboard::BadLand()
{
    HideCurrentTile();
}

void Chessboard::CenterEgo()
{
    Scene* scene = gSceneManager.GetScene();
    RQActor* ego = scene != nullptr ? scene->GetEgo() : nullptr;
    if(ego == nullptr)
    {
        return;
    }
    int row = 0;
    int column = 0;
    if(GetEgoTile(row, column))
    {
        RQObject* tile = scene->GetSceneObjectByModelName(GetTileModelName(row, column));
        if(tile != nullptr)
        {
            ego->SetPosition(tile->GetTransform()->GetLocalPosition());
        }
    }
    // Done even when the ego is off the board and its position was left alone.
    ego->SetHeading(Heading::FromDegrees(0.0f));
}

// The result tells whether this is a sword tile, not whether a texture was applied. Landed uses it
// to decide what counts as a sword.
bool Chessboard::SetSwordGlow(int row, int column, bool glow)
{
    const bool white = IsWhiteSwordTile(row, column);
    if(!white && !IsBlackSwordTile(row, column))
    {
        return false;
    }
    // The white texture stands for all four: they are loaded together on first need.
    if(mWhiteSwordTexture == nullptr)
    {
        mWhiteSwordTexture = gAssetManager.LoadTexture("TE1SWORDW.BMP", AssetScope::Scene);
        mBlackSwordTexture = gAssetManager.LoadTexture("TE1SWORDB.BMP", AssetScope::Scene);
        mWhiteSwordGlowTexture = gAssetManager.LoadTexture("TE1SWORDW_GLOW.BMP", AssetScope::Scene);
        mBlackSwordGlowTexture = gAssetManager.LoadTexture("TE1SWORDB_GLOW.BMP", AssetScope::Scene);
    }
    Texture* texture = white ? (glow ? mWhiteSwordGlowTexture : mWhiteSwordTexture)
                             : (glow ? mBlackSwordGlowTexture : mBlackSwordTexture);
    Scene* scene = gSceneManager.GetScene();
    if(scene != nullptr)
    {
        scene->ApplyTextureToSceneModel(GetTileModelName(row, column), texture);
    }
    return true;
}

void Chessboard::OpenTrapdoor(int row, int column)
{
    SetTileVisible(row, column, false);
    PlaySound("TE1TRAPDOOROPEN.WAV");
}

void Chessboard::SetTileVisible(int row, int column, bool visible)
{
    Scene* scene = gSceneManager.GetScene();
    if(scene != nullptr && OnBoard(row, column))
    {
        scene->SetSceneModelVisibility(GetTileModelName(row, column), visible);
    }
}

// Only the counts are handled here; the ego's tile lives in game variables.
void Chessboard::OnPersist(PersistState& ps)
{
    for(auto& row : mTileCounts)
    {
        for(int32_t& count : row)
        {
            ps.Xfer("", count);
        }
    }
    ps.Xfer("mSwordCount", mSwordCount);
}

bool Chessboard::PointAt(const std::string& objectName, const std::string& hitName, bool released)
{
    const int egoRow = gGameProgress.GetGameVariable("Te1RowieRow");
    const int egoColumn = gGameProgress.GetGameVariable("Te1RowieColumn");
    int row = 0;
    int column = 0;
    // Any other object leaves the variables at the last tile pointed at.
    if(ParseTileModelName(objectName, row, column))
    {
        gGameProgress.SetGameVariable("Te1TileRow", row);
        gGameProgress.SetGameVariable("Te1TileColumn", column);
        gGameProgress.SetGameVariable("Te1MoveType", GetMoveType(row, column, egoRow, egoColumn));
        // Off the board there is no tile to measure an offset from, so the move code keeps its old
        // value.
        if(egoRow >= 0)
        {
            gGameProgress.SetGameVariable("Te1MoveCode", GetMoveCode(row - egoRow, column - egoColumn));
        }
    }

    // On the board, the floor between and around the tiles takes no normal clicks.
    if(egoRow >= 0)
    {
        // A click on this floor also counts as a jump. It replaces any move type set above and
        // starts the action here, so false is returned to keep the scene from handling the same
        // click.
        if(StringUtil::EqualsIgnoreCase(hitName, "te1tilefloor"))
        {
            if(released)
            {
                gGameProgress.SetGameVariable("Te1MoveType", egoRow == 0 ? 1 : 2);
                gActionManager.ExecuteAction("SCENE", "JUMP", nullptr);
            }
            return false;
        }
        if(StringUtil::EqualsIgnoreCase(hitName, "te1_hittestfloor") ||
           StringUtil::EqualsIgnoreCase(hitName, "te1flooredges") ||
           StringUtil::EqualsIgnoreCase(hitName, "te1_floorstand"))
        {
            return false;
        }
    }
    return true;
}

void Chessboard::OnUpdate(float)
{
    // Pointing pauses while an action is offered or playing, so the tile and move variables do not
    // change under it.
    if(gActionManager.IsActionBarShowing() || gActionManager.IsActionPlaying())
    {
        return;
    }
    GameCamera* camera = SceneFunctions::EnableSceneInteract();
    if(camera == nullptr)
    {
        return;
    }
    const SceneRaycastResult result = gSceneManager.GetScene()->Raycast(camera->GetSceneRayAtMousePos(), true);
    // An empty name parses as no tile, but the hit name is still tested, so bare floor gets its
    // own handling.
    const std::string objectName = result.object != nullptr ? result.object->GetName() : std::string();
    camera->SetSceneInteractEnabled(PointAt(objectName, result.hit.name, SceneFunctions::IsLeftButtonReleased()));
}
