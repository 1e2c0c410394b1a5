/*
 * Drives a scene character built from a logical actor, a separate model actor holding the visible
 * meshes and a separate shadow quad. Placement flows both ways: explicit moves push the actor's
 * position and heading onto the model, while each late update pulls the actor to where the posed
 * meshes stand and face. Code that moves the actor must therefore move the model too, or the next
 * late update undoes it. Fidgets, animations and walks share the one model, so starting an
 * animation can stop a fidget or a walk. A saved position and rotation restore the actor after
 * animations that may not move it.
 */
#include "RQActor.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "ActionManager.h"
#include "Animation.h"
#include "AnimationNodes.h"
#include "Animator.h"
#include "AssetManager.h"
#include "CharacterConfig.h"
#include "CharacterManager.h"
#include "FaceController.h"
#include "Material.h"
#include "Mesh.h"
#include "Model.h"
#include "MeshRenderer.h"
#include "PersistState.h"
#include "Renderer.h"
#include "RQProp.h"
#include "Scene.h"
#include "SceneData.h"
#include "SceneInitFile.h"
#include "SceneManager.h"
#include "StringUtil.h"
#include "Submesh.h"
#include "Texture.h"
#include "Timeblock.h"
#include "Vector4.h"
#include "VertexAnimation.h"
#include "VertexAnimator.h"
#include "Walker.h"
#include "ZEL.h"
#include "ZelPlayer.h"

TYPEINFO_INIT(RQActor, RQObject, 33);

const std::string RQActor::defaultShoeType = "Male Leather";

void RQActor::InitTypeInfo()
{
}

namespace
{
    // Null while no scene is loaded, so callers that can run without one check the result.
    Animator* SceneAnimator()
    {
        Scene* scene = gSceneManager.GetScene();
        return scene != nullptr ? scene->GetAnimator() : nullptr;
    }

    // Normalised (sin h, 0, cos h).
    Vector3 HeadingDirection(const Heading& heading)
    {
        const float radians = heading.ToRadians();
        return Vector3::Normalize(Vector3(std::sin(radians), 0.0f, std::cos(radians)));
    }

    // The signed angle about +Y that turns from onto to.
    float SignedAngle(const Vector3& from, const Vector3& to)
    {
        // Rounding can push the dot product of two equal unit vectors slightly above 1, where acos
        // would return NaN; the clamp prevents that.
        const float angle = std::acos(std::clamp(Vector3::Dot(from, to), -1.0f, 1.0f));
        return Vector3::Cross(from, to).y < 0.0f ? -angle : angle;
    }

    // Matrices here act on column vectors, so the translation sits in the fourth column.
    Vector3 Translation(const Matrix4& matrix)
    {
        return Vector3(matrix(0, 3), matrix(1, 3), matrix(2, 3));
    }

    bool IsZero(const Vector3& v)
    {
        return v == Vector3::Zero;
    }
}

// A null entry or one without a model gives an empty name, and the character configuration is
// still looked up under that name. The configuration must be set before the face controller and
// walker receive it below.
RQActor::RQActor(const SceneActor* entry) : RQObject()
{
    mSceneActor = entry;
    Model* model = nullptr;
    if(entry != nullptr)
    {
        mNoun = entry->noun;
        model = entry->model;
    }
    mMeshRenderer = nullptr;
    const std::string name = model != nullptr ? model->GetNameNoExtension() : std::string();
    SetName(name);
    mCharConfig = &gCharacterManager.GetCharacterConfig(name);

    // The model is its own actor, not a component of this one, because its origin need not lie at
    // the character's feet and it has to be shifted and turned independently.
    mModelActor = new Actor(name + "_Model");
    mMeshRenderer = mModelActor->AddComponent<MeshRenderer>();
    if(Shader* lit = gAssetManager.GetShader("LitTexture"))
    {
        mMeshRenderer->SetShader(lit);
    }
    mMeshRenderer->SetModel(model);
    mVertexAnimator = mModelActor->AddComponent<VertexAnimator>();

    mZelPlayer = AddComponent<ZelPlayer>();
    mFaceController = AddComponent<FaceController>();
    mFaceController->SetCharacterConfig(*mCharConfig);
    mWalker = AddComponent<Walker>();
    mWalker->SetCharacterConfig(*mCharConfig);

    mShadowActor = new Actor(name + "_Shadow");
    // A quarter turn about X lays the quad flat, so its local y runs along the floor's z.
    // OnLateUpdate relies on this when it scales the quad.
    mShadowActor->GetTransform()->SetRotation(Quaternion(Vector3::UnitX, 1.5707964f));
    mShadowActor->GetTransform()->SetScale(Vector3(30.0f, 30.0f, 0.0f));
    MeshRenderer* shadowRenderer = mShadowActor->AddComponent<MeshRenderer>();
    shadowRenderer->SetMesh(quad);
    Material shadowMaterial(gAssetManager.GetShader("LightmapTexture"));
    shadowMaterial.SetTexture("uDiffuse", &Texture::White);
    shadowMaterial.SetTexture("uLightmap", gAssetManager.LoadSceneTexture("SHADOW.BMP", AssetScope::Global));
    shadowMaterial.SetVector4("uLightmapScaleOffset", Vector4(1.0f, 1.0f, 1.0f, 1.0f));
    shadowMaterial.SetFloat("uLightmapMultiplier", 2.1f);
    // Multiplied into the floor in the translucent pass rather than painted over it: where
    // the shadow art is mid-grey (one once multiplied) the floor shows unchanged, so a
    // round, fading patch of shade darkens it and the quad's corners leave no mark.
    shadowMaterial.SetTranslucent(true);
    shadowRenderer->SetMaterial(0, shadowMaterial);
}

// The last entry in list order whose timeblock has been reached wins. With Default, T1 and T2
// listed and the time between T1 and T2, the Default animation is taken first, T1 replaces it and
// T2 is passed over. The result is null when nothing applies.
Animation* RQActor::ChooseClothesAnimation(const CharacterConfig& config, const Timeblock& timeblock)
{
    Animation* chosen = nullptr;
    bool taken = false;
    for(const CharacterClothes& clothes : config.clothesAnims)
    {
        // An empty timeblock ends the list, so entries after it are not looked at.
        if(clothes.timeblock.empty())
        {
            break;
        }
        if(StringUtil::EqualsIgnoreCase(clothes.timeblock, "Default"))
        {
            // A flag is kept apart from the pointer because a matched entry may hold a null
            // animation and must still keep a later Default from replacing it.
            if(!taken)
            {
                chosen = clothes.animation;
                taken = true;
            }
        }
        else if(timeblock >= Timeblock(clothes.timeblock))
        {
            chosen = clothes.animation;
            taken = true;
        }
    }
    return chosen;
}

void RQActor::Init(const SceneData& data)
{
    Animator* animator = SceneAnimator();
    if(animator != nullptr)
    {
        // Posing comes before placement, because placing the model measures its hip and shoes as
        // they are posed at that moment.
        animator->Sample(mCharConfig->walkStartAnim, 0);
    }

    Scene* scene = gSceneManager.GetScene();
    if(mSceneActor != nullptr && !mSceneActor->position.empty() && scene != nullptr)
    {
        if(const ScenePosition* position = scene->GetPosition(mSceneActor->position))
        {
            // Position goes first and heading last: SetHeading turns the model around the actor's
            // position, so the model's feet must already be there to stay in place.
            GetTransform()->SetPosition(position->position);
            mSavedPosition = position->position;
            SetModelPositionToActorPosition();
            RefreshFloorInfo();
            SetHeading(position->heading);
        }
    }

    mIdleFidget = mSceneActor != nullptr ? mSceneActor->idle : nullptr;
    // Each check acts only if that fidget is the active one, so filling the three slots does not
    // by itself start a fidget on a character that has none running.
    CheckUpdateActiveFidget(Idle);
    mTalkFidget = mSceneActor != nullptr ? mSceneActor->talk : nullptr;
    CheckUpdateActiveFidget(Talk);
    mListenFidget = mSceneActor != nullptr ? mSceneActor->listen : nullptr;
    CheckUpdateActiveFidget(Listen);

    SetActive(mSceneActor == nullptr || !mSceneActor->hidden);
    mWalker->SetWalkerBoundary(data.GetWalkerBoundary());

    Animation* clothes = ChooseClothesAnimation(*mCharConfig, data.GetTimeblock());
    if(clothes != nullptr && animator != nullptr)
    {
        animator->Start(clothes, nullptr);
    }

    const Vector4 lightPosition(data.GetGeneralSettings().lightPosition, 1.0f);
    for(Material& material : mMeshRenderer->GetMaterials())
    {
        material.SetVector4("uLightPos", lightPosition);
    }

    Animation* initAnim = mSceneActor != nullptr ? mSceneActor->initAnim : nullptr;
    if(initAnim != nullptr)
    {
        const std::string initName = initAnim->GetName();
        const std::string fragment = "CRNSITGNRIC";
        // The fragment is searched without regard to case anywhere in the animation's name, and
        // for this one character a match swaps in another opening animation.
        if(StringUtil::EqualsIgnoreCase(GetName(), "CRN") &&
           std::search(initName.begin(), initName.end(), fragment.begin(), fragment.end(), StringUtil::iequal()) != initName.end())
        {
            initAnim = gAssetManager.LoadAnimation("CrnDinFig01", AssetScope::Scene);
        }
        if(animator != nullptr)
        {
            // Passing the model name limits the sample to this character, so other models in the
            // same animation keep their pose.
            animator->Sample(initAnim, 0, mMeshRenderer->GetModelName());
        }
    }
    else if(GetName() != "WEV" && mActiveFidget != Idle && mIdleFidget != nullptr)
    {
        SetModelRotationToActorRotation();
        mZelPlayer->Play(mIdleFidget);
        mActiveFidget = Idle;
    }
    // Sampling may have left the feet somewhere other than the scene position, so the actor is
    // taken from the model as the last step.
    SyncActorToModelPositionAndRotation();
}

// Repeats the placement part of Init for a character already in the scene, then stops whatever
// vertex animation is playing and returns to the first frame of the walk start. A null position
// leaves everything unchanged.
void RQActor::InitPosition(const ScenePosition* position)
{
    if(position == nullptr)
    {
        return;
    }
    GetTransform()->SetPosition(position->position);
    mSavedPosition = position->position;
    SetModelPositionToActorPosition();
    RefreshFloorInfo();
    SetHeading(position->heading);
    SnapToFloor();
    mVertexAnimator->Stop(nullptr);
    if(Animator* animator = SceneAnimator())
    {
        animator->Sample(mCharConfig->walkStartAnim, 0);
    }
}

bool RQActor::GetMeshToWorld(int meshIndex, Matrix4& meshToWorld) const
{
    Mesh* mesh = mMeshRenderer != nullptr ? mMeshRenderer->GetMesh(meshIndex) : nullptr;
    if(mesh == nullptr)
    {
        return false;
    }
    // Applied right to left: mesh space to model space, then model space to the world.
    meshToWorld = mModelActor->GetTransform()->GetLocalToWorldMatrix() * mesh->GetMeshToLocalMatrix();
    return true;
}

bool RQActor::GetAxesPoint(const CharacterAxes& axes, Vector3& point) const
{
    Matrix4 meshToWorld;
    // Negative indices are rejected here because the casts below would turn them into large
    // unsigned values.
    if(!GetMeshToWorld(axes.meshIndex, meshToWorld) || axes.groupIndex < 0 || axes.pointIndex < 0)
    {
        return false;
    }
    Submesh* submesh = mMeshRenderer->GetMesh(axes.meshIndex)->GetSubmesh(static_cast<size_t>(axes.groupIndex));
    if(submesh == nullptr || static_cast<unsigned int>(axes.pointIndex) >= submesh->GetVertexCount())
    {
        return false;
    }
    point = meshToWorld.TransformPoint(submesh->GetVertexPosition(axes.pointIndex));
    return true;
}

bool RQActor::GetMeshOrigin(int meshIndex, Vector3& origin) const
{
    Matrix4 meshToWorld;
    if(!GetMeshToWorld(meshIndex, meshToWorld))
    {
        return false;
    }
    origin = Translation(meshToWorld);
    return true;
}

// Combines the hip's x and z with the height of the lower shoe less the sole thickness. Shoes at y
// 3 and 5 with a thickness of 1 give a floor height of 2, so a raised foot does not lift the
// character.
Vector3 RQActor::GetModelFloorAndShoePositions(Vector3& leftShoe, Vector3& rightShoe) const
{
    Vector3 hip;
    if(mModelActor == nullptr || !GetAxesPoint(mCharConfig->hipAxes, hip) ||
       !GetAxesPoint(mCharConfig->leftShoeAxes, leftShoe) || !GetAxesPoint(mCharConfig->rightShoeAxes, rightShoe))
    {
        // Nothing to measure: the character stands where it is.
        const Vector3 position = GetTransform() != nullptr ? GetTransform()->GetLocalPosition() : Vector3::Zero;
        leftShoe = position;
        rightShoe = position;
        return position;
    }
    return Vector3(hip.x, std::min(leftShoe.y, rightShoe.y) - mCharConfig->shoeThickness, hip.z);
}

Vector3 RQActor::GetFloorPosition() const
{
    Vector3 left;
    Vector3 right;
    return GetModelFloorAndShoePositions(left, right);
}

Vector3 RQActor::GetHeadPosition() const
{
    Matrix4 meshToWorld;
    if(mModelActor != nullptr && GetMeshToWorld(mCharConfig->headMeshIndex, meshToWorld))
    {
        const AABB& bounds = mMeshRenderer->GetMesh(mCharConfig->headMeshIndex)->GetAABB();
        // The centre is found in mesh space and then transformed, so it follows the head's current
        // pose. The fallback below puts the point one walker height above the feet.
        return meshToWorld.TransformPoint(bounds.min + (bounds.max - bounds.min) * 0.5f);
    }
    return GetFloorPosition() + Vector3(0.0f, mCharConfig->walkerHeight, 0.0f);
}

// Yields a raw direction that may be tilted and of any length; GetModelFacingDirection flattens
// and normalises it. False means the meshes needed for the measurement are not there.
bool RQActor::MeasureFacing(Vector3& direction) const
{
    if(mModelActor == nullptr)
    {
        return false;
    }
    const std::string& name = GetName();
    if(mDirectionProp != nullptr)
    {
        Walker* walker = mWalker;
        const bool animating = mDirectionProp->GetVertexAnimator() != nullptr && mDirectionProp->GetVertexAnimator()->IsPlaying();
        // A turn on the spot does not count as walking, so during one the direction comes from hip
        // and shoes unless the prop itself is animating.
        const bool walking = walker != nullptr && walker->IsWalking() && walker->GetCurrentWalkOp() != Walker::WalkOp::TurnToFaceDir;
        if(animating || walking)
        {
            MeshRenderer* renderer = mDirectionProp->GetMeshRenderer();
            Mesh* mesh = renderer != nullptr ? renderer->GetMesh(0) : nullptr;
            Submesh* submesh = mesh != nullptr ? mesh->GetSubmesh(0) : nullptr;
            if(submesh == nullptr || submesh->GetVertexCount() < 3)
            {
                return false;
            }
            const Matrix4 meshToWorld = mDirectionProp->GetTransform()->GetLocalToWorldMatrix() * mesh->GetMeshToLocalMatrix();
            const Vector3 p0 = meshToWorld.TransformPoint(submesh->GetVertexPosition(0));
            const Vector3 p1 = meshToWorld.TransformPoint(submesh->GetVertexPosition(1));
            const Vector3 p2 = meshToWorld.TransformPoint(submesh->GetVertexPosition(2));
            // The prop's first three vertices form an arrow: the direction runs from the middle of
            // one edge to the opposite vertex. That tip is vertex 2 for these two models and
            // vertex 0 for the others.
            if(StringUtil::EqualsIgnoreCase(name, "TUL") || StringUtil::EqualsIgnoreCase(name, "ZOR"))
            {
                direction = p2 - (p0 + p1) * 0.5f;
            }
            else
            {
                direction = p0 - (p1 + p2) * 0.5f;
            }
            return true;
        }
        Vector3 hip;
        Vector3 left;
        Vector3 right;
        if(!GetMeshOrigin(mCharConfig->hipAxes.meshIndex, hip) || !GetMeshOrigin(mCharConfig->leftShoeAxes.meshIndex, left) ||
           !GetMeshOrigin(mCharConfig->rightShoeAxes.meshIndex, right))
        {
            return false;
        }
        // The normal of the triangle through both shoes and the hip. With left at (-1,0,0), right
        // at (1,0,0) and hip at (0,3,0) the product is (0,0,6), which faces +Z. Swapping the
        // operands would face the character backwards.
        direction = Vector3::Cross(right - left, hip - left);
        // The direction model rests on the body while nothing moves it.
        Transform* propTransform = mDirectionProp->GetTransform();
        // Although the method is const, it moves the prop here, so asking for the facing direction
        // has a side effect on another actor.
        propTransform->SetPosition(mModelActor->GetTransform()->GetLocalPosition());
        propTransform->SetRotation(mModelActor->GetTransform()->GetLocalRotation());
        return true;
    }

    // This model's facing is the line from vertex 0 of the hip's group to the configured hip
    // vertex, rather than an axis of the hip mesh.
    if(StringUtil::EqualsIgnoreCase(name, "PYX"))
    {
        Vector3 hip;
        CharacterAxes first = mCharConfig->hipAxes;
        first.pointIndex = 0;
        Vector3 firstPoint;
        if(!GetAxesPoint(mCharConfig->hipAxes, hip) || !GetAxesPoint(first, firstPoint))
        {
            return false;
        }
        direction = hip - firstPoint;
        return true;
    }
    Matrix4 hipToWorld;
    if(!GetMeshToWorld(mCharConfig->hipAxes.meshIndex, hipToWorld))
    {
        return false;
    }
    // Column 1 is where the hip mesh's y axis points in the world. Facing runs against it, except
    // for the two models named below.
    const Vector3 yAxis(hipToWorld(0, 1), hipToWorld(1, 1), hipToWorld(2, 1));
    const bool upright = StringUtil::EqualsIgnoreCase(name, "SV2") || StringUtil::EqualsIgnoreCase(name, "TU2");
    direction = upright ? yAxis : -yAxis;
    return true;
}

Vector3 RQActor::GetModelFacingDirection() const
{
    // A forced direction is returned as it stands, so it must already be horizontal and normalised
    // for the angle calculations that use it.
    if(!IsZero(mForcedFacingDirection))
    {
        return mForcedFacingDirection;
    }
    Vector3 direction = Vector3::UnitZ;
    if(!MeasureFacing(direction))
    {
        return Vector3::UnitZ;
    }
    direction.y = 0.0f;
    // A model that gives no horizontal direction faces +Z.
    if(direction.GetLengthSq() < 1e-6f)
    {
        return Vector3::UnitZ;
    }
    return Vector3::Normalize(direction);
}

void RQActor::SetModelPositionToActorPosition()
{
    if(mModelActor == nullptr)
    {
        return;
    }
    // Shifts the model by the gap between actor and measured feet instead of copying the position.
    // With the actor at (10,0,5) and the feet at (8,1,5) the model moves by (2,-1,0), whatever its
    // own origin is.
    mModelActor->GetTransform()->Translate(GetTransform()->GetLocalPosition() - GetFloorPosition());
    if(mDirectionProp != nullptr)
    {
        mDirectionProp->GetTransform()->SetPosition(mModelActor->GetTransform()->GetLocalPosition());
    }
}

void RQActor::SetModelRotationToActorRotation()
{
    if(mModelActor == nullptr)
    {
        return;
    }
    const float angle = SignedAngle(GetModelFacingDirection(), HeadingDirection(GetHeading()));
    // The pivot is the actor's position, not the model's origin, so feet that are already on the
    // actor stay there while the body turns.
    mModelActor->GetTransform()->RotateAround(GetTransform()->GetLocalPosition(), Quaternion(Vector3::UnitY, angle));
    if(mDirectionProp != nullptr)
    {
        mDirectionProp->GetTransform()->SetRotation(mModelActor->GetTransform()->GetLocalRotation());
    }
}

// The reverse of the two methods above: the model stays put while the actor takes its floor point
// and turns by the angle from its own heading to the model's facing.
void RQActor::SyncActorToModelPositionAndRotation()
{
    if(mModelActor == nullptr)
    {
        return;
    }
    GetTransform()->SetPosition(GetFloorPosition());
    const float angle = SignedAngle(HeadingDirection(GetHeading()), GetModelFacingDirection());
    GetTransform()->Rotate(Vector3::UnitY, angle, Transform::Space::Local);
}

void RQActor::SetPosition(const Vector3& position)
{
    GetTransform()->SetPosition(position);
    // The saved copy is updated as well, or the end of an animation that may not move the actor
    // would send it back to the old place.
    mSavedPosition = position;
    SetModelPositionToActorPosition();
    RefreshFloorInfo();
}

void RQActor::SnapToFloor()
{
    // FLT_MAX marks that no floor was found under the actor, and the height is then left alone.
    if(mFloorHeight == FLT_MAX)
    {
        return;
    }
    Vector3 position = GetTransform()->GetLocalPosition();
    position.y = mFloorHeight + mCharConfig->shoeThickness;
    SetPosition(position);
    RefreshFloorInfo();
}

void RQActor::Rotate(float radians)
{
    GetTransform()->Rotate(Vector3::UnitY, radians, Transform::Space::Local);
    mSavedRotation = GetTransform()->GetLocalRotation();
    // Without this the next late update would read the model's old facing and turn the actor back.
    SetModelRotationToActorRotation();
}

void RQActor::SetHeading(const Heading& heading)
{
    RQObject::SetHeading(heading);
    mSavedRotation = GetTransform()->GetLocalRotation();
    SetModelRotationToActorRotation();
}

// Looks up the floor under the actor's current position, so it has to follow any change of
// position. Without a scene the previous height and texture stay.
void RQActor::RefreshFloorInfo()
{
    Scene* scene = gSceneManager.GetScene();
    if(scene == nullptr)
    {
        return;
    }
    if(!scene->GetFloorInfo(GetTransform()->GetLocalPosition(), mFloorHeight, mFloorTexture))
    {
        mFloorHeight = FLT_MAX;
    }
}

void RQActor::OnLateUpdate(float)
{
    if(mActiveFidget == -1 && mIdleFidget != nullptr)
    {
        SetModelRotationToActorRotation();
        mZelPlayer->Play(mIdleFidget);
        mActiveFidget = Idle;
    }
    // Animation and walking move the meshes, and this is where the actor catches up. The shadow
    // and the floor lookup below work from the result.
    SyncActorToModelPositionAndRotation();

    Vector3 left;
    Vector3 right;
    const Vector3 floor = GetModelFloorAndShoePositions(left, right);
    // The small lift keeps the quad from lying in the same plane as the floor.
    mShadowActor->GetTransform()->SetPosition(Vector3(floor.x, mFloorHeight + 0.08f, floor.z));
    const AABB feet = AABB::FromPoints(left, right);
    const Vector3 extent = feet.max - feet.min;
    // The quad grows with the stride: shoes 10 apart in x and 4 in z give 40 by 34. Because the
    // quad lies flat, the z extent goes into its y scale.
    mShadowActor->GetTransform()->SetScale(Vector3(extent.x + 30.0f, extent.z + 30.0f, 1.0f));

    RefreshFloorInfo();
}

// An absolute animation brings its own world placement; any other plays from where the actor
// stands, so the model is moved and turned to the actor.
void RQActor::PlaceModelForAnimation(const VertexAnimParams& params)
{
    if(params.absolute)
    {
        PlaceAbsolute(mModelActor->GetTransform(), params);
    }
    else
    {
        SetModelPositionToActorPosition();
        SetModelRotationToActorRotation();
    }
}

void RQActor::StartAnimation(VertexAnimParams& params)
{
    if(MustIgnoreAnimation(params, mVertexAnimator))
    {
        return;
    }
    // Animations started by an autoscript leave the fidget state alone; any other animation takes
    // the model over from the fidget.
    if(!params.fromAutoscript)
    {
        mZelPlayer->Stop(nullptr);
        mActiveFidget = None;
    }
    params.stopCallback = [this]() { OnVertexAnimationStop(); };
    mVertexAnimator->Start(params);
    // Placement follows Start because it measures the meshes as they are posed at that moment.
    PlaceModelForAnimation(params);

    // Set after Start on purpose: if Start ends an earlier animation and its callback runs, that
    // callback must still see the earlier animation's flag and saved placement.
    mAnimMovesActor = params.allowMove;
    if(!mAnimMovesActor)
    {
        mSavedPosition = GetTransform()->GetLocalPosition();
        mSavedRotation = GetTransform()->GetLocalRotation();
    }
    // A walk plays its own animations through this same path, so those are exempt; otherwise each
    // would cancel the walk it belongs to.
    if(!params.fromAutoscript && mWalker->IsWalking() && !mWalker->IsWalkAnimation(params.vertexAnimation))
    {
        mWalker->StopWalk();
    }
}

void RQActor::SampleAnimation(VertexAnimParams& params, int frame)
{
    mVertexAnimator->Sample(params.vertexAnimation, frame);
    PlaceModelForAnimation(params);
}

void RQActor::StopAnimation(VertexAnimation* vertexAnimation)
{
    mVertexAnimator->Stop(vertexAnimation);
}

void RQActor::OnVertexAnimationStop()
{
    // An animation without permission to move the actor gives back the placement stored at its
    // start, or a newer one set since by SetPosition, Rotate or SetHeading.
    if(!mAnimMovesActor)
    {
        GetTransform()->SetPosition(mSavedPosition);
        GetTransform()->SetRotation(mSavedRotation);
    }
    // While an action is being skipped the actor is matched to the model at once instead of
    // waiting for the next late update, and this replaces the placement restored above.
    if(gActionManager.IsSkippingCurrentAction())
    {
        SyncActorToModelPositionAndRotation();
    }
}

AABB RQActor::GetAABB() const
{
    return mMeshRenderer != nullptr ? mMeshRenderer->GetAABB() : RQObject::GetAABB();
}

void RQActor::PlayFidget(FidgetType type, ZEL* fidget)
{
    SetModelRotationToActorRotation();
    mZelPlayer->Play(fidget);
    mActiveFidget = type;
}

// Asking for the fidget already active does not restart it, and asking for one whose slot is empty
// leaves the current one running.
void RQActor::StartFidget(FidgetType type)
{
    if(type == None)
    {
        mZelPlayer->Stop(nullptr);
        mActiveFidget = None;
        return;
    }
    if(type == mActiveFidget)
    {
        return;
    }
    ZEL* fidget = GetZelForFidget(type);
    if(fidget != nullptr)
    {
        PlayFidget(type, fidget);
    }
}

void RQActor::StopFidget(const std::function<void()>& done)
{
    mZelPlayer->Stop(done);
    // The active fidget is cleared as soon as the stop is requested, without waiting for the
    // callback.
    mActiveFidget = None;
}

void RQActor::InterruptFidget(bool talk, const std::function<void()>& done)
{
    // Unlike StopFidget, this leaves mActiveFidget unchanged.
    mZelPlayer->Interrupt(talk, done);
}

// Called after a slot changes. If that slot is the one in use, the new fidget replaces the old
// immediately, or playback stops when the slot is now empty; a change to another slot waits until
// it is started.
void RQActor::CheckUpdateActiveFidget(FidgetType type)
{
    if(type != mActiveFidget)
    {
        return;
    }
    ZEL* fidget = GetZelForFidget(type);
    if(fidget != nullptr)
    {
        mZelPlayer->Play(fidget);
    }
    else
    {
        mZelPlayer->Stop(nullptr);
        mActiveFidget = None;
    }
}

void RQActor::SetIdleFidget(ZEL* fidget)
{
    mIdleFidget = fidget;
    CheckUpdateActiveFidget(Idle);
}

void RQActor::SetTalkFidget(ZEL* fidget)
{
    mTalkFidget = fidget;
    CheckUpdateActiveFidget(Talk);
}

void RQActor::SetListenFidget(ZEL* fidget)
{
    mListenFidget = fidget;
    CheckUpdateActiveFidget(Listen);
}

ZEL* RQActor::GetZelForFidget(FidgetType type) const
{
    switch(type)
    {
    case Idle: return mIdleFidget;
    case Talk: return mTalkFidget;
    case Listen: return mListenFidget;
    default: return nullptr;
    }
}

// The walk is handed over as the interrupt's callback, so the player decides when it begins.
// Everything the lambdas need is captured by value, since the caller's references may be gone by
// then.
void RQActor::InterruptThenWalk(const std::function<void()>& walk)
{
    mZelPlayer->Interrupt(false, walk);
}

void RQActor::TurnTo(const Heading& heading, const std::function<void()>& done)
{
    InterruptThenWalk([this, heading, done]() {
        // The position is read when the callback runs, so the turn happens where the actor stands
        // then, not where it stood when the turn was requested.
        mWalker->WalkToExact(GetTransform()->GetLocalPosition(), heading, done);
    });
}

void RQActor::WalkToExact(const Vector3& position, const Heading& heading, const std::function<void()>& done)
{
    InterruptThenWalk([this, position, heading, done]() { mWalker->WalkToExact(position, heading, done); });
}

void RQActor::WalkToBestEffort(const Vector3& position, const Heading& heading, const std::function<void()>& done)
{
    InterruptThenWalk([this, position, heading, done]() { mWalker->WalkToBestEffort(position, heading, done); });
}

void RQActor::WalkToSee(RQObject* target, const std::function<void()>& done)
{
    // The target is captured as a plain pointer and must still exist when the callback runs.
    InterruptThenWalk([this, target, done]() { mWalker->WalkToSee(target, done); });
}

void RQActor::WalkToZel(const Vector3& position, const Heading& heading, const std::function<void()>& done)
{
    // Goes straight to the walker without interrupting the fidget player, unlike the other walk
    // methods here.
    mWalker->WalkToZel(position, heading, done);
}

void RQActor::WalkToAnimationStart(Animation* animation, const std::function<void()>& done)
{
    VertexAnimNode* node = animation != nullptr ? animation->GetFirstVertexAnimationForModel(mMeshRenderer->GetModelName()) : nullptr;
    VertexAnimation* vertexAnimation = node != nullptr ? node->vertexAnimation : nullptr;
    if(vertexAnimation == nullptr)
    {
        // With nothing to walk to for this model, the callback still runs at once so a waiting
        // caller can continue.
        if(done)
        {
            done();
        }
        return;
    }
    const CharacterAxes& hipAxes = mCharConfig->hipAxes;
    // Frame 0 is sampled without playing it: the hip vertex in mesh space, and the hip and shoe
    // transforms that place the meshes.
    const Vector3 hip = vertexAnimation->SampleVertexPosition(0, hipAxes.meshIndex, hipAxes.groupIndex, hipAxes.pointIndex);
    Matrix4 pose = vertexAnimation->SampleTransformPose(0, hipAxes.meshIndex).transform;
    Vector3 hipOrigin = Translation(pose);
    Vector3 left = Translation(vertexAnimation->SampleTransformPose(0, mCharConfig->leftShoeAxes.meshIndex).transform);
    Vector3 right = Translation(vertexAnimation->SampleTransformPose(0, mCharConfig->rightShoeAxes.meshIndex).transform);
    if(node->absolute)
    {
        // The heading is converted from degrees to radians, so 90 becomes about 1.571. The
        // rotation applies first and the translation second, which turns the pose about the
        // animation's own origin.
        const Matrix4 world = Matrix4::MakeTranslate(node->CalcAbsolutePosition()) *
                              Matrix4::MakeRotate(Quaternion(Vector3::UnitY, node->absoluteHeading * 0.017453292f));
        pose = world * pose;
        hipOrigin = world.TransformPoint(hipOrigin);
        left = world.TransformPoint(left);
        right = world.TransformPoint(right);
    }
    Vector3 point = pose.TransformPoint(hip);
    // The hip is well above the ground, so the target keeps the actor's present height.
    point.y = GetTransform()->GetLocalPosition().y;

    // The same shoe and hip triangle that MeasureFacing uses, here taken from the sampled frame
    // and flattened to the horizontal.
    Vector3 facing = Vector3::Cross(right - left, hipOrigin - left);
    facing.y = 0.0f;
    facing = Vector3::Normalize(facing);
    Quaternion rotation = pose.GetRotation();
    const Vector3 yAxis(pose(0, 1), pose(1, 1), pose(2, 1));
    // When the hip's y axis does not point the way the body faces, a half turn about that axis is
    // added in the hip's own space before the heading is read.
    if(Vector3::Dot(yAxis, facing) <= 0.0f)
    {
        rotation = rotation * Quaternion(Vector3::UnitY, 3.14159265f);
    }
    const Heading heading = Heading::FromQuaternion(rotation);
    InterruptThenWalk([this, point, heading, done]() { mWalker->WalkToExact(point, heading, done); });
}

Vector3 RQActor::GetWalkDestination() const
{
    if(!mWalker->IsWalking())
    {
        return GetTransform()->GetLocalPosition();
    }
    const std::vector<Vector3>& path = mWalker->GetPath();
    // The destination is read from the front of the path, not the back. A walk whose path is empty
    // reports the zero vector.
    return path.empty() ? Vector3::Zero : path.front();
}

std::string RQActor::GetShoeType() const
{
    return mCharConfig != nullptr ? mCharConfig->shoeType : defaultShoeType;
}

void RQActor::OnActive()
{
    // Model and shadow are separate actors, so this actor's state has to be passed on to them by
    // hand; the shadow returns only if it is enabled.
    mModelActor->SetActive(true);
    mShadowActor->SetActive(mShadowEnabled);
}

void RQActor::OnInactive()
{
    mModelActor->SetActive(false);
    mShadowActor->SetActive(false);
}

void RQActor::SetShadowEnabled(bool enabled)
{
    mShadowEnabled = enabled;
    mShadowActor->SetActive(enabled);
}

void RQActor::OnPersist(PersistState& state)
{
    if(state.IsLoading())
    {
        // Playback is cancelled before any field is read, so a running fidget cannot act on
        // half-loaded state.
        mZelPlayer->StopAndCancelAnims();
    }
    RQObject::OnPersist(state);
    state.Xfer("", mIdleFidget);
    state.Xfer("", mTalkFidget);
    state.Xfer("", mListenFidget);
    // The value passes through an int32_t of fixed size; when saving, the copy back changes
    // nothing.
    int32_t activeFidget = mActiveFidget;
    state.Xfer("mActiveFidget", activeFidget);
    mActiveFidget = activeFidget;
    state.Xfer("mShadowEnabled", mShadowEnabled);
    mWalker->OnPersist(state);
    if(state.IsLoading())
    {
        mShadowActor->SetActive(mShadowEnabled);
        // The saved placement is retaken from the loaded transform, or a later animation stop
        // could send the actor back to where it stood before loading.
        mSavedPosition = GetTransform()->GetLocalPosition();
        mSavedRotation = GetTransform()->GetLocalRotation();
        // Restarts the restored fidget from its restored slot, or clears the active state when
        // that slot is empty.
        CheckUpdateActiveFidget(static_cast<FidgetType>(mActiveFidget));
    }
}
