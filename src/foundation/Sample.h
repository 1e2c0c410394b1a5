#pragma once
#include "Stopwatch.h"

// A named timing scope: prints "[name] 1.23 ms" on standard output when it ends.
// The name is not copied and must outlive the sample.
class Sample
{
public:
    explicit Sample(const char* name);
    ~Sample();

    // Movable so that open samples can be kept in a list; only the moved-to
    // sample prints.
    Sample(Sample&& other) noexcept;
    Sample& operator=(Sample&& other) noexcept;
    Sample(const Sample&) = delete;
    Sample& operator=(const Sample&) = delete;

private:
    const char* mLabel = nullptr;
    Stopwatch mStopwatch;
    bool mOpen = true;

    void Print();
};
