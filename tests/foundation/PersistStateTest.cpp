/*
 * Pins down the exact bytes PersistState writes for many kinds of value, then how it decodes them,
 * what damaged input does, and how text saves and in-memory passes behave. Xfer works in both
 * directions: the mode of the PersistState decides whether its argument is written out or filled
 * in, so one OnPersist serves saving and loading alike. SaveBytes turns a function into the bytes
 * it saves, and LoadFile opens handmade bytes for loading. Binary values carry neither key nor
 * type, so a load has to repeat the calls of the save in the same order. Everything holds that
 * order for the round-trip, truncation and missing-file tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BinaryWriter.h"
#include "Circle.h"
#include "LineSegment.h"
#include "Matrix4.h"
#include "PersistState.h"
#include "Quaternion.h"
#include "Rect.h"
#include "TestSupport.h"
#include "Timeblock.h"
#include "UIGrid.h"
#include "UIHexagram.h"
#include "UIRectangle.h"
#include "Vector2.h"
#include "Vector3.h"

namespace
{
using Bytes = std::vector<uint8_t>;

// Copies bytes as they lie in memory, so a number passed here lands in host byte order.
// MemoryPassesMatchTheFileFormat builds its expected integers this way and therefore relies on a
// little-endian host, which Floats does not.
void Append(Bytes& bytes, const void* data, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
}

// Little-endian bytes of floats, built the way the format defines them.
Bytes Floats(std::initializer_list<float> values)
{
    Bytes bytes;
    for(float f : values)
    {
        uint32_t bits;
        // memcpy reads the float's bits without the undefined behaviour of a pointer cast.
        std::memcpy(&bits, &f, 4);
        // Shifting from the low end gives the same bytes on any host: 1.0f has the bits 0x3F800000
        // and becomes 00 00 80 3F.
        for(int i = 0; i < 4; ++i)
        {
            bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
        }
    }
    return bytes;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes bytes;
    for(const Bytes& part : parts)
    {
        Append(bytes, part.data(), part.size());
    }
    return bytes;
}

Bytes FileBytes(const std::filesystem::path& path)
{
    std::string text = ReadFileBytes(path);
    return Bytes(text.begin(), text.end());
}

// Runs one binary save through the function and returns the file's bytes.
Bytes SaveBytes(const std::function<void(PersistState&)>& persist)
{
    TempDir dir;
    std::string path = (dir.Path() / "save.bin").string();
    {
        // The inner scope ends the PersistState before the file is read back, so the bytes are
        // taken only after its destructor has run.
        PersistState ps(path.c_str(), PersistFormat::Binary, PersistMode::Save);
        persist(ps);
    }
    return FileBytes(path);
}

// An item of an object list.
struct Item
{
    // The id goes first and the label second, so { 5, "x" } takes 4 + 4 + 1 = 9 bytes in a binary
    // save.
    int32_t id = 0;
    std::string label;
    void OnPersist(PersistState& ps)
    {
        ps.Xfer("id", id);
        ps.Xfer("label", label);
    }
};

// Uses every kind the serializer exchanges.
struct Everything
{
    // The plain numbers start at zero and the flag at false, values that MakeFilled gives to none
    // of them, so a value that was not loaded shows up in ExpectSame.
    bool flag = false;
    int16_t s16 = 0;
    uint16_t u16 = 0;
    int32_t s32 = 0;
    uint32_t u32 = 0;
    int64_t s64 = 0;
    uint64_t u64 = 0;
    float f = 0.0f;
    std::string text;
    unsigned char raw[5] = {};
    char chars[3] = {};
    Vector2 v2;
    Vector3 v3;
    Quaternion q;
    Matrix4 m;
    LineSegment line;
    Circle circle;
    Rect rect;
    UIRectangle uiRect;
    UIGrid uiGrid;
    UIHexagram uiHexagram;
    PersistState::StringSet set;
    std::vector<Item> items;
    Timeblock timeblock;

    void OnPersist(PersistState& ps)
    {
        // The order of these calls is the layout of the file, and TruncatedSaveFailsCleanly
        // depends on it: flag to f take 33 bytes, text follows directly, and the Timeblock fills
        // the last 8. Adding or moving a call means working out those offsets again.
        ps.Xfer("flag", flag);
        ps.Xfer("s16", s16);
        ps.Xfer("u16", u16);
        ps.Xfer("s32", s32);
        ps.Xfer("u32", u32);
        ps.Xfer("s64", s64);
        ps.Xfer("u64", u64);
        ps.Xfer("f", f);
        ps.Xfer("text", text);
        // Raw arrays are written without a length in front, so the load has to ask for the same
        // size as the save: 5 bytes here and 3 for chars.
        ps.Xfer("raw", raw, sizeof(raw));
        ps.Xfer("chars", chars, sizeof(chars));
        ps.Xfer("v2", v2);
        ps.Xfer("v3", v3);
        ps.Xfer("q", q);
        ps.Xfer("m", m);
        ps.Xfer("line", line);
        ps.Xfer("circle", circle);
        ps.Xfer("rect", rect);
        ps.Xfer("uiRect", uiRect);
        ps.Xfer("uiGrid", uiGrid);
        ps.Xfer("uiHexagram", uiHexagram);
        ps.Xfer("set", set);
        ps.Xfer("items", items, false);
        timeblock.OnPersist(ps);
    }

    static Everything MakeFilled()
    {
        Everything e;
        e.flag = true;
        e.s16 = -1234;
        e.u16 = 54321;
        e.s32 = -123456789;
        e.u32 = 4000000000u;
        e.s64 = -9000000000000LL;
        // Too large for a signed 64-bit integer, as u32 and u16 above are for their signed
        // counterparts, while s64 needs more than 32 bits. A value squeezed through a narrower
        // type would come back changed.
        e.u64 = 18000000000000000000ULL;
        e.f = 3.25f;
        e.text = "Hello, world";
        // Holds a zero byte and bytes above 0x7F, and chars below is filled without a terminator.
        // ExpectSame therefore compares both with memcmp, since string functions would stop early
        // or run past the end.
        const unsigned char raw[5] = { 0, 1, 0xFE, 0xFF, 7 };
        std::memcpy(e.raw, raw, 5);
        std::memcpy(e.chars, "xyz", 3);
        e.v2 = Vector2(1.5f, -2.5f);
        e.v3 = Vector3(1, 2, 3);
        e.q = Quaternion(0.1f, 0.2f, 0.3f, 0.9f);
        e.m = Matrix4(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
        e.line = LineSegment(Vector3(1, 2, 3), Vector3(4, 5, 6));
        e.circle = Circle(Vector2(7, 8), 9);
        e.rect = Rect(1, 2, 30, 40);
        e.uiRect.center = Vector2(5, 6);
        e.uiRect.size = Vector2(7, 8);
        e.uiRect.angle = 0.5f;
        e.uiGrid.center = Vector2(1, 1);
        e.uiGrid.size = Vector2(10, 20);
        e.uiGrid.angle = 0.25f;
        e.uiGrid.divisions = 12;
        e.uiGrid.border = false;
        e.uiHexagram.center = Vector2(3, 4);
        e.uiHexagram.radius = 5;
        e.uiHexagram.angle = 1.0f;
        e.set = { "Flag", "Other" };
        e.items = { { 1, "one" }, { 2, "two" } };
        e.timeblock = Timeblock(3, 17);
        return e;
    }
};

void ExpectSame(const Everything& a, const Everything& b)
{
    EXPECT_EQ(a.flag, b.flag);
    EXPECT_EQ(a.s16, b.s16);
    EXPECT_EQ(a.u16, b.u16);
    EXPECT_EQ(a.s32, b.s32);
    EXPECT_EQ(a.u32, b.u32);
    EXPECT_EQ(a.s64, b.s64);
    EXPECT_EQ(a.u64, b.u64);
    EXPECT_EQ(a.f, b.f);
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(std::memcmp(a.raw, b.raw, sizeof(a.raw)), 0);
    EXPECT_EQ(std::memcmp(a.chars, b.chars, sizeof(a.chars)), 0);
    EXPECT_EQ(a.v2, b.v2);
    EXPECT_EQ(a.v3, b.v3);
    EXPECT_EQ(a.q, b.q);
    EXPECT_EQ(a.m, b.m);
    EXPECT_EQ(a.line.start, b.line.start);
    EXPECT_EQ(a.line.end, b.line.end);
    EXPECT_EQ(a.circle.center, b.circle.center);
    EXPECT_EQ(a.circle.radius, b.circle.radius);
    EXPECT_EQ(a.rect, b.rect);
    EXPECT_EQ(a.uiRect.center, b.uiRect.center);
    EXPECT_EQ(a.uiRect.size, b.uiRect.size);
    EXPECT_EQ(a.uiRect.angle, b.uiRect.angle);
    EXPECT_EQ(a.uiGrid.center, b.uiGrid.center);
    EXPECT_EQ(a.uiGrid.size, b.uiGrid.size);
    EXPECT_EQ(a.uiGrid.angle, b.uiGrid.angle);
    EXPECT_EQ(a.uiGrid.divisions, b.uiGrid.divisions);
    EXPECT_EQ(a.uiGrid.border, b.uiGrid.border);
    EXPECT_EQ(a.uiHexagram.center, b.uiHexagram.center);
    EXPECT_EQ(a.uiHexagram.radius, b.uiHexagram.radius);
    EXPECT_EQ(a.uiHexagram.angle, b.uiHexagram.angle);
    EXPECT_EQ(a.set, b.set);
    // The loop indexes both lists with one counter, so unequal sizes have to stop here. ASSERT_EQ
    // leaves only this helper: the calling test goes on, and the timeblock is then not compared.
    ASSERT_EQ(a.items.size(), b.items.size());
    for(size_t i = 0; i < a.items.size(); ++i)
    {
        EXPECT_EQ(a.items[i].id, b.items[i].id);
        EXPECT_EQ(a.items[i].label, b.items[i].label);
    }
    EXPECT_EQ(a.timeblock, b.timeblock);
}

// A binary load over the given bytes.
class LoadFile
{
public:
    // Writes the bytes to a file first and then opens that file, so the load is ready for its
    // first Xfer once the constructor returns. A file that is too short or damaged still gives a
    // usable State(), whose reader reports the failure.
    explicit LoadFile(const Bytes& bytes) :
        mPath(mDir.Write("load.bin", bytes.data(), bytes.size()).string()),
        mState(mPath.c_str(), PersistFormat::Binary, PersistMode::Load) { }
    PersistState& State() { return mState; }

private:
    // Members are initialized in this order, whatever the order of the initializer list. The
    // folder must exist before mPath writes into it, and mPath must be set before mState opens it.
    TempDir mDir;
    std::string mPath;
    PersistState mState;
};
}

TEST(PersistState, BinaryEncodingIsExact)
{
    struct Case { const char* what; std::function<void(PersistState&)> persist; Bytes expected; };
    // Each entry saves one value and lists its whole file, so any header, key or padding would
    // make it fail. Lengths of strings take 4 bytes, while counts of sets and object lists take 8:
    // the set { "Flag" } is 8 + 4 + 4 = 16 bytes. The Matrix4 constructor takes its numbers row by
    // row but the file holds columns, hence 1, 5, 9, 13 first.
    const std::vector<Case> cases = {
        { "bool true", [](PersistState& ps) { bool b = true; ps.Xfer("b", b); }, { 0x01 } },
        { "bool false", [](PersistState& ps) { bool b = false; ps.Xfer("b", b); }, { 0x00 } },
        { "int16 -2", [](PersistState& ps) { int16_t v = -2; ps.Xfer("v", v); }, { 0xFE, 0xFF } },
        { "uint16", [](PersistState& ps) { uint16_t v = 0x0102; ps.Xfer("v", v); }, { 0x02, 0x01 } },
        { "int32 -2", [](PersistState& ps) { int32_t v = -2; ps.Xfer("v", v); }, { 0xFE, 0xFF, 0xFF, 0xFF } },
        { "uint32", [](PersistState& ps) { uint32_t v = 0x01020304; ps.Xfer("v", v); }, { 4, 3, 2, 1 } },
        { "int64 -2", [](PersistState& ps) { int64_t v = -2; ps.Xfer("v", v); }, Bytes(8, 0xFF) = { 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF } },
        { "uint64", [](PersistState& ps) { uint64_t v = 0x0102030405060708ULL; ps.Xfer("v", v); }, { 8, 7, 6, 5, 4, 3, 2, 1 } },
        { "float 1.0", [](PersistState& ps) { float v = 1.0f; ps.Xfer("v", v); }, { 0x00, 0x00, 0x80, 0x3F } },
        { "string abc", [](PersistState& ps) { std::string s = "abc"; ps.Xfer("s", s); }, { 3, 0, 0, 0, 'a', 'b', 'c' } },
        { "empty string", [](PersistState& ps) { std::string s; ps.Xfer("s", s); }, { 0, 0, 0, 0 } },
        { "raw bytes", [](PersistState& ps) { unsigned char d[3] = { 9, 0, 7 }; ps.Xfer("d", d, 3); }, { 9, 0, 7 } },
        { "raw chars", [](PersistState& ps) { char d[2] = { 'h', 'i' }; ps.Xfer("d", d, 2); }, { 'h', 'i' } },
        { "Vector2", [](PersistState& ps) { Vector2 v(1, 2); ps.Xfer("v", v); }, Floats({ 1, 2 }) },
        { "Vector3", [](PersistState& ps) { Vector3 v(1, 2, 3); ps.Xfer("v", v); }, Floats({ 1, 2, 3 }) },
        { "Quaternion", [](PersistState& ps) { Quaternion q(1, 2, 3, 4); ps.Xfer("q", q); }, Floats({ 1, 2, 3, 4 }) },
        { "Matrix4 column by column",
          [](PersistState& ps) { Matrix4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16); ps.Xfer("m", m); },
          Floats({ 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16 }) },
        { "LineSegment", [](PersistState& ps) { LineSegment l(Vector3(1, 2, 3), Vector3(4, 5, 6)); ps.Xfer("l", l); },
          Floats({ 1, 2, 3, 4, 5, 6 }) },
        { "Circle", [](PersistState& ps) { Circle c(Vector2(1, 2), 3); ps.Xfer("c", c); }, Floats({ 1, 2, 3 }) },
        { "Rect", [](PersistState& ps) { Rect r(1, 2, 3, 4); ps.Xfer("r", r); }, Floats({ 1, 2, 3, 4 }) },
        { "UIRectangle", [](PersistState& ps) { UIRectangle r{ Vector2(1, 2), Vector2(3, 4), 5 }; ps.Xfer("r", r); },
          Floats({ 1, 2, 3, 4, 5 }) },
        { "UIGrid", [](PersistState& ps) { UIGrid g{ Vector2(1, 2), Vector2(3, 4), 5, 6, true }; ps.Xfer("g", g); },
          Concat({ Floats({ 1, 2, 3, 4, 5 }), { 6, 0, 0, 0 }, { 1 } }) },
        { "UIHexagram", [](PersistState& ps) { UIHexagram h{ Vector2(1, 2), 3, 4 }; ps.Xfer("h", h); },
          Floats({ 1, 2, 3, 4 }) },
        { "string set", [](PersistState& ps) { PersistState::StringSet s = { "Flag" }; ps.Xfer("s", s); },
          { 1, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 'F', 'l', 'a', 'g' } },
        { "object list",
          [](PersistState& ps) { std::vector<Item> items = { { 5, "x" } }; ps.Xfer("items", items, false); },
          { 1, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 'x' } },
        { "Timeblock", [](PersistState& ps) { Timeblock tb(2, 14); tb.OnPersist(ps); }, { 2, 0, 0, 0, 14, 0, 0, 0 } },
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(SaveBytes(c.persist), c.expected) << c.what;
    }
    // Five floats, a 4-byte integer and a single byte for the border make 20 + 4 + 1 = 25, with no
    // padding after the border. The matrix below is 16 floats of 4 bytes.
    EXPECT_EQ(SaveBytes([](PersistState& ps) { UIGrid g; ps.Xfer("g", g); }).size(), 25u);
    EXPECT_EQ(SaveBytes([](PersistState& ps) { Matrix4 m; ps.Xfer("m", m); }).size(), 64u);
}

TEST(PersistState, BinaryDecodingRules)
{
    {
        LoadFile file({ 0x02 });
        bool b = false;
        file.State().Xfer("b", b);
        EXPECT_TRUE(b) << "any non-zero byte is true";
    }
    {
        // The border follows a different rule from the plain bool above, where the byte 2 reads as
        // true. The fields before it show that the grid itself was read in full.
        LoadFile file(Concat({ Floats({ 1, 2, 3, 4, 5 }), { 6, 0, 0, 0 }, { 2 } }));
        UIGrid g;
        file.State().Xfer("g", g);
        EXPECT_FALSE(g.border) << "only the byte 1 is a true border";
        EXPECT_EQ(g.divisions, 6);
        EXPECT_EQ(g.size, Vector2(3, 4));
    }
    {
        // The string ends at its zero byte and every byte of it is consumed.
        LoadFile file({ 5, 0, 0, 0, 'a', 'b', 0, 'c', 'd', 0x2A });
        std::string s;
        uint8_t after = 0;
        file.State().Xfer("s", s);
        // Reading one raw byte shows where the string left the reader. The length 5 covers a, b,
        // the zero, c and d, so the next byte has to be 0x2A and not the c after the zero.
        unsigned char next;
        file.State().Xfer("next", &next, 1);
        after = next;
        EXPECT_EQ(s, "ab");
        EXPECT_EQ(after, 0x2A);
    }
    {
        // Names equal but for case collapse; loading discards what the set held.
        LoadFile file({ 2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 'A', 1, 0, 0, 0, 'a' });
        PersistState::StringSet set = { "Old" };
        file.State().Xfer("set", set);
        // The file promises two names, and a size of 1 shows that the second was taken as a
        // duplicate. The count for "A" alone would not tell which spelling was stored, because
        // lookup ignores case.
        EXPECT_EQ(set.size(), 1u);
        EXPECT_EQ(set.count("A"), 1u);
        EXPECT_EQ(set.count("old"), 0u);
    }
}

TEST(PersistState, RoundTripOfEveryKind)
{
    TempDir dir;
    std::string path = (dir.Path() / "save.bin").string();
    Everything saved = Everything::MakeFilled();
    {
        PersistState ps(path.c_str(), PersistFormat::Binary, PersistMode::Save);
        EXPECT_TRUE(ps.IsSaving());
        EXPECT_NE(ps.GetBinaryWriter(), nullptr);
        EXPECT_EQ(ps.GetBinaryReader(), nullptr);
        saved.OnPersist(ps);
    }

    Everything loaded;
    {
        PersistState ps(path.c_str(), PersistFormat::Binary, PersistMode::Load);
        EXPECT_TRUE(ps.IsLoading());
        // Stops the test on a null reader, because the checks further down dereference it.
        ASSERT_NE(ps.GetBinaryReader(), nullptr);
        EXPECT_EQ(ps.GetBinaryWriter(), nullptr);
        loaded.OnPersist(ps);
        // Has to be checked before the extra read below, which makes the reader fail on purpose.
        // The two checks together show that loading used exactly the bytes that were saved: none
        // too few, none left over.
        EXPECT_TRUE(ps.GetBinaryReader()->OK());
        // Nothing is left over.
        unsigned char extra;
        ps.Xfer("extra", &extra, 1);
        EXPECT_FALSE(ps.GetBinaryReader()->OK());
    }
    ExpectSame(loaded, saved);
    // Letter case of set members survives.
    EXPECT_EQ(*loaded.set.find("flag"), "Flag");
}

TEST(PersistState, ObjectListLoadsIntoExistingItems)
{
    TempDir dir;
    std::string path = (dir.Path() / "list.bin").string();
    {
        // Three items are saved once and then loaded into lists of five, five and one, to show
        // what the last argument of Xfer does when the sizes differ.
        std::vector<Item> items = { { 1, "a" }, { 2, "b" }, { 3, "c" } };
        PersistState ps(path.c_str(), PersistFormat::Binary, PersistMode::Save);
        ps.Xfer("items", items, false);
    }
    const std::vector<Item> five = { { 10, "p" }, { 20, "q" }, { 30, "r" }, { 40, "s" }, { 50, "t" } };

    // With true, items beyond the saved count stay. The three saved items overwrite the first
    // three of five, which leaves the ids 1, 2, 3, 40, 50.
    std::vector<Item> kept = five;
    {
        PersistState ps(path.c_str(), PersistFormat::Binary, PersistMode::Load);
        ps.Xfer("items", kept, true);
    }
    ASSERT_EQ(kept.size(), 5u);
    const int keptIds[] = { 1, 2, 3, 40, 50 };
    for(size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(kept[i].id, keptIds[i]);
    }

    // With false, the list ends up with exactly the saved count, so the last two of the five items
    // are dropped.
    std::vector<Item> replaced = five;
    {
        PersistState ps(path.c_str(), PersistFormat::Binary, PersistMode::Load);
        ps.Xfer("items", replaced, false);
    }
    ASSERT_EQ(replaced.size(), 3u);
    EXPECT_EQ(replaced[2].label, "c");

    // A list shorter than the saved count grows even with true. The one item it held is
    // overwritten, so its label turns from "z" into "a".
    std::vector<Item> grown = { { 9, "z" } };
    {
        PersistState ps(path.c_str(), PersistFormat::Binary, PersistMode::Load);
        ps.Xfer("items", grown, true);
    }
    ASSERT_EQ(grown.size(), 3u);
    EXPECT_EQ(grown[0].label, "a");
    EXPECT_EQ(grown[2].id, 3);
}

TEST(PersistState, TextSaveWritesOneLinePerValueThatHasATextForm)
{
    TempDir dir;
    std::string path = (dir.Path() / "save.txt").string();
    {
        PersistState ps(path.c_str(), PersistFormat::Text, PersistMode::Save);
        EXPECT_EQ(ps.GetBinaryWriter(), nullptr);
        bool b = true;
        int32_t i = -7;
        float f = 0.5f;
        std::string s = "some text";
        Vector3 v(1, 2, 3);
        int16_t s16 = -3;
        uint16_t u16 = 65535;
        uint32_t u32 = 4000000000u;
        int64_t s64 = 5;
        PersistState::StringSet set = { "x" };
        std::vector<Item> items = { { 1, "a" } };
        // The vector, the 64-bit integer, the set and the object list have no text form and leave
        // no line behind, not even their key. That is why mShort directly follows mString in the
        // expected output. Floats are written with six decimals and strings without quotes.
        ps.Xfer("mBool", b);
        ps.Xfer("mInt", i);
        ps.Xfer("mFloat", f);
        ps.Xfer("mString", s);
        ps.Xfer("mVector", v);
        ps.Xfer("mLong", s64);
        ps.Xfer("mSet", set);
        ps.Xfer("mItems", items, false);
        ps.Xfer("mShort", s16);
        ps.Xfer("mUShort", u16);
        ps.Xfer("mUInt", u32);
        Timeblock(2, 14).OnPersist(ps);
    }
    EXPECT_EQ(ReadFileBytes(path),
              "mBool = true\n"
              "mInt = -7\n"
              "mFloat = 0.500000\n"
              "mString = some text\n"
              "mShort = -3\n"
              "mUShort = 65535\n"
              "mUInt = 4000000000\n"
              "mDay = 2\n"
              "mHour = 14\n");
}

TEST(PersistState, TextLoadChangesNothing)
{
    TempDir dir;
    // The file holds values that differ from the variables below under the same keys, so a load
    // that did parse the text would be noticed.
    std::string path = dir.Write("save.txt", "mBool = false\nmInt = 3\n").string();
    PersistState ps(path.c_str(), PersistFormat::Text, PersistMode::Load);
    EXPECT_EQ(ps.GetBinaryReader(), nullptr);
    bool b = true;
    int32_t i = 42;
    std::string s = "keep";
    ps.Xfer("mBool", b);
    ps.Xfer("mInt", i);
    ps.Xfer("mString", s);
    EXPECT_TRUE(b);
    EXPECT_EQ(i, 42);
    EXPECT_EQ(s, "keep");
}

TEST(PersistState, UnknownFormatOrModeOpensNothing)
{
    TempDir dir;
    std::string path = (dir.Path() / "none.bin").string();
    // The first pair has a format outside the known ones, the second a mode outside the known
    // ones. Either is enough to leave the PersistState without reader and writer, and Xfer then
    // does nothing.
    const std::pair<PersistFormat, PersistMode> pairs[] = {
        { static_cast<PersistFormat>(2), PersistMode::Save },
        { PersistFormat::Binary, static_cast<PersistMode>(5) },
    };
    for(const auto& [format, mode] : pairs)
    {
        PersistState ps(path.c_str(), format, mode);
        EXPECT_EQ(ps.GetBinaryReader(), nullptr);
        EXPECT_EQ(ps.GetBinaryWriter(), nullptr);
        int32_t i = 9;
        ps.Xfer("i", i);
        EXPECT_EQ(i, 9);
    }
    // Checked after both pairs: the first one asked to save, and still no file was created.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(PersistState, SaveVersion)
{
    TempDir dir;
    std::string path = (dir.Path() / "v.bin").string();
    PersistState ps(path.c_str(), PersistFormat::Binary, PersistMode::Save);
    // A new PersistState starts at version 1. A plain save does not write this number by itself:
    // in BinaryEncodingIsExact, a saved bool is a file of one byte.
    EXPECT_EQ(ps.GetSaveVersion(), 1);
    ps.SetSaveVersion(4);
    EXPECT_EQ(ps.GetSaveVersion(), 4);
}

TEST(PersistState, TruncatedSaveFailsCleanly)
{
    Bytes full = SaveBytes([](PersistState& ps) { Everything e = Everything::MakeFilled(); e.OnPersist(ps); });
    // Cut inside the string that follows the numbers: numbers load, everything after keeps its value.
    const size_t numbers = 1 + 2 + 2 + 4 + 4 + 8 + 8 + 4;
    // The full save is 333 bytes, so the cuts are 0, 3, 35, 39, 166 and 332. At 35 the length of
    // the text is itself cut in half, at 39 the length is whole but only 2 of 12 characters
    // follow, and 166 falls inside the line segment.
    for(size_t cut : { size_t(0), size_t(3), numbers + 2, numbers + 6, full.size() / 2, full.size() - 1 })
    {
        Bytes truncated(full.begin(), full.begin() + static_cast<long>(cut));
        // Starts before the file is opened, so that what the load prints stays out of the test's
        // output. It stops again before the checks, so that their failure messages are not
        // swallowed.
        StdoutCapture capture;
        LoadFile file(truncated);
        Everything loaded;
        loaded.text = "untouched";
        loaded.OnPersist(file.State());
        capture.Stop();
        EXPECT_FALSE(file.State().GetBinaryReader()->OK()) << cut;
        if(cut >= numbers)
        {
            EXPECT_EQ(loaded.u64, 18000000000000000000ULL) << cut;
            EXPECT_EQ(loaded.f, 3.25f) << cut;
        }
        // The text needs 4 bytes of length and 12 characters, so it is complete from byte 49 on.
        // With any less, the variable keeps its old value instead of taking the part that was
        // there.
        if(cut < numbers + 4 + 12)
        {
            EXPECT_EQ(loaded.text, "untouched") << cut;
        }
        // The Timeblock is the last 8 bytes. The cut at 332 is left out because it removes only
        // one byte, so the first of the two integers is still there to be read.
        if(cut < full.size() - 8)
        {
            EXPECT_EQ(loaded.timeblock, Timeblock()) << cut;
        }
    }
}

TEST(PersistState, OversizedCountsFailTheLoad)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
    };
    // Each count promises more than the file can hold: a string of 0xFFFFFFF0 bytes, a set of 2^60
    // names and a list of 2^64 - 1 items. The set and the list are followed by one well-formed
    // element, so a loader that read elements until the data ran out would change the variable.
    const Case cases[] = {
        { "string length", { 0xF0, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c', 'd' } },
        { "string set count", { 0, 0, 0, 0, 0, 0, 0, 0x10, 1, 0, 0, 0, 'a' } },
        { "object list count", { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0 } },
        // Four strings promised; the 12 bytes left cannot hold even their lengths.
        { "small set count", { 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
    };
    for(const Case& c : cases)
    {
        // The four bytes added to every case are the integer 42. If reading went on after the
        // failure, "after" could pick up some of these bytes and would no longer be 7.
        Bytes bytes = Concat({ c.bytes, { 0x2A, 0, 0, 0 } });
        StdoutCapture capture;
        LoadFile file(bytes);
        std::string text = "before";
        PersistState::StringSet set = { "old" };
        std::vector<Item> items;
        int32_t after = 7;
        const std::string what = c.what;
        // One variable is loaded per case. The checks below look at all three, and the two that
        // were not passed to Xfer hold trivially.
        if(what == "string length")
        {
            file.State().Xfer("mText", text);
        }
        else if(what == "object list count")
        {
            file.State().Xfer("mItems", items, false);
        }
        else
        {
            file.State().Xfer("mSet", set);
        }
        file.State().Xfer("after", after);
        std::string output = capture.Stop();
        // The variables keep what they held.
        EXPECT_EQ(text, "before") << what;
        EXPECT_TRUE(items.empty()) << what;
        EXPECT_EQ(set, PersistState::StringSet({ "old" })) << what;
        EXPECT_NE(output.find("Save file is damaged"), std::string::npos) << c.what << ": " << output;
        EXPECT_FALSE(file.State().GetBinaryReader()->OK()) << c.what;
        EXPECT_EQ(after, 7) << c.what << ": nothing is read after a failure";
    }
}

TEST(PersistState, MissingFileLoadsNothing)
{
    TempDir dir;
    std::string path = (dir.Path() / "missing.bin").string();
    PersistState ps(path.c_str(), PersistFormat::Binary, PersistMode::Load);
    // A file that cannot be opened still gives a reader, unlike an unknown format or mode. It is
    // in the failed state from the start.
    ASSERT_NE(ps.GetBinaryReader(), nullptr);
    EXPECT_FALSE(ps.GetBinaryReader()->OK());
    // Starts from filled values because an empty object could not show that nothing was
    // overwritten. The set and the item list must survive as well, although a normal load replaces
    // their contents.
    Everything e = Everything::MakeFilled();
    e.OnPersist(ps);
    ExpectSame(e, Everything::MakeFilled());
}

TEST(PersistState, MemoryPassesMatchTheFileFormat)
{
    // A save into memory with a length patched in afterwards, as objects are saved.
    PersistState save;
    int32_t number = -5;
    std::string text = "memory";
    save.Xfer("number", number);
    BinaryWriter* writer = save.GetBinaryWriter();
    ASSERT_NE(writer, nullptr);
    const uint32_t lengthAt = writer->GetPosition();
    // Reserves four bytes for a length that is not known until the text has been written.
    writer->WriteUInt(0);
    save.Xfer("text", text);
    const uint32_t end = writer->GetPosition();
    writer->Seek(lengthAt);
    // The length counts only what follows its own field. It sits at byte 4 and the text ends at
    // byte 18, so 18 - 4 - 4 = 10 is written.
    writer->WriteUInt(end - lengthAt - 4);
    // Without going back to the end, the flag would be written over the start of the text at byte
    // 8 instead of after it.
    writer->Seek(end);
    bool flag = true;
    save.Xfer("flag", flag);
    ASSERT_TRUE(writer->OK());

    const std::string bytes = save.GetSavedBytes();
    Bytes expected;
    Append(expected, &number, 4);
    // The text's own 4-byte length plus its 6 characters, with neither the number before it nor
    // the flag after it.
    const uint32_t length = 4 + 6;
    Append(expected, &length, 4);
    const uint32_t textLength = 6;
    Append(expected, &textLength, 4);
    Append(expected, "memory", 6);
    expected.push_back(1);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), expected);

    PersistState load(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    EXPECT_TRUE(load.IsLoading());
    int32_t readNumber = 0;
    uint32_t readLength = 0;
    std::string readText;
    bool readFlag = false;
    load.Xfer("number", readNumber);
    // The patched length is an ordinary unsigned integer to the loader. The text after it is read
    // by its own length, so the two have to agree.
    load.Xfer("length", readLength);
    load.Xfer("text", readText);
    EXPECT_EQ(load.GetBytesRemaining(), 1u);
    load.Xfer("flag", readFlag);
    EXPECT_EQ(readNumber, -5);
    EXPECT_EQ(readLength, length);
    EXPECT_EQ(readText, "memory");
    EXPECT_TRUE(readFlag);
    // Reading up to the last byte is not damage; IsDamaged stays false until a failure or
    // MarkDamaged.
    EXPECT_EQ(load.GetBytesRemaining(), 0u);
    EXPECT_FALSE(load.IsDamaged());
    load.MarkDamaged();
    EXPECT_TRUE(load.IsDamaged());
}
