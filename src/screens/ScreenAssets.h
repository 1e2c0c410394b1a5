#pragma once
#include <string>

class Audio;
class Font;
class Texture;

// Loads what the game screens show. A missing asset is said once, by name, on standard
// output; the screen then goes on with null (an image draws plain white, a button without
// textures still takes clicks, a label without font draws nothing).
class ScreenAssets
{
public:
    static Texture* LoadTexture(const std::string& name);
    static Font* LoadFont(const std::string& name);
    // Sounds of the scene scope go with the scene's assets.
    static Audio* LoadAudio(const std::string& name, bool sceneScope = false);
    // Whether the name was already said missing (tests).
    static bool WasReportedMissing(const std::string& name);
    // Every name may be said once more (tests).
    static void ForgetReported();
};
