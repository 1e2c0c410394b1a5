/*
 * Checks the soundtrack parser, the random generator and the node types directly, with no player
 * or frame clock. Parse turns text into nodes, whose fields the tests read or whose Execute they
 * call. Execute returns the milliseconds to wait before the next node and leaves the channel, stop
 * method, fade time and followed object in a results struct, which also carries the generator in.
 * Tests that play a sound use the audio fixture and read the outcome back from the channel.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>

#include "AssetManager.h"
#include "AudioTestSupport.h"
#include "SoundSystem.h"
#include "Soundtrack.h"
#include "SoundtrackNodes.h"
#include "TestGameFolder.h"
#include "TestSupport.h"

namespace
{
    // A soundtrack parsed from text, with what the parser printed.
    std::unique_ptr<Soundtrack> Parse(const std::string& text, std::string* output = nullptr)
    {
        // Built directly instead of through the asset manager, so nothing caches it and the caller
        // owns it. The name matters: it appears in the messages that nodes print.
        auto soundtrack = std::make_unique<Soundtrack>("TEST.STK", AssetScope::Manual);
        std::vector<uint8_t> bytes(text.begin(), text.end());
        StdoutCapture capture;
        soundtrack->Load(bytes.data(), static_cast<uint32_t>(bytes.size()));
        // The capture covers the load alone, and its text is swallowed even when the caller does
        // not ask for it.
        const std::string printed = capture.Stop();
        if(output != nullptr)
        {
            *output = printed;
        }
        return soundtrack;
    }

    // The kind of each node: S sound, W wait, P pick.
    std::string Kinds(const Soundtrack& soundtrack)
    {
        std::string kinds;
        for(SoundtrackNode* node : soundtrack.GetNodes())
        {
            // S is the fallback: whatever is neither a pick nor a wait counts as a sound.
            kinds += dynamic_cast<PrsNode*>(node) != nullptr ? 'P' : dynamic_cast<WaitNode*>(node) != nullptr ? 'W' : 'S';
        }
        return kinds;
    }
}

TEST(Soundtrack, EveryNodeKindAndItsKeys)
{
    std::string output;
    // Four node sections give three nodes, because the two adjacent [PRS] sections become one
    // pick. Lower and upper case spellings in the wait section show that case is ignored in
    // section and key names.
    std::unique_ptr<Soundtrack> soundtrack = Parse(
        "[SOUNDTRACK]\n"
        "SoundType=Ambient\n"
        "[SOUND]\n"
        "Name=Birds\nVolume=80\nRepeat=3\nRandom=50\nLoop=1\nFadeInMs=500\nFadeOutMs=700\nStopMethod=1\n"
        "3D=1\nMinDist=10.5\nMaxDist=300\nX=1\nY=2\nZ=-3.25\nFollow=tree01\n"
        "[wait]\n"
        "minwaitms=2000\nMAXWAITMS=5000\nRepeat=4\nRandom=30\n"
        "[PRS]\n"
        "Name=A\nRepeat=5\nLoop=1\n"
        "[PRS]\n"
        "Name=B\nVolume=20\n",
        &output);
    // No complaint, even about Repeat and Loop in a [PRS] section: they are accepted there but
    // have no effect.
    EXPECT_EQ(output, "");
    EXPECT_EQ(soundtrack->GetSoundType(), AudioType::Ambient);
    ASSERT_EQ(Kinds(*soundtrack), "SWP");

    const SoundNode* sound = dynamic_cast<SoundNode*>(soundtrack->GetNodes()[0]);
    EXPECT_EQ(sound->name, "Birds");
    EXPECT_EQ(sound->volume, 80);
    EXPECT_EQ(sound->repeat, 3);
    EXPECT_EQ(sound->random, 50);
    EXPECT_TRUE(sound->loop);
    EXPECT_EQ(sound->fadeInMs, 500);
    EXPECT_EQ(sound->fadeOutMs, 700);
    EXPECT_EQ(sound->stopMethod, 1);
    EXPECT_TRUE(sound->is3D);
    EXPECT_FLOAT_EQ(sound->minDist, 10.5f);
    EXPECT_FLOAT_EQ(sound->maxDist, 300.0f);
    EXPECT_EQ(sound->position, Vector3(1.0f, 2.0f, -3.25f));
    EXPECT_EQ(sound->follow, "tree01");
    EXPECT_TRUE(soundtrack->GetNodes()[0]->IsLooping());

    const WaitNode* wait = dynamic_cast<WaitNode*>(soundtrack->GetNodes()[1]);
    EXPECT_EQ(wait->minWaitMs, 2000);
    EXPECT_EQ(wait->maxWaitMs, 5000);
    EXPECT_EQ(wait->repeat, 4);
    EXPECT_EQ(wait->random, 30);
    EXPECT_FALSE(soundtrack->GetNodes()[1]->IsLooping());

    // Candidates of a pick never repeat or loop on their own.
    const PrsNode* pick = dynamic_cast<PrsNode*>(soundtrack->GetNodes()[2]);
    ASSERT_EQ(pick->soundNodes.size(), 2u);
    EXPECT_EQ(pick->soundNodes[0]->name, "A");
    EXPECT_EQ(pick->soundNodes[0]->repeat, 0);
    EXPECT_FALSE(pick->soundNodes[0]->loop);
    EXPECT_EQ(pick->soundNodes[1]->name, "B");
    EXPECT_EQ(pick->soundNodes[1]->volume, 20);
    // The Repeat=5 of candidate A does not reach the pick either; the pick keeps the defaults of
    // no limit and a chance of 100.
    EXPECT_EQ(pick->repeat, 0);
    EXPECT_EQ(pick->random, 100);
}

TEST(Soundtrack, DefaultsOfEachNode)
{
    std::unique_ptr<Soundtrack> soundtrack = Parse("[SOUND]\nName=X\n[WAIT]\nRepeat=0\n");
    ASSERT_EQ(Kinds(*soundtrack), "SW");
    EXPECT_EQ(soundtrack->GetSoundType(), AudioType::Music);
    const SoundNode* sound = dynamic_cast<SoundNode*>(soundtrack->GetNodes()[0]);
    EXPECT_EQ(sound->volume, 100);
    // 0 means no limit, not that the node never runs.
    EXPECT_EQ(sound->repeat, 0);
    EXPECT_EQ(sound->random, 100);
    EXPECT_FALSE(sound->loop || sound->is3D);
    EXPECT_EQ(sound->stopMethod, 0);
    EXPECT_FLOAT_EQ(sound->minDist, 0.0f);
    EXPECT_FLOAT_EQ(sound->maxDist, 0.0f);
    const WaitNode* wait = dynamic_cast<WaitNode*>(soundtrack->GetNodes()[1]);
    EXPECT_EQ(wait->minWaitMs, 0);
    // A maximum that is not above the minimum is ignored, so a wait with only MinWaitMs set lasts
    // exactly that long.
    EXPECT_EQ(wait->maxWaitMs, 0);
    EXPECT_EQ(wait->random, 100);
}

TEST(Soundtrack, GroupingAndReadingTable)
{
    // A soundtrack text and all that should come of it.
    struct Case
    {
        const char* what;
        std::string text;
        // Node letters as given by Kinds; an empty string means no nodes.
        std::string kinds;
        AudioType type;
        // The exact text printed by the parser, in the order of the lines that caused it.
        std::string output;
    };
    // Only directly adjacent [PRS] sections share a pick. Any other section between them closes
    // the group, even one that adds no node, which is why the settings and unknown sections give
    // PP. The keys of an unknown section are dropped without a message of their own, while an
    // unknown key in a known section is reported and reading goes on.
    const Case cases[] = {
        { "two picks then a sound", "[PRS]\nName=A\n[PRS]\nName=B\n[SOUND]\nName=C\n", "PS", AudioType::Music, "" },
        { "picks at the end", "[SOUND]\nName=C\n[PRS]\nName=A\n[PRS]\nName=B\n", "SP", AudioType::Music, "" },
        { "picks split by a wait", "[PRS]\nName=A\n[WAIT]\nMinWaitMs=1\n[PRS]\nName=B\n", "PWP", AudioType::Music, "" },
        { "picks split by the settings", "[PRS]\nName=A\n[SOUNDTRACK]\nSoundType=sfx\n[PRS]\nName=B\n", "PP", AudioType::SFX, "" },
        { "dialogue is no soundtrack type", "[SOUNDTRACK]\nSoundType=VO\n", "", AudioType::Music, "" },
        { "music by name", "[SOUNDTRACK]\nSoundType=ambient\n[Soundtrack]\nsoundtype=MUSIC\n", "", AudioType::Music, "" },
        { "an unknown section", "[SOUND]\nName=A\n[LOOP]\nName=B\n[WAIT]\nRandom=5\n", "SW", AudioType::Music,
          "Unexpected section name: LOOP\n" },
        { "unknown keys", "[SOUND]\nName=A\nPitch=2\n[WAIT]\nName=B\n[SOUNDTRACK]\nTempo=3\n", "SW", AudioType::Music,
          "Unexpected key: Pitch\nUnexpected key: Name\nUnexpected key: Tempo\n" },
        { "an unknown section ends a pick group", "[PRS]\nName=A\n[ODD]\nX=1\n[PRS]\nName=B\n", "PP", AudioType::Music,
          "Unexpected section name: ODD\n" },
        { "nothing", "", "", AudioType::Music, "" },
    };
    for(const Case& c : cases)
    {
        std::string output;
        std::unique_ptr<Soundtrack> soundtrack = Parse(c.text, &output);
        EXPECT_EQ(Kinds(*soundtrack), c.kinds) << c.what;
        EXPECT_EQ(soundtrack->GetSoundType(), c.type) << c.what;
        EXPECT_EQ(output, c.output) << c.what;
    }

    // Only 1 and 2 are stop methods.
    const struct { const char* value; int method; } methods[] = { { "0", 0 }, { "1", 1 }, { "2", 2 }, { "3", 0 }, { "-1", 0 } };
    for(const auto& m : methods)
    {
        std::unique_ptr<Soundtrack> soundtrack = Parse(std::string("[SOUND]\nStopMethod=") + m.value + "\n");
        // A value outside the known methods is read as 0, so the sound plays to its end.
        EXPECT_EQ(dynamic_cast<SoundNode*>(soundtrack->GetNodes()[0])->stopMethod, m.method) << m.value;
    }
}

TEST(SoundtrackRandom, MinimalStandardSequenceAndRanges)
{
    // state × 16807 modulo 2147483647, from seed 1.
    SoundtrackRandom random(1);
    // Each value is the state after one draw. The second is 16807 × 16807 = 282475249, still below
    // the modulus; the third is the first to wrap around.
    const uint32_t expected[] = { 16807u, 282475249u, 1622650073u, 984943658u, 1144108930u };
    SoundtrackRandom check(1);
    for(uint32_t value : expected)
    {
        // Range over the whole generator gives the raw value back.
        EXPECT_EQ(check.Range(1, 2147483646), static_cast<int>(value));
    }

    // A seed of 0 (or of the modulus) behaves as 1.
    SoundtrackRandom zero(0);
    // Both seeds are 0 modulo 2147483647, and a state of 0 would stay 0 under every
    // multiplication, so they have to be replaced.
    SoundtrackRandom modulus(2147483647u);
    EXPECT_EQ(zero.Range(1, 2147483646), 16807);
    EXPECT_EQ(modulus.Range(1, 2147483646), 16807);

    // Every value of a small range appears, and nothing outside it.
    std::set<int> seen;
    // Both ends are included, so 3 to 9 holds seven values. With 2000 draws from a fixed seed,
    // none is left out by bad luck.
    for(int i = 0; i < 2000; ++i)
    {
        const int value = random.Range(3, 9);
        ASSERT_GE(value, 3);
        ASSERT_LE(value, 9);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 7u);
    // A range wider than the generator still ends and stays inside.
    for(int i = 0; i < 100; ++i)
    {
        // This range holds 4294967295 values, more than an int can count, so its width must be
        // worked out in a wider or unsigned type. No int lies below INT32_MIN, which leaves only
        // the upper end to check.
        const int value = random.Range(INT32_MIN, INT32_MAX - 1);
        EXPECT_LT(value, INT32_MAX);
    }
    // 2147483652 values, just six more than the generator can produce in one draw.
    const int wide = random.Range(-5, 2147483646);
    EXPECT_GE(wide, -5);
    // An empty range gives its minimum.
    EXPECT_EQ(random.Range(5, 5), 5);
    // Reversed bounds count as empty too and give the first argument.
    EXPECT_EQ(random.Range(5, 2), 5);

    // The same seed, the same draws.
    SoundtrackRandom a(1234);
    SoundtrackRandom b(1234);
    for(int i = 0; i < 50; ++i)
    {
        EXPECT_EQ(a.Range(1, 100), b.Range(1, 100));
    }
}

TEST(Soundtrack, WaitNodeTable)
{
    // Settings of a wait node and the bounds, both included, that its results must keep to.
    struct Case
    {
        int minWait;
        int maxWait;
        // Chance in percent that the wait happens; at 0 the node returns no wait at all.
        int random;
        int low;
        int high;
    };
    // MaxWaitMs itself is never reached: 2000 to 5000 gives 2000 to 4999. A maximum equal to or
    // below the minimum gives the minimum, as 4000 with 1000 gives 4000.
    const Case cases[] = {
        { 2000, 5000, 100, 2000, 4999 },
        { 3000, 3000, 100, 3000, 3000 },
        { 4000, 1000, 100, 4000, 4000 },
        { 2000, 5000, 0, 0, 0 },
        // A narrow range: every wait in it comes up, the largest (MaxWaitMs - 1) too.
        { 100, 104, 100, 100, 103 },
    };
    SoundtrackRandom random(99);
    for(const Case& c : cases)
    {
        WaitNode node;
        node.minWaitMs = c.minWait;
        node.maxWaitMs = c.maxWait;
        node.random = c.random;
        std::set<int> waits;
        for(int i = 0; i < 500; ++i)
        {
            SoundtrackNodeResults results;
            results.random = &random;
            // Filled with values that a wait must overwrite, so the checks below cannot pass on
            // leftovers. This holds for the row with chance 0 as well.
            results.stopMethod = 0;
            results.fadeOutTimeMs = 99;
            // A wait plays nothing and gets by without a soundtrack.
            const int wait = node.Execute(nullptr, results);
            ASSERT_GE(wait, c.low) << c.minWait << " " << c.maxWait;
            ASSERT_LE(wait, c.high) << c.minWait << " " << c.maxWait;
            waits.insert(wait);
            // A wait leaves no sound behind.
            EXPECT_EQ(results.stopMethod, 2);
            EXPECT_EQ(results.fadeOutTimeMs, 0);
            EXPECT_FALSE(results.soundHandle.channel);
            EXPECT_EQ(results.followObj, nullptr);
        }
        // 500 draws cannot cover 3000 possible waits, so a wide range only has to show a good
        // spread. A narrow one must show each of its values: 100 to 103 makes four. Fixed waits
        // need neither check.
        if(c.high - c.low > 100)
        {
            EXPECT_GT(waits.size(), 100u);
        }
        else if(c.high > c.low)
        {
            EXPECT_EQ(waits.size(), static_cast<size_t>(c.high - c.low + 1)) << c.minWait << " " << c.maxWait;
            EXPECT_EQ(*waits.rbegin(), c.high) << c.minWait << " " << c.maxWait;
        }
    }
}

namespace
{
    // Sound nodes play "TONE.WAV" of a game folder through the audio manager.
    class SoundNodeTest : public AudioGameFixture
    {
    };
}

TEST_F(SoundNodeTest, PlaysItsSoundAndWaitsItsDuration)
{
    std::unique_ptr<Soundtrack> soundtrack = Parse("[SOUNDTRACK]\nSoundType=Ambient\n"
                                                   "[SOUND]\nName=TONE\nVolume=40\nStopMethod=1\nFadeOutMs=300\n");
    SoundtrackRandom random(7);
    SoundtrackNodeResults results;
    results.random = &random;
    const int wait = soundtrack->GetNodes()[0]->Execute(soundtrack.get(), results);
    // The tone lasts a quarter of a second, and the node's time is its length in milliseconds.
    EXPECT_EQ(wait, 250);
    ASSERT_TRUE(results.soundHandle.channel);
    SoundGroup group;
    results.soundHandle.channel.GetChannelGroup(&group);
    // The channel group follows the type of the soundtrack passed to Execute, not a setting of the
    // node.
    EXPECT_EQ(group, gAudioManager.mAmbientChannelGroup);
    float volume = 0.0f;
    results.soundHandle.channel.GetVolume(&volume);
    // Volume is a percentage in the file and a factor on the channel: 40 becomes 0.4.
    EXPECT_NEAR(volume, 0.4f, 1e-6f);
    EXPECT_EQ(results.stopMethod, 1);
    EXPECT_EQ(results.fadeOutTimeMs, 300);
    EXPECT_EQ(results.followObj, nullptr);
    // A soundtrack nobody caches has its sound cached with the scene, not leaked.
    gAudioManager.StopAll();

    // A fade-in starts from silence and reaches the node's volume over its time.
    std::unique_ptr<Soundtrack> fading = Parse("[SOUND]\nName=TONE\nVolume=60\nFadeInMs=500\n");
    // No generator is put in here; the node keeps its default chance of 100.
    SoundtrackNodeResults faded;
    fading->GetNodes()[0]->Execute(fading.get(), faded);
    faded.soundHandle.channel.GetVolume(&volume);
    EXPECT_FLOAT_EQ(volume, 0.0f);
    gAudioManager.Update(0.25f);
    faded.soundHandle.channel.GetVolume(&volume);
    // Half of the 500 ms fade has passed, so the volume is half of 0.6.
    EXPECT_NEAR(volume, 0.3f, 1e-5f);
    SoundGroup music;
    faded.soundHandle.channel.GetChannelGroup(&music);
    EXPECT_EQ(music, gAudioManager.mMusicChannelGroup);

    // Asking for the tone at scene scope gives the same cached asset that the node used, and the
    // manager maps it to the very sound now playing. Both soundtracks here have manual scope, so
    // the cache entry did not come from loading them at scene scope.
    Audio* cached = gAssetManager.LoadAudio("TONE", AssetScope::Scene);
    ASSERT_EQ(gAudioManager.mAudioToSound.count(cached), 1u);
    EXPECT_EQ(gAudioManager.mAudioToSound.at(cached), faded.soundHandle.sound);
}

TEST_F(SoundNodeTest, ChanceAndMissingSounds)
{
    SoundtrackRandom random(11);
    // One node's text and the outcome expected from each of its runs.
    struct Case
    {
        const char* what;
        std::string text;
        // Milliseconds returned by Execute; 0 when the node is skipped, so the soundtrack can move
        // on at the next update.
        int wait;
        bool plays;
        std::string output;
    };
    const Case cases[] = {
        { "never", "[SOUND]\nName=TONE\nRandom=0\n", 0, false, "" },
        { "always", "[SOUND]\nName=TONE\nRandom=100\n", 250, true, "" },
        { "a missing sound", "[SOUND]\nName=GONE\n", 0, false, "Soundtrack TEST.STK: sound GONE not found; node skipped.\n" },
        { "a pick of one", "[PRS]\nName=TONE\n", 250, true, "" },
        { "a pick of a missing one", "[PRS]\nName=GONE\n", 0, false, "Soundtrack TEST.STK: sound GONE not found; node skipped.\n" },
    };
    for(const Case& c : cases)
    {
        std::unique_ptr<Soundtrack> soundtrack = Parse(c.text);
        // Repeated, because a chance that was slightly off 0 or 100 could pass a single run. It
        // also shows that a sound that cannot be found is reported on each run, not just the
        // first.
        for(int i = 0; i < 20; ++i)
        {
            SoundtrackNodeResults results;
            results.random = &random;
            StdoutCapture capture;
            EXPECT_EQ(soundtrack->GetNodes()[0]->Execute(soundtrack.get(), results), c.wait) << c.what;
            EXPECT_EQ(capture.Stop(), c.output) << c.what;
            EXPECT_EQ(static_cast<bool>(results.soundHandle.channel), c.plays) << c.what;
            // Ends the tone of this run so that playing channels do not pile up over the loop.
            gAudioManager.StopAll();
        }
    }

    // A pick draws every candidate over time.
    std::unique_ptr<Soundtrack> pick = Parse("[PRS]\nName=TONE\nVolume=10\n[PRS]\nName=TONE\nVolume=20\n[PRS]\nName=TONE\nVolume=30\n");
    // All three candidates play the same tone, so the volume is what tells which one was drawn.
    std::set<int> volumes;
    for(int i = 0; i < 60; ++i)
    {
        SoundtrackNodeResults results;
        results.random = &random;
        pick->GetNodes()[0]->Execute(pick.get(), results);
        float volume = 0.0f;
        results.soundHandle.channel.GetVolume(&volume);
        // Rounding is needed: a volume held as slightly less than 0.3 would be cut down to 29 by
        // the cast alone.
        volumes.insert(static_cast<int>(std::lround(volume * 100.0f)));
        gAudioManager.StopAll();
    }
    EXPECT_EQ(volumes, (std::set<int>{ 10, 20, 30 }));

    // An empty pick does nothing.
    PrsNode empty;
    // With no candidates there is nothing to draw, so the missing generator does not matter and
    // the node returns a wait of 0.
    SoundtrackNodeResults results;
    EXPECT_EQ(empty.Execute(pick.get(), results), 0);
}

TEST_F(SoundNodeTest, LoopingAndPositionalSounds)
{
    std::unique_ptr<Soundtrack> soundtrack = Parse("[SOUND]\nName=TONE\nLoop=1\n3D=1\nX=5\nY=6\nZ=7\nFollow=nobody\n");
    SoundtrackNodeResults results;
    soundtrack->GetNodes()[0]->Execute(soundtrack.get(), results);
    ASSERT_TRUE(results.soundHandle.channel);
    uint32_t mode = 0;
    results.soundHandle.channel.GetMode(&mode);
    // Looping is a mode of the channel itself, so the sound repeats without the node being run
    // again.
    EXPECT_TRUE(mode & SoundMode::LoopNormal);
    Vector3 position;
    results.soundHandle.channel.Get3DAttributes(&position, nullptr);
    // Without a scene the named object is not found: the node's own position holds.
    EXPECT_EQ(position, Vector3(5.0f, 6.0f, 7.0f));
    EXPECT_EQ(results.followObj, nullptr);
    // It plays past its duration.
    PumpUntil([] { return false; }, 0.4);
    // After 0.4 s of real time a single pass of the 0.25 s tone would be over.
    EXPECT_TRUE(results.soundHandle.IsPlaying());
}
