/*
 * Gives scripts control over actors and props by name: face actions, fidgets, walk animations,
 * walking out of a region, model lighting and shadows. A Value wrapper unpacks the arguments for
 * the typed function of the same name, which usually finds its target through a helper in the
 * anonymous namespace and passes the request on to it. The lookup helpers return null when nothing
 * fits and call ExecError themselves where that is due, so callers merely skip their work. The
 * stop and region functions also hand over an AddWait callback, and only after their lookups have
 * succeeded.
 */
#include "SheepAPI.h"

#include "AssetManager.h"
#include "Color32.h"
#include "FaceController.h"
#include "RQActor.h"
#include "RQProp.h"
#include "ReportManager.h"
#include "Scene.h"
#include "SceneInitFile.h"
#include "SceneManager.h"
#include "Walker.h"

// System functions for actors: faces, fidgets, walking animations, lighting and shadows.

namespace
{
    // The scene's actor of that noun; a missing actor (or scene) fails the script's request.
    RQActor* FindActor(const std::string& noun)
    {
        // Without a scene the result is null and ExecError is not called; only a noun that the
        // current scene does not know fails the request.
        Scene* scene = gSceneManager.GetScene();
        if(scene == nullptr)
        {
            return nullptr;
        }
        RQActor* actor = scene->GetActorByNoun(noun);
        if(actor == nullptr)
        {
            ExecError();
        }
        return actor;
    }

    // The face of the actor of that noun, or null as FindActor.
    FaceController* FindFace(const std::string& noun)
    {
        // The result is also null, with no ExecError, when the actor exists but has no face
        // controller.
        RQActor* actor = FindActor(noun);
        return actor != nullptr ? actor->mFaceController : nullptr;
    }

    // An empty name clears the slot; a ZEL that does not load clears it too, with a message.
    ZEL* LoadFidget(const std::string& name)
    {
        if(name.empty())
        {
            return nullptr;
        }
        ZEL* zel = gAssetManager.LoadZEL(name, AssetScope::Scene);
        // A failed load is logged but does not call ExecError, so the request itself goes on and
        // the caller stores null.
        if(zel == nullptr)
        {
            gReportManager.Log("Error", "Attempted to load an invalid fidget file: " + name);
        }
        return zel;
    }

    // The actor whose model has that name; anything else (or nothing) fails the request.
    RQActor* FindActorByModel(const std::string& modelName)
    {
        Scene* scene = gSceneManager.GetScene();
        RQObject* object = scene != nullptr ? scene->GetSceneObjectByModelName(modelName) : nullptr;
        // The type test has to precede the static_cast below, since the lookup covers scene
        // objects in general and may return one that is not an actor. The null test comes first
        // because the type is read through the object.
        if(object == nullptr || !object->GetTypeInfo().IsTypeOf(RQActor::sTypeInfo.GetTypeId()))
        {
            // A missing scene also arrives here, with object null, and returns without ExecError,
            // as in FindActor.
            if(scene != nullptr)
            {
                ExecError();
            }
            return nullptr;
        }
        return static_cast<RQActor*>(object);
    }

    // The prop of that model name, else of that noun; none fails the request.
    RQProp* FindProp(const std::string& name)
    {
        Scene* scene = gSceneManager.GetScene();
        if(scene == nullptr)
        {
            return nullptr;
        }
        // The model name wins: if one prop has the model name LAMP and another has the noun LAMP,
        // the first is returned. The noun is tried only when no model matches.
        RQProp* prop = scene->GetPropByModelName(name);
        if(prop == nullptr)
        {
            prop = scene->GetPropByNoun(name);
        }
        if(prop == nullptr)
        {
            ExecError();
        }
        return prop;
    }

    // Walks the actor out of the walker region to the named position; the wait ends when
    // the walker lets go of it.
    void WalkOutOfRegion(const std::string& noun, int region, const std::string& positionName)
    {
        RQActor* actor = FindActor(noun);
        if(actor == nullptr)
        {
            return;
        }
        // The scene needs no second test, because FindActor returns an actor only when a scene
        // exists.
        const ScenePosition* position = gSceneManager.GetScene()->GetPosition(positionName);
        if(position == nullptr)
        {
            ExecError();
            return;
        }
        // AddWait comes last, after both lookups. Taken earlier, it would leave a pending wait
        // whose callback was never handed on when the position is missing.
        actor->mWalker->WalkOutOfRegion(region, position->position, position->heading, AddWait());
    }

    // An empty name is no animation; false when a named one does not load.
    bool LoadOptionalAnimation(const std::string& name, Animation*& animation)
    {
        // An empty name gives true and null; a name that loads gives true and the animation; one
        // that does not load gives false and null. Callers need the return value to tell an
        // animation that was not wanted from one that failed.
        animation = name.empty() ? nullptr : gAssetManager.LoadAnimation(name, AssetScope::Scene);
        return name.empty() || animation != nullptr;
    }

    // Takes no wait: unlike StopFidget, it passes the actor no callback.
    void StartFidget(const std::string& noun, RQActor::FidgetType type)
    {
        if(RQActor* actor = FindActor(noun))
        {
            actor->StartFidget(type);
        }
    }
}

static int Blink(const std::string& actorNoun)
{
    // The face functions share this shape: FindFace has already dealt with an unknown noun, so a
    // null face is skipped and the result is 0 either way.
    if(FaceController* face = FindFace(actorNoun))
    {
        face->Blink();
    }
    return 0;
}
static Value Blink(const Value& actorNoun)
{
    // GetString selects the typed overload. Passing actorNoun itself would pick this wrapper again
    // and recurse without end.
    return Blink(actorNoun.GetString());
}
RegFunc1(Blink, SheepVoid, SheepString, false, false);

static int BlinkX(const std::string& actorNoun, const std::string& blinkAnimation)
{
    if(FaceController* face = FindFace(actorNoun))
    {
        face->Blink(blinkAnimation);
    }
    return 0;
}
static Value BlinkX(const Value& actorNoun, const Value& blinkAnimation)
{
    return BlinkX(actorNoun.GetString(), blinkAnimation.GetString());
}
RegFunc2(BlinkX, SheepVoid, SheepString, SheepString, false, false);

static int EnableEyeJitter(const std::string& actorNoun)
{
    if(FaceController* face = FindFace(actorNoun))
    {
        face->SetEyeJitterEnabled(true);
    }
    return 0;
}
static Value EnableEyeJitter(const Value& actorNoun)
{
    return EnableEyeJitter(actorNoun.GetString());
}
RegFunc1(EnableEyeJitter, SheepVoid, SheepString, false, false);

static int DisableEyeJitter(const std::string& actorNoun)
{
    if(FaceController* face = FindFace(actorNoun))
    {
        face->SetEyeJitterEnabled(false);
    }
    return 0;
}
static Value DisableEyeJitter(const Value& actorNoun)
{
    return DisableEyeJitter(actorNoun.GetString());
}
RegFunc1(DisableEyeJitter, SheepVoid, SheepString, false, false);

static int EyeJitter(const std::string& actorNoun)
{
    if(FaceController* face = FindFace(actorNoun))
    {
        face->EyeJitter();
    }
    return 0;
}
static Value EyeJitter(const Value& actorNoun)
{
    return EyeJitter(actorNoun.GetString());
}
RegFunc1(EyeJitter, SheepVoid, SheepString, false, false);

static int SetMood(const std::string& actorNoun, const std::string& mood)
{
    if(FaceController* face = FindFace(actorNoun))
    {
        face->SetMood(mood);
    }
    return 0;
}
static Value SetMood(const Value& actorNoun, const Value& mood)
{
    return SetMood(actorNoun.GetString(), mood.GetString());
}
RegFunc2(SetMood, SheepVoid, SheepString, SheepString, false, false);

static int ClearMood(const std::string& actorNoun)
{
    if(FaceController* face = FindFace(actorNoun))
    {
        face->ClearMood();
    }
    return 0;
}
static Value ClearMood(const Value& actorNoun)
{
    return ClearMood(actorNoun.GetString());
}
RegFunc1(ClearMood, SheepVoid, SheepString, false, false);

static int Expression(const std::string& actorNoun, const std::string& expression)
{
    if(FaceController* face = FindFace(actorNoun))
    {
        face->DoExpression(expression);
    }
    return 0;
}
static Value Expression(const Value& actorNoun, const Value& expression)
{
    return Expression(actorNoun.GetString(), expression.GetString());
}
RegFunc2(Expression, SheepVoid, SheepString, SheepString, false, false);

static int SetIdleZEL(const std::string& actorNoun, const std::string& zelName)
{
    if(RQActor* actor = FindActor(actorNoun))
    {
        // LoadFidget runs only once the actor is found, so an unknown noun loads nothing and logs
        // no fidget error. For a known actor, a misspelt ZEL name replaces the present idle fidget
        // with null; it does not leave the old one in place.
        actor->SetIdleFidget(LoadFidget(zelName));
    }
    return 0;
}
static Value SetIdleZEL(const Value& actorNoun, const Value& zelName)
{
    return SetIdleZEL(actorNoun.GetString(), zelName.GetString());
}
RegFunc2(SetIdleZEL, SheepVoid, SheepString, SheepString, true, false);

static int SetListenZEL(const std::string& actorNoun, const std::string& zelName)
{
    if(RQActor* actor = FindActor(actorNoun))
    {
        actor->SetListenFidget(LoadFidget(zelName));
    }
    return 0;
}
static Value SetListenZEL(const Value& actorNoun, const Value& zelName)
{
    return SetListenZEL(actorNoun.GetString(), zelName.GetString());
}
RegFunc2(SetListenZEL, SheepVoid, SheepString, SheepString, true, false);

static int SetTalkZEL(const std::string& actorNoun, const std::string& zelName)
{
    if(RQActor* actor = FindActor(actorNoun))
    {
        actor->SetTalkFidget(LoadFidget(zelName));
    }
    return 0;
}
static Value SetTalkZEL(const Value& actorNoun, const Value& zelName)
{
    return SetTalkZEL(actorNoun.GetString(), zelName.GetString());
}
RegFunc2(SetTalkZEL, SheepVoid, SheepString, SheepString, true, false);

static int StartIdleFidget(const std::string& actorNoun)
{
    StartFidget(actorNoun, RQActor::Idle);
    return 0;
}
static Value StartIdleFidget(const Value& actorNoun)
{
    return StartIdleFidget(actorNoun.GetString());
}
RegFunc1(StartIdleFidget, SheepVoid, SheepString, true, false);

static int StartListenFidget(const std::string& actorNoun)
{
    StartFidget(actorNoun, RQActor::Listen);
    return 0;
}
static Value StartListenFidget(const Value& actorNoun)
{
    return StartListenFidget(actorNoun.GetString());
}
RegFunc1(StartListenFidget, SheepVoid, SheepString, true, false);

static int StartTalkFidget(const std::string& actorNoun)
{
    StartFidget(actorNoun, RQActor::Talk);
    return 0;
}
static Value StartTalkFidget(const Value& actorNoun)
{
    return StartTalkFidget(actorNoun.GetString());
}
RegFunc1(StartTalkFidget, SheepVoid, SheepString, true, false);

static int StopFidget(const std::string& actorNoun)
{
    if(RQActor* actor = FindActor(actorNoun))
    {
        // The actor receives the callback that ends the wait. With an unknown noun AddWait is not
        // reached, so the script is not held up.
        actor->StopFidget(AddWait());
    }
    return 0;
}
static Value StopFidget(const Value& actorNoun)
{
    return StopFidget(actorNoun.GetString());
}
RegFunc1(StopFidget, SheepVoid, SheepString, true, false);

// The unnamed float is ignored but has to stay, here and in RegFunc4: imports are matched by a
// hash of name and argument types, and dropping SheepFloat would change that hash.
static int ActionWaitClearRegion(const std::string& actorNoun, int region, float, const std::string& positionName)
{
    WalkOutOfRegion(actorNoun, region, positionName);
    return 0;
}
static Value ActionWaitClearRegion(const Value& actorNoun, const Value& region, const Value& unused,
                                   const Value& positionName)
{
    // GetInt does not convert: a region held as float 2.0 would arrive as 0, not as 2.
    return ActionWaitClearRegion(actorNoun.GetString(), region.GetInt(), unused.GetFloat(), positionName.GetString());
}
RegFunc4(ActionWaitClearRegion, SheepVoid, SheepString, SheepInt, SheepFloat, SheepString, true, false);

static int ClearRegion(const std::string& actorNoun, int region, float, const std::string& positionName)
{
    // The same walk as ActionWaitClearRegion under a second registered name, so a change to
    // WalkOutOfRegion affects both.
    WalkOutOfRegion(actorNoun, region, positionName);
    return 0;
}
static Value ClearRegion(const Value& actorNoun, const Value& region, const Value& unused, const Value& positionName)
{
    return ClearRegion(actorNoun.GetString(), region.GetInt(), unused.GetFloat(), positionName.GetString());
}
RegFunc4(ClearRegion, SheepVoid, SheepString, SheepInt, SheepFloat, SheepString, true, false);

static int SetWalkAnim(const std::string& actorNoun, const std::string& start, const std::string& loop,
                       const std::string& turnLeft, const std::string& turnRight)
{
    RQActor* actor = FindActor(actorNoun);
    if(actor == nullptr)
    {
        return 0;
    }
    // All four change together or none does.
    Animation* startAnimation = gAssetManager.LoadAnimation(start, AssetScope::Scene);
    Animation* loopAnimation = gAssetManager.LoadAnimation(loop, AssetScope::Scene);
    Animation* turnLeftAnimation = nullptr;
    Animation* turnRightAnimation = nullptr;
    // The tests run left to right and stop at the first failure. Example: start and loop load,
    // turnLeft is empty and turnRight names a missing file. turnLeft passes as null, turnRight
    // gives false, and the walker keeps the animations it had.
    if(startAnimation == nullptr || loopAnimation == nullptr || !LoadOptionalAnimation(turnLeft, turnLeftAnimation) ||
       !LoadOptionalAnimation(turnRight, turnRightAnimation))
    {
        ExecError();
        return 0;
    }
    // Start and loop are never null here; either turn may be, which means that none was named.
    actor->mWalker->SetWalkAnims(startAnimation, loopAnimation, turnLeftAnimation, turnRightAnimation);
    return 0;
}
static Value SetWalkAnim(const Value& actorNoun, const Value& start, const Value& loop, const Value& turnLeft,
                         const Value& turnRight)
{
    return SetWalkAnim(actorNoun.GetString(), start.GetString(), loop.GetString(), turnLeft.GetString(),
                       turnRight.GetString());
}
RegFunc5(SetWalkAnim, SheepVoid, SheepString, SheepString, SheepString, SheepString, SheepString, false, false);

static int SetModelLighting(const std::string& modelName, float, int red, int green, int blue)
{
    if(Scene* scene = gSceneManager.GetScene())
    {
        // The model name goes straight to the scene without a lookup here, so this function does
        // not itself report an unknown name.
        scene->SetFixedModelLighting(modelName, Color32(red, green, blue));
    }
    return 0;
}
static Value SetModelLighting(const Value& modelName, const Value& unused, const Value& red, const Value& green,
                              const Value& blue)
{
    return SetModelLighting(modelName.GetString(), unused.GetFloat(), red.GetInt(), green.GetInt(), blue.GetInt());
}
RegFunc5(SetModelLighting, SheepVoid, SheepString, SheepFloat, SheepInt, SheepInt, SheepInt, false, false);

static int EnableModelShadow(const std::string& modelName)
{
    // Takes a model name, not a noun as the face and fidget functions do. A model that belongs to
    // something other than an actor fails the request in FindActorByModel.
    if(RQActor* actor = FindActorByModel(modelName))
    {
        actor->SetShadowEnabled(true);
    }
    return 0;
}
static Value EnableModelShadow(const Value& modelName)
{
    return EnableModelShadow(modelName.GetString());
}
RegFunc1(EnableModelShadow, SheepVoid, SheepString, false, false);

static int DisableModelShadow(const std::string& modelName)
{
    if(RQActor* actor = FindActorByModel(modelName))
    {
        actor->SetShadowEnabled(false);
    }
    return 0;
}
static Value DisableModelShadow(const Value& modelName)
{
    return DisableModelShadow(modelName.GetString());
}
RegFunc1(DisableModelShadow, SheepVoid, SheepString, false, false);

static int StartPropFidget(const std::string& propName)
{
    // Either a model name or a noun will do, tried in that order by FindProp.
    if(RQProp* prop = FindProp(propName))
    {
        prop->StartFidget();
    }
    return 0;
}
static Value StartPropFidget(const Value& propName)
{
    return StartPropFidget(propName.GetString());
}
RegFunc1(StartPropFidget, SheepVoid, SheepString, false, false);

static int StopPropFidget(const std::string& propName)
{
    if(RQProp* prop = FindProp(propName))
    {
        // As with actors, AddWait is evaluated only when the prop exists, so a failed lookup
        // leaves no wait behind.
        prop->StopFidget(AddWait());
    }
    return 0;
}
static Value StopPropFidget(const Value& propName)
{
    return StopPropFidget(propName.GetString());
}
// Registered as waitable, in contrast to StartPropFidget, because this body takes a wait.
RegFunc1(StopPropFidget, SheepVoid, SheepString, true, false);
