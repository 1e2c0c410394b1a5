/*
 * Carries out the actions that an animation's frames list: starting model animations and sounds,
 * moving the camera, and changing faces, captions, dialogue and model appearance. Nodes hold
 * names, and in some cases loaded assets, and look up their scene object, actor or face afresh on
 * each call, so a target that is absent makes the node do nothing. Play receives the running
 * animation's state, while many Sample overrides simply call Play with null, so those Play bodies
 * must work without a state. Nodes also share state through the global managers: a speaker set by
 * one node is read by a later caption node.
 */
#include "AnimationNodes.h"

#include <cstdio>
#include <sstream>

#include "ActionManager.h"
#include "Animation.h"
#include "Animator.h"
#include "AssetManager.h"
#include "AudioManager.h"
#include "CharacterConfig.h"
#include "DialogueManager.h"
#include "FaceConfig.h"
#include "FaceController.h"
#include "FootstepManager.h"
#include "Material.h"
#include "Matrix4.h"
#include "MeshRenderer.h"
#include "RQ3UI.h"
#include "RQActor.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SoundtrackPlayer.h"
#include "StringUtil.h"
#include "Texture.h"
#include "VertexAnimation.h"
#include "VertexAnimator.h"

namespace
{
    // Pi divided by 180, so 180 degrees becomes about 3.14159 radians.
    constexpr float kDegreesToRadians = 0.017453292f;

    // May be null, so callers test the result or go through the lookup helpers below, which do.
    Scene* CurrentScene()
    {
        return gSceneManager.GetScene();
    }

    RQObject* SceneObject(const std::string& modelName)
    {
        Scene* scene = CurrentScene();
        return scene != nullptr ? scene->GetSceneObjectByModelName(modelName) : nullptr;
    }

    RQActor* Character(const std::string& noun)
    {
        Scene* scene = CurrentScene();
        return scene != nullptr ? scene->GetActorByNoun(noun) : nullptr;
    }

    // Null at any missing step: no scene, no such actor, or an actor without a face controller.
    // Callers need only this one test.
    FaceController* Face(const std::string& noun)
    {
        RQActor* actor = Character(noun);
        return actor != nullptr ? actor->mFaceController : nullptr;
    }

    // The asset scope of the playing animation, for what its nodes load.
    AssetScope PlayingScope(const AnimationState* state)
    {
        // Falls back to scene scope when there is no state or the state names no animation.
        return state != nullptr && state->params.animation != nullptr ? state->params.animation->GetScope() : AssetScope::Scene;
    }

    // Shared by the footstep and footscuff nodes. The sound depends on both the actor's shoe type
    // and the floor texture under the actor, and it is dropped, not postponed, while an action is
    // being skipped.
    void PlayFootSound(const std::string& noun, bool scuff)
    {
        if(gActionManager.IsSkippingCurrentAction())
        {
            return;
        }
        RQActor* actor = Character(noun);
        if(actor == nullptr)
        {
            return;
        }
        // An actor with no known floor texture sounds as if walking on "carpet1".
        const std::string floor = actor->mFloorTexture != nullptr ? actor->mFloorTexture->GetNameNoExtension() : "carpet1";
        Audio* audio = scuff ? gFootstepManager.GetFootscuff(actor->GetShoeType(), floor)
                             : gFootstepManager.GetFootstep(actor->GetShoeType(), floor);
        if(audio == nullptr)
        {
            return;
        }
        PlayAudioParams params;
        params.audio = audio;
        params.audioType = AudioType::SFX;
        params.volume = 1.0f;
        params.is3D = true;
        // The position is read once here, when the sound starts.
        params.position = actor->GetTransform()->GetWorldPosition();
        params.minDist = 60.0f;
        params.maxDist = 800.0f;
        gAudioManager.Play(params);
    }
}

// Vertex animations

Vector3 VertexAnimNode::CalcAbsolutePosition() const
{
    // The offset is given in the node's own frame, so it is turned about the Y axis by the heading
    // before being added. With position (100, 0, 50), heading 180 and offset (10, 5, 0), the
    // offset turns into (-10, 5, 0) and the result is (90, 5, 50).
    return absolutePosition + Matrix4::MakeRotateY(absoluteHeading * kDegreesToRadians).TransformVector(offset);
}

// Builds the start parameters from the playing animation and hands them to the model's scene
// object. Placement is settled in order: an absolute node without a requested parent uses its own
// position; otherwise, unless the request forbids parents, one is taken from the request or found
// through the animation's name.
void VertexAnimNode::Play(AnimationState* state)
{
    if(state == nullptr || state->params.animation == nullptr || vertexAnimation == nullptr)
    {
        return;
    }
    Scene* scene = CurrentScene();
    RQObject* object = SceneObject(vertexAnimation->GetModelName());
    // This test also covers a missing scene, since the lookup returns null then; the use of scene
    // further down relies on it.
    if(object == nullptr)
    {
        return;
    }
    const AnimParams& request = state->params;
    Animation* playing = request.animation;

    VertexAnimParams params;
    params.vertexAnimation = vertexAnimation;
    params.framesPerSecond = playing->GetFramesPerSecond();
    params.startTime = state->timer;
    // For example, a node on frame 10 run when playback is already at frame 25, at 15 frames per
    // second, starts (25 - 10) / 15 = 1 second further in. The cast to float keeps fractions of a
    // second.
    if(state->executingFrame < state->currentFrame)
    {
        // Caught up late: start as far in as the animation is past this node's frame.
        params.startTime += static_cast<float>(state->currentFrame - state->executingFrame) /
                            static_cast<float>(params.framesPerSecond);
    }
    // Stays None unless the node is placed absolutely below.
    params.absoluteHeading = Heading::None;
    // A parent in the request takes precedence over the node's absolute placement, which is then
    // ignored even if noParent is set.
    if(absolute && request.parent == nullptr)
    {
        params.absolute = true;
        params.absolutePosition = CalcAbsolutePosition();
        // The offset heading is taken away from the absolute one: 90 and 30 give 60 degrees.
        params.absoluteHeading = Heading::FromDegrees(absoluteHeading - offsetHeading);
    }
    else if(!request.noParent)
    {
        if(request.parent == nullptr)
        {
            // An animation named after a model moves its props with that model.
            RQObject* owner = scene->GetSceneObjectByModelName(playing->GetName().substr(0, 3));
            // The owner is looked up by the first three characters of the animation's name. It
            // must differ from the object being animated, or the model would become its own
            // parent.
            if(owner != nullptr && owner != object && owner->GetMeshRenderer() != nullptr)
            {
                params.parent = owner->GetMeshRenderer()->GetOwner();
            }
        }
        else if(request.parent != object && !StringUtil::StartsWithIgnoreCase(object->GetName(), "dor"))
        {
            params.parent = request.parent;
        }
    }
    // An absolute placement allows movement even when the request does not.
    params.allowMove = request.allowMove || params.absolute;
    params.fromAutoscript = request.fromAutoscript;
    object->StartAnimation(params);
}

// Finds the object again by model name instead of remembering the one Play used, so nothing is
// stopped if the current scene has no such model.
void VertexAnimNode::Stop()
{
    if(vertexAnimation == nullptr)
    {
        return;
    }
    if(RQObject* object = SceneObject(vertexAnimation->GetModelName()))
    {
        object->StopAnimation(vertexAnimation);
    }
}

// Poses the model at the given frame with no animation state at hand, so no parent is considered
// and an absolute node always uses its own placement.
void VertexAnimNode::Sample(int frame)
{
    if(vertexAnimation == nullptr)
    {
        return;
    }
    RQObject* object = SceneObject(vertexAnimation->GetModelName());
    if(object == nullptr)
    {
        return;
    }
    VertexAnimParams params;
    params.vertexAnimation = vertexAnimation;
    // No playing animation is available to ask for a rate; 15 equals
    // Animation::kDefaultFramesPerSecond.
    params.framesPerSecond = 15;
    params.startTime = 0.0f;
    if(absolute)
    {
        params.absolute = true;
        params.absolutePosition = CalcAbsolutePosition();
        params.absoluteHeading = Heading::FromDegrees(absoluteHeading - offsetHeading);
    }
    params.allowMove = absolute;
    object->SampleAnimation(params, frame);
}

// A node without a vertex animation matches no model.
bool VertexAnimNode::AppliesToModel(const std::string& modelName)
{
    return vertexAnimation != nullptr && StringUtil::EqualsIgnoreCase(vertexAnimation->GetModelName(), modelName);
}

// Sounds

void SoundAnimNode::Play(AnimationState* state)
{
    // While an action is being skipped the sound is dropped, so it does not play later either.
    if(gActionManager.IsSkippingCurrentAction() || audio == nullptr)
    {
        return;
    }
    PlayAudioParams params;
    params.audio = audio;
    // Without a state the type is whichever AudioType has the value 0.
    params.audioType = static_cast<AudioType>(state != nullptr ? state->params.audioType : 0);
    // Turns percent into a fraction: 75 becomes 0.75.
    params.volume = static_cast<float>(volume) * 0.01f;
    params.loopCount = 0;
    params.is3D = is3D;
    if(is3D)
    {
        params.position = position;
        // A named model's position replaces the fixed one; if the scene lacks that model, the
        // fixed position stays in use.
        if(!modelName.empty())
        {
            if(RQObject* object = SceneObject(modelName))
            {
                params.position = object->GetAudioPosition();
            }
        }
        params.minDist = minDistance;
        params.maxDist = maxDistance;
    }
    gAudioManager.Play(params);
}

void FootstepAnimNode::Play(AnimationState*)
{
    PlayFootSound(actorNoun, false);
}

void FootscuffAnimNode::Play(AnimationState*)
{
    PlayFootSound(actorNoun, true);
}

void PlaySoundtrackAnimNode::Play(AnimationState*)
{
    Scene* scene = CurrentScene();
    SoundtrackPlayer* player = scene != nullptr ? scene->GetSoundtrackPlayer() : nullptr;
    if(player == nullptr)
    {
        return;
    }
    // Loaded for the scene rather than with the playing animation's scope, unlike the face
    // textures below.
    if(Soundtrack* soundtrack = gAssetManager.LoadSoundtrack(soundtrackName, AssetScope::Scene))
    {
        player->Play(soundtrack, tbs);
    }
}

void StopSoundtrackAnimNode::Play(AnimationState*)
{
    Scene* scene = CurrentScene();
    SoundtrackPlayer* player = scene != nullptr ? scene->GetSoundtrackPlayer() : nullptr;
    if(player == nullptr)
    {
        return;
    }
    // An empty name selects every soundtrack; note that the two calls pass different flags.
    if(soundtrackName.empty())
    {
        player->StopAll(false);
    }
    else
    {
        player->Stop(soundtrackName, true);
    }
}

// Camera

void CameraAnimNode::Play(AnimationState*)
{
    Scene* scene = CurrentScene();
    if(scene == nullptr)
    {
        return;
    }
    if(glide)
    {
        scene->GlideToCameraPosition(cameraName, nullptr);
    }
    else
    {
        scene->SetCameraPosition(cameraName);
    }
}

// Play does not use its state, so sampling moves the camera just as playing does, including the
// glide.
void CameraAnimNode::Sample(int)
{
    Play(nullptr);
}

// Faces

void LipSyncAnimNode::Play(AnimationState* state)
{
    // Sampling has no playing animation whose scope the texture would take.
    if(state == nullptr)
    {
        return;
    }
    RQActor* actor = Character(actorNoun);
    // Each pointer is tested before the next is followed; the texture name below needs the face
    // configuration.
    if(actor == nullptr || actor->mFaceController == nullptr || actor->mCharConfig == nullptr ||
       actor->mCharConfig->faceConfig == nullptr)
    {
        return;
    }
    // The name joins the actor's face identifier and the mouth name, so identifier "abc" and mouth
    // "m01" give "abc_m01". One mouth name can thus serve different actors.
    const std::string name = actor->mCharConfig->faceConfig->identifier + "_" + mouthName;
    if(Texture* texture = gAssetManager.LoadTexture(name, PlayingScope(state)))
    {
        actor->mFaceController->SetMouth(texture);
    }
}

void LipSyncAnimNode::Sample(int)
{
    // Nothing: the mouth texture belongs to a playing animation.
}

void FaceTexAnimNode::Play(AnimationState* state)
{
    if(state == nullptr)
    {
        return;
    }
    FaceController* face = Face(actorNoun);
    if(face == nullptr)
    {
        return;
    }
    // If the texture cannot be loaded, the face keeps what it shows.
    if(Texture* texture = gAssetManager.LoadTexture(textureName, PlayingScope(state)))
    {
        face->Set(static_cast<FaceElement>(faceElement), texture);
    }
}

void FaceTexAnimNode::Sample(int)
{
    // Nothing: the face texture belongs to a playing animation.
}

void UnFaceTexAnimNode::Play(AnimationState*)
{
    if(FaceController* face = Face(actorNoun))
    {
        face->Clear(static_cast<FaceElement>(faceElement));
    }
}

// Clearing loads no texture and so needs no scope, which lets it run when sampled although setting
// a face texture does not.
void UnFaceTexAnimNode::Sample(int)
{
    Play(nullptr);
}

void GlanceAnimNode::Play(AnimationState*)
{
    std::ostringstream text;
    text << position;
    printf("%s GLANCE AT %s\n", actorNoun.c_str(), text.str().c_str());
}

void GlanceAnimNode::Sample(int)
{
    Play(nullptr);
}

void MoodAnimNode::Play(AnimationState*)
{
    if(FaceController* face = Face(actorNoun))
    {
        face->SetMood(moodName);
    }
}

void MoodAnimNode::Sample(int)
{
    Play(nullptr);
}

void ExpressionAnimNode::Play(AnimationState*)
{
    if(FaceController* face = Face(actorNoun))
    {
        face->DoExpression(expressionName);
    }
}

void ExpressionAnimNode::Sample(int)
{
    Play(nullptr);
}

// Dialogue and captions

void SpeakerAnimNode::Play(AnimationState*)
{
    gDialogueManager.SetSpeaker(speakerNoun);
}

void SpeakerAnimNode::Sample(int)
{
    Play(nullptr);
}

// Takes the speaker as it stands at this moment, so a node that sets the speaker must run before
// this one.
void CaptionAnimNode::Play(AnimationState*)
{
    gRQ3UI.AddCaption(caption, gDialogueManager.GetSpeaker());
}

void CaptionAnimNode::Sample(int)
{
    Play(nullptr);
}

// Carries its own speaker, so it neither reads nor changes the one the dialogue manager holds.
void SpeakerCaptionAnimNode::Play(AnimationState* state)
{
    gRQ3UI.AddCaption(caption, speakerNoun);
    // Sampled captions have no rate to time them by and stay until the next one is finished.
    if(state != nullptr && state->params.animation != nullptr)
    {
        const int framesPerSecond = state->params.animation->GetFramesPerSecond();
        // The caption's time is the node's span in seconds: from frame 15 to frame 45 at 15 frames
        // per second gives 30 / 15 = 2.
        gRQ3UI.FinishCaption(static_cast<float>(endFrame - frameNumber) / static_cast<float>(framesPerSecond));
    }
}

void SpeakerCaptionAnimNode::Sample(int)
{
    Play(nullptr);
}

// Moves the dialogue on and finishes the current caption with a time of one second. No state is
// needed, so sampling triggers the cue as well.
void DialogueCueAnimNode::Play(AnimationState*)
{
    gDialogueManager.TriggerDialogueCue();
    gRQ3UI.FinishCaption(1.0f);
}

void DialogueCueAnimNode::Sample(int)
{
    Play(nullptr);
}

void DialogueAnimNode::Play(AnimationState*)
{
    gDialogueManager.StartDialogue(dialogueId, 1, false, nullptr);
}

void DialogueAnimNode::Sample(int)
{
    Play(nullptr);
}

// Scene and model appearance

void SceneTextureAnimNode::Play(AnimationState*)
{
    Scene* scene = CurrentScene();
    if(scene == nullptr)
    {
        return;
    }
    if(Texture* texture = gAssetManager.LoadSceneTexture(textureName, AssetScope::Scene))
    {
        scene->ApplyTextureToSceneModel(sceneModelName, texture);
    }
}

void SceneTextureAnimNode::Sample(int)
{
    Play(nullptr);
}

void SceneModelVisibilityAnimNode::Play(AnimationState*)
{
    if(Scene* scene = CurrentScene())
    {
        scene->SetSceneModelVisibility(sceneModelName, visible);
    }
}

void SceneModelVisibilityAnimNode::Sample(int)
{
    Play(nullptr);
}

// Changes one submesh and those directly after it that show the same texture. With textures A, A,
// B, A and a start at submesh 0, submeshes 0 and 1 change, the walk ends at 2, and 3 keeps A.
void ModelTextureAnimNode::Play(AnimationState*)
{
    RQObject* object = SceneObject(modelName);
    MeshRenderer* renderer = object != nullptr ? object->GetMeshRenderer() : nullptr;
    if(renderer == nullptr)
    {
        return;
    }
    Material* material = renderer->GetMaterial(meshIndex, submeshIndex);
    if(material == nullptr)
    {
        return;
    }
    // The swap covers the run of following submeshes that shared the first one's texture.
    Texture* first = material->GetTexture("uDiffuse");
    // Must come after the old texture is remembered, and the loop must compare with that copy,
    // because the first pass already replaces the texture on the starting submesh.
    Texture* texture = gAssetManager.LoadSceneTexture(textureName, AssetScope::Scene);
    // Ends at the first different texture or when there is no further material. If the new texture
    // failed to load, the loop runs through without changing anything.
    for(int i = submeshIndex; material != nullptr && material->GetTexture("uDiffuse") == first;)
    {
        if(texture != nullptr)
        {
            material->SetTexture("uDiffuse", texture);
        }
        material = renderer->GetMaterial(meshIndex, ++i);
    }
}

void ModelTextureAnimNode::Sample(int)
{
    Play(nullptr);
}

bool ModelTextureAnimNode::AppliesToModel(const std::string& name)
{
    return StringUtil::EqualsIgnoreCase(modelName, name);
}

void ModelVisibilityAnimNode::Play(AnimationState*)
{
    RQObject* object = SceneObject(modelName);
    MeshRenderer* renderer = object != nullptr ? object->GetMeshRenderer() : nullptr;
    // A model without a mesh renderer is left alone, even when the whole object is to be switched.
    // Past this test object is known to be non-null.
    if(renderer == nullptr)
    {
        return;
    }
    // Both indices must be set to address a single submesh; mesh 2 with submesh -1 switches the
    // whole object on or off.
    if(meshIndex >= 0 && submeshIndex >= 0)
    {
        renderer->SetVisibility(meshIndex, submeshIndex, visible);
    }
    else
    {
        object->SetActive(visible);
    }
}

void ModelVisibilityAnimNode::Sample(int)
{
    Play(nullptr);
}

bool ModelVisibilityAnimNode::AppliesToModel(const std::string& name)
{
    return StringUtil::EqualsIgnoreCase(modelName, name);
}
