#pragma once
#include <functional>
#include <string>

// Every movie of the game goes through here: the movie's short name becomes the file to
// play, and its caption animation runs on the global animator while it plays.
class VideoHelper
{
public:
    // Plays the movie on the one movie player; callback runs once whether the movie ends,
    // is skipped or cannot be played, after the captions are gone.
    static void PlayVideoWithCaptions(const std::string& movieName, bool fullscreen, bool hideWhenDone,
                                      const std::function<void()>& callback);
};
