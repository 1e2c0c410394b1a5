#pragma once
#include <string>
#include <vector>

#include "AABB.h"
#include "RQObject.h"

class BSP;
class Ray;
struct BSPPolygon;
struct BSPSurface;
struct RaycastHit;

// A named object of the scene geometry taking part in the game as a scene object. It owns
// no geometry: its surfaces and polygons live in the BSP, which must outlive it.
class BSPActor : public RQObject
{
    TYPEINFO_SUB(BSPActor, RQObject);
public:
    // Registered with the scene manager; BSP::CreateBSPActor fills in the rest.
    BSPActor(BSP* bsp, const std::string& name);
    // For the type record's factory: not registered, no BSP, no transform.
    explicit BSPActor(TypeInfoNewTag tag) : RQObject(tag) { }

    void SetVisible(bool visible);
    void SetInteractive(bool interactive);

    // The box around the polygons' corners when the actor was made.
    AABB GetAABB() const override { return mAABB; }

    // The first polygon (in list order) that the ray hits, not the nearest.
    bool Raycast(const Ray& ray, RaycastHit& hit);

    BSP* GetBSP() const { return mBSP; }
    const std::vector<BSPSurface*>& GetSurfaces() const { return mSurfaces; }
    const std::vector<BSPPolygon*>& GetPolygons() const { return mPolygons; }

protected:
    void OnActive() override;
    void OnInactive() override;
    void OnUpdate(float deltaTime) override;

private:
    friend class BSP;

    BSP* mBSP = nullptr;
    AABB mAABB;
    std::vector<BSPSurface*> mSurfaces;
    std::vector<BSPPolygon*> mPolygons;
};
