#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scene.h"
#include "SheepAPISoundSupport.h"
#include "SheepAPITestSupport.h"
#include "Soundtrack.h"
#include "SoundtrackPlayer.h"

// Scripts starting and stopping soundtracks on the soundtrack player of a scene loaded as
// the game loads it.
namespace
{
    class SheepAPISoundtrackThreadTest : public SheepAPISceneTest
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(mSound.Started());
            SheepAPISceneTest::SetUp();
            mPlayer = mScene->GetSoundtrackPlayer();
            ASSERT_NE(mPlayer, nullptr);
            // Looping, so that only a stop ends it: at once, or left to play to its end.
            game.Write("Assets/HUM.STK", "[SOUND]\nName=TONE\nLoop=1\nStopMethod=2\n");
            game.Write("Assets/TAIL.STK", "[SOUND]\nName=LONG\nStopMethod=0\n");
        }

        // Every step is a function of one script written up front: writing a script unloads
        // the scene's assets, soundtracks that play included.
        void WriteSteps(const std::vector<std::string>& steps)
        {
            std::string source = "code {";
            for(size_t i = 0; i < steps.size(); ++i)
            {
                source += " Step" + std::to_string(i) + "$() { " + steps[i] + " ApiTestRecordString(\"on\"); }";
            }
            WriteScript("TRACKS", source + " }\n");
        }

        std::string RunStep(size_t index)
        {
            gApiTestLog.clear();
            finished = 0;
            return Run("TRACKS", "Step" + std::to_string(index) + "$");
        }

        std::vector<std::string> Playing() const
        {
            std::vector<std::string> names;
            for(const PlayingSoundtrack& playing : mPlayer->GetPlayingSoundtracks())
            {
                names.push_back(playing.soundtrack->GetName());
            }
            return names;
        }

        PlayingSoundHandle SoundOf(size_t index) const
        {
            return mPlayer->GetPlayingSoundtracks().at(index).results.soundHandle;
        }

        ScriptSoundGuard mSound{ game };
        SoundtrackPlayer* mPlayer = nullptr;
    };
}

TEST_F(SheepAPISoundtrackThreadTest, SoundtracksStartOnceAndNeverHoldTheScript)
{
    WriteSteps({ "wait PlaySoundTrack(\"HUM\"); wait PlaySoundTrack(\"NOSUCH\");", "PlaySoundTrack(\"HUM\");" });
    EXPECT_EQ(RunStep(0), "");
    EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:on" });
    EXPECT_EQ(finished, 1);
    ASSERT_EQ(Playing(), std::vector<std::string>{ "HUM.STK" });
    const PlayingSoundHandle hum = SoundOf(0);
    EXPECT_TRUE(hum.IsPlaying());

    // A soundtrack that already plays is left as it is.
    EXPECT_EQ(RunStep(1), "");
    EXPECT_EQ(Playing(), std::vector<std::string>{ "HUM.STK" });
    EXPECT_EQ(SoundOf(0).channel, hum.channel);
}

TEST_F(SheepAPISoundtrackThreadTest, StopsFollowEachSoundsStopMethod)
{
    WriteSteps({
        "PlaySoundTrack(\"HUM\"); StopSoundTrack(\"NOSUCH\"); StopSoundTrack(\"TAIL\");",
        "StopSoundTrack(\"HUM\");",
        "PlaySoundTrack(\"HUM\"); PlaySoundTrack(\"TAIL\");",
        "StopAllSoundTracks();",
        "PlaySoundTrack(\"TAIL\"); StopSoundTrack(\"tail\");",
    });
    EXPECT_EQ(RunStep(0), "");
    ASSERT_EQ(Playing(), std::vector<std::string>{ "HUM.STK" });
    const PlayingSoundHandle hum = SoundOf(0);

    EXPECT_EQ(RunStep(1), "");
    EXPECT_TRUE(Playing().empty());
    EXPECT_FALSE(hum.IsPlaying());

    // Not forced: a sound whose stop method is to play to its end goes on after the stop.
    EXPECT_EQ(RunStep(2), "");
    ASSERT_EQ(Playing(), (std::vector<std::string>{ "HUM.STK", "TAIL.STK" }));
    const PlayingSoundHandle looping = SoundOf(0);
    const PlayingSoundHandle tail = SoundOf(1);
    EXPECT_EQ(RunStep(3), "");
    EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:on" });
    EXPECT_TRUE(Playing().empty());
    EXPECT_FALSE(looping.IsPlaying());
    EXPECT_TRUE(tail.IsPlaying());

    EXPECT_EQ(RunStep(4), "");
    EXPECT_TRUE(Playing().empty());
}
