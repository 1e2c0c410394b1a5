/*
 * Checks the tables that drive a page's side effects and the search field's lookups: which pages
 * award points and set flags, which terms lead to which page, and which pages start a dialogue.
 * Tests build their own CorvelSearch without calling Init, feed it table text from memory, and
 * call TriggerWebPageEvents directly, so no screen is involved. Results are read back from the
 * CorvelSearch maps, the shared gGameProgress, and captured stdout. Because flags persist in
 * gGameProgress, the order of showings inside the dialogue test matters.
 */
#include <string>
#include <vector>

#include "CorvelButton.h"
#include "CorvelPopup.h"
#include "CorvelSearchTestSupport.h"
#include "Font.h"
#include "GameProgress.h"
#include "PersistState.h"
#include "UIButton.h"
#include "UICanvas.h"
#include "UIImage.h"
#include "UIScrollRect.h"
#include "UITextInput.h"

namespace
{
    // Every score event of the page table, each worth one point.
    const char* const kPageScores = "[Scores]\n"
        "e_corvel_search_vampires=1\ne_corvel_search_chalice=1\ne_corvel_search_quaternity=1\n"
        "e_corvel_search_st_corrand=1\ne_corvel_search_archeon=1\ne_corvel_search_velgoth=1\n"
        "e_corvel_search_chessboard=1\ne_corvel_search_duality=1\ne_corvel_search_aldemar=1\n"
        "e_corvel_search_st_dorwen=1\ne_corvel_search_temple_aldemar=1\n"
        "e_corvel_analysis_send_email_for_floor_plan=1\ne_corvel_search_soul=1\ne_corvel_search_hexagram=1\n"
        "e_corvel_search_seal=1\n";

    void ParseScores(const std::string& scores)
    {
        gGameProgress.ParseScores(reinterpret_cast<const unsigned char*>(scores.data()),
                                  static_cast<unsigned int>(scores.size()));
    }

    // The pointer borrows the string's own buffer, so the string must outlive the call and stay
    // unchanged; pass Length of the same string with it.
    const unsigned char* Bytes(const std::string& text) { return reinterpret_cast<const unsigned char*>(text.data()); }
    unsigned int Length(const std::string& text) { return static_cast<unsigned int>(text.size()); }

    class CorvelSearchTablesTest : public CorvelTest { };
}

TEST_F(CorvelSearchTablesTest, PagesGrantTheirScoreEventsAndFlags)
{
    // A null flag means the page sets none of the table's flags. Score and flag are independent:
    // Chalice.html scores without a flag, while RA.html sets a flag without scoring. The two floor
    // plan rows differ only in case and must behave the same.
    struct Row { const char* page; const char* flag; bool scores; };
    const Row rows[] = {
        { "Vampire.html", "Vampire", true }, { "Chalice.html", nullptr, true },
        { "Quaternity.html", "Quaternity", true }, { "StCorrand.html", "StCorrand", true },
        { "Archeon.html", "Archeon", true }, { "Velgoth.html", "Velgoth", true },
        { "Chessboard.html", "Chessboard", true }, { "Duality.html", "Duality", true },
        { "Aldemar.html", "Aldemar", true }, { "StDorwen.html", "StDorwen", true },
        { "TempleEntry.html", "AldemarTemple", true }, { "TEMPLEFLOORPLAN.HTML", "TempleFloorplan", true },
        { "templefloorplan.html", "TempleFloorplan", true }, { "Soul.html", "Soul", true },
        { "Hexagram.html", "Hexagram", true }, { "seal.HTML", "Seal", true }, { "RA.html", "RA", false },
        { "AlchemyTiltedSquare.html", "AlchemyTiltedSquare", false },
        // Whole names only: no ending, a shortened ending, or a page of neither table.
        { "Vampire", nullptr, false }, { "Vampire.htm", nullptr, false }, { "Other.html", nullptr, false },
    };
    CorvelSearch search;
    EXPECT_EQ(search.GetPageScoreEvents().size(), 15u);
    EXPECT_EQ(search.GetPageFlags().size(), 16u);
    for(const Row& row : rows)
    {
        SCOPED_TRACE(row.page);
        // Starts each row from empty progress, so an expected score of 1 can only come from this
        // page. The reset has to precede ParseScores, since the assignment overwrites what
        // gGameProgress held.
        gGameProgress = GameProgress();
        ParseScores(kPageScores);
        search.TriggerWebPageEvents(row.page);
        EXPECT_EQ(gGameProgress.GetScore(), row.scores ? 1 : 0);
        // Exactly the row's flag among all the table's flags.
        for(const Row& other : rows)
        {
            if(other.flag != nullptr)
            {
                // Compares flag text, not row position, because both floor plan rows name
                // TempleFloorplan. The null test comes first so that std::string is never built
                // from a null pointer.
                EXPECT_EQ(gGameProgress.GetFlag(other.flag), row.flag != nullptr && std::string(row.flag) == other.flag)
                    << other.flag;
            }
        }
        // A second showing adds nothing.
        search.TriggerWebPageEvents(row.page);
        EXPECT_EQ(gGameProgress.GetScore(), row.scores ? 1 : 0);
    }
    EXPECT_EQ(search.GetPageScoreEvents().at("TempleFloorPlan.html"), "e_corvel_analysis_send_email_for_floor_plan");
}

TEST_F(CorvelSearchTablesTest, SearchTermsComeFromTextKeysOnly)
{
    CorvelSearch search;
    // The key is matched by exact case, so "Text=" adds nothing, although the terms themselves are
    // found in any case. Repeated "text" lines in one section add up.
    const std::string table = "[Vampire.html]\ntext=vampire,Vampires, bloodsucker,,undead\n"
                              "Text=notaterm\nother=also not\n"
                              "[Seal.html]\ntext=seal\ntext=solomon\n"
                              "[Undead.html]\ntext=UNDEAD\n";
    search.ParseSearchTerms(Bytes(table), Length(table));
    const CorvelSearch::StringMap& terms = search.GetSearchTerms();
    EXPECT_EQ(terms.at("VAMPIRE"), "Vampire.html");
    EXPECT_EQ(terms.at("vampires"), "Vampire.html");
    // Terms keep their spaces, and an empty term is a term.
    EXPECT_EQ(terms.at(" bloodsucker"), "Vampire.html");
    EXPECT_EQ(terms.count("bloodsucker"), 0u);
    EXPECT_EQ(terms.at(""), "Vampire.html");
    EXPECT_EQ(terms.at("solomon"), "Seal.html");
    EXPECT_EQ(terms.at("seal"), "Seal.html");
    // A later section's term replaces an earlier one in any case.
    EXPECT_EQ(terms.at("undead"), "Undead.html");
    EXPECT_EQ(terms.count("notaterm"), 0u);
    EXPECT_EQ(terms.count("also not"), 0u);
    // Five terms from the first line (vampire, Vampires, " bloodsucker", the empty one, undead)
    // plus seal and solomon make 7; UNDEAD replaces an entry instead of adding one.
    EXPECT_EQ(terms.size(), 7u);
}

TEST_F(CorvelSearchTablesTest, DialogueTriggersPlayOnceWhenTheirConditionsHold)
{
    LogStreamsToStdout logs({ "Actions" });
    CorvelSearch search;
    // Unlike the search term table, keys here work in either case: "me", "flags" and "flag" in the
    // Seal section count the same as their capitalised forms.
    const std::string table = "[Soul.html]\nME=0AA1\nLSR=3\nLSRMax=5\nFlag=SoulTalk\n"
                              "[Seal.html]\nme=0AA2\nflags=!Seal\nflag=SealTalk\n"
                              "[Duality.html]\nME=0AA3\nFlags=Soul,!Seal\nFlag=DualTalk\n"
                              "[Quiet.html]\nFlag=QuietDone\n"
                              "[Bad.html]\nME=X\"); Quit(\"\nFlag=BadDone\n";
    search.ParseDialogueTriggers(Bytes(table), Length(table));
    const CorvelSearch::DialogueTrigger& soul = search.GetDialogueTriggers().at("soul.html");
    EXPECT_EQ(soul.dialogueId, "0AA1");
    EXPECT_EQ(soul.minLSRStep, 3);
    EXPECT_EQ(soul.maxLSRStep, 5);
    EXPECT_EQ(soul.doneFlag, "SoulTalk");
    EXPECT_EQ(search.GetDialogueTriggers().at("Duality.html").requiredFlags, (std::vector<std::string>{ "Soul", "!Seal" }));
    // With no LSR line the lower bound stays at -1, which no flag count can fall below.
    EXPECT_EQ(search.GetDialogueTriggers().at("Quiet.html").minLSRStep, -1);

    // Shows a page with all its effects, page flags included, and returns the dialogue ids started
    // by this showing alone.
    auto show = [&search](const std::string& page)
    {
        StdoutCapture capture;
        search.TriggerWebPageEvents(page);
        // Each dialogue ends at once here (no dialogue data), so the next one can start.
        return StartedDialogueIds(capture.Stop());
    };
    // Sets the first count flags and clears the rest, so a call does not depend on the one before
    // it.
    auto setZodiac = [](int count)
    {
        for(int i = 0; i < CorvelUtil::kZodiacFlagCount; ++i)
        {
            if(i < count)
            {
                gGameProgress.mGameFlags.Set(CorvelUtil::kZodiacFlags[i]);
            }
            else
            {
                gGameProgress.mGameFlags.Clear(CorvelUtil::kZodiacFlags[i]);
            }
        }
    };

    // Bounds 3 to 5 on the number of zodiac flags.
    for(int count : { 0, 2, 6, 13 })
    {
        setZodiac(count);
        EXPECT_TRUE(show("Soul.html").empty()) << count;
        EXPECT_FALSE(gGameProgress.GetFlag("SoulTalk"));
    }
    setZodiac(4);
    EXPECT_EQ(show("Soul.html"), std::vector<std::string>{ "0AA1" });
    EXPECT_TRUE(gGameProgress.GetFlag("SoulTalk"));
    // The count is still 4, so the bounds hold; SoulTalk, set by the first showing, is what stops
    // a repeat.
    EXPECT_TRUE(show("Soul.html").empty());

    // "!Seal" holds while Seal is clear; but the Seal page sets Seal itself after its dialogue.
    gGameProgress.mGameFlags.Set("Seal");
    EXPECT_TRUE(show("Seal.html").empty());
    // Toggle clears Seal here only because it is set at this point.
    gGameProgress.mGameFlags.Toggle("Seal");
    EXPECT_EQ(show("Seal.html"), std::vector<std::string>{ "0AA2" });

    // Flags tested in order; Seal is set now, so the second entry fails.
    EXPECT_TRUE(show("Duality.html").empty());
    // Clears Seal again, which showing Seal.html had set. Soul has been set since the Soul.html
    // showings, so both conditions now hold.
    gGameProgress.mGameFlags.Toggle("Seal");
    EXPECT_EQ(show("Duality.html"), std::vector<std::string>{ "0AA3" });

    // No dialogue: only the flag.
    EXPECT_TRUE(show("Quiet.html").empty());
    EXPECT_TRUE(gGameProgress.GetFlag("QuietDone"));

    // An id that is not a plain name never becomes Sheep source.
    StdoutCapture capture;
    // Pasted into a quoted script argument, this id would close the string and add a Quit call.
    // The output must therefore show the refusal and no attempt to play.
    search.TriggerWebPageEvents("Bad.html");
    const std::string output = capture.Stop();
    EXPECT_TRUE(StartedDialogueIds(output).empty());
    EXPECT_EQ(output.find("Playing NVC"), std::string::npos);
    EXPECT_NE(output.find("Refusing dialogue id"), std::string::npos);
}
