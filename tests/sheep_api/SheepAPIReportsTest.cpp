/*
 * Runs short scripts that print to report streams and change their settings, and compares what
 * reaches standard output with exact text. The fixture wraps the statements under test in a
 * script, lets kOut print while it runs, and ends the script with a marker in gApiTestLog, so a
 * script that stops early is noticed even when it printed the right text. The log and the finished
 * count add up over runs, so a test with a second run through RunStatements clears both first.
 * Stream settings live in the global gReportManager and outlast the script that changed them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReportManager.h"
#include "SheepAPITestSupport.h"
#include "TestSupport.h"

// Scripts printing to report streams and changing their settings.
namespace
{
    // A stream of the tests' own, printing its text alone to standard output while a run lasts.
    const char* const kOut = "ApiReportsOut";

    class SheepAPIReportsTest : public SheepAPITest
    {
    protected:
        void TearDown() override
        {
            // The disabling test ends with this stream switched off in the global manager, so it
            // is switched on again here for whatever runs next.
            gReportManager.EnableStream("SheepScript");
            SheepAPITest::TearDown();
        }

        // Runs the statements with kOut printing; returns what every watched stream printed.
        std::string RunStatements(const std::string& statements)
        {
            // The marker comes after the statements under test, so it is recorded only when the
            // script got past them.
            WriteScript("REPORTS", "code { Main$() { " + statements + " ApiTestRecordString(\"on\"); } }\n");
            // Must be alive while the script runs: kOut prints through it, and it ends with this
            // function.
            LogStreamsToStdout out({ kOut });
            const std::string printed = Run("REPORTS");
            // An exact match on one entry: the log has to be empty and finished has to be 0 when
            // this function is called.
            EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:on" });
            EXPECT_EQ(finished, 1);
            return printed;
        }
    };
}

TEST_F(SheepAPIReportsTest, NumbersAndTextsAreFormattedForTheirStream)
{
    struct Case { std::string statements; std::string printed; };
    // Floats get six decimals, also when given as the integer 3. Hex is upper case with at least
    // two digits: 10 gives 0A, 4096 gives 1000, and -1 gives its 32-bit pattern FFFFFFFF. Text is
    // no format string, so %s and %d come out as written.
    const std::vector<Case> cases = {
        { "PrintInt(-42); PrintInt(0); PrintInt(2147483647);", "-42\n0\n2147483647\n" },
        { "PrintFloat(2.5); PrintFloat(-0.125); PrintFloat(3);", "2.500000\n-0.125000\n3.000000\n" },
        { "PrintIntHex(255); PrintIntHex(10); PrintIntHex(0); PrintIntHex(4096); PrintIntHex(-1);",
          "FF\n0A\n00\n1000\nFFFFFFFF\n" },
        { "PrintString(\"Hello, %s %d world\"); PrintString(\"\");", "Hello, %s %d world\n\n" },
        // The X forms find their stream by name without regard to case.
        { std::string("PrintIntX(\"apireportsout\", 7); PrintFloatX(\"APIREPORTSOUT\", 0.5); ") +
              "PrintIntHexX(\"" + kOut + "\", 171); PrintStringX(\"" + kOut + "\", \"done\");",
          "7\n0.500000\nAB\ndone\n" },
        { "PrintStringX(\"sheepscript\", \"same stream\");", "same stream\n" },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        gApiTestLog.clear();
        finished = 0;
        EXPECT_EQ(RunStatements(c.statements), c.printed);
    }
}

TEST_F(SheepAPIReportsTest, AStreamNobodyUsedPrintsNothing)
{
    const std::string fresh = "ApiReportsFresh";
    EXPECT_EQ(RunStatements("PrintStringX(\"" + fresh + "\", \"lost\"); PrintIntX(\"\", 5);"), "");
    // Looked up after the run: the stream is enabled, so the text was lost for want of an output,
    // not because the stream was off.
    const ReportStream& stream = gReportManager.GetOrCreateStream(fresh);
    EXPECT_TRUE(stream.IsEnabled());
    EXPECT_EQ(stream.GetOutput(), 0u);
}

TEST_F(SheepAPIReportsTest, DisablingAStreamSilencesItUntilEnabled)
{
    // Being disabled drops the text for good: "hidden" and 1 do not appear once the stream is
    // enabled again, under another spelling.
    EXPECT_EQ(RunStatements("DisableStream(\"SheepScript\"); PrintString(\"hidden\"); PrintInt(1); "
                            "EnableStream(\"sheepSCRIPT\"); PrintString(\"shown\");"),
              "shown\n");
    EXPECT_TRUE(gReportManager.GetOrCreateStream("SheepScript").IsEnabled());

    gApiTestLog.clear();
    finished = 0;
    EXPECT_EQ(RunStatements("DisableStream(\"SheepScript\"); PrintString(\"hidden\");"), "");
    // The setting stays after the script has ended; TearDown undoes it.
    EXPECT_FALSE(gReportManager.GetOrCreateStream("SheepScript").IsEnabled());
}

// Scripts take a stream's outputs and content away for good: nothing they call gives them back.
TEST_F(SheepAPIReportsTest, ClearedOutputsAndContentStayCleared)
{
    const std::string out = kOut;
    WriteScript("REPORTS", "code { Main$() {"
                           " PrintStringX(\"" + out + "\", \"before\");"
                           " ClearStreamOutput(\"apireportsout\");"
                           " AddStreamOutput(\"" + out + "\", \"stdout\"); AddStreamOutput(\"" + out + "\", \"all\");"
                           " RemoveStreamOutput(\"" + out + "\", \"stdout\");"
                           " PrintStringX(\"" + out + "\", \"after\"); } }\n");
    {
        // Each of the two blocks makes its own, which gives the stream its standard output back
        // after the first script cleared it. The second run is therefore silent because of its
        // content alone.
        LogStreamsToStdout streams({ kOut });
        EXPECT_EQ(Run("REPORTS"), "before\n");
        EXPECT_EQ(gReportManager.GetOrCreateStream(kOut).GetOutput(), 0u);
    }

    WriteScript("REPORTS", "code { Main$() {"
                           " ClearStreamContent(\"" + out + "\");"
                           " AddStreamContent(\"" + out + "\", \"content\"); AddStreamContent(\"" + out + "\", \"ALL\");"
                           " AddStreamContent(\"" + out + "\", \"nonsense\"); RemoveStreamContent(\"" + out + "\", \"all\");"
                           " PrintStringX(\"" + out + "\", \"empty\"); } }\n");
    {
        LogStreamsToStdout streams({ kOut });
        EXPECT_EQ(Run("REPORTS"), "");
        const ReportStream& stream = gReportManager.GetOrCreateStream(kOut);
        EXPECT_EQ(stream.GetContent(), 0u);
        EXPECT_EQ(stream.GetOutput(), ReportStream::kOutputStdout);
    }
}

TEST_F(SheepAPIReportsTest, FileSettingsAreStoredAndTheRestChangesNothing)
{
    const std::string name = "ApiReportsFile";
    // A reference to the live stream, so the checks below see what the scripts changed, while the
    // next three values are copies from before.
    const ReportStream& stream = gReportManager.GetOrCreateStream(name);
    const ReportAction action = stream.GetAction();
    const ReportOutput output = stream.GetOutput();
    const ReportContent content = stream.GetContent();

    // Any number but 0 turns truncation on, here 7; the second run turns it off with 0. The
    // action, output and content requests are accepted without a message and leave the copied
    // values true.
    EXPECT_EQ(RunStatements("SetStreamFilename(\"" + name + "\", \"scripts.log\"); "
                            "SetStreamFileTruncate(\"APIREPORTSFILE\", 7); "
                            "SetStreamAction(\"" + name + "\", \"error\"); "
                            "ShowReportGraph(\"frames\"); HideReportGraph(\"\"); "
                            "AddStreamOutput(\"" + name + "\", \"console\"); "
                            "AddStreamContent(\"" + name + "\", \"date\");"),
              "");
    EXPECT_EQ(stream.GetFilename(), "scripts.log");
    EXPECT_TRUE(stream.GetFileTruncate());
    EXPECT_EQ(stream.GetAction(), action);
    EXPECT_EQ(stream.GetOutput(), output);
    EXPECT_EQ(stream.GetContent(), content);

    gApiTestLog.clear();
    finished = 0;
    EXPECT_EQ(RunStatements("SetStreamFileTruncate(\"" + name + "\", 0);"), "");
    EXPECT_FALSE(stream.GetFileTruncate());
}
