#include "SceneData.h"

#include "ActionManager.h"
#include "AssetManager.h"
#include "BSP.h"
#include "NVC.h"
#include "ReportManager.h"
#include "SceneAsset.h"
#include "SheepManager.h"
#include "Skybox.h"
#include "StringUtil.h"
#include "WalkerBoundary.h"

namespace
{
    // Appends a pointer to every entry of every block whose condition holds.
    template<typename T, typename U>
    void AddHoldingEntries(const std::vector<ConditionalBlock<T>>& blocks, std::vector<U>& list)
    {
        for(const ConditionalBlock<T>& block : blocks)
        {
            if(gSheepManager.Evaluate(block.script))
            {
                for(const T& item : block.items)
                {
                    list.push_back(&item);
                }
            }
        }
    }

    template<typename T>
    const T* FindByName(const std::vector<const T*>& list, const std::string& name)
    {
        for(const T* item : list)
        {
            if(StringUtil::EqualsIgnoreCase(item->name, name))
            {
                return item;
            }
        }
        return nullptr;
    }
}

SceneData::SceneData(const std::string& location, const std::string& timeblock) :
    mTimeblock(timeblock)
{
    mGeneralSIF = gAssetManager.LoadSIF(location, AssetScope::Scene);
    mSpecificSIF = gAssetManager.LoadSIF(location + timeblock, AssetScope::Scene);
}

SceneData::~SceneData()
{
    if(mOwnsSkybox)
    {
        delete mSkybox;
    }
    delete mWalkerBoundary;
}

const SceneActor* SceneData::DetermineWhoEgoWillBe() const
{
    if(mSpecificSIF != nullptr)
    {
        if(const SceneActor* ego = mSpecificSIF->FindCurrentEgo())
        {
            return ego;
        }
    }
    return mGeneralSIF != nullptr ? mGeneralSIF->FindCurrentEgo() : nullptr;
}

void SceneData::ResolveSceneData()
{
    if(mGeneralSIF != nullptr)
    {
        mGeneralSettings = mGeneralSIF->FindCurrentGeneralBlock();
    }
    if(mSpecificSIF != nullptr)
    {
        mGeneralSettings.TakeOverridesFrom(mSpecificSIF->FindCurrentGeneralBlock());
    }

    mSceneGeometryData.Load(mGeneralSettings.sceneAssetName);
    if(BSP* bsp = GetBSP())
    {
        bsp->SetFloorObjectName(mGeneralSettings.floorModelName);
    }

    if(SceneAsset* sceneAsset = GetSceneAsset())
    {
        mSkybox = sceneAsset->GetSkybox();
    }
    if(mSkybox == nullptr)
    {
        mSkybox = mGeneralSettings.CreateSkybox();
        mOwnsSkybox = true;
    }

    if(!mGeneralSettings.boundaryTextureName.empty())
    {
        Texture* texture = gAssetManager.LoadTexture(mGeneralSettings.boundaryTextureName, AssetScope::Scene);
        mWalkerBoundary = new WalkerBoundary(texture, mGeneralSettings.boundarySize, mGeneralSettings.boundaryOffset);
    }

    for(SceneInitFile* file : { mGeneralSIF, mSpecificSIF })
    {
        if(file == nullptr)
        {
            continue;
        }
        AddActorBlocks(file->GetActorBlocks());
        AddModelBlocks(file->GetModelBlocks());
        AddPositionBlocks(file->GetPositionBlocks());
        AddInspectCameraBlocks(file->GetInspectCameraBlocks());
        AddRoomCameraBlocks(file->GetRoomCameraBlocks());
        AddCinematicCameraBlocks(file->GetCinematicCameraBlocks());
        AddDialogueCameraBlocks(file->GetDialogueCameraBlocks());
        AddTriggerBlocks(file->GetTriggerBlocks());
        AddSoundtrackBlocks(file->GetSoundtrackBlocks());
        AddConversationBlocks(file->GetConversationBlocks());
    }

    gActionManager.ClearActionSets();
    gActionManager.AddInventoryActionSets(mTimeblock);
    if(mGeneralSIF != nullptr)
    {
        AddActionBlocks(mGeneralSIF->GetActionBlocks(), true);
    }
    if(mSpecificSIF != nullptr)
    {
        AddActionBlocks(mSpecificSIF->GetActionBlocks(), false);
    }
    gActionManager.AddGlobalActionSets(mTimeblock);
}

void SceneData::AddActorBlocks(const std::vector<ConditionalBlock<SceneActor>>& blocks) { AddHoldingEntries(blocks, mActors); }
void SceneData::AddModelBlocks(const std::vector<ConditionalBlock<SceneModel>>& blocks) { AddHoldingEntries(blocks, mModels); }
void SceneData::AddPositionBlocks(const std::vector<ConditionalBlock<ScenePosition>>& blocks) { AddHoldingEntries(blocks, mPositions); }
void SceneData::AddInspectCameraBlocks(const std::vector<ConditionalBlock<SceneCamera>>& blocks) { AddHoldingEntries(blocks, mInspectCameras); }
void SceneData::AddCinematicCameraBlocks(const std::vector<ConditionalBlock<SceneCamera>>& blocks) { AddHoldingEntries(blocks, mCinematicCameras); }
void SceneData::AddDialogueCameraBlocks(const std::vector<ConditionalBlock<DialogueSceneCamera>>& blocks) { AddHoldingEntries(blocks, mDialogueCameras); }
void SceneData::AddTriggerBlocks(const std::vector<ConditionalBlock<SceneRegionOrTrigger>>& blocks) { AddHoldingEntries(blocks, mTriggers); }
void SceneData::AddConversationBlocks(const std::vector<ConditionalBlock<SceneConversation>>& blocks) { AddHoldingEntries(blocks, mConversations); }

void SceneData::AddRoomCameraBlocks(const std::vector<ConditionalBlock<RoomSceneCamera>>& blocks)
{
    for(const ConditionalBlock<RoomSceneCamera>& block : blocks)
    {
        if(!gSheepManager.Evaluate(block.script))
        {
            continue;
        }
        for(const RoomSceneCamera& camera : block.items)
        {
            if(camera.isDefault || mRoomCameras.empty())
            {
                mDefaultRoomCamera = &camera;
            }
            mRoomCameras.push_back(&camera);
        }
    }
}

void SceneData::AddSoundtrackBlocks(const std::vector<ConditionalBlock<Soundtrack*>>& blocks)
{
    for(const ConditionalBlock<Soundtrack*>& block : blocks)
    {
        if(gSheepManager.Evaluate(block.script))
        {
            mSoundtracks.insert(mSoundtracks.end(), block.items.begin(), block.items.end());
        }
    }
}

void SceneData::AddActionBlocks(const std::vector<ConditionalBlock<NVC*>>& blocks, bool timeblockSpecific)
{
    for(const ConditionalBlock<NVC*>& block : blocks)
    {
        if(!gSheepManager.Evaluate(block.script))
        {
            gReportManager.Log("Generic", "Skipping header `" + block.condition + "`.");
            continue;
        }
        for(NVC* nvc : block.items)
        {
            if(timeblockSpecific)
            {
                gActionManager.AddActionSetIfForTimeblock(nvc->GetName(), mTimeblock);
            }
            else
            {
                gActionManager.AddActionSet(nvc->GetName());
            }
        }
    }
}

const ScenePosition* SceneData::GetScenePosition(const std::string& name) const { return FindByName(mPositions, name); }
const SceneCamera* SceneData::GetInspectCamera(const std::string& name) const { return FindByName(mInspectCameras, name); }
const RoomSceneCamera* SceneData::GetRoomCamera(const std::string& name) const { return FindByName(mRoomCameras, name); }
const SceneCamera* SceneData::GetCinematicCamera(const std::string& name) const { return FindByName(mCinematicCameras, name); }
const DialogueSceneCamera* SceneData::GetDialogueCamera(const std::string& name) const { return FindByName(mDialogueCameras, name); }

const SceneCamera* SceneData::GetAnyCameraWithName(const std::string& name) const
{
    if(const SceneCamera* camera = GetRoomCamera(name)) { return camera; }
    if(const SceneCamera* camera = GetCinematicCamera(name)) { return camera; }
    return GetDialogueCamera(name);
}

const DialogueSceneCamera* SceneData::GetInitialDialogueCameraForConversation(const std::string& name) const
{
    for(const DialogueSceneCamera* camera : mDialogueCameras)
    {
        if(camera->initial && StringUtil::EqualsIgnoreCase(camera->dialogue, name)) { return camera; }
    }
    return nullptr;
}

const DialogueSceneCamera* SceneData::GetFinalDialogueCameraForConversation(const std::string& name) const
{
    for(const DialogueSceneCamera* camera : mDialogueCameras)
    {
        if(camera->final && StringUtil::EqualsIgnoreCase(camera->dialogue, name)) { return camera; }
    }
    return nullptr;
}

std::vector<const SceneConversation*> SceneData::GetConversationSettings(const std::string& name) const
{
    std::vector<const SceneConversation*> result;
    for(const SceneConversation* conversation : mConversations)
    {
        if(StringUtil::EqualsIgnoreCase(conversation->dialogue, name)) { result.push_back(conversation); }
    }
    return result;
}

const SceneActor* SceneData::FindSceneActorForLoad(const std::string& modelName) const
{
    const SceneActor* actor = mSpecificSIF != nullptr ? mSpecificSIF->FindActor(modelName) : nullptr;
    if(actor == nullptr && mGeneralSIF != nullptr)
    {
        actor = mGeneralSIF->FindActor(modelName);
    }
    return actor;
}

const SceneModel* SceneData::FindSceneModelForLoad(const std::string& name) const
{
    const SceneModel* model = mSpecificSIF != nullptr ? mSpecificSIF->FindModel(name) : nullptr;
    if(model == nullptr && mGeneralSIF != nullptr)
    {
        model = mGeneralSIF->FindModel(name);
    }
    return model;
}
