#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "../../sample/ConsoleArt.h"
#include "../../sample/DeathArt.h"
#include "../../sample/FaceArt.h"
#include "SampleGameRun.h"
#include "SampleScriptLegs.h"

// The sample game as a player meets Edda's face, the crate's death and the console, through
// the real executable and its input script.
namespace
{
    bool Near(int r, int g, int b, const uint8_t (&c)[3], int tolerance)
    {
        return std::abs(r - c[0]) <= tolerance && std::abs(g - c[1]) <= tolerance && std::abs(b - c[2]) <= tolerance;
    }

    // The dark inside of an open mouth in the room's light; the dress below the face is far
    // brighter, the hair and eyes not as red.
    bool IsMouthInside(int r, int g, int b) { return r > 20 && r < 110 && g * 3 < r && b * 2 < r; }
    bool IsSky(int r, int g, int b) { return b > 150 && b > r + 60 && g > r; }

    // Around Edda's face by the window, under the door camera.
    int OpenMouth(const SampleShot& shot) { return shot.Count(200, 185, 280, 235, IsMouthInside); }

    class SampleFacesGLTest : public SampleGameGLTestBase { };
}

// The build reads each voice line's loudness into the mouth shapes of its lip sync.
TEST(SampleFaceArtTest, MouthShapesFollowTheVoicesLoudnessAndEndAtRest)
{
    DecodedWav voice;
    voice.channels = 1;
    voice.sampleRate = 1500;
    // Ten frames of 100 samples: silence, a whisper, half voice, full voice, and so on.
    const int amplitudes[] = { 0, 2000, 8000, 16000, 16000, 0, 8000, 2000, 16000, 16000 };
    for(int amplitude : amplitudes)
    {
        for(int i = 0; i < 100; ++i)
        {
            voice.samples.push_back(static_cast<int16_t>(i % 2 == 0 ? amplitude : -amplitude));
        }
    }
    const std::vector<int> shapes = FaceArt::MouthShapes(voice, 11);
    EXPECT_EQ(shapes, (std::vector<int> { 0, 1, 2, 3, 3, 0, 2, 1, 3, 3, 0 }));

    // A lip-sync line wherever the shape changes, the last frame at rest.
    const std::string section = FaceArt::LipSyncSection("EDDA", voice, 11);
    EXPECT_EQ(section, "\r\n[RQ3]\r\n9\r\n0, LIPSYNCH, EDDA, MOUTH00\r\n1, LIPSYNCH, EDDA, MOUTH01\r\n2, LIPSYNCH, EDDA, MOUTH02\r\n"
                       "3, LIPSYNCH, EDDA, MOUTH03\r\n5, LIPSYNCH, EDDA, MOUTH00\r\n6, LIPSYNCH, EDDA, MOUTH02\r\n"
                       "7, LIPSYNCH, EDDA, MOUTH01\r\n8, LIPSYNCH, EDDA, MOUTH03\r\n10, LIPSYNCH, EDDA, MOUTH00\r\n");
    // Speakers without a face get none; silence and an empty line keep the mouth shut.
    EXPECT_EQ(FaceArt::LipSyncSection("ROWAN", voice, 11), "");
    EXPECT_EQ(FaceArt::MouthShapes(DecodedWav(), 3), (std::vector<int> { 0, 0, 0 }));
    EXPECT_TRUE(FaceArt::MouthShapes(voice, 0).empty());
    EXPECT_EQ(FaceArt::SpeakerOf("[RQ3]\r\n3\r\n0, SPEAKER, EDDA\r\n"), "EDDA");
    EXPECT_EQ(FaceArt::SpeakerOf("[RQ3]\r\n1\r\n0, DIALOGUECUE\r\n"), "");
}

TEST_F(SampleFacesGLTest, EddasMouthMovesWhileSheSpeaksAndRestsAfter)
{
    mGame.CaptionsOn();
    const SampleScriptLeg leg = SampleScriptLegs::EddaSpeaks(5, 0);
    const CommandResult result = mGame.Run(leg.text + std::to_string(leg.nextFrame) + " key F4\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // Still speaking at the last shot while she speaks.
    EXPECT_NE(result.output.find("script: caption EDDA: The sea was calm this morning."), std::string::npos) << result.output;
    ASSERT_EQ(leg.shots.size(), static_cast<size_t>(SampleScriptLegs::kSpeakingShots + 2));

    // Her face is there and her mouth shut before she speaks and after.
    EXPECT_EQ(OpenMouth(mGame.LoadShot(leg.shots.front())), 0);
    EXPECT_EQ(OpenMouth(mGame.LoadShot(leg.shots.back())), 0);
    // While she speaks it opens, wider and narrower as her voice goes.
    int widest = 0;
    int narrowest = 1 << 20;
    std::string counts;
    for(int k = 1; k <= SampleScriptLegs::kSpeakingShots; ++k)
    {
        const int open = OpenMouth(mGame.LoadShot(leg.shots[static_cast<size_t>(k)]));
        widest = std::max(widest, open);
        narrowest = std::min(narrowest, open);
        counts += " " + std::to_string(open);
    }
    EXPECT_GT(widest, 15) << "the mouth never opened wide:" << counts;
    EXPECT_GT(widest - narrowest, 8) << "the mouth kept one shape:" << counts;
}

TEST_F(SampleFacesGLTest, LiftingTheCrateKillsRowanAndRetryPutsHimBackAtTheDoor)
{
    mGame.CaptionsOn();
    const SampleScriptLeg leg = SampleScriptLegs::CrateDeathAndRetry(5, 0);
    const CommandResult result = mGame.Run(leg.text + std::to_string(leg.nextFrame) + " key F4\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    ASSERT_EQ(leg.shots.size(), 3u);

    // Rowan walked to the crate before it fell, and stands at the door after Retry.
    const size_t atCrate = result.output.find("script: ego 70.0 -5.0\n");
    const size_t atDoor = result.output.find("script: ego -70.0 -10.0\n");
    ASSERT_NE(atCrate, std::string::npos) << result.output;
    ASSERT_NE(atDoor, std::string::npos) << result.output;
    EXPECT_LT(atCrate, atDoor);
    EXPECT_NE(result.output.find("script: caption NOTLISTED: Best leave the crate where it stands.\n"), std::string::npos)
        << result.output;

    // The death screen fills the window: its dark red picture, its Retry button bottom left.
    const SampleShot death = mGame.LoadShot(leg.shots[1]);
    ASSERT_EQ(death.width, 640u);
    auto isBackground = [](int r, int g, int b) { return Near(r, g, b, DeathArt::kBackground, 6); };
    auto isRetry = [](int r, int g, int b) { return Near(r, g, b, DeathArt::kRetry, 6); };
    EXPECT_GT(death.Count(0, 0, 640, 80, isBackground), 640 * 80 * 9 / 10);
    EXPECT_GT(death.Count(182, 432, 262, 456, isRetry), 80 * 24 / 2);
    // Above its buttons (the blue Restore one looks like sky) nothing of the room shows.
    EXPECT_EQ(death.Count(0, 0, 640, 420, IsSky), 0);

    // Retry took it away: the room again, sky through the window.
    const SampleShot room = mGame.LoadShot(leg.shots[2]);
    EXPECT_EQ(room.Count(0, 0, 640, 80, isBackground), 0);
    EXPECT_GT(room.Count(260, 110, 380, 180, IsSky), 120 * 70 * 9 / 10);
}

TEST_F(SampleFacesGLTest, TheConsoleShowsWhatIsTypedAndWhatItPrints)
{
    const SampleScriptLeg leg = SampleScriptLegs::ConsoleTyping(5, 0);
    const CommandResult result = mGame.Run(leg.text + std::to_string(leg.nextFrame) + " key F4\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    ASSERT_EQ(leg.shots.size(), 4u);
    EXPECT_NE(result.output.find(std::string("console command: '") + SampleScriptLegs::kConsoleStatement + "'"), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find(std::string("\n") + SampleScriptLegs::kConsolePrinted + "\n"), std::string::npos) << result.output;

    auto isBackground = [](int r, int g, int b) { return Near(r, g, b, ConsoleArt::kBackground, 4); };
    auto isCommandInk = [](int r, int g, int b) { return Near(r, g, b, ConsoleArt::kCommandInk, 30); };
    // The scrollback's ink: pale green.
    auto isDisplayInk = [](int r, int g, int b) { return g > 180 && g > r + 20 && b > 150; };

    const SampleShot before = mGame.LoadShot(leg.shots[0]);
    const SampleShot typed = mGame.LoadShot(leg.shots[1]);
    const SampleShot ran = mGame.LoadShot(leg.shots[2]);
    const SampleShot closed = mGame.LoadShot(leg.shots[3]);
    // Closed, no console; opened, its tiled background across the top of the window.
    EXPECT_EQ(before.Count(0, 0, 640, 240, isBackground), 0);
    EXPECT_GT(typed.Count(0, 0, 640, 60, isBackground), 640 * 60 / 2);
    // The typed statement stands in the command line's letters, one dot of ink or more per
    // character, and leaves the command line once run.
    const int statementLength = static_cast<int>(std::string(SampleScriptLegs::kConsoleStatement).size());
    // (The console's own rows only: the lamplit cellar's walls below come near the ink.)
    EXPECT_GT(typed.Count(0, 0, 640, 120, isCommandInk), statementLength * 5);
    EXPECT_LT(ran.Count(0, 0, 640, 120, isCommandInk), 5);
    // Running it adds lines to the scrollback.
    EXPECT_GT(ran.Count(0, 0, 640, 240, isDisplayInk), typed.Count(0, 0, 640, 240, isDisplayInk) + statementLength * 5);
    // The background shows between the letters of the scrollback and the command line: the
    // fonts' black is clear, so no black bars lie along the lines.
    auto isBlack = [](int r, int g, int b) { return r < 10 && g < 10 && b < 10; };
    EXPECT_LT(typed.Count(0, 0, 640, 240, isBlack), 20);
    EXPECT_LT(ran.Count(0, 0, 640, 240, isBlack), 20);
    EXPECT_EQ(closed.Count(0, 0, 640, 240, isBackground), 0);
}
