#pragma once
#include <functional>
#include <string>

// Plays dialogue lines and keeps the current speaker.
// TODO: the lines of a dialogue played one after another as ".YAK" animations, the
// speakers' talk and listen fidgets in conversations, and the waiting callbacks.
class DialogueManager
{
public:
    // Empty when nobody speaks.
    const std::string& GetSpeaker() const { return mSpeaker; }
    // TODO: switch the fidgets of the old and new speaker during a conversation.
    void SetSpeaker(const std::string& noun) { mSpeaker = noun; }

    // TODO: play lineCount lines from the id's last (hexadecimal) digit on, then callback.
    // Until lines play, the id is kept as the current dialogue and the callback runs at once.
    void StartDialogue(const std::string& dialogueId, int lineCount, bool inConversation,
                       const std::function<void()>& callback);
    // Plays the next line when one remains; otherwise, outside a conversation, nobody speaks.
    // TODO: the remaining lines and the waiting callbacks.
    void TriggerDialogueCue();

    // TODO: the dialogue whose lines play.
    const std::string& GetDialogueId() const { return mDialogueId; }

private:
    std::string mSpeaker;
    std::string mDialogueId;
    bool mInConversation = false;
};

extern DialogueManager gDialogueManager;
