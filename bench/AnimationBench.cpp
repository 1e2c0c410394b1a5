/*
 * Builds a model and an animation in memory and times their playback by the engine and by a
 * hand-written blend. MakeCharacter loads both assets from generated bytes, once for each side, so
 * the two sides share no meshes. Before timing, Plain copies the loaded keyframes into arrays,
 * which ReferenceFrame then blends without the engine's sampling. StartLooping must run before the
 * engine's character is first updated and again whenever its animation has ended.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "ActWriter.h"
#include "Actor.h"
#include "Mesh.h"
#include "MeshRenderer.h"
#include "Model.h"
#include "ModelWriter.h"
#include "SceneManager.h"
#include "Submesh.h"
#include "VertexAnimation.h"
#include "VertexAnimator.h"

// One frame of a 2,048-vertex character (8 meshes of 2 submeshes of 128 vertices) playing
// a 30-frame vertex animation with full vertex and transform keyframes on every frame:
// the engine's vertex animator samples by time and updates every submesh, mesh matrix and
// box. The reference does the same arithmetic plainly: it finds the two keyframes, blends
// the positions into one buffer per submesh, hands it to the same submesh update and blends
// the matrices.

namespace
{
constexpr int kMeshes = 8;
constexpr int kSubmeshes = 2;
constexpr int kVertices = 128;
// 30 frames at 15 per second last 2 s, which is 120 steps of kFrameTime. One keyframe interval
// therefore spans four steps, and most steps fall between two keyframes.
constexpr int kFrames = 30;
constexpr int kFramesPerSecond = 15;
constexpr float kFrameTime = 1.0f / 60.0f;

// Varies with both frame and index, so neighbouring keyframes differ and blending them has a
// visible effect.
float Wave(int frame, int index) { return std::sin(0.1f * static_cast<float>(frame) + 0.01f * static_cast<float>(index)); }

ModelWriter CharacterModel()
{
    ModelWriter writer;
    for(int m = 0; m < kMeshes; ++m)
    {
        ModelWriter::Mesh mesh;
        for(int s = 0; s < kSubmeshes; ++s)
        {
            std::vector<std::array<float, 3>> positions;
            std::vector<std::array<uint16_t, 3>> faces;
            for(int v = 0; v < kVertices; ++v)
            {
                positions.push_back({ static_cast<float>(v), static_cast<float>(m), static_cast<float>(s) });
            }
            // Each triangle takes three new vertices. With 128 vertices v runs from 0 to 123,
            // giving 42 triangles and leaving vertices 126 and 127 without a face.
            for(int v = 0; v + 2 < kVertices; v += 3)
            {
                faces.push_back({ static_cast<uint16_t>(v), static_cast<uint16_t>(v + 1), static_cast<uint16_t>(v + 2) });
            }
            mesh.groups.push_back(ModelWriter::MakeGroup(positions, faces));
        }
        // Called once the mesh has its groups, and before push_back, which stores a copy that
        // later changes to the local mesh would not reach.
        ModelWriter::FitBox(mesh);
        writer.meshes.push_back(mesh);
    }
    return writer;
}

// Every frame holds one record per mesh, with a block of positions for each submesh, a transform
// and a box. The mesh, submesh and vertex counts are those of CharacterModel, so each keyframe
// fits the model it is played on.
ActWriter CharacterAnimation()
{
    ActWriter writer;
    writer.modelName = "BENCH";
    writer.frames.resize(kFrames);
    for(int f = 0; f < kFrames; ++f)
    {
        for(int m = 0; m < kMeshes; ++m)
        {
            ActWriter::MeshRecord record;
            record.mesh = static_cast<uint16_t>(m);
            for(int s = 0; s < kSubmeshes; ++s)
            {
                std::vector<ActWriter::Vec3> positions;
                for(int v = 0; v < kVertices; ++v)
                {
                    // Only x and z move over time. The submesh number shifts the wave in z, so the
                    // two submeshes get different data.
                    positions.push_back({ static_cast<float>(v) + Wave(f, v), static_cast<float>(m), Wave(f, v + s) });
                }
                record.blocks.push_back(ActWriter::Vertices(static_cast<uint16_t>(s), positions));
            }
            record.blocks.push_back(ActWriter::Transform({ Wave(f, m), 0.0f, 0.0f }));
            record.blocks.push_back(ActWriter::Box({ -1, -1, -1 }, { 1.0f + Wave(f, m), 1, 1 }));
            writer.frames[f].push_back(record);
        }
    }
    return writer;
}

// Owns the model and the animation. The actor and its components are plain pointers that this
// struct does not delete, and the renderer is given the model's raw pointer, so the model has to
// stay alive while the actor is in use.
struct Character
{
    std::unique_ptr<Model> model;
    std::unique_ptr<VertexAnimation> animation;
    Actor* actor = nullptr;
    MeshRenderer* renderer = nullptr;
    VertexAnimator* animator = nullptr;
};

Character MakeCharacter()
{
    Character c;
    c.model = std::make_unique<Model>("BENCH.MOD", AssetScope::Manual);
    std::vector<uint8_t> modelBytes = CharacterModel().Build();
    c.model->Load(modelBytes.data(), static_cast<uint32_t>(modelBytes.size()));
    c.animation = std::make_unique<VertexAnimation>("BENCH.ACT", AssetScope::Manual);
    std::vector<uint8_t> actBytes = CharacterAnimation().Write();
    c.animation->Load(actBytes.data(), static_cast<uint32_t>(actBytes.size()));
    c.actor = new Actor("bench");
    c.renderer = c.actor->AddComponent<MeshRenderer>();
    c.renderer->SetModel(c.model.get());
    c.animator = c.actor->AddComponent<VertexAnimator>();
    return c;
}

// Starts the animation from the parameters given here, passing the animation by raw pointer.
// Repetition comes from the timed loop, which calls this again when the animator has stopped.
void StartLooping(Character& c)
{
    VertexAnimParams params;
    params.vertexAnimation = c.animation.get();
    params.framesPerSecond = kFramesPerSecond;
    c.animator->Start(params);
}

// The reference: the same keyframe data as plain arrays, blended by hand.
struct PlainKeyframes
{
    // [frame][mesh][submesh] -> 3 floats per vertex; [frame][mesh] -> 16 floats.
    std::vector<std::vector<std::vector<std::vector<float>>>> positions;
    std::vector<std::vector<Matrix4>> transforms;
};

// Samples the loaded animation at each whole frame, so the reference blends the data the engine
// read and not a second calculation of it.
PlainKeyframes Plain(const VertexAnimation& animation)
{
    PlainKeyframes plain;
    plain.positions.resize(kFrames);
    plain.transforms.resize(kFrames);
    for(int f = 0; f < kFrames; ++f)
    {
        plain.positions[f].resize(kMeshes);
        for(int m = 0; m < kMeshes; ++m)
        {
            plain.transforms[f].push_back(animation.SampleTransformPose(f, m).transform);
            for(int s = 0; s < kSubmeshes; ++s)
            {
                std::vector<float> flat;
                for(const Vector3& p : animation.SampleVertexPose(f, m, s).positions)
                {
                    // Positions are stored as x, y, z in a row, the layout ReferenceFrame passes
                    // on to SetPositions.
                    flat.insert(flat.end(), { p.x, p.y, p.z });
                }
                plain.positions[f][m].push_back(std::move(flat));
            }
        }
    }
    return plain;
}

void ReferenceFrame(const PlainKeyframes& plain, const Character& c, float time, std::vector<float>& buffer)
{
    const float duration = static_cast<float>(kFrames) / kFramesPerSecond;
    // Wraps the running time into the 2 s of the animation. A time of 2.1 becomes 0.1, which is
    // frame position 1.5: from = 1, to = 2, t = 0.5.
    time = std::fmod(time, duration);
    const float frameTime = time * kFramesPerSecond;
    int from = static_cast<int>(frameTime);
    if(from >= kFrames - 1)
    {
        from = kFrames - 1;
    }
    // The last keyframe has no successor and is blended with itself, which holds the pose. At 1.95
    // s the position is 29.25, so from and to are both 29.
    const int to = from + 1 < kFrames ? from + 1 : from;
    const float t = frameTime - static_cast<float>(from);
    const std::vector<Mesh*>& meshes = c.renderer->GetMeshes();
    for(int m = 0; m < kMeshes; ++m)
    {
        for(int s = 0; s < kSubmeshes; ++s)
        {
            const std::vector<float>& a = plain.positions[from][m][s];
            const std::vector<float>& b = plain.positions[to][m][s];
            // All submeshes have the same number of vertices, so after the first call the shared
            // buffer no longer needs to grow.
            buffer.resize(a.size());
            for(size_t i = 0; i < a.size(); ++i)
            {
                buffer[i] = a[i] * (1.0f - t) + b[i] * t;
            }
            meshes[m]->GetSubmesh(s)->SetPositions(buffer.data());
        }
        meshes[m]->SetMeshToLocalMatrix(Matrix4::Lerp(plain.transforms[from][m], plain.transforms[to][m], t));
    }
}

using Clock = std::chrono::steady_clock;
}

// Each iteration advances the engine's character by one 60 Hz frame and a second
// character the same way by the reference; both are timed apart.
static void BM_VertexAnimation2kCharacterFrame(benchmark::State& state)
{
    Character engine = MakeCharacter();
    // The animator of this character is never started; its meshes are moved only by
    // ReferenceFrame.
    Character reference = MakeCharacter();
    const PlainKeyframes plain = Plain(*engine.animation);
    StartLooping(engine);
    std::vector<float> buffer;
    float time = 0.0f;
    double engineSeconds = 0.0;
    double referenceSeconds = 0.0;
    for(auto _ : state)
    {
        // The restart happens before the clock is read, so its cost is not counted for the engine.
        if(!engine.animator->IsPlaying())
        {
            StartLooping(engine);
        }
        const auto start = Clock::now();
        engine.actor->Update(kFrameTime);
        const auto middle = Clock::now();
        time += kFrameTime;
        ReferenceFrame(plain, reference, time, buffer);
        const auto end = Clock::now();
        engineSeconds += std::chrono::duration<double>(middle - start).count();
        referenceSeconds += std::chrono::duration<double>(end - middle).count();
        // Reading a vertex back from each side keeps the compiler from dropping the updates as
        // unused.
        benchmark::DoNotOptimize(engine.renderer->GetMesh(0)->GetSubmesh(0)->GetVertexPosition(5));
        benchmark::DoNotOptimize(reference.renderer->GetMesh(0)->GetSubmesh(0)->GetVertexPosition(5));
    }
    const double iterations = static_cast<double>(state.iterations());
    // Microseconds per frame: 0.002 s summed over 100 iterations gives 20.
    state.counters["engine"] = benchmark::Counter(engineSeconds * 1e6 / iterations);
    state.counters["reference"] = benchmark::Counter(referenceSeconds * 1e6 / iterations);
    // Below 1 the engine is faster than the reference. Zero is reported when no reference time was
    // measured.
    state.counters["ratio"] = benchmark::Counter(referenceSeconds > 0.0 ? engineSeconds / referenceSeconds : 0.0);
    state.counters["vertices"] = benchmark::Counter(kMeshes * kSubmeshes * kVertices);
    // The models and animations are locals that are destroyed only on return, so they still exist
    // while the scene is shut down.
    gSceneManager.Shutdown();
}
// The time the library prints covers both sides together; the separate figures are in the
// counters.
BENCHMARK(BM_VertexAnimation2kCharacterFrame)->Unit(benchmark::kMicrosecond);
