#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Asset.h"

class AnimNode;
struct IniLine;
class VertexAnimNode;
class VertexAnimation;

// A keyframed animation (".ANM", ".MOM" or ".YAK" text): a frame count, a rate, and per
// frame the ordered list of nodes the animator runs when playback reaches that frame.
class Animation : public Asset
{
    TYPEINFO_SUB(Animation, Asset);
public:
    Animation() = default;
    Animation(const std::string& name, AssetScope scope) : Asset(name, scope) { }
    ~Animation() override;
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    // Parses the whole text; never fails, reports what it skips on standard output.
    // Does not keep the buffer.
    void Load(uint8_t* data, uint32_t size);

    int GetFrameCount() const { return mFrameCount; }
    int GetFramesPerSecond() const { return mFramesPerSecond; }

    // The nodes of a frame, or null when the frame has none.
    std::vector<AnimNode*>* GetFrame(int frame);
    const std::vector<VertexAnimNode*>& GetVertexAnimNodes() const { return mVertexAnimNodes; }

    // Model names compare without regard to case.
    bool ContainsVertexAnimation(VertexAnimation* vertexAnimation) const;
    VertexAnimNode* GetVertexAnimationOnFrameForModel(int frame, const std::string& modelName) const;
    VertexAnimNode* GetFirstVertexAnimationForModel(const std::string& modelName) const;

    static constexpr int kDefaultFramesPerSecond = 15;

    int mFrameCount = 0;
    int mFramesPerSecond = kDefaultFramesPerSecond;
    // Owns every node; each node is in exactly one list.
    std::map<int, std::vector<AnimNode*>> mFrames;
    // The vertex animation nodes of every frame (also in mFrames).
    std::vector<VertexAnimNode*> mVertexAnimNodes;

private:
    void AddNode(AnimNode* node, int frame, bool atFront = false);
    // A line of the RQ3 section: a keyword and its arguments.
    void ParseKeywordLine(const IniLine& line);
};
