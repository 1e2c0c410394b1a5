#pragma once
#include "RQObject.h"
#include "Vector3.h"

// A character standing in a scene: its transform is its logical place on the floor and its
// facing is its heading.
// TODO: construction from a scene-init entry with its model child, mesh renderer, face,
// walker, autoscript player and shadow; following the model each frame; fidgets; walking
// through the walker; vertex animations and persistence.
class RQActor : public RQObject
{
    TYPEINFO_SUB(RQActor, RQObject);
public:
    enum class FidgetType : int
    {
        None = 0,
        Idle = 1,
        Talk = 2,
        Listen = 3
    };

    // For the type record's factory: not registered, no transform.
    explicit RQActor(TypeInfoNewTag tag) : RQObject(tag) { }

    // TODO: also move the model to the character and refresh the floor under it.
    void SetPosition(const Vector3& position);
    // TODO: stand on the floor found under the character; nothing while no floor is known.
    void SnapToFloor();
    // Turns about +Y in the character's own space.
    // TODO: also turn the model to the character's new heading.
    void Rotate(float radians);
    // TODO: the head mesh's centre; until the model exists, 72 units above the position.
    Vector3 GetHeadPosition() const;
    // TODO: play the fidget type's autoscript.
    void StartFidget(FidgetType type);
};
