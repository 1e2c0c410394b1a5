/*
 * Gives scripts access to the game's progress, to the action bar, to timers and to random numbers.
 * Most functions are thin: they unpack the arguments and pass them to the game progress or the
 * action manager, which hold the state. Functions ending in Int that take noun or verb indexes
 * turn these into names and then use the versions that take strings. The timer functions waited on
 * by scripts first check that the calling thread is in a wait block. Both random functions draw
 * from one generator, so a call to either moves the sequence on for the other.
 */
#include "SheepAPI.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <utility>

#include "ActionBar.h"
#include "ActionManager.h"
#include "GameProgress.h"
#include "GameTimers.h"
#include "Kelvane.h"
#include "ReportManager.h"
#include "SheepManager.h"
#include "SheepThread.h"
#include "Timers.h"
#include "VerbManager.h"

// System functions for score, flags, variables, counters, timers and random numbers.

namespace
{
    namespace Random
    {
        // Seeded from the clock once; minstd turns a seed of 0 into 1.
        std::minstd_rand generator(static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()) % 2147483647u);
    }

    // The two player characters, whose noun-verb counts the "Both" functions change together.
    const char* const kPlayerCharacters[] = { "Rowan", "Nadia" };

    // Tells whether the script thread now running is inside a wait block. It is false with no
    // current thread, so a timer request from outside a script is refused like one that nobody
    // waits for.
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

static int IncreaseScore(int points)
{
    // Adds to the present score, where SetScore replaces it.
    gGameProgress.IncreaseScore(points);
    return 0;
}
static Value IncreaseScore(const Value& points)
{
    return IncreaseScore(points.GetInt());
}
RegFunc1(IncreaseScore, SheepVoid, SheepInt, false, false);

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

static int ChangeScore(const std::string& scoreName)
{
    // Only a name is passed, so the points it stands for are not in the script but up to the game
    // progress.
    gGameProgress.ChangeScore(scoreName);
    return 0;
}
static Value ChangeScore(const Value& scoreName)
{
    return ChangeScore(scoreName.GetString());
}
RegFunc1(ChangeScore, SheepVoid, SheepString, false, false);

static int GetFlag(const std::string& flagName)
{
    // Reads through the game progress's own GetFlag, whereas SetFlag and ClearFlag write to
    // mGameFlags directly. Logic added to one way is not met by the other.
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

static int GetGameVariableInt(const std::string& variableName)
{
    return gGameProgress.GetGameVariable(variableName);
}
static Value GetGameVariableInt(const Value& variableName)
{
    return GetGameVariableInt(variableName.GetString());
}
RegFunc1(GetGameVariableInt, SheepInt, SheepString, false, false);

static int IncGameVariableInt(const std::string& variableName)
{
    // Changes the variable in one call, so a script need not read it with GetGameVariableInt and
    // write it back.
    gGameProgress.IncGameVariable(variableName);
    return 0;
}
static Value IncGameVariableInt(const Value& variableName)
{
    return IncGameVariableInt(variableName.GetString());
}
RegFunc1(IncGameVariableInt, SheepVoid, SheepString, false, false);

static int SetGameVariableInt(const std::string& variableName, int value)
{
    gGameProgress.SetGameVariable(variableName, value);
    return 0;
}
static Value SetGameVariableInt(const Value& variableName, const Value& value)
{
    return SetGameVariableInt(variableName.GetString(), value.GetInt());
}
RegFunc2(SetGameVariableInt, SheepVoid, SheepString, SheepInt, false, false);

static int GetNounVerbCount(const std::string& noun, const std::string& verb)
{
    // No character is named in this overload. The functions ending in Both use the one that takes
    // a character first.
    return gGameProgress.GetNounVerbCount(noun, verb);
}
static Value GetNounVerbCount(const Value& noun, const Value& verb)
{
    return GetNounVerbCount(noun.GetString(), verb.GetString());
}
RegFunc2(GetNounVerbCount, SheepInt, SheepString, SheepString, false, false);

static int GetNounVerbCountInt(int nounIndex, int verbIndex)
{
    // The action manager turns the indexes into names, so the count is the same one that
    // GetNounVerbCount returns for those names.
    return GetNounVerbCount(gActionManager.GetNoun(nounIndex), gActionManager.GetVerb(verbIndex));
}
static Value GetNounVerbCountInt(const Value& nounIndex, const Value& verbIndex)
{
    return GetNounVerbCountInt(nounIndex.GetInt(), verbIndex.GetInt());
}
RegFunc2(GetNounVerbCountInt, SheepInt, SheepInt, SheepInt, false, false);

static int IncNounVerbCount(const std::string& noun, const std::string& verb)
{
    gGameProgress.IncNounVerbCount(noun, verb);
    return 0;
}
static Value IncNounVerbCount(const Value& noun, const Value& verb)
{
    return IncNounVerbCount(noun.GetString(), verb.GetString());
}
RegFunc2(IncNounVerbCount, SheepVoid, SheepString, SheepString, false, false);

static int IncNounVerbCountBoth(const std::string& noun, const std::string& verb)
{
    // Each character has a count of their own, and each is raised by one from where it stands:
    // counts of 2 and 0 become 3 and 1, not the same number.
    for(const char* character : kPlayerCharacters)
    {
        gGameProgress.IncNounVerbCount(character, noun, verb);
    }
    return 0;
}
static Value IncNounVerbCountBoth(const Value& noun, const Value& verb)
{
    return IncNounVerbCountBoth(noun.GetString(), verb.GetString());
}
RegFunc2(IncNounVerbCountBoth, SheepVoid, SheepString, SheepString, false, false);

static int SetNounVerbCount(const std::string& noun, const std::string& verb, int count)
{
    gGameProgress.SetNounVerbCount(noun, verb, count);
    return 0;
}
static Value SetNounVerbCount(const Value& noun, const Value& verb, const Value& count)
{
    return SetNounVerbCount(noun.GetString(), verb.GetString(), count.GetInt());
}
RegFunc3(SetNounVerbCount, SheepVoid, SheepString, SheepString, SheepInt, false, false);

static int SetNounVerbCountBoth(const std::string& noun, const std::string& verb, int count)
{
    // Unlike the increment, this makes the two counts equal: a count of 5 replaces 2 and 0 with 5
    // and 5.
    for(const char* character : kPlayerCharacters)
    {
        gGameProgress.SetNounVerbCount(character, noun, verb, count);
    }
    return 0;
}
static Value SetNounVerbCountBoth(const Value& noun, const Value& verb, const Value& count)
{
    return SetNounVerbCountBoth(noun.GetString(), verb.GetString(), count.GetInt());
}
RegFunc3(SetNounVerbCountBoth, SheepVoid, SheepString, SheepString, SheepInt, false, false);

static int TriggerNounVerb(const std::string& noun, const std::string& verb)
{
    // No wait is taken, so the script goes on without waiting for the action to end. A false
    // result is only logged; it raises no script error.
    if(!gActionManager.ExecuteAction(noun, verb, nullptr))
    {
        gReportManager.Log("Error", "Error: unable to trigger noun-verb combination " + noun + ":" + verb);
    }
    return 0;
}
static Value TriggerNounVerb(const Value& noun, const Value& verb)
{
    return TriggerNounVerb(noun.GetString(), verb.GetString());
}
RegFunc2(TriggerNounVerb, SheepVoid, SheepString, SheepString, false, true);

static int GetTopicCount(const std::string& noun, const std::string& topic)
{
    // The topic is checked before the count is read. An unknown topic also gives 0, so a script
    // cannot tell it from a topic with a count of 0; the log can.
    if(!gVerbManager.IsTopic(topic))
    {
        gReportManager.Log("Error", "Error: '" + topic + " is not a valid verb name.");
        return 0;
    }
    return gGameProgress.GetTopicCount(noun, topic);
}
static Value GetTopicCount(const Value& noun, const Value& topic)
{
    return GetTopicCount(noun.GetString(), topic.GetString());
}
RegFunc2(GetTopicCount, SheepInt, SheepString, SheepString, false, false);

static int GetTopicCountInt(int nounIndex, int verbIndex)
{
    // Goes through GetTopicCount, so the topic check and its log entry apply to indexes as well.
    return GetTopicCount(gActionManager.GetNoun(nounIndex), gActionManager.GetVerb(verbIndex));
}
static Value GetTopicCountInt(const Value& nounIndex, const Value& verbIndex)
{
    return GetTopicCountInt(nounIndex.GetInt(), verbIndex.GetInt());
}
RegFunc2(GetTopicCountInt, SheepInt, SheepInt, SheepInt, false, false);

static int HasTopicsLeft(const std::string& noun)
{
    return gActionManager.HasTopicsLeft(noun) ? 1 : 0;
}
static Value HasTopicsLeft(const Value& noun)
{
    return HasTopicsLeft(noun.GetString());
}
RegFunc1(HasTopicsLeft, SheepInt, SheepString, false, false);

static int SetTopicCount(const std::string& noun, const std::string& topic, int count)
{
    gGameProgress.SetTopicCount(noun, topic, count);
    return 0;
}
static Value SetTopicCount(const Value& noun, const Value& topic, const Value& count)
{
    return SetTopicCount(noun.GetString(), topic.GetString(), count.GetInt());
}
RegFunc3(SetTopicCount, SheepVoid, SheepString, SheepString, SheepInt, false, true);

static int GetChatCount(const std::string& noun)
{
    return gGameProgress.GetChatCount(noun);
}
static Value GetChatCount(const Value& noun)
{
    return GetChatCount(noun.GetString());
}
RegFunc1(GetChatCount, SheepInt, SheepString, false, false);

static int GetChatCountInt(int nounIndex)
{
    // The index becomes a noun first, which leaves GetChatCount as the one place that reads the
    // count.
    return GetChatCount(gActionManager.GetNoun(nounIndex));
}
static Value GetChatCountInt(const Value& nounIndex)
{
    return GetChatCountInt(nounIndex.GetInt());
}
RegFunc1(GetChatCountInt, SheepInt, SheepInt, false, false);

static int SetChatCount(const std::string& noun, int count)
{
    gGameProgress.SetChatCount(noun, count);
    return 0;
}
static Value SetChatCount(const Value& noun, const Value& count)
{
    return SetChatCount(noun.GetString(), count.GetInt());
}
RegFunc2(SetChatCount, SheepVoid, SheepString, SheepInt, false, true);

static int SetVerbModal(int modal)
{
    if(ActionBar* bar = gActionManager.GetActionBar())
    {
        // The sense is reversed: modal means the bar may not be dismissed. A value of 0 sets
        // mAllowDismiss to true; 1, or any other value, sets it to false.
        bar->mAllowDismiss = modal == 0;
    }
    return 0;
}
static Value SetVerbModal(const Value& modal)
{
    return SetVerbModal(modal.GetInt());
}
RegFunc1(SetVerbModal, SheepVoid, SheepInt, false, false);

static int StartVerbCancel()
{
    if(ActionBar* bar = gActionManager.GetActionBar())
    {
        // Despite its name this starts no action: it sets a switch on the bar, which
        // StopVerbCancel turns off again. Without a bar the request is lost.
        bar->mAllowCancel = true;
    }
    return 0;
}
static Value StartVerbCancel(const Value&)
{
    return StartVerbCancel();
}
RegFunc0(StartVerbCancel, SheepVoid, false, false);

static int StopVerbCancel()
{
    if(ActionBar* bar = gActionManager.GetActionBar())
    {
        bar->mAllowCancel = false;
    }
    return 0;
}
static Value StopVerbCancel(const Value&)
{
    return StopVerbCancel();
}
RegFunc0(StopVerbCancel, SheepVoid, false, false);

static int SetGameTimer(const std::string& noun, const std::string& verb, int milliseconds)
{
    // Scripts give milliseconds, the game timers take seconds: 1500 becomes 1.5. The cast comes
    // before the multiplication, so the fraction is kept.
    GameTimers::Set(noun, verb, static_cast<float>(milliseconds) * 0.001f);
    return 0;
}
static Value SetGameTimer(const Value& noun, const Value& verb, const Value& milliseconds)
{
    return SetGameTimer(noun.GetString(), verb.GetString(), milliseconds.GetInt());
}
RegFunc3(SetGameTimer, SheepVoid, SheepString, SheepString, SheepInt, false, false);

static int SetTimerMs(int milliseconds)
{
    // Tested before AddWait, since a timer here does nothing but end a wait. Outside a wait block
    // the request is logged, raises a script error and starts no timer.
    if(!InWaitBlock())
    {
        gReportManager.Log("Warning", "No point setting a timer if you don't wait for it to finish. " +
                                          std::to_string(milliseconds) + " millisecond timer request ignored.");
        ExecError();
        return 0;
    }
    // A negative time has already run out; it must not wrap to weeks of waiting.
    std::function<void()> callback = AddWait();
    // The cast below would turn -1 into 4294967295 milliseconds, about 49.7 days. The callback is
    // still handed to a timer, because the wait has been taken and must end.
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
        // The %f format writes six decimals, so 1.5 reads 1.500000 in the log. Even the largest
        // float needs only 39 digits, a point, six decimals, a sign and the closing zero, 48
        // characters in all, so 64 are enough.
        char text[64];
        std::snprintf(text, sizeof(text), "%f", static_cast<double>(seconds));
        gReportManager.Log("Warning", std::string("No point setting a timer if you don't wait for it to finish. ") +
                                          text + " second timer request ignored.");
        ExecError();
        return 0;
    }
    // The time stays a float, so there is no unsigned cast here and no separate branch for
    // negative values as in SetTimerMs.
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
    // Without an instance the answer is 1, the factor that leaves time unchanged, so a script can
    // still multiply by it.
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
        // Without an instance the value is not kept, and GetTimeMultiplier goes on returning 1.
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
    // The generator yields 1 to 2147483646, so subtracting 1 makes the range start at 0, and the
    // factor of 2 to the power of -31 scales it to below 1.
    float u = static_cast<float>(Random::generator() - 1) * 0x1p-31f;
    // A float holds only 24 significant bits, so the highest draws, such as 2147483645, round up
    // to 2147483648 and give exactly 1. They are set to the largest float below 1, which keeps u
    // under 1.
    if(u >= 1.0f)
    {
        u = 0.99999994f;
    }
    // With bounds 2 and 4, a u of 0.5 gives 3. Bounds in reverse order need no swap here: from 4
    // to 2, a u of 0.25 gives 3.5.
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
        // The distribution requires its lower bound not to exceed its upper one; passing them
        // unswapped would be undefined behaviour. A call with 5 and 1 draws from 1 to 5.
        std::swap(min, max);
    }
    // Both ends are included: 1 and 6 can give any number from 1 to 6, and equal bounds give that
    // number.
    std::uniform_int_distribution<int> range(min, max);
    return range(Random::generator);
}
static Value GetRandomInt(const Value& min, const Value& max)
{
    return GetRandomInt(min.GetInt(), max.GetInt());
}
RegFunc2(GetRandomInt, SheepInt, SheepInt, SheepInt, false, false);
