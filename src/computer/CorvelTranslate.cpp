/*
 * Runs the computer's translation screen: it shows a file's text, takes a source and a target
 * language, and appends the translation below the text. Init builds the widgets and the table of
 * translatable files and has to run before Show. OpenFile resets the screen for a file, the
 * language buttons record the choice, and OnTranslateButtonPressed checks it before adding text,
 * score and flag. One file also leads into a popup dialogue for a missing word. The file id and
 * the "already translated" mark are saved; Show rebuilds the text from them.
 */
#include "CorvelTranslate.h"

#include "ActionManager.h"
#include "Actor.h"
#include "AssetManager.h"
#include "CorvelButton.h"
#include "CorvelFiles.h"
#include "CorvelFormat.h"
#include "CorvelPopup.h"
#include "CorvelUtil.h"
#include "GameProgress.h"
#include "Localizer.h"
#include "PersistState.h"
#include "RectTransform.h"
#include "Scene.h"
#include "StringUtil.h"
#include "UICanvas.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UINineSlice.h"
#include "UIScrollRect.h"
#include "UIUtil.h"

namespace
{
    // The missing word's boxes stand over the top of the file, left of its title in the
    // top right corner, which stays in sight, and above the lines just translated.
    constexpr float kMissingWordBoxX = 10.0f;

    const Localizer& Text()
    {
        return CorvelUtil::GetTranslateLocalizer();
    }

    // The table text of key with one string put into its one placeholder. A text whose
    // placeholders do not fit shows as it stands.
    std::string FormatWith(const std::string& key, const std::string& value)
    {
        const std::string format = Text().GetText(key);
        const std::string formatted = CorvelFormat::Format(format, { value });
        return formatted.empty() ? format : formatted;
    }

    void PlayDialogue(const char* id)
    {
        gActionManager.ExecuteDialogueAction(id, 1, nullptr);
    }

    // Chooses between spoken lines, as the player can be one of several characters; letter case in
    // the name does not matter.
    bool EgoIsRowan()
    {
        return StringUtil::EqualsIgnoreCase(Scene::GetEgoName(), "Rowan");
    }

    UIImage* CreateImage(const std::string& name, Actor* parent, const char* texture)
    {
        UIImage* image = UI::CreateWidgetActor<UIImage>(name, parent);
        image->SetTexture(gAssetManager.LoadTexture(texture, AssetScope::Global), true);
        return image;
    }

    UILabel* CreateLabel(const std::string& name, Actor* parent, const char* font)
    {
        UILabel* label = UI::CreateWidgetActor<UILabel>(name, parent);
        label->SetFont(gAssetManager.LoadFont(font, AssetScope::Global));
        label->SetVerticalAlignment(VerticalAlignment::Top);
        return label;
    }

    // Offsets below the parent's top edge are negative: y = -18 puts a widget 18 units down.
    void PlaceTopLeft(RectTransform* rect, float x, float y, float width, float height)
    {
        rect->SetAnchor(AnchorPreset::TopLeft, true);
        rect->SetAnchoredPosition(x, y);
        rect->SetSizeDelta(width, height);
    }
}

void CorvelTranslate::Init(Actor* parent, CorvelFiles* files)
{
    mFiles = files;
    const Localizer& text = Text();

    mWindow = CorvelUtil::CreateBackground(parent);
    mWindow->SetName("Translate");
    // Closing just deactivates the window. The file id and the translated mark stay, which lets
    // Show bring the same file back.
    CorvelUtil::CreateMainMenuButton(mWindow, [this] { mWindow->SetActive(false); });

    mMenuBar.Init(mWindow, text.GetText("ScreenName"));
    mMenuBar.SetFirstDropdownPosition(24.0f);
    mMenuBar.SetDropdownSpacing(26.0f);
    mMenuBar.AddDropdown(text.GetText("MenuName"));
    mMenuBar.AddDropdownChoice(text.GetText("MenuItem1"), [this] {
        // Runs on a later press, so it reads mFiles and mPopup then; mPopup is not created until
        // further down in Init.
        if(mFiles == nullptr)
        {
            return;
        }
        // A null file and a file without an entry in mTranslationActions both end in the message.
        // An accepted file goes straight to OpenFile, so picking the file already open starts it
        // afresh, unlike Show with the same id.
        mFiles->Show([this](CorvelFile* file) {
            if(file != nullptr && GetTranslationAction(file->id) != nullptr)
            {
                OpenFile(file->id);
            }
            else
            {
                mPopup->SetText(Text().GetText("NotTranslatable"));
                mPopup->ShowOneButton(nullptr);
            }
        });
    });

    UINineSlice* box = UI::CreateWidgetActor<UINineSlice>("FileBox", mWindow, CorvelUtil::GetGrayBoxParams(CorvelUtil::TransBgColor));
    box->GetRectTransform()->SetAnchoredPosition(0.0f, -15.0f);
    box->GetRectTransform()->SetSizeDelta(526.0f, 340.0f);
    mFileBox = box->GetOwner();

    // The dividers frame the black text area: it starts at -18 and is 237 high, so it ends at
    // -255, between -17 and -256.
    for(const auto& [name, y] : { std::pair<const char*, float> { "DividerTop", -17.0f }, { "DividerBottom", -256.0f } })
    {
        UIImage* divider = CreateImage(name, mFileBox, "S_BOX_TOP.BMP");
        divider->GetRectTransform()->SetAnchor(AnchorPreset::TopStretch, true);
        divider->GetRectTransform()->SetAnchoredPosition(0.0f, y);
        divider->GetRectTransform()->SetSizeDeltaX(0.0f);
    }

    mHeaderLabel = CreateLabel("HeaderLabel", mFileBox, "CVL_TEXT_14.FON");
    mHeaderLabel->SetHorizontalAlignment(HorizontalAlignment::Right);
    mHeaderLabel->GetRectTransform()->SetAnchor(AnchorPreset::TopRight, true);
    mHeaderLabel->GetRectTransform()->SetAnchoredPosition(-8.0f, -3.0f);
    mHeaderLabel->GetRectTransform()->SetSizeDelta(100.0f, 14.0f);

    UIImage* background = UI::CreateWidgetActor<UIImage>("Background", mFileBox);
    background->SetColor(Color32::Black);
    PlaceTopLeft(background->GetRectTransform(), 1.0f, -18.0f, 524.0f, 237.0f);

    // The mask clips text that scrolls out of the black area; the scroll rect has to sit inside
    // this canvas for that.
    UICanvas* scrollCanvas = UI::CreateCanvas("ScrollCanvas", background->GetOwner(), 1, Color32::Clear);
    scrollCanvas->SetMasked(true);
    scrollCanvas->GetRectTransform()->SetAnchor(AnchorPreset::CenterStretch, true);
    scrollCanvas->GetRectTransform()->SetAnchoredPosition(0.0f, 0.0f);
    scrollCanvas->GetRectTransform()->SetSizeDelta(0.0f, 0.0f);

    mScrollRect = new UIScrollRect(scrollCanvas->GetOwner());
    mScrollRect->SetScrollbarWidth(5.0f);
    RectTransform* scrollRect = static_cast<RectTransform*>(mScrollRect->GetTransform());
    scrollRect->SetAnchor(AnchorPreset::CenterStretch, true);
    scrollRect->SetSizeDelta(0.0f, 0.0f);

    // Leaves a margin of 16 on both sides: 16 + 492 + 16 is the background's 524. The height of
    // 205 is a start value, replaced by the measured text height whenever text is set.
    mTextLabel = CreateLabel("TranslateText", mScrollRect, "CVL_TEXT_14.FON");
    mTextLabel->SetHorizontalOverflow(HorizontalOverflow::Wrap);
    PlaceTopLeft(mTextLabel->GetRectTransform(), 16.0f, -16.0f, 492.0f, 205.0f);

    UILabel* fromLabel = CreateLabel("FromLabel", mFileBox, "CVL_PDN_10_UL.FON");
    fromLabel->SetText(text.GetText("From"));
    PlaceTopLeft(fromLabel->GetRectTransform(), 48.0f, -258.0f, 100.0f, 10.0f);
    UILabel* toLabel = CreateLabel("ToLabel", mFileBox, "CVL_PDN_10_UL.FON");
    toLabel->SetText(text.GetText("To"));
    PlaceTopLeft(toLabel->GetRectTransform(), 168.0f, -258.0f, 100.0f, 10.0f);

    UIImage* connector = CreateImage("FromToConnector", mFileBox, "S_FROM_TO.BMP");
    connector->GetRectTransform()->SetAnchor(AnchorPreset::TopLeft, true);
    connector->GetRectTransform()->SetAnchoredPosition(105.0f, -271.0f);

    // i serves as the Language value, the array slot and the row, and SelectLanguage relies on the
    // first two agreeing. Rows are 16 apart, so i = 2 lies at -303.
    for(int i = 0; i < kLanguageCount; ++i)
    {
        const Language language = static_cast<Language>(i);
        // The caption is the upper-cased key itself, such as LATIN, not a text from the table.
        const std::string caption = StringUtil::ToUpperCopy(GetLocKeyForLanguage(language));

        CorvelButton* from = CorvelUtil::CreateSmallButton(mFileBox);
        from->SetName("FromButton");
        from->SetText(caption);
        PlaceTopLeft(static_cast<RectTransform*>(from->GetTransform()), 32.0f, -271.0f - 16.0f * i, 70.0f, 13.0f);
        // language is captured by value, because the loop variable is gone when the button is
        // pressed.
        from->mPressCallback = [this, language] { OnFromLanguagePressed(language); };
        mFromButtons[i] = from;

        CorvelButton* to = CorvelUtil::CreateSmallButton(mFileBox);
        to->SetName("ToButton");
        to->SetText(caption);
        PlaceTopLeft(static_cast<RectTransform*>(to->GetTransform()), 147.0f, -271.0f - 16.0f * i, 70.0f, 13.0f);
        to->mPressCallback = [this, language] { OnToLanguagePressed(language); };
        mToButtons[i] = to;
    }

    mTranslateButton = CorvelUtil::CreateSmallButton(mFileBox);
    mTranslateButton->SetName("TranslateButton");
    mTranslateButton->SetText(text.GetText("TranslateNow"));
    PlaceTopLeft(static_cast<RectTransform*>(mTranslateButton->GetTransform()), 306.0f, -291.0f, 108.0f, 13.0f);
    mTranslateButton->mPressCallback = [this] { OnTranslateButtonPressed(); };

    mPopup = new CorvelPopup(mWindow);
    mPopup->SetTextAlignment(HorizontalAlignment::Center);

    // A file is translatable if it has a row here. The two text keys are bases to which
    // GenerateBodyText adds numbers; the second, where present, replaces the first once the row's
    // flag is set. A new row needs a source language other than English, since English is the one
    // accepted target.
    mTranslationActions = {
        { 27, Language::French, "AubricTape", "", "TranslatedAubricTape", "e_corvel_translate_tape_aubric" },
        { 28, Language::Italian, "VargTape", "", "TranslatedVargTape", "e_corvel_translate_tape_varga" },
        { 26, Language::Latin, "SUMScript", "", "TranslatedSUM", "e_corvel_translate_sum" },
        { kArcadiaFileId, Language::Latin, "ArcadiaText", "ArcSUMText", "ArcadiaTranslated", "e_corvel_translate_arcadia" },
    };

    mFileBox->SetActive(false);
    mWindow->SetActive(false);
}

// A new id opens that file untranslated. A negative id, or the id already open, restores the
// current file with its translation. For example, with 26 open, Show(27) starts file 27 afresh,
// and a later Show(-1) brings 27 back.
void CorvelTranslate::Show(int fileId)
{
    mWindow->SetActive(true);
    if(fileId >= 0 && fileId != mTranslateFileId)
    {
        mPerformedTranslation = false;
        mTranslateFileId = fileId;
        OpenFile(fileId);
        return;
    }

    // Has to be read before OpenFile, which clears the mark.
    const bool performed = mPerformedTranslation;
    OpenFile(mTranslateFileId);
    const TranslationAction* action = GetTranslationAction(mTranslateFileId);
    if(performed && action != nullptr)
    {
        // Replays the text only: no score, flag or dialogue.
        OnToLanguagePressed(Language::English);
        // OpenFile has put the languages back to English and Latin, so the pair that was
        // translated is selected again. A row with an alternative text replays that one if its
        // flag is set.
        OnFromLanguagePressed(action->language);
        AppendTranslatedText(action);
        mPerformedTranslation = true;
    }
}

void CorvelTranslate::Hide()
{
    if(mWindow != nullptr)
    {
        mWindow->SetActive(false);
    }
}

void CorvelTranslate::OnUpdate(float /*deltaTime*/)
{
    if(mWindow != nullptr && mWindow->IsActive())
    {
        mMenuBar.Update();
    }
}

void CorvelTranslate::OnPersist(PersistState& ps)
{
    // The chosen languages and the displayed text are not saved; Show derives them again from
    // these two values.
    ps.Xfer("mTranslateFileId", mTranslateFileId);
    ps.Xfer("mPerformedTranslation", mPerformedTranslation);
    // -1 is valid and means no file. The cast keeps the comparison signed, so -1 does not turn
    // into a huge number.
    if(ps.IsLoading() && (mTranslateFileId < -1 || mTranslateFileId >= static_cast<int>(CorvelFiles::kFileCount)))
    {
        // A damaged id opens nothing.
        mTranslateFileId = -1;
        mPerformedTranslation = false;
    }
}

void CorvelTranslate::OpenFile(int fileId)
{
    // Hidden first, so that a failed lookup leaves no text of the previous file on screen.
    mFileBox->SetActive(false);
    mTranslateFileId = fileId;
    CorvelFile* file = (fileId >= 0 && mFiles != nullptr) ? mFiles->GetFile(static_cast<size_t>(fileId)) : nullptr;
    if(file == nullptr)
    {
        mTranslateFileId = -1;
        return;
    }

    mFileBox->SetActive(true);
    // Title keys count from 1 while file ids count from 0: file 27 uses ScanItem28.
    const std::string title = CorvelUtil::GetAddDataLocalizer().GetText("ScanItem" + std::to_string(fileId + 1));
    mHeaderLabel->SetText(title);

    std::string body;
    // A file without a row still opens with its title, but with an empty body, and the translate
    // button then does nothing.
    if(const TranslationAction* action = GetTranslationAction(fileId))
    {
        body = GenerateBodyText(CurrentBaseKey(*action));
    }
    mTextLabel->SetText(FormatWith("OpenFile", title) + "\n\n" + body);
    // Measured after the text is set, as the height depends on the wrapped lines. The scroll value
    // 0 then shows the start of the text.
    mTextLabel->GetRectTransform()->SetSizeDeltaY(mTextLabel->GetTextHeight());
    mScrollRect->SetNormalizedScrollValue(0.0f);

    // No row has English as its source, so the player has to choose a language before a
    // translation can succeed.
    OnFromLanguagePressed(Language::English);
    OnToLanguagePressed(Language::Latin);
    mPerformedTranslation = false;
}

// Checks source, then target, then whether the work is done. For file 27, English to Latin gives
// the WrongFrom message, French to Latin a spoken line, and French to English the translation.
void CorvelTranslate::OnTranslateButtonPressed()
{
    const TranslationAction* action = GetTranslationAction(mTranslateFileId);
    if(action == nullptr)
    {
        return;
    }
    if(mFromLanguage != action->language)
    {
        ShowMessage("WrongFrom", true);
        return;
    }
    if(mToLanguage != Language::English)
    {
        PlayDialogue(EgoIsRowan() ? "02OC02ZFH1" : "02oc02zq91");
        return;
    }

    // Stays true on later presses until the right word is entered, so the question returns even
    // after the translation has been shown.
    const bool ask = action->fileId == kArcadiaFileId && !gGameProgress.GetFlag("ArcadiaComplete");
    if(mPerformedTranslation)
    {
        if(ask)
        {
            AskToAddMissingWord();
        }
        else
        {
            ShowMessage("NoFurther", true);
        }
        return;
    }

    // Has to come before the flag is set. Otherwise CurrentBaseKey would switch the Arcadia file
    // to ArcSUMText while the screen still shows the lines of ArcadiaText.
    AppendTranslatedText(action);
    // Tests the flag before the step below sets it, so the line is spoken just the first time this
    // tape is translated.
    if(action->fileId == 27 && !gGameProgress.GetFlag("TranslatedAubricTape") && EgoIsRowan())
    {
        PlayDialogue("02OD95EPF2");
    }
    if(!action->flagName.empty())
    {
        gGameProgress.mGameFlags.Set(action->flagName);
    }
    if(!action->scoreName.empty())
    {
        gGameProgress.ChangeScore(action->scoreName);
    }
    if(ask)
    {
        AskToAddMissingWord();
    }
    mPerformedTranslation = true;
}

void CorvelTranslate::OnFromLanguagePressed(Language language)
{
    mFromLanguage = language;
    SelectLanguage(mFromButtons, language);
}

void CorvelTranslate::OnToLanguagePressed(Language language)
{
    mToLanguage = language;
    SelectLanguage(mToButtons, language);
}

// Marks the button whose index equals the language and unmarks the others, so one button per
// column is lit. Null entries are skipped.
void CorvelTranslate::SelectLanguage(std::array<CorvelButton*, kLanguageCount>& buttons, Language language)
{
    for(int i = 0; i < kLanguageCount; ++i)
    {
        if(buttons[i] != nullptr)
        {
            buttons[i]->mSelected = (i == static_cast<int>(language));
        }
    }
}

void CorvelTranslate::ShowMessage(const std::string& key, bool reset)
{
    // The missing-word boxes move and resize this shared popup, so a reset brings back the usual
    // layout. The alignment is set after it, so that the reset cannot undo the centring.
    if(reset)
    {
        mPopup->ResetToDefaults();
        mPopup->SetTextAlignment(HorizontalAlignment::Center);
    }
    mPopup->SetText(Text().GetText(key));
    mPopup->ShowOneButton(nullptr);
}

// First step of the missing-word dialogue. The callback leads to the text input; without it
// ArcadiaComplete stays clear, and the next press of the translate button asks again.
void CorvelTranslate::AskToAddMissingWord()
{
    const Localizer& text = Text();
    mPopup->ResetToDefaults();
    mPopup->SetTextAlignment(HorizontalAlignment::Left);
    mPopup->SetText("\n  " + text.GetText("Subject") + "\n\n  " + text.GetText("Question"));
    mPopup->SetWindowPosition(Vector2(kMissingWordBoxX, 135.0f));
    mPopup->SetWindowSize(Vector2(280.0f, 120.0f));
    mPopup->ShowTwoButton([this] { PromptForMissingWord(); });
}

void CorvelTranslate::PromptForMissingWord()
{
    mPopup->ResetToDefaults();
    mPopup->SetText(Text().GetText("Input"));
    mPopup->SetWindowPosition(Vector2(kMissingWordBoxX, 148.0f));
    mPopup->SetWindowSize(Vector2(250.0f, 60.0f));
    mPopup->ShowTextInput([this](const std::string& answer) { OnMissingWordEntered(answer); });
}

// Accepts exactly three letters in either case: "sum" passes, while "sum " with a trailing space
// does not. A wrong answer offers the input again, with no limit on attempts.
void CorvelTranslate::OnMissingWordEntered(const std::string& answer)
{
    const Localizer& text = Text();
    if(answer.size() == 3 && StringUtil::EqualsIgnoreCase(answer, "SUM"))
    {
        // Adds the source line, the heading and its translation by hand. The keys follow the
        // pattern of GenerateBodyText: base plus 1 for the original, base plus T1 for the
        // translation.
        AppendTranslatedText("\n\n" + text.GetText("ArcSUMText1") + "\n\n" + FormatWith("Translating", text.GetText("Latin")) +
                             "\n\n" + text.GetText("ArcSUMTextT1") + "\n\n" + text.GetText("Updating"));
        PlayDialogue("02OFS2ZPF5");
        // Ends the questions: OnTranslateButtonPressed reads this flag to decide whether to ask.
        gGameProgress.mGameFlags.Set("ArcadiaComplete");
        return;
    }

    mPopup->ResetToDefaults();
    mPopup->SetTextAlignment(HorizontalAlignment::Left);
    mPopup->SetText(text.GetText("BadInput1") + "\n\n" + text.GetText("BadInput2"));
    mPopup->SetWindowPosition(Vector2(kMissingWordBoxX, 135.0f));
    mPopup->SetWindowSize(Vector2(280.0f, 120.0f));
    mPopup->ShowTwoButton([this] { PromptForMissingWord(); });
}

// Returns null for an id without a row, which includes -1. Callers use this both to look up the
// data and to test whether a file is translatable.
CorvelTranslate::TranslationAction* CorvelTranslate::GetTranslationAction(int fileId)
{
    for(TranslationAction& action : mTranslationActions)
    {
        if(action.fileId == fileId)
        {
            return &action;
        }
    }
    return nullptr;
}

// The result is used as a table key in the translation heading and, upper-cased, as a button
// caption. Values not listed fall back to English.
std::string CorvelTranslate::GetLocKeyForLanguage(Language language)
{
    switch(language)
    {
    case Language::Latin: return "Latin";
    case Language::French: return "French";
    case Language::Italian: return "Italian";
    default: return "English";
    }
}

// Joins the texts base1, base2 and so on with line breaks, stopping at the first missing number.
// With keys 1, 2 and 4 present, 4 is not shown, so numbering must have no gaps. The result is
// empty if number 1 is missing.
std::string CorvelTranslate::GenerateBodyText(const std::string& baseKey)
{
    const Localizer& text = Text();
    std::string body;
    for(int n = 1;; ++n)
    {
        const std::string key = baseKey + std::to_string(n);
        if(!text.HasText(key))
        {
            break;
        }
        body += text.GetText(key) + "\n";
    }
    // Drops the last line break; pop_back on an empty string would be undefined.
    if(!body.empty())
    {
        body.pop_back();
    }
    return body;
}

// The answer changes once the row's flag is set, so the original and its translation must be
// fetched on the same side of that change.
std::string CorvelTranslate::CurrentBaseKey(const TranslationAction& action) const
{
    if(!action.altTextKey.empty() && gGameProgress.GetFlag(action.flagName))
    {
        return action.altTextKey;
    }
    return action.textKey;
}

// The label must be resized before scrolling, so that the end position takes in the new lines.
// Value 1 shows the bottom, where they are.
void CorvelTranslate::AppendTranslatedText(const std::string& text)
{
    mTextLabel->SetText(mTextLabel->GetText() + text);
    mTextLabel->GetRectTransform()->SetSizeDeltaY(mTextLabel->GetTextHeight());
    mScrollRect->SetNormalizedScrollValue(1.0f);
}

// The suffix T selects the translated lines: AubricTape leads to AubricTapeT1, AubricTapeT2 and so
// on. This changes just the display, which is why Show can use it to replay a translation.
void CorvelTranslate::AppendTranslatedText(const TranslationAction* action)
{
    const std::string languageName = Text().GetText(GetLocKeyForLanguage(action->language));
    const std::string heading = "\n\n" + FormatWith("Translating", languageName);
    const std::string body = "\n\n" + GenerateBodyText(CurrentBaseKey(*action) + "T");
    AppendTranslatedText(heading + body);
}
