/*
 * Checks how NVC text becomes actions and case logic, and how both are looked up afterwards. A
 * test builds the text, mostly with NvcWriter, passes it through LoadText and then queries the NVC
 * object. A line gives noun, verb and case, followed by options, while the [LOGIC] section gives
 * named conditions. Scripts are compiled during the load; if that fails, the entry stays but its
 * script is null. Several results depend on the asset's name as well as on the text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NVC.h"
#include "NvcWriter.h"
#include "SheepManager.h"
#include "TestSupport.h"

namespace
{
    // Parses the text as the asset of that name; what the parser printed goes to output.
    void LoadText(NVC& nvc, const std::string& text, std::string* output = nullptr)
    {
        // These bytes have no terminating zero and are gone when the function returns, so the
        // parser must go by the size and keep its own copies.
        std::vector<uint8_t> bytes(text.begin(), text.end());
        StdoutCapture capture;
        nvc.Load(bytes.data(), static_cast<uint32_t>(bytes.size()));
        std::string printed = capture.Stop();
        if(output != nullptr) { *output = printed; }
    }
}

TEST(NvcTest, ReadsNounVerbCaseAndOptions)
{
    NVC nvc("GLB_ALL.NVC", AssetScope::Manual);
    LoadText(nvc, NvcWriter()
        .Action("DOOR", "OPEN", "ALL", { "Approach = WalkTo", "Target = DOOR_POS", "TalkTo = GABE",
                                         "Script = { x = 1, y = 2 }" })
        .Text());

    const Action* action = nvc.GetAction("door", "open");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->noun, "DOOR");
    EXPECT_EQ(action->verb, "OPEN");
    EXPECT_EQ(action->caseLabel, "ALL");
    EXPECT_EQ(action->approach, Action::Approach::WalkTo);
    EXPECT_EQ(action->target, "DOOR_POS");
    EXPECT_EQ(action->talkTo, "GABE");
    // Commas inside the braces do not split the line.
    EXPECT_EQ(action->scriptText, "{ x = 1, y = 2 }");
    EXPECT_EQ(action->rangeKind, 0);
    EXPECT_EQ(action->ToString(), "'DOOR:OPEN:ALL': { x = 1, y = 2 }");
    ASSERT_EQ(nvc.GetAllActions().size(), 1u);
    // The list of all actions points to the same objects that a lookup returns, not to copies.
    EXPECT_EQ(nvc.GetAllActions()[0], action);
}

TEST(NvcTest, OptionTable)
{
    // A row holds one set of options and the fields they should lead to. The last member tells
    // whether the message about the approach "Walk" is expected.
    struct Case
    {
        std::vector<std::string> options;
        Action::Approach approach;
        std::string target;
        std::string talkTo;
        bool printsInvalid;
    };
    // A target without a usable approach leads to WalkTo. "Walk" is no known approach: it prints
    // the message and counts as none, so it ends as WalkTo with a target and as None without one.
    // A later None does not undo TurnToModel, but a later real approach replaces an earlier one,
    // as NearModel does Anim. For targets the last one wins. The key TARGETS is taken as a target,
    // while the shortened Tar is ignored like an unknown option.
    const std::vector<Case> cases = {
        { { "Approach = None", "Target = POS" }, Action::Approach::WalkTo, "POS", "", false },
        { { "Approach = walkto" }, Action::Approach::WalkTo, "", "", false },
        { { "Approach = Walk", "Target = POS" }, Action::Approach::WalkTo, "POS", "", true },
        { { "Approach = Walk" }, Action::Approach::None, "", "", true },
        { { "Approach = TurnToModel", "Approach = None", "Target = M" }, Action::Approach::TurnToModel, "M", "", false },
        { { "Approach = WALKTOSEE", "Target = M" }, Action::Approach::WalkToSee, "M", "", false },
        { { "Approach = Anim", "Approach = NearModel" }, Action::Approach::NearModel, "", "", false },
        { { "TARGETS = T1" }, Action::Approach::WalkTo, "T1", "", false },
        { { "Tar = T1" }, Action::Approach::None, "", "", false },
        { { "Target = A", "Target = B" }, Action::Approach::WalkTo, "B", "", false },
        { { "talkto = GABE" }, Action::Approach::None, "", "GABE", false },
        { { "\tTalkTo\t = MOSELY" }, Action::Approach::None, "", "MOSELY", false },
        { { "Unknown = 1" }, Action::Approach::None, "", "", false },
    };
    for(const Case& c : cases)
    {
        NVC nvc("X_ALL.NVC", AssetScope::Manual);
        std::string output;
        LoadText(nvc, NvcWriter().Action("N", "V", "ALL", c.options).Text(), &output);
        const Action* action = nvc.GetAction("N", "V");
        ASSERT_NE(action, nullptr);
        SCOPED_TRACE(c.options[0]);
        EXPECT_EQ(action->approach, c.approach);
        EXPECT_EQ(action->target, c.target);
        EXPECT_EQ(action->talkTo, c.talkTo);
        // The comparison works both ways: a missing message fails the row, and so does an
        // unexpected one.
        EXPECT_EQ(output.find("ERROR: invalid approach Walk\n") != std::string::npos, c.printsInvalid);
    }
}

TEST(NvcTest, CaseLabelsLoseTabsAndScriptsGetTheirClosingBrace)
{
    NVC nvc("X_ALL.NVC", AssetScope::Manual);
    std::string output;
    LoadText(nvc, NvcWriter()
        .Line("A, V, 1ST\t_TIME")
        .Action("B", "V", "ALL", { "Script = { x = 1;" })
        .Action("C", "V", "ALL", { "Script =" })
        .Action("D", "V", "ALL")
        .Text(), &output);

    ASSERT_NE(nvc.GetAction("A", "V"), nullptr);
    EXPECT_EQ(nvc.GetAction("A", "V")->caseLabel, "1ST_TIME");
    // The text had no brace at its end, so one was added directly after the semicolon.
    EXPECT_EQ(nvc.GetAction("B", "V")->scriptText, "{ x = 1;}");
    // An empty script and no script option at all end the same way: the added brace is the whole
    // text, and it does not compile.
    EXPECT_EQ(nvc.GetAction("C", "V")->scriptText, "}");
    EXPECT_EQ(nvc.GetAction("C", "V")->script, nullptr);
    EXPECT_EQ(nvc.GetAction("D", "V")->scriptText, "}");
    EXPECT_EQ(nvc.GetAction("D", "V")->script, nullptr);
}

TEST(NvcTest, ScriptsCompileAtLoad)
{
    NVC nvc("X_ALL.NVC", AssetScope::Manual);
    LoadText(nvc, NvcWriter()
        .Scripted("GOOD", "V", "ALL", "")
        .Scripted("BAD", "V", "ALL", "this is not sheep")
        .Text());
    ASSERT_NE(nvc.GetAction("GOOD", "V"), nullptr);
    // An empty script body is still valid and yields a compiled script.
    EXPECT_NE(nvc.GetAction("GOOD", "V")->script, nullptr);
    // The action with the faulty script can still be looked up; only its script is null.
    EXPECT_EQ(nvc.GetAction("BAD", "V")->script, nullptr);
}

TEST(NvcTest, DuplicatesStayInFileOrderAndLookupsIgnoreCase)
{
    NVC nvc("X_ALL.NVC", AssetScope::Manual);
    LoadText(nvc, NvcWriter()
        .Action("DOOR", "OPEN", "ALL", { "Target = FIRST" })
        .Action("WINDOW", "OPEN", "ALL")
        .Action("door", "OPEN", "ALL", { "Target = SECOND" })
        .Action("DOOR", "LOOK", "ALL")
        .Text());

    // DOOR and door share one list in file order. WINDOW stood between them in the file and is
    // left out.
    const std::vector<Action>& door = nvc.GetActions("Door");
    ASSERT_EQ(door.size(), 3u);
    EXPECT_EQ(door[0].target, "FIRST");
    EXPECT_EQ(door[1].target, "SECOND");
    EXPECT_EQ(door[2].verb, "LOOK");

    std::vector<const Action*> opens = nvc.GetActions("DOOR", "open");
    ASSERT_EQ(opens.size(), 2u);
    EXPECT_EQ(opens[0]->target, "FIRST");
    EXPECT_EQ(opens[1]->target, "SECOND");
    EXPECT_EQ(nvc.GetActionsCount("DOOR", "OPEN"), 2);
    EXPECT_EQ(nvc.GetActionsCount("DOOR", "PUSH"), 0);
    // With several matches the single lookup gives the first one in the file.
    EXPECT_EQ(nvc.GetAction("DOOR", "OPEN")->target, "FIRST");
    EXPECT_EQ(nvc.GetAction("DOOR", "PUSH"), nullptr);
    // An unknown noun gives an empty list, so callers can loop over the result without a check.
    EXPECT_TRUE(nvc.GetActions("NOBODY").empty());
    EXPECT_EQ(nvc.GetAllActions().size(), 4u);
}

TEST(NvcTest, ShortLinesAreSkippedWithAMessage)
{
    NVC nvc("X_ALL.NVC", AssetScope::Manual);
    std::string output;
    // One item and two items are both too few. Loading goes on after them, so the third line still
    // yields its action.
    LoadText(nvc, NvcWriter().Line("LONELY").Line("NOUN, VERB").Action("OK", "V", "ALL").Text(), &output);
    EXPECT_TRUE(nvc.GetActions("LONELY").empty());
    EXPECT_TRUE(nvc.GetActions("NOUN").empty());
    EXPECT_EQ(nvc.GetAllActions().size(), 1u);
    EXPECT_NE(output.find("fewer than three items (LONELY)"), std::string::npos);
    // The message quotes only the first item of the line, so VERB does not appear in it.
    EXPECT_NE(output.find("fewer than three items (NOUN)"), std::string::npos);
}

TEST(NvcTest, LogicSectionAndOtherSections)
{
    NVC nvc("X_ALL.NVC", AssetScope::Manual);
    std::string output;
    // The text is written out by hand to get Windows line endings, spaces around a label and a
    // second item after the condition. Lines before the first section header are read as actions,
    // but those under [OTHER] are not.
    LoadText(nvc,
             "DOOR, OPEN, IS_THREE\r\n"
             "[LOGIC]\r\n"
             "  IS_THREE  = { n$ == 3; }, ignored\r\n"
             "is_three = { n$ == 4; }\r\n"
             "BROKEN = { n$ == ; }\r\n"
             "[OTHER]\r\n"
             "CHAIR, SIT, ALL\r\n", &output);

    EXPECT_TRUE(nvc.GetActions("CHAIR").empty());
    const auto& logic = nvc.GetCaseLogic();
    // The two entries are IS_THREE and BROKEN; is_three counts as a repeat of the first.
    ASSERT_EQ(logic.size(), 2u);
    auto three = logic.find("Is_Three");
    ASSERT_NE(three, logic.end());
    EXPECT_EQ(three->second.text, "{ n$ == 3; }");
    ASSERT_NE(three->second.script, nullptr);
    // The second argument is the value of n$. That 3 gives true and 4 gives false also shows that
    // the first definition was kept, since the repeated one tests for 4.
    EXPECT_TRUE(gSheepManager.Evaluate(three->second.script, 3, 0));
    EXPECT_FALSE(gSheepManager.Evaluate(three->second.script, 4, 0));
    EXPECT_NE(output.find("Multiple case labels for is_three\n"), std::string::npos);
    ASSERT_NE(logic.find("BROKEN"), logic.end());
    EXPECT_EQ(logic.find("BROKEN")->second.script, nullptr);
}

TEST(NvcTest, RangeKindFromTheName)
{
    // The kind follows from the range in the name: ALL gives 0, one digit before ALL gives 1, a
    // span of two time blocks gives 2 and a single block gives 3. With two digits, as in 23ALL,
    // the result is 0 again.
    EXPECT_EQ(NVC::GetRangeKind("GLB_ALL.NVC"), 0);
    EXPECT_EQ(NVC::GetRangeKind("INV_23ALL.NVC"), 0);
    EXPECT_EQ(NVC::GetRangeKind("INV_1ALL.NVC"), 1);
    EXPECT_EQ(NVC::GetRangeKind("GLB_110A12P.NVC"), 2);
    EXPECT_EQ(NVC::GetRangeKind("GLB202P.NVC"), 3);
    // No range in the name: both ends stay at the same preset time block.
    EXPECT_EQ(NVC::GetRangeKind("R25.NVC"), 3);

    NVC nvc("INV_1ALL.NVC", AssetScope::Manual);
    LoadText(nvc, NvcWriter().Action("A", "B", "ALL").Text());
    // The kind found from the asset's name is passed on to the action read from it.
    EXPECT_EQ(nvc.GetAction("A", "B")->rangeKind, 1);
}

TEST(NvcTest, EmptyAndNullInputs)
{
    NVC nvc("X_ALL.NVC", AssetScope::Manual);
    // Null data with size 0 is accepted and leaves the object empty. The same object can then be
    // loaded again.
    nvc.Load(nullptr, 0);
    EXPECT_TRUE(nvc.GetAllActions().empty());
    LoadText(nvc, "");
    EXPECT_TRUE(nvc.GetAllActions().empty());
    EXPECT_TRUE(nvc.GetCaseLogic().empty());
}
