/*
 * Checks how the driving map's path text becomes a graph of nodes, links and segments, and how a
 * blip walks that graph. Parse fills a PathData; blips are built on it, given a route by node name
 * and moved by passing elapsed time. A step is due after 0.2 s and takes the blip to the next
 * point of a segment or to the next node. Positions are the map's points scaled, with y turned
 * negative. The walking tests use SmallMap, which has a segment walked forward, one walked
 * backward and a link without any.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrivingScreen.h"
#include "DrivingScreenBlip.h"
#include "GadgetWriters.h"
#include "PersistState.h"
#include "SceneManager.h"
#include "TestSupport.h"

namespace
{
    using PathData = DrivingScreen::PathData;

    // The size leaves out the string's terminating null, so the parser has to go by the length it
    // is given.
    void Parse(const std::string& text, PathData& out)
    {
        PathData::Parse(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned>(text.size()), out);
    }

    // A-B along S1 (3 points, walked forward), B-C along S2 walked backward, C-A with no
    // segment, and a link from B to a node that does not exist.
    std::string SmallMap()
    {
        // B links to C and S2 before either has appeared in the text, so such names can be matched
        // only after the later entries are read.
        return PathDataWriter()
            .Segment("S1", { Vector2(10, 0), Vector2(20, 0), Vector2(30, 0) })
            .Node("A", Vector2(0, 0), { { "B", "S1", "on" } })
            .Node("B", Vector2(40, 0), { { "C", "S2", "off" }, { "NOWHERE", "S1", "on" } })
            .Node("C", Vector2(40, 40), { { "A", "NONE", "yes" } })
            .Segment("S2", { Vector2(40, 30), Vector2(40, 20), Vector2(40, 10) })
            .Text();
    }

    class BlipTest : public testing::Test
    {
    protected:
        void TearDown() override { gSceneManager.Shutdown(); }
    };
}

TEST(PathDataTest, NodesSegmentsAndLinksAreReadInFileOrder)
{
    PathData data;
    Parse(SmallMap(), data);
    ASSERT_EQ(data.nodes.size(), 3u);
    ASSERT_EQ(data.segments.size(), 2u);
    EXPECT_EQ(data.nodes[1].name, "B");
    EXPECT_EQ(data.nodes[1].position, Vector2(40, 0));
    EXPECT_EQ(data.segments[1].points.size(), 3u);
    EXPECT_EQ(data.segments[1].points[0], Vector2(40, 30));

    ASSERT_EQ(data.nodes[0].connections.size(), 1u);
    // Links hold the addresses of elements in this same graph, not copies, so they are good only
    // as long as those elements stay where they are.
    EXPECT_EQ(data.nodes[0].connections[0].node, &data.nodes[1]);
    EXPECT_EQ(data.nodes[0].connections[0].segment, &data.segments[0]);
    EXPECT_TRUE(data.nodes[0].connections[0].forward);

    ASSERT_EQ(data.nodes[1].connections.size(), 2u);
    // The word off in the file means walked backward; on, yes and TRUE elsewhere in these tests
    // mean forward.
    EXPECT_FALSE(data.nodes[1].connections[0].forward);
    // Names that match nothing give null links.
    EXPECT_EQ(data.nodes[1].connections[1].node, nullptr);
    ASSERT_EQ(data.nodes[2].connections.size(), 1u);
    EXPECT_EQ(data.nodes[2].connections[0].segment, nullptr);
    EXPECT_TRUE(data.nodes[2].connections[0].forward);
}

TEST(PathDataTest, KeywordsIgnoreCaseButLinkNamesDoNot)
{
    PathData data;
    // The first link differs from the second in letter case and finds neither node nor segment.
    // The segment has no closing line, so its point must be kept when the text simply ends.
    Parse("nodebegin A\nLOCATION {5,6}\nlinksbegin\nb s1 on\nB S1 TRUE\nlinksend\nNODEBEGIN B\nSEGMENTBEGIN S1\npoint {1,2}\n", data);
    ASSERT_EQ(data.nodes.size(), 2u);
    EXPECT_EQ(data.nodes[0].position, Vector2(5, 6));
    ASSERT_EQ(data.nodes[0].connections.size(), 2u);
    EXPECT_EQ(data.nodes[0].connections[0].node, nullptr);
    EXPECT_EQ(data.nodes[0].connections[0].segment, nullptr);
    EXPECT_EQ(data.nodes[0].connections[1].node, &data.nodes[1]);
    EXPECT_EQ(data.nodes[0].connections[1].segment, &data.segments[0]);
    EXPECT_TRUE(data.nodes[0].connections[1].forward);
    EXPECT_EQ(data.segments[0].points, std::vector<Vector2>{ Vector2(1, 2) });
}

// Lines out of order or too short are left out instead of being read as something else.
TEST(PathDataTest, LinesOutOfOrderOrTooShortAreIgnored)
{
    // A location or point with no owner, a node or segment without a name, and links with fewer
    // than three words are dropped, which leaves node A with one link. The nameless SegmentBegin
    // opens no segment, so the Point after it has nowhere to go.
    const std::string text = PathDataWriter()
                                 .Line("Location {9,9}")
                                 .Line("Point {9,9}")
                                 .Line("NodeBegin")
                                 .Line("LinksEnd")
                                 .Line("LinksBegin")
                                 .Line("A S1 on")
                                 .Line("LinksEnd")
                                 .Node("A", Vector2(1, 1), { { "A", "NONE", "on" } })
                                 .Line("LinksBegin")
                                 .Line("A S1")
                                 .Line("A")
                                 .Line("LinksEnd")
                                 .Line("LinksBegin")
                                 .Line("A S1 on")
                                 .Line("LinksEnd")
                                 .Line("SegmentBegin")
                                 .Line("Point")
                                 .Text();
    PathData data;
    Parse(text, data);
    ASSERT_EQ(data.nodes.size(), 1u);
    EXPECT_EQ(data.nodes[0].position, Vector2(1, 1));
    EXPECT_TRUE(data.segments.empty());
    // The first block belongs to the first node; the later blocks have no node left.
    ASSERT_EQ(data.nodes[0].connections.size(), 1u);
    EXPECT_EQ(data.nodes[0].connections[0].segment, nullptr);
}

TEST(PathDataTest, NothingToReadGivesAnEmptyGraph)
{
    PathData data;
    PathData::Parse(nullptr, 0, data);
    EXPECT_TRUE(data.nodes.empty());
    Parse("// only a comment\n\n[Section]\n", data);
    EXPECT_TRUE(data.nodes.empty());
    EXPECT_TRUE(data.segments.empty());
}

// One row per step of 0.2 s: where the blip stands and which node it reached last.
TEST_F(BlipTest, ARouteIsWalkedPointByPoint)
{
    PathData data;
    Parse(SmallMap(), data);
    DrivingScreenBlip* blip = new DrivingScreenBlip(data);
    blip->SetMapScale(Vector2(2, 1));
    // Lower-case a still finds node A: route names ignore case, unlike the names in links. The
    // first node added also places the blip there.
    for(const char* node : { "a", "B", "C" })
    {
        blip->AddPathNode(node);
    }
    EXPECT_EQ(blip->GetPosition(), Vector2(0, 0));

    struct Step
    {
        Vector2 mapPoint;
        int pathIndex;
    };
    // The path index counts nodes, not points: the three points of S1 keep it at 0, and it becomes
    // 1 on reaching B at (40, 0).
    const Step steps[] = {
        { Vector2(10, 0), 0 },  { Vector2(20, 0), 0 }, { Vector2(30, 0), 0 }, { Vector2(40, 0), 1 },
        // S2 backward: its points last to first.
        { Vector2(40, 10), 1 }, { Vector2(40, 20), 1 }, { Vector2(40, 30), 1 }, { Vector2(40, 40), 2 },
    };
    int calls = 0;
    blip->SetPathDoneCallback([&calls] { ++calls; });
    Vector2 previous = blip->GetPosition();
    for(const Step& step : steps)
    {
        // Less than a step interval moves nothing.
        blip->UpdatePathing(0.1f);
        EXPECT_EQ(blip->GetPosition(), previous);
        // Completes the 0.2 s step begun by the first half. Doubling a float is exact, so rounding
        // cannot make the two halves fall short.
        blip->UpdatePathing(0.1f);
        EXPECT_EQ(blip->GetPosition(), Vector2(step.mapPoint.x * 2, -step.mapPoint.y)) << step.mapPoint;
        EXPECT_EQ(blip->GetPathIndex(), step.pathIndex);
        EXPECT_EQ(blip->GetPreviousPosition(), previous);
        previous = blip->GetPosition();
    }
    EXPECT_EQ(calls, 0);
    // The callback comes with the update after the arrival, and no time has to pass for it.
    blip->UpdatePathing(0.0f);
    EXPECT_EQ(calls, 1);
    // A finished blip stays put and calls nothing more.
    blip->UpdatePathing(5.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(blip->GetPosition(), Vector2(80, -40));
}

TEST_F(BlipTest, ALongFrameTakesOneStepAndALoopStartsAgain)
{
    PathData data;
    Parse(SmallMap(), data);
    DrivingScreenBlip* blip = new DrivingScreenBlip(data);
    blip->AddPathNode("C");
    blip->AddPathNode("A");
    blip->SetLoopPath(true);
    // C to A has no segment: one step arrives.
    blip->UpdatePathing(10.0f);
    // Ten seconds would be 50 steps, but an update takes one at most; the rest is not made up in
    // the same call.
    EXPECT_EQ(blip->GetPosition(), Vector2(0, 0));
    EXPECT_EQ(blip->GetPathIndex(), 1);
    // From the last node back to the first: A has no link to C, so the blip jumps there.
    blip->UpdatePathing(10.0f);
    EXPECT_EQ(blip->GetPathIndex(), 0);
    EXPECT_EQ(blip->GetPosition(), Vector2(40, -40));

    // A route of one node finds no link to itself and stays.
    blip->ClearPath();
    // ClearPath also drops the loop flag, so a caller has to set it again for a new route.
    EXPECT_FALSE(blip->GetLoopPath());
    blip->AddPathNode("B");
    blip->SetLoopPath(true);
    for(int i = 0; i < 3; ++i)
    {
        blip->UpdatePathing(0.2f);
        EXPECT_EQ(blip->GetPosition(), Vector2(40, 0));
    }
}

TEST_F(BlipTest, NamesThatMatchNothingChangeNothingAndSharedNamesAddEveryNode)
{
    PathData data;
    // X and x are two nodes, yet one AddPathNode adds both, as names are matched without regard to
    // case. The path then holds X, x and Y, which puts Y at index 2.
    Parse(PathDataWriter().Node("X", Vector2(1, 1)).Node("x", Vector2(2, 2)).Node("Y", Vector2(3, 3)).Text(), data);
    DrivingScreenBlip* blip = new DrivingScreenBlip(data);
    blip->SetMapPosition("Y");
    EXPECT_EQ(blip->GetPosition(), Vector2(3, -3));
    blip->SetMapPosition("NOPE");
    blip->AddPathNode("NOPE");
    blip->SkipToPathNode("NOPE");
    EXPECT_EQ(blip->GetPosition(), Vector2(3, -3));
    EXPECT_TRUE(blip->GetPath().empty());
    blip->AddPathNode("X");
    ASSERT_EQ(blip->GetPath().size(), 2u);
    EXPECT_EQ(blip->GetPosition(), Vector2(1, -1));
    // Being placed sets the previous position too, so a follower is not sent to where the blip
    // stood before.
    EXPECT_EQ(blip->GetPreviousPosition(), Vector2(1, -1));
    blip->AddPathNode("Y");
    blip->SkipToPathNode("y");
    EXPECT_EQ(blip->GetPathIndex(), 2);
    EXPECT_EQ(blip->GetPreviousPosition(), Vector2(3, -3));
}

TEST_F(BlipTest, AFollowerStandsWhereItsTargetStoodBeforeItsLastMove)
{
    PathData data;
    Parse(SmallMap(), data);
    DrivingScreenBlip* lead = new DrivingScreenBlip(data);
    DrivingScreenBlip* follower = new DrivingScreenBlip(data);
    follower->SetFollowTarget(lead);
    lead->AddPathNode("A");
    lead->AddPathNode("B");
    // Placed by AddPathNode: the follower stands on the lead itself.
    follower->Update(0.0f);
    EXPECT_EQ(follower->GetPosition(), Vector2(0, 0));
    // The lead goes first: the follower takes the lead's previous position, so updating it earlier
    // in the frame would leave it one move further behind.
    lead->Update(0.2f);
    follower->Update(0.2f);
    EXPECT_EQ(lead->GetPosition(), Vector2(10, 0));
    EXPECT_EQ(follower->GetPosition(), Vector2(0, 0));
    lead->Update(0.2f);
    follower->Update(0.2f);
    EXPECT_EQ(follower->GetPosition(), Vector2(10, 0));
}

// A blip saved in the middle of a segment walks on from the same step after loading.
TEST_F(BlipTest, ASavedBlipGoesOnFromTheSameStep)
{
    PathData data;
    Parse(SmallMap(), data);
    DrivingScreenBlip* blip = new DrivingScreenBlip(data);
    for(const char* node : { "A", "B", "C" })
    {
        blip->AddPathNode(node);
    }
    // Three points of S1, node B, then the first point of S2 walked backward, (40, 10). The extra
    // 0.1 s after the loop is half a step and must survive the save.
    for(int i = 0; i < 5; ++i)
    {
        blip->UpdatePathing(0.2f);
    }
    blip->UpdatePathing(0.1f);
    ASSERT_EQ(blip->GetPosition(), Vector2(40, -10));

    TempDir dir;
    const std::string path = (dir.Path() / "blip.sav").string();
    {
        PersistState save(path.c_str(), PersistFormat::Binary, PersistMode::Save);
        save.SetSaveVersion(4);
        blip->OnPersist(save);
    }
    DrivingScreenBlip* loaded = new DrivingScreenBlip(data);
    {
        PersistState load(path.c_str(), PersistFormat::Binary, PersistMode::Load);
        load.SetSaveVersion(4);
        loaded->OnPersist(load);
    }
    EXPECT_EQ(loaded->GetPath(), blip->GetPath());
    EXPECT_EQ(loaded->GetPathIndex(), 1);
    EXPECT_EQ(loaded->GetConnection(), blip->GetConnection());
    EXPECT_EQ(loaded->GetPosition(), blip->GetPosition());
    for(int i = 0; i < 2; ++i)
    {
        // The first pass completes the half step and moves both to (40, -20); had the waited time
        // been lost, the loaded blip would lag here. The second pass is half a step again and
        // moves nothing.
        blip->UpdatePathing(0.1f);
        loaded->UpdatePathing(0.1f);
        EXPECT_EQ(loaded->GetPosition(), blip->GetPosition()) << i;
    }
    EXPECT_EQ(loaded->GetPosition(), Vector2(40, -20));
}
