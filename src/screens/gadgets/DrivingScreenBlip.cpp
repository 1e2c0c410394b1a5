/*
 * Moves one marker over the travel map, either placed directly or stepped along a route of road
 * graph nodes. Each update blinks the picture, advances the route by at most one step and then, if
 * a target is set, overrides the result with that target's previous position. Placement in map
 * pixels goes through one helper, which scales the point and also records the position being left,
 * and that record is what a follower copies. Saving turns the route and link pointers into
 * indices, and loading checks them before turning them back.
 */
#include "DrivingScreenBlip.h"

#include <cstdio>

#include "PersistState.h"
#include "RectTransform.h"
#include "StringUtil.h"
#include "UIImage.h"

namespace
{
    // No real map has this many route entries; a save claiming more is damaged.
    constexpr uint64_t kMaxSavedPathLength = 4096;
}

// Keeps a pointer to the graph, and later to its nodes and connections, so the graph must outlive
// the blip and its lists must not be rebuilt meanwhile.
DrivingScreenBlip::DrivingScreenBlip(const DrivingScreen::PathData& pathData) :
    Actor("Blip", TransformType::RectTransform),
    mPathData(&pathData)
{
    // Map points are measured from the picture's top-left corner.
    static_cast<RectTransform*>(GetTransform())->SetAnchor(Vector2(0.0f, 1.0f));
}

DrivingScreenBlip::~DrivingScreenBlip() = default;

Vector2 DrivingScreenBlip::GetPosition() const
{
    return static_cast<RectTransform*>(GetTransform())->GetAnchoredPosition();
}

// Takes an anchored position, already scaled, and leaves mPreviousPosition alone, unlike PlaceAt.
void DrivingScreenBlip::SetPosition(const Vector2& position)
{
    static_cast<RectTransform*>(GetTransform())->SetAnchoredPosition(position);
}

void DrivingScreenBlip::PlaceAt(const Vector2& mapPoint)
{
    mPreviousPosition = GetPosition();
    // Map y runs down but anchored y runs up, hence the minus: map point (100, 50) at scale (2, 2)
    // lands at (200, -100).
    SetPosition(Vector2(mapPoint.x * mMapScale.x, -mapPoint.y * mMapScale.y));
}

void DrivingScreenBlip::SetColor(const Color32& color)
{
    mColor = color;
    if(mImage != nullptr)
    {
        mImage->SetColor(color);
    }
}

// Resizes the picture only; the blip keeps its old position until the next PlaceAt uses the new
// scale.
void DrivingScreenBlip::SetMapScale(const Vector2& scale)
{
    mMapScale = scale;
    if(mImage != nullptr)
    {
        mImage->GetOwner()->GetTransform()->SetScale(Vector3(scale.x, scale.y, 0.0f));
    }
}

// An unknown name leaves the blip where it is.
void DrivingScreenBlip::SetMapPosition(const std::string& nodeName)
{
    const DrivingScreen::PathData::Node* node = mPathData->FindNode(nodeName);
    if(node != nullptr)
    {
        PlaceAt(node->position);
    }
}

void DrivingScreenBlip::SetMapPosition(const Vector2& mapPoint)
{
    PlaceAt(mapPoint);
}

void DrivingScreenBlip::AddPathNode(const std::string& nodeName)
{
    for(const DrivingScreen::PathData::Node& node : mPathData->nodes)
    {
        if(!StringUtil::EqualsIgnoreCase(node.name, nodeName))
        {
            continue;
        }
        // There is no break after a match, so nodes sharing the name are all appended.
        mPath.push_back(&node);
        if(mPath.size() == 1)
        {
            PlaceAt(node.position);
            // The first node is a starting point, not a move: without this, a follower would be
            // sent to wherever the blip stood before.
            mPreviousPosition = GetPosition();
        }
    }
}

void DrivingScreenBlip::SkipToPathNode(const std::string& nodeName)
{
    for(size_t i = 0; i < mPath.size(); ++i)
    {
        if(StringUtil::EqualsIgnoreCase(mPath[i]->name, nodeName))
        {
            mPathIndex = static_cast<int32_t>(i);
            PlaceAt(mPath[i]->position);
            mPreviousPosition = GetPosition();
            return;
        }
    }
}

// Leaves the blip in place and keeps its blinking and its done callback.
void DrivingScreenBlip::ClearPath()
{
    mPath.clear();
    mPathIndex = 0;
    mConnection = nullptr;
    mSegmentPointIndex = 0;
    mLoopPath = false;
    mFollowTarget = nullptr;
}

// mPathIndex is the route entry last reached, and -1 marks the closing leg of a loop from the last
// entry to the first. A looping route of three entries therefore runs 0, 1, 2, -1, 0.
void DrivingScreenBlip::UpdatePathing(float deltaTime)
{
    if(mPath.empty())
    {
        return;
    }
    const int32_t last = static_cast<int32_t>(mPath.size()) - 1;
    if(mPathIndex == last)
    {
        if(mLoopPath)
        {
            mPathIndex = -1;
        }
        else
        {
            // Once the route has ended, previous and current position become equal, so a follower
            // closes up on this blip.
            mPreviousPosition = GetPosition();
            if(mPathDoneCallback)
            {
                // Cleared first: the callback may give this blip a new route and callback.
                std::function<void()> callback = std::move(mPathDoneCallback);
                mPathDoneCallback = nullptr;
                callback();
            }
            // The callback may have replaced the route, so last is stale here; a new route starts
            // with the next update.
            return;
        }
    }

    mStepTimer += deltaTime;
    if(mStepTimer < mStepInterval)
    {
        return;
    }
    // At most one step per frame: the remainder is dropped.
    mStepTimer = 0.0f;

    const int32_t targetIndex = mPathIndex == -1 ? 0 : mPathIndex + 1;
    const int32_t fromIndex = mPathIndex == -1 ? last : mPathIndex;
    const DrivingScreen::PathData::Node* target = mPath[targetIndex];

    if(mConnection != nullptr)
    {
        // Point 0 was shown when the leg began, so the index moves on first. Walked backward,
        // index 1 of 4 points reads point 4 - 1 - 1 = 2.
        ++mSegmentPointIndex;
        const std::vector<Vector2>& points = mConnection->segment->points;
        const int32_t count = static_cast<int32_t>(points.size());
        if(mSegmentPointIndex < count)
        {
            PlaceAt(points[mConnection->forward ? mSegmentPointIndex : count - 1 - mSegmentPointIndex]);
            return;
        }
        // The node itself takes a step after the last point, so a leg of 4 points lasts 5 steps.
        // On a closing leg this turns -1 into 0.
        ++mPathIndex;
        PlaceAt(target->position);
        mConnection = nullptr;
        return;
    }

    for(const DrivingScreen::PathData::Connection& connection : mPath[fromIndex]->connections)
    {
        if(connection.node != target)
        {
            continue;
        }
        // A segment without points is walked like no segment at all.
        if(connection.segment != nullptr && !connection.segment->points.empty())
        {
            mConnection = &connection;
            mSegmentPointIndex = 0;
            const std::vector<Vector2>& points = connection.segment->points;
            PlaceAt(connection.forward ? points.front() : points.back());
            return;
        }
        break;
    }
    // With no link to the target, or one without points, the blip jumps to the target in a single
    // step.
    ++mPathIndex;
    PlaceAt(target->position);
    mConnection = nullptr;
}

void DrivingScreenBlip::OnUpdate(float deltaTime)
{
    if(mImage != nullptr)
    {
        if(mBlinkInterval > 0.0f)
        {
            mBlinkTimer += deltaTime;
            if(mBlinkTimer > mBlinkInterval)
            {
                mImage->SetEnabled(!mImage->IsEnabled());
                mBlinkTimer = 0.0f;
            }
        }
        else
        {
            // Without a blink interval the picture is switched on at every update, so a blink
            // stopped in its dark phase cannot leave it hidden.
            mImage->SetEnabled(true);
        }
    }
    UpdatePathing(deltaTime);
    if(mFollowTarget != nullptr)
    {
        // Runs after the blip's own pathing, so following wins over any route.
        SetPosition(mFollowTarget->mPreviousPosition);
    }
}

void DrivingScreenBlip::OnPersist(PersistState& ps)
{
    std::vector<int32_t> route;
    for(const DrivingScreen::PathData::Node* node : mPath)
    {
        route.push_back(mPathData->IndexOf(node));
    }
    uint64_t count = route.size();
    ps.Xfer("pathLength", count);
    if(ps.IsLoading())
    {
        if(count > kMaxSavedPathLength)
        {
            std::printf("Saved travel map blip has a route of %llu nodes - dropping it.\n", static_cast<unsigned long long>(count));
            count = 0;
        }
        // -1 is no valid node index, so an entry left unread is dropped by the range check below.
        route.assign(count, -1);
    }
    for(int32_t& index : route)
    {
        ps.Xfer("node", index);
    }

    int32_t connectionIndex = -1;
    const int32_t last = static_cast<int32_t>(mPath.size()) - 1;
    // A connection belongs to the node the leg starts from, so this must pick the same entry as
    // UpdatePathing.
    const int32_t fromIndex = mPathIndex == -1 ? last : mPathIndex;
    if(mConnection != nullptr && fromIndex >= 0 && fromIndex <= last)
    {
        const std::vector<DrivingScreen::PathData::Connection>& connections = mPath[fromIndex]->connections;
        connectionIndex = static_cast<int32_t>(mConnection - connections.data());
    }

    Vector2 position = GetPosition();
    bool imageEnabled = mImage != nullptr && mImage->IsEnabled();
    ps.Xfer("mPathIndex", mPathIndex);
    ps.Xfer("connection", connectionIndex);
    ps.Xfer("mSegmentPointIndex", mSegmentPointIndex);
    ps.Xfer("mStepTimer", mStepTimer);
    ps.Xfer("mLoopPath", mLoopPath);
    ps.Xfer("mPreviousPosition", mPreviousPosition);
    ps.Xfer("mBlinkInterval", mBlinkInterval);
    ps.Xfer("mBlinkTimer", mBlinkTimer);
    ps.Xfer("position", position);
    ps.Xfer("imageEnabled", imageEnabled);
    if(!ps.IsLoading())
    {
        return;
    }

    // Indices from the file are checked against this map before any is used.
    mPath.clear();
    for(int32_t index : route)
    {
        if(index >= 0 && static_cast<size_t>(index) < mPathData->nodes.size())
        {
            mPath.push_back(&mPathData->nodes[index]);
        }
    }
    const int32_t newLast = static_cast<int32_t>(mPath.size()) - 1;
    // If any entry was dropped or the index is out of range, the saved progress no longer fits:
    // the blip counts as having reached the last remaining node, with no leg under way.
    if(mPath.size() != route.size() || mPathIndex < -1 || mPathIndex > newLast || (mPathIndex == -1 && mPath.empty()))
    {
        mPathIndex = mPath.empty() ? 0 : newLast;
        connectionIndex = -1;
    }
    mConnection = nullptr;
    const int32_t from = mPathIndex == -1 ? newLast : mPathIndex;
    if(connectionIndex >= 0 && from >= 0 && from < newLast + 1)
    {
        const std::vector<DrivingScreen::PathData::Connection>& connections = mPath[from]->connections;
        // UpdatePathing reads the segment of a current connection unchecked, so only one with a
        // segment and points is restored.
        if(static_cast<size_t>(connectionIndex) < connections.size() && connections[connectionIndex].segment != nullptr &&
           !connections[connectionIndex].segment->points.empty())
        {
            mConnection = &connections[connectionIndex];
        }
    }
    // A negative index could read outside the segment's points on the next step.
    if(mSegmentPointIndex < 0)
    {
        mSegmentPointIndex = 0;
    }
    // PlaceAt would scale the position again and overwrite the mPreviousPosition just loaded.
    SetPosition(position);
    if(mImage != nullptr)
    {
        mImage->SetEnabled(imageEnabled);
    }
}
