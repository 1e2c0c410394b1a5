/*
 * Types a text out on a timer and then closes itself through its own OK button. Show stores the
 * text and callback, arms mKeyTimer and takes a manual action; OnUpdate counts the timer down and,
 * at expiry, either reveals one more character or presses OK. A timer at or below zero means idle,
 * so nothing happens before the first Show or after the press. Closing by OK, Hide or destruction
 * goes through ReleaseManualAction, where mHoldsManualAction keeps starts and finishes paired.
 */
#include "CorvelFakeInputPopup.h"

#include <chrono>
#include <random>

#include "ActionManager.h"
#include "AssetManager.h"
#include "AudioManager.h"
#include "Color32.h"
#include "CorvelButton.h"
#include "CorvelUtil.h"
#include "Localizer.h"
#include "RectTransform.h"
#include "UIButton.h"
#include "UICanvas.h"
#include "UILabel.h"
#include "UINineSlice.h"
#include "UIUtil.h"

namespace
{
    namespace Random
    {
        // Seeded from the clock once; minstd turns a seed of 0 into 1.
        std::minstd_rand generator(static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()) % 2147483647u);
    }

    RectTransform* RectOf(Actor* actor)
    {
        return static_cast<RectTransform*>(actor->GetTransform());
    }

    void PlaySound(const std::string& name)
    {
        Audio* audio = gAssetManager.LoadAudio(name, AssetScope::Scene);
        if(audio != nullptr)
        {
            gAudioManager.PlaySFX(audio, nullptr);
        }
    }
}

CorvelFakeInputPopup::CorvelFakeInputPopup(Actor* parent, const std::string& name) : Actor(name, TransformType::RectTransform)
{
    if(parent != nullptr)
    {
        GetTransform()->SetParent(parent->GetTransform());
    }
    RectOf(this)->SetSizeDelta(241.0f, 105.0f);
    AddComponent<UICanvas>(2);

    UINineSlice* box = UI::CreateWidgetActor<UINineSlice>("Box", this, CorvelUtil::GetGrayBoxParams(Color32::Black));
    box->GetRectTransform()->SetAnchor(AnchorPreset::CenterStretch, true);
    box->GetRectTransform()->SetSizeDelta(0.0f, 0.0f);

    Font* font = gAssetManager.LoadFont("CVL_TEXT_14.FON", AssetScope::Global);
    struct LabelLayout
    {
        // Address of the member that the loop below fills with the new label.
        UILabel** label;
        const char* name;
        float y;
        float height;
    };
    const LabelLayout layouts[] = {
        { &mHeaderLabel, "HeaderLabel", -12.5f, 42.0f },
        { &mPromptLabel, "PromptLabel", -34.5f, 42.0f },
        { &mInputLabel, "InputLabel", -56.5f, 16.0f },
    };
    for(const LabelLayout& entry : layouts)
    {
        UILabel* label = UI::CreateWidgetActor<UILabel>(entry.name, this);
        label->SetFont(font);
        label->SetText("");
        label->SetVerticalAlignment(VerticalAlignment::Top);
        label->GetRectTransform()->SetAnchor(AnchorPreset::TopLeft, true);
        label->GetRectTransform()->SetAnchoredPosition(15.0f, entry.y);
        // With the left offset of 15, a width of 226 reaches the right edge of the 241 wide box.
        label->GetRectTransform()->SetSizeDelta(226.0f, entry.height);
        *entry.label = label;
    }

    mOKButton = new CorvelButton("OKButton", this);
    mOKButton->SetFont(gAssetManager.LoadFont("CVL_PDN_10_L.FON", AssetScope::Global), nullptr);
    mOKButton->SetText(CorvelUtil::GetAddDataLocalizer().GetText("OKButton"));
    mOKButton->mButton->SetCanInteract(false);
    RectOf(mOKButton)->SetAnchor(AnchorPreset::TopLeft, true);
    RectOf(mOKButton)->SetAnchoredPosition(15.0f, -77.5f);
    RectOf(mOKButton)->SetSizeDelta(40.0f, 13.0f);

    Hide();
}

CorvelFakeInputPopup::~CorvelFakeInputPopup()
{
    // A pop-up destroyed while typing must not leave the game blocked.
    ReleaseManualAction();
}

void CorvelFakeInputPopup::Show(const std::string& header, const std::string& prompt, const std::string& text, std::function<void()> onDone)
{
    mHeaderLabel->SetText(header);
    mPromptLabel->SetText(prompt);
    mText = text;
    mDoneCallback = std::move(onDone);
    mInputLabel->SetText("");
    mTypedCount = 0;
    mKeyTimer = RandomKeyDelay();
    // A restart while typing keeps the one manual action already held.
    mOKButton->mButton->SetCanInteract(false);
    SetActive(true);
    if(!mHoldsManualAction)
    {
        gActionManager.StartManualAction();
        mHoldsManualAction = true;
    }
}

// Closes early without running the done callback. The constructor calls this too, when no manual
// action is held yet and the release does nothing.
void CorvelFakeInputPopup::Hide()
{
    SetActive(false);
    ReleaseManualAction();
}

void CorvelFakeInputPopup::ReleaseManualAction()
{
    if(mHoldsManualAction)
    {
        gActionManager.FinishManualAction();
        mHoldsManualAction = false;
    }
}

float CorvelFakeInputPopup::RandomKeyDelay()
{
    std::uniform_real_distribution<float> delay(mKeyDelayRange.x, mKeyDelayRange.y);
    return delay(Random::generator);
}

// At most one character appears per call, because the timer is set afresh and any overshoot is
// dropped. An empty text skips typing and goes to the OK press after one random delay.
void CorvelFakeInputPopup::OnUpdate(float deltaTime)
{
    if(mKeyTimer <= 0.0f)
    {
        return;
    }
    mKeyTimer -= deltaTime;
    if(mKeyTimer > 0.0f)
    {
        return;
    }
    if(mTypedCount < static_cast<int>(mText.size()))
    {
        ++mTypedCount;
        mInputLabel->SetText(mText.substr(0, static_cast<size_t>(mTypedCount)));
        // The finished text stays up for one second before OK. For "abc" that makes three delays
        // of 0.2 to 0.5 plus 1.0, so about 1.6 to 2.5 seconds in total.
        mKeyTimer = mTypedCount < static_cast<int>(mText.size()) ? RandomKeyDelay() : 1.0f;
        std::uniform_int_distribution<int> key(1, 4);
        PlaySound("COMPKEYSIN" + std::to_string(key(Random::generator)));
        return;
    }
    mOKButton->mPressCallback = [this] {
        SetActive(false);
        ReleaseManualAction();
        mOKButton->mButton->SetCanInteract(false);
        if(mDoneCallback)
        {
            // The box is already closed and its manual action returned, so the callback may call
            // Show again. That replaces mDoneCallback, and the local copy keeps the running
            // function alive.
            std::function<void()> done = mDoneCallback;
            done();
        }
    };
    mOKButton->mButton->SetCanInteract(true);
    mOKButton->Press();
    PlaySound("COMPKEYSPACE.WAV");
}
