/*
 * Keeps a running media time without anything that ticks: a timestamp is stored with the wall time
 * it was set at, and a reading adds the wall time passed since. Readers and setters share one
 * mutex, and the arithmetic sits in GetTimeLocked, which must be called with that mutex held. An
 * unset or stale time is NaN, which passes through the arithmetic and reaches the caller.
 */
#include "PtsClock.h"

#include <cmath>

#include "FFmpeg.h"

namespace
{
    // Beyond this, two clocks are taken to be on different timelines.
    constexpr double kNoSyncThreshold = 10.0;
}

PtsClock::PtsClock(const std::atomic<int>* queueSerial) :
    mQueueSerial(queueSerial)
{
    // NaN survives the addition in GetTimeLocked, so even a clock without a queue reads as unset
    // until a timestamp arrives.
    SetPts(NAN, -1);
}

double PtsClock::GetCurrentTimeSeconds()
{
    if(!FFmpeg::Load())
    {
        return NAN;
    }
    return static_cast<double>(FFmpeg::av_gettime_relative()) / 1000000.0;
}

double PtsClock::GetTimeLocked(double now) const
{
    const int queueSerial = mQueueSerial != nullptr ? mQueueSerial->load() : mSerial;
    if(queueSerial != mSerial)
    {
        return NAN;
    }
    if(mPaused)
    {
        return mPts;
    }
    // Set to 12.0 at wall time 100.0, the clock reads 12.5 at 100.5.
    return mPts + (now - mLastUpdated);
}

double PtsClock::GetTime() const
{
    const double now = GetCurrentTimeSeconds();
    std::lock_guard<std::mutex> lock(mMutex);
    return GetTimeLocked(now);
}

void PtsClock::SetPts(double pts, int serial)
{
    SetPtsAtTime(pts, serial, GetCurrentTimeSeconds());
}

void PtsClock::SetPtsAtTime(double pts, int serial, double time)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mPts = pts;
    mLastUpdated = time;
    mSerial = serial;
}

void PtsClock::SetPtsToCurrentTime()
{
    const double now = GetCurrentTimeSeconds();
    std::lock_guard<std::mutex> lock(mMutex);
    mPts = GetTimeLocked(now);
    mLastUpdated = now;
}

double PtsClock::GetSecondsSinceLastUpdate() const
{
    const double now = GetCurrentTimeSeconds();
    std::lock_guard<std::mutex> lock(mMutex);
    return now - mLastUpdated;
}

void PtsClock::SyncTo(const PtsClock* other)
{
    if(other == nullptr || other == this)
    {
        return;
    }
    const double otherTime = other->GetTime();
    const int otherSerial = other->GetSerial();
    const double time = GetTime();
    // Comparisons with NaN are false, so an unset clock needs its own test to be synced.
    if(!std::isnan(otherTime) && (std::isnan(time) || std::fabs(time - otherTime) > kNoSyncThreshold))
    {
        SetPts(otherTime, otherSerial);
    }
}

bool PtsClock::IsPaused() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mPaused;
}

void PtsClock::SetPaused(bool paused)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mPaused = paused;
}

int PtsClock::GetSerial() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mSerial;
}

double PtsClock::GetPts() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mPts;
}

double PtsClock::GetLastUpdated() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mLastUpdated;
}
