#pragma once
#include <string>
#include <vector>

#include "SceneGeometryData.h"
#include "SceneInitFile.h"
#include "Timeblock.h"

class BSP;
class BSPLightmap;
class SceneAsset;
class Skybox;
class Soundtrack;
class WalkerBoundary;

// A location's scene data resolved for one time block: the merged GENERAL settings, the
// geometry with its sky box and walk mask, and the entries whose conditions hold. Entries
// point into the two scene init files, which live in the scene's asset scope.
class SceneData
{
public:
    // Loads the general and the time-block scene init files; resolves nothing yet.
    SceneData(const std::string& location, const std::string& timeblock);
    ~SceneData();

    SceneData(const SceneData&) = delete;
    SceneData& operator=(const SceneData&) = delete;

    // The time-block file's player character when it names one that holds, else the
    // general file's; null when neither does.
    const SceneActor* DetermineWhoEgoWillBe() const;
    // Evaluates the conditions and fills every list, the geometry and the action sets.
    void ResolveSceneData();

    const ScenePosition* GetScenePosition(const std::string& name) const;
    const SceneCamera* GetInspectCamera(const std::string& name) const;
    const RoomSceneCamera* GetRoomCamera(const std::string& name) const;
    const SceneCamera* GetCinematicCamera(const std::string& name) const;
    const DialogueSceneCamera* GetDialogueCamera(const std::string& name) const;
    // A room camera, else a cinematic one, else a dialogue one; never an inspect camera.
    const SceneCamera* GetAnyCameraWithName(const std::string& name) const;
    const DialogueSceneCamera* GetInitialDialogueCameraForConversation(const std::string& name) const;
    const DialogueSceneCamera* GetFinalDialogueCameraForConversation(const std::string& name) const;
    std::vector<const SceneConversation*> GetConversationSettings(const std::string& name) const;

    // Lookups for objects named in a saved game: the time-block file first, conditions ignored.
    const SceneActor* FindSceneActorForLoad(const std::string& modelName) const;
    const SceneModel* FindSceneModelForLoad(const std::string& name) const;

    void AddActorBlocks(const std::vector<ConditionalBlock<SceneActor>>& blocks);
    void AddModelBlocks(const std::vector<ConditionalBlock<SceneModel>>& blocks);
    void AddPositionBlocks(const std::vector<ConditionalBlock<ScenePosition>>& blocks);
    void AddInspectCameraBlocks(const std::vector<ConditionalBlock<SceneCamera>>& blocks);
    void AddRoomCameraBlocks(const std::vector<ConditionalBlock<RoomSceneCamera>>& blocks);
    void AddCinematicCameraBlocks(const std::vector<ConditionalBlock<SceneCamera>>& blocks);
    void AddDialogueCameraBlocks(const std::vector<ConditionalBlock<DialogueSceneCamera>>& blocks);
    void AddTriggerBlocks(const std::vector<ConditionalBlock<SceneRegionOrTrigger>>& blocks);
    void AddConversationBlocks(const std::vector<ConditionalBlock<SceneConversation>>& blocks);
    void AddSoundtrackBlocks(const std::vector<ConditionalBlock<Soundtrack*>>& blocks);
    // Time-block flag set: only tables whose name range holds this data's time block.
    void AddActionBlocks(const std::vector<ConditionalBlock<NVC*>>& blocks, bool timeblockSpecific);

    const GeneralBlock& GetGeneralSettings() const { return mGeneralSettings; }
    SceneAsset* GetSceneAsset() const { return mSceneGeometryData.GetSceneAsset(); }
    BSP* GetBSP() const { return mSceneGeometryData.GetBSP(); }
    BSPLightmap* GetBSPLightmap() const { return mSceneGeometryData.GetBSPLightmap(); }
    Skybox* GetSkybox() const { return mSkybox; }
    WalkerBoundary* GetWalkerBoundary() const { return mWalkerBoundary; }
    const std::vector<const SceneActor*>& GetActors() const { return mActors; }
    const std::vector<const SceneModel*>& GetModels() const { return mModels; }
    const std::vector<const ScenePosition*>& GetPositions() const { return mPositions; }
    const std::vector<const SceneCamera*>& GetInspectCameras() const { return mInspectCameras; }
    const std::vector<const RoomSceneCamera*>& GetRoomCameras() const { return mRoomCameras; }
    const RoomSceneCamera* GetDefaultRoomCamera() const { return mDefaultRoomCamera; }
    const std::vector<const SceneCamera*>& GetCinematicCameras() const { return mCinematicCameras; }
    const std::vector<const DialogueSceneCamera*>& GetDialogueCameras() const { return mDialogueCameras; }
    const std::vector<const SceneRegionOrTrigger*>& GetTriggers() const { return mTriggers; }
    const std::vector<Soundtrack*>& GetSoundtracks() const { return mSoundtracks; }
    const std::vector<const SceneConversation*>& GetConversations() const { return mConversations; }
    const Timeblock& GetTimeblock() const { return mTimeblock; }
    SceneInitFile* GetGeneralSIF() const { return mGeneralSIF; }
    SceneInitFile* GetSpecificSIF() const { return mSpecificSIF; }

private:
    Timeblock mTimeblock;
    SceneInitFile* mGeneralSIF = nullptr;
    SceneInitFile* mSpecificSIF = nullptr;
    GeneralBlock mGeneralSettings;
    SceneGeometryData mSceneGeometryData;
    Skybox* mSkybox = nullptr;
    bool mOwnsSkybox = false;
    // Owned: it outlives every walker of the scene, whose actors go before the data.
    WalkerBoundary* mWalkerBoundary = nullptr;
    std::vector<const SceneActor*> mActors;
    std::vector<const SceneModel*> mModels;
    std::vector<const ScenePosition*> mPositions;
    std::vector<const SceneCamera*> mInspectCameras;
    std::vector<const RoomSceneCamera*> mRoomCameras;
    const RoomSceneCamera* mDefaultRoomCamera = nullptr;
    std::vector<const SceneCamera*> mCinematicCameras;
    std::vector<const DialogueSceneCamera*> mDialogueCameras;
    std::vector<const SceneRegionOrTrigger*> mTriggers;
    std::vector<Soundtrack*> mSoundtracks;
    std::vector<const SceneConversation*> mConversations;
};
