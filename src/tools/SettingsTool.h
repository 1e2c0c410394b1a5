#pragma once

// The construction-mode window "Settings": the player's UI scaling preferences, read from
// and written back to [UI] of the preferences every frame it shows.
class SettingsTool
{
public:
    void Render(bool& open);
};
