#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// String operations on '/'-separated paths. Nothing is normalised; only
// FindFullPath touches the disk.
class Path
{
public:
    // Joins the parts with one '/', skipping empty parts after the first.
    static std::string Combine(std::initializer_list<std::string> parts);

    // Sets outPath to Combine(directory, fileName) in every case; true when
    // a file or directory exists there.
    static bool FindFullPath(const std::string& fileName, const std::string& directory, std::string& outPath);

    static std::string GetFileName(const std::string& path);
    static std::string GetFileNameNoExtension(const std::string& path);

    // The extension may be given with or without its dot (case ignored); an
    // empty extension asks whether the path has any extension.
    static bool HasExtension(const std::string& path, const std::string& extension);
    static std::string GetExtension(const std::string& path, bool includeDot);
    static std::string SetExtension(const std::string& path, const std::string& extension);
};

class Directory
{
public:
    static bool Exists(const std::string& path);

    // One level, permissions 0775. True when created or already a directory.
    static bool Create(const std::string& path);

    // Every missing directory along the path.
    static bool CreateAll(const std::string& path);

    // Names of the regular files directly inside the directory, optionally only
    // those ending with the filter (case ignored).
    static std::vector<std::string> List(const std::string& path, const std::string& extensionFilter = "");
};

class File
{
public:
    // The reason ReadAll and ReplaceContents give for a path that names no regular file.
    static constexpr const char* kNotARegularFile = "not a regular file";

    // True when the path names a regular file (links followed), whether or not it can be
    // read: a file that cannot be read is there all the same and must not pass for absent.
    static bool Exists(const std::string& path);

    // True when the path names a regular file (links followed). A FIFO, a device or a
    // folder is never opened by name: opening a FIFO alone would block until a writer comes.
    static bool IsRegular(const std::string& path);

    // True when a file may be written there: nothing is there yet, or a regular file.
    static bool CanWriteTo(const std::string& path);

    // 0 when the status can't be read.
    static uint64_t Size(const std::string& path);

    // The whole file plus one NUL byte (counted in outBufferSize), allocated
    // with new[]; the caller frees it with delete[]. Null and 0 on any failure,
    // including a read that comes up short and a path that is not a regular file.
    static unsigned char* ReadIntoBuffer(const std::string& path, uint32_t& outBufferSize);

    // The whole file into outBytes. False when it was not read: outAbsent tells that nothing is
    // there (a link to nothing included); any other failure (no permission, a folder or FIFO in
    // its place, a read that comes up short) leaves outAbsent false and outReason says why.
    static bool ReadAll(const std::string& path, std::string& outBytes, bool& outAbsent, std::string& outReason);

    // Replaces the file's contents so that it holds either its old bytes or all of the new
    // ones, never a mix or a cut: the bytes go to "<path>.tmp" beside it (every write and the
    // close checked, then flushed to the disk), which is renamed over the path, and the folder
    // is flushed. A link is followed, also one whose target is not there yet: its target is
    // written and the link stays. The file keeps its permissions (a new one gets 0644 less the
    // umask). On failure the old file is left as it was, the temporary file is removed, and
    // outReason says why (the system's words, such as "No space left on device").
    static bool ReplaceContents(const std::string& path, const void* data, size_t size, std::string& outReason);

    // The file a path names once its links are followed, also when the last of them points at
    // nothing yet (that name is then returned); the path itself when it is no link.
    static std::string FollowLinks(const std::string& path);
};

// An exclusive lock on a file between processes and threads, for a read, change and write that
// must not interleave with another's: held on "<file>.lock" beside the file (beside a link's
// target), from construction, waiting for any other holder, until destruction. The lock file
// stays, as removing it would let two holders lock two different files.
class FileLock
{
public:
    explicit FileLock(const std::string& path);
    ~FileLock();

    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // False when the lock file could not be opened or locked; GetReason says why.
    bool IsHeld() const { return mFd >= 0; }
    const std::string& GetReason() const { return mReason; }

    // File::ReplaceContents for the locked file, through a temporary name of this process's
    // own ("<file>.<process id>.tmp"); what a writer that died holding the lock left under such a
    // name (or under "<file>.tmp") goes first. False when the lock is not held.
    bool ReplaceContents(const void* data, size_t size, std::string& outReason);

private:
    // The locked file, its links followed.
    std::string mTarget;
    int mFd = -1;
    std::string mReason;
};
