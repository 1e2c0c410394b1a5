/*
 * Checks byte-level input and output by sending known bytes through readers, writers and memory
 * streams and comparing values, positions and the success flag. Most reader tests spell their
 * input out by hand, so a mistake made alike in reading and writing cannot cancel itself out; the
 * file round trip compares the raw file bytes as well. The failure rules recur throughout: a short
 * read or write fails the object and its position then reports 0, a reader that ran out of data
 * recovers through Seek, and a failed writer does not. Every test builds its own buffers, or files
 * in a temporary folder, so the order of the tests does not matter.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "BinaryReader.h"
#include "BinaryWriter.h"
#include "TestSupport.h"
#include "TextWriter.h"
#include "mstream.h"

namespace
{
// Takes ints so that a braced list of hex values needs no casts; each value keeps only its low
// eight bits.
std::vector<unsigned char> Bytes(std::initializer_list<int> values)
{
    std::vector<unsigned char> bytes;
    for(int v : values)
    {
        bytes.push_back(static_cast<unsigned char>(v));
    }
    return bytes;
}

// Copies the full length of the string, embedded NULs included. Callers with zeros in their data
// must build the string with an explicit length, since a bare literal would end at its first NUL.
std::vector<unsigned char> Bytes(const std::string& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}
}

TEST(BinaryReader, ReadsLittleEndianIntegers)
{
    auto data = Bytes({ 0x01, 0x02, 0x03, 0x04 });
    // The first byte is the lowest: 01 02 03 04 gives 0x04030201 as one integer, and 0x0201 then
    // 0x0403 as two shorts.
    BinaryReader a(data.data(), 4);
    EXPECT_EQ(a.ReadUInt(), 0x04030201u);
    EXPECT_TRUE(a.OK());

    BinaryReader b(data.data(), 4);
    EXPECT_EQ(b.ReadUShort(), 0x0201);
    EXPECT_EQ(b.ReadUShort(), 0x0403);
    EXPECT_EQ(b.GetPosition(), 4u);
}

TEST(BinaryReader, ReadsSignedAndWideValues)
{
    // Laid out in the order of the reads below, 1 + 2 + 4 + 8 + 8 + 4 + 8 = 35 bytes. Negative
    // integers are two's complement, so -2 is FE FF; 1.5f is 0x3FC00000 and -2.5 is
    // 0xC004000000000000, both stored low byte first.
    auto data = Bytes({ 0xFF, 0xFE, 0xFF, 0xFD, 0xFF, 0xFF, 0xFF,
                        0xF8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                        0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,
                        0x00, 0x00, 0xC0, 0x3F,
                        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xC0 });
    BinaryReader reader(data.data(), static_cast<uint32_t>(data.size()));
    EXPECT_EQ(reader.ReadSByte(), -1);
    EXPECT_EQ(reader.ReadShort(), -2);
    EXPECT_EQ(reader.ReadInt(), -3);
    EXPECT_EQ(reader.ReadLong(), -8);
    EXPECT_EQ(reader.ReadULong(), 0x0102030405060708ull);
    EXPECT_FLOAT_EQ(reader.ReadFloat(), 1.5f);
    EXPECT_DOUBLE_EQ(reader.ReadDouble(), -2.5);
    EXPECT_TRUE(reader.OK());
    // Ending exactly at the size shows that the widths of all seven reads add up, which the values
    // alone would not prove for the last one.
    EXPECT_EQ(reader.GetPosition(), data.size());
}

TEST(BinaryReader, ReadsVectorsComponentByComponent)
{
    unsigned char buffer[20] = {};
    BinaryWriter writer(buffer, sizeof(buffer));
    // These values are exact in binary floating point, so the components can be compared with
    // EXPECT_EQ. Five floats fill the 20 bytes: two for the Vector2 and three for the Vector3.
    const float values[] = { 1.0f, -2.0f, 0.5f, 8.0f, -16.25f };
    for(float v : values)
    {
        writer.WriteFloat(v);
    }
    BinaryReader reader(buffer, sizeof(buffer));
    Vector2 v2 = reader.ReadVector2();
    EXPECT_EQ(v2.x, 1.0f);
    EXPECT_EQ(v2.y, -2.0f);
    Vector3 v3 = reader.ReadVector3();
    EXPECT_EQ(v3.x, 0.5f);
    EXPECT_EQ(v3.y, 8.0f);
    EXPECT_EQ(v3.z, -16.25f);
    EXPECT_TRUE(reader.OK());
    // All 20 bytes are used up by now, so this read finds nothing and must fail.
    reader.ReadVector2();
    EXPECT_FALSE(reader.OK());
}

TEST(BinaryReader, FixedFieldStringsStopAtFirstNul)
{
    struct Case
    {
        std::string bytes;
        std::string expected;
    };
    // In order: a short text padded with NULs, a full field without a terminator, leftover bytes
    // after the NUL that must be ignored, and a NUL in first place that gives an empty string.
    const Case cases[] = {
        { std::string("ABC\0\0\0\0\0", 8), "ABC" },
        { "ABCDEFGH", "ABCDEFGH" },
        { std::string("ABC\0DEFG", 8), "ABC" },
        { std::string("\0BCDEFGH", 8), "" },
    };
    for(const Case& c : cases)
    {
        // The Z marks the byte after the field. A reader that stopped consuming at the NUL would
        // return a byte from inside the field instead.
        auto data = Bytes(c.bytes + "Z");
        BinaryReader reader(data.data(), static_cast<uint32_t>(data.size()));
        // The old content must be replaced, not appended to; the case that expects an empty string
        // depends on this most.
        std::string filled = "old";
        reader.ReadString(8, filled);
        EXPECT_EQ(filled, c.expected);
        EXPECT_EQ(reader.GetPosition(), 8u) << "the whole field is consumed";
        EXPECT_EQ(reader.ReadByte(), 'Z');

        // Rewinds so that the overload returning a string is checked on the same bytes.
        reader.Seek(0);
        EXPECT_EQ(reader.ReadString(8), c.expected);
    }
}

TEST(BinaryReader, LengthPrefixedStrings)
{
    // The explicit length 5 is needed because the high byte of the prefix is a NUL.
    auto xyz = Bytes(std::string("\x03\x00XYZ", 5));
    BinaryReader r16(xyz.data(), 5);
    EXPECT_EQ(r16.ReadString16(), "XYZ");
    EXPECT_TRUE(r16.OK());

    // A zero length empties the output string and consumes only the two prefix bytes, which leaves
    // Q as the next byte.
    auto empty = Bytes({ 0x00, 0x00, 'Q' });
    BinaryReader r0(empty.data(), 3);
    std::string out = "keep?";
    r0.ReadString16(out);
    EXPECT_EQ(out, "");
    EXPECT_EQ(r0.ReadByte(), 'Q');

    // The literal is split because a hex escape takes in every hex digit that follows, and A and B
    // are hex digits. The length 4 covers A, B, NUL and C: the text ends at the NUL, yet all four
    // bytes are consumed, so the exclamation mark comes next.
    auto tiny = Bytes(std::string("\x04" "AB\0C" "!", 6));
    BinaryReader r8(tiny.data(), 6);
    EXPECT_EQ(r8.ReadString8(), "AB");
    EXPECT_EQ(r8.ReadByte(), '!');

    auto med = Bytes(std::string("\x02\x00\x00\x00" "hi", 6));
    BinaryReader r32(med.data(), 6);
    std::string filled;
    r32.ReadString32(filled);
    EXPECT_EQ(filled, "hi");
    EXPECT_TRUE(r32.OK());
}

TEST(BinaryReader, MissingLengthPrefixGivesEmptyStringAndFails)
{
    // One byte where the prefix needs four, so the length itself cannot be read.
    auto data = Bytes({ 0x05 });
    BinaryReader reader(data.data(), 1);
    EXPECT_EQ(reader.ReadString32(), "");
    EXPECT_FALSE(reader.OK());
}

// Lengths come from the data and may be huge; the reader must not allocate them.
TEST(BinaryReader, OversizedLengthPrefixFailsWithoutAllocating)
{
    struct Case
    {
        const char* name;
        std::vector<unsigned char> bytes;
        int width;
        std::string expected;
    };
    // Each prefix promises more than follows it: 0xFFFFFFF0 and 4 with three bytes present, 65535
    // with two, and 9 with one. The second case guards the boundary, where the length is too large
    // by a single byte.
    const Case cases[] = {
        { "32-bit prefix near 4 GB", Bytes(std::string("\xF0\xFF\xFF\xFF" "abc", 7)), 32, "abc" },
        { "32-bit prefix one past the end", Bytes(std::string("\x04\x00\x00\x00" "abc", 7)), 32, "abc" },
        { "16-bit prefix", Bytes(std::string("\xFF\xFF" "ab", 4)), 16, "ab" },
        { "8-bit prefix", Bytes(std::string("\x09" "a", 2)), 8, "a" },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BinaryReader reader(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
        std::string text = c.width == 32 ? reader.ReadString32() : c.width == 16 ? reader.ReadString16() : reader.ReadString8();
        // The short read keeps what the data held, as any short read does, and fails.
        EXPECT_EQ(text, c.expected);
        EXPECT_FALSE(reader.OK());
        // Zero is what a failed reader reports, not the place where the read stopped. The Seek
        // below clears the failure.
        EXPECT_EQ(reader.GetPosition(), 0u);
        reader.Seek(0);
        EXPECT_TRUE(reader.OK());
    }
}

TEST(BinaryReader, OversizedLengthInFileIsCheckedAgainstFileSize)
{
    TempDir dir;
    // The prefix is 0x7FFFFFFF, which stays positive even as a signed 32-bit number, so a check
    // for negative lengths would not catch it. Only the four bytes of text are there to read.
    std::string bytes("\xFF\xFF\xFF\x7F" "tail", 8);
    auto path = dir.Write("big.bin", bytes.data(), bytes.size());
    BinaryReader reader(path.c_str());
    ASSERT_TRUE(reader.OK());
    EXPECT_EQ(reader.ReadString32(), "tail");
    EXPECT_FALSE(reader.OK());
}

TEST(BinaryReader, SeekBeyondEndOfMemoryClampsThenReadFails)
{
    auto data = Bytes({ 10, 11, 12, 13, 14, 15, 16, 17, 18, 19 });
    BinaryReader reader(data.data(), 10);
    // The target is cut to the size, 10. Standing on the end is not a failure yet; only the next
    // read makes it one.
    reader.Seek(1000);
    EXPECT_TRUE(reader.OK());
    EXPECT_EQ(reader.GetPosition(), 10u);

    reader.ReadByte();
    EXPECT_FALSE(reader.OK());

    reader.Seek(0);
    EXPECT_TRUE(reader.OK());
    EXPECT_EQ(reader.ReadByte(), 10);
    // Index 9 is the last byte, so reading it must still succeed.
    reader.Seek(9);
    EXPECT_EQ(reader.ReadByte(), 19);
    EXPECT_TRUE(reader.OK());
}

TEST(BinaryReader, SkipAfterEndOfDataKeepsFailureAndPosition)
{
    auto data = Bytes({ 1, 2, 3 });
    BinaryReader reader(data.data(), 3);
    reader.Skip(1);
    EXPECT_EQ(reader.GetPosition(), 1u);
    // Two bytes are left after the Skip and four are wanted.
    EXPECT_EQ(reader.ReadUInt(), 0u) << "a failed read returns zero";
    EXPECT_FALSE(reader.OK());
    EXPECT_EQ(reader.GetPosition(), 0u);

    // Skip does nothing on a failed reader: it neither clears the failure nor moves the position.
    reader.Skip(1);
    EXPECT_FALSE(reader.OK());
    EXPECT_EQ(reader.GetPosition(), 0u);

    // The end-of-data mark survived the Skip, so Seek still recovers.
    reader.Seek(1);
    EXPECT_TRUE(reader.OK());
    EXPECT_EQ(reader.ReadByte(), 2);
}

TEST(BinaryReader, SkipPastEndOfMemoryLandsOnEnd)
{
    auto data = Bytes({ 1, 2, 3 });
    BinaryReader reader(data.data(), 3);
    // Like Seek, Skip stops at the end, here at 3, without failing.
    reader.Skip(50);
    EXPECT_TRUE(reader.OK());
    EXPECT_EQ(reader.GetPosition(), 3u);
    reader.ReadByte();
    EXPECT_FALSE(reader.OK());
}

TEST(BinaryReader, ShortReadReturnsCountActuallyRead)
{
    std::vector<unsigned char> data(30, 0xAB);
    BinaryReader reader(data.data(), 30);
    // Larger than the data and zeroed, so buffer[30] shows that nothing was stored after the 30
    // bytes that exist.
    unsigned char buffer[100] = {};
    EXPECT_EQ(reader.Read(buffer, 100), 30u);
    EXPECT_EQ(buffer[29], 0xAB);
    EXPECT_EQ(buffer[30], 0x00);
    EXPECT_FALSE(reader.OK());

    // Seek clears the failure and leaves exactly five bytes. A read that ends right on the last
    // byte is complete, so it does not fail.
    reader.Seek(25);
    char chars[5];
    EXPECT_EQ(reader.Read(chars, 5), 5u);
    EXPECT_TRUE(reader.OK());
}

TEST(BinaryReader, MissingFileStartsFailed)
{
    TempDir dir;
    std::string path = (dir.Path() / "absent.bin").string();
    // Starts before the reader is built, so a message from the constructor would be caught as
    // well. The empty result at the end requires a missing file to be silent.
    StdoutCapture capture;
    BinaryReader reader(path.c_str());
    EXPECT_FALSE(reader.OK());
    EXPECT_EQ(reader.ReadUInt(), 0u);
    EXPECT_EQ(reader.ReadString32(), "");
    unsigned char buffer[4];
    EXPECT_EQ(reader.Read(buffer, 4), 0u);
    EXPECT_EQ(reader.GetPosition(), 0u);
    // Running out of data can be undone with Seek, but here there is no data to return to.
    reader.Seek(0);
    EXPECT_FALSE(reader.OK()) << "a file that never opened stays failed";
    EXPECT_EQ(capture.Stop(), "");
}

TEST(BinaryStreams, FileRoundTrip)
{
    TempDir dir;
    std::string path = (dir.Path() / "out.bin").string();
    {
        // The inner scope destroys the writer before the file is read back, and the comparison
        // counts on all bytes being in the file by then.
        BinaryWriter writer(path.c_str());
        ASSERT_TRUE(writer.OK());
        writer.WriteUInt(0xDEADBEEF);
        writer.WriteMedString("hello");
        writer.WriteFloat(-0.25f);
        writer.WriteShortString("x");
        writer.WriteTinyString("yz");
        // Each string adds its prefix: 4 for the integer, 4 + 5 for the first string, 4 for the
        // float, 2 + 1 and 1 + 2 for the others, 23 in all.
        EXPECT_EQ(writer.GetPosition(), 4u + 9u + 4u + 3u + 3u);
    }
    // Pins the layout on disk, independently of the reader. The float -0.25 is 0xBE800000, hence
    // 00 00 80 BE.
    EXPECT_EQ(ReadFileBytes(path), std::string("\xEF\xBE\xAD\xDE\x05\x00\x00\x00hello\x00\x00\x80\xBE\x01\x00x\x02yz", 23));

    BinaryReader reader(path.c_str());
    EXPECT_EQ(reader.ReadUInt(), 0xDEADBEEFu);
    EXPECT_EQ(reader.ReadString32(), "hello");
    EXPECT_FLOAT_EQ(reader.ReadFloat(), -0.25f);
    EXPECT_EQ(reader.ReadString16(), "x");
    EXPECT_EQ(reader.ReadString8(), "yz");
    EXPECT_TRUE(reader.OK());
    reader.ReadByte();
    EXPECT_FALSE(reader.OK());
    // Offset 4 is just behind the integer. This shows that a file reader, too, recovers from the
    // end of its data.
    reader.Seek(4);
    EXPECT_EQ(reader.ReadString32(), "hello");
}

TEST(BinaryWriter, WritesEveryWidthLittleEndian)
{
    unsigned char buffer[64] = {};
    BinaryWriter writer(buffer, sizeof(buffer));
    writer.WriteByte(0x81);
    writer.WriteSByte(-2);
    writer.WriteUShort(0x1234);
    writer.WriteShort(-3);
    writer.WriteUInt(0x89ABCDEF);
    writer.WriteInt(-4);
    writer.WriteULong(0x0102030405060708ull);
    writer.WriteLong(-5);
    writer.WriteFloat(1.5f);
    writer.WriteDouble(-2.5);
    EXPECT_TRUE(writer.OK());
    // The widths add up to 1 + 1 + 2 + 2 + 4 + 4 + 8 + 8 + 4 + 8 = 42.
    EXPECT_EQ(writer.GetPosition(), 42u);

    const auto expected = Bytes({ 0x81, 0xFE, 0x34, 0x12, 0xFD, 0xFF, 0xEF, 0xCD, 0xAB, 0x89, 0xFC, 0xFF, 0xFF, 0xFF,
                                  0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,
                                  0xFB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                  0x00, 0x00, 0xC0, 0x3F,
                                  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xC0 });
    EXPECT_EQ(std::vector<unsigned char>(buffer, buffer + 42), expected);
}

TEST(BinaryWriter, FixedFieldStrings)
{
    struct Case
    {
        std::string text;
        uint32_t length;
        std::string expected;
    };
    // A longer text is cut, a shorter one is padded with NULs, and an exact fit gets no
    // terminator. Length 0 stands for the whole text, without padding or terminator.
    const Case cases[] = {
        { "ABCDEF", 4, "ABCD" },
        { "ABCDEF", 8, std::string("ABCDEF\0\0", 8) },
        { "ABCDEF", 6, "ABCDEF" },
        { "ABCDEF", 0, "ABCDEF" },
        { "", 3, std::string("\0\0\0", 3) },
    };
    for(const Case& c : cases)
    {
        char buffer[16];
        // A filler other than NUL makes written padding distinguishable from bytes that were never
        // touched.
        std::memset(buffer, '#', sizeof(buffer));
        BinaryWriter writer(buffer, sizeof(buffer));
        writer.WriteString(c.text, c.length);
        EXPECT_EQ(writer.GetPosition(), c.expected.size());
        EXPECT_EQ(std::string(buffer, c.expected.size()), c.expected);
        EXPECT_EQ(buffer[c.expected.size()], '#') << "nothing beyond the field";
    }
}

TEST(BinaryWriter, OverlongPrefixedStringsStayReadable)
{
    // Large enough for both strings even uncut (1 + 300 + 2 + 66000 + 1 = 66304), so the cuts come
    // from the largest length each prefix can hold, 255 and 65535, and not from a lack of room.
    std::vector<unsigned char> buffer(70000);
    BinaryWriter writer(buffer.data(), static_cast<uint32_t>(buffer.size()));
    writer.WriteTinyString(std::string(300, 'a'));
    writer.WriteShortString(std::string(66000, 'b'));
    // Reading this byte back in its place proves that the text was cut along with its prefix;
    // surplus characters would have shifted it.
    writer.WriteByte('!');
    ASSERT_TRUE(writer.OK());

    BinaryReader reader(buffer.data(), static_cast<uint32_t>(buffer.size()));
    EXPECT_EQ(reader.ReadString8(), std::string(255, 'a'));
    EXPECT_EQ(reader.ReadString16(), std::string(65535, 'b'));
    EXPECT_EQ(reader.ReadByte(), '!');
}

TEST(BinaryWriter, WritePastEndOfMemoryKeepsWhatFitsAndFails)
{
    // The writer is told of only four bytes. The two 0x77 behind them reveal any write beyond its
    // range.
    unsigned char buffer[6] = { 0, 0, 0, 0, 0x77, 0x77 };
    BinaryWriter writer(buffer, 4);
    writer.WriteUInt(0x04030201);
    EXPECT_TRUE(writer.OK());
    writer.WriteByte(0x05);
    EXPECT_FALSE(writer.OK());
    EXPECT_EQ(writer.GetPosition(), 0u);
    EXPECT_EQ(std::vector<unsigned char>(buffer, buffer + 6), Bytes({ 1, 2, 3, 4, 0x77, 0x77 }));

    unsigned char partial[3] = {};
    BinaryWriter split(partial, 3);
    split.WriteUShort(0xBBAA);
    // One byte of room is left for two, so only the low byte, 0xCC, is stored before the writer
    // fails.
    split.WriteUShort(0xDDCC);
    EXPECT_FALSE(split.OK());
    EXPECT_EQ(std::vector<unsigned char>(partial, partial + 3), Bytes({ 0xAA, 0xBB, 0xCC })) << "bytes that fit are written";
    // Seek does not revive a writer as it does a reader, so the next byte is dropped and the first
    // stays 0xAA.
    split.Seek(0);
    split.WriteByte(0x11);
    EXPECT_EQ(partial[0], 0xAA) << "a failed writer stays failed";
}

TEST(BinaryWriter, SeekAndSkipMoveThePutPosition)
{
    unsigned char buffer[8] = {};
    BinaryWriter writer(buffer, 8);
    writer.WriteUInt(0);
    // Moves from 4 to 6, so 0x66 lands at index 6 and index 5 keeps its zero. The Seek to 1 then
    // puts 0x22 and 0x33 over indexes 1 and 2 and leaves the position at 3.
    writer.Skip(2);
    writer.WriteByte(0x66);
    writer.Seek(1);
    writer.WriteUShort(0x3322);
    EXPECT_EQ(writer.GetPosition(), 3u);
    writer.Seek(100);
    EXPECT_EQ(writer.GetPosition(), 8u);
    EXPECT_TRUE(writer.OK());
    EXPECT_EQ(std::vector<unsigned char>(buffer, buffer + 8), Bytes({ 0, 0x22, 0x33, 0, 0, 0, 0x66, 0 }));
}

TEST(BinaryWriter, FileThatCannotBeCreatedIsFailedAndSilent)
{
    TempDir dir;
    // The parent folders do not exist, so the file cannot be created, and the writer must not
    // create them either.
    std::string path = (dir.Path() / "no" / "such" / "folder.bin").string();
    StdoutCapture capture;
    {
        BinaryWriter writer(path.c_str());
        EXPECT_FALSE(writer.OK());
        writer.WriteUInt(5);
        writer.WriteMedString("x");
        EXPECT_EQ(writer.GetPosition(), 0u);
    }
    EXPECT_EQ(capture.Stop(), "");
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(BinaryWriter, FileWriterEmptiesExistingFile)
{
    TempDir dir;
    auto path = dir.Write("old.bin", "a much longer previous content");
    {
        BinaryWriter writer(path.c_str());
        // One byte replaces a longer text; if the file were not emptied on opening, the old tail
        // would still follow the z.
        writer.WriteByte('z');
    }
    EXPECT_EQ(ReadFileBytes(path), "z");
}

TEST(MemoryStreams, SeekClampsAndMovesOnlyTheChosenArea)
{
    // Nine digits and the terminator fill all 10 bytes.
    char data[10] = "012345678";
    membuf reading(data, 10, std::ios::in);
    // The calls build on each other: 4, then 4 + 3 = 7, then 7 - 20 held at 0. The result is the
    // new offset, or -1 when the chosen area does not exist.
    EXPECT_EQ(reading.pubseekoff(4, std::ios::beg, std::ios::in), 4);
    EXPECT_EQ(reading.pubseekoff(3, std::ios::cur, std::ios::in), 7);
    EXPECT_EQ(reading.pubseekoff(-20, std::ios::cur, std::ios::in), 0) << "before the start lands on the start";
    EXPECT_EQ(reading.pubseekpos(50, std::ios::in), 10) << "beyond the end lands on the end";
    EXPECT_EQ(reading.pubseekoff(0, std::ios::cur, std::ios::out), -1) << "the put area was never set";

    membuf both(data, 10, std::ios::in | std::ios::out);
    EXPECT_EQ(both.pubseekoff(0, std::ios::cur, std::ios::in), -1) << "with both modes only the put area is set";
    EXPECT_EQ(both.pubseekpos(6, std::ios::out), 6);
    both.sputc('X');
    EXPECT_EQ(data[6], 'X');
}

TEST(MemoryStreams, ImstreamReadsLinesInPlace)
{
    const char text[] = "first\nsecond";
    // Leaves out the terminator, which would otherwise end up in the second line.
    imstream stream(text, sizeof(text) - 1);
    std::string line;
    ASSERT_TRUE(std::getline(stream, line));
    EXPECT_EQ(line, "first");
    // The last line has no newline. Reaching the end after some characters still counts as
    // success; only the third call, which finds none, fails.
    ASSERT_TRUE(std::getline(stream, line));
    EXPECT_EQ(line, "second");
    EXPECT_FALSE(std::getline(stream, line));
    // The failed getline left the stream in a failed state, in which seekg and tellg do not work,
    // so it must be cleared first. Offset 6 is the start of the second line.
    stream.clear();
    stream.seekg(6);
    EXPECT_EQ(stream.tellg(), 6);
    EXPECT_EQ(stream.get(), 's');
}

TEST(MemoryStreams, OmstreamWritesInPlaceAndNeverGrows)
{
    char buffer[5] = { '.', '.', '.', '.', '.' };
    // The stream gets four of the five bytes, and the last dot guards the one behind them.
    omstream stream(buffer, 4);
    stream << "abc";
    EXPECT_TRUE(stream.good());
    EXPECT_EQ(stream.tellp(), 3);
    // Only the d fits. It is kept, and the stream goes bad over the e.
    stream << "de";
    EXPECT_FALSE(stream.good());
    EXPECT_EQ(std::string(buffer, 5), "abcd.");
}

TEST(TextWriter, WritesTextAndClosesOnDestruction)
{
    TempDir dir;
    auto path = dir.Write("old.txt", "previous content that is longer");
    {
        TextWriter writer(path.string());
        writer << "[App]" << "\n" << "Run Count = " << 3 << "\n";
        // GetStream gives access to the same output, so this newline follows the text written with
        // the operator.
        writer.GetStream() << "\n";
    }
    EXPECT_EQ(ReadFileBytes(path), "[App]\nRun Count = 3\n\n");
}

TEST(TextWriter, ReportsFileThatCannotBeCreated)
{
    TempDir dir;
    std::string path = (dir.Path() / "missing" / "out.txt").string();
    StdoutCapture capture;
    {
        TextWriter writer(path.c_str());
        writer << "lost";
    }
    // An exact match: one message for the failed opening, and nothing more for the text written
    // afterwards. The binary writer stays silent in the same situation.
    EXPECT_EQ(capture.Stop(), "Can't write to text file " + path + "\n");
}

TEST(BinaryReader, RemainingBytesFollowTheReadsAndAreZeroOnceFailed)
{
    const unsigned char data[10] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
    BinaryReader reader(data, sizeof(data));
    EXPECT_EQ(reader.GetRemaining(), 10u);
    // Takes 4 of 10; the Skip then takes 2 more, and the Seek to 9 leaves one byte. Reading that
    // byte brings the count to 0 with the reader still OK, so 0 alone does not mean failure.
    reader.ReadUInt();
    EXPECT_EQ(reader.GetRemaining(), 6u);
    reader.Skip(2);
    EXPECT_EQ(reader.GetRemaining(), 4u);
    reader.Seek(9);
    EXPECT_EQ(reader.GetRemaining(), 1u);
    reader.ReadByte();
    EXPECT_EQ(reader.GetRemaining(), 0u);
    EXPECT_TRUE(reader.OK());
    reader.ReadUInt();
    EXPECT_FALSE(reader.OK());
    EXPECT_EQ(reader.GetRemaining(), 0u);

    // From a file: its size when opened.
    TempDir dir;
    const std::string path = dir.Write("seven.bin", std::string(7, 'x')).string();
    BinaryReader file(path.c_str());
    EXPECT_EQ(file.GetRemaining(), 7u);
    file.ReadUShort();
    EXPECT_EQ(file.GetRemaining(), 5u);
}
