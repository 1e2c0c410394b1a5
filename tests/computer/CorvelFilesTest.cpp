/*
 * Checks the store of computer files through its public calls: a fixed catalogue of records,
 * directories that list the ids held, and the binary save of both. Each test starts with a fresh
 * global score and a newly built catalogue whose directories are empty. Adding a file changes a
 * directory and may grant a score event, while the analyzed flag sits on the catalogue record
 * itself. The save tests build the expected bytes by hand and compare them with what the store
 * writes, then feed good, foreign and damaged blocks back to it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CorvelFiles.h"
#include "GameProgress.h"
#include "LittleEndian.h"
#include "PersistState.h"
#include "TestSupport.h"

namespace
{
    using Bytes = std::vector<uint8_t>;

    // Writes the low half first, then the high half. The order has to agree with withCount()
    // further down, which patches these counts byte by byte from the lowest: a count of 3 is 03
    // followed by seven zero bytes.
    void PutU64(Bytes& out, uint64_t value)
    {
        PutU32(out, static_cast<uint32_t>(value));
        PutU32(out, static_cast<uint32_t>(value >> 32));
    }

    // The length goes first as 32 bits and no terminator follows, so an empty string still takes
    // four bytes.
    void PutString(Bytes& out, const std::string& text)
    {
        PutU32(out, static_cast<uint32_t>(text.size()));
        out.insert(out.end(), text.begin(), text.end());
    }

    class CorvelFilesTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            gGameProgress = GameProgress();
            // Every score event of the catalogue that the tests add is worth one point, the
            // map ten, so the score tells which events were granted and how often.
            const std::string scores = "[Scores]\ne_corvel_add_map=10\ne_corvel_add_postcard_1=1\n"
                                       "e_corvel_add_fingerprint_varga=1\ne_corvel_add_hermetical_symbols_from_varenne=1\n";
            gGameProgress.ParseScores(reinterpret_cast<const unsigned char*>(scores.data()),
                                      static_cast<unsigned int>(scores.size()));
            mFiles.BuildCatalogue();
        }
        void TearDown() override
        {
            // The score is global state, so points granted here would otherwise carry over into
            // other tests of the same program.
            gGameProgress = GameProgress();
        }

        const CorvelDirectory& Dir(size_t index) const { return mFiles.GetDirectories()[index]; }

        std::filesystem::path Save(CorvelFiles& files, PersistFormat format = PersistFormat::Binary)
        {
            // The inner scope destroys the PersistState before the path is returned, so the caller
            // reads a file that is no longer being written.
            const std::filesystem::path path = mDir.Path() / "store.sav";
            {
                PersistState ps(path.string().c_str(), format, PersistMode::Save);
                files.OnPersist(ps);
            }
            return path;
        }

        // Loads the bytes into the store; true when the reader is still good afterwards.
        bool Load(CorvelFiles& files, const Bytes& bytes)
        {
            const std::filesystem::path path = mDir.Write("load.sav", bytes.data(), bytes.size());
            PersistState ps(path.string().c_str(), PersistFormat::Binary, PersistMode::Load);
            // Captures whatever a failing load prints, so that the damaged cases don't clutter the
            // test output.
            StdoutCapture quiet;
            files.OnPersist(ps);
            return ps.GetBinaryReader()->OK();
        }

        // The saved block, written from the layout table: the records, then the directories.
        static Bytes Block(const std::vector<CorvelFile>& files, const std::vector<CorvelDirectory>& dirs)
        {
            Bytes out;
            // Both list counts, and the id count of each directory, are 64 bits wide, while ids,
            // types and string lengths are 32. A record is therefore at least 21 bytes (five
            // 32-bit fields and the flag byte) and a directory at least 16.
            PutU64(out, files.size());
            for(const CorvelFile& file : files)
            {
                PutU32(out, static_cast<uint32_t>(file.id));
                PutU32(out, static_cast<uint32_t>(file.type));
                PutString(out, file.name);
                PutString(out, file.invItemName);
                PutString(out, file.scoreName);
                out.push_back(file.hasBeenAnalyzed ? 1 : 0);
            }
            PutU64(out, dirs.size());
            for(const CorvelDirectory& dir : dirs)
            {
                PutString(out, dir.name);
                PutU32(out, static_cast<uint32_t>(dir.type));
                PutU64(out, dir.fileIds.size());
                for(int32_t id : dir.fileIds)
                {
                    PutU32(out, static_cast<uint32_t>(id));
                }
            }
            return out;
        }

        TempDir mDir;
        CorvelFiles mFiles;
    };
}

TEST_F(CorvelFilesTest, CatalogueAndDirectoriesAreBuiltInOrder)
{
    const auto& files = mFiles.GetAllFiles();
    ASSERT_EQ(files.size(), CorvelFiles::kFileCount);
    for(size_t i = 0; i < files.size(); ++i)
    {
        // An id is also the record's index in the catalogue. GetFile() and the saved ids rely on
        // that, so a record inserted in the middle would shift the meaning of every later id.
        EXPECT_EQ(files[i].id, static_cast<int32_t>(i));
        EXPECT_FALSE(files[i].hasBeenAnalyzed);
    }
    // A few rows of each kind, checked whole.
    struct Row { size_t id; CorvelFileType type; const char* name; const char* item; const char* score; };
    const Row rows[] = {
        { 0, CorvelFileType::Fingerprint, "fileAubricPrint", "AUBRIC_FINGERPRINT", "e_corvel_add_fingerprint_aubric" },
        { 7, CorvelFileType::Fingerprint, "fileTulleyPrint", "TULLEYS_FINGERPRINT", "" },
        { 12, CorvelFileType::Fingerprint, "fileUnknownPrint2", "UNKNOWN_PRINT_2", "e_corvel_add_manuscript_prints_tuley" },
        { 19, CorvelFileType::Image, "fileMap", "MAP", "e_corvel_add_map" },
        { 28, CorvelFileType::Audio, "fileVargaTape", "VARGA_TAPE", "e_corvel_add_tape_varga" },
        { 30, CorvelFileType::Text, "fileTempleOfAldemarText", "", "" },
        { 31, CorvelFileType::Image, "fileHermeticSymbols", "", "" },
        { 36, CorvelFileType::License, "filePenrodLicense", "PENROD_LICENSE", "e_corvel_add_license_penrod" },
        { 40, CorvelFileType::Shape, "hexagram", "", "" },
    };
    for(const Row& row : rows)
    {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(files[row.id].type, row.type);
        EXPECT_EQ(files[row.id].name, row.name);
        EXPECT_EQ(files[row.id].invItemName, row.item);
        EXPECT_EQ(files[row.id].scoreName, row.score);
    }
    EXPECT_EQ(CorvelFileIds::kTulleyFingerprint, 7);

    const char* names[] = { "ImageDir", "AudioDir", "TextDir", "FingerDir", "LicenseDir", "ShapeDir" };
    ASSERT_EQ(mFiles.GetDirectories().size(), 6u);
    for(size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(Dir(i).name, names[i]);
        // The directories stand in the order of the enum's values, from Image at 0 to Shape at 5,
        // which is why the tests can write Dir(3) for fingerprints.
        EXPECT_EQ(Dir(i).type, static_cast<CorvelFileType>(i));
        EXPECT_TRUE(Dir(i).fileIds.empty());
    }
}

TEST_F(CorvelFilesTest, AddingAFileScoresOnceAndKeepsItsDirectorySorted)
{
    mFiles.AddFile(19);
    EXPECT_EQ(Dir(0).fileIds, std::vector<int32_t>({ 19 }));
    EXPECT_EQ(gGameProgress.GetScore(), 10);
    // The repeated add must neither list the id twice nor grant the event again: a second grant
    // would make the score 20.
    mFiles.AddFile(19);
    EXPECT_EQ(Dir(0).fileIds, std::vector<int32_t>({ 19 }));
    EXPECT_EQ(gGameProgress.GetScore(), 10);

    // No score event: added, nothing granted.
    mFiles.AddFile(7);
    EXPECT_EQ(Dir(3).fileIds, std::vector<int32_t>({ 7 }));
    EXPECT_EQ(gGameProgress.GetScore(), 10);

    mFiles.AddFile(30);
    // Added after 30 but listed before it, so the order comes from the ids and not from the time
    // of adding.
    mFiles.AddFile(29);
    EXPECT_EQ(Dir(2).fileIds, std::vector<int32_t>({ 29, 30 }));

    // Outside the catalogue: nothing changes.
    for(size_t id : { size_t(41), size_t(1000), SIZE_MAX })
    {
        mFiles.AddFile(id);
    }
    size_t held = 0;
    for(const CorvelDirectory& dir : mFiles.GetDirectories())
    {
        held += dir.fileIds.size();
    }
    // The four are 19, 7, 29 and 30; the repeated add and the three ids outside the catalogue
    // contribute nothing.
    EXPECT_EQ(held, 4u);
    EXPECT_EQ(gGameProgress.GetScore(), 10);
}

TEST_F(CorvelFilesTest, LookupsByIdNameAndType)
{
    EXPECT_FALSE(mFiles.HasFile("fileMap"));
    EXPECT_FALSE(mFiles.HasFileOfType(CorvelFileType::Shape));
    mFiles.AddFile(19);
    // Names are compared without regard to case, and holding the file counts, not merely its being
    // in the catalogue.
    EXPECT_TRUE(mFiles.HasFile("FILEMAP"));
    EXPECT_TRUE(mFiles.HasFile(19));
    EXPECT_FALSE(mFiles.HasFile(20));
    EXPECT_FALSE(mFiles.HasFile("fileNoSuchThing"));
    EXPECT_FALSE(mFiles.HasFile(""));

    // The second record of a shared name is never found by name.
    mFiles.AddFile(31);
    EXPECT_TRUE(mFiles.HasFile(31));
    // Records 25 and 31 share this name. The name leads to the first record, 25, which isn't held
    // yet, so the answer is no although 31 is held.
    EXPECT_FALSE(mFiles.HasFile("fileHermeticSymbols"));
    mFiles.AddFile(25);
    EXPECT_TRUE(mFiles.HasFile("filehermeticsymbols"));

    EXPECT_TRUE(mFiles.HasFileOfType(CorvelFileType::Image));
    EXPECT_FALSE(mFiles.HasFileOfType(CorvelFileType::Shape));
    mFiles.AddFile(38);
    EXPECT_TRUE(mFiles.HasFileOfType(CorvelFileType::Shape));
    // No directory has type 9, so the lookup has to end with false instead of using the type as an
    // index into the six directories.
    EXPECT_FALSE(mFiles.HasFileOfType(static_cast<CorvelFileType>(9)));

    // Records come back whether held or not, and stay where they are.
    CorvelFile* hexagram = mFiles.GetFile(40);
    ASSERT_NE(hexagram, nullptr);
    EXPECT_EQ(hexagram->name, "hexagram");
    // The pointer leads into the catalogue and not to a copy. Other tests depend on this when they
    // set hasBeenAnalyzed through GetFile().
    EXPECT_EQ(hexagram, &mFiles.GetAllFiles()[40]);
    EXPECT_EQ(mFiles.GetFile(41), nullptr);
    EXPECT_EQ(mFiles.GetFile(SIZE_MAX), nullptr);
}

TEST_F(CorvelFilesTest, SaveWritesTheExactLayoutAndLoadRestoresIt)
{
    mFiles.AddFile(22);
    mFiles.AddFile(19);
    mFiles.AddFile(1);
    mFiles.AddFile(39);
    mFiles.GetFile(19)->hasBeenAnalyzed = true;

    // Block() and OnPersist() start from the same contents but write them separately, so a change
    // of field order or width in the store shows up here as differing bytes.
    const Bytes expected = Block(mFiles.GetAllFiles(), mFiles.GetDirectories());
    const std::string written = ReadFileBytes(Save(mFiles));
    EXPECT_EQ(Bytes(written.begin(), written.end()), expected);

    CorvelFiles restored;
    // Loading only fills in flags and directories. The records themselves have to be built first,
    // as names and types are not taken from the save.
    restored.BuildCatalogue();
    ASSERT_TRUE(Load(restored, expected));
    EXPECT_TRUE(restored.GetFile(19)->hasBeenAnalyzed);
    EXPECT_FALSE(restored.GetFile(22)->hasBeenAnalyzed);
    ASSERT_EQ(restored.GetDirectories().size(), 6u);
    for(size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(restored.GetDirectories()[i].name, Dir(i).name);
        EXPECT_EQ(restored.GetDirectories()[i].type, Dir(i).type);
        EXPECT_EQ(restored.GetDirectories()[i].fileIds, Dir(i).fileIds);
    }
    // Looking up by name needs both halves: the built catalogue turns the name into 19, and the
    // loaded directory says that 19 is held.
    EXPECT_TRUE(restored.HasFile("fileMap"));
}

TEST_F(CorvelFilesTest, TextSavesHoldNothingOfTheStore)
{
    mFiles.AddFile(19);
    EXPECT_EQ(ReadFileBytes(Save(mFiles, PersistFormat::Text)), "");
}

TEST_F(CorvelFilesTest, LoadKeepsTheCatalogueAndTakesSavedDirectoriesAsTheyAre)
{
    // The saved records disagree with the catalogue, and one has an id the catalogue lacks;
    // the directories come in another order, unsorted, with an unknown id.
    std::vector<CorvelFile> saved = {
        { 3, CorvelFileType::Shape, "renamed", "OTHER", "e_other" },
        { 99, CorvelFileType::Image, "ghost" },
    };
    // Only this flag may cross over, and only for id 3. Record 99 has no counterpart in the
    // catalogue and is dropped without failing the load.
    saved[0].hasBeenAnalyzed = true;
    saved[1].hasBeenAnalyzed = true;
    std::vector<CorvelDirectory> dirs = {
        { "ShapeDir", CorvelFileType::Shape, { 40, 37 } },
        { "ImageDir", CorvelFileType::Image, { 77 } },
    };
    ASSERT_TRUE(Load(mFiles, Block(saved, dirs)));

    const CorvelFile* three = mFiles.GetFile(3);
    EXPECT_TRUE(three->hasBeenAnalyzed);
    EXPECT_EQ(three->name, "fileIlsaPrint");
    EXPECT_EQ(three->type, CorvelFileType::Fingerprint);
    EXPECT_EQ(three->scoreName, "e_corvel_add_fingerprint_ilsa");
    EXPECT_EQ(mFiles.GetAllFiles().size(), CorvelFiles::kFileCount);
    EXPECT_EQ(mFiles.GetFile(99), nullptr);

    // The two saved directories replace the six built ones as a whole; they are not merged, sorted
    // or checked against the catalogue.
    ASSERT_EQ(mFiles.GetDirectories().size(), 2u);
    EXPECT_EQ(Dir(0).name, "ShapeDir");
    EXPECT_EQ(Dir(0).fileIds, std::vector<int32_t>({ 40, 37 }));
    // Whether an id is held is answered from the directories alone, so 77 counts as held even
    // though the catalogue has no such record.
    EXPECT_TRUE(mFiles.HasFile(77));
    // With the directories of the save, the audio type has none.
    EXPECT_FALSE(mFiles.HasFileOfType(CorvelFileType::Audio));
}

TEST_F(CorvelFilesTest, DamagedSavesFailTheLoadAndLeaveTheStoreAsItWas)
{
    mFiles.AddFile(19);
    mFiles.GetFile(19)->hasBeenAnalyzed = true;
    std::vector<CorvelDirectory> otherDirs = { { "ImageDir", CorvelFileType::Image, { 20, 21 } } };
    std::vector<CorvelFile> otherFiles = mFiles.GetAllFiles();
    // The flags of 19 and 5 are the reverse of those in the store, and the directory holds other
    // ids. A load that applied even part of this block before failing would show.
    otherFiles[19].hasBeenAnalyzed = false;
    otherFiles[5].hasBeenAnalyzed = true;
    const Bytes good = Block(otherFiles, otherDirs);

    // Byte offsets of the counts in the good block: its end is the directory count, then
    // "ImageDir" (length and 8 bytes), the type, the id count and two ids.
    const size_t fileCountAt = 0;
    // Counting back from the end: two ids of 4 bytes, then the 8 bytes of their count, which puts
    // it 16 bytes before the end. The directory count lies another 24 bytes back, 40 before the
    // end.
    const size_t idCountAt = good.size() - 2 * 4 - 8;
    const size_t dirCountAt = idCountAt - 4 - (4 + 8) - 8;

    struct Case { const char* what; Bytes bytes; };
    auto withCount = [&good](size_t at, uint64_t count)
    {
        Bytes bytes = good;
        for(int i = 0; i < 8; ++i)
        {
            bytes[at + i] = static_cast<uint8_t>(count >> (8 * i));
        }
        return bytes;
    };
    // The counts aim at different mistakes in a size check. 0x4000000000000000 times 4 or 16 wraps
    // to 0 in 64 bits and would look as if it fitted; 1u << 20 records need over 20 MB; three ids
    // need 12 bytes where 8 remain. The cut at 100 falls in the second record, because the count
    // and the first record fill 93 bytes.
    std::vector<Case> cases = {
        { "huge file count", withCount(fileCountAt, UINT64_MAX) },
        { "file count past the data", withCount(fileCountAt, 1u << 20) },
        { "huge directory count", withCount(dirCountAt, 0x4000000000000000ull) },
        { "huge id count", withCount(idCountAt, UINT64_MAX / 4) },
        { "id count one past the data", withCount(idCountAt, 3) },
        { "truncated in the records", Bytes(good.begin(), good.begin() + 100) },
        { "truncated in the last id", Bytes(good.begin(), good.end() - 2) },
        { "empty", Bytes() },
    };
    // All cases run against the same store, so each also relies on the failures before it having
    // changed nothing. In the directory cases every record has been read by the time the damage is
    // met, so flags may only be applied once the whole block has proved good.
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Load(mFiles, c.bytes));
        EXPECT_TRUE(mFiles.GetFile(19)->hasBeenAnalyzed);
        EXPECT_FALSE(mFiles.GetFile(5)->hasBeenAnalyzed);
        ASSERT_EQ(mFiles.GetDirectories().size(), 6u);
        EXPECT_EQ(Dir(0).fileIds, std::vector<int32_t>({ 19 }));
    }

    // The good block itself loads.
    ASSERT_TRUE(Load(mFiles, good));
    EXPECT_FALSE(mFiles.GetFile(19)->hasBeenAnalyzed);
    EXPECT_TRUE(mFiles.GetFile(5)->hasBeenAnalyzed);
    EXPECT_EQ(Dir(0).fileIds, std::vector<int32_t>({ 20, 21 }));
}
