/*
 * Runs a script's nodes one after another and lets the script be paused, stopped or interrupted.
 * Play resets the state and calls ProcessNextNode, which executes nodes until one answers with a
 * nonzero value. A positive answer is counted down by OnUpdate; a negative one waits for the
 * callback from MakeNodeCallback, which comes back through NextNode and counts if its counter is
 * still current. Interrupt pauses the script and chains cleanup, flag, walk and animation through
 * callbacks. A completion that arrives during a pause is kept in mNodeFinishedWhilePaused, and the
 * step is made up for on resuming.
 */
#include "ZelPlayer.h"

#include <algorithm>

#include "ActionManager.h"
#include "Actor.h"
#include "Animator.h"
#include "GameProgress.h"
#include "RQActor.h"
#include "Scene.h"
#include "SceneInitFile.h"
#include "SceneManager.h"
#include "Walker.h"
#include "ZEL.h"
#include "ZelNodes.h"

TYPEINFO_INIT(ZelPlayer, Component, 9);

void ZelPlayer::InitTypeInfo()
{
}

ZelPlayer::ZelPlayer(Actor* owner) : Component(owner)
{
}

std::function<void()> ZelPlayer::Guarded(std::function<void()> callback) const
{
    // The weak reference lets the callback test for the player without keeping mAlive in
    // existence; a shared one would make the test always succeed.
    std::weak_ptr<int> alive = mAlive;
    return [alive, callback = std::move(callback)]() {
        if(!alive.expired() && callback)
        {
            callback();
        }
    };
}

RQActor* ZelPlayer::GetCharacter() const
{
    Actor* owner = GetOwner();
    if(owner != nullptr && owner->GetTypeInfo().IsTypeOf(RQActor::sTypeInfo.GetTypeId()))
    {
        return static_cast<RQActor*>(owner);
    }
    return nullptr;
}

RQObject* ZelPlayer::GetOwnerObject() const
{
    Actor* owner = GetOwner();
    if(owner != nullptr && owner->GetTypeInfo().IsTypeOf(RQObject::sTypeInfo.GetTypeId()))
    {
        return static_cast<RQObject*>(owner);
    }
    return nullptr;
}

void ZelPlayer::Play(ZEL* zel)
{
    // Returning before any counter changes keeps the running script's wait, variables and pending
    // callbacks intact.
    if(zel == mZel)
    {
        return;
    }
    ++mExecutionCounter;
    ++mPlayStopCount;
    mZel = zel;
    if(zel == nullptr)
    {
        PerformCleanups(false, nullptr);
    }

    mAnimationPlaying = false;
    // The step adds 1 before it picks a node, so -1 leads to node 0.
    mNodeIndex = -1;
    mTimer = 0.0f;
    mPaused = false;
    mNodeFinishedWhilePaused = false;
    mCurrentAnimation = nullptr;
    mAnimationFinishedCallback = nullptr;
    std::fill(std::begin(mVariables), std::end(mVariables), 0);
    mDistanceConditions.clear();
    mUseSettings = InterruptSettings();
    mUseTalkSettings = InterruptSettings();

    ProcessNextNode();
}

void ZelPlayer::Stop(const std::function<void()>& done)
{
    ++mPlayStopCount;
    // A node completion that still arrives after this finds no script in ProcessNextNode and
    // merely clears the timer.
    mZel = nullptr;
    PerformCleanups(false, done);
}

void ZelPlayer::Pause()
{
    // A second Pause must not wipe out a completion that was recorded since the first one.
    if(!mPaused)
    {
        mPaused = true;
        mNodeFinishedWhilePaused = false;
    }
}

void ZelPlayer::Resume()
{
    if(mPaused)
    {
        // Cleared before stepping, since ProcessNextNode would otherwise just record the
        // completion again. A timed wait needs no help here: OnUpdate did not count it down during
        // the pause.
        mPaused = false;
        if(mNodeFinishedWhilePaused)
        {
            mNodeFinishedWhilePaused = false;
            ProcessNextNode();
        }
    }
}

void ZelPlayer::Interrupt(bool talk, const std::function<void()>& done)
{
    gActionManager.StartManualAction();
    Pause();
    std::weak_ptr<int> alive = mAlive;
    // The last part runs even when the player is gone, so that the manual action ends.
    auto finish = [this, alive, talk, done]() {
        if(!alive.expired())
        {
            SetNewIdle(talk, nullptr);
        }
        if(done)
        {
            done();
        }
        // Both conditions are tested again because done may have destroyed the player, resumed it
        // or started another script; Play clears mPaused, and that script has already taken its
        // first step.
        if(!alive.expired() && mPaused)
        {
            mPaused = false;
            if(mNodeFinishedWhilePaused)
            {
                mNodeFinishedWhilePaused = false;
                ProcessNextNode();
            }
        }
        gActionManager.FinishManualAction();
    };
    PerformCleanups(talk, Guarded([this, talk, finish]() {
        ClearFlag(talk);
        WalkToInterruptPos(talk, finish);
    }));
}

void ZelPlayer::StopAndCancelAnims()
{
    // This leaves mPlayStopCount alone, so when a node calls it, the null script is what ends the
    // running step.
    mZel = nullptr;
    if(mCurrentAnimation != nullptr)
    {
        Scene* scene = gSceneManager.GetScene();
        if(scene != nullptr && scene->GetAnimator() != nullptr)
        {
            scene->GetAnimator()->Stop(mCurrentAnimation, true);
        }
        mCurrentAnimation = nullptr;
        mAnimationPlaying = false;
        mAnimationFinishedCallback = nullptr;
    }
}

void ZelPlayer::NextNode(int counter)
{
    // A callback made at counter 7 is ignored once Play and the new script's first node have
    // raised the counter to 9.
    if(counter != mExecutionCounter)
    {
        return;
    }
    if(mInExecute)
    {
        // The node finished before its Execute returned: the step goes on from there.
        mFinishedInExecute = true;
        return;
    }
    ProcessNextNode();
}

std::function<void()> ZelPlayer::MakeNodeCallback()
{
    // Taken by value while the node executes, because the counter moves on with the next node.
    const int counter = mExecutionCounter;
    return Guarded([this, counter]() { NextNode(counter); });
}

void ZelPlayer::ProcessNextNode()
{
    // The test for an empty list also protects the modulo by the node count below.
    if(mZel == nullptr || mZel->mNodes.empty())
    {
        mTimer = 0.0f;
        return;
    }
    if(mPaused)
    {
        mNodeFinishedWhilePaused = true;
        return;
    }
    // Steps nested inside a node (a NEWIDLE that starts a script) share the outer step's
    // budget, so scripts that start each other without waiting cannot recurse without end.
    if(mStepDepth == 0)
    {
        mNodesRunInStep = 0;
    }
    struct DepthScope
    {
        int& depth;
        explicit DepthScope(int& d) : depth(d) { ++depth; }
        ~DepthScope() { --depth; }
    } depthScope(mStepDepth);

    while(mNodesRunInStep < kMaxNodesPerStep)
    {
        ++mNodesRunInStep;
        const int count = static_cast<int>(mZel->mNodes.size());
        // Wraps in both directions. With 5 nodes, index 4 is followed by 0, a jump to 7 lands on
        // 2, and a jump to -1 (stored as -2) gives -1, then 4, the last node.
        mNodeIndex = ((mNodeIndex + 1) % count + count) % count;
        // Raised before Execute, so that a callback the node makes carries this node's own number.
        ++mExecutionCounter;

        const int playStopCount = mPlayStopCount;
        // A nested step ends with the flag back at the outer node's value, so the outer node still
        // counts as executing.
        const bool outerInExecute = mInExecute;
        mInExecute = true;
        mFinishedInExecute = false;
        float result = mZel->mNodes[mNodeIndex]->Execute(this);
        mInExecute = outerInExecute;
        const bool finishedInExecute = mFinishedInExecute;
        mFinishedInExecute = false;

        if(mPlayStopCount != playStopCount)
        {
            // The node stopped or replaced this script; that script steps on by itself.
            return;
        }
        // A node that waits for its callback but already got it lets the loop go on. A positive
        // answer stays, so a wait of 2 seconds is still served in full.
        if(finishedInExecute && result < 0.0f)
        {
            result = 0.0f;
        }
        mTimer = result;
        if(result != 0.0f || mZel == nullptr)
        {
            return;
        }
    }
    // The budget of 500 nodes is used up. OnUpdate steps from a positive timer only, so with 0 the
    // script rests instead of blocking the frame.
    mTimer = 0.0f;
}

int ZelPlayer::GetVariable(char letter) const
{
    return letter >= 'A' && letter <= 'Z' ? mVariables[letter - 'A'] : 0;
}

void ZelPlayer::SetVariable(char letter, int value)
{
    if(letter >= 'A' && letter <= 'Z')
    {
        mVariables[letter - 'A'] = value;
    }
}

void ZelPlayer::AddDistanceCondition(WhenNearZelNode* node)
{
    // An entry of the same node would only ever agree with the new one, which the list
    // order lets win anyway: drop it so a looping script does not grow the list.
    mDistanceConditions.erase(std::remove_if(mDistanceConditions.begin(), mDistanceConditions.end(),
                                             [node](const auto& entry) { return entry.first == node; }),
                              mDistanceConditions.end());
    // The entry starts as not holding, so a condition that is already true causes its jump in the
    // check right below.
    mDistanceConditions.emplace_back(node, false);
    CheckDistanceConditions();
}

void ZelPlayer::CheckDistanceConditions()
{
    // A jump happens when a condition changes from false to true, and again only after it has been
    // false in between. When several change at once, the last in the list decides. The jump does
    // not cut a wait short; it selects the node of the next step, so target 6 is stored as 5.
    for(auto& entry : mDistanceConditions)
    {
        const bool holds = entry.first->CheckCondition(this);
        if(entry.second && !holds)
        {
            entry.second = false;
        }
        else if(!entry.second && holds)
        {
            entry.second = true;
            mNodeIndex = entry.first->target - 1;
        }
    }
}

void ZelPlayer::StartAnimation(Animation* animation, const std::function<void()>& done)
{
    // Kept after the animation ends, because the cleanup lookup needs the last pose and not just a
    // running animation.
    mCurrentAnimation = animation;
    mAnimationPlaying = true;
    std::function<void()> finish = Guarded([this, done]() {
        mAnimationPlaying = false;
        if(mAnimationFinishedCallback)
        {
            // Moved out before the call, since the callback may start another animation and
            // register a new waiter, which must not be cleared afterwards.
            std::function<void()> callback = std::move(mAnimationFinishedCallback);
            mAnimationFinishedCallback = nullptr;
            callback();
        }
        if(done)
        {
            done();
        }
    });

    Scene* scene = gSceneManager.GetScene();
    if(scene == nullptr || scene->GetAnimator() == nullptr)
    {
        // Nothing can play it: it is over at once.
        finish();
        return;
    }
    AnimParams params;
    params.animation = animation;
    params.startFrame = 0;
    params.fromAutoscript = true;
    scene->GetAnimator()->Start(params, finish);
}

void ZelPlayer::WaitForCurrentAnimationToFinish(const std::function<void()>& callback)
{
    if(!mAnimationPlaying)
    {
        if(callback)
        {
            callback();
        }
        return;
    }
    // There is one slot, so a later waiter replaces an earlier one.
    mAnimationFinishedCallback = callback;
}

void ZelPlayer::PerformCleanups(bool talk, const std::function<void()>& done)
{
    PerformCleanups(talk, done, {});
}

void ZelPlayer::PerformCleanups(bool talk, const std::function<void()>& done, std::vector<Animation*> chain)
{
    // The talk table replaces the plain one as a whole when it has any entry; a pose missing from
    // it is not looked up in the other.
    const auto& cleanups = talk && !mUseTalkSettings.cleanups.empty() ? mUseTalkSettings.cleanups : mUseSettings.cleanups;
    auto it = mCurrentAnimation != nullptr ? cleanups.find(mCurrentAnimation) : cleanups.end();
    if(it == cleanups.end())
    {
        if(done)
        {
            done();
        }
        return;
    }
    Animation* cleanup = it->second;
    if(chain.empty())
    {
        chain.push_back(mCurrentAnimation);
    }
    if(std::find(chain.begin(), chain.end(), cleanup) != chain.end())
    {
        // The pairs lead back to a pose of this chain: it would never end.
        if(done)
        {
            done();
        }
        return;
    }
    // With pairs A to B and B to C, the chain grows from A, B to A, B, C and ends because C has no
    // pair. With B back to A, it ends after B has played.
    chain.push_back(cleanup);

    // The interrupted node's callback becomes stale here, so the end of its animation starts the
    // cleanup without also advancing the script.
    ++mExecutionCounter;
    WaitForCurrentAnimationToFinish(Guarded([this, talk, done, cleanup, chain]() {
        StartAnimation(cleanup, Guarded([this, talk, done, chain]() { PerformCleanups(talk, done, chain); }));
    }));
}

void ZelPlayer::WalkToInterruptPos(bool talk, const std::function<void()>& done)
{
    Walker* walker = GetOwner() != nullptr ? GetOwner()->GetComponent<Walker>() : nullptr;
    const ScenePosition* position = mUseSettings.interruptPosition;
    if(talk && mUseTalkSettings.interruptPosition != nullptr)
    {
        position = mUseTalkSettings.interruptPosition;
    }
    if(walker == nullptr || position == nullptr)
    {
        PlayInterruptAnimation(talk, done);
        return;
    }
    walker->WalkToExact(position->position, position->heading,
                        Guarded([this, talk, done]() { PlayInterruptAnimation(talk, done); }));
}

void ZelPlayer::PlayInterruptAnimation(bool talk, const std::function<void()>& done)
{
    Animation* animation = mUseSettings.interruptAnimation;
    if(talk && mUseTalkSettings.interruptAnimation != nullptr)
    {
        animation = mUseTalkSettings.interruptAnimation;
    }
    if(animation == nullptr)
    {
        if(done)
        {
            done();
        }
        return;
    }
    ++mExecutionCounter;
    StartAnimation(animation, done);
}

void ZelPlayer::SetNewIdle(bool talk, const std::function<void()>& done)
{
    // Unlike the interrupt position and animation, the idle has no fallback from the talk settings
    // to the plain ones.
    ZEL* newIdle = GetSettings(talk).newIdle;
    RQActor* character = GetCharacter();
    if(newIdle != nullptr && character != nullptr)
    {
        character->SetIdleFidget(newIdle);
    }
    if(done)
    {
        done();
    }
}

void ZelPlayer::ClearFlag(bool talk)
{
    const std::string& flag = GetSettings(talk).clearFlag;
    if(!flag.empty())
    {
        gGameProgress.mGameFlags.Clear(flag);
    }
}

void ZelPlayer::OnUpdate(float deltaSeconds)
{
    if(mZel == nullptr || mPaused)
    {
        return;
    }
    // A wait of 0.5 seconds at 0.2 per frame goes 0.3, 0.1, -0.1 and steps on the third frame; the
    // excess is not carried over. Zero and negative timers are left alone, as the latter await a
    // callback.
    if(mTimer > 0.0f)
    {
        mTimer -= deltaSeconds;
        if(mTimer <= 0.0f)
        {
            ProcessNextNode();
        }
    }
    CheckDistanceConditions();
}
