#pragma once
#include <string>

#include "AABB.h"
#include "Actor.h"
#include "Color32.h"
#include "Heading.h"
#include "Vector3.h"

class MeshRenderer;
class PersistState;
class Transform;
class VertexAnimator;
class VertexAnimation;
struct VertexAnimParams;

// A scene object the player can point at or that animations address by model name:
// characters, props, named pieces of the scene geometry and plain skybox objects.
//
// Life of a scene object: built while its scene loads (loader thread), set up once per
// scene on the main thread, updated each frame like every actor, saved and loaded through
// OnPersist, destroyed with the scene's actors. Animation nodes drive vertex animations
// on any kind of object through the virtual hooks below.
class RQObject : public Actor
{
    TYPEINFO_SUB(RQObject, Actor);
public:
    // Registered with the scene manager, with a plain transform, empty noun and verb.
    RQObject();
    // For the type record's factory: not registered, no transform.
    explicit RQObject(TypeInfoNewTag tag) : Actor(tag) { }

    const std::string& GetNoun() const { return mNoun; }
    void SetNoun(const std::string& noun) { mNoun = noun; }
    const std::string& GetVerb() const { return mVerb; }
    void SetVerb(const std::string& verb) { mVerb = verb; }

    // Rotates the transform about +Y by the heading's angle.
    virtual void SetHeading(const Heading& heading);
    Heading GetHeading() const;

    // Vertex animations; objects without a model ignore them.
    virtual void StartAnimation(VertexAnimParams& params) { (void)params; }
    virtual void SampleAnimation(VertexAnimParams& params, int frame) { (void)params; (void)frame; }
    virtual void StopAnimation(VertexAnimation* vertexAnimation) { (void)vertexAnimation; }

    // Objects without a model have none.
    virtual MeshRenderer* GetMeshRenderer() const { return nullptr; }
    // A 1 x 1 x 1 box centred on the local position; objects with geometry give their own.
    virtual AABB GetAABB() const;

    // Lit by the given colour alone: ambient colour set, scene light black, on every material.
    void SetFixedLightingColor(const Color32& color);

    // The centre of the model's world box, or the world position without a model.
    Vector3 GetAudioPosition() const;

    // Logs name, heading and position to the stream "Dump".
    void DumpPosition();

    // Transform, active state and, with a model, the model's transform, mesh matrices and
    // vertex positions. Load must see the model that save saw.
    virtual void OnPersist(PersistState& state);

    // Frames OnPersist with its byte length in the binary form. A load that reads another
    // amount (a different model) or has no object (null) goes on right after the saved bytes.
    static void PersistWithLength(PersistState& state, RQObject* object);

protected:
    // An autoscript's request waits while an animation that is not an autoscript's plays.
    static bool MustIgnoreAnimation(const VertexAnimParams& params, const VertexAnimator* animator);
    // Puts the transform where an absolute request says; nothing for other requests.
    static void PlaceAbsolute(Transform* transform, const VertexAnimParams& params);

    std::string mNoun;
    std::string mVerb;
};
