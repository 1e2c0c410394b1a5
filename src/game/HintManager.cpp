/*
 * Turns the current day and hour, together with story counts, flags and carried items, into
 * flashes of map buttons. ShowHint picks at most one branch by time block and walks its steps from
 * top to bottom. Some steps flash and go on, so several places can flash in one call; others flash
 * and return, which holds back the later steps until their own condition is met. A time block
 * without a branch flashes nothing. ShowHint does not ask IsHintAvailable, so a caller that wants
 * the map and demo conditions must test them first.
 */
#include "HintManager.h"

#include <string>

#include "GameProgress.h"
#include "InventoryManager.h"
#include "Kelvane.h"
#include "LocationManager.h"
#include "RQ3UI.h"
#include "Scene.h"

HintManager gHintManager;

namespace
{
    int N(const char* noun, const char* verb) { return gGameProgress.GetNounVerbCount(noun, verb); }
    int T(const char* noun, const char* topic) { return gGameProgress.GetTopicCount(noun, topic); }
    // Asks about the current player character, so the answer depends on who is being played.
    bool Has(const char* item) { return gInventoryManager.HasInventoryItem(item); }
    // Visits made in another time block do not count here.
    int L(const char* actor, const char* location) { return gLocationManager.GetLocationCountForCurrentTimeblock(actor, location); }
    void Flash(const char* location) { gRQ3UI.FlashDrivingScreenLocation(location); }
}

bool HintManager::IsHintAvailable() const
{
    // The hints name the full game's places and story: the demo has none to give.
    const bool demo = Kelvane::sInstance != nullptr && Kelvane::sInstance->IsDemoMode();
    // With no game instance the demo test is false, and the driving screen alone decides.
    return gRQ3UI.IsOnDrivingScreen() && !demo;
}

void HintManager::ShowHint()
{
    const Timeblock& now = gGameProgress.GetTimeblock();
    const int day = now.GetDay();
    const int hour = now.GetHour();
    // Set by steps that flash and go on, so that a later fallback can tell a place was already
    // given.
    bool mark = false;
    if(day == 1 && (hour == 14 || hour == 16))
    {
        if(hour == 14 && (N("SORREL", "FOLLOW") == 0 || N("PENROD", "FOLLOW") == 0))
        {
            Flash("PLO");
        }
        if(hour == 16 && (T("PENROD", "T_INTRODUCE") == 0 || N("VIEW_OF_LHOMME_MORE", "BINOCULARS") == 0))
        {
            Flash("PLO");
            mark = true;
        }
        // Counts of 0 and 1 both flash; the hint stops at 2.
        if(T("DENNY", "T_TEMPLARS") <= 1)
        {
            Flash("LHE");
            mark = true;
        }
        // Either the thought or the topic is enough to get past this step; while both are at 0,
        // the taxi step is not reached.
        if(N("ARRIVALS_IN_CU", "THINK") <= 0 && T("ODETTE", "T_TRAIN_FROM_NAPLES") <= 0)
        {
            Flash("TR1");
            return;
        }
        if(N("TAXI_DRIVER", "WALLET") <= 1)
        {
            Flash("TR1");
            return;
        }
        if(hour == 16 && !mark)
        {
            Flash("RLC");
        }
    }
    else if(day == 1 && hour == 18)
    {
        const int state = gGameProgress.GetGameVariable("TwoMenState");
        // States 4 and 5 have their own place; any other value, 0 included, gives RLC.
        Flash(state == 4 ? "PLO" : state == 5 ? "LHE" : "RLC");
    }
    else if(day == 2 && hour == 14)
    {
        if(gGameProgress.GetGameVariable("FiveMinTimer202p") != 6)
        {
            Flash("LHE");
            mark = true;
        }
        if(N("knee_indents", "think") <= 1)
        {
            Flash("ARM");
            return;
        }
        // While the variable is not 6, LHE has been flashed and the later steps wait.
        if(mark)
        {
            return;
        }
        if(gLocationManager.IsActorAtLocation("ILSA", "MAP"))
        {
            Flash("PLO");
        }
        if(T("NADIA_N_TULL", "T_BOOK") <= 1)
        {
            Flash("RLC");
            return;
        }
        // RLC is left out here only when the reporter card is carried, the other card is not, and
        // the topic count is above 0. The step does not return, so CSE can flash as well.
        if(!(Has("FAKE_ID_REPORTER") && !Has("FAKE_ID_NYT_REP") && T("ANSELM", "T_WAKEUPCALL") != 0))
        {
            Flash("RLC");
        }
        Flash(T("CORVAIN", "T_VITICULTURE") <= 1 ? "CSE" : "RLC");
    }
    else if(day == 2 && hour == 2)
    {
        Flash(Has("BLOODLINE_MANUSCRIPT") ? "RLC" : "PLO");
    }
    else if(day == 3 && hour == 7)
    {
        Flash("RLC");
        if(!(gGameProgress.GetFlag("UseCoordLER") && N("CLUE_NOTE_1", "PICKUP") != 0))
        {
            Flash("LER");
        }
    }
    else if(day == 3 && hour == 10)
    {
        if(T("DENNY", "T_MANUSCRIPT") == 0)
        {
            Flash("LHE");
            mark = true;
        }
        if(L("ROWAN", "WDB") == 0)
        {
            Flash("LHM");
            return;
        }
        if(!mark)
        {
            Flash("RLC");
        }
    }
    else if(day == 3 && hour == 12)
    {
        Flash("RLC");
        if(N("CLUE_NOTE_2", "PICKUP") == 0)
        {
            Flash("MCB");
        }
        if(N("CLUE_NOTE_4", "PICKUP") == 0)
        {
            Flash("BEC");
        }
        const int note3 = N("CLUE_NOTE_3", "PICKUP");
        // Until this note is picked up, the last two steps are held back. With no notes and the
        // flag set, the call flashes RLC, MCB, BEC and TRE.
        if(note3 == 0)
        {
            if(gGameProgress.GetFlag("MarkedTheSite"))
            {
                Flash("TRE");
            }
            return;
        }
        if(!Has("Binoculars"))
        {
            Flash("WOD");
        }
        if(N("VIEW_OF_ORANGE_ROCK", "BINOCULARS") == 0)
        {
            Flash("PLO");
        }
    }
    else if(day == 3 && hour == 15)
    {
        if(L("ROWAN", "BET") <= 0)
        {
            Flash(Has("BLOODLINE_MANUSCRIPT") ? "RLC" : "BMB");
        }
        else
        {
            Flash("CSE");
        }
    }
}
