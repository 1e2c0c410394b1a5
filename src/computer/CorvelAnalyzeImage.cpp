/*
 * Drives the analysis screen while a picture file is open, with mAnalyzeFileId choosing what
 * happens. Entering the state places the still picture, opens the menu choices that suit the file
 * and lays hidden movie overlays over the picture. The menu handlers mostly start a movie through
 * AnalyzeImage_PlayVideo and do their real work (messages, score, flags, new files) in its
 * completion callback. The player is held with Block across movies and timed messages, so a path
 * must release as many holds as it took. Geometry overlays keep their last still, and
 * AnalyzeImage_EnterState is what hides them again.
 */
#include "CorvelAnalyze.h"

#include "ActionManager.h"
#include "Actor.h"
#include "AssetManager.h"
#include "AudioManager.h"
#include "CorvelFiles.h"
#include "CorvelPopup.h"
#include "CorvelUtil.h"
#include "GameProgress.h"
#include "InventoryManager.h"
#include "Localizer.h"
#include "RectTransform.h"
#include "Texture.h"
#include "Timers.h"
#include "UIImage.h"
#include "UIUtil.h"
#include "UIVideoImage.h"

namespace
{
    // Texels of this colour in the analysis movies are see-through.
    const Color32 kMovieKey(3, 251, 3);
    // Key for the intermediate stills of file 24. The final geometry stills are keyed on magenta
    // instead, which is why AnalyzeImage_PlayVideo takes the still's key as a parameter while the
    // movie key is fixed.
    const Color32 kGreenKey(0, 255, 0);

    // The downcast is unchecked, so the widget's owner must have been created with a
    // RectTransform.
    RectTransform* RectOf(Component* widget)
    {
        return static_cast<RectTransform*>(widget->GetOwner()->GetTransform());
    }

    // Takes a hold on the player that a later Unblock gives back, often from a movie or timer
    // callback. Holds overlap here: a menu handler takes one and AnalyzeImage_PlayVideo takes its
    // own on top, so calls must stay paired along a whole path, not just within one function.
    void Block()
    {
        gActionManager.StartManualAction();
    }

    void Unblock()
    {
        gActionManager.FinishManualAction();
    }

    void PlayDialogue(const char* id, int lines)
    {
        gActionManager.ExecuteDialogueAction(id, lines, nullptr);
    }

    void SetFlag(const char* flag)
    {
        gGameProgress.mGameFlags.Set(flag);
    }

    void PlaySound(const char* name, AssetScope scope)
    {
        gAudioManager.PlaySFX(gAssetManager.LoadAudio(name, scope), nullptr);
    }
}

// Builds the window and its widgets once, hidden. The picture has no texture yet, so the overlay
// placement done here is provisional; AnalyzeImage_EnterState repeats it when the real picture is
// in place.
void CorvelAnalyze::AnalyzeImage_Init()
{
    mImageWindow = new Actor("AnalyzeImageWindow", TransformType::RectTransform);
    mImageWindow->GetTransform()->SetParent(mWindow->GetTransform());
    RectTransform* windowRect = static_cast<RectTransform*>(mImageWindow->GetTransform());
    windowRect->SetAnchor(AnchorPreset::CenterStretch, true);
    windowRect->SetAnchoredPosition(0.0f, 0.0f);
    windowRect->SetSizeDelta(0.0f, 0.0f);

    mImage = UI::CreateWidgetActor<UIImage>("AnalyzeImage", mImageWindow);
    RectOf(mImage)->SetAnchor(AnchorPreset::TopLeft, true);
    RectOf(mImage)->SetAnchoredPosition(10.0f, -50.0f);

    // Iterates by reference to pointer because the loop fills the array slots themselves; a plain
    // pointer copy would leave mVideoImages unset.
    for(UIVideoImage*& video : mVideoImages)
    {
        video = UI::CreateWidgetActor<UIVideoImage>("VideoImage", mImageWindow);
        RectOf(video)->SetAnchor(AnchorPreset::TopLeft, true);
        AnalyzeImage_ResetVideoImage(video);
    }
    mImageWindow->SetActive(false);
}

// Puts an overlay exactly on the picture and hides it. It copies the picture's current rectangle,
// so it has to run after the picture has been moved or given a texture. It also undoes the special
// sizes that AnalyzeImage_OnViewGeometryButtonPressed sets for files 22 and 24.
void CorvelAnalyze::AnalyzeImage_ResetVideoImage(UIVideoImage* target)
{
    RectOf(target)->SetAnchoredPosition(RectOf(mImage)->GetAnchoredPosition());
    RectOf(target)->SetSizeDelta(RectOf(mImage)->GetSizeDelta());
    target->SetEnabled(false);
}

// Sets up menus and picture for the current file. The dropdowns start from a common state and the
// switch then narrows them, so a case needs to state just its differences. An id without a case,
// such as 23 or 25, leaves the picture and the individual choices as they were.
void CorvelAnalyze::AnalyzeImage_EnterState()
{
    mMenuBar.SetDropdownEnabled(mTextMenuIndex, true);
    mMenuBar.SetDropdownEnabled(mGraphicMenuIndex, true);
    mMenuBar.SetDropdownEnabled(mMapMenuIndex, false);

    // Text menu: extract anomalies, translate, anagram parser, analyze text; graphic menu:
    // view geometry, rotate shape, zoom and clarify, use shape, erase shape.
    auto setText = [this](bool a, bool b, bool c, bool d) {
        mMenuBar.SetDropdownChoiceEnabled(mTextMenuIndex, mExtractAnomaliesIndex, a);
        mMenuBar.SetDropdownChoiceEnabled(mTextMenuIndex, mTranslateIndex, b);
        mMenuBar.SetDropdownChoiceEnabled(mTextMenuIndex, mAnagramParserIndex, c);
        mMenuBar.SetDropdownChoiceEnabled(mTextMenuIndex, mAnalyzeTextIndex, d);
    };
    // Use shape and erase shape are forced off for pictures, because they act on the map;
    // AnalyzeMap_EnterState decides about them again.
    auto setGraphic = [this](bool a, bool b, bool c) {
        mMenuBar.SetDropdownChoiceEnabled(mGraphicMenuIndex, mViewGeometryIndex, a);
        mMenuBar.SetDropdownChoiceEnabled(mGraphicMenuIndex, mRotateShapeIndex, b);
        mMenuBar.SetDropdownChoiceEnabled(mGraphicMenuIndex, mZoomClarifyIndex, c);
        mMenuBar.SetDropdownChoiceEnabled(mGraphicMenuIndex, mUseShapeIndex, false);
        mMenuBar.SetDropdownChoiceEnabled(mGraphicMenuIndex, mEraseShapeIndex, false);
    };
    // Activates the window as well as changing the picture, so a case that skips this helper, like
    // 26, does not bring the picture window up.
    auto showPicture = [this](const char* texture, float y) {
        mImageWindow->SetActive(true);
        RectOf(mImage)->SetAnchoredPosition(10.0f, y);
        mImage->SetTexture(gAssetManager.LoadTexture(texture, AssetScope::Global), true);
    };

    switch(mAnalyzeFileId)
    {
    case 20:
        showPicture("PARCHMENT1_BASE.BMP", -50.0f);
        setText(true, false, false, false);
        setGraphic(true, false, false);
        break;
    case 21:
        showPicture("PARCHMENT2_BASE.BMP", -50.0f);
        setText(false, false, false, true);
        setGraphic(true, true, false);
        break;
    case 22:
        showPicture("MARIVEL.BMP", -107.0f);
        mMenuBar.SetDropdownEnabled(mTextMenuIndex, false);
        setGraphic(true, false, true);
        break;
    case 24:
        showPicture("VELDRIN.BMP", -50.0f);
        mMenuBar.SetDropdownEnabled(mTextMenuIndex, false);
        setGraphic(true, false, true);
        break;
    case 26:
        ShowPreAnalyzeUI();
        setText(false, true, false, false);
        mMenuBar.SetDropdownEnabled(mGraphicMenuIndex, false);
        break;
    default:
        break;
    }
    // Must follow the switch: showPicture may have moved the picture, for example from y -50 to y
    // -107 for file 22, and the overlays copy that position. Hiding them here also removes stills
    // left from an earlier file.
    for(UIVideoImage* video : mVideoImages)
    {
        AnalyzeImage_ResetVideoImage(video);
    }
}

// Shows the first finding for a file. Files 23 and 25 and unknown ids return to PreAnalyze, since
// they have no further picture work; the other ids stay in this state so that the menus can be
// used.
void CorvelAnalyze::AnalyzeImage_OnAnalyzeButtonPressed()
{
    // The sign test comes before the cast, because a negative id would turn into a huge size_t
    // index. With no list or no file record, analyzed stays false and the file counts as not yet
    // analysed.
    CorvelFile* file = mCorvelFiles != nullptr && mAnalyzeFileId >= 0 ? mCorvelFiles->GetFile(static_cast<size_t>(mAnalyzeFileId)) : nullptr;
    const bool analyzed = file != nullptr && file->hasBeenAnalyzed;
    switch(mAnalyzeFileId)
    {
    case 20:
        ShowAnalyzeMessage("AnalyzeParch1", Vector2::Zero, HorizontalAlignment::Left, false);
        break;
    case 21:
        ShowAnalyzeMessage("AnalyzeParch2", Vector2::Zero, HorizontalAlignment::Left, false);
        break;
    case 22:
        ShowAnalyzeMessage("AnalyzeMariv", Vector2::Zero, HorizontalAlignment::Left, false);
        break;
    case 23:
        ShowAnalyzeMessage("AnalyzeTemp", Vector2::Zero, HorizontalAlignment::Center, false);
        SetState(State::PreAnalyze);
        break;
    case 24:
        ShowAnalyzeMessage("AnalyzeMariv", Vector2::Zero, HorizontalAlignment::Left, false);
        // Keeps the spoken line to the first analysis, while the message and the flag below are
        // repeated on later presses.
        if(!analyzed)
        {
            PlayDialogue("02o3h2zq32", 1);
        }
        SetFlag("AnalyzedBasePainting3");
        break;
    case 25:
        ShowAnalyzeMessage("AnalyzeHermNote", Vector2::Zero, HorizontalAlignment::Center, false);
        gGameProgress.ChangeScore("e_corvel_analysis_symbols_from_varenne");
        SetState(State::PreAnalyze);
        break;
    case 26:
        ShowAnalyzeMessage("AnalyzeSUM", Vector2::Zero, HorizontalAlignment::Center, false);
        break;
    default:
        SetState(State::PreAnalyze);
        break;
    }
}

// Plays a movie on an overlay under its own hold, then optionally swaps in a still and calls done.
// The order at the end matters: the movie's hold is released first, then the still replaces the
// last frame, then done runs, so done may show messages over the finished picture or hide the
// overlay. A caller that needs the player held without a gap takes its own Block before the call
// and releases it in done.
void CorvelAnalyze::AnalyzeImage_PlayVideo(const std::string& movie, UIVideoImage* target, const std::string& still,
                                           Color32 stillKey, const std::function<void()>& done)
{
    target->SetEnabled(true);
    Block();
    // The callback can outlive this object. It therefore watches the life token and returns early
    // once that has expired, before touching target or running done, whose lambdas capture this.
    std::weak_ptr<int> alive = mLifeToken;
    // Strings and done are captured by value, because the reference parameters may be gone when
    // the movie ends.
    target->Play(movie, kMovieKey, [alive, target, still, stillKey, done] {
        if(alive.expired())
        {
            return;
        }
        Unblock();
        // An empty name means no still: the rotate and zoom handlers pass one and hide the overlay
        // themselves in done. If the texture fails to load, the overlay is left as it is and done
        // still runs.
        if(!still.empty())
        {
            if(Texture* texture = gAssetManager.LoadTexture(still, AssetScope::Scene))
            {
                target->SetTransparentColor(stillKey);
                target->SetTexture(texture, false);
            }
        }
        if(done)
        {
            done();
        }
    });
}

// Asks for a language and handles the answer by button index: 0 is French, 1 English, 2 Latin.
// French is the answer that scores and hides the choice popup; the other two just show a message
// and do not call Hide.
void CorvelAnalyze::AnalyzeImage_OnExtractAnomoliesPressed()
{
    if(mAnalyzeFileId != 20)
    {
        return;
    }
    mChoicePopup->ResetToDefaults();
    mChoicePopup->SetText(CorvelUtil::GetAnalyzeLocalizer().GetText("ExtractParch1"));
    mChoicePopup->ShowThreeButton([this](int language) {
        if(language == 0)
        {
            mChoicePopup->Hide();
            ShowAnalyzeMessage("Parch1French", Vector2::Zero, HorizontalAlignment::Left, false);
            gGameProgress.ChangeScore("e_corvel_analysis_anomalies_parch1");
            // The flag is tested and set together with the line, so choosing French again repeats
            // the message without the dialogue.
            if(!gGameProgress.GetFlag("PlayedParch1FrenchMsg"))
            {
                PlayDialogue("02OCR2ZMX3", 1);
                SetFlag("PlayedParch1FrenchMsg");
            }
        }
        else if(language == 1)
        {
            ShowAnalyzeMessage("ParchEnglish", Vector2::Zero, HorizontalAlignment::Center, false);
        }
        else if(language == 2)
        {
            ShowAnalyzeMessage("ParchLatin", Vector2::Zero, HorizontalAlignment::Center, false);
        }
    });
}

// Shows three progress messages and then asks the language question. Each timer is started by the
// one before it, so the messages appear at about 0, 3 and 6 seconds and the question at 9. The
// single Block at the start spans the whole chain.
void CorvelAnalyze::AnalyzeImage_OnAnalyzeTextPressed()
{
    if(mAnalyzeFileId != 21)
    {
        return;
    }
    Block();
    PlaySound("CVLMODEM.WAV", AssetScope::Scene);
    ShowAnalyzeMessage("Text1Parch2", Vector2::Zero, HorizontalAlignment::Center, true);
    Timers::AddTimerSeconds(3.0f, [this] {
        ShowAnalyzeMessage("Text2Parch2", Vector2::Zero, HorizontalAlignment::Center, true);
        Timers::AddTimerSeconds(3.0f, [this] {
            ShowAnalyzeMessage("Text3Parch2", Vector2::Zero, HorizontalAlignment::Center, true);
            Timers::AddTimerSeconds(3.0f, [this] {
                // The progress popup is taken down and the hold released before the choice popup
                // opens, since the player has to be able to answer it.
                mPopup->Hide();
                Unblock();
                mChoicePopup->ResetToDefaults();
                mChoicePopup->SetText(CorvelUtil::GetAnalyzeLocalizer().GetText("Text4Parch2"));
                mChoicePopup->ShowThreeButton([this](int language) {
                    if(language == 0)
                    {
                        mChoicePopup->Hide();
                        ShowAnalyzeMessage("Parch2French", Vector2::Zero, HorizontalAlignment::Left, false);
                        gGameProgress.ChangeScore("e_corvel_analysis_anomalies_parch2");
                        // Guards the inventory item as well as the dialogue, so the riddle is
                        // handed out here once however often French is chosen.
                        if(!gGameProgress.GetFlag("GotThemApples"))
                        {
                            PlayDialogue("02OCR2Z4L3", 2);
                            gInventoryManager.AddInventoryItem("BLUE_APPLES_RIDDLE");
                            SetFlag("GotThemApples");
                        }
                    }
                    else if(language == 1)
                    {
                        ShowAnalyzeMessage("ParchEnglish", Vector2::Zero, HorizontalAlignment::Center, false);
                    }
                    else if(language == 2)
                    {
                        ShowAnalyzeMessage("ParchLatin", Vector2::Zero, HorizontalAlignment::Center, false);
                    }
                });
            }, this);
        }, this);
    }, this);
}

// Plays the geometry construction for the current file and records its result when the movie ends.
// Files 20, 21 and 22 need one movie each; file 24 is a chain of movies, stills and waits. The
// position is read from the picture, not from an overlay, so a repeated call does not add its
// offset twice.
void CorvelAnalyze::AnalyzeImage_OnViewGeometryButtonPressed()
{
    const Vector2 picture = RectOf(mImage)->GetAnchoredPosition();
    switch(mAnalyzeFileId)
    {
    case 20:
        Block();
        AnalyzeImage_PlayVideo("Parch1Geo.avi", mVideoImages[0], "GEOMPARCH1FINAL.BMP", Color32::Magenta, [this] {
            Unblock();
            ShowAnalyzeMessage("GeometryParch1", Vector2(180.0f, -4.0f), HorizontalAlignment::Center, false);
            mCorvelFiles->AddFile(37);
            gGameProgress.ChangeScore("e_corvel_analysis_gemoetry_parch1");
            SetFlag("AnalyzedGeomParchment1");
        });
        break;
    case 21:
        Block();
        AnalyzeImage_PlayVideo("Parch2Geo.avi", mVideoImages[0], "GEOMPARCH2FINAL.BMP", Color32::Magenta, [this] {
            Unblock();
            ShowAnalyzeMessage("GeometryParch2", Vector2(180.0f, -4.0f), HorizontalAlignment::Center, false);
            mCorvelFiles->AddFile(38);
            mCorvelFiles->AddFile(39);
            gGameProgress.ChangeScore("e_corvel_analysis_gemoetry_parch2");
            SetFlag("AnalyzedGeomParchment2");
        });
        break;
    case 22:
        // This movie does not share the picture's rectangle, so the overlay gets its own size and
        // offset. With the picture at (10, -107), adding (-8, 68) puts the overlay at (2, -39).
        RectOf(mVideoImages[0])->SetSizeDelta(431.0f, 350.0f);
        RectOf(mVideoImages[0])->SetAnchoredPosition(picture + Vector2(-8.0f, 68.0f));
        Block();
        AnalyzeImage_PlayVideo("Marivelgeo.avi", mVideoImages[0], "GEOMMARIVELFINAL.BMP", Color32::Magenta, [this] {
            Unblock();
            ShowAnalyzeMessage("GeometryMariv", Vector2(180.0f, 0.0f), HorizontalAlignment::Center, false);
            mCorvelFiles->AddFile(40);
            gGameProgress.ChangeScore("e_corvel_analysis_gemoetry_marivel");
            SetFlag("AnalyzedGeomPainting1");
            SetFlag("SavedHexagram");
        });
        break;
    case 24:
    {
        // Overlays 0 and 1 get the same rectangle because the last movie plays on 1 while 0 keeps
        // its still. With the picture at (10, -50) both end up at (10, -30).
        for(size_t i = 0; i < 2; ++i)
        {
            RectOf(mVideoImages[i])->SetSizeDelta(464.0f, 350.0f);
            RectOf(mVideoImages[i])->SetAnchoredPosition(picture + Vector2(0.0f, 20.0f));
        }
        const Vector2 at(190.0f, -160.0f);
        ShowAnalyzeMessage("GeometryVeldri1", at, HorizontalAlignment::Center, true);
        // Held from here to the last message; each movie also holds the player while it plays.
        Block();
        // The chain runs movie A, 4 seconds, movie b, 4 seconds, a still with a sound, 4 seconds,
        // movie D. Each step is started from the end of the previous one, because movie lengths
        // are not known here. The local at is copied into each lambda that needs it, as this
        // function has long returned by then.
        AnalyzeImage_PlayVideo("VeldriGeoA.avi", mVideoImages[0], "VELDRIGEOA.BMP", kGreenKey, [this, at] {
            ShowAnalyzeMessage("GeometryVeldri2", at, HorizontalAlignment::Center, true);
            Timers::AddTimerSeconds(4.0f, [this, at] {
                AnalyzeImage_PlayVideo("VeldriGeob.avi", mVideoImages[0], "VELDRIGEOB.BMP", kGreenKey, [this, at] {
                    ShowAnalyzeMessage("GeometryVeldri3", at, HorizontalAlignment::Center, true);
                    Timers::AddTimerSeconds(4.0f, [this, at] {
                        mVideoImages[0]->SetTexture(gAssetManager.LoadTexture("VELDRIGEOC.BMP", AssetScope::Scene), false);
                        // This stage has no movie, so the still is set by hand and its key is put
                        // on the texture itself. The test covers a texture that did not load.
                        if(Texture* shown = mVideoImages[0]->GetTexture())
                        {
                            shown->SetTransparentColor(kGreenKey);
                        }
                        PlaySound("CVLBUTTON4.WAV", AssetScope::Global);
                        ShowAnalyzeMessage("GeometryVeldri4", at, HorizontalAlignment::Center, true);
                        Timers::AddTimerSeconds(4.0f, [this] {
                            AnalyzeImage_PlayVideo("VeldriGeoD.avi", mVideoImages[1], "GEOMVELLDRINFINAL.BMP", Color32::Magenta, [this] {
                                // Releases the hold taken before movie A; the movie's own hold was
                                // already released by AnalyzeImage_PlayVideo.
                                Unblock();
                                ShowAnalyzeMessage("GeometryVeldri5", Vector2(190.0f, -164.0f), HorizontalAlignment::Center, false);
                                if(!gGameProgress.GetFlag("AnalyzedGeomPainting3"))
                                {
                                    PlayDialogue("02O2F2ZQ37", 2);
                                    SetFlag("AnalyzedGeomPainting3");
                                }
                            });
                        }, this);
                    }, this);
                });
            }, this);
        });
        break;
    }
    default:
        break;
    }
    // Reached while the movie is still running. AnalyzeImage_PlayVideo enables overlay 0 before it
    // returns, so the choice is switched off at once and stays off until AnalyzeImage_EnterState
    // hides the overlay and offers it again.
    mMenuBar.SetDropdownChoiceEnabled(mGraphicMenuIndex, mViewGeometryIndex, !mVideoImages[0]->IsEnabled());
}

// Plays the rotation on overlay 2, which leaves a finished geometry still on overlay 0 untouched,
// then hides it and shows the result in the popup.
void CorvelAnalyze::AnalyzeImage_OnRotateShapeButtonPressed()
{
    if(mAnalyzeFileId != 21)
    {
        return;
    }
    Block();
    AnalyzeImage_PlayVideo("parch2zoom.avi", mVideoImages[2], "", Color32::Magenta, [this] {
        Unblock();
        mVideoImages[2]->SetEnabled(false);
        // The popup is shared by many messages, so it is reset before its text, image and
        // placement are set, and shown last when all of them are in place.
        mPopup->ResetToDefaults();
        mPopup->SetText(CorvelUtil::GetAnalyzeLocalizer().GetText("RotateParch2"));
        mPopup->SetImage(gAssetManager.LoadTexture("ZION_ROT.BMP", AssetScope::Scene));
        mPopup->SetTextAlignment(HorizontalAlignment::Center);
        mPopup->SetWindowPosition(Vector2(-112.0f, 0.0f));
        mPopup->SetWindowSize(Vector2(135.0f, 243.0f));
        mPopup->ShowOneButton(nullptr);
        gGameProgress.ChangeScore("e_corvel_analysis_view_rotation_parch2");
        PlayDialogue("02OEV2Z4L1", 1);
    });
}

// Zooms into file 22 or 24 on overlay 2 and then offers the text found there. The score is given
// when the zoomed popup appears, whether or not the player accepts the offer.
void CorvelAnalyze::AnalyzeImage_OnZoomClarifyButtonPressed()
{
    if(mAnalyzeFileId == 22)
    {
        Block();
        AnalyzeImage_PlayVideo("marivelzoom.avi", mVideoImages[2], "", Color32::Magenta, [this] {
            Unblock();
            mVideoImages[2]->SetEnabled(false);
            mPopup->ResetToDefaults();
            mPopup->SetWindowPosition(Vector2(-106.0f, 0.0f));
            mPopup->SetTextAlignment(HorizontalAlignment::Center);
            mPopup->SetText(CorvelUtil::GetAnalyzeLocalizer().GetText("SaveArcadia"));
            mPopup->SetImage(gAssetManager.LoadTexture("MARIVEL_ZOOM.BMP", AssetScope::Global));
            // Accepting stores file 29 and then reuses the same popup for the confirmation. The
            // exit check hangs on the confirmation's button, so it runs after the player has
            // dismissed that message, not at the moment of saving.
            mPopup->ShowTwoButton([this] {
                mCorvelFiles->AddFile(29);
                SetFlag("SavedArcadiaText");
                mPopup->ResetToDefaults();
                mPopup->SetTextAlignment(HorizontalAlignment::Center);
                mPopup->SetText(CorvelUtil::GetAnalyzeLocalizer().GetText("SavingArcadia"));
                mPopup->ShowOneButton([] { CorvelUtil::CheckForceExitCorvel307A(); });
            });
            gGameProgress.ChangeScore("e_corvel_analysis_view_words_marivel");
        });
    }
    else if(mAnalyzeFileId == 24)
    {
        Block();
        AnalyzeImage_PlayVideo("Veldrizoom.avi", mVideoImages[2], "", Color32::Magenta, [this] {
            Unblock();
            mVideoImages[2]->SetEnabled(false);
            mPopup->ResetToDefaults();
            // Right of the photograph, so that the whole key stays in sight beside its mark.
            mPopup->SetWindowPosition(Vector2(130.0f, 37.0f));
            mPopup->SetTextAlignment(HorizontalAlignment::Center);
            mPopup->SetText(CorvelUtil::GetAnalyzeLocalizer().GetText("GetVerse"));
            mPopup->SetImage(gAssetManager.LoadTexture("VELDRIN_ZOOM.BMP", AssetScope::Global));
            mPopup->ShowTwoButton([this] {
                // The movie's holds are already released at this point, so the retrieval needs a
                // new one, given back when the timer fires.
                Block();
                PlaySound("CVLMODEM.WAV", AssetScope::Scene);
                ShowAnalyzeMessage("RetrieveVerse", Vector2::Zero, HorizontalAlignment::Center, true);
                // One constant feeds both the progress display and the timer, so the verse appears
                // as the progress reaches its end.
                constexpr float kRetrieveSeconds = 6.0f;
                mPopup->ShowProgress(kRetrieveSeconds);
                Timers::AddTimerSeconds(kRetrieveSeconds, [this] {
                    Unblock();
                    ShowAnalyzeMessage("Verse", Vector2::Zero, HorizontalAlignment::Left, false);
                    PlayDialogue("02OCB2ZQ35", 1);
                }, this);
            });
            gGameProgress.ChangeScore("e_corvel_analysis_view_words_veldri");
        });
    }
}
