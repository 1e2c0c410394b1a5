#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Asset.h"
#include "Color32.h"
#include "Heading.h"
#include "Rect.h"
#include "Vector2.h"
#include "Vector3.h"

class Animation;
class Model;
class NVC;
class SheepScript;
class Skybox;
class Soundtrack;
class ZEL;

// What a scene-init model entry becomes.
enum class SceneModelType
{
    Scene = 0,
    Prop = 1,
    HitTest = 2,
    ZelProp = 3
};

// One section of a scene init file: its entries count only while its condition holds.
template<typename T>
struct ConditionalBlock
{
    std::string condition;
    // Owned by the file; null without a condition or when it did not compile (always holds).
    SheepScript* script = nullptr;
    std::vector<T> items;
};

// A named camera view; angle x turns about the vertical axis, y tilts, both in radians.
struct SceneCamera
{
    std::string name;
    Vector2 angle;
    Vector3 position;
    float fov = 60.0f;
};

struct RoomSceneCamera : public SceneCamera
{
    bool isDefault = false;
};

struct DialogueSceneCamera : public SceneCamera
{
    std::string dialogue;
    std::string set;
    bool show = false;
    bool initial = false;
    bool final = false;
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

// A rectangle on the floor plane (x, z of the low corner, then extents).
struct SceneRegionOrTrigger
{
    std::string name;
    Rect rect;
};

// How one character behaves in one conversation.
struct SceneConversation
{
    std::string dialogue;
    std::string actor;
    ZEL* talk = nullptr;
    ZEL* listen = nullptr;
    Animation* enter = nullptr;
    Animation* exit = nullptr;
};

// The GENERAL settings of a scene.
struct GeneralBlock
{
    std::string condition;
    SheepScript* script = nullptr;

    std::string sceneAssetName;
    std::string floorModelName;
    std::string boundaryTextureName;
    Vector2 boundarySize;
    Vector2 boundaryOffset;
    std::vector<std::string> cameraBoundsModelNames;
    bool cameraBoundsDynamic = false;
    Vector3 lightPosition;
    Vector3 lightAmbient;
    std::string skyboxLeftTextureName;
    std::string skyboxRightTextureName;
    std::string skyboxBackTextureName;
    std::string skyboxFrontTextureName;
    std::string skyboxDownTextureName;
    std::string skyboxUpTextureName;

    // Lays the other block's non-empty names and non-zero values over these; camera
    // bounds accumulate. Condition, script and the dynamic flag stay.
    void TakeOverridesFrom(const GeneralBlock& other);
    // A new sky box (caller owns) from the six names; null when all are empty.
    Skybox* CreateSkybox() const;
};

// A location's scene init file: sections with optional conditions, each one block.
class SceneInitFile : public Asset
{
    TYPEINFO_SUB(SceneInitFile, Asset);
public:
    SceneInitFile() = default;
    SceneInitFile(const std::string& name, AssetScope scope) : Asset(name, scope) { }
    ~SceneInitFile() override;

    SceneInitFile(const SceneInitFile&) = delete;
    SceneInitFile& operator=(const SceneInitFile&) = delete;

    // Does not keep the buffer.
    void Load(uint8_t* data, uint32_t size);
    void ParseFromData(uint8_t* data, uint32_t size);

    // The GENERAL settings of every block that holds now, laid over each other in order.
    GeneralBlock FindCurrentGeneralBlock() const;
    // The last ego actor of the last holding block that has one; null when none.
    const SceneActor* FindCurrentEgo() const;
    // First actor whose model's name (no extension) matches; conditions ignored.
    const SceneActor* FindActor(const std::string& modelName) const;
    // First model entry of that name; conditions ignored.
    const SceneModel* FindModel(const std::string& name) const;

    const std::vector<GeneralBlock>& GetGeneralBlocks() const { return mGeneralBlocks; }
    const std::vector<ConditionalBlock<SceneActor>>& GetActorBlocks() const { return mActorBlocks; }
    const std::vector<ConditionalBlock<SceneModel>>& GetModelBlocks() const { return mModelBlocks; }
    const std::vector<ConditionalBlock<ScenePosition>>& GetPositionBlocks() const { return mPositionBlocks; }
    const std::vector<ConditionalBlock<SceneCamera>>& GetInspectCameraBlocks() const { return mInspectCameraBlocks; }
    const std::vector<ConditionalBlock<RoomSceneCamera>>& GetRoomCameraBlocks() const { return mRoomCameraBlocks; }
    const std::vector<ConditionalBlock<SceneCamera>>& GetCinematicCameraBlocks() const { return mCinematicCameraBlocks; }
    const std::vector<ConditionalBlock<DialogueSceneCamera>>& GetDialogueCameraBlocks() const { return mDialogueCameraBlocks; }
    const std::vector<ConditionalBlock<SceneRegionOrTrigger>>& GetRegionBlocks() const { return mRegionBlocks; }
    const std::vector<ConditionalBlock<SceneRegionOrTrigger>>& GetTriggerBlocks() const { return mTriggerBlocks; }
    const std::vector<ConditionalBlock<Soundtrack*>>& GetSoundtrackBlocks() const { return mSoundtrackBlocks; }
    const std::vector<ConditionalBlock<SceneConversation>>& GetConversationBlocks() const { return mConversationBlocks; }
    const std::vector<ConditionalBlock<NVC*>>& GetActionBlocks() const { return mActionBlocks; }

    // Compiles a condition from data; only ever in the evaluation form, so the text can
    // do no more than an expression can. Null for empty text or on a compile error.
    static SheepScript* CompileCondition(const std::string& condition);

private:
    std::vector<GeneralBlock> mGeneralBlocks;
    std::vector<ConditionalBlock<SceneActor>> mActorBlocks;
    std::vector<ConditionalBlock<SceneModel>> mModelBlocks;
    std::vector<ConditionalBlock<ScenePosition>> mPositionBlocks;
    std::vector<ConditionalBlock<SceneCamera>> mInspectCameraBlocks;
    std::vector<ConditionalBlock<RoomSceneCamera>> mRoomCameraBlocks;
    std::vector<ConditionalBlock<SceneCamera>> mCinematicCameraBlocks;
    std::vector<ConditionalBlock<DialogueSceneCamera>> mDialogueCameraBlocks;
    std::vector<ConditionalBlock<SceneRegionOrTrigger>> mRegionBlocks;
    std::vector<ConditionalBlock<SceneRegionOrTrigger>> mTriggerBlocks;
    std::vector<ConditionalBlock<Soundtrack*>> mSoundtrackBlocks;
    std::vector<ConditionalBlock<SceneConversation>> mConversationBlocks;
    std::vector<ConditionalBlock<NVC*>> mActionBlocks;
};
