/*
 * Answers where characters can stand on a palette-indexed mask, and finds routes across it. World
 * points become texels, a texel's region is checked against the blocked regions, then against the
 * named rectangles and the discs around registered walkers. FindPath moves both ends to walkable
 * texels, runs FindPathBFS on a coarse grid that gets finer after each failure, pulls the inner
 * points toward the middle, drops needless corners and converts the rest back to world points.
 * Both searches share the file-level scratch containers, so they must not overlap. mBlockedTable
 * mirrors mBlockedRegions for indices 0 to 255 and has to be rebuilt after each change to the set.
 */
#include "WalkerBoundary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "Actor.h"
#include "Color32.h"
#include "Debug.h"
#include "PersistState.h"
#include "StringUtil.h"
#include "Texture.h"
#include "Walker.h"

namespace
{
    // A FIFO of texel indices in a ring buffer that doubles when full, keeping its order.
    template<typename T>
    class ResizableQueue
    {
    public:
        ResizableQueue() = default;
        ~ResizableQueue() { delete[] mData; }
        // The queue owns a raw array that its destructor deletes, so a copy would delete the same
        // array twice.
        ResizableQueue(const ResizableQueue&) = delete;
        ResizableQueue& operator=(const ResizableQueue&) = delete;

        void Push(T value)
        {
            if(mCount == mCapacity)
            {
                Grow();
            }
            mData[mTail] = value;
            // The first push grows the capacity to 1, and the tail wraps straight back to 0: (0 +
            // 1) % 1. Full and empty both have mTail == mHead, so mCount is what tells them apart.
            mTail = (mTail + 1) % mCapacity;
            ++mCount;
        }
        // Needs a non-empty queue. The reference dies when a Push makes the array grow, so take a
        // copy before pushing.
        T& Front() { return mData[mHead]; }
        void Pop()
        {
            mHead = (mHead + 1) % mCapacity;
            --mCount;
        }
        bool Empty() const { return mCount == 0; }
        // Keeps the array, so the next search reuses the capacity already reached.
        void Clear() { mCount = mHead = mTail = 0; }

    private:
        void Grow()
        {
            const size_t capacity = mCapacity == 0 ? 1 : mCapacity * 2;
            T* data = new T[capacity];
            // Unwrap: the head goes to slot 0.
            for(size_t i = 0; i < mCount; ++i)
            {
                data[i] = mData[(mHead + i) % mCapacity];
            }
            delete[] mData;
            mData = data;
            mCapacity = capacity;
            mHead = 0;
            // The entries now fill slots 0 to mCount - 1, and the doubled capacity guarantees that
            // slot mCount exists.
            mTail = mCount;
        }

        T* mData = nullptr;
        size_t mCapacity = 0;
        size_t mCount = 0;
        size_t mHead = 0;
        size_t mTail = 0;
    };

    // A binary min-heap of (f, texel index), by f and then by the smaller index.
    class AStarPriorityQueue
    {
    public:
        struct Entry
        {
            uint32_t f;
            uint64_t index;
        };

        void Push(uint32_t f, uint64_t index)
        {
            mHeap.push_back({ f, index });
            std::push_heap(mHeap.begin(), mHeap.end(), Greater);
        }
        Entry Pop()
        {
            // Moves the smallest entry to the back of the vector, so it must run before back() is
            // read.
            std::pop_heap(mHeap.begin(), mHeap.end(), Greater);
            Entry top = mHeap.back();
            mHeap.pop_back();
            return top;
        }
        bool Empty() const { return mHeap.empty(); }
        void Clear() { mHeap.clear(); }

    private:
        // The standard heap functions keep the largest element in front, so the reversed
        // comparison brings out the smallest. For example (5, 9) leaves before (5, 12), and both
        // leave before (6, 1). The index tie-break makes the order deterministic.
        static bool Greater(const Entry& a, const Entry& b)
        {
            return a.f != b.f ? a.f > b.f : a.index > b.index;
        }
        std::vector<Entry> mHeap;
    };

    struct Node
    {
        // Texel index x + y * width of the node this one was reached from; with a width of 100,
        // index 205 is texel (5, 2). The start keeps 0 here, so walks back along the parents must
        // stop at the start index and not read its parent.
        uint64_t parent = 0;
        bool visited = false;
    };

    // Scratch storage of every search; main thread only, one search at a time.
    std::vector<Node> nodes;
    ResizableQueue<unsigned long> openSet;
    std::vector<uint64_t> parents;
    std::vector<uint32_t> g;
    std::vector<uint32_t> f;
    AStarPriorityQueue openSetAS;

    // Marks a texel that A* has not reached. Computed f values are capped one below it so that
    // they stay distinct from the mark.
    constexpr uint32_t kNoCost = std::numeric_limits<uint32_t>::max();

    // A walker blocks a disc of this squared radius around itself.
    constexpr float kWalkerBlockRadiusSq = 400.0f;

    // Region indices that mark the edge of a walkable area, and the middle.
    constexpr int kEdgeRegionMin = 7;
    // Also the limit for moving path points in FindPath: points in regions above it are left where
    // they are.
    constexpr int kEdgeRegionMax = 127;
    constexpr int kMiddleRegionMax = 3;

    // The nearest-point scan accepts texels closer than this squared distance.
    constexpr float kNearestScanLimitSq = 9999.0f;

    // One texel toward the target on each axis that differs.
    inline int64_t StepToward(int64_t from, int64_t to)
    {
        return from < to ? from + 1 : (from > to ? from - 1 : from);
    }

    // Whole texel coordinates clamped far outside any mask, so they convert to integers
    // without overflow and still read as outside.
    inline int64_t ToTexel(float v)
    {
        // The negated test also catches NaN, which fails every comparison and would be undefined
        // to convert to an integer.
        if(!(v > -1.0e9f))
        {
            return -1000000000;
        }
        return v < 1.0e9f ? static_cast<int64_t>(v) : 1000000000;
    }
}

WalkerBoundary::WalkerBoundary()
{
    // The table starts out all false while the set starts with default entries. Without this call
    // those regions, including the 255 that stands for outside the mask, would read as walkable.
    RebuildBlockedTable();
}

WalkerBoundary::WalkerBoundary(Texture* texture, const Vector2& size, const Vector2& offset) :
    mTexture(texture),
    mSize(size),
    mOffset(offset)
{
    RebuildBlockedTable();
}

bool WalkerBoundary::HasMask() const
{
    return mTexture != nullptr && mTexture->GetWidth() > 0 && mTexture->GetHeight() > 0 &&
           std::isfinite(mSize.x) && std::isfinite(mSize.y) && mSize.x != 0.0f && mSize.y != 0.0f;
}

uint32_t WalkerBoundary::GetWidth() const
{
    return HasMask() ? mTexture->GetWidth() : 0;
}

// The 0 without a mask leaves the nearest-point scan with an empty range, so it doesn't touch the
// texture.
uint32_t WalkerBoundary::GetHeight() const
{
    return HasMask() ? mTexture->GetHeight() : 0;
}

// Shifts by the offset, scales to texels and flips the vertical axis. With a size of 200, a
// 100-texel mask and an offset of 50, world x 10 gives (10 + 50) / 200 * 100 = 30, and world z 10
// gives 100 - 30 = 70. The result may lie outside the mask; callers rely on the region lookup to
// notice that.
Vector2 WalkerBoundary::WorldPosToTexturePos(const Vector3& p) const
{
    if(!HasMask())
    {
        return Vector2::Zero;
    }
    const float width = static_cast<float>(mTexture->GetWidth());
    const float height = static_cast<float>(mTexture->GetHeight());
    const float x = (p.x + mOffset.x) / mSize.x * width;
    const float y = height - (p.z + mOffset.y) / mSize.y * height;
    // Truncation goes toward zero, so -0.4 becomes texel 0 while -1.2 becomes -1.
    return Vector2(std::trunc(x), std::trunc(y));
}

// Returns the centre of the texel, which is what the added half is for, so converting back lands
// inside the same texel and not on its border. With a size of 200, 100 texels and an offset of 50,
// texel (30, 70) gives world (11, 9), which maps to 30.5 and 70.5 and truncates to (30, 70) again.
Vector3 WalkerBoundary::TexturePosToWorldPos(Vector2 t) const
{
    if(!HasMask())
    {
        return Vector3::Zero;
    }
    const float width = static_cast<float>(mTexture->GetWidth());
    const float height = static_cast<float>(mTexture->GetHeight());
    const float x = (t.x + 0.5f) / width * mSize.x - mOffset.x;
    const float z = (height - (t.y + 0.5f)) / height * mSize.y - mOffset.y;
    return Vector3(x, 0.0f, z);
}

int WalkerBoundary::GetRegionIndex(const Vector3& p) const
{
    return GetRegionForTexturePos(WorldPosToTexturePos(p));
}

int WalkerBoundary::GetRegionForTexturePos(const Vector2& t) const
{
    if(!HasMask())
    {
        return 0;
    }
    // Written so that NaN also reads as outside.
    if(!(t.x >= 0.0f && t.y >= 0.0f && t.x < static_cast<float>(mTexture->GetWidth()) &&
         t.y < static_cast<float>(mTexture->GetHeight())))
    {
        // 255 is in the default blocked set, so everything outside the mask is unwalkable unless a
        // caller unblocks that region.
        return 255;
    }
    return GetRegionAt(static_cast<uint32_t>(t.x), static_cast<uint32_t>(t.y));
}

int WalkerBoundary::GetRegionAt(uint32_t x, uint32_t y) const
{
    return mTexture->GetPixelPaletteIndex(x, y);
}

bool WalkerBoundary::IsRegionBlocked(int region) const
{
    if(region >= 0 && region < 256)
    {
        return mBlockedTable[region];
    }
    // SetRegionBlocked and a loaded save accept numbers outside the table's range, so those are
    // looked up in the set itself.
    return mBlockedRegions.count(region) > 0;
}

void WalkerBoundary::RebuildBlockedTable()
{
    for(int i = 0; i < 256; ++i)
    {
        mBlockedTable[i] = mBlockedRegions.count(i) > 0;
    }
}

bool WalkerBoundary::IsTexturePosWalkable(const Vector2& t) const
{
    return PassesObstacles(GetRegionForTexturePos(t), t.x, t.y);
}

bool WalkerBoundary::IsWalkableAt(uint32_t x, uint32_t y) const
{
    return PassesObstacles(GetRegionAt(x, y), static_cast<float>(x), static_cast<float>(y));
}

// Runs the tests from cheap to costly: one table lookup, then the rectangles, then the walkers,
// which need a world position for the texel. Both searches call this for a great many texels, so
// the order matters for speed.
bool WalkerBoundary::PassesObstacles(int region, float x, float y) const
{
    if(IsRegionBlocked(region))
    {
        return false;
    }
    for(const UnwalkableRect& entry : mUnwalkableRects)
    {
        const Rect& r = entry.rect;
        // Both borders count as inside, so a rectangle of zero width still blocks the texels on
        // its line.
        if(r.x <= x && x <= r.x + r.width && r.y <= y && y <= r.y + r.height)
        {
            return false;
        }
    }
    if(!mWalkers.empty())
    {
        const Vector3 w = TexturePosToWorldPos(Vector2(x, y));
        for(Walker* walker : mWalkers)
        {
            Vector3 position = walker->GetOwner()->GetTransform()->GetWorldPosition();
            // Levels the heights so that only the distance on the floor counts. A walker 12 away
            // in x and 16 in z gives 144 + 256 = 400 and still blocks.
            position.y = w.y;
            if((position - w).GetLengthSq() <= kWalkerBlockRadiusSq)
            {
                return false;
            }
        }
    }
    return true;
}

bool WalkerBoundary::IsWorldPosWalkable(const Vector3& p) const
{
    return IsTexturePosWalkable(WorldPosToTexturePos(p));
}

Vector2 WalkerBoundary::FindNearestWalkableTexturePosToWorldPos(const Vector3& p) const
{
    const Vector2 t = WorldPosToTexturePos(p);
    if(IsTexturePosWalkable(t))
    {
        return t;
    }
    const int64_t width = GetWidth();
    const int64_t height = GetHeight();
    // Only texels closer than the scan limit can win, so the scan keeps to the square
    // around t that holds them; the order within it (x outer, y inner) is kept.
    const int64_t reach = static_cast<int64_t>(std::ceil(std::sqrt(kNearestScanLimitSq)));
    // ToTexel keeps the range arithmetic sound for positions far away or NaN: they land about a
    // billion texels off, the minimum ends up above the maximum or the maximum below zero, and the
    // loops don't run.
    const int64_t tx = ToTexel(t.x);
    const int64_t ty = ToTexel(t.y);
    const int64_t minX = std::max<int64_t>(0, tx - reach);
    const int64_t maxX = std::min<int64_t>(width - 1, tx + reach);
    const int64_t minY = std::max<int64_t>(0, ty - reach);
    const int64_t maxY = std::min<int64_t>(height - 1, ty + reach);

    Vector2 best = Vector2::Zero;
    float bestDistanceSq = kNearestScanLimitSq;
    for(int64_t x = minX; x <= maxX; ++x)
    {
        for(int64_t y = minY; y <= maxY; ++y)
        {
            const float dx = static_cast<float>(x) - t.x;
            const float dy = static_cast<float>(y) - t.y;
            const float distanceSq = dx * dx + dy * dy;
            // The cheap distance test comes first, so the obstacle test runs just for texels that
            // would improve the result. The strict comparison keeps the first of equally near
            // texels, the one with the smaller x and then the smaller y.
            if(distanceSq < bestDistanceSq &&
               IsWalkableAt(static_cast<uint32_t>(x), static_cast<uint32_t>(y)))
            {
                bestDistanceSq = distanceSq;
                best = Vector2(static_cast<float>(x), static_cast<float>(y));
            }
        }
    }
    return best;
}

Vector3 WalkerBoundary::FindNearestWalkablePosition(const Vector3& p) const
{
    if(IsWorldPosWalkable(p))
    {
        return p;
    }
    return TexturePosToWorldPos(FindNearestWalkableTexturePosToWorldPos(p));
}

// Moves diagonally until one axis matches, then straight: (0, 0) to (4, 2) visits (1, 1), (2, 2),
// (3, 2) and (4, 2). The first texel isn't tested but the last one is. Callers must have checked
// HasMask, since the texture is read without a test.
bool WalkerBoundary::CanStepTo(int64_t x, int64_t y, int64_t toX, int64_t toY, bool avoidEdges) const
{
    const int64_t width = mTexture->GetWidth();
    const int64_t height = mTexture->GetHeight();
    while(x != toX || y != toY)
    {
        x = StepToward(x, toX);
        y = StepToward(y, toY);
        if(x < 0 || y < 0 || x >= width || y >= height)
        {
            // Region 255 there, which is no edge index.
            if(!IsTexturePosWalkable(Vector2(static_cast<float>(x), static_cast<float>(y))))
            {
                return false;
            }
            continue;
        }
        const uint32_t ux = static_cast<uint32_t>(x);
        const uint32_t uy = static_cast<uint32_t>(y);
        if(!IsWalkableAt(ux, uy))
        {
            return false;
        }
        if(avoidEdges)
        {
            const int region = GetRegionAt(ux, uy);
            if(region >= kEdgeRegionMin && region <= kEdgeRegionMax)
            {
                return false;
            }
        }
    }
    return true;
}

// Replaces each unwalkable end by the nearest walkable texel, so the returned ends can differ from
// the points passed in. Smoothing also runs on the partial path of a failed search.
bool WalkerBoundary::FindPath(const Vector3& from, const Vector3& to, std::vector<Vector3>& path)
{
    path.clear();

    const Vector2 goalPos = WorldPosToTexturePos(to);
    const Vector2 goal = IsTexturePosWalkable(goalPos) ? goalPos : FindNearestWalkableTexturePosToWorldPos(to);
    const Vector2 startPos = WorldPosToTexturePos(from);
    const Vector2 start = IsTexturePosWalkable(startPos) ? startPos : FindNearestWalkableTexturePosToWorldPos(from);

    std::vector<Vector2> gridPath;
    bool found = false;
    while(true)
    {
        found = FindPathBFS(start, goal, gridPath, mPathFindingStep);
        if(found || mPathFindingStep < 2)
        {
            break;
        }
        printf("Failed to find path - trying again with higher fidelity\n");
        // Goes from 4 to 2 to 1 and gives up after a failure at 1. A coarse grid can miss narrow
        // passages or snap the goal onto a blocked texel, which a finer step can resolve. The
        // lowered step stays in the member, so later calls begin with it.
        mPathFindingStep /= 2;
    }

    if(HasMask())
    {
        // Pull the inner points toward the middle of the walkable area (lower indices).
        static const int kNeighbours[8][2] = {
            { 1, 0 }, { -1, 0 }, { 0, 1 }, { 0, -1 }, { 1, 1 }, { 1, -1 }, { -1, -1 }, { -1, 1 }
        };
        // The first and last points stay put. Converting the size to a signed type before
        // subtracting makes paths of fewer than two points skip the loop; an unsigned 0 - 2 would
        // wrap to a huge index.
        for(int64_t i = static_cast<int64_t>(gridPath.size()) - 2; i >= 1; --i)
        {
            Vector2& point = gridPath[i];
            int region = GetRegionForTexturePos(point);
            if(region > kEdgeRegionMax)
            {
                continue;
            }
            while(true)
            {
                bool moved = false;
                for(const auto& offset : kNeighbours)
                {
                    const Vector2 neighbour(point.x + offset[0], point.y + offset[1]);
                    // Takes the first neighbour with a lower index, not the lowest one. Each move
                    // strictly lowers the region, so the loop must end: a point in region 6 may go
                    // through 5 and 4 and stop at 3.
                    if(GetRegionForTexturePos(neighbour) < region && IsTexturePosWalkable(neighbour))
                    {
                        point = neighbour;
                        moved = true;
                        break;
                    }
                }
                if(!moved)
                {
                    break;
                }
                region = GetRegionForTexturePos(point);
                // Checked after a move only, so a point that starts in region 3 or lower may still
                // shift once.
                if(region <= kMiddleRegionMax)
                {
                    break;
                }
            }
        }

        // Drop corners that a straight walk can cut without touching an edge.
        if(gridPath.size() > 2)
        {
            size_t i = 0;
            int removed = 0;
            // Tests whether point i can reach point i + 2 directly. After a removal i stays, so
            // the next test tries an even longer cut from the same point.
            while(i + 2 < gridPath.size())
            {
                const Vector2& a = gridPath[i];
                const Vector2& b = gridPath[i + 2];
                if(CanStepTo(ToTexel(a.x), ToTexel(a.y), ToTexel(b.x), ToTexel(b.y), true))
                {
                    gridPath.erase(gridPath.begin() + static_cast<std::ptrdiff_t>(i + 1));
                    // Every fourth removal moves on to the next point, which limits how many
                    // corners are cut from one place. A failed cut moves on too but leaves the
                    // count as it is.
                    if(++removed > 3)
                    {
                        removed = 0;
                        ++i;
                    }
                }
                else
                {
                    ++i;
                }
            }
        }
    }

    path.reserve(gridPath.size());
    for(const Vector2& point : gridPath)
    {
        path.push_back(TexturePosToWorldPos(point));
    }
    return found;
}

// Breadth-first search over texels whose coordinates are multiples of the step. A diagonal move
// counts the same as a straight one, so the result has the fewest grid moves, not necessarily the
// shortest length. The path ends are the exact points passed in, while the points between lie on
// the grid.
bool WalkerBoundary::FindPathBFS(const Vector2& start, const Vector2& goal, std::vector<Vector2>& path, int step) const
{
    if(!HasMask())
    {
        return false;
    }
    const int64_t width = mTexture->GetWidth();
    const int64_t height = mTexture->GetHeight();
    const uint64_t uwidth = static_cast<uint64_t>(width);
    const int64_t s = std::max(step, 1);

    nodes.resize(static_cast<size_t>(width * height));
    std::fill(nodes.begin(), nodes.end(), Node());
    openSet.Clear();
    path.clear();

    // Snap to the grid: whole texels, lowered to a multiple of the step.
    auto snap = [s](float v) {
        int64_t c = ToTexel(v);
        int64_t r = c % s;
        // The remainder of a negative number is negative or zero, so this turns truncation into
        // rounding down. With a step of 4, 10 becomes 8 and -1 becomes -4; without it -1 would
        // become 0 and seem to lie inside the mask.
        if(r < 0)
        {
            r += s;
        }
        return c - r;
    };
    const int64_t startX = snap(start.x);
    const int64_t startY = snap(start.y);
    const int64_t goalX = snap(goal.x);
    const int64_t goalY = snap(goal.y);
    if(startX == goalX && startY == goalY)
    {
        // Both ends share a grid cell, so the path stays empty although the search succeeds.
        return true;
    }
    // A start outside the mask has no node and reaches nothing.
    if(startX < 0 || startY < 0 || startX >= width || startY >= height)
    {
        path.push_back(start);
        return false;
    }
    const uint64_t startIndex = static_cast<uint64_t>(startX + startY * width);
    const bool goalInside = goalX >= 0 && goalY >= 0 && goalX < width && goalY < height;
    // An outside goal gets an index that no texel has. The search then visits everything it can
    // reach and ends with the closest node.
    const uint64_t goalIndex = goalInside ? static_cast<uint64_t>(goalX + goalY * width) : UINT64_MAX;

    nodes[startIndex].visited = true;
    openSet.Push(startIndex);

    bool haveClosest = false;
    uint64_t closest = startIndex;
    int64_t closestDistanceSq = 0;

    const int64_t offsets[8][2] = {
        { 0, s }, { 0, -s }, { s, 0 }, { -s, 0 }, { s, s }, { s, -s }, { -s, s }, { -s, -s }
    };
    while(!openSet.Empty())
    {
        // Copied, because the pushes below may replace the queue's array. Popping after them is
        // fine, since growing keeps the order and this entry stays at the head.
        const uint64_t c = openSet.Front();
        const int64_t cx = static_cast<int64_t>(c % uwidth);
        const int64_t cy = static_cast<int64_t>(c / uwidth);
        if(c == goalIndex)
        {
            path.push_back(goal);
            // The goal can't be the start node here, as equal cells returned earlier, so following
            // the parents is sure to arrive at startIndex.
            for(uint64_t n = nodes[c].parent; n != startIndex; n = nodes[n].parent)
            {
                path.emplace_back(static_cast<float>(n % uwidth), static_cast<float>(n / uwidth));
            }
            path.push_back(start);
            return true;
        }

        const int64_t dx = goalX - cx;
        const int64_t dy = goalY - cy;
        const int64_t distanceSq = dx * dx + dy * dy;
        // The strict comparison keeps the node reached first among equally close ones, which is
        // one with the fewest moves.
        if(!haveClosest || distanceSq < closestDistanceSq)
        {
            haveClosest = true;
            closest = c;
            closestDistanceSq = distanceSq;
        }

        for(const auto& offset : offsets)
        {
            const int64_t nx = cx + offset[0];
            const int64_t ny = cy + offset[1];
            if(nx < 0 || ny < 0 || nx >= width || ny >= height)
            {
                continue;
            }
            const uint64_t n = static_cast<uint64_t>(nx + ny * width);
            // The move is checked texel by texel, so a step of 4 can't jump over a thin wall. The
            // visited test comes first because it is much cheaper.
            if(nodes[n].visited || !CanStepTo(cx, cy, nx, ny, false))
            {
                continue;
            }
            nodes[n].parent = c;
            // Marked when queued, not when taken out, so each node enters the queue once and keeps
            // its first parent.
            nodes[n].visited = true;
            openSet.Push(n);
        }
        openSet.Pop();
    }

    // Unreachable: lead to the closest node reached.
    for(uint64_t n = closest; n != startIndex; n = nodes[n].parent)
    {
        path.emplace_back(static_cast<float>(n % uwidth), static_cast<float>(n / uwidth));
    }
    path.push_back(start);
    return false;
}

// Searches single texels in four directions, with a cost of 1 per move. Unlike FindPathBFS it
// needs both ends inside the mask and gives no partial path: on failure the caller's vector is
// left untouched.
bool WalkerBoundary::FindPathAStar(const Vector2& start, const Vector2& goal, std::vector<Vector2>& path) const
{
    if(!HasMask())
    {
        return false;
    }
    const int64_t width = mTexture->GetWidth();
    const int64_t height = mTexture->GetHeight();
    const uint64_t uwidth = static_cast<uint64_t>(width);
    const int64_t startX = ToTexel(start.x);
    const int64_t startY = ToTexel(start.y);
    const int64_t goalX = ToTexel(goal.x);
    const int64_t goalY = ToTexel(goal.y);
    if(startX < 0 || startY < 0 || startX >= width || startY >= height ||
       goalX < 0 || goalY < 0 || goalX >= width || goalY >= height)
    {
        return false;
    }

    const size_t count = static_cast<size_t>(width * height);
    parents.assign(count, 0);
    g.assign(count, kNoCost);
    f.assign(count, kNoCost);
    openSetAS.Clear();

    const uint64_t startIndex = static_cast<uint64_t>(startX + startY * width);
    const uint64_t goalIndex = static_cast<uint64_t>(goalX + goalY * width);
    g[startIndex] = 0;
    f[startIndex] = 0;
    openSetAS.Push(0, startIndex);

    const int64_t offsets[4][2] = { { 0, 1 }, { 0, -1 }, { 1, 0 }, { -1, 0 } };
    while(!openSetAS.Empty())
    {
        const AStarPriorityQueue::Entry top = openSetAS.Pop();
        const uint64_t c = top.index;
        // The heap can't lower the f of an entry it holds, so an improved texel is pushed again.
        // The older entry no longer matches f and is dropped here.
        if(top.f != f[c])
        {
            continue;
        }
        if(c == goalIndex)
        {
            path.clear();
            if(c != startIndex)
            {
                for(uint64_t n = c; n != startIndex; n = parents[n])
                {
                    path.emplace_back(static_cast<float>(n % uwidth), static_cast<float>(n / uwidth));
                }
            }
            path.push_back(start);
            return true;
        }
        const int64_t cx = static_cast<int64_t>(c % uwidth);
        const int64_t cy = static_cast<int64_t>(c / uwidth);
        for(const auto& offset : offsets)
        {
            const int64_t nx = cx + offset[0];
            const int64_t ny = cy + offset[1];
            if(nx < 0 || ny < 0 || nx >= width || ny >= height ||
               !IsWalkableAt(static_cast<uint32_t>(nx), static_cast<uint32_t>(ny)))
            {
                continue;
            }
            const uint64_t n = static_cast<uint64_t>(nx + ny * width);
            const uint32_t cost = g[c] + 1;
            if(g[n] == kNoCost || cost < g[n])
            {
                g[n] = cost;
                // Distance along the axes, which four-way movement can't beat, so the estimate
                // never exceeds the real remaining cost. From (2, 3) to (5, 1) it is 2 + 3 = 5.
                const uint64_t h = static_cast<uint64_t>(std::abs(goalY - ny) + std::abs(goalX - nx));
                f[n] = static_cast<uint32_t>(std::min<uint64_t>(cost + h, kNoCost - 1));
                parents[n] = c;
                openSetAS.Push(f[n], n);
            }
        }
    }
    return false;
}

// Stores the rectangle in texels, converted with the current texture, size and offset; changing
// those later doesn't move it. A name that matches apart from case replaces the existing entry.
void WalkerBoundary::SetUnwalkableRect(const std::string& name, const Rect& worldRect)
{
    const Vector2 a = WorldPosToTexturePos(Vector3(worldRect.x, 0.0f, worldRect.y));
    // This is the opposite corner. World z and texture y run in opposite directions, so with a
    // positive height and mask size its texture y is not above that of the first corner.
    const Vector2 b = WorldPosToTexturePos(Vector3(worldRect.x + worldRect.width, 0.0f, worldRect.y + worldRect.height));
    const Rect rect(a, b);
    for(UnwalkableRect& entry : mUnwalkableRects)
    {
        if(StringUtil::EqualsIgnoreCase(entry.name, name))
        {
            entry.rect = rect;
            return;
        }
    }
    mUnwalkableRects.push_back({ name, rect });
}

void WalkerBoundary::ClearUnwalkableRect(const std::string& name)
{
    for(auto it = mUnwalkableRects.begin(); it != mUnwalkableRects.end(); ++it)
    {
        if(StringUtil::EqualsIgnoreCase(it->name, name))
        {
            mUnwalkableRects.erase(it);
            // Erasing invalidates the iterator, so the loop must not continue.
            return;
        }
    }
}

void WalkerBoundary::SetRegionBlocked(int regionA, int regionB, bool blocked)
{
    if(blocked)
    {
        mBlockedRegions.insert(regionA);
        mBlockedRegions.insert(regionB);
    }
    else
    {
        mBlockedRegions.erase(regionA);
        mBlockedRegions.erase(regionB);
    }
    RebuildBlockedTable();
}

// Keeps the raw pointer without owning it, and later walk tests read its owner's position. A
// walker must therefore be removed before it is destroyed. Null and repeated walkers are ignored.
void WalkerBoundary::AddWalker(Walker* walker)
{
    if(walker != nullptr && std::find(mWalkers.begin(), mWalkers.end(), walker) == mWalkers.end())
    {
        mWalkers.push_back(walker);
    }
}

void WalkerBoundary::RemoveWalker(Walker* walker)
{
    auto it = std::find(mWalkers.begin(), mWalkers.end(), walker);
    if(it != mWalkers.end())
    {
        mWalkers.erase(it);
    }
}

void WalkerBoundary::DrawUnwalkableAreas()
{
    for(const UnwalkableRect& entry : mUnwalkableRects)
    {
        // The rectangles are stored in texels and converted back for drawing. The conversion
        // returns texel centres, so the corners sit half a texel off the stored ones.
        const Vector3 a = TexturePosToWorldPos(Vector2(entry.rect.x, entry.rect.y));
        const Vector3 b = TexturePosToWorldPos(Vector2(entry.rect.x + entry.rect.width, entry.rect.y + entry.rect.height));
        Debug::DrawRectXZ(Rect(Vector2(a.x, a.z), Vector2(b.x, b.z)), 15.0f, Color32::Orange, 0.0f, nullptr);
    }
    for(Walker* walker : mWalkers)
    {
        Debug::DrawSphere(walker->GetOwner()->GetTransform()->GetWorldPosition(), 10.0f, Color32::Orange, 0.0f, nullptr);
    }
}

void WalkerBoundary::UnwalkableRect::OnPersist(PersistState& ps)
{
    ps.Xfer("", name);
    ps.Xfer("", rect);
}

namespace
{
    // Gives a bare region number an OnPersist member, as UnwalkableRect has, so that both lists go
    // through the same kind of exchange.
    struct BlockedRegion
    {
        int32_t region = 0;
        void OnPersist(PersistState& ps) { ps.Xfer("", region); }
    };
}

// The regions come before the rectangles on saving and loading alike, and that order is part of
// the binary layout. Walkers and the path step aren't stored.
void WalkerBoundary::OnPersist(PersistState& ps)
{
    if(ps.GetBinaryReader() == nullptr && ps.GetBinaryWriter() == nullptr)
    {
        return;
    }
    // The list exchange checks a loaded count against the bytes left in the file.
    std::vector<BlockedRegion> regions;
    if(ps.IsSaving())
    {
        for(int32_t region : mBlockedRegions)
        {
            regions.push_back({ region });
        }
    }
    ps.Xfer("mBlockedRegions", regions, false);
    // The set is replaced only after a good read, so a failed one leaves the current regions in
    // place. A successful load also drops the default blocked regions unless the save lists them.
    if(ps.IsLoading() && ps.GetBinaryReader()->OK())
    {
        mBlockedRegions.clear();
        for(const BlockedRegion& entry : regions)
        {
            mBlockedRegions.insert(entry.region);
        }
        RebuildBlockedTable();
    }

    std::vector<UnwalkableRect> rects;
    if(ps.IsSaving())
    {
        rects = mUnwalkableRects;
    }
    ps.Xfer("mUnwalkableRects", rects, false);
    if(ps.IsLoading() && ps.GetBinaryReader()->OK())
    {
        mUnwalkableRects = std::move(rects);
    }
}
