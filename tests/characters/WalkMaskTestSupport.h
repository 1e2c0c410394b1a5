#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ImageWriters.h"
#include "Actor.h"
#include "Texture.h"
#include "Walker.h"

// An 8-bit walk mask read from a BMP built here: the palette index of texel (x, y), y from
// the top, is region(x, y).
inline std::unique_ptr<Texture> MakeWalkMask(uint32_t width, uint32_t height,
                                             const std::function<uint8_t(uint32_t, uint32_t)>& region)
{
    std::vector<uint8_t> indexes(size_t(width) * height);
    for(uint32_t y = 0; y < height; ++y)
    {
        for(uint32_t x = 0; x < width; ++x)
        {
            indexes[size_t(y) * width + x] = region(x, y);
        }
    }
    const std::vector<uint8_t> bytes = WriteIndexedBmp(width, height, indexes);
    auto texture = std::make_unique<Texture>("WALKMASK.BMP", AssetScope::Manual);
    texture->Load(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return texture;
}

// Moves the walker's owner up to distance toward its next path point while it follows the
// path, as the walk animations (which carry the movement) would.
inline void MoveBodyAlongPath(const Walker& walker, float distance)
{
    const std::vector<Vector3>& path = walker.GetPath();
    if(path.empty() || walker.GetCurrentWalkOp() != Walker::WalkOp::FollowPath)
    {
        return;
    }
    Transform* transform = walker.GetOwner()->GetTransform();
    const Vector3 toPoint = path.back() - transform->GetLocalPosition();
    transform->SetPosition(toPoint.GetLength() <= distance ? path.back()
                                                           : transform->GetLocalPosition() + Vector3::Normalize(toPoint) * distance);
}
