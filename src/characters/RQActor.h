#pragma once
#include <cfloat>
#include <functional>
#include <string>

#include "Quaternion.h"
#include "RQObject.h"
#include "Vector3.h"

class Animation;
class FaceController;
class MeshRenderer;
class RQProp;
class SceneData;
class Texture;
class Timeblock;
class VertexAnimator;
class Walker;
class ZEL;
class ZelPlayer;
struct CharacterConfig;
struct CharacterAxes;
struct SceneActor;
struct ScenePosition;

// A character standing in a scene. Its own transform is its logical place on the floor and
// its facing is its heading; the visible body is a separate actor "<name>_Model" with the
// model, its renderer and vertex animator. Everything that moves the body works on the
// model, and the character follows it every frame by measuring the model: its floor point
// from hip and shoe vertices, its facing from configured meshes or a direction model. A
// blob shadow "<name>_Shadow" follows its feet. A model without the configured meshes
// leaves the character at its own position, facing +Z.
class RQActor : public RQObject
{
    TYPEINFO_SUB(RQActor, RQObject);
public:
    enum FidgetType : int
    {
        None = 0,
        Idle = 1,
        Talk = 2,
        Listen = 3
    };

    // Builds the character, its model and shadow actors and its components (loader thread).
    explicit RQActor(const SceneActor* entry);
    // For the type record's factory: not registered, no transform, children or components.
    explicit RQActor(TypeInfoNewTag tag) : RQObject(tag) { }

    // Per-scene set-up on the main thread: pose, position, fidgets, walk mask, clothes, light.
    void Init(const SceneData& data);
    // Places the character at a scene position, standing, on the floor.
    void InitPosition(const ScenePosition* position);

    // Placement; each keeps the model in step.
    void SetPosition(const Vector3& position);
    void SnapToFloor();
    void Rotate(float radians);
    void SetHeading(const Heading& heading) override;
    Vector3 GetFloorPosition() const;
    Vector3 GetHeadPosition() const;
    void SetModelPositionToActorPosition();
    void SetModelRotationToActorRotation();
    void SyncActorToModelPositionAndRotation();
    void RefreshFloorInfo();
    // A unit vector in the floor plane, or the forced facing as given.
    Vector3 GetModelFacingDirection() const;
    // The floor point; the shoe points through the outputs.
    Vector3 GetModelFloorAndShoePositions(Vector3& leftShoe, Vector3& rightShoe) const;

    // Walking: each first interrupts the fidget, then asks the walker, which calls done on
    // arrival.
    void TurnTo(const Heading& heading, const std::function<void()>& done);
    void WalkToExact(const Vector3& position, const Heading& heading, const std::function<void()>& done);
    void WalkToBestEffort(const Vector3& position, const Heading& heading, const std::function<void()>& done);
    void WalkToSee(RQObject* target, const std::function<void()>& done);
    void WalkToAnimationStart(Animation* animation, const std::function<void()>& done);
    // The walk an autoscript asks for: no interrupt.
    void WalkToZel(const Vector3& position, const Heading& heading, const std::function<void()>& done);
    Vector3 GetWalkDestination() const;
    Walker* GetWalker() const { return mWalker; }

    // Fidgets.
    void StartFidget(FidgetType type);
    void StopFidget(const std::function<void()>& done);
    void InterruptFidget(bool talk, const std::function<void()>& done);
    void SetIdleFidget(ZEL* fidget);
    void SetTalkFidget(ZEL* fidget);
    void SetListenFidget(ZEL* fidget);
    void CheckUpdateActiveFidget(FidgetType type);
    ZEL* GetZelForFidget(FidgetType type) const;

    std::string GetShoeType() const;
    void SetShadowEnabled(bool enabled);
    // Puts the character back where a non-moving animation started.
    void OnVertexAnimationStop();

    void StartAnimation(VertexAnimParams& params) override;
    void SampleAnimation(VertexAnimParams& params, int frame) override;
    void StopAnimation(VertexAnimation* vertexAnimation) override;
    MeshRenderer* GetMeshRenderer() const override { return mMeshRenderer; }
    AABB GetAABB() const override;
    void OnPersist(PersistState& state) override;

    Actor* GetModelActor() const { return mModelActor; }
    // The prop whose model gives the character its facing; the scene makes it (loader thread).
    void SetDirectionProp(RQProp* prop) { mDirectionProp = prop; }
    RQProp* GetDirectionProp() const { return mDirectionProp; }
    Actor* GetShadowActor() const { return mShadowActor; }
    VertexAnimator* GetVertexAnimator() const { return mVertexAnimator; }
    ZelPlayer* GetZelPlayer() const { return mZelPlayer; }
    float GetFloorHeight() const { return mFloorHeight; }

    // The clothes animation a character with that configuration wears in the time block.
    static Animation* ChooseClothesAnimation(const CharacterConfig& config, const Timeblock& timeblock);

    static const std::string defaultShoeType;

    // Read and written by the scene, scripts, animation nodes, dialogue and puzzles.
    const SceneActor* mSceneActor = nullptr;
    const CharacterConfig* mCharConfig = nullptr;
    Walker* mWalker = nullptr;
    // FLT_MAX: no floor known.
    float mFloorHeight = FLT_MAX;
    Texture* mFloorTexture = nullptr;
    bool mShadowEnabled = true;
    FaceController* mFaceController = nullptr;
    // -1: no fidget started yet.
    int mActiveFidget = -1;
    ZEL* mIdleFidget = nullptr;
    ZEL* mTalkFidget = nullptr;
    ZEL* mListenFidget = nullptr;
    ZelPlayer* mZelPlayer = nullptr;
    Actor* mModelActor = nullptr;
    MeshRenderer* mMeshRenderer = nullptr;
    RQProp* mDirectionProp = nullptr;
    // Not zero: the body is taken to face this way.
    Vector3 mForcedFacingDirection;
    VertexAnimator* mVertexAnimator = nullptr;
    bool mAnimMovesActor = false;
    Vector3 mSavedPosition;
    Quaternion mSavedRotation;
    Actor* mShadowActor = nullptr;

protected:
    void OnActive() override;
    void OnInactive() override;
    void OnLateUpdate(float deltaTime) override;

private:
    // A configured vertex in world space; false when the model lacks its mesh, group or point.
    bool GetAxesPoint(const CharacterAxes& axes, Vector3& point) const;
    // The world origin of a configured mesh; false when the model lacks it.
    bool GetMeshOrigin(int meshIndex, Vector3& origin) const;
    // The model actor's local-to-world matrix times the mesh's local matrix.
    bool GetMeshToWorld(int meshIndex, Matrix4& meshToWorld) const;
    // The facing measured from the model, before flattening; false when it cannot be.
    bool MeasureFacing(Vector3& direction) const;
    // Model position and rotation for a vertex animation request.
    void PlaceModelForAnimation(const VertexAnimParams& params);
    // Interrupts the fidget, then runs the walk.
    void InterruptThenWalk(const std::function<void()>& walk);
    void PlayFidget(FidgetType type, ZEL* fidget);
};
