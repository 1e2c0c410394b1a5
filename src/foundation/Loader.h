#pragma once
#include <functional>

#include "Stopwatch.h"
#include "ThreadedTaskQueue.h"

// The background loader: one worker thread, started before main, that runs
// loads in the order queued. Counting and callbacks happen on the main thread.
class Loader
{
public:
    // Queues work on the loading thread and counts it as pending until its end
    // step has run on the main thread. Main thread only.
    static void Load(const std::function<void()>& work);

    // Stores the single callback to run when nothing is loading any more (a
    // non-empty one replaces the stored one), and runs it at once when nothing
    // loads now. Main thread only.
    static void DoAfterLoading(const std::function<void()>& callback);

    // Count a load without queuing work, and its counterpart.
    static void AddLoadingTask();
    static void RemoveLoadingTask();

    static bool IsLoading();

    // Runs and empties the stored after-loading callback, if any.
    static void OnLoadingFinished();

    // Joins the loading thread; loads still queued never run.
    static void Shutdown();

    static ThreadedTaskQueue sLoadingTasks;
    static int sLoadingCount;
    static std::function<void()> sLoadingFinishedCallback;
    static Stopwatch sLoadingStopwatch;
};
