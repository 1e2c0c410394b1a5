/*
 * Lets scripts start, loop and stop animations by name. Of two overloads with the same name, the
 * one taking Value unpacks the script's arguments and calls the typed one, which does the work.
 * The starting functions fetch the scene's animator first and do nothing without one, then load
 * the asset and hand both to Start. StartWithWait ties the end of an animation to the calling
 * script's wait, while the stopping functions also reach the global animator.
 */
#include "SheepAPI.h"

#include "Animator.h"
#include "AssetManager.h"
#include "Localizer.h"
#include "ReportManager.h"
#include "Scene.h"
#include "SceneManager.h"

// System functions that play and stop animations on the scene's animator.

namespace
{
    // Null while no scene is loaded.
    Animator* SceneAnimator()
    {
        Scene* scene = gSceneManager.GetScene();
        return scene != nullptr ? scene->GetAnimator() : nullptr;
    }

    // Starts the animation on the scene's animator with a wait taken for it.
    void StartWithWait(Animator* animator, AnimParams params)
    {
        // The wait is taken here, after the callers have found both animator and animation, so a
        // call that gives up earlier leaves no wait behind.
        params.finishCallback = AddWait();
        animator->Start(params);
    }
}

static int StartAnimation(const std::string& name)
{
    Animator* animator = SceneAnimator();
    if(animator == nullptr)
    {
        return 0;
    }
    AnimParams params;
    params.animation = gAssetManager.LoadAnimation(name, AssetScope::Scene);
    // LoopAnimation and StartMoveAnimation skip a missing animation silently; here it is logged.
    if(params.animation == nullptr)
    {
        gReportManager.Log("Error", "rq3 animation '" + name + ".anm' not found.");
        return 0;
    }
    StartWithWait(animator, params);
    return 0;
}
static Value StartAnimation(const Value& name)
{
    return StartAnimation(name.GetString());
}
RegFunc1(StartAnimation, SheepVoid, SheepString, true, false);

static int LoopAnimation(const std::string& name)
{
    Animator* animator = SceneAnimator();
    if(animator == nullptr)
    {
        return 0;
    }
    AnimParams params;
    params.animation = gAssetManager.LoadAnimation(name, AssetScope::Scene);
    // No finishCallback is set, since a loop has no end of its own for a script to wait for.
    params.loop = true;
    if(params.animation != nullptr)
    {
        animator->Start(params);
    }
    return 0;
}
static Value LoopAnimation(const Value& name)
{
    return LoopAnimation(name.GetString());
}
RegFunc1(LoopAnimation, SheepVoid, SheepString, false, false);

static int StopAnimation(const std::string& name)
{
    // Stop takes an Animation, not a name, so the name is resolved first; one that does not load
    // stops nothing.
    Animation* animation = gAssetManager.LoadAnimation(name, AssetScope::Scene);
    if(animation == nullptr)
    {
        return 0;
    }
    if(Animator* animator = SceneAnimator())
    {
        animator->Stop(animation, false);
    }
    // Outside the test above, so the global animator is reached even while no scene is loaded.
    Scene::GetGlobalAnimator()->Stop(animation, false);
    return 0;
}
static Value StopAnimation(const Value& name)
{
    return StopAnimation(name.GetString());
}
RegFunc1(StopAnimation, SheepVoid, SheepString, false, false);

static int StopAllAnimations()
{
    if(Animator* animator = SceneAnimator())
    {
        animator->StopAll();
    }
    Scene::GetGlobalAnimator()->StopAll();
    return 0;
}
static Value StopAllAnimations(const Value&)
{
    return StopAllAnimations();
}
RegFunc0(StopAllAnimations, SheepVoid, false, true);

static int StartMoveAnimation(const std::string& name)
{
    Animator* animator = SceneAnimator();
    if(animator == nullptr)
    {
        return 0;
    }
    AnimParams params;
    params.animation = gAssetManager.LoadAnimation(name, AssetScope::Scene);
    params.allowMove = true;
    if(params.animation != nullptr)
    {
        StartWithWait(animator, params);
    }
    return 0;
}
static Value StartMoveAnimation(const Value& name)
{
    return StartMoveAnimation(name.GetString());
}
RegFunc1(StartMoveAnimation, SheepVoid, SheepString, true, false);

static int StartMom(const std::string& name)
{
    Animator* animator = SceneAnimator();
    if(animator == nullptr)
    {
        return 0;
    }
    AnimParams params;
    // Tries the name with the current language's prefix, then with E. With a prefix of F, the name
    // ABC is looked up as FABC and, if that gives null, as EABC. If both fail, nothing starts and
    // no wait is taken.
    params.animation = gAssetManager.LoadMomAnimation(Localizer::GetLanguagePrefix() + name, AssetScope::Scene);
    if(params.animation == nullptr)
    {
        params.animation = gAssetManager.LoadMomAnimation("E" + name, AssetScope::Scene);
    }
    if(params.animation != nullptr)
    {
        StartWithWait(animator, params);
    }
    return 0;
}
static Value StartMom(const Value& name)
{
    return StartMom(name.GetString());
}
RegFunc1(StartMom, SheepVoid, SheepString, true, false);
