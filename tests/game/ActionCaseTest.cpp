/*
 * Checks which action the manager picks when several entries compete for the same noun and verb
 * under different case labels. A test writes small NVC sets, loads them and asks for an action;
 * rival entries carry different targets, so the target tells which one won. Loaded sets, progress
 * counts and the current ego are shared global state, and tests change the counts or the ego
 * between questions to make other cases hold. Load order matters, because an entry merged earlier
 * beats a later one with the same noun, verb and case.
 */
#include "ActionTestSupport.h"

#include <algorithm>

#include "Timeblock.h"

namespace
{
    // Sorted, so that comparisons don't depend on the order in which the manager collects its
    // offers. The pointers must not be null.
    std::vector<std::string> Verbs(const std::vector<const Action*>& actions)
    {
        std::vector<std::string> verbs;
        for(const Action* action : actions) { verbs.push_back(action->verb); }
        std::sort(verbs.begin(), verbs.end());
        return verbs;
    }

    // The action chosen, told by its target.
    std::string Chosen(const Action* action)
    {
        // A missing action becomes a text that no test uses as a target, so a failed lookup shows
        // up as a readable mismatch and not as a crash.
        return action != nullptr ? action->target : "(none)";
    }

    // Ends an action at once (it has no script) so that its topic and chat counts move.
    void Play(const Action* action)
    {
        // A failed ASSERT here leaves only this helper, not the test that called it. The test goes
        // on and its later checks may fail as a result.
        ASSERT_NE(action, nullptr);
        StdoutCapture quiet;
        gActionManager.ExecuteAction(action, nullptr, false);
        ASSERT_FALSE(gActionManager.IsActionPlaying());
    }
}

using ActionCaseTest = ActionTest;

// The rule holds within one file, across files, and for logic as well: SHARED is 1 in the first
// file and 0 in the second, and the case counts as met.
TEST_F(ActionCaseTest, FirstMergedEntryWins)
{
    // The capture sees only stdout, so the stream that reports files being read is sent there
    // first.
    LogStreamsToStdout logs({ "Generic" });
    StdoutCapture capture;
    mAssets.Write("FIRST.NVC", NvcWriter().Action("DOOR", "OPEN", "ALL", { "Target = FIRST" })
                                   .Action("DOOR", "OPEN", "ALL", { "Target = SAME_FILE" })
                                   .Logic("SHARED", "{ 1; }").Text());
    mAssets.Write("SECOND.NVC", NvcWriter().Action("DOOR", "OPEN", "ALL", { "Target = SECOND" })
                                    .Action("DOOR", "LOOK", "ALL", { "Target = LOOK2" })
                                    .Logic("SHARED", "{ 0; }").Text());
    gActionManager.AddActionSet("FIRST.NVC");
    gActionManager.AddActionSet("SECOND.NVC");
    // A set that does not exist is passed over without a reading message, and the sets already
    // loaded stay usable.
    gActionManager.AddActionSet("MISSING.NVC");
    const std::string output = capture.Stop();

    EXPECT_NE(output.find("Reading NVC file: FIRST.NVC"), std::string::npos);
    EXPECT_NE(output.find("Reading NVC file: SECOND.NVC"), std::string::npos);
    EXPECT_EQ(output.find("MISSING"), std::string::npos);
    EXPECT_EQ(Chosen(gActionManager.GetAction("door", "open")), "FIRST");
    EXPECT_EQ(Chosen(gActionManager.GetAction("DOOR", "LOOK")), "LOOK2");
    EXPECT_TRUE(gActionManager.IsActionAllowed("DOOR", "OPEN", "SHARED"));

    EXPECT_EQ(gActionManager.GetNoun(0), "DOOR");
    EXPECT_EQ(gActionManager.GetVerb(0), "OPEN");
    EXPECT_EQ(gActionManager.GetVerb(1), "LOOK");
    // Indices are clamped to the known range: -5 gives verb 0 and 99 gives the last one, verb 1.
    // After the sets are cleared there is nothing to clamp to, and the answer is an empty name.
    EXPECT_EQ(gActionManager.GetVerb(-5), "OPEN");
    EXPECT_EQ(gActionManager.GetVerb(99), "LOOK");

    gActionManager.ClearActionSets();
    EXPECT_EQ(gActionManager.GetAction("DOOR", "OPEN"), nullptr);
    EXPECT_EQ(gActionManager.GetNoun(0), "");
    EXPECT_EQ(gActionManager.GetVerb(3), "");
}

// The digits before ALL list days, one digit for each: _23ALL covers days 2 and 3, so it fits
// 202P, while _1ALL fits only day 1, such as 110A. No digits means every day, and a full timeblock
// must match exactly, down to the A or P.
TEST_F(ActionCaseTest, SetsForATimeblock)
{
    const Timeblock tb202p("202P");
    EXPECT_TRUE(gActionManager.IsActionSetForTimeblock("GLB_ALL.NVC", tb202p));
    EXPECT_TRUE(gActionManager.IsActionSetForTimeblock("GLB_23ALL.NVC", tb202p));
    EXPECT_TRUE(gActionManager.IsActionSetForTimeblock("GLB202P.NVC", tb202p));
    EXPECT_FALSE(gActionManager.IsActionSetForTimeblock("GLB202A.NVC", tb202p));
    EXPECT_FALSE(gActionManager.IsActionSetForTimeblock("INV_1ALL.NVC", tb202p));
    EXPECT_TRUE(gActionManager.IsActionSetForTimeblock("INV_1ALL.NVC", Timeblock("110A")));

    mAssets.Write("GLB_ALL.NVC", NvcWriter().Action("A", "OPEN", "ALL", { "Target = ALLDAYS" }).Text());
    mAssets.Write("GLB202P.NVC", NvcWriter().Action("B", "OPEN", "ALL", { "Target = B202P" }).Text());
    mAssets.Write("GLB202A.NVC", NvcWriter().Action("C", "OPEN", "ALL", { "Target = C202A" }).Text());
    mAssets.Write("INV_1ALL.NVC", NvcWriter().Action("D", "OPEN", "ALL", { "Target = DAY1" }).Text());
    mAssets.Write("INV_23ALL.NVC", NvcWriter().Action("A", "OPEN", "ALL", { "Target = INVENTORY" }).Text());
    {
        StdoutCapture quiet;
        gActionManager.AddInventoryActionSets(tb202p);
        gActionManager.AddGlobalActionSets(tb202p);
    }
    // The inventory set came first, so its entry wins over the global one.
    EXPECT_EQ(Chosen(gActionManager.GetAction("A", "OPEN")), "INVENTORY");
    EXPECT_EQ(Chosen(gActionManager.GetAction("B", "OPEN")), "B202P");
    // C stands only in the 202A file and D only in the day 1 file, so finding neither shows that
    // both files were skipped.
    EXPECT_EQ(gActionManager.GetAction("C", "OPEN"), nullptr);
    EXPECT_EQ(gActionManager.GetAction("D", "OPEN"), nullptr);
}

// Nearly every entry here uses a label that the manager knows by itself, without any logic
// section.
TEST_F(ActionCaseTest, BuiltInCases)
{
    AddSet("X_ALL.NVC", NvcWriter()
        .Action("DOOR", "OPEN", "1ST_TIME", { "Target = FIRST" })
        .Action("DOOR", "OPEN", "2ND_TIME", { "Target = SECOND" })
        .Action("DOOR", "OPEN", "3RD_TIME", { "Target = THIRD" })
        .Action("DOOR", "OPEN", "OTR_TIME", { "Target = OTHER" })
        .Action("DOOR", "OPEN", "ALL", { "Target = ALL" })
        .Action("DOOR", "LOOK", "ROWIE_ALL", { "Target = ROWAN" })
        .Action("DOOR", "LOOK", "NADIA_ALL", { "Target = NADIA" })
        .Action("DOOR", "PUSH", "TIME_BLOCK", { "Target = TB" })
        .Action("DOOR", "PUSH", "TIME_BLOCK_OVERRIDE", { "Target = OVERRIDE" })
        .Action("DOOR", "PULL", "EGG", { "Target = EGG" }));

    // Counted cases outrank OTR_TIME and ALL while they hold.
    const std::vector<std::string> expected = { "FIRST", "SECOND", "THIRD", "OTHER", "OTHER" };
    // The count is 0 on the first round and goes up by one each time: 0 gives FIRST, 1 SECOND, 2
    // THIRD, and 3 and 4 give OTHER. ALL holds throughout but is never reached, because OTR_TIME
    // ranks above it.
    for(const std::string& target : expected)
    {
        EXPECT_EQ(Chosen(gActionManager.GetAction("DOOR", "OPEN")), target);
        gGameProgress.IncNounVerbCount("DOOR", "OPEN");
    }
    EXPECT_TRUE(gActionManager.IsActionAllowed("DOOR", "OPEN", "2CD_TIME") == false);

    EXPECT_EQ(Chosen(gActionManager.GetAction("DOOR", "LOOK")), "ROWAN");
    // Changing the ego changes which of the two character cases holds; both entries stay loaded.
    SceneTestAccess::SetEgoName("Nadia");
    EXPECT_EQ(Chosen(gActionManager.GetAction("DOOR", "LOOK")), "NADIA");
    // Counts belong to the ego: Nadia has never opened the door.
    EXPECT_EQ(Chosen(gActionManager.GetAction("DOOR", "OPEN")), "FIRST");

    // Both timeblock cases hold here, and the override ranks higher although it stands later in
    // the file.
    EXPECT_EQ(Chosen(gActionManager.GetAction("DOOR", "PUSH")), "OVERRIDE");
    // The only entry for PULL has a case that does not hold, so there is no action at all.
    EXPECT_EQ(gActionManager.GetAction("DOOR", "PULL"), nullptr);
    EXPECT_TRUE(gActionManager.IsActionAllowed("DOOR", "OPEN", ""));
    // Labels are matched without regard to case.
    EXPECT_TRUE(gActionManager.IsActionAllowed("DOOR", "OPEN", "time_block"));

    StdoutCapture capture;
    // A label that is neither built in nor defined by logic is refused, and the log names it.
    EXPECT_FALSE(gActionManager.IsActionAllowed("DOOR", "OPEN", "WHATEVER"));
    EXPECT_NE(capture.Stop().find("Unknown NVC case WHATEVER\n"), std::string::npos);
}

// This entry is the only candidate, so the null comes from the ranking, which has no place for a
// blank label. The log prints the label before the exclamation mark, which is why nothing stands
// there.
TEST_F(ActionCaseTest, EmptyCaseLabelIsMetButNeverChosen)
{
    AddSet("X_ALL.NVC", NvcWriter().Line("DOOR, OPEN, , Target = EMPTY"));
    StdoutCapture capture;
    EXPECT_EQ(gActionManager.GetAction("DOOR", "OPEN"), nullptr);
    EXPECT_NE(capture.Stop().find("Unaccounted for case label !\n"), std::string::npos);
}

// In case logic, n$ is the index of the noun asked about and v$ that of the verb. The same label
// can therefore hold for OPEN, at index 0, and fail for LOOK, at index 1.
TEST_F(ActionCaseTest, ExpressionCasesSeeNounAndVerbIndices)
{
    // One noun, so the indices follow the file: DOOR 0, OPEN 0, LOOK 1, PUSH 2.
    AddSet("X_ALL.NVC", NvcWriter()
        .Action("DOOR", "OPEN", "FIRST_VERB", { "Target = OPEN" })
        .Action("DOOR", "LOOK", "FIRST_VERB", { "Target = LOOK" })
        .Action("DOOR", "PUSH", "BROKEN", { "Target = BROKEN" })
        .Logic("FIRST_VERB", "{ n$ == 0 && v$ == 0; }")
        .Logic("BROKEN", "{ n$ == ; }"));

    // Confirms the numbering first, since the results below depend on it.
    EXPECT_EQ(gActionManager.GetNoun(0), "DOOR");
    EXPECT_EQ(gActionManager.GetVerb(2), "PUSH");
    EXPECT_EQ(Chosen(gActionManager.GetAction("DOOR", "OPEN")), "OPEN");
    EXPECT_EQ(gActionManager.GetAction("DOOR", "LOOK"), nullptr);
    // An expression that did not compile counts as met.
    EXPECT_EQ(Chosen(gActionManager.GetAction("DOOR", "PUSH")), "BROKEN");
    // Names no loaded action uses have no index: not met.
    EXPECT_FALSE(gActionManager.IsActionAllowed("STRANGER", "OPEN", "FIRST_VERB"));
}

// Each noun is a separate contest in which all cases hold, so only rank decides. A and B show the
// order of kinds: TIME_BLOCK beats a character case and ALL, and an expression beats even
// TIME_BLOCK_OVERRIDE. C to F set expressions against each other, where the label that sorts first
// wins.
TEST_F(ActionCaseTest, PriorityAmongMetCases)
{
    AddSet("X_ALL.NVC", NvcWriter()
        .Action("A", "OPEN", "ALL", { "Target = ALL" })
        .Action("A", "OPEN", "ROWIE_ALL", { "Target = ROWIE" })
        .Action("A", "OPEN", "TIME_BLOCK", { "Target = TB" })
        .Action("B", "OPEN", "TIME_BLOCK_OVERRIDE", { "Target = OVERRIDE" })
        .Action("B", "OPEN", "EXPR", { "Target = EXPR" })
        .Action("C", "OPEN", "EXPR", { "Target = EXPR" })
        .Action("C", "OPEN", "1ST_TIME_B", { "Target = FIRST_B" })
        .Action("D", "OPEN", "R25_2", { "Target = R25_2" })
        .Action("D", "OPEN", "R25_10", { "Target = R25_10" })
        .Action("E", "OPEN", "AB", { "Target = AB" })
        .Action("E", "OPEN", "A_1", { "Target = A_1" })
        .Action("F", "OPEN", "ABC", { "Target = ABC" })
        .Action("F", "OPEN", "AB", { "Target = AB" })
        .Logic("EXPR", "{ 1; }").Logic("1ST_TIME_B", "{ 1; }").Logic("R25_2", "{ 1; }")
        .Logic("R25_10", "{ 1; }").Logic("AB", "{ 1; }").Logic("A_1", "{ 1; }").Logic("ABC", "{ 1; }"));

    EXPECT_EQ(Chosen(gActionManager.GetAction("A", "OPEN")), "TB");
    EXPECT_EQ(Chosen(gActionManager.GetAction("B", "OPEN")), "EXPR");
    // A digit sorts before a letter, so 1ST_TIME_B comes ahead of EXPR. It has logic of its own
    // and competes as an expression.
    EXPECT_EQ(Chosen(gActionManager.GetAction("C", "OPEN")), "FIRST_B");
    // Labels are compared character by character, not as numbers: after "R25_" the 1 of 10 comes
    // before the 2.
    EXPECT_EQ(Chosen(gActionManager.GetAction("D", "OPEN")), "R25_10");
    // This fits a comparison in small letters. The underscore is 0x5F in ASCII, before "b" at 0x62
    // but after "B" at 0x42, so comparing capitals would have chosen AB.
    EXPECT_EQ(Chosen(gActionManager.GetAction("E", "OPEN")), "A_1");
    // A label that is the beginning of another sorts before it.
    EXPECT_EQ(Chosen(gActionManager.GetAction("F", "OPEN")), "AB");
}

TEST_F(ActionCaseTest, NarrowerTimeRangeWinsAmongExpressions)
{
    // The all-days file holds the label that sorts first; the narrower file still wins.
    AddSet("GLB_ALL.NVC", NvcWriter().Action("DOOR", "OPEN", "A_CASE", { "Target = WIDE" }).Logic("A_CASE", "{ 1; }"));
    // Both expressions are true, so only the range of the file and the label are left to decide,
    // and the range is looked at first.
    AddSet("GLB202P.NVC", NvcWriter().Action("DOOR", "OPEN", "Z_CASE", { "Target = NARROW" }).Logic("Z_CASE", "{ 1; }"));
    EXPECT_EQ(Chosen(gActionManager.GetAction("DOOR", "OPEN")), "NARROW");
}

// The lookup goes from exact to general: the noun with the item, the noun with ANY_INV_ITEM,
// ANY_OBJECT with the item, and last ANY_OBJECT with ANY_INV_ITEM. DOOR with KEY stops at the
// second step although ANY_OBJECT has an entry for KEY, so a matching noun counts for more than a
// matching item.
TEST_F(ActionCaseTest, InventoryItemFallbacks)
{
    AddSet("X_ALL.NVC", NvcWriter()
        .Action("DOOR", "ANY_INV_ITEM", "ALL", { "Target = DOOR_ANY_ITEM" })
        .Action("ANY_OBJECT", "KEY", "ALL", { "Target = ANY_OBJECT_KEY" })
        .Action("ANY_OBJECT", "ANY_INV_ITEM", "ALL", { "Target = ANY_ANY" })
        .Action("ANY_OBJECT", "LOOK", "ALL", { "Target = ANY_LOOK" })
        .Action("WINDOW", "KEY", "ALL", { "Target = WINDOW_KEY" }));

    EXPECT_EQ(Chosen(gActionManager.GetAction("WINDOW", "KEY")), "WINDOW_KEY");
    EXPECT_EQ(Chosen(gActionManager.GetAction("DOOR", "KEY")), "DOOR_ANY_ITEM");
    EXPECT_EQ(Chosen(gActionManager.GetAction("CHAIR", "KEY")), "ANY_OBJECT_KEY");
    EXPECT_EQ(Chosen(gActionManager.GetAction("CHAIR", "FINGERPRINT_KIT")), "ANY_ANY");
    // Plain verbs fall back too, but only from the noun to ANY_OBJECT.
    EXPECT_EQ(Chosen(gActionManager.GetAction("CHAIR", "LOOK")), "ANY_LOOK");
    // A verb is not an item: no ANY_INV_ITEM fallback.
    EXPECT_EQ(gActionManager.GetAction("DOOR", "OPEN"), nullptr);
}

// The offers for a noun are gathered from ANY_OBJECT, the noun itself and the groups it belongs
// to, with one action for each verb. TULLEY gets INSPECT only through a group, and its own LOOK
// replaces the one from ANY_OBJECT.
TEST_F(ActionCaseTest, OffersForANoun)
{
    AddSet("X_ALL.NVC", NvcWriter()
        .Action("ANY_OBJECT", "LOOK", "ALL", { "Target = ANY_LOOK" })
        .Action("TULLEY", "LOOK", "ALL", { "Target = TULLEY_LOOK" })
        .Action("TULLEY", "KEY", "ALL", { "Target = ITEM" })
        .Action("TULLEY", "ANY_INV_ITEM", "ALL")
        .Action("TULLEY", "T_WEATHER", "ALL", { "Target = TOPIC" })
        .Action("NADIA_N_TULL", "OPEN", "ALL", { "Target = NADIA_GROUP" })
        .Action("ROWIE_N_TULL", "OPEN", "ALL", { "Target = ROWIE_GROUP" })
        .Action("SORREL_TULL_VARGA", "OPEN", "ALL", { "Target = SORREL_GROUP" })
        .Action("SORREL_TULL_VARGA", "INSPECT", "ALL", { "Target = SORREL_INSPECT" })
        .Action("GABE", "TALK", "ALL")
        .Action("GABE", "Z_CHAT", "ALL")
        .Action("MOSELY", "Z_CHAT", "ALL"));

    std::vector<const Action*> tulley = gActionManager.GetActions("TULLEY", VerbType::Verb);
    EXPECT_EQ(Verbs(tulley), (std::vector<std::string> { "INSPECT", "LOOK", "OPEN" }));
    for(const Action* action : tulley)
    {
        if(action->verb == "LOOK") { EXPECT_EQ(action->target, "TULLEY_LOOK"); }
        // The later group replaces the earlier ones.
        if(action->verb == "OPEN") { EXPECT_EQ(action->target, "SORREL_GROUP"); }
    }
    // ANY_INV_ITEM is a fallback for lookups and not an item, so it is not offered itself.
    EXPECT_EQ(Verbs(gActionManager.GetActions("TULLEY", VerbType::InventoryItem)), std::vector<std::string> { "KEY" });
    EXPECT_EQ(Verbs(gActionManager.GetActions("TULLEY", VerbType::Topic)), std::vector<std::string> { "T_WEATHER" });
    // Z_CHAT is left out where the noun also has TALK, as GABE does, and offered where it has not,
    // as with MOSELY.
    EXPECT_EQ(Verbs(gActionManager.GetActions("GABE", VerbType::Verb)), (std::vector<std::string> { "LOOK", "TALK" }));
    EXPECT_EQ(Verbs(gActionManager.GetActions("MOSELY", VerbType::Verb)), (std::vector<std::string> { "LOOK", "Z_CHAT" }));
    // A noun without entries of its own still gets what ANY_OBJECT offers.
    EXPECT_EQ(Verbs(gActionManager.GetActions("CHAIR", VerbType::Verb)), std::vector<std::string> { "LOOK" });
    EXPECT_TRUE(gActionManager.HasTopicsLeft("TULLEY"));
    EXPECT_FALSE(gActionManager.HasTopicsLeft("GABE"));
}

// A topic runs out: each play raises its count, and once its cases are used up the lookup returns
// null. With ALL on an ordinary verb that does not happen.
TEST_F(ActionCaseTest, TopicCasesPlayInTurn)
{
    AddSet("X_ALL.NVC", NvcWriter()
        .Action("GABE", "T_WEATHER", "1ST_TIME", { "Target = FIRST" })
        .Action("GABE", "T_WEATHER", "ALL", { "Target = ALL" })
        .Action("GABE", "T_MURDER", "CLUE", { "Target = CLUE" })
        .Action("GABE", "T_HANDSHAKE_A", "CLUE", { "Target = HANDSHAKE" })
        .Action("GABE", "LOOK", "DIALOGUE_TOPICS_LEFT", { "Target = TOPICS" })
        .Action("GABE", "LOOK", "NOT_DIALOGUE_TOPICS_LEFT", { "Target = NO_TOPICS" })
        .Logic("CLUE", "{ 1; }"));

    // Asks for the action as a topic, because the type decides whether the play-once rules apply.
    auto topic = [](const std::string& name) {
        return gActionManager.GetHighestPriorityAction("GABE", name, VerbType::Topic);
    };
    EXPECT_EQ(Chosen(topic("T_WEATHER")), "FIRST");
    EXPECT_EQ(Chosen(gActionManager.GetAction("GABE", "LOOK")), "TOPICS");
    Play(topic("T_WEATHER"));
    EXPECT_EQ(gGameProgress.GetTopicCount("GABE", "T_WEATHER"), 1);
    EXPECT_EQ(Chosen(topic("T_WEATHER")), "ALL");
    // This second play uses up the ALL entry as well, so the topic has nothing left.
    Play(topic("T_WEATHER"));
    EXPECT_EQ(topic("T_WEATHER"), nullptr);

    // An expression case of a topic plays once, except for the recurring handshakes.
    Play(topic("T_MURDER"));
    // CLUE is always true, so it is the earlier play that stops the topic, not the expression.
    EXPECT_EQ(topic("T_MURDER"), nullptr);
    Play(topic("T_HANDSHAKE_A"));
    EXPECT_EQ(Chosen(topic("T_HANDSHAKE_A")), "HANDSHAKE");
    // What the bar would offer agrees with the single lookups: the two finished topics are gone
    // and the handshake stays.
    EXPECT_EQ(Verbs(gActionManager.GetActions("GABE", VerbType::Topic)), std::vector<std::string> { "T_HANDSHAKE_A" });

    // ALL of a topic that has no entry at all is never met.
    EXPECT_FALSE(gActionManager.IsCaseMet("GABE", "T_NOTHING", "ALL", VerbType::Topic));
}

// The first play raises GABE's chat count from 0 to 1, so 1ST_TIME no longer holds and OTR_TIME
// takes over. OTR_TIME already holds at 1; with a 2ND_TIME entry present, that one would outrank
// it.
TEST_F(ActionCaseTest, ChatCountsDriveZChatCases)
{
    AddSet("X_ALL.NVC", NvcWriter()
        .Action("GABE", "Z_CHAT", "1ST_TIME", { "Target = FIRST" })
        .Action("GABE", "Z_CHAT", "OTR_TIME", { "Target = AGAIN" }));
    EXPECT_EQ(Chosen(gActionManager.GetAction("GABE", "Z_CHAT")), "FIRST");
    Play(gActionManager.GetAction("GABE", "Z_CHAT"));
    EXPECT_EQ(gGameProgress.GetChatCount("GABE"), 1);
    EXPECT_EQ(Chosen(gActionManager.GetAction("GABE", "Z_CHAT")), "AGAIN");
}
