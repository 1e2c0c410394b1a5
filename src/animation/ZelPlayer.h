#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Component.h"

class Animation;
class RQActor;
class RQObject;
class WhenNearZelNode;
class ZEL;
struct ScenePosition;

// What an autoscript declared for the moment it is interrupted.
struct InterruptSettings
{
    // When the key animation was the last one started, its value undoes its pose.
    std::map<Animation*, Animation*> cleanups;
    const ScenePosition* interruptPosition = nullptr;
    Animation* interruptAnimation = nullptr;
    ZEL* newIdle = nullptr;
    std::string clearFlag;
};

// Runs one ZEL autoscript (fidget) for the character or prop that owns it: steps through
// its nodes, waits for each node's completion, reacts to distance conditions every frame,
// and on an interruption plays the cleanups, walks to the interrupt position and plays the
// interrupt animation the script declared.
//
// Every completion callback carries the execution counter it was made with; raising the
// counter (each node, each Play, each cleanup or interrupt animation) makes older
// callbacks stale, so a replaced node never advances the script.
class ZelPlayer : public Component
{
    TYPEINFO_SUB(ZelPlayer, Component);
public:
    // A paused player without a script.
    explicit ZelPlayer(Actor* owner = nullptr);

    // Runs the autoscript from its first node with fresh variables and settings; the
    // running script again changes nothing; null stops it after starting its cleanup.
    void Play(ZEL* zel);
    // No script any more; the cleanups of the last animation play, then done.
    void Stop(const std::function<void()>& done);
    void Pause();
    void Resume();
    // Cleanups, the declared flag, the walk to the interrupt position, the interrupt
    // animation and the new idle, then done; the script then goes on.
    void Interrupt(bool talk, const std::function<void()>& done);
    // No script any more; the current animation stops without calling back.
    void StopAndCancelAnims();

    ZEL* GetZel() const { return mZel; }
    bool IsPaused() const { return mPaused; }

    // The completion callback of nodes: steps on only when counter is still current.
    void NextNode(int counter);
    // A callback that runs NextNode with the counter of the node running now.
    std::function<void()> MakeNodeCallback();
    // The next step runs node index.
    void SetNodeIndex(int index) { mNodeIndex = index - 1; }

    void AddDistanceCondition(WhenNearZelNode* node);
    void CheckDistanceConditions();
    void StartAnimation(Animation* animation, const std::function<void()>& done);
    void WaitForCurrentAnimationToFinish(const std::function<void()>& callback);
    void PerformCleanups(bool talk, const std::function<void()>& done);
    void WalkToInterruptPos(bool talk, const std::function<void()>& done);
    void PlayInterruptAnimation(bool talk, const std::function<void()>& done);
    void SetNewIdle(bool talk, const std::function<void()>& done);
    void ClearFlag(bool talk);

    // The variables 'A' to 'Z'; other letters read 0 and are not kept.
    int GetVariable(char letter) const;
    void SetVariable(char letter, int value);
    // USETALK settings when talk, else USE settings.
    InterruptSettings& GetSettings(bool talk) { return talk ? mUseTalkSettings : mUseSettings; }

    // The owner as a character or scene object; null when it is not one.
    RQActor* GetCharacter() const;
    RQObject* GetOwnerObject() const;

    // Wraps a callback so that it does nothing once this player is gone.
    std::function<void()> Guarded(std::function<void()> callback) const;

    int GetNodeIndex() const { return mNodeIndex; }
    float GetTimer() const { return mTimer; }
    int GetExecutionCounter() const { return mExecutionCounter; }
    Animation* GetCurrentAnimation() const { return mCurrentAnimation; }
    bool IsAnimationPlaying() const { return mAnimationPlaying; }
    const std::vector<std::pair<WhenNearZelNode*, bool>>& GetDistanceConditions() const { return mDistanceConditions; }

    // A step runs at most this many nodes that ask for no wait.
    static constexpr int kMaxNodesPerStep = 500;

protected:
    void OnUpdate(float deltaSeconds) override;

private:
    ZEL* mZel = nullptr;
    int mNodeIndex = -1;
    // Positive: seconds to wait; 0: nothing pending; negative: a callback is awaited.
    float mTimer = 0.0f;
    bool mPaused = true;
    bool mNodeFinishedWhilePaused = false;
    int mExecutionCounter = 0;
    int mVariables[26] = { };
    Animation* mCurrentAnimation = nullptr;
    bool mAnimationPlaying = false;
    std::function<void()> mAnimationFinishedCallback;
    std::vector<std::pair<WhenNearZelNode*, bool>> mDistanceConditions;
    InterruptSettings mUseSettings;
    InterruptSettings mUseTalkSettings;

    // Raised by Play and Stop, so a step sees that its node replaced the script.
    int mPlayStopCount = 0;
    // A node's Execute is running; its completion then only marks mFinishedInExecute.
    bool mInExecute = false;
    bool mFinishedInExecute = false;
    // Steps running now (nested through nodes) and the nodes they have run together.
    int mStepDepth = 0;
    int mNodesRunInStep = 0;
    // Expires with the player; callbacks held by the animator or walker check it.
    std::shared_ptr<int> mAlive = std::make_shared<int>(0);

    // One step: runs nodes until one waits.
    void ProcessNextNode();
    // The cleanup chain so far, starting with the animation it began from; a cleanup
    // already in it ends the chain, so pairs that form a cycle still call done.
    void PerformCleanups(bool talk, const std::function<void()>& done, std::vector<Animation*> chain);
};
