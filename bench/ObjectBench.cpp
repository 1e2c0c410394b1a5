// The object model's per-frame costs: the scene manager's actor pass, and lazily rebuilt
// world matrices in a deep transform hierarchy.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Actor.h"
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

// 10k actors with 3 components each (plus each one's transform): one update and
// late-update pass of the scene manager, deletion sweep included.
void BM_ActorPass(benchmark::State& state)
{
    const int actorCount = static_cast<int>(state.range(0));
    gSceneManager.Shutdown();
    for(int i = 0; i < actorCount; ++i)
    {
        Actor* actor = new Actor();
        for(int c = 0; c < 3; ++c)
        {
            actor->AddComponent<SpinComponent>();
        }
    }
    for(auto _ : state)
    {
        gSceneManager.Update(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * actorCount);
    gSceneManager.Shutdown();
}
BENCHMARK(BM_ActorPass)->Arg(10000)->Unit(benchmark::kMicrosecond);

// 10k transforms five levels deep (each node has up to ten children): move the root, then
// read every node's world matrix, which rebuilds the whole tree once.
void BM_MoveRootReadAllWorldMatrices(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<Transform>> transforms;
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
    }
    float x = 0.0f;
    for(auto _ : state)
    {
        x += 1.0f;
        transforms[0]->SetPosition(Vector3(x, 0.0f, 0.0f));
        float sum = 0.0f;
        for(auto& t : transforms)
        {
            sum += t->GetLocalToWorldMatrix()(0, 3);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * count);
    // Children first, so no transform outlives the parent it points at.
    while(!transforms.empty())
    {
        transforms.pop_back();
    }
}
BENCHMARK(BM_MoveRootReadAllWorldMatrices)->Arg(10000)->Unit(benchmark::kMicrosecond);
}
