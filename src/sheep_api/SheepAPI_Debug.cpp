/*
 * Lets scripts read, change and print the debug flags, and print the layer stack. The flag
 * functions share the one static set in Debug, so a flag set by one script is seen by whatever
 * else reads that set. Nothing here takes a wait.
 */
#include "SheepAPI.h"

#include "Debug.h"
#include "LayerManager.h"

// System functions for debug flags.

static int GetDebugFlag(const std::string& flag)
{
    // The script type returned is SheepInt, so the flag becomes 1 or 0.
    return Debug::sDebugFlags.Get(flag) ? 1 : 0;
}
static Value GetDebugFlag(const Value& flag)
{
    return GetDebugFlag(flag.GetString());
}
RegFunc1(GetDebugFlag, SheepInt, SheepString, false, true);

static int SetDebugFlag(const std::string& flag)
{
    Debug::sDebugFlags.Set(flag);
    return 0;
}
static Value SetDebugFlag(const Value& flag)
{
    return SetDebugFlag(flag.GetString());
}
RegFunc1(SetDebugFlag, SheepVoid, SheepString, false, true);

static int ClearDebugFlag(const std::string& flag)
{
    Debug::sDebugFlags.Clear(flag);
    return 0;
}
static Value ClearDebugFlag(const Value& flag)
{
    return ClearDebugFlag(flag.GetString());
}
RegFunc1(ClearDebugFlag, SheepVoid, SheepString, false, true);

static int ToggleDebugFlag(const std::string& flag)
{
    Debug::sDebugFlags.Toggle(flag);
    return 0;
}
static Value ToggleDebugFlag(const Value& flag)
{
    return ToggleDebugFlag(flag.GetString());
}
RegFunc1(ToggleDebugFlag, SheepVoid, SheepString, false, true);

static int DumpDebugFlags()
{
    // The text tells this dump apart from that of the game flags, which DumpFlags labels "game".
    Debug::sDebugFlags.Dump("debug");
    return 0;
}
static Value DumpDebugFlags(const Value&)
{
    return DumpDebugFlags();
}
RegFunc0(DumpDebugFlags, SheepVoid, false, true);

static int DumpLayerStack()
{
    gLayerManager.DumpLayerStack();
    return 0;
}
static Value DumpLayerStack(const Value&)
{
    return DumpLayerStack();
}
RegFunc0(DumpLayerStack, SheepVoid, false, true);
