/*
 * Plays movies with captions for scripts, full screen or not. The three script functions differ
 * only in the flags they give to PlayScriptMovie, which drops the request during a skipped action
 * and otherwise holds the script until the movie reports its end.
 */
#include "SheepAPI.h"

#include "ActionManager.h"
#include "VideoHelper.h"

// System functions for movies.

namespace
{
    void PlayScriptMovie(const std::string& movieName, bool fullscreen, bool hideWhenDone)
    {
        // A skipped action's movies are never shown, and nobody waits for them.
        if(gActionManager.IsSkippingCurrentAction())
        {
            return;
        }
        // The wait is taken only here, past the skip test. Taken earlier, it would be left without
        // a movie to end it.
        VideoHelper::PlayVideoWithCaptions(movieName, fullscreen, hideWhenDone, AddWait());
    }
}

static int PlayFullScreenMovie(const std::string& movieName)
{
    PlayScriptMovie(movieName, true, true);
    return 0;
}
static Value PlayFullScreenMovie(const Value& movieName)
{
    return PlayFullScreenMovie(movieName.GetString());
}
RegFunc1(PlayFullScreenMovie, SheepVoid, SheepString, true, false);

static int PlayFullScreenMovieX(const std::string& movieName, int hideWhenDone)
{
    // Any value but 0 hides the movie when it is done, so both 1 and -1 count as yes.
    PlayScriptMovie(movieName, true, hideWhenDone != 0);
    return 0;
}
static Value PlayFullScreenMovieX(const Value& movieName, const Value& hideWhenDone)
{
    return PlayFullScreenMovieX(movieName.GetString(), hideWhenDone.GetInt());
}
RegFunc2(PlayFullScreenMovieX, SheepVoid, SheepString, SheepInt, true, false);

static int PlayMovie(const std::string& movieName)
{
    PlayScriptMovie(movieName, false, true);
    return 0;
}
static Value PlayMovie(const Value& movieName)
{
    return PlayMovie(movieName.GetString());
}
RegFunc1(PlayMovie, SheepVoid, SheepString, true, false);
