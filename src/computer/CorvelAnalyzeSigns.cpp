/*
 * Checks whether the points and shapes the player has put on the map fit a sign of the puzzle, and
 * if so turns the rough marks into fixed ones. A typical check looks up the needed marks near
 * known coordinates, leaves if one is missing, then removes the player's marks, locks exact ones,
 * plays dialogue, sets progress flags and updates the LSR state. Points are matched in zoomed-in
 * coordinates and shapes in zoomed-out ones, and changes go to both views so that they stay in
 * step. Some checks build on earlier ones through locked points or flags.
 */
#include "CorvelAnalyze.h"

#include <cmath>
#include <vector>

#include "ActionManager.h"
#include "AssetManager.h"
#include "AudioManager.h"
#include "CorvelFakeInputPopup.h"
#include "CorvelFormat.h"
#include "CorvelUtil.h"
#include "GameProgress.h"
#include "InventoryManager.h"
#include "LocationManager.h"
#include "Localizer.h"
#include "RectTransform.h"
#include "UIShapes.h"

namespace
{
    // These points are in zoomed-in units: the checks look them up in the zoomed-in view and
    // convert them for the zoomed-out one.
    const Vector2 kSunrisePoint(652.0f, 1061.0f);
    const Vector2 kSunriseLineEnd(1336.0f, 1247.0f);
    const Vector2 kTombLineStart(676.0f, 696.0f);
    const Vector2 kTombLineEnd(936.0f, 1208.0f);
    const Vector2 kSerpentStart(875.0f, 1163.0f);
    const Vector2 kSerpentEnd(735.0f, 1365.0f);
    // The bends of the serpent, listed from its start toward its end. The check needs the two
    // ends; these are locked where the player has placed them, but a missing one does not hold up
    // the sign.
    const Vector2 kSerpentMiddle[] = { Vector2(875.0f, 1206.0f), Vector2(837.0f, 1238.0f), Vector2(801.0f, 1267.0f),
                                       Vector2(765.0f, 1301.0f) };
    // Exact angles given to the locked square and hexagram, in place of the near enough angle the
    // player reached.
    constexpr float kSquareAngle = 1.185174f;
    constexpr float kHexagramAngle = 0.57595867f;

    // The lookups signal "no point here" with Vector2::Zero, so a point at exactly (0, 0) would
    // count as not found.
    bool Found(const Vector2& point)
    {
        return point != Vector2::Zero;
    }

    void PlayDialogue(const char* id, int lines, const std::function<void(const Action*)>& done = nullptr)
    {
        gActionManager.ExecuteDialogueAction(id, lines, done);
    }

    // The unused Action parameter is there so that the function fits the done callback of
    // PlayDialogue.
    void PlayClockSound(const Action*)
    {
        gAudioManager.PlaySFX(gAssetManager.LoadAudio("CLOCKTIMEBLOCK.WAV", AssetScope::Global), nullptr);
    }

    // Applies the score event before the flags. Callers that pass a null score call ChangeScore
    // themselves afterwards, so for them the flags are set first.
    void Complete(const char* score, std::initializer_list<const char*> flags)
    {
        if(score != nullptr)
        {
            gGameProgress.ChangeScore(score);
        }
        for(const char* flag : flags)
        {
            gGameProgress.mGameFlags.Set(flag);
        }
    }
}

// Takes the position of the point as the player placed it, not the exact target. The two can
// differ because the lookups accept a point that is merely near, so callers pass on what the
// lookup returned or what was entered.
void CorvelAnalyze::RemovePlacedPoint(const Vector2& zoomedInPoint)
{
    mMapState.mZoomedInView.mPoints->Remove(zoomedInPoint);
    mMapState.mZoomedOutView.mPoints->Remove(MapState::ToZoomedOutPoint(zoomedInPoint));
}

// Adds a fixed point to both views but leaves a placed point where it is, so callers also remove
// the placed one or clear the list.
void CorvelAnalyze::LockPoint(const Vector2& zoomedInPoint)
{
    mMapState.mZoomedInView.mLockedPoints->Add(zoomedInPoint);
    mMapState.mZoomedOutView.mLockedPoints->Add(MapState::ToZoomedOutPoint(zoomedInPoint));
}

void CorvelAnalyze::AddLine(const Vector2& zoomedInFrom, const Vector2& zoomedInTo)
{
    mMapState.mZoomedInView.mLines->Add(zoomedInFrom, zoomedInTo);
    mMapState.mZoomedOutView.mLines->Add(MapState::ToZoomedOutPoint(zoomedInFrom), MapState::ToZoomedOutPoint(zoomedInTo));
}

void CorvelAnalyze::AnalyzeMap_CheckAquariusCompletion()
{
    const MapView& view = mMapState.mZoomedInView;
    const Vector2 rlc = view.GetPlacedPointNearPoint(kRLCPoint, false);
    const Vector2 sunrise = view.GetPlacedPointNearPoint(kSunrisePoint, false);
    if(!Found(rlc) || !Found(sunrise))
    {
        return;
    }
    PlayDialogue("02O3H2Z7F3", 1);
    ShowAnalyzeMessage("MapLine1Note", Vector2::Zero, HorizontalAlignment::Left, false);
    RemovePlacedPoint(rlc);
    LockPoint(kRLCPoint);
    RemovePlacedPoint(sunrise);
    LockPoint(kSunrisePoint);
    // The line does not stop at the sunrise point that was matched: it ends at a separate point,
    // (1336, 1247).
    AddLine(kRLCPoint, kSunriseLineEnd);
    Complete(nullptr, { "Aquarius", "PlacedSunriseLine" });
    gGameProgress.ChangeScore("e_corvel_map_aquarius");
    CorvelUtil::UpdateLSRState();
}

// Needs three placed points and a fitting circle at the same time, in whichever order they were
// made. Until then it changes nothing, so it can be run again after a further edit.
void CorvelAnalyze::AnalyzeMap_CheckPiscesCompletion()
{
    const MapView& in = mMapState.mZoomedInView;
    const Vector2 coustaussa = in.GetPlacedPointNearPoint(kPiscesCoustaussaPoint, false);
    const Vector2 bezu = in.GetPlacedPointNearPoint(kPiscesBezuPoint, false);
    const Vector2 bugarach = in.GetPlacedPointNearPoint(kPiscesBugarachPoint, false);
    if(!Found(coustaussa) || !Found(bezu) || !Found(bugarach))
    {
        return;
    }
    // One circle with the right center and radius is enough. Other circles do not spoil the match;
    // they are cleared below with the rest.
    bool matched = false;
    for(const Circle& circle : mMapState.mZoomedOutView.mCircles->GetShapes())
    {
        if(MapState::IsSignCircle(circle.center, circle.radius))
        {
            matched = true;
            break;
        }
    }
    if(!matched)
    {
        return;
    }
    RemovePlacedPoint(coustaussa);
    RemovePlacedPoint(bezu);
    RemovePlacedPoint(bugarach);
    LockPoint(kPiscesCoustaussaPoint);
    LockPoint(kPiscesBezuPoint);
    LockPoint(kPiscesBugarachPoint);
    // A point near RLC is not part of the test. If one is still placed, it is removed here without
    // being locked.
    const Vector2 rlc = in.GetPlacedPointNearPoint(kRLCPoint, false);
    if(Found(rlc))
    {
        RemovePlacedPoint(rlc);
    }
    // The player's circles leave both views and one exact circle of radius 121 takes their place.
    // The selected index is reset because the list it pointed into is now empty.
    mMapState.mZoomedOutView.mCircles->Clear();
    mMapState.mZoomedInView.mCircles->Clear();
    mMapState.mSelectedCircleIndex = -1;
    mMapState.mZoomedOutView.mLockedCircles->Add(kCircleCenter, 121.0f);
    mMapState.mZoomedInView.mLockedCircles->Add(MapState::ToZoomedInPoint(kCircleCenter), MapState::ToZoomedInDistance(121.0f));
    PlayDialogue("02OAG2ZJU2", 2, PlayClockSound);
    // The position in the note is worked out from the exact circle center, so the player's small
    // error does not show in it.
    const std::string note = CorvelFormat::Format(CorvelUtil::GetAnalyzeLocalizer().GetText("MapCircleConfirmNote"),
                                                  { MapState::GetPointLatLongText(MapState::ToZoomedInPoint(kCircleCenter)) });
    ShowAnalyzeMessage(note, Vector2::Zero, HorizontalAlignment::Left, false);
    gInventoryManager.AddInventoryItem("NADIA_COORDINATE_PAPER_1");
    Complete(nullptr, { "Pisces", "LockedCircle" });
    gGameProgress.ChangeScore("e_corvel_map_circle");
    CorvelUtil::UpdateLSRState();
}

// Accepts a square of the right size at whatever angle, and snaps its center and side to exact
// values. It stays unlocked, since its angle is judged later by AnalyzeMap_CheckTaurusCompletion,
// which then locks it.
void CorvelAnalyze::AnalyzeMap_CheckAriesCompletion()
{
    for(const UIRectangle& rectangle : mMapState.mZoomedOutView.mRectangles->GetShapes())
    {
        if(!MapState::IsSignSquareSize(rectangle.center, rectangle.size.x))
        {
            continue;
        }
        // Copied before Clear empties the list that the rectangle belongs to. For the same reason
        // the method returns from inside the loop once the list has been rebuilt, instead of going
        // on to the next element.
        const float angle = rectangle.angle;
        const Vector2 size(243.0f, 243.0f);
        mMapState.mDragState = MapDragState::None;
        mMapState.mZoomedOutView.mRectangles->Clear();
        mMapState.mZoomedOutView.mRectangles->Add(kCircleCenter, size, angle);
        mMapState.mZoomedInView.mRectangles->Clear();
        mMapState.mZoomedInView.mRectangles->Add(MapState::ToZoomedInPoint(kCircleCenter), MapState::ToZoomedInPoint(size), angle);
        // The square stays the only one of its kind: a selection points at it.
        if(mMapState.mSelectedRectangleIndex >= 0)
        {
            mMapState.mSelectedRectangleIndex = 0;
        }
        PlayDialogue("02O7E2ZIS1", 1);
        Complete(nullptr, { "Aries", "SizedSquare" });
        gGameProgress.ChangeScore("e_corvel_map_aries");
        CorvelUtil::UpdateLSRState();
        return;
    }
}

// The first half of Taurus: it draws the line and sets PlacedMeridianLine, but leaves the Taurus
// flag to AnalyzeMap_CheckTaurusCompletion.
void CorvelAnalyze::AnalyzeMap_CheckTaurusMeridianLine()
{
    const MapView& in = mMapState.mZoomedInView;
    const Vector2 varenne = in.GetPlacedPointNearPoint(kTaurusVarennePoint, false);
    const Vector2 meridian = in.GetPlacedPointNearPoint(kTaurusMeridianPoint, false);
    if(!Found(varenne) || !Found(meridian))
    {
        return;
    }
    ShowAnalyzeMessage("MapLine2Note", Vector2::Zero, HorizontalAlignment::Left, false);
    RemovePlacedPoint(varenne);
    RemovePlacedPoint(meridian);
    // With true the lookup asks about locked points. If this one is locked, the line has been
    // drawn before: the new pair is already taken away, and nothing is added or scored a second
    // time.
    if(Found(in.GetPlacedPointNearPoint(kTaurusVarennePoint, true)))
    {
        return;
    }
    PlayDialogue("02O3H2ZQB2", 1);
    LockPoint(kTaurusVarennePoint);
    LockPoint(kTaurusMeridianPoint);
    AddLine(kTaurusVarennePoint, kTaurusMeridianPoint);
    Complete(nullptr, { "PlacedMeridianLine" });
    gGameProgress.ChangeScore("e_corvel_map_varenne");
}

// The second half of Taurus. The locked Varenne point shows that the meridian line has been drawn,
// so the angle of the square does not count before that.
void CorvelAnalyze::AnalyzeMap_CheckTaurusCompletion()
{
    if(!Found(mMapState.mZoomedInView.GetPlacedPointNearPoint(kTaurusVarennePoint, true)))
    {
        return;
    }
    const std::vector<UIRectangle>& rectangles = mMapState.mZoomedOutView.mRectangles->GetShapes();
    // The first rectangle stands for the square, as the Aries check leaves a single one in the
    // list. The empty test has to come first because front() on an empty vector is undefined.
    if(rectangles.empty() || !MapState::IsSignSquareAngle(rectangles.front().angle))
    {
        return;
    }
    // A copy, because both rectangle lists are cleared before the center and size are used again.
    // The angle is not carried over: the locked square gets kSquareAngle.
    const UIRectangle square = rectangles.front();
    mMapState.mDragState = MapDragState::None;
    mMapState.mSelectedRectangleIndex = -1;
    mMapState.mZoomedOutView.mRectangles->Clear();
    mMapState.mZoomedInView.mRectangles->Clear();
    mMapState.mZoomedOutView.mLockedRectangles->Add(square.center, square.size, kSquareAngle);
    mMapState.mZoomedInView.mLockedRectangles->Add(MapState::ToZoomedInPoint(square.center), MapState::ToZoomedInPoint(square.size),
                                                   kSquareAngle);
    PlayDialogue("02O7E2ZQB1", 1, PlayClockSound);
    Complete(nullptr, { "Taurus", "LockedSquare" });
    gGameProgress.ChangeScore("e_corvel_map_taurus");
    CorvelUtil::UpdateLSRState();
}

// The comparison is exact, which works because a float holds 8 without rounding. Another number of
// divisions gets a spoken reply and leaves the grid unlocked.
void CorvelAnalyze::AnalyzeMap_CheckGeminiAndCancerCompletion(float divisions)
{
    if(divisions != 8.0f)
    {
        PlayDialogue("02OD32ZGW1", 1);
        return;
    }
    mMapState.LockGrid();
    // The grid is locked at once, but the flags, the score and the move to HAL wait in the
    // callback of the dialogue. The callback captures nothing, so it does not depend on this
    // object still existing.
    PlayDialogue("02OCL2ZJL1", 1, [](const Action*) {
        Complete(nullptr, { "Gemini", "Cancer", "PlacedGrid" });
        gGameProgress.ChangeScore("e_corvel_map_gemini");
        CorvelUtil::UpdateLSRState();
        gLocationManager.ChangeLocation("HAL", nullptr);
    });
}

// Returns true when the line has just been drawn, and false both when a point is missing and when
// the line was there already.
bool CorvelAnalyze::AnalyzeMap_CheckLeoCompletion()
{
    const MapView& in = mMapState.mZoomedInView;
    const Vector2 start = in.GetPlacedPointNearPoint(kTombLineStart, false);
    const Vector2 end = in.GetPlacedPointNearPoint(kTombLineEnd, false);
    if(!Found(start) || !Found(end))
    {
        return false;
    }
    ShowAnalyzeMessage("MapLine3Note", Vector2::Zero, HorizontalAlignment::Center, false);
    RemovePlacedPoint(start);
    RemovePlacedPoint(end);
    // A locked start point means the line exists. The note has been shown and the extra points
    // removed, but the dialogue, line and score are skipped.
    if(Found(in.GetPlacedPointNearPoint(kTombLineStart, true)))
    {
        return false;
    }
    PlayDialogue("02O3H2ZBY2", 1);
    LockPoint(kTombLineStart);
    LockPoint(kTombLineEnd);
    AddLine(kTombLineStart, kTombLineEnd);
    Complete("e_corvel_map_marivel", { "Leo", "PlacedTombLine" });
    CorvelUtil::UpdateLSRState();
    return true;
}

void CorvelAnalyze::AnalyzeMap_CheckVirgoCompletion()
{
    const MapView& in = mMapState.mZoomedInView;
    const Vector2 corners[] = { kTempleCorner1, kTempleCorner2, kTempleCorner3, kTempleCorner4 };
    Vector2 found[4];
    // The four points are collected first, and one gap ends the check, so an incomplete set stays
    // on the map untouched.
    for(int i = 0; i < 4; ++i)
    {
        found[i] = in.GetPlacedPointNearPoint(corners[i], false);
        if(!Found(found[i]))
        {
            return;
        }
    }
    ShowAnalyzeMessage("MapRectNote", Vector2::Zero, HorizontalAlignment::Center, false);
    for(const Vector2& point : found)
    {
        RemovePlacedPoint(point);
    }
    if(Found(in.GetPlacedPointNearPoint(kTempleCorner1, true)))
    {
        return;
    }
    PlayDialogue("02O3H2ZKI2", 1, [](const Action*) { CorvelUtil::CheckForceExitCorvel307A(); });
    for(const Vector2& corner : corners)
    {
        LockPoint(corner);
    }
    // Joins neighboring corners in array order. The modulo closes the outline: i = 3 gives (3 + 1)
    // % 4 = 0, which joins the fourth corner to the first.
    for(int i = 0; i < 4; ++i)
    {
        AddLine(corners[i], corners[(i + 1) % 4]);
    }
    Complete("e_corvel_map_virgo", { "Virgo", "PlacedWalls" });
    CorvelUtil::UpdateLSRState();
}

// Size, center and angle must fit on the same hexagram. It is then replaced by an exact locked
// one, and the return leaves the loop whose list has just been cleared.
void CorvelAnalyze::AnalyzeMap_CheckLibraCompletion()
{
    for(const UIHexagram& hexagram : mMapState.mZoomedOutView.mHexagrams->GetShapes())
    {
        if(!MapState::IsSignCircle(hexagram.center, hexagram.radius) || !MapState::IsSignHexagramAngle(hexagram.angle))
        {
            continue;
        }
        mMapState.mDragState = MapDragState::None;
        mMapState.mSelectedHexagramIndex = -1;
        mMapState.mZoomedOutView.mHexagrams->Clear();
        mMapState.mZoomedInView.mHexagrams->Clear();
        mMapState.mZoomedOutView.mLockedHexagrams->Add(kCircleCenter, 121.0f, kHexagramAngle);
        mMapState.mZoomedInView.mLockedHexagrams->Add(MapState::ToZoomedInPoint(kCircleCenter), MapState::ToZoomedInDistance(121.0f),
                                                      kHexagramAngle);
        PlayDialogue("02O1K2ZC73", 2, [](const Action*) { CorvelUtil::CheckForceExitCorvel307A(); });
        Complete("e_corvel_map_libra", { "Libra", "LockedHexagram" });
        CorvelUtil::UpdateLSRState();
        return;
    }
}

bool CorvelAnalyze::AnalyzeMap_CheckScorpioPlaceTempleDivisions()
{
    // OpenedTempleDiagram is the flag CorvelEmail sets when Email4 is viewed, so the points mean
    // nothing before that mail is read. The second flag keeps the divisions from being placed and
    // scored twice.
    if(!gGameProgress.GetFlag("OpenedTempleDiagram") || gGameProgress.GetFlag("PlacedTempleDivisions"))
    {
        return false;
    }
    const MapView& in = mMapState.mZoomedInView;
    const Vector2 divisions[] = { kTempleDivisionPoint1, kTempleDivisionPoint2, kTempleDivisionPoint3, kTempleDivisionPoint4 };
    Vector2 found[4];
    for(int i = 0; i < 4; ++i)
    {
        found[i] = in.GetPlacedPointNearPoint(divisions[i], false);
        if(!Found(found[i]))
        {
            return false;
        }
    }
    for(const Vector2& point : found)
    {
        RemovePlacedPoint(point);
    }
    for(const Vector2& point : divisions)
    {
        LockPoint(point);
    }
    // Two separate lines, first to second and third to fourth point, not a closed outline as for
    // the temple corners.
    AddLine(kTempleDivisionPoint1, kTempleDivisionPoint2);
    AddLine(kTempleDivisionPoint3, kTempleDivisionPoint4);
    PlayDialogue("02O3H2ZR82", 1);
    Complete("e_corvel_map_temple", { "PlacedTempleDivisions" });
    return true;
}

void CorvelAnalyze::AnalyzeMap_CheckScorpioCompletion(const Vector2& enteredPoint)
{
    if(!Found(mMapState.mZoomedInView.GetPlacedPointNearPoint(kTheSitePoint, false)))
    {
        return;
    }
    // Removes the point just entered and locks the exact site in its place.
    RemovePlacedPoint(enteredPoint);
    LockPoint(kTheSitePoint);
    Complete("e_corvel_map_scorpio", { "MarkedTheSite", "Scorpio" });
    CorvelUtil::UpdateLSRState();
    // The dialogue may outlast this object. The weak pointer expires together with mLifeToken, so
    // the callback can tell that the captured this is gone before using it.
    std::weak_ptr<int> alive = mLifeToken;
    PlayDialogue("02O8O2ZRA1", 2, [this, alive](const Action*) {
        if(alive.expired())
        {
            return;
        }
        RectTransform* rect = static_cast<RectTransform*>(mSetTextPopup->GetTransform());
        rect->SetAnchor(AnchorPreset::TopLeft, true);
        rect->SetAnchoredPosition(120.0f, -127.5f);
        const Localizer& text = CorvelUtil::GetAnalyzeLocalizer();
        // The popup calls back later still, so its callback carries its own copy of the weak
        // pointer and tests it again.
        mSetTextPopup->Show(text.GetText("SiteTextTitle"), text.GetText("SiteTextPrompt"), text.GetText("SiteText"),
                            [this, alive] {
                                if(!alive.expired())
                                {
                                    mMapState.RefreshImages();
                                }
                            });
    });
}

// Returns true when the serpent is completed by this call. Missing ends leave the map as it is,
// while missing the Ophiuchus flag costs the player the placed points.
bool CorvelAnalyze::AnalyzeMap_CheckSagitariusCompletion()
{
    const MapView& in = mMapState.mZoomedInView;
    if(!Found(in.GetPlacedPointNearPoint(kSerpentStart, false)) || !Found(in.GetPlacedPointNearPoint(kSerpentEnd, false)))
    {
        return false;
    }
    // Without the flag the attempt is refused: a line of dialogue plays and the placed points are
    // cleared from both views, so they have to be entered again later.
    if(!gGameProgress.GetFlag("Ophiuchus"))
    {
        mMapState.mZoomedInView.mPoints->Clear();
        mMapState.mZoomedOutView.mPoints->Clear();
        PlayDialogue("02O0I27NG1", 1);
        return false;
    }
    LockPoint(kSerpentStart);
    LockPoint(kSerpentEnd);
    for(const Vector2& point : kSerpentMiddle)
    {
        if(Found(in.GetPlacedPointNearPoint(point, false)))
        {
            LockPoint(point);
        }
    }
    // Clearing has to follow the loop above, which still looks up the placed middle points. It
    // also takes away stray points that are not part of the serpent.
    mMapState.mZoomedInView.mPoints->Clear();
    mMapState.mZoomedOutView.mPoints->Clear();
    PlayDialogue("0273H2ZRS2", 1);
    ShowAnalyzeMessage("MapLine4Note", Vector2::Zero, HorizontalAlignment::Center, false);
    Complete("e_corvel_map_saggittarius", { "PlacedSerpent", "Sagittarius" });
    CorvelUtil::UpdateLSRState();
    mMapState.RefreshImages();
    return true;
}
