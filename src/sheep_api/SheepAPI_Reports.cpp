#include "SheepAPI.h"

// System functions for report streams.
// TODO: each one is registered with its signature; the engine side of these is not built yet.

NotBuiltFunc1(PrintFloat, SheepVoid, SheepFloat, false, true);
NotBuiltFunc2(PrintFloatX, SheepVoid, SheepString, SheepFloat, false, true);
NotBuiltFunc1(PrintInt, SheepVoid, SheepInt, false, true);
NotBuiltFunc2(PrintIntX, SheepVoid, SheepString, SheepInt, false, true);
NotBuiltFunc1(PrintIntHex, SheepVoid, SheepInt, false, true);
NotBuiltFunc2(PrintIntHexX, SheepVoid, SheepString, SheepInt, false, true);
NotBuiltFunc1(PrintString, SheepVoid, SheepString, false, true);
NotBuiltFunc2(PrintStringX, SheepVoid, SheepString, SheepString, false, true);
NotBuiltFunc2(AddStreamContent, SheepVoid, SheepString, SheepString, false, true);
NotBuiltFunc1(ClearStreamContent, SheepVoid, SheepString, false, true);
NotBuiltFunc2(RemoveStreamContent, SheepVoid, SheepString, SheepString, false, true);
NotBuiltFunc2(AddStreamOutput, SheepVoid, SheepString, SheepString, false, true);
NotBuiltFunc1(ClearStreamOutput, SheepVoid, SheepString, false, true);
NotBuiltFunc2(RemoveStreamOutput, SheepVoid, SheepString, SheepString, false, true);
NotBuiltFunc1(DisableStream, SheepVoid, SheepString, false, true);
NotBuiltFunc1(EnableStream, SheepVoid, SheepString, false, true);
NotBuiltFunc1(HideReportGraph, SheepVoid, SheepString, false, true);
NotBuiltFunc1(ShowReportGraph, SheepVoid, SheepString, false, true);
NotBuiltFunc2(SetStreamAction, SheepVoid, SheepString, SheepString, false, true);
NotBuiltFunc2(SetStreamFilename, SheepVoid, SheepString, SheepString, false, true);
NotBuiltFunc2(SetStreamFileTruncate, SheepVoid, SheepString, SheepInt, false, true);

void LinkSheepAPI_Reports()
{
}
