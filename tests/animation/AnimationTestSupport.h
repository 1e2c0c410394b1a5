#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "../rendering/RenderTestSupport.h"
#include "ActWriter.h"
#include "Animation.h"
#include "AnimationNodes.h"
#include "AnimationWriter.h"
#include "Animator.h"
#include "Loader.h"
#include "MeshRenderer.h"
#include "RQObject.h"
#include "Scene.h"
#include "SceneTestAccess.h"
#include "VertexAnimation.h"
#include "VertexAnimator.h"

// A scene object that records the vertex animation requests it is given.
class RecordingObject : public RQObject
{
public:
    explicit RecordingObject(const std::string& name, bool withRenderer = false)
    {
        SetName(name);
        if(withRenderer)
        {
            mRenderer = AddComponent<MeshRenderer>();
        }
    }

    void StartAnimation(VertexAnimParams& params) override { started.push_back(params); }
    void SampleAnimation(VertexAnimParams& params, int frame) override
    {
        sampled.push_back(params);
        sampledFrames.push_back(frame);
    }
    void StopAnimation(VertexAnimation* animation) override { stopped.push_back(animation); }
    MeshRenderer* GetMeshRenderer() const override { return mRenderer; }

    std::vector<VertexAnimParams> started;
    std::vector<VertexAnimParams> sampled;
    std::vector<int> sampledFrames;
    std::vector<VertexAnimation*> stopped;

private:
    MeshRenderer* mRenderer = nullptr;
};

// A node that records every call it gets, in one shared log.
class RecordingNode : public AnimNode
{
public:
    RecordingNode(std::vector<std::string>* log, const std::string& name, bool catchup = false)
        : mLog(log), mName(name), mCatchup(catchup) { }

    void Play(AnimationState* state) override
    {
        mLog->push_back(mName + (state != nullptr ? ".Play@" + std::to_string(state->currentFrame) : ".Play"));
        if(onPlay)
        {
            onPlay(state);
        }
    }
    void Stop() override { mLog->push_back(mName + ".Stop"); }
    void Sample(int frame) override { mLog->push_back(mName + ".Sample" + std::to_string(frame)); }
    bool PlayDuringCatchup() override { return mCatchup; }

    std::function<void(AnimationState*)> onPlay;

private:
    std::vector<std::string>* mLog;
    std::string mName;
    bool mCatchup;
};

// A game folder with assets (see RecordingRenderTest), helpers to write vertex animations
// and parse animation text, and a loaded scene to put test objects in.
class AnimationTestBase : public RecordingRenderTest
{
protected:
    void WriteAct(const std::string& name, const ActWriter& writer)
    {
        std::vector<uint8_t> bytes = writer.Write();
        mFolder.Write("Assets/" + name, std::string(bytes.begin(), bytes.end()));
    }

    // A one-frame vertex animation of the model with one transform keyframe.
    void WriteSimpleAct(const std::string& name, const std::string& modelName, int frames = 1)
    {
        ActWriter writer;
        writer.modelName = modelName;
        writer.frames.resize(frames);
        for(auto& frame : writer.frames)
        {
            frame.push_back(ActWriter::MeshRecord());
        }
        writer.frames[0][0].blocks.push_back(ActWriter::Transform({ 0, 0, 0 }));
        WriteAct(name, writer);
    }

    // Parses text as an animation of that name; output receives what it printed.
    std::unique_ptr<Animation> Parse(const std::string& text, const std::string& name = "TEST.ANM",
                                     std::string* output = nullptr)
    {
        auto animation = std::make_unique<Animation>(name, AssetScope::Scene);
        std::string bytes = text;
        StdoutCapture capture;
        animation->Load(reinterpret_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
        std::string printed = capture.Stop();
        if(output != nullptr)
        {
            *output = printed;
        }
        return animation;
    }

    // A model of one mesh per entry, each with that many groups of the given vertex count
    // (fans of one triangle per three vertices, vertex k at (k, 0, 0)).
    static ModelWriter Meshes(const std::vector<int>& submeshCounts, int verticesPerGroup = 3)
    {
        ModelWriter writer;
        for(int count : submeshCounts)
        {
            ModelWriter::Mesh mesh;
            for(int i = 0; i < count; ++i)
            {
                std::vector<std::array<float, 3>> positions;
                std::vector<std::array<uint16_t, 3>> faces;
                for(int v = 0; v < verticesPerGroup; ++v)
                {
                    positions.push_back({ static_cast<float>(v), static_cast<float>(v % 2), 0.0f });
                }
                for(int v = 0; v + 2 < verticesPerGroup; v += 3)
                {
                    faces.push_back({ static_cast<uint16_t>(v), static_cast<uint16_t>(v + 1), static_cast<uint16_t>(v + 2) });
                }
                mesh.groups.push_back(ModelWriter::MakeGroup(positions, faces));
            }
            ModelWriter::FitBox(mesh);
            writer.meshes.push_back(mesh);
        }
        return writer;
    }

    // Loads an (empty) scene through the scene manager, as the game does.
    Scene* LoadScene() { return SceneTestAccess::LoadScene(); }
};
