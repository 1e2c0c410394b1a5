#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Rect.h"
#include "Vector2.h"
#include "Vector3.h"

class PersistState;
class Texture;
class Walker;

// A scene's walk mask laid over the floor plane: the palette index of each texel is the
// region of that spot of floor. Answers walkability, finds the nearest walkable point and
// paths, keeps the script-controlled obstacles and the walkers standing on it.
//
// Texture positions are in texels, x growing with world x and y growing toward world -z.
// Paths are ordered from the destination (first) to the start (last).
//
// A mask without a texture, with an empty texture or with a zero or non-finite world size
// counts as no walk mask at all: every region reads 0 and conversions give zero vectors.
class WalkerBoundary
{
public:
    WalkerBoundary();
    WalkerBoundary(Texture* texture, const Vector2& size, const Vector2& offset);

    void SetTexture(Texture* texture) { mTexture = texture; }
    Texture* GetTexture() const { return mTexture; }
    void SetSize(const Vector2& size) { mSize = size; }
    const Vector2& GetSize() const { return mSize; }
    void SetOffset(const Vector2& offset) { mOffset = offset; }
    const Vector2& GetOffset() const { return mOffset; }

    Vector2 WorldPosToTexturePos(const Vector3& p) const;
    Vector3 TexturePosToWorldPos(Vector2 t) const;

    int GetRegionIndex(const Vector3& p) const;
    int GetRegionForTexturePos(const Vector2& t) const;

    bool IsTexturePosWalkable(const Vector2& t) const;
    bool IsWorldPosWalkable(const Vector3& p) const;

    // (0, 0) when no walkable texel lies within reach (about 100 texels).
    Vector2 FindNearestWalkableTexturePosToWorldPos(const Vector3& p) const;
    // p itself when it is walkable; otherwise the centre of the nearest walkable texel.
    Vector3 FindNearestWalkablePosition(const Vector3& p) const;

    // False when the goal could not be reached; the path then leads to the closest point
    // the search reached. Heights of the path points are 0.
    bool FindPath(const Vector3& from, const Vector3& to, std::vector<Vector3>& path);
    bool FindPathBFS(const Vector2& start, const Vector2& goal, std::vector<Vector2>& path, int step) const;
    bool FindPathAStar(const Vector2& start, const Vector2& goal, std::vector<Vector2>& path) const;

    // worldRect: x, y the minimum world x and z; width and height along x and z.
    void SetUnwalkableRect(const std::string& name, const Rect& worldRect);
    void ClearUnwalkableRect(const std::string& name);
    void SetRegionBlocked(int regionA, int regionB, bool blocked);

    void AddWalker(Walker* walker);
    void RemoveWalker(Walker* walker);
    const std::vector<Walker*>& GetWalkers() const { return mWalkers; }

    void DrawUnwalkableAreas();

    // Blocked regions and unwalkable rectangles, binary saves only.
    void OnPersist(PersistState& ps);

    struct UnwalkableRect
    {
        std::string name;
        Rect rect;

        void OnPersist(PersistState& ps);
    };
    const std::set<int32_t>& GetBlockedRegions() const { return mBlockedRegions; }
    const std::vector<UnwalkableRect>& GetUnwalkableRects() const { return mUnwalkableRects; }
    int GetPathFindingStep() const { return mPathFindingStep; }

private:
    // A texture with texels and a usable world size.
    bool HasMask() const;
    uint32_t GetWidth() const;
    uint32_t GetHeight() const;
    // Region lookup of a texel known to lie inside the mask.
    int GetRegionAt(uint32_t x, uint32_t y) const;
    bool IsWalkableAt(uint32_t x, uint32_t y) const;
    // The walk test of a texel of that region at those texture coordinates.
    bool PassesObstacles(int region, float x, float y) const;
    bool IsRegionBlocked(int region) const;
    void RebuildBlockedTable();
    // Steps one texel at a time from (x, y) toward (toX, toY); every texel after a step must
    // be walkable and, with avoidEdges, outside the edge band of region indices.
    bool CanStepTo(int64_t x, int64_t y, int64_t toX, int64_t toY, bool avoidEdges) const;

    Texture* mTexture = nullptr;
    Vector2 mSize;
    Vector2 mOffset;
    std::set<int32_t> mBlockedRegions { 255, 9, 8 };
    std::vector<UnwalkableRect> mUnwalkableRects;
    std::vector<Walker*> mWalkers;
    int32_t mPathFindingStep = 4;

    // Regions are palette indices, so a table kept beside the set answers the blocked test.
    bool mBlockedTable[256] = { };
};
