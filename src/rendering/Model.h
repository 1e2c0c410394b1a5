#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Asset.h"

class Mesh;

// The geometry of a character, prop or scene object, read from a ".MOD" file: meshes, each
// with its own transform and box, made of submeshes that each carry a texture name and a
// colour. The model owns its meshes.
class Model : public Asset
{
    TYPEINFO_SUB(Model, Asset);
public:
    Model() = default;
    Model(const std::string& name, AssetScope scope) : Asset(name, scope) { }
    ~Model() override;

    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // Parses a whole MOD file; the caller keeps the buffer.
    void Load(const uint8_t* data, uint32_t size);

    // Writes every mesh as one Wavefront OBJ text file; failures go to standard output.
    void WriteToObjFile(const std::string& filePath) const;

    const std::vector<Mesh*>& GetMeshes() const { return mMeshes; }
    bool IsBillboard() const { return mBillboard; }

private:
    void ParseFromData(const uint8_t* data, uint32_t size);

    std::vector<Mesh*> mMeshes;
    // Props built from a billboard model turn to face the camera.
    bool mBillboard = false;
};
