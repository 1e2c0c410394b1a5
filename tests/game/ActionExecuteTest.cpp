/*
 * Drives the global action manager through whole actions and checks what plays, what is refused,
 * when callbacks come and what a save keeps. Sheep functions registered here either write to a
 * shared list or park their completion in another, so a test decides when a waiting script goes
 * on. A typical test writes an NVC table with AddSet, executes an action with Recorder() as its
 * finish callback, calls ReleaseWaits() and compares the lists and the captured log. The fixture
 * empties both shared lists in SetUp, and its TearDown stops scripts before the base class clears
 * the action tables.
 */
#include "ActionTestSupport.h"
#include "BinaryWriter.h"

#include "Camera.h"
#include "DialogueManager.h"
#include "GameCamera.h"
#include "GameTimers.h"
#include "Kelvane.h"
#include "ReportManager.h"
#include "SheepManager.h"
#include "SysFuncs.h"
#include "Timers.h"

namespace
{
    // Texts passed to ActionTestRecord, in call order. It lives at file level because the
    // registered Sheep functions are free functions and cannot reach the fixture.
    std::vector<std::string> gRecorded;
    // Completions of ActionTestWait calls that still hold up a script.
    std::vector<std::function<void()>> gPendingWaits;

    Value ActionTestRecord(const Value& text)
    {
        gRecorded.push_back(text.GetString());
        return Value(0);
    }
    RegFunc1(ActionTestRecord, SheepVoid, SheepString, false, false);

    // Holds its completion until the test lets it go.
    Value ActionTestWait(const Value&)
    {
        // An empty completion is not stored, because ReleaseWaits calls its entries unchecked and
        // calling an empty std::function throws.
        std::function<void()> done = AddWait();
        if(done) { gPendingWaits.push_back(done); }
        return Value(0);
    }
    // The first flag is true for the two functions here that call AddWait and false for
    // ActionTestRecord, which returns at once.
    RegFunc0(ActionTestWait, SheepVoid, true, false);

    // Ends after that many seconds of game time.
    Value ActionTestWaitSeconds(const Value& seconds)
    {
        std::function<void()> done = AddWait();
        // The completion hangs on a game timer, so advancing game time is enough to end it.
        // ActionTestWait differs: no amount of time ends it, and the skip tests rely on that
        // contrast.
        if(done) { Timers::AddTimerSeconds(seconds.GetFloat(), done); }
        return Value(0);
    }
    RegFunc1(ActionTestWaitSeconds, SheepVoid, SheepFloat, true, false);

    void ReleaseWaits()
    {
        // The list is moved out before the calls. A completion can run a script on into another
        // ActionTestWait, which pushes to gPendingWaits, and growing the vector being looped over
        // would invalidate the loop. Such new waits stay parked until the next call.
        std::vector<std::function<void()>> waits = std::move(gPendingWaits);
        gPendingWaits.clear();
        for(auto& wait : waits) { wait(); }
    }

    class ActionExecuteTest : public ActionTest
    {
    protected:
        void SetUp() override
        {
            ActionTest::SetUp();
            gRecorded.clear();
            gPendingWaits.clear();
        }
        void TearDown() override
        {
            // Threads are stopped before their waits are released, so that a script cut off by a
            // test does not run on during teardown. The stop may run a finish callback that starts
            // a further action, which the release then lets end.
            gSheepManager.vm.StopExecution("SceneLayer");
            ReleaseWaits();
            // Manual starts are counted, so one finish may not be enough to leave the manager idle
            // for the next test.
            while(gActionManager.IsActionPlaying()) { gActionManager.FinishManualAction(); }
            gDialogueManager.SetConversation("", nullptr);
            ActionTest::TearDown();
        }

        // The finished actions that reached a finish callback, by their ToString.
        std::function<void(const Action*)> Recorder()
        {
            // The callback holds the fixture's this pointer, so it must run before the fixture is
            // gone. A null action is written as "null", which is how a lookup that found nothing
            // shows up in mFinished.
            return [this](const Action* action) { mFinished.push_back(action != nullptr ? action->ToString() : "null"); };
        }

        std::vector<std::string> mFinished;
        // Puts these log streams on stdout while the fixture lives; the tests that search the
        // output for "Playing", "Skipping" or error messages depend on it.
        LogStreamsToStdout mLogs { { "Actions", "Console", "Warning", "Error" } };
    };

    // Records "start" at once, halts until ReleaseWaits() and then records "end", which gives a
    // test a moment in the middle of an action.
    const char* const kDoorScript =
        "ActionTestRecord(\"start\"); wait ActionTestWait(); ActionTestRecord(\"end\");";
}

TEST_F(ActionExecuteTest, ActionPlaysThroughTheScriptAndItsWait)
{
    AddSet("X_ALL.NVC", NvcWriter().Scripted("DOOR", "OPEN", "ALL", kDoorScript)
                                   .Scripted("DOOR", "LOOK", "ALL", "ActionTestRecord(\"look\");"));
    std::vector<std::string> queued;

    StdoutCapture capture;
    EXPECT_TRUE(gActionManager.ExecuteAction("DOOR", "OPEN", Recorder()));
    // Kept to show further down that a refused action does not advance the counter.
    const uint32_t id = gActionManager.GetActionId();
    // The script runs up to its first wait inside ExecuteAction, so "start" is there as soon as
    // the call returns.
    EXPECT_EQ(gRecorded, std::vector<std::string> { "start" });
    EXPECT_TRUE(gActionManager.IsActionPlaying());
    ASSERT_NE(gActionManager.GetCurrentAction(), nullptr);
    EXPECT_EQ(gActionManager.GetCurrentAction()->verb, "OPEN");
    gActionManager.WaitForActionsToComplete([&queued] { queued.push_back("after"); });
    EXPECT_TRUE(queued.empty());

    // One action at a time: the second is refused and its callback dropped.
    EXPECT_TRUE(gActionManager.ExecuteAction("DOOR", "LOOK", Recorder()));
    EXPECT_EQ(gActionManager.GetActionId(), id);
    EXPECT_EQ(gRecorded, std::vector<std::string> { "start" });

    ReleaseWaits();
    const std::string output = capture.Stop();
    EXPECT_EQ(gRecorded, (std::vector<std::string> { "start", "end" }));
    EXPECT_FALSE(gActionManager.IsActionPlaying());
    // One entry, not two: the callback handed over with LOOK was not kept for later.
    ASSERT_EQ(mFinished.size(), 1u);
    // With a start position of 0, rfind can match at the very beginning only, so this is a prefix
    // test that leaves the script text open.
    EXPECT_EQ(mFinished[0].rfind("'DOOR:OPEN:ALL': {", 0), 0u);
    EXPECT_EQ(queued, std::vector<std::string> { "after" });
    EXPECT_NE(output.find("Playing NVC 'DOOR:OPEN:ALL': {"), std::string::npos);
    EXPECT_NE(output.find("Skipping NVC 'DOOR:LOOK:ALL': { ActionTestRecord(\"look\"); } - another action is in progress"),
              std::string::npos);
    // The refused LOOK was not noted as the last action either.
    ASSERT_NE(gActionManager.GetLastAction(), nullptr);
    EXPECT_EQ(gActionManager.GetLastAction()->verb, "OPEN");
}

TEST_F(ActionExecuteTest, AScriptCallsTheGamesFunctionsBesideTheTestsOwn)
{
    AddSet("X_ALL.NVC", NvcWriter().Scripted("DOOR", "OPEN", "ALL", "ActionTestRecord(\"open\"); SetFlag(\"X\");"));
    StdoutCapture capture;
    EXPECT_TRUE(gActionManager.ExecuteAction("DOOR", "OPEN", Recorder()));
    const std::string output = capture.Stop();
    EXPECT_EQ(gRecorded, std::vector<std::string> { "open" });
    // SetFlag is no function of this test, so the flag proves that one script can mix both kinds
    // of function.
    EXPECT_TRUE(gGameProgress.GetFlag("X")) << output;
    EXPECT_FALSE(gActionManager.IsActionPlaying());
    EXPECT_EQ(mFinished.size(), 1u);
}

TEST_F(ActionExecuteTest, MissingAndScriptlessActions)
{
    // OPEN has no script, KICK has text that is not Sheep, and LOOK has no entry at all. Of the
    // three, LOOK alone makes ExecuteAction return false.
    AddSet("X_ALL.NVC", NvcWriter().Action("DOOR", "OPEN", "ALL").Scripted("DOOR", "KICK", "ALL", "not sheep at all"));
    StdoutCapture quiet;
    EXPECT_FALSE(gActionManager.ExecuteAction("DOOR", "LOOK", Recorder()));
    EXPECT_EQ(mFinished, std::vector<std::string> { "null" });

    // No compiled script: the action ends at once, with its callback.
    EXPECT_TRUE(gActionManager.ExecuteAction("DOOR", "OPEN", Recorder()));
    EXPECT_TRUE(gActionManager.ExecuteAction("DOOR", "KICK", Recorder()));
    // One "null" from LOOK, then one finish from OPEN and one from KICK.
    EXPECT_EQ(mFinished.size(), 3u);
    EXPECT_FALSE(gActionManager.IsActionPlaying());

    // ExecuteAction by name takes no fallbacks.
    AddSet("Y_ALL.NVC", NvcWriter().Action("ANY_OBJECT", "LOOK", "ALL"));
    // The null callback also covers a failed lookup with nobody to tell.
    EXPECT_FALSE(gActionManager.ExecuteAction("DOOR", "LOOK", nullptr));
    // The same noun and verb do find the ANY_OBJECT entry through GetAction, so the refusal above
    // comes from the exact lookup and not from a missing table.
    EXPECT_NE(gActionManager.GetAction("DOOR", "LOOK"), nullptr);
}

TEST_F(ActionExecuteTest, FinishCallbackMayStartTheNextAction)
{
    AddSet("X_ALL.NVC", NvcWriter().Scripted("DOOR", "OPEN", "ALL", kDoorScript)
                                   .Scripted("DOOR", "LOOK", "ALL", "ActionTestRecord(\"look\"); wait ActionTestWait();"));
    std::vector<std::string> queued;
    StdoutCapture quiet;
    // The finish callback has to run when the manager already counts as idle; otherwise LOOK would
    // be refused as a second action.
    gActionManager.ExecuteAction("DOOR", "OPEN", [](const Action*) { gActionManager.ExecuteAction("DOOR", "LOOK", nullptr); });
    gActionManager.WaitForActionsToComplete([&queued] { queued.push_back("after"); });
    // This release ends OPEN, whose callback starts LOOK. LOOK records its text and parks a new
    // wait, so it takes the second release to end it.
    ReleaseWaits();
    EXPECT_EQ(gRecorded, (std::vector<std::string> { "start", "end", "look" }));
    EXPECT_TRUE(gActionManager.IsActionPlaying());
    // Waiters are held back when the finish callback has started another action: "after" means
    // that nothing plays any more, not that OPEN is over.
    EXPECT_TRUE(queued.empty());
    ReleaseWaits();
    EXPECT_FALSE(gActionManager.IsActionPlaying());
    EXPECT_EQ(queued, std::vector<std::string> { "after" });
}

TEST_F(ActionExecuteTest, CustomActions)
{
    StdoutCapture capture;
    // Without a wait in the script the action ends inside this call, so its callback has already
    // run on the next line.
    gActionManager.ExecuteSheepAction("ActionTestRecord(\"custom\");", Recorder());
    EXPECT_EQ(gRecorded, std::vector<std::string> { "custom" });
    ASSERT_EQ(mFinished.size(), 1u);
    // A bare Sheep command has no noun, verb or case of its own, so these fixed names stand in its
    // log text.
    EXPECT_EQ(mFinished[0], "'SHEEP_COMMAND:NONE:NONE': ActionTestRecord(\"custom\");");

    gActionManager.ExecuteCustomAction("BOOK", "READ", "ALL", "wait ActionTestWait();", Recorder());
    EXPECT_TRUE(gActionManager.IsActionPlaying());
    gActionManager.ExecuteSheepAction("ActionTestRecord(\"refused\");", Recorder());
    // The refused custom action left the running one's record alone.
    ASSERT_NE(gActionManager.GetCurrentAction(), nullptr);
    EXPECT_EQ(gActionManager.GetCurrentAction()->noun, "BOOK");
    ReleaseWaits();
    const std::string output = capture.Stop();
    // The first custom action and the BOOK one; the refused command adds neither a finish nor a
    // recorded text.
    EXPECT_EQ(mFinished.size(), 2u);
    EXPECT_EQ(gRecorded, std::vector<std::string> { "custom" });
    EXPECT_NE(output.find("Playing NVC 'SHEEP_COMMAND:NONE:NONE': ActionTestRecord(\"custom\");"), std::string::npos);
    EXPECT_NE(output.find("Skipping NVC 'SHEEP_COMMAND:NONE:NONE': ActionTestRecord(\"refused\"); - another action"),
              std::string::npos);
}

TEST_F(ActionExecuteTest, CustomScriptOutlivesTheThreadThatRunsIt)
{
    // A stopped thread calls back before it lets go of its script; the next custom action
    // started from that callback must not free the script under it.
    StdoutCapture quiet;
    gActionManager.ExecuteSheepAction("wait ActionTestWait(); ActionTestRecord(\"never\");", [](const Action*) {
        gActionManager.ExecuteSheepAction("ActionTestRecord(\"next\");", nullptr);
    });
    // The stop calls the first action's finish callback from within, and that callback starts and
    // completes the second action before StopExecution returns. "never" stays out of the list
    // because the stopped script does not go past its wait.
    gSheepManager.vm.StopExecution("SceneLayer");
    EXPECT_EQ(gRecorded, std::vector<std::string> { "next" });
    EXPECT_FALSE(gActionManager.IsActionPlaying());
    // One more action checks that the nested start left the manager able to take and run new
    // scripts.
    gActionManager.ExecuteSheepAction("ActionTestRecord(\"third\");", nullptr);
    EXPECT_EQ(gRecorded, (std::vector<std::string> { "next", "third" }));
}

TEST_F(ActionExecuteTest, DialogueIdsAreCheckedBeforeTheyBecomeSheep)
{
    StdoutCapture capture;
    // The id becomes part of a script text. The quote and bracket in this one would close the
    // StartDialogue call early and add a second statement, so the manager refuses it, runs nothing
    // and calls back with null.
    gActionManager.ExecuteDialogueAction("ABC\"); ActionTestRecord(\"injected", 1, Recorder());
    EXPECT_TRUE(gRecorded.empty());
    EXPECT_EQ(mFinished, std::vector<std::string> { "null" });

    gActionManager.ExecuteDialogueAction("21F4K2Q21", 2, Recorder());
    const std::string output = capture.Stop();
    EXPECT_NE(output.find("Refusing dialogue id"), std::string::npos);
    EXPECT_NE(output.find("Playing NVC 'SHEEP_COMMAND:NONE:NONE': wait StartDialogue(\"21F4K2Q21\", 2)"), std::string::npos);
    // The "null" of the refused id plus the finish of the accepted one, whose action is over by
    // the time the call returns.
    EXPECT_EQ(mFinished.size(), 2u);
}

TEST_F(ActionExecuteTest, ManualActions)
{
    // A finish without a start is ignored.
    gActionManager.FinishManualAction();
    EXPECT_FALSE(gActionManager.IsActionPlaying());
    gActionManager.StartManualAction();
    gActionManager.StartManualAction();
    EXPECT_TRUE(gActionManager.IsActionPlaying());
    // Waiting looks at real actions only.
    bool ran = false;
    gActionManager.WaitForActionsToComplete([&ran] { ran = true; });
    EXPECT_TRUE(ran);
    gActionManager.FinishManualAction();
    EXPECT_TRUE(gActionManager.IsActionPlaying());
    // Two starts need two finishes, and the third one here is surplus. The start and finish pair
    // that follows shows that the surplus left the count at zero and not below it.
    gActionManager.FinishManualAction();
    gActionManager.FinishManualAction();
    EXPECT_FALSE(gActionManager.IsActionPlaying());
    gActionManager.StartManualAction();
    gActionManager.FinishManualAction();
    EXPECT_FALSE(gActionManager.IsActionPlaying());
}

TEST_F(ActionExecuteTest, SkipFastForwardsToTheEndOfTheScript)
{
    Kelvane engine;
    AddSet("X_ALL.NVC", NvcWriter().Scripted("DOOR", "OPEN", "ALL",
        "ActionTestRecord(\"a\"); wait ActionTestWaitSeconds(2.0); ActionTestRecord(\"b\");"));
    std::vector<std::string> queued;

    // Nothing plays: the request is dropped.
    gActionManager.RequestSkip();
    // The flag is up from the request on, even with nothing to skip, and stays up until the
    // pending skip has been performed.
    EXPECT_TRUE(gActionManager.IsSkippingCurrentAction());
    gActionManager.PerformPendingActionSkip();
    EXPECT_FALSE(gActionManager.IsSkippingCurrentAction());

    StdoutCapture capture;
    gActionManager.ExecuteAction("DOOR", "OPEN", Recorder());
    gActionManager.RequestSkip();
    // Notes whether the skip was still running when the waiters were let go. "after" is expected:
    // the skip flag must be down first, so that whatever a waiter starts is not taken for part of
    // the skipped action.
    gActionManager.WaitForActionsToComplete([&queued] {
        queued.push_back(gActionManager.IsSkippingCurrentAction() ? "during" : "after");
    });
    // The whole wait of 2 s is played out inside this call by stepping game time, so "b" is
    // recorded without any ReleaseWaits().
    gActionManager.PerformPendingActionSkip();
    const std::string output = capture.Stop();

    EXPECT_EQ(gRecorded, (std::vector<std::string> { "a", "b" }));
    EXPECT_FALSE(gActionManager.IsActionPlaying());
    EXPECT_FALSE(gActionManager.IsSkippingCurrentAction());
    EXPECT_EQ(mFinished.size(), 1u);
    EXPECT_EQ(queued, std::vector<std::string> { "after" });
    // 2 s of game time in steps of 0.1 s (the last step may land a hair short).
    EXPECT_TRUE(output.find("skipped 20 times") != std::string::npos ||
                output.find("skipped 21 times") != std::string::npos) << output;
}

TEST_F(ActionExecuteTest, SkipGivesUpOnAnActionThatNeverEnds)
{
    Kelvane engine;
    AddSet("X_ALL.NVC", NvcWriter().Scripted("DOOR", "OPEN", "ALL", kDoorScript));
    std::vector<std::string> queued;
    StdoutCapture capture;
    // The door script waits on ActionTestWait, which game time cannot end, so the skip has to run
    // into its step limit instead of looping forever.
    gActionManager.ExecuteAction("DOOR", "OPEN", Recorder());
    gActionManager.WaitForActionsToComplete([&queued] { queued.push_back("after"); });
    gActionManager.RequestSkip();
    gActionManager.PerformPendingActionSkip();
    const std::string output = capture.Stop();

    EXPECT_NE(output.find("skipped " + std::to_string(ActionManager::kMaxSkipSteps) + " times"), std::string::npos);
    EXPECT_NE(output.find("Skip gave up"), std::string::npos);
    // Giving up clears the skip but does not end the action: it goes on playing and its waiters
    // stay held until the script really finishes.
    EXPECT_TRUE(gActionManager.IsActionPlaying());
    EXPECT_FALSE(gActionManager.IsSkippingCurrentAction());
    EXPECT_TRUE(queued.empty());

    // The action ends in the ordinary way after the failed skip, and the waiter is called then.
    ReleaseWaits();
    EXPECT_FALSE(gActionManager.IsActionPlaying());
    EXPECT_EQ(queued, std::vector<std::string> { "after" });
}

TEST_F(ActionExecuteTest, TopicActionsContinueTheConversation)
{
    // A 1ST_TIME topic can be played once, so two plays use up GABE's list. TalkTo moves the
    // question of what is left from GABE to MOSELY, for whom the table has no topics.
    AddSet("X_ALL.NVC", NvcWriter()
        .Action("GABE", "T_WEATHER", "1ST_TIME")
        .Action("GABE", "T_MURDER", "1ST_TIME", { "TalkTo = MOSELY" })
        .Action("GABE", "Z_CHAT", "ALL")
        .Action("GABE", "LOOK", "ALL"));
    StdoutCapture capture;
    // The last topic used up: no bar, the conversation ends.
    gActionManager.ExecuteAction(gActionManager.GetHighestPriorityAction("GABE", "T_WEATHER", VerbType::Topic), nullptr);
    // T_MURDER is still unused at this point, which is why playing T_WEATHER does not end the
    // conversation.
    EXPECT_TRUE(gActionManager.HasTopicsLeft("GABE"));
    gActionManager.ExecuteAction(gActionManager.GetHighestPriorityAction("GABE", "T_MURDER", VerbType::Topic), nullptr);
    EXPECT_FALSE(gActionManager.HasTopicsLeft("GABE"));
    gActionManager.ExecuteAction(gActionManager.GetAction("GABE", "Z_CHAT"), nullptr);
    // A background action does not continue the conversation, even in one.
    gDialogueManager.SetConversation("GABE_CONV", nullptr);
    gActionManager.ExecuteBackgroundAction("GABE", "LOOK");
    const std::string output = capture.Stop();

    const std::string endConversation =
        "Playing NVC 'SHEEP_COMMAND:NONE:NONE': wait CallSheep(\"GLB_ALL\", \"CodeCallEndConv$\")";
    size_t count = 0;
    // The search goes on one character after each hit, so repeated lines are counted and not just
    // found.
    for(size_t at = output.find(endConversation); at != std::string::npos; at = output.find(endConversation, at + 1))
    {
        ++count;
    }
    // T_MURDER talks to MOSELY, who has no topics; Z_CHAT ends it; T_WEATHER left topics.
    EXPECT_EQ(count, 2u) << output;
    EXPECT_EQ(gGameProgress.GetTopicCount("GABE", "T_MURDER"), 1);
    EXPECT_EQ(gGameProgress.GetChatCount("GABE"), 1);
    EXPECT_FALSE(gActionManager.IsActionPlaying());
}

TEST_F(ActionExecuteTest, PlayedTopicCasesAndTheActionIdAreSaved)
{
    // The logic of CLUE always yields 1, so the case can fail for one reason only: this topic was
    // already played under it.
    AddSet("X_ALL.NVC", NvcWriter().Action("GABE", "T_MURDER", "CLUE").Logic("CLUE", "{ 1; }"));
    {
        StdoutCapture quiet;
        gActionManager.ExecuteAction(gActionManager.GetHighestPriorityAction("GABE", "T_MURDER", VerbType::Topic), nullptr);
    }
    EXPECT_FALSE(gActionManager.IsCaseMet("GABE", "T_MURDER", "CLUE", VerbType::Topic));
    const uint32_t id = gActionManager.GetActionId();

    TempDir dir;
    const std::string path = (dir.Path() / "actions.sav").string();
    {
        // The scope destroys the save state before the same file is opened again for loading.
        PersistState save(path.c_str(), PersistFormat::Binary, PersistMode::Save);
        gActionManager.OnPersist(save);
    }
    // Everything is forgotten in between, so the values checked after the load can come from the
    // file alone.
    ResetActionState();
    EXPECT_TRUE(gActionManager.IsCaseMet("GABE", "T_MURDER", "CLUE", VerbType::Topic));
    EXPECT_EQ(gActionManager.GetActionId(), 0u);
    {
        PersistState load(path.c_str(), PersistFormat::Binary, PersistMode::Load);
        gActionManager.OnPersist(load);
    }
    // Asked in lower case on purpose: the loaded names must still be found without regard to case.
    EXPECT_FALSE(gActionManager.IsCaseMet("GABE", "t_murder", "clue", VerbType::Topic));
    EXPECT_EQ(gActionManager.GetActionId(), id);
}

TEST_F(ActionExecuteTest, SavedCountsAreBounded)
{
    TempDir dir;
    const std::string path = (dir.Path() / "bad.sav").string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // Read as a little-endian 64-bit count these bytes give 0x7FFFFFFFFFFFFFFF. The load has to
    // turn the count down before it tries to read that many nouns.
    const uint8_t huge[8] = { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F };
    std::fwrite(huge, 1, sizeof(huge), file);
    std::fclose(file);

    StdoutCapture capture;
    PersistState load(path.c_str(), PersistFormat::Binary, PersistMode::Load);
    gActionManager.OnPersist(load);
    EXPECT_NE(capture.Stop().find("bad count of played topic nouns"), std::string::npos);
}

TEST_F(ActionExecuteTest, SavedCountsAreBoundedByTheBytesLeft)
{
    // One whole noun with one topic, but counts that claim more than the bytes could hold.
    struct Case
    {
        const char* name;
        // Both counts are what the file claims; the data written below is the same one noun and
        // one topic in either case.
        uint64_t nouns;
        uint64_t topics;
        const char* message;
    };
    const std::vector<Case> cases = {
        { "nouns", 10, 1, "bad count of played topic nouns" },
        { "topics", 1, 4, "bad count of played topics" },
    };
    // CLUE is met by its logic unless the loaded list marks it as played, so the last check of the
    // loop can tell whether anything was kept.
    AddSet("X_ALL.NVC", NvcWriter().Action("GABE", "T_MURDER", "CLUE").Logic("CLUE", "{ 1; }"));
    for(const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        TempDir dir;
        const std::string path = (dir.Path() / "short.sav").string();
        {
            BinaryWriter writer(path.c_str());
            // The order is the one OnPersist reads: noun count, noun, topic count, topic, case
            // count, case, and last the action counter. In the first case 10 nouns are claimed
            // with data for one; in the second the noun count is right and 4 topics are claimed.
            writer.WriteULong(test.nouns);
            writer.WriteMedString("GABE");
            writer.WriteULong(test.topics);
            writer.WriteMedString("T_MURDER");
            writer.WriteULong(1);
            writer.WriteMedString("CLUE");
            writer.WriteUInt(7);
        }
        // Starts each round from an empty record, so that the second case does not lean on the
        // first.
        ResetActionState();
        StdoutCapture capture;
        {
            PersistState load(path.c_str(), PersistFormat::Binary, PersistMode::Load);
            gActionManager.OnPersist(load);
        }
        const std::string output = capture.Stop();
        EXPECT_NE(output.find(test.message), std::string::npos) << output;
        // Nothing of the damaged list is kept.
        EXPECT_TRUE(gActionManager.IsCaseMet("GABE", "T_MURDER", "CLUE", VerbType::Topic));
    }
}

TEST_F(ActionExecuteTest, TheFieldOfViewChangesOnlyForTheAction)
{
    Scene* scene = SceneTestAccess::LoadScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->GetCamera(), nullptr);
    Camera* camera = scene->GetCamera()->GetCamera();
    ASSERT_NE(camera, nullptr);
    // Read before the action starts, since this is the value that has to come back.
    const float before = camera->GetCameraFovRadians();

    StdoutCapture quiet;
    gActionManager.ExecuteSheepAction("wait ActionTestWait();", nullptr);
    // The change is made while the action plays; the end of the action undoes it, with no call
    // from the script.
    camera->SetCameraFovRadians(before * 0.5f);
    ReleaseWaits();
    EXPECT_FALSE(gActionManager.IsActionPlaying());
    EXPECT_FLOAT_EQ(camera->GetCameraFovRadians(), before);
    // The fixture's TearDown does not unload a scene, so the test does it here while the assets
    // are still in place.
    gSceneManager.Shutdown();
}

TEST_F(ActionExecuteTest, GameTimersRunTheirActionsWhenDueAndNotBefore)
{
    AddSet("X_ALL.NVC", NvcWriter().Scripted("A", "V", "ALL", "ActionTestRecord(\"a\");")
                                   .Scripted("B", "V", "ALL", "ActionTestRecord(\"b\");")
                                   .Scripted("C", "V", "ALL", "ActionTestRecord(\"c\");"));
    // The timers are static state that the fixture does not reset.
    GameTimers::Clear();
    StdoutCapture quiet;
    // Set out of order, so that running by due time and running in the order of the calls give
    // different results.
    GameTimers::Set("A", "V", 5.0f);
    GameTimers::Set("B", "V", 1.0f);
    GameTimers::Set("C", "V", 3.0f);
    // After 2 s B is due, A has 3 s left and C has 1 s left.
    GameTimers::Update(2.0f);
    EXPECT_EQ(gRecorded, std::vector<std::string> { "b" });
    // A due timer waits while an action plays, then runs its action.
    gActionManager.StartManualAction();
    // Time still counts during the manual action: A drops from 3 s to 1 s, and C is due but held
    // back.
    GameTimers::Update(2.0f);
    EXPECT_EQ(gRecorded, std::vector<std::string> { "b" });
    gActionManager.FinishManualAction();
    // No time needs to pass for a held timer; the next update with nothing playing runs it.
    GameTimers::Update(0.0f);
    EXPECT_EQ(gRecorded, (std::vector<std::string> { "b", "c" }));
    // A goes from 1 s to exactly 0, which already counts as due.
    GameTimers::Update(1.0f);
    EXPECT_EQ(gRecorded, (std::vector<std::string> { "b", "c", "a" }));
    // A timer that has run its action is removed and does not repeat.
    EXPECT_TRUE(GameTimers::GetTimers().empty());
    quiet.Stop();
}
