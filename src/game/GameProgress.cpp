/*
 * Holds the story state: score, timeblock, flags, variables and the counts of chats, topics and
 * verbs used on nouns. Init fills the table of score events that ChangeScore later pays out from,
 * once per name. EndCurrentTimeblock and StartTimeblock are the two halves of a timeblock change,
 * each a chain of callbacks, with mChangingTimeblock set by the first and cleared at the end of
 * the second. The counts sit in maps under names or joined names, where a missing entry reads as
 * 0. OnPersist transfers all of this except the score table.
 */
#include "GameProgress.h"

#include <algorithm>
#include <memory>

#include "AssetManager.h"
#include "Config.h"
#include "Corvel.h"
#include "IniParser.h"
#include "Localizer.h"
#include "LocationManager.h"
#include "PersistState.h"
#include "RQ3UI.h"
#include "ReportManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "StatusOverlay.h"
#include "TextAsset.h"
#include "VideoHelper.h"
#include "VideoPlayer.h"

GameProgress gGameProgress;

GameProgress::GameProgress()
{
    for(StoryMap<int32_t>* map : { &mScoreEvents, &mChatCounts, &mTopicCounts, &mNounVerbCounts, &mGameVariables })
    {
        map->max_load_factor(1.0f);
    }
    mGrantedScoreEvents.max_load_factor(1.0f);
}

void GameProgress::Init()
{
    // Without the table every score event is reported as illegal.
    std::unique_ptr<TextAsset> scores(gAssetManager.LoadText("Scores.txt", AssetScope::Manual));
    if(scores != nullptr)
    {
        ParseScores(scores->GetText(), scores->GetTextLength());
    }
    if(Config* config = gAssetManager.LoadConfig("GAME.CFG"))
    {
        // The present maximum is passed as the default, so it stays in force when the setting is
        // absent.
        mMaxScore = config->GetInt("Logic", "Max Score", mMaxScore);
    }
}

void GameProgress::ParseScores(const unsigned char* text, unsigned int length)
{
    if(text == nullptr)
    {
        return;
    }
    IniParser parser(text, length);
    IniSection section;
    while(parser.ReadNextSection(section))
    {
        for(const IniLine& line : section.lines)
        {
            for(const IniKeyValue& pair : line.entries)
            {
                // Section names play no part: the entries of all sections land in one table, and a
                // name that occurs twice keeps its last value.
                mScoreEvents.insert_or_assign(pair.key, pair.GetValueAsInt());
            }
        }
    }
}

int32_t GameProgress::ClampScore(int64_t score) const
{
    // With a maximum of 900, a score of 890 plus 25 points comes to 915 and is held at 900, while
    // 10 minus 30 is held at 0.
    return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(score, 0), mMaxScore));
}

void GameProgress::SetScore(int32_t score)
{
    mScore = ClampScore(score);
}

void GameProgress::IncreaseScore(int32_t points)
{
    // Widened to 64 bits before the addition, since a 32-bit sum could overflow before ClampScore
    // got to see it.
    mScore = ClampScore(static_cast<int64_t>(mScore) + points);
}

void GameProgress::ChangeScore(const std::string& name)
{
    auto event = mScoreEvents.find(name);
    if(event == mScoreEvents.end())
    {
        gReportManager.Log("Error", "Illegal score name (" + name + ")");
        return;
    }
    if(mGrantedScoreEvents.find(name) != mGrantedScoreEvents.end())
    {
        return;
    }
    // Recorded before the points are added and whatever the clamp leaves of them, so an event
    // reached at the maximum score is used up as well.
    mGrantedScoreEvents[name] = true;
    IncreaseScore(event->second);
    Scene* scene = gSceneManager.GetScene();
    // The score may change with no scene loaded or with a scene that has no overlay; the points
    // count all the same.
    if(scene != nullptr && scene->GetStatusOverlay() != nullptr)
    {
        scene->GetStatusOverlay()->Refresh();
    }
}

void GameProgress::SetTimeblock(const Timeblock& timeblock)
{
    // The old value has to be moved first, or both members would end up with the new timeblock.
    mLastTimeblock = mTimeblock;
    mTimeblock = timeblock;
    // Chat counts last for one timeblock only. Topic counts, noun-verb counts and game variables
    // carry over.
    mChatCounts.clear();
}

void GameProgress::StartTimeblock(const Timeblock& timeblock, bool skipCardAnimation, const std::function<void()>& callback)
{
    SetTimeblock(timeblock);
    gRQ3UI.GetVideoPlayer()->Hide();
    // Card, opening movie and scene load follow one another, each started from the callback of the
    // step before. The timeblock and the callback are captured by value, because the caller's
    // references may be gone by the time these run.
    gRQ3UI.ShowTimeblockScreen(timeblock, 0.0f, skipCardAnimation, [this, timeblock, callback]() {
        VideoHelper::PlayVideoWithCaptions(timeblock.ToString() + "begin", true, true, [this, callback]() {
            gRQ3UI.GetCorvel()->SetActive(false);
            gSceneManager.LoadScene(gLocationManager.GetLocation(), nullptr, true);
            // Stays true through the card, the movie and the LoadScene call, and is cleared just
            // before the caller's callback, which thus sees the change as over.
            mChangingTimeblock = false;
            if(callback)
            {
                callback();
            }
        });
    });
}

void GameProgress::EndCurrentTimeblock(const std::function<void()>& callback)
{
    // Nothing in this method clears the flag; that is left to StartTimeblock, which the caller has
    // to start itself.
    mChangingTimeblock = true;
    gSceneManager.UnloadScene([this, callback]() {
        // The movie's name is built from mTimeblock once the scene is unloaded, not when the
        // method is called, so the timeblock must not be changed before then.
        VideoHelper::PlayVideoWithCaptions(mTimeblock.ToString() + "end", true, true, [callback]() {
            if(callback)
            {
                callback();
            }
        });
    });
}

std::string GameProgress::GetTimeblockDisplayName() const
{
    return GetTimeblockDisplayName(mTimeblock.ToString());
}

std::string GameProgress::GetTimeblockDisplayName(const std::string& code) const
{
    return gLocalizer.GetText("Day" + code);
}

namespace
{
    int32_t Lookup(const StoryMap<int32_t>& map, const std::string& key)
    {
        // Uses find and not the subscript operator, so that asking for an unknown name adds no
        // entry to the map. A name never set and one set to 0 read alike.
        auto it = map.find(key);
        return it != map.end() ? it->second : 0;
    }
}

int GameProgress::GetGameVariable(const std::string& name) const
{
    return Lookup(mGameVariables, name);
}

void GameProgress::SetGameVariable(const std::string& name, int value)
{
    mGameVariables[name] = value;
}

void GameProgress::IncGameVariable(const std::string& name)
{
    // The subscript operator creates a missing entry as 0, so the first increment of a new name
    // gives 1. The other Inc methods count in the same way.
    ++mGameVariables[name];
}

int GameProgress::GetChatCount(const std::string& noun) const
{
    return Lookup(mChatCounts, noun);
}

void GameProgress::SetChatCount(const std::string& noun, int count)
{
    mChatCounts[noun] = count;
}

void GameProgress::IncChatCount(const std::string& noun)
{
    ++mChatCounts[noun];
}

int GameProgress::GetTopicCount(const std::string& actor, const std::string& noun, const std::string& topic) const
{
    // The names are joined without a separator into a single key. Getter, setter and increment
    // must join them in the same order, or they would address different entries.
    return Lookup(mTopicCounts, actor + noun + topic);
}

int GameProgress::GetTopicCount(const std::string& noun, const std::string& topic) const
{
    // The ego is looked up at the time of the call, so the same noun and topic have a separate
    // count for each ego.
    return GetTopicCount(Scene::GetEgoName(), noun, topic);
}

void GameProgress::SetTopicCount(const std::string& actor, const std::string& noun, const std::string& topic, int count)
{
    mTopicCounts[actor + noun + topic] = count;
}

void GameProgress::SetTopicCount(const std::string& noun, const std::string& topic, int count)
{
    SetTopicCount(Scene::GetEgoName(), noun, topic, count);
}

void GameProgress::IncTopicCount(const std::string& actor, const std::string& noun, const std::string& topic)
{
    ++mTopicCounts[actor + noun + topic];
}

void GameProgress::IncTopicCount(const std::string& noun, const std::string& topic)
{
    IncTopicCount(Scene::GetEgoName(), noun, topic);
}

int GameProgress::GetNounVerbCount(const std::string& actor, const std::string& noun, const std::string& verb) const
{
    // Kept in a map of its own, so a verb that shares its name with a topic does not share its
    // count.
    return Lookup(mNounVerbCounts, actor + noun + verb);
}

int GameProgress::GetNounVerbCount(const std::string& noun, const std::string& verb) const
{
    return GetNounVerbCount(Scene::GetEgoName(), noun, verb);
}

void GameProgress::SetNounVerbCount(const std::string& actor, const std::string& noun, const std::string& verb, int count)
{
    mNounVerbCounts[actor + noun + verb] = count;
}

void GameProgress::SetNounVerbCount(const std::string& noun, const std::string& verb, int count)
{
    SetNounVerbCount(Scene::GetEgoName(), noun, verb, count);
}

void GameProgress::IncNounVerbCount(const std::string& actor, const std::string& noun, const std::string& verb)
{
    ++mNounVerbCounts[actor + noun + verb];
}

void GameProgress::IncNounVerbCount(const std::string& noun, const std::string& verb)
{
    IncNounVerbCount(Scene::GetEgoName(), noun, verb);
}

void GameProgress::OnPersist(PersistState& ps)
{
    ps.Xfer("mMaxScore", mMaxScore);
    ps.Xfer("mScore", mScore);
    PersistMap::Xfer(ps, "mGrantedScoreEvents", mGrantedScoreEvents);
    // Neither timeblock passes a name, so only the order of these two calls tells the current one
    // from the last one.
    mTimeblock.OnPersist(ps);
    mLastTimeblock.OnPersist(ps);
    ps.Xfer("mChangingTimeblock", mChangingTimeblock);
    mGameFlags.OnPersist(ps, "mGameFlags");
    PersistMap::Xfer(ps, "mChatCounts", mChatCounts);
    PersistMap::Xfer(ps, "mTopicCounts", mTopicCounts);
    PersistMap::Xfer(ps, "mNounVerbCounts", mNounVerbCounts);
    PersistMap::Xfer(ps, "mGameVariables", mGameVariables);
}
