/*
 * Plays animations by keeping one AnimationState per started playback and running the nodes of the
 * frames it reaches. Start appends a state and runs its opening frames at once, OnUpdate turns
 * elapsed time into frame steps through ExecuteFrame, and OnLateUpdate calls the callbacks of done
 * states before erasing them. Stopping only marks a state done, so the list shrinks nowhere but in
 * the late update. Nodes and callbacks may call Start in the middle of these loops, so states are
 * found by index again after such calls.
 */
#include "Animator.h"

#include "Animation.h"
#include "AnimationNodes.h"

TYPEINFO_INIT(Animator, Component, 8);

void Animator::InitTypeInfo()
{
}

Animator::Animator(Actor* owner) : Component(owner)
{
}

void AnimationState::Stop()
{
    if(params.animation != nullptr)
    {
        for(VertexAnimNode* node : params.animation->GetVertexAnimNodes())
        {
            // Nodes on frames beyond currentFrame are left alone: at frame 5, a node on frame 5 is
            // stopped and one on frame 6 is not.
            if(node->frameNumber <= currentFrame)
            {
                node->Stop();
            }
        }
    }
    done = true;
}

void Animator::Start(const AnimParams& params, const std::function<void()>& finish)
{
    if(params.animation == nullptr)
    {
        if(finish)
        {
            finish();
        }
        else if(params.finishCallback)
        {
            params.finishCallback();
        }
        return;
    }
    AnimationState state;
    state.params = params;
    // An explicit finish replaces the request's own callback, so the two never both run.
    if(finish)
    {
        state.params.finishCallback = finish;
    }
    state.currentFrame = params.startFrame;
    mStates.push_back(std::move(state));
    // A negative start frame runs nothing yet: from -1, the first step in OnUpdate brings
    // currentFrame to 0 and runs that frame.
    if(params.startFrame < 0)
    {
        return;
    }
    const size_t index = mStates.size() - 1;
    // currentFrame already holds startFrame, so lower frames count as catch-up in ExecuteFrame.
    // With startFrame 3, frames 0 to 2 run just their catch-up nodes and frame 3 runs all of its
    // nodes.
    for(int frame = 0; frame <= params.startFrame; ++frame)
    {
        ExecuteFrame(index, frame);
    }
}

void Animator::Start(Animation* animation, const std::function<void()>& finish)
{
    AnimParams params;
    params.animation = animation;
    Start(params, finish);
}

void Animator::ExecuteFrame(size_t stateIndex, int frame)
{
    if(stateIndex >= mStates.size())
    {
        return;
    }
    mStates[stateIndex].executingFrame = frame;
    std::vector<AnimNode*>* nodes = mStates[stateIndex].params.animation->GetFrame(frame);
    if(nodes == nullptr)
    {
        return;
    }
    // Nodes may start animations on this animator, which moves the states in memory; the
    // animation's node lists themselves stay put.
    for(size_t i = 0; i < nodes->size(); ++i)
    {
        AnimNode* node = (*nodes)[i];
        // Looked up again for each node, because the previous Play may have grown the list and
        // left an older reference dangling.
        AnimationState& state = mStates[stateIndex];
        if(state.executingFrame == state.currentFrame || node->PlayDuringCatchup())
        {
            node->Play(&state);
        }
    }
}

// Stopped states stay in the list for the late update with their callback in place, unless
// clearCallback empties it. States that were already done are skipped and keep theirs.
void Animator::Stop(Animation* animation, bool clearCallback)
{
    if(animation == nullptr)
    {
        return;
    }
    for(AnimationState& state : mStates)
    {
        if(state.params.animation == animation && !state.done)
        {
            state.Stop();
            if(clearCallback)
            {
                state.params.finishCallback = nullptr;
            }
        }
    }
}

void Animator::StopAll()
{
    for(AnimationState& state : mStates)
    {
        if(!state.done && state.params.animation != nullptr)
        {
            state.Stop();
        }
        state.done = true;
    }
}

void Animator::Sample(Animation* animation, int frame)
{
    if(animation == nullptr)
    {
        return;
    }
    if(std::vector<AnimNode*>* nodes = animation->GetFrame(frame))
    {
        for(AnimNode* node : *nodes)
        {
            node->Sample(frame);
        }
    }
}

void Animator::Sample(Animation* animation, int frame, const std::string& modelName)
{
    if(animation == nullptr)
    {
        return;
    }
    if(std::vector<AnimNode*>* nodes = animation->GetFrame(frame))
    {
        for(AnimNode* node : *nodes)
        {
            if(node->AppliesToModel(modelName))
            {
                node->Sample(frame);
            }
        }
    }
}

void Animator::OnUpdate(float deltaTime)
{
    // Taken before any node runs, so animations that nodes start during this pass get no time
    // until the next update.
    const size_t count = mStates.size();
    for(size_t i = 0; i < count && i < mStates.size(); ++i)
    {
        if(mStates[i].done)
        {
            continue;
        }
        Animation* animation = mStates[i].params.animation;
        const int frameCount = animation->GetFrameCount();
        // A loop needs two frames to wrap over; shorter ones end like any other animation.
        const bool loop = mStates[i].params.loop && frameCount >= 2;
        const float step = 1.0f / static_cast<float>(animation->GetFramesPerSecond() > 0 ? animation->GetFramesPerSecond()
                                                                                           : Animation::kDefaultFramesPerSecond);
        mStates[i].timer += deltaTime;
        // One update may cover several frames, each run in order. At 15 frames per second a step
        // is about 0.067 s, so 0.15 s runs two frames and carries about 0.017 s over.
        while(mStates[i].timer >= step)
        {
            AnimationState& state = mStates[i];
            state.currentFrame += 1;
            state.timer -= step;
            if(loop)
            {
                // Wrapping by frameCount - 1 leaves the last frame out of the loop: with 10
                // frames, frame 8 is followed by 9 % 9 = 0.
                state.currentFrame %= frameCount - 1;
            }
            if(state.currentFrame < frameCount)
            {
                ExecuteFrame(i, mStates[i].currentFrame);
            }
            else
            {
                break;
            }
            // A node may have stopped this state.
            if(mStates[i].done)
            {
                break;
            }
        }
        // Reaching the last frame is the end, without waiting out its duration: 10 frames end at
        // frame 9, and a single frame started at 0 ends in its first update.
        if(mStates[i].currentFrame >= frameCount - 1 && !loop)
        {
            mStates[i].done = true;
        }
    }
}

void Animator::OnLateUpdate(float)
{
    // States that callbacks append lie at or past count, so this pass neither calls nor erases
    // them.
    const size_t count = mStates.size();
    for(size_t i = 0; i < count && i < mStates.size(); ++i)
    {
        if(mStates[i].done && mStates[i].params.finishCallback)
        {
            // Taken out first: the callback may start animations, which moves the states.
            std::function<void()> callback = mStates[i].params.finishCallback;
            callback();
        }
    }
    // Runs backwards so that an erase shifts only entries already checked.
    for(size_t i = std::min(count, mStates.size()); i-- > 0;)
    {
        if(mStates[i].done)
        {
            mStates.erase(mStates.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}
