/*
 * Paints a character's face by blending the current mouth, eyes, eyelids and forehead into one
 * face texture, and starts blink, expression and mood animations on the scene's animator.
 * SetCharacterConfig has to come first, since painting, timers and animations all depend on the
 * face configuration it supplies. Each part has a current and a default texture: setting or
 * clearing one changes the current pointer and repaints the face. The update runs two countdowns,
 * one starting blinks and the other shifting the eyes slightly before a repaint.
 */
#include "FaceController.h"

#include <algorithm>
#include <chrono>
#include <random>

#include "Animation.h"
#include "Animator.h"
#include "AssetManager.h"
#include "CharacterConfig.h"
#include "FaceConfig.h"
#include "ReportManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "StringUtil.h"
#include "Texture.h"
#include "StbImageResize.h"


TYPEINFO_INIT(FaceController, Component, 6);

void FaceController::InitTypeInfo()
{
    TYPEINFO_VAR(FaceController, VariableType::Float, mBlinkTimer);
    TYPEINFO_VAR(FaceController, VariableType::Bool, mEyeJitterEnabled);
    TYPEINFO_VAR(FaceController, VariableType::Float, mEyeJitterTimer);
    TYPEINFO_VAR(FaceController, VariableType::Vector2, mEyeJitterOffset);
    TYPEINFO_VAR(FaceController, VariableType::String, mMood);
}

namespace
{
    namespace Random
    {
        // Seeded from the clock once; minstd turns a seed of 0 into 1.
        std::minstd_rand generator(static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()) % 2147483647u);
    }

    // Uniform over [low, high]; an empty range gives its minimum.
    int RandomInt(int low, int high)
    {
        // The standard distribution requires low <= high, so an inverted range must not reach it.
        if(high < low)
        {
            return low;
        }
        std::uniform_int_distribution<int> range(low, high);
        return range(Random::generator);
    }

    // low + (high - low) * u with u in [0, 1).
    float RandomFloat(float low, float high)
    {
        // The generator yields 1 to 2147483646. Subtracting its minimum and dividing by the number
        // of possible values makes the smallest u exactly 0 and keeps the largest just below 1.
        const double u = static_cast<double>(Random::generator() - std::minstd_rand::min()) /
                         (static_cast<double>(std::minstd_rand::max() - std::minstd_rand::min()) + 1.0);
        return static_cast<float>(low + (static_cast<double>(high) - low) * u);
    }

    // Seconds from a range of milliseconds, maximum excluded.
    float IntervalSeconds(const Vector2& milliseconds)
    {
        const int low = static_cast<int>(milliseconds.x);
        // RandomInt includes its upper end, hence the -1: 2000 and 5000 give 2.0 to 4.999 seconds.
        // Equal bounds of 3000 make the range 3000 to 2999, which RandomInt resolves to its
        // minimum, 3.0 seconds.
        const int high = static_cast<int>(milliseconds.y) - 1;
        return static_cast<float>(RandomInt(low, high)) / 1000.0f;
    }

    void StartOnSceneAnimator(Animation* animation)
    {
        Scene* scene = gSceneManager.GetScene();
        Animator* animator = scene != nullptr ? scene->GetAnimator() : nullptr;
        // Without a scene or an animator the request is dropped, not queued.
        if(animator != nullptr)
        {
            animator->Start(animation, nullptr);
        }
    }

    // The step through int matters, because converting a negative float straight to an unsigned
    // type is undefined. -3.0 becomes 4294967293, while -0.5 truncates to 0 and still draws.
    uint32_t PixelOffset(float value)
    {
        // Negative offsets become too large to land on the face, so nothing is drawn.
        return static_cast<uint32_t>(static_cast<int>(value));
    }

    void LogMissingAnimation(const std::string& name)
    {
        gReportManager.Log("Error", "rq3 animation '" + name + ".anm' not found.");
    }
}

FaceController::FaceController(Actor* owner) : Component(owner)
{
    mLeftEyeTexture = new Texture(mEyeTextureWidth, mEyeTextureHeight, Color32::Black, Texture::Format::RGB);
    mRightEyeTexture = new Texture(mEyeTextureWidth, mEyeTextureHeight, Color32::Black, Texture::Format::RGB);
}

FaceController::FaceController(TypeInfoNewTag) : Component(nullptr)
{
}

FaceController::~FaceController()
{
    // Only the two eye work textures are owned here. The part textures and the face texture come
    // from outside and must not be deleted.
    delete mLeftEyeTexture;
    delete mRightEyeTexture;
}

const FaceConfig* FaceController::GetFaceConfig() const
{
    return mCharConfig != nullptr ? mCharConfig->faceConfig : nullptr;
}

void FaceController::SetCharacterConfig(const CharacterConfig& config)
{
    // Only the address is kept, so the configuration must outlive this controller. Entries of
    // CharacterManager do.
    mCharConfig = &config;
    const FaceConfig* face = config.faceConfig;
    if(face != nullptr)
    {
        mFaceTexture = face->faceTexture;
        // Current and default start out equal; the default is what Clear later returns to. Nothing
        // is repainted yet.
        mMouth = mDefaultMouth = face->mouthTexture;
        mEyelids = mDefaultEyelids = face->eyelidsTexture;
        mForehead = mDefaultForehead = face->foreheadTexture;
        mLeftEye = mDefaultLeftEye = face->leftEyeTexture;
        mRightEye = mDefaultRightEye = face->rightEyeTexture;
    }
    // Rolled last, because the interval is read from the configuration stored above.
    mBlinkTimer = NextBlinkInterval();
}

float FaceController::NextBlinkInterval()
{
    const FaceConfig* face = GetFaceConfig();
    return face != nullptr ? IntervalSeconds(face->blinkFrequency) : 8.0f;
}

float FaceController::NextEyeJitterInterval()
{
    const FaceConfig* face = GetFaceConfig();
    return face != nullptr ? IntervalSeconds(face->eyeJitterFrequency) : 0.0f;
}

void FaceController::RollBlinkTimer()
{
    mBlinkTimer = NextBlinkInterval();
}

void FaceController::RollEyeJitterTimer()
{
    mEyeJitterTimer = NextEyeJitterInterval();
}

void FaceController::OnUpdate(float deltaTime)
{
    // Every step reads the face configuration: without one the face stays as it is.
    if(GetFaceConfig() == nullptr)
    {
        return;
    }
    if(mAutoBlink)
    {
        mBlinkTimer -= deltaTime;
        if(mBlinkTimer <= 0.0f)
        {
            Blink();
            // The timer is replaced, not topped up, so a long frame causes one blink instead of a
            // burst. While automatic blinking is off, the countdown stands still and later resumes
            // from there.
            mBlinkTimer = NextBlinkInterval();
        }
    }
    if(mEyeJitterEnabled)
    {
        mEyeJitterTimer -= deltaTime;
        if(mEyeJitterTimer <= 0.0f)
        {
            EyeJitter();
            mEyeJitterTimer = NextEyeJitterInterval();
        }
    }
}

void FaceController::SetEyeJitterEnabled(bool enabled)
{
    mEyeJitterEnabled = enabled;
    if(enabled)
    {
        // Enabling starts a fresh wait, even if jitter was already on. Disabling leaves the eyes
        // at their last offset.
        mEyeJitterTimer = NextEyeJitterInterval();
    }
}

Animation* FaceController::ChooseBlinkAnimation()
{
    const FaceConfig* face = GetFaceConfig();
    if(face == nullptr)
    {
        return nullptr;
    }
    const int roll = RandomInt(0, 100);
    // With a percentage of 70, rolls 0 to 69 take the first animation and higher rolls the second.
    // Either may be null when the face names none, and Blink then does nothing.
    return roll < face->blinkAnim1Percent ? face->blinkAnim1 : face->blinkAnim2;
}

void FaceController::Blink()
{
    Animation* animation = ChooseBlinkAnimation();
    if(animation != nullptr)
    {
        StartOnSceneAnimator(animation);
    }
}

void FaceController::Blink(const std::string& animationName)
{
    const FaceConfig* face = GetFaceConfig();
    if(face == nullptr)
    {
        return;
    }
    // Only the face's own two blink animations can be started by name, and the first match wins.
    // The blink timer is left alone.
    for(Animation* animation : { face->blinkAnim1, face->blinkAnim2 })
    {
        if(animation != nullptr && StringUtil::EqualsIgnoreCase(animation->GetNameNoExtension(), animationName))
        {
            StartOnSceneAnimator(animation);
            return;
        }
    }
    LogMissingAnimation(animationName);
}

void FaceController::EyeJitter()
{
    const FaceConfig* face = GetFaceConfig();
    if(face == nullptr)
    {
        return;
    }
    const Vector2 limit = face->maxEyeJitterDistance;
    const float y = RandomFloat(-limit.y / 4.0f, limit.y / 4.0f);
    const float x = RandomFloat(-limit.x / 4.0f, limit.x / 4.0f);
    // The offset is replaced, not added to, so the eyes never drift: a limit of 2 keeps each
    // jitter within half a unit of the centre.
    mEyeJitterOffset = Vector2(x, y);
    UpdateFaceTexture();
}

void FaceController::DoExpression(const std::string& expression)
{
    const FaceConfig* face = GetFaceConfig();
    if(face == nullptr)
    {
        return;
    }
    // Expression animations are named after the face: "Abc" with "Smile" looks for "AbcSmile".
    const std::string name = face->identifier + expression;
    Animation* animation = gAssetManager.LoadAnimation(name, AssetScope::Scene);
    if(animation == nullptr)
    {
        LogMissingAnimation(name);
        return;
    }
    StartOnSceneAnimator(animation);
}

void FaceController::SetMood(const std::string& mood)
{
    const FaceConfig* face = GetFaceConfig();
    if(face == nullptr)
    {
        return;
    }
    Animation* on = gAssetManager.LoadAnimation(face->identifier + mood + "on", AssetScope::Scene);
    Animation* off = gAssetManager.LoadAnimation(face->identifier + mood + "off", AssetScope::Scene);
    // Both animations must exist before anything changes, because ClearMood needs the second one
    // to end the mood. On failure the earlier mood stays in force.
    if(on == nullptr || off == nullptr)
    {
        return;
    }
    // An earlier mood is simply replaced; its closing animation is not played.
    mMood = mood;
    mMoodOnAnim = on;
    mMoodOffAnim = off;
    StartOnSceneAnimator(on);
}

void FaceController::ClearMood()
{
    if(mMood.empty())
    {
        return;
    }
    // Has to run before the pointers are cleared below.
    StartOnSceneAnimator(mMoodOffAnim);
    mMood.clear();
    mMoodOnAnim = nullptr;
    mMoodOffAnim = nullptr;
}

void FaceController::Set(FaceElement element, Texture* texture)
{
    switch(element)
    {
    case FaceElement::Forehead: mForehead = texture; break;
    case FaceElement::Eyelids: mEyelids = texture; break;
    case FaceElement::Mouth: mMouth = texture; break;
    case FaceElement::LeftEye: mLeftEye = texture; break;
    case FaceElement::RightEye: mRightEye = texture; break;
    default: return;
    }
    // Parts are blended into the face texture itself, so a null part is skipped, not erased: what
    // was painted before remains until something covers it.
    UpdateFaceTexture();
    if(element == FaceElement::Eyelids)
    {
        // Eyelids set from outside suspend timed blinks until Clear puts the default ones back.
        mAutoBlink = false;
    }
}

void FaceController::Clear(FaceElement element)
{
    switch(element)
    {
    case FaceElement::Forehead: mForehead = mDefaultForehead; break;
    case FaceElement::Eyelids: mEyelids = mDefaultEyelids; break;
    case FaceElement::Mouth: mMouth = mDefaultMouth; break;
    case FaceElement::LeftEye: mLeftEye = mDefaultLeftEye; break;
    case FaceElement::RightEye: mRightEye = mDefaultRightEye; break;
    default: return;
    }
    UpdateFaceTexture();
    if(element == FaceElement::Eyelids)
    {
        mAutoBlink = true;
    }
}

void FaceController::SetMouth(Texture* texture) { Set(FaceElement::Mouth, texture); }
void FaceController::ClearMouth() { Clear(FaceElement::Mouth); }
void FaceController::SetForehead(Texture* texture) { Set(FaceElement::Forehead, texture); }
void FaceController::ClearForehead() { Clear(FaceElement::Forehead); }
void FaceController::SetEyelids(Texture* texture) { Set(FaceElement::Eyelids, texture); }
void FaceController::ClearEyelids() { Clear(FaceElement::Eyelids); }

void FaceController::SetEye(EyeType eye, Texture* texture)
{
    Set(eye == EyeType::Left ? FaceElement::LeftEye : FaceElement::RightEye, texture);
}

void FaceController::ClearEye(EyeType eye)
{
    Clear(eye == EyeType::Left ? FaceElement::LeftEye : FaceElement::RightEye);
}

void FaceController::SetEyes(Texture* texture)
{
    // Both eyes change before a single repaint; two calls to Set would blend and upload the whole
    // face twice.
    mLeftEye = texture;
    mRightEye = texture;
    UpdateFaceTexture();
}

void FaceController::ClearEyes()
{
    mLeftEye = mDefaultLeftEye;
    mRightEye = mDefaultRightEye;
    UpdateFaceTexture();
}

void FaceController::MatchWorkTexture(Texture*& work, const Texture* eye)
{
    if(work == nullptr || eye == nullptr || work->GetBytesPerPixel() == eye->GetBytesPerPixel())
    {
        return;
    }
    // Resampling needs equal channel counts, so the work texture is rebuilt when they differ. Its
    // old pixels can go, as the eye is resampled into it right afterwards. The pointer is passed
    // by reference so that the member follows the replacement.
    const Texture::Format format = eye->GetBytesPerPixel() == 4 ? Texture::Format::RGBA : Texture::Format::RGB;
    delete work;
    work = new Texture(mEyeTextureWidth, mEyeTextureHeight, Color32::Black, format);
}

void FaceController::UpdateFaceTexture()
{
    const FaceConfig* face = GetFaceConfig();
    if(mFaceTexture == nullptr || face == nullptr)
    {
        return;
    }
    // The order of blending is the order of layers: eyelids must come after the eyes to cover
    // them, and the forehead goes on top. The upload waits until all parts are in.
    if(mMouth != nullptr)
    {
        Texture::BlendPixels(*mMouth, *mFaceTexture, PixelOffset(face->mouthOffset.x), PixelOffset(face->mouthOffset.y));
    }
    MatchWorkTexture(mLeftEyeTexture, mLeftEye);
    UpdateEyeOnFaceTexture(mLeftEye, mLeftEyeTexture, face->leftEyeOffset, face->leftEyeBias);
    MatchWorkTexture(mRightEyeTexture, mRightEye);
    UpdateEyeOnFaceTexture(mRightEye, mRightEyeTexture, face->rightEyeOffset, face->rightEyeBias);
    if(mEyelids != nullptr)
    {
        Texture::BlendPixels(*mEyelids, *mFaceTexture, PixelOffset(face->eyelidsOffset.x), PixelOffset(face->eyelidsOffset.y));
    }
    if(mForehead != nullptr)
    {
        Texture::BlendPixels(*mForehead, *mFaceTexture, PixelOffset(face->foreheadOffset.x), PixelOffset(face->foreheadOffset.y));
    }
    mFaceTexture->UploadToGPU();
}

void FaceController::DownsampleEyeTexture(Texture* eye, Texture* target, const Vector2& offset)
{
    if(eye == nullptr || target == nullptr || eye->GetPixelData() == nullptr || target->GetPixelData() == nullptr)
    {
        return;
    }
    // The resampler writes the eye's channel count into the target: it must hold that many.
    const int channels = eye->GetBytesPerPixel();
    // An eye without width or height would also mean dividing by zero in the scales below.
    if(target->GetBytesPerPixel() != channels || eye->GetWidth() == 0 || eye->GetHeight() == 0)
    {
        return;
    }
    const int eyeWidth = static_cast<int>(eye->GetWidth());
    const int eyeHeight = static_cast<int>(eye->GetHeight());
    const int targetWidth = static_cast<int>(target->GetWidth());
    const int targetHeight = static_cast<int>(target->GetHeight());
    // The scales fit the whole eye to the target: 56 pixels onto 28 gives 0.5. The offsets slide
    // the picture by fractions of a pixel, so small eye movements stay smooth. Strides of 0 mean
    // tightly packed rows, and clamped edges repeat the border pixels where the shift reaches past
    // them.
    stbir_resize_subpixel(eye->GetPixelData(), eyeWidth, eyeHeight, 0,
                          target->GetPixelData(), targetWidth, targetHeight, 0,
                          STBIR_TYPE_UINT8, channels, STBIR_ALPHA_CHANNEL_NONE, 0,
                          STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP,
                          STBIR_FILTER_CATMULLROM, STBIR_FILTER_CATMULLROM,
                          STBIR_COLORSPACE_LINEAR, nullptr,
                          static_cast<float>(targetWidth) / eyeWidth, static_cast<float>(targetHeight) / eyeHeight,
                          std::clamp(offset.x, -1.0f, 1.0f), std::clamp(offset.y, -1.0f, 1.0f));
    // The resampler wrote through the raw pointer, so the texture must be told that its pixels
    // changed.
    target->AddDirtyFlags(Texture::DirtyFlags::Pixels);
}

void FaceController::UpdateEyeOnFaceTexture(Texture* eye, Texture* work, const Vector2& offset, const Vector2& bias)
{
    if(eye == nullptr || work == nullptr || mFaceTexture == nullptr)
    {
        return;
    }
    // MatchWorkTexture only builds textures of three or four bytes per pixel, so an eye of another
    // depth still differs here and is not drawn.
    if(work->GetBytesPerPixel() != eye->GetBytesPerPixel())
    {
        return;
    }
    // A bias of (0.25, 0.25) with a jitter of (0.1, 0) gives a shift of (0.35, 0.75).
    const Vector2 shift(std::clamp(0.5f - bias.x + mEyeJitterOffset.x, -1.0f, 1.0f),
                        std::clamp(1.0f - bias.y + mEyeJitterOffset.y, -1.0f, 1.0f));
    DownsampleEyeTexture(eye, work, shift);

    uint32_t height = work->GetHeight();
    if(mEyelids != nullptr)
    {
        // Eye rows beyond the height of the eyelids are left out: 20 work rows with eyelids 17
        // high draw 17.
        height = std::min(height, mEyelids->GetHeight());
    }
    // The shift above stops at 1, so a bias of -2 or less also moves the place where the eye is
    // drawn. With an offset of 50, a bias of -2 leaves 50 and -3.5 gives 48.5, which PixelOffset
    // cuts to 48.
    const float x = offset.x + (bias.x <= -2.0f ? bias.x + 2.0f : 0.0f);
    Texture::BlendPixels(*work, 0, 0, work->GetWidth(), height, *mFaceTexture, PixelOffset(x), PixelOffset(offset.y));
}
