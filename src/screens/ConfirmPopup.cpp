/*
 * Asks a yes/no question in a framed box and hands the answer to a callback. The constructor reads
 * the look from a table, builds the frame, label and buttons once and leaves the box switched off.
 * Show fills in the message, fits the height, pushes the modal layer and keeps the callback. A
 * button press, or a key that OnUpdate passes to a button, ends in Answer, which closes the box
 * before it calls back.
 */
#include "ConfirmPopup.h"

#include <algorithm>
#include <map>
#include <memory>

#include <SDL.h>

#include "AssetManager.h"
#include "IniParser.h"
#include "InputManager.h"
#include "LayerManager.h"
#include "RQ3UI.h"
#include "RectTransform.h"
#include "ReportManager.h"
#include "ScreenAssets.h"
#include "StringUtil.h"
#include "TextAsset.h"
#include "UIButton.h"
#include "UILabel.h"
#include "UINineSlice.h"
#include "UIUtil.h"

namespace
{
    // The look of the box as "MSGBOX.TXT" gives it; what it lacks keeps these defaults.
    struct BoxLook
    {
        std::string font;
        // File names by upper-case key, such as YESSPRITEUP. Sprite looks them up by exact
        // spelling, so keys asked for in code must be upper case too.
        std::map<std::string, std::string> sprites;
        Color32 centerColor = Color32::White;
        Vector2 minSize;
        Vector2 textOffset;
        // The table was there: without it there is no box to show.
        bool found = false;
    };

    // Key = value pairs up to the first section header; the last of a key wins.
    BoxLook ReadLook()
    {
        BoxLook look;
        std::unique_ptr<TextAsset> text(gAssetManager.LoadText("MSGBOX.TXT", AssetScope::Manual));
        if(text == nullptr)
        {
            std::printf("Screen asset MSGBOX.TXT is missing.\n");
            return look;
        }
        look.found = true;
        // Gathered first under upper-case keys, so case does not matter and each key is handled
        // once, with its last value.
        std::map<std::string, IniKeyValue> pairs;
        IniParser parser(text->GetText(), IniParser::LengthBeforeFirstHeader(text->GetText(), text->GetTextLength()));
        while(parser.ReadLine())
        {
            while(parser.ReadKeyValuePair())
            {
                const IniKeyValue& pair = parser.mCurrentKeyValue;
                // A line starting with a semicolon is a comment and sets nothing.
                if(!pair.key.empty() && pair.key[0] != ';')
                {
                    pairs[StringUtil::ToUpperCopy(pair.key)] = pair;
                }
            }
        }
        for(const auto& [key, pair] : pairs)
        {
            if(key == "FONT")
            {
                look.font = pair.value;
            }
            else if(key == "BACKGROUNDCOLOR")
            {
                const Vector3 rgb = pair.GetValueAsVector3();
                // Channels are whole numbers from 0 to 255: fractions are cut off, 300 becomes 255
                // and -5 becomes 0. The centre is made fully opaque.
                auto channel = [](float value) { return std::clamp(static_cast<int>(value), 0, 255); };
                look.centerColor = Color32(channel(rgb.x), channel(rgb.y), channel(rgb.z), 255);
            }
            else if(key == "MINSIZE")
            {
                look.minSize = pair.GetValueAsVector2();
            }
            else if(key == "TEXTOFFSET")
            {
                look.textOffset = pair.GetValueAsVector2();
            }
            else if(StringUtil::EndsWithIgnoreCase(key, "SPRITE") || StringUtil::EndsWithIgnoreCase(key, "SPRITEUP") ||
                    StringUtil::EndsWithIgnoreCase(key, "SPRITEDOWN") || StringUtil::EndsWithIgnoreCase(key, "SPRITEHOV"))
            {
                // Kept whatever its prefix; the constructor and CreateButton decide which of these
                // names are used.
                look.sprites[key] = pair.value;
            }
        }
        return look;
    }

    Texture* Sprite(const BoxLook& look, const char* key)
    {
        auto found = look.sprites.find(key);
        // A key the table lacks gives null, so callers must be ready for a missing texture.
        return found != look.sprites.end() ? ScreenAssets::LoadTexture(found->second) : nullptr;
    }

    UIButton* CreateButton(Actor* parent, const char* name, const BoxLook& look, const char* prefix, float x)
    {
        const std::string key(prefix);
        UIButton* button = UI::CreateWidgetActor<UIButton>(name, parent);
        // Anchored to the box's bottom left, the buttons keep their place at the lower edge when
        // Show changes the height.
        button->GetRectTransform()->SetAnchor(AnchorPreset::BottomLeft, true);
        button->GetRectTransform()->SetAnchoredPosition(x, 15.0f);
        ScreenAssets::SetButtonTextures(button, Sprite(look, (key + "SPRITEUP").c_str()), Sprite(look, (key + "SPRITEDOWN").c_str()),
                                        Sprite(look, (key + "SPRITEHOV").c_str()), nullptr);
        return button;
    }
}

ConfirmPopup::ConfirmPopup() : Actor("ConfirmPopup", TransformType::RectTransform), mLayer("ModalMessageLayer")
{
    mLayer.OverrideAudioState(true);
    UI::AddCanvas(this, 40, Color32(0, 0, 0, 128));

    const BoxLook look = ReadLook();
    UINineSliceParams params;
    params.centerColor = look.centerColor;
    params.topLeftTexture = Sprite(look, "ULCORNERSPRITE");
    params.topRightTexture = Sprite(look, "URCORNERSPRITE");
    params.bottomLeftTexture = Sprite(look, "LLCORNERSPRITE");
    params.bottomRightTexture = Sprite(look, "LRCORNERSPRITE");
    // The table has one sprite for both upright sides and one for both level edges, so each pair
    // shares a texture.
    params.leftTexture = Sprite(look, "VERTSPRITE");
    params.rightTexture = params.leftTexture;
    params.topTexture = Sprite(look, "HORIZSPRITE");
    params.bottomTexture = params.topTexture;
    ScreenAssets::HideMissingFramePieces(params);
    // Without the table the box is still built, so the getters have something to return, but Show
    // will not bring it up.
    mHasLayout = look.found;

    Actor* boxActor = new Actor("Box", TransformType::RectTransform);
    boxActor->GetTransform()->SetParent(GetTransform());
    mBox = boxActor->AddComponent<UINineSlice>(params);
    mBoxRect = mBox->GetRectTransform();
    // The width stays as set here, while Show replaces the height for each message.
    mBoxRect->SetSizeDelta(look.minSize);
    mTextMargin = look.textOffset.y;

    mMessageLabel = UI::CreateWidgetActor<UILabel>("Message", mBox->GetOwner());
    if(!look.font.empty())
    {
        mMessageLabel->SetFont(ScreenAssets::LoadFont(look.font));
    }
    mMessageLabel->SetHorizontalAlignment(HorizontalAlignment::Left);
    mMessageLabel->SetVerticalAlignment(VerticalAlignment::Top);
    mMessageLabel->SetHorizontalOverflow(HorizontalOverflow::Wrap);
    mMessageLabel->SetVerticalOverflow(VerticalOverflow::Overflow);
    RectTransform* labelRect = mMessageLabel->GetRectTransform();
    labelRect->SetAnchor(AnchorPreset::TopLeft, true);
    // The offset counts downward in the table and anchored positions count upward, hence the sign.
    labelRect->SetAnchoredPosition(look.textOffset.x, -look.textOffset.y);
    // The margin is taken off both sides: a box 300 wide with an offset of 20 leaves 260 for the
    // text. This width is where lines wrap, so it decides the text height Show measures.
    labelRect->SetSizeDeltaX(look.minSize.x - 2.0f * look.textOffset.x);

    mYesButton = CreateButton(mBox->GetOwner(), "YesButton", look, "YES", 43.0f);
    mYesButton->SetPressCallback([this](UIButton*) { OnYesButtonPressed(); });
    mNoButton = CreateButton(mBox->GetOwner(), "NoButton", look, "NO", 109.0f);
    mNoButton->SetPressCallback([this](UIButton*) { OnNoButtonPressed(); });

    SetActive(false);
}

ConfirmPopup::~ConfirmPopup()
{
    gRQ3UI.NotifyActorDestruct(this);
}

void ConfirmPopup::Show(const std::string& message, const std::function<void(bool)>& callback)
{
    // What the player is asked or told is kept in the log too; without the box's table it is
    // the only place, and the question is taken as answered no, so the game goes on.
    gReportManager.Log("MessageBox", message);
    if(!mHasLayout)
    {
        if(callback)
        {
            callback(false);
        }
        return;
    }
    mMessageLabel->SetText(message);
    // If another question is still open, its callback is dropped without being called.
    mCallback = callback;
    // Measured after the text is set, or the box would fit the previous message. The margin counts
    // above and below: a text 40 high with a margin of 15 gives 40 + 30 + 50 = 120.
    mBoxRect->SetSizeDeltaY(mMessageLabel->GetTextHeight() + 2.0f * mTextMargin + 50.0f);
    // A key press still running from the last question must not answer this one.
    mYesButton->AnimatePress(0.0f);
    mNoButton->AnimatePress(0.0f);
    // Asked again while up: the layer stays pushed once, so one answer takes it away.
    if(!gLayerManager.IsLayerInStack(&mLayer))
    {
        gLayerManager.PushLayer(&mLayer);
    }
    SetActive(true);
}

void ConfirmPopup::Hide()
{
    // The callback is neither called nor cleared here; the next Show replaces it.
    gLayerManager.PopLayer(&mLayer);
    SetActive(false);
}

void ConfirmPopup::Answer(bool yes)
{
    // Taken out first: each question is answered once, even if the caller asks again.
    std::function<void(bool)> callback = std::move(mCallback);
    // A moved-from function is not sure to be empty, so it is cleared outright.
    mCallback = nullptr;
    // Closed before calling back, because the callback may ask the next question through Show, and
    // hiding afterwards would take that new box away.
    Hide();
    if(callback)
    {
        callback(yes);
    }
}

void ConfirmPopup::OnUpdate(float)
{
    // The keys act through the buttons, so a key and a click share one path to Answer. Return is
    // tested first: if both keys go down in the same frame, the answer is yes.
    if(gInputManager.IsKeyLeadingEdge(SDL_SCANCODE_RETURN))
    {
        mYesButton->AnimatePress(0.25f);
    }
    else if(gInputManager.IsKeyLeadingEdge(SDL_SCANCODE_ESCAPE))
    {
        mNoButton->AnimatePress(0.25f);
    }
}
