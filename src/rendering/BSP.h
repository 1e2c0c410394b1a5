#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "AABB.h"
#include "Asset.h"
#include "Color32.h"
#include "Material.h"
#include "Plane.h"
#include "Ray.h"
#include "Vector2.h"
#include "Vector3.h"
#include "Vector4.h"
#include "VertexArray.h"

class BinaryReader;
class BSPActor;
class BSPLightmap;
class PersistState;
class Texture;
struct RaycastHit;

// A triangle fan over index-list entries first to first + count - 1.
struct BSPPolygon
{
    uint16_t surfaceIndex = 0;
    uint16_t vertexIndex = 0;
    uint16_t vertexCount = 0;
};

// Surfaces drawn without lightmap: bit 3 (opaque, unlit) and bit 6 (translucent, unlit).
constexpr uint32_t kBSPSurfaceUnlit = 0x08;
constexpr uint32_t kBSPSurfaceTranslucent = 0x40;

// A set of polygons sharing one texture, one lightmap and one object.
struct BSPSurface
{
    uint32_t objectIndex = 0;
    // Borrowed from the asset manager; null when it could not be loaded.
    Texture* texture = nullptr;
    // Borrowed from the applied lightmap; null until then.
    Texture* lightmapTexture = nullptr;
    Vector2 lightmapOffset;
    Vector2 lightmapScale;
    uint32_t flags = 0;

    bool visible = true;
    bool interactive = true;
    // Ray hits on colour-keyed texels are passed through.
    bool hitTest = false;
    // Set on the floor object's surfaces, for walk ray casts.
    bool walkHitTest = false;

    // Copies of this surface's polygons, in file order.
    std::vector<BSPPolygon> polygons;

    // Binds the diffuse texture (unit 0) and the lightmap (unit 1) and sets the
    // lightmap uniforms on the material's shader.
    void Activate(const Material& material);

    // Texture name and scope, then the four flags.
    void OnPersist(PersistState& state);
};

struct BSPAmbientLight
{
    int32_t surfaceIndex = 0;
    Vector3 position;
    float radius = 0.0f;
    // The mean colour of the surface's lightmap once one is applied.
    Color32 color = Color32::Black;
};

struct BSPNode
{
    uint16_t values[7] = {};
};

// The static geometry of a scene: named objects made of surfaces made of polygons,
// with world-space vertices, lightmaps and ambient lights.
class BSP : public Asset
{
    TYPEINFO_SUB(BSP, Asset);
public:
    BSP() = default;
    BSP(const std::string& name, AssetScope scope) : Asset(name, scope) { }
    ~BSP() override;
    BSP(const BSP&) = delete;
    BSP& operator=(const BSP&) = delete;

    // Parses the file and takes the cached "LightmapTexture" shader. Does not keep the buffer.
    void Load(uint8_t* data, uint32_t size);
    // False (and the BSP left empty) for a file that is not scene geometry or whose
    // counts, offsets or indices do not fit together.
    bool ParseFromData(const uint8_t* data, uint32_t size);

    // Object queries; names compare without regard to case.
    int GetObjectIndex(const std::string& name) const;
    bool Exists(const std::string& name) const { return GetObjectIndex(name) >= 0; }
    bool IsVisible(const std::string& name) const;
    void SetVisible(const std::string& name, bool visible);
    void SetTexture(const std::string& name, Texture* texture);
    void SetHitTest(const std::string& name, bool hitTest);
    // The mean corner position over the object's polygons; zero without any.
    Vector3 GetPosition(const std::string& name) const;
    void SetFloorObjectName(const std::string& name);
    int GetFloorObjectIndex() const { return mFloorObjectIndex; }

    // Front faces only; colour-keyed texels of hit-test surfaces let the ray through.
    bool RaycastPolygon(const Ray& ray, const BSPPolygon* polygon, RaycastHit& hit) const;
    // The nearest polygon of an interactive (or, when asked, walk-tested) surface;
    // ties go to the polygon earlier in the file.
    bool RaycastNearest(const Ray& ray, RaycastHit& hit, bool includeWalkSurfaces = false) const;
    // The brute-force form of RaycastNearest, kept to check and measure the fast one.
    bool RaycastNearestAllPolygons(const Ray& ray, RaycastHit& hit, bool includeWalkSurfaces = false) const;
    // Height and texture of the floor object straight below (or above) the point.
    bool GetFloorInfo(const Vector3& position, float& height, Texture*& floorTexture) const;

    // Visible surfaces without, or with, the translucent flag. The camera does not change
    // what is drawn; the pass's render state is the renderer's. Opaque surfaces that bind
    // the same textures and lightmap values are drawn together; translucent surfaces keep
    // their order.
    void RenderOpaque(const Vector3& cameraPosition, const Vector3& cameraDirection);
    void RenderTranslucent();

    void ApplyLightmap(const BSPLightmap& lightmap);
    Color32 CalculateAmbientLightColor(const Vector3& position) const;
    void DebugDrawAmbientLights(const Vector3& position) const;

    // A new actor (owned by the caller, like any actor) for the named object, or null.
    BSPActor* CreateBSPActor(const std::string& name);

    // Per-surface state; binary saves only.
    void OnPersist(PersistState& state);

    uint32_t GetHeaderValue() const { return mHeaderValue; }
    const std::vector<BSPNode>& GetNodes() const { return mNodes; }
    const std::vector<Plane>& GetPlanes() const { return mPlanes; }
    const std::vector<BSPPolygon>& GetPolygons() const { return mPolygons; }
    const std::vector<BSPSurface>& GetSurfaces() const { return mSurfaces; }
    std::vector<BSPSurface>& GetSurfaces() { return mSurfaces; }
    const std::vector<std::string>& GetObjectNames() const { return mObjectNames; }
    const std::vector<Vector3>& GetVertices() const { return mVertices; }
    const std::vector<Vector2>& GetUVs() const { return mUVs; }
    const std::vector<uint16_t>& GetIndices() const { return mIndices; }
    const std::vector<BSPAmbientLight>& GetAmbientLights() const { return mAmbientLights; }
    const Material& GetMaterial() const { return mMaterial; }
    // Every vertex, and the polygons as triangles in draw order.
    const VertexArray& GetVertexArray() const { return mVertexArray; }

private:
    // A bounding-volume hierarchy over the polygons, so that a ray looks only at the
    // polygons whose boxes it passes through.
    struct BvhNode
    {
        AABB box;
        // Leaf: polygons [first, first + count) of mBvhPolygons; inner (count 0): the
        // children at first and first + 1.
        uint32_t first = 0;
        uint32_t count = 0;
    };

    // Indices of the polygons whose boxes the ray passes, in file order.
    void CollectCandidates(const Ray& ray, std::vector<uint32_t>& out) const;
    void BuildBvh();
    bool PolygonCounts(const BSPPolygon& polygon, bool includeWalkSurfaces) const;
    bool RaycastNearestIn(const Ray& ray, RaycastHit& hit, bool includeWalkSurfaces,
                          const std::vector<uint32_t>* candidates) const;
    // What one draw binds, and the run of mDrawIndices it covers.
    struct DrawBatch
    {
        // Unit 0; white for a surface without texture.
        Texture* texture = nullptr;
        // Unit 1; null leaves the unit as the pass found it.
        Texture* lightmap = nullptr;
        float multiplier = 1.0f;
        Vector4 scaleOffset;
        uint32_t first = 0;
        uint32_t count = 0;
    };

    // The surface fields that decide the batches, as they were when the batches were made.
    struct SurfaceDrawState
    {
        Texture* texture = nullptr;
        Texture* lightmapTexture = nullptr;
        Vector2 lightmapOffset;
        Vector2 lightmapScale;
        uint32_t flags = 0;
        bool visible = false;

        bool operator==(const SurfaceDrawState& other) const;
    };

    // Refuses polygon lists whose triangles would not fit the draw index limit.
    bool CountTriangleIndices(const std::vector<BSPPolygon>& polygons);
    bool DrawStateChanged() const;
    // Groups the visible surfaces into batches and lays their triangles out in draw order.
    void BuildBatches();
    uint32_t AppendTriangles(const BSPSurface& surface, uint32_t at);
    void RenderBatches(const std::vector<DrawBatch>& batches);
    void RenderSurfaces(bool translucent);
    void Clear();

    uint32_t mHeaderValue = 0;
    std::vector<BSPNode> mNodes;
    std::vector<Plane> mPlanes;
    std::vector<BSPPolygon> mPolygons;
    std::vector<BSPSurface> mSurfaces;
    std::vector<std::string> mObjectNames;
    std::vector<Vector3> mVertices;
    std::vector<Vector2> mUVs;
    std::vector<uint16_t> mIndices;
    std::vector<BSPAmbientLight> mAmbientLights;
    // The polygons' fan triangles in draw order: the opaque batches, the translucent
    // batches, then unused space (hidden surfaces). Its size never changes after loading.
    std::vector<uint16_t> mDrawIndices;
    std::vector<DrawBatch> mOpaqueBatches;
    std::vector<DrawBatch> mTranslucentBatches;
    std::vector<SurfaceDrawState> mBatchedState;
    // Points at the vertex lists and mDrawIndices (never frees them); its GPU buffers appear
    // at the first draw.
    VertexArray mVertexArray;
    // Shader "LightmapTexture", shared by every surface.
    Material mMaterial;
    int32_t mFloorObjectIndex = -1;

    // Surface textures of a manual-scope BSP, which no cache holds.
    std::vector<Texture*> mOwnedTextures;

    std::vector<BvhNode> mBvhNodes;
    std::vector<uint32_t> mBvhPolygons;
};
