#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Timers.h"

// The timer list lives for the whole process: every test schedules with itself
// as the owner and cancels what is left when it ends.
class TimersTest : public testing::Test
{
protected:
    void TearDown() override
    {
        Timers::CancelTimers(this);
    }

    void Add(float seconds, const std::string& name)
    {
        Timers::AddTimerSeconds(seconds, [this, name] { mFired.push_back(name); }, this);
    }

    std::vector<std::string> mFired;
};

TEST_F(TimersTest, NoTimeLeftCallsAtOnce)
{
    struct Case { const char* name; float seconds; };
    const Case cases[] = {
        { "zero", 0.0f },
        { "negative", -1.5f },
        { "nan", std::numeric_limits<float>::quiet_NaN() },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        int calls = 0;
        Timers::AddTimerSeconds(c.seconds, [&] { ++calls; }, this);
        EXPECT_EQ(calls, 1);
        // Nothing was stored to fire again.
        Timers::Update(100.0f);
        EXPECT_EQ(calls, 1);
    }

    int calls = 0;
    Timers::AddTimerMilliseconds(0, [&] { ++calls; }, this);
    EXPECT_EQ(calls, 1);

    // An empty callback is simply nothing to call.
    Timers::AddTimerSeconds(0.0f, nullptr);
    Timers::AddTimerSeconds(1.0f, nullptr);
    Timers::Update(2.0f);
}

TEST_F(TimersTest, FiresOnceWhenItsTimeRunsOut)
{
    Add(1.0f, "a");
    for(int frame = 1; frame <= 3; ++frame)
    {
        Timers::Update(0.25f);
        EXPECT_TRUE(mFired.empty()) << "frame " << frame;
    }
    Timers::Update(0.25f);
    EXPECT_EQ(mFired, (std::vector<std::string> { "a" }));

    // One long frame fires it once, not once per second covered.
    Add(1.0f, "b");
    Timers::Update(5.0f);
    Timers::Update(5.0f);
    EXPECT_EQ(mFired, (std::vector<std::string> { "a", "b" }));
}

TEST_F(TimersTest, MillisecondsAreThousandthsOfASecond)
{
    Timers::AddTimerMilliseconds(1500, [this] { mFired.push_back("ms"); }, this);
    Timers::Update(1.4f);
    EXPECT_TRUE(mFired.empty());
    Timers::Update(0.2f);
    EXPECT_EQ(mFired.size(), 1u);
}

// Timers due in the same pass fire in slot order, which shows where a new timer
// was placed.
TEST_F(TimersTest, NewTimerTakesTheFirstFreeSlot)
{
    Add(0.5f, "early");
    Add(2.0f, "late");
    Timers::Update(0.5f);
    EXPECT_EQ(mFired, (std::vector<std::string> { "early" }));

    // "early" left the first slot free: "reused" goes there, ahead of "late".
    Add(1.0f, "reused");
    Timers::Update(1.5f);
    EXPECT_EQ(mFired, (std::vector<std::string> { "early", "reused", "late" }));
}

TEST_F(TimersTest, CallbackReschedulingItselfWaitsItsFullTime)
{
    Timers::AddTimerSeconds(1.0f, [this] {
        mFired.push_back("first");
        Add(1.0f, "again");
    }, this);
    Timers::Update(1.0f);
    EXPECT_EQ(mFired, (std::vector<std::string> { "first" }));
    Timers::Update(0.5f);
    EXPECT_EQ(mFired.size(), 1u);
    Timers::Update(0.5f);
    EXPECT_EQ(mFired, (std::vector<std::string> { "first", "again" }));
}

TEST_F(TimersTest, TimersAddedDuringAPassAreCountedByWhereTheyLand)
{
    // Every slot is free when a test starts, so slots fill from the front:
    // the parent takes slot 0, the marked filler slot 1, and the other fillers
    // occupy every slot left over from earlier tests and then some.
    int marked = 0;
    Timers::AddTimerSeconds(1.0f, [this] {
        mFired.push_back("parent");
        Add(0.3f, "own slot");     // slot 0: already passed, next pass
        Add(0.3f, "later slot");   // slot 1: still ahead, counted down now
        Add(0.3f, "appended");     // no free slot: first counted next pass
    }, this);
    Timers::AddTimerSeconds(100.0f, [] { }, &marked);
    // Each run leaves the list longer (slots are never removed), so a repeated
    // run needs more fillers to reach its end.
    static int runs = 0;
    int fillers = 64 * ++runs;
    for(int i = 0; i < fillers; ++i)
    {
        Timers::AddTimerSeconds(100.0f, [] { }, this);
    }
    Timers::CancelTimers(&marked);

    Timers::Update(1.0f);
    EXPECT_EQ(mFired, (std::vector<std::string> { "parent", "later slot" }));
    mFired.clear();

    Timers::Update(0.3f);
    EXPECT_EQ(mFired, (std::vector<std::string> { "own slot", "appended" }));
}

TEST_F(TimersTest, CancelledTimersNeverFireAndFreeTheirSlots)
{
    int otherOwner = 0;
    Add(1.0f, "mine");
    Timers::AddTimerSeconds(1.0f, [this] { mFired.push_back("other"); }, &otherOwner);
    Timers::AddTimerSeconds(1.0f, [this] { mFired.push_back("unowned"); });

    Timers::CancelTimers(&otherOwner);
    // A null owner cancels nothing, not even unowned timers.
    Timers::CancelTimers(nullptr);
    Timers::Update(1.0f);
    EXPECT_EQ(mFired, (std::vector<std::string> { "mine", "unowned" }));
}

// The case the owner tag exists for: an earlier callback in the same pass
// deletes an object that has a timer pending further down the list.
TEST_F(TimersTest, CallbackCanCancelALaterTimerOfTheSamePass)
{
    struct Victim
    {
        std::vector<std::string>* fired;
        ~Victim() { Timers::CancelTimers(this); }
    };
    auto* victim = new Victim { &mFired };

    Timers::AddTimerSeconds(1.0f, [this, &victim] {
        mFired.push_back("killer");
        delete victim;
        victim = nullptr;
    }, this);
    Timers::AddTimerSeconds(1.0f, [v = victim] { v->fired->push_back("victim"); }, victim);

    Timers::Update(1.0f);
    EXPECT_EQ(mFired, (std::vector<std::string> { "killer" }));
    EXPECT_EQ(victim, nullptr);
}
