#pragma once
#include <string>

#include "Component.h"

class Texture;

// The parts of a face, in the order the face controller paints them.
enum class FaceElement : int
{
    Forehead = 0,
    Eyelids = 1,
    Mouth = 2,
    LeftEye = 3,
    RightEye = 4
};

// Paints and animates a character's face.
// TODO: compositing the face texture from its parts, eye jitter, blinking, moods and
// expressions from the character's face configuration.
class FaceController : public Component
{
    TYPEINFO_SUB(FaceController, Component);
public:
    explicit FaceController(Actor* owner) : Component(owner) { }
    explicit FaceController(TypeInfoNewTag) { }

    // TODO: repaint the face with the part; until faces are painted, the part is kept.
    void Set(FaceElement element, Texture* texture);
    void Clear(FaceElement element);
    void SetMouth(Texture* texture) { Set(FaceElement::Mouth, texture); }
    // TODO: start the mood's "on" animation when both of its animations exist.
    void SetMood(const std::string& mood);
    // TODO: play the face's expression animation.
    void DoExpression(const std::string& expression);

    // TODO: the current part of each element (null: its default).
    Texture* GetPart(FaceElement element) const;
    const std::string& GetMood() const { return mMood; }
    // TODO: the expression last asked for, until expressions play.
    const std::string& GetLastExpression() const { return mLastExpression; }

private:
    Texture* mParts[5] = { };
    std::string mMood;
    std::string mLastExpression;
};
