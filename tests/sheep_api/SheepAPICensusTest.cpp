#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "SheepAPITestSupport.h"
#include "SysFuncs.h"

// Every system function that scripts call is registered with its exact name,
// signature and flags.
namespace
{
    struct Declaration
    {
        const char* name;
        const char* result;    // type code: 0 void, 1 int, 2 float, 3 string
        const char* arguments; // one type code per argument
        bool waitable;
        bool devOnly;
    };

    const std::vector<Declaration> kDeclarations = {
        // SheepAPI
        { "Call", "0", "3", true, false },
        { "CallGlobal", "0", "3", true, false },
        { "CallSheep", "0", "33", true, false },
        { "CallGlobalSheep", "0", "33", true, false },
        { "CallDefaultSheep", "0", "3", true, false },
        { "GetCurrentSheepName", "3", "", false, false },
        { "GetCurrentSheepFunction", "3", "", false, false },
        { "SetGlobalSheep", "0", "", false, false },
        { "SetTopSheep", "0", "", false, false },
        { "DumpSheepEngine", "0", "", false, true },
        // SheepAPI_GameLogic
        { "GetScore", "1", "", false, false },
        { "IncreaseScore", "0", "1", false, false },
        { "SetScore", "0", "1", false, true },
        { "ChangeScore", "0", "3", false, false },
        { "GetFlag", "1", "3", false, false },
        { "SetFlag", "0", "3", false, false },
        { "ClearFlag", "0", "3", false, false },
        { "DumpFlags", "0", "", false, true },
        { "GetGameVariableInt", "1", "3", false, false },
        { "IncGameVariableInt", "0", "3", false, false },
        { "SetGameVariableInt", "0", "31", false, false },
        { "GetNounVerbCount", "1", "33", false, false },
        { "GetNounVerbCountInt", "1", "11", false, false },
        { "IncNounVerbCount", "0", "33", false, false },
        { "IncNounVerbCountBoth", "0", "33", false, false },
        { "SetNounVerbCount", "0", "331", false, false },
        { "SetNounVerbCountBoth", "0", "331", false, false },
        { "TriggerNounVerb", "0", "33", false, true },
        { "GetTopicCount", "1", "33", false, false },
        { "GetTopicCountInt", "1", "11", false, false },
        { "HasTopicsLeft", "1", "3", false, false },
        { "SetTopicCount", "0", "331", false, true },
        { "GetChatCount", "1", "3", false, false },
        { "GetChatCountInt", "1", "1", false, false },
        { "SetChatCount", "0", "31", false, true },
        { "SetVerbModal", "0", "1", false, false },
        { "StartVerbCancel", "0", "", false, false },
        { "StopVerbCancel", "0", "", false, false },
        { "SetGameTimer", "0", "331", false, false },
        { "SetTimerMs", "0", "1", true, false },
        { "SetTimerSeconds", "0", "2", true, false },
        { "GetTimeMultiplier", "2", "", false, false },
        { "SetTimeMultiplier", "0", "2", false, false },
        { "GetRandomFloat", "2", "22", false, false },
        { "GetRandomInt", "1", "11", false, false },
        // SheepAPI_Actors
        { "Blink", "0", "3", false, false },
        { "BlinkX", "0", "33", false, false },
        { "EnableEyeJitter", "0", "3", false, false },
        { "DisableEyeJitter", "0", "3", false, false },
        { "EyeJitter", "0", "3", false, false },
        { "SetMood", "0", "33", false, false },
        { "ClearMood", "0", "3", false, false },
        { "Expression", "0", "33", false, false },
        { "SetIdleZEL", "0", "33", true, false },
        { "SetListenZEL", "0", "33", true, false },
        { "SetTalkZEL", "0", "33", true, false },
        { "StartIdleFidget", "0", "3", true, false },
        { "StartListenFidget", "0", "3", true, false },
        { "StartTalkFidget", "0", "3", true, false },
        { "StopFidget", "0", "3", true, false },
        { "ActionWaitClearRegion", "0", "3123", true, false },
        { "ClearRegion", "0", "3123", true, false },
        { "SetWalkAnim", "0", "33333", false, false },
        { "SetModelLighting", "0", "32111", false, false },
        { "EnableModelShadow", "0", "3", false, false },
        { "DisableModelShadow", "0", "3", false, false },
        { "StartPropFidget", "0", "3", false, false },
        { "StopPropFidget", "0", "3", true, false },
        // SheepAPI_Animation
        { "StartAnimation", "0", "3", true, false },
        { "LoopAnimation", "0", "3", false, false },
        { "StopAnimation", "0", "3", false, false },
        { "StopAllAnimations", "0", "", false, true },
        { "StartMoveAnimation", "0", "3", true, false },
        { "StartMom", "0", "3", true, false },
        // SheepAPI_Dialogue
        { "StartVoiceOver", "0", "31", true, false },
        { "StartYak", "0", "3", true, true },
        { "StartDialogue", "0", "31", true, false },
        { "StartDialogueNoFidgets", "0", "31", true, false },
        { "ContinueDialogue", "0", "1", true, false },
        { "ContinueDialogueNoFidgets", "0", "1", true, false },
        { "SetDefaultDialogueCamera", "0", "3", false, false },
        { "SetConversation", "0", "3", true, false },
        { "EndConversation", "0", "", true, false },
        { "AddCaptionDefault", "0", "3", false, false },
        { "AddCaptionEgo", "0", "3", false, false },
        { "AddCaptionVoiceOver", "0", "3", false, false },
        { "ClearCaptionText", "0", "", false, true },
        // SheepAPI_Assets
        { "AddPath", "0", "3", false, true },
        { "Extract", "0", "33", false, false },
        { "NeedDiscResources", "0", "1", false, false },
        // SheepAPI_Camera
        { "GetCameraFOV", "2", "", false, false },
        { "SetCameraFOV", "0", "2", false, false },
        { "GetCameraClipBack", "2", "", false, false },
        { "SetCameraClipBack", "0", "2", false, false },
        { "GetCameraClipFront", "2", "", false, false },
        { "SetCameraClipFront", "0", "2", false, false },
        { "EnableCinematics", "0", "", false, false },
        { "DisableCinematics", "0", "", false, false },
        { "EnableCameraBoundaries", "0", "", false, true },
        { "DisableCameraBoundaries", "0", "", false, true },
        { "CameraBoundaryBlockModel", "0", "3", false, false },
        { "CameraBoundaryUnblockModel", "0", "3", false, false },
        { "GlideToCameraAngle", "0", "3", true, false },
        { "CutToCameraAngle", "0", "3", false, false },
        { "ForceCutToCameraAngle", "0", "3", false, false },
        { "SetForcedCameraCuts", "0", "1", false, false },
        { "ClearForcedCameraCuts", "0", "", false, false },
        { "SetCameraAngleType", "0", "33", false, false },
        { "DefaultInspect", "0", "3", true, false },
        { "InspectObject", "0", "", true, false },
        { "Uninspect", "0", "", true, false },
        { "InspectModelUsingAngle", "0", "33", false, false },
        // SheepAPI_Scene
        { "CallSceneFunction", "0", "3", true, false },
        { "SetScene", "0", "3", false, false },
        { "SetSceneNoPreloadTextures", "0", "3", false, false },
        { "UploadSceneLightmaps", "0", "3", false, false },
        { "SetEgo", "0", "3", false, false },
        { "IsCurrentEgo", "1", "3", false, false },
        { "GetEgoName", "3", "", false, false },
        { "InitEgoPosition", "0", "3", false, false },
        { "SetActorPosition", "0", "33", false, false },
        { "DumpActorPosition", "0", "3", false, true },
        { "IsActorNear", "1", "332", false, false },
        { "IsWalkingActorNear", "1", "332", false, false },
        { "DoesActorExist", "1", "3", false, false },
        { "DoesModelExist", "1", "3", false, false },
        { "IsModelVisible", "1", "3", false, false },
        { "ShowModel", "0", "3", false, false },
        { "HideModel", "0", "3", false, false },
        { "DoesSceneModelExist", "1", "3", false, false },
        { "IsSceneModelVisible", "1", "3", false, false },
        { "ShowSceneModel", "0", "3", false, false },
        { "HideSceneModel", "0", "3", false, false },
        { "EnableHitTestModel", "0", "3", false, false },
        { "DisableHitTestModel", "0", "3", false, false },
        { "WalkerBoundaryBlockModel", "0", "3", false, false },
        { "WalkerBoundaryUnblockModel", "0", "3", false, false },
        { "WalkerBoundaryBlockRegion", "0", "11", false, false },
        { "WalkerBoundaryUnblockRegion", "0", "11", false, false },
        { "WalkTo", "0", "33", true, false },
        { "WalkToAnimation", "0", "33", true, false },
        // SheepAPI_Inventory
        { "CombineInvItems", "0", "333", false, false },
        { "SetInvItemStatus", "0", "33", false, false },
        { "DoesRowieHaveInvItem", "1", "3", false, false },
        { "DoesNadiaHaveInvItem", "1", "3", false, false },
        { "EgoTakeInvItem", "0", "3", false, false },
        { "DoesEgoHaveInvItem", "1", "3", false, false },
        { "DumpEgoActiveInvItem", "0", "", false, true },
        { "SetEgoActiveInvItem", "0", "3", false, false },
        { "IsActiveInvItem", "1", "3", false, false },
        { "ShowInventory", "0", "", false, false },
        { "HideInventory", "0", "", false, false },
        { "InventoryInspect", "0", "3", false, false },
        { "InventoryUninspect", "0", "", false, false },
        { "IsTopLayerInventory", "1", "", false, false },
        // SheepAPI_LocTime
        { "GetEgoCurrentLocationCount", "1", "", false, false },
        { "GetEgoLocationCount", "1", "3", false, false },
        { "SetEgoLocationCount", "0", "31", false, true },
        { "WasEgoEverInLocation", "1", "3", false, false },
        { "IsActorAtLocation", "1", "33", false, false },
        { "IsActorOffstage", "1", "3", false, false },
        { "SetActorLocation", "0", "33", false, false },
        { "SetActorOffstage", "0", "3", false, false },
        { "IsCurrentLocation", "1", "3", false, false },
        { "WasLastLocation", "1", "3", false, false },
        { "SetLocation", "0", "3", true, false },
        { "IsCurrentTime", "1", "3", false, false },
        { "WasLastTime", "1", "3", false, false },
        { "SetTime", "0", "3", true, false },
        { "SetLocationTime", "0", "33", true, false },
        // SheepAPI_RQ3
        { "ForceQuitGame", "0", "", false, true },
        { "QuitApp", "0", "", false, true },
        { "ShowDrivingInterface", "0", "", false, false },
        { "ShowBinocs", "0", "", false, false },
        { "ShowFingerprintInterface", "0", "3", false, false },
        { "ShowCorvel", "0", "", false, false },
        { "DoesCorvelFileExist", "1", "3", false, false },
        { "FollowOnDrivingMap", "0", "1", true, false },
        { "TurnLSRPageLeft", "0", "", false, false },
        { "TurnLSRPageRight", "0", "", false, false },
        { "ShowDeathLayer", "0", "", false, false },
        { "FinishedScreen", "0", "", false, false },
        // SheepAPI_Reports
        { "PrintFloat", "0", "2", false, true },
        { "PrintFloatX", "0", "32", false, true },
        { "PrintInt", "0", "1", false, true },
        { "PrintIntX", "0", "31", false, true },
        { "PrintIntHex", "0", "1", false, true },
        { "PrintIntHexX", "0", "31", false, true },
        { "PrintString", "0", "3", false, true },
        { "PrintStringX", "0", "33", false, true },
        { "AddStreamContent", "0", "33", false, true },
        { "ClearStreamContent", "0", "3", false, true },
        { "RemoveStreamContent", "0", "33", false, true },
        { "AddStreamOutput", "0", "33", false, true },
        { "ClearStreamOutput", "0", "3", false, true },
        { "RemoveStreamOutput", "0", "33", false, true },
        { "DisableStream", "0", "3", false, true },
        { "EnableStream", "0", "3", false, true },
        { "HideReportGraph", "0", "3", false, true },
        { "ShowReportGraph", "0", "3", false, true },
        { "SetStreamAction", "0", "33", false, true },
        { "SetStreamFilename", "0", "33", false, true },
        { "SetStreamFileTruncate", "0", "31", false, true },
        // SheepAPI_Sound
        { "EnableSound", "0", "3", false, true },
        { "DisableSound", "0", "3", false, true },
        { "GetVolume", "1", "3", false, true },
        { "SetVolume", "0", "31", false, true },
        { "PlaySound", "0", "3", true, false },
        { "StopSound", "0", "3", false, false },
        { "StopAllSounds", "0", "", false, false },
        { "PlaySoundTrack", "0", "3", true, false },
        { "StopSoundTrack", "0", "3", false, false },
        { "StopAllSoundTracks", "0", "", false, false },
        // SheepAPI_Rendering
        { "PlayFullScreenMovie", "0", "3", true, false },
        { "PlayFullScreenMovieX", "0", "31", true, false },
        { "PlayMovie", "0", "3", true, false },
        // SheepAPI_Debug
        { "GetDebugFlag", "1", "3", false, true },
        { "SetDebugFlag", "0", "3", false, true },
        { "ClearDebugFlag", "0", "3", false, true },
        { "ToggleDebugFlag", "0", "3", false, true },
        { "DumpDebugFlags", "0", "", false, true },
        { "DumpLayerStack", "0", "", false, true },
    };

    std::string Lower(std::string text)
    {
        for(char& c : text) { c = static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
        return text;
    }

    bool HasNative(const std::string& name, size_t arity)
    {
        SysFuncs& funcs = GetSysFuncs();
        switch(arity)
        {
        case 0: return funcs.map0.count(name) == 1;
        case 1: return funcs.map1.count(name) == 1;
        case 2: return funcs.map2.count(name) == 1;
        case 3: return funcs.map3.count(name) == 1;
        case 4: return funcs.map4.count(name) == 1;
        case 5: return funcs.map5.count(name) == 1;
        default: return false;
        }
    }

    class SheepAPICensusTest : public SheepAPITest
    {
    };
}

TEST_F(SheepAPICensusTest, EveryFunctionIsRegisteredWithItsSignatureAndFlags)
{
    ASSERT_EQ(kDeclarations.size(), 222u);
    size_t waitable = 0;
    size_t devOnly = 0;
    for(const Declaration& expected : kDeclarations)
    {
        SCOPED_TRACE(expected.name);
        const SysFunc* declared = GetSysFunc(Lower(expected.name));
        ASSERT_NE(declared, nullptr);
        EXPECT_EQ(declared->name, expected.name);
        EXPECT_EQ(declared->returnType, expected.result[0] - '0');
        std::string arguments;
        for(char type : declared->argumentTypes) { arguments += static_cast<char>('0' + type); }
        EXPECT_EQ(arguments, expected.arguments);
        EXPECT_EQ(declared->waitable, expected.waitable);
        EXPECT_EQ(declared->devOnly, expected.devOnly);
        EXPECT_TRUE(HasNative(expected.name, arguments.size()));
        waitable += expected.waitable ? 1 : 0;
        devOnly += expected.devOnly ? 1 : 0;
    }
    EXPECT_EQ(waitable, 44u);
    EXPECT_EQ(devOnly, 48u);
}
