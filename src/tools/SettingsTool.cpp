/*
 * Shows the UI scaling preferences as editable fields. Each follows one pattern: copy the value
 * out of the preferences, let ImGui edit the copy, and store it back. The store happens on each
 * drawn frame, changed or not, so there is no apply step and an edit is in the preferences at
 * once.
 */
#include "SettingsTool.h"

#include "Config.h"
#include "Preferences.h"
#include "SaveManager.h"
#include "imgui.h"

namespace
{
    // " (i)" on the same line, with the help text as its tooltip.
    void HelpMarker(const char* help)
    {
        ImGui::SameLine();
        ImGui::TextUnformatted(" (i)");
        // Refers to the text just drawn, so nothing may be drawn between the two calls.
        if(ImGui::IsItemHovered())
        {
            ImGui::BeginTooltip();
            ImGui::TextUnformatted(help);
            ImGui::EndTooltip();
        }
    }

    // The checkbox needs an address to edit, so a local carries the value between Get and Set. The
    // label also serves as the widget's ID and must therefore be unique within the window.
    void BoolSetting(Config* prefs, const ConfigKey<bool>& pref, const char* label, const char* help)
    {
        bool value = prefs->Get(pref);
        ImGui::Checkbox(label, &value);
        HelpMarker(help);
        prefs->Set(pref, value);
    }
}

void SettingsTool::Render(bool& open)
{
    if(!open)
    {
        return;
    }
    ImGui::SetNextWindowSize(ImVec2(430.0f, 450.0f), ImGuiCond_FirstUseEver);
    if(!ImGui::Begin("Settings", &open))
    {
        ImGui::End();
        return;
    }
    Config* prefs = gSaveManager.GetPrefs();
    // Without preferences the window opens empty; End below still has to run.
    if(prefs != nullptr)
    {
        BoolSetting(prefs, Preferences::kOriginalUIScaling, "Use Original UI Scaling Logic",
                    "Enables UI scaling logic present in the original game.\n"
                    "For example, scaling the title screen, driving screen, and a few others.");
        BoolSetting(prefs, Preferences::kScaleUIsAtHighResolutions, "Scale UIs at High Resolutions",
                    "Increases UI scale when playing the game at high resolutions.");

        int minimumHeight = prefs->Get(Preferences::kScaleUIsMinimumHeight);
        // Applies to the next item only, so the fields after it keep the default width.
        ImGui::SetNextItemWidth(100.0f);
        ImGui::InputInt("Scale UIs Minimum Resolution Height", &minimumHeight, 1, 100);
        HelpMarker("If the resolution height is below this value, UI scaling will not occur.\n"
                   "Modify this if you think the UI is too big or too small at your target resolution.");
        // Stored after the help marker, which does not touch the value; only the order of Get,
        // edit and Set matters.
        prefs->Set(Preferences::kScaleUIsMinimumHeight, minimumHeight);

        BoolSetting(prefs, Preferences::kPixelPerfectUIScaling, "Pixel Perfect UI Scaling",
                    "Only allows scaling UI if pixel boundaries are maintained.\n"
                    "Disabling allows very flexible scaling behavior, but expect graphical artifacts.");

        float bias = prefs->Get(Preferences::kUIScalingBias);
        // Steps of zero leave a plain text field without buttons. Negative values are accepted, as
        // the help text's example of -1 needs.
        ImGui::InputFloat("UI Scale Bias", &bias, 0.0f, 0.0f, "%.3f");
        HelpMarker("Adjusts UI scaling factor up or down from calculated values based on your preference.\n"
                   "For example, if a UI would usually be scaled 3x, setting this to -1 causes it to only scale 2x.");
        prefs->Set(Preferences::kUIScalingBias, bias);
    }
    ImGui::End();
}
