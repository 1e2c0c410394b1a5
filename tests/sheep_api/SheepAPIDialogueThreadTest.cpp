#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnimationWriter.h"
#include "AssetManager.h"
#include "BarnWriter.h"
#include "DialogueManager.h"
#include "RQ3UI.h"
#include "RQActor.h"
#include "SceneManager.h"
#include "SheepAPITestSupport.h"
#include "ShownCaptions.h"

// Scripts playing dialogue lines in a loaded scene and waiting for them.
namespace
{
    class SheepAPIDialogueThreadTest : public SheepAPISceneTest
    {
    protected:
        void SetUp() override
        {
            SheepAPISceneTest::SetUp();
            // Lines GAB1 to GAB3: Gabe speaks, the line captions its name, then gives its cue.
            BarnWriter barn;
            for(const char* line : { "GAB1", "GAB2", "GAB3" })
            {
                AnimationWriter writer;
                writer.frameCount = 3;
                writer.Add("RQ3", { "0, SPEAKER, Gabe", std::string("0, CAPTION, ") + line, "1, DIALOGUECUE" });
                barn.Add(std::string("E") + line + ".YAK", writer.Write());
            }
            barn.Add("TALK.ZEL", "WAIT 100\n");
            barn.Add("LISTEN.ZEL", "WAIT 100\n");
            game.WriteBarn("Data/LINES.BRN", barn);
            ASSERT_TRUE(gAssetManager.LoadBarn("LINES.BRN", 1));
            mGabe = AddCharacter("Gabe", "GAB");
            gRQ3UI.HideAllCaptions();
            mLastCaption.clear();
        }

        void TearDown() override
        {
            SheepAPISceneTest::TearDown();
            gDialogueManager = DialogueManager();
        }

        // Gabe listens, with a talk fidget to switch to; set by the script, since writing it
        // unloads the scene's assets.
        static constexpr const char* kGabeListens =
            "SetTalkZEL(\"Gabe\", \"Talk\"); SetListenZEL(\"Gabe\", \"Listen\"); StartListenFidget(\"Gabe\"); ";

        // Plays frames until nothing changes any more. Gives the lines captioned meanwhile;
        // a line "on" where the script went on.
        std::vector<std::string> Play()
        {
            std::vector<std::string> events;
            size_t logged = gApiTestLog.size();
            for(int i = 0; i < 60; ++i)
            {
                // Finished captions leave the front of the queue: the newest one tells.
                const std::string newest = ShownCaptions::Newest();
                if(!newest.empty() && newest != mLastCaption)
                {
                    mLastCaption = newest;
                    events.push_back(mLastCaption);
                }
                for(; logged < gApiTestLog.size(); ++logged)
                {
                    events.push_back(gApiTestLog[logged] == "string:on" ? "on" : gApiTestLog[logged]);
                }
                gSceneManager.Update(1.0f / 15.0f);
            }
            return events;
        }

        ShownCaptions mShownCaptions { game };
        RQActor* mGabe = nullptr;
        std::string mLastCaption;
    };
}

// A waiting script goes on after the last requested line; with fidgets the speaker talks.
TEST_F(SheepAPIDialogueThreadTest, DialogueWaitsEndAfterTheLastLine)
{
    struct Case { const char* statements; std::vector<std::string> events; int fidget; };
    const std::vector<Case> cases = {
        { "wait StartDialogue(\"GAB1\", 2);", { "GAB1", "GAB2", "on" }, RQActor::Talk },
        { "wait StartDialogueNoFidgets(\"GAB1\", 2);", { "GAB1", "GAB2", "on" }, RQActor::Listen },
        { "wait StartVoiceOver(\"GAB1\", 2);", { "GAB1", "GAB2", "on" }, RQActor::Listen },
        { "wait StartDialogue(\"GAB2\", 1); wait ContinueDialogue(1);", { "GAB2", "GAB3", "on" }, RQActor::Talk },
        { "wait StartDialogueNoFidgets(\"GAB1\", 1); wait ContinueDialogueNoFidgets(2);", { "GAB1", "GAB2", "GAB3", "on" },
          RQActor::Listen },
        // Nobody waits: the script goes straight on and the line plays.
        { "StartDialogue(\"GAB3\", 1);", { "on", "GAB3" }, RQActor::Talk },
        // A line that does not exist is skipped; the wait ends all the same.
        { "wait StartDialogue(\"NOPE1\", 1);", { "on" }, RQActor::Listen },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        {
            StdoutCapture quiet;
            RunStatements(std::string(kGabeListens) + c.statements + " ApiTestRecordString(\"on\");", "TALK");
        }
        // The script may have gone on before any frame played.
        std::vector<std::string> events;
        if(!gApiTestLog.empty()) { events.push_back("on"); }
        for(const std::string& event : Play()) { events.push_back(event); }
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(mGabe->mActiveFidget, c.fidget);
        TearDown();
        SetUp();
    }
}

TEST_F(SheepAPIDialogueThreadTest, ConversationWaitsEndWhenItsStepIsDone)
{
    // Nothing to wait for when no conversation is set.
    EXPECT_EQ(RunStatements("wait EndConversation(); ApiTestRecordString(\"on\");", "TALK"), "");
    EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:on" });

    gApiTestLog.clear();
    EXPECT_EQ(RunStatements("wait SetConversation(\"Dinner\"); ApiTestRecordString(\"on\");", "TALK"), "");
    EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:on" });
    EXPECT_TRUE(gDialogueManager.InConversation());

    gApiTestLog.clear();
    EXPECT_EQ(RunStatements("wait EndConversation(); ApiTestRecordString(\"on\");", "TALK"), "");
    EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:on" });
    EXPECT_FALSE(gDialogueManager.InConversation());
}
