/*
 * Runs one reusable message box that can hold text, a picture, a progress bar, a line of input and
 * three sets of buttons. The constructor makes the widgets once; later calls only fill, resize and
 * switch them. A caller composes the box, starting from ResetToDefaults to drop the last message's
 * layout, and then calls one of the Show methods. Order matters: SetText sets the window's height,
 * SetImage adds to it, and ShowTextInput lays itself out from the finished size. OnUpdate moves
 * the bar and turns the Return key into an answer.
 */
#include "CorvelPopup.h"

#include <algorithm>
#include <cmath>

#include "AssetManager.h"
#include "Color32.h"
#include "CorvelButton.h"
#include "CorvelUtil.h"
#include "Font.h"
#include "InputManager.h"
#include "Localizer.h"
#include "RectTransform.h"
#include "Texture.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UINineSlice.h"
#include "UITextInput.h"
#include "UIUtil.h"

namespace
{
    RectTransform* RectOf(Actor* actor)
    {
        return static_cast<RectTransform*>(actor->GetTransform());
    }

    constexpr int kReturnScancode = 40;
    constexpr float kWindowWidth = 250.0f;
    constexpr float kWindowHeight = 172.0f;
    // The screens' bottom buttons (Desk, Analyze ...) lie within this many pixels of the
    // screen's bottom edge.
    constexpr float kBottomButtonStrip = 36.0f;
    // The progress bar: in from the window's edges, and its height.
    constexpr float kProgressInset = 10.0f;
    constexpr float kProgressHeight = 6.0f;
}

// Builds the box and leaves it hidden. The parent may be null; PlaceWindow then has no screen to
// measure against and leaves the window where it was asked to be.
CorvelPopup::CorvelPopup(Actor* parent) : Actor("Corvel Popup", TransformType::RectTransform)
{
    if(parent != nullptr)
    {
        GetTransform()->SetParent(parent->GetTransform());
    }
    UI::AddCanvas(this, 4, Color32(0, 0, 0, 1));

    UINineSlice* window = UI::CreateWidgetActor<UINineSlice>("Window", this, CorvelUtil::GetGrayBoxParams(Color32::Black));
    mWindow = window->GetOwner();
    RectOf(mWindow)->SetSizeDelta(kWindowWidth, kWindowHeight);
    RectOf(mWindow)->SetAnchor(AnchorPreset::Center, true);

    Font* font = gAssetManager.LoadFont("CVL_TEXT_14.FON", AssetScope::Global);
    mMessage = UI::CreateWidgetActor<UILabel>("Message", mWindow);
    mMessage->SetFont(font);
    mMessage->SetHorizontalAlignment(HorizontalAlignment::Left);
    mMessage->SetVerticalAlignment(VerticalAlignment::Top);
    mMessage->SetHorizontalOverflow(HorizontalOverflow::Wrap);
    mMessage->GetRectTransform()->SetAnchor(AnchorPreset::CenterStretch, true);
    // Stretched over the window but 15 px smaller each way, the message keeps 7.5 px free at each
    // edge and follows the window's size.
    mMessage->GetRectTransform()->SetSizeDelta(-15.0f, -15.0f);

    mImage = UI::CreateWidgetActor<UIImage>("Image", mWindow);
    mImage->SetTexture(&Texture::White, true);
    mImage->GetRectTransform()->SetAnchor(AnchorPreset::TopLeft, true);
    mImage->GetRectTransform()->SetAnchoredPosition(10.0f, -10.0f);

    mProgressBar = UI::CreateWidgetActor<UIImage>("Progress", mWindow);
    mProgressBar->SetTexture(&Texture::White, false);
    mProgressBar->SetColor(Color32(90, 235, 110));
    mProgressBar->GetRectTransform()->SetAnchor(AnchorPreset::BottomLeft, true);
    mProgressBar->GetRectTransform()->SetAnchoredPosition(kProgressInset, kProgressInset);
    mProgressBar->SetEnabled(false);

    mTextInput = UI::CreateWidgetActor<UITextInput>("TextInput", mWindow);
    mTextInput->SetFont(font);
    // A click does not give the field the keyboard; ShowTextInput does, and Hide takes it away.
    mTextInput->SetFocusOnClick(false);
    mTextInput->GetTextInput()->SetMaxLength(8);
    mTextInput->SetCaretBlinkInterval(0.5f);
    UIImage* caret = UI::CreateWidgetActor<UIImage>("Caret", mTextInput->GetOwner());
    caret->SetTexture(&Texture::White, false);
    caret->SetColor(Color32(198, 170, 41));
    caret->GetRectTransform()->SetAnchor(AnchorPreset::LeftStretch, false);
    caret->GetRectTransform()->SetPivot(0.0f, 0.0f);
    caret->GetRectTransform()->SetSizeDelta(2.0f, 0.0f);
    caret->GetRectTransform()->SetAnchoredPosition(0.0f, 0.0f);
    mTextInput->SetCaret(caret);

    // The first member points at the class member to fill, so that one loop can create all the
    // buttons alike.
    struct ButtonLayout
    {
        CorvelButton** button;
        const char* name;
        const char* key;
        float width;
        float x;
        bool hides;
    };
    // Yes and No stand 96 px apart at a width of 80, which leaves 16 between them; the row of
    // three stands 70 apart at a width of 60, which leaves 10.
    const ButtonLayout layouts[] = {
        { &mOKButton, "OKButton", "OKButton", 80.0f, 0.0f, true },
        { &mYesButton, "YesButton", "YesButton", 80.0f, -48.0f, true },
        { &mNoButton, "NoButton", "NoButton", 80.0f, 48.0f, true },
        { &mLeftButton, "LeftButton", "French", 60.0f, -70.0f, false },
        { &mCenterButton, "CenterButton", "English", 60.0f, 0.0f, false },
        { &mRightButton, "RightButton", "Latin", 60.0f, 70.0f, false },
    };
    for(const ButtonLayout& entry : layouts)
    {
        CorvelButton* button = new CorvelButton(entry.name, mWindow);
        button->SetFont(gAssetManager.LoadFont("CVL_PDN_10_L.FON", AssetScope::Global), nullptr);
        button->SetText(CorvelUtil::GetAnalyzeLocalizer().GetText(entry.key));
        RectOf(button)->SetAnchor(AnchorPreset::Bottom, true);
        RectOf(button)->SetSizeDelta(entry.width, 13.0f);
        RectOf(button)->SetAnchoredPosition(entry.x, 8.0f);
        // These presses are defaults. ShowOneButton and ShowTwoButton replace those of OK and Yes,
        // but No keeps this one, so it only closes the box.
        if(entry.hides)
        {
            button->mPressCallback = [this] { Hide(); };
        }
        *entry.button = button;
    }

    SetActive(false);
    mTextInput->Unfocus();
}

CorvelPopup::~CorvelPopup() = default;

// Takes back the size, place, alignment, picture and input of the last message. The message's text
// stays until SetText, and the buttons and progress bar stay until the next Show call.
void CorvelPopup::ResetToDefaults()
{
    mWindowPosition = Vector2::Zero;
    RectOf(mWindow)->SetSizeDelta(kWindowWidth, kWindowHeight);
    PlaceWindow();

    RectTransform* message = mMessage->GetRectTransform();
    message->SetAnchor(AnchorPreset::CenterStretch, true);
    message->SetAnchoredPosition(0.0f, 0.0f);
    message->SetSizeDelta(-15.0f, -15.0f);
    mMessage->SetHorizontalAlignment(HorizontalAlignment::Left);
    mMessage->SetDirty();

    mImage->SetTexture(nullptr, false);
    mImage->SetEnabled(false);

    mTextInput->Clear();
    mTextInput->SetEnabled(false);
    mTextCallback = nullptr;
}

// Stores the wanted position apart from the window's actual one, which PlaceWindow may lift above
// it.
void CorvelPopup::SetWindowPosition(const Vector2& position)
{
    mWindowPosition = position;
    PlaceWindow();
}

void CorvelPopup::SetWindowSize(const Vector2& size)
{
    RectOf(mWindow)->SetSizeDelta(size);
    PlaceWindow();
}

// A text 48 px high makes a window of 84; the buttons take the lowest 21 of the added 36. Any
// earlier height is lost, and since the message wraps at the window's width, a new width has to be
// set before this call.
void CorvelPopup::SetText(const std::string& text)
{
    mMessage->SetText(text);
    RectOf(mWindow)->SetSizeDeltaY(mMessage->GetTextHeight() + 36.0f);
    PlaceWindow();
}

// Puts the window at its wanted position and lifts it if it reaches into the bottom strip. It has
// to run after each change of size or position, as the setters here do.
void CorvelPopup::PlaceWindow()
{
    RectTransform* window = RectOf(mWindow);
    // Back to the wanted place before measuring, since a lift left by an earlier call would
    // distort the box's rectangle.
    window->SetAnchoredPosition(mWindowPosition);
    RectTransform* parent = dynamic_cast<RectTransform*>(GetTransform()->GetParent());
    if(parent == nullptr)
    {
        return;
    }
    // A window centred where its text was meant to go can grow down over those buttons.
    const Rect screen = parent->GetWorldRect(false);
    const Rect box = window->GetWorldRect(false);
    // The first term is the lift needed to clear the strip, the second the room left above. On a
    // screen 480 high, a box at 20 and 172 high needs 16 and has 288, so it rises 16; a box at 5
    // and 470 high needs 31 but has 5, so it rises 5 and stops at the top edge.
    const float raise = std::min(screen.y + kBottomButtonStrip - box.y, screen.y + screen.height - (box.y + box.height));
    if(raise > 0.0f)
    {
        window->SetAnchoredPosition(mWindowPosition + Vector2(0.0f, raise));
    }
}

void CorvelPopup::SetTextAlignment(HorizontalAlignment alignment)
{
    mMessage->SetHorizontalAlignment(alignment);
    mMessage->SetDirty();
}

// Fits the window's width to the picture with 10 px on each side and adds the picture's height to
// the present one: 200 by 100 in a window 84 high gives 220 by 184.5. As the height is added, call
// this once, after SetText.
void CorvelPopup::SetImage(Texture* texture)
{
    mImage->SetEnabled(true);
    mImage->SetTexture(texture, true);
    const Vector2 size = mImage->GetRectTransform()->GetSizeDelta();
    const float height = RectOf(mWindow)->GetSizeDelta().y;
    RectOf(mWindow)->SetSizeDelta(size.x + 20.0f, height + size.y + 0.5f);
    PlaceWindow();

    RectTransform* message = mMessage->GetRectTransform();
    message->SetAnchor(AnchorPreset::TopStretch, true);
    // The picture starts 10 px down, so the text begins 5 px beneath it.
    message->SetAnchoredPosition(0.0f, -15.0f - size.y);
    message->SetSizeDelta(0.0f, -15.0f);
}

// The common start of the Show methods. Zeroing the duration ends a progress run left from an
// earlier message. The text field is not touched here; ResetToDefaults switches it off.
void CorvelPopup::ShowButtons(bool ok, bool yesNo, bool three)
{
    SetActive(true);
    // The Return that brought the box up must not also close it.
    mReturnArmed = false;
    mProgressBar->SetEnabled(false);
    mProgressSeconds = 0.0f;
    mOKButton->SetActive(ok);
    mYesButton->SetActive(yesNo);
    mNoButton->SetActive(yesNo);
    mLeftButton->SetActive(three);
    mCenterButton->SetActive(three);
    mRightButton->SetActive(three);
}

void CorvelPopup::ShowNoButton()
{
    ShowButtons(false, false, false);
}

// ShowNoButton has to come first, because it clears the duration and hides the bar. A duration of
// 0 or less shows no bar, and OnUpdate then skips the division by it. A full bar does not close
// the box; the caller has to.
void CorvelPopup::ShowProgress(float seconds)
{
    ShowNoButton();
    mProgressSeconds = seconds;
    mProgressElapsed = 0.0f;
    mProgressBar->SetEnabled(seconds > 0.0f);
    mProgressBar->GetRectTransform()->SetSizeDelta(0.0f, kProgressHeight);
}

// The box hides before the callback runs, so the callback may show the next message on it; hiding
// afterwards would take that message away at once.
void CorvelPopup::ShowOneButton(const std::function<void()>& callback)
{
    ShowButtons(true, false, false);
    mOKButton->mPressCallback = [this, callback] {
        Hide();
        if(callback)
        {
            callback();
        }
    };
}

void CorvelPopup::ShowTwoButton(const std::function<void()>& yesCallback)
{
    ShowButtons(false, true, false);
    mYesButton->mPressCallback = [this, yesCallback] {
        Hide();
        if(yesCallback)
        {
            yesCallback();
        }
    };
}

// The callback gets 0 for left, 1 for centre and 2 for right. Unlike OK, Yes and No, these buttons
// leave the box open, so closing it is up to the caller.
void CorvelPopup::ShowThreeButton(const std::function<void(int)>& callback)
{
    ShowButtons(false, false, true);
    CorvelButton* buttons[] = { mLeftButton, mCenterButton, mRightButton };
    for(int i = 0; i < 3; ++i)
    {
        buttons[i]->mPressCallback = [callback, i] {
            if(callback)
            {
                callback(i);
            }
        };
    }
}

// Sets the message and the field side by side at half the window's height. In a window 250 wide, a
// text of 100 puts the field at 120 with a width of 115, so it ends 15 px from the right edge.
void CorvelPopup::ShowTextInput(const std::function<void(const std::string&)>& callback)
{
    ShowButtons(false, false, false);
    mTextCallback = callback;

    const Vector2 windowSize = RectOf(mWindow)->GetSizeDelta();
    const float glyphHeight = mMessage->GetFont() != nullptr ? static_cast<float>(mMessage->GetFont()->GetGlyphHeight()) : 0.0f;
    RectTransform* message = mMessage->GetRectTransform();
    message->SetAnchor(Vector2(0.0f, 0.0f));
    message->SetPivot(0.0f, 0.5f);
    message->SetAnchoredPosition(15.0f, windowSize.y / 2.0f);
    message->SetSizeDelta(windowSize.x / 2.0f, glyphHeight);
    // Measured only after the message has its new width, since wrapping there affects how wide the
    // text is.
    const float textWidth = mMessage->GetTextWidth();

    mTextInput->SetEnabled(true);
    RectTransform* input = mTextInput->GetRectTransform();
    input->SetAnchor(Vector2(0.0f, 0.0f));
    input->SetPivot(0.0f, 0.5f);
    input->SetAnchoredPosition(15.0f + textWidth + 5.0f, windowSize.y / 2.0f);
    input->SetSizeDelta(windowSize.x - 20.0f - 15.0f - textWidth, glyphHeight);
    mTextInput->Focus();
}

// Leaves the typed text and the callbacks in place; OnUpdate relies on this when it reads the text
// after hiding.
void CorvelPopup::Hide()
{
    SetActive(false);
    mTextInput->Unfocus();
}

void CorvelPopup::OnUpdate(float deltaTime)
{
    if(mProgressSeconds > 0.0f)
    {
        // Capped at the duration, so the bar stops when full. In a window 250 wide the full length
        // is 230, and after 1 of 4 seconds the bar is 57.5 px, cut to 57.
        mProgressElapsed = std::min(mProgressElapsed + deltaTime, mProgressSeconds);
        const float full = RectOf(mWindow)->GetSizeDelta().x - 2.0f * kProgressInset;
        mProgressBar->GetRectTransform()->SetSizeDelta(std::floor(full * mProgressElapsed / mProgressSeconds), kProgressHeight);
    }
    // While the box is up the keyboard is its own: Return answers OK.
    const bool returnPressed = gInputManager.IsKeyLeadingEdge(kReturnScancode);
    if(mOKButton->IsActive() && mReturnArmed && returnPressed && mOKButton->mPressCallback)
    {
        // A copy: the callback may show the next message on this pop-up.
        std::function<void()> callback = mOKButton->mPressCallback;
        callback();
        // If the callback has shown a new message, going on would arm Return for it and could hand
        // this same press to its text field.
        return;
    }
    // The first update after a Show call only arms the key, so a Return seen in that update does
    // not press OK.
    mReturnArmed = true;
    if(mTextInput->IsEnabled() && returnPressed)
    {
        Hide();
        if(mTextCallback)
        {
            // A copy: the callback may compose the next message on this pop-up.
            std::function<void(const std::string&)> callback = mTextCallback;
            callback(mTextInput->GetTextInput()->GetText());
        }
    }
}
