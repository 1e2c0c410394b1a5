#pragma once
// The reference side of the screen benchmarks: text laid out glyph by glyph from a font's
// metrics into quads, and one quad per picture, with plain loops and std::vector, as a
// minimal batched UI would. Also reads a built screen's texts, fonts and pictures into
// plain records (untimed), and counts the glyph quads the engine's labels make, so that a
// benchmark can check both sides did the same work.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "Actor.h"
#include "BenchPair.h"
#include "Font.h"
#include "RectTransform.h"
#include "Texture.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UILabel.h"

namespace UIReference
{
    // Positions (x, y, z), texture coordinates and 16-bit indices, four corners per quad,
    // in the order a label's mesh holds them. The arrays are kept between batches and only
    // grow.
    struct Quads
    {
        std::vector<float> positions;
        std::vector<float> uvs;
        std::vector<uint16_t> indices;
        size_t count = 0;

        void Clear() { count = 0; }
        size_t Count() const { return count; }

        void Add(float left, float bottom, float right, float top, float uLeft, float vTop, float uRight, float vBottom)
        {
            const size_t quad = count++;
            if(positions.size() < count * 12)
            {
                positions.resize(count * 24);
                uvs.resize(count * 16);
                indices.resize(count * 12);
            }
            float* p = positions.data() + quad * 12;
            p[0] = left;  p[1] = top;     p[2] = 0.0f;
            p[3] = right; p[4] = top;     p[5] = 0.0f;
            p[6] = left;  p[7] = bottom;  p[8] = 0.0f;
            p[9] = right; p[10] = bottom; p[11] = 0.0f;
            float* t = uvs.data() + quad * 8;
            t[0] = uLeft; t[1] = vTop;    t[2] = uRight; t[3] = vTop;
            t[4] = uLeft; t[5] = vBottom; t[6] = uRight; t[7] = vBottom;
            const uint16_t first = static_cast<uint16_t>(quad * 4);
            uint16_t* i = indices.data() + quad * 6;
            i[0] = first;
            i[1] = static_cast<uint16_t>(first + 1);
            i[2] = static_cast<uint16_t>(first + 2);
            i[3] = static_cast<uint16_t>(first + 1);
            i[4] = static_cast<uint16_t>(first + 2);
            i[5] = static_cast<uint16_t>(first + 3);
        }
    };

    // A font's glyph boxes in a table by byte; characters the font lacks take the default
    // character's box, or an empty one.
    struct FontMetrics
    {
        int glyphHeight = 0;
        std::array<int, 256> width { };
        std::array<float, 256> uLeft { };
        std::array<float, 256> uRight { };
        std::array<float, 256> vTop { };
        std::array<float, 256> vBottom { };
    };

    inline FontMetrics CopyMetrics(Font& font)
    {
        FontMetrics metrics;
        metrics.glyphHeight = font.GetGlyphHeight();
        const std::string& characters = font.GetFontCharacters();
        auto copy = [&metrics](size_t to, const Glyph& glyph) {
            metrics.width[to] = glyph.width;
            metrics.uLeft[to] = glyph.topLeftUV.x;
            metrics.uRight[to] = glyph.topRightUV.x;
            metrics.vTop[to] = glyph.topLeftUV.y;
            metrics.vBottom[to] = glyph.bottomLeftUV.y;
        };
        const bool hasDefault = characters.find(font.GetDefaultChar()) != std::string::npos;
        for(size_t c = 0; c < 256; ++c)
        {
            const char character = static_cast<char>(c);
            if(characters.find(character) != std::string::npos)
            {
                copy(c, font.GetGlyph(character));
            }
            else if(hasDefault)
            {
                copy(c, font.GetGlyph(font.GetDefaultChar()));
            }
        }
        return metrics;
    }

    enum class Align { Start, End, Center };

    // The box text is laid out in (y up), how lines align in it, whether they wrap at its
    // width and whether glyphs outside its height are dropped.
    struct TextBox
    {
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        Align horizontal = Align::Start;
        // Start is the bottom.
        Align vertical = Align::Start;
        bool wrap = false;
        bool truncate = false;
    };

    struct TextResult
    {
        size_t glyphs = 0;
        int lines = 0;
        // Extent of the placed glyphs (0 without any).
        float width = 0.0f;
        float height = 0.0f;
        // Where the pen stopped after the last line.
        float endX = 0.0f;
    };

    // Greedy word wrap, then every line placed by its alignment, one quad per glyph.
    inline TextResult LayOutText(const FontMetrics& font, std::string_view text, const TextBox& box, Quads& out)
    {
        struct Line { size_t start; size_t length; int width; float y; size_t placed; };
        // Kept between calls, as a layout pass keeps its scratch.
        thread_local std::vector<Line> lines;
        lines.clear();
        auto width = [&font](char c) { return font.width[static_cast<unsigned char>(c)]; };

        // Lines: split at newlines (a trailing one adds none), then wrap at the last space.
        size_t start = 0;
        while(start < text.size() || (lines.empty() && text.empty()))
        {
            size_t end = text.find('\n', start);
            if(end == std::string_view::npos)
            {
                end = text.size();
            }
            size_t from = start;
            do
            {
                const std::string_view rest = text.substr(from, end - from);
                int pen = 0;
                size_t cut = rest.size();
                size_t lastSpace = std::string_view::npos;
                int widthAtSpace = 0;
                for(size_t i = 0; i < rest.size(); ++i)
                {
                    if(box.wrap && static_cast<float>(pen + width(rest[i])) > box.width)
                    {
                        cut = i;
                        break;
                    }
                    pen += width(rest[i]);
                    if(rest[i] == ' ')
                    {
                        lastSpace = i;
                        widthAtSpace = pen;
                    }
                }
                if(cut == rest.size())
                {
                    lines.push_back({ from, rest.size(), pen, 0.0f, 0 });
                    break;
                }
                size_t length = cut;
                size_t next = cut;
                int lineWidth = pen;
                if(lastSpace != std::string_view::npos)
                {
                    length = lastSpace + 1;
                    next = lastSpace + 1;
                    lineWidth = widthAtSpace;
                }
                else if(cut == 0)
                {
                    // A glyph wider than the box stands alone.
                    length = 1;
                    next = 1;
                    lineWidth = width(rest[0]);
                }
                while(length > 0 && rest[length - 1] == ' ')
                {
                    --length;
                    lineWidth -= width(' ');
                }
                lines.push_back({ from, length, lineWidth, 0.0f, 0 });
                from += next;
            } while(from < end);
            if(end >= text.size())
            {
                break;
            }
            start = end + 1;
        }

        // Line k (from 1) is the glyph height tall, one more below the first line.
        const int h = font.glyphHeight;
        const int count = static_cast<int>(lines.size());
        auto advance = [h](int k) { return k > 1 ? h + 1 : h; };
        int earlierWithGlyphs = 0;
        for(int k = 1; k <= count; ++k)
        {
            Line& line = lines[static_cast<size_t>(k - 1)];
            // Where the line sits when it is added, which decides what is dropped.
            float y = 0.0f;
            if(box.vertical == Align::End)
            {
                y = static_cast<float>(static_cast<int>(box.y + box.height - static_cast<float>(advance(k) * k)));
            }
            else if(box.vertical == Align::Start)
            {
                y = static_cast<float>(static_cast<int>(box.y));
            }
            else
            {
                const int half = advance(k) / 2;
                const float center = 0.5f * box.height + box.y - static_cast<float>(half) + static_cast<float>(half * (k - 1));
                y = static_cast<float>(static_cast<int>(k == 1 ? center : center - static_cast<float>(earlierWithGlyphs * advance(k))));
            }
            size_t n = line.length;
            if(box.truncate && (y < box.y || y + static_cast<float>(h) > box.y + box.height))
            {
                n = 0;
            }
            line.placed = n;
            line.y = y;
            earlierWithGlyphs += n > 0 ? 1 : 0;
        }
        // Where the lines end up once all are in.
        if(box.vertical == Align::Start)
        {
            float raise = 0.0f;
            for(int k = count; k >= 1; --k)
            {
                lines[static_cast<size_t>(k - 1)].y += raise;
                raise += static_cast<float>(advance(k));
            }
        }
        else if(box.vertical == Align::Center && count > 1)
        {
            const int half = advance(count) / 2;
            const float center = 0.5f * box.height + box.y - static_cast<float>(half) + static_cast<float>(half * (count - 1));
            int index = 0;
            for(int k = 1; k < count; ++k)
            {
                if(lines[static_cast<size_t>(k - 1)].placed > 0)
                {
                    lines[static_cast<size_t>(k - 1)].y = center - static_cast<float>(index++ * advance(count));
                }
            }
        }

        TextResult result;
        result.lines = count;
        float minX = std::numeric_limits<float>::max();
        float maxX = std::numeric_limits<float>::lowest();
        float minY = std::numeric_limits<float>::max();
        float maxY = std::numeric_limits<float>::lowest();
        for(size_t k = 0; k < lines.size(); ++k)
        {
            const Line& line = lines[k];
            int x = static_cast<int>(box.x);
            if(box.horizontal == Align::End)
            {
                x = static_cast<int>(box.x + box.width - static_cast<float>(line.width));
            }
            else if(box.horizontal == Align::Center)
            {
                x = static_cast<int>(0.5f * box.width + box.x - static_cast<float>(line.width / 2));
            }
            const float y = line.y;
            for(size_t i = 0; i < line.placed; ++i)
            {
                const unsigned char c = static_cast<unsigned char>(text[line.start + i]);
                const float left = static_cast<float>(x);
                const float right = left + static_cast<float>(font.width[c]);
                out.Add(left, y, right, y + static_cast<float>(h), font.uLeft[c], font.vTop[c], font.uRight[c], font.vBottom[c]);
                minX = std::min(minX, left);
                maxX = std::max(maxX, right);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y + static_cast<float>(h));
                x += font.width[c];
                ++result.glyphs;
            }
            result.endX = static_cast<float>(x);
        }
        if(result.glyphs > 0)
        {
            result.width = maxX - minX;
            result.height = maxY - minY;
        }
        return result;
    }

    // One picture drawn whole over its rectangle.
    inline void AddPicture(Quads& out, float x, float y, float width, float height)
    {
        out.Add(x, y, x + width, y + height, 0.0f, 0.0f, 1.0f, 1.0f);
    }

    // A label's settings, which it keeps to itself.
    struct LabelSettings : UILabel
    {
        static TextBox Box(const UILabel& label)
        {
            const Rect rect = label.GetRectTransform() != nullptr ? label.GetRectTransform()->GetRect() : Rect();
            auto align = [](int value) { return value == 1 ? Align::End : value == 2 ? Align::Center : Align::Start; };
            TextBox box;
            box.x = rect.x;
            box.y = rect.y;
            box.width = rect.width;
            box.height = rect.height;
            box.horizontal = align(static_cast<int>(label.*(&LabelSettings::mHorizontalAlignment)));
            box.vertical = align(static_cast<int>(label.*(&LabelSettings::mVerticalAlignment)));
            box.wrap = label.*(&LabelSettings::mHorizontalOverflow) == HorizontalOverflow::Wrap;
            box.truncate = label.*(&LabelSettings::mVerticalOverflow) == VerticalOverflow::Truncate;
            return box;
        }
    };

    // What a built screen shows, as plain records: its texts with their boxes and fonts,
    // and the rectangles of its pictures (images and buttons).
    struct Screen
    {
        struct Text
        {
            size_t font = 0;
            std::string text;
            TextBox box;
        };
        std::vector<FontMetrics> fonts;
        std::vector<Text> texts;
        std::vector<std::array<float, 4>> pictures;
        // The labels the texts came from, in the same order, for the check.
        std::vector<UILabel*> labels;
    };

    inline Screen Describe(const Actor& root)
    {
        Screen screen;
        std::vector<Font*> fonts;
        std::vector<UILabel*> labels;
        root.GetComponents<UILabel>(labels, true);
        for(UILabel* label : labels)
        {
            if(label->GetFont() == nullptr)
            {
                continue;
            }
            auto found = std::find(fonts.begin(), fonts.end(), label->GetFont());
            if(found == fonts.end())
            {
                fonts.push_back(label->GetFont());
                screen.fonts.push_back(CopyMetrics(*label->GetFont()));
                found = fonts.end() - 1;
            }
            screen.texts.push_back({ static_cast<size_t>(found - fonts.begin()), label->GetText(), LabelSettings::Box(*label) });
            screen.labels.push_back(label);
        }
        std::vector<UIWidget*> widgets;
        root.GetComponents<UIWidget>(widgets, true);
        for(UIWidget* widget : widgets)
        {
            const bool picture = widget->GetTypeInfo().IsTypeOf(UIImage::sTypeInfo.GetTypeId()) ||
                                 widget->GetTypeInfo().IsTypeOf(UIButton::sTypeInfo.GetTypeId());
            if(picture && widget->GetRectTransform() != nullptr)
            {
                const Rect rect = widget->GetRectTransform()->GetRect();
                screen.pictures.push_back({ rect.x, rect.y, rect.width, rect.height });
            }
        }
        return screen;
    }

    // The whole screen into one batch: every text's glyphs and every picture.
    inline size_t LayOutScreen(const Screen& screen, Quads& out)
    {
        out.Clear();
        for(const Screen::Text& text : screen.texts)
        {
            LayOutText(screen.fonts[text.font], text.text, text.box, out);
        }
        for(const std::array<float, 4>& picture : screen.pictures)
        {
            AddPicture(out, picture[0], picture[1], picture[2], picture[3]);
        }
        return out.Count();
    }

    // The glyph quads a label's mesh holds once built (untimed: it builds it if needed).
    inline size_t EngineGlyphQuads(UILabel& label)
    {
        label.GenerateMesh();
        return label.GetMesh() != nullptr ? std::min(label.GetTextLayout().GetChars().size(), UILabel::kMaxCharacters) : 0;
    }

    // Empty when each text of the screen gives as many glyph quads on both sides; else what differs.
    inline std::string CompareGlyphs(const Screen& screen)
    {
        Quads quads;
        for(size_t i = 0; i < screen.texts.size(); ++i)
        {
            quads.Clear();
            const Screen::Text& text = screen.texts[i];
            const size_t reference = LayOutText(screen.fonts[text.font], text.text, text.box, quads).glyphs;
            const size_t engine = EngineGlyphQuads(*screen.labels[i]);
            if(reference != engine)
            {
                return "\"" + text.text.substr(0, 40) + "\": " + std::to_string(engine) + " glyphs in the engine, " +
                       std::to_string(reference) + " in the reference";
            }
        }
        return std::string();
    }

    // Times the engine and the reference alternately, one call each per iteration, with an
    // untimed step after the engine's call (clearing what it built), and reports the best
    // of each beside the frame budget.
    template<typename Engine, typename Reset, typename Reference>
    void RunAlternately(benchmark::State& state, Engine&& engine, Reset&& reset, Reference&& reference)
    {
        using Clock = std::chrono::steady_clock;
        double bestEngine = std::numeric_limits<double>::max();
        double bestReference = std::numeric_limits<double>::max();
        for(auto _ : state)
        {
            const Clock::time_point start = Clock::now();
            engine();
            const Clock::time_point end = Clock::now();
            reset();
            const Clock::time_point referenceStart = Clock::now();
            reference();
            const Clock::time_point referenceEnd = Clock::now();
            bestEngine = std::min(bestEngine, std::chrono::duration<double>(end - start).count());
            bestReference = std::min(bestReference, std::chrono::duration<double>(referenceEnd - referenceStart).count());
        }
        if(state.iterations() == 0)
        {
            state.SkipWithError("nothing was measured");
            return;
        }
        ReportBesideReferenceAndBudget(state, bestEngine, bestReference);
    }
}
