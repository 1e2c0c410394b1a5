/*
 * Runs the anagram puzzle, in which the player builds a Latin phrase from words that fit the
 * letters left over. Show stores the letters and moves from Intro to RevealWords, where words
 * appear one by one while the letters scramble; SelectWords then takes picks. Once no further word
 * fits, the picks lead either to NoMatch, which erasing can leave, or through CheckMatch to
 * Matched and the solution sequence. Timers in OnUpdate drive the animations, WaitThen drives the
 * scripted pauses, and mHeldManualActions counts the input holds that must be given back.
 */
#include "CorvelAnagramParser.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

#include "ActionManager.h"
#include "AssetManager.h"
#include "AudioManager.h"
#include "CorvelButton.h"
#include "CorvelFormat.h"
#include "CorvelUtil.h"
#include "Font.h"
#include "GameProgress.h"
#include "Localizer.h"
#include "PlayAudioParams.h"
#include "RectTransform.h"
#include "StringUtil.h"
#include "UIButton.h"
#include "UICanvas.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UINineSlice.h"
#include "UIScrollRect.h"
#include "UIUtil.h"

namespace
{
    // state' = 16807 x state mod (2^31 - 1), seeded once before main from the clock.
    std::minstd_rand0& Generator()
    {
        // A local static is built on first use, so a call from another file's static
        // initialisation still finds it seeded. A multiplicative generator cannot leave state
        // zero, hence the fallback to 1: a clock value of 2147483647 reduces to 0 and seeds 1,
        // while 2147483650 seeds 3.
        static std::minstd_rand0 generator = [] {
            const uint64_t now = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
            const uint32_t seed = static_cast<uint32_t>(static_cast<uint32_t>(now) % 2147483647u);
            return std::minstd_rand0(seed == 0 ? 1u : seed);
        }();
        return generator;
    }
    // Seeded during static initialisation, as the game's own generator is.
    [[maybe_unused]] const bool sGeneratorSeeded = (Generator(), true);

    const Localizer& Text()
    {
        return CorvelUtil::GetAnalyzeLocalizer();
    }

    Font* LoadFont(const char* name)
    {
        return gAssetManager.LoadFont(name, AssetScope::Global);
    }

    constexpr const char* kFont = "CVL_TEXT_14.FON";
    constexpr const char* kUnderlinedFont = "CVL_TEXT_14_UL.FON";

    // Positions count from the parent's top left corner with y negative downwards. The label is
    // sized to its text at the end, so a caller that wants a fixed box, or fills the text later,
    // must set the size afterwards.
    UILabel* CreateLabel(const std::string& name, Actor* parent, const char* font, const std::string& text, float x, float y)
    {
        UILabel* label = UI::CreateWidgetActor<UILabel>(name, parent);
        label->SetFont(LoadFont(font));
        label->SetText(text);
        label->GetRectTransform()->SetAnchor(AnchorPreset::TopLeft, true);
        label->GetRectTransform()->SetAnchoredPosition(x, y);
        label->FitRectTransformToText();
        return label;
    }

    UIImage* CreateImage(const std::string& name, Actor* parent, const char* texture)
    {
        UIImage* image = UI::CreateWidgetActor<UIImage>(name, parent);
        image->SetTexture(gAssetManager.LoadTexture(texture, AssetScope::Global), true);
        return image;
    }

    // Word and translation of an entry text "word (translation)"; false for another form.
    bool SplitEntry(const std::string& text, std::string& word, std::string& translation)
    {
        // As an example, "lux (light)" splits into "lux " and "light)", which become "lux" and
        // "light".
        const std::vector<std::string> pieces = StringUtil::Split(text, '(', true);
        if(pieces.size() != 2)
        {
            return false;
        }
        word = pieces[0];
        StringUtil::Trim(word, ' ');
        translation = pieces[1];
        StringUtil::Trim(translation, ' ');
        if(!translation.empty())
        {
            // Drops the last character without looking at it, so an entry has to end with its
            // closing bracket.
            translation.pop_back();
        }
        return true;
    }

    std::string UpperAscii(std::string text)
    {
        for(char& c : text)
        {
            c = StringUtil::ToUpperChar(c);
        }
        return text;
    }

    // Removes the first c from letters; false when there is none.
    bool TakeLetter(std::string& letters, char c)
    {
        const size_t at = letters.find(c);
        if(at == std::string::npos)
        {
            return false;
        }
        letters.erase(at, 1);
        return true;
    }
}

CorvelAnagramParser::CorvelAnagramParser(Actor* parent) : Actor("Anagram Parser", TransformType::RectTransform)
{
    if(parent != nullptr)
    {
        GetTransform()->SetParent(parent->GetTransform());
    }
    const Localizer& text = Text();
    AddComponent<UINineSlice>(CorvelUtil::GetGrayBoxParams(CorvelUtil::TransBgColor));
    static_cast<RectTransform*>(GetTransform())->SetSizeDelta(600.0f, 319.0f);

    for(float y : { -61.0f, -231.0f, -291.0f })
    {
        UIImage* divider = CreateImage("Divider", this, "S_BOX_TOP.BMP");
        divider->GetRectTransform()->SetAnchor(AnchorPreset::TopStretch, true);
        divider->GetRectTransform()->SetAnchoredPosition(0.0f, y);
        divider->GetRectTransform()->SetSizeDeltaX(0.0f);
    }
    UIImage* side = CreateImage("Divider", this, "S_BOX_SIDE.BMP");
    side->GetRectTransform()->SetAnchor(AnchorPreset::TopLeft, true);
    side->GetRectTransform()->SetAnchoredPosition(183.0f, -61.0f);
    // Starting at -61 with a height of 171, the line reaches -232 and so just meets the second
    // horizontal divider at -231.
    side->GetRectTransform()->SetSizeDelta(2.0f, 171.0f);

    CreateLabel("TitleLabel", this, kFont, text.GetText("AnagramTitle"), 15.0f, -9.0f);
    mParsingLabel = CreateLabel("ParsingLabel", this, kFont, text.GetText("Parsing"), 161.0f, -9.0f);
    for(int i = 0; i < kLetterCount; ++i)
    {
        mLetterLabels[i] = CreateLabel("AnagramLetter" + std::to_string(i), this, kFont, "A", 88.0f + 20.0f * i, -34.0f);
    }

    // The mask clips the word list to its pane: 62 down plus 169 high ends at 231, where the
    // second divider lies, and 1 plus 182 ends at the vertical one.
    UICanvas* canvas = UI::CreateCanvas("WordSelectCanvas", this, 1, Color32::Black);
    canvas->SetMasked(true);
    canvas->GetRectTransform()->SetAnchor(AnchorPreset::TopLeft, true);
    canvas->GetRectTransform()->SetAnchoredPosition(1.0f, -62.0f);
    canvas->GetRectTransform()->SetSizeDelta(182.0f, 169.0f);
    Actor* canvasActor = canvas->GetOwner();

    mWordScrollRect = new UIScrollRect(canvasActor);
    mWordScrollRect->SetName("ScrollRect");
    mWordScrollRect->SetScrollbarWidth(5.0f);
    RectTransform* scrollRect = static_cast<RectTransform*>(mWordScrollRect->GetTransform());
    scrollRect->SetAnchor(AnchorPreset::CenterStretch, true);
    scrollRect->SetSizeDelta(0.0f, 0.0f);
    for(int i = 0; i < kWordCount; ++i)
    {
        // Entries all start at the same spot; RefreshAvailableWordsScrollList gives them their
        // rows.
        UILabel* entry = CreateLabel("AnagramWord" + std::to_string(i), mWordScrollRect, kFont,
                                     text.GetText("Word" + std::to_string(i + 1)), 0.0f, 0.0f);
        // The button shares the label's actor, so deactivating that actor takes away the text and
        // the click together.
        UIButton* button = entry->GetOwner()->AddComponent<UIButton>();
        button->SetPressCallback([this, i](UIButton*) { OnAvailableWordSelected(i); });
        mWordLabels[i] = entry;
    }

    UINineSlice* selectBox = UI::CreateWidgetActor<UINineSlice>("HeaderBox", canvasActor, CorvelUtil::GetGrayBoxParams(Color32::Black));
    selectBox->GetRectTransform()->SetAnchor(AnchorPreset::TopLeft, true);
    selectBox->GetRectTransform()->SetAnchoredPosition(-1.0f, 1.0f);
    selectBox->GetRectTransform()->SetSizeDelta(60.0f, 14.0f);
    CreateLabel("SelectLabel", selectBox->GetOwner(), "CVL_PDN_10_UL.FON", text.GetText("SelectText"), 8.0f, -2.0f);

    mMessageLabel = CreateLabel("MessageLabel", this, kFont, text.GetText("LatinMsg") + "\n" + text.GetText("Latin2Msg"), 193.0f, -68.5f);
    mMessageLabel->SetVerticalAlignment(VerticalAlignment::Top);
    // Set after CreateLabel has fitted the label to its first text, as the messages appended
    // during play need the whole pane.
    mMessageLabel->GetRectTransform()->SetSizeDelta(405.0f, 160.0f);

    UINineSlice* phraseBox = UI::CreateWidgetActor<UINineSlice>("HeaderBox", this, CorvelUtil::GetGrayBoxParams(Color32::Black));
    phraseBox->GetRectTransform()->SetAnchor(AnchorPreset::TopLeft, true);
    phraseBox->GetRectTransform()->SetAnchoredPosition(0.0f, -231.0f);
    phraseBox->GetRectTransform()->SetSizeDelta(160.0f, 14.0f);
    CreateLabel("PhraseBuildingLabel", phraseBox->GetOwner(), "CVL_PDN_10_UL.FON", text.GetText("PhraseText"), 8.0f, -2.0f);

    for(int i = 0; i < kSlotCount; ++i)
    {
        UIImage* underline = CreateImage("Slot" + std::to_string(i), this, "S_BOX_TOP.BMP");
        underline->GetRectTransform()->SetAnchor(AnchorPreset::TopLeft, true);
        // Slots are 50 apart and 40 wide, at x 28, 78, 128 and onwards, which leaves a gap of 10.
        // The word label below uses the same x and width, so its centred text stands over the
        // line.
        underline->GetRectTransform()->SetAnchoredPosition(28.0f + 50.0f * i, -262.0f);
        underline->GetRectTransform()->SetSizeDelta(40.0f, 1.0f);
        UILabel* word = CreateLabel("SlotWord" + std::to_string(i), this, kFont, "", 28.0f + 50.0f * i, -246.0f);
        word->SetHorizontalAlignment(HorizontalAlignment::Center);
        word->GetRectTransform()->SetSizeDelta(40.0f, 15.0f);
        mSlotWordLabels[i] = word;
    }
    mTranslatedTextLabel = CreateLabel("TranslatedTextLabel", this, kFont, "", 28.0f, -270.0f);
    mTranslatedTextLabel->GetRectTransform()->SetSizeDelta(100.0f, 15.0f);

    // Holds the addresses of the member pointers, so that the loop can fill them; the callbacks
    // below need both set.
    const struct { CorvelButton** button; const char* name; const char* key; float x; } buttons[] = {
        { &mEraseButton, "EraseButton", "EraseButton", 10.0f },
        { &mExitButton, "ExitButton", "ExitButton", 83.0f },
    };
    for(const auto& b : buttons)
    {
        CorvelButton* button = CorvelUtil::CreateSmallButton(this);
        button->SetName(b.name);
        button->SetText(text.GetText(b.key));
        RectTransform* rect = static_cast<RectTransform*>(button->GetTransform());
        rect->SetAnchor(AnchorPreset::TopLeft, true);
        rect->SetAnchoredPosition(b.x, -299.0f);
        rect->SetSizeDeltaX(60.0f);
        *b.button = button;
    }
    mEraseButton->mPressCallback = [this] { OnEraseButtonPressed(); };
    mExitButton->mPressCallback = [this] { OnExitButtonPressed(); };

    SetActive(false);
}

CorvelAnagramParser::~CorvelAnagramParser()
{
    // Input held for an animation nobody will finish is given back.
    for(; mHeldManualActions > 0; --mHeldManualActions)
    {
        gActionManager.FinishManualAction();
    }
}

// Reduces the seed as the clock seeding does, so a given seed leads to a repeatable series of
// scrambles.
void CorvelAnagramParser::SeedRandom(uint32_t seed)
{
    const uint32_t reduced = seed % 2147483647u;
    Generator().seed(reduced == 0 ? 1u : reduced);
}

// Returns an even pick from 0 to n - 1. Draws run from 0 to 2147483645 and are cut into n equal
// buckets; those past the last full bucket are drawn again, as keeping them would favour some
// results. For n = 10 a bucket holds 214748364 values, so draws from 2147483640 up are repeated
// and 500000000 gives 2. An n of 1 or less returns 0 without using up a draw or dividing by zero.
int CorvelAnagramParser::RandomIndex(int n)
{
    if(n <= 1)
    {
        return 0;
    }
    const uint32_t bucket = (2147483647u - 2u) / static_cast<uint32_t>(n);
    uint32_t r = 0;
    do
    {
        r = static_cast<uint32_t>(Generator()()) - 1u;
    }
    while(r >= static_cast<uint32_t>(n) * bucket);
    return static_cast<int>(r / bucket);
}

bool CorvelAnagramParser::IsWordOffered(int i) const
{
    return mWordLabels[i]->GetOwner()->IsActive() && mWordLabels[i]->IsEnabled();
}

// Does nothing while the parser is already open, and the new onDone is then not stored. Otherwise
// it resets what an earlier session left behind and starts the intro pause.
void CorvelAnagramParser::Show(const std::string& text, const std::function<void()>& onDone)
{
    if(IsActive())
    {
        return;
    }
    SetActive(true);
    // Makes pauses still pending from an earlier session void, as WaitThen compares this number
    // before running a step.
    ++mSession;
    mParserState = State::Intro;
    mOnDone = onDone;
    mParsingLabel->SetText(Text().GetText("Parsing") + " " + text);
    mParsingLabel->FitRectTransformToText();

    // Spaces go and letters become capitals, so "ab ba" is stored as "ABBA". Later comparisons
    // depend on this form.
    mLetters.clear();
    for(char c : text)
    {
        if(c != ' ')
        {
            mLetters += StringUtil::ToUpperChar(c);
        }
    }
    mRemainingLetters = mLetters;
    Font* font = LoadFont(kFont);
    for(int i = 0; i < kLetterCount; ++i)
    {
        if(i < static_cast<int>(mLetters.size()))
        {
            mLetterLabels[i]->SetEnabled(true);
            mLetterLabels[i]->SetText(std::string(1, mLetters[i]));
            // Takes off underlines from an earlier session; the scramble would otherwise treat
            // those letters as used and leave them still.
            mLetterLabels[i]->SetFont(font);
        }
        else
        {
            mLetterLabels[i]->SetEnabled(false);
        }
    }

    // The layout skips inactive entries, so they are all switched on to receive a row and then off
    // again. OnUpdate later reveals them without placing them, which works because the rows are
    // already set.
    for(UILabel* entry : mWordLabels)
    {
        entry->GetOwner()->SetActive(true);
    }
    RefreshAvailableWordsScrollList();
    for(UILabel* entry : mWordLabels)
    {
        entry->GetOwner()->SetActive(false);
    }

    mMessageLabel->SetText("");
    // Exit is enabled again by StopScramble, erase by the first word picked.
    mEraseButton->mButton->SetCanInteract(false);
    mExitButton->mButton->SetCanInteract(false);
    mSelectedWordIndices.clear();
    for(UILabel* slot : mSlotWordLabels)
    {
        slot->SetText("");
    }
    mTranslatedTextLabel->SetText("");

    WaitThen([this] {
        AppendMessageText("LatinMsg");
        AppendMessageText("Latin2Msg");
        // Set before the call because StartScramble reads the state to decide which countdown to
        // start.
        mParserState = State::RevealWords;
        StartScramble();
    });
}

// Abandons the session without calling mOnDone. Raising mSession cancels pending steps, which
// would otherwise go on writing messages or award the solution for a closed parser.
void CorvelAnagramParser::Hide()
{
    SetActive(false);
    ++mSession;
    // Nothing runs the countdowns of a hidden parser: the animation ends here.
    gAudioManager.Stop(mScrambleSound, 0.0f);
    mScrambleTimer = 0.0f;
    mWordTimer = 0.0f;
    mCheckTimer = 0.0f;
    ReleaseInput();
}

// Each hold needs one FinishManualAction. The count lets Hide and the destructor return whatever
// an interrupted sequence still owes.
void CorvelAnagramParser::HoldInput()
{
    gActionManager.StartManualAction();
    ++mHeldManualActions;
}

// Returns every outstanding hold, for teardown; the normal end of a sequence returns just its own.
void CorvelAnagramParser::ReleaseInput()
{
    for(; mHeldManualActions > 0; --mHeldManualActions)
    {
        gActionManager.FinishManualAction();
    }
}

// Runs the step after a two-second script, unless the parser has been destroyed, hidden or shown
// again meanwhile. The callback may outlive this object, so the weak token is tested first and
// mSession is read only if it is still alive.
void CorvelAnagramParser::WaitThen(const std::function<void()>& step)
{
    std::weak_ptr<int> alive = mLifeToken;
    const uint32_t session = mSession;
    gActionManager.ExecuteSheepAction("wait SetTimerSeconds(2)", [this, alive, session, step](const Action*) {
        if(!alive.expired() && session == mSession)
        {
            step();
        }
    });
}

void CorvelAnagramParser::AppendMessageText(const std::string& key)
{
    std::string text = mMessageLabel->GetText();
    if(!text.empty())
    {
        text += "\n";
    }
    mMessageLabel->SetText(text + Text().GetText(key));
}

// Needs mParserState set beforehand: RevealWords starts the word countdown, CheckMatch the
// checking one. The sound and the input hold taken here are ended by StopScramble, or by Hide if
// the parser closes early.
void CorvelAnagramParser::StartScramble()
{
    PlayAudioParams params;
    params.audio = gAssetManager.LoadAudio("CVLANAGRAMSCRAMBLE.WAV", AssetScope::Scene);
    params.audioType = AudioType::SFX;
    params.volume = 1.0f;
    params.loopCount = -1;
    mScrambleSound = gAudioManager.Play(params);
    HoldInput();
    // Zero means the timer is off, so a tiny positive value makes the first shuffle happen on the
    // next update.
    mScrambleTimer = 0.001f;
    if(mParserState == State::RevealWords)
    {
        // Progress in the game chooses the list: keys "Word1" onwards with the full count, or
        // "WordB1" onwards with the shorter one.
        const bool complete = gGameProgress.GetFlag("ArcadiaComplete");
        mWordKeyPrefix = complete ? "Word" : "WordB";
        mWordCount = complete ? kWordCount : kShortWordCount;
        mNextWordIndex = 0;
        mWordTimer = mFirstWordDelay;
    }
    else if(mParserState == State::CheckMatch)
    {
        mCheckTimer = mCheckDuration;
    }
}

// Puts the letters back in their true order, which the underlining relies on when it looks for
// labels by their text. It returns one hold, matching the one from StartScramble, and not the
// whole count.
void CorvelAnagramParser::StopScramble()
{
    gAudioManager.Stop(mScrambleSound, 0.0f);
    for(int i = 0; i < kLetterCount && i < static_cast<int>(mLetters.size()); ++i)
    {
        mLetterLabels[i]->SetText(std::string(1, mLetters[i]));
    }
    mScrambleTimer = 0.0f;
    if(mParserState == State::RevealWords)
    {
        AppendMessageText("SelectMsg");
    }
    if(mHeldManualActions > 0)
    {
        --mHeldManualActions;
        gActionManager.FinishManualAction();
    }
    mExitButton->mButton->SetCanInteract(true);
}

// Three separate countdowns, each running while above zero: shuffling letters, revealing words and
// checking a match. The last two end the first through StopScramble.
void CorvelAnagramParser::OnUpdate(float deltaTime)
{
    if(mScrambleTimer > 0.0f)
    {
        mScrambleTimer -= deltaTime;
        if(mScrambleTimer <= 0.0f)
        {
            Font* underlined = LoadFont(kUnderlinedFont);
            // Letters are drawn from a copy and removed as they are placed, so the shuffle shows
            // each unused letter once. Underlined labels belong to chosen words and stay put, and
            // the loop stops when the pool runs out before the labels do.
            std::string pool = mRemainingLetters;
            for(UILabel* label : mLetterLabels)
            {
                if(label->GetFont() == underlined)
                {
                    continue;
                }
                if(pool.empty())
                {
                    break;
                }
                const int k = RandomIndex(static_cast<int>(pool.size()));
                label->SetText(std::string(1, pool[k]));
                pool.erase(static_cast<size_t>(k), 1);
            }
            mScrambleTimer = mScrambleInterval;
        }
    }

    if(mWordTimer > 0.0f)
    {
        mWordTimer -= deltaTime;
        if(mWordTimer <= 0.0f)
        {
            UILabel* entry = mWordLabels[mNextWordIndex];
            entry->GetOwner()->SetActive(true);
            // Keys count from one, so index 0 with prefix "WordB" reads "WordB1".
            entry->SetText(Text().GetText(mWordKeyPrefix + std::to_string(mNextWordIndex + 1)));
            entry->FitRectTransformToText();
            ++mNextWordIndex;
            if(mNextWordIndex < mWordCount)
            {
                mWordTimer = mWordInterval;
            }
            else
            {
                mWordTimer = 0.0f;
                // Called while the state is still RevealWords, since that is what makes it add the
                // prompt to select words. Changing the state first would lose that message.
                StopScramble();
                mParserState = State::SelectWords;
            }
        }
    }

    if(mCheckTimer > 0.0f)
    {
        mCheckTimer -= deltaTime;
        if(mCheckTimer <= 0.0f)
        {
            mCheckTimer = 0.0f;
            mParserState = State::Matched;
            // Returns the hold taken by StartScramble; the next line takes a new one that lasts
            // until the solution sequence has ended.
            StopScramble();
            HoldInput();
            AppendMessageText("MatchMsg");
            RunSolutionSequence();
        }
    }
}

// Rebuilds slots, phrase, remaining letters, word list and underlines from mSelectedWordIndices
// alone, so picking and erasing need only change that list and call this. Returns whether some
// word can still be added.
bool CorvelAnagramParser::RefreshSelectedAndAvailableWords()
{
    // Everything is switched on first because an erased word, or one that fits again, has to come
    // back; the steps below then hide what is used or does not fit.
    for(UILabel* entry : mWordLabels)
    {
        entry->GetOwner()->SetActive(true);
    }

    std::string used;
    std::string phrase;
    for(int h = 0; h < kSlotCount; ++h)
    {
        if(h >= static_cast<int>(mSelectedWordIndices.size()))
        {
            mSlotWordLabels[h]->SetText("");
            continue;
        }
        const int index = mSelectedWordIndices[h];
        // Minus one marks the closing word that the solution sequence adds. It has no list entry,
        // so its text comes from the table, and the test must precede any use of index in
        // mWordLabels.
        const bool final = index < 0 || index >= kWordCount;
        const std::string entryText = final ? Text().GetText("FinalWord") : mWordLabels[index]->GetText();
        std::string word;
        std::string translation;
        if(!SplitEntry(entryText, word, translation))
        {
            std::printf("Unexpected format for word/translation combo in anagram parser: %s\n", entryText.c_str());
            continue;
        }
        mSlotWordLabels[h]->SetText(word);
        used += word;
        if(!phrase.empty())
        {
            phrase += " ";
        }
        phrase += translation;
        if(!final)
        {
            mWordLabels[index]->GetOwner()->SetActive(false);
        }
    }
    mTranslatedTextLabel->SetText(phrase);

    // Capitals are needed to match mLetters. With letters "ABBA" and the word "ab", the first A
    // and then the first B are removed, which leaves "BA".
    used = UpperAscii(used);
    mRemainingLetters = mLetters;
    for(char c : used)
    {
        TakeLetter(mRemainingLetters, c);
    }

    for(int i = 0; i < kWordCount; ++i)
    {
        if(!IsWordOffered(i))
        {
            continue;
        }
        const std::string& entryText = mWordLabels[i]->GetText();
        const size_t p = entryText.find('(');
        // Expects one space before the bracket, so p - 1 is the word's length: "lux (light)" has p
        // = 4 and needs three letters. An entry starting with a bracket is ruled out first, as p -
        // 1 would be wrong there.
        bool fits = p != std::string::npos && p != 0 && mRemainingLetters.size() >= p - 1;
        if(fits)
        {
            // Tried on a fresh copy for each word, because words are tested on their own and a
            // failed try must not use up letters.
            std::string free = mRemainingLetters;
            for(size_t c = 0; c + 1 < p && fits; ++c)
            {
                fits = TakeLetter(free, StringUtil::ToUpperChar(entryText[c]));
            }
        }
        if(!fits)
        {
            mWordLabels[i]->GetOwner()->SetActive(false);
        }
    }

    // Follows the hiding above, so the rows close up over the words that dropped out.
    RefreshAvailableWordsScrollList();

    Font* font = LoadFont(kFont);
    Font* underlined = LoadFont(kUnderlinedFont);
    // The font itself is the record of which letters are used; OnUpdate reads it too. Fonts are
    // compared by pointer, so this counts on LoadFont giving the same object for the same name.
    for(UILabel* label : mLetterLabels)
    {
        label->SetFont(font);
    }
    for(char c : used)
    {
        // Marks the first matching label not yet underlined, so a letter used twice underlines two
        // labels.
        for(UILabel* label : mLetterLabels)
        {
            if(label->GetOwner()->IsActive() && label->IsEnabled() && label->GetFont() == font &&
               !label->GetText().empty() && label->GetText()[0] == c)
            {
                label->SetFont(underlined);
                break;
            }
        }
    }

    for(int i = 0; i < kWordCount; ++i)
    {
        if(IsWordOffered(i))
        {
            return true;
        }
    }
    return false;
}

// Scrolls back to the top and stacks the visible entries without gaps, at y -23, -38, -53 and so
// on. The first row starts low enough to clear the header box, whose bottom is at -13.
void CorvelAnagramParser::RefreshAvailableWordsScrollList()
{
    mWordScrollRect->SetNormalizedScrollValue(0.0f);
    int n = 0;
    for(UILabel* entry : mWordLabels)
    {
        if(entry->GetOwner()->IsActive() && entry->IsEnabled())
        {
            entry->GetRectTransform()->SetAnchoredPosition(14.0f, -23.0f - 15.0f * n);
            ++n;
        }
    }
}

// Ignores picks once the slots are full. A phrase is judged only when no remaining word fits, so
// nothing is checked while another word could still be added.
void CorvelAnagramParser::OnAvailableWordSelected(int index)
{
    if(index < 0 || index >= kWordCount || static_cast<int>(mSelectedWordIndices.size()) >= kSlotCount)
    {
        return;
    }
    mSelectedWordIndices.push_back(index);
    if(!RefreshSelectedAndAvailableWords())
    {
        std::vector<int> picked = mSelectedWordIndices;
        // Sorting makes the order of picking irrelevant: 7, 2, 4 compares as 2, 4, 7.
        // kWinningWords must therefore be listed in ascending order, or no phrase could match.
        std::sort(picked.begin(), picked.end());
        if(picked == std::vector<int>(std::begin(kWinningWords), std::end(kWinningWords)))
        {
            AppendMessageText("CheckingMsg");
            mParserState = State::CheckMatch;
            StartScramble();
        }
        else if(mParserState != State::CheckMatch)
        {
            // Input stays held across both pauses, about four seconds, and is returned in the
            // inner step once NoMatch is set. If Hide comes in between, the steps are dropped and
            // Hide returns the hold.
            HoldInput();
            AppendMessageText("CheckingMsg");
            WaitThen([this] {
                AppendMessageText("NoMatchMsg");
                WaitThen([this] {
                    AppendMessageText("TryAgain");
                    mParserState = State::NoMatch;
                    if(mHeldManualActions > 0)
                    {
                        --mHeldManualActions;
                        gActionManager.FinishManualAction();
                    }
                });
            });
        }
    }
    // After a winning pick the state is CheckMatch, which locks erasing so the solved phrase
    // cannot change during the check.
    mEraseButton->mButton->SetCanInteract(mParserState == State::SelectWords || mParserState == State::NoMatch);
}

void CorvelAnagramParser::OnEraseButtonPressed()
{
    if(mSelectedWordIndices.empty())
    {
        return;
    }
    // Removes the latest pick; the refresh works out from the shorter list which words fit again.
    mSelectedWordIndices.pop_back();
    const bool offered = RefreshSelectedAndAvailableWords();
    // The failed state is left only when a word is on offer again. The messages then restart from
    // the opening lines, dropping the failure text.
    if(offered && mParserState == State::NoMatch)
    {
        mParserState = State::SelectWords;
        mMessageLabel->SetText("");
        AppendMessageText("LatinMsg");
        AppendMessageText("Latin2Msg");
        AppendMessageText("SelectMsg");
    }
    mEraseButton->mButton->SetCanInteract(!mSelectedWordIndices.empty());
}

void CorvelAnagramParser::OnExitButtonPressed()
{
    SetActive(false);
    if(mOnDone)
    {
        // Moved out and cleared before the call, so the callback runs once and may itself call
        // Show with a new callback without having it wiped afterwards.
        std::function<void()> done = std::move(mOnDone);
        mOnDone = nullptr;
        done();
    }
}

// Four nested pauses of two seconds each: the closing word, the full phrase, then two more
// messages with the reward. Each step starts the next, so hiding the parser at any point stops the
// rest, including the score and the flag.
void CorvelAnagramParser::RunSolutionSequence()
{
    WaitThen([this] {
        // Adds the closing word through the ordinary refresh, which also fills its slot, extends
        // the translation and takes its letters.
        mSelectedWordIndices.push_back(-1);
        RefreshSelectedAndAvailableWords();
        WaitThen([this] {
            // The table's text takes the three words through checked placeholders only.
            const std::string format = Text().GetText("CorrectMsg");
            std::string correct = CorvelFormat::Format(format, { mSlotWordLabels[0]->GetText(), mSlotWordLabels[1]->GetText(),
                                                                 mSlotWordLabels[2]->GetText() });
            // An empty result from the formatter falls back to the unformatted table text, so the
            // player still sees a message. The words come from the slots and so appear in the
            // order they were picked.
            AppendMessageText(correct.empty() ? format : correct);
            WaitThen([this] {
                AppendMessageText("RebusMsg");
                WaitThen([this] {
                    AppendMessageText("TransMsg");
                    // Ends the hold taken when the match was confirmed, before the dialogue
                    // begins.
                    if(mHeldManualActions > 0)
                    {
                        --mHeldManualActions;
                        gActionManager.FinishManualAction();
                    }
                    gActionManager.ExecuteDialogueAction("02OFT2ZRNA", 1, nullptr);
                    gGameProgress.ChangeScore("e_corvel_analysis_complete_anagram");
                    gGameProgress.mGameFlags.Set("Ophiuchus");
                    CorvelUtil::UpdateLSRState();
                });
            });
        });
    });
}
