#pragma once
#include <cstdint>
#include <string>

#include "Vector3.h"

class Audio;
class VertexAnimation;
struct AnimationState;

// One action an animation carries on a frame, performed when playback reaches it.
class AnimNode
{
public:
    virtual ~AnimNode() = default;

    // Performs the action; state is null when called from Sample.
    virtual void Play(AnimationState* state) = 0;
    // Undoes what must not outlive the animation.
    virtual void Stop() { }
    // Poses the world as at this frame without playing.
    virtual void Sample(int /*frame*/) { }
    // Whether the node plays for frames before the start frame.
    virtual bool PlayDuringCatchup() { return false; }
    virtual bool AppliesToModel(const std::string& /*modelName*/) { return false; }

    int frameNumber = 0;
};

// Starts a vertex animation on the scene object of its model.
class VertexAnimNode : public AnimNode
{
public:
    void Play(AnimationState* state) override;
    void Stop() override;
    void Sample(int frame) override;
    bool PlayDuringCatchup() override { return true; }
    bool AppliesToModel(const std::string& modelName) override;

    // Where an absolutely placed node puts its model.
    Vector3 CalcAbsolutePosition() const;

    VertexAnimation* vertexAnimation = nullptr;
    bool absolute = false;
    Vector3 absolutePosition;
    // Degrees.
    float absoluteHeading = 0.0f;
    Vector3 offset;
    // Degrees.
    float offsetHeading = 0.0f;
};

class SoundAnimNode : public AnimNode
{
public:
    void Play(AnimationState* state) override;

    Audio* audio = nullptr;
    bool is3D = false;
    // Percent.
    int volume = 100;
    // The model the sound plays at; empty for a fixed position.
    std::string modelName;
    Vector3 position;
    // Negative: the audio system's defaults.
    float minDistance = -1.0f;
    float maxDistance = -1.0f;
};

class FootstepAnimNode : public AnimNode
{
public:
    void Play(AnimationState* state) override;

    std::string actorNoun;
};

class FootscuffAnimNode : public AnimNode
{
public:
    void Play(AnimationState* state) override;

    std::string actorNoun;
};

class PlaySoundtrackAnimNode : public AnimNode
{
public:
    void Play(AnimationState* state) override;

    std::string soundtrackName;
    bool tbs = false;
};

class StopSoundtrackAnimNode : public AnimNode
{
public:
    void Play(AnimationState* state) override;

    // Empty: every soundtrack.
    std::string soundtrackName;
};

class CameraAnimNode : public AnimNode
{
public:
    void Play(AnimationState* state) override;
    void Sample(int frame) override;

    std::string cameraName;
    bool glide = false;
};

class LipSyncAnimNode : public AnimNode
{
public:
    void Play(AnimationState* state) override;
    void Sample(int frame) override;

    std::string actorNoun;
    std::string mouthName;
};

class FaceTexAnimNode : public AnimNode
{
public:
    void Play(AnimationState* state) override;
    void Sample(int frame) override;

    std::string actorNoun;
    std::string textureName;
    // A FaceElement: 0 forehead, 1 eyelids, 2 mouth, 3 left eye, 4 right eye.
    int faceElement = 2;
};

class UnFaceTexAnimNode : public AnimNode
{
public:
    void Play(AnimationState* state) override;
    void Sample(int frame) override;

    std::string actorNoun;
    int faceElement = 2;
};

class GlanceAnimNode : public AnimNode
{
public:
    void Play(AnimationState* state) override;
    void Sample(int frame) override;

    std::string actorNoun;
    Vector3 position;
};

class MoodAnimNode : public AnimNode
{
public:
    void Play(AnimationState* state) override;
    void Sample(int frame) override;

    std::string actorNoun;
    std::string moodName;
};

class ExpressionAnimNode : public AnimNode
{
public:
    void Play(AnimationState* state) override;
    void Sample(int frame) override;

    std::string actorNoun;
    std::string expressionName;
};

class SpeakerAnimNode : public AnimNode
{
public:
    void Play(AnimationState* state) override;
    void Sample(int frame) override;

    std::string speakerNoun;
};

class CaptionAnimNode : public AnimNode
{
public:
    void Play(AnimationState* state) override;
    void Sample(int frame) override;

    std::string caption;
};

class SpeakerCaptionAnimNode : public AnimNode
{
public:
    void Play(AnimationState* state) override;
    void Sample(int frame) override;

    int endFrame = 0;
    std::string speakerNoun;
    std::string caption;
};

class DialogueCueAnimNode : public AnimNode
{
public:
    void Play(AnimationState* state) override;
    void Sample(int frame) override;
};

class DialogueAnimNode : public AnimNode
{
public:
    void Play(AnimationState* state) override;
    void Sample(int frame) override;

    std::string dialogueId;
};

class SceneTextureAnimNode : public AnimNode
{
public:
    void Play(AnimationState* state) override;
    void Sample(int frame) override;

    // Kept from the file; plays no part.
    std::string extraName;
    std::string sceneModelName;
    std::string textureName;
};

class SceneModelVisibilityAnimNode : public AnimNode
{
public:
    void Play(AnimationState* state) override;
    void Sample(int frame) override;

    std::string extraName;
    std::string sceneModelName;
    bool visible = false;
};

class ModelTextureAnimNode : public AnimNode
{
public:
    void Play(AnimationState* state) override;
    void Sample(int frame) override;
    bool AppliesToModel(const std::string& name) override;

    std::string modelName;
    std::string textureName;
    uint8_t meshIndex = 0;
    uint8_t submeshIndex = 0;
};

class ModelVisibilityAnimNode : public AnimNode
{
public:
    void Play(AnimationState* state) override;
    void Sample(int frame) override;
    bool AppliesToModel(const std::string& name) override;

    std::string modelName;
    bool visible = false;
    // -1: the whole model.
    int8_t meshIndex = -1;
    int8_t submeshIndex = -1;
};
