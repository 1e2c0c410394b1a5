#pragma once
#include <cstdint>
#include <string>

#include "Asset.h"
#include "Color32.h"
#include "Heading.h"
#include "Vector3.h"

class Animation;
class Model;
class ZEL;

// What a scene-init model entry becomes.
enum class SceneModelType
{
    Scene = 0,
    Prop = 1,
    HitTest = 2,
    ZelProp = 3
};

// A named place and facing in a scene.
struct ScenePosition
{
    std::string name;
    Vector3 position;
    Heading heading = Heading::None;
    std::string camera;
};

// A character a scene lists; the assets belong to the asset manager.
struct SceneActor
{
    Model* model = nullptr;
    std::string noun;
    std::string position;
    ZEL* idle = nullptr;
    ZEL* talk = nullptr;
    ZEL* listen = nullptr;
    Animation* initAnim = nullptr;
    bool hidden = false;
    bool ego = false;
};

// A model a scene lists: a part of the scene geometry or a prop with its own model.
struct SceneModel
{
    std::string name;
    Model* model = nullptr;
    SceneModelType type = SceneModelType::Scene;
    std::string noun;
    std::string verb;
    Animation* initAnim = nullptr;
    ZEL* zel = nullptr;
    bool hidden = false;
    // Magenta: no fixed lighting.
    Color32 color = Color32::Magenta;
};

// The GENERAL settings of a scene.
// TODO: condition, script, scene asset, floor model, walk mask, camera bounds, ambient
// light and sky box names.
struct GeneralBlock
{
    Vector3 lightPosition;
};

// An asset loaded by name through the asset manager; its destructor frees only what it owns.
class SceneInitFile : public Asset
{
    TYPEINFO_SUB(SceneInitFile, Asset);
public:
    SceneInitFile() = default;
    SceneInitFile(const std::string& name, AssetScope scope) : Asset(name, scope) { }

    // TODO: parse the scene init file and its conditional blocks.
    // Does not keep the buffer.
    void Load(uint8_t* data, uint32_t size);
};
