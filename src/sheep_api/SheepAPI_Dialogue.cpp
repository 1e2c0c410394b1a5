#include "SheepAPI.h"

// System functions for dialogue lines, conversations and captions.
// TODO: each one is registered with its signature; the engine side of these is not built yet.

NotBuiltFunc2(StartVoiceOver, SheepVoid, SheepString, SheepInt, true, false);
NotBuiltFunc1(StartYak, SheepVoid, SheepString, true, true);
NotBuiltFunc2(StartDialogue, SheepVoid, SheepString, SheepInt, true, false);
NotBuiltFunc2(StartDialogueNoFidgets, SheepVoid, SheepString, SheepInt, true, false);
NotBuiltFunc1(ContinueDialogue, SheepVoid, SheepInt, true, false);
NotBuiltFunc1(ContinueDialogueNoFidgets, SheepVoid, SheepInt, true, false);
NotBuiltFunc1(SetDefaultDialogueCamera, SheepVoid, SheepString, false, false);
NotBuiltFunc1(SetConversation, SheepVoid, SheepString, true, false);
NotBuiltFunc0(EndConversation, SheepVoid, true, false);
NotBuiltFunc1(AddCaptionDefault, SheepVoid, SheepString, false, false);
NotBuiltFunc1(AddCaptionEgo, SheepVoid, SheepString, false, false);
NotBuiltFunc1(AddCaptionVoiceOver, SheepVoid, SheepString, false, false);
NotBuiltFunc0(ClearCaptionText, SheepVoid, false, true);

void LinkSheepAPI_Dialogue()
{
}
