#pragma once
#include <string>

#include "Component.h"
#include "Vector2.h"

class Animation;
class Texture;
struct CharacterConfig;
struct FaceConfig;

// The parts of a face that can be painted.
enum class FaceElement : int
{
    Forehead = 0,
    Eyelids = 1,
    Mouth = 2,
    LeftEye = 3,
    RightEye = 4
};

// Any value other than Left means the right eye.
enum class EyeType : int
{
    Left = 0,
    Right = 1
};

// Paints a character's face texture from parts (mouth, eyes, eyelids, forehead), resamples
// the eyes with a sub-pixel offset so they can jitter, blinks at random intervals and plays
// whole-face animations (expressions, moods, blinks) on the scene's animator. Without a
// face configuration it does nothing.
class FaceController : public Component
{
    TYPEINFO_SUB(FaceController, Component);
public:
    explicit FaceController(Actor* owner);
    // For the type record's factory: starting values, no work textures.
    explicit FaceController(TypeInfoNewTag);
    ~FaceController() override;

    // Takes the face configuration's parts as the current and default ones.
    void SetCharacterConfig(const CharacterConfig& config);

    void Blink();
    // One of the two blink animations by name (without extension).
    void Blink(const std::string& animationName);
    void EyeJitter();
    void SetEyeJitterEnabled(bool enabled);

    void DoExpression(const std::string& expression);
    void SetMood(const std::string& mood);
    void ClearMood();

    // Part overrides, each repainting the face.
    void Set(FaceElement element, Texture* texture);
    void Clear(FaceElement element);
    void SetMouth(Texture* texture);
    void ClearMouth();
    void SetForehead(Texture* texture);
    void ClearForehead();
    void SetEyelids(Texture* texture);
    void ClearEyelids();
    void SetEye(EyeType eye, Texture* texture);
    void ClearEye(EyeType eye);
    void SetEyes(Texture* texture);
    void ClearEyes();

    void RollBlinkTimer();
    void RollEyeJitterTimer();

    // Resamples the whole eye into the whole target, shifted by the offset (clamped to [-1, 1]).
    void DownsampleEyeTexture(Texture* eye, Texture* target, const Vector2& offset);

    // Paints the current parts over the face texture and uploads it.
    void UpdateFaceTexture();
    void UpdateEyeOnFaceTexture(Texture* eye, Texture* work, const Vector2& offset, const Vector2& bias);

    // The animation Blink() starts: the first one when a roll in [0, 100] is below its
    // percent, else the second.
    Animation* ChooseBlinkAnimation();

    const std::string& GetMood() const { return mMood; }
    bool IsAutoBlinking() const { return mAutoBlink; }
    float GetBlinkTimer() const { return mBlinkTimer; }
    float GetEyeJitterTimer() const { return mEyeJitterTimer; }
    const Vector2& GetEyeJitterOffset() const { return mEyeJitterOffset; }

protected:
    void OnUpdate(float deltaTime) override;

private:
    const CharacterConfig* mCharConfig = nullptr;

    Texture* mFaceTexture = nullptr;
    Texture* mMouth = nullptr;
    Texture* mEyelids = nullptr;
    Texture* mForehead = nullptr;
    Texture* mLeftEye = nullptr;
    Texture* mRightEye = nullptr;
    Texture* mDefaultMouth = nullptr;
    Texture* mDefaultEyelids = nullptr;
    Texture* mDefaultForehead = nullptr;
    Texture* mDefaultLeftEye = nullptr;
    Texture* mDefaultRightEye = nullptr;

    int mEyeTextureWidth = 25;
    int mEyeTextureHeight = 26;
    // Owned work textures the eyes are resampled into.
    Texture* mLeftEyeTexture = nullptr;
    Texture* mRightEyeTexture = nullptr;

    bool mAutoBlink = true;
    float mBlinkTimer = 0.0f;
    bool mEyeJitterEnabled = true;
    float mEyeJitterTimer = 0.0f;
    Vector2 mEyeJitterOffset;

    std::string mMood;
    Animation* mMoodOnAnim = nullptr;
    Animation* mMoodOffAnim = nullptr;

    // Null without a configuration or when the configuration has no face.
    const FaceConfig* GetFaceConfig() const;
    // Seconds to the next blink or jitter, from a range in milliseconds.
    float NextBlinkInterval();
    float NextEyeJitterInterval();
    // A work texture with the eye's channel count, so resampling stays inside it.
    void MatchWorkTexture(Texture*& work, const Texture* eye);
};
