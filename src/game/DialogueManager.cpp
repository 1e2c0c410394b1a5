/*
 * Plays a dialogue as a chain of yak animations and moves the scene's actors into and out of
 * conversations. StartDialogue or ContinueDialogue queues a callback and starts one line; each
 * TriggerDialogueCue then starts the next line, or ends the dialogue and calls the oldest queued
 * callback. ContinueDialogue relies on the license base and line index that an earlier
 * StartDialogue left behind. Conversation steps run beside this: SetConversation and
 * EndConversation count the animations they wait for, and the callback runs when that count is
 * back at 0. The saved fidgets link the two halves, since they decide which actors SetSpeaker may
 * switch during a conversation.
 */
#include "DialogueManager.h"

#include <cstdio>

#include "AssetManager.h"
#include "Animator.h"
#include "GameCamera.h"
#include "Localizer.h"
#include "RQActor.h"
#include "Scene.h"
#include "SceneData.h"
#include "SceneManager.h"
#include "StringUtil.h"

DialogueManager gDialogueManager;

namespace
{
    // Calls a callback taken out of its holder first, so that it may start the same again.
    void CallTaken(std::function<void()>& holder)
    {
        std::function<void()> callback = std::move(holder);
        // A moved-from std::function is left in an unspecified state, so the holder is emptied
        // explicitly. Clearing it after the call instead would wipe out a callback that the called
        // code had just stored there.
        holder = nullptr;
        if(callback)
        {
            callback();
        }
    }

    // Quietly for an actor that need not be here: the previous speaker may have stayed in
    // another scene.
    RQActor* FindActor(const std::string& noun, bool quietly = false)
    {
        Scene* scene = gSceneManager.GetScene();
        if(scene == nullptr)
        {
            return nullptr;
        }
        return quietly ? scene->FindActorByNoun(noun) : scene->GetActorByNoun(noun);
    }
}

char DialogueManager::GetLineChar(int lineNumber)
{
    return static_cast<char>(lineNumber < 10 ? '0' + lineNumber : lineNumber + 55);
}

int DialogueManager::GetLineNumber(char lineChar)
{
    return (lineChar >= '0' && lineChar <= '9') ? lineChar - '0' : lineChar - 55;
}

void DialogueManager::StartDialogue(const std::string& license, int lineCount, bool playFidgets,
                                    const std::function<void()>& callback)
{
    if(license.empty())
    {
        if(callback)
        {
            callback();
        }
        return;
    }
    mLineIndex = GetLineNumber(license.back());
    mLicenseBase = license.substr(0, license.size() - 1);
    mLinesRemaining = lineCount;
    mUseFidgets = playFidgets;
    // An empty callback is queued too. Each finished dialogue takes one entry from the front, so
    // leaving one out would hand this dialogue's end to the callback of another.
    mFinishedCallbacks.push_back(callback);
    PlayNextDialogueLine();
}

void DialogueManager::ContinueDialogue(int lineCount, bool playFidgets, const std::function<void()>& callback)
{
    mLinesRemaining = lineCount;
    mUseFidgets = playFidgets;
    mFinishedCallbacks.push_back(callback);
    PlayNextDialogueLine();
}

void DialogueManager::PlayNextDialogueLine()
{
    // A loop rather than recursion: a long run of missing lines is skipped in place.
    while(true)
    {
        // Counted down before the line is looked up, so the value is the number of lines still to
        // come after this one. That is why a line count of 0 still tries one line.
        --mLinesRemaining;
        const std::string lineName = mLicenseBase + GetLineChar(mLineIndex);
        // Advanced even when the line turns out to be missing, so that the next pass tries the
        // following line and not the same one again.
        ++mLineIndex;

        const std::string& prefix = Localizer::GetLanguagePrefix();
        Animation* yak = gAssetManager.LoadYak(prefix + lineName, AssetScope::Scene);
        if(yak == nullptr)
        {
            std::printf("Couldn't load yak %s%s - falling back on English (E%s).\n", prefix.c_str(), lineName.c_str(),
                        lineName.c_str());
            yak = gAssetManager.LoadYak("E" + lineName, AssetScope::Scene);
        }
        // The scene's animator, or the global one without a scene or while it is paused.
        Animator* animator = Scene::GetActiveAnimator();
        if(yak == nullptr || animator == nullptr)
        {
            std::printf("Couldn't load yak %s - skipping to next dialogue line.\n", lineName.c_str());
            // When the missing line was the last one, no cue will come to end the dialogue, so it
            // is ended here. The finished callback can therefore run before StartDialogue or
            // ContinueDialogue has returned.
            if(mLinesRemaining < 1)
            {
                FinishDialogue();
                return;
            }
            continue;
        }
        AnimParams params;
        params.animation = yak;
        params.startFrame = 0;
        // The dialogue channel.
        params.audioType = 1;
        // No finish callback is handed to the animator. The dialogue goes on only when
        // TriggerDialogueCue is called.
        animator->Start(params);
        return;
    }
}

void DialogueManager::FinishDialogue()
{
    // With fidgets on, the speaker is remembered past the end of the dialogue, so that the next
    // SetSpeaker can still turn that actor from talking to listening.
    if(!mUseFidgets)
    {
        mSpeaker.clear();
    }
    CallDialogueFinishedCallback();
}

void DialogueManager::TriggerDialogueCue()
{
    // For a dialogue of 3 lines the count is 2 while the first one plays. The first two cues start
    // lines two and three, and the third cue finds 0 and finishes.
    if(mLinesRemaining > 0)
    {
        PlayNextDialogueLine();
    }
    else
    {
        FinishDialogue();
    }
}

void DialogueManager::CallDialogueFinishedCallback()
{
    if(mFinishedCallbacks.empty())
    {
        return;
    }
    // Taken out of the queue before it is called: the callback may start another dialogue, which
    // appends to this same vector and may finish at once.
    std::function<void()> callback = std::move(mFinishedCallbacks.front());
    mFinishedCallbacks.erase(mFinishedCallbacks.begin());
    if(callback)
    {
        callback();
    }
}

bool DialogueManager::IsListed(const std::vector<std::pair<RQActor*, ZEL*>>& saved, const std::string& noun)
{
    for(const auto& [actor, zel] : saved)
    {
        // Reads the noun through the stored pointer, so the lists may hold only actors that still
        // exist. OnSceneUnloaded empties them for that reason.
        if(actor != nullptr && StringUtil::EqualsIgnoreCase(actor->GetNoun(), noun))
        {
            return true;
        }
    }
    return false;
}

void DialogueManager::SetSpeaker(const std::string& noun)
{
    if(StringUtil::EqualsIgnoreCase(noun, mSpeaker))
    {
        return;
    }
    // Outside a conversation any speaker may be switched. Within one, only an actor whose listen
    // fidget the conversation has set is sent back to listening.
    if(!mSpeaker.empty() && !StringUtil::EqualsIgnoreCase(mSpeaker, "UNKNOWN") && mUseFidgets &&
       (!InConversation() || IsListed(mSavedListenFidgets, mSpeaker)))
    {
        RQActor* actor = FindActor(mSpeaker, true);
        // Only an actor that is talking is changed; one that is idle or busy with another fidget
        // is left as it is.
        if(actor != nullptr && actor->mActiveFidget == RQActor::Talk)
        {
            actor->StartFidget(RQActor::Listen);
        }
    }
    // Stored whether or not an actor was found or fidgets are on, since GetSpeaker reports it in
    // those cases too.
    mSpeaker = noun;
    if(!StringUtil::EqualsIgnoreCase(noun, "UNKNOWN") && mUseFidgets &&
       (!InConversation() || IsListed(mSavedTalkFidgets, noun)))
    {
        RQActor* actor = FindActor(noun);
        if(actor != nullptr && actor->mActiveFidget == RQActor::Listen)
        {
            actor->StartFidget(RQActor::Talk);
        }
    }
}

void DialogueManager::SetConversation(const std::string& name, const std::function<void()>& callback)
{
    mConversation = name;
    // Nobody may wait for ever on an earlier step.
    CallTaken(mConversationCallback);
    mConversationCallback = callback;
    // Steps of an earlier conversation that are still under way no longer count.
    const int step = ++mConversationStep;

    Scene* scene = gSceneManager.GetScene();
    if(scene != nullptr && GameCamera::AreCinematicsEnabled())
    {
        scene->SetCameraPositionForConversation(name, true);
    }
    mSavedTalkFidgets.clear();
    mSavedListenFidgets.clear();
    mPendingConversationAnims = 0;

    // Entries are copied: the interruptions finish later, and the scene data may change.
    std::vector<SceneConversation> entries;
    for(const SceneConversation* entry : GetConversationEntries(name))
    {
        // Entries without a talk or listen fidget, or whose actor is absent, are not waited for:
        // nothing would count them down again.
        if((entry->talk != nullptr || entry->listen != nullptr) && FindActor(entry->actor) != nullptr)
        {
            entries.push_back(*entry);
            ++mPendingConversationAnims;
        }
    }
    // A second loop, so that the count is complete before the first interruption. Should that one
    // finish at once, the count could otherwise reach 0 and release the callback while other
    // actors had not begun.
    for(const SceneConversation& entry : entries)
    {
        RQActor* actor = FindActor(entry.actor);
        if(actor == nullptr)
        {
            // Gone during an earlier entry's interruption: nothing will come of it.
            --mPendingConversationAnims;
            continue;
        }
        actor->InterruptFidget(true, [this, step, entry]() { EnterConversation(step, entry); });
    }
    // Covers the case of no entries to wait for, where the callback runs right here. If it has
    // already run during the loop, its holder is empty and nothing happens.
    CheckConversationAnimFinishCallback();
}

void DialogueManager::EnterConversation(int step, const SceneConversation& entry)
{
    // The actor is looked up again: it may have gone while its fidget came to an end.
    RQActor* actor = step == mConversationStep ? FindActor(entry.actor) : nullptr;
    if(actor == nullptr)
    {
        // A stale step must leave the count alone, as it now belongs to a newer step. In the
        // current step a vanished actor still has to be counted off, or the callback would wait
        // for ever.
        if(step == mConversationStep)
        {
            --mPendingConversationAnims;
            CheckConversationAnimFinishCallback();
        }
        return;
    }
    if(entry.talk != nullptr)
    {
        // The present fidget is saved before it is replaced, for EndConversation to put back. The
        // entry also marks the actor as one that SetSpeaker may set talking.
        mSavedTalkFidgets.emplace_back(actor, actor->mTalkFidget);
        actor->SetTalkFidget(entry.talk);
    }
    if(entry.listen != nullptr)
    {
        mSavedListenFidgets.emplace_back(actor, actor->mListenFidget);
        actor->SetListenFidget(entry.listen);
    }
    // Listening comes first: an actor with both fidgets enters as a listener and talks once
    // SetSpeaker names it.
    const RQActor::FidgetType fidget =
        entry.listen != nullptr ? RQActor::Listen : (entry.talk != nullptr ? RQActor::Talk : RQActor::Idle);
    Animator* animator = GetSceneAnimator();
    if(entry.enter == nullptr || animator == nullptr)
    {
        --mPendingConversationAnims;
        actor->StartFidget(fidget);
        CheckConversationAnimFinishCallback();
        return;
    }
    const std::string noun = entry.actor;
    // Captures the noun and not the actor pointer, since the actor may be gone when the animation
    // ends.
    animator->Start(entry.enter, [this, step, noun, fidget]() { OnConversationAnimFinished(step, noun, fidget); });
}

void DialogueManager::OnConversationAnimFinished(int step, const std::string& noun, int fidget)
{
    if(step != mConversationStep)
    {
        return;
    }
    if(RQActor* actor = FindActor(noun))
    {
        actor->StartFidget(static_cast<RQActor::FidgetType>(fidget));
    }
    // Counted off even when the actor was not found, so that the step can still complete.
    --mPendingConversationAnims;
    CheckConversationAnimFinishCallback();
}

void DialogueManager::EndConversation(const std::function<void()>& callback)
{
    if(mConversation.empty())
    {
        if(callback)
        {
            callback();
        }
        return;
    }
    // An enter step still under way would otherwise never call back.
    CallTaken(mConversationCallback);
    mConversationCallback = callback;
    const int step = ++mConversationStep;
    const std::string conversation = mConversation;
    // Cleared before anyone is called back, so that a callback may start the next one.
    mConversation.clear();

    Scene* scene = gSceneManager.GetScene();
    if(scene != nullptr && GameCamera::AreCinematicsEnabled())
    {
        scene->SetCameraPositionForConversation(conversation, false);
    }
    mPendingConversationAnims = 0;
    Animator* animator = GetSceneAnimator();
    for(const SceneConversation* entry : GetConversationEntries(conversation))
    {
        RQActor* actor = FindActor(entry->actor);
        // The exit animation is started and waited for even without the actor. Idling then follows
        // in OnConversationAnimFinished, while an actor with no exit animation idles at once.
        if(entry->exit != nullptr && animator != nullptr)
        {
            ++mPendingConversationAnims;
            const std::string noun = entry->actor;
            animator->Start(entry->exit, [this, step, noun]() { OnConversationAnimFinished(step, noun, RQActor::Idle); });
        }
        else if(actor != nullptr)
        {
            actor->StartFidget(RQActor::Idle);
        }
    }
    // The fidgets are put back without waiting for the exit animations; only the callback waits
    // for those.
    for(const auto& [actor, zel] : mSavedTalkFidgets)
    {
        actor->SetTalkFidget(zel);
    }
    for(const auto& [actor, zel] : mSavedListenFidgets)
    {
        actor->SetListenFidget(zel);
    }
    mSavedTalkFidgets.clear();
    mSavedListenFidgets.clear();
    CheckConversationAnimFinishCallback();
}

std::vector<const SceneConversation*> DialogueManager::GetConversationEntries(const std::string& name)
{
    Scene* scene = gSceneManager.GetScene();
    SceneData* data = scene != nullptr ? scene->GetSceneData() : nullptr;
    return data != nullptr ? data->GetConversationSettings(name) : std::vector<const SceneConversation*>();
}

// Gives null without a scene, with no global animator to fall back on. The conversation steps then
// skip their enter and exit animations.
Animator* DialogueManager::GetSceneAnimator()
{
    Scene* scene = gSceneManager.GetScene();
    return scene != nullptr ? scene->GetAnimator() : nullptr;
}

void DialogueManager::CheckConversationAnimFinishCallback()
{
    // CallTaken empties the holder, so repeated checks at 0 call back only once.
    if(mPendingConversationAnims == 0 && mConversationCallback)
    {
        CallTaken(mConversationCallback);
    }
}

void DialogueManager::OnSceneUnloaded()
{
    // Makes the interruptions and animations still under way stale, so that their late callbacks
    // cannot touch the next scene's count. The conversation's name stays set.
    ++mConversationStep;
    mSavedTalkFidgets.clear();
    mSavedListenFidgets.clear();
    mPendingConversationAnims = 0;
    CallTaken(mConversationCallback);
}
