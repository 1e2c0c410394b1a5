#include "SheepAPI.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <utility>

#include "GameProgress.h"
#include "Kelvane.h"
#include "ReportManager.h"
#include "SheepManager.h"
#include "SheepThread.h"
#include "Timers.h"

// System functions for score, flags, variables, counters, timers and random numbers.
// TODO: those declared with NotBuiltFunc wait for the game progress counters and
// variables, the action manager's noun tables, the action bar and the game timers.

namespace
{
    namespace Random
    {
        // Seeded from the clock once; minstd turns a seed of 0 into 1.
        std::minstd_rand generator(static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()) % 2147483647u);
    }

    bool InWaitBlock()
    {
        SheepThread* thread = gSheepManager.vm.GetCurrentThread();
        return thread != nullptr && thread->mInWaitBlock;
    }
}

static int GetScore()
{
    return gGameProgress.GetScore();
}
static Value GetScore(const Value&)
{
    return GetScore();
}
RegFunc0(GetScore, SheepInt, false, false);

NotBuiltFunc1(IncreaseScore, SheepVoid, SheepInt, false, false);
static int SetScore(int score)
{
    gGameProgress.SetScore(score);
    return 0;
}
static Value SetScore(const Value& score)
{
    return SetScore(score.GetInt());
}
RegFunc1(SetScore, SheepVoid, SheepInt, false, true);

NotBuiltFunc1(ChangeScore, SheepVoid, SheepString, false, false);
static int GetFlag(const std::string& flagName)
{
    return gGameProgress.GetFlag(flagName) ? 1 : 0;
}
static Value GetFlag(const Value& flagName)
{
    return GetFlag(flagName.GetString());
}
RegFunc1(GetFlag, SheepInt, SheepString, false, false);

static int SetFlag(const std::string& flagName)
{
    gGameProgress.mGameFlags.Set(flagName);
    return 0;
}
static Value SetFlag(const Value& flagName)
{
    return SetFlag(flagName.GetString());
}
RegFunc1(SetFlag, SheepVoid, SheepString, false, false);

static int ClearFlag(const std::string& flagName)
{
    gGameProgress.mGameFlags.Clear(flagName);
    return 0;
}
static Value ClearFlag(const Value& flagName)
{
    return ClearFlag(flagName.GetString());
}
RegFunc1(ClearFlag, SheepVoid, SheepString, false, false);

static int DumpFlags()
{
    gGameProgress.mGameFlags.Dump("game");
    return 0;
}
static Value DumpFlags(const Value&)
{
    return DumpFlags();
}
RegFunc0(DumpFlags, SheepVoid, false, true);

NotBuiltFunc1(GetGameVariableInt, SheepInt, SheepString, false, false);
NotBuiltFunc1(IncGameVariableInt, SheepVoid, SheepString, false, false);
NotBuiltFunc2(SetGameVariableInt, SheepVoid, SheepString, SheepInt, false, false);
NotBuiltFunc2(GetNounVerbCount, SheepInt, SheepString, SheepString, false, false);
NotBuiltFunc2(GetNounVerbCountInt, SheepInt, SheepInt, SheepInt, false, false);
NotBuiltFunc2(IncNounVerbCount, SheepVoid, SheepString, SheepString, false, false);
NotBuiltFunc2(IncNounVerbCountBoth, SheepVoid, SheepString, SheepString, false, false);
NotBuiltFunc3(SetNounVerbCount, SheepVoid, SheepString, SheepString, SheepInt, false, false);
NotBuiltFunc3(SetNounVerbCountBoth, SheepVoid, SheepString, SheepString, SheepInt, false, false);
NotBuiltFunc2(TriggerNounVerb, SheepVoid, SheepString, SheepString, false, true);
NotBuiltFunc2(GetTopicCount, SheepInt, SheepString, SheepString, false, false);
NotBuiltFunc2(GetTopicCountInt, SheepInt, SheepInt, SheepInt, false, false);
NotBuiltFunc1(HasTopicsLeft, SheepInt, SheepString, false, false);
NotBuiltFunc3(SetTopicCount, SheepVoid, SheepString, SheepString, SheepInt, false, true);
NotBuiltFunc1(GetChatCount, SheepInt, SheepString, false, false);
NotBuiltFunc1(GetChatCountInt, SheepInt, SheepInt, false, false);
NotBuiltFunc2(SetChatCount, SheepVoid, SheepString, SheepInt, false, true);
NotBuiltFunc1(SetVerbModal, SheepVoid, SheepInt, false, false);
NotBuiltFunc0(StartVerbCancel, SheepVoid, false, false);
NotBuiltFunc0(StopVerbCancel, SheepVoid, false, false);
NotBuiltFunc3(SetGameTimer, SheepVoid, SheepString, SheepString, SheepInt, false, false);
static int SetTimerMs(int milliseconds)
{
    if(!InWaitBlock())
    {
        gReportManager.Log("Warning", "No point setting a timer if you don't wait for it to finish. " +
                                          std::to_string(milliseconds) + " millisecond timer request ignored.");
        ExecError();
        return 0;
    }
    // A negative time has already run out; it must not wrap to weeks of waiting.
    std::function<void()> callback = AddWait();
    if(milliseconds < 0)
    {
        Timers::AddTimerSeconds(0.0f, callback);
    }
    else
    {
        Timers::AddTimerMilliseconds(static_cast<unsigned int>(milliseconds), callback);
    }
    return 0;
}
static Value SetTimerMs(const Value& milliseconds)
{
    return SetTimerMs(milliseconds.GetInt());
}
RegFunc1(SetTimerMs, SheepVoid, SheepInt, true, false);

static int SetTimerSeconds(float seconds)
{
    if(!InWaitBlock())
    {
        char text[64];
        std::snprintf(text, sizeof(text), "%f", static_cast<double>(seconds));
        gReportManager.Log("Warning", std::string("No point setting a timer if you don't wait for it to finish. ") +
                                          text + " second timer request ignored.");
        ExecError();
        return 0;
    }
    Timers::AddTimerSeconds(seconds, AddWait());
    return 0;
}
static Value SetTimerSeconds(const Value& seconds)
{
    return SetTimerSeconds(seconds.GetFloat());
}
RegFunc1(SetTimerSeconds, SheepVoid, SheepFloat, true, false);

static float GetTimeMultiplier()
{
    return Kelvane::sInstance != nullptr ? Kelvane::sInstance->GetTimeMultiplier() : 1.0f;
}
static Value GetTimeMultiplier(const Value&)
{
    return GetTimeMultiplier();
}
RegFunc0(GetTimeMultiplier, SheepFloat, false, false);

static int SetTimeMultiplier(float multiplier)
{
    if(Kelvane::sInstance != nullptr)
    {
        Kelvane::sInstance->SetTimeMultiplier(multiplier);
    }
    return 0;
}
static Value SetTimeMultiplier(const Value& multiplier)
{
    return SetTimeMultiplier(multiplier.GetFloat());
}
RegFunc1(SetTimeMultiplier, SheepVoid, SheepFloat, false, false);

static float GetRandomFloat(float min, float max)
{
    float u = static_cast<float>(Random::generator() - 1) * 0x1p-31f;
    if(u >= 1.0f)
    {
        u = 0.99999994f;
    }
    return min + u * (max - min);
}
static Value GetRandomFloat(const Value& min, const Value& max)
{
    return GetRandomFloat(min.GetFloat(), max.GetFloat());
}
RegFunc2(GetRandomFloat, SheepFloat, SheepFloat, SheepFloat, false, false);

static int GetRandomInt(int min, int max)
{
    // Bounds given the wrong way round still name a range.
    if(max < min)
    {
        std::swap(min, max);
    }
    std::uniform_int_distribution<int> range(min, max);
    return range(Random::generator);
}
static Value GetRandomInt(const Value& min, const Value& max)
{
    return GetRandomInt(min.GetInt(), max.GetInt());
}
RegFunc2(GetRandomInt, SheepInt, SheepInt, SheepInt, false, false);

void LinkSheepAPI_GameLogic()
{
}
