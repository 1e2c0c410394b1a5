#include "BarnFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <lzo/lzo1x.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "Asset.h"
#include "BinaryReader.h"
#include "FileSystem.h"
#include "SheepDecompiler.h"
#include "SheepScript.h"
#include "Texture.h"

const char* BarnFile::kFirstMagic = "RQ3!";
const char* BarnFile::kSecondMagic = "Barn";

namespace
{
    // Messages of the archive reader are plain lines on standard output.
    void PrintLine(const std::string& text)
    {
        std::fputs(text.c_str(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }

    // Set once LZO has been initialised; two threads racing here both initialise, which is harmless.
    std::atomic<bool> initLzo { false };

    // No deflate or LZO1X stream expands more than about 1032 to 1; an announced
    // unpacked size beyond that cannot be real and is refused before allocating.
    const uint64_t kMaxExpansion = 1032;
    const uint64_t kExpansionSlack = 1024;

    const uint32_t kDirectoryRecordSize = 28;

    uint32_t ReadU32(const uint8_t* bytes)
    {
        return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
               (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    }
    const uint32_t kDirectoryHeaderSize = 84;
}

BarnFile::BarnFile(const std::string& path, BarnSearchPriority priority) :
    mPath(path),
    mSearchPriority(priority)
{
    // Only a regular file is an archive; a folder of that name is not. Opened without
    // blocking, so a FIFO in its place is refused instead of waiting for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info {};
    if(fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        if(fd >= 0) { close(fd); }
        mError = fd < 0 ? std::string("it cannot be opened (") + std::strerror(errno) + ")" : "it is not a regular file";
        return;
    }
    mFileSize = static_cast<uint64_t>(info.st_size);
    if(mFileSize > 0)
    {
        void* mapped = mmap(nullptr, mFileSize, PROT_READ, MAP_PRIVATE, fd, 0);
        if(mapped == MAP_FAILED)
        {
            mError = std::string("it cannot be mapped (") + std::strerror(errno) + ")";
            close(fd);
            mFileSize = 0;
            return;
        }
        mData = static_cast<const uint8_t*>(mapped);
    }
    // The mapping keeps the file's bytes; the descriptor is not needed any more.
    close(fd);

    // Offsets in the archive are 32-bit; a reader over the mapped bytes reads the directory.
    static const uint8_t kNoData = 0;
    BinaryReader reader(mData != nullptr ? mData : &kNoData,
                        static_cast<uint32_t>(std::min<uint64_t>(mFileSize, UINT32_MAX)));
    ReadDirectory(reader);
}

BarnFile::~BarnFile()
{
    if(mData != nullptr)
    {
        munmap(const_cast<uint8_t*>(mData), mFileSize);
    }
}

void BarnFile::ReadDirectory(BinaryReader& reader)
{
    char firstMagic[4] = {};
    char secondMagic[4] = {};
    reader.Read(firstMagic, 4);
    reader.Read(secondMagic, 4);
    // One matching word is enough.
    const bool accepted = std::memcmp(firstMagic, kFirstMagic, 4) == 0 || std::memcmp(secondMagic, kSecondMagic, 4) == 0;
    if(!accepted)
    {
        mError = mFileSize == 0 ? "the file is empty" : "it is not a Barn archive";
        return;
    }

    const std::string cutShort = "the file is cut short (" + std::to_string(mFileSize) + " bytes)";
    reader.Skip(12);
    const uint32_t tableOffset = reader.ReadUInt();
    if(!reader.OK() || static_cast<uint64_t>(tableOffset) + 4 > mFileSize)
    {
        mError = cutShort;
        return;
    }
    reader.Seek(tableOffset);
    const uint32_t recordCount = reader.ReadUInt();

    // Reading stops at the first failed read; nothing is allocated from the count itself.
    struct DirectoryRecord { uint32_t headerOffset; uint32_t entryOffset; };
    std::vector<DirectoryRecord> directories;
    for(uint32_t i = 0; i < recordCount; ++i)
    {
        uint8_t record[kDirectoryRecordSize];
        if(reader.Read(record, kDirectoryRecordSize) != kDirectoryRecordSize)
        {
            mError = cutShort;
            break;
        }
        const uint32_t tag = ReadU32(record);
        const uint32_t valueA = ReadU32(record + 20);
        const uint32_t valueB = ReadU32(record + 24);
        if(tag == kDirectoryTag)
        {
            directories.push_back({ valueA, valueB });
        }
        else if(tag == kDataTag)
        {
            mDataOffset = valueA;
        }
    }

    // Sized once: entries keep pointers into this list.
    mBarnNames.resize(directories.size());
    for(std::size_t i = 0; i < directories.size(); ++i)
    {
        const DirectoryRecord& directory = directories[i];
        if(static_cast<uint64_t>(directory.headerOffset) + kDirectoryHeaderSize > mFileSize)
        {
            mError = cutShort;
            return;
        }
        reader.Seek(directory.headerOffset);
        mBarnNames[i] = reader.ReadString(32);
        reader.Skip(48);
        const uint32_t entryCount = reader.ReadUInt();
        if(!reader.OK() || directory.entryOffset > mFileSize)
        {
            mError = cutShort;
            return;
        }
        const std::string* barnName = mBarnNames[i].empty() ? nullptr : &mBarnNames[i];

        reader.Seek(directory.entryOffset);
        for(uint32_t j = 0; j < entryCount; ++j)
        {
            // Whole records go through the reader's buffer: a skip would seek the file each time.
            uint8_t fixed[15];
            if(reader.Read(fixed, sizeof(fixed)) != sizeof(fixed))
            {
                mError = cutShort;
                return;
            }
            BarnAsset asset;
            asset.size = ReadU32(fixed);
            asset.offset = ReadU32(fixed + 4);
            asset.compressionType = fixed[13];
            const uint8_t nameLength = fixed[14];
            // The name, then one ignored byte (absent after the last entry of a file is fine).
            char name[256 + 1];
            const uint32_t read = reader.Read(name, nameLength + 1u);
            if(read < nameLength)
            {
                mError = cutShort;
                return;
            }
            asset.name.assign(name, strnlen(name, nameLength));
            if(asset.compressionType == 3)
            {
                asset.compressionType = 0;
            }
            asset.barnName = barnName;

            // The entry stays listed (reading it fails alone), but the archive is damaged.
            // A compressed stream may end one byte early.
            const uint64_t end = static_cast<uint64_t>(mDataOffset) + asset.offset + asset.size;
            if(barnName == nullptr && mError.empty() &&
               (asset.compressionType == 0 ? end > mFileSize : end + 8 > mFileSize + 1))
            {
                mError = cutShort + ": " + asset.name + " lies past its end";
            }

            // A later entry of the same name wins; the map keeps its first key.
            auto it = mAssets.find(asset.name);
            if(it != mAssets.end())
            {
                it->second = asset;
            }
            else
            {
                mAssets.emplace(asset.name, asset);
            }
        }
    }
}

BarnAsset* BarnFile::GetAsset(const std::string& name)
{
    auto it = mAssets.find(name);
    return it != mAssets.end() ? &it->second : nullptr;
}

uint8_t* BarnFile::CreateAssetBuffer(const std::string& name, uint32_t& outSize)
{
    outSize = 0;
    BarnAsset* asset = GetAsset(name);
    if(asset == nullptr)
    {
        PrintLine("No asset named " + name + " in Barn file!");
        return nullptr;
    }
    if(asset->IsPointer())
    {
        PrintLine("Can't create asset buffer for " + asset->name + " - it is an asset pointer!");
        return nullptr;
    }

    const uint64_t start = static_cast<uint64_t>(mDataOffset) + asset->offset;
    if(asset->compressionType == 0)
    {
        if(start + asset->size > mFileSize)
        {
            PrintLine("Didn't read desired number of bytes.");
            return nullptr;
        }
        // One extra zero byte, not counted, so text parsers always find a terminator.
        uint8_t* buffer = new uint8_t[static_cast<std::size_t>(asset->size) + 1];
        buffer[asset->size] = 0;
        if(asset->size > 0)
        {
            std::memcpy(buffer, mData + start, asset->size);
        }
        outSize = asset->size;
        return buffer;
    }

    if(asset->compressionType != 1 && asset->compressionType != 2)
    {
        PrintLine("Asset " + asset->name + " has invalid compression type " + std::to_string(asset->compressionType));
        return nullptr;
    }

    // The stream may end one byte early (some archives rely on it); that byte reads as zero.
    if(start + 8 + asset->size > mFileSize + 1)
    {
        PrintLine("Didn't read desired number of bytes.");
        return nullptr;
    }
    const uint32_t unpackedSize = ReadU32(mData + start);
    outSize = unpackedSize;
    if(unpackedSize > static_cast<uint64_t>(asset->size) * kMaxExpansion + kExpansionSlack)
    {
        PrintLine("Asset " + asset->name + " has invalid unpacked size " + std::to_string(unpackedSize));
        return nullptr;
    }

    // The stream is decoded where it lies in the mapping; only a stream cut one byte
    // short by the end of the file goes through a copy that supplies the zero byte.
    const uint8_t* stream = mData + start + 8;
    std::unique_ptr<uint8_t[]> padded;
    if(start + 8 + asset->size > mFileSize)
    {
        padded.reset(new uint8_t[asset->size]);
        std::memcpy(padded.get(), stream, asset->size - 1);
        padded[asset->size - 1] = 0;
        stream = padded.get();
    }
    return Decompress(*asset, stream, outSize);
}

uint8_t* BarnFile::Decompress(const BarnAsset& asset, const uint8_t* stream, uint32_t& outSize)
{
    const uint32_t unpackedSize = outSize;
    uint8_t* result = new uint8_t[static_cast<std::size_t>(unpackedSize) + 1];
    result[unpackedSize] = 0;

    if(asset.compressionType == 1)
    {
        z_stream zs {};
        // zlib never writes through its input pointer.
        zs.next_in = const_cast<uint8_t*>(stream);
        zs.avail_in = asset.size;
        zs.next_out = result;
        zs.avail_out = unpackedSize;
        int code = inflateInit(&zs);
        if(code != Z_OK)
        {
            PrintLine("Error when calling inflateInit: " + std::to_string(code));
            delete[] result;
            return nullptr;
        }
        code = inflate(&zs, Z_FINISH);
        if(code != Z_STREAM_END)
        {
            PrintLine("Inflate didn't inflate entire stream, or an error occurred: " + std::to_string(code));
            inflateEnd(&zs);
            delete[] result;
            return nullptr;
        }
        code = inflateEnd(&zs);
        if(code != Z_OK)
        {
            PrintLine("Error while ending inflate: " + std::to_string(code));
            delete[] result;
            return nullptr;
        }
        // A stream that ends early would leave the rest of the buffer undefined.
        if(zs.total_out != unpackedSize)
        {
            PrintLine("Inflate produced " + std::to_string(zs.total_out) + " of " +
                      std::to_string(unpackedSize) + " bytes for " + asset.name);
            delete[] result;
            return nullptr;
        }
        return result;
    }

    if(!initLzo)
    {
        if(lzo_init() != LZO_E_OK)
        {
            PrintLine("Failed to init LZO!");
            delete[] result;
            return nullptr;
        }
        initLzo = true;
    }
    lzo_uint produced = unpackedSize;
    const int code = lzo1x_decompress_safe(stream, asset.size, result, &produced, nullptr);
    if(code != LZO_E_OK && code != LZO_E_INPUT_NOT_CONSUMED)
    {
        PrintLine("Error during LZO decompress: " + std::to_string(code));
        delete[] result;
        return nullptr;
    }
    outSize = static_cast<uint32_t>(produced);
    result[produced] = 0;
    return result;
}

bool BarnFile::WriteToFile(const std::string& name)
{
    return WriteToFile(name, std::string());
}

bool BarnFile::WriteToFile(const std::string& name, const std::string& outputDirectory)
{
    BarnAsset* asset = GetAsset(name);
    if(asset == nullptr)
    {
        PrintLine("No asset named " + name + " in Barn file!");
        return false;
    }
    if(asset->IsPointer())
    {
        PrintLine("Asset " + name + " can't be extracted from Barn - it is only an asset pointer!");
        return false;
    }
    const std::string storedName = asset->name;

    // The stored name comes from the archive: it must stay inside the output folder,
    // and a folder that can't be made fails the extraction instead of falling back.
    if(!IsRelativePathInside(storedName))
    {
        PrintLine("Error while extracting " + storedName);
        return false;
    }
    std::string path = storedName;
    if(!outputDirectory.empty())
    {
        Directory::CreateAll(outputDirectory);
        if(!Directory::Exists(outputDirectory))
        {
            PrintLine("Error while extracting " + storedName);
            return false;
        }
        path = Path::Combine({ outputDirectory, storedName });
    }
    // Never over a FIFO (opening it would block) or a device; a folder there fails the write below.
    if(!File::CanWriteTo(path) && !Directory::Exists(path))
    {
        PrintLine("Error while extracting " + storedName);
        return false;
    }

    uint32_t size = 0;
    uint8_t* bytes = CreateAssetBuffer(name, size);
    if(bytes == nullptr)
    {
        PrintLine("Error while extracting " + storedName);
        return false;
    }

    // Textures go out as BMP files whatever format the entry holds, compiled scripts as Sheep source.
    bool written = false;
    if(name.find(".BMP") != std::string::npos)
    {
        Texture texture(name, AssetScope::Manual);
        texture.Load(bytes, size);
        written = texture.WriteToFile(path);
    }
    else if(name.find(".SHP") != std::string::npos && SheepScript::IsSheepDataCompiled(bytes, size))
    {
        SheepScript script(name, AssetScope::Manual);
        script.Load(bytes, size);
        written = SheepDecompiler(script).DecompileToFile(path);
    }
    else if(std::FILE* file = std::fopen(path.c_str(), "wb"))
    {
        written = std::fwrite(bytes, 1, size, file) == size;
        written = (std::fclose(file) == 0) && written;
    }
    delete[] bytes;
    if(!written)
    {
        PrintLine("Error while extracting " + storedName);
        return false;
    }
    PrintLine("Wrote out " + storedName);
    return true;
}

void BarnFile::WriteAllToFile(const std::string& search)
{
    WriteAllToFile(search, std::string());
}

void BarnFile::WriteAllToFile(const std::string& search, const std::string& outputDirectory)
{
    for(const auto& entry : mAssets)
    {
        const BarnAsset& asset = entry.second;
        if(!asset.IsPointer() && asset.name.find(search) != std::string::npos)
        {
            WriteToFile(asset.name, outputDirectory);
        }
    }
}

void BarnFile::OutputAssetList() const
{
    for(const auto& entry : mAssets)
    {
        const BarnAsset& asset = entry.second;
        if(!asset.IsPointer())
        {
            PrintLine(asset.name + " - " + std::to_string(asset.compressionType) + " - " + std::to_string(asset.size));
        }
    }
}
