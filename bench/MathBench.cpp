#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "AllocationCounter.h"
#include "BenchPair.h"
#include "Matrix4.h"
#include "Quaternion.h"

// Each row times the engine's operation beside the textbook formula written out in plain
// C++ on plain float arrays, over the same inputs, alternately in the same run, and checks
// that both give the same result.

namespace
{
// Calls of each side per timed batch: enough that the clock's own cost disappears.
constexpr int kBatch = 1024;

// Fails the benchmark when its loop allocated.
class NoAllocationCheck
{
public:
    explicit NoAllocationCheck(benchmark::State& state) : mState(state), mStart(PrepareCounters(state)) { }
    ~NoAllocationCheck()
    {
        if(gAllocationCount.load() != mStart)
        {
            mState.SkipWithError("heap allocation inside the timed loop");
        }
    }

private:
    // The counters RunBesideReference reports, made beforehand so that setting them after
    // the loop allocates nothing.
    static size_t PrepareCounters(benchmark::State& state)
    {
        for(const char* name : { "engine", "reference", "ratio" })
        {
            state.counters[name] = 0.0;
        }
        return gAllocationCount.load();
    }

    benchmark::State& mState;
    size_t mStart;
};

Matrix4 MakeTransform(float seed)
{
    return Matrix4::MakeTranslate(Vector3(seed, 2.0f, -3.0f)) * Matrix4::MakeRotate(Quaternion(Vector3(1, 2, 3), seed)) *
           Matrix4::MakeScale(Vector3(1.5f, 2.0f, 0.5f));
}

// A 4x4 matrix as a plain array, a[row][column].
struct PlainMatrix
{
    float a[4][4];
};

PlainMatrix ToPlain(const Matrix4& m)
{
    PlainMatrix p;
    for(int r = 0; r < 4; ++r)
    {
        for(int c = 0; c < 4; ++c)
        {
            p.a[r][c] = m(r, c);
        }
    }
    return p;
}

bool Close(float engine, float reference)
{
    return std::fabs(engine - reference) <= 1e-4f * std::max(1.0f, std::fabs(reference));
}

bool SameMatrix(const Matrix4& engine, const PlainMatrix& reference)
{
    for(int r = 0; r < 4; ++r)
    {
        for(int c = 0; c < 4; ++c)
        {
            if(!Close(engine(r, c), reference.a[r][c]))
            {
                return false;
            }
        }
    }
    return true;
}

// Row times column, summed over k.
PlainMatrix PlainProduct(const PlainMatrix& x, const PlainMatrix& y)
{
    PlainMatrix p;
    for(int r = 0; r < 4; ++r)
    {
        for(int c = 0; c < 4; ++c)
        {
            float sum = 0.0f;
            for(int k = 0; k < 4; ++k)
            {
                sum += x.a[r][k] * y.a[k][c];
            }
            p.a[r][c] = sum;
        }
    }
    return p;
}

// The adjugate over the determinant, the cofactors expanded by the 2x2 minors of the top
// two and bottom two rows (Laplace). A near-singular matrix is returned unchanged, as the
// engine does.
PlainMatrix PlainInverse(const PlainMatrix& m)
{
    const auto& a = m.a;
    const float s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
    const float s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
    const float s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
    const float s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
    const float s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
    const float s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
    const float c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
    const float c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
    const float c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
    const float c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
    const float c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
    const float c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
    const float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    if(std::fabs(det) < 1e-6f)
    {
        return m;
    }
    const float k = 1.0f / det;
    PlainMatrix p;
    p.a[0][0] = (a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3) * k;
    p.a[0][1] = (-a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3) * k;
    p.a[0][2] = (a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3) * k;
    p.a[0][3] = (-a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3) * k;
    p.a[1][0] = (-a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1) * k;
    p.a[1][1] = (a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1) * k;
    p.a[1][2] = (-a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1) * k;
    p.a[1][3] = (a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1) * k;
    p.a[2][0] = (a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0) * k;
    p.a[2][1] = (-a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0) * k;
    p.a[2][2] = (a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0) * k;
    p.a[2][3] = (-a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0) * k;
    p.a[3][0] = (-a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0) * k;
    p.a[3][1] = (a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0) * k;
    p.a[3][2] = (-a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0) * k;
    p.a[3][3] = (a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0) * k;
    return p;
}

// The affine inverse: the upper 3x3 inverted by its cofactors, the translation carried
// back through it, and (0, 0, 0, 1) below.
PlainMatrix PlainInverseTransform(const PlainMatrix& m)
{
    const auto& a = m.a;
    float cof[3][3];
    for(int r = 0; r < 3; ++r)
    {
        for(int c = 0; c < 3; ++c)
        {
            const int r0 = (r + 1) % 3;
            const int r1 = (r + 2) % 3;
            const int c0 = (c + 1) % 3;
            const int c1 = (c + 2) % 3;
            cof[r][c] = a[r0][c0] * a[r1][c1] - a[r0][c1] * a[r1][c0];
        }
    }
    const float k = 1.0f / (a[0][0] * cof[0][0] + a[0][1] * cof[0][1] + a[0][2] * cof[0][2]);
    PlainMatrix p;
    for(int r = 0; r < 3; ++r)
    {
        for(int c = 0; c < 3; ++c)
        {
            p.a[r][c] = cof[c][r] * k;
        }
    }
    for(int r = 0; r < 3; ++r)
    {
        p.a[r][3] = -(p.a[r][0] * a[0][3] + p.a[r][1] * a[1][3] + p.a[r][2] * a[2][3]);
    }
    p.a[3][0] = 0.0f;
    p.a[3][1] = 0.0f;
    p.a[3][2] = 0.0f;
    p.a[3][3] = 1.0f;
    return p;
}

struct PlainQuaternion
{
    float x, y, z, w;
};

PlainQuaternion ToPlain(const Quaternion& q)
{
    return PlainQuaternion{ q.x, q.y, q.z, q.w };
}

bool SameQuaternion(const Quaternion& engine, const PlainQuaternion& reference)
{
    return Close(engine.x, reference.x) && Close(engine.y, reference.y) && Close(engine.z, reference.z) &&
           Close(engine.w, reference.w);
}

// Hamilton's product: (w1 w2 - v1.v2, w1 v2 + w2 v1 + v1 x v2).
PlainQuaternion HamiltonProduct(const PlainQuaternion& p, const PlainQuaternion& q)
{
    return PlainQuaternion{ p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y,
                            p.w * q.y - p.x * q.z + p.y * q.w + p.z * q.x,
                            p.w * q.z + p.x * q.y - p.y * q.x + p.z * q.w,
                            p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z };
}

// (sin((1 - t) theta) a + sin(t theta) b) / sin theta, on the shorter arc, falling back
// to the straight blend where the two are too close for the division.
PlainQuaternion SlerpFormula(const PlainQuaternion& from, const PlainQuaternion& b, float t)
{
    PlainQuaternion a = from;
    float cosTheta = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if(cosTheta < 0.0f)
    {
        a = PlainQuaternion{ -a.x, -a.y, -a.z, -a.w };
        cosTheta = -cosTheta;
    }
    float wa = 1.0f - t;
    float wb = t;
    if(cosTheta < 1.0f - 1e-6f)
    {
        const float theta = std::acos(cosTheta);
        const float sinTheta = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    return PlainQuaternion{ wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w };
}
}

// Reference: the plain row-times-column loop over two float arrays.
static void BM_Matrix4Product(benchmark::State& state)
{
    Matrix4 a = MakeTransform(0.3f);
    Matrix4 b = MakeTransform(1.1f);
    PlainMatrix pa = ToPlain(a);
    PlainMatrix pb = ToPlain(b);
    NoAllocationCheck check(state);
    RunBesideReference(
        state, kBatch,
        [&] {
            benchmark::DoNotOptimize(a);
            benchmark::DoNotOptimize(b);
            Matrix4 c = a * b;
            benchmark::DoNotOptimize(c);
        },
        [&] {
            benchmark::DoNotOptimize(pa);
            benchmark::DoNotOptimize(pb);
            PlainMatrix c = PlainProduct(pa, pb);
            benchmark::DoNotOptimize(c);
        });
    if(!SameMatrix(a * b, PlainProduct(pa, pb)))
    {
        state.SkipWithError("the engine's product differs from the reference's");
    }
}
BENCHMARK(BM_Matrix4Product);

// Reference: the textbook affine inverse, the 3x3 part by its cofactors.
static void BM_Matrix4InvertTransform(benchmark::State& state)
{
    Matrix4 a = MakeTransform(0.7f);
    PlainMatrix pa = ToPlain(a);
    NoAllocationCheck check(state);
    RunBesideReference(
        state, kBatch,
        [&] {
            benchmark::DoNotOptimize(a);
            Matrix4 inv = Matrix4::InverseTransform(a);
            benchmark::DoNotOptimize(inv);
        },
        [&] {
            benchmark::DoNotOptimize(pa);
            PlainMatrix inv = PlainInverseTransform(pa);
            benchmark::DoNotOptimize(inv);
        });
    if(!SameMatrix(Matrix4::InverseTransform(a), PlainInverseTransform(pa)))
    {
        state.SkipWithError("the engine's inverse differs from the reference's");
    }
}
BENCHMARK(BM_Matrix4InvertTransform);

// Reference: the general 4x4 inverse as adjugate over determinant (cofactors).
static void BM_Matrix4Invert(benchmark::State& state)
{
    Matrix4 a = MakeTransform(0.7f);
    PlainMatrix pa = ToPlain(a);
    NoAllocationCheck check(state);
    RunBesideReference(
        state, kBatch,
        [&] {
            benchmark::DoNotOptimize(a);
            Matrix4 inv = Matrix4::Inverse(a);
            benchmark::DoNotOptimize(inv);
        },
        [&] {
            benchmark::DoNotOptimize(pa);
            PlainMatrix inv = PlainInverse(pa);
            benchmark::DoNotOptimize(inv);
        });
    if(!SameMatrix(Matrix4::Inverse(a), PlainInverse(pa)))
    {
        state.SkipWithError("the engine's inverse differs from the reference's");
    }
}
BENCHMARK(BM_Matrix4Invert);

// Reference: the Hamilton product written out on four floats.
static void BM_QuaternionProduct(benchmark::State& state)
{
    Quaternion a(Vector3(1, 2, 3), 0.4f);
    Quaternion b(Vector3(-1, 0, 2), 1.3f);
    PlainQuaternion pa = ToPlain(a);
    PlainQuaternion pb = ToPlain(b);
    NoAllocationCheck check(state);
    RunBesideReference(
        state, kBatch,
        [&] {
            benchmark::DoNotOptimize(a);
            benchmark::DoNotOptimize(b);
            Quaternion c = a * b;
            benchmark::DoNotOptimize(c);
        },
        [&] {
            benchmark::DoNotOptimize(pa);
            benchmark::DoNotOptimize(pb);
            PlainQuaternion c = HamiltonProduct(pa, pb);
            benchmark::DoNotOptimize(c);
        });
    if(!SameQuaternion(a * b, HamiltonProduct(pa, pb)))
    {
        state.SkipWithError("the engine's product differs from the reference's");
    }
}
BENCHMARK(BM_QuaternionProduct);

// Reference: slerp from its formula, with the standard library's acos and sin; both sides
// step t through [0, 1] alike.
static void BM_QuaternionSlerp(benchmark::State& state)
{
    const Quaternion a(Vector3(1, 2, 3), 0.4f);
    const Quaternion b(Vector3(-1, 0, 2), 1.3f);
    const PlainQuaternion pa = ToPlain(a);
    const PlainQuaternion pb = ToPlain(b);
    auto step = [](float t) { return t > 1.0f ? 0.0f : t + 0.001f; };

    // The whole sweep of t, once, before timing.
    float t = 0.0f;
    for(int i = 0; i < 1100; ++i, t = step(t))
    {
        Quaternion out;
        Quaternion::Slerp(out, a, b, t);
        if(!SameQuaternion(out, SlerpFormula(pa, pb, t)))
        {
            state.SkipWithError("the engine's slerp differs from the reference's");
            return;
        }
    }

    float engineT = 0.0f;
    float referenceT = 0.0f;
    NoAllocationCheck check(state);
    RunBesideReference(
        state, kBatch,
        [&] {
            Quaternion out;
            Quaternion::Slerp(out, a, b, engineT);
            benchmark::DoNotOptimize(out);
            engineT = step(engineT);
        },
        [&] {
            PlainQuaternion out = SlerpFormula(pa, pb, referenceT);
            benchmark::DoNotOptimize(out);
            referenceT = step(referenceT);
        });
    if(engineT != referenceT)
    {
        state.SkipWithError("the engine and the reference slerped a different number of times");
    }
}
BENCHMARK(BM_QuaternionSlerp);
