#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RQ3UI.h"
#include "SceneTestAccess.h"
#include "SheepAPITestSupport.h"
#include "ShownCaptions.h"

// Scripts putting captions on the screen.
namespace
{
    class SheepAPIDialogueTest : public SheepAPITest
    {
    protected:
        // The captions on the screen, as "speaker: text".
        static std::vector<std::string> NewCaptions() { return ShownCaptions::Lines(); }

        ShownCaptions mShownCaptions { game };
    };
}

TEST_F(SheepAPIDialogueTest, CaptionsAreQueuedForTheirSpeakers)
{
    WriteScript("TALK", R"(code { Main$() {
        AddCaptionDefault("A sign reads: closed.");
        SetDefaultDialogueCamera("Nowhere");
        AddCaptionVoiceOver("Meanwhile...");
        ApiTestRecordString("on");
    } }
)");
    EXPECT_EQ(Run("TALK"), "");
    EXPECT_EQ(NewCaptions(), (std::vector<std::string>{ "NOTLISTED: A sign reads: closed.", "VOICEOVER: Meanwhile..." }));
    EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:on" });
}

// The ego's captions go under the noun of whoever is the ego now; clearing empties the queue.
TEST_F(SheepAPIDialogueTest, EgoCaptionsAndClearing)
{
    gRQ3UI.HideAllCaptions();
    WriteScript("TALK", R"(code {
        Clear$() { ClearCaptionText(); ApiTestRecordString("on"); }
        Ego$() { AddCaptionEgo("Where is everyone?"); AddCaptionDefault("Silence."); }
    }
)");
    // Nothing was ever added: nothing to clear.
    EXPECT_EQ(Run("TALK", "Clear$"), "");
    EXPECT_TRUE(NewCaptions().empty());

    for(const char* ego : { "Nadia", "Rowan" })
    {
        SceneTestAccess::SetEgoName(ego);
        EXPECT_EQ(Run("TALK", "Ego$"), "");
    }
    SceneTestAccess::SetEgoName("");
    EXPECT_EQ(NewCaptions(), (std::vector<std::string>{ "Nadia: Where is everyone?", "NOTLISTED: Silence.",
                                                        "Rowan: Where is everyone?", "NOTLISTED: Silence." }));
    EXPECT_EQ(Run("TALK", "Clear$"), "");
    EXPECT_TRUE(NewCaptions().empty());
    EXPECT_EQ(gApiTestLog, (std::vector<std::string>{ "string:on", "string:on" }));
}
