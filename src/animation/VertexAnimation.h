#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AABB.h"
#include "Asset.h"
#include "Matrix4.h"
#include "Vector3.h"

// One keyframe of a chain; chains run in ascending frame order.
class VertexAnimationPose
{
public:
    virtual ~VertexAnimationPose() = default;

    // The keyframe reached by walking from this one while the next does not lie beyond frame.
    const VertexAnimationPose* GetForFrame(int frame) const;
    // The last keyframe at or before time (from), the next one when it is exactly one frame
    // later (to, else null) and the fraction between them.
    void GetForTime(float time, int framesPerSecond, const VertexAnimationPose*& from,
                    const VertexAnimationPose*& to, float& t) const;

    // -1 in a sampling result: no keyframe.
    int frameNumber = -1;
    VertexAnimationPose* next = nullptr;
};

class VertexAnimationVertexPose : public VertexAnimationPose
{
public:
    std::vector<Vector3> positions;
};

class VertexAnimationTransformPose : public VertexAnimationPose
{
public:
    Matrix4 transform;
};

class VertexAnimationAABBPose : public VertexAnimationPose
{
public:
    AABB aabb;
};

// The keyframed motion of one model (".ACT"): per mesh, the vertex positions of its
// submeshes, its local transform and its bounding box.
class VertexAnimation : public Asset
{
    TYPEINFO_SUB(VertexAnimation, Asset);
public:
    VertexAnimation() = default;
    VertexAnimation(const std::string& name, AssetScope scope) : Asset(name, scope) { }
    ~VertexAnimation() override;
    VertexAnimation(const VertexAnimation&) = delete;
    VertexAnimation& operator=(const VertexAnimation&) = delete;

    // Parses the whole file; does not keep the buffer. A damaged file leaves what was read.
    void Load(uint8_t* data, uint32_t size);

    int GetFrameCount() const { return mFrameCount; }
    const std::string& GetModelName() const { return mModelName; }

    // Keyframes by frame: the keyframe reached at that frame (the first one before it).
    VertexAnimationVertexPose SampleVertexPose(int frame, int mesh, int submesh) const;
    VertexAnimationTransformPose SampleTransformPose(int frame, int mesh) const;
    VertexAnimationAABBPose SampleAABBPose(int frame, int mesh) const;
    Vector3 SampleVertexPosition(int frame, int mesh, int submesh, int vertex) const;

    // Keyframes by time, interpolated between keyframes one frame apart.
    VertexAnimationVertexPose SampleVertexPose(float time, int framesPerSecond, int mesh, int submesh) const;
    // The same into a pose the caller keeps, reusing its storage frame after frame.
    void SampleVertexPose(float time, int framesPerSecond, int mesh, int submesh, VertexAnimationVertexPose& result) const;
    VertexAnimationTransformPose SampleTransformPose(float time, int framesPerSecond, int mesh) const;
    VertexAnimationAABBPose SampleAABBPose(float time, int framesPerSecond, int mesh) const;
    Vector3 SampleVertexPosition(float time, int framesPerSecond, int mesh, int submesh, int vertex) const;

    // The value decoders of relative vertex keyframes.
    static float DecompressFloatFromByte(uint8_t value);
    static float DecompressFloatFromUShort(uint16_t value);

    int mFrameCount = 0;
    std::string mModelName;
    // First keyframe of each chain.
    std::map<int, std::map<int, VertexAnimationVertexPose*>> mVertexPoses;
    // Indexed by mesh; null where a mesh has no chain.
    std::vector<VertexAnimationTransformPose*> mTransformPoses;
    std::vector<VertexAnimationAABBPose*> mAABBPoses;

private:
    // Owns every keyframe of every chain.
    std::vector<std::unique_ptr<VertexAnimationPose>> mKeyframes;

    const VertexAnimationVertexPose* GetVertexChain(int mesh, int submesh) const;
    // Walks a chain by time (brought into the animation's length): the keyframe reached,
    // and the next one with the blend factor when the two are one frame apart (else null).
    template<typename Pose>
    const Pose* WalkByTime(const Pose* chain, float time, int framesPerSecond, const Pose*& to, float& t) const;
};
