#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include <SDL.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ActionManager.h"
#include "Config.h"
#include "ConfirmPopup.h"
#include "CorvelFiles.h"
#include "FakeInputPlatform.h"
#include "FileSystem.h"
#include "GameProgress.h"
#include "InputManager.h"
#include "Kelvane.h"
#include "Layer.h"
#include "LayerManager.h"
#include "LocationManager.h"
#include "Paths.h"
#include "PersistState.h"
#include "ProgressBar.h"
#include "RQ3UI.h"
#include "SaveManager.h"
#include "TestGameFolder.h"
#include "Scene.h"
#include "SceneManager.h"
#include "TestSupport.h"
#include "Texture.h"
#include "ThreadUtil.h"
#include "TimeblockScreen.h"
#include "TitleScreen.h"
#include "UIButton.h"
#include "UILabel.h"

namespace fs = std::filesystem;

namespace
{
    // Little-endian bytes as the save format lays them out.
    struct Bytes
    {
        std::string data;
        Bytes& Raw(const std::string& text, size_t width)
        {
            std::string field = text;
            field.resize(width, '\0');
            data += field;
            return *this;
        }
        Bytes& I32(int32_t value) { return Raw(std::string(reinterpret_cast<const char*>(&value), 4), 4); }
        Bytes& U64(uint64_t value) { return Raw(std::string(reinterpret_cast<const char*>(&value), 8), 8); }
        Bytes& U16(uint16_t value) { return Raw(std::string(reinterpret_cast<const char*>(&value), 2), 2); }
        Bytes& F32(float value) { return Raw(std::string(reinterpret_cast<const char*>(&value), 4), 4); }
        Bytes& Bool(bool value) { data += static_cast<char>(value ? 1 : 0); return *this; }
        Bytes& Str(const std::string& text) { I32(static_cast<int32_t>(text.size())); data += text; return *this; }
    };

    std::string SaveFolder() { return Paths::GetUserDataPath("Save Games"); }
    std::string SavePath(const std::string& name) { return SaveFolder() + "/" + name; }

    void WriteBytes(const std::string& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // A limit on the size of any file this process writes while the guard lives; a write
    // beyond it fails with EFBIG rather than killing the process with SIGXFSZ.
    class FileSizeLimit
    {
    public:
        explicit FileSizeLimit(rlim_t bytes)
        {
            mHadLimit = getrlimit(RLIMIT_FSIZE, &mOld) == 0;
            mOldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit = mOld;
            limit.rlim_cur = std::min(bytes, mOld.rlim_max);
            mSet = mHadLimit && setrlimit(RLIMIT_FSIZE, &limit) == 0;
        }
        ~FileSizeLimit()
        {
            if(mHadLimit)
            {
                setrlimit(RLIMIT_FSIZE, &mOld);
            }
            std::signal(SIGXFSZ, mOldHandler);
        }
        FileSizeLimit(const FileSizeLimit&) = delete;
        FileSizeLimit& operator=(const FileSizeLimit&) = delete;
        bool IsSet() const { return mSet; }

    private:
        rlimit mOld { };
        bool mHadLimit = false;
        bool mSet = false;
        void (*mOldHandler)(int) = SIG_DFL;
    };

    // A small tmpfs mounted over a folder while the guard lives (root only); the folder's
    // files are copied onto it, so that it starts with what the folder held.
    class SmallFileSystem
    {
    public:
        SmallFileSystem(const std::string& folder, const std::string& size) : mFolder(folder)
        {
            fs::create_directories(folder);
            std::vector<std::pair<std::string, std::string>> files;
            for(const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
            {
                if(entry.is_regular_file())
                {
                    files.emplace_back(fs::relative(entry.path(), folder).string(), ReadFileBytes(entry.path().string()));
                }
            }
            const std::string options = "size=" + size + ",mode=0755";
            if(mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
            {
                mError = std::strerror(errno);
                return;
            }
            mMounted = true;
            for(const auto& file : files)
            {
                const fs::path path = fs::path(folder) / file.first;
                fs::create_directories(path.parent_path());
                std::ofstream(path, std::ios::binary) << file.second;
            }
        }
        ~SmallFileSystem()
        {
            if(mMounted)
            {
                umount2(mFolder.c_str(), MNT_DETACH);
            }
        }
        SmallFileSystem(const SmallFileSystem&) = delete;
        SmallFileSystem& operator=(const SmallFileSystem&) = delete;

        bool IsMounted() const { return mMounted; }
        const std::string& Error() const { return mError; }
        bool MakeReadOnly()
        {
            return mount(nullptr, mFolder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
        }

        // Writes a file until the file system is full; true when it ended full.
        bool Fill() const
        {
            const std::string path = mFolder + "/filler";
            const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if(fd < 0)
            {
                return false;
            }
            const std::string chunk(4096, 'f');
            int error = 0;
            for(;;)
            {
                if(write(fd, chunk.data(), chunk.size()) < 0)
                {
                    error = errno;
                    break;
                }
            }
            close(fd);
            return error == ENOSPC;
        }

    private:
        std::string mFolder;
        bool mMounted = false;
        std::string mError;
    };

    // A folder this process cannot write to while the guard lives: its permission bits
    // where they bind, and where they do not (root), a read-only mount holding its files.
    class ReadOnlyFolder
    {
    public:
        explicit ReadOnlyFolder(const std::string& folder) : mFolder(folder)
        {
            chmod(folder.c_str(), 0555);
            const std::string probe = folder + "/probe";
            const int fd = open(probe.c_str(), O_WRONLY | O_CREAT, 0600);
            if(fd < 0)
            {
                mReason = std::strerror(EACCES);
                mReady = true;
                return;
            }
            close(fd);
            unlink(probe.c_str());
            chmod(folder.c_str(), 0755);
            mMount = std::make_unique<SmallFileSystem>(folder, "1m");
            if(!mMount->IsMounted())
            {
                mError = "the permission bits do not bind and no file system can be mounted (" + mMount->Error() + ")";
                return;
            }
            if(!mMount->MakeReadOnly())
            {
                mError = std::string("the mount cannot be made read-only (") + std::strerror(errno) + ")";
                return;
            }
            mReason = std::strerror(EROFS);
            mReady = true;
        }
        ~ReadOnlyFolder()
        {
            mMount.reset();
            chmod(mFolder.c_str(), 0755);
        }
        ReadOnlyFolder(const ReadOnlyFolder&) = delete;
        ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

        bool IsReady() const { return mReady; }
        const std::string& Error() const { return mError; }
        // What the system says to a write there.
        const std::string& Reason() const { return mReason; }

    private:
        std::string mFolder;
        std::unique_ptr<SmallFileSystem> mMount;
        bool mReady = false;
        std::string mError;
        std::string mReason;
    };

    // Every save test starts with no saves and no preferences in the per-user folder,
    // and with the story state of a known game.
    class SaveManagerTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            ThreadUtil::Init();
            // The message box's table, so that the box tells the player.
            mGame.Write("Assets/MSGBOX.TXT", "minSize = {300, 80}\n");
            mGame.InitAssets();
            Clean();
            gLocationManager.SetLocation("R25");
            gGameProgress.SetTimeblock(Timeblock("110A"));
            gGameProgress.SetScore(5);
        }

        void TearDown() override
        {
            // The message box's layer must not stay on the stack once its actor is gone.
            if(ConfirmPopup* popup = gRQ3UI.GetConfirmPopup(); popup != nullptr && popup->IsActive())
            {
                popup->Hide();
            }
            gRQ3UI.HideTitleScreen();
            // A scene still loading is finished first; deleting it under the loading thread is not safe.
            FinishSceneLoad();
            gSceneManager.UnloadScene(nullptr);
            gSceneManager.UpdateLoading();
            Clean();
        }

        static void Clean()
        {
            std::error_code error;
            fs::remove_all(SaveFolder(), error);
            fs::remove(Paths::GetUserDataPath("Prefs.ini"), error);
        }

        static void FinishSceneLoad()
        {
            StdoutCapture quiet;
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while(gSceneManager.IsLoading() && std::chrono::steady_clock::now() < deadline)
            {
                ThreadUtil::RunFunctionsOnMainThread();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }

        // One frame's save and load step, quietly; then the progress bar's short fill runs
        // out, as it does over the next frames.
        static std::string RunPending(SaveManager& manager)
        {
            StdoutCapture capture;
            manager.HandlePendingSavesAndLoads();
            gRQ3UI.HideProgressBar();
            return capture.Stop();
        }

        // Frames until the load that spans the scene unload and load has finished.
        static std::string FinishLoad(SaveManager& manager)
        {
            StdoutCapture capture;
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while(manager.IsLoading() && std::chrono::steady_clock::now() < deadline)
            {
                gSceneManager.UpdateLoading();
                ThreadUtil::RunFunctionsOnMainThread();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return capture.Stop();
        }

        // The text of the message box while it is up and on top; empty otherwise.
        static std::string MessageOnScreen()
        {
            ConfirmPopup* popup = gRQ3UI.GetConfirmPopup();
            if(popup == nullptr || !popup->IsActive() || !gLayerManager.IsTopLayer("ModalMessageLayer"))
            {
                return std::string();
            }
            return popup->GetMessageLabel()->GetText();
        }

        // The player answers the message box; false when none was up.
        static bool DismissMessage()
        {
            if(MessageOnScreen().empty())
            {
                return false;
            }
            gRQ3UI.GetConfirmPopup()->OnNoButtonPressed();
            return MessageOnScreen().empty();
        }

        static std::string SaveNow(SaveManager& manager, const std::string& description, int32_t index = -1, bool quick = false)
        {
            manager.Save(description, index, quick);
            return RunPending(manager);
        }

        TestGameFolder mGame;
        Kelvane engine;
    };
}

TEST_F(SaveManagerTest, PreferencesCountEveryRun)
{
    {
        SaveManager first;
        EXPECT_EQ(first.GetRunCount(), 1);
        const std::string text = ReadFileBytes(Paths::GetUserDataPath("Prefs.ini"));
        EXPECT_NE(text.find("[App]"), std::string::npos) << text;
        EXPECT_NE(text.find("Run Count = 1"), std::string::npos) << text;
        // A preference changed later reaches the file when the program ends.
        first.GetPrefs()->Set("Engine", "Screen Width", 800);
    }
    SaveManager second;
    EXPECT_EQ(second.GetRunCount(), 2);
    EXPECT_EQ(second.GetPrefs()->GetInt("Engine", "Screen Width", 0), 800);
}

// A damaged preferences file: every line that is no preference is named and left out, every
// preference the engine knows that does not read as its kind is named as the file is read,
// also one its reader asks for late (the captions switch), and the file written at start-up
// holds the defaults in their place; comments and keys the engine does not know stay.
TEST_F(SaveManagerTest, DamagedPreferencesAreNamedAndWrittenBackClean)
{
    std::string junk;
    size_t junkBytes = 0;
    for(int line = 0; line < 16; ++line)
    {
        for(int i = 0; i < 255; ++i)
        {
            junk += static_cast<char>(0x80 + (line * 255 + i) % 128);
            ++junkBytes;
        }
        junk += '\n';
    }
    const std::string huge = "Volume = " + std::string(10 * 1024 * 1024, '9');
    const std::string prefsPath = Paths::GetUserDataPath("Prefs.ini");
    WriteBytes(prefsPath, "// My settings\n"
                          "[App]\n"
                          "Run Count = 4\n"
                          "[Engine]\n"
                          "Screen Width =\n"
                          "Captions = perhaps\n"
                          "Start X = left\n"
                          "My Own Key = 12\n"
                          "= 30\n"
                          "[Sound]\n" +
                          junk +
                          "Sound Enabled = 0\n" +
                          huge + "\n");
    StdoutCapture capture;
    std::string output;
    {
        SaveManager manager;
        manager.Init();
        output = capture.Stop();
        EXPECT_FALSE(manager.GetPrefs()->GetBool("Sound", "Sound Enabled", true));
        EXPECT_EQ(manager.GetPrefs()->GetInt("Sound", "Volume", 100), 100);
    }
    EXPECT_EQ(output, "Prefs.ini: line 9 in [Engine] is not a key and a value (\"= 30\"); it is left out.\n"
                      "Prefs.ini: lines 11 to 26 in [Sound] are not text (" + std::to_string(junkBytes) + " of their " +
                      std::to_string(junkBytes) + " bytes); they are left out.\n"
                      "Prefs.ini: line 28 in [Sound] is " + std::to_string(huge.size()) + " bytes long, longer than 1024; it is left out.\n"
                      "Prefs.ini: \"Captions\" in [Engine] is \"perhaps\", not true or false; using false.\n"
                      "Prefs.ini: \"Screen Width\" in [Engine] is \"\", not a whole number; using 640.\n"
                      "Prefs.ini: \"Start X\" in [Engine] is \"left\", not a whole number or center; using center.\n");
    EXPECT_EQ(ReadFileBytes(prefsPath), "// My settings\n"
                                        "[App]\n"
                                        "Run Count = 5\n"
                                        "[Engine]\n"
                                        "Screen Width = 640\n"
                                        "Captions = false\n"
                                        "Start X = center\n"
                                        "My Own Key = 12\n"
                                        "[Sound]\n"
                                        "Sound Enabled = 0\n");
}

// Two copies of the game share the per-user folder: each writes only what it changed, so
// neither undoes the other's change, whichever exits last.
TEST_F(SaveManagerTest, TwoCopiesOfTheGameKeepEachOthersPreferences)
{
    const std::string prefsPath = Paths::GetUserDataPath("Prefs.ini");
    WriteBytes(prefsPath, "[App]\nRun Count = 1\n[Engine]\nCaptions = false\n[Sound]\nVolume = 100\n");
    {
        SaveManager first;
        first.Init();
        {
            SaveManager second;
            second.Init();
            second.GetPrefs()->Set("Engine", "Captions", true);
        }
        EXPECT_NE(ReadFileBytes(prefsPath).find("Captions = true\n"), std::string::npos);
        // The first copy changed nothing: its exit leaves the file alone.
    }
    EXPECT_EQ(ReadFileBytes(prefsPath), "[App]\nRun Count = 3\n[Engine]\nCaptions = true\n[Sound]\nVolume = 100\n");
    {
        SaveManager first;
        first.Init();
        {
            SaveManager second;
            second.Init();
            second.GetPrefs()->Set("Engine", "Captions", false);
        }
        first.GetPrefs()->Set("Sound", "Volume", 30);
    }
    EXPECT_EQ(ReadFileBytes(prefsPath), "[App]\nRun Count = 5\n[Engine]\nCaptions = false\n[Sound]\nVolume = 30\n");
}

TEST_F(SaveManagerTest, RunCountSaturatesAndNeverStartsOver)
{
    struct Case { std::string stored; int counted; std::string message; };
    const Case cases[] = {
        { "2147483647", 2147483647, "" },
        { "2147483646", 2147483647, "" },
        // Beyond int: read as the top, not wrapped round.
        { "99999999999", 2147483647, "" },
        { "41", 42, "" },
        { "-5", 1, "Run Count -5 in Prefs.ini is negative; counting from 0.\n" },
        { "-99999999999", 1, "Run Count -2147483648 in Prefs.ini is negative; counting from 0.\n" },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.stored);
        WriteBytes(Paths::GetUserDataPath("Prefs.ini"), "[App]\nRun Count = " + c.stored + "\n");
        StdoutCapture capture;
        SaveManager manager;
        manager.Init();
        EXPECT_EQ(capture.Stop(), c.message);
        EXPECT_EQ(manager.GetRunCount(), c.counted);
        const std::string text = ReadFileBytes(Paths::GetUserDataPath("Prefs.ini"));
        EXPECT_NE(text.find("Run Count = " + std::to_string(c.counted) + "\n"), std::string::npos) << text;
    }
}

TEST_F(SaveManagerTest, PreferencesThatAreNoRegularFileAreLeftAlone)
{
    const std::string path = Paths::GetUserDataPath("Prefs.ini");
    ASSERT_FALSE(path.empty());
    // A FIFO with no writer would block an ordinary open for ever; a folder has no text.
    for(const bool fifo : { true, false })
    {
        SCOPED_TRACE(fifo ? "fifo" : "folder");
        std::error_code error;
        fs::remove_all(path, error);
        if(fifo)
        {
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        }
        else
        {
            ASSERT_TRUE(fs::create_directory(path));
        }
        {
            StdoutCapture capture;
            SaveManager manager;
            EXPECT_EQ(manager.GetRunCount(), 1);
            manager.SavePrefs();
            const std::string output = capture.Stop();
            EXPECT_NE(output.find("Failed to read file " + path + "\n"), std::string::npos) << output;
            EXPECT_NE(output.find("Can't write to text file " + path + ": not a regular file\n"), std::string::npos) << output;
        }
        EXPECT_EQ(fs::is_fifo(path), fifo);
        EXPECT_EQ(fs::is_directory(path), !fifo);
        fs::remove_all(path, error);
    }
}

TEST_F(SaveManagerTest, GoldenHeaderAndBodyBytes)
{
    SaveManager manager;
    gGameProgress.SetTimeblock(Timeblock("212P"));
    engine.SetTimeMultiplier(2.0f);
    const std::string output = SaveNow(manager, "Golden");
    const std::string path = SavePath("save0001.rq3");
    EXPECT_NE(output.find("Saved to file " + path + ".\n"), std::string::npos) << output;

    const std::string file = ReadFileBytes(path);
    ASSERT_GE(file.size(), 230u);
    const SaveFileHeader& header = manager.GetSaves().at(0).header;

    Bytes expected;
    // "Executable Build" holds the layout of the body: 4, with the scene's camera and
    // soundtracks and the computer's files, search, analyze screen and map views.
    expected.Raw("RQ3!", 4).Raw("SAVE", 4).I32(4).I32(232).I32(65536).I32(4).Str("Production").I32(0).I32(0).I32(1);
    expected.U16(header.year).U16(header.month).U16(header.dayOfWeek).U16(header.day)
            .U16(header.hour).U16(header.minute).U16(header.second).U16(0);
    expected.Raw("UNKNOWN-MACHINE", 32).Raw("UNKNOWN-USER", 32).Raw(header.copyrightText, 100);
    ASSERT_EQ(expected.data.size(), 230u);
    // The second block: no renderer runs here, so no thumbnail.
    expected.I32(1).Str("Golden").Str("R25").Str("212P").I32(5).I32(965).I32(1).I32(0);
    // The body: engine; location, last location and three empty maps (visit counts, visit
    // counts per time block, characters' locations); inventory (no inventories, no active
    // items); game progress (maximum score, score, no granted score events, time block,
    // last time block, time-block change, no flags, no chat, topic or noun-verb counts, and
    // the one variable the computer keeps up to date, "LSRState": no sign placed); actions
    // (no played topic cases, the action counter); no timers;
    // computer (the file store's catalogue and six empty directories, the analyze screen's
    // state, eleven empty shape layers of each map view and no current file, then the
    // search's empty history, no page and an empty search text, then the mail: nothing
    // arrived, nothing read; the translator's closed file, the ten suspects without notes
    // or links and no open suspect or file); no scene is current, so no scene or script state.
    expected.I32(0).F32(2.0f).Bool(false);
    expected.Str("R25").Str("non").U64(0).U64(0).U64(0);
    expected.U64(0).U64(0);
    expected.I32(965).I32(5).U64(0).I32(2).I32(12).I32(1).I32(10).Bool(false).U64(0).U64(0).U64(0).U64(0);
    expected.U64(1).Str("LSRState").I32(0);
    expected.U64(0).I32(static_cast<int32_t>(gActionManager.GetActionId()));
    expected.U64(0);
    CorvelFiles catalogue;
    catalogue.BuildCatalogue();
    expected.U64(catalogue.GetAllFiles().size());
    for(const CorvelFile& file : catalogue.GetAllFiles())
    {
        expected.I32(file.id).I32(static_cast<int32_t>(file.type)).Str(file.name).Str(file.invItemName)
                .Str(file.scoreName).Bool(false);
    }
    expected.U64(6);
    const char* const directories[] = { "ImageDir", "AudioDir", "TextDir", "FingerDir", "LicenseDir", "ShapeDir" };
    for(int32_t type = 0; type < 6; ++type)
    {
        expected.Str(directories[type]).I32(type).U64(0);
    }
    expected.I32(0);
    for(int layer = 0; layer < 22; ++layer)
    {
        expected.U64(0);
    }
    expected.I32(-1);
    expected.U64(0).I32(-1).Str("");
    expected.U64(0).U64(0);
    expected.I32(-1).Bool(false);
    expected.U64(10);
    for(int suspect = 0; suspect < 10; ++suspect)
    {
        expected.Str("").U64(0).I32(-1);
    }
    expected.I32(-1).I32(-1);
    EXPECT_EQ(file, expected.data);

    // The time stamp is today's, and the notice is plain text that fits its field.
    EXPECT_GE(header.year, 2024);
    EXPECT_TRUE(header.month >= 1 && header.month <= 12);
    EXPECT_EQ(header.copyrightText[99], '\0');
    EXPECT_GT(std::strlen(header.copyrightText), 0u);
}

TEST_F(SaveManagerTest, SaveAndLoadRoundTripThroughTheSceneLoad)
{
    SaveManager manager;
    gLocationManager.SetLocation("CSE");
    gGameProgress.SetTimeblock(Timeblock("212P"));
    gGameProgress.SetScore(12);
    engine.SetTimeMultiplier(0.5f);
    SaveNow(manager, "Before the storm");

    gLocationManager.SetLocation("R25");
    gGameProgress.SetTimeblock(Timeblock("303P"));
    gGameProgress.SetScore(99);
    engine.SetTimeMultiplier(1.0f);

    // A description in another letter case names the listed save.
    manager.Load("BEFORE THE STORM");
    EXPECT_EQ(manager.GetPendingLoadPath(), SavePath("save0001.rq3"));
    RunPending(manager);
    ASSERT_TRUE(manager.IsLoading());
    // Nothing is restored until the current scene is gone.
    EXPECT_EQ(gLocationManager.GetLocation(), "R25");

    const std::string output = FinishLoad(manager);
    EXPECT_FALSE(manager.IsLoading());
    EXPECT_NE(output.find("Loaded save file " + SavePath("save0001.rq3") + ".\n"), std::string::npos) << output;
    EXPECT_EQ(gLocationManager.GetLocation(), "CSE");
    EXPECT_EQ(gGameProgress.GetTimeblock(), Timeblock("212P"));
    EXPECT_EQ(gGameProgress.GetScore(), 12);
    EXPECT_EQ(engine.GetTimeMultiplier(), 0.5f);
    // The saved location's scene is loaded but not entered: its saved state stands in.
    ASSERT_NE(gSceneManager.GetScene(), nullptr);
    EXPECT_EQ(gSceneManager.GetScene()->GetLocation(), "CSE");
    EXPECT_FALSE(gSceneManager.GetScene()->IsEntered());
}

TEST_F(SaveManagerTest, OlderSavesEnterTheScene)
{
    SaveManager manager;
    SaveNow(manager, "Old");
    // Save version 3 in the first block.
    std::string file = ReadFileBytes(SavePath("save0001.rq3"));
    const int32_t version = 3;
    std::memcpy(&file[8], &version, 4);
    WriteBytes(SavePath("save0001.rq3"), file);

    manager.Load("save0001.rq3");
    RunPending(manager);
    FinishLoad(manager);
    ASSERT_NE(gSceneManager.GetScene(), nullptr);
    EXPECT_TRUE(gSceneManager.GetScene()->IsEntered());
}

TEST_F(SaveManagerTest, NumberingSkipsTheQuickSaveAndCountsEveryFile)
{
    SaveManager writer;
    SaveNow(writer, "One");
    const std::string save = ReadFileBytes(SavePath("save0001.rq3"));
    WriteBytes(SavePath("save0007.rq3"), save);
    WriteBytes(SavePath("fastsave.rq3"), save);
    WriteBytes(SavePath("save0020.rq3"), "not a save game at all");
    WriteBytes(SavePath("save0030.txt"), save);

    SaveManager manager;
    StdoutCapture quiet;
    manager.RescanSaveDirectory();
    const std::string output = quiet.Stop();
    // The foreign file is listed as damaged, and its number is never reused.
    ASSERT_EQ(manager.GetSaves().size(), 4u);
    EXPECT_TRUE(manager.GetSaves()[0].damaged);
    EXPECT_EQ(Path::GetFileName(manager.GetSaves()[0].filePath), "save0020.rq3");
    EXPECT_EQ(manager.GetNextSaveNumber(), 21);
    EXPECT_NE(output.find("save0020.rq3"), std::string::npos) << output;
    int quickSaves = 0;
    for(const SaveSummary& summary : manager.GetSaves())
    {
        quickSaves += summary.isQuickSave ? 1 : 0;
        EXPECT_EQ(summary.isQuickSave, Path::GetFileName(summary.filePath) == "fastsave.rq3");
    }
    EXPECT_EQ(quickSaves, 1);

    SaveNow(manager, "Next");
    EXPECT_TRUE(File::Exists(SavePath("save0021.rq3")));
    EXPECT_EQ(manager.GetNextSaveNumber(), 22);
}

TEST_F(SaveManagerTest, OverwriteAndQuickSaveKeepTheirFiles)
{
    SaveManager manager;
    SaveNow(manager, "First");
    SaveNow(manager, "Second");
    ASSERT_EQ(manager.GetSaves().size(), 2u);

    // Overwriting keeps the file name and the numbering; the list is sorted again.
    int32_t firstIndex = manager.GetSaves()[0].persistHeader.userDescription == "First" ? 0 : 1;
    SaveNow(manager, "First again", firstIndex);
    ASSERT_EQ(manager.GetSaves().size(), 2u);
    EXPECT_EQ(manager.GetNextSaveNumber(), 3);
    bool found = false;
    for(const SaveSummary& summary : manager.GetSaves())
    {
        if(summary.persistHeader.userDescription == "First again")
        {
            found = true;
            EXPECT_EQ(Path::GetFileName(summary.filePath), "save0001.rq3");
        }
    }
    EXPECT_TRUE(found);

    SaveNow(manager, "(Quick Save)", -1, true);
    ASSERT_EQ(manager.GetSaves().size(), 3u);
    EXPECT_EQ(manager.GetNextSaveNumber(), 3);
    int32_t quickIndex = -1;
    for(size_t i = 0; i < manager.GetSaves().size(); ++i)
    {
        if(manager.GetSaves()[i].isQuickSave)
        {
            quickIndex = static_cast<int32_t>(i);
            EXPECT_EQ(Path::GetFileName(manager.GetSaves()[i].filePath), "fastsave.rq3");
        }
    }
    ASSERT_GE(quickIndex, 0);
    SaveNow(manager, "(Quick Save)", quickIndex, true);
    EXPECT_EQ(manager.GetSaves().size(), 3u);
    EXPECT_EQ(Directory::List(SaveFolder(), "rq3").size(), 3u);
}

TEST_F(SaveManagerTest, SortOrder)
{
    auto make = [](uint16_t year, uint16_t minute, uint16_t dayOfWeek, const std::string& path) {
        SaveSummary summary;
        summary.header.year = year;
        summary.header.minute = minute;
        summary.header.dayOfWeek = dayOfWeek;
        summary.filePath = path;
        return summary;
    };
    struct Case { SaveSummary a; SaveSummary b; bool aFirst; };
    Case cases[] = {
        { make(2024, 5, 0, "a"), make(2025, 0, 0, "b"), true },
        { make(2025, 5, 0, "a"), make(2025, 4, 0, "b"), false },
        // Day of week plays no part; equal stamps put the larger path first.
        { make(2025, 5, 6, "save0001.rq3"), make(2025, 5, 0, "save0002.rq3"), false },
        { make(2025, 5, 0, "save0002.rq3"), make(2025, 5, 0, "save0001.rq3"), true },
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(SaveManager::SortSaves(c.a, c.b), c.aFirst) << c.a.filePath << " " << c.b.filePath;
    }
}

TEST_F(SaveManagerTest, DamagedAndForeignFilesAreRefusedWithoutChangingState)
{
    SaveManager manager;
    SaveNow(manager, "Good");
    const std::string good = ReadFileBytes(SavePath("save0001.rq3"));
    ASSERT_GT(good.size(), 260u);

    std::string badVersion = good;
    const int32_t version = 9;
    std::memcpy(&badVersion[8], &version, 4);
    std::string hugeThumbnail = good;
    // Thumbnail-size sits right before the body: 230 + 4 + 4 + 4 + 4 + 4 + 4 + 4 + 4 + the three strings.
    const size_t thumbnailSizeAt = 230 + 4 + (4 + 4) + (4 + 3) + (4 + 4) + 12;
    const uint32_t huge = 0xFFFFFFF0u;
    std::memcpy(&hugeThumbnail[thumbnailSizeAt], &huge, 4);
    std::string hugeString = good;
    // The length of the location string in the body claims far more than the file holds.
    const uint32_t hugeLength = 0x7FFFFFFFu;
    std::memcpy(&hugeString[thumbnailSizeAt + 4 + 9], &hugeLength, 4);

    struct Case { const char* name; std::string bytes; };
    const Case cases[] = {
        { "foreign", std::string(400, 'x') },
        { "empty", std::string() },
        { "other product", "XXXX" + good.substr(4) },
        { "bad version", badVersion },
        { "cut in header", good.substr(0, 100) },
        { "cut in body", good.substr(0, good.size() - 3) },
        { "huge thumbnail", hugeThumbnail },
        { "huge string", hugeString },
    };

    gLocationManager.SetLocation("LIVE");
    gGameProgress.SetScore(42);
    for(const Case& c : cases)
    {
        WriteBytes(SavePath("bad.rq3"), c.bytes);
        manager.Load("bad.rq3");
        const std::string output = RunPending(manager);
        EXPECT_FALSE(manager.IsLoading()) << c.name;
        EXPECT_NE(output.find("Can't load"), std::string::npos) << c.name << ": " << output;
        EXPECT_EQ(gLocationManager.GetLocation(), "LIVE") << c.name;
        EXPECT_EQ(gGameProgress.GetScore(), 42) << c.name;
        EXPECT_EQ(gSceneManager.GetScene(), nullptr) << c.name;
        EXPECT_TRUE(manager.GetPendingLoadPath().empty()) << c.name;
    }
    // Scanning reads headers alone: a file whose headers are damaged is listed as damaged,
    // by its name alone, before the readable saves.
    WriteBytes(SavePath("bad.rq3"), good.substr(0, 100));
    StdoutCapture quiet;
    manager.RescanSaveDirectory();
    quiet.Stop();
    ASSERT_EQ(manager.GetSaves().size(), 2u);
    const SaveSummary& damaged = manager.GetSaves()[0];
    EXPECT_TRUE(damaged.damaged);
    EXPECT_EQ(damaged.whyDamaged, "the file is damaged");
    EXPECT_EQ(damaged.filePath, SavePath("bad.rq3"));
    EXPECT_TRUE(damaged.persistHeader.userDescription.empty());
    EXPECT_FALSE(manager.GetSaves()[1].damaged);
}

// The list checks what it can without reading the body into the game: the headers, the
// thumbnail they promise, and the body's first block.
TEST_F(SaveManagerTest, AFileThatEndsBeforeItsBodyIsListedAsDamaged)
{
    SaveManager manager;
    SaveNow(manager, "Good");
    const std::string good = ReadFileBytes(SavePath("save0001.rq3"));
    // The body starts after Thumbnail-size (no thumbnail here): 230 + 4 + the three strings + 12 + 4.
    const size_t bodyAt = 230 + 4 + (4 + 4) + (4 + 3) + (4 + 4) + 12 + 4;
    ASSERT_GT(good.size(), bodyAt + 9);
    std::string promisesAThumbnail = good.substr(0, bodyAt + 9);
    const uint32_t thumbnailSize = 64;
    std::memcpy(&promisesAThumbnail[bodyAt - 4], &thumbnailSize, 4);

    struct Case { const char* name; std::string bytes; bool damaged; };
    const Case cases[] = {
        { "cut after its headers", good.substr(0, bodyAt), true },
        { "cut in the engine's block", good.substr(0, bodyAt + 5), true },
        { "a thumbnail promised that is not there", promisesAThumbnail, true },
        { "whole", good, false },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteBytes(SavePath("save0001.rq3"), c.bytes);
        StdoutCapture capture;
        manager.RescanSaveDirectory();
        const std::string output = capture.Stop();
        ASSERT_EQ(manager.GetSaves().size(), 1u);
        EXPECT_EQ(manager.GetSaves()[0].damaged, c.damaged);
        EXPECT_EQ(manager.GetSaves()[0].whyDamaged, c.damaged ? "the file is damaged" : "");
        EXPECT_EQ(output.find("Save file is damaged: " + SavePath("save0001.rq3")) != std::string::npos, c.damaged) << output;
    }
}

TEST_F(SaveManagerTest, LoadsResolveOnlyInsideTheSaveFolder)
{
    SaveManager manager;
    SaveNow(manager, "Good");
    const std::string outside[] = {
        "../Prefs.ini", "/etc/passwd", SaveFolder() + "/../Prefs.ini", "Save Games/../../x.rq3", "..", "sub/save0001.rq3",
    };
    for(const std::string& name : outside)
    {
        StdoutCapture capture;
        manager.Load(name);
        const std::string output = capture.Stop();
        EXPECT_TRUE(manager.GetPendingLoadPath().empty()) << name;
        EXPECT_NE(output.find("only from the \"Save Games\" folder"), std::string::npos) << output;
    }
    manager.Load("save0001.rq3");
    EXPECT_EQ(manager.GetPendingLoadPath(), SavePath("save0001.rq3"));
    manager.Load(SavePath("save0001.rq3"));
    EXPECT_EQ(manager.GetPendingLoadPath(), SavePath("save0001.rq3"));
}

TEST_F(SaveManagerTest, MissingFileIsReportedOnceAndDropped)
{
    SaveManager manager;
    manager.Load("save0042.rq3");
    std::string output = RunPending(manager);
    EXPECT_NE(output.find("does not exist"), std::string::npos) << output;
    EXPECT_TRUE(manager.GetPendingLoadPath().empty());
    output = RunPending(manager);
    EXPECT_EQ(output, "");
}

TEST_F(SaveManagerTest, SecondLoadWhileLoadingIsRefused)
{
    SaveManager manager;
    SaveNow(manager, "One");
    manager.Load("One");
    RunPending(manager);
    ASSERT_TRUE(manager.IsLoading());
    manager.Load("One");
    manager.Save("Two");
    const std::string output = RunPending(manager);
    EXPECT_NE(output.find("Can't save while a save game is loading"), std::string::npos) << output;
    EXPECT_NE(output.find("while another save game is loading"), std::string::npos) << output;
    EXPECT_FALSE(manager.HasPendingSave());
    FinishLoad(manager);
    EXPECT_EQ(manager.GetSaves().size(), 1u);
}

TEST_F(SaveManagerTest, SaveThatCannotBeWrittenIsReportedAsFailed)
{
    SaveManager manager;
    // A folder where the file should go: nothing can be written there.
    fs::create_directories(SavePath("save0001.rq3.tmp"));
    std::string output = SaveNow(manager, "Blocked");
    EXPECT_NE(output.find("Failed to save to file"), std::string::npos) << output;
    EXPECT_EQ(output.find("Saved to file"), std::string::npos) << output;
    EXPECT_TRUE(manager.GetSaves().empty());
    EXPECT_EQ(manager.GetNextSaveNumber(), 1);
    EXPECT_FALSE(File::Exists(SavePath("save0001.rq3")));

    // The "Save Games" folder itself cannot be made.
    Clean();
    WriteBytes(SaveFolder(), "a file in the way");
    output = SaveNow(manager, "Blocked");
    EXPECT_NE(output.find("Failed to save; could not create \"Save Games\" folder!\n"), std::string::npos) << output;
    EXPECT_TRUE(manager.GetSaves().empty());
    std::error_code error;
    fs::remove(SaveFolder(), error);
}

TEST_F(SaveManagerTest, QuickKeys)
{
    StartFakeInput(gInputManager);
    auto frame = [&](std::initializer_list<SDL_Scancode> down) {
        std::fill(gFakeInput.nextKeys.begin(), gFakeInput.nextKeys.end(), 0);
        for(SDL_Scancode key : down) { gFakeInput.nextKeys[key] = 1; }
        gInputManager.Update();
    };

    SaveManager manager;
    Layer sceneLayer("SceneLayer");
    Layer pauseLayer("PauseLayer");

    // F5 without the scene on top does nothing.
    frame({ SDL_SCANCODE_F5 });
    manager.HandleQuickSaveQuickLoad();
    EXPECT_FALSE(manager.HasPendingSave());

    gLayerManager.PushLayer(&sceneLayer);
    frame({});
    frame({ SDL_SCANCODE_F5 });
    manager.HandleQuickSaveQuickLoad();
    EXPECT_TRUE(manager.HasPendingSave());
    {
        // The save shows its progress bar, which fills over a quarter second and goes.
        StdoutCapture quiet;
        manager.HandlePendingSavesAndLoads();
        ProgressBar* bar = gRQ3UI.GetProgressBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->IsActive());
        EXPECT_TRUE(gLayerManager.IsTopLayer("ProgressBar"));
        gSceneManager.Update(0.3f);
        EXPECT_FALSE(bar->IsActive());
        EXPECT_TRUE(gLayerManager.IsTopLayer("SceneLayer"));
    }
    ASSERT_EQ(manager.GetSaves().size(), 1u);
    EXPECT_TRUE(manager.GetSaves()[0].isQuickSave);
    EXPECT_EQ(manager.GetSaves()[0].persistHeader.userDescription, "(Quick Save)");

    // Held, it does not repeat; F5 and F6 together only save.
    frame({ SDL_SCANCODE_F5 });
    manager.HandleQuickSaveQuickLoad();
    EXPECT_FALSE(manager.HasPendingSave());
    frame({});
    frame({ SDL_SCANCODE_F5, SDL_SCANCODE_F6 });
    manager.HandleQuickSaveQuickLoad();
    EXPECT_TRUE(manager.HasPendingSave());
    EXPECT_TRUE(manager.GetPendingLoadPath().empty());
    RunPending(manager);
    EXPECT_EQ(manager.GetSaves().size(), 1u);

    // F6 loads the quick save from any screen.
    gLayerManager.PushLayer(&pauseLayer);
    frame({});
    frame({ SDL_SCANCODE_F6 });
    manager.HandleQuickSaveQuickLoad();
    EXPECT_EQ(manager.GetPendingLoadPath(), SavePath("fastsave.rq3"));

    gLayerManager.PopLayer(&pauseLayer);
    gLayerManager.PopLayer(&sceneLayer);
    frame({});
    gInputManager.Init(nullptr, 0, kFakeInputPlatform);
}

TEST_F(SaveManagerTest, ThumbnailRoundTripsAsPng)
{
    PersistHeader written;
    written.userDescription = "Picture";
    written.thumbnail = std::make_unique<Texture>(160, 120, Texture::Format::RGB);
    for(uint32_t y = 0; y < 120; ++y)
    {
        for(uint32_t x = 0; x < 160; ++x)
        {
            written.thumbnail->SetPixelColor(x, y, Color32(static_cast<int>(x), static_cast<int>(y), 7));
        }
    }
    fs::create_directories(SaveFolder());
    const std::string path = SavePath("header.bin");
    {
        PersistState ps(path.c_str(), PersistFormat::Binary, PersistMode::Save);
        written.OnPersist(ps);
        int32_t marker = 1234;
        ps.Xfer("marker", marker);
    }
    PersistHeader read;
    PersistState ps(path.c_str(), PersistFormat::Binary, PersistMode::Load);
    read.OnPersist(ps);
    int32_t marker = 0;
    ps.Xfer("marker", marker);
    EXPECT_EQ(marker, 1234);
    EXPECT_EQ(read.userDescription, "Picture");
    ASSERT_NE(read.thumbnail, nullptr);
    EXPECT_EQ(read.thumbnail->GetWidth(), 160u);
    EXPECT_EQ(read.thumbnail->GetHeight(), 120u);
    EXPECT_EQ(read.thumbnail->GetPixelColor(3, 100), Color32(3, 100, 7));
    EXPECT_EQ(read.thumbnail->GetPixelColor(159, 0), Color32(159, 0, 7));

    // Damaged image bytes are stepped over by their stated size: the stream stays on the body.
    std::string bytes = ReadFileBytes(path);
    const size_t pngAt = bytes.find("\x89PNG");
    ASSERT_NE(pngAt, std::string::npos);
    bytes[pngAt + 30] ^= 0x55;
    bytes[pngAt + 40] ^= 0x55;
    WriteBytes(path, bytes);
    PersistHeader damaged;
    PersistState again(path.c_str(), PersistFormat::Binary, PersistMode::Load);
    {
        StdoutCapture quiet;
        damaged.OnPersist(again);
    }
    marker = 0;
    again.Xfer("marker", marker);
    EXPECT_EQ(marker, 1234);
}

TEST_F(SaveManagerTest, ThumbnailCropIsCentredAndClamped)
{
    struct Case { uint32_t width; uint32_t height; };
    // Wider than 4:3, exactly 4:3, and narrower than 4:3.
    const Case cases[] = { { 1920, 1080 }, { 640, 480 }, { 300, 480 } };
    for(const Case& c : cases)
    {
        // Red outside the central 4:3 part, green inside.
        uint32_t unit = c.height / 3;
        if(4 * unit > c.width) { unit = c.width / 4; }
        const uint32_t cropWidth = 4 * unit;
        const uint32_t cropHeight = 3 * unit;
        Texture screenshot(c.width, c.height, Color32(255, 0, 0), Texture::Format::RGB);
        const uint32_t left = c.width / 2 - cropWidth / 2;
        const uint32_t top = c.height / 2 - cropHeight / 2;
        for(uint32_t y = top; y < top + cropHeight; ++y)
        {
            for(uint32_t x = left; x < left + cropWidth; ++x)
            {
                screenshot.SetPixelColor(x, y, Color32(0, 255, 0));
            }
        }
        SaveManager::MakeThumbnail(screenshot);
        EXPECT_EQ(screenshot.GetWidth(), 160u) << c.width;
        EXPECT_EQ(screenshot.GetHeight(), 120u) << c.width;
        for(uint32_t y : { 0u, 60u, 119u })
        {
            for(uint32_t x : { 0u, 80u, 159u })
            {
                EXPECT_EQ(screenshot.GetPixelColor(x, y), Color32(0, 255, 0)) << c.width << "x" << c.height << " at " << x << "," << y;
            }
        }
    }
}

TEST_F(SaveManagerTest, SaveDuringATimeblockChangeStartsTheTimeblock)
{
    SaveManager manager;
    gGameProgress.SetTimeblock(Timeblock("202P"));
    // Saved between the end of one block and the start of the next.
    gGameProgress.EndCurrentTimeblock(nullptr);
    ASSERT_TRUE(gGameProgress.IsChangingTimeblock());
    SaveNow(manager, "Changing");

    gGameProgress = GameProgress();
    gGameProgress.SetTimeblock(Timeblock("110A"));
    manager.Load("Changing");
    RunPending(manager);
    const std::string output = FinishLoad(manager);
    EXPECT_NE(output.find("Loaded save file"), std::string::npos) << output;
    // The time block started again and asked for its location's scene.
    EXPECT_EQ(gGameProgress.GetTimeblock(), Timeblock("202P"));
    EXPECT_EQ(gGameProgress.GetLastTimeblock(), Timeblock("202P"));
    // Its card shows again, standing on its last frame, until the player goes on.
    ASSERT_NE(gRQ3UI.GetTimeblockScreen(), nullptr);
    EXPECT_TRUE(gRQ3UI.GetTimeblockScreen()->IsActive());
    gRQ3UI.GetTimeblockScreen()->GetContinueButton()->Press();
    EXPECT_FALSE(gGameProgress.IsChangingTimeblock());
    StdoutCapture quiet;
    for(int i = 0; i < 10000 && (gSceneManager.GetScene() == nullptr || gSceneManager.IsLoading()); ++i)
    {
        gSceneManager.UpdateLoading();
        ThreadUtil::RunFunctionsOnMainThread();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_NE(gSceneManager.GetScene(), nullptr);
    EXPECT_EQ(gSceneManager.GetScene()->GetLocation(), "R25");
}

TEST_F(SaveManagerTest, FileSizeLimitKeepsThePreviousSaveAndPreferences)
{
    SaveManager manager;
    SaveNow(manager, "First");
    const std::string path = SavePath("save0001.rq3");
    const std::string first = ReadFileBytes(path);
    ASSERT_FALSE(first.empty());
    const std::string prefsPath = Paths::GetUserDataPath("Prefs.ini");
    // Preferences larger than the limit below, so that a rewrite meets it (in lines short
    // enough to be preferences).
    const std::string longValue(1000, 'p');
    for(int i = 0; i < 6; ++i)
    {
        manager.GetPrefs()->Set("UI", "Long " + std::to_string(i), longValue);
    }
    manager.GetPrefs()->Set("Sound", "Dialogue Sound Enabled", true);
    manager.SavePrefs();
    const std::string prefs = ReadFileBytes(prefsPath);
    ASSERT_GT(prefs.size(), 6000u);

    manager.GetPrefs()->Set("Sound", "Dialogue Volume", 40);
    std::string output;
    {
        FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.IsSet());
        // Over the listed save, then as a new file: both larger than the limit.
        output = SaveNow(manager, std::string(6000, 'd'), 0);
        output += SaveNow(manager, std::string(6000, 'n'));
    }
    const std::string tooLarge = std::strerror(EFBIG);
    EXPECT_NE(output.find("Failed to save to file " + path + ": " + tooLarge + ".\n"), std::string::npos) << output;
    EXPECT_NE(output.find("Failed to save to file " + SavePath("save0002.rq3") + ": " + tooLarge + ".\n"), std::string::npos) << output;
    EXPECT_NE(output.find("Can't write to text file " + prefsPath + ": " + tooLarge + "\n"), std::string::npos) << output;
    EXPECT_EQ(output.find("Saved to file"), std::string::npos) << output;

    EXPECT_EQ(ReadFileBytes(path), first);
    EXPECT_EQ(ReadFileBytes(prefsPath), prefs);
    EXPECT_FALSE(fs::exists(SavePath("save0002.rq3")));
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    EXPECT_FALSE(fs::exists(prefsPath + ".tmp"));
    ASSERT_EQ(manager.GetSaves().size(), 1u);
    EXPECT_EQ(manager.GetSaves()[0].persistHeader.userDescription, "First");
    EXPECT_EQ(manager.GetNextSaveNumber(), 2);

    // The next start reads the preferences whole: nothing cut short, no key emptied.
    {
        SaveManager next;
        EXPECT_TRUE(next.GetPrefs()->GetBool("Sound", "Dialogue Sound Enabled", false));
        for(int i = 0; i < 6; ++i)
        {
            EXPECT_EQ(next.GetPrefs()->GetString("UI", "Long " + std::to_string(i), ""), longValue);
        }
    }

    // Without the limit, the same saves go through.
    output = SaveNow(manager, "Second");
    EXPECT_NE(output.find("Saved to file " + SavePath("save0002.rq3") + ".\n"), std::string::npos) << output;
    manager.SavePrefs();
    EXPECT_NE(ReadFileBytes(prefsPath).find("Dialogue Volume = 40\n"), std::string::npos);
}

TEST_F(SaveManagerTest, FullDiskKeepsThePreviousSaveAndPreferencesAndLoadsStillWork)
{
    SmallFileSystem disk(Paths::GetUserDataPath(), "256k");
    if(!disk.IsMounted())
    {
        GTEST_SKIP() << "A small file system cannot be mounted here (" << disk.Error() << "); it takes root.";
    }
    SaveManager manager;
    SaveNow(manager, "Good");
    const std::string path = SavePath("save0001.rq3");
    const std::string good = ReadFileBytes(path);
    ASSERT_FALSE(good.empty());
    WriteBytes(SavePath("cut.rq3"), good.substr(0, good.size() - 3));
    const std::string prefsPath = Paths::GetUserDataPath("Prefs.ini");
    const std::string prefs = ReadFileBytes(prefsPath);
    ASSERT_FALSE(prefs.empty());
    ASSERT_TRUE(disk.Fill());

    gLocationManager.SetLocation("LIVE");
    gGameProgress.SetScore(42);
    manager.GetPrefs()->Set("Sound", "Volume", 55);
    std::string output = SaveNow(manager, "Good again", 0);
    const std::string full = std::strerror(ENOSPC);
    EXPECT_NE(output.find("Failed to save to file " + path + ": " + full + ".\n"), std::string::npos) << output;
    EXPECT_NE(output.find("Can't write to text file " + prefsPath + ": " + full + "\n"), std::string::npos) << output;
    EXPECT_EQ(ReadFileBytes(path), good);
    EXPECT_EQ(ReadFileBytes(prefsPath), prefs);
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    ASSERT_EQ(manager.GetSaves().size(), 1u);
    EXPECT_EQ(manager.GetSaves()[0].persistHeader.userDescription, "Good");

    // A load refused on the full disk leaves the game as it was: nothing is set aside on disk.
    manager.Load("cut.rq3");
    output = RunPending(manager);
    EXPECT_NE(output.find("Can't load " + SavePath("cut.rq3") + ": the file is damaged.\n"), std::string::npos) << output;
    EXPECT_FALSE(manager.IsLoading());
    EXPECT_EQ(gLocationManager.GetLocation(), "LIVE");
    EXPECT_EQ(gGameProgress.GetScore(), 42);
    EXPECT_EQ(gSceneManager.GetScene(), nullptr);

    // And a good save loads.
    manager.Load("save0001.rq3");
    RunPending(manager);
    output = FinishLoad(manager);
    EXPECT_NE(output.find("Loaded save file " + path + ".\n"), std::string::npos) << output;
    EXPECT_EQ(gLocationManager.GetLocation(), "R25");
    EXPECT_EQ(gGameProgress.GetScore(), 5);
}

TEST_F(SaveManagerTest, ReadOnlyFolderRefusesSavesWithTheReasonAndStillLoads)
{
    SaveManager manager;
    SaveNow(manager, "Good");
    const std::string path = SavePath("save0001.rq3");
    const std::string good = ReadFileBytes(path);
    ASSERT_FALSE(good.empty());

    ReadOnlyFolder readOnly(SaveFolder());
    if(!readOnly.IsReady())
    {
        GTEST_SKIP() << "No read-only folder can be made here: " << readOnly.Error() << ".";
    }
    gLocationManager.SetLocation("LIVE");
    gGameProgress.SetScore(42);
    std::string output = SaveNow(manager, "Again", 0);
    EXPECT_NE(output.find("Failed to save to file " + path + ": " + readOnly.Reason() + ".\n"), std::string::npos) << output;
    EXPECT_EQ(ReadFileBytes(path), good);
    EXPECT_EQ(manager.GetSaves()[0].persistHeader.userDescription, "Good");

    manager.Load("save0001.rq3");
    RunPending(manager);
    output = FinishLoad(manager);
    EXPECT_NE(output.find("Loaded save file " + path + ".\n"), std::string::npos) << output;
    EXPECT_EQ(gLocationManager.GetLocation(), "R25");
    EXPECT_EQ(gGameProgress.GetScore(), 5);
}

TEST_F(SaveManagerTest, TemporaryFilesLeftByACrashAreRemoved)
{
    {
        SaveManager writer;
        SaveNow(writer, "Kept");
    }
    const std::string prefsPath = Paths::GetUserDataPath("Prefs.ini");
    // A save and a preferences write cut short by a kill, and the file an earlier build set
    // the game aside in while it checked a load.
    const std::string leftovers[] = { SavePath("save0001.rq3.tmp"), SavePath("fastsave.rq3.tmp"), SavePath("load-check.tmp"), prefsPath + ".tmp" };
    for(const std::string& leftover : leftovers)
    {
        WriteBytes(leftover, "half a file");
    }
    WriteBytes(SavePath("notes.tmp"), "not ours");

    SaveManager manager;
    ASSERT_EQ(manager.GetSaves().size(), 1u);
    EXPECT_EQ(manager.GetSaves()[0].persistHeader.userDescription, "Kept");
    for(const std::string& leftover : leftovers)
    {
        EXPECT_FALSE(fs::exists(leftover)) << leftover;
    }
    EXPECT_TRUE(fs::exists(SavePath("notes.tmp")));
}

TEST_F(SaveManagerTest, SavesOfAnotherLayoutAreListedButRefused)
{
    SaveManager manager;
    SaveNow(manager, "Old build");
    std::string file = ReadFileBytes(SavePath("save0001.rq3"));
    // "Executable Build": 1 in every save written before the layout was recorded.
    for(const int32_t layout : { 1, 3, 99 })
    {
        SCOPED_TRACE(layout);
        std::memcpy(&file[20], &layout, 4);
        WriteBytes(SavePath("save0001.rq3"), file);
        StdoutCapture quiet;
        manager.RescanSaveDirectory();
        quiet.Stop();
        ASSERT_EQ(manager.GetSaves().size(), 1u);
        EXPECT_EQ(manager.GetSaves()[0].persistHeader.userDescription, "Old build");

        gLocationManager.SetLocation("LIVE");
        manager.Load("Old build");
        const std::string output = RunPending(manager);
        EXPECT_NE(output.find("Can't load " + SavePath("save0001.rq3") + ": it was saved by another build of the game, with save layout " +
                              std::to_string(layout) + "; this build reads layout 4.\n"), std::string::npos) << output;
        EXPECT_FALSE(manager.IsLoading());
        EXPECT_EQ(gLocationManager.GetLocation(), "LIVE");
    }
}

TEST_F(SaveManagerTest, SavesAndLoadsWaitWhileASceneLoads)
{
    SaveManager manager;
    SaveNow(manager, "Before");
    gSceneManager.LoadScene("CSE", nullptr, false);
    gSceneManager.UpdateLoading();
    ASSERT_TRUE(gSceneManager.IsLoading());

    // The scene is still being built on the loader thread: nothing reads it yet.
    manager.Save("During");
    manager.Load("Before");
    EXPECT_EQ(RunPending(manager), "");
    EXPECT_TRUE(manager.HasPendingSave());
    EXPECT_EQ(manager.GetPendingLoadPath(), SavePath("save0001.rq3"));
    EXPECT_FALSE(manager.IsLoading());
    EXPECT_FALSE(File::Exists(SavePath("save0002.rq3")));

    FinishSceneLoad();
    ASSERT_FALSE(gSceneManager.IsLoading());
    const std::string output = RunPending(manager);
    EXPECT_NE(output.find("Saved to file " + SavePath("save0002.rq3") + ".\n"), std::string::npos) << output;
    EXPECT_TRUE(manager.IsLoading());
    FinishLoad(manager);
    EXPECT_FALSE(manager.HasPendingSave());
    EXPECT_TRUE(manager.GetPendingLoadPath().empty());
}

TEST_F(SaveManagerTest, PlayerReadsOnScreenWhyASaveFailedOrALoadWasRefused)
{
    SaveManager manager;
    SaveNow(manager, "Good");
    EXPECT_EQ(MessageOnScreen(), "") << "a save that succeeds tells nothing";
    const std::string good = ReadFileBytes(SavePath("save0001.rq3"));
    ASSERT_FALSE(good.empty());

    // A folder where the temporary file of the next save would go.
    fs::create_directories(SavePath("save0002.rq3.tmp"));
    SaveNow(manager, "Blocked");
    EXPECT_EQ(MessageOnScreen(), std::string("The game could not be saved: ") + std::strerror(EISDIR) + ". Your saved games are as they were.");
    EXPECT_TRUE(DismissMessage());
    fs::remove_all(SavePath("save0002.rq3.tmp"));

    std::string otherLayout = good;
    const int32_t layout = 3;
    std::memcpy(&otherLayout[20], &layout, 4);
    struct Case { const char* name; const char* file; std::string bytes; const char* reason; };
    const Case cases[] = {
        { "missing", "none.rq3", std::string(), "the file does not exist" },
        { "foreign", "foreign.rq3", std::string(400, 'x'), "it is not a saved game of this game" },
        { "cut in header", "header.rq3", good.substr(0, 100), "the file is damaged" },
        { "cut in body", "body.rq3", good.substr(0, good.size() - 3), "the file is damaged" },
        { "other layout", "layout.rq3", otherLayout, "it was saved by another version of the game" },
    };
    gLocationManager.SetLocation("LIVE");
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if(!c.bytes.empty())
        {
            WriteBytes(SavePath(c.file), c.bytes);
        }
        manager.Load(c.file);
        const std::string output = RunPending(manager);
        // Told on screen and in the log alike.
        EXPECT_NE(output.find("Can't load " + SavePath(c.file)), std::string::npos) << output;
        EXPECT_EQ(MessageOnScreen(), std::string("The saved game could not be loaded: ") + c.reason + ". The game goes on as it was.");
        EXPECT_FALSE(manager.IsLoading());
        EXPECT_EQ(gLocationManager.GetLocation(), "LIVE");
        EXPECT_TRUE(DismissMessage());
        // No scene was current: the load came from the title screen, which is back.
        ASSERT_NE(gRQ3UI.GetTitleScreen(), nullptr);
        EXPECT_TRUE(gRQ3UI.GetTitleScreen()->IsActive());
        gRQ3UI.HideTitleScreen();
    }

    // The "Save Games" folder cannot be made.
    Clean();
    WriteBytes(SaveFolder(), "a file in the way");
    SaveNow(manager, "Nowhere");
    EXPECT_EQ(MessageOnScreen(), "The game could not be saved: the \"Save Games\" folder could not be created. Your saved games are as they were.");
    EXPECT_TRUE(DismissMessage());
    std::error_code error;
    fs::remove(SaveFolder(), error);

    // A good save loads without a word.
    SaveNow(manager, "Again");
    manager.Load("Again");
    RunPending(manager);
    const std::string output = FinishLoad(manager);
    EXPECT_NE(output.find("Loaded save file"), std::string::npos) << output;
    EXPECT_EQ(MessageOnScreen(), "");
}

TEST_F(SaveManagerTest, AProcessKilledMidWriteLeavesThePreviousSaveAndPreferencesWhole)
{
    SaveManager manager;
    SaveNow(manager, "First");
    const std::string path = SavePath("save0001.rq3");
    const std::string first = ReadFileBytes(path);
    const std::string prefsPath = Paths::GetUserDataPath("Prefs.ini");
    const std::string prefs = ReadFileBytes(prefsPath);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(prefs.empty());
    // The count of the next start: one more than the file holds (the game's own save manager,
    // which the screens start, counted itself in it too).
    Config stored("Prefs.ini", AssetScope::Manual);
    stored.LoadChecked(reinterpret_cast<const uint8_t*>(prefs.data()), static_cast<uint32_t>(prefs.size()));
    const int nextRunCount = stored.GetInt("App", "Run Count", 0) + 1;

    // The save that the killed processes were writing, taken once whole to learn its size.
    const std::string description(20000, 'k');
    SaveNow(manager, description);
    const uint64_t saveSize = File::Size(SavePath("save0002.rq3"));
    ASSERT_GT(saveSize, description.size());
    fs::remove(SavePath("save0002.rq3"));
    manager.RescanSaveDirectory();
    ASSERT_EQ(manager.GetSaves().size(), 1u);

    // A process dies where its file would pass the size limit: the kernel ends it with
    // SIGXFSZ in the middle of the write, and nothing of the engine runs after that.
    struct Point { const char* name; rlim_t bytes; std::string leftover; };
    const Point points[] = {
        { "writing the preferences", 0, prefsPath + ".tmp" },
        { "in the save's header", prefs.size() + 100, path + ".tmp" },
        { "in the middle of the save", saveSize / 2, path + ".tmp" },
        { "at the save's last byte", saveSize - 1, path + ".tmp" },
    };
    for(const Point& point : points)
    {
        SCOPED_TRACE(point.name);
        std::fflush(stdout);
        const pid_t child = fork();
        ASSERT_GE(child, 0) << std::strerror(errno);
        if(child == 0)
        {
            std::signal(SIGXFSZ, SIG_DFL);
            const rlimit noCore { 0, 0 };
            setrlimit(RLIMIT_CORE, &noCore);
            const rlimit limit { point.bytes, point.bytes };
            if(setrlimit(RLIMIT_FSIZE, &limit) != 0)
            {
                _exit(2);
            }
            // Over the listed save, as the save screen does; the preferences are written first
            // when one has changed since the last write.
            if(point.leftover == prefsPath + ".tmp")
            {
                manager.GetPrefs()->Set("Engine", "Captions", true);
            }
            manager.Save(description, 0);
            manager.HandlePendingSavesAndLoads();
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the process was not killed; exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        EXPECT_EQ(WTERMSIG(status), SIGXFSZ);

        // Cut short where it died, beside the untouched files (the preferences under a name
        // of that process's own).
        const std::string leftover = point.leftover == prefsPath + ".tmp" ? prefsPath + "." + std::to_string(child) + ".tmp" : point.leftover;
        ASSERT_TRUE(fs::exists(leftover));
        EXPECT_EQ(File::Size(leftover), point.bytes);
        EXPECT_EQ(ReadFileBytes(path), first);
        EXPECT_EQ(ReadFileBytes(prefsPath), prefs);

        // The next start reads the previous save and preferences and clears what was left behind.
        {
            SaveManager next;
            EXPECT_EQ(next.GetRunCount(), nextRunCount);
            ASSERT_EQ(next.GetSaves().size(), 1u);
            EXPECT_EQ(next.GetSaves()[0].persistHeader.userDescription, "First");
            EXPECT_FALSE(fs::exists(leftover));
        }
        // That start counted itself; the next point starts from the preferences as they were.
        WriteBytes(prefsPath, prefs);
    }

    // With no limit the same save goes through.
    const std::string output = SaveNow(manager, description, 0);
    EXPECT_NE(output.find("Saved to file " + path + ".\n"), std::string::npos) << output;
    EXPECT_EQ(File::Size(path), saveSize);
}
