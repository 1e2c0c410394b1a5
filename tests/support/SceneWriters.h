#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Color32.h"

class Scene;

// A 24-bit BMP of one pixel.
std::vector<uint8_t> WriteSolidBmp(const Color32& color);

// Text of a scene init file (".SIF"): sections, each with an optional condition after an
// equals sign in its header, holding comma-separated key=value lines.
class SifWriter
{
public:
    SifWriter& Section(const std::string& name, const std::string& condition = std::string());
    SifWriter& Line(const std::string& line);
    std::string Build() const { return mText; }

private:
    std::string mText;
};

// Text of a scene asset (".SCN"): a "bsp" line before any section, an optional "Skybox"
// section of side=texture lines (and "azimuth"), and an optional "Lights" section.
struct ScnWriter
{
    std::string bsp;
    std::vector<std::pair<std::string, std::string>> skybox;
    std::vector<std::string> lights;

    std::string Build() const;
};

// A complete location "FIX" written into a folder (a game folder's "Assets"): general and time-block scene init
// files, a scene asset, a lit BSP with a floor and named objects, a walk mask, a character,
// a prop, a soundtrack and an action table.
//
// Seen from the time-block file's default room camera (high above the origin, looking
// straight down), the floor fills the view in kFloorColor and the table object covers
// the square x and z 20..60 in kTableColor.
struct FixtureLocation
{
    static constexpr const char* kLocation = "FIX";
    static inline const Color32 kFloorColor { 200, 40, 40 };
    static inline const Color32 kTableColor { 40, 200, 40 };
    static constexpr float kTableHeight = 10.0f;
    static constexpr float kCameraHeight = 300.0f;

    static void Write(const std::string& folder);

    // Asks the scene manager for the location and runs loading steps on the main thread
    // until the background load, Init (and Enter) are done; the scene or null.
    static Scene* Load(const std::string& location, bool enter);
};
