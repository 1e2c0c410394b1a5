/*
 * Produces the text of the travel map's road graph, the binoculars table, the GPS table and the
 * option bar layout, plus plain pictures to go with them. The three writer classes work alike:
 * each call appends lines to mLines and returns the writer for chaining, and Text joins the lines
 * without changing the writer. The order of calls is therefore the order in the file. Names and
 * references are not checked, so a test can also describe inconsistent data.
 */
#include "GadgetWriters.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ImageWriters.h"

namespace
{
    // Uses the stream's default format: 254.0f becomes "254" and 0.5f "0.5". Only six significant
    // digits are kept, and 1234567 would come out as 1.23457e+06, so test values should stay
    // shorter than that.
    std::string Number(float value)
    {
        std::ostringstream out;
        out << value;
        return out.str();
    }

    // No spaces inside the braces: (40, 120) becomes {40,120}.
    std::string Braced(const Vector2& v)
    {
        return "{" + Number(v.x) + "," + Number(v.y) + "}";
    }

    std::string Braced(const Vector3& v)
    {
        return "{" + Number(v.x) + "," + Number(v.y) + "," + Number(v.z) + "}";
    }
}

// The LinksBegin and LinksEnd lines are written even for a node without links. A link may name a
// node or segment that is added later or not at all.
PathDataWriter& PathDataWriter::Node(const std::string& name, const Vector2& location, const std::vector<Link>& links)
{
    mLines.push_back("NodeBegin " + name);
    mLines.push_back("Location " + Braced(location));
    mLines.push_back("LinksBegin");
    for(const Link& link : links)
    {
        // The three parts are divided by single spaces and not quoted, so none of them should
        // contain a space.
        mLines.push_back(link.node + " " + link.segment + " " + link.direction);
    }
    mLines.push_back("LinksEnd");
    mLines.push_back("NodeEnd");
    return *this;
}

// Points keep the order given; an empty list leaves just the begin and end lines.
PathDataWriter& PathDataWriter::Segment(const std::string& name, const std::vector<Vector2>& points)
{
    mLines.push_back("SegmentBegin " + name);
    for(const Vector2& point : points)
    {
        mLines.push_back("Point " + Braced(point));
    }
    mLines.push_back("SegmentEnd");
    return *this;
}

// Adds the line as it is, at the current place, which lets a test put in malformed or unknown
// content.
PathDataWriter& PathDataWriter::Line(const std::string& line)
{
    mLines.push_back(line);
    return *this;
}

std::string PathDataWriter::Text() const
{
    // The comment line comes first even when nothing was added. Lines end in CR LF here, while the
    // other two writers use LF alone.
    std::string text = "// Road graph of the travel map\r\n";
    for(const std::string& line : mLines)
    {
        text += line + "\r\n";
    }
    return text;
}

// Writes one section that lists the places, then one for each place. For the name "ROOF" with
// places "TREE" and "GATE" the list is LOC=TREE,GATE and the sections are [ROOF], [ROOFTREE] and
// [ROOFGATE].
BinocsWriter& BinocsWriter::UseCase(const std::string& name, const std::string& animation, const std::vector<Place>& places)
{
    mLines.push_back("[" + name + "]");
    std::string loc = "LOC=";
    for(size_t i = 0; i < places.size(); ++i)
    {
        // The comma goes before every name but the first, so there is none at the end; without
        // places the line is just "LOC=".
        loc += (i > 0 ? "," : "") + places[i].name;
    }
    mLines.push_back(loc);
    mLines.push_back("ANIM=" + animation);
    for(const Place& place : places)
    {
        // The two names are joined with no separator, so different pairs can yield the same
        // section name, as "AB" + "C" and "A" + "BC" do.
        mLines.push_back("[" + name + place.name + "]");
        mLines.push_back("FLOOR=" + place.floor);
        mLines.push_back("CAMPOS=" + Braced(place.cameraPosition));
        mLines.push_back("CAMANGLE=" + Braced(place.cameraAngle));
        mLines.push_back("ENTERSHEEP=" + place.enterSheep);
        mLines.push_back("EXITSHEEP=" + place.exitSheep);
    }
    return *this;
}

BinocsWriter& BinocsWriter::Line(const std::string& line)
{
    mLines.push_back(line);
    return *this;
}

std::string BinocsWriter::Text() const
{
    std::string text;
    for(const std::string& line : mLines)
    {
        text += line + "\n";
    }
    return text;
}

// Every key is written, including those for fields the test left at their defaults. To test a
// missing key, build the section with Line instead.
GpsWriter& GpsWriter::LayoutSection(const std::string& sectionName, const Layout& l)
{
    mLines.push_back("[" + sectionName + "]");
    mLines.push_back("nameExt=" + l.nameExt);
    mLines.push_back("vLineFile=" + l.vLineFile);
    mLines.push_back("hLineFile=" + l.hLineFile);
    mLines.push_back("targetFile=" + l.targetFile);
    mLines.push_back("fontFile=" + l.fontFile);
    mLines.push_back("textStartWidth=" + Number(l.textStartWidth));
    mLines.push_back("latHeight=" + Number(l.latHeight));
    mLines.push_back("lngHeight=" + Number(l.lngHeight));
    mLines.push_back("cornerWidth=" + Number(l.cornerWidth));
    mLines.push_back("cornerHeight=" + Number(l.cornerHeight));
    mLines.push_back("mapWidth=" + Number(l.mapWidth));
    mLines.push_back("targetWidth=" + Number(l.targetWidth));
    mLines.push_back("powerBtnPos=" + Braced(l.powerBtnPos));
    mLines.push_back("powerBtnUpSprite=" + l.powerBtnUp);
    mLines.push_back("powerBtnDownSprite=" + l.powerBtnDown);
    mLines.push_back("powerBtnHoverSprite=" + l.powerBtnHover);
    mLines.push_back("powerBtnDisabledSprite=" + l.powerBtnDisabled);
    return *this;
}

// The section is named by the location's code, while its name goes in as an ordinary value.
GpsWriter& GpsWriter::LocationSection(const Location& l)
{
    mLines.push_back("[" + l.code + "]");
    mLines.push_back("name=" + l.name);
    mLines.push_back("angXtoN=" + Number(l.angXtoN));
    mLines.push_back("worldWidth=" + Number(l.worldWidth));
    mLines.push_back("mapOriginXPct=" + Number(l.mapOriginXPct));
    mLines.push_back("mapOriginYPct=" + Number(l.mapOriginYPct));
    mLines.push_back("sigx=" + Number(l.sigx));
    mLines.push_back("sigz=" + Number(l.sigz));
    // The Deg and Min values go through std::to_string and the Sec values through Number, which
    // drops trailing zeros.
    mLines.push_back("sigLatDeg=" + std::to_string(l.sigLatDeg));
    mLines.push_back("sigLatMin=" + std::to_string(l.sigLatMin));
    mLines.push_back("sigLatSec=" + Number(l.sigLatSec));
    mLines.push_back("sigLngDeg=" + std::to_string(l.sigLngDeg));
    mLines.push_back("sigLngMin=" + std::to_string(l.sigLngMin));
    mLines.push_back("sigLngSec=" + Number(l.sigLngSec));
    return *this;
}

GpsWriter& GpsWriter::Line(const std::string& line)
{
    mLines.push_back(line);
    return *this;
}

std::string GpsWriter::Text() const
{
    std::string text;
    for(const std::string& line : mLines)
    {
        text += line + "\n";
    }
    return text;
}

// A table with three layouts and two locations; fields not set here keep the defaults of Layout
// and Location. The writer is returned rather than its text, so a test can append more sections or
// lines before calling Text.
GpsWriter ThreeLayoutGpsTable()
{
    GpsWriter::Layout small;
    small.nameExt = "_S";
    small.mapWidth = 254.0f;
    GpsWriter::Layout medium;
    medium.nameExt = "_M";
    medium.mapWidth = 300.0f;
    medium.powerBtnPos = Vector2(40, 120);
    GpsWriter::Layout large;
    large.nameExt = "_L";
    large.mapWidth = 400.0f;
    GpsWriter::Location ler;
    ler.code = "LER";
    ler.name = "GPS_LER";
    ler.worldWidth = 10000.0f;
    GpsWriter::Location mcf;
    mcf.code = "MCF";
    mcf.name = "GPS_MCF";
    mcf.angXtoN = 90.0f;
    GpsWriter writer;
    // The orphan key has to come first, as it is meant to stand before any section header. The
    // section names are in upper, mixed and lower case, so finding all three by one spelling takes
    // a lookup that ignores case.
    writer.Line("orphan=1").LayoutSection("SMALL", small).LayoutSection("Medium", medium).LayoutSection("large", large);
    writer.LocationSection(ler).LocationSection(mcf);
    return writer;
}

// Keys belong to the section header last written, so the first loop fills [MAIN] and everything
// after the second header lands in [SECTIONS]. Moving a block across that header changes its
// section.
std::string OptionBarLayoutText()
{
    std::string text = "[MAIN]\nbackSprite = WIN\nstatusFont = F_STATUS\nscoreSize = {80, 12}\nscorePos = {10, 5}\n"
                       "daySize = {80, 12}\ndayPos = {10, 20}\ntimeSize = {80, 12}\ntimePos = {10, 35}\n";
    // Buttons stand 16 apart in one row: currInv at x = 2, closed at 18, and so on to exit at 2 +
    // 11 * 16 = 178.
    int x = 2;
    for(const char* name : { "currInv", "closed", "open", "invExit", "hint", "radio", "camera", "cine", "cineoff", "help",
                             "options", "exit" })
    {
        text += std::string(name) + "Pos = {" + std::to_string(x) + ", 60}\n";
        // Each statement starts from a std::string because a char pointer and a literal cannot be
        // joined with +.
        text += std::string(name) + "SpriteUp = BTN\n" + name + "SpriteDown = BTN\n" + name + "SpriteDis = BTN\n";
        x += 16;
    }
    // The first section holding a key wins.
    text += "[SECTIONS]\nbackSprite = WRONG\ncamBackSprite = CAM\noptBackSprite = OPT\nadvOptBackSprite = ADV\n"
            "soundOptBackSprite = SND\ngraphicsOptBackSprite = GFX\nadvGraphOptBackSprite = AGFX\ngameOptBackSprite = GAME\n"
            "optSliderMin = {10, 10}\noptSliderMax = {110, 10}\n"
            "graphOptResolutionBoxSize = {100, 40}\ngraphOptResolutionBoxPos = {10, 40}\n";
    // These share one position and have only an up sprite; the down and disabled keys are absent.
    for(const char* name : { "optSave", "optRestore", "optAdvanced", "optQuit", "advOptSound", "advOptGraphics", "advOptGame",
                             "graphOptAdvanced", "gameOptControls" })
    {
        text += std::string(name) + "Pos = {20, 30}\n" + name + "SpriteUp = BTN\n";
    }
    // Up and down use different sprites, OFF and ON, so the two states can be told apart by the
    // picture shown.
    for(const char* name : { "soundOptGlobal", "soundOptSfx", "soundOptDialogue", "soundOptMusic", "graphOptIncremental",
                             "advGraphOptMipMap", "advGraphOptInterpolation", "advGraphOptFiltering", "gameOptGlide",
                             "gameOptCaptions" })
    {
        text += std::string(name) + "Pos = {150, 20}\n" + name + "SpriteUp = OFF\n" + name + "SpriteDown = ON\n" + name +
                "SpriteDis = BTN\n";
    }
    // Both ends have y = 20, which makes a horizontal track from x = 10 to 90.
    for(const char* name : { "optSoundGlobalSlider", "optSoundSfxSlider", "optSoundDialogueSlider", "optSoundMusicSlider",
                             "optSoundNumSlider" })
    {
        text += std::string(name) + "Min = {10, 20}\n" + name + "Max = {90, 20}\n";
    }
    return text;
}

// Writes a picture of a single colour, replacing a file of the same name. The folder is created if
// needed, and a failure to create it throws.
void WriteGadgetPicture(const std::string& folder, const std::string& name, int width, int height,
                        unsigned char r, unsigned char g, unsigned char b)
{
    BmpImage image;
    image.width = static_cast<uint32_t>(width);
    image.height = static_cast<uint32_t>(height);
    for(int i = 0; i < width * height; ++i)
    {
        // Pixels are stored blue first, so pure red goes in as 0, 0, 255.
        image.pixels.push_back(b);
        image.pixels.push_back(g);
        image.pixels.push_back(r);
    }
    const std::vector<uint8_t> bytes = WriteBmp(image);
    std::filesystem::create_directories(folder);
    std::ofstream out(std::filesystem::path(folder) / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
