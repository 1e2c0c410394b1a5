#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "FlagSet.h"
#include "PersistMap.h"
#include "Timeblock.h"

class PersistState;

// The story state that is neither an inventory nor a location: score and granted score
// events, the current and previous time block and the change between them, game flags,
// game variables and the noun-verb, topic and chat counters.
class GameProgress
{
public:
    GameProgress();

    // Reads the score events of "Scores.txt" and [Logic] "Max Score" of "GAME.CFG".
    void Init();
    // Reads the score events of the score table's text; a name given again replaces its points.
    void ParseScores(const unsigned char* text, unsigned int length);

    // Score, always within 0 and the maximum.
    int32_t GetScore() const { return mScore; }
    int32_t GetMaxScore() const { return mMaxScore; }
    void SetScore(int32_t score);
    void IncreaseScore(int32_t points);
    // Grants a named score event once per game.
    void ChangeScore(const std::string& name);

    const Timeblock& GetTimeblock() const { return mTimeblock; }
    const Timeblock& GetLastTimeblock() const { return mLastTimeblock; }
    bool IsChangingTimeblock() const { return mChangingTimeblock; }
    // The block becomes current and the chat counts start afresh; nothing is shown or loaded.
    void SetTimeblock(const Timeblock& timeblock);
    // Opens a block: card, begin movie, then the load of the current location's scene.
    // With skipCardAnimation the card shows its last frame at once (a loaded save).
    void StartTimeblock(const Timeblock& timeblock, bool skipCardAnimation, const std::function<void()>& callback);
    // Closes the current block: scene unload, then its end movie. The change stays under
    // way until the next StartTimeblock ends.
    void EndCurrentTimeblock(const std::function<void()>& callback);
    std::string GetTimeblockDisplayName() const;
    std::string GetTimeblockDisplayName(const std::string& code) const;

    bool GetFlag(const std::string& name) const { return mGameFlags.Get(name); }
    // Scripts set, clear and dump the game flags here.
    FlagSet mGameFlags;

    int GetGameVariable(const std::string& name) const;
    void SetGameVariable(const std::string& name, int value);
    void IncGameVariable(const std::string& name);

    int GetChatCount(const std::string& noun) const;
    void SetChatCount(const std::string& noun, int count);
    void IncChatCount(const std::string& noun);

    // Counter keys are actor + noun + topic (or verb), without separator; the forms without
    // an actor use the current player character.
    int GetTopicCount(const std::string& actor, const std::string& noun, const std::string& topic) const;
    int GetTopicCount(const std::string& noun, const std::string& topic) const;
    void SetTopicCount(const std::string& actor, const std::string& noun, const std::string& topic, int count);
    void SetTopicCount(const std::string& noun, const std::string& topic, int count);
    void IncTopicCount(const std::string& actor, const std::string& noun, const std::string& topic);
    void IncTopicCount(const std::string& noun, const std::string& topic);

    int GetNounVerbCount(const std::string& actor, const std::string& noun, const std::string& verb) const;
    int GetNounVerbCount(const std::string& noun, const std::string& verb) const;
    void SetNounVerbCount(const std::string& actor, const std::string& noun, const std::string& verb, int count);
    void SetNounVerbCount(const std::string& noun, const std::string& verb, int count);
    void IncNounVerbCount(const std::string& actor, const std::string& noun, const std::string& verb);
    void IncNounVerbCount(const std::string& noun, const std::string& verb);

    void OnPersist(PersistState& ps);

private:
    int32_t mMaxScore = 965;
    int32_t mScore = 0;
    StoryMap<int32_t> mScoreEvents;
    StoryMap<bool> mGrantedScoreEvents;

    Timeblock mTimeblock = Timeblock(1, 10);
    Timeblock mLastTimeblock = Timeblock(1, 10);
    bool mChangingTimeblock = false;

    StoryMap<int32_t> mChatCounts;
    StoryMap<int32_t> mTopicCounts;
    StoryMap<int32_t> mNounVerbCounts;
    StoryMap<int32_t> mGameVariables;

    int32_t ClampScore(int64_t score) const;
};

extern GameProgress gGameProgress;
