// The computer's web pages: parsing a generated 50 KB page with 2,000 text runs and 200
// links, beside a plain tokenizer over the same text; and parsing plus building every widget
// of the page, beside a one-pass tokenizer that flows the same text into glyph quads, and
// against the 16.7 ms of one frame at 60 frames per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <string_view>
#include <strings.h>
#include <string>
#include <vector>

#include "Actor.h"
#include "AssetManager.h"
#include "BenchPair.h"
#include "CorvelSearch.h"
#include "Font.h"
#include "FontWriter.h"
#include "HtmlParser.h"
#include "SceneManager.h"
#include "TextAsset.h"
#include "Texture.h"
#include "UICanvas.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UILayoutReference.h"
#include "UIUtil.h"
#include "Window.h"

namespace
{
    // Builds one HTML page in memory and times two pairs of work on it: the engine's parse against
    // a plain tokenizer, and the engine's page display against a single-pass layout. Both
    // benchmarks share the same page text, so the two sides of a pair read the same bytes. The
    // display benchmark first fills the global asset caches with fonts, textures and the page,
    // then sets up the search window and copies the font metrics for the reference. After the runs
    // it counts glyphs and bullets on both sides, and a mismatch turns the result into an error.
    constexpr int kTextRuns = 2000;
    // One run in ten is a link, so 2,000 runs give exactly 200. Raising this alone adds no links,
    // while lowering it turns the later link runs into plain text.
    constexpr int kLinks = 200;

    // Paragraphs of plain and bold runs with a link in every tenth run, line breaks, list
    // items and sized text, about 50 KB in all.
    const std::string& Page()
    {
        // Built on the first call and kept for the whole process, so callers may hold references
        // and pointers into it. The word choice is pure arithmetic on the run number, which makes
        // the text the same on every start.
        static const std::string page = [] {
            const char* const words[] = { "the", "seal", "of", "temple", "stone", "north", "alchemy", "square",
                                          "chapter", "vault", "light", "river" };
            std::string text = "<HTML>\n<HEAD><TITLE>Bench</TITLE></HEAD>\n<BODY>\n";
            int links = 0;
            for(int run = 0; run < kTextRuns; ++run)
            {
                std::string words4;
                for(int w = 0; w < 2; ++w)
                {
                    // Run 9 takes words 63 % 12 = 3 and 68 % 12 = 8, then 27 % 12 = 3 below,
                    // giving "temple chapter temple".
                    words4 += std::string(words[(run * 7 + w * 5) % 12]) + " ";
                }
                words4 += words[(run * 3) % 12];
                if(run % 10 == 9 && links < kLinks)
                {
                    text += "<A HREF=Page" + std::to_string(links++) + ".html>" + words4 + "</A>\n";
                }
                else if(run % 10 == 3)
                {
                    text += "<B>" + words4 + "</B> ";
                }
                else if(run % 10 == 5)
                {
                    text += "<FONT SIZE=\"2\">" + words4 + "</FONT>\n";
                }
                else if(run % 10 == 7)
                {
                    // The item is left without a closing tag, so the plain run that follows it
                    // belongs to the same stretch of text.
                    text += "<LI>" + words4 + "\n";
                }
                else
                {
                    text += words4 + "\n";
                }
                // Run 19 would also pass the test for a line break, so the paragraph is tested
                // first. Each 20 runs give one paragraph and three line breaks, after runs 4, 9
                // and 14.
                if(run % 20 == 19)
                {
                    text += "<P>\n";
                }
                else if(run % 5 == 4)
                {
                    text += "<BR>";
                }
            }
            text += "</BODY>\n</HTML>\n";
            return text;
        }();
        return page;
    }

    // The reference: one pass that cuts the same text into tags and trimmed text runs, as a
    // textbook tokenizer does, without a tree or attributes.
    size_t Tokenize(const std::string& text, std::vector<std::string>& tokens)
    {
        // Clearing keeps the vector's capacity, so later passes do not pay for growing it again.
        tokens.clear();
        size_t i = 0;
        while(i < text.size())
        {
            if(text[i] == '<')
            {
                const size_t end = text.find('>', i);
                // A tag that is never closed takes the rest of the text. The index then moves past
                // the end, which stops the loop.
                const size_t stop = end == std::string::npos ? text.size() : end;
                tokens.emplace_back(text, i + 1, stop - i - 1);
                i = stop + 1;
                continue;
            }
            // When no tag follows, find gives npos, the largest size_t, and the minimum turns it
            // into the end of the text.
            const size_t end = std::min(text.find('<', i), text.size());
            size_t first = i;
            size_t last = end;
            while(first < last && (text[first] == ' ' || text[first] == '\n'))
            {
                ++first;
            }
            while(last > first && (text[last - 1] == ' ' || text[last - 1] == '\n'))
            {
                --last;
            }
            // Text made only of spaces and newlines, such as the newline between two tags, gives
            // no token.
            if(last > first)
            {
                std::string run(text, first, last - first);
                for(char& c : run)
                {
                    // Neighbouring plain runs have only a newline between them. Runs 0, 1 and 2
                    // therefore become one token, and the space keeps their words apart.
                    c = c == '\n' ? ' ' : c;
                }
                tokens.push_back(std::move(run));
            }
            // Stops on the next '<' rather than after it, so the following turn reads it as a tag.
            i = end;
        }
        return tokens.size();
    }

    void BM_ParseWebPage(benchmark::State& state)
    {
        const std::string& page = Page();
        std::vector<std::string> tokens;
        size_t elements = 0;
        RunBesideReference(state, 20,
            [&page, &elements] {
                // A fresh root for each pass, so no pass adds to the tree of an earlier one, and
                // freeing the tree is part of the measured work.
                HtmlElement root;
                ParseHtml(reinterpret_cast<const uint8_t*>(page.data()), static_cast<uint32_t>(page.size()), "BENCH.HTML", root);
                elements += root.children.size();
            },
            [&page, &tokens, &elements] { elements += Tokenize(page, tokens); });
        // Both sides add to this sum, and handing it to the library keeps the compiler from
        // dropping their work as unused.
        benchmark::DoNotOptimize(elements);
        // Throughput of the engine's parse alone.
        const double seconds = state.counters["engine"];
        // Reading a counter that was never set creates it as zero, so this test also prevents a
        // division by zero.
        if(seconds > 0.0)
        {
            // Megabytes here are decimal and the kilobytes below are 1,024 bytes. A page of 50,000
            // bytes parsed in 0.001 s would show as 50 MB/s.
            state.counters["MB/s"] = static_cast<double>(page.size()) / seconds / 1.0e6;
            state.counters["KB"] = static_cast<double>(page.size()) / 1024.0;
        }
    }
    BENCHMARK(BM_ParseWebPage)->Unit(benchmark::kMillisecond);

    // The page fonts, in the font cache so that no file is read: 6-pixel glyphs, 10 or 14 high.
    void CacheFonts()
    {
        // These 66 characters set the glyph count of the bitmap and are also written into the font
        // text, so both must come from this one string. Every character the page shows has to be
        // in it.
        const std::string characters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .!?";
        const struct { const char* name; int height; } fonts[] = {
            { "F_TIMES", 10 }, { "F_TIMES_2", 14 }, { "F_TIMES_B", 10 }, { "F_TIMES_B_2", 14 },
            { "F_TIMES_I", 10 }, { "F_TIMES_L", 10 },
        };
        for(const auto& font : fonts)
        {
            const std::string bitmapName = std::string(font.name) + ".BMP";
            const std::vector<uint8_t> bmp = WriteFontBitmap(MakeMonoFontBitmap(static_cast<int>(characters.size()), 6, font.height));
            Texture* texture = new Texture(bitmapName, AssetScope::Global);
            texture->Load(bmp.data(), static_cast<uint32_t>(bmp.size()));
            // The texture is cached before the font loads, under the same name that the font text
            // gives for its bitmap.
            gAssetManager.mTextureCache.mCache[bitmapName] = texture;
            std::string text = "font = " + characters + "\r\nbitmap name = " + bitmapName + "\r\n";
            Font* loaded = new Font(std::string(font.name) + ".FON", AssetScope::Global);
            loaded->Load(reinterpret_cast<uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
            gAssetManager.mFontCache.mCache[std::string(font.name) + ".FON"] = loaded;
        }
        TextAsset* asset = new TextAsset("BENCH.HTML", AssetScope::Global);
        uint8_t* bytes = new uint8_t[Page().size()];
        std::copy(Page().begin(), Page().end(), bytes);
        asset->Load(bytes, static_cast<uint32_t>(Page().size()));
        // The key has to be spelled as in the ShowWebPage call of the benchmark, not as in the
        // asset's own name.
        gAssetManager.mTextCache.mCache["Bench.html"] = asset;
    }

    // The reference page: one pass over the text that cuts tags and text runs as the
    // tokenizer above does, keeps the bold, size, italic and link state of the open tags, and
    // flows the runs word by word across the page width into glyph quads from the same
    // fonts' metrics, with a quad for each bullet.
    struct PageReference
    {
        // The order is that of the font file names in BM_ShowWebPage, which fills the fonts array
        // by index. A new style needs an entry in both places, before the count.
        enum { kPlain, kPlain2, kBold, kBold2, kItalic, kLink, kFontCount };
        std::array<UIReference::FontMetrics, kFontCount> fonts;
        float bulletWidth = 0.0f;
        float bulletHeight = 0.0f;
        UIReference::Quads quads;
        // Counts characters other than the spaces between words, to match how the engine's glyphs
        // are counted after the runs.
        size_t visibleGlyphs = 0;
        size_t bullets = 0;

        static bool IsTag(std::string_view tag, const char* name)
        {
            const size_t length = std::strlen(name);
            // The size is checked first because a string_view has no terminating zero. A name must
            // end the tag or be followed by a space, so "BR" and "BODY" do not match "B", while "A
            // HREF=Page0.html" matches "A".
            return tag.size() >= length && strncasecmp(tag.data(), name, length) == 0 &&
                   (tag.size() == length || tag[length] == ' ');
        }

        void Show(const std::string& text)
        {
            constexpr float kPageWidth = CorvelSearch::kPageWidth;
            constexpr float kParagraphSpacing = 15.0f;
            constexpr float kRunGap = 6.0f;
            // Results are reset at the start of each page, so after many passes the counts are
            // those of the last one alone.
            quads.Clear();
            visibleGlyphs = 0;
            bullets = 0;
            bool inHead = false;
            bool bold = false;
            bool italic = false;
            bool sizeTwo = false;
            bool link = false;
            float x = 0.0f;
            // Heights run downwards from zero into negative values, and a box's y is its lower
            // edge.
            float top = 0.0f;
            float lineHeight = 0.0f;
            // The drop uses the height of the run laid most recently, since lineHeight is captured
            // by reference. Before any text it is zero.
            auto newLine = [&x, &top, &lineHeight] {
                top -= lineHeight;
                x = 0.0f;
            };
            std::string run;
            size_t i = 0;
            while(i < text.size())
            {
                if(text[i] == '<')
                {
                    const size_t end = std::min(text.find('>', i), text.size());
                    const std::string_view tag(text.data() + i + 1, end - i - 1);
                    i = end + 1;
                    // The empty check covers "<>", which has no first character to look at.
                    const bool closing = !tag.empty() && tag[0] == '/';
                    const std::string_view name = closing ? tag.substr(1) : tag;
                    if(IsTag(name, "HEAD")) { inHead = !closing; }
                    else if(IsTag(name, "B")) { bold = !closing; }
                    else if(IsTag(name, "I")) { italic = !closing; }
                    else if(IsTag(name, "A")) { link = !closing && name.size() > 1; }
                    else if(IsTag(name, "FONT")) { sizeTwo = !closing && name.find("\"2\"") != std::string_view::npos; }
                    else if(!closing && (IsTag(name, "P") || IsTag(name, "BR")))
                    {
                        // An unfinished line is ended before the spacing is added. After 10-pixel
                        // text a break drops 10 + 15 = 25 pixels, but only 15 when the last run
                        // had already started a new line.
                        if(x > 0.0f)
                        {
                            newLine();
                        }
                        top -= kParagraphSpacing;
                    }
                    else if(!closing && IsTag(name, "LI"))
                    {
                        if(x > 0.0f)
                        {
                            x = 0.0f;
                            top -= kParagraphSpacing;
                        }
                        UIReference::AddPicture(quads, x, top - bulletHeight, bulletWidth, bulletHeight);
                        ++bullets;
                        // The text of the item starts after the bullet and 2 pixels, plus the run
                        // gap added below because x is no longer zero.
                        x += bulletWidth + 2.0f;
                    }
                    continue;
                }
                const size_t end = std::min(text.find('<', i), text.size());
                size_t first = i;
                size_t last = end;
                i = end;
                while(first < last && (text[first] == ' ' || text[first] == '\n')) { ++first; }
                while(last > first && (text[last - 1] == ' ' || text[last - 1] == '\n')) { --last; }
                // The title lies inside the head, so it is skipped here and never reaches the
                // glyph count.
                if(inHead || last == first)
                {
                    continue;
                }
                run.assign(text, first, last - first);
                std::replace(run.begin(), run.end(), '\n', ' ');
                // A link outranks italic, and italic outranks bold. Size two matters for bold and
                // plain text alone, as the other two styles have a single font each.
                const int style = link ? kLink : italic ? kItalic : bold ? (sizeTwo ? kBold2 : kBold) : (sizeTwo ? kPlain2 : kPlain);
                const UIReference::FontMetrics& font = fonts[static_cast<size_t>(style)];
                lineHeight = static_cast<float>(font.glyphHeight);
                if(x > 0.0f)
                {
                    x += kRunGap;
                }
                // Word by word: a word that does not fit the rest of the line starts the next.
                size_t word = 0;
                while(word < run.size())
                {
                    size_t wordEnd = run.find(' ', word);
                    wordEnd = wordEnd == std::string::npos ? run.size() : wordEnd;
                    // The width is summed without the space after the word. At 6 pixels a glyph
                    // "alchemy" needs 42, and it still fits if only its space would cross the
                    // edge.
                    int width = 0;
                    for(size_t k = word; k < wordEnd; ++k)
                    {
                        width += font.width[static_cast<unsigned char>(run[k])];
                    }
                    // A word at the start of a line is placed even if it is wider than the page,
                    // since moving it down would only leave an empty line.
                    if(x > 0.0f && x + static_cast<float>(width) > kPageWidth)
                    {
                        newLine();
                    }
                    UIReference::TextBox box;
                    box.x = x;
                    box.y = top - lineHeight;
                    box.width = kPageWidth - x;
                    box.height = lineHeight;
                    // The space after the word goes with it, as within a run of text.
                    const size_t withSpace = std::min(wordEnd + 1, run.size());
                    const UIReference::TextResult laid =
                        UIReference::LayOutText(font, std::string_view(run).substr(word, withSpace - word), box, quads);
                    visibleGlyphs += wordEnd - word;
                    x = laid.endX;
                    // Moves at least one character even when two spaces meet and the word is
                    // empty, so the loop always ends.
                    word = withSpace;
                }
                // With 50 pixels or less left, the next run starts on a new line. That sets x to
                // zero, so the next run gets no gap in front and a following break adds no second
                // line drop.
                if(kPageWidth - x <= 50.0f)
                {
                    newLine();
                }
            }
        }
    };

    // Parse and every widget of the page (labels, link buttons, bullets), each page clearing
    // the one before; the destroyed widgets are deleted between pages, as after a frame.
    // Beside the reference page above, from the same text and fonts; both must place every
    // visible character of the page and the same bullets.
    void BM_ShowWebPage(benchmark::State& state)
    {
        Window::currentResolution = { 1280, 1024 };
        CacheFonts();
        Actor* desk = new Actor("Desk", TransformType::RectTransform);
        UI::AddCanvas(desk, 0, Color32::Clear);
        CorvelSearch search;
        search.Init(desk);
        search.Show();

        PageReference reference;
        // Listed in the order of the PageReference styles. The names match the keys that
        // CacheFonts stored, so the reference measures with the very fonts the cache holds.
        const char* const fontNames[] = { "F_TIMES.FON", "F_TIMES_2.FON", "F_TIMES_B.FON", "F_TIMES_B_2.FON", "F_TIMES_I.FON",
                                          "F_TIMES_L.FON" };
        for(size_t i = 0; i < PageReference::kFontCount; ++i)
        {
            Font* font = gAssetManager.LoadFont(fontNames[i], AssetScope::Global);
            if(font == nullptr)
            {
                state.SkipWithError("the page fonts did not load");
                return;
            }
            reference.fonts[i] = UIReference::CopyMetrics(*font);
        }
        const Texture* bullet = gAssetManager.LoadTexture("CORVELBULLET.BMP", AssetScope::Global);
        // If the bullet picture does not load, the built-in white texture supplies the size, so
        // the reference always has bullet dimensions to place.
        bullet = bullet != nullptr ? bullet : &Texture::White;
        reference.bulletWidth = static_cast<float>(bullet->GetWidth());
        reference.bulletHeight = static_cast<float>(bullet->GetHeight());
        const std::string& page = Page();

        // The first function is the engine's page, the second clears its destroyed widgets and the
        // third is the reference page.
        UIReference::RunAlternately(state,
            [&search] { search.ShowWebPage("Bench.html"); },
            [] { gSceneManager.DeleteDestroyedActors(); },
            [&reference, &page] { reference.Show(page); });

        // The page that is showing now against the reference's last.
        size_t visibleGlyphs = 0;
        size_t bullets = 0;
        const std::vector<UIWidget*>& widgets = search.GetWebPageWidgets();
        for(UIWidget* widget : widgets)
        {
            // Labels give glyphs and images give bullets. A widget of another type shows up in the
            // widget counter but takes no part in the comparison.
            if(widget->GetTypeInfo().IsTypeOf(UILabel::sTypeInfo.GetTypeId()))
            {
                UILabel* label = static_cast<UILabel*>(widget);
                UIReference::EngineGlyphQuads(*label);
                for(const TextLayout::CharInfo& placed : label->GetTextLayout().GetChars())
                {
                    // Spaces are left out because the reference counts only the characters of each
                    // word.
                    visibleGlyphs += placed.glyph->character != ' ' ? 1 : 0;
                }
            }
            else if(widget->GetTypeInfo().IsTypeOf(UIImage::sTypeInfo.GetTypeId()))
            {
                ++bullets;
            }
        }
        state.counters["widgets"] = static_cast<double>(widgets.size());
        state.counters["quads"] = static_cast<double>(reference.quads.Count());
        // All counting is finished before this point, because the labels and their glyphs belong
        // to the scene and the assets being shut down. The scene goes first, while the fonts and
        // textures its widgets use still exist.
        gSceneManager.Shutdown();
        gAssetManager.Shutdown();
        // Equal counts are not enough: if both sides placed nothing they would agree, so zero
        // glyphs is an error too. The page has 200 list items, one bullet for each.
        if(visibleGlyphs != reference.visibleGlyphs || bullets != reference.bullets || visibleGlyphs == 0)
        {
            const std::string why = "the engine placed " + std::to_string(visibleGlyphs) + " visible glyphs and " +
                                    std::to_string(bullets) + " bullets, the reference " +
                                    std::to_string(reference.visibleGlyphs) + " and " + std::to_string(reference.bullets);
            state.SkipWithError(why.c_str());
        }
    }
    // A fixed count replaces the library's own choice of how many pages to run.
    BENCHMARK(BM_ShowWebPage)->Unit(benchmark::kMillisecond)->Iterations(20);
}
