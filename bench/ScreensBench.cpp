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
#include "SampleGameProcess.h"
#include "SceneManager.h"
#include "TitleScreen.h"

namespace fs = std::filesystem;

namespace
{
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
}

// The real executable from process start to the first frame of the title screen of the
// sample game (archive, renderer, tables, the title's art) and a clean exit, beside a
// process that only opens the same window with its OpenGL context and shows one cleared
// frame: the ratio is what the engine adds to a bare window. Best run of each.
static void BM_StartupToTitleScreen(benchmark::State& state)
{
    if(!SampleGameProcess::CanRun(state))
    {
        return;
    }
    // The sample game with a script that quits in the first frame the title screen shows.
    const SampleGameProcess::Folder folder("screens-bench");
    const std::string engine = folder.ScriptedCommand(folder.WriteScript("title.txt", "t1 quit\n"));
    const std::string bare = SampleGameProcess::Environment(folder.Root()) + "KELVANE_BENCH_BARE_WINDOW=1 '" +
                             fs::canonical("/proc/self/exe").string() + "' >/dev/null 2>&1";
    SampleGameProcess::TimeBesideReference(state, engine, bare);
}
BENCHMARK(BM_StartupToTitleScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// One whole frame of the title screen at 640 x 480 with the sample game's art, against
// the 60-frames-a-second budget.
static void BM_TitleScreenFrame(benchmark::State& state)
{
    if(!fs::exists(SampleGameProcess::SampleArchive()))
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
    gAssetManager.AddSearchPath(SampleGameProcess::SampleArchive().parent_path().string());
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
