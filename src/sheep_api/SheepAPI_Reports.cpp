/*
 * Lets scripts write to the report streams and set them up. The print functions turn their value
 * into text and log it, either to the script stream or, in the variants ending in X, to a stream
 * the script names. The setup functions pass the stream's name on to gReportManager, which holds
 * the streams' settings. Several others only accept their arguments and return, so that scripts
 * calling them still run.
 */
#include "SheepAPI.h"

#include <cstdint>
#include <cstdio>

#include "ReportManager.h"

// System functions for report streams.

namespace
{
    // Shared by the print functions that take no stream name, so their lines end up together.
    const char* const kScriptStream = "SheepScript";

    std::string FloatText(float value)
    {
        // Large enough for any finite float: the largest has 39 digits before the point, and with
        // a sign, the point, six decimals and the terminator that makes 48 characters.
        char text[64];
        // %f writes six decimals, so 1.5 becomes "1.500000" and 0.0000001 becomes "0.000000".
        std::snprintf(text, sizeof(text), "%f", static_cast<double>(value));
        return text;
    }

    // Writes at least two upper-case digits and more where needed, without a 0x prefix: 10 gives
    // "0A", 255 gives "FF" and 256 gives "100".
    std::string HexText(int value)
    {
        char text[16];
        // The cast to uint32_t maps a negative number to its 32-bit pattern, so -1 prints as
        // "FFFFFFFF". The outer cast gives %X the unsigned int it expects. Eight digits and the
        // terminator fit easily in the 16 characters.
        std::snprintf(text, sizeof(text), "%02X", static_cast<unsigned int>(static_cast<uint32_t>(value)));
        return text;
    }
}

static int PrintFloat(float value)
{
    gReportManager.Log(kScriptStream, FloatText(value));
    return 0;
}
static Value PrintFloat(const Value& value)
{
    return PrintFloat(value.GetFloat());
}
RegFunc1(PrintFloat, SheepVoid, SheepFloat, false, true);

// Same text as PrintFloat, but the script chooses the stream. The name is used as given, with no
// check here.
static int PrintFloatX(const std::string& stream, float value)
{
    gReportManager.Log(stream, FloatText(value));
    return 0;
}
static Value PrintFloatX(const Value& stream, const Value& value)
{
    return PrintFloatX(stream.GetString(), value.GetFloat());
}
RegFunc2(PrintFloatX, SheepVoid, SheepString, SheepFloat, false, true);

static int PrintInt(int value)
{
    // Plain decimal with a minus sign where needed, so -1 prints as "-1" here and as "FFFFFFFF" in
    // PrintIntHex.
    gReportManager.Log(kScriptStream, std::to_string(value));
    return 0;
}
static Value PrintInt(const Value& value)
{
    return PrintInt(value.GetInt());
}
RegFunc1(PrintInt, SheepVoid, SheepInt, false, true);

static int PrintIntX(const std::string& stream, int value)
{
    gReportManager.Log(stream, std::to_string(value));
    return 0;
}
static Value PrintIntX(const Value& stream, const Value& value)
{
    return PrintIntX(stream.GetString(), value.GetInt());
}
RegFunc2(PrintIntX, SheepVoid, SheepString, SheepInt, false, true);

// Shares HexText with PrintIntHexX, so a number looks the same on either stream.
static int PrintIntHex(int value)
{
    gReportManager.Log(kScriptStream, HexText(value));
    return 0;
}
static Value PrintIntHex(const Value& value)
{
    return PrintIntHex(value.GetInt());
}
RegFunc1(PrintIntHex, SheepVoid, SheepInt, false, true);

static int PrintIntHexX(const std::string& stream, int value)
{
    gReportManager.Log(stream, HexText(value));
    return 0;
}
static Value PrintIntHexX(const Value& stream, const Value& value)
{
    return PrintIntHexX(stream.GetString(), value.GetInt());
}
RegFunc2(PrintIntHexX, SheepVoid, SheepString, SheepInt, false, true);

// The text is handed on as it is. It is not used as a format string here, so a percent sign needs
// no escaping.
static int PrintString(const std::string& text)
{
    gReportManager.Log(kScriptStream, text);
    return 0;
}
static Value PrintString(const Value& text)
{
    return PrintString(text.GetString());
}
RegFunc1(PrintString, SheepVoid, SheepString, false, true);

static int PrintStringX(const std::string& stream, const std::string& text)
{
    gReportManager.Log(stream, text);
    return 0;
}
static Value PrintStringX(const Value& stream, const Value& text)
{
    return PrintStringX(stream.GetString(), text.GetString());
}
RegFunc2(PrintStringX, SheepVoid, SheepString, SheepString, false, true);

// Scripts may clear a stream's content and outputs but not add them back: no script names
// a content or output bit, so these keep their signatures and change nothing.
static int AddStreamContent(const std::string&, const std::string&)
{
    return 0;
}
// Still unpacks both arguments, although the function it calls ignores them. The other functions
// without effect in this group do the same.
static Value AddStreamContent(const Value& stream, const Value& content)
{
    return AddStreamContent(stream.GetString(), content.GetString());
}
RegFunc2(AddStreamContent, SheepVoid, SheepString, SheepString, false, true);

// Unlike its Add and Remove neighbours, this one does reach the report manager.
static int ClearStreamContent(const std::string& stream)
{
    gReportManager.ClearStreamContent(stream);
    return 0;
}
static Value ClearStreamContent(const Value& stream)
{
    return ClearStreamContent(stream.GetString());
}
RegFunc1(ClearStreamContent, SheepVoid, SheepString, false, true);

// Does nothing, for the reason given at AddStreamContent. To drop content, a script has to clear
// all of it with ClearStreamContent.
static int RemoveStreamContent(const std::string&, const std::string&)
{
    return 0;
}
static Value RemoveStreamContent(const Value& stream, const Value& content)
{
    return RemoveStreamContent(stream.GetString(), content.GetString());
}
RegFunc2(RemoveStreamContent, SheepVoid, SheepString, SheepString, false, true);

// Accepted and ignored, so an output cleared with ClearStreamOutput cannot be restored through
// this function.
static int AddStreamOutput(const std::string&, const std::string&)
{
    return 0;
}
static Value AddStreamOutput(const Value& stream, const Value& output)
{
    return AddStreamOutput(stream.GetString(), output.GetString());
}
RegFunc2(AddStreamOutput, SheepVoid, SheepString, SheepString, false, true);

static int ClearStreamOutput(const std::string& stream)
{
    gReportManager.ClearStreamOutput(stream);
    return 0;
}
static Value ClearStreamOutput(const Value& stream)
{
    return ClearStreamOutput(stream.GetString());
}
RegFunc1(ClearStreamOutput, SheepVoid, SheepString, false, true);

// Ignores both arguments; a single output cannot be taken off a stream from a script.
static int RemoveStreamOutput(const std::string&, const std::string&)
{
    return 0;
}
static Value RemoveStreamOutput(const Value& stream, const Value& output)
{
    return RemoveStreamOutput(stream.GetString(), output.GetString());
}
RegFunc2(RemoveStreamOutput, SheepVoid, SheepString, SheepString, false, true);

// Undone by EnableStream with the same stream name.
static int DisableStream(const std::string& stream)
{
    gReportManager.DisableStream(stream);
    return 0;
}
static Value DisableStream(const Value& stream)
{
    return DisableStream(stream.GetString());
}
RegFunc1(DisableStream, SheepVoid, SheepString, false, true);

static int EnableStream(const std::string& stream)
{
    gReportManager.EnableStream(stream);
    return 0;
}
static Value EnableStream(const Value& stream)
{
    return EnableStream(stream.GetString());
}
RegFunc1(EnableStream, SheepVoid, SheepString, false, true);

// There are no report graphs to show or hide.
static int HideReportGraph(const std::string&)
{
    return 0;
}
static Value HideReportGraph(const Value& graph)
{
    return HideReportGraph(graph.GetString());
}
RegFunc1(HideReportGraph, SheepVoid, SheepString, false, true);

static int ShowReportGraph(const std::string&)
{
    return 0;
}
static Value ShowReportGraph(const Value& graph)
{
    return ShowReportGraph(graph.GetString());
}
RegFunc1(ShowReportGraph, SheepVoid, SheepString, false, true);

// Accepts a stream and an action but uses neither, so the stream behaves as it did before the
// call.
static int SetStreamAction(const std::string&, const std::string&)
{
    return 0;
}
static Value SetStreamAction(const Value& stream, const Value& action)
{
    return SetStreamAction(stream.GetString(), action.GetString());
}
RegFunc2(SetStreamAction, SheepVoid, SheepString, SheepString, false, true);

// Passes the file name on as given. Nothing is opened or checked at this point in the code.
static int SetStreamFilename(const std::string& stream, const std::string& fileName)
{
    gReportManager.SetStreamFilename(stream, fileName);
    return 0;
}
static Value SetStreamFilename(const Value& stream, const Value& fileName)
{
    return SetStreamFilename(stream.GetString(), fileName.GetString());
}
RegFunc2(SetStreamFilename, SheepVoid, SheepString, SheepString, false, true);

static int SetStreamFileTruncate(const std::string& stream, int truncate)
{
    // Scripts have no bool here, so the flag comes as an int: 0 means no truncation and any other
    // value means truncation.
    gReportManager.SetStreamFileTruncate(stream, truncate != 0);
    return 0;
}
static Value SetStreamFileTruncate(const Value& stream, const Value& truncate)
{
    return SetStreamFileTruncate(stream.GetString(), truncate.GetInt());
}
RegFunc2(SetStreamFileTruncate, SheepVoid, SheepString, SheepInt, false, true);
