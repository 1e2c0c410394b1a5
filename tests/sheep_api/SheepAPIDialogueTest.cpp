#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RQ3UI.h"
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
            std::vector<std::string> captions;
            const std::vector<RQ3UI::Caption>& all = gRQ3UI.GetCaptions();
            for(size_t i = mCaptionsBefore; i < all.size(); ++i)
            {
                captions.push_back(all[i].speaker + ": " + all[i].caption);
            }
            return captions;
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
