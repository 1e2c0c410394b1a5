/*
 * Checks how game timers count down and fire, using the shared timer list and the global action
 * manager. Set adds a timer, Update passes game time, and a timer missing from the list afterwards
 * is taken to have fired. A due timer is held back for as long as an action is playing.
 */
#include <gtest/gtest.h>

#include "ActionManager.h"
#include "GameTimers.h"

namespace
{
    class GameTimersTest : public testing::Test
    {
    protected:
        void SetUp() override { GameTimers::Clear(); }
        void TearDown() override
        {
            GameTimers::Clear();
            while(gActionManager.IsActionPlaying())
            {
                gActionManager.FinishManualAction();
            }
        }

        static std::vector<std::string> Nouns()
        {
            std::vector<std::string> nouns;
            for(const GameTimer& timer : GameTimers::GetTimers())
            {
                nouns.push_back(timer.noun);
            }
            return nouns;
        }
    };
}

TEST_F(GameTimersTest, ADueTimerWaitsForThePlayingActionToEnd)
{
    // Due with nothing playing: run at once, nothing kept.
    GameTimers::Set("DOOR", "OPEN", 0.0f);
    EXPECT_TRUE(GameTimers::GetTimers().empty());

    gActionManager.StartManualAction();
    // A negative delay is due already, but the playing action keeps the timer listed. Update goes
    // on counting it down: -1.0 - 0.5 = -1.5.
    GameTimers::Set("DOOR", "OPEN", -1.0f);
    ASSERT_EQ(GameTimers::GetTimers().size(), 1u);
    GameTimers::Update(0.5f);
    ASSERT_EQ(GameTimers::GetTimers().size(), 1u);
    EXPECT_FLOAT_EQ(GameTimers::GetTimers()[0].secondsRemaining, -1.5f);

    gActionManager.FinishManualAction();
    GameTimers::Update(0.0f);
    EXPECT_TRUE(GameTimers::GetTimers().empty());
}

TEST_F(GameTimersTest, TimersCountDownAndKeepTheirOrder)
{
    GameTimers::Set("A", "V", 5.0f);
    GameTimers::Set("B", "V", 1.0f);
    GameTimers::Set("C", "V", 3.0f);
    // The same noun and verb again make a second timer and do not replace the first.
    GameTimers::Set("A", "V", 5.0f);
    GameTimers::Update(2.0f);
    // B is due and gone; the others keep their order and their remainders.
    EXPECT_EQ(Nouns(), (std::vector<std::string> { "A", "C", "A" }));
    EXPECT_FLOAT_EQ(GameTimers::GetTimers()[1].secondsRemaining, 1.0f);
    // C had 3 - 2 = 1 second left, so 2.5 more make it due, while both A timers go from 3 to 0.5.
    GameTimers::Update(2.5f);
    EXPECT_EQ(Nouns(), (std::vector<std::string> { "A", "A" }));
    // Accumulated game time reaching the delay fires it.
    GameTimers::Update(0.5f);
    EXPECT_TRUE(GameTimers::GetTimers().empty());
}
