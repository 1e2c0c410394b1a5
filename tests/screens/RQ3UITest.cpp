#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "Actor.h"
#include "RQ3UI.h"
#include "SceneManager.h"
#include "VideoPlayer.h"

namespace
{
bool IsLiveActor(const Actor* actor)
{
    const std::vector<Actor*> actors = gSceneManager.GetActors();
    return std::find(actors.begin(), actors.end(), actor) != actors.end();
}
}

// The video player is the scene manager's actor: once it is deleted (at shutdown, or by
// whoever deletes actors), the next use makes a new, live one instead of the old pointer.
TEST(RQ3UITest, VideoPlayerIsForgottenWhenItsActorIsDeleted)
{
    gSceneManager.Shutdown();
    VideoPlayer* player = gRQ3UI.GetVideoPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(gRQ3UI.GetVideoPlayer(), player);
    EXPECT_TRUE(IsLiveActor(player));

    gSceneManager.Shutdown();
    VideoPlayer* afterShutdown = gRQ3UI.GetVideoPlayer();
    ASSERT_NE(afterShutdown, nullptr);
    EXPECT_TRUE(IsLiveActor(afterShutdown));

    delete afterShutdown;
    VideoPlayer* afterDelete = gRQ3UI.GetVideoPlayer();
    ASSERT_NE(afterDelete, nullptr);
    EXPECT_TRUE(IsLiveActor(afterDelete));

    // Another actor going away leaves the player alone.
    Actor* other = new Actor("Other");
    gRQ3UI.NotifyActorDestruct(other);
    delete other;
    EXPECT_EQ(gRQ3UI.GetVideoPlayer(), afterDelete);
    gSceneManager.Shutdown();
}
