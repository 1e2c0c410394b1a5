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
