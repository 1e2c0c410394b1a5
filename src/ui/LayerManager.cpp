/*
 * Keeps the stack of layers and runs their hooks in a fixed order as the top changes. A push or
 * pop tells the old top to exit, changes the stack, updates audio through Pushed or Popped, and
 * then tells the new top to enter. RemoveLayer and ForgetLayer change only the stack.
 */
#include "LayerManager.h"

#include <algorithm>
#include <cstdio>

#include "ReportManager.h"
#include "StringUtil.h"

LayerManager gLayerManager;

LayerManager::LayerManager() :
    mGlobalLayer("GlobalLayer")
{
    PushLayer(&mGlobalLayer);
}

LayerManager::~LayerManager()
{
    // Set first because mGlobalLayer is destroyed after this body and its destructor calls
    // ForgetLayer, as do layers that outlive the manager.
    sDestroyed = true;
    mLayerStack.clear();
}

void LayerManager::ForgetLayer(const Layer* layer)
{
    if(sDestroyed)
    {
        return;
    }
    std::erase(mLayerStack, layer);
}

void LayerManager::PushLayer(Layer* layer)
{
    if(layer == nullptr)
    {
        return;
    }
    Layer* oldTop = mLayerStack.empty() ? nullptr : mLayerStack.back();
    if(oldTop != nullptr)
    {
        oldTop->Exit(layer);
    }
    mLayerStack.push_back(layer);
    // Sounds are paused before Enter, so those the layer starts on entering are not caught by its
    // own pause.
    layer->Pushed();
    layer->Enter(oldTop);
}

void LayerManager::PopLayer(Layer* expected)
{
    // The bottom entry is the global layer, so a pop needs at least two.
    if(mLayerStack.size() < 2)
    {
        std::printf("Attempting to pop layer, but stack is empty!\n");
        return;
    }
    Layer* popped = mLayerStack.back();
    if(expected != nullptr && expected != popped)
    {
        std::printf("Expected to pop %s, but top layer is actually %s\n", expected->GetName().c_str(),
                    popped->GetName().c_str());
        return;
    }
    Layer* next = mLayerStack[mLayerStack.size() - 2];
    popped->Exit(next);
    // Removed before Popped and Enter, so code called from them already sees the next layer on
    // top.
    mLayerStack.pop_back();
    popped->Popped();
    next->Enter(popped);
}

void LayerManager::RemoveLayer(const Layer& layer)
{
    auto it = std::find(mLayerStack.begin(), mLayerStack.end(), &layer);
    if(it == mLayerStack.end())
    {
        std::printf("Layer %s did not exist in the layer stack!\n", layer.GetName().c_str());
        return;
    }
    // A layer pushed twice loses only its lowest entry here, whereas ForgetLayer removes all of
    // them.
    mLayerStack.erase(it);
}

bool LayerManager::IsTopLayer(const Layer* layer) const
{
    return !mLayerStack.empty() && mLayerStack.back() == layer;
}

bool LayerManager::IsTopLayer(const std::string& name) const
{
    return !mLayerStack.empty() && StringUtil::EqualsIgnoreCase(mLayerStack.back()->GetName(), name);
}

bool LayerManager::IsLayerInStack(const Layer* layer) const
{
    return std::find(mLayerStack.begin(), mLayerStack.end(), layer) != mLayerStack.end();
}

bool LayerManager::IsLayerInStack(const std::string& name) const
{
    for(const Layer* layer : mLayerStack)
    {
        if(StringUtil::EqualsIgnoreCase(layer->GetName(), name))
        {
            return true;
        }
    }
    return false;
}

void LayerManager::DumpLayerStack() const
{
    std::string text = "Dumping layer info...";
    int index = 0;
    for(auto it = mLayerStack.rbegin(); it != mLayerStack.rend(); ++it, ++index)
    {
        // Only the index and name vary; index 0 is the top layer.
        text += "\nLayer " + std::to_string(index) + " (" + (*it)->GetName() +
                "): ambient='do not save' rect={0, 0, 1024, 768}";
    }
    gReportManager.Log("Dump", text);
}
