#pragma once
#include <string>
#include <vector>

#include "Vector2.h"
#include "Vector3.h"

// Builds the text of the travel map's road graph "PATHDATA.TXT": node blocks (name,
// location and a links block), segment blocks (name and points) and raw lines, in the
// order they are added.
class PathDataWriter
{
public:
    struct Link
    {
        std::string node;
        std::string segment;
        // "on" walks the segment first to last; anything else backwards.
        std::string direction = "on";
    };

    PathDataWriter& Node(const std::string& name, const Vector2& location, const std::vector<Link>& links = {});
    PathDataWriter& Segment(const std::string& name, const std::vector<Vector2>& points);
    PathDataWriter& Line(const std::string& line);
    std::string Text() const;

private:
    std::vector<std::string> mLines;
};

// Builds "BINOCS.TXT": per use case (location code and time-block code, seven characters)
// its put-down animation and its places.
class BinocsWriter
{
public:
    struct Place
    {
        // Appended to the use case's name to make the place's section name ("PL3").
        std::string name;
        std::string floor;
        Vector3 cameraPosition;
        // Degrees.
        Vector2 cameraAngle;
        std::string enterSheep;
        std::string exitSheep;
    };

    BinocsWriter& UseCase(const std::string& name, const std::string& animation, const std::vector<Place>& places);
    BinocsWriter& Line(const std::string& line);
    std::string Text() const;

private:
    std::vector<std::string> mLines;
};

// Builds "GPS.TXT": the three layouts and the location maps.
class GpsWriter
{
public:
    struct Layout
    {
        std::string nameExt;
        std::string vLineFile = "GPS_VLINE";
        std::string hLineFile = "GPS_HLINE";
        std::string targetFile = "GPS_TARGET";
        std::string fontFile = "GPS_FONT";
        float textStartWidth = 10.0f;
        float latHeight = -20.0f;
        float lngHeight = -40.0f;
        float cornerWidth = 12.0f;
        float cornerHeight = 50.0f;
        float mapWidth = 100.0f;
        float targetWidth = 8.0f;
        Vector2 powerBtnPos = Vector2(5.0f, 5.0f);
        std::string powerBtnUp = "GPS_PWR_U";
        std::string powerBtnDown = "GPS_PWR_D";
        std::string powerBtnHover = "GPS_PWR_H";
        std::string powerBtnDisabled = "GPS_PWR_X";
    };
    struct Location
    {
        std::string code;
        std::string name;
        float angXtoN = 0.0f;
        float worldWidth = 1000.0f;
        float mapOriginXPct = 0.5f;
        float mapOriginYPct = 0.5f;
        float sigx = 0.0f;
        float sigz = 0.0f;
        int sigLatDeg = 42;
        int sigLatMin = 30;
        float sigLatSec = 10.0f;
        int sigLngDeg = 2;
        int sigLngMin = 15;
        float sigLngSec = 20.0f;
    };

    // sectionName: "small", "medium" or "large" (any case).
    GpsWriter& LayoutSection(const std::string& sectionName, const Layout& layout);
    GpsWriter& LocationSection(const Location& location);
    GpsWriter& Line(const std::string& line);
    std::string Text() const;

private:
    std::vector<std::string> mLines;
};

// A "GPS.TXT" of a stray line before any section, the three layouts (small 254 and medium
// 300 pixels of map, large 400; the medium power button at (40, 120); the section names in
// three cases) and two places: LER (10000 units across) and MCF (turned 90 degrees).
GpsWriter ThreeLayoutGpsTable();

// "RC_LAYOUT.TXT" of an option bar 200 x 100 with its twelve buttons in a row along y 60,
// its sections 200 wide, and every sprite a 16 x 16 picture named BTN, OFF or ON.
std::string OptionBarLayoutText();

// Writes plain BMP pictures for the gadgets into an asset folder, so that screens built on
// them have their textures: one picture per name, of the size and colour given.
void WriteGadgetPicture(const std::string& folder, const std::string& name, int width, int height,
                        unsigned char r, unsigned char g, unsigned char b);
