#pragma once
#include <functional>
#include <string>

// Plays movies full screen over everything in their own layer.
// TODO: decoding with FFmpeg, the movie layer, the mouse lock while playing, sound and
// the picture on a video image widget.
class VideoPlayer
{
public:
    // Calls done once when the movie ends, is stopped or cannot be played.
    void Play(const std::string& name, bool fullscreen, bool hideWhenDone, const std::function<void()>& done);
    // TODO: take the movie layer down; nothing shows yet.
    void Hide() { }
};
