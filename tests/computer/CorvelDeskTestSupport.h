#pragma once
#include <string>

#include "CorvelTestSupport.h"

// The desk's art: a 640 x 480 desk image, 70 x 20 main buttons (up blue, hover green,
// down red, disabled gray), border pieces and the e-mail screen's background and logo.
class CorvelDeskTest : public CorvelTest
{
public:
    static inline const Color32 kDeskColor = Color32(30, 60, 30);
    static inline const Color32 kButtonUp = Color32(0, 0, 200);
    static inline const Color32 kButtonHover = Color32(0, 200, 0);
    static inline const Color32 kMailBackground = Color32(0, 0, 64);

protected:
    void WriteExtraAssets() override
    {
        WriteTexture("S_MAIN_SCN.BMP", 640, 480, kDeskColor);
        const char* buttons[] = { "SEARCH", "EMAIL", "FILES", "ANALYZE", "TRANSL", "ADDATA", "MAKEID", "SUSPT" };
        for(const char* name : buttons)
        {
            WriteTexture(std::string("B_") + name + "_U.BMP", 70, 20, kButtonUp);
            WriteTexture(std::string("B_") + name + "_H.BMP", 70, 20, kButtonHover);
            WriteTexture(std::string("B_") + name + "_D.BMP", 70, 20, Color32(200, 0, 0));
            WriteTexture(std::string("B_") + name + "_X.BMP", 70, 20, Color32(90, 90, 90));
        }
        WriteTexture("S_CVL_BKGD1024_TOP_A.BMP", 640, 16, Color32(50, 50, 50));
        WriteTexture("S_CVL_BKGD1024_BOTTOM_A.BMP", 640, 16, Color32(50, 50, 50));
        WriteTexture("S_CVL_BKGD1024_LEFT_A.BMP", 16, 480, Color32(50, 50, 50));
        WriteTexture("S_CVL_BKGD1024_RIGHT_A.BMP", 16, 480, Color32(50, 50, 50));
        WriteTexture("S_CVL_BKGD800_LAMA_A.BMP", 40, 30, Color32(90, 60, 20));
        WriteTexture("S_BKGND.BMP", 640, 480, kMailBackground);
        WriteTexture("S_VESPR_LOGO.BMP", 40, 20, Color32(200, 200, 0));
        WriteTexture("S_BAR_STRETCH.BMP", 8, 20, Color32(40, 40, 90));
        WriteTexture("S_BAR_TOPSTRIP_LR.BMP", 8, 16, Color32(60, 60, 120));
        WriteTexture("S_BAR_TOPANGLE_LR.BMP", 6, 16, Color32(60, 60, 120));
        mFolder.Write("Assets/ECORVELEMAIL.TXT",
                      "[Email1]\nFrom=Hal\nTo=Rowan\nDate=Mon 1\nSubject=Hello\nBody1=First line\nBody2=Second line\n"
                      "[Email2]\nSubject=Second\n[Email3]\nSubject=Third\n");
    }
};
