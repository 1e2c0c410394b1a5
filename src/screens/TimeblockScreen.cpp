/*
 * Runs a card above the game: Show pushes the layer, loads the picture and title sequence for the
 * time block and sets up either the countdown or the buttons; OnUpdate handles keys, title frames
 * and timer; Hide pops the layer. The Continue button and the timer end the card the same way:
 * copy the callback, hide, then call it. mFramePosition is a fractional frame number that Show
 * resets and OnUpdate raises, clamped to a valid index when a frame is shown.
 */
#include "TimeblockScreen.h"

#include <algorithm>

#include <SDL.h>

#include "AssetManager.h"
#include "AudioManager.h"
#include "InputManager.h"
#include "LayerManager.h"
#include "LocationManager.h"
#include "RQ3UI.h"
#include "RectTransform.h"
#include "Scene.h"
#include "SceneManager.h"
#include "ScreenAssets.h"
#include "Sequence.h"
#include "SoundtrackPlayer.h"
#include "StringUtil.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UIUtil.h"

namespace
{
    struct TextPosition
    {
        Timeblock timeblock;
        Vector2 position;
    };
    // Offsets from the bottom left corner of the background, the anchor PlaceBottomLeft gives the
    // title. A further time block needs its own row here, or its title lands in the corner.
    const TextPosition timeblockTextPositions[] = {
        { Timeblock(1, 10), Vector2(14.0f, 64.0f) }, { Timeblock(1, 12), Vector2(14.0f, 63.0f) },
        { Timeblock(1, 14), Vector2(8.0f, 63.0f) },  { Timeblock(1, 16), Vector2(14.0f, 63.0f) },
        { Timeblock(1, 18), Vector2(14.0f, 64.0f) }, { Timeblock(2, 2), Vector2(14.0f, 64.0f) },
        { Timeblock(2, 7), Vector2(14.0f, 64.0f) },  { Timeblock(2, 10), Vector2(14.0f, 65.0f) },
        { Timeblock(2, 12), Vector2(14.0f, 64.0f) }, { Timeblock(2, 14), Vector2(14.0f, 63.0f) },
        { Timeblock(2, 17), Vector2(14.0f, 64.0f) }, { Timeblock(3, 7), Vector2(14.0f, 64.0f) },
        { Timeblock(3, 10), Vector2(14.0f, 63.0f) }, { Timeblock(3, 12), Vector2(13.0f, 64.0f) },
        { Timeblock(3, 15), Vector2(14.0f, 64.0f) }, { Timeblock(3, 18), Vector2(14.0f, 64.0f) },
        { Timeblock(3, 21), Vector2(14.0f, 64.0f) },
    };

    // The four looks come from the name: "TB_CONT" loads TB_CONT_U.BMP, then _D for pressed, _H
    // for under the pointer and _X for unusable.
    UIButton* CreateButton(Actor* parent, const std::string& name)
    {
        UIButton* button = UI::CreateWidgetActor<UIButton>(name, parent);
        ScreenAssets::SetButtonTextures(button, ScreenAssets::LoadTexture(name + "_U.BMP"), ScreenAssets::LoadTexture(name + "_D.BMP"),
                                        ScreenAssets::LoadTexture(name + "_H.BMP"), ScreenAssets::LoadTexture(name + "_X.BMP"));
        return button;
    }

    void PlaceBottomLeft(UIWidget* widget, float x, float y)
    {
        widget->GetRectTransform()->SetAnchor(AnchorPreset::BottomLeft, true);
        widget->GetRectTransform()->SetAnchoredPosition(x, y);
    }

    bool AnyInputDown()
    {
        return gInputManager.IsAnyKeyPressed() || gInputManager.IsAnyMouseButtonPressed();
    }
}

TimeblockScreen::TimeblockScreen() : Actor("TimeblockScreen", TransformType::RectTransform), mLayer("TimeblockLayer")
{
    UI::AddCanvas(this, 20, Color32::Black);

    mBackground = UI::CreateWidgetActor<UIImage>("Background", this);

    mTextImage = UI::CreateWidgetActor<UIImage>("Text", mBackground->GetOwner());
    PlaceBottomLeft(mTextImage, 14.0f, 64.0f);

    mContinueButton = CreateButton(mBackground->GetOwner(), "TB_CONT");
    PlaceBottomLeft(mContinueButton, 90.0f, 16.0f);
    mContinueButton->SetPressCallback([this](UIButton*) {
        // A copy: the callback may show the card again with another one.
        const std::function<void()> callback = mCallback;
        // Hidden before the callback runs: if the callback shows the card again, hiding afterwards
        // would take the new card down.
        Hide();
        if(callback)
        {
            callback();
        }
    });

    mSaveButton = CreateButton(mBackground->GetOwner(), "TB_SAVE");
    PlaceBottomLeft(mSaveButton, 180.0f, 16.0f);
    // Leaves the card active and the callback uncalled; Continue is still needed to go on.
    mSaveButton->SetPressCallback([](UIButton*) { gRQ3UI.ShowSaveScreen(); });
}

TimeblockScreen::~TimeblockScreen()
{
    gRQ3UI.NotifyActorDestruct(this);
}

Vector2 TimeblockScreen::GetTextPosition(const Timeblock& timeblock)
{
    Vector2 position(0.0f, 0.0f);
    for(const TextPosition& entry : timeblockTextPositions)
    {
        if(entry.timeblock == timeblock)
        {
            position = entry.position;
        }
    }
    return position;
}

void TimeblockScreen::Show(const Timeblock& timeblock, float timer, bool skipAnimation, const std::function<void()>& callback)
{
    mTimer = timer;
    mCallback = callback;

    // Shown again while up: the layer stays pushed once, so one hide takes it away.
    if(!gLayerManager.IsLayerInStack(&mLayer))
    {
        gLayerManager.PushLayer(&mLayer);
    }
    SetActive(true);

    const std::string code = timeblock.ToString();
    ScreenAssets::SetPicture(mBackground, "TBT" + code + ".BMP");

    mTextImage->GetRectTransform()->SetAnchoredPosition(GetTextPosition(timeblock));

    mSequence = gAssetManager.LoadSequence("D" + code, AssetScope::Scene);
    // Without a sequence the title is switched off, since the image may still hold a frame of an
    // earlier card.
    mTextImage->SetEnabled(mSequence != nullptr);

    mFramePosition = 0.0f;
    if(mSequence != nullptr && !mSequence->mFrames.empty())
    {
        if(skipAnimation)
        {
            // Starts on the last frame: 20 frames give position 19. OnUpdate moves the position on
            // from there, but ShowFrame holds it at 19.
            mFramePosition = static_cast<float>(mSequence->mFrames.size() - 1);
        }
        ShowFrame(static_cast<int>(mFramePosition));
    }

    if(!skipAnimation)
    {
        gAudioManager.PlaySFX(ScreenAssets::LoadAudio("CLOCKTIMEBLOCK.WAV"), nullptr);
    }

    // Buttons and timer exclude each other: a timer above 0 closes the card without input,
    // otherwise the player has to press Continue.
    const bool buttons = mTimer <= 0.0f;
    mContinueButton->SetEnabled(buttons);
    mSaveButton->SetEnabled(buttons);

    if(Scene* scene = gSceneManager.GetScene())
    {
        if(SoundtrackPlayer* soundtracks = scene->GetSoundtrackPlayer())
        {
            soundtracks->StopAll(false);
        }
    }

    // A key or mouse button still held from before the card opened keeps the shortcuts shut;
    // OnUpdate clears this once nothing is down.
    mWaitForRelease = true;
}

void TimeblockScreen::Hide()
{
    if(!IsActive())
    {
        return;
    }
    gLayerManager.PopLayer(&mLayer);
    SetActive(false);
    // Comes last, so the driving screen opens once this card's layer is gone.
    if(StringUtil::EqualsIgnoreCase(gLocationManager.GetLocation(), "MAP"))
    {
        gRQ3UI.ShowDrivingScreen(0);
    }
}

int TimeblockScreen::GetShownFrame() const
{
    // No frame to show gives -1, which also keeps the clamp below from getting an upper bound
    // under its lower one.
    if(mSequence == nullptr || mSequence->mFrames.empty())
    {
        return -1;
    }
    // The position runs on past the end of the sequence; the clamp turns it into the last frame.
    return std::clamp(static_cast<int>(mFramePosition), 0, static_cast<int>(mSequence->mFrames.size()) - 1);
}

void TimeblockScreen::ShowFrame(int frame)
{
    if(mSequence == nullptr || mSequence->mFrames.empty())
    {
        return;
    }
    frame = std::clamp(frame, 0, static_cast<int>(mSequence->mFrames.size()) - 1);
    mTextImage->SetTexture(mSequence->mFrames[static_cast<size_t>(frame)], true);
}

void TimeblockScreen::OnUpdate(float deltaTime)
{
    if(!gLayerManager.IsTopLayer(&mLayer))
    {
        return;
    }

    const bool continueEnabled = mContinueButton->IsEnabled();
    const bool saveEnabled = mSaveButton->IsEnabled();
    bool keysOpen = true;
    // On a timed card both buttons are disabled, so there is nothing to hold back and the flag
    // stays set.
    if(mWaitForRelease && (continueEnabled || saveEnabled))
    {
        if(AnyInputDown())
        {
            keysOpen = false;
        }
        else
        {
            // keysOpen is still true here, so the shortcuts work from this same update on.
            mWaitForRelease = false;
        }
    }
    if(keysOpen)
    {
        if(continueEnabled &&
           (gInputManager.IsKeyLeadingEdge(SDL_SCANCODE_C) || gInputManager.IsKeyLeadingEdge(SDL_SCANCODE_ESCAPE)))
        {
            mContinueButton->AnimatePress(0.25f);
        }
        if(saveEnabled && gInputManager.IsKeyLeadingEdge(SDL_SCANCODE_S))
        {
            mSaveButton->AnimatePress(0.25f);
        }
    }

    if(mSequence != nullptr)
    {
        // At 10 frames a second a step of 0.25 adds 2.5, so from 0 the title goes to frame 2; the
        // half frame is kept for the next update.
        mFramePosition += static_cast<float>(mSequence->mFramesPerSecond) * deltaTime;
        ShowFrame(static_cast<int>(mFramePosition));
    }

    if(mTimer > 0.0f)
    {
        mTimer -= deltaTime;
        // Reached just for a running timer, so a card shown with 0 or less is not closed here, and
        // one countdown closes the card once.
        if(mTimer <= 0.0f)
        {
            // Copied because the callback may call Show, which replaces mCallback and mTimer;
            // nothing after the call touches either.
            const std::function<void()> callback = mCallback;
            Hide();
            if(callback)
            {
                callback();
            }
        }
    }
}
