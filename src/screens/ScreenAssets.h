#pragma once
#include <string>

#include "UIScrollbar.h"

class Audio;
class Font;
class Texture;
class UIButton;
class UIImage;
struct UINineSliceParams;

// Loads what the game screens show. A missing asset is said once, by name, on standard
// output; the screen then goes on without it (a picture is not drawn, a button without
// textures still takes clicks, a label without font draws nothing).
class ScreenAssets
{
public:
    static Texture* LoadTexture(const std::string& name);
    static Font* LoadFont(const std::string& name);
    // Sounds of the scene scope go with the scene's assets.
    static Audio* LoadAudio(const std::string& name, bool sceneScope = false);
    // Loads the picture into the image at its own size; without it the image draws nothing
    // (rather than a white square) until a picture is set again.
    static void SetPicture(UIImage* image, const std::string& name);
    static void SetPicture(UIImage* image, Texture* texture);
    // The button's looks: up, pressed, under the pointer, unusable. A look without its
    // picture draws nothing of its own (the button shows another look it has, or nothing,
    // and still takes clicks) rather than a white rectangle.
    static void SetButtonTextures(UIButton* button, Texture* up, Texture* down, Texture* hover, Texture* disabled);
    // The looks "<prefix>N.BMP", "D", "HOV" and "DIS", as the list screens' buttons have them
    // (their pictures are loaded without a word when missing).
    static void SetButtonPictures(UIButton* button, const std::string& prefix);
    // The same for the edges and corners of a frame: a piece without its picture is not drawn.
    static void HideMissingFramePieces(UINineSliceParams& params);
    // The screens' scrollbar: arrows and track from "<prefix>_SCROLLUP_STD.BMP",
    // "_SCROLLUP_DWN", "_SCROLLDN_STD", "_SCROLLDN_DWN" and "_SCROLLBACK", and the gold handle.
    static UIScrollbarParams GoldScrollbar(const std::string& prefix);

    // Whether the name was already said missing (tests).
    static bool WasReportedMissing(const std::string& name);
    // Every name may be said once more (tests).
    static void ForgetReported();
};
