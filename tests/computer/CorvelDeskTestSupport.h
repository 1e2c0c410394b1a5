/*
 * Supplies the files the computer needs and a fixture that puts them in the test's game folder.
 * The fixture overrides the WriteExtraAssets hook of its base, so a test class gets the art just
 * by deriving from it. Pictures are plain blocks of colour, and the main ones have named constants
 * so that a test can recognise them. Run() then moves timers and actors forward together.
 */
#pragma once
#include <string>

#include "CorvelTestSupport.h"
#include "Timers.h"

// The desk's art: a 640 x 480 desk image, 70 x 20 main buttons (up blue, hover green,
// down red, disabled gray), border pieces, the e-mail screen's background, bar and logo,
// and three letters.
namespace CorvelDeskArt
{
    inline const Color32 kDeskColor = Color32(30, 60, 30);
    inline const Color32 kButtonUp = Color32(0, 0, 200);
    inline const Color32 kButtonHover = Color32(0, 200, 0);
    inline const Color32 kMailBackground = Color32(0, 0, 64);
    inline const Color32 kLogo = Color32(200, 200, 0);
}

inline void WriteCorvelDeskAssets(const TestGameFolder& folder)
{
    using namespace CorvelDeskArt;
    WriteSolidTexture(folder, "S_MAIN_SCN.BMP", 640, 480, kDeskColor);
    // Every name needs four pictures: _U, _H, _D and _X for up, hover, down and disabled. A button
    // added to the desk needs its name here as well.
    const char* buttons[] = { "SEARCH", "EMAIL", "FILES", "ANALYZE", "TRANSL", "ADDATA", "MAKEID", "SUSPT" };
    for(const char* name : buttons)
    {
        WriteSolidTexture(folder, std::string("B_") + name + "_U.BMP", 70, 20, kButtonUp);
        WriteSolidTexture(folder, std::string("B_") + name + "_H.BMP", 70, 20, kButtonHover);
        WriteSolidTexture(folder, std::string("B_") + name + "_D.BMP", 70, 20, Color32(200, 0, 0));
        WriteSolidTexture(folder, std::string("B_") + name + "_X.BMP", 70, 20, Color32(90, 90, 90));
    }
    WriteSolidTexture(folder, "S_CVL_BKGD1024_TOP_A.BMP", 640, 16, Color32(50, 50, 50));
    WriteSolidTexture(folder, "S_CVL_BKGD1024_BOTTOM_A.BMP", 640, 16, Color32(50, 50, 50));
    WriteSolidTexture(folder, "S_CVL_BKGD1024_LEFT_A.BMP", 16, 480, Color32(50, 50, 50));
    WriteSolidTexture(folder, "S_CVL_BKGD1024_RIGHT_A.BMP", 16, 480, Color32(50, 50, 50));
    WriteSolidTexture(folder, "S_CVL_BKGD800_LAMA_A.BMP", 40, 30, Color32(90, 60, 20));
    WriteSolidTexture(folder, "S_BKGND.BMP", 640, 480, kMailBackground);
    WriteSolidTexture(folder, "S_VESPR_LOGO.BMP", 40, 20, kLogo);
    WriteSolidTexture(folder, "S_BAR_STRETCH.BMP", 8, 20, Color32(40, 40, 90));
    WriteSolidTexture(folder, "S_BAR_TOPSTRIP_LR.BMP", 8, 16, Color32(60, 60, 120));
    WriteSolidTexture(folder, "S_BAR_TOPANGLE_LR.BMP", 6, 16, Color32(60, 60, 120));
    WriteSolidTexture(folder, "S_SLIDER_UPARROW.BMP", 6, 6, Color32(150, 150, 150));
    WriteSolidTexture(folder, "S_SLIDER_DWNARROW.BMP", 6, 6, Color32(150, 150, 150));
    // Only three letters are defined, which covers what arrives at the start of the game. The
    // second and third have just a subject, so their other fields stay empty.
    folder.Write("Assets/ECORVELEMAIL.TXT",
                 "[Email1]\nFrom=Hal\nTo=Rowan\nDate=Mon 1\nSubject=Hello\nBody1=First line\nBody2=Second line\n"
                 "[Email2]\nSubject=Second\n[Email3]\nSubject=Third\n");
}

// The computer test fixture with the desk's art.
class CorvelDeskTest : public CorvelTest
{
protected:
    void WriteExtraAssets() override
    {
        WriteCorvelDeskAssets(mFolder);
    }

    // Frames of game time, 0.1 s each: the timers, then every actor.
    static void Run(float seconds)
    {
        // The small tolerance stops rounding in the repeated 0.1 additions from causing an extra
        // frame. Time is rounded up to whole frames: 0.25 runs at t = 0, 0.1 and 0.2, which is 0.3
        // s in all. Zero runs nothing.
        for(float t = 0.0f; t < seconds - 1e-4f; t += 0.1f)
        {
            Timers::Update(0.1f);
            gSceneManager.Update(0.1f);
        }
    }
};
