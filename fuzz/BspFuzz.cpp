// Feeds scene geometry and lightmap files to their readers, then asks the queries that
// callers ask. The input follows each file's tag, so every run reaches the counts.
#include <cstdint>
#include <vector>

#include "BSP.h"
#include "BSPActor.h"
#include "BSPLightmap.h"
#include "FuzzWorkFolder.h"
#include "RaycastHit.h"
#include "SceneManager.h"
#include "Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzOutput();

    // The four tag bytes go first, so input byte 0 lands at offset 4 of the file.
    std::vector<uint8_t> file = { 'N', 'E', 'C', 'S' };
    file.insert(file.end(), data, data + size);
    BSP bsp("FUZZ.BSP", AssetScope::Manual);
    bsp.Load(file.data(), static_cast<uint32_t>(file.size()));

    // The lightmap gets the same input bytes behind its own tag, so its counts and the geometry's
    // need not agree when one is applied to the other.
    std::vector<uint8_t> lightmapFile = { 'T', 'L', 'U', 'M' };
    lightmapFile.insert(lightmapFile.end(), data, data + size);
    BSPLightmap lightmap("FUZZ.MUL", AssetScope::Manual);
    lightmap.Load(lightmapFile.data(), static_cast<uint32_t>(lightmapFile.size()));
    bsp.ApplyLightmap(lightmap);

    const Ray rays[] = {
        Ray(Vector3(0, 0, -100), Vector3(0, 0, 1)),
        Ray(Vector3(1, 50, 1), Vector3(0, -1, 0)),
        Ray(Vector3(-3, 2, 7), Vector3(0.3f, -0.2f, 0.9f)),
    };
    for(const Ray& ray : rays)
    {
        RaycastHit hit;
        bsp.RaycastNearest(ray, hit, true);
    }
    // The rays above met the surfaces with their flags as loaded; the floor queries and actor
    // raycasts below come after every hitTest is set.
    for(BSPSurface& surface : bsp.GetSurfaces())
    {
        surface.hitTest = true;
    }
    const std::vector<std::string> names = bsp.GetObjectNames();
    // The cap bounds the work of a run: with ten names, only indices 0 to 3 are queried.
    for(size_t i = 0; i < names.size() && i < 4; ++i)
    {
        bsp.SetFloorObjectName(names[i]);
        float height = 0.0f;
        Texture* texture = nullptr;
        bsp.GetFloorInfo(Vector3(0.5f, 0, 0.5f), height, texture);
        bsp.GetPosition(names[i]);
        if(BSPActor* actor = bsp.CreateBSPActor(names[i]))
        {
            RaycastHit hit;
            actor->Raycast(rays[0], hit);
            actor->SetActive(false);
        }
    }
    bsp.CalculateAmbientLightColor(Vector3::Zero);
    // Shuts the scene down before the next run, while bsp, a local, still exists for the actors
    // made from it.
    gSceneManager.Shutdown();
    return 0;
}
