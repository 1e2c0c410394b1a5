// The layouts and tables of the screens over the scene from fuzzed text: the first byte picks
// the file the rest replaces (the GPS unit's "GPS.TXT", the captions' "FONTCOLOR.TXT", the
// help screen's "HELPSCREEN.TXT", the option bar's "RC_LAYOUT.TXT", the confirm pop-up's
// "MSGBOX.TXT", the binoculars' "BINOCS.TXT") and the window width the screen is laid out
// for. Each screen is built from it through the asset manager as the game builds it, shown,
// run for a few frames and hidden; pictures and fonts the text names are looked for as well.
#include <cctype>
#include <cstdint>
#include <string>

#include "AssetManager.h"
#include "BinocsOverlay.h"
#include "CaptionsOverlay.h"
#include "ConfirmPopup.h"
#include "FuzzGameFolder.h"
#include "GPSOverlay.h"
#include "HelpScreen.h"
#include "OptionBar.h"
#include "RQ3UI.h"
#include "SceneManager.h"
#include "ScreenAssets.h"
#include "StringUtil.h"
#include "Window.h"

namespace
{
    enum Table { Gps, FontColors, Help, OptionLayout, MessageBox, Binoculars, kTableCount };

    const char* const kFiles[kTableCount] = { "GPS.TXT", "FONTCOLOR.TXT", "HELPSCREEN.TXT", "RC_LAYOUT.TXT", "MSGBOX.TXT", "BINOCS.TXT" };

    void Frames(int count)
    {
        for(int i = 0; i < count; ++i)
        {
            gSceneManager.Update(0.4f);
        }
    }

    // Every place of a use case is keyed by the first three letters of its scene asset.
    void CheckUseCases(const BinocsOverlay::CaseInsensitiveMap<BinocsOverlay::UseCase>& useCases)
    {
        for(const auto& [name, useCase] : useCases)
        {
            for(const auto& [key, place] : useCase.zoomLocations)
            {
                if(key.size() > 3 || !StringUtil::EqualsIgnoreCase(key, place.sceneAsset.substr(0, 3)))
                {
                    __builtin_trap();
                }
            }
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& assets = FuzzAssetsFolder();
    if(assets.empty() || size < 1)
    {
        return 0;
    }
    const Table table = static_cast<Table>(data[0] % kTableCount);
    const unsigned widths[] = { 640, 800, 1024 };
    const unsigned width = widths[(data[0] / kTableCount) % 3];
    Window::currentResolution = { width, width * 3 / 4 };
    const uint8_t* text = data + 1;
    const size_t length = size - 1;
    if(table == Binoculars)
    {
        BinocsOverlay::CaseInsensitiveMap<BinocsOverlay::UseCase> useCases;
        BinocsOverlay::ParseUseCases(text, static_cast<unsigned int>(length), useCases);
        CheckUseCases(useCases);
        return 0;
    }
    if(!WriteFuzzAsset(assets, kFiles[table], text, length))
    {
        return 0;
    }

    switch(table)
    {
    case Gps:
    {
        GPSOverlay* gps = new GPSOverlay();
        gps->Show();
        Frames(4);
        gps->Hide();
        Frames(3);
        break;
    }
    case FontColors:
    {
        CaptionsOverlay* captions = new CaptionsOverlay();
        // A speaker the table may name: the start of its first key.
        std::string speaker;
        for(size_t i = 0; i < length && speaker.size() < 12 && std::isalnum(text[i]); ++i)
        {
            speaker.push_back(static_cast<char>(text[i]));
        }
        captions->AddCaption("A line of speech", speaker);
        captions->AddCaption("Another", "NOTLISTED");
        Frames(2);
        captions->HideAll();
        break;
    }
    case Help:
    {
        HelpScreen* help = new HelpScreen();
        if(help->GetPages().size() > static_cast<size_t>(HelpScreen::kMaxPages))
        {
            __builtin_trap();
        }
        help->Show();
        for(size_t page = 0; page <= help->GetPages().size(); ++page)
        {
            help->NextPage();
            Frames(1);
        }
        help->PreviousPage();
        help->SetPage(static_cast<int>(length % 11) - 1);
        help->Hide();
        break;
    }
    case OptionLayout:
    {
        OptionBar* bar = new OptionBar();
        bar->Show();
        Frames(1);
        bar->Hide();
        break;
    }
    case MessageBox:
    {
        ConfirmPopup* popup = new ConfirmPopup();
        popup->Show("Are you sure you want to quit the game and lose what you have not saved?", [](bool) {});
        Frames(1);
        popup->Hide();
        break;
    }
    default:
        break;
    }

    // Everything the screen made goes, with the pictures and fonts its text named.
    gSceneManager.Shutdown();
    gRQ3UI.ForgetActors();
    gAssetManager.UnloadAssets(AssetScope::Global);
    ScreenAssets::ForgetReported();
    return 0;
}
