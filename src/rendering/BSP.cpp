/*
 * Reads a scene's geometry from binary data, draws it in batches and answers ray, floor and
 * ambient-light queries about it. ParseFromData checks the file's lists as locals before it
 * commits them; then it loads textures, builds the draw batches, uploads the mesh and builds a
 * tree of boxes. The setters change surface fields only, and the next render pass notices the
 * difference and rebuilds the batches. RaycastNearest and GetFloorInfo collect candidate polygons
 * from the tree and then test their triangles. Actors keep pointers into mSurfaces and mPolygons,
 * so these lists must not grow or move while actors use them.
 */
#include "BSP.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <tuple>
#include <unordered_map>

#include "AssetManager.h"
#include "BinaryReader.h"
#include "BSPActor.h"
#include "BSPLightmap.h"
#include "Collisions.h"
#include "Debug.h"
#include "Heading.h"
#include "PersistState.h"
#include "RaycastHit.h"
#include "RaycastTool.h"
#include "Shader.h"
#include "ReportManager.h"
#include "StringUtil.h"
#include "Texture.h"
#include "Triangle.h"
#include "Vector4.h"

TYPEINFO_INIT(BSP, Asset, 0);

void BSP::InitTypeInfo()
{
}

namespace
{
// The tag, 8 skipped bytes and ten 32-bit values: 4 + 8 + 40 = 52. The sizes here are those of the
// records in the file, not of the structs, and must match the reads in ParseFromData byte for
// byte. A surface, for instance, is 4 + 32 + 8 + 8 + 4 + 4 = 60.
constexpr uint32_t kHeaderSize = 52;
constexpr uint32_t kNameSize = 32;
constexpr uint32_t kSurfaceSize = 60;
constexpr uint32_t kNodeSize = 16;
constexpr uint32_t kPolygonSize = 8;
constexpr uint32_t kPlaneSize = 16;
constexpr uint32_t kVertexSize = 12;
constexpr uint32_t kUVSize = 8;
constexpr uint32_t kIndexSize = 2;
// Centre, radius, 12 ignored bytes and the two counts.
constexpr uint32_t kExtrasFixedSize = 36;

// The surface that the game's RC3 scene must not draw.
constexpr size_t kRC3HiddenSurface = 582;

// GetFloorInfo casts down from here, so a floor above this height is not found.
constexpr float kFloorRayHeight = 10000.0f;

// The height of a floor triangle's plane above (x, z), when the point lies on the triangle
// seen from above (edges included). Worked out in double from the corners: a float ray cast
// from high above loses much of the height on steep triangles. A triangle standing on edge
// has no height to give.
bool FloorTriangleHeight(const Vector3& a, const Vector3& b, const Vector3& c, double x, double z, double& y)
{
    // Solves for the weights u of b and v of c in the xz plane. With a = (0, 0, 0), b = (4, 2, 0),
    // c = (0, 0, 4) and the point (1, 1), area is 16, u and v are both 0.25, and y is 0.25 * 2 =
    // 0.5. The area is negative for the opposite winding, but the division cancels the sign, so
    // triangles facing down count as well.
    const double abx = double(b.x) - a.x;
    const double abz = double(b.z) - a.z;
    const double acx = double(c.x) - a.x;
    const double acz = double(c.z) - a.z;
    const double area = abx * acz - abz * acx;
    if(std::fabs(area) < 1e-6)
    {
        return false;
    }
    const double px = x - a.x;
    const double pz = z - a.z;
    const double u = (px * acz - pz * acx) / area;
    const double v = (abx * pz - abz * px) / area;
    // A hair of slack, so that a point on an edge two triangles share is on one of them.
    constexpr double kOnEdge = 1e-9;
    if(u < -kOnEdge || v < -kOnEdge || u + v > 1.0 + kOnEdge)
    {
        return false;
    }
    y = a.y + u * (double(b.y) - a.y) + v * (double(c.y) - a.y);
    return true;
}

// Polygons are drawn as fan triangles, and a file may let many polygons share one long
// run of indices: the triangles are bounded on their own.
constexpr uint64_t kMaxDrawIndices = 16u * 1024u * 1024u;

// The bits of a float, so that keys compare and order every value, NaN included.
uint32_t Bits(float value)
{
    // Copying the bytes is the defined way to see them; reading through a cast pointer would break
    // the aliasing rules.
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Unit 0 gets the diffuse texture (white without one), unit 1 the lightmap unless it is
// null, and the shader the lightmap values.
void ActivateSurfaceBinding(const Material& material, Texture* texture, Texture* lightmap, float multiplier,
                            const Vector4& scaleOffset)
{
    if(texture != nullptr)
    {
        texture->Activate(0);
    }
    else
    {
        Texture::Deactivate(0);
    }
    if(lightmap != nullptr)
    {
        lightmap->Activate(1);
    }
    Shader* shader = material.GetShader();
    if(shader != nullptr)
    {
        shader->SetUniformFloat("uLightmapMultiplier", multiplier);
        shader->SetUniformVector4("uLightmapScaleOffset", scaleOffset);
    }
}
}

BSP::~BSP()
{
    // Only textures loaded at manual scope are in this list; the others were never this BSP's to
    // delete.
    for(Texture* texture : mOwnedTextures)
    {
        delete texture;
    }
}

// The shader is set whether or not the parse succeeded. Refused data leaves the lists empty, and
// then there are no batches to draw.
void BSP::Load(uint8_t* data, uint32_t size)
{
    ParseFromData(data, size);
    // Compiled by the renderer at start-up.
    mMaterial.SetShader(gAssetManager.GetShader("LightmapTexture"));
}

// Back to the empty state, so that refused data leaves no mix of an old and a new scene. The
// surfaces that point at the owned textures are gone before the textures are deleted.
void BSP::Clear()
{
    mHeaderValue = 0;
    mNodes.clear();
    mPlanes.clear();
    mPolygons.clear();
    mSurfaces.clear();
    mObjectNames.clear();
    mVertices.clear();
    mUVs.clear();
    mIndices.clear();
    mAmbientLights.clear();
    mFloorObjectIndex = -1;
    mBvhNodes.clear();
    mBvhPolygons.clear();
    mVertexArray = VertexArray();
    mDrawIndices.clear();
    mOpaqueBatches.clear();
    mTranslucentBatches.clear();
    mBatchedState.clear();
    for(Texture* texture : mOwnedTextures)
    {
        delete texture;
    }
    mOwnedTextures.clear();
}

// The order matters: the counts are checked against the size, the blocks are read in file order,
// the cross-references are checked, and only then are the members filled. A return of false
// therefore leaves an empty BSP, not half of one. What is needed is copied out of the buffer.
bool BSP::ParseFromData(const uint8_t* data, uint32_t size)
{
    Clear();
    BinaryReader reader(data, size);

    char tag[4] = {};
    reader.Read(tag, 4);
    // The length is given because the four characters have no terminating zero.
    if(std::string(tag, 4) != "NECS")
    {
        // The characters as read, whatever they are; never used as a format.
        std::printf("BSP file does not have SCEN identifier! Instead has %.4s\n", tag);
        return false;
    }

    reader.Skip(8);
    const uint32_t headerValue = reader.ReadUInt();
    const uint32_t objectCount = reader.ReadUInt();
    const uint32_t vertexCount = reader.ReadUInt();
    const uint32_t uvCount = reader.ReadUInt();
    const uint32_t indexCount = reader.ReadUInt();
    const uint32_t skippedCount = reader.ReadUInt();
    const uint32_t surfaceCount = reader.ReadUInt();
    const uint32_t planeCount = reader.ReadUInt();
    const uint32_t nodeCount = reader.ReadUInt();
    const uint32_t polygonCount = reader.ReadUInt();

    // The counts come from the file: the blocks they describe must fit in the data
    // before anything is allocated for them.
    const uint64_t blocksSize = uint64_t(objectCount) * kNameSize + uint64_t(surfaceCount) * kSurfaceSize +
                                uint64_t(nodeCount) * kNodeSize + uint64_t(polygonCount) * kPolygonSize +
                                uint64_t(planeCount) * kPlaneSize + uint64_t(vertexCount) * kVertexSize +
                                uint64_t(uvCount) * kUVSize + uint64_t(indexCount) * kIndexSize +
                                uint64_t(skippedCount) * kIndexSize + uint64_t(nodeCount) * kNodeSize;
    // The products above are taken in 64 bits because 32 bits could wrap: 71,582,789 surfaces of
    // 60 bytes would come out as 44 bytes and pass. The node count enters twice, as a second block
    // of 16 bytes per node is skipped after the indices.
    if(!reader.OK() || kHeaderSize + blocksSize > size)
    {
        std::printf("BSP file %s is truncated: its counts need %llu bytes, it has %u.\n", mName.c_str(),
                    static_cast<unsigned long long>(kHeaderSize + blocksSize), size);
        return false;
    }

    std::vector<std::string> objectNames(objectCount);
    for(std::string& name : objectNames)
    {
        reader.ReadString(kNameSize, name);
    }

    std::vector<BSPSurface> surfaces(surfaceCount);
    std::vector<std::string> textureNames(surfaceCount);
    for(uint32_t i = 0; i < surfaceCount; ++i)
    {
        BSPSurface& surface = surfaces[i];
        surface.objectIndex = reader.ReadUInt();
        reader.ReadString(kNameSize, textureNames[i]);
        surface.lightmapOffset = reader.ReadVector2();
        surface.lightmapScale = reader.ReadVector2();
        reader.ReadFloat();
        surface.flags = reader.ReadUInt();
        // The ray casts later use this index to look up the object's name without a check of their
        // own, so a bad one has to be refused here.
        if(surface.objectIndex >= objectCount)
        {
            std::printf("BSP file %s: surface %u names object %u, but there are %u objects.\n", mName.c_str(), i,
                        surface.objectIndex, objectCount);
            return false;
        }
    }

    std::vector<BSPNode> nodes(nodeCount);
    for(BSPNode& node : nodes)
    {
        for(uint16_t& value : node.values)
        {
            value = reader.ReadUShort();
        }
        reader.ReadUShort();
    }

    std::vector<BSPPolygon> polygons(polygonCount);
    for(BSPPolygon& polygon : polygons)
    {
        // This is where the polygon's run starts in the index list, not the number of a vertex:
        // corner k is the vertex mIndices[vertexIndex + k].
        polygon.vertexIndex = reader.ReadUShort();
        reader.ReadUShort();
        polygon.vertexCount = reader.ReadUShort();
        polygon.surfaceIndex = reader.ReadUShort();
    }

    std::vector<Plane> planes(planeCount);
    for(Plane& plane : planes)
    {
        plane.normal = reader.ReadVector3();
        plane.distance = reader.ReadFloat();
    }

    std::vector<Vector3> vertices(vertexCount);
    for(Vector3& vertex : vertices)
    {
        vertex = reader.ReadVector3();
    }
    std::vector<Vector2> uvs(uvCount);
    for(Vector2& uv : uvs)
    {
        uv = reader.ReadVector2();
    }
    std::vector<uint16_t> indices(indexCount);
    for(uint16_t& index : indices)
    {
        index = reader.ReadUShort();
    }
    // These 32-bit products cannot wrap: both are parts of the sum that was found to fit in the
    // 32-bit size.
    reader.Skip(skippedCount * kIndexSize);
    reader.Skip(nodeCount * kNodeSize);
    if(!reader.OK())
    {
        std::printf("BSP file %s is truncated.\n", mName.c_str());
        return false;
    }

    // Every polygon, index and texture coordinate is used to address the other lists.
    if(uvCount < vertexCount)
    {
        // Vertices and texture coordinates share one numbering: RaycastPolygon reads both lists
        // with the same index, and the mesh takes one pair per vertex. Pairs beyond the last
        // vertex are kept but not addressed.
        std::printf("BSP file %s has %u texture coordinates for %u vertices.\n", mName.c_str(), uvCount,
                    vertexCount);
        return false;
    }
    // Checked once here, so that drawing, ray casts and the tree can follow an index straight to
    // its vertex.
    for(uint32_t i = 0; i < indexCount; ++i)
    {
        if(indices[i] >= vertexCount)
        {
            std::printf("BSP file %s: index %u names vertex %u, but there are %u vertices.\n", mName.c_str(), i,
                        indices[i], vertexCount);
            return false;
        }
    }
    for(uint32_t i = 0; i < polygonCount; ++i)
    {
        const BSPPolygon& polygon = polygons[i];
        if(polygon.surfaceIndex >= surfaceCount)
        {
            std::printf("BSP file %s: polygon %u names surface %u, but there are %u surfaces.\n", mName.c_str(), i,
                        polygon.surfaceIndex, surfaceCount);
            return false;
        }
        // Both numbers come from 16 bits, so the 32-bit sum cannot wrap. An end equal to the index
        // count is allowed: a start of 10 with 4 corners uses the indices 10 to 13, which 14
        // indices cover.
        if(uint32_t(polygon.vertexIndex) + polygon.vertexCount > indexCount)
        {
            std::printf("BSP file %s: polygon %u uses indices %u to %u, but there are %u indices.\n", mName.c_str(),
                        i, polygon.vertexIndex, uint32_t(polygon.vertexIndex) + polygon.vertexCount, indexCount);
            return false;
        }
    }

    // This also gives mDrawIndices its size, which BuildBatches relies on. It takes the local list
    // because mPolygons is still empty.
    if(!CountTriangleIndices(polygons))
    {
        return false;
    }

    // Surface extras: only their centres and radii are used, as ambient lights. They are
    // optional, and loose files come with a terminating zero byte: a tail too short for
    // one record is no extras at all. Damaged extras cost the lights, not the geometry.
    std::vector<BSPAmbientLight> ambientLights;
    if(size - reader.GetPosition() >= kExtrasFixedSize)
    {
        // The records follow the order of the surfaces, so the loop's number is the surface a
        // light belongs to. Leaving the loop early keeps the lights read so far.
        for(uint32_t i = 0; i < surfaceCount; ++i)
        {
            if(size - reader.GetPosition() < kExtrasFixedSize)
            {
                std::printf("BSP file %s: the extra data of surface %u is truncated.\n", mName.c_str(), i);
                break;
            }
            const Vector3 center = reader.ReadVector3();
            const float radius = reader.ReadFloat();
            reader.Skip(12);
            const uint32_t countM = reader.ReadUInt();
            const uint32_t countN = reader.ReadUInt();
            const uint64_t skip = uint64_t(countM) * 2 + uint64_t(countN) * 6;
            // The position cannot lie beyond the size while the reader is OK, so the subtraction
            // does not wrap. The two lists of a record take 2 and 6 bytes per entry: counts of 3
            // and 2 make 6 + 12 = 18 bytes to skip.
            if(skip > size - reader.GetPosition())
            {
                std::printf("BSP file %s: the extra data of surface %u is truncated.\n", mName.c_str(), i);
                break;
            }
            reader.Skip(static_cast<uint32_t>(skip));
            // A zero, negative or NaN radius makes no light. CalculateAmbientLightColor divides by
            // the squared radius.
            if(radius > 0.0f)
            {
                BSPAmbientLight light;
                light.surfaceIndex = static_cast<int32_t>(i);
                light.position = center;
                light.radius = radius;
                ambientLights.push_back(light);
            }
        }
    }

    // Everything fits together: keep it.
    mHeaderValue = headerValue;
    mObjectNames = std::move(objectNames);
    mNodes = std::move(nodes);
    mPlanes = std::move(planes);
    mVertices = std::move(vertices);
    mUVs = std::move(uvs);
    mIndices = std::move(indices);
    mAmbientLights = std::move(ambientLights);
    // The surfaces get copies of their polygons, in file order. mPolygons stays the complete list,
    // whose positions the tree stores and whose entries the actors point at.
    for(const BSPPolygon& polygon : polygons)
    {
        surfaces[polygon.surfaceIndex].polygons.push_back(polygon);
    }
    mPolygons = std::move(polygons);
    // Textures load at the BSP's scope. Uncached (manual) textures belong to this BSP,
    // one per name, so that none is loaded twice or left behind.
    std::unordered_map<std::string, Texture*, StringUtil::CaseInsensitiveHash, StringUtil::CaseInsensitiveCompare> manual;
    for(uint32_t i = 0; i < surfaceCount; ++i)
    {
        if(mScope != AssetScope::Manual)
        {
            surfaces[i].texture = gAssetManager.LoadSceneTexture(textureNames[i], mScope);
            continue;
        }
        auto it = manual.find(textureNames[i]);
        if(it == manual.end())
        {
            Texture* texture = gAssetManager.LoadSceneTexture(textureNames[i], mScope);
            if(texture != nullptr)
            {
                mOwnedTextures.push_back(texture);
            }
            // A texture that could not be loaded is remembered as null, so the same name is not
            // tried again for each further surface.
            it = manual.emplace(textureNames[i], texture).first;
        }
        surfaces[i].texture = it->second;
    }
    mSurfaces = std::move(surfaces);

    // rfind starting at 0 is a prefix test, so longer names that begin with RC3 match too. The
    // size test keeps the index inside smaller scenes.
    if(mName.rfind("RC3", 0) == 0 && mSurfaces.size() > kRC3HiddenSurface)
    {
        mSurfaces[kRC3HiddenSurface].visible = false;
    }

    // The vertices are uploaded as they are kept, the polygons as triangles in batches. The
    // surfaces' texture coordinates also address their lightmaps (scaled and offset per
    // surface), which the shader reads from the second set.
    BuildBatches();
    MeshDefinition definition(MeshUsage::Static, vertexCount);
    definition.vertexDefinition.layout = VertexDefinition::Layout::Packed;
    definition.AddVertexData(VertexAttribute::Position, mVertices.data());
    definition.AddVertexData(VertexAttribute::UV1, mUVs.data());
    definition.AddVertexData(VertexAttribute::UV2, mUVs.data());
    definition.SetIndexData(static_cast<unsigned int>(mDrawIndices.size()), mDrawIndices.data());
    // The arrays are the BSP's own vectors, which ray casts and later batch rebuilds go on using,
    // so the mesh must not take them over.
    definition.ownsData = false;
    mVertexArray = VertexArray(definition);

    // The tree depends on positions and polygons only. No method but a new parse changes those, so
    // it is never rebuilt for a moved texture or a hidden surface.
    BuildBvh();
    return true;
}

// Compares without case, and the first of several equal names wins. Callers have to test for -1
// before they cast the result to unsigned, where it would become the largest index.
int BSP::GetObjectIndex(const std::string& name) const
{
    for(size_t i = 0; i < mObjectNames.size(); ++i)
    {
        if(StringUtil::EqualsIgnoreCase(mObjectNames[i], name))
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool BSP::IsVisible(const std::string& name) const
{
    const int objectIndex = GetObjectIndex(name);
    if(objectIndex < 0)
    {
        return false;
    }
    // The object's first surface answers for the whole object. SetVisible gives all its surfaces
    // the same value, but a surface hidden by its number or restored from a save may differ from
    // the others. An unknown name or an object without surfaces counts as hidden.
    for(const BSPSurface& surface : mSurfaces)
    {
        if(surface.objectIndex == static_cast<uint32_t>(objectIndex))
        {
            return surface.visible;
        }
    }
    return false;
}

// Only the field changes here; RenderSurfaces finds the difference through DrawStateChanged before
// it draws. Ray casts go by interactive and walkHitTest and do not look at this field. An unknown
// name changes nothing.
void BSP::SetVisible(const std::string& name, bool visible)
{
    const int objectIndex = GetObjectIndex(name);
    for(BSPSurface& surface : mSurfaces)
    {
        if(objectIndex >= 0 && surface.objectIndex == static_cast<uint32_t>(objectIndex))
        {
            surface.visible = visible;
        }
    }
}

// The texture is not added to mOwnedTextures, so whoever passes it must keep it alive while a
// surface shows it. Null is allowed and draws as white.
void BSP::SetTexture(const std::string& name, Texture* texture)
{
    const int objectIndex = GetObjectIndex(name);
    for(BSPSurface& surface : mSurfaces)
    {
        if(objectIndex >= 0 && surface.objectIndex == static_cast<uint32_t>(objectIndex))
        {
            surface.texture = texture;
        }
    }
}

// The flag does not decide whether a surface can be hit at all, which is up to PolygonCounts. It
// decides whether RaycastPolygon looks at the texel under the ray: with false, the see-through
// parts of a texture stop the ray as well.
void BSP::SetHitTest(const std::string& name, bool hitTest)
{
    const int objectIndex = GetObjectIndex(name);
    for(BSPSurface& surface : mSurfaces)
    {
        if(objectIndex >= 0 && surface.objectIndex == static_cast<uint32_t>(objectIndex))
        {
            surface.hitTest = hitTest;
        }
    }
}

Vector3 BSP::GetPosition(const std::string& name) const
{
    const int objectIndex = GetObjectIndex(name);
    if(objectIndex < 0)
    {
        return Vector3::Zero;
    }
    // A corner counts once for each polygon that uses it, so the average leans towards finely
    // divided parts: a corner at x = 0 used three times and one at x = 4 used once give 1, not 2.
    Vector3 sum;
    uint64_t count = 0;
    for(const BSPSurface& surface : mSurfaces)
    {
        if(surface.objectIndex != static_cast<uint32_t>(objectIndex))
        {
            continue;
        }
        for(const BSPPolygon& polygon : surface.polygons)
        {
            for(uint32_t k = 0; k < polygon.vertexCount; ++k)
            {
                sum += mVertices[mIndices[polygon.vertexIndex + k]];
                ++count;
            }
        }
    }
    // An object without corners has no position to average.
    if(count == 0)
    {
        return Vector3::Zero;
    }
    return sum / static_cast<float>(count);
}

// The index serves GetFloorInfo, the flag serves ray casts that include walk surfaces. An unknown
// name stores -1, after which GetFloorInfo reports no floor and no surface is changed.
void BSP::SetFloorObjectName(const std::string& name)
{
    mFloorObjectIndex = GetObjectIndex(name);
    for(BSPSurface& surface : mSurfaces)
    {
        if(mFloorObjectIndex >= 0 && surface.objectIndex == static_cast<uint32_t>(mFloorObjectIndex))
        {
            surface.walkHitTest = true;
        }
    }
}

// Tests the polygon as a fan around its first corner and stops at the first triangle that holds
// the ray, without comparing distances within the polygon. It fills in the distance only; the name
// is up to the caller.
bool BSP::RaycastPolygon(const Ray& ray, const BSPPolygon* polygon, RaycastHit& hit) const
{
    if(polygon == nullptr || polygon->vertexCount < 3 || polygon->surfaceIndex >= mSurfaces.size() ||
       uint32_t(polygon->vertexIndex) + polygon->vertexCount > mIndices.size())
    {
        return false;
    }
    const BSPSurface& surface = mSurfaces[polygon->surfaceIndex];
    const uint16_t* corners = mIndices.data() + polygon->vertexIndex;
    const Vector3& p0 = mVertices[corners[0]];
    for(uint32_t i = 1; i + 1 < polygon->vertexCount; ++i)
    {
        const Vector3& p1 = mVertices[corners[i]];
        const Vector3& p2 = mVertices[corners[i + 1]];
        const Vector3 normal = Triangle::GetNormal(p0, p1, p2, true, true);
        // Back faces let the ray through.
        if(Vector3::Dot(ray.direction, normal) >= 0.0f)
        {
            continue;
        }
        float t = 0.0f;
        float w1 = 0.0f;
        float w2 = 0.0f;
        if(!Intersect::TestRayTriangle(ray, p0, p1, p2, t, w1, w2))
        {
            continue;
        }
        // Written before the texel test, so the distance means something only when the result is
        // true.
        hit.distance = t;

        const Texture* texture = surface.texture;
        // Without the texel test the triangle counts as a whole. Otherwise the colour of the
        // texture at the hit decides.
        if(!surface.hitTest || texture == nullptr || texture->GetRenderType() == Texture::RenderType::Opaque)
        {
            return true;
        }
        const uint32_t width = texture->GetWidth();
        const uint32_t height = texture->GetHeight();
        if(width == 0 || height == 0)
        {
            return true;
        }
        const Vector2& t0 = mUVs[corners[0]];
        const Vector2& t1 = mUVs[corners[i]];
        const Vector2& t2 = mUVs[corners[i + 1]];
        // w1 and w2 are the weights of p1 and p2, and the rest up to 1 belongs to p0. The same
        // weights blend the texture coordinates of the three corners.
        const float s = (1.0f - w1 - w2) * t0.x + w1 * t1.x + w2 * t2.x;
        const float v = (1.0f - w1 - w2) * t0.y + w1 * t1.y + w2 * t2.y;
        const float fx = std::trunc(s * static_cast<float>(width));
        // The second coordinate is shifted by one before it is scaled: -0.25 at a height of 64
        // gives row 48.
        const float fy = std::trunc((1.0f + v) * static_cast<float>(height));
        // Coordinates outside the texture repeat, as they do when it is drawn.
        if(!std::isfinite(fx) || !std::isfinite(fy))
        {
            // An infinite or NaN coordinate has no texel and cannot be cast to an integer, so the
            // hit stands.
            return true;
        }
        // fmod keeps the sign of its first operand. At a width of 64, 80 becomes 16, while -16
        // stays -16 and then becomes 48. As the values are whole numbers, the result lies between
        // 0 and width - 1.
        const double wrappedX = std::fmod(static_cast<double>(fx), static_cast<double>(width));
        const double wrappedY = std::fmod(static_cast<double>(fy), static_cast<double>(height));
        const uint32_t x = static_cast<uint32_t>(wrappedX < 0.0 ? wrappedX + width : wrappedX);
        const uint32_t y = static_cast<uint32_t>(wrappedY < 0.0 ? wrappedY + height : wrappedY);
        // Magenta marks the see-through texels. The ray then goes on to the fan's next triangle,
        // and the polygon is missed if none of them stops it.
        if(texture->GetPixelColor(x, y) != Color32::Magenta)
        {
            return true;
        }
    }
    return false;
}

// Interactive surfaces take part in every cast, walk surfaces only on request. The index is used
// unchecked because the parse has refused polygons with a bad one.
bool BSP::PolygonCounts(const BSPPolygon& polygon, bool includeWalkSurfaces) const
{
    const BSPSurface& surface = mSurfaces[polygon.surfaceIndex];
    return surface.interactive || (includeWalkSurfaces && surface.walkHitTest);
}

// The search behind both public casts. The candidates are positions in mPolygons, and null stands
// for the whole list. On a miss the distance is left at the largest float and the name is not
// touched.
bool BSP::RaycastNearestIn(const Ray& ray, RaycastHit& hit, bool includeWalkSurfaces,
                           const std::vector<uint32_t>* candidates) const
{
    hit.distance = std::numeric_limits<float>::max();
    const size_t total = candidates != nullptr ? candidates->size() : mPolygons.size();
    const std::string* nearestName = nullptr;
    for(size_t c = 0; c < total; ++c)
    {
        const BSPPolygon& polygon = mPolygons[candidates != nullptr ? (*candidates)[c] : c];
        if(!PolygonCounts(polygon, includeWalkSurfaces))
        {
            continue;
        }
        RaycastHit polygonHit;
        if(!RaycastPolygon(ray, &polygon, polygonHit))
        {
            continue;
        }
        // Every hit goes to the log, not just the nearest, so each needs its name before the
        // distances are compared.
        polygonHit.name = mObjectNames[mSurfaces[polygon.surfaceIndex].objectIndex];
        RaycastTool::LogRaycastHit(polygonHit);
        // Strictly nearer, so of two hits at the same distance the one earlier in the file stays.
        // This is why the candidates have to arrive in ascending order.
        if(polygonHit.distance < hit.distance)
        {
            hit.distance = polygonHit.distance;
            nearestName = &mObjectNames[mSurfaces[polygon.surfaceIndex].objectIndex];
        }
    }
    if(nearestName == nullptr)
    {
        return false;
    }
    hit.name = *nearestName;
    return true;
}

bool BSP::RaycastNearest(const Ray& ray, RaycastHit& hit, bool includeWalkSurfaces) const
{
    // One buffer per thread: repeated casts reuse its memory, and casts on different threads do
    // not disturb each other.
    thread_local std::vector<uint32_t> candidates;
    CollectCandidates(ray, candidates);
    return RaycastNearestIn(ray, hit, includeWalkSurfaces, &candidates);
}

bool BSP::RaycastNearestAllPolygons(const Ray& ray, RaycastHit& hit, bool includeWalkSurfaces) const
{
    // The same rules without the tree. Both casts should agree on any ray, since the tree only
    // leaves out polygons the ray cannot reach.
    return RaycastNearestIn(ray, hit, includeWalkSurfaces, nullptr);
}

bool BSP::GetFloorInfo(const Vector3& position, float& height, Texture*& floorTexture) const
{
    height = 0.0f;
    floorTexture = nullptr;
    if(mFloorObjectIndex < 0)
    {
        return false;
    }
    // The height of the position plays no part: where floors lie above each other, the upper one
    // is reported. The ray only selects candidates; the height itself comes from
    // FloorTriangleHeight.
    const Ray ray(Vector3(position.x, kFloorRayHeight, position.z), -Vector3::UnitY);
    thread_local std::vector<uint32_t> candidates;
    CollectCandidates(ray, candidates);

    // The highest floor under the cast's start is the one it meets first.
    double best = -std::numeric_limits<double>::infinity();
    bool found = false;
    for(uint32_t polygonIndex : candidates)
    {
        const BSPPolygon& polygon = mPolygons[polygonIndex];
        const BSPSurface& surface = mSurfaces[polygon.surfaceIndex];
        if(surface.objectIndex != static_cast<uint32_t>(mFloorObjectIndex) || polygon.vertexCount < 3)
        {
            continue;
        }
        const uint16_t* corners = mIndices.data() + polygon.vertexIndex;
        for(uint32_t i = 1; i + 1 < polygon.vertexCount; ++i)
        {
            double y = 0.0;
            if(FloorTriangleHeight(mVertices[corners[0]], mVertices[corners[i]], mVertices[corners[i + 1]],
                                   position.x, position.z, y) &&
               y <= kFloorRayHeight && y > best)
            {
                best = y;
                height = static_cast<float>(y);
                floorTexture = surface.texture;
                found = true;
            }
        }
    }
    return found;
}

// Binds a single surface by the same rule as bindingOf in BuildBatches. A change to one belongs in
// the other too, or a surface would look different depending on how it is drawn.
void BSPSurface::Activate(const Material& material)
{
    Texture* lightmap = lightmapTexture;
    float multiplier = 2.0f;
    if((flags & (kBSPSurfaceUnlit | kBSPSurfaceTranslucent)) != 0)
    {
        lightmap = &Texture::White;
        multiplier = 1.0f;
    }
    ActivateSurfaceBinding(material, texture, lightmap, multiplier,
                           Vector4(lightmapScale.x, lightmapScale.y, lightmapOffset.x, lightmapOffset.y));
}

// Offsets and scales come from the file and may be NaN, which never equals itself as a float:
// compared that way, the batches would be rebuilt in every pass.
bool BSP::SurfaceDrawState::operator==(const SurfaceDrawState& other) const
{
    return texture == other.texture && lightmapTexture == other.lightmapTexture &&
           Bits(lightmapOffset.x) == Bits(other.lightmapOffset.x) &&
           Bits(lightmapOffset.y) == Bits(other.lightmapOffset.y) &&
           Bits(lightmapScale.x) == Bits(other.lightmapScale.x) && Bits(lightmapScale.y) == Bits(other.lightmapScale.y) &&
           flags == other.flags && visible == other.visible;
}

// A fan of n corners makes n - 2 triangles, so 5 corners need 9 indices. Because polygons may
// share a run, a small file can ask for a lot: 86 polygons of 65,535 corners need 196,599 indices
// each and together exceed the limit, though their records take only 688 bytes.
bool BSP::CountTriangleIndices(const std::vector<BSPPolygon>& polygons)
{
    uint64_t count = 0;
    for(const BSPPolygon& polygon : polygons)
    {
        if(polygon.vertexCount >= 3)
        {
            count += 3 * (uint64_t(polygon.vertexCount) - 2);
        }
    }
    if(count > kMaxDrawIndices)
    {
        std::printf("BSP file %s: its polygons make %llu triangle corners, more than %llu.\n", mName.c_str(),
                    static_cast<unsigned long long>(count), static_cast<unsigned long long>(kMaxDrawIndices));
        return false;
    }
    // Room for every polygon, hidden or not. Later rebuilds never need more, and the uploaded
    // index buffer keeps its length.
    mDrawIndices.assign(count, 0);
    return true;
}

// Compares the surfaces with the values the batches were built from. Fields without effect on
// drawing, such as interactive, are left out; a new one that does affect it has to enter
// SurfaceDrawState, its comparison, this method and BuildBatches.
bool BSP::DrawStateChanged() const
{
    if(mBatchedState.size() != mSurfaces.size())
    {
        return true;
    }
    for(size_t i = 0; i < mSurfaces.size(); ++i)
    {
        const BSPSurface& surface = mSurfaces[i];
        const SurfaceDrawState state { surface.texture, surface.lightmapTexture, surface.lightmapOffset,
                                       surface.lightmapScale, surface.flags, surface.visible };
        if(!(state == mBatchedState[i]))
        {
            return true;
        }
    }
    return false;
}

// Writes from the given place on and returns the next free one, so that calls can be chained. A
// surface is appended at most once per rebuild, which keeps the writes within the size set by
// CountTriangleIndices.
uint32_t BSP::AppendTriangles(const BSPSurface& surface, uint32_t at)
{
    for(const BSPPolygon& polygon : surface.polygons)
    {
        // The fan's triangles, corners in the order a triangle fan draws them.
        const uint16_t* corners = mIndices.data() + polygon.vertexIndex;
        // The corners 7, 8, 9, 10 become 7 8 9 and 7 9 10. Fewer than three corners write nothing,
        // in step with the count made at load.
        for(uint32_t k = 1; k + 1 < polygon.vertexCount; ++k)
        {
            mDrawIndices[at++] = corners[0];
            mDrawIndices[at++] = corners[k];
            mDrawIndices[at++] = corners[k + 1];
        }
    }
    return at;
}

void BSP::BuildBatches()
{
    mOpaqueBatches.clear();
    mTranslucentBatches.clear();
    mBatchedState.resize(mSurfaces.size());
    for(size_t i = 0; i < mSurfaces.size(); ++i)
    {
        const BSPSurface& surface = mSurfaces[i];
        mBatchedState[i] = { surface.texture, surface.lightmapTexture, surface.lightmapOffset, surface.lightmapScale,
                             surface.flags, surface.visible };
    }

    // What each surface binds, as drawing the surfaces one by one in list order would
    // bind it: a lit surface without lightmap keeps whatever the surface before it left
    // on unit 1 (null: what the pass began with).
    auto bindingOf = [](const BSPSurface& surface, Texture*& unit1) {
        DrawBatch batch;
        batch.texture = surface.texture != nullptr ? surface.texture : &Texture::White;
        batch.scaleOffset = Vector4(surface.lightmapScale.x, surface.lightmapScale.y, surface.lightmapOffset.x,
                                    surface.lightmapOffset.y);
        if((surface.flags & (kBSPSurfaceUnlit | kBSPSurfaceTranslucent)) != 0)
        {
            batch.lightmap = &Texture::White;
            batch.multiplier = 1.0f;
        }
        else
        {
            // Writing the inherited texture into the binding is what allows opaque surfaces to be
            // regrouped. A lit surface without a lightmap that follows one with lightmap L carries
            // L in its own binding, wherever its batch ends up.
            batch.lightmap = surface.lightmapTexture != nullptr ? surface.lightmapTexture : unit1;
            batch.multiplier = 2.0f;
        }
        if(batch.lightmap != nullptr)
        {
            unit1 = batch.lightmap;
        }
        return batch;
    };
    using Key = std::tuple<Texture*, Texture*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>;
    // Whatever is bound for a draw belongs in the key, or surfaces that need different bindings
    // would be merged. The map needs a strict order, which floats lose as soon as one is NaN;
    // their bits keep it.
    auto keyOf = [](const DrawBatch& batch) {
        return Key(batch.texture, batch.lightmap, Bits(batch.multiplier), Bits(batch.scaleOffset.x),
                   Bits(batch.scaleOffset.y), Bits(batch.scaleOffset.z), Bits(batch.scaleOffset.w));
    };

    // Opaque surfaces: one batch per binding, in the order the bindings first appear (the
    // surfaces that leave unit 1 alone come before any surface that binds it).
    std::map<Key, size_t> batchIndex;
    std::vector<std::vector<const BSPSurface*>> members;
    Texture* unit1 = nullptr;
    for(const BSPSurface& surface : mSurfaces)
    {
        if(!surface.visible || (surface.flags & kBSPSurfaceTranslucent) != 0)
        {
            continue;
        }
        const DrawBatch binding = bindingOf(surface, unit1);
        // emplace adds only an unknown key. Its value is the place the new batch is about to take,
        // so members and mOpaqueBatches stay in step.
        auto found = batchIndex.emplace(keyOf(binding), mOpaqueBatches.size());
        if(found.second)
        {
            mOpaqueBatches.push_back(binding);
            members.emplace_back();
        }
        members[found.first->second].push_back(&surface);
    }
    // The position runs on from the opaque batches into the translucent ones, as both lists
    // address the same index buffer.
    uint32_t next = 0;
    for(size_t b = 0; b < mOpaqueBatches.size(); ++b)
    {
        mOpaqueBatches[b].first = next;
        for(const BSPSurface* surface : members[b])
        {
            next = AppendTriangles(*surface, next);
        }
        mOpaqueBatches[b].count = next - mOpaqueBatches[b].first;
    }

    // Translucent surfaces in list order; neighbours with the same binding share a draw.
    for(const BSPSurface& surface : mSurfaces)
    {
        if(!surface.visible || (surface.flags & kBSPSurfaceTranslucent) == 0)
        {
            continue;
        }
        const DrawBatch binding = bindingOf(surface, unit1);
        // Only the last batch is compared. Joining an earlier one would change the drawing order,
        // which blending makes visible: the bindings A, B, A give three batches.
        if(mTranslucentBatches.empty() || keyOf(mTranslucentBatches.back()) != keyOf(binding))
        {
            mTranslucentBatches.push_back(binding);
            mTranslucentBatches.back().first = next;
        }
        next = AppendTriangles(surface, next);
        mTranslucentBatches.back().count = next - mTranslucentBatches.back().first;
    }
    // Hidden surfaces leave a tail unused. No batch reaches into it, and clearing it removes the
    // indices of an earlier build while the length stays the same.
    std::fill(mDrawIndices.begin() + next, mDrawIndices.end(), uint16_t(0));
}

void BSP::RenderBatches(const std::vector<DrawBatch>& batches)
{
    for(const DrawBatch& batch : batches)
    {
        // A batch is empty when none of its surfaces has a polygon of at least three corners.
        if(batch.count == 0)
        {
            continue;
        }
        ActivateSurfaceBinding(mMaterial, batch.texture, batch.lightmap, batch.multiplier, batch.scaleOffset);
        mVertexArray.DrawTriangles(batch.first, batch.count);
    }
}

void BSP::RenderSurfaces(bool translucent)
{
    // Without its shader the material draws nothing, and neither do the surfaces.
    if(mMaterial.GetShader() == nullptr)
    {
        return;
    }
    // Visibility, textures and lightmaps may change between frames, from actors, scripts
    // or saves: the batches follow.
    if(DrawStateChanged())
    {
        // Both lists are rebuilt whichever pass is running, because they share the index buffer.
        // The other pass then finds nothing changed unless a surface was altered in between.
        BuildBatches();
        if(!mDrawIndices.empty())
        {
            // The call passes no length: the list still has the size it had when the mesh was
            // made.
            mVertexArray.ChangeIndexData(mDrawIndices.data());
        }
    }
    // The vertices are drawn where they stand; the ray casts use them without a transform as well.
    mMaterial.Activate(Matrix4::Identity);
    RenderBatches(translucent ? mTranslucentBatches : mOpaqueBatches);
}

void BSP::RenderOpaque(const Vector3&, const Vector3&)
{
    RenderSurfaces(false);
}

void BSP::RenderTranslucent()
{
    RenderSurfaces(true);
}

void BSP::ApplyLightmap(const BSPLightmap& lightmap)
{
    const std::vector<Texture*>& textures = lightmap.GetLightmapTextures();
    for(size_t i = 0; i < mSurfaces.size(); ++i)
    {
        // A lightmap with fewer textures than surfaces leaves the rest unlit.
        mSurfaces[i].lightmapTexture = i < textures.size() ? textures[i] : nullptr;
    }
    for(BSPAmbientLight& light : mAmbientLights)
    {
        if(light.surfaceIndex < 0 || static_cast<size_t>(light.surfaceIndex) >= mSurfaces.size())
        {
            continue;
        }
        // A light takes the average colour of its surface's lightmap. Without a lightmap that has
        // texels it keeps the colour it had, and the division below never meets a zero.
        const Texture* texture = mSurfaces[light.surfaceIndex].lightmapTexture;
        if(texture == nullptr || texture->GetWidth() == 0 || texture->GetHeight() == 0)
        {
            continue;
        }
        float red = 0.0f;
        float green = 0.0f;
        float blue = 0.0f;
        // The sums are divided only at the end, so rounding happens once per channel: red values
        // of 100, 200, 100 and 200 give 600 / 4 = 150.
        for(uint32_t x = 0; x < texture->GetWidth(); ++x)
        {
            for(uint32_t y = 0; y < texture->GetHeight(); ++y)
            {
                const Color32 color = texture->GetPixelColor(x, y);
                red += color.GetR();
                green += color.GetG();
                blue += color.GetB();
            }
        }
        const float texels = static_cast<float>(texture->GetWidth()) * static_cast<float>(texture->GetHeight());
        light.color = Color32(static_cast<int>(red / texels), static_cast<int>(green / texels),
                              static_cast<int>(blue / texels), 255);
    }
}

Color32 BSP::CalculateAmbientLightColor(const Vector3& position) const
{
    Color32 result = Color32::Black;
    for(const BSPAmbientLight& light : mAmbientLights)
    {
        const float distanceSq = (light.position - position).GetLengthSq();
        const float radiusSq = light.radius * light.radius;
        if(distanceSq <= radiusSq)
        {
            // The fade follows the squared distance, which needs no square root and falls off
            // slowly near the centre. At half the radius the ratio is 0.25 and three quarters of
            // the colour remain; at the full radius nothing is left.
            result += Color32::Lerp(light.color, Color32::Black, distanceSq / radiusSq);
        }
    }
    return result;
}

void BSP::DebugDrawAmbientLights(const Vector3& position) const
{
    for(const BSPAmbientLight& light : mAmbientLights)
    {
        const float distanceSq = (light.position - position).GetLengthSq();
        // The same range test as in CalculateAmbientLightColor, so the spheres shown are those of
        // the lights that add to the colour at this position.
        if(distanceSq <= light.radius * light.radius)
        {
            Debug::DrawSphere(light.position, light.radius, light.color, 0.0f, nullptr);
        }
    }
}

// Gathers all surfaces and polygons of one object into a new actor with a box, a heading and a
// position. The actor points into this BSP's lists instead of copying them, so it must not be used
// after the BSP is cleared, parsed again or deleted.
BSPActor* BSP::CreateBSPActor(const std::string& name)
{
    const int objectIndex = GetObjectIndex(name);
    if(objectIndex < 0)
    {
        char text[512];
        std::snprintf(text, sizeof(text), "Error: scene '%s' does not have a scene model of name '%s'", "",
                      name.c_str());
        gReportManager.Log("Error", text);
        return nullptr;
    }

    BSPActor* actor = new BSPActor(this, name);
    AABB box;
    bool boxStarted = false;
    Vector3 normalSum;
    uint32_t polygonCount = 0;
    for(size_t s = 0; s < mSurfaces.size(); ++s)
    {
        if(mSurfaces[s].objectIndex != static_cast<uint32_t>(objectIndex))
        {
            continue;
        }
        actor->mSurfaces.push_back(&mSurfaces[s]);
        // Walks the complete list and not the surface's own polygons, which are copies, so that
        // the actor's pointers lead to the entries of mPolygons.
        for(BSPPolygon& polygon : mPolygons)
        {
            if(polygon.surfaceIndex != s)
            {
                continue;
            }
            ++polygonCount;
            actor->mPolygons.push_back(&polygon);
            const uint16_t* corners = mIndices.data() + polygon.vertexIndex;
            for(uint32_t k = 0; k < polygon.vertexCount; ++k)
            {
                const Vector3& corner = mVertices[corners[k]];
                // The box starts at the first corner found. Growing a default box could draw in a
                // point that is not part of the object.
                if(!boxStarted)
                {
                    box = AABB(corner, corner);
                    boxStarted = true;
                }
                else
                {
                    box.GrowToContain(corner);
                }
            }
            // The first three corners stand for the whole polygon, and each normal has the same
            // weight whatever the polygon's size.
            if(polygon.vertexCount > 2)
            {
                normalSum += Triangle::GetNormal(mVertices[corners[0]], mVertices[corners[1]],
                                                 mVertices[corners[2]], true, true);
            }
        }
    }
    actor->mAABB = box;
    // Normals that cancel out, as on two walls back to back, give no direction, and the heading
    // stays as it was.
    if(polygonCount > 0 && normalSum != Vector3::Zero)
    {
        actor->SetHeading(Heading::FromDirection(normalSum / static_cast<float>(polygonCount)));
    }
    actor->GetTransform()->SetPosition(GetPosition(name));
    return actor;
}

// The order of these fields is the format of a save. BSP::OnPersist reads past surplus records
// field by field, so a change here has to be made there too.
void BSPSurface::OnPersist(PersistState& state)
{
    state.Xfer("", texture);
    state.Xfer("visible", visible);
    state.Xfer("interactive", interactive);
    state.Xfer("hitTest", hitTest);
    state.Xfer("walkHitTest", walkHitTest);
}

void BSP::OnPersist(PersistState& state)
{
    // Saves in any other format carry nothing about the surfaces.
    if(state.GetFormat() != PersistFormat::Binary)
    {
        return;
    }
    uint64_t count = mSurfaces.size();
    state.Xfer("surfaceCount", count);
    if(state.IsSaving())
    {
        for(BSPSurface& surface : mSurfaces)
        {
            surface.OnPersist(state);
        }
        return;
    }

    BinaryReader* reader = state.GetBinaryReader();
    // The count comes from the save, so the loop also ends when the reader fails; a damaged count
    // does not keep it running. With fewer records than surfaces, the remaining surfaces keep
    // their values.
    for(uint64_t i = 0; i < count && reader != nullptr && reader->OK(); ++i)
    {
        if(i < mSurfaces.size())
        {
            mSurfaces[i].OnPersist(state);
            continue;
        }
        // Records beyond this scene's surfaces are read past: growing the list would move
        // the surfaces that actors point at, and the new ones would have no polygons.
        std::string textureName;
        // The reads follow BSPSurface::OnPersist, where the texture takes up two values, a name
        // and a scope.
        int32_t scope = 0;
        bool flag = false;
        state.Xfer("", textureName);
        state.Xfer("", scope);
        state.Xfer("visible", flag);
        state.Xfer("interactive", flag);
        state.Xfer("hitTest", flag);
        state.Xfer("walkHitTest", flag);
    }
}

// Polygon boxes are widened a little, so that a ray that the triangle test counts as a
// hit on an edge is never turned away by rounding in the box test.
static AABB PolygonBox(const std::vector<Vector3>& vertices, const uint16_t* corners, uint32_t count)
{
    // Needs at least one corner, which BuildBvh ensures by leaving out polygons with fewer than
    // three.
    AABB box(vertices[corners[0]], vertices[corners[0]]);
    for(uint32_t k = 1; k < count; ++k)
    {
        box.GrowToContain(vertices[corners[k]]);
    }
    const float largest = std::max({ std::fabs(box.min.x), std::fabs(box.min.y), std::fabs(box.min.z),
                                     std::fabs(box.max.x), std::fabs(box.max.y), std::fabs(box.max.z) });
    // The margin grows with the coordinates, as the rounding of floats does: a largest coordinate
    // of 999 gives 0.1. It also lends some thickness to polygons that lie flat in an axis plane.
    const float margin = 1e-4f * (1.0f + largest);
    box.min -= Vector3(margin, margin, margin);
    box.max += Vector3(margin, margin, margin);
    return box;
}

static AABB Merge(const AABB& a, const AABB& b)
{
    return AABB(Vector3(std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y), std::min(a.min.z, b.min.z)),
                Vector3(std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y), std::max(a.max.z, b.max.z)));
}

// Builds a binary tree of boxes over the polygons. mBvhPolygons is rearranged until each node's
// polygons form one unbroken range; a leaf stores the start and length of its range, an inner node
// the place of its two children and a count of 0.
void BSP::BuildBvh()
{
    mBvhNodes.clear();
    mBvhPolygons.clear();
    // Both lists are addressed by polygon number, not by place in the tree, so they stay valid
    // while mBvhPolygons is rearranged.
    std::vector<AABB> boxes(mPolygons.size());
    std::vector<Vector3> centers(mPolygons.size());
    for(uint32_t i = 0; i < mPolygons.size(); ++i)
    {
        // Fewer than three corners can never be hit.
        if(mPolygons[i].vertexCount < 3)
        {
            continue;
        }
        boxes[i] = PolygonBox(mVertices, mIndices.data() + mPolygons[i].vertexIndex, mPolygons[i].vertexCount);
        centers[i] = (boxes[i].min + boxes[i].max) * 0.5f;
        mBvhPolygons.push_back(i);
    }
    if(mBvhPolygons.empty())
    {
        return;
    }

    constexpr uint32_t kLeafSize = 4;
    struct Pending
    {
        uint32_t node;
        uint32_t first;
        uint32_t count;
    };
    std::vector<Pending> stack;
    // An estimate only: ten polygons reserve 6 nodes and end up with 7. The list may therefore
    // move while it grows, which is why the loop reaches nodes by index and holds no reference to
    // one.
    mBvhNodes.reserve(2 * mBvhPolygons.size() / kLeafSize + 1);
    mBvhNodes.emplace_back();
    stack.push_back({ 0, 0, static_cast<uint32_t>(mBvhPolygons.size()) });
    while(!stack.empty())
    {
        const Pending item = stack.back();
        stack.pop_back();

        // A range is never empty: the root has at least one polygon, and halving more than four
        // leaves at least two on each side.
        AABB box = boxes[mBvhPolygons[item.first]];
        AABB centerBox(centers[mBvhPolygons[item.first]], centers[mBvhPolygons[item.first]]);
        for(uint32_t k = item.first + 1; k < item.first + item.count; ++k)
        {
            box = Merge(box, boxes[mBvhPolygons[k]]);
            centerBox.GrowToContain(centers[mBvhPolygons[k]]);
        }
        mBvhNodes[item.node].box = box;
        if(item.count <= kLeafSize)
        {
            mBvhNodes[item.node].first = item.first;
            mBvhNodes[item.node].count = item.count;
            continue;
        }

        // Median split along the longest axis of the centres.
        const Vector3 extent = centerBox.max - centerBox.min;
        // x wins when all three extents are equal, and y wins a tie with z: extents of 2, 5, 5
        // split along y.
        int axis = 0;
        if(extent.y > extent.x && extent.y >= extent.z)
        {
            axis = 1;
        }
        else if(extent.z > extent.x && extent.z > extent.y)
        {
            axis = 2;
        }
        auto key = [&](uint32_t polygon) {
            const Vector3& c = centers[polygon];
            return axis == 0 ? c.x : (axis == 1 ? c.y : c.z);
        };
        // Splitting by number and not by position keeps the tree shallow even when all centres
        // coincide. Five polygons become two and three.
        const uint32_t half = item.count / 2;
        auto begin = mBvhPolygons.begin() + item.first;
        // A full sort is not needed: nth_element puts the smaller half in front, in no particular
        // order. It touches this node's range only, so ranges already given to leaves stay as they
        // are.
        std::nth_element(begin, begin + half, begin + item.count,
                         [&](uint32_t a, uint32_t b) { return key(a) < key(b); });

        // The two children side by side; the node keeps the index of the first.
        const uint32_t left = static_cast<uint32_t>(mBvhNodes.size());
        mBvhNodes.emplace_back();
        const uint32_t right = static_cast<uint32_t>(mBvhNodes.size());
        mBvhNodes.emplace_back();
        mBvhNodes[item.node].first = left;
        mBvhNodes[item.node].count = 0;
        // The two ranges meet without gap or overlap, so each polygon ends up in exactly one leaf.
        stack.push_back({ right, item.first + half, item.count - half });
        stack.push_back({ left, item.first, half });
    }
}

// Slab test from the ray's origin onwards; a direction component of zero keeps the
// ray inside that slab only when its origin is.
static bool RayOverlapsBox(const Vector3& origin, const Vector3& inverse, const bool zero[3], const AABB& box)
{
    // Starting at 0 rejects boxes that lie wholly behind the origin, while an origin inside a box
    // passes. There is no upper limit to the distance.
    float tMin = 0.0f;
    float tMax = std::numeric_limits<float>::infinity();
    const float o[3] = { origin.x, origin.y, origin.z };
    const float inv[3] = { inverse.x, inverse.y, inverse.z };
    const float lo[3] = { box.min.x, box.min.y, box.min.z };
    const float hi[3] = { box.max.x, box.max.y, box.max.z };
    for(int axis = 0; axis < 3; ++axis)
    {
        // Dividing by the zero component would give infinity, and infinity times a distance of 0
        // is NaN, which would upset the comparisons below.
        if(zero[axis])
        {
            if(o[axis] < lo[axis] || o[axis] > hi[axis])
            {
                return false;
            }
            continue;
        }
        // The distances at which the ray crosses the two planes, in units of the direction's
        // length. From 0 with a component of 2, a slab from 4 to 10 is crossed at 2 and 5. A
        // negative component swaps entry and exit.
        float t1 = (lo[axis] - o[axis]) * inv[axis];
        float t2 = (hi[axis] - o[axis]) * inv[axis];
        if(t1 > t2)
        {
            std::swap(t1, t2);
        }
        tMin = std::max(tMin, t1);
        tMax = std::min(tMax, t2);
        // The ray is inside the box only where the intervals of all three axes overlap. Touching
        // at a single point still counts.
        if(tMin > tMax)
        {
            return false;
        }
    }
    return true;
}

// Gives the polygons whose leaf box the ray enters, which may be more than it hits: the triangle
// tests of the callers decide. An empty tree gives an empty list.
void BSP::CollectCandidates(const Ray& ray, std::vector<uint32_t>& out) const
{
    out.clear();
    if(mBvhNodes.empty())
    {
        return;
    }
    const bool zero[3] = { ray.direction.x == 0.0f, ray.direction.y == 0.0f, ray.direction.z == 0.0f };
    const Vector3 inverse(zero[0] ? 0.0f : 1.0f / ray.direction.x, zero[1] ? 0.0f : 1.0f / ray.direction.y,
                          zero[2] ? 0.0f : 1.0f / ray.direction.z);
    // Each step takes one entry off and puts at most two back, so the stack holds no more than one
    // entry beyond the tree's depth. Halving a 32-bit number of polygons down to four takes about
    // 30 levels, which fits well within 64.
    uint32_t stack[64];
    int top = 0;
    stack[top++] = 0;
    while(top > 0)
    {
        const BvhNode& node = mBvhNodes[stack[--top]];
        if(!RayOverlapsBox(ray.origin, inverse, zero, node.box))
        {
            continue;
        }
        // A count above 0 marks a leaf. All its polygons are taken without a box test of their
        // own.
        if(node.count > 0)
        {
            out.insert(out.end(), mBvhPolygons.begin() + node.first, mBvhPolygons.begin() + node.first + node.count);
        }
        else
        {
            // The children lie side by side, so the node needs to store the first one only.
            stack[top++] = node.first;
            stack[top++] = node.first + 1;
        }
    }
    // The nearest-hit rules (ties, log order) follow file order.
    std::sort(out.begin(), out.end());
}
