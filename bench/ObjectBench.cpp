// The object model's per-frame costs: the scene manager's actor pass, and lazily rebuilt
// world matrices in a deep transform hierarchy. Each is set beside the same work on a plain
// std::vector of structs, timed alternately in the same run, and against the frame budget.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Actor.h"
#include "BenchPair.h"
#include "Component.h"
#include "SceneManager.h"
#include "Transform.h"

namespace
{
// A component with a little per-frame work, so the pass is not empty calls alone.
class SpinComponent : public Component
{
public:
    explicit SpinComponent(Actor* owner) : Component(owner) { }
    float mAngle = 0.0f;
    float mLate = 0.0f;

protected:
    void OnUpdate(float deltaTime) override { mAngle += deltaTime * 0.5f; }
    void OnLateUpdate(float deltaTime) override { mLate += mAngle * deltaTime; }
};

bool Close(float a, float b)
{
    return std::fabs(a - b) <= 1e-4f * std::max(1.0f, std::fabs(b));
}

// The reference's actor: its state and its three spins inline.
struct PlainSpin
{
    bool enabled = true;
    float angle = 0.0f;
    float late = 0.0f;
};

struct PlainActor
{
    bool enabled = true;
    bool destroyed = false;
    float timeScale = 1.0f;
    PlainSpin spins[3];
};

// 10k actors with 3 components each (plus each one's transform): one update and
// late-update pass of the scene manager, deletion sweep included. Reference: the same
// pass over a std::vector of plain structs, the update loop, the late-update loop and
// std::erase_if of the destroyed; every spin must end with the same values.
void BM_ActorPass(benchmark::State& state)
{
    const int actorCount = static_cast<int>(state.range(0));
    gSceneManager.Shutdown();
    std::vector<SpinComponent*> spins;
    for(int i = 0; i < actorCount; ++i)
    {
        Actor* actor = new Actor();
        for(int c = 0; c < 3; ++c)
        {
            spins.push_back(actor->AddComponent<SpinComponent>());
        }
    }
    std::vector<PlainActor> actors(static_cast<size_t>(actorCount));
    const float deltaTime = 1.0f / 60.0f;
    RunBesideReference(
        state, 1,
        [&] { gSceneManager.Update(deltaTime); },
        [&] {
            for(PlainActor& actor : actors)
            {
                if(actor.enabled)
                {
                    const float scaled = deltaTime * actor.timeScale;
                    for(PlainSpin& spin : actor.spins)
                    {
                        if(spin.enabled)
                        {
                            spin.angle += scaled * 0.5f;
                        }
                    }
                }
            }
            for(PlainActor& actor : actors)
            {
                if(actor.enabled)
                {
                    const float scaled = deltaTime * actor.timeScale;
                    for(PlainSpin& spin : actor.spins)
                    {
                        if(spin.enabled)
                        {
                            spin.late += spin.angle * scaled;
                        }
                    }
                }
            }
            std::erase_if(actors, [](const PlainActor& actor) { return actor.destroyed; });
        });
    ReportBesideReferenceAndBudget(state, state.counters["engine"], state.counters["reference"]);
    bool same = actors.size() == static_cast<size_t>(actorCount) && spins.size() == actors.size() * 3;
    for(size_t i = 0; same && i < spins.size(); ++i)
    {
        const PlainSpin& spin = actors[i / 3].spins[i % 3];
        same = Close(spins[i]->mAngle, spin.angle) && Close(spins[i]->mLate, spin.late);
    }
    if(!same)
    {
        state.SkipWithError("the engine's components and the reference's structs ended with different values");
    }
    gSceneManager.Shutdown();
}
BENCHMARK(BM_ActorPass)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The reference's transform: local position, unit rotation and scale, the index of its
// parent (before it in the array, -1 for the root) and its world matrix, a[row][column].
struct PlainNode
{
    float position[3];
    float rotation[4];
    float scale[3];
    int parent;
    float world[4][4];
};

// Translation times rotation (from the unit quaternion) times scale, written out.
void ComposeLocal(const PlainNode& node, float out[4][4])
{
    const float x = node.rotation[0];
    const float y = node.rotation[1];
    const float z = node.rotation[2];
    const float w = node.rotation[3];
    const float r[3][3] = { { 1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y - w * z), 2.0f * (x * z + w * y) },
                            { 2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z - w * x) },
                            { 2.0f * (x * z - w * y), 2.0f * (y * z + w * x), 1.0f - 2.0f * (x * x + y * y) } };
    for(int row = 0; row < 3; ++row)
    {
        for(int col = 0; col < 3; ++col)
        {
            out[row][col] = r[row][col] * node.scale[col];
        }
        out[row][3] = node.position[row];
        out[3][row] = 0.0f;
    }
    out[3][3] = 1.0f;
}

// The parent's world matrix times the local one, a plain row-by-column loop.
void Multiply(const float a[4][4], const float b[4][4], float out[4][4])
{
    for(int row = 0; row < 4; ++row)
    {
        for(int col = 0; col < 4; ++col)
        {
            float sum = 0.0f;
            for(int k = 0; k < 4; ++k)
            {
                sum += a[row][k] * b[k][col];
            }
            out[row][col] = sum;
        }
    }
}

// 10k transforms five levels deep (each node has up to ten children): move the root, then
// read every node's world matrix, which rebuilds the whole tree once. Reference: the same
// nodes in a std::vector of plain structs, parents first, each world matrix composed from
// its parent's in one pass; every world matrix must come out the same.
void BM_MoveRootReadAllWorldMatrices(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<Transform>> transforms;
    std::vector<PlainNode> nodes;
    transforms.reserve(count);
    for(int i = 0; i < count; ++i)
    {
        transforms.push_back(std::make_unique<Transform>());
        Transform* t = transforms.back().get();
        t->SetPosition(Vector3(1.0f, 0.5f, 0.25f));
        t->SetRotation(Quaternion(Vector3::UnitY, 0.01f * static_cast<float>(i % 100)));
        if(i > 0)
        {
            t->SetParent(transforms[(i - 1) / 10].get());
        }
        const Quaternion& q = t->GetLocalRotation();
        nodes.push_back(PlainNode{ { 1.0f, 0.5f, 0.25f }, { q.x, q.y, q.z, q.w }, { 1.0f, 1.0f, 1.0f },
                                   i > 0 ? (i - 1) / 10 : -1, {} });
    }
    float x = 0.0f;
    float referenceX = 0.0f;
    float engineSum = 0.0f;
    float referenceSum = 0.0f;
    RunBesideReference(
        state, 1,
        [&] {
            x += 1.0f;
            transforms[0]->SetPosition(Vector3(x, 0.0f, 0.0f));
            float sum = 0.0f;
            for(auto& t : transforms)
            {
                sum += t->GetLocalToWorldMatrix()(0, 3);
            }
            // Copied first: GCC can hand back a stale register from DoNotOptimize on a float.
            engineSum = sum;
            benchmark::DoNotOptimize(sum);
        },
        [&] {
            referenceX += 1.0f;
            nodes[0].position[0] = referenceX;
            nodes[0].position[1] = 0.0f;
            nodes[0].position[2] = 0.0f;
            float sum = 0.0f;
            for(PlainNode& node : nodes)
            {
                if(node.parent < 0)
                {
                    ComposeLocal(node, node.world);
                }
                else
                {
                    float local[4][4];
                    ComposeLocal(node, local);
                    Multiply(nodes[static_cast<size_t>(node.parent)].world, local, node.world);
                }
                sum += node.world[0][3];
            }
            referenceSum = sum;
            benchmark::DoNotOptimize(sum);
        });
    ReportBesideReferenceAndBudget(state, state.counters["engine"], state.counters["reference"]);
    bool same = x == referenceX && Close(engineSum, referenceSum);
    for(size_t i = 0; same && i < nodes.size(); ++i)
    {
        const Matrix4& world = transforms[i]->GetLocalToWorldMatrix();
        for(int row = 0; same && row < 4; ++row)
        {
            for(int col = 0; same && col < 4; ++col)
            {
                same = Close(world(row, col), nodes[i].world[row][col]);
            }
        }
    }
    if(!same)
    {
        state.SkipWithError("the engine's world matrices differ from the reference's");
    }
    // Children first, so no transform outlives the parent it points at.
    while(!transforms.empty())
    {
        transforms.pop_back();
    }
}
BENCHMARK(BM_MoveRootReadAllWorldMatrices)->Arg(10000)->Unit(benchmark::kMicrosecond);
}
