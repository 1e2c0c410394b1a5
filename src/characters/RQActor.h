#pragma once
#include <string>

#include "RQObject.h"

class FaceController;
class Texture;
struct CharacterConfig;
struct SceneActor;

// A character standing in a scene.
// TODO: the model child actor with its renderer and vertex animator, the walker, the
// autoscript player, the shadow, placement, fidgets, vertex-animation hooks and saving.
class RQActor : public RQObject
{
    TYPEINFO_SUB(RQActor, RQObject);
public:
    // TODO: build the character from its scene-init entry. For now a registered actor with
    // its face controller.
    explicit RQActor(const SceneActor* entry);
    explicit RQActor(TypeInfoNewTag tag) : RQObject(tag) { }

    // The configuration's shoe type; "Male Leather" without one.
    std::string GetShoeType() const;

    static const std::string defaultShoeType;

    // Borrowed from the character manager; TODO: set from the character table.
    const CharacterConfig* mCharConfig = nullptr;
    // The floor texture under the character, for footstep sounds; null when unknown.
    Texture* mFloorTexture = nullptr;
    FaceController* mFaceController = nullptr;
};
