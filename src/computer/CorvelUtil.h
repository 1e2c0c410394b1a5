#pragma once
#include <functional>
#include <string>

#include "Color32.h"

class Actor;
class CorvelButton;
class Localizer;
class UIButton;
class UIImage;
class UILabel;
struct UINineSliceParams;

// Factories, frames, texts and small rules shared by every screen of the computer.
namespace CorvelUtil
{
    // Translucent black: centre of the file-preview window and of other computer windows.
    extern const Color32 TransBgColor;
    extern const Color32 VeryTransBgColor;

    // The zodiac flags of the map puzzle, in the order they are counted.
    constexpr int kZodiacFlagCount = 13;
    extern const char* const kZodiacFlags[kZodiacFlagCount];

    // A button with the 18-point text fonts, sized as constructed.
    CorvelButton* CreateBigButton(Actor* parent);
    // A button with the 10-point fonts, 80 x 13.
    CorvelButton* CreateSmallButton(Actor* parent);
    // "MainMenuButton" 10 px in from the parent's bottom-right corner; its press runs onPress.
    void CreateMainMenuButton(Actor* parent, const std::function<void()>& onPress);
    // "CloseButton" at the parent's top-left corner; its press runs onClose.
    UIButton* CreateCloseWindowButton(Actor* parent, const std::function<void()>& onClose);
    // The desk background image; it takes the pointer, so clicks never reach what lies beneath.
    Actor* CreateBackground(Actor* parent);

    struct FilePreviewWindow
    {
        Actor* window = nullptr;
        UILabel* header = nullptr;
        UIImage* image = nullptr;
    };
    // A framed 153 x 167 window with a header line and a 94 x 94 picture; the caller fills them.
    FilePreviewWindow CreateFilePreviewWindow(Actor* parent);

    // One shared record per kind: every call sets its centre colour and returns the same
    // record, so use the result before calling the same getter again.
    UINineSliceParams& GetGrayBoxParams(const Color32& centerColor);
    UINineSliceParams& GetGoldBoxParams(const Color32& centerColor);

    // One localizer of "CORVEL.TXT" per screen section, loaded on first use.
    const Localizer& GetMainScreenLocalizer();
    const Localizer& GetSearchLocalizer();
    const Localizer& GetEmailLocalizer();
    const Localizer& GetAnalyzeLocalizer();
    const Localizer& GetTranslateLocalizer();
    const Localizer& GetAddDataLocalizer();
    const Localizer& GetMakeIdLocalizer();
    const Localizer& GetSuspectsLocalizer();

    // The box textures and the localizers hold assets of the asset manager: after it has
    // unloaded everything (tests do, between fixtures), the next use loads them again.
    void ForgetSharedAssets();

    // Notes for the developer (where a point went, ...): the log stream "Computer", which
    // writes to the console's scrollback and never to standard output.
    void LogDebug(const std::string& text);

    // While an action plays the engine gives the screens no pointer input and shows the wait
    // cursor, unless a screen lets the pointer through (the option bar, the quit pop-up).
    bool IsPointerHeldBack();

    // How many of the zodiac flags are set (0 to 13).
    int GetCurrentLSRStep();
    // Game variable "LSRState" = GetCurrentLSRStep().
    void UpdateLSRState();
    // Closes the computer when the time block's end condition holds.
    void CheckForceExitCorvel307A();
}
