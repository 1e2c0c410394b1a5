#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ActionManager.h"
#include "Corvel.h"
#include "CorvelAnalyze.h"
#include "CorvelFiles.h"
#include "CorvelPopup.h"
#include "CorvelTestSupport.h"
#include "GameProgress.h"
#include "InventoryManager.h"
#include "MapTestSupport.h"
#include "SceneTestAccess.h"
#include "SheepManager.h"
#include "Timers.h"
#include "UICanvas.h"
#include "UILabel.h"
#include "UIUtil.h"

// The analyze screen's texts; keys left out show as the key itself.
inline std::string AnalyzeTextFixture()
{
    return CorvelTextFixture() +
           "[Analyze Screen]\n"
           "ScreenName=Analyze\n"
           "Menu1Name=File\nMenuItem1=Open\nMenuItem2=Analyze\n"
           "Menu2Name=Text\nMenu2Item1=Anomalies\nMenu2Item2=Translate\nMenu2Item3=Anagram\nMenu2Item4=Read\n"
           "Menu3Name=Graphic\nMenu3Item1=Geometry\nMenu3Item2=Rotate\nMenu3Item3=Zoom\nMenu3Item5=Use\nMenu3Item7=Erase\n"
           "Menu4Name=Map\nMenu4Item1=Points\nMenu4Item2=Clear\nMenu4Item4=Grid\nMenu4Item5=No grid\n"
           "MapLatLongText=E%d.%d.%02d N%d.%d.%02d\n"
           "MapEnterPointNote=Point %s\n"
           "MapHoverPointNote=Over %s\n"
           "MapCircleConfirmNote=Circle at %s\n"
           "EnterPointsNote=Click the map\n"
           "EnterPointsEndNote=Clicks move the map\n"
           "UseShapeNote=Drag the shape\n"
           "MapOpenedNote=Chart open\n"
           "AnalyzeTape=Tape done\n"
           "[AddData Screen]\n"
           "ScanItem21=Parchment\n";
}

// Every score event the analyze screen grants, each worth a different number of points,
// so that the score says which event was granted.
inline const std::vector<std::string>& AnalyzeScoreEvents()
{
    static const std::vector<std::string> events = {
        "e_corvel_map_aquarius", "e_corvel_map_circle", "e_corvel_map_aries", "e_corvel_map_varenne",
        "e_corvel_map_taurus", "e_corvel_map_gemini", "e_corvel_map_marivel", "e_corvel_map_virgo",
        "e_corvel_map_libra", "e_corvel_map_temple", "e_corvel_map_scorpio", "e_corvel_map_saggittarius",
        "e_corvel_analysis_symbols_from_varenne", "e_corvel_analysis_anomalies_parch1",
        "e_corvel_analysis_anomalies_parch2", "e_corvel_analysis_gemoetry_parch1", "e_corvel_analysis_gemoetry_parch2",
        "e_corvel_analysis_gemoetry_marivel", "e_corvel_analysis_view_rotation_parch2",
        "e_corvel_analysis_view_words_marivel", "e_corvel_analysis_view_words_veldri",
    };
    return events;
}

// Points of a score event in the test table.
inline int ScoreOf(const std::string& event)
{
    const std::vector<std::string>& events = AnalyzeScoreEvents();
    for(size_t i = 0; i < events.size(); ++i)
    {
        if(events[i] == event)
        {
            return static_cast<int>(i) + 1;
        }
    }
    return -1000;
}

// The analyze screen built on a desk in a 640 x 480 window, with the computer's fonts,
// frames and texts, the map pictures, a file store with its catalogue and a score table.
class AnalyzeTest : public CorvelTest
{
protected:
    void WriteExtraAssets() override
    {
        mFolder.Write("Assets/ECORVEL.TXT", AnalyzeTextFixture());
        WriteMapPictures(mFolder);
        WriteTexture("S_BKGND.BMP", 640, 480, Color32(20, 20, 60));
        WriteTexture("CVLFILE_9.BMP", 8, 8, Color32(200, 200, 0));
        WriteTexture("PARCHMENT1_BASE.BMP", 300, 200, Color32(210, 190, 150));
        WriteTexture("PARCHMENT2_BASE.BMP", 280, 210, Color32(210, 190, 150));
        WriteTexture("MARIVEL.BMP", 320, 240, Color32(90, 120, 60));
        WriteTexture("VELDRIN.BMP", 330, 230, Color32(60, 90, 120));
    }

    void SetUp() override
    {
        CorvelTest::SetUp();
        gActionManager.ResetPlayState();
        gInventoryManager = InventoryManager();
        ResetStory();

        mCorvel = new Corvel();
        if(mCorvel->GetComponent<UICanvas>() == nullptr)
        {
            UI::AddCanvas(mCorvel, 0, Color32::Clear);
        }
        mCorvel->SetActive(true);
        // The file store is built after the screens, as on the desk.
        mAnalyze.Init(mCorvel, &mFiles, nullptr);
        mFiles.Init(mCorvel);
    }

    void TearDown() override
    {
        Timers::CancelTimers(&mAnalyze);
        gActionManager.ResetPlayState();
        gInventoryManager = InventoryManager();
        CorvelTest::TearDown();
    }

    // A new story: no flags, no score, the test's score table.
    static void ResetStory()
    {
        gGameProgress = GameProgress();
        std::string scores = "[Scores]\n";
        for(const std::string& event : AnalyzeScoreEvents())
        {
            scores += event + "=" + std::to_string(ScoreOf(event)) + "\n";
        }
        gGameProgress.ParseScores(reinterpret_cast<const unsigned char*>(scores.data()), static_cast<unsigned>(scores.size()));
    }

    // The text the message pop-up shows, or empty while it is hidden.
    std::string Message() const
    {
        CorvelPopup* popup = mAnalyze.GetPopup();
        return popup->IsActive() ? popup->GetMessage()->GetText() : std::string();
    }

    static bool IsDropdownEnabled(CorvelAnalyze& analyze, size_t index)
    {
        return analyze.GetMenuBar().GetDropdowns()[index].enabled;
    }

    // Whether a choice of a dropdown can be pressed.
    static bool IsChoiceEnabled(CorvelAnalyze& analyze, size_t dropdown, size_t choice);

    // Advances the game timers in frames of 0.1 s, and a millisecond more so that a timer
    // due at exactly that time has fired despite the frames' rounding.
    static void RunTimers(float seconds)
    {
        for(float t = 0.0f; t < seconds - 1e-4f; t += 0.1f)
        {
            Timers::Update(0.1f);
        }
        Timers::Update(0.001f);
    }

    // Every dialogue line started as an action while the capture ran, as "id/lines".
    static std::vector<std::string> Dialogues(const std::string& output)
    {
        std::vector<std::string> found;
        const std::string mark = "StartDialogue(\"";
        size_t at = 0;
        while((at = output.find("Playing NVC", at)) != std::string::npos)
        {
            const size_t line = output.find('\n', at);
            const size_t start = output.find(mark, at);
            at = line;
            if(start == std::string::npos || (line != std::string::npos && start > line))
            {
                continue;
            }
            const size_t idStart = start + mark.size();
            const size_t idEnd = output.find('"', idStart);
            const size_t count = output.find_first_of("0123456789", idEnd);
            found.push_back(output.substr(idStart, idEnd - idStart) + "/" + output.substr(count, 1));
        }
        return found;
    }

    CorvelFiles mFiles;
    CorvelAnalyze mAnalyze;
    Corvel* mCorvel = nullptr;
};

// The analyze screen showing Nadia its map, with the map's two views at hand.
class AnalyzeMapTest : public AnalyzeTest
{
protected:
    void SetUp() override
    {
        AnalyzeTest::SetUp();
        SceneTestAccess::SetEgoName("Nadia");
        mAnalyze.Show(-1);
        mAnalyze.SetState(CorvelAnalyze::State::Map);
        mIn = &mAnalyze.GetMapState().mZoomedInView;
        mOut = &mAnalyze.GetMapState().mZoomedOutView;
    }

    void TearDown() override
    {
        SceneTestAccess::SetEgoName("");
        AnalyzeTest::TearDown();
    }

    MapView* mIn = nullptr;
    MapView* mOut = nullptr;
};

#include "CorvelButton.h"
#include "UIButton.h"

inline bool AnalyzeTest::IsChoiceEnabled(CorvelAnalyze& analyze, size_t dropdown, size_t choice)
{
    const CorvelMenuBar::Dropdown& d = analyze.GetMenuBar().GetDropdowns()[dropdown];
    return choice < d.choices.size() && d.choices[choice]->mButton->CanInteract();
}
