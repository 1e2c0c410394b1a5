#pragma once
#include <cstdint>
#include <memory>
#include <string>

class PersistState;
class Texture;

// The first block of a save file: identification and time stamp.
struct SaveFileHeader
{
    char productId[4] = { 'R', 'Q', '3', '!' };
    char saveId[4] = { 'S', 'A', 'V', 'E' };
    // The layout of the version-4 body that this build writes and reads, kept in "Executable
    // Build". The body grows as subsystems are added (the scene's soundtracks, then its camera,
    // the computer's files and search: layout 3; the computer's analyze screen and map views:
    // layout 4) while the save version stays 4, so the version alone cannot tell a save of an
    // earlier build, which wrote 1 here, from one of this build. Change it whenever the body
    // changes.
    static constexpr int32_t kSaveLayout = 4;

    int32_t saveVersion = 4;
    // Written and never read.
    int32_t headerSize = 232;
    int32_t productVersion = 65536;
    int32_t executableBuild = kSaveLayout;
    std::string executableMode = "Production";
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    int32_t sessionSerialId = 1;

    // Local time of the save; day of week 0 is Sunday.
    uint16_t year = 0;
    uint16_t month = 0;
    uint16_t dayOfWeek = 0;
    uint16_t day = 0;
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
    uint16_t milliseconds = 0;

    // Text followed by zero bytes.
    char machineName[32] = { };
    char userName[32] = { };
    char copyrightText[100] = { };

    // The fixed texts and the current local time.
    static SaveFileHeader MakeForSave();

    // True when the identifiers are "RQ3!" and "SAVE" and the version is one this engine reads.
    bool IsValid() const;
    // False for a version-4 body of another layout than kSaveLayout; the bodies of earlier
    // versions have one layout each.
    bool HasReadableLayout() const { return saveVersion < 4 || executableBuild == kSaveLayout; }

    void OnPersist(PersistState& ps);
};

// The second block of a save file: the game summary and the thumbnail.
struct PersistHeader
{
    int32_t gameSaveVersion = 1;
    std::string userDescription;
    std::string location;
    std::string timeblock;
    int32_t score = 0;
    int32_t maxScore = 0;
    int32_t lastCD = 1;
    // 160 by 120, or none.
    std::unique_ptr<Texture> thumbnail;

    PersistHeader();
    ~PersistHeader();
    PersistHeader(PersistHeader&&) noexcept;
    PersistHeader& operator=(PersistHeader&&) noexcept;

    // Saving encodes the thumbnail as PNG; loading reads exactly the stated number of
    // bytes and decodes them, so a bad image never moves the stream off the body.
    void OnPersist(PersistState& ps);
};

// One entry of the save list.
struct SaveSummary
{
    bool isQuickSave = false;
    // Its headers cannot be read (a file cut short or overwritten): it is listed, by its file
    // name, so that the player sees it is there and why it does not load.
    bool damaged = false;
    // Why, for the player ("the file is damaged").
    std::string whyDamaged;
    std::string filePath;
    SaveFileHeader header;
    PersistHeader persistHeader;
};
