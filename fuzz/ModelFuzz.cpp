// Feeds MOD files to the model reader. The input follows the "LDOM" tag, so every run
// reaches the header; its first byte picks a three-letter name (normals turned into the
// mesh frame) or a longer one. Afterwards the queries that callers make read the result.
#include <cstdint>
#include <vector>

#include "Collisions.h"
#include "Mesh.h"
#include "Model.h"
#include "Submesh.h"
#include "TextureFuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzOutput();
    if(size == 0)
    {
        return 0;
    }
    std::vector<uint8_t> file = { 'L', 'D', 'O', 'M' };
    file.insert(file.end(), data + 1, data + size);
    Model model((data[0] & 1) != 0 ? "ABC.MOD" : "FUZZ.MOD", AssetScope::Manual);
    model.Load(file.data(), static_cast<uint32_t>(file.size()));

    volatile float sink = 0.0f;
    const Ray ray(Vector3(0.5f, 0.5f, -100.0f), Vector3(0.0f, 0.0f, 1.0f));
    for(Mesh* mesh : model.GetMeshes())
    {
        float distance = 0.0f;
        int submeshIndex = 0;
        Vector2 uv;
        if(mesh->Raycast(ray, distance, submeshIndex, uv))
        {
            sink = sink + distance + uv.x;
        }
        for(Submesh* submesh : mesh->GetSubmeshes())
        {
            const int vertexCount = static_cast<int>(submesh->GetVertexCount());
            for(int i = -1; i <= vertexCount && i < 64; ++i)
            {
                sink = sink + submesh->GetVertexPosition(i).x + submesh->GetVertexNormal(i).y + submesh->GetVertexUV(i).x;
            }
            Vector3 a;
            Vector3 b;
            Vector3 c;
            for(int t = 0; t < submesh->GetTriangleCount() && t < 64; ++t)
            {
                if(submesh->GetTriangle(t, a, b, c))
                {
                    sink = sink + a.x + b.y + c.z;
                }
            }
            if(submesh->Raycast(ray, distance, uv))
            {
                sink = sink + distance;
            }
        }
    }
    model.WriteToObjFile("/dev/null");
    return 0;
}
