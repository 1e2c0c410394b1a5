#pragma once
#include <memory>
#include <string>
#include <vector>

#include "AnimationTestSupport.h"
#include "AnimationWriter.h"
#include "AssetManager.h"
#include "ZEL.h"
#include "ZelNodes.h"

// A game folder with animations of the given frame counts at 15 per second, autoscripts
// parsed from text, and the scene autoscripts play in.
class ZelTestBase : public AnimationTestBase
{
protected:
    // Writes "Assets/<name>.ANM" of that many frames (one frame ends on the first update).
    void WriteAnimation(const std::string& name, int frames = 1)
    {
        AnimationWriter writer;
        writer.frameCount = frames;
        mFolder.Write("Assets/" + name + ".ANM", writer.Write());
    }

    void WriteZel(const std::string& name, const std::string& text)
    {
        mFolder.Write("Assets/" + name + ".ZEL", text);
    }

    Animation* Anim(const std::string& name) { return gAssetManager.LoadAnimation(name, AssetScope::Scene); }

    // Parses text as an autoscript of that name (assets it names are cached at scene
    // scope); output receives what it printed.
    std::unique_ptr<ZEL> ParseZel(const std::string& text, std::string* output = nullptr, const std::string& name = "TEST.ZEL")
    {
        auto zel = std::make_unique<ZEL>(name, AssetScope::Scene);
        std::string bytes = text;
        StdoutCapture capture;
        zel->Load(reinterpret_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
        const std::string printed = capture.Stop();
        if(output != nullptr)
        {
            *output = printed;
        }
        return zel;
    }

    template<typename T>
    static T* NodeAs(const ZEL& zel, size_t index)
    {
        return index < zel.mNodes.size() ? dynamic_cast<T*>(zel.mNodes[index]) : nullptr;
    }
};
