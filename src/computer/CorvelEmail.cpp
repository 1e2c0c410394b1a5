/*
 * Runs the mail screen: a list of received mails, a reader with header fields and a scrolling
 * body, and a notice on the desk that blinks while mail is unread. Mail texts are parsed once into
 * mEmails, keyed by id, while mReceivedEmails holds the ids delivered so far in list order and
 * mReadEmails those already opened. CheckNewEmail delivers mail by game progress, ShowEmailList
 * builds the rows, and ViewEmail fills the reader and records the reading. Init must come first,
 * since the other methods use the widgets it creates. Saves hold the two id collections, not the
 * texts.
 */
#include "CorvelEmail.h"

#include <algorithm>
#include <cctype>

#include "ActionManager.h"
#include "AssetManager.h"
#include "AudioManager.h"
#include "Color32.h"
#include "CorvelButton.h"
#include "CorvelUtil.h"
#include "Font.h"
#include "GameProgress.h"
#include "IniParser.h"
#include "Localizer.h"
#include "PersistState.h"
#include "RectTransform.h"
#include "TextAsset.h"
#include "Timeblock.h"
#include "Timers.h"
#include "UIButton.h"
#include "UICanvas.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UINineSlice.h"
#include "UIScrollRect.h"
#include "UIUtil.h"

namespace
{
    RectTransform* RectOf(Actor* actor)
    {
        return static_cast<RectTransform*>(actor->GetTransform());
    }

    Font* LoadFont(const char* name)
    {
        return gAssetManager.LoadFont(name, AssetScope::Global);
    }

    // A missing font counts as height 0, so layout code can use the result without a check of its
    // own.
    float GlyphHeight(const Font* font)
    {
        return font != nullptr ? static_cast<float>(font->GetGlyphHeight()) : 0.0f;
    }

    void PlaySound(const char* name)
    {
        Audio* audio = gAssetManager.LoadAudio(name, AssetScope::Global);
        if(audio != nullptr)
        {
            gAudioManager.PlaySFX(audio, nullptr);
        }
    }

    UINineSlice* CreateBox(const std::string& name, Actor* parent, const Color32& center)
    {
        return UI::CreateWidgetActor<UINineSlice>(name, parent, CorvelUtil::GetGrayBoxParams(center));
    }

    // "S_BOX_TOP.BMP" stretched along the top or bottom edge of parent.
    void CreateDivider(const std::string& name, Actor* parent, bool top, float y)
    {
        UIImage* divider = UI::CreateWidgetActor<UIImage>(name, parent);
        divider->SetTexture(gAssetManager.LoadTexture("S_BOX_TOP.BMP", AssetScope::Global), true);
        divider->GetRectTransform()->SetAnchor(top ? AnchorPreset::TopStretch : AnchorPreset::BottomStretch, true);
        divider->GetRectTransform()->SetAnchoredPosition(0.0f, y);
        divider->GetRectTransform()->SetSizeDeltaX(0.0f);
    }

    // The number after the first four characters of a body key ("Body12" gives 12);
    // 0 when there is none, and -1 when it is larger than the cap.
    int ParseBodyLineNumber(const std::string& key, int cap)
    {
        long number = 0;
        bool any = false;
        // Digits are read from the fifth character on. "Body" has none and gives 0, and so does
        // "MyBody3", whose fifth character is a "d".
        for(size_t i = 4; i < key.size() && std::isdigit(static_cast<unsigned char>(key[i])); ++i)
        {
            any = true;
            number = number * 10 + (key[i] - '0');
            // Tested after each digit, so a very long run of digits ends here before the number
            // can overflow.
            if(number > cap)
            {
                return -1;
            }
        }
        return any ? static_cast<int>(number) : 0;
    }

    // Ignores case and finds the word anywhere in the key, so it accepts more than
    // ParseBodyLineNumber can number. The cast to unsigned char is needed because tolower is
    // undefined for negative char values.
    bool ContainsBody(const std::string& key)
    {
        std::string lower = key;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return lower.find("body") != std::string::npos;
    }

    // An id list saved as a count and the ids.
    struct SavedId
    {
        std::string id;
        void OnPersist(PersistState& ps) { ps.Xfer("", id); }
    };
}

// Cancels the delayed dialogue that ViewEmail may have started with this object as the timer's
// owner.
CorvelEmail::~CorvelEmail()
{
    Timers::CancelTimers(this);
}

// The window goes under parent and the notice under desk, so hiding the window does not hide the
// notice. The window is built, filled with its widgets and then left inactive until Show.
void CorvelEmail::Init(Actor* parent, Actor* desk)
{
    const Localizer& text = CorvelUtil::GetEmailLocalizer();
    Font* font14 = LoadFont("CVL_TEXT_14.FON");

    mWindow = CorvelUtil::CreateBackground(parent);
    mWindow->SetName("Email");
    CorvelUtil::CreateMainMenuButton(mWindow, [this] { Hide(); });
    mMenuBar.Init(mWindow, text.GetText("ScreenName"));

    // The list.
    UINineSlice* listBox = CreateBox("EmailListWindow", mWindow, Color32::Black);
    listBox->GetRectTransform()->SetSizeDelta(250.0f, 170.0f);
    mListWindow = listBox->GetOwner();
    CreateDivider("Divider", mListWindow, true, -20.0f);
    UILabel* header = UI::CreateWidgetActor<UILabel>("HeaderLabel", mListWindow);
    header->SetFont(LoadFont("CVL_TEXT_18.FON"));
    header->SetText(text.GetText("EMailList"));
    header->SetHorizontalAlignment(HorizontalAlignment::Center);
    header->GetRectTransform()->SetAnchor(AnchorPreset::TopStretch, true);
    header->GetRectTransform()->SetSizeDelta(0.0f, 20.0f);
    // Closing the list leaves the whole screen, unlike the reader's Exit button, which goes back
    // to the list.
    CorvelUtil::CreateCloseWindowButton(mListWindow, [this] {
        PlaySound("CVLEXIT.WAV");
        Hide();
    });

    // The reader.
    UINineSlice* emailBox = CreateBox("EmailWindow", mWindow, Color32::Black);
    emailBox->GetRectTransform()->SetSizeDelta(531.0f, 358.0f);
    mEmailWindow = emailBox->GetOwner();
    CreateDivider("HeaderDivider", mEmailWindow, true, -100.0f);
    CreateDivider("FooterDivider", mEmailWindow, false, 29.0f);

    // One row of the header table: an optional caption, a framed box, and the member that receives
    // the value label, so that ViewEmail can fill it later.
    struct HeaderField
    {
        const char* captionName;
        const char* captionKey;
        Vector2 captionPosition;
        const char* boxName;
        float boxWidth;
        Vector2 boxPosition;
        const char* valueName;
        UILabel** value;
    };
    const HeaderField fields[] = {
        { "FromLabel", "From", Vector2(10.0f, -11.0f), "FromBox", 202.0f, Vector2(90.0f, -9.0f), "FromValueLabel", &mFromLabel },
        { "ToLabel", "To", Vector2(10.0f, -30.0f), "ToBox", 202.0f, Vector2(90.0f, -28.0f), "ToValueLabel", &mToLabel },
        { "CCLabel", "CC", Vector2(10.0f, -49.0f), "CCBox", 202.0f, Vector2(90.0f, -47.0f), "CCValueLabel", &mCCLabel },
        { "SubjectLabel", "Subject", Vector2(10.0f, -78.0f), "SubjectBox", 202.0f, Vector2(90.0f, -76.0f), "SubjectValueLabel", &mSubjectLabel },
        { nullptr, nullptr, Vector2(), "DateBox", 136.0f, Vector2(303.0f, -28.0f), "DateLabel", &mDateLabel },
    };
    for(const HeaderField& field : fields)
    {
        // The date row has no caption; its null name skips this part and the box is still made.
        if(field.captionName != nullptr)
        {
            UILabel* caption = UI::CreateWidgetActor<UILabel>(field.captionName, mEmailWindow);
            caption->SetFont(font14);
            caption->SetText(text.GetText(field.captionKey));
            caption->GetRectTransform()->SetAnchor(AnchorPreset::TopLeft, true);
            caption->GetRectTransform()->SetAnchoredPosition(field.captionPosition);
            // The width comes from the text, so font and text have to be set before this.
            caption->GetRectTransform()->SetSizeDelta(caption->GetTextWidth(), GlyphHeight(font14));
        }
        UINineSlice* box = CreateBox(field.boxName, mEmailWindow, Color32::Black);
        box->GetRectTransform()->SetAnchor(AnchorPreset::TopLeft, true);
        box->GetRectTransform()->SetAnchoredPosition(field.boxPosition);
        box->GetRectTransform()->SetSizeDelta(field.boxWidth, 18.0f);
        UILabel* value = UI::CreateWidgetActor<UILabel>(field.valueName, box->GetOwner());
        value->SetFont(font14);
        value->GetRectTransform()->SetAnchor(AnchorPreset::CenterStretch, true);
        value->GetRectTransform()->SetSizeDelta(-8.0f, -3.0f);
        *field.value = value;
    }

    UIImage* logo = UI::CreateWidgetActor<UIImage>("Logo", mEmailWindow);
    logo->SetTexture(gAssetManager.LoadTexture("S_VESPR_LOGO.BMP", AssetScope::Global), true);
    logo->GetRectTransform()->SetAnchor(AnchorPreset::TopRight, true);
    logo->GetRectTransform()->SetAnchoredPosition(-7.0f, -13.0f);

    // The masked canvas cuts off text scrolled out of view. It starts 101 below the window's top
    // and is 227 high, so it ends at 328, just above the footer divider at 358 - 29 = 329.
    UICanvas* body = UI::CreateCanvas("Body", mEmailWindow, 1, Color32::Clear);
    body->SetMasked(true);
    body->GetRectTransform()->SetAnchor(AnchorPreset::Top, true);
    body->GetRectTransform()->SetAnchoredPosition(0.0f, -101.0f);
    body->GetRectTransform()->SetSizeDelta(527.0f, 227.0f);
    mBodyArea = new UIScrollRect(body->GetOwner());
    RectOf(mBodyArea)->SetAnchor(AnchorPreset::CenterStretch, true);
    RectOf(mBodyArea)->SetSizeDelta(0.0f, 0.0f);
    mBodyArea->SetScrollbarWidth(5.0f);

    struct FooterButton
    {
        const char* name;
        const char* key;
        float width;
        float x;
        void (CorvelEmail::*press)();
        CorvelButton** button;
    };
    // The first five buttons are 66 wide and start 78 apart, which leaves gaps of 12: Next covers
    // 63 to 129 and Previous starts at 141. A null last column means that no member needs to keep
    // the button.
    const FooterButton buttons[] = {
        { "NextButton", "Next", 66.0f, 63.0f, &CorvelEmail::OnNextEmailButtonPressed, &mNextButton },
        { "PrevButton", "Previous", 66.0f, 141.0f, &CorvelEmail::OnPrevEmailButtonPressed, &mPrevButton },
        { "ReplyButton", "Reply", 66.0f, 219.0f, &CorvelEmail::OnReplyButtonPressed, nullptr },
        { "ComposeButton", "Compose", 66.0f, 297.0f, &CorvelEmail::OnComposeButtonPressed, nullptr },
        { "PrintButton", "Print", 66.0f, 375.0f, &CorvelEmail::OnPrintButtonPressed, nullptr },
        { "CloseButton", "Exit", 50.0f, 469.0f, &CorvelEmail::OnCloseButtonPressed, nullptr },
    };
    for(const FooterButton& entry : buttons)
    {
        CorvelButton* button = new CorvelButton(entry.name, mEmailWindow);
        button->SetText(text.GetText(entry.key));
        RectOf(button)->SetAnchor(AnchorPreset::BottomLeft, true);
        RectOf(button)->SetSizeDelta(entry.width, 13.0f);
        RectOf(button)->SetAnchoredPosition(entry.x, 8.0f);
        // The method pointer is copied out and captured by value, because the table it comes from
        // is gone once Init returns.
        auto press = entry.press;
        button->mPressCallback = [this, press] { (this->*press)(); };
        if(entry.button != nullptr)
        {
            *entry.button = button;
        }
    }

    // The notice lies on the desk, so it shows whether or not this screen does.
    UICanvas* notice = UI::CreateCanvas("NewEmail", desk, 2, Color32::Clear);
    notice->GetRectTransform()->SetAnchor(AnchorPreset::TopRight, true);
    notice->GetRectTransform()->SetAnchoredPosition(-4.0f, -3.0f);
    notice->GetRectTransform()->SetSizeDelta(100.0f, 20.0f);
    mNewEmailLabel = notice->GetOwner()->AddComponent<UILabel>();
    mNewEmailLabel->SetFont(LoadFont("CVL_PDN_10_GRN.FON"));
    mNewEmailLabel->SetText(text.GetText("NewEMail"));
    mNewEmailLabel->SetHorizontalAlignment(HorizontalAlignment::Right);
    mNewEmailLabel->SetVerticalAlignment(VerticalAlignment::Top);

    // The window is switched off last, after its widgets and the mail table are in place.
    LoadEmails();
    mWindow->SetActive(false);
}

// Starts at the list, even if a mail was open when the screen was hidden.
void CorvelEmail::Show()
{
    mWindow->SetActive(true);
    ShowEmailList();
}

void CorvelEmail::Hide()
{
    mWindow->SetActive(false);
}

// Refills the rows from mReceivedEmails on each call, so new mail and changed read marks appear
// then. Rows are made when the list outgrows them and are reused afterwards.
void CorvelEmail::ShowEmailList()
{
    mEmailWindow->SetActive(false);
    mListWindow->SetActive(true);
    Font* unreadFont = LoadFont("CVL_TEXT_14_GRN.FON");
    Font* readFont = LoadFont("CVL_TEXT_14.FON");

    Vector2 position(8.0f, -28.0f);
    for(size_t i = 0; i < mReceivedEmails.size(); ++i)
    {
        if(i >= mListRows.size())
        {
            UILabel* row = UI::CreateWidgetActor<UILabel>("EmailListItem", mListWindow);
            row->GetRectTransform()->SetAnchor(AnchorPreset::TopLeft, true);
            row->GetOwner()->AddComponent<UIButton>();
            mListRows.push_back(row);
        }
        UILabel* row = mListRows[i];
        row->GetOwner()->SetActive(true);
        row->GetRectTransform()->SetAnchoredPosition(position);
        // A copy, as the row's callback keeps it: the callback must not refer into
        // mReceivedEmails, which grows with new mail and is rebuilt by a load.
        const std::string id = mReceivedEmails[i];
        Font* font = HasRead(id) ? readFont : unreadFont;
        row->SetFont(font);
        row->SetText(GetEmail(id).subject);
        const int index = static_cast<int>(i);
        row->GetOwner()->GetComponent<UIButton>()->SetPressCallback([this, id, index](UIButton*) { ViewEmail(id, index); });
        // The clickable area follows the subject's width. Font and text are set first because the
        // width depends on both.
        row->GetRectTransform()->SetSizeDelta(row->GetTextWidth(), GlyphHeight(font));
        // Moves down by the height of the font just used, so rows in the read and unread fonts
        // stack without overlapping.
        position.y -= GlyphHeight(font);
    }
    // Rows left from a longer list (before a load) stay hidden.
    for(size_t i = mReceivedEmails.size(); i < mListRows.size(); ++i)
    {
        mListRows[i]->GetOwner()->SetActive(false);
    }
}

// Shows the mail named by emailId, while index serves the Next and Previous buttons, so callers
// must pass a matching pair. The index is clamped to the list: with three mails, 0 enables Next
// alone, 1 both and 2 Previous alone. An empty list gives -1 and disables both.
void CorvelEmail::ViewEmail(const std::string& emailId, int index)
{
    const int count = static_cast<int>(mReceivedEmails.size());
    mCurrentIndex = count > 0 ? std::clamp(index, 0, count - 1) : -1;
    mNextButton->mButton->SetCanInteract(mCurrentIndex >= 0 && mCurrentIndex < count - 1);
    mPrevButton->mButton->SetCanInteract(mCurrentIndex > 0);

    mEmailWindow->SetActive(true);
    mListWindow->SetActive(false);

    // A copy: the lookups below may add records to the table.
    const Email email = GetEmail(emailId);
    mFromLabel->SetText(email.from);
    mToLabel->SetText(email.to);
    mCCLabel->SetText(email.cc);
    mDateLabel->SetText(email.date);
    mSubjectLabel->SetText(email.subject);

    // Puts the scroll position back to the start, so that a new mail does not open where the last
    // one was left.
    mBodyArea->SetNormalizedScrollValue(0.0f);
    BuildEmailBody(emailId);
    // From here on the mail counts as read. The list picks this up when it is next built, and the
    // notice at its next update.
    mReadEmails.insert(emailId);

    if(!email.scoreEvent.empty())
    {
        gGameProgress.ChangeScore(email.scoreEvent);
    }
    // Read before the flag is set below: the dialogue plays on the first view only.
    if(StringUtil::EqualsIgnoreCase(emailId, "Email5") && !gGameProgress.GetFlag(email.flag))
    {
        // The dialogue follows two seconds after the mail opens. Passing this as the owner lets
        // the destructor cancel the timer.
        Timers::AddTimerSeconds(2.0f, [] { gActionManager.ExecuteDialogueAction("02DG4583L2", 2, nullptr); }, this);
    }
    if(!email.flag.empty())
    {
        gGameProgress.mGameFlags.Set(email.flag);
    }
}

// Hides what the previous mail used and builds the new body from the same pooled widgets. The
// labels are handed out again from the first one, so mBodyLabelsInUse must be reset before
// GetBodyLabel is called.
void CorvelEmail::BuildEmailBody(const std::string& emailId)
{
    for(UILabel* label : mBodyLabels)
    {
        label->SetEnabled(false);
    }
    mBodyLabelsInUse = 0;
    for(UINineSlice* box : mBodyBoxes)
    {
        box->GetOwner()->SetActive(false);
    }
    for(UIImage* image : mBodyImages)
    {
        image->SetEnabled(false);
    }

    const Email email = GetEmail(emailId);
    // Email4 and Email5 have fixed diagram layouts with texts from the localizer; their parsed
    // body lines are not used.
    if(StringUtil::EqualsIgnoreCase(emailId, "Email4"))
    {
        BuildTempleDiagram();
    }
    else if(StringUtil::EqualsIgnoreCase(emailId, "Email5"))
    {
        BuildHermeticDiagram();
    }
    else
    {
        Vector2 position(8.0f, -8.0f);
        // Stacks the lines downward by their real height, so a wrapped line pushes the next one
        // further down. An empty line still takes one line's height and leaves a gap.
        for(const std::string& line : email.body)
        {
            UILabel* label = GetBodyLabel(line);
            label->GetRectTransform()->SetAnchoredPosition(position);
            position.y -= label->GetRectTransform()->GetSizeDelta().y;
        }
    }
}

void CorvelEmail::BuildTempleDiagram()
{
    const Localizer& text = CorvelUtil::GetEmailLocalizer();
    UILabel* title = GetBodyLabel(text.GetText("AldemarFile1"));
    title->FitRectTransformToText();
    title->SetHorizontalAlignment(HorizontalAlignment::Center);
    // With the pivot at the top center, x = 160 is the middle of the title, the same middle line
    // as the boxes below.
    title->GetRectTransform()->SetPivot(0.5f, 1.0f);
    title->GetRectTransform()->SetAnchoredPosition(160.0f, -30.0f);

    // The boxes are made at the first showing and kept. BuildEmailBody hides them for other mails.
    if(mBodyBoxes.empty())
    {
        for(int i = 0; i < 3; ++i)
        {
            UINineSlice* box = CreateBox("BodyBox", mBodyArea, Color32::Clear);
            box->GetRectTransform()->SetAnchor(AnchorPreset::TopLeft, true);
            box->GetRectTransform()->SetPivot(0.5f, 1.0f);
            mBodyBoxes.push_back(box);
        }
    }
    // The boxes overlap by one unit, so their frames meet: the first runs from 56 to 146 and the
    // second starts at 145, ending at 325, where the third has started at 324.
    const Vector2 positions[3] = { Vector2(160.0f, -56.0f), Vector2(160.0f, -145.0f), Vector2(160.0f, -324.0f) };
    const Vector2 sizes[3] = { Vector2(100.0f, 90.0f), Vector2(100.0f, 180.0f), Vector2(100.0f, 90.0f) };
    for(int k = 1; k <= 3; ++k)
    {
        UINineSlice* box = mBodyBoxes[static_cast<size_t>(k - 1)];
        box->GetOwner()->SetActive(true);
        box->GetRectTransform()->SetAnchoredPosition(positions[k - 1]);
        box->GetRectTransform()->SetSizeDelta(sizes[k - 1]);

        // Three consecutive texts go into one box, after the title has used number 1: k = 1 gives
        // 2, 3 and 4, k = 2 gives 5, 6 and 7, and k = 3 gives 8, 9 and 10.
        const int n = 3 * k + 1;
        const std::string lines = text.GetText("AldemarFile" + std::to_string(n - 2)) + "\n" +
                                  text.GetText("AldemarFile" + std::to_string(n - 1)) + "\n" +
                                  text.GetText("AldemarFile" + std::to_string(n));
        UILabel* label = GetBodyLabel(lines);
        // The label moves under its box so that it can stretch over the box and center its text
        // there. GetBodyLabel moves it back to the body area when it is next reused.
        label->GetOwner()->GetTransform()->SetParent(box->GetOwner()->GetTransform());
        label->GetRectTransform()->SetAnchor(AnchorPreset::CenterStretch, true);
        label->GetRectTransform()->SetAnchoredPosition(0.0f, 0.0f);
        label->GetRectTransform()->SetSizeDelta(0.0f, 0.0f);
        label->SetHorizontalAlignment(HorizontalAlignment::Center);
        label->SetVerticalAlignment(VerticalAlignment::Center);
        label->SetDirty();
    }

    // An empty label, 200 high, that starts where the third box ends (324 + 90 = 414) and extends
    // the content to 614.
    UILabel* spacer = GetBodyLabel("");
    spacer->GetRectTransform()->SetSizeDeltaY(200.0f);
    spacer->GetRectTransform()->SetAnchoredPosition(8.0f, -414.0f);
}

// Nine texts and four symbol pictures at fixed places. The position table and the text numbers run
// in parallel, so entry 0 belongs to HermFile1.
void CorvelEmail::BuildHermeticDiagram()
{
    const Localizer& text = CorvelUtil::GetEmailLocalizer();
    const Vector2 positions[9] = { Vector2(18.0f, -18.0f), Vector2(30.0f, -48.0f), Vector2(150.0f, -100.0f),
                                   Vector2(150.0f, -187.0f), Vector2(150.0f, -275.0f), Vector2(150.0f, -360.0f),
                                   Vector2(170.0f, -380.0f), Vector2(170.0f, -400.0f), Vector2(170.0f, -420.0f) };
    for(int i = 0; i < 9; ++i)
    {
        UILabel* label = GetBodyLabel(text.GetText("HermFile" + std::to_string(i + 1)));
        label->GetRectTransform()->SetAnchoredPosition(positions[i]);
    }

    // Made once and kept, like the boxes of the temple diagram; for other mails the pictures are
    // disabled.
    if(mBodyImages.empty())
    {
        for(int i = 0; i < 4; ++i)
        {
            UIImage* image = UI::CreateWidgetActor<UIImage>("BodyImage", mBodyArea);
            image->GetRectTransform()->SetAnchor(AnchorPreset::TopLeft, true);
            mBodyImages.push_back(image);
        }
    }
    const float ys[4] = { -62.0f, -152.0f, -240.0f, -320.0f };
    for(int j = 1; j <= 4; ++j)
    {
        UIImage* image = mBodyImages[static_cast<size_t>(j - 1)];
        image->SetEnabled(true);
        image->SetTexture(gAssetManager.LoadTexture("CVL_SYMB_" + std::to_string(j) + ".BMP", AssetScope::Global), false);
        image->GetRectTransform()->SetAnchoredPosition(42.0f, ys[j - 1]);
    }

    // Extends the content from 410 to 610, past the last text, which starts at 420. The label is
    // empty, so the overlap with that text does not show.
    UILabel* spacer = GetBodyLabel("");
    spacer->GetRectTransform()->SetSizeDeltaY(200.0f);
    spacer->GetRectTransform()->SetAnchoredPosition(8.0f, -410.0f);
}

// Hands out the next label of the pool and makes a new one when the pool is used up. A reused
// label may still carry the parent, anchor, size and alignment a diagram gave it, so these are set
// again here. The caller may then move or restyle it until BuildEmailBody starts over.
UILabel* CorvelEmail::GetBodyLabel(const std::string& text)
{
    if(mBodyLabelsInUse >= static_cast<int>(mBodyLabels.size()))
    {
        mBodyLabels.push_back(UI::CreateWidgetActor<UILabel>("EmailBodyLabel", mBodyArea));
    }
    UILabel* label = mBodyLabels[static_cast<size_t>(mBodyLabelsInUse)];
    Font* font = LoadFont("CVL_TEXT_14.FON");
    // Needed for a label that last sat in a temple box: that box is inactive for other mails, and
    // the label would stay hidden with it.
    label->GetOwner()->GetTransform()->SetParent(mBodyArea->GetTransform());
    RectTransform* rect = label->GetRectTransform();
    rect->SetAnchor(AnchorPreset::TopLeft, true);
    rect->SetAnchoredPosition(0.0f, 0.0f);
    rect->SetSizeDelta(510.0f, GlyphHeight(font));
    label->SetFont(font);
    label->SetHorizontalOverflow(HorizontalOverflow::Wrap);
    label->SetHorizontalAlignment(HorizontalAlignment::Left);
    label->SetVerticalAlignment(VerticalAlignment::Top);
    label->SetEnabled(true);
    ++mBodyLabelsInUse;

    label->SetText(text);
    label->SetDirty();
    // The height can be taken only now, since it depends on the font, the text and the width of
    // 510 at which lines wrap. Empty text gets one line's height so that it still takes up space.
    rect->SetSizeDeltaY(text.empty() ? GlyphHeight(font) : label->GetTextHeight());
    return label;
}

void CorvelEmail::OnNextEmailButtonPressed()
{
    if(mReceivedEmails.empty())
    {
        return;
    }
    // Stops at the last mail: with three mails and index 2, min(3, 2) stays at 2. An index of -1
    // moves to the first one.
    mCurrentIndex = std::min(mCurrentIndex + 1, static_cast<int>(mReceivedEmails.size()) - 1);
    ViewEmail(mReceivedEmails[static_cast<size_t>(mCurrentIndex)], mCurrentIndex);
}

void CorvelEmail::OnPrevEmailButtonPressed()
{
    if(mReceivedEmails.empty())
    {
        return;
    }
    // Stops at the first mail: index 0 would give -1 and is clamped to 0. The empty list is dealt
    // with above, because clamp needs its lower bound not to exceed the upper one.
    mCurrentIndex = std::clamp(mCurrentIndex - 1, 0, static_cast<int>(mReceivedEmails.size()) - 1);
    ViewEmail(mReceivedEmails[static_cast<size_t>(mCurrentIndex)], mCurrentIndex);
}

// The first three mails have a spoken answer. For other ids the button does nothing, and the index
// is checked first because it is -1 when no mail is selected.
void CorvelEmail::OnReplyButtonPressed()
{
    if(mCurrentIndex < 0 || mCurrentIndex >= static_cast<int>(mReceivedEmails.size()))
    {
        return;
    }
    const std::string& id = mReceivedEmails[static_cast<size_t>(mCurrentIndex)];
    const char* dialogue = nullptr;
    if(StringUtil::EqualsIgnoreCase(id, "Email1"))
    {
        dialogue = "wait StartDialogue(\"02O1V0OPF1\", 1)";
    }
    else if(StringUtil::EqualsIgnoreCase(id, "Email2"))
    {
        dialogue = "wait StartDialogue(\"02O240OPF1\", 1)";
    }
    else if(StringUtil::EqualsIgnoreCase(id, "Email3"))
    {
        dialogue = "wait StartDialogue(\"02O570OPF1\", 1)";
    }
    if(dialogue != nullptr)
    {
        gActionManager.ExecuteSheepAction(dialogue, nullptr);
    }
}

void CorvelEmail::OnComposeButtonPressed()
{
    gActionManager.ExecuteSheepAction("wait StartDialogue(\"02OXI2ZZ51\", 1)", nullptr);
}

void CorvelEmail::OnPrintButtonPressed()
{
    gActionManager.ExecuteSheepAction("wait StartDialogue(\"02OXJ2ZZ51\", 1)", nullptr);
}

void CorvelEmail::OnCloseButtonPressed()
{
    ShowEmailList();
}

// Expects to be called regularly with the time passed. A negative mBlinkTimer means blinking has
// not started, a positive one is the time left until the label switches between shown and hidden.
void CorvelEmail::UpdateNewEmail(float deltaTime)
{
    if(!HasUnreadEmail())
    {
        // With nothing unread, the notice goes back to its starting state, and a sound still
        // waiting is dropped.
        mBlinkTimer = -1.0f;
        mNewEmailLabel->SetEnabled(false);
        mSoundPending = false;
        return;
    }
    // The sound waits while an action is being skipped and plays at the first update after that.
    if(mSoundPending && !gActionManager.IsSkippingCurrentAction())
    {
        PlaySound("NEWEMAIL.WAV");
        mSoundPending = false;
    }
    if(mBlinkTimer < 0.0f)
    {
        // This update just starts the countdown. If the label was hidden because nothing was
        // unread, it appears one interval later.
        mBlinkTimer = mBlinkInterval;
    }
    else if(mBlinkTimer > 0.0f)
    {
        mBlinkTimer -= deltaTime;
        if(mBlinkTimer <= 0.0f)
        {
            mNewEmailLabel->SetEnabled(!mNewEmailLabel->IsEnabled());
            mBlinkTimer = mBlinkInterval;
        }
    }
}

// An unknown id gets an empty record through operator[], so callers get blank fields and need no
// check for a missing mail.
const CorvelEmail::Email& CorvelEmail::GetEmail(const std::string& emailId)
{
    return mEmails[emailId];
}

void CorvelEmail::LoadEmails()
{
    TextAsset* text = gAssetManager.LoadLocalizedText("CORVELEMAIL.TXT", AssetScope::Global);
    if(text != nullptr)
    {
        ParseEmails(text->GetText(), text->GetTextLength());
    }
    // Score events and flags are not in the text file, so they are attached after parsing. The
    // mails are later looked up as "Email4" and "Email5", so the table's keys have to match
    // without regard to case.
    Email& temple = mEmails["email4"];
    temple.scoreEvent = "e_corvel_email_open_temple_diagram";
    temple.flag = "OpenedTempleDiagram";
    Email& hermetic = mEmails["email5"];
    hermetic.scoreEvent = "e_corvel_email_open_symbols_from_varenne";
    hermetic.flag = "OpenedHermeticDiagram";
}

// Turns a section into a mail record named after it and skips unnamed sections and the "Email
// Files" one. Keys may come in any order, since each value goes straight to its own field or
// numbered body line.
void CorvelEmail::ParseEmails(const unsigned char* text, unsigned int length)
{
    IniParser parser(text, length);
    IniSection section;
    while(parser.ReadNextSection(section))
    {
        if(section.name.empty() || StringUtil::EqualsIgnoreCase(section.name, "Email Files"))
        {
            continue;
        }
        Email& email = mEmails[section.name];
        for(const IniLine& line : section.lines)
        {
            for(const IniKeyValue& pair : line.entries)
            {
                const std::string& key = pair.key;
                if(StringUtil::EqualsIgnoreCase(key, "From"))
                {
                    email.from = pair.value;
                }
                else if(StringUtil::EqualsIgnoreCase(key, "To"))
                {
                    email.to = pair.value;
                }
                else if(StringUtil::EqualsIgnoreCase(key, "CC"))
                {
                    email.cc = pair.value;
                }
                else if(StringUtil::EqualsIgnoreCase(key, "Date"))
                {
                    email.date = pair.value;
                }
                else if(StringUtil::EqualsIgnoreCase(key, "Subject"))
                {
                    email.subject = pair.value;
                }
                else if(ContainsBody(key))
                {
                    const int number = ParseBodyLineNumber(key, kMaxBodyLines);
                    // Covers both results that are not a line number: 0 for a missing or zero
                    // number and -1 for one above the cap. The cap also limits how far the resize
                    // below can grow the body.
                    if(number < 1)
                    {
                        continue;
                    }
                    // Grows the body up to the numbered line and leaves gaps blank: if Body5 comes
                    // first, the body gets five lines and the text goes to index 4.
                    if(email.body.size() < static_cast<size_t>(number))
                    {
                        email.body.resize(static_cast<size_t>(number));
                    }
                    // "<space>" stands for a blank line. The resize has already made room for it,
                    // so nothing is written.
                    if(!StringUtil::EqualsIgnoreCase(pair.value, "<space>"))
                    {
                        email.body[static_cast<size_t>(number - 1)] = pair.value;
                    }
                }
            }
        }
    }
}

// Adds an id once, in order of arrival. The comparison is by exact spelling, so a mail has to be
// delivered under the same spelling each time.
void CorvelEmail::ReceiveEmail(const std::string& emailId)
{
    if(std::find(mReceivedEmails.begin(), mReceivedEmails.end(), emailId) == mReceivedEmails.end())
    {
        mReceivedEmails.push_back(emailId);
    }
}

// Can be called repeatedly, as ReceiveEmail ignores ids already delivered. The time tests use >=,
// so a mail still arrives if its own timeblock was passed without a call.
void CorvelEmail::CheckNewEmail()
{
    ReceiveEmail("Email1");
    ReceiveEmail("Email2");
    ReceiveEmail("Email3");
    const Timeblock& now = gGameProgress.GetTimeblock();
    if(now >= Timeblock(3, 12))
    {
        ReceiveEmail("Email4");
    }
    if(now >= Timeblock(3, 18))
    {
        ReceiveEmail("Email5");
    }
    if(gGameProgress.GetFlag("Egg"))
    {
        ReceiveEmail("EMail6");
    }
    // Asks for the sound whenever something is unread, even if this call delivered nothing new.
    // UpdateNewEmail plays it.
    if(HasUnreadEmail())
    {
        mSoundPending = true;
    }
}

// Reading and writing must use the same names in the same order. The received ids go through a
// vector to keep their order, while the read ids need none and go through a set.
void CorvelEmail::OnPersist(PersistState& ps)
{
    if(ps.GetBinaryReader() != nullptr)
    {
        // Read aside: a damaged block leaves the mail as it was.
        std::vector<SavedId> received;
        ps.Xfer("mReceivedEmails", received, false);
        PersistState::StringSet read;
        ps.Xfer("mReadEmails", read);
        if(!ps.GetBinaryReader()->OK())
        {
            return;
        }
        mReceivedEmails.clear();
        for(SavedId& saved : received)
        {
            // Going through ReceiveEmail drops ids that appear twice in the saved list.
            ReceiveEmail(saved.id);
        }
        mReadEmails.clear();
        mReadEmails.insert(read.begin(), read.end());
        // Keeps the index inside a list that may now be shorter; an empty list gives -1, meaning
        // no mail selected.
        mCurrentIndex = std::min(mCurrentIndex, static_cast<int>(mReceivedEmails.size()) - 1);
        // Hides rows beyond the loaded list at once. The remaining rows are refilled when the list
        // is next shown.
        for(size_t i = mReceivedEmails.size(); i < mListRows.size(); ++i)
        {
            mListRows[i]->GetOwner()->SetActive(false);
        }
    }
    else if(ps.GetBinaryWriter() != nullptr)
    {
        std::vector<SavedId> received;
        for(const std::string& id : mReceivedEmails)
        {
            received.push_back({ id });
        }
        ps.Xfer("mReceivedEmails", received, false);
        PersistState::StringSet read(mReadEmails.begin(), mReadEmails.end());
        ps.Xfer("mReadEmails", read);
    }
}
