#include "FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "StringTokenizer.h"
#include "StringUtil.h"

std::string Path::Combine(std::initializer_list<std::string> parts)
{
    std::string result;
    bool first = true;
    for(const std::string& part : parts)
    {
        if(first)
        {
            result = part;
            first = false;
            continue;
        }
        if(part.empty()) { continue; }
        if(!result.empty()) { result.push_back('/'); }
        result += part;
    }
    return result;
}

bool Path::FindFullPath(const std::string& fileName, const std::string& directory, std::string& outPath)
{
    outPath = Combine({ directory, fileName });
    struct stat status;
    return stat(outPath.c_str(), &status) == 0;
}

std::string Path::GetFileName(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Path::GetFileNameNoExtension(const std::string& path)
{
    std::string name = GetFileName(path);
    const std::size_t dot = name.find_last_of('.');
    if(dot != std::string::npos)
    {
        name.resize(dot);
    }
    return name;
}

bool Path::HasExtension(const std::string& path, const std::string& extension)
{
    if(path.empty()) { return false; }
    if(extension.empty())
    {
        const std::size_t dot = path.find_last_of('.');
        if(dot == std::string::npos) { return false; }
        const std::size_t slash = path.find_last_of('/');
        return slash == std::string::npos || slash < dot;
    }
    if(extension[0] == '.')
    {
        return StringUtil::EndsWithIgnoreCase(path, extension);
    }
    if(path.size() <= extension.size()) { return false; }
    return path[path.size() - extension.size() - 1] == '.' && StringUtil::EndsWithIgnoreCase(path, extension);
}

std::string Path::GetExtension(const std::string& path, bool includeDot)
{
    const std::size_t dot = path.find_last_of('.');
    if(dot == std::string::npos) { return std::string(); }
    const std::size_t slash = path.find_last_of('/');
    if(slash != std::string::npos && slash > dot) { return std::string(); }
    return path.substr(includeDot ? dot : dot + 1);
}

std::string Path::SetExtension(const std::string& path, const std::string& extension)
{
    std::string result = path;
    if(HasExtension(result, ""))
    {
        result.resize(result.find_last_of('.'));
    }
    if(extension.empty() || extension[0] != '.')
    {
        result.push_back('.');
    }
    result += extension;
    return result;
}

bool Directory::Exists(const std::string& path)
{
    DIR* dir = opendir(path.c_str());
    if(dir == nullptr) { return false; }
    closedir(dir);
    return true;
}

bool Directory::Create(const std::string& path)
{
    if(mkdir(path.c_str(), 0775) == 0) { return true; }
    // A file of that name also gives EEXIST; only an existing directory counts.
    if(errno == EEXIST && Exists(path)) { return true; }
    std::printf("Failed to make directory at %s\n", path.c_str());
    return false;
}

bool Directory::CreateAll(const std::string& path)
{
    std::string prefix = (!path.empty() && path[0] == '/') ? "/" : "";
    StringTokenizer tokenizer(path, { '/' });
    while(tokenizer.HasNext())
    {
        prefix += tokenizer.GetNext();
        if(!Exists(prefix) && !Create(prefix))
        {
            std::printf("Failed to create directory %s!", prefix.c_str());
            return false;
        }
        prefix.push_back('/');
    }
    return true;
}

std::vector<std::string> Directory::List(const std::string& path, const std::string& extensionFilter)
{
    std::vector<std::string> names;
    DIR* dir = opendir(path.c_str());
    if(dir == nullptr) { return names; }
    while(dirent* entry = readdir(dir))
    {
        bool regular = entry->d_type == DT_REG;
        if(entry->d_type == DT_UNKNOWN)
        {
            // Some file systems don't fill in the type; ask without following links.
            struct stat status;
            const std::string full = Path::Combine({ path, entry->d_name });
            regular = lstat(full.c_str(), &status) == 0 && S_ISREG(status.st_mode);
        }
        if(!regular) { continue; }
        std::string name = entry->d_name;
        if(!extensionFilter.empty() && !StringUtil::EndsWithIgnoreCase(name, extensionFilter)) { continue; }
        names.push_back(std::move(name));
    }
    closedir(dir);
    return names;
}

namespace
{
    // Non-blocking, so that a FIFO opens at once (and is then refused) instead of
    // waiting for a writer.
    int OpenRegularForReading(const std::string& path, bool& regular)
    {
        regular = false;
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if(fd < 0) { return fd; }
        struct stat status;
        regular = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
        return fd;
    }
}

bool File::Exists(const std::string& path)
{
    return IsRegular(path);
}

bool File::IsRegular(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool File::CanWriteTo(const std::string& path)
{
    struct stat status;
    if(stat(path.c_str(), &status) != 0)
    {
        // Nothing there (or a dangling link, which opening would create).
        return errno == ENOENT;
    }
    return S_ISREG(status.st_mode);
}

uint64_t File::Size(const std::string& path)
{
    struct stat status;
    if(stat(path.c_str(), &status) != 0 || status.st_size < 0) { return 0; }
    return static_cast<uint64_t>(status.st_size);
}

unsigned char* File::ReadIntoBuffer(const std::string& path, uint32_t& outBufferSize)
{
    outBufferSize = 0;
    bool regular = false;
    const int fd = OpenRegularForReading(path, regular);
    if(fd < 0) { return nullptr; }

    // A directory, FIFO or device opens for reading too, but has no file's bytes to give.
    uint64_t size = 0;
    struct stat status;
    if(!regular || fstat(fd, &status) != 0)
    {
        std::printf("Failed to read file %s\n", path.c_str());
        close(fd);
        return nullptr;
    }
    if(status.st_size > 0) { size = static_cast<uint64_t>(status.st_size); }
    // The stated size counts the terminator and must fit in 32 bits.
    if(size >= std::numeric_limits<uint32_t>::max())
    {
        std::printf("File %s is too large to read into memory\n", path.c_str());
        close(fd);
        return nullptr;
    }

    unsigned char* buffer = new unsigned char[size + 1];
    uint64_t total = 0;
    while(total < size)
    {
        const ssize_t count = read(fd, buffer + total, size - total);
        if(count < 0 && errno == EINTR) { continue; }
        if(count <= 0) { break; }
        total += static_cast<uint64_t>(count);
    }
    close(fd);

    // A short read (error, file shrank, a directory) must not hand out uninitialised bytes.
    if(total != size)
    {
        std::printf("Failed to read file %s\n", path.c_str());
        delete[] buffer;
        return nullptr;
    }
    buffer[size] = 0;
    outBufferSize = static_cast<uint32_t>(size + 1);
    return buffer;
}

bool File::ReadAll(const std::string& path, std::string& outBytes, bool& outAbsent, std::string& outReason)
{
    outBytes.clear();
    outAbsent = false;
    outReason.clear();
    bool regular = false;
    const int fd = OpenRegularForReading(path, regular);
    if(fd < 0)
    {
        outAbsent = errno == ENOENT;
        outReason = std::strerror(errno);
        return false;
    }
    struct stat status;
    if(!regular || fstat(fd, &status) != 0)
    {
        outReason = File::kNotARegularFile;
        close(fd);
        return false;
    }
    const uint64_t size = status.st_size > 0 ? static_cast<uint64_t>(status.st_size) : 0;
    if(size >= std::numeric_limits<uint32_t>::max())
    {
        outReason = "too large to read into memory";
        close(fd);
        return false;
    }
    outBytes.resize(size);
    uint64_t total = 0;
    int error = 0;
    while(total < size)
    {
        const ssize_t count = read(fd, outBytes.data() + total, size - total);
        if(count < 0 && errno == EINTR) { continue; }
        if(count < 0) { error = errno; }
        if(count <= 0) { break; }
        total += static_cast<uint64_t>(count);
    }
    close(fd);
    if(total != size)
    {
        outReason = error != 0 ? std::strerror(error) : "it came up short of its stated size";
        outBytes.clear();
        return false;
    }
    return true;
}

std::string File::FollowLinks(const std::string& path)
{
    std::string current = path;
    // As many links as the system itself follows; a loop is left for the write to refuse.
    for(int hops = 0; hops < 40; ++hops)
    {
        struct stat status;
        if(lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        {
            return current;
        }
        std::string target(static_cast<size_t>(status.st_size > 0 ? status.st_size : 0) + 256, '\0');
        const ssize_t length = readlink(current.c_str(), target.data(), target.size());
        if(length < 0 || static_cast<size_t>(length) >= target.size())
        {
            return current;
        }
        target.resize(static_cast<size_t>(length));
        // A relative target is relative to the link's own folder.
        const size_t slash = current.find_last_of('/');
        if(!target.empty() && target[0] != '/' && slash != std::string::npos)
        {
            target = current.substr(0, slash + 1) + target;
        }
        current = target;
    }
    return path;
}

namespace
{
    bool WriteAll(int fd, const unsigned char* data, size_t size)
    {
        while(size > 0)
        {
            const ssize_t written = write(fd, data, size);
            if(written < 0)
            {
                if(errno == EINTR)
                {
                    continue;
                }
                return false;
            }
            if(written == 0)
            {
                // No progress and no error: count it as a full device rather than loop.
                errno = ENOSPC;
                return false;
            }
            data += written;
            size -= static_cast<size_t>(written);
        }
        return true;
    }
}

namespace
{
    std::string FolderOf(const std::string& path)
    {
        const size_t slash = path.find_last_of('/');
        return slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : path.substr(0, slash));
    }

    // Writes the bytes under tempPath beside target and renames them over it, keeping the
    // permissions target has.
    bool WriteAndRename(const std::string& target, const std::string& tempPath, const void* data, size_t size, std::string& outReason)
    {
        if(!File::CanWriteTo(target))
        {
            outReason = File::kNotARegularFile;
            return false;
        }
        struct stat status;
        const bool replacing = stat(target.c_str(), &status) == 0;

        // Whatever a crash or anyone else left under the temporary name goes first.
        unlink(tempPath.c_str());
        const int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
        if(fd < 0)
        {
            outReason = std::strerror(errno);
            return false;
        }
        // The player's choice of who may read the file outlives the write (a 0600 file stays 0600).
        bool ok = !replacing || fchmod(fd, status.st_mode & 07777) == 0;
        ok = ok && WriteAll(fd, static_cast<const unsigned char*>(data), size) && fsync(fd) == 0;
        int error = ok ? 0 : errno;
        // A close can report what the writes did not (a network or quota file system).
        if(close(fd) != 0 && ok)
        {
            ok = false;
            error = errno;
        }
        if(ok && rename(tempPath.c_str(), target.c_str()) != 0)
        {
            ok = false;
            error = errno;
        }
        if(!ok)
        {
            unlink(tempPath.c_str());
            outReason = std::strerror(error);
            return false;
        }

        // The rename itself reaches the disk only with its folder. It has happened whatever this
        // says, so a folder that cannot be flushed is not reported as a failed write.
        const int folderFd = open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if(folderFd >= 0)
        {
            fsync(folderFd);
            close(folderFd);
        }
        return true;
    }
}

bool File::ReplaceContents(const std::string& path, const void* data, size_t size, std::string& outReason)
{
    outReason.clear();
    if(path.empty())
    {
        outReason = "no file name";
        return false;
    }
    // Through a link, the file it names is written and the link stays.
    const std::string target = FollowLinks(path);
    return WriteAndRename(target, target + ".tmp", data, size, outReason);
}

FileLock::FileLock(const std::string& path)
{
    if(path.empty())
    {
        mReason = "no file name";
        return;
    }
    mTarget = File::FollowLinks(path);
    const std::string lockPath = mTarget + ".lock";
    const int fd = open(lockPath.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if(fd < 0)
    {
        mReason = std::strerror(errno);
        return;
    }
    // Each open of the lock file is its own holder, so threads of one process wait for each
    // other as processes do.
    while(flock(fd, LOCK_EX) != 0)
    {
        if(errno != EINTR)
        {
            mReason = std::strerror(errno);
            close(fd);
            return;
        }
    }
    mFd = fd;
}

FileLock::~FileLock()
{
    if(mFd >= 0)
    {
        close(mFd);
    }
}

bool FileLock::ReplaceContents(const void* data, size_t size, std::string& outReason)
{
    outReason.clear();
    if(!IsHeld())
    {
        outReason = mReason;
        return false;
    }
    // Every writer holds the lock while its temporary file is there, so one there now was left
    // by a writer that died.
    const std::string folder = FolderOf(mTarget);
    // Under "<file>.tmp" (an earlier build) or "<file>.<process id>.tmp".
    const std::string prefix = Path::GetFileName(mTarget) + ".";
    for(const std::string& name : Directory::List(folder, ".tmp"))
    {
        const bool plain = name == prefix + "tmp";
        const bool numbered = name.size() > prefix.size() + 4 && name.starts_with(prefix) && name.ends_with(".tmp") &&
                              name.find_first_not_of("0123456789", prefix.size()) == name.size() - 4;
        if(plain || numbered)
        {
            unlink(Path::Combine({ folder, name }).c_str());
        }
    }
    const std::string tempPath = mTarget + "." + std::to_string(getpid()) + ".tmp";
    return WriteAndRename(mTarget, tempPath, data, size, outReason);
}
