#include "GameScreenArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>

#include "FontWriter.h"
#include "ImageWriters.h"
#include "PaintBmp.h"
#include "PicturePainter.h"

namespace
{
    Rgb FromArray(const uint8_t (&c)[3]) { return { c[0], c[1], c[2] }; }

    // Capital letters, digits and every other printable ASCII character, 5 x 7, '#' for ink.
    // Small letters are drawn as capitals.
    const std::map<char, std::array<const char*, 7>>& Glyphs()
    {
        static const std::map<char, std::array<const char*, 7>> glyphs = {
            { 'A', { " ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #" } },
            { 'B', { "#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### " } },
            { 'C', { " ####", "#    ", "#    ", "#    ", "#    ", "#    ", " ####" } },
            { 'D', { "#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### " } },
            { 'E', { "#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####" } },
            { 'F', { "#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    " } },
            { 'G', { " ####", "#    ", "#    ", "#  ##", "#   #", "#   #", " ### " } },
            { 'H', { "#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #" } },
            { 'I', { " ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### " } },
            { 'J', { "  ###", "   # ", "   # ", "   # ", "#  # ", "#  # ", " ##  " } },
            { 'K', { "#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #" } },
            { 'L', { "#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####" } },
            { 'M', { "#   #", "## ##", "# # #", "#   #", "#   #", "#   #", "#   #" } },
            { 'N', { "#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #" } },
            { 'O', { " ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### " } },
            { 'P', { "#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    " } },
            { 'Q', { " ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #" } },
            { 'R', { "#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #" } },
            { 'S', { " ####", "#    ", "#    ", " ### ", "    #", "    #", "#### " } },
            { 'T', { "#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  " } },
            { 'U', { "#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### " } },
            { 'V', { "#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  " } },
            { 'W', { "#   #", "#   #", "#   #", "#   #", "# # #", "## ##", "#   #" } },
            { 'X', { "#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #" } },
            { 'Y', { "#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  " } },
            { 'Z', { "#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####" } },
            { '0', { " ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### " } },
            { '1', { "  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### " } },
            { '2', { " ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####" } },
            { '3', { "#### ", "    #", "    #", " ### ", "    #", "    #", "#### " } },
            { '4', { "   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # " } },
            { '5', { "#####", "#    ", "#### ", "    #", "    #", "#   #", " ### " } },
            { '6', { " ### ", "#    ", "#    ", "#### ", "#   #", "#   #", " ### " } },
            { '7', { "#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   " } },
            { '8', { " ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### " } },
            { '9', { " ### ", "#   #", "#   #", " ####", "    #", "    #", " ### " } },
            { '.', { "     ", "     ", "     ", "     ", "     ", " ##  ", " ##  " } },
            { ',', { "     ", "     ", "     ", "     ", " ##  ", "  #  ", " #   " } },
            { '\'', { "  #  ", "  #  ", "     ", "     ", "     ", "     ", "     " } },
            { '!', { "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  " } },
            { '?', { " ### ", "#   #", "    #", "   # ", "  #  ", "     ", "  #  " } },
            { '-', { "     ", "     ", "     ", "#####", "     ", "     ", "     " } },
            { '/', { "    #", "    #", "   # ", "  #  ", " #   ", "#    ", "#    " } },
            { ':', { "     ", " ##  ", " ##  ", "     ", " ##  ", " ##  ", "     " } },
            { '[', { " ### ", " #   ", " #   ", " #   ", " #   ", " #   ", " ### " } },
            { ']', { " ### ", "   # ", "   # ", "   # ", "   # ", "   # ", " ### " } },
            { ' ', { "     ", "     ", "     ", "     ", "     ", "     ", "     " } },
            { ';', { "     ", " ##  ", " ##  ", "     ", " ##  ", "  #  ", " #   " } },
            { '_', { "     ", "     ", "     ", "     ", "     ", "     ", "#####" } },
            { '"', { " # # ", " # # ", "     ", "     ", "     ", "     ", "     " } },
            { '(', { "   # ", "  #  ", " #   ", " #   ", " #   ", "  #  ", "   # " } },
            { ')', { " #   ", "  #  ", "   # ", "   # ", "   # ", "  #  ", " #   " } },
            { '@', { " ### ", "#   #", "# ###", "# # #", "# ###", "#    ", " ####" } },
            { '<', { "   # ", "  #  ", " #   ", "#    ", " #   ", "  #  ", "   # " } },
            { '>', { " #   ", "  #  ", "   # ", "    #", "   # ", "  #  ", " #   " } },
            { '&', { " ##  ", "#  # ", "# #  ", " #   ", "# # #", "#  # ", " ## #" } },
            { '+', { "     ", "  #  ", "  #  ", "#####", "  #  ", "  #  ", "     " } },
            { '*', { "     ", "# # #", " ### ", "#####", " ### ", "# # #", "     " } },
            { '%', { "##  #", "##  #", "   # ", "  #  ", " #   ", "#  ##", "#  ##" } },
            { '#', { " # # ", " # # ", "#####", " # # ", "#####", " # # ", " # # " } },
            { '$', { "  #  ", " ####", "# #  ", " ### ", "  # #", "#### ", "  #  " } },
            { '=', { "     ", "     ", "#####", "     ", "#####", "     ", "     " } },
            { '\\', { "#    ", "#    ", " #   ", "  #  ", "   # ", "    #", "    #" } },
            { '^', { "  #  ", " # # ", "#   #", "     ", "     ", "     ", "     " } },
            { '|', { "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  " } },
            { '~', { "     ", "     ", " #   ", "# # #", "   # ", "     ", "     " } },
            { '`', { " #   ", "  #  ", "     ", "     ", "     ", "     ", "     " } },
            { '{', { "  ## ", " #   ", " #   ", "#    ", " #   ", " #   ", "  ## " } },
            { '}', { " ##  ", "   # ", "   # ", "    #", "   # ", "   # ", " ##  " } },
            // The degree sign (Latin-1).
            { '\xB0', { " ##  ", "#  # ", "#  # ", " ##  ", "     ", "     ", "     " } },
        };
        return glyphs;
    }

    // The accented capitals of the sample's French (Latin-1): the letter and the rows of its
    // mark, two above it (the lower one the mark's main stroke) and two below.
    struct Accented
    {
        char letter;
        const char* above[2];
        const char* below[2];
    };
    const std::map<char, Accented>& AccentedCapitals()
    {
        static const char* const acute[2] = { "    #", "   # " };
        static const char* const grave[2] = { "#    ", " #   " };
        static const char* const circumflex[2] = { "  #  ", " # # " };
        static const std::map<char, Accented> accented = {
            { '\xC0', { 'A', { grave[0], grave[1] }, {} } },
            { '\xC2', { 'A', { circumflex[0], circumflex[1] }, {} } },
            { '\xC7', { 'C', {}, { "  #  ", " ##  " } } },
            { '\xC8', { 'E', { grave[0], grave[1] }, {} } },
            { '\xC9', { 'E', { acute[0], acute[1] }, {} } },
            { '\xCA', { 'E', { circumflex[0], circumflex[1] }, {} } },
            { '\xCE', { 'I', { circumflex[0], circumflex[1] }, {} } },
            { '\xD4', { 'O', { circumflex[0], circumflex[1] }, {} } },
            { '\xD9', { 'U', { grave[0], grave[1] }, {} } },
        };
        return accented;
    }

    // Latin-1's small accented letters lie 0x20 above their capitals, as ASCII's do.
    char Capital(char c)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        const bool small = (u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7);
        return small ? static_cast<char>(u - 0x20) : c;
    }

    const std::array<const char*, 7>* GlyphFor(char c)
    {
        char upper = Capital(c);
        auto accented = AccentedCapitals().find(upper);
        if(accented != AccentedCapitals().end())
        {
            upper = accented->second.letter;
        }
        auto it = Glyphs().find(upper);
        return it != Glyphs().end() ? &it->second : nullptr;
    }

    // Every character the font holds, in bitmap order: the printable ASCII characters and
    // the accented letters. The font file's reader splits its value at a comma outside
    // braces and trims spaces from its ends: the list opens with '{' and closes with '}'
    // (each a glyph of its own), the space lies inside, and no two slashes stand together.
    std::string Characters()
    {
        std::string characters = "{";
        for(char c = '!'; c <= '~'; ++c)
        {
            if(c != '{' && c != '}')
            {
                characters += c;
            }
        }
        return characters + " " + GameScreenArt::kAccents + "}";
    }

    constexpr int kGlyphWidth = 6;
    // The letters' top row in the cell: the row above them is left blank and the one above
    // that holds the accent of a capital.
    constexpr int kGlyphTop = 2;
    constexpr int kGlyphHeight = 10;

    // The font's bitmap: one row of glyphs 6 wide and 10 high (a blank column at the right,
    // an accent's row and a blank one above the letters, a row below), white ink on black.
    // The outlined form is 7 wide, each letter one column in and ringed by a dark edge, so
    // that it reads over light ground too. A font may have taller cells, its letters from
    // another top row.
    BmpImage FontBitmapImage(bool outlined = false, int glyphTop = kGlyphTop, int glyphHeight = kGlyphHeight)
    {
        const std::string characters = Characters();
        const int cellWidth = outlined ? kGlyphWidth + 1 : kGlyphWidth;
        const int inset = outlined ? 1 : 0;
        FontBitmap font = MakeMonoFontBitmap(static_cast<int>(characters.size()), cellWidth, glyphHeight);
        BmpImage image = MakeFontBitmap(font);
        for(size_t g = 0; g < characters.size(); ++g)
        {
            // The character's ink in its cell.
            std::vector<bool> inked(static_cast<size_t>(cellWidth * glyphHeight), false);
            for(int row = GameScreenArt::kFirstGlyphRow; row <= GameScreenArt::kLastGlyphRow; ++row)
            {
                const char* dots = GameScreenArt::GlyphRow(characters[g], row);
                const int y = GameScreenArt::GlyphRowTop(row, glyphTop, 1);
                for(int column = 0; dots != nullptr && y >= 0 && y < glyphHeight && column < 5; ++column)
                {
                    if(dots[column] == '#')
                    {
                        inked[static_cast<size_t>(y * cellWidth + column + inset)] = true;
                    }
                }
            }
            auto ink = [&inked, cellWidth, glyphHeight](int x, int y) {
                return x >= 0 && y >= 0 && x < cellWidth && y < glyphHeight && inked[static_cast<size_t>(y * cellWidth + x)];
            };
            const uint32_t left = 1 + static_cast<uint32_t>(g) * static_cast<uint32_t>(cellWidth);
            for(int y = 0; y < glyphHeight; ++y)
            {
                for(int x = 0; x < cellWidth; ++x)
                {
                    bool edge = false;
                    for(int dy = -1; outlined && dy <= 1; ++dy)
                    {
                        for(int dx = -1; dx <= 1; ++dx)
                        {
                            edge = edge || ink(x + dx, y + dy);
                        }
                    }
                    // Row 0 of the image holds the markers; the glyph's rows lie below it.
                    PutPixel(image, left + static_cast<uint32_t>(x), 1 + static_cast<uint32_t>(y),
                        ink(x, y) ? Rgb{ 255, 255, 255 } : edge ? FromArray(GameScreenArt::kFontOutline) : Rgb{ 0, 0, 0 });
                }
            }
        }
        // Where colour-replacement fonts look for the colour to replace.
        PutPixel(image, 0, 1, { 255, 255, 255 });
        return image;
    }

    std::vector<uint8_t> Text(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

    // A 24-bit picture of one colour with a lighter one-pixel border, and optionally a word
    // drawn in the font, centred.
    // The word sits wordTop rows from the top, or in the middle when wordTop is negative.
    std::vector<uint8_t> Panel(uint32_t width, uint32_t height, const Rgb& fill, const std::string& word = "",
                               const Rgb& ink = { 255, 255, 255 }, int wordTop = -1)
    {
        BmpImage image;
        image.width = width;
        image.height = height;
        image.pixels.assign(static_cast<size_t>(width) * height * 3, 0);
        const Rgb border = { static_cast<uint8_t>(std::min(255, fill[0] + 60)), static_cast<uint8_t>(std::min(255, fill[1] + 60)),
                             static_cast<uint8_t>(std::min(255, fill[2] + 60)) };
        for(uint32_t y = 0; y < height; ++y)
        {
            for(uint32_t x = 0; x < width; ++x)
            {
                const bool edge = x == 0 || y == 0 || x + 1 == width || y + 1 == height;
                PutPixel(image, x, y, edge ? border : fill);
            }
        }
        const int wordWidth = static_cast<int>(word.size()) * kGlyphWidth - 1;
        int left = (static_cast<int>(width) - wordWidth) / 2;
        const int top = wordTop >= 0 ? wordTop : (static_cast<int>(height) - 7) / 2;
        for(char c : word)
        {
            if(const std::array<const char*, 7>* rows = GlyphFor(c))
            {
                for(int y = 0; y < 7; ++y)
                {
                    for(int x = 0; x < 5; ++x)
                    {
                        const int px = left + x;
                        const int py = top + y;
                        if((*rows)[y][x] == '#' && px >= 0 && py >= 0 && px < static_cast<int>(width) && py < static_cast<int>(height))
                        {
                            PutPixel(image, static_cast<uint32_t>(px), static_cast<uint32_t>(py), ink);
                        }
                    }
                }
            }
            left += kGlyphWidth;
        }
        return WriteBmp(image);
    }

    Rgb Darker(const Rgb& rgb) { return { static_cast<uint8_t>(rgb[0] / 2), static_cast<uint8_t>(rgb[1] / 2), static_cast<uint8_t>(rgb[2] / 2) }; }
    Rgb Lighter(const Rgb& rgb)
    {
        return { static_cast<uint8_t>(std::min(255, rgb[0] + 50)), static_cast<uint8_t>(std::min(255, rgb[1] + 50)),
                 static_cast<uint8_t>(std::min(255, rgb[2] + 50)) };
    }

    // The four looks of a button: up, pressed (darker), hover (lighter), disabled (grey).
    void AddButton(SampleFiles& files, const std::string& prefix, const std::string& up, const std::string& down,
                   const std::string& hover, const std::string& disabled, uint32_t width, uint32_t height, const Rgb& fill,
                   const std::string& word)
    {
        files.emplace_back(up, Panel(width, height, fill, word));
        files.emplace_back(down, Panel(width, height, Darker(fill), word));
        files.emplace_back(hover, Panel(width, height, Lighter(fill), word));
        files.emplace_back(disabled, Panel(width, height, { 90, 90, 90 }, word, { 150, 150, 150 }));
        (void)prefix;
    }

    // A triangle pointing left (-1), right (1), down (0) or up (2) on a framed plate: the help
    // screen's page buttons, the dropdown's expand button and the scroll bars' arrows.
    std::vector<uint8_t> ArrowPlate(int width, int height, const Rgb& fill, int direction)
    {
        Picture picture(width, height, Lighter(fill));
        picture.Fill(1, 1, width - 1, height - 1, fill);
        const float cx = static_cast<float>(width) / 2.0f;
        const float cy = static_cast<float>(height) / 2.0f;
        const float half = static_cast<float>(std::min(width, height)) * 0.3f;
        for(int y = 0; y < height; ++y)
        {
            for(int x = 0; x < width; ++x)
            {
                // Along the arrow from its back (-half) to its point (half), and across it.
                const float u = static_cast<float>(x) + 0.5f - cx;
                const float v = static_cast<float>(y) + 0.5f - cy;
                const bool upright = direction == 0 || direction == 2;
                const float along = direction == 0 ? v : direction == 2 ? -v : u * static_cast<float>(direction);
                const float across = std::fabs(upright ? u : v);
                if(along >= -half && along <= half && across <= (half - along) * 0.6f)
                {
                    picture.Put(x, y, { 255, 255, 255 });
                }
            }
        }
        return picture.Bmp();
    }

    // The key's close-up: a brass key lying on dark velvet, its ring (bow) on the left, the
    // shaft running right to its two teeth, each part edged darker and lit along its top.
    std::vector<uint8_t> KeyCloseUp()
    {
        using namespace GameScreenArt;
        const Rgb brass = FromArray(kKeyCloseUp);
        const Rgb edge = { 120, 90, 25 };
        const Rgb shine = { 245, 215, 120 };
        Picture picture(kKeyCloseUpWidth, kKeyCloseUpHeight, { 45, 20, 35 });
        const auto inKey = [](int x, int y) {
            const int dx = x - kKeyBowX;
            const int dy = y - kKeyBowY;
            const int d2 = dx * dx + dy * dy;
            const bool bow = d2 <= kKeyBowOuter * kKeyBowOuter && d2 >= kKeyBowInner * kKeyBowInner;
            const bool collar = x >= 100 && x < 112 && y >= 72 && y < 108;
            const bool shaft = x >= 100 && x < 216 && y >= 80 && y < 100;
            const bool teeth = ((x >= 170 && x < 186) || (x >= 196 && x < 214)) && y >= 100 && y < 136;
            return bow || collar || shaft || teeth;
        };
        for(int y = 0; y < kKeyCloseUpHeight; ++y)
        {
            for(int x = 0; x < kKeyCloseUpWidth; ++x)
            {
                if(!inKey(x, y))
                {
                    continue;
                }
                const bool border = !inKey(x - 2, y) || !inKey(x + 2, y) || !inKey(x, y - 2) || !inKey(x, y + 2);
                const bool lit = !inKey(x, y - 4);
                picture.Put(x, y, border ? edge : lit ? shine : brass);
            }
        }
        return picture.Bmp();
    }

    // A settings section's background: a framed panel with captions in the font and, for
    // each slider, the groove its handle runs along.
    struct SectionCaption
    {
        const char* text;
        int x;
        int y;
    };
    struct SliderGroove
    {
        // The slider's ends (its handle's top-left corner at each) and the handle's size.
        int minX;
        int maxX;
        int y;
    };
    constexpr int kHandleWidth = 8;
    constexpr int kHandleHeight = 14;
    std::vector<uint8_t> SectionPanel(int width, int height, const Rgb& fill, const std::vector<SectionCaption>& captions,
                                      const std::vector<SliderGroove>& grooves)
    {
        Picture picture(width, height, { static_cast<uint8_t>(std::min(255, fill[0] + 60)), static_cast<uint8_t>(std::min(255, fill[1] + 60)),
                                         static_cast<uint8_t>(std::min(255, fill[2] + 60)) });
        picture.Fill(1, 1, width - 1, height - 1, fill);
        for(const SectionCaption& caption : captions)
        {
            picture.Text(caption.x, caption.y, caption.text, 1, { 255, 255, 255 });
        }
        for(const SliderGroove& groove : grooves)
        {
            const int middle = groove.y + kHandleHeight / 2;
            const int right = groove.maxX + kHandleWidth;
            picture.Fill(groove.minX, middle - 2, right, middle + 2, FromArray(GameScreenArt::kSliderGroove));
            picture.Fill(groove.minX, middle + 2, right, middle + 3, Lighter(fill));
            // Ticks at both ends.
            picture.Fill(groove.minX, groove.y + 2, groove.minX + 1, groove.y + kHandleHeight - 2, FromArray(GameScreenArt::kSliderGroove));
            picture.Fill(right - 1, groove.y + 2, right, groove.y + kHandleHeight - 2, FromArray(GameScreenArt::kSliderGroove));
        }
        return picture.Bmp();
    }
    // The help screen's pages: per page a title and rows of a control and what it does. The
    // layout's reader splits a line at its commas, so the texts have none.
    struct HelpRow
    {
        const char* control;
        const char* does;
    };
    struct HelpPage
    {
        const char* title;
        std::vector<HelpRow> rows;
    };
    std::string HelpLayout()
    {
        using namespace GameScreenArt;
        const std::vector<HelpPage> pages = {
            { "THE MOUSE",
              { { "CLICK THE FLOOR", "ROWAN WALKS THERE" },
                { "CLICK A THING OR A PERSON", "ITS VERB BAR OPENS" },
                { "  EYE", "LOOK AT IT" },
                { "  HAND", "PICK IT UP OR USE IT" },
                { "  LENS", "LOOK CLOSER (THE ARROW: BACK)" },
                { "  BALLOON", "TALK; THEN THE TOPICS TO ASK ABOUT" },
                { "  CROSS OR A CLICK BESIDE", "CLOSE THE BAR" },
                { "RIGHT CLICK", "THE OPTION BAR: INVENTORY; HELP; SAVE..." },
                { "DRAG WITH THE LEFT BUTTON", "TURN AND MOVE THE CAMERA" },
                { "REST ON A BUTTON", "WHAT IT DOES" } } },
            { "THE KEYS",
              { { "I", "THE INVENTORY (INSPECT: A CLOSE-UP)" },
                { "P", "PAUSE; P AGAIN GOES ON" },
                { "ESCAPE", "CLOSE THE INVENTORY; A CLOSE-UP OR THE BAR" },
                { "F5", "QUICK SAVE" },
                { "F6", "LOAD THE QUICK SAVE" },
                { "F11", "A SCREENSHOT" },
                { "F4", "QUIT AT ONCE" },
                { "ON THE TITLE: P / Q", "PLAY / QUIT" } } },
            { "THE CAMERA",
              { { "UP OR W", "FORWARD" },
                { "DOWN OR S", "BACK" },
                { "LEFT OR A", "TURN LEFT" },
                { "RIGHT OR D", "TURN RIGHT" },
                { "SHIFT AND AN ARROW", "TILT OR TURN" },
                { "CTRL AND AN ARROW", "RAISE OR SLIDE" },
                { "SPACE HELD", "PASS THROUGH WALLS" },
                { "C ON THE OPTION BAR", "THE ROOM'S VIEWS" } } },
        };
        std::string layout = "Alpha = 0.9\r\nBackColor = 30/40/70\r\nTitleFont = F_HELP\r\nKeyFont = F_HELP\r\nUseFont = F_HELP\r\n"
                             "NumPages = " + std::to_string(pages.size()) + "\r\nPrevBtnUp = HELP_PREV\r\nNextBtnUp = HELP_NEXT\r\nExitBtnUp = HELP_EXIT\r\n";
        std::string sections;
        for(size_t p = 0; p < pages.size(); ++p)
        {
            const std::string n = std::to_string(p + 1);
            layout += "Size" + n + " = {" + std::to_string(kHelpWidth) + ", " + std::to_string(kHelpHeight) + "}\r\nTitle" + n + " = " +
                      pages[p].title + "\r\nPrevBtnPos" + n + " = {10, " + std::to_string(kHelpButtonsTop) + "}\r\nExitBtnPos" + n +
                      " = {" + std::to_string((kHelpWidth - 60) / 2) + ", " + std::to_string(kHelpButtonsTop) + "}\r\nNextBtnPos" + n +
                      " = {" + std::to_string(kHelpWidth - 50) + ", " + std::to_string(kHelpButtonsTop) + "}\r\nPageSections" + n + " = ";
            for(size_t r = 0; r < pages[p].rows.size(); ++r)
            {
                const std::string control = "P" + n + "Control" + std::to_string(r + 1);
                const std::string does = "P" + n + "Does" + std::to_string(r + 1);
                layout += (r > 0 ? ", " : "") + control + ", " + does;
                const std::string y = std::to_string(kHelpRowsTop + kHelpRowHeight * static_cast<int>(r));
                sections += "[" + control + "]\r\nPos = {20, " + y + "}\r\nWidth = 170\r\nUseText = " + pages[p].rows[r].control + "\r\n";
                sections += "[" + does + "]\r\nPos = {" + std::to_string(kHelpDoesLeft) + ", " + y + "}\r\nWidth = " +
                            std::to_string(kHelpWidth - kHelpDoesLeft - 10) + "\r\nUseText = " + pages[p].rows[r].does + "\r\n";
            }
            layout += "\r\n";
        }
        return layout + sections;
    }

}

SampleFiles GameScreenArt::MakeAll()
{
    SampleFiles files;

    // One font under every name the screens ask for; its alpha channel keeps the ink alone,
    // so the letters stand on whatever lies behind them.
    // The status line's font is outlined: it lies over the scene, light walls and all.
    const std::string characters = Characters();
    for(const char* name : { "F_SAMPLE", "F_STATUS_FADE", "F_SSERIF_T8", "F_HELP", "F_ARIAL_T8" })
    {
        const std::string font = name;
        const BmpImage fontImage = FontBitmapImage(font == "F_STATUS_FADE");
        files.emplace_back(font + ".BMP", WriteBmp(fontImage));
        files.emplace_back(font + "_ALPHA.BMP", WriteFontAlphaMask(fontImage));
        files.emplace_back(font + ".FON", Text(WriteFontText({ { "font", characters }, { "alpha channel", font + "_ALPHA" } })));
    }
    // The captions' font, and every speaker's captions in it: their bar is the font's cells
    // high a line, with a margin of four rows above the letters and four below.
    const BmpImage captionImage = FontBitmapImage(false, GameScreenArt::kCaptionGlyphTop, GameScreenArt::kCaptionGlyphHeight);
    files.emplace_back("F_CAPTION.BMP", WriteBmp(captionImage));
    files.emplace_back("F_CAPTION_ALPHA.BMP", WriteFontAlphaMask(captionImage));
    files.emplace_back("F_CAPTION.FON", Text(WriteFontText({ { "font", characters }, { "alpha channel", "F_CAPTION_ALPHA" } })));
    files.emplace_back("FONTCOLOR.TXT", Text("[FONTCOLORS]\r\nNOTLISTED = CAPTION\r\nVOICEOVER = CAPTION\r\n"));

    // The save and load screen.
    const Rgb page = FromArray(kSavePage);
    // The whole window: the screen places its list, thumbnail and scroll bar from its corners.
    files.emplace_back("LOADSAVE.BMP", Panel(640, 480, page, "SAVED GAMES", { 255, 255, 255 }, 44));
    AddButton(files, "EXIT", "EXITN.BMP", "EXITD.BMP", "EXITHOV.BMP", "EXITDIS.BMP", 60, 24, { 150, 60, 60 }, "EXIT");
    AddButton(files, "SAVE", "SAVEN.BMP", "SAVED.BMP", "SAVEHOV.BMP", "SAVEDIS.BMP", 60, 24, { 60, 140, 70 }, "SAVE");
    AddButton(files, "RESTORE", "RESTOREN.BMP", "RESTORED.BMP", "RESTOREHOV.BMP", "RESTOREDIS.BMP", 60, 24, { 60, 100, 160 }, "LOAD");
    for(const char* prefix : { "SAVELOAD", "INV" })
    {
        const std::string p = prefix;
        files.emplace_back(p + "_SCROLLUP_STD.BMP", ArrowPlate(16, 16, { 120, 120, 140 }, 2));
        files.emplace_back(p + "_SCROLLUP_DWN.BMP", ArrowPlate(16, 16, { 70, 70, 90 }, 2));
        files.emplace_back(p + "_SCROLLDN_STD.BMP", ArrowPlate(16, 16, { 120, 120, 140 }, 0));
        files.emplace_back(p + "_SCROLLDN_DWN.BMP", ArrowPlate(16, 16, { 70, 70, 90 }, 0));
        files.emplace_back(p + "_SCROLLBACK.BMP", Panel(16, 16, { 50, 50, 60 }));
    }

    // The inventory's frame around the held item, and the key's close-up.
    files.emplace_back("INV_HIGHLIGHT.BMP", Panel(40, 40, { 230, 200, 60 }));
    files.emplace_back("BRASSKEY6.BMP", KeyCloseUp());

    // The help screen: three pages, the mouse, the keys and the camera, each a column of
    // controls and one of what they do.
    files.emplace_back("HELPSCREEN.TXT", Text(HelpLayout()));
    files.emplace_back("HELP_PREV.BMP", ArrowPlate(40, 20, { 80, 80, 120 }, -1));
    files.emplace_back("HELP_NEXT.BMP", ArrowPlate(40, 20, { 80, 80, 120 }, 1));
    files.emplace_back("HELP_EXIT.BMP", Panel(60, 20, { 150, 60, 60 }, "EXIT"));

    // The option bar: a window of 12 buttons in a row under the score, day and hour, and its
    // sections below it.
    const Rgb window = FromArray(kOptionWindow);
    std::string layout = "[MAIN]\r\nbackSprite = OB_WINDOW\r\nstatusFont = F_SAMPLE\r\n"
                         "scoreSize = {90, 10}\r\nscorePos = {5, 5}\r\ndaySize = {90, 10}\r\ndayPos = {100, 5}\r\n"
                         "timeSize = {90, 10}\r\ntimePos = {195, 5}\r\n";
    files.emplace_back("OB_WINDOW.BMP", Panel(290, 50, window));
    // The held item's icon (32 x 32, taller than a button) stands in the gap before the exit
    // button, low enough to clear the hour above it.
    struct MainButton { const char* name; const char* word; int x; int y; };
    const MainButton mainButtons[] = {
        { "currInv", "", 226, 16 }, { "closed", "I", 28, 22 }, { "open", "I", 28, 22 }, { "invExit", "<", 52, 22 },
        { "hint", "H", 76, 22 }, { "radio", "R", 100, 22 }, { "camera", "C", 124, 22 }, { "cine", "M", 148, 22 },
        { "cineoff", "M", 148, 22 }, { "help", "?", 172, 22 }, { "options", "O", 196, 22 }, { "exit", "X", 262, 22 },
    };
    for(const MainButton& button : mainButtons)
    {
        const std::string n = button.name;
        layout += n + "Pos = {" + std::to_string(button.x) + ", " + std::to_string(button.y) + "}\r\n";
        if(n == "currInv")
        {
            continue;
        }
        layout += n + "SpriteUp = OB_" + n + "_U\r\n" + n + "SpriteDown = OB_" + n + "_D\r\n" + n + "SpriteDis = OB_" + n +
                  "_X\r\n" + n + "SpriteHov = OB_" + n + "_H\r\n";
        const Rgb fill = n == "cineoff" ? Rgb{ 100, 60, 60 } : Rgb{ 80, 120, 160 };
        AddButton(files, n, "OB_" + n + "_U.BMP", "OB_" + n + "_D.BMP", "OB_" + n + "_H.BMP", "OB_" + n + "_X.BMP", 22, 22, fill,
                  button.word);
    }
    // Sections, each 290 wide under its parent. Sliders run in grooves painted on their
    // section's background, each captioned at its left; toggles read ON (green) when what
    // they name is heard or shown and OFF (red) when it is not, so the four mute toggles of
    // the sound section show OFF while their value, muting, is true.
    struct Slider { const char* name; int minX; int maxX; int y; };
    const Slider sliders[] = {
        { "optSlider", 64, 200, 6 }, { "optSoundGlobalSlider", 64, 200, 6 }, { "optSoundSfxSlider", 64, 200, 28 },
        { "optSoundDialogueSlider", 64, 200, 50 }, { "optSoundMusicSlider", 64, 200, 72 }, { "optSoundNumSlider", 64, 200, 92 },
    };
    auto groove = [&sliders](const char* name) {
        for(const Slider& slider : sliders)
        {
            if(std::string(slider.name) == name)
            {
                return SliderGroove { slider.minX, slider.maxX, slider.y };
            }
        }
        return SliderGroove { 0, 0, 0 };
    };
    const Rgb section = Darker(window);
    layout += "[SECTIONS]\r\ncamBackSprite = OB_SECTION_CAM\r\noptBackSprite = OB_SECTION_OPT\r\nadvOptBackSprite = OB_SECTION_ADV\r\n"
              "soundOptBackSprite = OB_SECTION_SOUND\r\ngraphicsOptBackSprite = OB_SECTION_GFX\r\n"
              "advGraphOptBackSprite = OB_SECTION_AGFX\r\ngameOptBackSprite = OB_SECTION_GAME\r\n";
    files.emplace_back("OB_SECTION_CAM.BMP", Panel(290, 30, section, "CAMERAS"));
    files.emplace_back("OB_SECTION_OPT.BMP", SectionPanel(290, 56, section, { { "VOLUME", 8, 10 } }, { groove("optSlider") }));
    files.emplace_back("OB_SECTION_ADV.BMP", Panel(290, 30, section));
    files.emplace_back("OB_SECTION_SOUND.BMP",
                       SectionPanel(290, 110, section,
                                    { { "MASTER", 8, 10 }, { "EFFECTS", 8, 32 }, { "VOICES", 8, 54 }, { "MUSIC", 8, 76 }, { "SOUNDS", 8, 96 } },
                                    { groove("optSoundGlobalSlider"), groove("optSoundSfxSlider"), groove("optSoundDialogueSlider"),
                                      groove("optSoundMusicSlider"), groove("optSoundNumSlider") }));
    files.emplace_back("OB_SECTION_GFX.BMP", SectionPanel(290, 56, section, { { "WINDOW", 8, 13 } }, {}));
    files.emplace_back("OB_SECTION_AGFX.BMP", Panel(290, 80, section));
    files.emplace_back("OB_SECTION_GAME.BMP", SectionPanel(290, 56, section, { { "CAPTIONS", 8, 36 }, { "GLIDE", 190, 36 } }, {}));
    files.emplace_back("RC_SO_SLIDER.BMP", Panel(kHandleWidth, kHandleHeight, { 220, 220, 220 }));
    struct SectionButton { const char* name; const char* word; int x; int y; int width; };
    const SectionButton sectionButtons[] = {
        { "optSave", "SAVE", 8, 30, 56 }, { "optRestore", "LOAD", 72, 30, 56 }, { "optAdvanced", "MORE", 136, 30, 56 },
        { "optQuit", "QUIT", 226, 30, 56 }, { "advOptSound", "SOUND", 8, 4, 64 }, { "advOptGraphics", "VIDEO", 80, 4, 64 },
        { "advOptGame", "GAME", 152, 4, 64 }, { "graphOptAdvanced", "MORE", 226, 4, 56 }, { "gameOptControls", "KEYS", 226, 4, 56 },
    };
    for(const SectionButton& button : sectionButtons)
    {
        const std::string n = button.name;
        layout += n + "Pos = {" + std::to_string(button.x) + ", " + std::to_string(button.y) + "}\r\n" + n + "SpriteUp = OB_" + n +
                  "_U\r\n" + n + "SpriteDown = OB_" + n + "_D\r\n" + n + "SpriteHov = OB_" + n + "_H\r\n" + n + "SpriteDis = OB_" +
                  n + "_X\r\n";
        AddButton(files, n, "OB_" + n + "_U.BMP", "OB_" + n + "_D.BMP", "OB_" + n + "_H.BMP", "OB_" + n + "_X.BMP",
                  static_cast<uint32_t>(button.width), 20, { 80, 120, 160 }, button.word);
    }
    struct Toggle { const char* name; int x; int y; bool mutes; };
    const Toggle toggles[] = {
        { "soundOptGlobal", 226, 4, true }, { "soundOptSfx", 226, 26, true }, { "soundOptDialogue", 226, 48, true },
        { "soundOptMusic", 226, 70, true }, { "graphOptIncremental", 120, 30, false }, { "advGraphOptMipMap", 120, 4, false },
        { "advGraphOptInterpolation", 120, 28, false }, { "advGraphOptFiltering", 120, 52, false }, { "gameOptGlide", 226, 30, false },
        { "gameOptCaptions", 80, 30, false },
    };
    const Rgb on = FromArray(kToggleOn);
    const Rgb off = FromArray(kToggleOff);
    for(const Toggle& toggle : toggles)
    {
        const std::string n = toggle.name;
        // The toggle's down sprite shows its value true.
        const std::string valueTrue = toggle.mutes ? "_OFF" : "_ON";
        const std::string valueFalse = toggle.mutes ? "_ON" : "_OFF";
        layout += n + "Pos = {" + std::to_string(toggle.x) + ", " + std::to_string(toggle.y) + "}\r\n" + n + "SpriteUp = OB_" + n +
                  valueFalse + "\r\n" + n + "SpriteDown = OB_" + n + valueTrue + "\r\n" + n + "SpriteDis = OB_" + n + "_X\r\n";
        files.emplace_back("OB_" + n + "_ON.BMP", Panel(kToggleWidth, kToggleHeight, on, "ON"));
        files.emplace_back("OB_" + n + "_OFF.BMP", Panel(kToggleWidth, kToggleHeight, off, "OFF"));
        files.emplace_back("OB_" + n + "_X.BMP", Panel(kToggleWidth, kToggleHeight, { 90, 90, 90 }, "-", { 150, 150, 150 }));
    }
    struct Label { const char* name; const char* word; int x; int y; };
    const Label labels[] = {
        { "graphOptIncremental", "INCREMENTAL", 8, 30 }, { "advGraphOptMipMap", "MIPMAPS", 8, 4 },
        { "advGraphOptInterpolation", "SMOOTH", 8, 28 }, { "advGraphOptFiltering", "FILTER", 8, 52 }, { "advGraphOptLOD", "DETAIL", 180, 4 },
    };
    for(const Label& label : labels)
    {
        const std::string n = label.name;
        layout += n + "TextPos = {" + std::to_string(label.x) + ", " + std::to_string(label.y) + "}\r\n" + n + "Enabled = OB_" + n +
                  "_TXT\r\n" + n + "Disabled = OB_" + n + "_TXT\r\n";
        files.emplace_back("OB_" + n + "_TXT.BMP", Panel(100, 18, section, label.word));
    }
    for(const Slider& slider : sliders)
    {
        const std::string n = slider.name;
        layout += n + "Min = {" + std::to_string(slider.minX) + ", " + std::to_string(slider.y) + "}\r\n" + n + "Max = {" +
                  std::to_string(slider.maxX) + ", " + std::to_string(slider.y) + "}\r\n";
    }
    // The window size list right of its caption; the position names its bottom-left corner.
    layout += "graphOptResolutionBoxSize = {100, 15}\r\ngraphOptResolutionBoxPos = {64, 24}\r\n";
    // The list's expand button, its frame when open.
    files.emplace_back("RC_ARW_R.BMP", ArrowPlate(15, 15, { 80, 120, 160 }, 0));
    files.emplace_back("RC_ARW_HI.BMP", ArrowPlate(15, 15, Lighter({ 80, 120, 160 }), 0));
    files.emplace_back("RC_ARW_DWN.BMP", ArrowPlate(15, 15, Darker({ 80, 120, 160 }), 0));
    files.emplace_back("RC_BOX_TOP.BMP", PaintBmp(4, 1, [](uint32_t, uint32_t) { return Rgb { 200, 200, 200 }; }));
    files.emplace_back("RC_BOX_SIDE.BMP", PaintBmp(1, 4, [](uint32_t, uint32_t) { return Rgb { 200, 200, 200 }; }));
    files.emplace_back("RC_LAYOUT.TXT", Text(layout));
    files.emplace_back("I_OPERATE_STD.BMP", Panel(24, 24, { 90, 90, 90 }, "D"));
    files.emplace_back("I_OPERATE_HOV.BMP", Panel(24, 24, { 130, 130, 130 }, "D"));
    files.emplace_back("I_OPERATE_DWN.BMP", Panel(24, 24, { 60, 60, 60 }, "D"));
    return files;
}

const std::array<const char*, 7>* GameScreenArt::Glyph(char c)
{
    return GlyphFor(c);
}

const char* GameScreenArt::GlyphRow(char c, int row)
{
    auto accented = AccentedCapitals().find(Capital(c));
    if(row < 0 || row >= 7)
    {
        if(accented == AccentedCapitals().end())
        {
            return nullptr;
        }
        return row < 0 ? accented->second.above[row + 2] : accented->second.below[row - 7];
    }
    const std::array<const char*, 7>* rows = GlyphFor(c);
    return rows != nullptr ? (*rows)[static_cast<size_t>(row)] : nullptr;
}

int GameScreenArt::GlyphRowTop(int row, int top, int scale)
{
    // Room for a blank row between the letter and its accent's stroke.
    const int gap = row < 0 && top >= 2 * scale ? 1 : 0;
    return top + (row - gap) * scale;
}

std::string GameScreenArt::FontCharacters()
{
    return Characters();
}

std::vector<uint8_t> GameScreenArt::WordPanel(uint32_t width, uint32_t height, const std::array<uint8_t, 3>& fill, const std::string& word,
                                          const std::array<uint8_t, 3>& ink)
{
    return ::Panel(width, height, fill, word, ink);
}
