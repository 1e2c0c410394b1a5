#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <png.h>

#include "BenchPair.h"
#include "Color32.h"
#include "DemoGame.h"
#include "GameProgress.h"
#include "Kelvane.h"
#include "LocationManager.h"
#include "PNG.h"
#include "PersistState.h"
#include "SampleGameProcess.h"
#include "SaveManager.h"
#include "SceneManager.h"
#include "Texture.h"
#include "ThreadUtil.h"

namespace fs = std::filesystem;

namespace
{
    // A folder of its own for the run: the working folder of the executable and the per-user folder.
    struct BenchFolder
    {
        fs::path path;
        BenchFolder()
        {
            path = fs::temp_directory_path() / ("kelvane-engine-bench-" + std::to_string(getpid()));
            fs::create_directories(path / "home");
            WriteDemoArchive((path / "Data").string());
            setenv("XDG_DATA_HOME", (path / "home").c_str(), 1);
        }
        ~BenchFolder()
        {
            std::error_code error;
            fs::remove_all(path, error);
        }
    };

    BenchFolder& Folder()
    {
        static BenchFolder folder;
        return folder;
    }

    // Standard output goes nowhere while the save messages would drown the results.
    class QuietStdout
    {
    public:
        QuietStdout()
        {
            std::fflush(stdout);
            mSaved = dup(1);
            std::FILE* null = std::fopen("/dev/null", "w");
            dup2(fileno(null), 1);
            std::fclose(null);
        }
        ~QuietStdout()
        {
            std::fflush(stdout);
            dup2(mSaved, 1);
            close(mSaved);
        }
    private:
        int mSaved = -1;
    };

    // A whole file as it is on disk; empty when it cannot be read.
    std::string ReadWholeFile(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // The reference save: the bytes into a temporary file with stdio, flushed to the disk,
    // renamed over the save, and the folder flushed so that the rename is on the disk too,
    // as the engine replaces a save.
    bool WriteLikeASave(const std::string& path, const std::string& bytes)
    {
        const std::string temporary = path + ".tmp";
        std::FILE* file = std::fopen(temporary.c_str(), "wb");
        if(file == nullptr)
        {
            return false;
        }
        bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        ok = std::fflush(file) == 0 && ok;
        ok = fsync(fileno(file)) == 0 && ok;
        ok = std::fclose(file) == 0 && ok;
        ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
        const int folder = open(fs::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if(folder >= 0)
        {
            fsync(folder);
            close(folder);
        }
        return ok;
    }

    // The reference load: the whole file into memory with stdio.
    bool ReadWithStdio(const std::string& path, std::string& bytes)
    {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if(file == nullptr)
        {
            return false;
        }
        bool ok = std::fseek(file, 0, SEEK_END) == 0;
        const long size = ok ? std::ftell(file) : -1;
        ok = size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
        if(ok)
        {
            bytes.resize(static_cast<size_t>(size));
            ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
        }
        std::fclose(file);
        return ok;
    }
}

// The real executable on the demo archive, from process start through the first frame
// (with its screenshot) to a clean exit; "init_ms" is the engine's own start-up sample.
// The reference is the smallest SDL + OpenGL program (bench/reference/MinimalFrame.cpp)
// opening a window of the same size and presenting one frame with the same pixels: the
// engine's first frame, taken from its screenshot in an untimed run first; the program
// fails unless its back buffer holds exactly those pixels. Runs alternate; best of each.
static void BM_StartupToFirstFrame(benchmark::State& state)
{
    if(std::getenv("DISPLAY") == nullptr)
    {
        state.SkipWithError("needs an X display (run under xvfb-run)");
        return;
    }
    SampleGameProcess::Folder folder("engine-startup-bench", false);
    SampleGameProcess::MinimalReference minimal;
    minimal.program = SampleGameProcess::MinimalProgram();
    minimal.picture = folder.Root() / "first-frame.rgba";
    if(!fs::exists(minimal.program))
    {
        state.SkipWithError("no reference program (build the minimal_frame target)");
        return;
    }
    if(!WriteDemoArchive((folder.Root() / "Data").string()))
    {
        state.SkipWithError("could not write the demo archive");
        return;
    }
    const std::string command = "cd '" + folder.Root().string() + "' && " + SampleGameProcess::Environment(folder.Root()) +
                                "KELVANE_TEST_FRAMES=1 '" + SampleGameProcess::Executable().string() + "' 2>/dev/null";
    // Seconds of one run of the engine, adding its start-up sample to initMs; negative on failure.
    auto runEngine = [&command](double& initMs, int& samples) {
        const auto start = std::chrono::steady_clock::now();
        std::FILE* pipe = popen(command.c_str(), "r");
        if(pipe == nullptr)
        {
            return -1.0;
        }
        char line[512];
        while(std::fgets(line, sizeof(line), pipe) != nullptr)
        {
            double ms = 0.0;
            if(std::sscanf(line, "[Kelvane::Initialize] %lf ms", &ms) == 1)
            {
                initMs += ms;
                ++samples;
            }
        }
        const bool ok = pclose(pipe) == 0;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return ok ? seconds : -1.0;
    };

    // Untimed: the engine's first frame, from the screenshot it writes, for the reference.
    double unusedMs = 0.0;
    int unusedSamples = 0;
    if(runEngine(unusedMs, unusedSamples) < 0.0)
    {
        state.SkipWithError("the executable failed");
        return;
    }
    const bool captured = SampleGameProcess::WriteScreenshotRaw(folder, minimal.picture, minimal.width, minimal.height);
    if(!captured)
    {
        state.SkipWithError("the engine's first frame could not be read from its screenshot");
        return;
    }
    const std::string reference = minimal.Command(folder) + " >/dev/null 2>&1";

    double initMs = 0.0;
    int samples = 0;
    double bestEngine = std::numeric_limits<double>::max();
    double bestReference = std::numeric_limits<double>::max();
    for(auto _ : state)
    {
        const double engineSeconds = runEngine(initMs, samples);
        // A reference that fails did not show the same pixels.
        const double referenceSeconds = SampleGameProcess::TimeCommand(reference);
        if(engineSeconds < 0.0 || referenceSeconds < 0.0)
        {
            state.SkipWithError(engineSeconds < 0.0 ? "the executable failed" : "the reference did not show the same pixels");
            return;
        }
        bestEngine = std::min(bestEngine, engineSeconds);
        bestReference = std::min(bestReference, referenceSeconds);
    }
    ReportBesideReference(state, bestEngine, bestReference);
    state.counters["init_ms"] = samples > 0 ? initMs / samples : 0.0;
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// One save over the same file: header, body, temporary file and rename (no renderer, so
// no thumbnail here; see the next benchmark). The reference writes the bytes of that save,
// as the engine wrote them once before timing, with stdio: a temporary file, fsync, rename
// and the folder's fsync, as the engine does (saves are not compressed). Alternate runs,
// best of each.
static void BM_SaveGame(benchmark::State& state)
{
    Folder();
    Kelvane engine;
    SaveManager manager;
    gLocationManager.SetLocation("CSE");
    gGameProgress.SetTimeblock(Timeblock("212P"));
    QuietStdout quiet;
    manager.Save("Bench");
    manager.HandlePendingSavesAndLoads();
    // Saving over it, as every timed save does (a new save's file is a little shorter).
    manager.Save("Bench", 0);
    manager.HandlePendingSavesAndLoads();
    const std::vector<SaveSummary>& saves = manager.GetSaves();
    const std::string enginePath = saves.empty() ? std::string() : saves.front().filePath;
    const std::string bytes = enginePath.empty() ? std::string() : ReadWholeFile(enginePath);
    if(bytes.empty())
    {
        state.SkipWithError("the engine wrote no save");
        return;
    }
    const std::string referencePath = (fs::path(enginePath).parent_path() / "reference.bin").string();

    bool referenceOk = true;
    RunBesideReference(state, 1,
        [&manager] {
            manager.Save("Bench", 0);
            manager.HandlePendingSavesAndLoads();
        },
        [&] { referenceOk = WriteLikeASave(referencePath, bytes) && referenceOk; });
    // The reference's file holds those bytes, and the engine's last save the same but for
    // its time stamp.
    const std::string engineWrote = ReadWholeFile(enginePath);
    size_t firstDifference = bytes.size();
    size_t lastDifference = 0;
    for(size_t i = 0; i < bytes.size() && engineWrote.size() == bytes.size(); ++i)
    {
        if(engineWrote[i] != bytes[i])
        {
            firstDifference = std::min(firstDifference, i);
            lastDifference = i;
        }
    }
    constexpr size_t kTimeStampBytes = 16;
    const bool sameButTime = engineWrote.size() == bytes.size() &&
                             (firstDifference == bytes.size() || lastDifference - firstDifference < kTimeStampBytes);
    if(!referenceOk || ReadWholeFile(referencePath) != bytes || !sameButTime)
    {
        state.SkipWithError("the engine and the reference did not write the same bytes");
        return;
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMicrosecond)->UseRealTime();

namespace
{
    // The reference header: the same fields as the engine's second header block, written
    // and read with stdio as plain values (strings with their length), and the thumbnail
    // through libpng's simple API.
    struct ReferenceHeader
    {
        int32_t version = 1;
        std::string description;
        std::string location;
        std::string timeblock;
        int32_t score = 0;
        int32_t maxScore = 0;
        int32_t lastCD = 1;
        std::vector<unsigned char> png;
        // RGBA after the read.
        std::vector<unsigned char> pixels;
    };

    bool WriteValue(std::FILE* file, const void* value, size_t size) { return std::fwrite(value, 1, size, file) == size; }
    bool ReadValue(std::FILE* file, void* value, size_t size) { return std::fread(value, 1, size, file) == size; }

    bool WriteString(std::FILE* file, const std::string& text)
    {
        const uint32_t length = static_cast<uint32_t>(text.size());
        return WriteValue(file, &length, 4) && WriteValue(file, text.data(), length);
    }

    bool ReadString(std::FILE* file, std::string& text)
    {
        uint32_t length = 0;
        if(!ReadValue(file, &length, 4) || length > 4096)
        {
            return false;
        }
        text.resize(length);
        return ReadValue(file, text.data(), length);
    }

    bool WriteReferenceHeader(const std::string& path, ReferenceHeader& header, const unsigned char* rgb, uint32_t width, uint32_t height)
    {
        png_image image;
        std::memset(&image, 0, sizeof(image));
        image.version = PNG_IMAGE_VERSION;
        image.width = width;
        image.height = height;
        image.format = PNG_FORMAT_RGB;
        // Room for the largest PNG of the image, so that it is encoded once.
        png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
        header.png.resize(size);
        if(!png_image_write_to_memory(&image, header.png.data(), &size, 0, rgb, 0, nullptr))
        {
            return false;
        }
        header.png.resize(size);

        std::FILE* file = std::fopen(path.c_str(), "wb");
        if(file == nullptr)
        {
            return false;
        }
        const uint32_t pngSize = static_cast<uint32_t>(header.png.size());
        bool ok = WriteValue(file, &header.version, 4) && WriteString(file, header.description) && WriteString(file, header.location) &&
                  WriteString(file, header.timeblock) && WriteValue(file, &header.score, 4) && WriteValue(file, &header.maxScore, 4) &&
                  WriteValue(file, &header.lastCD, 4) && WriteValue(file, &pngSize, 4) && WriteValue(file, header.png.data(), pngSize);
        return std::fclose(file) == 0 && ok;
    }

    bool ReadReferenceHeader(const std::string& path, ReferenceHeader& header)
    {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if(file == nullptr)
        {
            return false;
        }
        uint32_t pngSize = 0;
        bool ok = ReadValue(file, &header.version, 4) && ReadString(file, header.description) && ReadString(file, header.location) &&
                  ReadString(file, header.timeblock) && ReadValue(file, &header.score, 4) && ReadValue(file, &header.maxScore, 4) &&
                  ReadValue(file, &header.lastCD, 4) && ReadValue(file, &pngSize, 4) && pngSize <= (1u << 20);
        if(ok)
        {
            header.png.resize(pngSize);
            ok = ReadValue(file, header.png.data(), pngSize);
        }
        std::fclose(file);
        if(!ok)
        {
            return false;
        }

        png_image image;
        std::memset(&image, 0, sizeof(image));
        image.version = PNG_IMAGE_VERSION;
        if(!png_image_begin_read_from_memory(&image, header.png.data(), header.png.size()))
        {
            return false;
        }
        image.format = PNG_FORMAT_RGBA;
        header.pixels.resize(PNG_IMAGE_SIZE(image));
        if(!png_image_finish_read(&image, nullptr, header.pixels.data(), 0, nullptr))
        {
            png_image_free(&image);
            return false;
        }
        return true;
    }
}

// The second header block with a 160 by 120 thumbnail: PNG encoding into the scratch
// buffer and writing, then reading and decoding it back. The reference writes the same
// fields and the same pixels encoded with libpng's simple API to a file with stdio, then
// reads and decodes them back; both must give back exactly the pixels written. Alternate
// runs, best of each.
static void BM_ThumbnailHeaderRoundTrip(benchmark::State& state)
{
    BenchFolder& folder = Folder();
    const std::string path = (folder.path / "header.bin").string();
    const std::string referencePath = (folder.path / "header-reference.bin").string();
    PersistHeader header;
    header.userDescription = "Bench";
    header.thumbnail = std::make_unique<Texture>(160, 120, Texture::Format::RGB);
    for(uint32_t y = 0; y < 120; ++y)
    {
        for(uint32_t x = 0; x < 160; ++x)
        {
            header.thumbnail->SetPixelColor(x, y, Color32(static_cast<int>(x), static_cast<int>(y), static_cast<int>((x * y) & 255)));
        }
    }
    // The pixels as they were written, RGBA, rows top first, for the check.
    const Texture& source = *header.thumbnail;
    std::vector<unsigned char> expected;
    for(uint32_t i = 0; i < 160 * 120; ++i)
    {
        const unsigned char* pixel = source.GetPixelData() + i * source.GetBytesPerPixel();
        expected.insert(expected.end(), { pixel[0], pixel[1], pixel[2], 255 });
    }

    ReferenceHeader written;
    written.version = header.gameSaveVersion;
    written.description = header.userDescription;
    written.location = header.location;
    written.timeblock = header.timeblock;
    written.score = header.score;
    written.maxScore = header.maxScore;
    written.lastCD = header.lastCD;
    ReferenceHeader read;
    PersistHeader engineRead;
    bool referenceOk = true;
    RunBesideReference(state, 1,
        [&] {
            {
                PersistState save(path.c_str(), PersistFormat::Binary, PersistMode::Save);
                header.OnPersist(save);
            }
            PersistHeader reading;
            PersistState load(path.c_str(), PersistFormat::Binary, PersistMode::Load);
            reading.OnPersist(load);
            benchmark::DoNotOptimize(reading.thumbnail.get());
            engineRead = std::move(reading);
        },
        [&] {
            referenceOk = WriteReferenceHeader(referencePath, written, source.GetPixelData(), 160, 120) &&
                          ReadReferenceHeader(referencePath, read) && referenceOk;
            benchmark::DoNotOptimize(read.pixels.data());
        });
    std::vector<unsigned char> engine;
    const Texture* thumbnail = engineRead.thumbnail.get();
    if(thumbnail != nullptr && thumbnail->GetWidth() == 160 && thumbnail->GetHeight() == 120 && thumbnail->GetBytesPerPixel() >= 3)
    {
        for(uint32_t i = 0; i < 160 * 120; ++i)
        {
            const unsigned char* pixel = thumbnail->GetPixelData() + i * thumbnail->GetBytesPerPixel();
            engine.insert(engine.end(), { pixel[0], pixel[1], pixel[2], thumbnail->GetBytesPerPixel() == 4 ? pixel[3] : uint8_t(255) });
        }
    }
    if(!referenceOk || engine != expected || read.pixels != expected || read.description != engineRead.userDescription)
    {
        state.SkipWithError("the engine and the reference did not read back the same header and pixels");
        return;
    }
    state.counters["png_bytes"] = static_cast<double>(read.png.size());
}
BENCHMARK(BM_ThumbnailHeaderRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One load from the queued request to its end: headers, the check of the body, the scene
// unload, the managers, the scene load on the background loader, and scene and scripts.
// It loads a save of its own description: by "Bench" it took whichever save of the other
// benchmark sorted first. The reference reads the same save file whole into memory with stdio. Alternate runs,
// best of each.
static void BM_LoadGame(benchmark::State& state)
{
    Folder();
    ThreadUtil::Init();
    Kelvane engine;
    SaveManager manager;
    gLocationManager.SetLocation("CSE");
    QuietStdout quiet;
    manager.Save("BenchLoad");
    manager.HandlePendingSavesAndLoads();
    auto load = [&manager] {
        manager.Load("BenchLoad");
        manager.HandlePendingSavesAndLoads();
        while(manager.IsLoading())
        {
            gSceneManager.UpdateLoading();
            ThreadUtil::RunFunctionsOnMainThread();
            std::this_thread::yield();
        }
    };
    // Untimed: the file the engine loads, and that the load reaches the scene.
    manager.Load("BenchLoad");
    const std::string path = manager.GetPendingLoadPath();
    manager.DropPendingRequests();
    const std::string bytes = path.empty() ? std::string() : ReadWholeFile(path);
    load();
    if(bytes.empty() || gSceneManager.GetScene() == nullptr || gLocationManager.GetLocation() != "CSE")
    {

        state.SkipWithError("the engine did not load its save");
        gSceneManager.UnloadScene(nullptr);
        gSceneManager.UpdateLoading();
        return;
    }

    std::string read;
    bool referenceOk = true;
    RunBesideReference(state, 1, load, [&] {
        referenceOk = ReadWithStdio(path, read) && referenceOk;
        benchmark::DoNotOptimize(read.data());
    });
    const bool sameWork = referenceOk && read == bytes && gSceneManager.GetScene() != nullptr;
    gSceneManager.UnloadScene(nullptr);
    gSceneManager.UpdateLoading();
    if(!sameWork)
    {
        state.SkipWithError("the engine and the reference did not read the same save");
        return;
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMicrosecond)->UseRealTime();
