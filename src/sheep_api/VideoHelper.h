#pragma once
#include <functional>
#include <string>

// Every movie of the game goes through here.
// TODO: the movie alias table and the caption animation on the global animator.
class VideoHelper
{
public:
    // Plays the movie on the one movie player; done runs once whether the movie ends, is
    // skipped or cannot be played.
    static void PlayVideoWithCaptions(const std::string& name, bool fullscreen, bool hideWhenDone,
                                      const std::function<void()>& done);
};
