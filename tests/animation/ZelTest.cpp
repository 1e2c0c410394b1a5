/*
 * Checks how autoscript text is turned into nodes: each test parses a short text and looks at the
 * type and fields of the nodes, and several also compare the exact messages printed. Labels
 * produce no node of their own; jumps hold node indices, so the expected targets depend on how
 * many nodes the lines before a label make. The last tests cover loading by name, where a script
 * may refer to itself or to one that refers back.
 */
#include <string>
#include <vector>

#include "Localizer.h"
#include "ZelTestSupport.h"

class ZelTest : public ZelTestBase
{
protected:
    // Names not written here, such as NOPE, stand for missing assets in the tests below.
    void WriteAssets() override
    {
        for(const char* name : { "SIT", "STAND", "RISE", "WAVE", "NOD", "IDLE" })
        {
            WriteAnimation(name);
        }
    }
};

TEST_F(ZelTest, EveryKeywordMakesItsNode)
{
    // The text has 26 lines. The two labels make no node and the two ONEOF lines share one, which
    // leaves the 23 nodes expected below.
    const std::string text =
        "LABEL top\n"
        "ANIM SIT\n"
        "ANIM WAVE any 40\n"
        "ONEOF NOD x 10\n"
        "ONEOF STAND\n"
        "WAIT 2\n"
        "WAIT 2 5\n"
        "GOTO top\n"
        "LOOP\n"
        "SET A 7\n"
        "INC B\n"
        "DEC C\n"
        "IF D > 3 top\n"
        "WALKTO DOOR\n"
        "WALKTO 1.5 -2 30\n"
        "CHOOSEWALK P1 P2 P3\n"
        "USE IPOS CHAIR SIT\n"
        "USETALK IPOS DESK\n"
        "USE CLEANUP SIT STAND\n"
        "USES NEWIDLE MISSING\n"
        "USETALK CLEARFLAG Busy\n"
        "NEWIDLE MISSING\n"
        "WHENNEAR GABRIEL 50 top\n"
        "WHENNOLONGERNEAR GABRIEL 80.5 far MOSELY\n"
        "LOCATION R25\n"
        "LABEL far\n";
    std::string output;
    std::unique_ptr<ZEL> zel = ParseZel(text, &output);
    // Even the missing autoscript named twice in the text is not reported.
    EXPECT_EQ(output, "");
    ASSERT_EQ(zel->mNodes.size(), 23u);

    AnimZelNode* anim = NodeAs<AnimZelNode>(*zel, 0);
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->animation, Anim("SIT"));
    // A chance that is left out is 100. In the next line the word between the name and the number
    // is skipped, so WAVE gets 40.
    EXPECT_EQ(anim->chance, 100);
    EXPECT_EQ(NodeAs<AnimZelNode>(*zel, 1)->animation, Anim("WAVE"));
    EXPECT_EQ(NodeAs<AnimZelNode>(*zel, 1)->chance, 40);

    OneOfZelNode* oneOf = NodeAs<OneOfZelNode>(*zel, 2);
    ASSERT_NE(oneOf, nullptr);
    ASSERT_EQ(oneOf->options.size(), 2u);
    EXPECT_EQ(oneOf->options[0]->animation, Anim("NOD"));
    EXPECT_EQ(oneOf->options[0]->chance, 10);
    EXPECT_EQ(oneOf->options[1]->animation, Anim("STAND"));
    EXPECT_EQ(oneOf->options[1]->chance, 100);

    WaitZelNode* wait = NodeAs<WaitZelNode>(*zel, 3);
    ASSERT_NE(wait, nullptr);
    // With a single number the wait has a fixed length, as the maximum takes the value of the
    // minimum.
    EXPECT_EQ(wait->minSeconds, 2.0f);
    EXPECT_EQ(wait->maxSeconds, 2.0f);
    EXPECT_EQ(NodeAs<WaitZelNode>(*zel, 4)->maxSeconds, 5.0f);

    ASSERT_NE(NodeAs<GotoZelNode>(*zel, 5), nullptr);
    EXPECT_EQ(NodeAs<GotoZelNode>(*zel, 5)->target, 0);
    // LOOP has no node type of its own: it becomes a jump to node 0.
    ASSERT_NE(NodeAs<GotoZelNode>(*zel, 6), nullptr);
    EXPECT_EQ(NodeAs<GotoZelNode>(*zel, 6)->target, 0);

    SetZelNode* set = NodeAs<SetZelNode>(*zel, 7);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->variable, 'A');
    EXPECT_EQ(set->value, 7);
    EXPECT_EQ(NodeAs<IncZelNode>(*zel, 8)->variable, 'B');
    EXPECT_EQ(NodeAs<DecZelNode>(*zel, 9)->variable, 'C');

    IfZelNode* ifNode = NodeAs<IfZelNode>(*zel, 10);
    ASSERT_NE(ifNode, nullptr);
    EXPECT_EQ(ifNode->variable, 'D');
    // Operators are stored as numbers. This is the one for >, and the tests further down show 1
    // for an operator that starts with < and 0 for one that starts with =.
    EXPECT_EQ(ifNode->comparison, 2);
    EXPECT_EQ(ifNode->value, 3);
    EXPECT_EQ(ifNode->target, 0);

    WalkToZelNode* walkNamed = NodeAs<WalkToZelNode>(*zel, 11);
    ASSERT_NE(walkNamed, nullptr);
    // One word is a position name and leaves the point at zero; three numbers fill the point and
    // leave the name empty.
    EXPECT_EQ(walkNamed->positionName, "DOOR");
    EXPECT_EQ(walkNamed->position, Vector3::Zero);
    WalkToZelNode* walkPoint = NodeAs<WalkToZelNode>(*zel, 12);
    EXPECT_EQ(walkPoint->positionName, "");
    EXPECT_EQ(walkPoint->position, Vector3(1.5f, -2.0f, 30.0f));

    ChooseWalkZelNode* choose = NodeAs<ChooseWalkZelNode>(*zel, 13);
    ASSERT_NE(choose, nullptr);
    EXPECT_EQ(choose->positionNames, (std::vector<std::string>{ "P1", "P2", "P3" }));

    UseIPosZelNode* ipos = NodeAs<UseIPosZelNode>(*zel, 14);
    ASSERT_NE(ipos, nullptr);
    EXPECT_EQ(ipos->positionName, "CHAIR");
    EXPECT_EQ(ipos->animation, Anim("SIT"));
    // USE and USETALK lines make the same node types and differ only in this flag, which selects
    // the settings they fill.
    EXPECT_FALSE(ipos->talk);
    UseIPosZelNode* talkIpos = NodeAs<UseIPosZelNode>(*zel, 15);
    EXPECT_EQ(talkIpos->positionName, "DESK");
    EXPECT_EQ(talkIpos->animation, nullptr);
    EXPECT_TRUE(talkIpos->talk);

    UseCleanupZelNode* cleanup = NodeAs<UseCleanupZelNode>(*zel, 16);
    ASSERT_NE(cleanup, nullptr);
    EXPECT_EQ(cleanup->animation, Anim("SIT"));
    EXPECT_EQ(cleanup->cleanupAnimation, Anim("STAND"));
    EXPECT_FALSE(cleanup->talk);

    UseNewIdleZelNode* useNewIdle = NodeAs<UseNewIdleZelNode>(*zel, 17);
    ASSERT_NE(useNewIdle, nullptr);
    // The node is made although its script does not exist, and the null pointer marks that.
    EXPECT_EQ(useNewIdle->zel, nullptr);
    EXPECT_FALSE(useNewIdle->talk);

    UseClearFlagZelNode* clearFlag = NodeAs<UseClearFlagZelNode>(*zel, 18);
    ASSERT_NE(clearFlag, nullptr);
    EXPECT_EQ(clearFlag->flag, "Busy");
    EXPECT_TRUE(clearFlag->talk);

    ASSERT_NE(NodeAs<NewIdleZelNode>(*zel, 19), nullptr);
    EXPECT_EQ(NodeAs<NewIdleZelNode>(*zel, 19)->zel, nullptr);

    WhenNearZelNode* near = NodeAs<WhenNearZelNode>(*zel, 20);
    ASSERT_NE(near, nullptr);
    EXPECT_FALSE(near->noLongerNear);
    EXPECT_EQ(near->noun, "GABRIEL");
    EXPECT_EQ(near->distance, 50.0f);
    // The label top stands before the first node, so its index is 0.
    EXPECT_EQ(near->target, 0);
    EXPECT_EQ(near->otherNoun, "");
    WhenNearZelNode* far = NodeAs<WhenNearZelNode>(*zel, 21);
    EXPECT_TRUE(far->noLongerNear);
    EXPECT_EQ(far->distance, 80.5f);
    EXPECT_EQ(far->otherNoun, "MOSELY");
    // A label after the last node holds the node count.
    EXPECT_EQ(far->target, 23);

    ASSERT_NE(NodeAs<LocationZelNode>(*zel, 22), nullptr);
    EXPECT_EQ(NodeAs<LocationZelNode>(*zel, 22)->location, "R25");
}

TEST_F(ZelTest, EachMalformedLineReportsAndMakesNoNode)
{
    // Each entry pairs one line with the one message it must print. Where a line has two faults,
    // the order of the checks decides: IF A ! 1 lacks a label and has a bad operator, and only the
    // label is reported. WALKTO with two words is malformed, since one word is a name and three
    // are a point.
    const std::vector<std::pair<std::string, std::string>> cases = {
        { "ANIM", "Missing anim name in ZEL file!" },
        { "ONEOF", "Missing anim name in ZEL file!" },
        { "WAIT", "Missing min wait time in ZEL file!" },
        { "GOTO", "Missing label name in ZEL file!" },
        { "LABEL", "Missing label name in ZEL file!" },
        { "SET", "Missing var name in SET" },
        { "SET A", "Missing var value in SET" },
        { "INC", "Missing var name in INC" },
        { "DEC", "Missing var name in DEC" },
        { "IF", "Missing var name in IF" },
        { "IF A", "Missing comparison operator in IF" },
        { "IF A =", "Missing value in IF" },
        { "IF A = 1", "Missing label name in IF" },
        { "IF A ! 1 top", "Invalid operation in IF" },
        { "IF A ! 1", "Missing label name in IF" },
        { "WALKTO", "Missing position in WALKTO" },
        { "WALKTO 1 2", "Malformed X/Y/Z position in WALKTO" },
        { "USE", "Incomplete USE statement" },
        { "USETALK", "Incomplete USE statement" },
        { "USE IPOS", "Missing position in USE IPOS" },
        { "USE CLEANUP SIT", "Missing animation name in USE CLEANUP" },
        { "USE NEWIDLE", "Missing autoscript name in USE NEWIDLE" },
        { "NEWIDLE", "Missing autoscript name in NEWIDLE" },
        { "USE CLEARFLAG", "Missing flag name in USE CLEARFLAG" },
        { "WHENNEAR", "Missing noun in WHENNEAR/WHENNOLONGERNEAR" },
        { "WHENNOLONGERNEAR GABRIEL", "Missing distance in WHENNEAR/WHENNOLONGERNEAR" },
        { "WHENNEAR GABRIEL 10", "Missing label in WHENNEAR/WHENNOLONGERNEAR" },
        { "DLG", "Missing yak in DLG" },
        { "LOCATION", "Missing location in LOCATION" },
        { "  JUMP   around ", "Unrecognized ZEL command: JUMP   around" },
        // A tab is no separator: the whole line is one unknown keyword.
        { "ANIM\tSIT", "Unrecognized ZEL command: ANIM\tSIT" },
    };
    for(const auto& [line, message] : cases)
    {
        std::string output;
        // The line ends in a carriage return and a line feed so that a leftover carriage return
        // would show in the unknown command message. That message also shows that outer spaces are
        // cut and inner ones kept.
        std::unique_ptr<ZEL> zel = ParseZel(line + "\r\n", &output);
        EXPECT_EQ(output, message + "\n") << line;
        EXPECT_TRUE(zel->mNodes.empty()) << line;
    }
}

TEST_F(ZelTest, VariablesOutsideTheLettersAToZAreRefused)
{
    std::string output;
    // Only the first character counts, and it must be a capital. The refused lines leave no node,
    // so SET Counter 4 ends up as node 0.
    std::unique_ptr<ZEL> zel = ParseZel("SET a 1\nINC 1\nDEC _X\nIF z = 1 top\nSET Counter 4\nLABEL top\n", &output);
    EXPECT_EQ(output,
              "Invalid var name in SET (a): variables are the letters A to Z\n"
              "Invalid var name in INC (1): variables are the letters A to Z\n"
              "Invalid var name in DEC (_X): variables are the letters A to Z\n"
              "Invalid var name in IF (z): variables are the letters A to Z\n");
    ASSERT_EQ(zel->mNodes.size(), 1u);
    // A word names the variable of its first letter.
    EXPECT_EQ(NodeAs<SetZelNode>(*zel, 0)->variable, 'C');
}

TEST_F(ZelTest, OneOfLinesGroupUntilAnotherKeyword)
{
    // Blank lines and comment lines do not end a group, so all three names land in one node.
    std::unique_ptr<ZEL> zel = ParseZel("ONEOF SIT\n\nONEOF STAND\n// just a comment\nONEOF RISE\n");
    ASSERT_EQ(zel->mNodes.size(), 1u);
    ASSERT_NE(NodeAs<OneOfZelNode>(*zel, 0), nullptr);
    EXPECT_EQ(NodeAs<OneOfZelNode>(*zel, 0)->options.size(), 3u);

    // The WAIT in between closes the first group, and the later ONEOF opens a new node.
    zel = ParseZel("ONEOF SIT\nWAIT 1\nONEOF STAND\n");
    ASSERT_EQ(zel->mNodes.size(), 3u);
    EXPECT_EQ(NodeAs<OneOfZelNode>(*zel, 0)->options.size(), 1u);
    EXPECT_NE(NodeAs<WaitZelNode>(*zel, 1), nullptr);
    EXPECT_EQ(NodeAs<OneOfZelNode>(*zel, 2)->options.size(), 1u);

    // A label line ends the group too, and a ONEOF without a name adds nothing.
    zel = ParseZel("ONEOF SIT\nONEOF\nLABEL x\nONEOF STAND\n");
    // The label leaves no node but still separates the groups: without it, STAND would become a
    // second option of node 0.
    ASSERT_EQ(zel->mNodes.size(), 2u);
    EXPECT_EQ(NodeAs<OneOfZelNode>(*zel, 0)->options.size(), 1u);
    EXPECT_EQ(NodeAs<OneOfZelNode>(*zel, 1)->options.size(), 1u);
}

TEST_F(ZelTest, LowerCaseAndBracketFormsParseAlike)
{
    std::unique_ptr<ZEL> plain = ParseZel("WALKTO 1 2 3\nIF A < 4 end\nUSE CLEANUP SIT STAND\nLABEL end\n");
    // Brackets and commas count as separators, and indentation and a trailing comment are dropped.
    // Keywords and the word cleanup are accepted in lower case.
    std::unique_ptr<ZEL> bracketed =
        ParseZel("\t walkto(1, 2, 3) // comment\nif(A, <, 4, end)\nuse(cleanup, SIT, STAND)\nlabel(end)\n");
    ASSERT_EQ(plain->mNodes.size(), 3u);
    ASSERT_EQ(bracketed->mNodes.size(), 3u);
    EXPECT_EQ(NodeAs<WalkToZelNode>(*bracketed, 0)->position, NodeAs<WalkToZelNode>(*plain, 0)->position);
    IfZelNode* a = NodeAs<IfZelNode>(*plain, 1);
    IfZelNode* b = NodeAs<IfZelNode>(*bracketed, 1);
    EXPECT_EQ(b->comparison, a->comparison);
    EXPECT_EQ(b->value, a->value);
    // The label follows three nodes, so both forms jump to 3, the node count.
    EXPECT_EQ(b->target, 3);
    EXPECT_EQ(a->target, 3);
    EXPECT_EQ(NodeAs<UseCleanupZelNode>(*bracketed, 2)->cleanupAnimation, NodeAs<UseCleanupZelNode>(*plain, 2)->cleanupAnimation);
}

TEST_F(ZelTest, NumbersAndOperatorsReadAsWritten)
{
    std::unique_ptr<ZEL> zel = ParseZel(
        "WAIT 5 2\n"
        "WAIT 1 3 20 40 60\n"
        "WAIT 1 3 30\n"
        "SET Q many\n"
        "IF A <= 2 x\n"
        "IF A == 3 x\n"
        "WALKTO 12\n"
        "LABEL x\n");
    ASSERT_EQ(zel->mNodes.size(), 7u);
    // A maximum below the minimum is raised to it, so WAIT 5 2 always waits 5 s.
    EXPECT_EQ(NodeAs<WaitZelNode>(*zel, 0)->minSeconds, 5.0f);
    EXPECT_EQ(NodeAs<WaitZelNode>(*zel, 0)->maxSeconds, 5.0f);
    // With more than three numbers the last one is the chance, so 20 and 40 are passed over and 60
    // is kept.
    EXPECT_EQ(NodeAs<WaitZelNode>(*zel, 1)->chance, 60);
    EXPECT_EQ(NodeAs<WaitZelNode>(*zel, 1)->maxSeconds, 3.0f);
    EXPECT_EQ(NodeAs<WaitZelNode>(*zel, 2)->chance, 30);
    EXPECT_EQ(NodeAs<SetZelNode>(*zel, 3)->variable, 'Q');
    // A value that is not a number is read as 0 and not refused.
    EXPECT_EQ(NodeAs<SetZelNode>(*zel, 3)->value, 0);
    // The first character decides, so <= is stored like < and == like =.
    EXPECT_EQ(NodeAs<IfZelNode>(*zel, 4)->comparison, 1);
    EXPECT_EQ(NodeAs<IfZelNode>(*zel, 5)->comparison, 0);
    EXPECT_EQ(NodeAs<IfZelNode>(*zel, 5)->value, 3);
    // A single word is a position name even if it is made of digits.
    EXPECT_EQ(NodeAs<WalkToZelNode>(*zel, 6)->positionName, "12");
}

TEST_F(ZelTest, LabelsCompareWithCaseAndTheLastDefinitionWins)
{
    std::unique_ptr<ZEL> zel = ParseZel(
        "LABEL Here\n"
        "WAIT 1\n"
        "LABEL twice\n"
        "WAIT 2\n"
        "LABEL twice\n"
        "WAIT 3\n"
        "GOTO here\n"
        "GOTO Here\n"
        "GOTO twice\n"
        "GOTO nowhere\n");
    // Labels add no nodes: the three WAIT lines are nodes 0 to 2 and the GOTO lines are 3 to 6.
    ASSERT_EQ(zel->mNodes.size(), 7u);
    EXPECT_EQ(NodeAs<GotoZelNode>(*zel, 3)->target, 0);
    EXPECT_EQ(NodeAs<GotoZelNode>(*zel, 4)->target, 0);
    // The label twice is first defined at node 1 and then again at node 2, and the second
    // definition counts.
    EXPECT_EQ(NodeAs<GotoZelNode>(*zel, 5)->target, 2);
    // A label that is not defined leaves the target at 0, so such a jump goes to the start of the
    // script.
    EXPECT_EQ(NodeAs<GotoZelNode>(*zel, 6)->target, 0);
}

TEST_F(ZelTest, UseWithAnotherWordIsSilentAndUsesIsUse)
{
    std::string output;
    // The first line makes neither a node nor a message, so the two IPOS lines become nodes 0 and
    // 1.
    std::unique_ptr<ZEL> zel = ParseZel("USE SOMETHING else\nUSES IPOS CHAIR SIT\nuse ipos CHAIR SIT\n", &output);
    EXPECT_EQ(output, "");
    ASSERT_EQ(zel->mNodes.size(), 2u);
    for(size_t i = 0; i < 2; ++i)
    {
        UseIPosZelNode* node = NodeAs<UseIPosZelNode>(*zel, i);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->positionName, "CHAIR");
        EXPECT_EQ(node->animation, Anim("SIT"));
        EXPECT_FALSE(node->talk);
    }
}

TEST_F(ZelTest, CommentsAndLabelsAloneMakeNoNodes)
{
    std::string output;
    // Mixes both kinds of line ending with lines that hold only spaces or a tab, and puts a
    // comment behind a label.
    std::unique_ptr<ZEL> zel = ParseZel("// idle\r\n\r\n   \nLABEL a\n\t\nLABEL b // end\n", &output);
    EXPECT_TRUE(zel->mNodes.empty());
    EXPECT_EQ(output, "");
    zel = ParseZel("");
    EXPECT_TRUE(zel->mNodes.empty());
}

TEST_F(ZelTest, MissingAssetsLeaveNullPointersSilently)
{
    std::string output;
    // A missing asset still makes a node, so the indices that labels refer to do not depend on
    // which files are present.
    std::unique_ptr<ZEL> zel = ParseZel("ANIM NOPE\nUSE CLEANUP SIT NOPE\nUSE IPOS X NOPE\n", &output);
    EXPECT_EQ(output, "");
    ASSERT_EQ(zel->mNodes.size(), 3u);
    EXPECT_EQ(NodeAs<AnimZelNode>(*zel, 0)->animation, nullptr);
    // Each name is looked up by itself: SIT is found although its partner is not.
    EXPECT_EQ(NodeAs<UseCleanupZelNode>(*zel, 1)->animation, Anim("SIT"));
    EXPECT_EQ(NodeAs<UseCleanupZelNode>(*zel, 1)->cleanupAnimation, nullptr);
    EXPECT_EQ(NodeAs<UseIPosZelNode>(*zel, 2)->animation, nullptr);
}

TEST_F(ZelTest, DialogueFallsBackOnEnglishAndElseMakesNoNode)
{
    // The language is not fixed here, so the files and the expected messages are built from the
    // current prefix. With the prefix E the first lookup of HELLO already succeeds and prints
    // nothing.
    const std::string prefix = Localizer::GetLanguagePrefix();
    AnimationWriter yak;
    yak.frameCount = 2;
    mFolder.Write("Assets/EHELLO.YAK", yak.Write());
    if(prefix != "E")
    {
        mFolder.Write("Assets/" + prefix + "LOCAL.YAK", yak.Write());
    }

    std::string output;
    // The script name is passed because the message about an invalid yak includes it.
    std::unique_ptr<ZEL> zel = ParseZel("DLG HELLO\nDLG GONE\n", &output, "LINES.ZEL");
    std::string expected;
    if(prefix != "E")
    {
        expected += "Couldn't load yak " + prefix + "HELLO - falling back on English (EHELLO).\n";
    }
    // GONE exists in no language, so the fallback message appears even when the prefix is already
    // E; the second message follows once the English file is missing too.
    expected += "Couldn't load yak " + prefix + "GONE - falling back on English (EGONE).\n";
    expected += "Invalid yak GONE specified in ZEL DLG (LINES.ZEL)\n";
    EXPECT_EQ(output, expected);
    ASSERT_EQ(zel->mNodes.size(), 1u);
    DialogueZelNode* node = NodeAs<DialogueZelNode>(*zel, 0);
    ASSERT_NE(node, nullptr);
    // Loading the English line by its full name gives the same object, so the node points to the
    // cached copy.
    EXPECT_EQ(node->yak, gAssetManager.LoadYak("EHELLO", AssetScope::Scene));
}

TEST_F(ZelTest, AutoscriptsNamingThemselvesOrEachOtherLoadOnce)
{
    // The scripts refer to themselves in lower case and with the file extension, so a name has to
    // be matched in both forms to be recognised as the script being loaded.
    WriteZel("SELF", "ANIM SIT\nNEWIDLE self\n");
    WriteZel("PING", "USE NEWIDLE PONG\n");
    WriteZel("PONG", "NEWIDLE PING\nUSETALK NEWIDLE PONG.ZEL\n");
    WriteZel("LOOPY", "WAIT 1\nNEWIDLE LOOPY\n");

    ZEL* self = gAssetManager.LoadZEL("SELF", AssetScope::Scene);
    ASSERT_NE(self, nullptr);
    ASSERT_EQ(self->mNodes.size(), 2u);
    // The reference is resolved while SELF is still being parsed, so it has to lead to the
    // unfinished object; a fresh load would meet the same line again without end.
    EXPECT_EQ(NodeAs<NewIdleZelNode>(*self, 1)->zel, self);
    EXPECT_EQ(gAssetManager.LoadZEL("self", AssetScope::Scene), self);

    ZEL* ping = gAssetManager.LoadZEL("PING", AssetScope::Scene);
    ASSERT_NE(ping, nullptr);
    // PONG was loaded only because PING names it. It is taken from the node first so that the
    // later load by name can be compared with it.
    ZEL* pong = NodeAs<UseNewIdleZelNode>(*ping, 0)->zel;
    ASSERT_NE(pong, nullptr);
    EXPECT_EQ(pong->GetName(), "PONG.ZEL");
    EXPECT_EQ(NodeAs<NewIdleZelNode>(*pong, 0)->zel, ping);
    EXPECT_EQ(NodeAs<UseNewIdleZelNode>(*pong, 1)->zel, pong);
    EXPECT_EQ(gAssetManager.LoadZEL("PONG", AssetScope::Scene), pong);

    // Uncached: the asset being loaded is handed back instead of a new load.
    std::unique_ptr<ZEL> manual(gAssetManager.LoadZEL("LOOPY", AssetScope::Manual));
    ASSERT_NE(manual, nullptr);
    ASSERT_EQ(manual->mNodes.size(), 2u);
    EXPECT_EQ(NodeAs<NewIdleZelNode>(*manual, 1)->zel, manual.get());
}
