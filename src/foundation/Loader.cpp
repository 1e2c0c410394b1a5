#include "Loader.h"

#include <cstdio>
#include <utility>

ThreadedTaskQueue Loader::sLoadingTasks(1);
int Loader::sLoadingCount = 0;
std::function<void()> Loader::sLoadingFinishedCallback;
Stopwatch Loader::sLoadingStopwatch;

void Loader::Load(const std::function<void()>& work)
{
    if(!work)
    {
        return;
    }
    AddLoadingTask();
    sLoadingTasks.AddTask(work, &Loader::RemoveLoadingTask);
}

void Loader::DoAfterLoading(const std::function<void()>& callback)
{
    if(callback)
    {
        sLoadingFinishedCallback = callback;
    }
    if(sLoadingCount == 0)
    {
        OnLoadingFinished();
    }
}

void Loader::AddLoadingTask()
{
    if(sLoadingCount == 0)
    {
        std::printf("Starting load\n");
        sLoadingStopwatch.Reset();
    }
    ++sLoadingCount;
}

void Loader::RemoveLoadingTask()
{
    // An unmatched call must not drive the count negative, or a later load
    // would never count as loading.
    if(sLoadingCount <= 0)
    {
        return;
    }
    --sLoadingCount;
    if(sLoadingCount == 0)
    {
        std::printf("Loading completed in %f seconds.\n", sLoadingStopwatch.GetSeconds());
        OnLoadingFinished();
    }
}

bool Loader::IsLoading()
{
    return sLoadingCount > 0;
}

void Loader::Shutdown()
{
    sLoadingTasks.Shutdown();
}

void Loader::OnLoadingFinished()
{
    if(sLoadingFinishedCallback)
    {
        // Emptied before the call, so the callback may set a new one or load again.
        std::function<void()> callback = std::move(sLoadingFinishedCallback);
        sLoadingFinishedCallback = nullptr;
        callback();
    }
}
