/*
 * Runs dialogue playback against yak files written for each test and checks which lines get
 * captioned, in what order, and when the finish callback comes. The fixture loads scene R25, the
 * tests start or continue a dialogue on the global manager, and Play steps frames while it
 * collects the captions. Counters captured by reference in the callbacks show whether a finish
 * came inside the call or only after frames were played. The dialogue, scene and UI managers are
 * globals, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include "AnimationWriter.h"
#include "DialogueManager.h"
#include "MainThreadPump.h"
#include "RQ3UI.h"
#include "Scene.h"
#include "SceneManager.h"
#include "ShownCaptions.h"
#include "TestGameFolder.h"
#include "TestSupport.h"
#include "ThreadUtil.h"

namespace
{
    // Each line is a yak that captions its own name on its first frame and gives its cue on
    // the next one.
    class DialogueManagerTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            ThreadUtil::Init();
            gDialogueManager = DialogueManager();
            // The files carry a leading E that the tests leave out: license "1REGJ67Q81" plays
            // "E1REGJ67Q81.YAK". Nothing follows Q84 or EXYB, so a manager that plays too many
            // lines runs into a missing file.
            for(const char* line : { "E1REGJ67Q81", "E1REGJ67Q82", "E1REGJ67Q83", "E1REGJ67Q84", "EXY9", "EXYA", "EXYB" })
            {
                AnimationWriter writer;
                writer.frameCount = 3;
                writer.Add("RQ3", { std::string("0, CAPTION, ") + line, "1, DIALOGUECUE" });
                mFolder.Write(std::string("Assets/") + line + ".YAK", writer.Write());
            }
            mFolder.InitAssets();
            bool loaded = false;
            gSceneManager.LoadScene("R25", [&loaded] { loaded = true; }, true);
            // The load finishes through main thread work, so it has to be pumped. A failed ASSERT
            // in SetUp makes gtest skip the test body.
            ASSERT_TRUE(PumpMainThreadUntil([&loaded] { return loaded; }));
            // A line an earlier test captioned last would not count as new.
            gRQ3UI.HideAllCaptions();
            mLastCaption.clear();
        }

        void TearDown() override
        {
            // UnloadScene only asks for the unload; UpdateLoading carries it out, so the scene is
            // gone before Shutdown.
            gSceneManager.UnloadScene(nullptr);
            gSceneManager.UpdateLoading();
            // Actors kept across loads (the computer, the global animator) go too.
            gSceneManager.Shutdown();
            gDialogueManager = DialogueManager();
        }

        // Plays frames until nothing changes any more; gives the lines captioned meanwhile.
        std::vector<std::string> Play()
        {
            std::vector<std::string> lines;
            // A fixed 60 steps of 1/15 second, so four seconds of game time, which has to cover
            // the longest dialogue in these tests.
            for(int i = 0; i < 60; ++i)
            {
                // Looking before the step also catches a caption put up by StartDialogue itself.
                // mLastCaption outlives the call, so a caption still showing from the previous
                // Play is not reported twice; the same line twice in a row would count once.
                const std::string newest = ShownCaptions::Newest();
                if(!newest.empty() && newest != mLastCaption)
                {
                    mLastCaption = newest;
                    lines.push_back(mLastCaption);
                }
                gSceneManager.Update(1.0f / 15.0f);
            }
            return lines;
        }

        TestGameFolder mFolder;
        // Built from mFolder, so mFolder has to stay declared above it.
        ShownCaptions mShownCaptions { mFolder };
        std::string mLastCaption;
    };
}

TEST_F(DialogueManagerTest, LinesPlayInOrderAndTheCallbackFollowsTheLast)
{
    int done = 0;
    gDialogueManager.StartDialogue("1REGJ67Q81", 3, true, [&done] { ++done; });
    EXPECT_EQ(done, 0);
    // Three lines from a license ending in 1 step its last character: 1, 2, 3.
    EXPECT_EQ(Play(), (std::vector<std::string> { "E1REGJ67Q81", "E1REGJ67Q82", "E1REGJ67Q83" }));
    EXPECT_EQ(done, 1);

    // Count 0 still plays one line: the next one of the license.
    gDialogueManager.ContinueDialogue(0, true, [&done] { ++done; });
    EXPECT_EQ(Play(), (std::vector<std::string> { "E1REGJ67Q84" }));
    EXPECT_EQ(done, 2);
}

TEST_F(DialogueManagerTest, WithoutASceneLinesPlayOnTheGlobalAnimator)
{
    gSceneManager.UnloadScene(nullptr);
    gSceneManager.UpdateLoading();
    ASSERT_EQ(gSceneManager.GetScene(), nullptr);
    int done = 0;
    // The frames still come from gSceneManager.Update in Play, which also has to work with no
    // scene loaded.
    gDialogueManager.StartDialogue("1REGJ67Q82", 2, false, [&done] { ++done; });
    EXPECT_EQ(Play(), (std::vector<std::string> { "E1REGJ67Q82", "E1REGJ67Q83" }));
    EXPECT_EQ(done, 1);
}

TEST_F(DialogueManagerTest, ContinuingAfterLineNineGoesOnWithLetters)
{
    gDialogueManager.StartDialogue("XY9", 1, false, nullptr);
    EXPECT_EQ(Play(), (std::vector<std::string> { "EXY9" }));
    // The last license character is the line number. After 9 comes 10, written A, then 11, written
    // B.
    gDialogueManager.ContinueDialogue(2, false, nullptr);
    EXPECT_EQ(Play(), (std::vector<std::string> { "EXYA", "EXYB" }));
    // Letters go on from A = 10, so Z is 10 + 25 = 35.
    EXPECT_EQ(DialogueManager::GetLineChar(35), 'Z');
    EXPECT_EQ(DialogueManager::GetLineNumber('A'), 10);
}

TEST_F(DialogueManagerTest, MissingLinesAreSkippedAndEmptyLicensesCallBackAtOnce)
{
    int done = 0;
    StdoutCapture capture;
    // Neither NOPE1 nor NOPE2 exists. Both are skipped inside this call, so the callback has
    // already run without a frame being played.
    gDialogueManager.StartDialogue("NOPE1", 2, false, [&done] { ++done; });
    const std::string output = capture.Stop();
    EXPECT_EQ(done, 1);
    EXPECT_NE(output.find("Couldn't load yak ENOPE1 - falling back on English (ENOPE1).\n"), std::string::npos) << output;
    EXPECT_NE(output.find("Couldn't load yak NOPE2 - skipping to next dialogue line.\n"), std::string::npos) << output;
    // An empty license makes the count of 3 irrelevant: there is no line to look for.
    gDialogueManager.StartDialogue("", 3, true, [&done] { ++done; });
    EXPECT_EQ(done, 2);
}

TEST_F(DialogueManagerTest, EachFinishCallsTheOldestCallbackOnly)
{
    std::vector<int> order;
    gDialogueManager.StartDialogue("1REGJ67Q81", 1, true, [&order] { order.push_back(1); });
    // Starting again while the first dialogue runs must not replace its callback: a lone 2 in the
    // list would mean it was overwritten, and 2 before 1 that the newest went first.
    gDialogueManager.StartDialogue("1REGJ67Q83", 1, true, [&order] { order.push_back(2); });
    // Both lines started; the two cues finish the two dialogues, oldest callback first.
    Play();
    EXPECT_EQ(order, (std::vector<int> { 1, 2 }));
}

TEST_F(DialogueManagerTest, WithoutFidgetsTheSpeakerGoesWhenTheDialogueEnds)
{
    gDialogueManager.StartDialogue("1REGJ67Q81", 1, true, nullptr);
    // Set after the start. With true as the third argument the speaker outlasts the end of the
    // dialogue, and that leftover is what the second dialogue, started with false, has to clear.
    gDialogueManager.SetSpeaker("UNKNOWN");
    Play();
    EXPECT_EQ(gDialogueManager.GetSpeaker(), "UNKNOWN");
    gDialogueManager.StartDialogue("1REGJ67Q82", 1, false, nullptr);
    Play();
    EXPECT_EQ(gDialogueManager.GetSpeaker(), "");
}

TEST_F(DialogueManagerTest, ConversationStepsCallBack)
{
    int done = 0;
    // Ending with no conversation under way still calls back at once, so a waiting caller is not
    // left hanging.
    gDialogueManager.EndConversation([&done] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(gDialogueManager.InConversation());
    // This scene lists nobody for the conversation: nothing to wait for.
    gDialogueManager.SetConversation("Dinner", [&done] { ++done; });
    EXPECT_EQ(done, 2);
    EXPECT_TRUE(gDialogueManager.InConversation());
    gDialogueManager.EndConversation([&done] { ++done; });
    EXPECT_EQ(done, 3);
    EXPECT_FALSE(gDialogueManager.InConversation());
}
