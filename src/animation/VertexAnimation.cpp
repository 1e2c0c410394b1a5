/*
 * Reads vertex animation files into chains of keyframes and samples them by frame or by time. Load
 * builds a singly linked chain per mesh and submesh for vertices, and per mesh for transforms and
 * bounding boxes; mKeyframes owns the poses while the chains hold raw pointers. Sampling by frame
 * picks the keyframe in force, whereas sampling by time goes through WalkByTime and blends two
 * keyframes only when they sit on consecutive frames. The walks rely on frame numbers never
 * decreasing along a chain, which follows from Load reading the frames in order.
 */
#include "VertexAnimation.h"

#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "BinaryReader.h"

TYPEINFO_INIT(VertexAnimation, Asset, 0);

void VertexAnimation::InitTypeInfo()
{
    TYPEINFO_VAR(VertexAnimation, VariableType::Int, mFrameCount);
    TYPEINFO_VAR(VertexAnimation, VariableType::String, mModelName);
}

namespace
{
    constexpr int kDefaultFramesPerSecond = 15;

    // A rate that never divides by zero.
    int SafeRate(int framesPerSecond)
    {
        return framesPerSecond > 0 ? framesPerSecond : kDefaultFramesPerSecond;
    }

    // Divides by the rate as given, so callers pass it through SafeRate first. Frame 30 at 15
    // frames per second is 2 seconds.
    float FrameTime(int frame, int framesPerSecond)
    {
        return static_cast<float>(frame) / static_cast<float>(framesPerSecond);
    }

    enum BlockType : uint8_t
    {
        kVertexFull = 0,
        kVertexRelative = 1,
        kTransform = 2,
        kBoundingBox = 3
    };

    // Bytes a mesh record and a block header take.
    constexpr uint32_t kMeshRecordHeaderSize = 6;
    constexpr uint32_t kBlockHeaderSize = 5;
}

// Finds the last keyframe at or before the frame by walking from this one, so call it on the head
// of the chain. With keyframes at 0, 5 and 9, frame 7 gives 5 and frame 20 gives 9. A frame before
// the first keyframe still gives the first, so the result is never null.
const VertexAnimationPose* VertexAnimationPose::GetForFrame(int frame) const
{
    const VertexAnimationPose* pose = this;
    while(pose->next != nullptr && pose->next->frameNumber <= frame)
    {
        pose = pose->next;
    }
    return pose;
}

// Finds the keyframe in force at a time and, where blending applies, its successor and the
// fraction t between them. A null "to" tells the caller to use "from" unblended.
void VertexAnimationPose::GetForTime(float time, int framesPerSecond, const VertexAnimationPose*& from,
                                     const VertexAnimationPose*& to, float& t) const
{
    framesPerSecond = SafeRate(framesPerSecond);
    from = this;
    while(from->next != nullptr && FrameTime(from->next->frameNumber, framesPerSecond) <= time)
    {
        from = from->next;
    }
    to = nullptr;
    t = 0.0f;
    // Only keyframes on neighbouring frames are blended; across a gap the earlier one is held.
    // With keyframes at 0, 1 and 5 and 15 frames per second, 0.05 s lies between 0 and 1 with t =
    // 0.75, but 0.1 s returns keyframe 1 alone.
    if(from->next != nullptr && from->next->frameNumber == from->frameNumber + 1)
    {
        to = from->next;
        const float fromTime = FrameTime(from->frameNumber, framesPerSecond);
        const float span = FrameTime(to->frameNumber, framesPerSecond) - fromTime;
        // With very high rates or large frame numbers the two float times can coincide, and
        // dividing by that span would give infinity or NaN.
        t = span < 1e-6f ? 0.0f : (time - fromTime) / span;
    }
}

VertexAnimation::~VertexAnimation() = default;

// Sign in the top bit, two integer bits, then five fraction bits in steps of 1/32, for a range of
// about -3.97 to 3.97. 0xB0 gives sign 1, integer 1 and fraction 16/32, so -1.5.
float VertexAnimation::DecompressFloatFromByte(uint8_t value)
{
    float result = static_cast<float>((value >> 5) & 3) + static_cast<float>(value & 0x1F) * 0.03125f;
    return (value & 0x80) != 0 ? -result : result;
}

// The same scheme with seven integer bits and eight fraction bits in steps of 1/256, reaching just
// under 128 either way. 0x8280 gives sign 1, integer 2 and fraction 128/256, so -2.5.
float VertexAnimation::DecompressFloatFromUShort(uint16_t value)
{
    float result = static_cast<float>((value >> 8) & 0x7F) + static_cast<float>(value & 0xFF) * 0.00390625f;
    return (value & 0x8000) != 0 ? -result : result;
}

// Walks the file as frames, each holding meshRecordCount records, each holding typed blocks. A bad
// header leaves the animation empty, while damage further on costs only the affected block or the
// rest of its record, and data that ends early keeps the keyframes read so far.
void VertexAnimation::Load(uint8_t* data, uint32_t size)
{
    BinaryReader reader(data, size);
    char identifier[4] = { };
    if(reader.Read(identifier, 4) != 4 || identifier[0] != 'H' || identifier[1] != 'T' || identifier[2] != 'C' ||
       identifier[3] != 'A')
    {
        printf("ACT file does not have ACTH identifier!\n");
        return;
    }
    reader.ReadUInt();
    const uint32_t frameCount = reader.ReadUInt();
    const uint32_t meshRecordCount = reader.ReadUInt();
    reader.ReadUInt();
    std::string modelName = reader.ReadString(32);
    if(!reader.OK())
    {
        printf("%s: bad ACT file (header cut short)\n", mName.c_str());
        return;
    }
    // The frame table must fit in what is left.
    const uint32_t tableStart = reader.GetPosition();
    // The product is taken in 64 bits because a large count times 4 could wrap in 32 bits and pass
    // the test.
    if(static_cast<uint64_t>(frameCount) * 4 > size - tableStart)
    {
        printf("%s: bad ACT file (frame count %u beyond the data)\n", mName.c_str(), frameCount);
        return;
    }
    mFrameCount = static_cast<int>(std::min<uint32_t>(frameCount, INT32_MAX));
    mModelName = modelName;
    // The table's entries are stepped over, not read; the records are found by walking them in
    // sequence.
    uint32_t position = tableStart + frameCount * 4;

    // Latest keyframe of every chain.
    std::map<std::pair<int, int>, VertexAnimationVertexPose*> latestVertex;
    std::unordered_map<int, VertexAnimationTransformPose*> latestTransform;
    std::unordered_map<int, VertexAnimationAABBPose*> latestAABB;

    // Starts a chain or links the keyframe after the chain's latest one.
    auto link = [](auto* pose, auto*& latest, auto*& first) {
        if(latest == nullptr)
        {
            first = pose;
        }
        else
        {
            latest->next = pose;
        }
        latest = pose;
    };

    for(uint32_t frame = 0; frame < frameCount; ++frame)
    {
        for(uint32_t record = 0; record < meshRecordCount; ++record)
        {
            // position never exceeds size, so this unsigned subtraction cannot wrap. The same
            // holds below for recordEnd, which is capped at size.
            if(size - position < kMeshRecordHeaderSize)
            {
                return;
            }
            BinaryReader header(data + position, kMeshRecordHeaderSize);
            const int mesh = header.ReadUShort();
            const uint32_t byteCount = header.ReadUInt();
            position += kMeshRecordHeaderSize;
            // The blocks may not run past the record nor past the data.
            const uint32_t recordEnd = byteCount <= size - position ? position + byteCount : size;

            while(position < recordEnd)
            {
                const uint8_t type = data[position];
                if(type > kBoundingBox)
                {
                    printf("Unexpected identifier %u\n", type);
                    // Without a known type there is no length to trust, so the scan moves on one
                    // byte and tries again there.
                    ++position;
                    continue;
                }
                if(recordEnd - position < kBlockHeaderSize)
                {
                    position = recordEnd;
                    break;
                }
                BinaryReader blockHeader(data + position + 1, 4);
                const uint32_t payloadSize = blockHeader.ReadUInt();
                position += kBlockHeaderSize;
                if(payloadSize > recordEnd - position)
                {
                    printf("%s: ACT block of %u bytes runs past its mesh record\n", mName.c_str(), payloadSize);
                    position = recordEnd;
                    break;
                }
                // Everything the payload says is read within its own bytes only.
                BinaryReader payload(data + position, payloadSize);
                // Moved past the payload before decoding, so each "continue" below drops just this
                // block and resumes at the next one.
                position += payloadSize;

                if(type == kVertexFull || type == kVertexRelative)
                {
                    const int submesh = payload.ReadUShort();
                    const uint32_t vertexCount = payload.ReadUShort();
                    if(!payload.OK())
                    {
                        continue;
                    }
                    // The reference stays bound to the map entry, so link further down updates the
                    // chain's tail through it. A first lookup creates a null entry, which means
                    // the chain has no keyframe yet.
                    VertexAnimationVertexPose*& latest = latestVertex[{ mesh, submesh }];
                    const VertexAnimationVertexPose* base = latest;
                    if(type == kVertexRelative && base == nullptr)
                    {
                        // Nothing to be relative to.
                        continue;
                    }
                    auto pose = std::make_unique<VertexAnimationVertexPose>();
                    pose->frameNumber = static_cast<int>(frame);
                    if(type == kVertexFull)
                    {
                        // Each position takes 12 bytes, and the 4 subtracted are the submesh and
                        // vertex count already read. Testing before reserve keeps the allocation
                        // within what the block can really hold.
                        if(static_cast<uint64_t>(vertexCount) * 12 > payloadSize - 4)
                        {
                            continue;
                        }
                        pose->positions.reserve(vertexCount);
                        for(uint32_t i = 0; i < vertexCount; ++i)
                        {
                            pose->positions.push_back(payload.ReadVector3());
                        }
                    }
                    else
                    {
                        // Each vertex has a two-bit code, four to a byte, and the division always
                        // adds one byte: 3 vertices use 1 byte, while 4 use 2 with the second one
                        // spare. The deltas start after all of these bytes, so the spare one has
                        // to be consumed too.
                        const uint32_t codeBytes = vertexCount / 4 + 1;
                        if(codeBytes > payloadSize - 4)
                        {
                            continue;
                        }
                        std::vector<uint8_t> codes(codeBytes);
                        payload.Read(codes.data(), codeBytes);
                        pose->positions.reserve(vertexCount);
                        for(uint32_t i = 0; i < vertexCount; ++i)
                        {
                            Vector3 delta;
                            // The lowest bits belong to the first vertex of each four: vertex 6
                            // uses codes[1] shifted right by 4. The code selects how its delta is
                            // stored, as three bytes, three 16-bit values or full floats, and code
                            // 0 consumes no data.
                            switch((codes[i / 4] >> ((i % 4) * 2)) & 3)
                            {
                            case 1:
                                // Separate statements fix the read order as x, y, z; as arguments
                                // of one call, the reads could happen in any order.
                                delta.x = DecompressFloatFromByte(payload.ReadByte());
                                delta.y = DecompressFloatFromByte(payload.ReadByte());
                                delta.z = DecompressFloatFromByte(payload.ReadByte());
                                break;
                            case 2:
                                delta.x = DecompressFloatFromUShort(payload.ReadUShort());
                                delta.y = DecompressFloatFromUShort(payload.ReadUShort());
                                delta.z = DecompressFloatFromUShort(payload.ReadUShort());
                                break;
                            case 3:
                                delta = payload.ReadVector3();
                                break;
                            default:
                                break;
                            }
                            // Deltas build on the chain's previous keyframe, itself already
                            // expanded to full positions, so sampling never has to replay earlier
                            // ones. Vertices the previous keyframe lacks start from zero.
                            const Vector3 previous = i < base->positions.size() ? base->positions[i] : Vector3::Zero;
                            pose->positions.push_back(previous + delta);
                        }
                    }
                    // Deltas vary in length, so a shortage shows only after reading. The pose is
                    // dropped before it is linked, and the next relative block then builds on the
                    // last complete one.
                    if(!payload.OK())
                    {
                        continue;
                    }
                    // The raw pointer is taken before the move empties the unique_ptr. It stays
                    // valid when mKeyframes grows, since that relocates the owning pointers and
                    // not the poses.
                    VertexAnimationVertexPose* raw = pose.get();
                    mKeyframes.push_back(std::move(pose));
                    link(raw, latest, mVertexPoses[mesh][submesh]);
                }
                else if(type == kTransform)
                {
                    Vector3 columns[4];
                    for(Vector3& column : columns)
                    {
                        column = payload.ReadVector3();
                    }
                    if(!payload.OK())
                    {
                        continue;
                    }
                    auto pose = std::make_unique<VertexAnimationTransformPose>();
                    pose->frameNumber = static_cast<int>(frame);
                    // The payload holds no fourth row, so it is filled in here: 0 for the three
                    // axis columns and 1 for the translation column, which makes the matrix
                    // affine.
                    pose->transform.SetColumns(Vector4(columns[0], 0.0f), Vector4(columns[1], 0.0f),
                                               Vector4(columns[2], 0.0f), Vector4(columns[3], 1.0f));
                    // The list is indexed by mesh number and grows on demand, with null for meshes
                    // in between: a first transform for mesh 3 creates four slots, three of them
                    // null. The mesh number comes from 16 bits, which bounds the growth.
                    if(static_cast<size_t>(mesh) >= mTransformPoses.size())
                    {
                        mTransformPoses.resize(mesh + 1, nullptr);
                    }
                    VertexAnimationTransformPose* raw = pose.get();
                    mKeyframes.push_back(std::move(pose));
                    link(raw, latestTransform[mesh], mTransformPoses[mesh]);
                }
                else
                {
                    const Vector3 min = payload.ReadVector3();
                    const Vector3 max = payload.ReadVector3();
                    if(!payload.OK())
                    {
                        continue;
                    }
                    auto pose = std::make_unique<VertexAnimationAABBPose>();
                    pose->frameNumber = static_cast<int>(frame);
                    pose->aabb = AABB(min, max);
                    if(static_cast<size_t>(mesh) >= mAABBPoses.size())
                    {
                        mAABBPoses.resize(mesh + 1, nullptr);
                    }
                    VertexAnimationAABBPose* raw = pose.get();
                    mKeyframes.push_back(std::move(pose));
                    link(raw, latestAABB[mesh], mAABBPoses[mesh]);
                }
            }
            position = recordEnd;
        }
    }
}

// Uses find because operator[] would insert empty chains and cannot be called on a const map. Null
// means that this mesh and submesh have no vertex keyframes.
const VertexAnimationVertexPose* VertexAnimation::GetVertexChain(int mesh, int submesh) const
{
    auto meshIt = mVertexPoses.find(mesh);
    if(meshIt == mVertexPoses.end())
    {
        return nullptr;
    }
    auto submeshIt = meshIt->second.find(submesh);
    return submeshIt != meshIt->second.end() ? submeshIt->second : nullptr;
}

namespace
{
    template<typename Pose>
    const Pose* ChainAt(const std::vector<Pose*>& chains, int mesh)
    {
        return mesh >= 0 && static_cast<size_t>(mesh) < chains.size() ? chains[mesh] : nullptr;
    }

    // The downcast holds because Load links only poses of one type into a chain. The returned copy
    // keeps its next pointer into this animation's keyframes, so that pointer must not be followed
    // after the animation is gone.
    template<typename Pose>
    Pose SampleFrame(const Pose* chain, int frame)
    {
        if(chain == nullptr)
        {
            return Pose();
        }
        return *static_cast<const Pose*>(chain->GetForFrame(frame));
    }
}

VertexAnimationVertexPose VertexAnimation::SampleVertexPose(int frame, int mesh, int submesh) const
{
    return SampleFrame(GetVertexChain(mesh, submesh), frame);
}

VertexAnimationTransformPose VertexAnimation::SampleTransformPose(int frame, int mesh) const
{
    return SampleFrame(ChainAt(mTransformPoses, mesh), frame);
}

VertexAnimationAABBPose VertexAnimation::SampleAABBPose(int frame, int mesh) const
{
    return SampleFrame(ChainAt(mAABBPoses, mesh), frame);
}

// Reads a single vertex in place, sparing the copy of the whole position list that
// SampleVertexPose makes. A missing chain or an index out of range gives zero.
Vector3 VertexAnimation::SampleVertexPosition(int frame, int mesh, int submesh, int vertex) const
{
    const VertexAnimationVertexPose* chain = GetVertexChain(mesh, submesh);
    if(chain == nullptr)
    {
        return Vector3::Zero;
    }
    const auto* pose = static_cast<const VertexAnimationVertexPose*>(chain->GetForFrame(frame));
    if(vertex < 0 || static_cast<size_t>(vertex) >= pose->positions.size())
    {
        return Vector3::Zero;
    }
    return pose->positions[vertex];
}

// Shared by the time-based samplers; the chain must not be null, so they check it first. The
// result is never null, while "to" is null when there is nothing to blend with.
template<typename Pose>
const Pose* VertexAnimation::WalkByTime(const Pose* chain, float time, int framesPerSecond, const Pose*& to, float& t) const
{
    framesPerSecond = SafeRate(framesPerSecond);
    const float duration = static_cast<float>(mFrameCount) / static_cast<float>(framesPerSecond);
    // Times past the end wrap round: 30 frames at 15 per second last 2 s, so 4.5 s becomes 0.5 s.
    // A time equal to the duration is not wrapped and so falls on the last keyframe. The test for
    // a positive duration avoids fmod by zero, which gives NaN.
    if(duration > 0.0f && time > duration)
    {
        time = std::fmod(time, duration);
    }
    const VertexAnimationPose* from = nullptr;
    const VertexAnimationPose* next = nullptr;
    chain->GetForTime(time, framesPerSecond, from, next, t);
    to = static_cast<const Pose*>(next);
    return static_cast<const Pose*>(from);
}

VertexAnimationVertexPose VertexAnimation::SampleVertexPose(float time, int framesPerSecond, int mesh, int submesh) const
{
    VertexAnimationVertexPose result;
    SampleVertexPose(time, framesPerSecond, mesh, submesh, result);
    return result;
}

// Writes into the caller's pose, so repeated sampling can reuse the vector's storage. Every path
// sets all three fields, because the pose may still hold an earlier result.
void VertexAnimation::SampleVertexPose(float time, int framesPerSecond, int mesh, int submesh,
                                       VertexAnimationVertexPose& result) const
{
    const VertexAnimationVertexPose* chain = GetVertexChain(mesh, submesh);
    if(chain == nullptr)
    {
        result.frameNumber = -1;
        result.next = nullptr;
        result.positions.clear();
        return;
    }
    const VertexAnimationVertexPose* toPose = nullptr;
    float t = 0.0f;
    const VertexAnimationVertexPose* fromPose = WalkByTime(chain, time, framesPerSecond, toPose, t);
    if(toPose == nullptr)
    {
        result.frameNumber = fromPose->frameNumber;
        result.next = fromPose->next;
        result.positions = fromPose->positions;
        return;
    }
    // A blended pose stands for no single keyframe, so it gets no successor and a frame number of
    // 0, even late in the animation.
    result.frameNumber = 0;
    result.next = nullptr;
    // The earlier keyframe decides the vertex count; extra vertices in the later one are ignored.
    const size_t count = fromPose->positions.size();
    result.positions.resize(count);
    const float s = 1.0f - t;
    for(size_t i = 0; i < count; ++i)
    {
        const Vector3& a = fromPose->positions[i];
        // A keyframe with fewer vertices holds the rest.
        const Vector3& b = i < toPose->positions.size() ? toPose->positions[i] : a;
        // Weights s and t add up to 1, so at t = 0.25 the result is three quarters a and one
        // quarter b. Where b refers to a, the vertex keeps its place.
        result.positions[i] = Vector3(a.x * s + b.x * t, a.y * s + b.y * t, a.z * s + b.z * t);
    }
}

VertexAnimationTransformPose VertexAnimation::SampleTransformPose(float time, int framesPerSecond, int mesh) const
{
    const VertexAnimationTransformPose* chain = ChainAt(mTransformPoses, mesh);
    if(chain == nullptr)
    {
        return VertexAnimationTransformPose();
    }
    const VertexAnimationTransformPose* to = nullptr;
    float t = 0.0f;
    const VertexAnimationTransformPose* from = WalkByTime(chain, time, framesPerSecond, to, t);
    // Without a neighbour to blend with, the keyframe is returned as stored, including its own
    // frame number and next pointer.
    if(to == nullptr)
    {
        return *from;
    }
    VertexAnimationTransformPose result;
    result.frameNumber = 0;
    result.transform = Matrix4::Lerp(from->transform, to->transform, t);
    return result;
}

VertexAnimationAABBPose VertexAnimation::SampleAABBPose(float time, int framesPerSecond, int mesh) const
{
    const VertexAnimationAABBPose* chain = ChainAt(mAABBPoses, mesh);
    if(chain == nullptr)
    {
        return VertexAnimationAABBPose();
    }
    // Boxes are never blended.
    const VertexAnimationAABBPose* to = nullptr;
    float t = 0.0f;
    // The second keyframe and t are still needed as outputs of the walk but are dropped, so a box
    // stays in force until the next box keyframe.
    return *WalkByTime(chain, time, framesPerSecond, to, t);
}

Vector3 VertexAnimation::SampleVertexPosition(float time, int framesPerSecond, int mesh, int submesh, int vertex) const
{
    const VertexAnimationVertexPose* chain = GetVertexChain(mesh, submesh);
    if(chain == nullptr || vertex < 0)
    {
        return Vector3::Zero;
    }
    const VertexAnimationVertexPose* to = nullptr;
    float t = 0.0f;
    // Fetches the two keyframes and interpolates one vertex, without building the full blended
    // pose.
    const VertexAnimationVertexPose* from = WalkByTime(chain, time, framesPerSecond, to, t);
    const size_t index = static_cast<size_t>(vertex);
    if(index >= from->positions.size())
    {
        return Vector3::Zero;
    }
    if(to == nullptr)
    {
        return from->positions[index];
    }
    if(index >= to->positions.size())
    {
        return Vector3::Zero;
    }
    return Vector3::Lerp(from->positions[index], to->positions[index], t);
}
