#pragma once
#include <string>

#include "AABB.h"
#include "Actor.h"
#include "Heading.h"

class MeshRenderer;

// A scene object the player can point at or that animations address by model name:
// characters, props, named pieces of the scene geometry and plain skybox objects.
// TODO: the vertex-animation hooks (StartAnimation, SampleAnimation, StopAnimation),
// fixed lighting, DumpPosition and OnPersist (transform,
// active state and mesh state).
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

    // Objects without a model have none.
    virtual MeshRenderer* GetMeshRenderer() const { return nullptr; }
    // A 1 x 1 x 1 box centred on the local position; objects with geometry give their own.
    virtual AABB GetAABB() const;

    // The centre of the model's world box, or the world position without a model: where
    // sounds attached to the object play from.
    Vector3 GetAudioPosition() const;

protected:
    std::string mNoun;
    std::string mVerb;
};
