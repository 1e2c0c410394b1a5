#include "ThreadUtil.h"

std::atomic<std::thread::id> ThreadUtil::sMainThreadId;
std::vector<std::function<void()>> ThreadUtil::sMainThreadFuncs;
std::mutex ThreadUtil::sMutex;

void ThreadUtil::Init()
{
    sMainThreadId.store(std::this_thread::get_id());
}

bool ThreadUtil::OnMainThread()
{
    return std::this_thread::get_id() == sMainThreadId.load();
}

void ThreadUtil::RunOnMainThread(const std::function<void()>& func)
{
    if(!func)
    {
        return;
    }
    if(OnMainThread())
    {
        func();
        return;
    }
    std::lock_guard<std::mutex> lock(sMutex);
    sMainThreadFuncs.push_back(func);
}

void ThreadUtil::RunFunctionsOnMainThread()
{
    // The batch is taken out under the lock and run outside it, so that a queued
    // function may wait for a worker that is itself posting here without
    // deadlocking. Anything posted meanwhile lands in the next drain.
    std::vector<std::function<void()>> funcs;
    {
        std::lock_guard<std::mutex> lock(sMutex);
        funcs.swap(sMainThreadFuncs);
    }
    for(std::function<void()>& func : funcs)
    {
        func();
    }
}
