#pragma once
#include <cstdint>
#include <string>

#include "Actor.h"

class PersistState;
class Texture;

// The board of 8 x 8 tiles that the player character crosses by scripted jumps. It tells
// the scripts, through game variables, which tile the mouse points at and what kind of
// jump that is, and performs the tile effects the scripts ask for.
class Chessboard : public Actor
{
public:
    Chessboard();
    ~Chessboard() override;

    void Reset(bool glow);
    void Landed();
    void Takeoff();
    void HideCurrentTile();
    void BadLand();
    void CenterEgo();

    static bool IsWhiteSwordTile(int row, int column);
    static bool IsBlackSwordTile(int row, int column);
    bool SetSwordGlow(int row, int column, bool glow);
    void OpenTrapdoor(int row, int column);
    void SetTileVisible(int row, int column, bool visible);
    static std::string GetTileModelName(int row, int column);

    void OnPersist(PersistState& ps);

    // The tile of a "te1floor<column letter><row digit>" object name; false for any other
    // name or a letter or digit off the board.
    static bool ParseTileModelName(const std::string& name, int& row, int& column);
    // 1 for an L-shaped jump from the ego's tile (or a tile of row 0 while the ego is off
    // the board), 2 for anything else.
    static int32_t GetMoveType(int row, int column, int egoRow, int egoColumn);
    // The cell of a 5 x 5 grid centred on the ego's tile (12) that the offset falls in.
    static int32_t GetMoveCode(int rowOffset, int columnOffset);

    // The pointing step of a frame, given the name of the object under the mouse and of the
    // nearest hit (empty: none) and whether the left button went up; whether the scene's
    // normal click handling stays allowed.
    bool PointAt(const std::string& objectName, const std::string& hitName, bool released);

    int32_t GetTileCount(int row, int column) const;
    int32_t GetSwordCount() const { return mSwordCount; }

protected:
    void OnUpdate(float deltaTime) override;

private:
    // The ego's tile from the script variables; false when off the board.
    static bool GetEgoTile(int& row, int& column);

    int32_t mTileCounts[8][8] = {};
    int32_t mSwordCount = 0;
    Texture* mWhiteSwordTexture = nullptr;
    Texture* mBlackSwordTexture = nullptr;
    Texture* mWhiteSwordGlowTexture = nullptr;
    Texture* mBlackSwordGlowTexture = nullptr;
};
