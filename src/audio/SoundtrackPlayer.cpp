/*
 * Steps soundtracks through their nodes over time and keeps the list of those now playing. On each
 * update a playing soundtrack moves its sound along with a followed object, counts down its timer
 * and, once that runs out, executes the next node, whose result becomes the new timer. The player
 * then drops the soundtracks that have used up their nodes. Soundtracks themselves are only read;
 * index, counts, timer and last results live in the playing entry.
 */
#include "SoundtrackPlayer.h"

#include "ActionManager.h"
#include "PersistState.h"
#include "RQObject.h"
#include "Soundtrack.h"
#include "StringUtil.h"

TYPEINFO_INIT(SoundtrackPlayer, Component, 5);

namespace
{
    // A save's entry: one soundtrack by reference.
    struct SoundtrackReference
    {
        Soundtrack* soundtrack = nullptr;
        void OnPersist(PersistState& ps) { ps.Xfer("", soundtrack); }
    };
}

void SoundtrackPlayer::InitTypeInfo()
{
}

PlayingSoundtrack::PlayingSoundtrack(Soundtrack* soundtrack, bool playOnce) :
    soundtrack(soundtrack),
    playOnce(playOnce)
{
}

float PlayingSoundtrack::Play()
{
    executionCounts.assign(soundtrack != nullptr ? soundtrack->GetNodes().size() : 0, 0);
    return ProcessNextNode();
}

// Counts the node being left, moves to the next and runs it unless its limit is reached. Counting
// on leaving means a soundtrack is not seen as finished while its last sound still has time to
// run.
float PlayingSoundtrack::ProcessNextNode()
{
    const std::vector<SoundtrackNode*>& nodes = soundtrack->GetNodes();
    const int count = static_cast<int>(nodes.size());
    if(count == 0)
    {
        timer = 0.0f;
        return timer;
    }
    if(executionCounts.size() != nodes.size())
    {
        executionCounts.assign(nodes.size(), 0);
    }
    // Skipped nodes are counted here as well. With A limited to 1 and B to 2, the order is A, B, A
    // skipped, B; on leaving B the counts are 2 and 2, and both limits are met.
    if(currentNodeIndex >= 0 && currentNodeIndex < count)
    {
        ++executionCounts[static_cast<size_t>(currentNodeIndex)];
    }
    ++currentNodeIndex;
    if(playOnce && currentNodeIndex >= count)
    {
        // The player removes it in this same update.
        timer = 0.0f;
        return timer;
    }
    // Wraps to the start: with three nodes, index 3 becomes 0.
    currentNodeIndex %= count;
    SoundtrackNode* node = nodes[static_cast<size_t>(currentNodeIndex)];
    if(node->repeat > 0 && executionCounts[static_cast<size_t>(currentNodeIndex)] >= node->repeat)
    {
        // Skipped: the next node is taken at the next update.
        timer = 0.0f;
        return timer;
    }
    timer = node->Execute(soundtrack, results) / 1000.0f;
    return timer;
}

void PlayingSoundtrack::Update(float deltaTime)
{
    if(results.followObj != nullptr)
    {
        results.soundHandle.SetPosition(results.followObj->GetAudioPosition());
    }
    const std::vector<SoundtrackNode*>& nodes = soundtrack->GetNodes();
    // A looping node holds the soundtrack in place until it is stopped, so its timer is not
    // counted down. The index is checked because a play-once soundtrack steps one past its last
    // node.
    const bool looping = currentNodeIndex >= 0 && currentNodeIndex < static_cast<int>(nodes.size()) &&
                         nodes[static_cast<size_t>(currentNodeIndex)]->IsLooping();
    if(!looping && timer >= 0.0f)
    {
        timer -= deltaTime;
        // At most one node is taken per update, and time overshot is not carried over: 0.01 left
        // and a step of 0.03 starts the next node with its full time. A timer of 0 is due at once.
        if(timer <= 0.0f)
        {
            ProcessNextNode();
        }
    }
}

// Acts on the sound of the last results only. Force matters just for method 0, whose sound is
// otherwise left to finish by itself; a method 1 sound fades even when forced.
void PlayingSoundtrack::Stop(bool force)
{
    switch(results.stopMethod)
    {
    case 1:
        results.soundHandle.Stop(results.fadeOutTimeMs * 0.001f);
        break;
    case 2:
        results.soundHandle.Stop(0.0f);
        break;
    default:
        if(force)
        {
            results.soundHandle.Stop(0.0f);
        }
        break;
    }
}

// Playing once asks that each node has been passed once and ignores the limits; otherwise each
// node needs a limit and must have reached it. An empty soundtrack counts as finished, so the
// player removes it at its next update.
bool PlayingSoundtrack::AllNodesHitRepeatLimit() const
{
    const std::vector<SoundtrackNode*>& nodes = soundtrack->GetNodes();
    if(nodes.empty())
    {
        return true;
    }
    for(size_t i = 0; i < nodes.size(); ++i)
    {
        const int executed = i < executionCounts.size() ? executionCounts[i] : 0;
        if(playOnce)
        {
            if(executed <= 0)
            {
                return false;
            }
        }
        else if(nodes[i]->repeat <= 0 || executed < nodes[i]->repeat)
        {
            // A node without a limit keeps the soundtrack going for ever.
            return false;
        }
    }
    return true;
}

SoundtrackPlayer::SoundtrackPlayer(Actor* owner) :
    Component(owner)
{
}

SoundtrackPlayer::~SoundtrackPlayer()
{
    // Without force, sounds with stop method 0 play on after the player is gone.
    StopAll(false);
}

void SoundtrackPlayer::Play(Soundtrack* soundtrack, bool playOnce)
{
    if(soundtrack == nullptr)
    {
        return;
    }
    for(const PlayingSoundtrack& playing : mPlayingSoundtracks)
    {
        // A soundtrack already playing keeps its place and its play-once setting, so the list
        // holds each soundtrack at most once.
        if(playing.soundtrack == soundtrack)
        {
            return;
        }
    }
    mPlayingSoundtracks.emplace_back(soundtrack, playOnce);
    PlayingSoundtrack& playing = mPlayingSoundtracks.back();
    // Must be set before the first node runs below, since that node already draws its chance from
    // it.
    playing.results.random = &mRandom;
    playing.executionCounts.assign(soundtrack->GetNodes().size(), 0);
    playing.ProcessNextNode();
}

void SoundtrackPlayer::Stop(Soundtrack* soundtrack, bool force)
{
    if(soundtrack == nullptr)
    {
        return;
    }
    for(auto it = mPlayingSoundtracks.begin(); it != mPlayingSoundtracks.end(); ++it)
    {
        if(it->soundtrack == soundtrack)
        {
            it->Stop(force);
            // Erasing invalidates the iterator, so the loop must end here.
            mPlayingSoundtracks.erase(it);
            return;
        }
    }
}

void SoundtrackPlayer::Stop(const std::string& soundtrackName, bool force)
{
    for(const PlayingSoundtrack& playing : mPlayingSoundtracks)
    {
        if(StringUtil::EqualsIgnoreCase(playing.soundtrack->GetName(), soundtrackName) ||
           StringUtil::EqualsIgnoreCase(playing.soundtrack->GetNameNoExtension(), soundtrackName))
        {
            // This erases the entry the loop is looking at, so the loop must not go on afterwards.
            // Only the first match is stopped.
            Stop(playing.soundtrack, force);
            return;
        }
    }
}

void SoundtrackPlayer::StopAll(bool force)
{
    for(PlayingSoundtrack& playing : mPlayingSoundtracks)
    {
        playing.Stop(force);
    }
    mPlayingSoundtracks.clear();
}

void SoundtrackPlayer::OnUpdate(float deltaTime)
{
    // While an action is being skipped, timers stand still and no new sounds start.
    if(gActionManager.IsSkippingCurrentAction())
    {
        return;
    }
    for(PlayingSoundtrack& playing : mPlayingSoundtracks)
    {
        playing.Update(deltaTime);
    }
    // Walks backwards so that an erased entry shifts only entries already checked; with three
    // entries, i runs 2, 1, 0.
    for(size_t i = mPlayingSoundtracks.size(); i-- > 0;)
    {
        if(mPlayingSoundtracks[i].AllNodesHitRepeatLimit())
        {
            mPlayingSoundtracks[i].Stop(false);
            mPlayingSoundtracks.erase(mPlayingSoundtracks.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

// Only which soundtracks play is saved, not their node, counts or timer, so loading starts each
// one anew.
void SoundtrackPlayer::OnPersist(PersistState& ps)
{
    std::vector<SoundtrackReference> references;
    if(ps.IsSaving())
    {
        for(const PlayingSoundtrack& playing : mPlayingSoundtracks)
        {
            references.push_back({ playing.soundtrack });
        }
    }
    // The count, bounded by what is left of the file when loading, then each by reference.
    ps.Xfer("soundtracks", references, false);
    if(ps.IsLoading())
    {
        // Forced, so that no sound from before the load plays on. It also empties the list,
        // without which Play would ignore a soundtrack that was already playing.
        StopAll(true);
        for(const SoundtrackReference& reference : references)
        {
            // A null reference is ignored by Play.
            Play(reference.soundtrack, false);
        }
    }
}
