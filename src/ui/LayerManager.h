#pragma once
#include <string>
#include <vector>

#include "Layer.h"

// The stack of screens, bottom first. Its bottom entry, "GlobalLayer", is pushed on
// construction and never popped. The stack points at layers that screens own.
class LayerManager
{
public:
    LayerManager();
    ~LayerManager();
    LayerManager(const LayerManager&) = delete;
    LayerManager& operator=(const LayerManager&) = delete;

    // The layer must not be null. A layer already in the stack is added again.
    void PushLayer(Layer* layer);

    // Pops the top layer; with an expected layer, only when that one is on top.
    void PopLayer(Layer* expected = nullptr);

    // Takes the layer out wherever it is, without calling its hooks.
    void RemoveLayer(const Layer& layer);

    bool IsTopLayer(const Layer* layer) const;
    bool IsTopLayer(const std::string& name) const;
    bool IsLayerInStack(const Layer* layer) const;
    bool IsLayerInStack(const std::string& name) const;

    // Never null: the global layer is always there.
    Layer* GetTopLayer() const { return mLayerStack.back(); }
    Layer* GetGlobalLayer() { return &mGlobalLayer; }

    const std::vector<Layer*>& GetLayers() const { return mLayerStack; }

    // Logs the stack, top first, to the "Dump" stream.
    void DumpLayerStack() const;

    // Takes every entry of a layer that is being destroyed out of the stack, quietly
    // and without hooks. Safe during static destruction, before or after the manager.
    void ForgetLayer(const Layer* layer);

private:
    // Plain data, so it can still be read once the manager itself is gone.
    static inline bool sDestroyed = false;

    std::vector<Layer*> mLayerStack;
    Layer mGlobalLayer;
};

extern LayerManager gLayerManager;
