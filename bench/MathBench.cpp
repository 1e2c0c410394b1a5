#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "Matrix4.h"
#include "Quaternion.h"

namespace
{
// Fails the benchmark when its loop allocated.
class NoAllocationCheck
{
public:
    explicit NoAllocationCheck(benchmark::State& state) : mState(state), mStart(gAllocationCount.load()) { }
    ~NoAllocationCheck()
    {
        if(gAllocationCount.load() != mStart)
        {
            mState.SkipWithError("heap allocation inside the timed loop");
        }
    }

private:
    benchmark::State& mState;
    size_t mStart;
};

Matrix4 MakeTransform(float seed)
{
    return Matrix4::MakeTranslate(Vector3(seed, 2.0f, -3.0f)) * Matrix4::MakeRotate(Quaternion(Vector3(1, 2, 3), seed)) *
           Matrix4::MakeScale(Vector3(1.5f, 2.0f, 0.5f));
}
}

static void BM_Matrix4Product(benchmark::State& state)
{
    Matrix4 a = MakeTransform(0.3f);
    Matrix4 b = MakeTransform(1.1f);
    NoAllocationCheck check(state);
    for(auto _ : state)
    {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        Matrix4 c = a * b;
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_Matrix4Product);

static void BM_Matrix4InvertTransform(benchmark::State& state)
{
    Matrix4 a = MakeTransform(0.7f);
    NoAllocationCheck check(state);
    for(auto _ : state)
    {
        benchmark::DoNotOptimize(a);
        Matrix4 inv = Matrix4::InverseTransform(a);
        benchmark::DoNotOptimize(inv);
    }
}
BENCHMARK(BM_Matrix4InvertTransform);

static void BM_Matrix4Invert(benchmark::State& state)
{
    Matrix4 a = MakeTransform(0.7f);
    NoAllocationCheck check(state);
    for(auto _ : state)
    {
        benchmark::DoNotOptimize(a);
        Matrix4 inv = Matrix4::Inverse(a);
        benchmark::DoNotOptimize(inv);
    }
}
BENCHMARK(BM_Matrix4Invert);

static void BM_QuaternionProduct(benchmark::State& state)
{
    Quaternion a(Vector3(1, 2, 3), 0.4f);
    Quaternion b(Vector3(-1, 0, 2), 1.3f);
    NoAllocationCheck check(state);
    for(auto _ : state)
    {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        Quaternion c = a * b;
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_QuaternionProduct);

static void BM_QuaternionSlerp(benchmark::State& state)
{
    Quaternion a(Vector3(1, 2, 3), 0.4f);
    Quaternion b(Vector3(-1, 0, 2), 1.3f);
    float t = 0.0f;
    NoAllocationCheck check(state);
    for(auto _ : state)
    {
        Quaternion out;
        Quaternion::Slerp(out, a, b, t);
        benchmark::DoNotOptimize(out);
        t = t > 1.0f ? 0.0f : t + 0.001f;
    }
}
BENCHMARK(BM_QuaternionSlerp);
