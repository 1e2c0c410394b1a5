#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "BarnAsset.h"
#include "StringUtil.h"

class BinaryReader;

// Archives of higher priority are searched first.
typedef int32_t BarnSearchPriority;

// Reader of one ".brn" archive. The file is mapped into memory for the reader's
// life; the directory is read once, in the constructor, and entry bytes are
// copied or decompressed straight from the mapped bytes, from any thread.
class BarnFile
{
public:
    BarnFile(const std::string& path, BarnSearchPriority priority);
    ~BarnFile();

    // Holds a mapping of the file and entries that point into its own name list.
    BarnFile(const BarnFile&) = delete;
    BarnFile& operator=(const BarnFile&) = delete;

    // The entry of that name (ignoring case), or null.
    BarnAsset* GetAsset(const std::string& name);

    // A new array (array delete) with the entry's decompressed bytes, followed by one
    // extra zero byte that outSize does not count. Null on failure.
    uint8_t* CreateAssetBuffer(const std::string& name, uint32_t& outSize);

    bool WriteToFile(const std::string& name);
    bool WriteToFile(const std::string& name, const std::string& outputDirectory);
    void WriteAllToFile(const std::string& search);
    void WriteAllToFile(const std::string& search, const std::string& outputDirectory);

    void OutputAssetList() const;

    BarnSearchPriority GetSearchPriority() const { return mSearchPriority; }
    const std::string& GetPath() const { return mPath; }
    std::size_t GetAssetCount() const { return mAssets.size(); }

    // Why the file is not a whole archive (empty when it is): it cannot be read, is empty,
    // is no Barn archive, or is cut short. Entries read before the fault stay usable. The
    // reader prints nothing of it: its owner says it once, with the file's path.
    const std::string& GetError() const { return mError; }

private:
    static const char* kFirstMagic;
    static const char* kSecondMagic;
    static const uint32_t kDirectoryTag = 0x44446972; // "DDir" as a big-endian word
    static const uint32_t kDataTag = 0x44617461;      // "Data" as a big-endian word

    std::string mPath;
    std::string mError;
    BarnSearchPriority mSearchPriority = 0;
    uint32_t mDataOffset = 0;

    // Size of the file when it was opened; every size and offset from the file is
    // checked against it before anything is allocated or read.
    uint64_t mFileSize = 0;

    // The file's bytes, mapped read-only; null when the file could not be mapped or is empty.
    const uint8_t* mData = nullptr;

    // One name per directory; sized once, so pointers into it stay valid.
    std::vector<std::string> mBarnNames;

    std::unordered_map<std::string, BarnAsset, StringUtil::CaseInsensitiveHash, StringUtil::CaseInsensitiveCompare> mAssets;

    void ReadDirectory(BinaryReader& reader);
    uint8_t* Decompress(const BarnAsset& asset, const uint8_t* stream, uint32_t& outSize);
};
