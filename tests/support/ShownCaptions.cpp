/*
 * Writes a caption font into a test's game folder and reads back, as text, what the captions
 * overlay holds. The constructor puts the font bitmap, its character list and the colour table in
 * place before it drops the old overlay and turns captions on; the destructor drops the overlay
 * again and switches the preference off. The readers are static and look up the UI's current
 * overlay on each call, so they keep no pointer that could outlive it.
 */
#include "ShownCaptions.h"

#include "CaptionsOverlay.h"
#include "Config.h"
#include "FontWriter.h"
#include "RQ3UI.h"
#include "SaveManager.h"
#include "SceneManager.h"
#include "TestGameFolder.h"
#include "UILabel.h"

namespace
{
    void DeleteOverlay()
    {
        if(CaptionsOverlay* overlay = gRQ3UI.GetCaptionsOverlay())
        {
            overlay->Destroy();
            gSceneManager.DeleteDestroyedActors();
        }
    }
}

ShownCaptions::ShownCaptions(const TestGameFolder& game)
{
    // Every printable character but the two that separate the font file's pairs.
    std::string characters;
    for(char c = ' '; c <= '~'; ++c)
    {
        if(c != ',' && c != '=')
        {
            characters += c;
        }
    }
    // The 95 characters from space to tilde, less the two left out, make a count of 93. Bitmap and
    // font text take it from the same string, so they agree.
    const std::vector<uint8_t> bmp = WriteFontBitmap(MakeMonoFontBitmap(static_cast<int>(characters.size()), 6, 10));
    game.Dir().Write("Assets/F_CAPTION.BMP", bmp.data(), bmp.size());
    game.Write("Assets/F_CAPTION.FON", WriteFontText({ { "font", characters } }));
    game.Write("Assets/FONTCOLOR.TXT", "[FONTCOLORS]\nNOTLISTED = CAPTION\n");
    DeleteOverlay();
    CaptionsOverlay::SetCaptionsEnabled(true);
}

ShownCaptions::~ShownCaptions()
{
    DeleteOverlay();
    if(Config* prefs = gSaveManager.GetPrefs())
    {
        prefs->Set("Engine", "Captions", false);
    }
    // The preference was written straight into the config, so the cached answer has to go as well.
    CaptionsOverlay::ResetCaptionsEnabledCache();
}

std::vector<std::string> ShownCaptions::Lines()
{
    std::vector<std::string> lines;
    if(const CaptionsOverlay* overlay = gRQ3UI.GetCaptionsOverlay())
    {
        for(const CaptionsOverlay::Caption& caption : overlay->GetCaptions())
        {
            lines.push_back(caption.speaker + ": " + caption.label->GetText());
        }
    }
    return lines;
}

std::string ShownCaptions::Newest()
{
    const CaptionsOverlay* overlay = gRQ3UI.GetCaptionsOverlay();
    if(overlay == nullptr || overlay->GetCaptions().empty())
    {
        return std::string();
    }
    return overlay->GetCaptions().back().label->GetText();
}
