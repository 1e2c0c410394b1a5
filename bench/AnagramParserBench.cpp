// The computer's anagram parser while it animates: every frame of the long list's reveal
// (the letters reshuffled every 0.15 s, 161 entries shown one by one with their labels laid
// out), the parser's whole frame update, beside a reference doing the same animation in
// plain C++ (ReferenceReveal), with the 60 Hz frame as the budget.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "ActionManager.h"
#include "Actor.h"
#include "AssetManager.h"
#include "BenchPair.h"
#include "CorvelAnagramParser.h"
#include "CorvelUtil.h"
#include "Font.h"
#include "FontWriter.h"
#include "Localizer.h"
#include "RectTransform.h"
#include "GameProgress.h"
#include "SceneManager.h"
#include "Texture.h"
#include "Timers.h"
#include "UICanvas.h"
#include "UILabel.h"
#include "UIUtil.h"
#include "Window.h"

namespace
{
    // The bitmap's glyph count and the font's character line both come from this string, so a
    // character added here reaches both.
    const std::string kCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz0123456789.:!?-_'()";

    // The parser's fonts with their bitmaps in the caches, so that no file is read.
    void CacheFonts()
    {
        // These names become the keys of both caches, with .BMP and .FON added.
        for(const char* name : { "CVL_TEXT_14", "CVL_TEXT_14_UL", "CVL_PDN_10_L", "CVL_PDN_10_UL" })
        {
            const std::vector<uint8_t> bmp = WriteFontBitmap(MakeMonoFontBitmap(static_cast<int>(kCharacters.size()), 7, 14));
            Texture* texture = new Texture(std::string(name) + ".BMP", AssetScope::Global);
            texture->Load(bmp.data(), static_cast<uint32_t>(bmp.size()));
            // The bitmap is in its cache before the font of the same name loads, so a font that
            // looks it up while loading finds it.
            gAssetManager.mTextureCache.mCache[std::string(name) + ".BMP"] = texture;
            std::string text = "font = " + kCharacters + "\r\n";
            Font* font = new Font(std::string(name) + ".FON", AssetScope::Global);
            font->Load(reinterpret_cast<uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
            gAssetManager.mFontCache.mCache[std::string(name) + ".FON"] = font;
        }
    }

    // The reveal done directly: two countdowns; the letters still free dealt to the letter
    // slots in a random order from the same minimal-standard generator, and the next entry's
    // text looked up and its glyphs laid out on one line to size its label, the glyph sizes
    // read from a table of the font's.
    class ReferenceReveal
    {
    public:
        // Taken from the parser, so that the slot-by-slot comparison at the end covers the same
        // letters on both sides.
        static constexpr int kLetterSlots = CorvelAnagramParser::kLetterCount;

        // Keeps a reference to the texts, not a copy, so the map must outlive this object. The
        // font is read only here.
        ReferenceReveal(const std::unordered_map<std::string, std::string>& texts, Font* font) : mTexts(texts)
        {
            // All 256 byte values get a size, so LineSize can index the tables with any character
            // without a range check.
            for(int c = 0; c < 256; ++c)
            {
                const Glyph& glyph = font->GetGlyph(static_cast<char>(c));
                mGlyphWidth[c] = glyph.width;
                mGlyphHeight[c] = glyph.height;
            }
        }

        // Puts the animation back to its beginning, so one object serves every iteration. The map
        // and the glyph tables are kept.
        void Start(const std::string& letters, const std::string& remaining, uint32_t seed, int words)
        {
            // The generator works modulo 2147483647 and cannot leave a state of 0, so a seed that
            // reduces to 0 becomes 1. For example 2147483647 gives 0 and is seeded as 1.
            const uint32_t reduced = seed % 2147483647u;
            mGenerator.seed(reduced == 0 ? 1u : reduced);
            mLetters = letters;
            mRemaining = remaining;
            for(int i = 0; i < kLetterSlots; ++i)
            {
                // Slots beyond the end of the letters are emptied, so nothing is left over from an
                // earlier run.
                mLetterTexts[i] = i < static_cast<int>(letters.size()) ? std::string(1, letters[i]) : std::string();
            }
            mWordCount = words;
            mWordSizes.assign(static_cast<size_t>(words), Vector2());
            mNextWord = 0;
            // Shorter than any 60 Hz frame, so the first call of Frame already shuffles the
            // letters.
            mScrambleTimer = 0.001f;
            // The first entry waits 4 s, about 240 frames. Each later one follows after 0.15 s,
            // about 9 frames.
            mWordTimer = 4.0f;
            mRevealing = true;
        }

        bool IsRevealing() const { return mRevealing; }
        const Vector2& GetWordSize(int i) const { return mWordSizes[static_cast<size_t>(i)]; }
        int GetRevealedCount() const { return mNextWord; }
        const std::string& GetLetterText(int i) const { return mLetterTexts[i]; }
        // Draws from the same generator as the shuffles and so advances it. The benchmark uses it
        // after the reveal to compare how far both generators have moved.
        uint32_t NextRaw() { return static_cast<uint32_t>(mGenerator()); }

        // A countdown runs while it is above zero and fires on the frame that takes it to zero or
        // below. Letters are handled before words, so on the last frame the final letters
        // overwrite a shuffle made in the same call.
        void Frame(float deltaTime)
        {
            if(mScrambleTimer > 0.0f)
            {
                mScrambleTimer -= deltaTime;
                if(mScrambleTimer <= 0.0f)
                {
                    // A copy, because dealing uses the pool up and the next shuffle must start
                    // from all the remaining letters again.
                    std::string pool = mRemaining;
                    // When the pool runs out first, the slots after it keep the text they had.
                    for(int i = 0; i < kLetterSlots && !pool.empty(); ++i)
                    {
                        const int k = Index(static_cast<int>(pool.size()));
                        mLetterTexts[i] = std::string(1, pool[k]);
                        // Removing the dealt letter means it cannot be dealt twice: from "ABC",
                        // index 1 deals B and leaves "AC".
                        pool.erase(static_cast<size_t>(k), 1);
                    }
                    // Restarts from the full interval without carrying over the overshoot, so the
                    // period is a whole number of frames.
                    mScrambleTimer = 0.15f;
                }
            }
            if(mWordTimer > 0.0f)
            {
                mWordTimer -= deltaTime;
                if(mWordTimer <= 0.0f)
                {
                    const std::string key = "Word" + std::to_string(mNextWord + 1);
                    // The texts are numbered from 1, so index 0 looks up "Word1".
                    const auto it = mTexts.find(key);
                    // A key without a text is measured as the key itself.
                    mWordSizes[static_cast<size_t>(mNextWord)] = LineSize(it != mTexts.end() ? it->second : key);
                    ++mNextWord;
                    if(mNextWord < mWordCount)
                    {
                        mWordTimer = 0.15f;
                    }
                    else
                    {
                        // Stopping both countdowns makes further calls of Frame do nothing until
                        // the next Start.
                        mWordTimer = 0.0f;
                        mScrambleTimer = 0.0f;
                        for(int i = 0; i < kLetterSlots && i < static_cast<int>(mLetters.size()); ++i)
                        {
                            mLetterTexts[i] = std::string(1, mLetters[i]);
                        }
                        mRevealing = false;
                    }
                }
            }
        }

    private:
        // A uniform index in [0, n - 1]: whole buckets of the generator's range, the rest drawn again.
        int Index(int n)
        {
            // With a single choice no number is drawn. Drawing one would shift the sequence for
            // every later pick.
            if(n <= 1)
            {
                return 0;
            }
            // The generator gives 1 to 2147483646, so after subtracting 1 the span is 2147483645.
            // For n = 10 a bucket holds 214748364 values; draws from 2147483640 up fall outside
            // the ten buckets and are repeated, which keeps every index equally likely. A draw of
            // 500000000 gives index 2.
            const uint32_t bucket = (2147483647u - 2u) / static_cast<uint32_t>(n);
            uint32_t r = 0;
            do
            {
                r = static_cast<uint32_t>(mGenerator()) - 1u;
            }
            while(r >= static_cast<uint32_t>(n) * bucket);
            return static_cast<int>(r / bucket);
        }

        // The glyphs of one line set side by side from the left; the size their boxes cover.
        Vector2 LineSize(const std::string& text)
        {
            // Clearing keeps the vector's capacity, so later lines seldom allocate.
            mPen.clear();
            int pen = 0;
            for(char c : text)
            {
                // A plain char may be negative, so it is made unsigned before it serves as an
                // index.
                const int glyph = static_cast<unsigned char>(c);
                mPen.push_back({ pen, glyph });
                pen += mGlyphWidth[glyph];
            }
            // Must come before front() and back(), which need at least one element.
            if(mPen.empty())
            {
                return Vector2();
            }
            int height = 0;
            for(const auto& [x, glyph] : mPen)
            {
                height = std::max(height, mGlyphHeight[glyph]);
            }
            // The width runs from the first glyph's left edge to the last one's right edge. Three
            // glyphs 7 wide start at 0, 7 and 14, giving 14 + 7 - 0 = 21.
            return Vector2(static_cast<float>(mPen.back().first + mGlyphWidth[mPen.back().second] - mPen.front().first),
                           static_cast<float>(height));
        }

        const std::unordered_map<std::string, std::string>& mTexts;
        std::array<int, 256> mGlyphWidth {};
        std::array<int, 256> mGlyphHeight {};
        std::minstd_rand0 mGenerator;
        std::string mLetters;
        std::string mRemaining;
        std::array<std::string, kLetterSlots> mLetterTexts;
        std::vector<Vector2> mWordSizes;
        // Each element is a glyph's x position and its character code.
        std::vector<std::pair<int, int>> mPen;
        int mWordCount = 0;
        int mNextWord = 0;
        float mScrambleTimer = 0.0f;
        float mWordTimer = 0.0f;
        bool mRevealing = false;
    };

    // Each iteration times one complete reveal by the parser and then one by the reference, using
    // its own clock readings. The results of both are compared outside the timed spans, and any
    // difference fails the benchmark instead of reporting a figure.
    void AnagramParserRevealFrames(benchmark::State& state)
    {
        Window::currentResolution = { 640, 480 };
        CacheFonts();
        gGameProgress = GameProgress();
        // The long list: 161 entries.
        gGameProgress.mGameFlags.Set("ArcadiaComplete");
        Actor* desk = new Actor("Desk", TransformType::RectTransform);
        UI::AddCanvas(desk, 0, Color32::Clear);
        CorvelAnagramParser* parser = new CorvelAnagramParser(desk);

        // The same texts as the parser's, in a plain map.
        std::unordered_map<std::string, std::string> texts;
        for(int i = 1; i <= CorvelAnagramParser::kWordCount; ++i)
        {
            const std::string key = "Word" + std::to_string(i);
            texts[key] = CorvelUtil::GetAnalyzeLocalizer().GetText(key);
        }
        ReferenceReveal reference(texts, gAssetManager.LoadFont("CVL_TEXT_14", AssetScope::Global));

        const float frame = 1.0f / 60.0f;
        double seconds = 0.0;
        double referenceSeconds = 0.0;
        long frames = 0;
        // Both flags can only go from true to false, so one bad iteration is enough to reject the
        // run.
        bool revealed = true;
        bool same = true;
        uint32_t seed = 1;
        for(auto _ : state)
        {
            // Not timed: a fresh opening and its two-second intro, and both generators seeded alike.
            parser->Hide();
            parser->Show("Et in Arcadia ego", nullptr);
            // 130 frames are about 2.17 s, a little more than the intro. The bound keeps a parser
            // that never leaves the intro from hanging the benchmark.
            for(int i = 0; i < 130 && parser->GetState() == CorvelAnagramParser::State::Intro; ++i)
            {
                Timers::Update(frame);
            }
            ++seed;
            // Seeding comes after the intro, so random numbers drawn during it cannot put the two
            // sides out of step.
            CorvelAnagramParser::SeedRandom(seed);
            reference.Start(parser->GetLetters(), parser->GetRemainingLetters(), seed, CorvelAnagramParser::kWordCount);
            const auto start = std::chrono::steady_clock::now();
            int count = 0;
            // A reveal of 161 entries takes about 4 + 160 x 0.15 = 28 s, or some 1,700 frames. The
            // limit of 5000 is reached only when the reveal does not finish.
            while(parser->GetState() == CorvelAnagramParser::State::RevealWords && count < 5000)
            {
                parser->Update(frame);
                ++count;
            }
            const auto middle = std::chrono::steady_clock::now();
            int referenceCount = 0;
            while(reference.IsRevealing() && referenceCount < 5000)
            {
                reference.Frame(frame);
                ++referenceCount;
            }
            const auto end = std::chrono::steady_clock::now();
            seconds += std::chrono::duration<double>(middle - start).count();
            referenceSeconds += std::chrono::duration<double>(end - middle).count();
            frames += count;
            // Index 160 is the last of the 161 entries.
            revealed = revealed && parser->GetState() == CorvelAnagramParser::State::SelectWords && parser->IsWordOffered(160);
            // Not timed: the same frames, labels, letters and generator draws on both sides.
            same = same && count == referenceCount && reference.GetRevealedCount() == CorvelAnagramParser::kWordCount;
            for(int i = 0; same && i < CorvelAnagramParser::kWordCount; ++i)
            {
                same = parser->GetWordLabel(i)->GetRectTransform()->GetSizeDelta() == reference.GetWordSize(i);
            }
            for(int i = 0; same && i < CorvelAnagramParser::kLetterCount; ++i)
            {
                // Only enabled letter labels are compared; a disabled one counts as equal.
                same = !parser->GetLetterLabel(i)->IsEnabled() || parser->GetLetterLabel(i)->GetText() == reference.GetLetterText(i);
            }
            // One more draw on each side shows whether both generators stand at the same point.
            // With n = 2^30 the bucket size is 1, so the index is the raw value itself and small
            // differences are not hidden by the division.
            const int drawn = CorvelAnagramParser::RandomIndex(1 << 30);
            const uint32_t bucket = (2147483647u - 2u) / static_cast<uint32_t>(1 << 30);
            uint32_t raw = 0;
            do
            {
                raw = reference.NextRaw() - 1u;
            }
            while(raw >= static_cast<uint32_t>(1 << 30) * bucket);
            same = same && drawn == static_cast<int>(raw / bucket);
        }
        // The clean-up comes before the checks below, so the early returns also leave the global
        // managers and the progress reset.
        gActionManager.ResetPlayState();
        gSceneManager.Shutdown();
        CorvelUtil::ForgetSharedAssets();
        gAssetManager.Shutdown();
        gGameProgress = GameProgress();
        // The test for zero frames also protects the divisions by frames further down.
        if(!revealed || frames == 0)
        {
            state.SkipWithError("the parser did not reveal its list");
            return;
        }
        if(!same)
        {
            state.SkipWithError("the parser and the reference revealed differently");
            return;
        }
        // The average number of frames in one reveal, while the times reported below are per
        // frame.
        state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
        ReportBesideReferenceAndBudget(state, seconds / static_cast<double>(frames), referenceSeconds / static_cast<double>(frames));
    }
}

// The count is fixed because one iteration already plays a whole reveal of many hundred frames,
// each time with a new seed.
BENCHMARK(AnagramParserRevealFrames)->Unit(benchmark::kMillisecond)->Iterations(3);
