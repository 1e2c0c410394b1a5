#include "DialogueManager.h"

#include <cstdio>

#include "AssetManager.h"
#include "Animator.h"
#include "Localizer.h"
#include "RQActor.h"
#include "Scene.h"
#include "SceneManager.h"
#include "StringUtil.h"

DialogueManager gDialogueManager;

namespace
{
    // Calls a callback taken out of its holder first, so that it may start the same again.
    void CallTaken(std::function<void()>& holder)
    {
        std::function<void()> callback = std::move(holder);
        holder = nullptr;
        if(callback)
        {
            callback();
        }
    }

    RQActor* FindActor(const std::string& noun)
    {
        Scene* scene = gSceneManager.GetScene();
        return scene != nullptr ? scene->GetActorByNoun(noun) : nullptr;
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
        --mLinesRemaining;
        const std::string lineName = mLicenseBase + GetLineChar(mLineIndex);
        ++mLineIndex;

        const std::string& prefix = Localizer::GetLanguagePrefix();
        Animation* yak = gAssetManager.LoadYak(prefix + lineName, AssetScope::Scene);
        if(yak == nullptr)
        {
            std::printf("Couldn't load yak %s%s - falling back on English (E%s).\n", prefix.c_str(), lineName.c_str(),
                        lineName.c_str());
            yak = gAssetManager.LoadYak("E" + lineName, AssetScope::Scene);
        }
        // TODO: the global animator when no scene is loaded.
        Scene* scene = gSceneManager.GetScene();
        Animator* animator = scene != nullptr ? scene->GetAnimator() : nullptr;
        if(yak == nullptr || animator == nullptr)
        {
            std::printf("Couldn't load yak %s - skipping to next dialogue line.\n", lineName.c_str());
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
        animator->Start(params);
        return;
    }
}

void DialogueManager::FinishDialogue()
{
    if(!mUseFidgets)
    {
        mSpeaker.clear();
    }
    CallDialogueFinishedCallback();
}

void DialogueManager::TriggerDialogueCue()
{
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
    if(!mSpeaker.empty() && !StringUtil::EqualsIgnoreCase(mSpeaker, "UNKNOWN") && mUseFidgets &&
       (!InConversation() || IsListed(mSavedListenFidgets, mSpeaker)))
    {
        RQActor* actor = FindActor(mSpeaker);
        if(actor != nullptr && actor->mActiveFidget == RQActor::Talk)
        {
            actor->StartFidget(RQActor::Listen);
        }
    }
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
    mSavedTalkFidgets.clear();
    mSavedListenFidgets.clear();
    mPendingConversationAnims = 0;
    // TODO: the conversation's initial dialogue camera when cinematics are on, and the
    // scene's [LISTENERS] entries of the conversation: their talk and listen fidgets,
    // saved and replaced after a fidget interruption, and their enter animations. Scenes
    // hold no listener entries yet, so a conversation has nothing to wait for.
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
    mConversationCallback = callback;
    mPendingConversationAnims = 0;
    // TODO: the conversation's final dialogue camera when cinematics are on, and the exit
    // animations of its [LISTENERS] entries, after which their actors start idling.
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
    mConversation.clear();
}

void DialogueManager::CheckConversationAnimFinishCallback()
{
    if(mPendingConversationAnims == 0 && mConversationCallback)
    {
        CallTaken(mConversationCallback);
    }
}

void DialogueManager::OnSceneUnloaded()
{
    mSavedTalkFidgets.clear();
    mSavedListenFidgets.clear();
    mPendingConversationAnims = 0;
    CallTaken(mConversationCallback);
}
