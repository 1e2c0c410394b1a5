/*
 * Feeds short text scripts to InputScript::Parse and checks either the command list it builds or
 * the error text it hands back. A script has one command per line: a frame number, a command name,
 * then its arguments. Parse returns true and GetCommands gives the commands in the order they are
 * due, not the order written; for a bad line it returns false and fills the error string.
 * Arguments stay strings, numbers included, so the expected values are compared as text. Each test
 * parses into its own script object, so no state passes between tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "InputScript.h"

TEST(InputScript, ReadsCommandsInFrameOrder)
{
    InputScript script;
    std::string error;
    // The frame 20 line is written first on purpose, so that a parser keeping the written order
    // would fail the checks below.
    ASSERT_TRUE(script.Parse("# a comment\n"
                             "\n"
                             "20 key F4\n"
                             "5 action PAINTING LOOK\n"
                             "5   print   flag CSE_PaintingSeen\n"
                             "7 key D 4\n"
                             "9 click 320 240 12\n"
                             "9 print inventory\n"
                             "11 print ego\n"
                             "11 idle\n"
                             "12 print frames\n",
                             error)) << error;
    const auto& commands = script.GetCommands();
    // Eleven lines give nine commands, because the comment and the blank line add none. This is an
    // ASSERT since the checks below index up to 8, which a shorter list would not hold.
    ASSERT_EQ(commands.size(), 9u);
    // Sorted by frame, lines of one frame in their order.
    EXPECT_EQ(commands[0].frame, 5u);
    EXPECT_EQ(commands[0].name, "action");
    EXPECT_EQ(commands[0].arguments, (std::vector<std::string> { "PAINTING", "LOOK" }));
    EXPECT_EQ(commands[1].name, "print");
    // A run of spaces counts as one separator, so no empty arguments appear.
    EXPECT_EQ(commands[1].arguments, (std::vector<std::string> { "flag", "CSE_PaintingSeen" }));
    EXPECT_EQ(commands[2].arguments, (std::vector<std::string> { "D", "4" }));
    EXPECT_EQ(commands[3].name, "click");
    EXPECT_EQ(commands[3].arguments, (std::vector<std::string> { "320", "240", "12" }));
    EXPECT_EQ(commands[4].arguments, (std::vector<std::string> { "inventory" }));
    EXPECT_EQ(commands[5].frame, 11u);
    EXPECT_EQ(commands[5].arguments, (std::vector<std::string> { "ego" }));
    EXPECT_EQ(commands[6].name, "idle");
    EXPECT_TRUE(commands[6].arguments.empty());
    EXPECT_EQ(commands[7].frame, 12u);
    EXPECT_EQ(commands[7].arguments, (std::vector<std::string> { "frames" }));
    EXPECT_EQ(commands[8].frame, 20u);
    EXPECT_EQ(commands[8].name, "key");
}

// Commands of the frames before the first scene ("t<frame>") come first, in their own order.
TEST(InputScript, FramesBeforeTheSceneComeFirst)
{
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("2 shot\n"
                             "t40 close\n"
                             "t3 key P\n"
                             "1 print location\n"
                             "t1 speed 20\n",
                             error)) << error;
    const auto& commands = script.GetCommands();
    ASSERT_EQ(commands.size(), 5u);
    EXPECT_TRUE(commands[0].beforeScene);
    EXPECT_EQ(commands[0].frame, 1u);
    EXPECT_EQ(commands[0].name, "speed");
    EXPECT_EQ(commands[0].arguments, std::vector<std::string>{ "20" });
    EXPECT_EQ(commands[1].frame, 3u);
    EXPECT_EQ(commands[1].name, "key");
    EXPECT_TRUE(commands[2].beforeScene);
    // This is the "t40" line: it precedes the plain frame 1, so beforeScene outranks the frame
    // number in the order.
    EXPECT_EQ(commands[2].name, "close");
    EXPECT_FALSE(commands[3].beforeScene);
    EXPECT_EQ(commands[3].frame, 1u);
    EXPECT_EQ(commands[4].name, "shot");
}

TEST(InputScript, RefusesBadLinesNamingTheLine)
{
    struct Case
    {
        const char* text;
        // The message without its "input script " prefix, which the loop adds.
        const char* error;
    };
    // Lines count from 1, and one bad line fails the whole script even after a good one. A wrong
    // argument count shares its message with an unknown command, while "bad arguments" means the
    // count passed but a value did not: "click 10 4 2 1" has one argument too many, "click 10 -4"
    // a negative coordinate. The print forms differ in length, so a missing or extra word there is
    // a bad argument. Speed is refused at 0 and at 1001.
    const Case cases[] = {
        { "key F4\n", "line 1: no frame number" },
        { "1 shot\n-3 shot\n", "line 2: no frame number" },
        { "12345678901 shot\n", "line 1: no frame number" },
        { "3\n", "line 1: no command" },
        { "3 jump\n", "line 1: unknown command or wrong number of arguments" },
        { "3 shot now\n", "line 1: unknown command or wrong number of arguments" },
        { "3 action LOOK\n", "line 1: unknown command or wrong number of arguments" },
        { "3 key NoSuchKey\n", "line 1: bad arguments" },
        { "3 key F5 many\n", "line 1: bad arguments" },
        { "3 key Left Nothing 2\n", "line 1: bad arguments" },
        { "3 click 10 -4\n", "line 1: bad arguments" },
        { "3 click 10 4 long\n", "line 1: bad arguments" },
        { "3 click 10 4 2 1\n", "line 1: unknown command or wrong number of arguments" },
        { "3 mouse x 4\n", "line 1: bad arguments" },
        { "3 print weather\n", "line 1: bad arguments" },
        { "3 print flag\n", "line 1: bad arguments" },
        { "3 print location now\n", "line 1: bad arguments" },
        { "3 print ego ROWAN\n", "line 1: bad arguments" },
        { "3 print score 5\n", "line 1: bad arguments" },
        { "3 print frames now\n", "line 1: bad arguments" },
        { "3 idle 20\n", "line 1: unknown command or wrong number of arguments" },
        { "t shot\n", "line 1: no frame number" },
        { "tt3 shot\n", "line 1: no frame number" },
        { "3t shot\n", "line 1: no frame number" },
        { "t3 close now\n", "line 1: unknown command or wrong number of arguments" },
        { "t1 speed\n", "line 1: unknown command or wrong number of arguments" },
        { "t1 speed 0\n", "line 1: bad arguments" },
        { "t1 speed 1001\n", "line 1: bad arguments" },
        { "t1 speed fast\n", "line 1: bad arguments" },
    };
    for(const Case& c : cases)
    {
        // Made anew for each case, so an error left by the previous one cannot satisfy the check.
        InputScript script;
        std::string error;
        EXPECT_FALSE(script.Parse(c.text, error)) << c.text;
        EXPECT_EQ(error, std::string("input script ") + c.error) << c.text;
    }
}

// The words of a key name are joined by one space into a single argument, and a number at the end
// becomes a second one: "Right   Alt 4" gives "Right Alt" and "4".
TEST(InputScript, KeyNamesMayHoldSpaces)
{
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("1 key Left Shift 12\n"
                             "2 key Left Ctrl\n"
                             "3 key Right   Alt 4\n",
                             error)) << error;
    const auto& commands = script.GetCommands();
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].arguments, (std::vector<std::string> { "Left Shift", "12" }));
    EXPECT_EQ(commands[1].arguments, (std::vector<std::string> { "Left Ctrl" }));
    EXPECT_EQ(commands[2].arguments, (std::vector<std::string> { "Right Alt", "4" }));
}
