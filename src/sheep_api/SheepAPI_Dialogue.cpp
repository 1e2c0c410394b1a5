#include "SheepAPI.h"

#include "Animator.h"
#include "AssetManager.h"
#include "RQ3UI.h"
#include "Scene.h"

// System functions for dialogue lines, conversations and captions.
// TODO: those declared with NotBuiltFunc wait for the dialogue manager's lines and
// conversations and the caption overlay's clearing.

NotBuiltFunc2(StartVoiceOver, SheepVoid, SheepString, SheepInt, true, false);

static int StartYak(const std::string& yakName)
{
    AnimParams params;
    params.animation = gAssetManager.LoadYak(yakName, AssetScope::Scene);
    params.finishCallback = AddWait();
    // Its sounds play as dialogue.
    params.audioType = 1;
    // A yak that did not load completes at once.
    Scene::GetActiveAnimator()->Start(params);
    return 0;
}
static Value StartYak(const Value& yakName)
{
    return StartYak(yakName.GetString());
}
RegFunc1(StartYak, SheepVoid, SheepString, true, true);

NotBuiltFunc2(StartDialogue, SheepVoid, SheepString, SheepInt, true, false);
NotBuiltFunc2(StartDialogueNoFidgets, SheepVoid, SheepString, SheepInt, true, false);
NotBuiltFunc1(ContinueDialogue, SheepVoid, SheepInt, true, false);
NotBuiltFunc1(ContinueDialogueNoFidgets, SheepVoid, SheepInt, true, false);

// Kept for the scripts that call it; dialogue cameras are chosen elsewhere.
static int SetDefaultDialogueCamera(const std::string&)
{
    return 0;
}
static Value SetDefaultDialogueCamera(const Value& cameraName)
{
    return SetDefaultDialogueCamera(cameraName.GetString());
}
RegFunc1(SetDefaultDialogueCamera, SheepVoid, SheepString, false, false);

NotBuiltFunc1(SetConversation, SheepVoid, SheepString, true, false);
NotBuiltFunc0(EndConversation, SheepVoid, true, false);

static int AddCaptionDefault(const std::string& caption)
{
    gRQ3UI.AddCaption(caption, "NOTLISTED");
    return 0;
}
static Value AddCaptionDefault(const Value& caption)
{
    return AddCaptionDefault(caption.GetString());
}
RegFunc1(AddCaptionDefault, SheepVoid, SheepString, false, false);

NotBuiltFunc1(AddCaptionEgo, SheepVoid, SheepString, false, false);

static int AddCaptionVoiceOver(const std::string& caption)
{
    gRQ3UI.AddCaption(caption, "VOICEOVER");
    return 0;
}
static Value AddCaptionVoiceOver(const Value& caption)
{
    return AddCaptionVoiceOver(caption.GetString());
}
RegFunc1(AddCaptionVoiceOver, SheepVoid, SheepString, false, false);

NotBuiltFunc0(ClearCaptionText, SheepVoid, false, true);

void LinkSheepAPI_Dialogue()
{
}
