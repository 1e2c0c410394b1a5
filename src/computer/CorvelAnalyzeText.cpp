#include "CorvelAnalyze.h"

#include "ActionManager.h"
#include "Actor.h"
#include "AssetManager.h"
#include "CorvelAnagramParser.h"
#include "CorvelFiles.h"
#include "CorvelTranslate.h"
#include "CorvelUtil.h"
#include "GameProgress.h"
#include "Localizer.h"
#include "RectTransform.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UINineSlice.h"
#include "UIUtil.h"

// The text analysis: a small window with a text file's name, and for the Arcadia text the
// text itself, its explanation and the anagram parser.

namespace
{
    // The Arcadia text, the one text with an analysis of its own.
    constexpr int kArcadiaFileId = 29;
    // The parser opens once more than this many zodiac signs are solved.
    constexpr int kAnagramLSRStep = 9;

    std::string ArcadiaText()
    {
        return CorvelUtil::GetAnalyzeLocalizer().GetText(gGameProgress.GetFlag("ArcadiaComplete") ? "ArcadiaText" : "ArcadiaText2");
    }
}

void CorvelAnalyze::AnalyzeText_Init()
{
    UINineSlice* box = UI::CreateWidgetActor<UINineSlice>("AnalyzeTextWindow", mWindow,
                                                          CorvelUtil::GetGrayBoxParams(CorvelUtil::TransBgColor));
    box->GetRectTransform()->SetSizeDelta(300.0f, 104.0f);
    mAnalyzeTextWindow = box->GetOwner();

    UIImage* divider = UI::CreateWidgetActor<UIImage>("Divider", mAnalyzeTextWindow);
    divider->SetTexture(gAssetManager.LoadTexture("S_BOX_TOP.BMP", AssetScope::Global), true);
    divider->GetRectTransform()->SetAnchor(AnchorPreset::TopStretch, true);
    divider->GetRectTransform()->SetAnchoredPosition(0.0f, -17.0f);
    divider->GetRectTransform()->SetSizeDeltaX(0.0f);

    Font* font = gAssetManager.LoadFont("CVL_TEXT_14.FON", AssetScope::Global);
    mAnalyzeTextFileNameLabel = UI::CreateWidgetActor<UILabel>("FileNameLabel", mAnalyzeTextWindow);
    mAnalyzeTextFileNameLabel->SetFont(font);
    mAnalyzeTextFileNameLabel->SetHorizontalAlignment(HorizontalAlignment::Right);
    mAnalyzeTextFileNameLabel->SetVerticalAlignment(VerticalAlignment::Top);
    mAnalyzeTextFileNameLabel->SetMask(true);
    mAnalyzeTextFileNameLabel->GetRectTransform()->SetAnchor(AnchorPreset::TopRight, true);
    mAnalyzeTextFileNameLabel->GetRectTransform()->SetAnchoredPosition(-8.0f, -3.0f);
    mAnalyzeTextFileNameLabel->GetRectTransform()->SetSizeDeltaY(14.0f);

    mAnalyzeTextLabel = UI::CreateWidgetActor<UILabel>("TextLabel", mAnalyzeTextWindow);
    mAnalyzeTextLabel->SetFont(font);
    mAnalyzeTextLabel->SetHorizontalAlignment(HorizontalAlignment::Center);
    mAnalyzeTextLabel->SetVerticalAlignment(VerticalAlignment::Center);
    mAnalyzeTextLabel->GetRectTransform()->SetAnchor(AnchorPreset::TopStretch, true);
    mAnalyzeTextLabel->GetRectTransform()->SetAnchoredPosition(0.0f, -17.0f);
    mAnalyzeTextLabel->GetRectTransform()->SetSizeDeltaY(88.0f);

    mAnagramParser = new CorvelAnagramParser(mWindow);
}

void CorvelAnalyze::AnalyzeText_EnterState()
{
    mAnalyzeTextWindow->SetActive(true);
    mAnalyzeTextFileNameLabel->SetText(CorvelUtil::GetAddDataLocalizer().GetText("ScanItem" + std::to_string(mAnalyzeFileId + 1)));
    mMenuBar.SetDropdownEnabled(mTextMenuIndex, true);
    mMenuBar.SetDropdownEnabled(mGraphicMenuIndex, false);
    mMenuBar.SetDropdownEnabled(mMapMenuIndex, false);
    if(mAnalyzeFileId == kArcadiaFileId)
    {
        mAnalyzeTextLabel->SetText(ArcadiaText());
        mMenuBar.SetDropdownChoiceEnabled(mTextMenuIndex, mExtractAnomaliesIndex, false);
        mMenuBar.SetDropdownChoiceEnabled(mTextMenuIndex, mTranslateIndex, true);
        mMenuBar.SetDropdownChoiceEnabled(mTextMenuIndex, mAnagramParserIndex, true);
        mMenuBar.SetDropdownChoiceEnabled(mTextMenuIndex, mAnalyzeTextIndex, false);
    }
}

void CorvelAnalyze::AnalyzeText_ExitState()
{
    if(mAnagramParser != nullptr)
    {
        mAnagramParser->Hide();
    }
}

void CorvelAnalyze::AnalyzeText_OnAnalyzeButtonPressed()
{
    if(mAnalyzeFileId == kArcadiaFileId)
    {
        ShowAnalyzeMessage("ArcadiaAnalysis", Vector2(0.0f, 0.0f), HorizontalAlignment::Left, false);
    }
}

void CorvelAnalyze::AnalyzeText_OnTranslateButtonPressed()
{
    Hide();
    if(mCorvelTranslate != nullptr)
    {
        mCorvelTranslate->Show(mAnalyzeFileId);
    }
}

void CorvelAnalyze::AnalyzeText_OnAnagramParserPressed()
{
    if(mAnalyzeFileId == kArcadiaFileId && CorvelUtil::GetCurrentLSRStep() > kAnagramLSRStep)
    {
        mAnalyzeTextWindow->SetActive(false);
        Actor* window = mAnalyzeTextWindow;
        mAnagramParser->Show(ArcadiaText(), [window] { window->SetActive(true); });
        gGameProgress.mGameFlags.Set("StartArcadiaAnagram");
        return;
    }
    gActionManager.ExecuteSheepAction("wait StartDialogue(\"02O3H2Z951\", 1)", nullptr);
}
