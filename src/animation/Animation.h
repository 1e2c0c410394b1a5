#pragma once
#include <cstdint>

#include "Asset.h"

class VertexAnimation;

// An asset loaded by name through the asset manager; its destructor frees only what it owns.
class Animation : public Asset
{
    TYPEINFO_SUB(Animation, Asset);
public:
    Animation() = default;
    Animation(const std::string& name, AssetScope scope) : Asset(name, scope) { }

    // TODO: parse the animation text (frames and their actions); serves the "yak", "anm" and "mom" caches.
    // Does not keep the buffer.
    void Load(uint8_t* data, uint32_t size);

    // Whether a frame of the animation plays that vertex animation.
    // TODO: search the parsed frames; an animation without frames plays none.
    bool ContainsVertexAnimation(VertexAnimation* vertexAnimation) const;
};
