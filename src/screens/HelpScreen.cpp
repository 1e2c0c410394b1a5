/*
 * Pages through help on the game's keys, built from a text table. The constructor reads the frame,
 * fonts, button art and page list from the general section, then the sections each page names, and
 * builds the box. SetPage does the showing: it sizes the box, places the buttons and hands out
 * labels and images from pools that grow when needed and are reused from page to page. Show starts
 * at the first page, and the previous and next buttons go through SetPage as well.
 */
#include "HelpScreen.h"

#include <algorithm>
#include <memory>

#include "AssetManager.h"
#include "Font.h"
#include "IniParser.h"
#include "LayerManager.h"
#include "RQ3UI.h"
#include "RectTransform.h"
#include "ScreenAssets.h"
#include "TextAsset.h"
#include "Texture.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UINineSlice.h"
#include "UIUtil.h"

namespace
{
    // Loaded with global scope because the pages keep bare pointers to their sprites long after
    // the table itself is freed.
    Texture* LoadTexture(const std::string& name)
    {
        return gAssetManager.LoadTexture(name, AssetScope::Global);
    }

    // y counts downward in the file.
    Vector2 Downward(const IniKeyValue& entry)
    {
        // An entry of 20, 30 becomes (20, -30), since anchored positions count upward and the
        // pieces hang from the box's top left corner.
        const Vector2 value = entry.GetValueAsVector2();
        return Vector2(value.x, -value.y);
    }

    void PlaceTopLeft(RectTransform* rect)
    {
        rect->SetAnchor(AnchorPreset::TopLeft, true);
    }
}

HelpScreen::HelpScreen() : Actor("HelpScreen", TransformType::RectTransform), mLayer("HelpLayer")
{
    mLayer.OverrideAudioState(true);

    // Filled while the table is read and used once that is done. What the table lacks stays null;
    // without the table the box is still built, but it has no pages.
    Font* titleFont = nullptr;
    UINineSliceParams boxParams;
    Texture* prevUp = nullptr;
    Texture* prevDown = nullptr;
    Texture* prevHover = nullptr;
    Texture* nextUp = nullptr;
    Texture* nextDown = nullptr;
    Texture* nextHover = nullptr;
    Texture* exitUp = nullptr;
    Texture* exitDown = nullptr;
    Texture* exitHover = nullptr;

    std::unique_ptr<TextAsset> text(gAssetManager.LoadText("HELPSCREEN.TXT", AssetScope::Manual));
    if(text != nullptr && text->GetText() != nullptr)
    {
        IniParser parser(text->GetText(), text->GetTextLength());
        parser.ParseAll();
        const IniSection general = parser.GetSection("");
        for(const IniLine& line : general.lines)
        {
            // Counted by index because a PageSections entry also uses up the entries after it.
            for(size_t index = 0; index < line.entries.size(); ++index)
            {
                const IniKeyValue& entry = line.entries[index];
                const std::string& key = entry.key;
                if(key.empty() || key[0] == ';')
                {
                    continue;
                }
                auto is = [&key](const char* name) { return StringUtil::EqualsIgnoreCase(key, name); };
                if(is("Alpha"))
                {
                    // The file gives 0 to 1: 0.5 becomes 127, and values outside the range are
                    // held at 0 or 255. Only the alpha is touched, so a colour read earlier stays.
                    boxParams.centerColor.SetA(static_cast<unsigned char>(std::clamp(static_cast<int>(entry.GetValueAsFloat() * 255.0f), 0, 255)));
                }
                else if(is("BackColor"))
                {
                    const Color32 color = entry.GetValueAsColor32();
                    // Keeps the alpha already read, so Alpha and BackColor may come in either
                    // order.
                    boxParams.centerColor = Color32(color.GetR(), color.GetG(), color.GetB(), boxParams.centerColor.GetA());
                }
                else if(is("TitleFont")) { titleFont = gAssetManager.LoadFont(entry.value, AssetScope::Global); }
                else if(is("KeyFont")) { mKeyFont = gAssetManager.LoadFont(entry.value, AssetScope::Global); }
                else if(is("UseFont")) { mUseFont = gAssetManager.LoadFont(entry.value, AssetScope::Global); }
                else if(is("TLCornerSprite")) { boxParams.topLeftTexture = LoadTexture(entry.value); }
                else if(is("TRCornerSprite")) { boxParams.topRightTexture = LoadTexture(entry.value); }
                else if(is("BLCornerSprite")) { boxParams.bottomLeftTexture = LoadTexture(entry.value); }
                else if(is("BRCornerSprite")) { boxParams.bottomRightTexture = LoadTexture(entry.value); }
                else if(is("SideSprite"))
                {
                    // One sprite serves both sides, as TopSprite does for the top and bottom
                    // edges.
                    boxParams.leftTexture = LoadTexture(entry.value);
                    boxParams.rightTexture = boxParams.leftTexture;
                }
                else if(is("TopSprite"))
                {
                    boxParams.topTexture = LoadTexture(entry.value);
                    boxParams.bottomTexture = boxParams.topTexture;
                }
                else if(is("NumPages"))
                {
                    // Bounded: no more pages than page keys can name.
                    const int count = std::clamp(entry.GetValueAsInt(), 0, kMaxPages);
                    // A second NumPages adds to the first instead of replacing it, up to the same
                    // bound. The count has to come before the per-page keys, because a page not
                    // yet declared has nowhere to keep its values.
                    mPages.resize(std::min<size_t>(mPages.size() + static_cast<size_t>(count), kMaxPages));
                }
                else if(is("PrevBtnUp")) { prevUp = LoadTexture(entry.value); }
                else if(is("PrevBtnDown")) { prevDown = LoadTexture(entry.value); }
                else if(is("PrevBtnHov")) { prevHover = LoadTexture(entry.value); }
                else if(is("NextBtnUp")) { nextUp = LoadTexture(entry.value); }
                else if(is("NextBtnDown")) { nextDown = LoadTexture(entry.value); }
                else if(is("NextBtnHov")) { nextHover = LoadTexture(entry.value); }
                else if(is("ExitBtnUp")) { exitUp = LoadTexture(entry.value); }
                else if(is("ExitBtnDown")) { exitDown = LoadTexture(entry.value); }
                else if(is("ExitBtnHov")) { exitHover = LoadTexture(entry.value); }
                else
                {
                    // Per-page keys end in the page's digit; keys of pages not declared are ignored.
                    const char digit = key.back();
                    // Title3 gives page index 2 and needs at least three pages. A key ending in 0
                    // or a letter names no page and is skipped.
                    const int page = digit - '1';
                    if(digit < '1' || digit > '9' || page >= static_cast<int>(mPages.size()))
                    {
                        continue;
                    }
                    Page& target = mPages[page];
                    auto starts = [&key](const char* prefix) { return StringUtil::StartsWithIgnoreCase(key, prefix); };
                    if(starts("Size")) { target.size = entry.GetValueAsVector2(); }
                    else if(starts("Title")) { target.title = entry.value; }
                    else if(starts("NextBtnPos")) { target.nextButtonPos = Downward(entry); }
                    else if(starts("PrevBtnPos")) { target.prevButtonPos = Downward(entry); }
                    else if(starts("ExitBtnPos")) { target.exitButtonPos = Downward(entry); }
                    else if(starts("PageSections"))
                    {
                        // The line splits at its commas: the names after the first come as
                        // pairs of a key alone (its value is the key itself).
                        std::vector<std::string> names = StringUtil::Split(entry.value, ',');
                        // For PageSections1 = A, B, C the first pair holds A, while B and C follow
                        // as pairs of their own. Moving index past them keeps the outer loop from
                        // reading them as keys. The loop stops at the first pair with a value of
                        // its own; entry and key still refer to the first pair.
                        while(index + 1 < line.entries.size() && line.entries[index + 1].value == line.entries[index + 1].key)
                        {
                            names.push_back(line.entries[++index].key);
                        }
                        // Each name is a copy, because Trim changes it in place.
                        for(std::string name : names)
                        {
                            StringUtil::Trim(name, ' ');
                            if(!name.empty())
                            {
                                // Only the name is entered here; the values are read below, once
                                // all pages are known. A name given twice makes one entry, and
                                // empty names, as after a trailing comma, are dropped.
                                target.sections[name] = Section();
                            }
                        }
                    }
                }
            }
        }

        // Second pass: each page reads its own copy of the sections it names, so two pages may
        // name the same one. Fields a section does not give keep their defaults, and SetPage
        // judges by those what to show.
        for(Page& page : mPages)
        {
            for(auto& [name, section] : page.sections)
            {
                const IniSection data = parser.GetSection(name);
                for(const IniLine& line : data.lines)
                {
                    for(const IniKeyValue& entry : line.entries)
                    {
                        auto is = [&entry](const char* name) { return StringUtil::EqualsIgnoreCase(entry.key, name); };
                        if(is("Pos")) { section.pos = Downward(entry); }
                        else if(is("Width")) { section.width = entry.GetValueAsFloat(); }
                        else if(is("KeyCode")) { section.keyCode = entry.value; }
                        else if(is("UseText")) { section.useText = entry.value; }
                        else if(is("Sprite")) { section.sprite = LoadTexture(entry.value); }
                    }
                }
            }
        }
    }

    UI::AddCanvas(this, 39, Color32(0, 0, 0, 128));

    boxParams.borderSize = 0;
    Actor* box = new Actor("Box", TransformType::RectTransform);
    box->GetTransform()->SetParent(GetTransform());
    mBox = box->AddComponent<UINineSlice>(boxParams);
    // A starting size; SetPage gives the box the size of the page shown.
    mBox->GetRectTransform()->SetSizeDelta(600.0f, 245.0f);

    mTitleLabel = UI::CreateWidgetActor<UILabel>("Title", box);
    mTitleLabel->SetFont(titleFont);
    // This text is here for FitRectTransformToText below to measure. SetPage later changes the
    // words without fitting the rectangle again.
    mTitleLabel->SetText("Title");
    mTitleLabel->SetHorizontalAlignment(HorizontalAlignment::Center);
    RectTransform* titleRect = mTitleLabel->GetRectTransform();
    // Stretched along the top edge with the pivot at the top middle, the title stays centred and
    // 10 below the edge however wide a page makes the box.
    titleRect->SetAnchorMin(Vector2(0.0f, 1.0f));
    titleRect->SetAnchorMax(Vector2(1.0f, 1.0f));
    titleRect->SetPivot(0.5f, 1.0f);
    titleRect->SetAnchoredPosition(0.0f, -10.0f);
    mTitleLabel->FitRectTransformToText();

    // Sets no position: each page has its own places for the three buttons, and SetPage applies
    // them.
    auto makeButton = [box](const char* name, Texture* up, Texture* down, Texture* hover, const char* tooltip) {
        UIButton* button = UI::CreateWidgetActor<UIButton>(name, box);
        PlaceTopLeft(button->GetRectTransform());
        ScreenAssets::SetButtonTextures(button, up, down, hover, nullptr);
        button->SetTooltipText(tooltip);
        return button;
    };
    mPrevButton = makeButton("PrevButton", prevUp, prevDown, prevHover, "prevgamehelp");
    mPrevButton->SetPressCallback([this](UIButton*) { PreviousPage(); });
    mNextButton = makeButton("NextButton", nextUp, nextDown, nextHover, "nextgamehelp");
    mNextButton->SetPressCallback([this](UIButton*) { NextPage(); });
    mExitButton = makeButton("ExitButton", exitUp, exitDown, exitHover, "exitgamehelp");
    mExitButton->SetPressCallback([this](UIButton*) { Hide(); });

    SetActive(false);
}

HelpScreen::~HelpScreen()
{
    gRQ3UI.NotifyActorDestruct(this);
}

void HelpScreen::Show()
{
    gLayerManager.PushLayer(&mLayer);
    SetActive(true);
    // Each opening begins at the first page, whichever was open last. With no pages SetPage
    // returns without changing anything.
    SetPage(0);
}

void HelpScreen::Hide()
{
    gLayerManager.PopLayer(&mLayer);
    SetActive(false);
}

void HelpScreen::PreviousPage()
{
    if(mCurrentPage > 0)
    {
        SetPage(mCurrentPage - 1);
    }
}

void HelpScreen::NextPage()
{
    // The size is made signed before one is taken off: with no pages that gives -1 and the test
    // fails, where an unsigned size would wrap round to a huge number.
    if(mCurrentPage < static_cast<int>(mPages.size()) - 1)
    {
        SetPage(mCurrentPage + 1);
    }
}

UILabel* HelpScreen::TakeLabel(std::vector<UILabel*>& pool, size_t& used, Font* font, bool topAligned)
{
    // Callers start used at 0 and each call raises it by one, so it is at most the pool's size and
    // one new label is enough. Font and alignment are set only on creation, so a pool must be
    // asked for with the same font and alignment each time.
    if(used >= pool.size())
    {
        UILabel* label = UI::CreateWidgetActor<UILabel>(topAligned ? "UseLabel" : "KeyLabel", mBox->GetOwner());
        PlaceTopLeft(label->GetRectTransform());
        label->SetFont(font);
        label->SetHorizontalAlignment(HorizontalAlignment::Left);
        label->SetHorizontalOverflow(HorizontalOverflow::Wrap);
        if(topAligned)
        {
            label->SetVerticalAlignment(VerticalAlignment::Top);
        }
        pool.push_back(label);
    }
    // Handed out in order and switched back on, since SetPage switches off the whole pool first.
    // Text and place may still be those of an earlier page, so the caller has to set both.
    UILabel* label = pool[used++];
    label->SetEnabled(true);
    return label;
}

void HelpScreen::SetPage(int page)
{
    // A page out of range is ignored, and the one on show stays as it is.
    if(page < 0 || page >= static_cast<int>(mPages.size()))
    {
        return;
    }
    mCurrentPage = page;
    const Page& shown = mPages[page];
    mBox->GetRectTransform()->SetSizeDelta(shown.size);

    // The first page has no previous button and the last no next button; a single page has
    // neither.
    mPrevButton->SetEnabled(page > 0);
    mNextButton->SetEnabled(page < static_cast<int>(mPages.size()) - 1);
    mPrevButton->GetRectTransform()->SetAnchoredPosition(shown.prevButtonPos);
    mNextButton->GetRectTransform()->SetAnchoredPosition(shown.nextButtonPos);
    mExitButton->GetRectTransform()->SetAnchoredPosition(shown.exitButtonPos);
    mTitleLabel->SetText(shown.title);

    // All pooled pieces go off before any is taken. If the last page used eight key labels and
    // this one needs five, the other three stay off instead of showing old text.
    for(UILabel* label : mKeyLabels)
    {
        label->SetEnabled(false);
    }
    for(UILabel* label : mUseLabels)
    {
        label->SetEnabled(false);
    }
    for(UIImage* image : mSpriteImages)
    {
        image->SetEnabled(false);
    }

    // Counting from 0 again makes this page reuse the pooled pieces from the start.
    size_t keysUsed = 0;
    size_t usesUsed = 0;
    size_t spritesUsed = 0;
    for(const auto& [name, section] : shown.sections)
    {
        // A section shows one thing: its key if it has one, else its text, else its sprite. One
        // with both KeyCode and UseText shows just the key, and one with none of the three shows
        // nothing.
        if(!section.keyCode.empty())
        {
            UILabel* label = TakeLabel(mKeyLabels, keysUsed, mKeyFont, false);
            label->GetRectTransform()->SetAnchoredPosition(section.pos);
            // The width comes from the section and the height is that of one glyph, or 0 when the
            // font is missing.
            label->GetRectTransform()->SetSizeDelta(section.width, mKeyFont != nullptr ? static_cast<float>(mKeyFont->GetGlyphHeight()) : 0.0f);
            label->SetText(ActionIdToKey(section.keyCode));
        }
        else if(!section.useText.empty())
        {
            UILabel* label = TakeLabel(mUseLabels, usesUsed, mUseFont, true);
            label->GetRectTransform()->SetAnchoredPosition(section.pos);
            label->GetRectTransform()->SetSizeDelta(section.width, mUseFont != nullptr ? static_cast<float>(mUseFont->GetGlyphHeight()) : 0.0f);
            label->SetText(section.useText);
        }
        else if(section.sprite != nullptr)
        {
            // Works as TakeLabel does for labels: at most one new image for each section, then the
            // next in order.
            if(spritesUsed >= mSpriteImages.size())
            {
                UIImage* image = UI::CreateWidgetActor<UIImage>("UseLabel", mBox->GetOwner());
                PlaceTopLeft(image->GetRectTransform());
                mSpriteImages.push_back(image);
            }
            UIImage* image = mSpriteImages[spritesUsed++];
            image->SetEnabled(true);
            image->GetRectTransform()->SetAnchoredPosition(section.pos);
            // Set at each use, because a pooled image may still hold another page's sprite.
            image->SetTexture(section.sprite, true);
        }
    }
}

std::string HelpScreen::ActionIdToKey(const std::string& actionId)
{
    // The key names come from this fixed table, so a key binding changed elsewhere does not change
    // what the help shows.
    static const std::pair<const char*, const char*> kKeys[] = {
        { "Help", "F1" }, { "Help2", "H" }, { "Inventory", "I" }, { "Pause", "P" }, { "Pause2", "Pause" },
        { "QuickSave", "F5" }, { "QuickLoad", "F6" }, { "Back", "Escape" }, { "ForwardCamera", "Up" },
        { "ForwardCamera2", "W" }, { "BackwardCamera", "Down" }, { "BackwardCamera2", "S" }, { "LeftCamera", "Left" },
        { "LeftCamera2", "A" }, { "RightCamera", "Right" }, { "RightCamera2", "D" }, { "LevelCamera", "Space" },
        { "PitchCameraMod", "Shift" }, { "LevelCameraMod", "Control" }, { "FastCameraMod", "Alt" },
    };
    for(const auto& [ending, key] : kKeys)
    {
        // Matched by ending, so whatever stands before the action's name does not matter: an id
        // ending in Help2 fails on Help, because of the 2, and gives H. No name here is the ending
        // of another, so their order is free; a shorter one such as Camera would have to come
        // after those it ends.
        if(StringUtil::EndsWithIgnoreCase(actionId, ending))
        {
            return key;
        }
    }
    // An id that matches nothing leaves its key label blank.
    return std::string();
}
