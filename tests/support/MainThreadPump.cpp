/*
 * Alternates scene loading and main-thread functions on the calling thread until a condition
 * holds.
 */
#include "MainThreadPump.h"

#include <chrono>
#include <thread>

#include "SceneManager.h"
#include "TestSupport.h"
#include "ThreadUtil.h"

bool PumpMainThreadUntil(const std::function<bool()>& condition)
{
    StdoutCapture quiet;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while(!condition() && std::chrono::steady_clock::now() < deadline)
    {
        gSceneManager.UpdateLoading();
        ThreadUtil::RunFunctionsOnMainThread();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Asked again, as the last round may have fulfilled it just when time ran out.
    return condition();
}
