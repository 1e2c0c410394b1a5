#pragma once
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// Counts heap allocations so that a benchmark can prove its timed loop allocates nothing.
// Replaces the global allocation functions: include from exactly one source file per
// benchmark executable.
inline std::atomic<size_t> gAllocationCount{0};

// Not inlined, so that the compiler never pairs these with the library's own allocator.
__attribute__((noinline)) void* operator new(std::size_t size)
{
    ++gAllocationCount;
    if(void* p = std::malloc(size == 0 ? 1 : size))
    {
        return p;
    }
    throw std::bad_alloc();
}

__attribute__((noinline)) void operator delete(void* p) noexcept
{
    std::free(p);
}

__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
