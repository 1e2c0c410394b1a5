#include "DialogueManager.h"

DialogueManager gDialogueManager;

void DialogueManager::StartDialogue(const std::string& dialogueId, int, bool inConversation,
                                    const std::function<void()>& callback)
{
    if(dialogueId.empty())
    {
        return;
    }
    mDialogueId = dialogueId;
    mInConversation = inConversation;
    if(callback)
    {
        callback();
    }
}

void DialogueManager::TriggerDialogueCue()
{
    if(!mInConversation)
    {
        mSpeaker.clear();
    }
}
