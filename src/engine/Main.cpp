#include <cstdio>
#include <cstdlib>

#include "Kelvane.h"
#include "Renderer.h"
#include "SaveManager.h"

int main(int, char**)
{
    // Preferences read, this run counted, save folder scanned: before anything else.
    gSaveManager.Init();

    std::printf("--------------------\n");
    std::printf("Kelvane v%s\n", KELVANE_VERSION);
    std::printf("--------------------\n");

    Kelvane kelvane;

    // Test hook: after this many frames, write a screenshot and quit.
    if(const char* frames = std::getenv("KELVANE_TEST_FRAMES"))
    {
        const long frameCount = std::strtol(frames, nullptr, 10);
        if(frameCount > 0)
        {
            kelvane.SetFrameCallback([frameCount](Kelvane& engine) {
                if(engine.GetFrameNumber() >= static_cast<unsigned long>(frameCount))
                {
                    gRenderer.TakeScreenshotToFile();
                    engine.Quit();
                }
            });
        }
    }

    if(kelvane.Initialize())
    {
        kelvane.Run();
    }
    kelvane.Shutdown();
    return 0;
}
