#pragma once
#include <functional>
#include <string>

#include "UIImage.h"

class Texture;
class VideoState;

// An image whose texture is the picture of a movie it plays. The last picture stays
// shown after the movie ends, until the next movie starts.
class UIVideoImage : public UIImage
{
public:
    explicit UIVideoImage(Actor* owner);
    // Ends the movie (its callback runs) and frees the last picture.
    ~UIVideoImage() override;

    // Stops any current movie, then starts the named one (".bik" or ".avi" when the name
    // has no extension); false, with the callback already called, when it could not start.
    bool Play(const std::string& name, const std::function<void()>& stopCallback);
    bool Play(const std::string& name, const Color32& transparentColor, const std::function<void()>& stopCallback);
    void Stop() { EndVideoPlayback(); }
    // Closes the movie and calls its callback once.
    void EndVideoPlayback();
    bool IsPlaying() const;

    // The movie file of that name (".bik" or ".avi" when it has none) inside the asset
    // search folders, or empty: names with a scheme, absolute names, ".." and files that
    // lead outside those folders are refused.
    static std::string FindMovieFile(const std::string& name);

protected:
    void OnUpdate(float deltaTime) override;

private:
    VideoState* mVideoState = nullptr;
    Texture* mVideoTexture = nullptr;
    std::function<void()> mStopCallback;
};
