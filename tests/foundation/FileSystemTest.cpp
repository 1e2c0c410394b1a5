/*
 * Exercises path handling, directory creation and listing, and whole-file reading and writing,
 * mostly against real files in a temporary directory created by each test. The path tests compare
 * strings only, except the lookup test, which needs a file on disk. The rest follow one pattern:
 * set up files, folders, links or FIFOs, call the helper, then check its result, its out
 * parameters, the text it printed and what is left on disk. Where relative paths are used, a
 * working directory guard has to be in place first. Where messages matter, stdout is captured from
 * before the call until the text is compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "BinaryReader.h"
#include "BinaryWriter.h"
#include "FileSystem.h"
#include "IniParser.h"
#include "TestSupport.h"
#include "TextWriter.h"

namespace fs = std::filesystem;

// Combine puts one '/' between the non-empty parts and does not normalise anything. Empty parts
// vanish together with their separator, so { "a", "", "b" } gives "a/b", while a slash already
// inside a part is kept beside the added one. For { "/", "x", "..", "y" } the root part plus its
// separator gives "//", and ".." stays in the text unresolved.
TEST(PathTest, Combine)
{
    EXPECT_EQ(Path::Combine({}), "");
    EXPECT_EQ(Path::Combine({ "a" }), "a");
    EXPECT_EQ(Path::Combine({ "a", "b" }), "a/b");
    EXPECT_EQ(Path::Combine({ "", "b" }), "b");
    EXPECT_EQ(Path::Combine({ "", "Data" }), "Data");
    EXPECT_EQ(Path::Combine({ "a/", "b" }), "a//b");
    EXPECT_EQ(Path::Combine({ "a", "/b" }), "a//b");
    EXPECT_EQ(Path::Combine({ "a", "", "b" }), "a/b");
    EXPECT_EQ(Path::Combine({ "/", "x", "..", "y" }), "//x/../y");
    EXPECT_EQ(Path::Combine({ "", "" }), "");
}

// The file name is whatever follows the last '/', so a path ending in a slash has none. The
// extension is cut at the last dot of that name only: "b.c.d" becomes "b.c", ".cfg" becomes empty
// because its single dot comes first, and the dot in "maps.old" does not touch "readme".
TEST(PathTest, FileNames)
{
    struct Case { std::string path, name, noExtension; };
    const std::vector<Case> cases = {
        { "a/b/", "", "" },
        { "file", "file", "file" },
        { "", "", "" },
        { "a/b.c.d", "b.c.d", "b.c" },
        { "a/.cfg", ".cfg", "" },
        { "maps.old/readme", "readme", "readme" },
        { "/abs/Scene.SIF", "Scene.SIF", "Scene" },
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(Path::GetFileName(c.path), c.name) << c.path;
        EXPECT_EQ(Path::GetFileNameNoExtension(c.path), c.noExtension) << c.path;
    }
}

// The whole extension is compared without regard to case, and the wanted extension may be given
// with or without its dot. It is not a suffix test: "mp" does not match "A.BMP", and "ABMP" has no
// dot and so no extension. An empty wanted extension asks whether the file name has an extension
// at all, which is why "file.txt" passes while "dir.d/file" fails.
TEST(PathTest, HasExtension)
{
    struct Case { std::string path, extension; bool has; };
    const std::vector<Case> cases = {
        { "A.BMP", "bmp", true },
        { "A.BMP", ".bmp", true },
        { "A.BMP", "BMP", true },
        { "A.BMP", "mp", false },
        { "ABMP", "BMP", false },
        { "BMP", "BMP", false },
        { ".BMP", ".bmp", true },
        { "", "bmp", false },
        { "", "", false },
        { "scene.SIF", "sif", true },
        { "scene.SIF", ".sif", true },
        { "scenesif", "sif", false },
        { "scenesif", ".sif", false },
        { "maps.old/readme", "", false },
        { "dir.d/file", "", false },
        { "dir/file.txt", "", true },
        { "file.txt", "", true },
        { "file", "", false },
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(Path::HasExtension(c.path, c.extension), c.has) << '"' << c.path << "\" \"" << c.extension << '"';
    }
}

// The flag of GetExtension decides whether the dot is part of the result. SetExtension replaces
// what follows the last dot of the file name and adds the dot itself if the new extension lacks
// one. An empty extension still leaves the dot, so "a/b.txt" becomes "a/b.".
TEST(PathTest, GetAndSetExtension)
{
    EXPECT_EQ(Path::GetExtension("a.b/c", true), "");
    EXPECT_EQ(Path::GetExtension("a.b/c", false), "");
    EXPECT_EQ(Path::GetExtension("c.TXT", true), ".TXT");
    EXPECT_EQ(Path::GetExtension("c.TXT", false), "TXT");
    EXPECT_EQ(Path::GetExtension("dir/a.tar.gz", false), "gz");
    EXPECT_EQ(Path::GetExtension("noext", true), "");

    struct Case { std::string path, extension, result; };
    const std::vector<Case> cases = {
        { "a/b.txt", "png", "a/b.png" },
        { "a/b.txt", ".png", "a/b.png" },
        { "a/b", "png", "a/b.png" },
        { "a/b.txt", "", "a/b." },
        { "a.d/b", "PNG", "a.d/b.PNG" },
        { "a/b.c.d", "e", "a/b.c.e" },
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(Path::SetExtension(c.path, c.extension), c.result) << c.path << " + " << c.extension;
    }
}

TEST(PathTest, FindFullPath)
{
    TempDir dir;
    dir.Write("Data/X.BMP", "x");
    // The relative names below reach the file in dir only while this guard is in effect. It is
    // declared after dir and is therefore destroyed before it.
    WorkingDirGuard guard(dir.Path());

    std::string full;
    EXPECT_TRUE(Path::FindFullPath("X.BMP", "Data", full));
    EXPECT_EQ(full, "Data/X.BMP");

    // Case matters on disk.
    EXPECT_FALSE(Path::FindFullPath("x.bmp", "Data", full));
    // The out parameter is filled in on failure too, with the joined name exactly as asked for, so
    // callers have to go by the return value and not by whether the string is empty.
    EXPECT_EQ(full, "Data/x.bmp");

    // An empty directory tests the name relative to the working directory.
    EXPECT_FALSE(Path::FindFullPath("X.BMP", "", full));
    EXPECT_EQ(full, "X.BMP");

    // An empty file name tests the directory itself.
    EXPECT_TRUE(Path::FindFullPath("", "Data", full));
    EXPECT_EQ(full, "Data");
    EXPECT_FALSE(Path::FindFullPath("", "Missing", full));
}

TEST(DirectoryTest, CreateAndExists)
{
    TempDir dir;
    const std::string sub = (dir.Path() / "one").string();
    EXPECT_FALSE(Directory::Exists(sub));
    EXPECT_TRUE(Directory::Create(sub));
    EXPECT_TRUE(Directory::Exists(sub));
    // Already there: still true, nothing printed.
    StdoutCapture capture;
    EXPECT_TRUE(Directory::Create(sub));
    EXPECT_EQ(capture.Stop(), "");

    struct stat status;
    ASSERT_EQ(stat(sub.c_str(), &status), 0);
    // Only the owner bits are compared, because the umask of the process may remove group and
    // other bits from a new directory.
    EXPECT_EQ(status.st_mode & 0700, 0700u);
}

TEST(DirectoryTest, CreateFailures)
{
    TempDir dir;
    const std::string file = dir.Write("file", "x").string();
    // Two levels are missing here. Create makes a single directory, so a missing parent is an
    // error; CreateAll is the one that makes parents.
    const std::string missingParent = (dir.Path() / "no" / "such").string();

    // A file in the way is not a directory that "already exists".
    StdoutCapture capture;
    EXPECT_FALSE(Directory::Create(file));
    EXPECT_FALSE(Directory::Create(missingParent));
    EXPECT_EQ(capture.Stop(), "Failed to make directory at " + file + "\nFailed to make directory at " + missingParent + "\n");
}

TEST(DirectoryTest, CreateAll)
{
    TempDir dir;
    // The added slash makes the path end in an empty component, which must not be taken for one
    // more directory to create.
    const std::string deep = (dir.Path() / "a" / "b" / "c").string() + "/";
    EXPECT_TRUE(Directory::CreateAll(deep));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "a" / "b" / "c"));
    // Every level exists by now, and a repeated call still has to succeed.
    EXPECT_TRUE(Directory::CreateAll(deep));

    // Relative paths and doubled separators.
    WorkingDirGuard guard(dir.Path());
    EXPECT_TRUE(Directory::CreateAll("x//y"));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "x" / "y"));

    // Nothing to create.
    EXPECT_TRUE(Directory::CreateAll(""));
    EXPECT_TRUE(Directory::CreateAll("///"));
}

TEST(DirectoryTest, CreateAllStopsAtAFileInTheWay)
{
    TempDir dir;
    dir.Write("block", "x");
    WorkingDirGuard guard(dir.Path());
    StdoutCapture capture;
    EXPECT_FALSE(Directory::CreateAll("block/inner/deeper"));
    // The first component fails and the walk ends there, so "inner" and "deeper" produce no
    // messages. The first message has the same form as the one from Directory::Create and ends in
    // a newline; the second does not.
    EXPECT_EQ(capture.Stop(), "Failed to make directory at block\nFailed to create directory block!");
    EXPECT_FALSE(fs::exists(dir.Path() / "block" / "inner"));
}

// List returns bare names of regular files directly inside the directory. The folder "sub.rq3",
// the file within it and the symbolic link all match the filter by name, yet none of them may
// appear, even though the link leads to a regular file.
TEST(DirectoryTest, ListRegularFilesWithFilter)
{
    TempDir dir;
    dir.Write("save0001.rq3", "a");
    dir.Write("SAVE0002.RQ3", "b");
    dir.Write("notes.txt", "c");
    dir.Write("xrq3", "d");
    dir.Write("sub.rq3/inner.rq3", "e");
    fs::create_symlink(dir.Path() / "notes.txt", dir.Path() / "link.rq3");

    // Directory entries come in no particular order, so the names are sorted before comparing. The
    // vector is taken by value, which allows sorting a temporary. The order is by byte, putting
    // capitals first.
    auto sorted = [](std::vector<std::string> names) { std::sort(names.begin(), names.end()); return names; };
    const std::string path = dir.Str();
    EXPECT_EQ(sorted(Directory::List(path, "")), (std::vector<std::string>{ "SAVE0002.RQ3", "notes.txt", "save0001.rq3", "xrq3" }));
    EXPECT_EQ(sorted(Directory::List(path, ".RQ3")), (std::vector<std::string>{ "SAVE0002.RQ3", "save0001.rq3" }));
    // The filter is a case-insensitive suffix of the name, unlike Path::HasExtension. Without the
    // dot, "rq3" therefore also matches "xrq3", which ".RQ3" above leaves out.
    EXPECT_EQ(sorted(Directory::List(path, "rq3")), (std::vector<std::string>{ "SAVE0002.RQ3", "save0001.rq3", "xrq3" }));
    // A directory that does not exist gives an empty list, the same result as a directory without
    // matching files.
    EXPECT_TRUE(Directory::List((dir.Path() / "missing").string(), "").empty());
}

TEST(FileTest, ExistsAndSize)
{
    TempDir dir;
    const std::string path = dir.Write("f.bin", std::string(1234, 'z')).string();
    EXPECT_TRUE(File::Exists(path));
    EXPECT_EQ(File::Size(path), 1234u);
    EXPECT_FALSE(File::Exists(path + ".missing"));
    // Size reports 0 for a missing file, so 0 alone does not tell a missing file from an empty
    // one.
    EXPECT_EQ(File::Size(path + ".missing"), 0u);
}

TEST(FileTest, ReadIntoBufferAddsCountedTerminator)
{
    TempDir dir;
    // The explicit length is needed because the constructor taking only a C string would stop at
    // the embedded zero byte and keep "ab".
    const std::string content("ab\0cd", 5);
    const std::string path = dir.Write("f.bin", content).string();

    // Starts at a value that cannot be the right answer, so the check below shows that the call
    // wrote it.
    uint32_t size = 99;
    unsigned char* buffer = File::ReadIntoBuffer(path, size);
    ASSERT_NE(buffer, nullptr);
    // The reported size includes the added terminator: 5 bytes of content plus 1. Code that wants
    // the length of the file has to subtract one.
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 5), content);
    EXPECT_EQ(buffer[5], 0);
    // The buffer belongs to the caller and has to be released with delete[].
    delete[] buffer;

    const std::string empty = dir.Write("empty", "").string();
    buffer = File::ReadIntoBuffer(empty, size);
    // An empty file is a success and still gives a buffer, holding just the terminator. That keeps
    // null free to mean failure.
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(size, 1u);
    EXPECT_EQ(buffer[0], 0);
    delete[] buffer;
}

TEST(FileTest, ReadIntoBufferFailures)
{
    TempDir dir;
    struct Case { std::string path; std::string message; };
    const std::string folder = (dir.Path() / "folder").string();
    fs::create_directory(folder);
    const std::vector<Case> cases = {
        // Missing: null and size 0, silently.
        { (dir.Path() / "missing").string(), "" },
        // A directory opens for reading but holds no bytes: never uninitialised memory.
        { folder, "Failed to read file " + folder + "\n" },
    };
    for(const Case& c : cases)
    {
        // A nonzero start shows that the failing call resets the size itself.
        uint32_t size = 77;
        StdoutCapture capture;
        unsigned char* buffer = File::ReadIntoBuffer(c.path, size);
        EXPECT_EQ(capture.Stop(), c.message);
        EXPECT_EQ(buffer, nullptr) << c.path;
        EXPECT_EQ(size, 0u) << c.path;
        // Deleting null does nothing, so this only matters if the expectation above fails and a
        // buffer did come back.
        delete[] buffer;
    }
}

TEST(FileTest, ReadIntoBufferFailsOnShortRead)
{
    // sysfs attributes state a size of 4096 but deliver only a few bytes: a real
    // short read, which must fail rather than hand out uninitialised bytes.
    const std::string path = "/sys/devices/system/cpu/online";
    // The test needs a file whose stated size exceeds what can be read from it. Where the path
    // does not exist, Size gives 0 and the comparison holds as well, so the test is skipped there
    // too.
    if(File::Size(path) <= ReadFileBytes(path).size())
    {
        GTEST_SKIP() << "no file here claims more bytes than it delivers";
    }
    uint32_t size = 77;
    StdoutCapture capture;
    unsigned char* buffer = File::ReadIntoBuffer(path, size);
    EXPECT_EQ(capture.Stop(), "Failed to read file " + path + "\n");
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(size, 0u);
    delete[] buffer;
}

TEST(FileTest, OnlyRegularFilesAreOpenedByName)
{
    TempDir dir;
    const std::string fifo = (dir.Path() / "fifo").string();
    // Opening a FIFO normally waits until the other end is opened too. Nothing here opens the
    // other end, so code that opens first and checks the type later would hang the test instead of
    // failing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = (dir.Path() / "folder").string();
    fs::create_directory(folder);
    const std::string regular = dir.Write("file.ini", "[A]\nk = 1\n").string();
    const std::string missing = (dir.Path() / "missing").string();

    EXPECT_TRUE(File::IsRegular(regular));
    EXPECT_TRUE(File::Exists(regular));
    EXPECT_TRUE(File::CanWriteTo(regular));
    // A name that is not taken yet counts as writable, since a file can be created there.
    EXPECT_TRUE(File::CanWriteTo(missing));
    // Asked after CanWriteTo, so this also shows that the question did not create the file.
    EXPECT_FALSE(File::IsRegular(missing));
    // Every one of these would block on the FIFO if it opened it.
    for(const std::string& path : { fifo, folder })
    {
        SCOPED_TRACE(path);
        EXPECT_FALSE(File::IsRegular(path));
        EXPECT_FALSE(File::Exists(path));
        EXPECT_FALSE(File::CanWriteTo(path));

        uint32_t size = 5;
        StdoutCapture capture;
        unsigned char* buffer = File::ReadIntoBuffer(path, size);
        EXPECT_EQ(buffer, nullptr);
        EXPECT_EQ(size, 0u);
        delete[] buffer;

        BinaryReader reader(path.c_str());
        EXPECT_FALSE(reader.OK());
        IniParser parser(path.c_str());
        EXPECT_FALSE(parser.ReadLine());
        BinaryWriter writer(path.c_str());
        EXPECT_FALSE(writer.OK());
        // Writing through a writer that failed to open must be harmless; the checks after the loop
        // confirm that the FIFO and the folder are still what they were.
        writer.WriteInt(1);
        {
            // The inner scope destroys the text writer before the capture stops, so a message
            // printed as late as its destructor is still caught.
            TextWriter text(path.c_str());
            text << "never written";
        }
        const std::string output = capture.Stop();
        // Each message is searched for on its own, because several classes print into the same
        // capture and neither their order nor further output is fixed here.
        EXPECT_NE(output.find("Failed to read file " + path + "\n"), std::string::npos) << output;
        EXPECT_NE(output.find("IniParser can't read from file " + path + "!\n"), std::string::npos) << output;
        EXPECT_NE(output.find("Can't write to text file " + path + "\n"), std::string::npos) << output;
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_directory(folder));

    // A regular file still reads and writes through every one of them.
    BinaryReader reader(regular.c_str());
    EXPECT_TRUE(reader.OK());
    IniParser parser(regular.c_str());
    EXPECT_TRUE(parser.ReadLine());
    {
        // The scope closes the writer before the size is measured, so bytes it may still be
        // buffering have reached the file.
        BinaryWriter writer(missing.c_str());
        EXPECT_TRUE(writer.OK());
        writer.WriteInt(7);
    }
    // One WriteInt stores exactly 4 bytes, with no header around them.
    EXPECT_EQ(File::Size(missing), 4u);
}

// The new content is prepared beside the target under a temporary name and must not be visible in
// part. On failure the call returns false, explains itself through the reason string and leaves
// the existing file or folder as it was.
TEST(FileTest, ReplaceContentsIsWholeOrNothing)
{
    TempDir dir;
    const std::string path = (dir.Path() / "file.bin").string();
    std::string reason;

    // New, then replaced: each time exactly the bytes given, and no temporary file left.
    ASSERT_TRUE(File::ReplaceContents(path, "first", 5, reason)) << reason;
    EXPECT_EQ(ReadFileBytes(path), "first");
    ASSERT_TRUE(File::ReplaceContents(path, "2nd", 3, reason)) << reason;
    EXPECT_EQ(ReadFileBytes(path), "2nd");
    // Zero bytes is a valid content: the file is emptied, not removed or left alone.
    ASSERT_TRUE(File::ReplaceContents(path, "", 0, reason)) << reason;
    EXPECT_EQ(ReadFileBytes(path), "");
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    // A stale temporary file from a crash is no obstacle.
    dir.Write("file.bin.tmp", "stale");
    ASSERT_TRUE(File::ReplaceContents(path, "third", 5, reason)) << reason;
    EXPECT_EQ(ReadFileBytes(path), "third");
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    // Through a link the target is replaced and the link stays a link.
    const std::string link = (dir.Path() / "link.bin").string();
    fs::create_symlink(path, link);
    ASSERT_TRUE(File::ReplaceContents(link, "linked", 6, reason)) << reason;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFileBytes(path), "linked");

    // Failures say why and leave what was there.
    struct Case { std::string path; std::string reason; };
    fs::create_directories(dir.Path() / "folder");
    // A missing parent folder is reported and not created, and a folder in place of the file is
    // refused. The empty name has its own text because there is no path for the system to report
    // on.
    const Case cases[] = {
        { (dir.Path() / "missing" / "file.bin").string(), "No such file or directory" },
        { (dir.Path() / "folder").string(), "not a regular file" },
        { "", "no file name" },
    };
    for(const Case& c : cases)
    {
        EXPECT_FALSE(File::ReplaceContents(c.path, "x", 1, reason)) << c.path;
        EXPECT_EQ(reason, c.reason) << c.path;
    }
    EXPECT_TRUE(fs::is_directory(dir.Path() / "folder"));
    EXPECT_EQ(ReadFileBytes(path), "linked");
}

// Reading a file whole tells a file that is not there from one that is there but cannot be read.
TEST(FileTest, ReadAllTellsAbsentFromUnreadable)
{
    TempDir dir;
    const std::string regular = dir.Write("file.ini", std::string("a\0b", 3)).string();
    const std::string folder = (dir.Path() / "folder").string();
    fs::create_directory(folder);
    const std::string fifo = (dir.Path() / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string dangling = (dir.Path() / "dangling").string();
    // The link text is relative and names nothing, so following it ends in "no such file", just as
    // for a missing path.
    fs::create_symlink("nowhere", dangling);
    const std::string loop = (dir.Path() / "loop").string();
    // This link names itself, so resolving it can never finish and the system reports ELOOP.
    fs::create_symlink("loop", loop);

    // Absent is set only where the lookup ends in ENOENT, including through a missing folder or a
    // dangling link. A path that goes through a regular file gives ENOTDIR and counts as an error,
    // as do a folder, a FIFO and a link loop. Callers can thus treat absent as "nothing saved yet"
    // without hiding real trouble.
    struct Case { std::string path; bool read; bool absent; std::string reason; std::string bytes; };
    const Case cases[] = {
        { regular, true, false, "", std::string("a\0b", 3) },
        { dir.Write("empty", "").string(), true, false, "", "" },
        { (dir.Path() / "missing").string(), false, true, std::strerror(ENOENT), "" },
        { (dir.Path() / "missing" / "file.ini").string(), false, true, std::strerror(ENOENT), "" },
        { dangling, false, true, std::strerror(ENOENT), "" },
        { folder, false, false, "not a regular file", "" },
        { fifo, false, false, "not a regular file", "" },
        { loop, false, false, std::strerror(ELOOP), "" },
        { regular + "/below", false, false, std::strerror(ENOTDIR), "" },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        std::string bytes = "stale";
        // Starts as the opposite of the expected value, so the check passes only if the call sets
        // the flag. The two "stale" strings serve the same purpose: a failed read must clear the
        // bytes, and a good one must clear the reason.
        bool absent = !c.absent;
        std::string reason = "stale";
        StdoutCapture capture;
        EXPECT_EQ(File::ReadAll(c.path, bytes, absent, reason), c.read);
        // ReadAll prints nothing, even on failure; unlike ReadIntoBuffer it reports only through
        // its parameters.
        EXPECT_EQ(capture.Stop(), "");
        EXPECT_EQ(absent, c.absent);
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(bytes, c.bytes);
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// A replaced file keeps who may read it, and a link keeps naming it, also a link (or a chain of
// them) to a file that is not there yet.
TEST(FileTest, ReplaceContentsKeepsPermissionsAndLinks)
{
    TempDir dir;
    std::string reason;
    for(const fs::perms mode : { fs::perms(0600), fs::perms(0640), fs::perms(0755) })
    {
        SCOPED_TRACE(static_cast<int>(mode));
        const std::string path = dir.Write("file.bin", "old").string();
        fs::permissions(path, mode);
        ASSERT_TRUE(File::ReplaceContents(path, "new", 3, reason)) << reason;
        EXPECT_EQ(ReadFileBytes(path), "new");
        // A newly created file would get default permissions, so the mode of the old file has to
        // be carried over to its replacement. 0600 matters most here, since losing it would let
        // others read the file.
        EXPECT_EQ(fs::status(path).permissions(), mode);
    }

    fs::create_directories(dir.Path() / "real");
    struct Case { const char* name; fs::path link; fs::path target; };
    const Case cases[] = {
        { "relative", dir.Path() / "relative.bin", dir.Path() / "real" / "relative.bin" },
        { "absolute", dir.Path() / "absolute.bin", dir.Path() / "real" / "absolute.bin" },
        { "chain", dir.Path() / "chain.bin", dir.Path() / "real" / "chained.bin" },
    };
    // A relative link is resolved from the folder that holds the link, not from the working
    // directory, so this one leads to real/relative.bin in the temporary directory.
    fs::create_symlink("real/relative.bin", cases[0].link);
    fs::create_symlink(cases[1].target, cases[1].link);
    // The chain takes two steps: chain.bin leads to real/middle.bin, whose text "chained.bin" is
    // resolved inside real. The end is real/chained.bin; resolving the second step from the outer
    // folder would miss it.
    fs::create_symlink("real/middle.bin", cases[2].link);
    fs::create_symlink("chained.bin", dir.Path() / "real" / "middle.bin");
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // None of the targets exists yet, so FollowLinks has to work out the final name without
        // relying on a file being there.
        EXPECT_EQ(File::FollowLinks(c.link.string()), c.target.string());
        // The first round creates the target through the link, and the second replaces a target
        // that already exists.
        for(const std::string text : { "first", "second" })
        {
            ASSERT_TRUE(File::ReplaceContents(c.link.string(), text.data(), text.size(), reason)) << reason;
            EXPECT_TRUE(fs::is_symlink(c.link));
            EXPECT_EQ(ReadFileBytes(c.target), text);
        }
    }
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "real" / "middle.bin"));
    const std::string plain = (dir.Path() / "plain.bin").string();
    // A path that is not a link comes back unchanged, even though no such file exists.
    EXPECT_EQ(File::FollowLinks(plain), plain);

    // A link into a folder that is not there writes nothing and leaves the link.
    const fs::path nowhere = dir.Path() / "nowhere.bin";
    fs::create_symlink("missing/file.bin", nowhere);
    EXPECT_FALSE(File::ReplaceContents(nowhere.string(), "x", 1, reason));
    EXPECT_EQ(reason, std::strerror(ENOENT));
    EXPECT_TRUE(fs::is_symlink(nowhere));
}

// The holder of a file's lock writes under a temporary name of its own process, and clears what
// writers that died holding it left; nothing of anyone else's goes.
TEST(FileTest, LockedReplaceClearsWhatDeadWritersLeft)
{
    TempDir dir;
    const std::string path = dir.Write("Prefs.ini", "old").string();
    // Names that count as leftovers: the file name followed by ".tmp", or by a dot, digits only,
    // and ".tmp".
    const std::vector<std::string> leftovers = { "Prefs.ini.tmp", "Prefs.ini.12345.tmp", "Prefs.ini.1.tmp" };
    // Near misses that have to survive: letters or a mix where the number belongs, no number at
    // all, and temporary files of other targets.
    const std::vector<std::string> others = { "Prefs.ini.notes.tmp", "Prefs.ini.12a.tmp", "Other.ini.12345.tmp", "Prefs.ini..tmp", "save0001.rq3.tmp" };
    for(const std::string& name : leftovers)
    {
        dir.Write(name, "half a file");
    }
    for(const std::string& name : others)
    {
        dir.Write(name, "not a leftover of this file");
    }
    {
        // The scope releases the lock before the directory is inspected.
        FileLock lock(path);
        ASSERT_TRUE(lock.IsHeld()) << lock.GetReason();
        std::string reason;
        ASSERT_TRUE(lock.ReplaceContents("new", 3, reason)) << reason;
    }
    EXPECT_EQ(ReadFileBytes(path), "new");
    std::set<std::string> names;
    for(const auto& entry : fs::directory_iterator(dir.Path()))
    {
        names.insert(entry.path().filename().string());
    }
    std::set<std::string> expected(others.begin(), others.end());
    // The lock file remains after the lock is released, so it is expected next to the target.
    expected.insert({ "Prefs.ini", "Prefs.ini.lock" });
    EXPECT_EQ(names, expected);

    // A lock that cannot be had says why, and writes nothing.
    FileLock missing((dir.Path() / "missing" / "Prefs.ini").string());
    EXPECT_FALSE(missing.IsHeld());
    EXPECT_EQ(missing.GetReason(), std::strerror(ENOENT));
    std::string reason;
    // Without the lock, the call refuses and passes on the reason the lock could not be taken. The
    // missing folder is not created along the way.
    EXPECT_FALSE(missing.ReplaceContents("x", 1, reason));
    EXPECT_EQ(reason, std::strerror(ENOENT));
    EXPECT_FALSE(fs::exists(dir.Path() / "missing"));
    FileLock unnamed("");
    EXPECT_FALSE(unnamed.IsHeld());
    EXPECT_EQ(unnamed.GetReason(), "no file name");
}
