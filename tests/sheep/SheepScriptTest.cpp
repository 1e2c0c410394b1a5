/*
 * Builds images of compiled scripts in memory, loads them into SheepScript and checks the
 * resulting tables and the printed messages. SheepAssembler supplies well-formed content, while
 * components filled in by hand go to SheepImageWriter for layouts such as unknown labels or types.
 * The last two tests cut or overwrite good images and expect the load to leave nothing behind. One
 * test also passes source text through the same Load entry point.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "SheepScript.h"
#include "SheepTestSupport.h"
#include "TestSupport.h"

namespace
{
    // Returns the text printed by the load and hands the script back through the reference,
    // replacing what it held. A test must therefore call this before it looks at the script.
    std::string LoadOutput(const std::vector<uint8_t>& image, std::unique_ptr<SheepScript>& script)
    {
        StdoutCapture capture;
        script = LoadImage(image);
        return capture.Stop();
    }

    // The sample image for the loading, truncation and header tests. "hello" is the first string
    // constant and so sits at offset 0, and X$ starts the code. Other$ is the last six bytes, a
    // PushI of five and a ReturnV of one, and LoadsEveryComponent relies on that.
    SheepAssembler SampleScript()
    {
        SheepAssembler a;
        a.AddImport("TestAddInts", SheepInt, { SheepInt, SheepInt });
        a.AddImport("TestConcat", SheepString, { SheepString, SheepString });
        a.AddIntVariable("n$", 7);
        a.AddFloatVariable("f$", 2.5f);
        a.AddStringVariable("s$");
        a.Function("X$").PushString("hello").Op(SheepInstruction::ReturnV);
        a.Function("Other$").PushI(1).Op(SheepInstruction::ReturnV);
        return a;
    }
}

TEST(SheepScript, TypeRecord)
{
    EXPECT_STREQ(SheepScript::sTypeInfo.GetName(), "SheepScript");
    EXPECT_EQ(SheepScript::sTypeInfo.GetTypeId(), GTypeInfo::HashName("SheepScript"));
    EXPECT_EQ(SheepScript::sTypeInfo.GetBaseType(), &Asset::sTypeInfo);
    EXPECT_TRUE(SheepScript::sTypeInfo.IsTypeOf(100));
    // New hands back an object that the caller owns, so the pointer goes straight into a
    // unique_ptr. The cast is needed because the result is not typed as SheepScript.
    std::unique_ptr<SheepScript> made(static_cast<SheepScript*>(SheepScript::sTypeInfo.New()));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->GetName().empty());
    EXPECT_EQ(made->GetCodeSize(), 0);
    // A script that has loaded nothing answers lookups with -1 and does not fail.
    EXPECT_EQ(made->GetFunctionOffset("X$"), -1);
}

TEST(SheepScript, IsSheepDataCompiled)
{
    // One character short of the eight-letter mark, so the length alone has to rule it out.
    const unsigned char seven[] = "RQ3Shee";
    const unsigned char eight[] = "RQ3SheepAnything";
    const unsigned char lower[] = "rq3sheep";
    EXPECT_FALSE(SheepScript::IsSheepDataCompiled(seven, 7));
    EXPECT_TRUE(SheepScript::IsSheepDataCompiled(eight, 8));
    // Bytes after the mark don't matter: the array holds 16 letters and just the first eight are
    // compared.
    EXPECT_TRUE(SheepScript::IsSheepDataCompiled(eight, 16));
    EXPECT_FALSE(SheepScript::IsSheepDataCompiled(lower, 8));
    // With length 0 the null pointer must not be read.
    EXPECT_FALSE(SheepScript::IsSheepDataCompiled(nullptr, 0));
}

TEST(SheepScript, LoadsEveryComponent)
{
    SheepAssembler a = SampleScript();
    std::unique_ptr<SheepScript> script;
    // A good image loads without printing. This call also fills script for the checks below.
    EXPECT_EQ(LoadOutput(a.BuildImage(), script), "");

    ASSERT_NE(script->GetSysImport(0), nullptr);
    EXPECT_EQ(script->GetSysImport(0)->name, "TestAddInts");
    EXPECT_EQ(script->GetSysImport(0)->returnType, SheepInt);
    EXPECT_EQ(script->GetSysImport(0)->argumentTypes, (std::vector<char>{ SheepInt, SheepInt }));
    ASSERT_NE(script->GetSysImport(1), nullptr);
    EXPECT_EQ(script->GetSysImport(1)->returnType, SheepString);
    EXPECT_EQ(script->GetSysImport(-1), nullptr);
    // With two imports the valid indexes are 0 and 1. One past either end gives null.
    EXPECT_EQ(script->GetSysImport(2), nullptr);

    ASSERT_NE(script->GetStringConst(0), nullptr);
    EXPECT_EQ(*script->GetStringConst(0), "hello");
    // Offset 1 lies inside "hello". The lookup needs the exact start of a constant and does not
    // return the rest of the text.
    EXPECT_EQ(script->GetStringConst(1), nullptr);

    const auto& variables = script->GetVariables();
    ASSERT_EQ(variables.size(), 3u);
    EXPECT_EQ(variables[0].type, SheepInt);
    EXPECT_EQ(variables[0].GetInt(), 7);
    EXPECT_EQ(variables[1].type, SheepFloat);
    EXPECT_EQ(variables[1].GetFloat(), 2.5f);
    EXPECT_EQ(variables[2].type, SheepString);
    // A string variable has no text after loading: the pointer is null, not an empty string, so
    // code that reads it has to allow for that.
    EXPECT_EQ(variables[2].text, nullptr);

    EXPECT_EQ(script->GetFunctionOffset("X$"), 0);
    // Function lookup ignores case.
    EXPECT_EQ(script->GetFunctionOffset("x$"), 0);
    EXPECT_EQ(script->GetFunctionOffset("OTHER$"), a.GetOffset() - 6);
    EXPECT_EQ(script->GetFunctionOffset("Missing$"), -1);
    ASSERT_NE(script->GetFunctionAtOffset(0), nullptr);
    EXPECT_EQ(*script->GetFunctionAtOffset(0), "X$");
    // The reverse lookup matches the start of a function, not an offset within its body.
    EXPECT_EQ(script->GetFunctionAtOffset(1), nullptr);

    std::vector<uint8_t> code = a.GetCode();
    // The sizes must agree before memcmp, or it could read past the end of the shorter buffer.
    ASSERT_EQ(script->GetCodeSize(), static_cast<int>(code.size()));
    EXPECT_EQ(std::memcmp(script->GetCode(), code.data(), code.size()), 0);
}

TEST(SheepScript, StringConstantsByExactOffset)
{
    // The text A at offset 0 and the empty text at offset 2, data size 3.
    SheepImageWriter::Component strings;
    strings.label = "StringConsts";
    // Offsets count from the start of the entry bytes: A and its NUL take 0 and 1, and the lone
    // NUL of the empty text is at 2.
    strings.entryOffsets = { 0, 2 };
    strings.entries = { 'A', 0, 0 };
    strings.dataSize = 3;
    SheepImageWriter writer;
    writer.AddComponent(strings);
    std::unique_ptr<SheepScript> script = LoadImage(writer.Build());
    ASSERT_NE(script->GetStringConst(0), nullptr);
    EXPECT_EQ(*script->GetStringConst(0), "A");
    ASSERT_NE(script->GetStringConst(2), nullptr);
    EXPECT_EQ(*script->GetStringConst(2), "");
    // A NUL byte is stored at offset 1, but no entry starts there, so the result is null and not
    // an empty text.
    EXPECT_EQ(script->GetStringConst(1), nullptr);
}

TEST(SheepScript, LabelsMatchExactly)
{
    struct Case
    {
        std::string label;
        bool loadsCode;
        std::string output;
    };
    // One label differs by case and one by an extra letter, so neither folding case nor matching a
    // prefix would pass.
    const Case cases[] = {
        { "Code", true, "" },
        { "code", false, "Unknown component: code\n" },
        { "Codex", false, "Unknown component: Codex\n" },
    };
    for(const Case& c : cases)
    {
        SheepImageWriter::Component code;
        code.label = c.label;
        code.entryOffsets = { 0 };
        code.entries = { 0, 11 };
        code.dataSize = 2;
        SheepImageWriter writer;
        writer.AddComponent(code);
        std::unique_ptr<SheepScript> script;
        EXPECT_EQ(LoadOutput(writer.Build(), script), c.output) << c.label;
        // An unknown component is reported and skipped. The load still gives a script, just
        // without code.
        EXPECT_EQ(script->GetCodeSize(), c.loadsCode ? 2 : 0) << c.label;
    }

    // A 12-character label fills its field without a NUL and still matches.
    SheepAssembler a;
    // The text makes the assembler produce a string component, whose label "StringConsts" is
    // exactly 12 characters long.
    a.AddString("twelve");
    SheepImageWriter writer;
    writer.AddComponent(a.StringConstsComponent());
    std::vector<uint8_t> image = writer.Build();
    std::unique_ptr<SheepScript> script = LoadImage(image);
    ASSERT_NE(script->GetStringConst(0), nullptr);
    EXPECT_EQ(*script->GetStringConst(0), "twelve");
}

TEST(SheepScript, LaterComponentsAddToTheTables)
{
    SheepAssembler first;
    first.AddImport("TestNoArgs", SheepInt, {});
    first.AddIntVariable("a$", 1);
    first.Function("Func$").Op(SheepInstruction::ReturnV);
    SheepAssembler second;
    second.AddImport("TestHalf", SheepFloat, { SheepFloat });
    second.AddIntVariable("b$", 2);
    // The push puts FUNC$ at offset 5 where Func$ was at 0, so the lookup below can tell which
    // entry was kept.
    second.PushI(0).Function("FUNC$").Op(SheepInstruction::ReturnV);

    SheepImageWriter writer;
    writer.AddComponent(first.SysImportsComponent());
    writer.AddComponent(first.VariablesComponent());
    writer.AddComponent(first.FunctionsComponent());
    writer.AddComponent(first.CodeComponent());
    writer.AddComponent(second.SysImportsComponent());
    writer.AddComponent(second.VariablesComponent());
    writer.AddComponent(second.FunctionsComponent());
    writer.AddComponent(second.CodeComponent());
    std::unique_ptr<SheepScript> script = LoadImage(writer.Build());

    // Imports are appended: the second component's import gets index 1, after the one from the
    // first component.
    ASSERT_NE(script->GetSysImport(1), nullptr);
    EXPECT_EQ(script->GetSysImport(1)->name, "TestHalf");
    ASSERT_EQ(script->GetVariables().size(), 2u);
    EXPECT_EQ(script->GetVariables()[1].GetInt(), 2);
    // Names differing only in case: the later entry wins.
    EXPECT_EQ(script->GetFunctionOffset("func$"), 5);
    // Code is replaced, not appended. The first block has one byte and the second six, so adding
    // them up would give 7.
    EXPECT_EQ(script->GetCodeSize(), 6);
}

TEST(SheepScript, UnknownVariableTypeBecomesIntZero)
{
    SheepImageWriter::Component variables;
    variables.label = "Variables";
    // Both offsets are 0, yet both variables load, so the second is found by reading on from the
    // end of the first.
    variables.entryOffsets = { 0, 0 };
    AppendName(variables.entries, "odd$");
    // No value follows the unknown type. The next name starts right after it, which is how the
    // loader has to read such an entry.
    AppendInt32(variables.entries, 9);
    AppendName(variables.entries, "next$");
    AppendInt32(variables.entries, SheepInt);
    AppendInt32(variables.entries, 5);
    SheepImageWriter writer;
    writer.AddComponent(variables);
    std::unique_ptr<SheepScript> script;
    EXPECT_EQ(LoadOutput(writer.Build(), script), "Unknown type: 9\n");
    ASSERT_EQ(script->GetVariables().size(), 2u);
    EXPECT_EQ(script->GetVariables()[0].type, SheepInt);
    EXPECT_EQ(script->GetVariables()[0].GetInt(), 0);
    // Getting 5 here shows that the reader stayed in step after the unknown type.
    EXPECT_EQ(script->GetVariables()[1].GetInt(), 5);
}

TEST(SheepScript, CodeWithOtherThanOneEntry)
{
    SheepImageWriter::Component code;
    code.label = "Code";
    // Two entries, where a code component must have exactly one. The component is then dropped and
    // the script keeps a null code pointer.
    code.entryOffsets = { 0, 0 };
    code.entries = { 11 };
    code.dataSize = 1;
    SheepImageWriter writer;
    writer.AddComponent(code);
    std::unique_ptr<SheepScript> script;
    EXPECT_EQ(LoadOutput(writer.Build(), script), "Expected one!\n");
    EXPECT_EQ(script->GetCode(), nullptr);
    EXPECT_EQ(script->GetCodeSize(), 0);
}

TEST(SheepScript, WrongMagicAndSourceText)
{
    std::unique_ptr<SheepScript> script = std::make_unique<SheepScript>("R25_ALL.SHP", AssetScope::Manual);
    const unsigned char notSheep[] = "NOTSHEEPxxxxxxxx";
    {
        StdoutCapture capture;
        // ParseFromData expects a compiled image and refuses text without the mark. Load, used
        // below, passes such text to the compiler.
        script->ParseFromData(notSheep, 16);
        EXPECT_EQ(capture.Stop(), "Not valid RQ3Sheep data!\n");
    }
    {
        // Source text goes to the compiler.
        const std::string source = "code { X$() { } }";
        // The block around the first capture has ended it, so the two captures never overlap.
        StdoutCapture capture;
        script->Load(reinterpret_cast<const unsigned char*>(source.data()), static_cast<unsigned>(source.size()));
        EXPECT_EQ(capture.Stop(), "");
        EXPECT_EQ(script->GetFunctionOffset("X$"), 0);
        // The empty body still gets a ReturnV and four SitnSpin, five bytes in all.
        EXPECT_EQ(script->GetCodeSize(), 5);
    }
}

// Every cut of a valid image and a table of damaged headers: never a read outside
// the bytes, and a damaged image loads nothing at all.
TEST(SheepScript, TruncatedImagesLoadNothing)
{
    std::vector<uint8_t> image = SampleScript().BuildImage();
    // Stops before the full length, since the whole image is valid and would load.
    for(size_t length = 0; length < image.size(); ++length)
    {
        // A separate vector of exactly this length, so a memory checker can catch a read past the
        // cut. Shortening the original would keep the old bytes within reach.
        std::vector<uint8_t> cut(image.begin(), image.begin() + length);
        std::unique_ptr<SheepScript> script;
        std::string output = LoadOutput(cut, script);
        EXPECT_EQ(script->GetCodeSize(), 0) << length;
        EXPECT_EQ(script->GetSysImport(0), nullptr) << length;
        EXPECT_TRUE(script->GetVariables().empty()) << length;
        EXPECT_EQ(script->GetFunctionOffset("X$"), -1) << length;
        // No bytes at all are empty source text, which compiles quietly to nothing.
        EXPECT_EQ(output.empty(), length == 0) << length;
    }
}

TEST(SheepScript, DamagedCountsAndSizesAreRefused)
{
    // Builds an image of four components and passes three of them to the damage function, which
    // picks its targets by label. The function table is left intact, so finding no X$ afterwards
    // shows that good parts of a damaged image are not loaded either.
    auto withCode = [](std::function<void(SheepImageWriter::Component&)> damage) {
        SheepAssembler a;
        a.AddString("abc");
        a.AddImport("TestNoArgs", SheepInt, {});
        a.Function("X$").Op(SheepInstruction::ReturnV);
        // Changes are made to these component objects, which are then written out in place of the
        // originals.
        SheepImageWriter::Component strings = a.StringConstsComponent();
        SheepImageWriter::Component code = a.CodeComponent();
        SheepImageWriter::Component imports = a.SysImportsComponent();
        damage(strings);
        damage(code);
        damage(imports);
        SheepImageWriter writer;
        writer.AddComponent(imports);
        writer.AddComponent(strings);
        writer.AddComponent(a.FunctionsComponent());
        // Code is written last, so damage to it is met after the other components and must still
        // keep their contents out of the script.
        writer.AddComponent(code);
        return writer.Build();
    };

    struct Case
    {
        const char* what;
        std::function<void(SheepImageWriter::Component&)> damage;
    };
    const Case cases[] = {
        { "huge data size", [](SheepImageWriter::Component& c) { if(c.label != "SysImports") { c.dataSize = 0x7FFFFFF0; } } },
        { "negative data size", [](SheepImageWriter::Component& c) { if(c.label != "SysImports") { c.dataSize = -5; } } },
        { "huge count", [](SheepImageWriter::Component& c) { c.countOverride = 0x3FFFFFFF; } },
        { "negative count", [](SheepImageWriter::Component& c) { if(c.label != "Code") { c.countOverride = INT32_MIN; } } },
        { "string offsets out of order", [](SheepImageWriter::Component& c) {
              // The data of "abc" is four bytes, so 1000 points far outside it.
              if(c.label == "StringConsts") { c.entryOffsets = { 0, 1000 }; } } },
        { "import name past the end", [](SheepImageWriter::Component& c) {
              // With both bytes at 0xFF the name would run past the end of the data, as the row's
              // name says.
              if(c.label == "SysImports") { c.entries[0] = 0xFF; c.entries[1] = 0xFF; } } },
    };
    for(const Case& c : cases)
    {
        std::unique_ptr<SheepScript> script;
        std::string output = LoadOutput(withCode(c.damage), script);
        // Just part of the message is matched, so its wording can differ between kinds of damage.
        EXPECT_NE(output.find("is damaged"), std::string::npos) << c.what << ": " << output;
        EXPECT_EQ(script->GetCodeSize(), 0) << c.what;
        EXPECT_EQ(script->GetFunctionOffset("X$"), -1) << c.what;
        EXPECT_EQ(script->GetStringConst(0), nullptr) << c.what;
    }

    // Header counts and offsets.
    std::vector<uint8_t> image = SampleScript().BuildImage();
    struct HeaderCase
    {
        const char* what;
        // Byte position in the image of the four-byte number to overwrite.
        size_t at;
        int32_t value;
    };
    // The extreme values also test the arithmetic: 0x40000000 entries of four bytes make 2^32,
    // which becomes 0 in 32 bits and would slip through a size check done that way. Negative
    // values must be caught as well, not just large ones.
    const HeaderCase headerCases[] = {
        { "component count", 24, 0x40000000 },
        { "negative component count", 24, -1 },
        { "data offset", 12, 0x7FFFFFFF },
        { "negative data offset", 12, -100 },
        { "component offset", 28, 0x10000000 },
    };
    for(const HeaderCase& c : headerCases)
    {
        // A new copy per row, so the damage of one row does not add to the next.
        std::vector<uint8_t> damaged = image;
        // Copying bytes works at any position, whatever the alignment of the number in the image.
        std::memcpy(damaged.data() + c.at, &c.value, 4);
        std::unique_ptr<SheepScript> script;
        std::string output = LoadOutput(damaged, script);
        EXPECT_NE(output.find("is damaged"), std::string::npos) << c.what << ": " << output;
        EXPECT_EQ(script->GetCodeSize(), 0) << c.what;
        EXPECT_EQ(script->GetSysImport(0), nullptr) << c.what;
    }
}
