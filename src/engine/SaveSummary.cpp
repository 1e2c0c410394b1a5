/*
 * Builds, checks and transfers the two header blocks of a save file: the identification with its
 * time stamp, then the game summary with its thumbnail. One OnPersist per block serves both
 * directions, so the sequence of Xfer calls is the file layout. The thumbnail travels as a byte
 * count followed by PNG data, and passes through one static buffer both ways. Loading leaves the
 * thumbnail null when the image is absent, too large or undecodable, without reporting an error
 * itself.
 */
#include "SaveSummary.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "BinaryReader.h"
#include "PNG.h"
#include "PersistState.h"
#include "Texture.h"

namespace
{
    // The highest version IsValid accepts; if the default saveVersion in the header struct rises
    // past it, new saves fail that check.
    const int32_t kSaveVersion = 4;

    // The PNG image of a thumbnail is built here, and read here on load: no allocation
    // for it, and a size from a file can never ask for more than this.
    const unsigned int kPngScratchSize = 83886080;
    // Shared by all thumbnail saves and loads, so its contents last only until the next one, and
    // two must not run at once.
    unsigned char pngScratch[kPngScratchSize];

    // Thumbnails are 160 by 120; anything much larger is not one of ours.
    const uint32_t kMaxThumbnailSide = 1024;

    // Clears the whole field first because all of its bytes go into the file; copying at most size
    // - 1 characters then keeps the last byte zero, so longer text is cut.
    void CopyText(char* field, size_t size, const char* text)
    {
        std::memset(field, 0, size);
        std::strncpy(field, text, size - 1);
    }

    // Puts the first byte highest, whatever the byte order of the machine: 00 00 00 A0 gives 160.
    uint32_t ReadBigEndian32(const unsigned char* bytes)
    {
        return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
    }
}

SaveFileHeader SaveFileHeader::MakeForSave()
{
    SaveFileHeader header;
    CopyText(header.machineName, sizeof(header.machineName), "UNKNOWN-MACHINE");
    CopyText(header.userName, sizeof(header.userName), "UNKNOWN-USER");
    CopyText(header.copyrightText, sizeof(header.copyrightText), "Rowan Quade 3 (c) Halvern On-Line");

    std::time_t now = std::time(nullptr);
    std::tm local;
    // If the clock or the conversion fails, the date fields keep their zeros and the save still
    // goes ahead.
    if(now != static_cast<std::time_t>(-1) && localtime_r(&now, &local) != nullptr)
    {
        // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become 2024 and 1.
        header.year = static_cast<uint16_t>(local.tm_year + 1900);
        header.month = static_cast<uint16_t>(local.tm_mon + 1);
        header.dayOfWeek = static_cast<uint16_t>(local.tm_wday);
        header.day = static_cast<uint16_t>(local.tm_mday);
        header.hour = static_cast<uint16_t>(local.tm_hour);
        header.minute = static_cast<uint16_t>(local.tm_min);
        header.second = static_cast<uint16_t>(local.tm_sec);
    }
    return header;
}

// The identifiers are four bytes without a terminating zero, hence memcmp. Versions 1 to 4 pass;
// whether a version-4 body has a readable layout is left to HasReadableLayout.
bool SaveFileHeader::IsValid() const
{
    return std::memcmp(productId, "RQ3!", 4) == 0 && std::memcmp(saveId, "SAVE", 4) == 0 &&
           saveVersion >= 1 && saveVersion <= kSaveVersion;
}

void SaveFileHeader::OnPersist(PersistState& ps)
{
    ps.Xfer("Product ID", productId, sizeof(productId));
    ps.Xfer("Save ID", saveId, sizeof(saveId));
    ps.Xfer("Save Version", saveVersion);
    ps.Xfer("Save Header Size", headerSize);
    ps.Xfer("ProductVersion", productVersion);
    ps.Xfer("Executable Build", executableBuild);
    ps.Xfer("Executable Mode", executableMode);
    ps.Xfer("Screen Width", screenWidth);
    ps.Xfer("Screen Height", screenHeight);
    ps.Xfer("Session Serial ID", sessionSerialId);
    ps.Xfer("Year", year);
    ps.Xfer("Month", month);
    ps.Xfer("DayOfWeek", dayOfWeek);
    ps.Xfer("Day", day);
    ps.Xfer("Hour", hour);
    ps.Xfer("Minute", minute);
    ps.Xfer("Second", second);
    ps.Xfer("Milliseconds", milliseconds);
    ps.Xfer("Machine Name", machineName, sizeof(machineName));
    ps.Xfer("User Name", userName, sizeof(userName));
    ps.Xfer("Copyright Text", copyrightText, sizeof(copyrightText));
}

// Defined here, where Texture is a complete type, because destroying the unique_ptr needs it; the
// class header only declares Texture.
PersistHeader::PersistHeader() = default;
PersistHeader::~PersistHeader() = default;
PersistHeader::PersistHeader(PersistHeader&&) noexcept = default;
PersistHeader& PersistHeader::operator=(PersistHeader&&) noexcept = default;

void PersistHeader::OnPersist(PersistState& ps)
{
    ps.Xfer("RQ3 Save Version", gameSaveVersion);
    ps.Xfer("User Description", userDescription);
    ps.Xfer("Location", location);
    ps.Xfer("TimeBlock", timeblock);
    ps.Xfer("Score", score);
    ps.Xfer("Max Score", maxScore);
    ps.Xfer("Last CD", lastCD);

    if(ps.IsSaving())
    {
        unsigned int size = 0;
        if(thumbnail != nullptr && thumbnail->GetPixelData() != nullptr)
        {
            PNG::ImageData image;
            image.width = thumbnail->GetWidth();
            image.height = thumbnail->GetHeight();
            image.bytesPerPixel = thumbnail->GetBytesPerPixel();
            image.pixels = thumbnail->GetPixelData();
            if(PNG::Encode(image, pngScratch, kPngScratchSize, size) != 0)
            {
                // A failed encode is stored as size 0, which reads back as a save without a
                // thumbnail.
                size = 0;
            }
        }
        uint32_t thumbnailSize = size;
        ps.Xfer("Thumbnail-size", thumbnailSize);
        if(thumbnailSize > 0)
        {
            ps.Xfer("Thumbnail", pngScratch, thumbnailSize);
        }
        return;
    }

    // Drops any earlier image first, so each early return below leaves no thumbnail rather than a
    // stale one.
    thumbnail.reset();
    uint32_t thumbnailSize = 0;
    ps.Xfer("Thumbnail-size", thumbnailSize);
    BinaryReader* reader = ps.GetBinaryReader();
    if(thumbnailSize == 0 || reader == nullptr || !reader->OK())
    {
        return;
    }
    if(thumbnailSize > kPngScratchSize)
    {
        // Not a thumbnail of ours; step over it by its stated size all the same.
        reader->Skip(thumbnailSize);
        return;
    }
    // Exactly the stated bytes, whatever the image inside them turns out to be.
    ps.Xfer("Thumbnail", pngScratch, thumbnailSize);
    if(!reader->OK())
    {
        return;
    }
    // Refuse absurd sizes before the decoder allocates for them (IHDR width and height).
    static const unsigned char kSignature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    // The signature takes 8 bytes and the IHDR length and type 8 more, so width starts at byte 16
    // and height at 20; both are present only from 24 bytes on.
    if(thumbnailSize < 24 || std::memcmp(pngScratch, kSignature, 8) != 0 ||
       ReadBigEndian32(pngScratch + 16) > kMaxThumbnailSide || ReadBigEndian32(pngScratch + 20) > kMaxThumbnailSide)
    {
        return;
    }
    auto texture = std::make_unique<Texture>("", AssetScope::Manual);
    texture->Load(pngScratch, thumbnailSize);
    // Only a texture that got pixels is kept, so a non-null thumbnail after loading has an image.
    if(texture->GetPixelData() != nullptr)
    {
        thumbnail = std::move(texture);
    }
}
