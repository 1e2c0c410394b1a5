/*
 * Drives the script sound functions against a running audio manager and checks their effect in
 * three places: the manager's state, the stored preferences and the script's own progress. Most
 * tests wrap a few statements in a script that ends by recording "on", so the log tells whether
 * the script got past them or is still held by a wait. Stopping tests use two scripts, one waiting
 * on sounds and one stopping them. Held scripts resume only as the audio manager is updated, so
 * those tests pump or update it before looking again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActionManager.h"
#include "Config.h"
#include "SaveManager.h"
#include "SheepAPISoundSupport.h"
#include "SheepAPITestSupport.h"

// Scripts playing and stopping sounds and changing the mutes and volumes, on the real sound
// path (OpenAL Soft's null output).
namespace
{
    // These three arrays run in parallel: the same index gives the engine's category, its name in
    // scripts and its name in the preference keys. VO, for example, is "dialogue" in scripts and
    // "Dialogue" in the keys. Reordering one means reordering all three.
    const AudioType kTypes[] = { AudioType::SFX, AudioType::VO, AudioType::Ambient, AudioType::Music };
    const char* const kTypeNames[] = { "sfx", "dialogue", "ambient", "music" };
    const char* const kPrefNames[] = { "SFX", "Dialogue", "Ambient", "Music" };

    class SheepAPISoundTest : public SheepAPITest
    {
    protected:
        void SetUp() override
        {
            SheepAPITest::SetUp();
            // A fatal failure here keeps the test body from running without an audio manager.
            ASSERT_TRUE(mSound.Started());
        }

        void TearDown() override
        {
            // The action manager is global, so play state such as a requested skip would otherwise
            // reach the next test.
            gActionManager.ResetPlayState();
            SheepAPITest::TearDown();
        }

        // Clears the log but not the finished count, so within one test the log shows the latest
        // run while the count keeps growing. Run returns what was printed, and that is passed on
        // for comparison.
        std::string RunStatements(const std::string& statements, const std::string& name = "SOUND")
        {
            gApiTestLog.clear();
            WriteScript(name, "code { Main$() { " + statements + " ApiTestRecordString(\"on\"); } }\n");
            return Run(name);
        }

        // The mutes of the master group and of the four categories, as the preferences hold them.
        static std::vector<bool> StoredEnables()
        {
            Config* prefs = gSaveManager.GetPrefs();
            // The fallback is false, so a missing key reads as disabled and an expected true needs
            // a stored value. The values are the reverse of Mutes(): disabling "sfx" gives {true,
            // false, true, true, true} here.
            std::vector<bool> enabled = { prefs->GetBool("Sound", "Sound Enabled", false) };
            for(const char* type : kPrefNames)
            {
                enabled.push_back(prefs->GetBool("Sound", std::string(type) + " Sound Enabled", false));
            }
            return enabled;
        }

        // Slot 0 is the master group and slots 1 to 4 follow kTypes. The master mute is separate
        // from the categories, so muting all sound sets slot 0 alone.
        static std::vector<bool> Mutes()
        {
            std::vector<bool> muted = { gAudioManager.GetMuted() };
            for(AudioType type : kTypes)
            {
                muted.push_back(gAudioManager.GetMuted(type));
            }
            return muted;
        }

        // Asks each handle whether it is playing instead of taking the list's size, since a
        // stopped sound's handle may stay listed until the next update.
        static size_t PlayingCount()
        {
            size_t count = 0;
            for(const PlayingSoundHandle& handle : gAudioManager.mPlayingSounds)
            {
                count += handle.IsPlaying() ? 1 : 0;
            }
            return count;
        }

        // Built with the fixture, before SetUp, and destroyed after TearDown, so the audio manager
        // is up for the whole test.
        ScriptSoundGuard mSound{ game };
    };

    // The text names SOUND:Main$, so it matches only scripts run under RunStatements' default
    // name.
    std::string UnknownType(const std::string& type)
    {
        return "Error: unrecognized game sound type: " + type + ".\nAn error occurred while executing SOUND:Main$\n";
    }
}

TEST_F(SheepAPISoundTest, MutesAddressAllSoundOrOneCategory)
{
    // Every spelling of the master group, then each category by itself.
    for(const char* global : { "", "global", "GLOBAL", "Global" })
    {
        SCOPED_TRACE(global);
        EXPECT_EQ(RunStatements(std::string("DisableSound(\"") + global + "\");"), "");
        EXPECT_EQ(Mutes(), (std::vector<bool>{ true, false, false, false, false }));
        EXPECT_EQ(StoredEnables(), (std::vector<bool>{ false, true, true, true, true }));
        EXPECT_EQ(RunStatements(std::string("EnableSound(\"") + global + "\");"), "");
        EXPECT_EQ(Mutes(), (std::vector<bool>(5, false)));
        EXPECT_EQ(StoredEnables(), (std::vector<bool>(5, true)));
    }
    for(size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(kTypeNames[i]);
        std::string upper = kTypeNames[i];
        // The call is disabled in upper case and enabled in lower case below, so both spellings
        // must reach the same category. The cast to unsigned char is needed because toupper is
        // undefined for negative values.
        for(char& c : upper) { c = static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
        EXPECT_EQ(RunStatements("DisableSound(\"" + upper + "\");"), "");
        std::vector<bool> muted(5, false);
        // Slot 0 belongs to the master group, so category i sits one further on: "sfx" at index 0
        // is slot 1.
        muted[i + 1] = true;
        EXPECT_EQ(Mutes(), muted);
        std::vector<bool> enabled(5, true);
        enabled[i + 1] = false;
        EXPECT_EQ(StoredEnables(), enabled);
        EXPECT_EQ(RunStatements(std::string("EnableSound(\"") + kTypeNames[i] + "\");"), "");
        EXPECT_EQ(Mutes(), (std::vector<bool>(5, false)));
        EXPECT_EQ(StoredEnables(), (std::vector<bool>(5, true)));
    }
}

TEST_F(SheepAPISoundTest, UnknownSoundTypesFailTheCallAndChangeNothing)
{
    // The first two differ from a valid name only by a space, showing that names are not trimmed.
    for(const char* type : { "sfx ", " sfx", "effects", "voice", "musics" })
    {
        SCOPED_TRACE(std::string("'") + type + "'");
        const std::string t = type;
        EXPECT_EQ(RunStatements("DisableSound(\"" + t + "\");"), UnknownType(t));
        EXPECT_EQ(RunStatements("SetVolume(\"" + t + "\", 10);"), UnknownType(t));
        EXPECT_EQ(RunStatements("ApiTestRecordInt(GetVolume(\"" + t + "\"));"), UnknownType(t));
        // The log holds only the last of the three runs. The failed GetVolume still hands 0 to the
        // recorder, and the script then carries on to "on".
        EXPECT_EQ(gApiTestLog, (std::vector<std::string>{ "int:0", "string:on" }));
        EXPECT_EQ(Mutes(), (std::vector<bool>(5, false)));
        // An accepted SetVolume of 10 would have left 0.1 in one of these.
        EXPECT_FLOAT_EQ(gAudioManager.GetMasterVolume(), 1.0f);
        for(AudioType audioType : kTypes)
        {
            EXPECT_FLOAT_EQ(gAudioManager.GetVolume(audioType), 1.0f);
        }
    }
}

TEST_F(SheepAPISoundTest, VolumesAreClampedAndReadBackTruncated)
{
    // "set" is the percentage the script passes, "stored" the fraction the manager should hold,
    // and "read" the whole percentage the script gets back. So 150 is clamped to 100, stored as
    // 1.0 and read as 100.
    struct Case { const char* type; int set; float stored; int read; };
    const std::vector<Case> cases = {
        { "music", 150, 1.0f, 100 },
        { "music", -20, 0.0f, 0 },
        { "MUSIC", 50, 0.5f, 50 },
        // The music group plays at 0.6 of these, but they read back as set.
        { "music", 11, 0.11f, 11 },
        { "music", 44, 0.44f, 44 },
        { "music", 95, 0.95f, 95 },
        // 0.53 and 0.59 lie just below 53 and 59 hundredths in single precision.
        { "sfx", 53, 0.53f, 52 },
        { "sfx", 59, 0.59f, 58 },
        { "dialogue", 25, 0.25f, 25 },
        { "Ambient", 0, 0.0f, 0 },
        { "", 75, 0.75f, 75 },
        { "global", 200, 1.0f, 100 },
    };
    // Volumes carry over from one case to the next, which is harmless because each case sets the
    // type it then reads.
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.set));
        const std::string type = c.type;
        EXPECT_EQ(RunStatements("SetVolume(\"" + type + "\", " + std::to_string(c.set) + "); ApiTestRecordInt(GetVolume(\"" +
                                type + "\"));"),
                  "");
        EXPECT_EQ(gApiTestLog, (std::vector<std::string>{ "int:" + std::to_string(c.read), "string:on" }));
        // These comparisons are case-sensitive and anything unmatched is checked as music, which
        // is how "MUSIC" gets there. A new row for another category must use the exact spelling
        // tested here.
        const bool global = type.empty() || type == "global";
        EXPECT_FLOAT_EQ(global ? gAudioManager.GetMasterVolume() : gAudioManager.GetVolume(
                            type == "sfx" ? AudioType::SFX : type == "dialogue" ? AudioType::VO :
                            type == "Ambient" ? AudioType::Ambient : AudioType::Music),
                        c.stored);
    }
    // The music group plays at 0.6 of what was set, which the preferences keep as set.
    EXPECT_EQ(RunStatements("SetVolume(\"music\", 80);"), "");
    float groupVolume = 0.0f;
    gAudioManager.mMusicChannelGroup.GetVolume(&groupVolume);
    // 80 is stored as 0.8, and 0.8 times 0.6 is 0.48. The value is read from the channel group
    // itself because GetVolume reports the unscaled one.
    EXPECT_NEAR(groupVolume, 0.48f, 1e-5f);
    EXPECT_EQ(gSaveManager.GetPrefs()->GetInt("Sound", "Music Volume", -1), 80);
}

TEST_F(SheepAPISoundTest, PlaySoundHoldsAWaitUntilTheSoundEnds)
{
    // A missing sound plays nothing and never holds the script.
    EXPECT_EQ(RunStatements("wait PlaySound(\"NOSUCH\");"), "");
    EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:on" });
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(gAudioManager.mPlayingSounds.empty());

    // Outside a wait block the script goes straight on while the sound plays.
    EXPECT_EQ(RunStatements("PlaySound(\"TONE\");"), "");
    EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:on" });
    EXPECT_EQ(finished, 2);
    ASSERT_EQ(gAudioManager.mPlayingSounds.size(), 1u);
    // The first tone has to leave the list before the next run; otherwise the list would hold two
    // sounds and index 0 could be the old one.
    EXPECT_TRUE(PumpUntil([] { return gAudioManager.mPlayingSounds.empty(); }));

    // Under wait the script stays until the effect has played to its end.
    EXPECT_EQ(RunStatements("wait PlaySound(\"TONE\");"), "");
    // The log was cleared at the start of this run and "on" has not been reached, so the script is
    // still inside its wait.
    EXPECT_TRUE(gApiTestLog.empty());
    EXPECT_EQ(finished, 2);
    // Must be a fatal check, since the next lines index the first element.
    ASSERT_EQ(gAudioManager.mPlayingSounds.size(), 1u);
    SoundGroup group;
    gAudioManager.mPlayingSounds[0].channel.GetChannelGroup(&group);
    EXPECT_EQ(group, gAudioManager.mSFXChannelGroup);
    EXPECT_TRUE(PumpUntil([this] { return finished == 3; }));
    EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:on" });
}

TEST_F(SheepAPISoundTest, ASkippedActionPlaysNoSoundAndHoldsNoWait)
{
    gActionManager.RequestSkip();
    // LONG lasts three seconds, so a run that has finished by the time this returns cannot have
    // waited for it. The second call covers the case without a wait.
    EXPECT_EQ(RunStatements("wait PlaySound(\"LONG\"); PlaySound(\"TONE\");"), "");
    EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:on" });
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(gAudioManager.mPlayingSounds.empty());
}

TEST_F(SheepAPISoundTest, StoppedSoundsEndTheirWaits)
{
    // Every script is written before any runs: writing one unloads what the others loaded.
    WriteScript("WAITER", "code { Main$() { wait PlaySound(\"LONG\"); ApiTestRecordString(\"long over\"); } "
                          "Both$() { wait { PlaySound(\"LONG\"); PlaySound(\"Long\"); } ApiTestRecordString(\"both over\"); } }\n");
    // NOSUCH does not exist at all, while TONE exists but is not playing. The numbers recorded by
    // the three functions show in the log where each stop fell relative to the waiter's lines.
    WriteScript("STOPPER", "code { Main$() { StopSound(\"NOSUCH\"); StopSound(\"TONE\"); ApiTestRecordInt(1); } "
                           "StopLong$() { StopSound(\"long\"); ApiTestRecordInt(2); } "
                           "StopAll$() { StopAllSounds(); ApiTestRecordInt(3); } }\n");

    EXPECT_EQ(Run("WAITER"), "");
    ASSERT_EQ(PlayingCount(), 1u);
    // Names that play nothing stop nothing.
    EXPECT_EQ(Run("STOPPER"), "");
    // Gives the waiter a chance to resume by mistake; the elapsed time of zero adds no playing
    // time of its own.
    gAudioManager.Update(0.0f);
    EXPECT_EQ(PlayingCount(), 1u);
    EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "int:1" });

    // The stop counts as the sound's end: the waiting script goes on at the next update.
    EXPECT_EQ(Run("STOPPER", "StopLong$"), "");
    EXPECT_EQ(PlayingCount(), 0u);
    gAudioManager.Update(0.0f);
    // Run does not clear the log, so it builds up across the calls. "long over" comes after
    // "int:2" because the waiter resumes in the update, not inside StopSound.
    EXPECT_EQ(gApiTestLog, (std::vector<std::string>{ "int:1", "int:2", "string:long over" }));
    // Two STOPPER runs and the released WAITER.
    EXPECT_EQ(finished, 3);

    // Two instances of one sound: StopSound stops one of them, StopAllSounds the rest, and
    // the script waiting on both goes on.
    gApiTestLog.clear();
    EXPECT_EQ(Run("WAITER", "Both$"), "");
    EXPECT_EQ(PlayingCount(), 2u);
    EXPECT_EQ(Run("STOPPER", "StopLong$"), "");
    EXPECT_EQ(PlayingCount(), 1u);
    gAudioManager.Update(0.0f);
    // "both over" is still absent: the wait block needs both sounds to end, and one instance is
    // left.
    EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "int:2" });
    EXPECT_EQ(Run("STOPPER", "StopAll$"), "");
    EXPECT_EQ(PlayingCount(), 0u);
    gAudioManager.Update(0.0f);
    EXPECT_EQ(gApiTestLog, (std::vector<std::string>{ "int:2", "int:3", "string:both over" }));
    EXPECT_TRUE(gAudioManager.mPlayingSounds.empty());
}

// Without a scene there is no soundtrack player to start or stop anything.
TEST_F(SheepAPISoundTest, SoundtracksNeedAScene)
{
    // The soundtrack and the tone it names both exist, so the empty sound list at the end cannot
    // be put down to a missing file.
    game.Write("Assets/HUM.STK", "[SOUND]\nName=TONE\nLoop=1\n");
    EXPECT_EQ(RunStatements("wait PlaySoundTrack(\"HUM\"); StopSoundTrack(\"HUM\"); StopAllSoundTracks();"), "");
    EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:on" });
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(gAudioManager.mPlayingSounds.empty());
}
