#pragma once
#include <functional>

#include "RQObject.h"

class MeshRenderer;
class Model;
class SceneData;
class VertexAnimator;
class ZEL;
class ZelPlayer;
struct SceneModel;

// A movable scene object with a model of its own: props and autoscript props of a scene,
// and the invisible direction models of characters. Its own transform carries the model.
class RQProp : public RQObject
{
    TYPEINFO_SUB(RQProp, RQObject);
public:
    // No model: a renderer, a vertex animator and an autoscript player.
    RQProp();
    // The actor takes the model's name; a billboard model also gets a Billboard.
    explicit RQProp(Model* model);
    // Noun, verb, autoscript (autoscript props only), hidden flag and fixed lighting.
    explicit RQProp(const SceneModel& entry);
    // For the type record's factory: not registered, no transform, no components.
    explicit RQProp(TypeInfoNewTag tag) : RQObject(tag) { }

    // Per scene: light position and default ambient colour; starts the autoscript.
    void Init(const SceneData& data);

    // Plays the prop's own autoscript, or the given one (the prop's stays as it is).
    void StartFidget();
    void StartFidget(ZEL* zel);
    void StopFidget(std::function<void()> done);
    ZEL* GetFidget() const { return mFidget; }

    // A scripted animation pauses the autoscript; one from the autoscript is ignored while
    // a scripted one plays.
    void StartAnimation(VertexAnimParams& params) override;
    void SampleAnimation(VertexAnimParams& params, int frame) override;
    void StopAnimation(VertexAnimation* vertexAnimation) override;
    // Resumes the autoscript.
    void OnVertexAnimationStop();

    MeshRenderer* GetMeshRenderer() const override { return mMeshRenderer; }
    // The renderer's world box.
    AABB GetAABB() const override;

    VertexAnimator* GetVertexAnimator() const { return mVertexAnimator; }
    ZelPlayer* GetZelPlayer() const { return mZelPlayer; }

private:
    MeshRenderer* mMeshRenderer = nullptr;
    VertexAnimator* mVertexAnimator = nullptr;
    ZelPlayer* mZelPlayer = nullptr;
    ZEL* mFidget = nullptr;
};
