#pragma once
#include <array>

#include "SampleArt.h"

// The sample game's screens of saving and loading, help, captions, the status line, the
// option bar and the inventory, made by code: a small capital-letter bitmap font under the
// names the screens ask for, the caption fonts by speaker, the option bar's layout with its
// window, buttons, sections, toggles and sliders, the save and load screen's pictures, the
// help pages, the inventory's frame and scrollbar and the key's close-up.
namespace GameScreenArt
{
    // The Latin-1 characters beyond ASCII that the sample's fonts hold: the accented letters
    // of its French, capital and small, and the degree sign.
    constexpr const char* kAccents = "\xC0\xC2\xC7\xC8\xC9\xCA\xCE\xD4\xD9\xE0\xE2\xE7\xE8\xE9\xEA\xEE\xF4\xF9\xB0";

    // Colours the sample game's tests look for.
    // The option bar's window and the save and load screen's page.
    constexpr uint8_t kOptionWindow[3] = { 60, 90, 70 };
    constexpr uint8_t kSavePage[3] = { 40, 50, 90 };
    // The option bar's toggles (that size): ON green, OFF red; and the groove of a slider.
    constexpr uint8_t kToggleOn[3] = { 60, 150, 70 };
    constexpr uint8_t kToggleOff[3] = { 90, 60, 60 };
    constexpr int kToggleWidth = 48;
    constexpr int kToggleHeight = 18;
    constexpr uint8_t kSliderGroove[3] = { 15, 22, 18 };
    // The dark edge round the status line's letters.
    constexpr uint8_t kFontOutline[3] = { 20, 16, 12 };
    // The key's close-up: its size, the brass of the key and the centre and radii of its
    // bow's ring (pixels from the top-left).
    constexpr int kKeyCloseUpWidth = 240;
    constexpr int kKeyCloseUpHeight = 180;
    constexpr uint8_t kKeyCloseUp[3] = { 200, 160, 50 };
    constexpr int kKeyBowX = 62;
    constexpr int kKeyBowY = 90;
    constexpr int kKeyBowOuter = 42;
    constexpr int kKeyBowInner = 18;

    // The help screen's box (centred), the top of its rows of controls, their height, where
    // the column of what they do starts, and the top of its buttons.
    constexpr int kHelpWidth = 560;
    constexpr int kHelpHeight = 220;
    constexpr int kHelpRowsTop = 32;
    constexpr int kHelpRowHeight = 16;
    constexpr int kHelpDoesLeft = 200;
    constexpr int kHelpButtonsTop = 192;
    // The captions' font: its cells' height and the letters' top row in them, which leave a
    // margin round the letters in their bar.
    constexpr int kCaptionGlyphTop = 4;
    constexpr int kCaptionGlyphHeight = 15;

    SampleFiles MakeAll();

    // The font's 5 x 7 picture of a character, rows top first, '#' for ink; small letters as
    // capitals, an accented letter as its letter alone; null for a character it lacks. For
    // other screens that draw words.
    const std::array<const char*, 7>* Glyph(char c);
    // The rows of a character for a font, its accent included: -2 and -1 above the letter
    // (the mark of an accented capital, its main stroke in -1), 0 to 6 the letter, 7 and 8
    // below it (a cedilla); null for a blank row.
    constexpr int kFirstGlyphRow = -2;
    constexpr int kLastGlyphRow = 8;
    const char* GlyphRow(char c, int row);
    // The top pixel of a glyph row in a font's cell whose letters start at `top`, each row
    // `scale` pixels high: an accent keeps a blank row from its letter where the cell has room
    // above for its stroke and the blank, and sits on the letter where it has not. Rows that
    // fall outside the cell are left out.
    int GlyphRowTop(int row, int top, int scale);
    // Every character the sample's fonts hold, in their bitmaps' order, as the font files
    // list it: every printable ASCII character (all that the game's text fields take) and
    // the accented letters.
    std::string FontCharacters();
    // A 24-bit picture of one colour with a lighter border and a word centred on it.
    std::vector<uint8_t> WordPanel(uint32_t width, uint32_t height, const std::array<uint8_t, 3>& fill, const std::string& word,
                               const std::array<uint8_t, 3>& ink = { 255, 255, 255 });
}
