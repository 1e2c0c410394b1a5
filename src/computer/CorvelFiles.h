#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "CorvelFile.h"
#include "CorvelFileType.h"

class Actor;
class Corvel;
class PersistState;

// Catalogue ids that other screens test by name.
namespace CorvelFileIds
{
    constexpr int32_t kTulleyFingerprint = 7;
}

// One directory of the file store: the ids of the files of one kind the player holds.
struct CorvelDirectory
{
    // Localization key of the directory's heading in the file list.
    std::string name;
    CorvelFileType type = CorvelFileType::Image;
    // Ascending, without duplicates (a load takes a saved list as it is).
    std::vector<int32_t> fileIds;

    void OnPersist(PersistState& ps);
};

// The computer's file store: the fixed catalogue of every file that can exist, and six
// directories listing the files the player has collected. Saved with every game.
class CorvelFiles
{
public:
    // Number of records in the catalogue.
    static constexpr size_t kFileCount = 41;

    // Builds the directories and the catalogue, then the "Files" actor under the desk.
    void Init(Corvel* parent);
    // Builds the six empty directories and the 41 catalogue records (no actors).
    void BuildCatalogue();

    // Gives the player a file; its score event counts the first time only.
    void AddFile(size_t id);
    bool HasFile(size_t id) const;
    // Whether the player holds the first catalogue file of that name (any letter case).
    bool HasFile(const std::string& name) const;
    // The catalogue record with that id, held or not; null when there is none.
    CorvelFile* GetFile(size_t id);
    bool HasFileOfType(CorvelFileType type) const;

    void OnPersist(PersistState& ps);

    const std::vector<CorvelDirectory>& GetDirectories() const { return mDirectories; }
    const std::vector<CorvelFile>& GetAllFiles() const { return mAllFiles; }
    Actor* GetRoot() const { return mRoot; }

private:
    std::vector<CorvelDirectory> mDirectories;
    std::vector<CorvelFile> mAllFiles;
    // Parents the file-list windows.
    Actor* mRoot = nullptr;
};
