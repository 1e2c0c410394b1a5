#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "InputScript.h"
#include "Kelvane.h"
#include "ProcessControl.h"
#include "Renderer.h"

int main(int argc, char** argv)
{
    // The game started afresh to show its start-up error box, and nothing else.
    if(argc > 1 && std::strcmp(argv[1], ProcessControl::kErrorBoxSwitch) == 0)
    {
        ProcessControl::RunErrorBox(argc, argv);
    }
    ProcessControl::sErrorBoxProgram = "/proc/self/exe";

    // Log lines reach a pipe or a file as they are written, not when the buffer fills.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    std::printf("--------------------\n");
    std::printf("Kelvane v%s\n", KELVANE_VERSION);
    std::printf("--------------------\n");

    Kelvane kelvane;

    // Test hook: after this many frames that show something (nothing loading, so the first
    // already shows the title or the room, not the black of a load), write a screenshot and quit.
    if(const char* frames = std::getenv("KELVANE_TEST_FRAMES"))
    {
        const long frameCount = std::strtol(frames, nullptr, 10);
        if(frameCount > 0)
        {
            kelvane.SetFrameCallback([frameCount, counted = 0L](Kelvane& engine) mutable {
                if(InputScript::IsShownFrame() && ++counted >= frameCount)
                {
                    gRenderer.TakeScreenshotToFile();
                    engine.Quit();
                }
            });
        }
    }

    // Test hook: a file of scripted input and checks (see InputScript.h) drives the run.
    InputScript script;
    bool scripted = false;
    if(const char* path = std::getenv("KELVANE_TEST_SCRIPT"))
    {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        std::string error;
        if(!file || !script.Parse(text.str(), error))
        {
            std::printf("KELVANE_TEST_SCRIPT %s: %s\n", path, file ? error.c_str() : "cannot be read");
            return 1;
        }
        scripted = true;
        kelvane.SetFrameCallback([&script](Kelvane& engine) { script.OnFrame(engine); });
    }

    // Giving up at start-up is a failure the caller can see.
    const bool started = kelvane.Initialize();
    if(started)
    {
        if(scripted)
        {
            script.Install();
        }
        kelvane.Run();
    }
    kelvane.Shutdown();
    return started ? 0 : 1;
}
