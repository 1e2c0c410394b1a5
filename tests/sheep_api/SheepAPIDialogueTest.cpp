#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RQ3UI.h"
#include "SceneTestAccess.h"
#include "SheepAPITestSupport.h"

// Scripts putting captions on the screen.
namespace
{
    class SheepAPIDialogueTest : public SheepAPITest
    {
    protected:
        // The captions queued since the test began, as "speaker: text".
        std::vector<std::string> NewCaptions() const
        {
            return CaptionsSince(mCaptionsBefore);
        }

        size_t mCaptionsBefore = gRQ3UI.GetCaptions().size();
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
    mCaptionsBefore = 0;
    WriteScript("TALK", R"(code {
        Clear$() { ClearCaptionText(); ApiTestRecordString("on"); }
        Ego$() { AddCaptionEgo("Where is everyone?"); AddCaptionDefault("Silence."); }
    }
)");
    // Nothing was ever added: nothing to clear.
    EXPECT_EQ(Run("TALK", "Clear$"), "");
    EXPECT_TRUE(gRQ3UI.GetCaptions().empty());

    for(const char* ego : { "Nadia", "Rowan" })
    {
        SceneTestAccess::SetEgoName(ego);
        EXPECT_EQ(Run("TALK", "Ego$"), "");
    }
    SceneTestAccess::SetEgoName("");
    EXPECT_EQ(NewCaptions(), (std::vector<std::string>{ "Nadia: Where is everyone?", "NOTLISTED: Silence.",
                                                        "Rowan: Where is everyone?", "NOTLISTED: Silence." }));
    EXPECT_EQ(Run("TALK", "Clear$"), "");
    EXPECT_TRUE(gRQ3UI.GetCaptions().empty());
    EXPECT_EQ(gApiTestLog, (std::vector<std::string>{ "string:on", "string:on" }));
}
