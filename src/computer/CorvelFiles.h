#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "CorvelFile.h"
#include "CorvelFileType.h"

class Actor;
class Font;
class PersistState;
class UIButton;
class UILabel;
class UIScrollRect;
class Vector2;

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
    // One entry of a file-list window: a label with a button on the same actor.
    struct FileListButton
    {
        UIButton* button = nullptr;
        UILabel* label = nullptr;
    };

    // A pop-up list of files, shapes or given texts; pressing an entry hides the window and
    // hands the choice to the caller.
    struct FileListWindow
    {
        void Init(Actor* parent, bool isShapeList);
        // Files by directory (the file window), or shape pictures (the shapes window).
        void Show(std::vector<CorvelFile>& files, const std::vector<CorvelDirectory>& dirs,
                  std::function<void(CorvelFile*)> onChosen);
        // The caller's texts; the index of the chosen one goes to onChosen.
        void Show(const std::string& title, const std::vector<std::string>& choices,
                  std::function<void(size_t)> onChosen);
        // The next free entry of the pool, enabled; the pool grows when none is free.
        FileListButton* GetFileListButton();
        // Shows the window in its place with every entry of the pool free.
        void Open();
        // The next free entry at `position` in `font`.
        FileListButton* AddEntry(const Vector2& position, Font* font);

        bool isShapeList = false;
        // The window's canvas actor; the window shows while it is active.
        Actor* root = nullptr;
        UILabel* title = nullptr;
        UIScrollRect* scrollRect = nullptr;
        std::vector<FileListButton> buttons;
        size_t usedButtonCount = 0;
    };

    // Number of records in the catalogue.
    static constexpr size_t kFileCount = 41;

    // Builds the directories and the catalogue, then the "Files" actor under the desk with
    // the three file-list windows.
    void Init(Actor* parent);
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

    // The file window; the desk's first opening by Nadia with nothing filed says so once.
    void Show(std::function<void(CorvelFile*)> onChosen);
    void ShowShapes(std::function<void(CorvelFile*)> onChosen);
    void ShowCustom(const std::string& title, const std::vector<std::string>& choices,
                    std::function<void(size_t)> onChosen);
    void HideAllFileWindows();
    // The root of the first window that shows (files, shapes, custom); null when none does.
    Actor* GetShowingFileWindow() const;

    const FileListWindow& GetFileListWindow() const { return mFileListWindow; }
    const FileListWindow& GetShapeListWindow() const { return mShapeListWindow; }
    const FileListWindow& GetCustomListWindow() const { return mCustomListWindow; }
    const std::vector<CorvelDirectory>& GetDirectories() const { return mDirectories; }
    const std::vector<CorvelFile>& GetAllFiles() const { return mAllFiles; }
    Actor* GetRoot() const { return mRoot; }

private:
    std::vector<CorvelDirectory> mDirectories;
    std::vector<CorvelFile> mAllFiles;
    // Parents the file-list windows.
    Actor* mRoot = nullptr;
    FileListWindow mFileListWindow;
    FileListWindow mShapeListWindow;
    FileListWindow mCustomListWindow;
};
