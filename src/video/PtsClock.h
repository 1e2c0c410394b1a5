#pragma once
#include <atomic>
#include <mutex>

// Where in the movie one stream is: a presentation time set at a moment of the wall
// clock and running on from there. It reads NaN while its serial is not the serial of
// the packet queue it follows, that is, after a flush made its time stale.
class PtsClock
{
public:
    // Follows the queue's serial; without a queue, its own.
    explicit PtsClock(const std::atomic<int>* queueSerial = nullptr);
    PtsClock(const PtsClock&) = delete;
    PtsClock& operator=(const PtsClock&) = delete;

    double GetTime() const;
    void SetPts(double pts, int serial);
    void SetPtsAtTime(double pts, int serial, double time);
    void SetPtsToCurrentTime();
    double GetSecondsSinceLastUpdate() const;
    // Takes the other clock's time and serial when this one is NaN or more than 10
    // seconds away from it.
    void SyncTo(const PtsClock* other);

    bool IsPaused() const;
    void SetPaused(bool paused);
    int GetSerial() const;
    double GetPts() const;
    double GetLastUpdated() const;

    // Seconds of FFmpeg's monotonic clock.
    static double GetCurrentTimeSeconds();

private:
    // The clock is set by one thread and read by others: every field is guarded.
    mutable std::mutex mMutex;
    double mPts = 0.0;
    double mLastUpdated = 0.0;
    bool mPaused = false;
    int mSerial = -1;
    const std::atomic<int>* mQueueSerial = nullptr;

    double GetTimeLocked(double now) const;
};
