/*
 * Runs scripts that set, clear, toggle and dump the debug flags or dump the layer stack, and
 * compares the printed text and the log with exact expectations. The flags are one static set
 * shared with the engine, so the fixture puts an empty set in place for each test and restores the
 * earlier one afterwards. Within a test the flags persist from one script to the next, and the
 * expected values depend on that order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Debug.h"
#include "Layer.h"
#include "LayerManager.h"
#include "SheepAPITestSupport.h"

// Scripts reading and changing the developer debug flags and dumping them and the layers.
namespace
{
    class SheepAPIDebugTest : public SheepAPITest
    {
    protected:
        void SetUp() override
        {
            SheepAPITest::SetUp();
            mSavedFlags = Debug::sDebugFlags;
            Debug::sDebugFlags = FlagSet();
        }

        void TearDown() override
        {
            Debug::sDebugFlags = mSavedFlags;
            SheepAPITest::TearDown();
        }

        // Clears the log but not the flags, so each call sees the flags as the previous script
        // left them.
        std::string RunStatements(const std::string& statements)
        {
            gApiTestLog.clear();
            WriteScript("DEBUG", "code { Main$() { " + statements + " ApiTestRecordString(\"on\"); } }\n");
            return Run("DEBUG");
        }

        FlagSet mSavedFlags;
    };
}

TEST_F(SheepAPIDebugTest, FlagsAreSetClearedAndToggledWithoutRegardToCase)
{
    struct Case
    {
        const char* statements;
        std::vector<std::string> log;
        bool boxesAfter;
    };
    // The order of the cases matters. The fourth clears what the third set, and the fifth clears a
    // flag that is already clear. The toggles then go from 0 to 1, from 1 through 0 back to 1, and
    // from 1 to 0.
    const std::vector<Case> cases = {
        { "ApiTestRecordInt(GetDebugFlag(\"ShowBoundingBoxes\"));", { "int:0" }, false },
        { "SetDebugFlag(\"showboundingboxes\"); ApiTestRecordInt(GetDebugFlag(\"ShowBoundingBoxes\"));", { "int:1" }, true },
        { "SetDebugFlag(\"ShowBoundingBoxes\"); ApiTestRecordInt(GetDebugFlag(\"SHOWBOUNDINGBOXES\"));", { "int:1" }, true },
        { "ClearDebugFlag(\"ShowBoundingBoxes\"); ApiTestRecordInt(GetDebugFlag(\"showboundingboxes\"));", { "int:0" }, false },
        { "ClearDebugFlag(\"ShowBoundingBoxes\"); ApiTestRecordInt(GetDebugFlag(\"ShowBoundingBoxes\"));", { "int:0" }, false },
        { "ToggleDebugFlag(\"ShowBoundingBoxes\"); ApiTestRecordInt(GetDebugFlag(\"ShowBoundingBoxes\"));", { "int:1" }, true },
        { "ToggleDebugFlag(\"showBoundingBoxes\"); ToggleDebugFlag(\"ShowBoundingBoxes\"); "
          "ApiTestRecordInt(GetDebugFlag(\"ShowBoundingBoxes\"));", { "int:1" }, true },
        { "ToggleDebugFlag(\"ShowBoundingBoxes\"); ApiTestRecordInt(GetDebugFlag(\"ShowBoundingBoxes\"));", { "int:0" }, false },
        // An empty name is a flag like any other.
        { "SetDebugFlag(\"\"); ApiTestRecordInt(GetDebugFlag(\"\")); ClearDebugFlag(\"\"); ApiTestRecordInt(GetDebugFlag(\"\"));",
          { "int:1", "int:0" }, false },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        EXPECT_EQ(RunStatements(c.statements), "");
        std::vector<std::string> log = c.log;
        // RunStatements appends a call that records "on" to every script, so the expected log
        // needs it as its last entry.
        log.push_back("string:on");
        EXPECT_EQ(gApiTestLog, log);
        // The engine reads the same flags the scripts change.
        EXPECT_EQ(Debug::sDebugFlags.Get("ShowBoundingBoxes"), c.boxesAfter);
    }
}

TEST_F(SheepAPIDebugTest, DumpDebugFlagsListsTheSetFlagsAsFirstNamed)
{
    EXPECT_EQ(RunStatements("DumpDebugFlags();"), "Dumping debug flags...\n\n");

    // Both spellings name one flag, so a single line is printed, and it keeps the spelling that
    // was used first.
    EXPECT_EQ(RunStatements("SetDebugFlag(\"showwalkerpaths\"); SetDebugFlag(\"ShowWalkerPaths\"); DumpDebugFlags();"),
              "Dumping debug flags...\n\nflag \"showwalkerpaths\" is true\n\n");

    // Two flags come in the set's own order.
    const std::string printed = RunStatements("SetDebugFlag(\"DrawDebugShapesOverGeometry\"); DumpDebugFlags();");
    // Searching backwards from position 0 can only match at the very start, so this tests that the
    // text begins with the header.
    EXPECT_EQ(printed.rfind("Dumping debug flags...\n\n", 0), 0u) << printed;
    EXPECT_NE(printed.find("flag \"showwalkerpaths\" is true\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("flag \"DrawDebugShapesOverGeometry\" is true\n"), std::string::npos) << printed;
    // The order of the two lines is left open, so the total length is compared instead. Together
    // with the searches above it rules out extra flags or text.
    EXPECT_EQ(printed.size(), std::string("Dumping debug flags...\n\n\n").size() +
                                  std::string("flag \"showwalkerpaths\" is true\n").size() +
                                  std::string("flag \"DrawDebugShapesOverGeometry\" is true\n").size());
}

TEST_F(SheepAPIDebugTest, DumpLayerStackNumbersTheLayersFromTheTop)
{
    // The name is read from the manager, so the expected text does not depend on what the bottom
    // layer is called.
    const std::string bottom = gLayerManager.GetLayers().front()->GetName();
    ASSERT_EQ(gLayerManager.GetLayers().size(), 1u);
    EXPECT_EQ(RunStatements("DumpLayerStack();"),
              "Dumping layer info...\nLayer 0 (" + bottom + "): ambient='do not save' rect={0, 0, 1024, 768}\n");

    Layer top("ApiDebugLayer");
    gLayerManager.PushLayer(&top);
    const std::string printed = RunStatements("DumpLayerStack();");
    // The manager was given the address of a local layer, so it is popped before the check and
    // before the layer goes out of scope.
    gLayerManager.PopLayer(&top);
    // Numbering starts at the top, so the pushed layer takes 0 and the layer that was 0 before
    // becomes 1.
    EXPECT_EQ(printed, "Dumping layer info..."
                       "\nLayer 0 (ApiDebugLayer): ambient='do not save' rect={0, 0, 1024, 768}"
                       "\nLayer 1 (" + bottom + "): ambient='do not save' rect={0, 0, 1024, 768}\n");
}
