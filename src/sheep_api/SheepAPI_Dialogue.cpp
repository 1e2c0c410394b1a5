/*
 * Connects scripts to the dialogue manager, to yak animations and to the captions on screen.
 * Functions that start, continue or end speech take a wait and hand its callback to whatever plays
 * the speech, so a waiting script resumes when that is done. The dialogue manager holds the state
 * between calls, which is why continuing needs only a line count. Caption functions act at once
 * and take no wait.
 */
#include "SheepAPI.h"

#include "Animator.h"
#include "AssetManager.h"
#include "DialogueManager.h"
#include "RQ3UI.h"
#include "Scene.h"

// System functions for dialogue lines, conversations and captions.

static int StartDialogueNoFidgets(const std::string& license, int lineCount);

// A voice-over is a dialogue that leaves the speakers' fidgets alone.
static int StartVoiceOver(const std::string& license, int lineCount)
{
    // Needs the declaration above, since the definition comes further down. The wait is taken
    // there; a second one here would have no callback passed on to end it.
    return StartDialogueNoFidgets(license, lineCount);
}
static Value StartVoiceOver(const Value& license, const Value& lineCount)
{
    return StartVoiceOver(license.GetString(), lineCount.GetInt());
}
RegFunc2(StartVoiceOver, SheepVoid, SheepString, SheepInt, true, false);

static int StartYak(const std::string& yakName)
{
    // The global animator outlives scenes: a yak it plays must outlive the scene's assets.
    Animator* animator = Scene::GetActiveAnimator();
    const AssetScope scope = animator == Scene::GetGlobalAnimator() ? AssetScope::Global : AssetScope::Scene;
    AnimParams params;
    params.animation = gAssetManager.LoadYak(yakName, scope);
    // Taken without testing the loaded yak, unlike the waits for animations. It depends on Start
    // calling the callback even for a null animation.
    params.finishCallback = AddWait();
    // Its sounds play as dialogue.
    params.audioType = 1;
    // A yak that did not load completes at once.
    animator->Start(params);
    return 0;
}
static Value StartYak(const Value& yakName)
{
    return StartYak(yakName.GetString());
}
RegFunc1(StartYak, SheepVoid, SheepString, true, true);

static int StartDialogue(const std::string& license, int lineCount)
{
    std::function<void()> callback = AddWait();
    // The true lets the dialogue manage the speakers' fidgets; StartDialogueNoFidgets passes false
    // and is otherwise the same. The two must be kept alike when one changes.
    gDialogueManager.StartDialogue(license, lineCount, true, callback);
    return 0;
}
static Value StartDialogue(const Value& license, const Value& lineCount)
{
    return StartDialogue(license.GetString(), lineCount.GetInt());
}
RegFunc2(StartDialogue, SheepVoid, SheepString, SheepInt, true, false);

static int StartDialogueNoFidgets(const std::string& license, int lineCount)
{
    std::function<void()> callback = AddWait();
    gDialogueManager.StartDialogue(license, lineCount, false, callback);
    return 0;
}
static Value StartDialogueNoFidgets(const Value& license, const Value& lineCount)
{
    return StartDialogueNoFidgets(license.GetString(), lineCount.GetInt());
}
RegFunc2(StartDialogueNoFidgets, SheepVoid, SheepString, SheepInt, true, false);

static int ContinueDialogue(int lineCount)
{
    std::function<void()> callback = AddWait();
    // There is no license argument, so the dialogue manager must already know the dialogue to go
    // on with. A script therefore calls this after one of the functions that start one.
    gDialogueManager.ContinueDialogue(lineCount, true, callback);
    return 0;
}
static Value ContinueDialogue(const Value& lineCount)
{
    return ContinueDialogue(lineCount.GetInt());
}
RegFunc1(ContinueDialogue, SheepVoid, SheepInt, true, false);

static int ContinueDialogueNoFidgets(int lineCount)
{
    std::function<void()> callback = AddWait();
    // As in ContinueDialogue, but the false leaves the fidgets alone. The choice is made anew with
    // each call and is not taken over from the start of the dialogue.
    gDialogueManager.ContinueDialogue(lineCount, false, callback);
    return 0;
}
static Value ContinueDialogueNoFidgets(const Value& lineCount)
{
    return ContinueDialogueNoFidgets(lineCount.GetInt());
}
RegFunc1(ContinueDialogueNoFidgets, SheepVoid, SheepInt, true, false);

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

static int SetConversation(const std::string& conversation)
{
    std::function<void()> callback = AddWait();
    // Setting a conversation may be waited for, so the callback goes to the dialogue manager and
    // the script's next step can follow once it is called.
    gDialogueManager.SetConversation(conversation, callback);
    return 0;
}
static Value SetConversation(const Value& conversation)
{
    return SetConversation(conversation.GetString());
}
RegFunc1(SetConversation, SheepVoid, SheepString, true, false);

static int EndConversation()
{
    std::function<void()> callback = AddWait();
    // No conversation is named: the one to end is the manager's current one.
    gDialogueManager.EndConversation(callback);
    return 0;
}
static Value EndConversation(const Value&)
{
    return EndConversation();
}
RegFunc0(EndConversation, SheepVoid, true, false);

static int AddCaptionDefault(const std::string& caption)
{
    // The three functions that add captions differ only in this second argument: a fixed word here
    // and in AddCaptionVoiceOver, the ego's name in AddCaptionEgo.
    gRQ3UI.AddCaption(caption, "NOTLISTED");
    return 0;
}
static Value AddCaptionDefault(const Value& caption)
{
    return AddCaptionDefault(caption.GetString());
}
RegFunc1(AddCaptionDefault, SheepVoid, SheepString, false, false);

static int AddCaptionEgo(const std::string& caption)
{
    // The name is read at the time of the call, so it follows whoever is ego when the caption is
    // added.
    gRQ3UI.AddCaption(caption, Scene::GetEgoName());
    return 0;
}
static Value AddCaptionEgo(const Value& caption)
{
    return AddCaptionEgo(caption.GetString());
}
RegFunc1(AddCaptionEgo, SheepVoid, SheepString, false, false);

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

static int ClearCaptionText()
{
    // Not limited to one kind of caption: it does not matter which of the functions above added
    // them.
    gRQ3UI.HideAllCaptions();
    return 0;
}
static Value ClearCaptionText(const Value&)
{
    return ClearCaptionText();
}
RegFunc0(ClearCaptionText, SheepVoid, false, true);
