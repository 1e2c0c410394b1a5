/*
 * Checks that BarnFile opens, lists, unpacks and extracts Barn archives, and what it prints and
 * reports when an archive is damaged or is no archive at all. A test queues entries on a
 * BarnWriter, spoils chosen fields where needed, and writes the result into its own temporary
 * folder. Open then constructs the BarnFile, and Read fetches one entry, both with standard output
 * captured, so that the exact text printed is checked along with the bytes. Tests that extract to
 * relative paths first move the working directory into the temporary folder, so those files land
 * there.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>
#include <unistd.h>

#include "BarnFile.h"
#include "BarnWriter.h"
#include "SheepAssembler.h"
#include "Color32.h"
#include "ImageWriters.h"
#include "Texture.h"
#include "TestSupport.h"

namespace
{
    // Fills a string from a linear congruential generator, so the same size and seed give the same
    // text and a test can rebuild its expected bytes instead of keeping them. The unsigned
    // arithmetic wraps by definition. The literal has 18 characters, so the remainder picks 0 to
    // 17 and never reaches its terminating zero.
    std::string Pattern(std::size_t size, unsigned seed = 1)
    {
        std::string text(size, '\0');
        unsigned value = seed;
        for(std::size_t i = 0; i < size; ++i)
        {
            value = value * 1103515245u + 12345u;
            // Compressible but not trivial.
            text[i] = static_cast<char>("ABCDEFGH abcdefgh\n"[(value >> 16) % 18]);
        }
        return text;
    }

    // Pairs an opened archive with what its constructor printed, so a test can check the printing
    // after the capture has ended.
    struct OpenedBarn
    {
        std::unique_ptr<BarnFile> barn;
        std::string output;
    };

    // Writes the archive and opens it with search priority 1. The default file name is fixed, so a
    // second call in the same folder replaces the earlier file; tests that loop let the previous
    // BarnFile go out of scope first.
    OpenedBarn Open(const TempDir& dir, const BarnWriter& writer, const std::string& fileName = "test.brn")
    {
        const std::string path = (dir.Path() / fileName).string();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so
        // need a function returning void.
        EXPECT_TRUE(writer.WriteTo(path));
        StdoutCapture capture;
        OpenedBarn opened;
        opened.barn = std::make_unique<BarnFile>(path, 1);
        opened.output = capture.Stop();
        return opened;
    }

    // Reads an entry; returns its bytes, or nullopt-like flag through ok.
    std::string Read(BarnFile& barn, const std::string& name, bool& ok, std::string* output = nullptr)
    {
        StdoutCapture capture;
        // Starts nonzero so that an empty entry reads back as empty only if CreateAssetBuffer
        // really sets the size to 0.
        uint32_t size = 12345;
        uint8_t* buffer = barn.CreateAssetBuffer(name, size);
        // The capture ends before any check runs; otherwise gtest's own failure text would end up
        // in the captured output.
        const std::string printed = capture.Stop();
        if(output != nullptr)
        {
            *output = printed;
        }
        // An empty string alone is ambiguous: an empty entry gives a non-null buffer of size 0, a
        // failed read gives null. Callers tell them apart by ok.
        ok = buffer != nullptr;
        if(buffer == nullptr)
        {
            return std::string();
        }
        // Every buffer carries one extra zero byte that the size does not count.
        EXPECT_EQ(buffer[size], 0) << name;
        std::string bytes(reinterpret_cast<char*>(buffer), size);
        // The caller owns the buffer, which must be released with the array form of delete.
        delete[] buffer;
        return bytes;
    }
}

TEST(BarnFileTest, ReadsEveryCompressionType)
{
    TempDir dir;
    BarnWriter writer;
    const std::string big = Pattern(70000);
    writer.Add("STORED.TXT", "plain bytes", 0);
    writer.Add("ZLIB.TXT", big, 1);
    writer.Add("LZO.TXT", big, 2);
    // Type 3 is expected back as type 0 in the table below: the reader treats it as stored bytes
    // and reports it that way.
    writer.Add("THREE.TXT", "stored as three", 3);
    writer.Add("EMPTY.TXT", "", 0);
    // An empty entry must still succeed with a buffer, whether stored or packed as a zlib stream
    // of no bytes.
    writer.Add("ZEMPTY.TXT", "", 1);
    OpenedBarn opened = Open(dir, writer);
    EXPECT_EQ(opened.output, "");
    ASSERT_EQ(opened.barn->GetAssetCount(), 6u);

    struct Case { const char* name; std::string expected; uint32_t type; };
    const Case cases[] = {
        { "STORED.TXT", "plain bytes", 0 },
        { "ZLIB.TXT", big, 1 },
        { "LZO.TXT", big, 2 },
        { "THREE.TXT", "stored as three", 0 },
        { "EMPTY.TXT", "", 0 },
        { "ZEMPTY.TXT", "", 1 },
    };
    for(const Case& c : cases)
    {
        BarnAsset* asset = opened.barn->GetAsset(c.name);
        // A fatal check, since the lines after it dereference the asset.
        ASSERT_NE(asset, nullptr) << c.name;
        EXPECT_EQ(asset->compressionType, c.type) << c.name;
        EXPECT_FALSE(asset->IsPointer());
        bool ok = false;
        std::string output;
        EXPECT_EQ(Read(*opened.barn, c.name, ok, &output), c.expected) << c.name;
        EXPECT_TRUE(ok) << c.name << output;
        EXPECT_EQ(output, "") << c.name;
    }
}

TEST(BarnFileTest, LookupIgnoresCase)
{
    TempDir dir;
    BarnWriter writer;
    writer.Add("FOO.BMP", "xyz");
    OpenedBarn opened = Open(dir, writer);
    ASSERT_NE(opened.barn->GetAsset("foo.bmp"), nullptr);
    // The lookup folds case, but the asset keeps the spelling from the archive. The next check
    // shows that a mere prefix of a name finds nothing.
    EXPECT_EQ(opened.barn->GetAsset("foo.bmp")->name, "FOO.BMP");
    EXPECT_EQ(opened.barn->GetAsset("FOO.BM"), nullptr);
    bool ok = false;
    EXPECT_EQ(Read(*opened.barn, "Foo.Bmp", ok), "xyz");
    EXPECT_TRUE(ok);
}

// A refused archive is said once, by its owner, with its path (GetError): the reader itself
// prints nothing on either stream.
TEST(BarnFileTest, MagicWords)
{
    // One correct word out of the two is enough for the archive to be accepted; it is refused only
    // when both are wrong.
    struct Case { const char* first; const char* second; bool accepted; };
    const Case cases[] = {
        { "RQ3!", "Barn", true },
        { "RQ3!", "Nope", true },
        { "XXXX", "Barn", true },
        { "XXXX", "YYYY", false },
    };
    for(const Case& c : cases)
    {
        TempDir dir;
        BarnWriter writer;
        writer.firstMagic = c.first;
        writer.secondMagic = c.second;
        writer.Add("A.TXT", "a");
        // Open captures standard output only, so standard error needs its own capture around it.
        testing::internal::CaptureStderr();
        OpenedBarn opened = Open(dir, writer);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(opened.barn->GetAsset("A.TXT") != nullptr, c.accepted) << c.first << c.second;
        EXPECT_EQ(opened.output, "");
        EXPECT_EQ(opened.barn->GetError(), c.accepted ? "" : "it is not a Barn archive");
    }
}

TEST(BarnFileTest, EmptyAndRandomFilesAreRefusedWithoutPrinting)
{
    TempDir dir;
    struct Case { const char* name; std::string bytes; const char* error; };
    std::string random(4096, '\0');
    // The bytes come from a fixed formula, so every run sees the same data. The first one is 0,
    // which cannot begin either magic word.
    for(size_t i = 0; i < random.size(); ++i)
    {
        random[i] = static_cast<char>((i * 2654435761u) >> 13);
    }
    const Case cases[] = {
        { "empty.brn", "", "the file is empty" },
        { "random.brn", random, "it is not a Barn archive" },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        dir.Write(c.name, c.bytes);
        testing::internal::CaptureStderr();
        StdoutCapture capture;
        BarnFile barn((dir.Path() / c.name).string(), 1);
        EXPECT_EQ(capture.Stop(), "");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(barn.GetError(), c.error);
        EXPECT_EQ(barn.GetAssetCount(), 0u);
    }
}

// A path that can't be read still gives a usable object: it has no assets, lookups return null,
// and it keeps the search priority it was given.
TEST(BarnFileTest, UnreadablePathsGiveAnEmptyArchive)
{
    TempDir dir;
    std::filesystem::create_directory(dir.Path() / "folder.brn");
    struct Case { std::string path; std::string error; };
    // The text in brackets is the system's wording for ENOENT. A folder is reported differently,
    // as something other than a regular file.
    const Case cases[] = {
        { (dir.Path() / "missing.brn").string(), "it cannot be opened (No such file or directory)" },
        { (dir.Path() / "folder.brn").string(), "it is not a regular file" },
    };
    for(const Case& c : cases)
    {
        const std::string& path = c.path;
        StdoutCapture capture;
        BarnFile barn(path, 2);
        EXPECT_EQ(capture.Stop(), "");
        EXPECT_EQ(barn.GetError(), c.error);
        EXPECT_EQ(barn.GetAssetCount(), 0u);
        EXPECT_EQ(barn.GetAsset("A.TXT"), nullptr);
        EXPECT_EQ(barn.GetSearchPriority(), 2);
    }
}

TEST(BarnFileTest, TinyAndTruncatedFiles)
{
    TempDir dir;
    BarnWriter writer;
    writer.Add("ONE.TXT", "first");
    writer.Add("TWO.TXT", "second");
    const std::string full = writer.Build();

    // Every prefix of a valid archive opens without crashing; entries appear only
    // when their directory records were complete.
    for(std::size_t length = 0; length < full.size(); ++length)
    {
        dir.Write("cut.brn", full.data(), length);
        StdoutCapture capture;
        BarnFile barn((dir.Path() / "cut.brn").string(), 1);
        capture.Stop();
        EXPECT_LE(barn.GetAssetCount(), 2u);
        // An entry that is listed at all must have its true size, 5 for "first"; a half-read
        // directory record must not show up as an asset.
        if(BarnAsset* asset = barn.GetAsset("ONE.TXT"))
        {
            EXPECT_EQ(asset->size, 5u);
        }
        uint32_t size = 0;
        StdoutCapture quiet;
        uint8_t* bytes = barn.CreateAssetBuffer("TWO.TXT", size);
        quiet.Stop();
        // No buffer is a valid outcome for a cut file, but a buffer that is returned must hold the
        // whole of "second", never part of it.
        if(bytes != nullptr)
        {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), "second");
            delete[] bytes;
        }
    }
}

TEST(BarnFileTest, PointerDirectories)
{
    TempDir dir;
    BarnWriter writer;
    writer.Add("LOCAL.TXT", "here");
    // Entries added after this go into a directory that names another archive, which makes
    // REMOTE.TXT a pointer while LOCAL.TXT stays an ordinary entry.
    writer.AddDirectory("other.brn");
    writer.Add("REMOTE.TXT", "");
    OpenedBarn opened = Open(dir, writer);

    BarnAsset* remote = opened.barn->GetAsset("remote.txt");
    ASSERT_NE(remote, nullptr);
    ASSERT_TRUE(remote->IsPointer());
    EXPECT_EQ(*remote->barnName, "other.brn");
    EXPECT_FALSE(opened.barn->GetAsset("LOCAL.TXT")->IsPointer());

    std::string output;
    // Starts as true so that the check below proves Read changed it.
    bool ok = true;
    Read(*opened.barn, "remote.txt", ok, &output);
    EXPECT_FALSE(ok);
    // This message has the name as stored in the archive, while the one from WriteToFile below
    // repeats the name as it was requested.
    EXPECT_EQ(output, "Can't create asset buffer for REMOTE.TXT - it is an asset pointer!\n");

    WorkingDirGuard cwd(dir.Path());
    StdoutCapture capture;
    EXPECT_FALSE(opened.barn->WriteToFile("remote.txt", "out"));
    opened.barn->OutputAssetList();
    // An empty search string matches every name. Pointers are passed over without a message here,
    // and OutputAssetList leaves them out too, so only LOCAL.TXT appears, with its size of 4.
    opened.barn->WriteAllToFile("", "all");
    EXPECT_EQ(capture.Stop(),
              "Asset remote.txt can't be extracted from Barn - it is only an asset pointer!\n"
              "LOCAL.TXT - 0 - 4\n"
              "Wrote out LOCAL.TXT\n");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "all" / "REMOTE.TXT"));
    EXPECT_EQ(ReadFileBytes(dir.Path() / "all" / "LOCAL.TXT"), "here");
}

TEST(BarnFileTest, LaterDuplicateWinsAndKeepsFirstKey)
{
    TempDir dir;
    BarnWriter writer;
    writer.Add("DUP.TXT", "first");
    // Puts the second entry in a directory of its own, so the clash is between directories and not
    // within one.
    writer.AddDirectory();
    writer.Add("dup.txt", "second, longer", 1);
    OpenedBarn opened = Open(dir, writer);
    // Names that differ only in case share one slot. The later entry replaces the whole asset, so
    // the name, compression type and bytes checked below are all its own.
    EXPECT_EQ(opened.barn->GetAssetCount(), 1u);
    BarnAsset* asset = opened.barn->GetAsset("Dup.Txt");
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->name, "dup.txt");
    EXPECT_EQ(asset->compressionType, 1u);
    bool ok = false;
    EXPECT_EQ(Read(*opened.barn, "DUP.TXT", ok), "second, longer");
}

TEST(BarnFileTest, OtherRecordsAndMissingDataRecord)
{
    TempDir dir;
    BarnWriter writer;
    // A record with a tag the reader doesn't know, pointing far beyond this small archive. It must
    // be skipped without its offsets being followed.
    writer.extraRecords.push_back({ 0x12345678, 999999, 999999 });
    // Without a data record the reader has no base to add to the entries' offsets, and it must
    // still find the bytes behind the padding.
    writer.writeDataRecord = false;
    writer.dataPadding = 13;
    writer.Add("A.TXT", "absolute offsets");
    writer.Add("B.TXT", Pattern(3000), 2);
    OpenedBarn opened = Open(dir, writer);
    bool ok = false;
    EXPECT_EQ(Read(*opened.barn, "A.TXT", ok), "absolute offsets");
    EXPECT_EQ(Read(*opened.barn, "B.TXT", ok), Pattern(3000));
    EXPECT_TRUE(ok);
}

// Each case spoils one property of an otherwise valid entry and states the exact outcome. Reading
// the intact GOOD.DAT from the same archive afterwards shows that a failed read leaves no state
// behind.
TEST(BarnFileTest, DamagedEntries)
{
    TempDir dir;
    const std::string text = Pattern(5000, 7);
    const std::string zlibStream = BarnWriter::Compress(text, 1);
    const std::string lzoStream = BarnWriter::Compress(text, 2);

    struct Case
    {
        const char* label;
        BarnWriter::Entry entry;
        bool ok;
        std::string expected;     // bytes on success
        std::string message;      // output
    };
    // Gives a valid entry holding the 5000-byte text. Each block below changes a single field of
    // its own copy, so an outcome has only one cause.
    auto make = [&](uint8_t compression) {
        BarnWriter::Entry entry;
        entry.name = "E.DAT";
        entry.data = text;
        entry.compression = compression;
        return entry;
    };
    std::vector<Case> cases;
    {
        BarnWriter::Entry e = make(1);
        // The stream ends properly after 5000 bytes but 5010 were announced. For zlib this
        // shortfall is an error, even though the inflate itself succeeds.
        e.unpackedSize = static_cast<uint32_t>(text.size() + 10);
        cases.push_back({ "zlib announces more than it holds", e, false, "",
                          "Inflate produced 5000 of 5010 bytes for E.DAT\n" });
    }
    {
        BarnWriter::Entry e = make(1);
        // The output buffer is full at 4990 bytes, before the stream ends, and zlib reports that
        // as Z_BUF_ERROR, -5.
        e.unpackedSize = static_cast<uint32_t>(text.size() - 10);
        cases.push_back({ "zlib announces less than it holds", e, false, "",
                          "Inflate didn't inflate entire stream, or an error occurred: -5\n" });
    }
    {
        BarnWriter::Entry e = make(1);
        std::string broken = zlibStream;
        // The low four bits of a zlib stream's first byte name the method and must be 8 for
        // deflate. Here they are 1, so inflate stops with Z_DATA_ERROR, -3.
        broken[0] = 0x11;
        e.stream = broken;
        cases.push_back({ "zlib bad header", e, false, "",
                          "Inflate didn't inflate entire stream, or an error occurred: -3\n" });
    }
    {
        BarnWriter::Entry e = make(2);
        // Bytes left over after the end of an LZO stream are tolerated, because the text has been
        // decoded in full by then.
        e.stream = lzoStream + "trailing";
        cases.push_back({ "lzo input not consumed", e, true, text, "" });
    }
    {
        BarnWriter::Entry e = make(2);
        // Announces 5100 bytes for a text of 5000. Unlike the zlib case above this succeeds, and
        // the size handed back is the 5000 actually produced.
        e.unpackedSize = static_cast<uint32_t>(text.size() + 100);
        cases.push_back({ "lzo produces less than announced", e, true, text, "" });
    }
    {
        BarnWriter::Entry e = make(2);
        // With room for only 100 of the 5000 bytes, LZO must stop at the end of the buffer and
        // report an output overrun, -5.
        e.unpackedSize = 100;
        cases.push_back({ "lzo output overrun", e, false, "", "Error during LZO decompress: -5\n" });
    }
    {
        BarnWriter::Entry e = make(2);
        // Half a stream has no end marker, so LZO runs out of input and reports -4.
        e.stream = lzoStream.substr(0, lzoStream.size() / 2);
        cases.push_back({ "lzo input overrun", e, false, "", "Error during LZO decompress: -4\n" });
    }
    {
        BarnWriter::Entry e = make(7);
        cases.push_back({ "unknown type", e, false, "", "Asset E.DAT has invalid compression type 7\n" });
    }
    {
        BarnWriter::Entry e = make(1);
        // This is 4294967280 in decimal, close to 4 GiB. The entry is refused by its announced
        // size, before any inflate error could be printed.
        e.unpackedSize = 0xFFFFFFF0u;
        cases.push_back({ "absurd unpacked size", e, false, "", "Asset E.DAT has invalid unpacked size 4294967280\n" });
    }
    {
        BarnWriter::Entry e = make(0);
        // E.DAT is the last entry in the file, so claiming 5001 bytes instead of 5000 reaches one
        // byte past the end. A stored entry has no slack: that byte would be content.
        e.sizeDelta = 1;
        cases.push_back({ "stored entry past the end", e, false, "", "Didn't read desired number of bytes.\n" });
    }
    {
        BarnWriter::Entry e = make(0);
        e.offsetOverride = 0xFFFFFFF0u;
        cases.push_back({ "stored offset past the end", e, false, "", "Didn't read desired number of bytes.\n" });
    }
    {
        BarnWriter::Entry e = make(1);
        // The same one-byte overclaim passes for compressed entries, as the stream itself is
        // complete and doesn't depend on the extra byte. The last case shows that the allowance
        // ends there: two bytes are refused.
        e.sizeDelta = 1;
        cases.push_back({ "zlib one byte short", e, true, text, "" });
    }
    {
        BarnWriter::Entry e = make(2);
        e.sizeDelta = 1;
        cases.push_back({ "lzo one byte short", e, true, text, "" });
    }
    {
        BarnWriter::Entry e = make(1);
        e.sizeDelta = 2;
        cases.push_back({ "zlib two bytes short", e, false, "", "Didn't read desired number of bytes.\n" });
    }

    for(const Case& c : cases)
    {
        BarnWriter writer;
        // GOOD.DAT goes in first so that E.DAT stays last, which the cases reaching past the end
        // of the file rely on.
        writer.Add("GOOD.DAT", "good", 2);
        writer.directories.back().entries.push_back(c.entry);
        OpenedBarn opened = Open(dir, writer);
        bool ok = false;
        std::string output;
        const std::string bytes = Read(*opened.barn, "E.DAT", ok, &output);
        EXPECT_EQ(ok, c.ok) << c.label;
        EXPECT_EQ(bytes, c.expected) << c.label;
        EXPECT_EQ(output, c.message) << c.label;
        // The shared reader recovers for the next request.
        EXPECT_EQ(Read(*opened.barn, "GOOD.DAT", ok), "good") << c.label;
        EXPECT_TRUE(ok) << c.label;
    }
}

// A failed request must also reset the size, from 99 to 0 here, so that a caller can't go on with
// an old length. The message appears twice, once for each of the two calls.
TEST(BarnFileTest, MissingEntry)
{
    TempDir dir;
    BarnWriter writer;
    writer.Add("A.TXT", "a");
    OpenedBarn opened = Open(dir, writer);
    StdoutCapture capture;
    uint32_t size = 99;
    EXPECT_EQ(opened.barn->CreateAssetBuffer("nothing.txt", size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(opened.barn->WriteToFile("nothing.txt"));
    EXPECT_EQ(capture.Stop(), "No asset named nothing.txt in Barn file!\nNo asset named nothing.txt in Barn file!\n");
}

TEST(BarnFileTest, HostileDirectoryCounts)
{
    TempDir dir;
    // An entryCount of 1 is the true count, so the second case is odd only in its extra directory
    // record. A headerOffset of 0 means that no such record is added.
    struct Case { const char* label; uint32_t entryCount; uint32_t headerOffset; };
    const Case cases[] = {
        { "huge entry count", 0xFFFFFFFFu, 0 },
        { "header offset past the end", 1, 0xFFFFFF00u },
    };
    for(const Case& c : cases)
    {
        BarnWriter writer;
        writer.Add("A.TXT", "a");
        writer.directories.back().entryCountOverride = c.entryCount;
        if(c.headerOffset != 0)
        {
            writer.extraRecords.push_back({ BarnWriter::kDirectoryTag, c.headerOffset, 0 });
        }
        OpenedBarn opened = Open(dir, writer);
        // The real entry is still read; reading stops at the first failed read.
        ASSERT_NE(opened.barn->GetAsset("A.TXT"), nullptr) << c.label;
        bool ok = false;
        EXPECT_EQ(Read(*opened.barn, "A.TXT", ok), "a") << c.label;
    }

    // A record count far beyond the file, and a table offset past its end.
    std::string bytes = BarnWriter().Build();
    // Bytes 24 to 27 of the header hold the record count. With all bits set it claims 4294967295
    // records in an archive that has no entries.
    bytes[24] = bytes[25] = bytes[26] = bytes[27] = '\xFF';
    dir.Write("count.brn", bytes);
    BarnFile counted((dir.Path() / "count.brn").string(), 1);
    EXPECT_EQ(counted.GetAssetCount(), 0u);
    // Bytes 20 to 23 hold the offset of the record table. The count from the step above stays as
    // it is, so both fields are out of range in this file.
    bytes[20] = bytes[21] = bytes[22] = bytes[23] = '\xFF';
    dir.Write("table.brn", bytes);
    BarnFile table((dir.Path() / "table.brn").string(), 1);
    EXPECT_EQ(table.GetAssetCount(), 0u);
}

TEST(BarnFileTest, ExtractsIntoOutputFolder)
{
    TempDir dir;
    WorkingDirGuard cwd(dir.Path());
    BarnWriter writer;
    writer.Add("SCRIPT.SHP", "code { X$() { } }", 2);
    writer.Add("NOTE.TXT", "note");
    const std::string path = (dir.Path() / "x.brn").string();
    writer.WriteTo(path);
    BarnFile barn(path, 1);

    StdoutCapture capture;
    // Missing folders are created at every level, and the file takes its name from the archive,
    // not from the request.
    EXPECT_TRUE(barn.WriteToFile("note.txt", "deep/out"));
    EXPECT_TRUE(barn.WriteToFile("NOTE.TXT"));
    EXPECT_EQ(capture.Stop(), "Wrote out NOTE.TXT\nWrote out NOTE.TXT\n");
    EXPECT_EQ(ReadFileBytes(dir.Path() / "deep" / "out" / "NOTE.TXT"), "note");
    EXPECT_EQ(ReadFileBytes(dir.Path() / "NOTE.TXT"), "note");

    // Script source (no compiled magic) is extracted as stored.
    StdoutCapture second;
    barn.WriteAllToFile(".SHP", "all");
    EXPECT_EQ(second.Stop(), "Wrote out SCRIPT.SHP\n");
    EXPECT_EQ(ReadFileBytes(dir.Path() / "all" / "SCRIPT.SHP"), "code { X$() { } }");

    // The search is a case-sensitive substring test.
    StdoutCapture third;
    // "Note" doesn't match NOTE.TXT, and with nothing to write the folder isn't created either.
    // "OTE" matches in the middle of the name.
    barn.WriteAllToFile("Note", "none");
    barn.WriteAllToFile("OTE", "some");
    EXPECT_EQ(third.Stop(), "Wrote out NOTE.TXT\n");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "none"));
    EXPECT_EQ(ReadFileBytes(dir.Path() / "some" / "NOTE.TXT"), "note");
}

// A compiled script leaves the archive as readable source, or unchanged when the requested name
// doesn't end in upper-case .SHP.
TEST(BarnFileTest, CompiledScriptsAreExtractedAsSource)
{
    TempDir dir;
    WorkingDirGuard cwd(dir.Path());
    SheepAssembler assembler;
    assembler.AddIntVariable("x$", 7);
    // Pushing 2 and storing it into variable 0 comes out as one assignment, and the final return
    // as no statement at all. The variable is written as intVar0$, after its index, so the name x$
    // is not in the output.
    assembler.Function("Go$").PushI(2).Op(SheepInstruction::StoreI, 0).Op(SheepInstruction::ReturnV);
    const std::vector<uint8_t> image = assembler.BuildImage();
    BarnWriter writer;
    writer.Add("GO.SHP", std::string(image.begin(), image.end()), 1);
    writer.WriteTo((dir.Path() / "x.brn").string());
    BarnFile barn((dir.Path() / "x.brn").string(), 1);

    StdoutCapture capture;
    EXPECT_TRUE(barn.WriteToFile("GO.SHP", "out"));
    // The extension test is on the requested name and case-sensitive, as for textures.
    EXPECT_TRUE(barn.WriteToFile("go.shp", "raw"));
    EXPECT_EQ(capture.Stop(), "Wrote out GO.SHP\nWrote out GO.SHP\n");
    EXPECT_EQ(ReadFileBytes(dir.Path() / "out" / "GO.SHP"),
              "// Decompiled Sheepscript GO.SHP\nsymbols\n{\n    int intVar0$ = 7;\n}\n\ncode\n{\n"
              "    Go$()\n    {\n        intVar0$ = 2;\n    }\n}\n");
    EXPECT_EQ(ReadFileBytes(dir.Path() / "raw" / "GO.SHP"), std::string(image.begin(), image.end()));

    // A file the decompiler can't create is an extraction error.
    std::filesystem::create_directories(dir.Path() / "busy" / "GO.SHP");
    StdoutCapture failed;
    EXPECT_FALSE(barn.WriteToFile("GO.SHP", "busy"));
    // Built with the path class so that the expected message has the platform's own separator.
    const std::string busyPath = (std::filesystem::path("busy") / "GO.SHP").string();
    // The first sentence names the file that could not be written, and the second is the archive's
    // own report of the failed extraction.
    EXPECT_EQ(failed.Stop(), "Can't write to file " + busyPath + "!\nError while extracting GO.SHP\n");
}

TEST(BarnFileTest, TexturesAreExtractedAsBmp)
{
    TempDir dir;
    WorkingDirGuard cwd(dir.Path());
    // A 2 x 2 texture stored in the compressed 16-bit format in the archive.
    const std::vector<uint8_t> packed = WriteTexture16(2, 2, { Rgb565(31, 0, 0), Rgb565(0, 63, 0), Rgb565(0, 0, 31), Rgb565(31, 63, 31) });
    const std::string stored(packed.begin(), packed.end());
    BarnWriter writer;
    writer.Add("PIC.BMP", stored, 1);
    writer.Add("BROKEN.BMP", "not an image");
    writer.WriteTo((dir.Path() / "x.brn").string());
    BarnFile barn((dir.Path() / "x.brn").string(), 1);

    StdoutCapture capture;
    EXPECT_TRUE(barn.WriteToFile("PIC.BMP", "out"));
    // Asked for in lower case, the entry goes out as stored.
    EXPECT_TRUE(barn.WriteToFile("pic.bmp", "raw"));
    // An entry the texture reader can't read writes nothing and says so.
    EXPECT_FALSE(barn.WriteToFile("BROKEN.BMP", "out"));
    EXPECT_EQ(capture.Stop(), "Wrote out PIC.BMP\nWrote out PIC.BMP\nTexture: no pixel data to write.\nError while extracting BROKEN.BMP\n");

    const std::string bmp = ReadFileBytes(dir.Path() / "out" / "PIC.BMP");
    ASSERT_GE(bmp.size(), 2u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    // Loads the extracted file again, so that the pixels are verified and not just the two letters
    // at its start.
    Texture reloaded("PIC.BMP", AssetScope::Manual);
    reloaded.Load(reinterpret_cast<const uint8_t*>(bmp.data()), static_cast<uint32_t>(bmp.size()));
    EXPECT_EQ(reloaded.GetWidth(), 2u);
    EXPECT_EQ(reloaded.GetPixelColor(0, 0), Color32(255, 0, 0));
    EXPECT_EQ(reloaded.GetPixelColor(1, 1), Color32(255, 255, 255));
    EXPECT_EQ(ReadFileBytes(dir.Path() / "raw" / "PIC.BMP"), stored);
}

TEST(BarnFileTest, ExtractionStaysInsideItsFolder)
{
    TempDir dir;
    // Works one level below the temporary folder, so that a name climbing out of the working
    // directory would still land inside the temporary folder, where the test can look for it.
    std::filesystem::create_directory(dir.Path() / "work");
    WorkingDirGuard cwd(dir.Path() / "work");
    BarnWriter writer;
    writer.Add("../ESCAPE.TXT", "bad");
    writer.Add("a/../../UP.TXT", "bad");
    // Joining a folder and an absolute path with std::filesystem drops the folder, so a name like
    // this needs a check of its own.
    writer.Add("/tmp/ABSOLUTE.TXT", "bad");
    writer.Add("OK.TXT", "good");
    const std::string path = (dir.Path() / "x.brn").string();
    writer.WriteTo(path);
    BarnFile barn(path, 1);

    dir.Write("blocker", "a file where a folder would go");
    // Its parent is a regular file, so this folder can't be created by any means.
    const std::string blocked = (dir.Path() / "blocker" / "sub").string();

    struct Case { const char* name; std::string outputDirectory; std::string message; };
    const Case cases[] = {
        { "../ESCAPE.TXT", "out", "Error while extracting ../ESCAPE.TXT\n" },
        { "a/../../UP.TXT", "", "Error while extracting a/../../UP.TXT\n" },
        { "/tmp/ABSOLUTE.TXT", "out", "Error while extracting /tmp/ABSOLUTE.TXT\n" },
        // A folder that can't be made fails instead of writing into the working directory.
        { "OK.TXT", blocked, "Error while extracting OK.TXT\n" },
    };
    for(const Case& c : cases)
    {
        StdoutCapture capture;
        EXPECT_FALSE(barn.WriteToFile(c.name, c.outputDirectory)) << c.name;
        // The folder helpers may print their own failure first.
        const std::string output = capture.Stop();
        // Must be fatal: with shorter output the subtraction in the next line would wrap around
        // and substr would throw.
        ASSERT_GE(output.size(), c.message.size()) << output;
        EXPECT_EQ(output.substr(output.size() - c.message.size()), c.message) << output;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "ESCAPE.TXT"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "UP.TXT"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/ABSOLUTE.TXT"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "work" / "OK.TXT"));
}

TEST(BarnFileTest, FailedWriteIsNotReportedAsWritten)
{
    TempDir dir;
    WorkingDirGuard cwd(dir.Path());
    BarnWriter writer;
    writer.Add("TAKEN.TXT", "data");
    writer.WriteTo((dir.Path() / "x.brn").string());
    BarnFile barn((dir.Path() / "x.brn").string(), 1);
    // A folder already stands where the file would go.
    std::filesystem::create_directories(dir.Path() / "out" / "TAKEN.TXT");
    StdoutCapture capture;
    EXPECT_FALSE(barn.WriteToFile("TAKEN.TXT", "out"));
    // The exact match also proves that no "Wrote out" line was printed for the file.
    EXPECT_EQ(capture.Stop(), "Error while extracting TAKEN.TXT\n");
}

TEST(BarnFileTest, ExtractionNeverOpensAFifo)
{
    TempDir dir;
    WorkingDirGuard cwd(dir.Path());
    BarnWriter writer;
    writer.Add("PIPE.TXT", "data");
    writer.Add("PIPE.BMP", "data");
    writer.WriteTo((dir.Path() / "x.brn").string());
    BarnFile barn((dir.Path() / "x.brn").string(), 1);
    std::filesystem::create_directories(dir.Path() / "out");
    // Opening a FIFO with no reader for writing would block for ever.
    for(const std::string name : { "PIPE.TXT", "PIPE.BMP" })
    {
        SCOPED_TRACE(name);
        const std::string fifo = (dir.Path() / "out" / name).string();
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        StdoutCapture capture;
        EXPECT_FALSE(barn.WriteToFile(name, "out"));
        EXPECT_EQ(capture.Stop(), "Error while extracting " + name + "\n");
        // The pipe must still be there: extraction may not replace it with a file.
        EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    }
    // An archive path that is a FIFO is no archive, and opening it does not block either.
    const std::string fifoArchive = (dir.Path() / "pipe.brn").string();
    ASSERT_EQ(mkfifo(fifoArchive.c_str(), 0600), 0);
    StdoutCapture capture;
    BarnFile none(fifoArchive, 1);
    EXPECT_EQ(none.GetAssetCount(), 0u);
    EXPECT_EQ(capture.Stop(), "");
    EXPECT_EQ(none.GetError(), "it is not a regular file");
}

// A stream that claims one byte more than the file holds, in a file that ends
// exactly at a page boundary of its mapping, still decodes: the missing byte is
// supplied, never read from beyond the end of the file.
TEST(BarnFileTest, StreamCutShortAtTheEndOfTheLastPage)
{
    TempDir dir;
    const std::string text = Pattern(3000, 5);
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    for(uint8_t compression : { uint8_t(1), uint8_t(2) })
    {
        BarnWriter writer;
        // Add returns the queued entry, so its size can be changed in place. The claim becomes one
        // byte longer than the compressed stream.
        writer.Add("E.DAT", text, compression).sizeDelta = 1;
        // Pads the archive up to a multiple of the page size. With pages of 4096 and an archive of
        // 1000 bytes this gives 3096; the outer remainder turns a full page into 0 when the length
        // already fits.
        writer.dataPadding = static_cast<uint32_t>((page - writer.Build().size() % page) % page);
        ASSERT_EQ(writer.Build().size() % page, 0u);
        OpenedBarn opened = Open(dir, writer);
        bool ok = false;
        std::string output;
        EXPECT_EQ(Read(*opened.barn, "E.DAT", ok, &output), text) << int(compression);
        EXPECT_TRUE(ok) << int(compression);
        EXPECT_EQ(output, "") << int(compression);
    }
}

TEST(BarnFile, SaysWhyAFileIsNoWholeArchive)
{
    TempDir dir;
    BarnWriter writer;
    writer.Add("A.TXT", Pattern(300));
    writer.Add("B.TXT", Pattern(300, 2), 1);
    const std::string whole = writer.Build();
    BarnWriter pointer;
    BarnWriter::Entry far;
    far.name = "FAR.TXT";
    far.data = std::string(5000, 'x');
    pointer.AddDirectory("other.brn").entries.push_back(far);
    // An empty error means that the archive counts as whole.
    struct Case
    {
        const char* name;
        std::string bytes;
        std::string error;
    };
    // B.TXT's bytes come last, so losing 10 of them harms that entry alone and the error can name
    // it. The cut at 70 bytes loses directory data, so only the length is given. At 20 bytes the
    // magic words survive but the table offset, which starts at byte 20, does not, hence "cut
    // short" and not "not a Barn archive".
    const std::vector<Case> cases = {
        { "whole", whole, "" },
        // Pointer entries name bytes in another archive; their offsets are not this file's.
        { "pointer", pointer.Build(), "" },
        { "empty", "", "the file is empty" },
        { "other file", std::string(whole.size(), 'x'), "it is not a Barn archive" },
        { "cut in the last entry's bytes", whole.substr(0, whole.size() - 10),
          "the file is cut short (" + std::to_string(whole.size() - 10) + " bytes): B.TXT lies past its end" },
        { "cut in the directory", whole.substr(0, 70), "the file is cut short (70 bytes)" },
        { "header alone", whole.substr(0, 20), "the file is cut short (20 bytes)" },
    };
    for(const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        dir.Write("test.brn", test.bytes);
        StdoutCapture capture;
        BarnFile barn((dir.Path() / "test.brn").string(), 1);
        capture.Stop();
        EXPECT_EQ(barn.GetError(), test.error);
    }

    // A file that is not there.
    StdoutCapture capture;
    BarnFile missing((dir.Path() / "none.brn").string(), 1);
    capture.Stop();
    EXPECT_EQ(missing.GetError(), "it cannot be opened (No such file or directory)");
}
