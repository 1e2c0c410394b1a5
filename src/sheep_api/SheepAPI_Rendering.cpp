#include "SheepAPI.h"

#include "ActionManager.h"
#include "VideoHelper.h"

// System functions for movies.

namespace
{
    // While the current action is skipped no movie starts and nothing waits.
    void PlayMovieFor(const std::string& movieName, bool fullscreen, bool hideWhenDone)
    {
        if(gActionManager.IsSkippingCurrentAction())
        {
            return;
        }
        VideoHelper::PlayVideoWithCaptions(movieName, fullscreen, hideWhenDone, AddWait());
    }
}

static int PlayFullScreenMovie(const std::string& movieName)
{
    PlayMovieFor(movieName, true, true);
    return 0;
}
static Value PlayFullScreenMovie(const Value& movieName)
{
    return PlayFullScreenMovie(movieName.GetString());
}
RegFunc1(PlayFullScreenMovie, SheepVoid, SheepString, true, false);

// With hideWhenDone 0 the player stays shown after the movie ends.
static int PlayFullScreenMovieX(const std::string& movieName, int hideWhenDone)
{
    PlayMovieFor(movieName, true, hideWhenDone != 0);
    return 0;
}
static Value PlayFullScreenMovieX(const Value& movieName, const Value& hideWhenDone)
{
    return PlayFullScreenMovieX(movieName.GetString(), hideWhenDone.GetInt());
}
RegFunc2(PlayFullScreenMovieX, SheepVoid, SheepString, SheepInt, true, false);

static int PlayMovie(const std::string& movieName)
{
    PlayMovieFor(movieName, false, true);
    return 0;
}
static Value PlayMovie(const Value& movieName)
{
    return PlayMovie(movieName.GetString());
}
RegFunc1(PlayMovie, SheepVoid, SheepString, true, false);

void LinkSheepAPI_Rendering()
{
}
