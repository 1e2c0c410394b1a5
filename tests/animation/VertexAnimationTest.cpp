/*
 * Builds ACT files in memory with ActWriter, loads them into VertexAnimation and checks the
 * keyframes that come out. Loading links the keyframes of a mesh or submesh into chains ordered by
 * frame number, and the sampling calls walk these chains. Sampling takes either a frame number, or
 * a time followed by a frame rate, and the time form can blend two keyframes. Later tests damage
 * the bytes through writer overrides or by cutting them short, and check which keyframes survive.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ActWriter.h"
#include "TestSupport.h"
#include "VertexAnimation.h"

namespace
{
    using Vec3 = ActWriter::Vec3;

    // Parses the bytes into a new asset; captured output goes to output when given.
    std::unique_ptr<VertexAnimation> Parse(std::vector<uint8_t> bytes, std::string* output = nullptr)
    {
        // The asset is loaded directly from bytes, without an asset manager. Load gets the
        // by-value copy of the vector, so the caller's bytes are not touched.
        auto animation = std::make_unique<VertexAnimation>("TEST.ACT", AssetScope::Manual);
        StdoutCapture capture;
        animation->Load(bytes.data(), static_cast<uint32_t>(bytes.size()));
        std::string text = capture.Stop();
        if(output != nullptr)
        {
            *output = text;
        }
        return animation;
    }

    ActWriter::MeshRecord Record(uint16_t mesh, std::vector<ActWriter::Block> blocks)
    {
        ActWriter::MeshRecord record;
        record.mesh = mesh;
        record.blocks = std::move(blocks);
        return record;
    }

    ActWriter::Delta ByteDelta(uint8_t x, uint8_t y, uint8_t z)
    {
        ActWriter::Delta d;
        d.code = 1;
        d.bytes = { x, y, z };
        return d;
    }

    // Ten frames: vertices of (0, 0) on frames 0 and 1, transform of mesh 0 on 0, 1 and 5,
    // boxes of mesh 0 on frames 0 and 1.
    ActWriter TenFrames()
    {
        ActWriter writer;
        writer.modelName = "RWN";
        writer.frames.resize(10);
        // Each frame gets an empty record for mesh 0, so that the lines below can fill in blocks
        // by frame index. Frames left empty add no keyframe.
        for(auto& frame : writer.frames)
        {
            frame.push_back(Record(0, {}));
        }
        writer.frames[0][0].blocks = { ActWriter::Vertices(0, { Vec3 { 0, 0, 0 }, Vec3 { 1, 1, 1 } }),
                                       ActWriter::Transform({ 0, 0, 0 }), ActWriter::Box({ 0, 0, 0 }, { 1, 1, 1 }) };
        writer.frames[1][0].blocks = { ActWriter::Vertices(0, { Vec3 { 10, 0, 0 }, Vec3 { 1, 11, 1 } }),
                                       ActWriter::Transform({ 10, 0, 0 }), ActWriter::Box({ 0, 0, 0 }, { 2, 2, 2 }) };
        writer.frames[5][0].blocks = { ActWriter::Transform({ 50, 0, 0 }) };
        return writer;
    }
}

TEST(VertexAnimationTest, HeaderAndChainsAreRead)
{
    std::unique_ptr<VertexAnimation> animation = Parse(TenFrames().Write());
    EXPECT_EQ(animation->GetFrameCount(), 10);
    EXPECT_EQ(animation->GetModelName(), "RWN");
    ASSERT_EQ(animation->mTransformPoses.size(), 1u);
    const VertexAnimationPose* pose = animation->mTransformPoses[0];
    std::vector<int> frames;
    for(; pose != nullptr; pose = pose->next)
    {
        frames.push_back(pose->frameNumber);
    }
    // Only frames that carry a transform block become links, so the ten frames give a chain of
    // three.
    EXPECT_EQ(frames, std::vector<int>({ 0, 1, 5 }));
    EXPECT_EQ(animation->SampleVertexPosition(1, 0, 0, 1), Vector3(1, 11, 1));
    // Frame 7 has no box of its own, so the latest earlier one, from frame 1, applies.
    EXPECT_EQ(animation->SampleAABBPose(7, 0).aabb.max, Vector3(2, 2, 2));
}

TEST(VertexAnimationTest, WrongIdentifierLeavesTheAssetEmpty)
{
    ActWriter writer = TenFrames();
    writer.tag = "ACTH";
    std::string output;
    std::unique_ptr<VertexAnimation> animation = Parse(writer.Write(), &output);
    EXPECT_EQ(output, "ACT file does not have ACTH identifier!\n");
    EXPECT_EQ(animation->GetFrameCount(), 0);
    EXPECT_TRUE(animation->mVertexPoses.empty());
    // A frameNumber of -1 marks a pose that was not found. Sampling an empty asset gives this
    // result, so callers can test for it.
    EXPECT_EQ(animation->SampleTransformPose(0, 0).frameNumber, -1);
}

TEST(VertexAnimationTest, SamplingByFrameWalksTheChain)
{
    std::unique_ptr<VertexAnimation> animation = Parse(TenFrames().Write());
    struct Case { int frame; int expectedFrame; float x; };
    // A frame between keyframes takes the latest one at or before it: frame 4 gives keyframe 1,
    // since the next is 5. Frames before the first keyframe give the first, and frames past the
    // last give the last.
    for(const Case& c : { Case { -3, 0, 0.0f }, Case { 0, 0, 0.0f }, Case { 1, 1, 10.0f }, Case { 4, 1, 10.0f },
                          Case { 5, 5, 50.0f }, Case { 99, 5, 50.0f } })
    {
        VertexAnimationTransformPose pose = animation->SampleTransformPose(c.frame, 0);
        EXPECT_EQ(pose.frameNumber, c.expectedFrame) << c.frame;
        EXPECT_FLOAT_EQ(pose.transform.m[12], c.x) << c.frame;
    }
    // The copy keeps its link to the following keyframe.
    EXPECT_NE(animation->SampleTransformPose(1, 0).next, nullptr);
    // Missing chains and vertices.
    EXPECT_EQ(animation->SampleTransformPose(0, 3).frameNumber, -1);
    EXPECT_EQ(animation->SampleTransformPose(0, -1).frameNumber, -1);
    EXPECT_EQ(animation->SampleVertexPose(0, 0, 7).frameNumber, -1);
    // Both an index past the two stored vertices and a mesh without a chain give the zero vector.
    // A caller who must tell that from a real zero position has to look at the pose.
    EXPECT_EQ(animation->SampleVertexPosition(0, 0, 0, 2), Vector3::Zero);
    EXPECT_EQ(animation->SampleVertexPosition(0, 1, 0, 0), Vector3::Zero);
}

TEST(VertexAnimationTest, SamplingByTimeInterpolatesOnlyNeighbouringKeyframes)
{
    std::unique_ptr<VertexAnimation> animation = Parse(TenFrames().Write());
    // Frames 0 and 1 at 10 per second interpolate.
    VertexAnimationVertexPose vertices = animation->SampleVertexPose(0.05f, 10, 0, 0);
    EXPECT_EQ(vertices.frameNumber, 0);
    // A blended pose is a computed value and not a link of the chain, so it has no next. Its
    // frameNumber is that of the earlier keyframe.
    EXPECT_EQ(vertices.next, nullptr);
    ASSERT_EQ(vertices.positions.size(), 2u);
    // 0.05 s at 10 per second is frame 0.5. Vertex 0 moves in x from 0 to 10 and gives 5; vertex 1
    // moves in y from 1 to 11 and gives 6.
    EXPECT_NEAR(vertices.positions[0].x, 5.0f, 1e-4f);
    EXPECT_NEAR(vertices.positions[1].y, 6.0f, 1e-4f);
    EXPECT_NEAR(animation->SampleVertexPosition(0.025f, 10, 0, 0, 0).x, 2.5f, 1e-4f);
    EXPECT_NEAR(animation->SampleTransformPose(0.05f, 10, 0).transform.m[12], 5.0f, 1e-4f);
    // Frames 1 and 5 are a hold.
    for(float time : { 0.1f, 0.3f, 0.49f })
    {
        // These times are frames 1, 3 and 4.9. The keyframes are four frames apart, so the pose
        // stays at x = 10 and jumps to 50 at frame 5 without passing through values between.
        VertexAnimationTransformPose held = animation->SampleTransformPose(time, 10, 0);
        EXPECT_EQ(held.frameNumber, 1) << time;
        EXPECT_FLOAT_EQ(held.transform.m[12], 10.0f) << time;
    }
    EXPECT_FLOAT_EQ(animation->SampleTransformPose(0.5f, 10, 0).transform.m[12], 50.0f);
    // Boxes are never interpolated.
    EXPECT_EQ(animation->SampleAABBPose(0.05f, 10, 0).frameNumber, 0);
    // Past the end the time wraps: 1.25 s of a 1 s animation is 0.25 s.
    EXPECT_FLOAT_EQ(animation->SampleTransformPose(1.25f, 10, 0).transform.m[12], 10.0f);
    // A rate of 0 does not divide by zero.
    EXPECT_EQ(animation->SampleTransformPose(0.0f, 0, 0).frameNumber, 0);
}

TEST(VertexAnimationTest, TimeEqualToTheDurationGivesTheLastKeyframe)
{
    ActWriter writer;
    writer.modelName = "M";
    writer.frames.resize(30);
    for(auto& frame : writer.frames)
    {
        frame.push_back(Record(0, {}));
    }
    writer.frames[0][0].blocks = { ActWriter::Transform({ 0, 0, 0 }) };
    writer.frames[7][0].blocks = { ActWriter::Transform({ 7, 0, 0 }) };
    writer.frames[29][0].blocks = { ActWriter::Transform({ 29, 0, 0 }) };
    std::unique_ptr<VertexAnimation> animation = Parse(writer.Write());
    // 30 frames at 15 per second last exactly 2 s. A plain modulo would turn 2.0 into 0 and show
    // the first keyframe at the end of playback.
    EXPECT_EQ(animation->SampleTransformPose(2.0f, 15, 0).frameNumber, 29);
    // 2.5 s wraps to 0.5 s, which is frame 7.5: the frame 7 keyframe holds.
    EXPECT_EQ(animation->SampleTransformPose(2.5f, 15, 0).frameNumber, 7);
}

TEST(VertexAnimationTest, RelativeKeyframesAddDecodedDeltas)
{
    // The top bit is the sign and the low seven bits count 32nds: 0x85 is -(5/32) = -0.15625 and
    // 0x65 is 101/32 = 3.15625. The 16-bit form counts 256ths: 0x8180 is -(384/256) = -1.5.
    EXPECT_FLOAT_EQ(VertexAnimation::DecompressFloatFromByte(0x85), -0.15625f);
    EXPECT_FLOAT_EQ(VertexAnimation::DecompressFloatFromByte(0x65), 3.15625f);
    EXPECT_FLOAT_EQ(VertexAnimation::DecompressFloatFromUShort(0x8180), -1.5f);

    ActWriter writer;
    writer.modelName = "M";
    writer.frames.resize(2);
    // Mesh 2 and submesh 1 are used so that a mix-up of the indices, or a default of 0, would
    // show.
    writer.frames[0].push_back(Record(2, { ActWriter::Vertices(1, { Vec3 { 1, 1, 1 }, Vec3 { 2, 2, 2 }, Vec3 { 3, 3, 3 },
                                                                    Vec3 { 4, 4, 4 } }) }));
    ActWriter::Delta none;
    ActWriter::Delta words;
    words.code = 2;
    words.words = { 0x8180, 0x0100, 0x0000 };
    ActWriter::Delta floats;
    floats.code = 3;
    floats.floats = { 0.5f, -0.5f, 10.0f };
    // Four vertices: two code bytes, the second belongs to no vertex.
    writer.frames[1].push_back(Record(2, { ActWriter::Relative(1, { ByteDelta(0x85, 0x65, 0), none, words, floats }) }));
    std::unique_ptr<VertexAnimation> animation = Parse(writer.Write());
    VertexAnimationVertexPose pose = animation->SampleVertexPose(1, 2, 1);
    ASSERT_EQ(pose.frameNumber, 1);
    ASSERT_EQ(pose.positions.size(), 4u);
    // Each result is the frame 0 position plus its delta. Vertex 1 has no delta and stays. Vertex
    // 2 adds (-1.5, 1, 0) to (3, 3, 3), and vertex 3 adds its plain floats to (4, 4, 4).
    EXPECT_EQ(pose.positions[0], Vector3(1 - 0.15625f, 1 + 3.15625f, 1));
    EXPECT_EQ(pose.positions[1], Vector3(2, 2, 2));
    EXPECT_EQ(pose.positions[2], Vector3(1.5f, 4, 3));
    EXPECT_EQ(pose.positions[3], Vector3(4.5f, 3.5f, 14));
}

TEST(VertexAnimationTest, UnknownBlocksUseOneByteAndReadingGoesOn)
{
    ActWriter writer;
    writer.modelName = "M";
    writer.frames.resize(1);
    ActWriter::Block unknown;
    unknown.type = 9;
    writer.frames[0].push_back(Record(0, { unknown, ActWriter::Transform({ 3, 0, 0 }) }));
    std::string output;
    std::unique_ptr<VertexAnimation> animation = Parse(writer.Write(), &output);
    EXPECT_EQ(output, "Unexpected identifier 9\n");
    EXPECT_FLOAT_EQ(animation->SampleTransformPose(0, 0).transform.m[12], 3.0f);
}

// Damaged files: every count, size and payload is held to the bytes present.
TEST(VertexAnimationTest, DamagedFilesNeverReadPastTheirBytes)
{
    // Each case spoils one thing in an otherwise valid TenFrames file. A cut of 0 leaves the
    // written bytes at full length.
    struct Case
    {
        const char* name;
        ActWriter writer;
        size_t cut = 0;
    };
    std::vector<Case> cases;
    {
        Case c { "frame count beyond the data", TenFrames() };
        // A size computed in 32 bits would overflow here: 0x40000000 entries of 4 bytes come to 0.
        c.writer.frameCountOverride = 0x40000000;
        cases.push_back(c);
    }
    {
        Case c { "mesh record count beyond the data", TenFrames() };
        c.writer.meshRecordCountOverride = 0xFFFFFFFF;
        cases.push_back(c);
    }
    {
        Case c { "record byte count beyond the data", TenFrames() };
        // Close to the 32-bit limit, so that an end offset added up in 32 bits wraps: 0xFFFFFFF0 +
        // 0x20 is 0x10, which would pass a simple bounds check.
        c.writer.frames[0][0].byteCountOverride = 0xFFFFFFF0;
        cases.push_back(c);
    }
    {
        Case c { "payload size beyond the record", TenFrames() };
        c.writer.frames[0][0].blocks[0].payloadSizeOverride = 0xFFFFFFFF;
        cases.push_back(c);
    }
    {
        Case c { "vertex count beyond the payload", TenFrames() };
        c.writer.frames[0][0].blocks[0].vertexCountOverride = 0xFFFF;
        cases.push_back(c);
    }
    {
        Case c { "file cut in a block", TenFrames() };
        c.cut = 90;
        cases.push_back(c);
    }
    {
        Case c { "file cut in the header", TenFrames() };
        c.cut = 30;
        cases.push_back(c);
    }
    for(Case& c : cases)
    {
        std::vector<uint8_t> bytes = c.writer.Write();
        if(c.cut > 0)
        {
            bytes.resize(c.cut);
        }
        // An exact-size heap copy lets the sanitizer catch any read past the end.
        std::unique_ptr<VertexAnimation> animation = Parse(bytes);
        for(int frame = 0; frame < 10; ++frame)
        {
            VertexAnimationVertexPose pose = animation->SampleVertexPose(frame, 0, 0);
            // TenFrames writes two vertices per keyframe, so a larger pose would hold data that
            // was not in the file. An empty pose is accepted, because damage may drop the
            // keyframe.
            EXPECT_LE(pose.positions.size(), 2u) << c.name;
            // Nothing is expected of the result; the call makes the time form walk and blend
            // whatever chain was left.
            animation->SampleTransformPose(frame * 0.1f, 10, 0);
        }
    }
}

TEST(VertexAnimationTest, DamagedBlocksAreDroppedAndTheRestKept)
{
    // A payload too short for its vertex count drops that keyframe only.
    ActWriter writer = TenFrames();
    // The payload size is still right, so the reader can step over the bad block. Vertices on
    // frame 1 fall back to keyframe 0, while the transform behind them is still read.
    writer.frames[1][0].blocks[0].vertexCountOverride = 200;
    std::unique_ptr<VertexAnimation> animation = Parse(writer.Write());
    EXPECT_EQ(animation->SampleVertexPose(1, 0, 0).frameNumber, 0);
    EXPECT_EQ(animation->SampleTransformPose(1, 0).frameNumber, 1);

    // A block that claims more than its record holds ends the record; the next frame reads on.
    ActWriter overrun = TenFrames();
    overrun.frames[1][0].blocks[0].payloadSizeOverride = 100000;
    animation = Parse(overrun.Write());
    // The transform of frame 1 sits behind the overrunning block in the same record and is lost
    // with it, so the sample falls back to keyframe 0.
    EXPECT_EQ(animation->SampleTransformPose(1, 0).frameNumber, 0);
    EXPECT_EQ(animation->SampleTransformPose(5, 0).frameNumber, 5);
}

TEST(VertexAnimationTest, RelativeBlocksWithoutABaseAreDropped)
{
    ActWriter writer;
    writer.modelName = "M";
    writer.frames.resize(2);
    writer.frames[0].push_back(Record(0, { ActWriter::Relative(0, { ByteDelta(1, 1, 1) }) }));
    writer.frames[1].push_back(Record(0, { ActWriter::Vertices(0, { Vec3 { 5, 5, 5 } }) }));
    std::unique_ptr<VertexAnimation> animation = Parse(writer.Write());
    // The later full keyframe starts the chain on its own.
    VertexAnimationVertexPose pose = animation->SampleVertexPose(0, 0, 0);
    // Frame 0 is sampled, yet keyframe 1 comes back, because a frame before the start of a chain
    // gets its first pose.
    EXPECT_EQ(pose.frameNumber, 1);
    EXPECT_EQ(pose.next, nullptr);
}

TEST(VertexAnimationTest, ChainWalksOnOnePose)
{
    std::unique_ptr<VertexAnimation> animation = Parse(TenFrames().Write());
    const VertexAnimationPose* first = animation->mTransformPoses[0];
    EXPECT_EQ(first->GetForFrame(3)->frameNumber, 1);
    const VertexAnimationPose* from = nullptr;
    const VertexAnimationPose* to = nullptr;
    // Starts outside the 0 to 1 range of a blend factor, so a call that fails to write it is
    // noticed.
    float t = -1.0f;
    first->GetForTime(0.05f, 10, from, to, t);
    EXPECT_EQ(from->frameNumber, 0);
    ASSERT_NE(to, nullptr);
    EXPECT_EQ(to->frameNumber, 1);
    EXPECT_NEAR(t, 0.5f, 1e-4f);
    // 0.2 s is frame 2, inside the hold from keyframe 1 to 5. A null second pose tells the caller
    // not to blend.
    first->GetForTime(0.2f, 10, from, to, t);
    EXPECT_EQ(from->frameNumber, 1);
    EXPECT_EQ(to, nullptr);
}

TEST(VertexAnimationTest, ChainsAreFoundByMeshIndex)
{
    // Frame 0 holds keyframes for mesh 1 only, and submesh 1500 of mesh 0.
    ActWriter writer;
    writer.modelName = "M";
    writer.frames.resize(1);
    // The record of mesh 1 comes first in the frame, so the chain has to follow the mesh number
    // stored in the record and not its position.
    writer.frames[0].push_back(Record(1, { ActWriter::Transform({ 7, 0, 0 }), ActWriter::Box({ 0, 0, 0 }, { 1, 1, 1 }) }));
    writer.frames[0].push_back(Record(0, { ActWriter::Vertices(1500, { Vec3 { 1, 2, 3 } }) }));
    std::unique_ptr<VertexAnimation> animation = Parse(writer.Write());
    EXPECT_EQ(animation->SampleTransformPose(0, 0).frameNumber, -1);
    EXPECT_FLOAT_EQ(animation->SampleTransformPose(0, 1).transform.m[12], 7.0f);
    EXPECT_EQ(animation->SampleAABBPose(0, 0).frameNumber, -1);
    EXPECT_EQ(animation->SampleAABBPose(0, 1).frameNumber, 0);
    // Submesh 1500 of mesh 0 and submesh 500 of mesh 1 would collide under a combined key such as
    // mesh * 1000 + submesh, since both give 1500.
    EXPECT_EQ(animation->SampleVertexPosition(0, 0, 1500, 0), Vector3(1, 2, 3));
    // No other submesh shares that chain.
    EXPECT_EQ(animation->SampleVertexPose(0, 1, 500).frameNumber, -1);
}
