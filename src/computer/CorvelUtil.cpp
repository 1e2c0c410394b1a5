/*
 * Builds widgets that several of the computer's screens share, and answers a few questions about
 * game state for them. The factories create a widget under the given parent and set its fonts,
 * textures and layout. Frames come from two file-level nine-slice records and texts from a table
 * of localizers; both are filled on first use and kept until ForgetSharedAssets resets them, after
 * which the getters load again. The rest reads the progress flags and the action manager to store
 * the zodiac count, hide the computer or tell whether the pointer is held back.
 */
#include "CorvelUtil.h"

#include <memory>

#include "ActionManager.h"
#include "AssetManager.h"
#include "Corvel.h"
#include "CorvelButton.h"
#include "Font.h"
#include "GameProgress.h"
#include "Kelvane.h"
#include "Localizer.h"
#include "RQ3UI.h"
#include "ReportManager.h"
#include "RectTransform.h"
#include "Texture.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UINineSlice.h"
#include "UIUtil.h"

// The fourth value is alpha out of 255: 128 darkens what lies behind by about half, 96 by about 38
// percent.
const Color32 CorvelUtil::TransBgColor(0, 0, 0, 128);
const Color32 CorvelUtil::VeryTransBgColor(0, 0, 0, 96);

// GetCurrentLSRStep passes these strings to GetFlag as they stand, so a respelled entry would
// count a different flag without any error. The order has no effect on the count.
const char* const CorvelUtil::kZodiacFlags[CorvelUtil::kZodiacFlagCount] = {
    "Aquarius", "Pisces", "Aries", "Taurus", "Gemini", "Cancer", "Leo",
    "Virgo", "Libra", "Scorpio", "Ophiuchus", "Sagittarius", "Capricorn"
};

namespace
{
    // The cast is unchecked, so pass only actors whose transform is a RectTransform.
    RectTransform* RectOf(Actor* actor)
    {
        return static_cast<RectTransform*>(actor->GetTransform());
    }

    // Six names fill eight slots of the frame: side serves both left and right, top serves both
    // top and bottom.
    struct BoxTextures
    {
        const char* topLeft;
        const char* topRight;
        const char* bottomRight;
        const char* bottomLeft;
        const char* side;
        const char* top;
    };

    const BoxTextures kGrayTextures = { "S_BOX_CORNER_TL.BMP", "S_BOX_CORNER_TR.BMP", "S_BOX_CORNER_BR.BMP",
                                        "S_BOX_CORNER_BL.BMP", "S_BOX_SIDE.BMP", "S_BOX_TOP.BMP" };
    const BoxTextures kGoldTextures = { "S_BOX_CORNER_TL_L.BMP", "S_BOX_CORNER_TR_L.BMP", "S_BOX_CORNER_BR_L.BMP",
                                        "S_BOX_CORNER_BL_L.BMP", "S_BOX_SIDE_L.BMP", "S_BOX_TOP_L.BMP" };

    // The getters hand these out by reference, so a field changed by one caller stays changed for
    // the next.
    UINineSliceParams sGrayParams;
    UINineSliceParams sGoldParams;

    UINineSliceParams& GetBoxParams(UINineSliceParams& params, const BoxTextures& names, const Color32& centerColor)
    {
        // topTexture doubles as the "already loaded" mark. It is the last texture assigned, and if
        // its load gives null the whole block runs again on the next call.
        if(params.topTexture == nullptr)
        {
            params.topLeftTexture = gAssetManager.LoadTexture(names.topLeft, AssetScope::Global);
            params.topRightTexture = gAssetManager.LoadTexture(names.topRight, AssetScope::Global);
            params.bottomRightTexture = gAssetManager.LoadTexture(names.bottomRight, AssetScope::Global);
            params.bottomLeftTexture = gAssetManager.LoadTexture(names.bottomLeft, AssetScope::Global);
            params.leftTexture = gAssetManager.LoadTexture(names.side, AssetScope::Global);
            params.rightTexture = params.leftTexture;
            params.bottomTexture = gAssetManager.LoadTexture(names.top, AssetScope::Global);
            params.topTexture = params.bottomTexture;
            params.topLeftColor = Color32::Clear;
            params.topRightColor = Color32::Clear;
            params.bottomRightColor = Color32::Clear;
            params.bottomLeftColor = Color32::Clear;
            params.leftColor = Color32::White;
            params.rightColor = Color32::White;
            params.bottomColor = Color32::White;
            params.topColor = Color32::White;
            params.borderSize = 0;
        }
        // Set on every call, outside the block above, because the previous caller may have left
        // another centre. After a call with alpha 128, one with alpha 96 turns the same record to
        // 96 without loading a texture.
        params.centerTexture = nullptr;
        params.centerColor = centerColor;
        return params;
    }

    // The values index both kSectionNames and sLocalizers, so a new section goes before
    // kSectionCount and its name at the same position in the list. For example, kTranslate is 4
    // and picks "Translate Screen". A name forgotten at the end would compile and leave a null
    // pointer.
    enum LocalizerSection
    {
        kMainScreen,
        kSearch,
        kEmail,
        kAnalyze,
        kTranslate,
        kAddData,
        kMakeId,
        kSuspects,
        kSectionCount
    };

    const char* const kSectionNames[kSectionCount] = {
        "Main Screen", "Search Screen", "EMail Screen", "Analyze Screen",
        "Translate Screen", "AddData Screen", "MakeID Screen", "Suspects Screen"
    };

    std::unique_ptr<Localizer> sLocalizers[kSectionCount];

    // The table keeps ownership; the returned reference is good only until ForgetSharedAssets.
    const Localizer& GetLocalizer(LocalizerSection section)
    {
        if(sLocalizers[section] == nullptr)
        {
            sLocalizers[section] = std::make_unique<Localizer>("CORVEL.TXT", kSectionNames[section]);
        }
        return *sLocalizers[section];
    }
}

CorvelButton* CorvelUtil::CreateBigButton(Actor* parent)
{
    CorvelButton* button = new CorvelButton(parent);
    button->SetFont("CVL_TEXT_18.FON", "CVL_TEXT_18_UL.FON");
    return button;
}

CorvelButton* CorvelUtil::CreateSmallButton(Actor* parent)
{
    CorvelButton* button = new CorvelButton(parent);
    button->SetFont("CVL_PDN_10_L.FON", "CVL_PDN_10_UL.FON");
    RectOf(button)->SetSizeDelta(80.0f, 13.0f);
    return button;
}

void CorvelUtil::CreateMainMenuButton(Actor* parent, const std::function<void()>& onPress)
{
    CorvelButton* button = new CorvelButton("MainMenuButton", parent);
    button->SetFont(gAssetManager.LoadFont("CVL_TEXT_18.FON", AssetScope::Global), nullptr);
    button->SetText(GetMainScreenLocalizer().GetText("HomeButton"));
    RectOf(button)->SetSizeDeltaX(94.0f);
    button->mPressCallback = onPress;
    button->mPressSound = gAssetManager.LoadAudio("CVLEXIT.WAV", AssetScope::Global);
    // Pivot and anchor are both the bottom-right corner, so the offset below moves the button's
    // own corner 10 left and 10 up. In a parent 640 wide, the button would span x 536 to 630.
    RectOf(button)->SetPivot(1.0f, 0.0f);
    RectOf(button)->SetAnchor(Vector2(1.0f, 0.0f));
    RectOf(button)->SetAnchoredPosition(-10.0f, 10.0f);
}

UIButton* CorvelUtil::CreateCloseWindowButton(Actor* parent, const std::function<void()>& onClose)
{
    UIButton* button = UI::CreateWidgetActor<UIButton>("CloseButton", parent);
    button->GetRectTransform()->SetAnchor(AnchorPreset::TopLeft, true);
    button->GetRectTransform()->SetAnchoredPosition(2.0f, -2.0f);
    button->SetUpTexture(gAssetManager.LoadTexture("CLOSEWIN_UP.BMP", AssetScope::Global), Color32::White);
    button->SetDownTexture(gAssetManager.LoadTexture("CLOSEWIN_DOWN.BMP", AssetScope::Global), Color32::White);
    button->SetHoverTexture(gAssetManager.LoadTexture("CLOSEWIN_HOVER.BMP", AssetScope::Global), Color32::White);
    // The press comes long after this call, when the object behind the onClose reference may be
    // gone, so the lambda keeps its own copy.
    std::function<void()> callback = onClose;
    button->SetPressCallback([callback](UIButton*) {
        // Calling an empty std::function throws; with this test a button made without a callback
        // simply does nothing.
        if(callback)
        {
            callback();
        }
    });
    return button;
}

Actor* CorvelUtil::CreateBackground(Actor* parent)
{
    UIImage* image = UI::CreateWidgetActor<UIImage>("", parent);
    image->SetTexture(gAssetManager.LoadTexture("S_BKGND.BMP", AssetScope::Global), true);
    image->SetReceivesInput(true);
    return image->GetOwner();
}

CorvelUtil::FilePreviewWindow CorvelUtil::CreateFilePreviewWindow(Actor* parent)
{
    FilePreviewWindow result;
    // The gray record is passed on at once, before another call can change its centre colour.
    UINineSlice* box = UI::CreateWidgetActor<UINineSlice>("FilePreviewWindow", parent, GetGrayBoxParams(TransBgColor));
    box->GetRectTransform()->SetSizeDelta(153.0f, 167.0f);
    result.window = box->GetOwner();

    UIImage* divider = UI::CreateWidgetActor<UIImage>("Divider", result.window);
    divider->SetTexture(gAssetManager.LoadTexture("S_BOX_TOP.BMP", AssetScope::Global), true);
    divider->GetRectTransform()->SetAnchor(AnchorPreset::TopStretch, true);
    divider->GetRectTransform()->SetAnchoredPosition(0.0f, -17.0f);
    // With a stretched anchor the width is relative to the parent's, so 0 makes the line as wide
    // as the window.
    divider->GetRectTransform()->SetSizeDeltaX(0.0f);

    result.header = UI::CreateWidgetActor<UILabel>("HeaderLabel", result.window);
    result.header->SetFont(gAssetManager.LoadFont("CVL_TEXT_14.FON", AssetScope::Global));
    result.header->SetText("");
    result.header->SetMask(true);
    result.header->SetHorizontalAlignment(HorizontalAlignment::Right);
    result.header->SetVerticalAlignment(VerticalAlignment::Top);
    result.header->GetRectTransform()->SetAnchor(AnchorPreset::TopRight, true);
    // The label starts 3 below the top and is 14 high, so it ends at 17, where the divider lies.
    // Change these numbers together.
    result.header->GetRectTransform()->SetAnchoredPosition(-8.0f, -3.0f);
    result.header->GetRectTransform()->SetSizeDeltaY(14.0f);

    result.image = UI::CreateWidgetActor<UIImage>("Image", result.window);
    result.image->GetRectTransform()->SetAnchoredPosition(0.0f, -8.0f);
    result.image->GetRectTransform()->SetSizeDelta(94.0f, 94.0f);
    return result;
}

UINineSliceParams& CorvelUtil::GetGrayBoxParams(const Color32& centerColor)
{
    return GetBoxParams(sGrayParams, kGrayTextures, centerColor);
}

UINineSliceParams& CorvelUtil::GetGoldBoxParams(const Color32& centerColor)
{
    return GetBoxParams(sGoldParams, kGoldTextures, centerColor);
}

const Localizer& CorvelUtil::GetMainScreenLocalizer() { return GetLocalizer(kMainScreen); }
const Localizer& CorvelUtil::GetSearchLocalizer() { return GetLocalizer(kSearch); }
const Localizer& CorvelUtil::GetEmailLocalizer() { return GetLocalizer(kEmail); }
const Localizer& CorvelUtil::GetAnalyzeLocalizer() { return GetLocalizer(kAnalyze); }
const Localizer& CorvelUtil::GetTranslateLocalizer() { return GetLocalizer(kTranslate); }
const Localizer& CorvelUtil::GetAddDataLocalizer() { return GetLocalizer(kAddData); }
const Localizer& CorvelUtil::GetMakeIdLocalizer() { return GetLocalizer(kMakeId); }
const Localizer& CorvelUtil::GetSuspectsLocalizer() { return GetLocalizer(kSuspects); }

void CorvelUtil::ForgetSharedAssets()
{
    // A fresh record has no topTexture, which is what makes GetBoxParams load again. The records
    // are overwritten in place, so references to them stay valid.
    sGrayParams = UINineSliceParams();
    sGoldParams = UINineSliceParams();
    for(std::unique_ptr<Localizer>& localizer : sLocalizers)
    {
        // This destroys the localizer, so a reference obtained earlier from one of the getters
        // must not be used afterwards.
        localizer.reset();
    }
}

// Counts set flags wherever they stand in the list: with only Aquarius, Aries and Leo set the
// result is 3, not the position of the last one.
int CorvelUtil::GetCurrentLSRStep()
{
    int count = 0;
    for(const char* flag : kZodiacFlags)
    {
        if(gGameProgress.GetFlag(flag))
        {
            ++count;
        }
    }
    return count;
}

// The variable is a snapshot and does not follow the flags, so call this again after one changes.
void CorvelUtil::UpdateLSRState()
{
    gGameProgress.SetGameVariable("LSRState", GetCurrentLSRStep());
}

void CorvelUtil::CheckForceExitCorvel307A()
{
    // This only asks whether the action would be allowed now; it does not play it. When the answer
    // is no, the computer stays open.
    if(gActionManager.IsActionAllowed("SCENE", "ENTER", "END_TIME_BLOCK"))
    {
        gRQ3UI.GetCorvel()->Hide();
    }
}

bool CorvelUtil::IsPointerHeldBack()
{
    // With no action playing the result is false and Kelvane is not consulted. During an action
    // the pointer is held back unless an instance exists and lets UI input through.
    return gActionManager.IsActionPlaying() &&
           !(Kelvane::sInstance != nullptr && Kelvane::sInstance->GetUIInputDuringActions());
}

void CorvelUtil::LogDebug(const std::string& text)
{
    // A static local is initialised once, on the first call, so the stream is set up before its
    // first message and its content and output are not added again later.
    static const bool ready = [] {
        gReportManager.AddStreamContent("Computer", ReportStream::kContentText);
        gReportManager.AddStreamOutput("Computer", ReportStream::kOutputConsole);
        return true;
    }();
    (void)ready;
    gReportManager.Log("Computer", text);
}
