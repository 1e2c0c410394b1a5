#include "ComputerArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "FontWriter.h"
#include "GameScreenArt.h"
#include "ImageWriters.h"
#include "ModelWriter.h"
#include "PaintBmp.h"
#include "WavWriter.h"

namespace
{
    using Glyph = std::array<const char*, 7>;

    constexpr int kSampleRate = 22050;

    // The laptop on the crate: its corners on the crate's top (x, z), and its lit screen.
    constexpr float kLaptopX0 = 50.0f;
    constexpr float kLaptopX1 = 90.0f;
    constexpr float kLaptopZ0 = 30.0f;
    constexpr float kLaptopZ1 = 58.0f;
    constexpr uint8_t kLaptopScreen[3] = { 70, 200, 90 };

    Rgb FromArray(const uint8_t (&c)[3]) { return { c[0], c[1], c[2] }; }

    Rgb Scale(const Rgb& rgb, float factor)
    {
        auto channel = [factor](uint8_t v) { return static_cast<uint8_t>(std::clamp(v * factor, 0.0f, 255.0f)); };
        return { channel(rgb[0]), channel(rgb[1]), channel(rgb[2]) };
    }

    const Glyph* GlyphOf(char c) { return GameScreenArt::Glyph(c); }

    // A picture being painted, top row first.
    struct Canvas
    {
        uint32_t width = 0;
        uint32_t height = 0;
        std::vector<Rgb> pixels;

        Canvas(uint32_t w, uint32_t h, const Rgb& fill) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) { }

        void Put(int x, int y, const Rgb& rgb)
        {
            if(x >= 0 && y >= 0 && x < static_cast<int>(width) && y < static_cast<int>(height))
            {
                pixels[static_cast<size_t>(y) * width + static_cast<size_t>(x)] = rgb;
            }
        }

        void Fill(int x0, int y0, int x1, int y1, const Rgb& rgb)
        {
            for(int y = y0; y < y1; ++y)
            {
                for(int x = x0; x < x1; ++x)
                {
                    Put(x, y, rgb);
                }
            }
        }

        // A one-pixel frame just inside the rectangle.
        void Frame(int x0, int y0, int x1, int y1, const Rgb& light, const Rgb& dark)
        {
            Fill(x0, y0, x1, y0 + 1, light);
            Fill(x0, y0, x0 + 1, y1, light);
            Fill(x0, y1 - 1, x1, y1, dark);
            Fill(x1 - 1, y0, x1, y1, dark);
        }

        // Text in the 5 x 7 capitals, each pixel scale x scale, from the top-left (x, y).
        void Text(int x, int y, const std::string& text, int scale, const Rgb& ink)
        {
            for(char c : text)
            {
                if(const Glyph* glyph = GlyphOf(c))
                {
                    for(int row = 0; row < 7; ++row)
                    {
                        for(int column = 0; column < 5; ++column)
                        {
                            if((*glyph)[row][column] == '#')
                            {
                                Fill(x + column * scale, y + row * scale, x + (column + 1) * scale, y + (row + 1) * scale, ink);
                            }
                        }
                    }
                }
                x += 6 * scale;
            }
        }

        static int TextWidth(const std::string& text, int scale) { return static_cast<int>(text.size()) * 6 * scale - scale; }

        void CenteredText(int y, const std::string& text, int scale, const Rgb& ink)
        {
            Text((static_cast<int>(width) - TextWidth(text, scale)) / 2, y, text, scale, ink);
        }

        std::vector<uint8_t> Bmp() const
        {
            BmpImage image;
            image.width = width;
            image.height = height;
            image.pixels.reserve(pixels.size() * 3);
            for(const Rgb& rgb : pixels)
            {
                image.pixels.push_back(rgb[2]);
                image.pixels.push_back(rgb[1]);
                image.pixels.push_back(rgb[0]);
            }
            return WriteBmp(image);
        }
    };

    std::vector<uint8_t> Text(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

    std::vector<uint8_t> Solid(uint32_t width, uint32_t height, const Rgb& rgb) { return Canvas(width, height, rgb).Bmp(); }

    // ------------------------------------------------------------------ fonts

    // Every character the computer's fonts hold, in bitmap order: those of the game's fonts.
    std::string FontCharacters() { return GameScreenArt::FontCharacters(); }

    struct FontStyle
    {
        const char* name;
        int scale;
        // The glyph's cell: its advance and its height; the glyph's first row within it.
        int cellWidth;
        int cellHeight;
        int top;
        Rgb ink;
        bool bold = false;
        bool italic = false;
        bool underline = false;
    };

    // A font's bitmap: one row of glyphs, ink on black; its alpha channel keeps the ink alone.
    BmpImage FontBitmapOf(const FontStyle& style)
    {
        const std::string characters = FontCharacters();
        FontBitmap font = MakeMonoFontBitmap(static_cast<int>(characters.size()), style.cellWidth, style.cellHeight);
        BmpImage image = MakeFontBitmap(font);
        auto put = [&image](int x, int y, const Rgb& rgb) {
            const size_t at = (static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 3;
            image.pixels[at] = rgb[2];
            image.pixels[at + 1] = rgb[1];
            image.pixels[at + 2] = rgb[0];
        };
        const Rgb black { 0, 0, 0 };
        for(size_t g = 0; g < characters.size(); ++g)
        {
            const int left = 1 + static_cast<int>(g) * style.cellWidth;
            for(int y = 0; y < style.cellHeight; ++y)
            {
                for(int x = 0; x < style.cellWidth; ++x)
                {
                    put(left + x, 1 + y, black);
                }
            }
            // The letter's rows, and an accent's above it and a cedilla's below.
            for(int row = GameScreenArt::kFirstGlyphRow; row <= GameScreenArt::kLastGlyphRow; ++row)
            {
                const char* dots = GameScreenArt::GlyphRow(characters[g], row);
                // Italic leans the upper rows right.
                const int lean = style.italic ? std::max(0, 6 - row) / 3 : 0;
                for(int column = 0; dots != nullptr && column < 5; ++column)
                {
                    if(dots[column] != '#')
                    {
                        continue;
                    }
                    for(int dy = 0; dy < style.scale; ++dy)
                    {
                        for(int dx = 0; dx < style.scale + (style.bold ? 1 : 0); ++dx)
                        {
                            const int x = column * style.scale + dx + lean;
                            const int y = GameScreenArt::GlyphRowTop(row, style.top, style.scale) + dy;
                            if(x < style.cellWidth && y >= 0 && y < style.cellHeight)
                            {
                                put(left + x, 1 + y, style.ink);
                            }
                        }
                    }
                }
            }
            if(style.underline && characters[g] != ' ')
            {
                const int y = std::min(style.cellHeight - 1, style.top + 7 * style.scale + 1);
                for(int x = 0; x < style.cellWidth; ++x)
                {
                    put(left + x, 1 + y, style.ink);
                }
            }
        }
        // Where colour-replacement fonts look for the colour to replace.
        put(0, 1, style.ink);
        return image;
    }

    void AddFonts(SampleFiles& files)
    {
        const Rgb white { 225, 232, 236 };
        const Rgb grey { 110, 118, 126 };
        const Rgb green { 90, 235, 110 };
        const Rgb gold { 236, 206, 120 };
        const std::vector<FontStyle> styles = {
            // The small print of buttons, lit, unlit and green. A menu's choice is two pixels
            // taller than the cell: the cell keeps a clear row under the letters, off the frame.
            { "CVL_PDN_10_L", 1, 6, 11, 2, white },
            { "CVL_PDN_10_UL", 1, 6, 11, 2, grey },
            { "CVL_PDN_10_GRN", 1, 6, 11, 2, green },
            // The body text of every screen, six pixels a letter: a card maker's heading
            // ("MEDICAL ; DOCTOR") fits its 100-pixel line.
            { "CVL_TEXT_14", 1, 6, 14, 4, white },
            { "CVL_TEXT_14_GRN", 1, 6, 14, 4, green },
            { "CVL_TEXT_14_UL", 1, 6, 14, 4, gold, false, false, true },
            // Headings and big buttons. A big button is as tall as the cell: the cell leaves
            // the letters clear of the button's frame, and is narrow enough for ANALYSE.
            { "CVL_TEXT_18", 2, 11, 22, 4, white },
            { "CVL_TEXT_18_UL", 2, 11, 22, 4, grey },
            // The menu bar: its menus (usable and not) and the screen's name.
            { "CVL_EMB_10", 1, 6, 11, 2, gold },
            { "CVL_NO_EMB_10", 1, 6, 11, 2, grey },
            { "CVL_EMB_18", 2, 12, 18, 2, gold },
            // Web pages: plain, large, bold, large bold, italic and links.
            { "F_TIMES", 1, 6, 12, 3, white },
            { "F_TIMES_2", 2, 12, 20, 3, white },
            { "F_TIMES_B", 1, 7, 12, 3, { 255, 240, 200 }, true },
            { "F_TIMES_B_2", 2, 12, 20, 3, { 255, 240, 200 }, true },
            { "F_TIMES_I", 1, 7, 12, 3, { 200, 210, 220 }, false, true },
            { "F_TIMES_L", 1, 6, 12, 2, { 120, 190, 255 }, false, false, true },
        };
        const std::string characters = FontCharacters();
        for(const FontStyle& style : styles)
        {
            const std::string name = style.name;
            const BmpImage image = FontBitmapOf(style);
            files.emplace_back(name + ".BMP", WriteBmp(image));
            files.emplace_back(name + "_ALPHA.BMP", WriteFontAlphaMask(image));
            files.emplace_back(name + ".FON", Text(WriteFontText({ { "font", characters }, { "alpha channel", name + "_ALPHA" } })));
        }
    }

    // ------------------------------------------------------------------ the desk

    // A main button: its word on a bevelled face.
    std::vector<uint8_t> MainButton(const std::string& word, const Rgb& face, const Rgb& ink)
    {
        Canvas canvas(76, 30, face);
        canvas.Frame(0, 0, 76, 30, Scale(face, 1.6f), Scale(face, 0.5f));
        canvas.Frame(1, 1, 75, 29, Scale(face, 1.3f), Scale(face, 0.7f));
        canvas.CenteredText(11, word, 1, ink);
        return canvas.Bmp();
    }

    void AddDesk(SampleFiles& files)
    {
        const Rgb desk = FromArray(ComputerArt::kDesk);
        Canvas main(640, 480, desk);
        // The button strip along the top, the maker's name in the middle and a faint grid.
        main.Fill(0, 0, 640, 60, Scale(desk, 0.6f));
        main.Fill(0, 59, 640, 60, Scale(desk, 1.8f));
        for(int y = 80; y < 440; y += 40)
        {
            main.Fill(20, y, 620, y + 1, Scale(desk, 1.25f));
        }
        for(int x = 20; x < 640; x += 40)
        {
            main.Fill(x, 80, x + 1, 440, Scale(desk, 1.25f));
        }
        // The name in the middle, below the rows where the scanner's inventory lays its items.
        main.CenteredText(250, "HALVERN ON-LINE", 4, FromArray(ComputerArt::kDeskTitle));
        main.CenteredText(295, "HARBOUR TERMINAL", 2, { 150, 180, 200 });
        main.Fill(0, 440, 640, 480, Scale(desk, 0.6f));
        files.emplace_back("S_MAIN_SCN.BMP", main.Bmp());

        struct Button
        {
            const char* name;
            const char* word;
        };
        const Button buttons[] = {
            { "SEARCH", "SEARCH" }, { "EMAIL", "MAIL" },       { "FILES", "FILES" },     { "ANALYZE", "ANALYZE" },
            { "TRANSL", "TRANSLATE" }, { "ADDATA", "ADD DATA" }, { "MAKEID", "MAKE ID" }, { "SUSPT", "SUSPECTS" },
        };
        const Rgb face = FromArray(ComputerArt::kMainButton);
        for(const Button& button : buttons)
        {
            const std::string base = std::string("B_") + button.name;
            files.emplace_back(base + "_U.BMP", MainButton(button.word, face, { 230, 236, 240 }));
            files.emplace_back(base + "_H.BMP", MainButton(button.word, Scale(face, 1.35f), { 255, 255, 255 }));
            files.emplace_back(base + "_D.BMP", MainButton(button.word, Scale(face, 0.6f), { 200, 210, 220 }));
            files.emplace_back(base + "_X.BMP", MainButton(button.word, { 70, 74, 78 }, { 120, 124, 128 }));
        }

        // The wood around the desk on a window larger than it, and the power lamp that then
        // lies on the bottom strip's left end.
        const Rgb wood { 70, 46, 30 };
        files.emplace_back("S_CVL_BKGD1024_TOP_A.BMP", Solid(1024, 144, wood));
        files.emplace_back("S_CVL_BKGD1024_BOTTOM_A.BMP", Solid(1024, 144, wood));
        files.emplace_back("S_CVL_BKGD1024_LEFT_A.BMP", Solid(192, 480, wood));
        files.emplace_back("S_CVL_BKGD1024_RIGHT_A.BMP", Solid(192, 480, wood));
        Canvas lamp(80, 40, Scale(desk, 0.6f));
        lamp.Fill(12, 16, 20, 24, { 90, 235, 110 });
        lamp.Text(26, 17, "POWER", 1, { 120, 140, 150 });
        files.emplace_back("S_CVL_BKGD800_LAMA_A.BMP", lamp.Bmp());
    }

    // ------------------------------------------------------------------ the screens' parts

    void AddScreenParts(SampleFiles& files)
    {
        const Rgb screen = FromArray(ComputerArt::kScreen);
        Canvas background(640, 480, screen);
        background.Fill(0, 0, 640, 60, Scale(screen, 0.7f));
        for(int y = 64; y < 480; y += 8)
        {
            background.Fill(0, y, 640, y + 1, Scale(screen, 1.3f));
        }
        files.emplace_back("S_BKGND.BMP", background.Bmp());

        // Window frames: grey and gold, corners 4 square, the edges 2 thick.
        const Rgb grey { 150, 158, 168 };
        const Rgb gold { 210, 176, 70 };
        for(const auto& [suffix, colour] : { std::pair<std::string, Rgb> { "", grey }, { "_L", gold } })
        {
            for(const char* corner : { "TL", "TR", "BR", "BL" })
            {
                files.emplace_back(std::string("S_BOX_CORNER_") + corner + suffix + ".BMP", Solid(4, 4, colour));
            }
            files.emplace_back("S_BOX_SIDE" + suffix + ".BMP", Solid(2, 2, colour));
            files.emplace_back("S_BOX_TOP" + suffix + ".BMP", Solid(2, 2, colour));
        }

        // The menu bar.
        const Rgb bar { 40, 52, 84 };
        files.emplace_back("S_BAR_STRETCH.BMP", Solid(8, 22, bar));
        files.emplace_back("S_BAR_TOPSTRIP_LR.BMP", Solid(8, 18, Scale(bar, 1.4f)));
        Canvas angle(12, 18, Scale(bar, 1.4f));
        for(int y = 0; y < 18; ++y)
        {
            angle.Fill(12 - y * 12 / 18, y, 12, y + 1, bar);
        }
        files.emplace_back("S_BAR_TOPANGLE_LR.BMP", angle.Bmp());
        for(const auto& [name, colour] : { std::pair<std::string, Rgb> { "S_DWNARW.BMP", { 236, 206, 120 } },
                                           { "S_DWNARW_NOEMB.BMP", { 110, 118, 126 } } })
        {
            Canvas arrow(9, 6, bar);
            for(int y = 0; y < 5; ++y)
            {
                arrow.Fill(y, y, 9 - y, y + 1, colour);
            }
            files.emplace_back(name, arrow.Bmp());
        }

        // A window's close box: an X on red.
        for(const auto& [name, face] : { std::pair<std::string, Rgb> { "CLOSEWIN_UP.BMP", { 150, 40, 40 } },
                                         { "CLOSEWIN_HOVER.BMP", { 200, 60, 60 } }, { "CLOSEWIN_DOWN.BMP", { 100, 26, 26 } } })
        {
            Canvas box(12, 12, face);
            box.Frame(0, 0, 12, 12, Scale(face, 1.4f), Scale(face, 0.5f));
            for(int i = 3; i < 9; ++i)
            {
                box.Put(i, i, { 240, 240, 240 });
                box.Put(11 - i, i, { 240, 240, 240 });
            }
            files.emplace_back(name, box.Bmp());
        }

        // Scroll arrows of long mail and pages.
        for(const auto& [name, up] : { std::pair<std::string, bool> { "S_SLIDER_UPARROW.BMP", true }, { "S_SLIDER_DWNARROW.BMP", false } })
        {
            Canvas arrow(8, 8, { 60, 70, 90 });
            for(int i = 0; i < 4; ++i)
            {
                const int y = up ? 5 - i : 2 + i;
                arrow.Fill(i, y, 8 - i, y + 1, { 200, 210, 220 });
            }
            files.emplace_back(name, arrow.Bmp());
        }

        // Web pages' bullets and rules, the mail's sender logo and an unknown file's icon.
        files.emplace_back("CORVELBULLET.BMP", Solid(6, 6, { 120, 190, 255 }));
        files.emplace_back("HORIZONTALRULE.BMP", Solid(16, 2, { 120, 130, 150 }));
        Canvas logo(60, 30, { 30, 60, 100 });
        logo.Frame(0, 0, 60, 30, { 90, 140, 200 }, { 15, 30, 50 });
        logo.CenteredText(8, "HOL", 2, { 240, 220, 140 });
        files.emplace_back("S_VESPR_LOGO.BMP", logo.Bmp());
        Canvas file(94, 94, { 40, 50, 60 });
        file.Fill(22, 12, 72, 82, { 220, 220, 210 });
        for(int y = 24; y < 74; y += 8)
        {
            file.Fill(28, y, 66, y + 2, { 120, 120, 120 });
        }
        files.emplace_back("CVLFILE_9.BMP", file.Bmp());
    }

    // ------------------------------------------------------------------ the key's photograph

    // The brass key on red velvet, as the scanner takes it; on its bow, too small to read
    // here, the maker's mark that the analysis reads.
    std::vector<uint8_t> KeyPhotograph()
    {
        const Rgb velvet = FromArray(ComputerArt::kPhotoVelvet);
        Canvas photo(300, 200, velvet);
        for(int y = 0; y < 200; ++y)
        {
            for(int x = 0; x < 300; ++x)
            {
                if((x * 7 + y * 3) % 23 == 0)
                {
                    photo.Put(x, y, Scale(velvet, 1.25f));
                }
            }
        }
        const Rgb brass { 225, 185, 70 };
        const Rgb shade { 150, 115, 40 };
        // The bow: a ring.
        for(int y = 60; y < 140; ++y)
        {
            for(int x = 30; x < 110; ++x)
            {
                const int r2 = (x - 70) * (x - 70) + (y - 100) * (y - 100);
                if(r2 < 40 * 40 && r2 > 18 * 18)
                {
                    photo.Put(x, y, r2 > 36 * 36 ? shade : brass);
                }
            }
        }
        // The shaft and the bit.
        photo.Fill(108, 92, 260, 108, brass);
        photo.Fill(108, 106, 260, 108, shade);
        photo.Fill(220, 108, 236, 140, brass);
        photo.Fill(244, 108, 256, 130, brass);
        // The mark on the bow, two pixels high.
        photo.Fill(52, 68, 88, 70, shade);
        photo.Frame(0, 0, 300, 200, { 230, 230, 230 }, { 230, 230, 230 });
        return photo.Bmp();
    }

    // ------------------------------------------------------------------ the laptop

    std::vector<uint8_t> Laptop()
    {
        const float top = SampleArt::kCrateHeight;
        const uint32_t body = 0xFF3A3632;
        ModelWriter::Mesh mesh;
        // The keyboard half lying on the crate, the lid standing at its far edge with its lit
        // screen facing the door.
        mesh.groups.push_back(SampleArt::Box({ kLaptopX0, top, kLaptopZ0 }, { kLaptopX1, top + 3.0f, kLaptopZ1 - 4.0f }, body));
        mesh.groups.push_back(SampleArt::Box({ kLaptopX0, top, kLaptopZ1 - 4.0f }, { kLaptopX1, top + 30.0f, kLaptopZ1 }, body));
        // The screen: a picture on the lid's front, corners clockwise from the top left as
        // the camera sees them.
        ModelWriter::Group screen = ModelWriter::MakeQuadGroup(1.0f, kLaptopZ1 - 4.2f, "LAPTOPSCREEN");
        screen.positions = { { kLaptopX0 + 3.0f, top + 27.0f, kLaptopZ1 - 4.2f }, { kLaptopX1 - 3.0f, top + 27.0f, kLaptopZ1 - 4.2f },
                             { kLaptopX1 - 3.0f, top + 4.0f, kLaptopZ1 - 4.2f }, { kLaptopX0 + 3.0f, top + 4.0f, kLaptopZ1 - 4.2f } };
        mesh.groups.push_back(screen);
        ModelWriter::FitBox(mesh);
        ModelWriter writer;
        writer.meshes.push_back(mesh);
        return writer.Build();
    }

    // What the laptop's screen shows: the desk's name, dark on the lit green.
    std::vector<uint8_t> LaptopScreen()
    {
        const Rgb lit = FromArray(kLaptopScreen);
        Canvas screen(64, 48, Scale(lit, 0.6f));
        screen.Fill(2, 2, 62, 46, lit);
        screen.CenteredText(12, "HALVERN", 1, Scale(lit, 0.3f));
        screen.CenteredText(24, "ON-LINE", 1, Scale(lit, 0.3f));
        screen.Fill(8, 36, 56, 37, Scale(lit, 0.6f));
        return screen.Bmp();
    }

    // ------------------------------------------------------------------ sounds

    // A tone that falls from one pitch to another, with a short fade at each end.
    std::vector<int16_t> Sweep(float from, float to, float seconds, float amplitude)
    {
        const size_t count = static_cast<size_t>(seconds * kSampleRate);
        std::vector<int16_t> samples(count);
        double phase = 0.0;
        for(size_t i = 0; i < count; ++i)
        {
            const float t = static_cast<float>(i) / static_cast<float>(count);
            phase += 6.283185307 * (from + (to - from) * t) / kSampleRate;
            const float fade = std::min({ 1.0f, t * 20.0f, (1.0f - t) * 20.0f });
            samples[i] = static_cast<int16_t>(std::sin(phase) * amplitude * fade * 32767.0f);
        }
        return samples;
    }

    // A key's click: a burst of noise dying fast.
    std::vector<int16_t> Click(float seconds, uint32_t seed)
    {
        const size_t count = static_cast<size_t>(seconds * kSampleRate);
        std::vector<int16_t> samples(count);
        uint32_t state = seed;
        for(size_t i = 0; i < count; ++i)
        {
            state = state * 1664525u + 1013904223u;
            const float noise = static_cast<float>(static_cast<int32_t>(state >> 16) - 32768) / 32768.0f;
            const float t = static_cast<float>(i) / kSampleRate;
            samples[i] = static_cast<int16_t>(noise * std::exp(-t * 120.0f) * 0.5f * 32767.0f);
        }
        return samples;
    }

    std::vector<int16_t> Join(std::initializer_list<std::vector<int16_t>> parts)
    {
        std::vector<int16_t> all;
        for(const std::vector<int16_t>& part : parts)
        {
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    }

    void AddSounds(SampleFiles& files)
    {
        auto wav = [](const std::vector<int16_t>& samples) { return WritePcm16Wav(samples, 1, kSampleRate); };
        for(int i = 1; i <= 5; ++i)
        {
            files.emplace_back("CVLBUTTON" + std::to_string(i) + ".WAV", wav(Sweep(900.0f + 120.0f * i, 700.0f + 120.0f * i, 0.06f, 0.3f)));
        }
        files.emplace_back("CVLENTER.WAV", wav(Join({ Sweep(660.0f, 660.0f, 0.06f, 0.3f), Sweep(990.0f, 990.0f, 0.08f, 0.3f) })));
        files.emplace_back("CVLEXIT.WAV", wav(Join({ Sweep(990.0f, 990.0f, 0.06f, 0.3f), Sweep(660.0f, 660.0f, 0.08f, 0.3f) })));
        files.emplace_back("CVLSCAN.WAV", wav(Sweep(200.0f, 1600.0f, 1.6f, 0.25f)));
        files.emplace_back("NEWEMAIL.WAV", wav(Join({ Sweep(1320.0f, 1320.0f, 0.1f, 0.3f), Sweep(1760.0f, 1760.0f, 0.14f, 0.3f) })));
        files.emplace_back("CVLMODEM.WAV", wav(Join({ Sweep(1200.0f, 2200.0f, 0.5f, 0.2f), Sweep(2200.0f, 1200.0f, 0.5f, 0.2f) })));
        files.emplace_back("WORKING3.WAV", wav(Sweep(440.0f, 480.0f, 1.0f, 0.15f)));
        files.emplace_back("CVLANAGRAMSCRAMBLE.WAV", wav(Sweep(300.0f, 1200.0f, 0.5f, 0.2f)));
        files.emplace_back("CVLPRINTID.WAV", wav(Join({ Click(0.05f, 7), Click(0.05f, 8), Click(0.05f, 9), Click(0.05f, 10) })));
        // "CLOCKTIMEBLOCK.WAV", which the sign checks play too, is the time-block card's clock (ScreenArt).
        for(int i = 1; i <= 4; ++i)
        {
            files.emplace_back("COMPKEYSIN" + std::to_string(i) + ".WAV", wav(Click(0.04f, static_cast<uint32_t>(i))));
        }
        files.emplace_back("COMPKEYSPACE.WAV", wav(Click(0.07f, 99)));
    }
}

SampleFiles ComputerArt::MakeAll()
{
    SampleFiles files;
    AddFonts(files);
    AddDesk(files);
    AddScreenParts(files);
    // The file the scanner makes of the brass key: its photograph.
    files.emplace_back("VELDRIN.BMP", KeyPhotograph());
    files.emplace_back("LAPTOP.MOD", Laptop());
    files.emplace_back("LAPTOPSCREEN.BMP", LaptopScreen());
    AddSounds(files);
    return files;
}
