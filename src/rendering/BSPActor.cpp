/*
 * Passes a scene object's active state on to the BSP surfaces it lists, and tests rays against its
 * polygons. Both lists hold pointers to surfaces and polygons that live in the BSP, so the flags
 * set here are the BSP's own.
 */
#include "BSPActor.h"

#include "BSP.h"
#include "Collisions.h"
#include "Debug.h"
#include "RaycastHit.h"

TYPEINFO_INIT(BSPActor, RQObject, 0);

void BSPActor::InitTypeInfo()
{
}

BSPActor::BSPActor(BSP* bsp, const std::string& name) : mBSP(bsp)
{
    SetName(name);
}

void BSPActor::SetVisible(bool visible)
{
    for(BSPSurface* surface : mSurfaces)
    {
        surface->visible = visible;
    }
}

void BSPActor::SetInteractive(bool interactive)
{
    for(BSPSurface* surface : mSurfaces)
    {
        surface->interactive = interactive;
    }
}

void BSPActor::OnActive()
{
    SetVisible(true);
    SetInteractive(true);
}

void BSPActor::OnInactive()
{
    SetVisible(false);
    SetInteractive(false);
}

void BSPActor::OnUpdate(float)
{
    if(Debug::sDebugFlags.Get("ShowBoundingBoxes") && !mNoun.empty())
    {
        Debug::DrawAABB(mAABB, Color32::Orange, 0.0f, nullptr);
    }
}

bool BSPActor::Raycast(const Ray& ray, RaycastHit& hit)
{
    // The box test cheaply rejects most misses, but it is handed hit.distance too, so callers
    // should read the hit only after a true result.
    if(mBSP == nullptr || !Intersect::TestRayAABB(ray, mAABB, hit.distance))
    {
        return false;
    }
    for(BSPPolygon* polygon : mPolygons)
    {
        if(mBSP->RaycastPolygon(ray, polygon, hit))
        {
            hit.name = GetName();
            hit.actor = this;
            return true;
        }
    }
    return false;
}
