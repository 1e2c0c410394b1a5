#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <unistd.h>

#include <GL/glew.h>
#include <SDL.h>

#include "BenchRenderer.h"
#include "Kelvane.h"
#include "RQ3UI.h"
#include "SceneManager.h"
#include "TitleScreen.h"

namespace fs = std::filesystem;

namespace
{
    fs::path BuildFolder()
    {
        // bench/bench_ScreensBench in the build folder.
        return fs::canonical("/proc/self/exe").parent_path().parent_path();
    }

    // The sample game the build generated: it has the title screen's art.
    fs::path SampleArchive() { return BuildFolder() / "game" / "Data" / "Rq3demo.brn"; }

    // The reference: this executable started again with KELVANE_BENCH_BARE_WINDOW set opens
    // the same window with the same OpenGL context, clears and shows one frame, and exits
    // before the benchmarks run.
    struct BareWindow
    {
        BareWindow()
        {
            if(std::getenv("KELVANE_BENCH_BARE_WINDOW") == nullptr)
            {
                return;
            }
            int status = 1;
            if(SDL_Init(SDL_INIT_VIDEO) == 0)
            {
                SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
                SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
                SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
                SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
                SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
                SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
                SDL_Window* window = SDL_CreateWindow("Rowan Quade 3", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 640, 480,
                                                      SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
                SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
                if(context != nullptr && glewInit() == GLEW_OK)
                {
                    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
                    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                    SDL_GL_SwapWindow(window);
                    status = 0;
                }
                if(context != nullptr)
                {
                    SDL_GL_DeleteContext(context);
                }
                if(window != nullptr)
                {
                    SDL_DestroyWindow(window);
                }
                SDL_Quit();
            }
            std::_Exit(status);
        }
    };
    BareWindow sBareWindow;

    // The sample game in a folder of its own, with a script that quits in the first frame
    // the title screen shows.
    struct TitleFolder
    {
        fs::path root;
        fs::path script;
        TitleFolder()
        {
            root = fs::temp_directory_path() / ("kelvane-screens-bench-" + std::to_string(getpid()));
            fs::create_directories(root / "Data");
            std::error_code error;
            fs::copy_file(SampleArchive(), root / "Data" / "Rq3demo.brn", error);
            fs::create_directory_symlink(fs::path(KELVANE_SOURCE_DIR) / "Assets", root / "Assets", error);
            script = root / "title.txt";
            if(std::FILE* file = std::fopen(script.c_str(), "w"))
            {
                std::fputs("t1 quit\n", file);
                std::fclose(file);
            }
        }
        ~TitleFolder()
        {
            std::error_code error;
            fs::remove_all(root, error);
        }
    };

    // Seconds from start to exit of the command; negative on failure.
    double TimeCommand(const std::string& command)
    {
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return status == 0 ? seconds : -1.0;
    }
}

// The real executable from process start to the first frame of the title screen of the
// sample game (archive, renderer, tables, the title's art) and a clean exit, beside a
// process that only opens the same window with its OpenGL context and shows one cleared
// frame: the ratio is what the engine adds to a bare window. Best run of each.
static void BM_StartupToTitleScreen(benchmark::State& state)
{
    if(std::getenv("DISPLAY") == nullptr)
    {
        state.SkipWithError("needs an X display (run under xvfb-run)");
        return;
    }
    if(!fs::exists(SampleArchive()))
    {
        state.SkipWithError("no sample game archive (build the sample_game target)");
        return;
    }
    TitleFolder folder;
    const std::string environment = "env -u SDL_VIDEODRIVER LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null "
                                    "XDG_DATA_HOME='" + (folder.root / "home").string() + "' ";
    const std::string engine = "cd '" + folder.root.string() + "' && " + environment + "KELVANE_TEST_SCRIPT='" +
                               folder.script.string() + "' '" + (BuildFolder() / "bin" / "kelvane").string() + "' >/dev/null 2>&1";
    const std::string bare = environment + "KELVANE_BENCH_BARE_WINDOW=1 '" + fs::canonical("/proc/self/exe").string() +
                             "' >/dev/null 2>&1";
    double bestEngine = std::numeric_limits<double>::max();
    double bestBare = std::numeric_limits<double>::max();
    for(auto _ : state)
    {
        const double engineSeconds = TimeCommand(engine);
        const double bareSeconds = TimeCommand(bare);
        if(engineSeconds < 0.0 || bareSeconds < 0.0)
        {
            state.SkipWithError("a process failed");
            return;
        }
        bestEngine = std::min(bestEngine, engineSeconds);
        bestBare = std::min(bestBare, bareSeconds);
    }
    ReportBesideReference(state, bestEngine, bestBare);
}
BENCHMARK(BM_StartupToTitleScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// One whole frame of the title screen at 640 x 480 with the sample game's art, against
// the 60-frames-a-second budget.
static void BM_TitleScreenFrame(benchmark::State& state)
{
    if(!fs::exists(SampleArchive()))
    {
        state.SkipWithError("no sample game archive (build the sample_game target)");
        return;
    }
    // The preferences are written there at exit: the folder stays.
    const std::string home = (fs::temp_directory_path() / "kelvane-screens-frame-bench").string();
    if(!StartBenchRenderer(home.c_str()))
    {
        state.SkipWithError("no display, OpenGL context or Uber.glsl");
        return;
    }
    gAssetManager.AddSearchPath(SampleArchive().parent_path().string());
    if(!gAssetManager.LoadBarn("Rq3demo.brn", 1))
    {
        state.SkipWithError("the sample game archive did not load");
        return;
    }
    Kelvane engine;
    gRQ3UI.ShowTitleScreen();
    gSceneManager.Update(0.0f);
    TimeFramesAgainstBudget(state);
    gSceneManager.Shutdown();
    gRQ3UI.ForgetActors();
}
BENCHMARK(BM_TitleScreenFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
