#pragma once
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "BenchPair.h"
#include "FrameReplay.h"

#include "AssetManager.h"
#include "Config.h"
#include "Renderer.h"
#include "SaveManager.h"
#include "ThreadUtil.h"
#include "Tools.h"
#include "Window.h"

// The engine's shader text, found from any working folder.
inline void AddBenchAssetSearchPath()
{
    static bool added = false;
    if(!added)
    {
        gAssetManager.AddSearchPath(std::string(KELVANE_SOURCE_DIR) + "/Assets");
        added = true;
    }
}

// The engine's renderer on a real 640 x 480 window, started once per run; false without
// a display, an OpenGL context or the shader text. The run's preferences go to the given
// folder, never to the real per-user folder.
inline bool StartBenchRenderer(const char* userFolder)
{
    static int started = -1;
    if(started >= 0)
    {
        return started == 1;
    }
    started = 0;
    setenv("XDG_DATA_HOME", userFolder, 1);
    ThreadUtil::Init();
    Tools::Init();
    AddBenchAssetSearchPath();
    gSaveManager.GetPrefs()->Set("Engine", "Screen Width", 640);
    gSaveManager.GetPrefs()->Set("Engine", "Screen Height", 480);
    if(!gRenderer.Initialize())
    {
        return false;
    }
    started = 1;
    return true;
}

// The back buffer's RGBA pixels: a software driver may read its front buffer back as black.
inline std::vector<unsigned char> ReadBackBuffer()
{
    const Window::Resolution& resolution = Window::GetResolution();
    std::vector<unsigned char> pixels(size_t(resolution.width) * resolution.height * 4, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, static_cast<GLsizei>(resolution.width), static_cast<GLsizei>(resolution.height), GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Pixels whose colour differs by more than `tolerance` in a channel.
inline size_t CountDifferingPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int tolerance)
{
    size_t differing = 0;
    for(size_t i = 0; i + 3 < std::min(a.size(), b.size()); i += 4)
    {
        bool differs = false;
        for(size_t c = 0; c < 3; ++c)
        {
            differs = differs || std::abs(static_cast<int>(a[i + c]) - static_cast<int>(b[i + c])) > tolerance;
        }
        differing += differs ? 1 : 0;
    }
    return differing + (a.size() != b.size() ? std::max(a.size(), b.size()) / 4 : 0);
}

// Draws one untimed frame and tells whether it shows anything but the clear colour, so
// that a frame benchmark never times an empty screen without saying so.
inline bool DrawFrameShowingSomething()
{
    gRenderer.Clear();
    gRenderer.Render();
    const std::vector<unsigned char> pixels = ReadBackBuffer();
    gRenderer.Present();
    size_t drawn = 0;
    for(size_t i = 0; i + 3 < pixels.size(); i += 4)
    {
        drawn += (pixels[i] | pixels[i + 1] | pixels[i + 2]) != 0 ? 1 : 0;
    }
    // The clear colour is black; a scene covers far more than a few stray pixels.
    return drawn > pixels.size() / 4 / 100;
}

// How far a replayed pixel's channel may lie from the engine's.
constexpr int kReplayColourTolerance = 8;

// Times whole frames (clear, every pass, present) of whatever the renderer holds beside
// a minimal OpenGL program doing the same drawing (see FrameReplay.h), once its picture has
// been checked against the engine's ("differing_pixels"), frames of each alternating:
// "engine" and "reference" seconds per frame and "ratio" engine / reference; "budget_ratio"
// is engine over the 60-frames-a-second budget of 1/60 s (1 or less fits).
inline void TimeFramesAgainstBudget(benchmark::State& state)
{
    // The first frame uploads what the scene needs; it is not timed.
    if(!DrawFrameShowingSomething())
    {
        state.SkipWithError("the frame shows nothing: nothing would be measured");
        return;
    }
    // Which OpenGL did the drawing (llvmpipe spreads rasterisation over threads, softpipe does not).
    if(const GLubyte* renderer = glGetString(GL_RENDERER))
    {
        state.SetLabel(reinterpret_cast<const char*>(renderer));
    }

    // One frame recorded draw by draw for the reference.
    GAPI* engineGapi = GAPI::sCurrent;
    FrameReplay replay;
    {
        DrawRecordingGAPI recording(engineGapi);
        GAPI::sCurrent = &recording;
        gRenderer.Clear();
        gRenderer.Render();
        gRenderer.Present();
        GAPI::sCurrent = engineGapi;
        if(!replay.Build(recording))
        {
            state.SkipWithError("the frame's draws could not be recorded for the reference");
            return;
        }
    }
    state.counters["draws"] = static_cast<double>(replay.GetDrawCount());
    state.counters["replay_programs"] = static_cast<double>(replay.GetProgramCount());

    // The replay must show the engine's picture, or the ratio would compare unlike work.
    // Edges may fall a pixel apart (the replay's positions are worked out on the CPU) and
    // colours a rounding apart: a few stray pixels are allowed, no more.
    gRenderer.Clear();
    gRenderer.Render();
    const std::vector<unsigned char> enginePixels = ReadBackBuffer();
    gRenderer.Present();
    replay.DrawFrame(false);
    const std::vector<unsigned char> replayPixels = ReadBackBuffer();
    const size_t differing = CountDifferingPixels(enginePixels, replayPixels, kReplayColourTolerance);
    state.counters["differing_pixels"] = static_cast<double>(differing);
    if(differing > enginePixels.size() / 4 / 200)
    {
        state.SkipWithError("the replay's picture differs from the engine's frame");
        return;
    }

    using Clock = std::chrono::steady_clock;
    double engineSeconds = 0.0;
    double referenceSeconds = 0.0;
    for(auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        gRenderer.Clear();
        gRenderer.Render();
        gRenderer.Present();
        const Clock::time_point middle = Clock::now();
        replay.DrawFrame();
        const Clock::time_point end = Clock::now();
        engineSeconds += std::chrono::duration<double>(middle - start).count();
        referenceSeconds += std::chrono::duration<double>(end - middle).count();
    }
    const double frames = static_cast<double>(state.iterations());
    ReportBesideReferenceAndBudget(state, engineSeconds / frames, referenceSeconds / frames);
}
