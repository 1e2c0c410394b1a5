#pragma once
#include <string>
#include <vector>

class TestGameFolder;

// Captions that show: one caption font for every speaker in the game folder ("F_CAPTION",
// the default of "FONTCOLOR.TXT") and the player's captions preference on. A captions
// overlay made before goes, so that the next caption makes one that reads these fonts; the
// preference is off again afterwards.
class ShownCaptions
{
public:
    explicit ShownCaptions(const TestGameFolder& game);
    ~ShownCaptions();
    ShownCaptions(const ShownCaptions&) = delete;
    ShownCaptions& operator=(const ShownCaptions&) = delete;

    // The captions on the overlay, oldest first, as "speaker: text"; none without an overlay.
    static std::vector<std::string> Lines();
    // The newest caption's text; empty when none shows.
    static std::string Newest();
};
