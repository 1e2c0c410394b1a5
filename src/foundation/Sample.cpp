/*
 * Prints a labelled elapsed time, with mOpen marking the one object that still owes the line.
 */
#include "Sample.h"

#include <cstdio>

Sample::Sample(const char* name) :
    mLabel(name)
{
}

Sample::~Sample()
{
    Print();
}

Sample::Sample(Sample&& other) noexcept :
    mLabel(other.mLabel),
    mStopwatch(other.mStopwatch),
    mOpen(other.mOpen)
{
    // The source is closed so that its destructor prints nothing.
    other.mOpen = false;
}

Sample& Sample::operator=(Sample&& other) noexcept
{
    if(this != &other)
    {
        // The overwritten sample ends here, so its line must be printed before its label and
        // stopwatch are replaced.
        Print();
        mLabel = other.mLabel;
        mStopwatch = other.mStopwatch;
        mOpen = other.mOpen;
        other.mOpen = false;
    }
    return *this;
}

void Sample::Print()
{
    if(!mOpen)
    {
        return;
    }
    mOpen = false;
    std::printf("[%s] %.2f ms\n", mLabel != nullptr ? mLabel : "", mStopwatch.GetMilliseconds());
}
