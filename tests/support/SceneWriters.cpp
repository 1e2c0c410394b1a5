/*
 * Builds the files of a small test location in memory, writes them to a folder and loads a
 * location through the scene manager. The writers only gather text or bytes; the two helpers that
 * take a folder put them on disk. The files find each other by name: the scene init text names the
 * scene asset, walk mask, models, soundtrack and action table, and the scene asset names the BSP,
 * whose surfaces name the textures. A name changed in one place must therefore change in the
 * others. Write has to run before Load is asked for this location.
 */
#include "SceneWriters.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "BspWriter.h"
#include "ImageWriters.h"
#include "Loader.h"
#include "ModelWriter.h"
#include "SceneManager.h"
#include "ThreadUtil.h"


// Lines belong to the header written last, so the order of calls is the order of the file.
// Section("ACTORS", "1 == 2") gives "[ACTORS=1 == 2]"; with an empty condition the equals sign is
// left out too. A name may be opened more than once.
SifWriter& SifWriter::Section(const std::string& name, const std::string& condition)
{
    mText += "[" + name + (condition.empty() ? std::string() : "=" + condition) + "]\n";
    return *this;
}

SifWriter& SifWriter::Line(const std::string& line)
{
    mText += line + "\n";
    return *this;
}

// An empty part leaves out its header as well as its lines, so a default ScnWriter gives an empty
// text. The bsp line must come first, because after a header it would belong to that section.
std::string ScnWriter::Build() const
{
    std::string text;
    if(!bsp.empty())
    {
        text += "bsp=" + bsp + "\n";
    }
    if(!skybox.empty())
    {
        text += "[Skybox]\n";
        for(const auto& [side, texture] : skybox)
        {
            text += side + "=" + texture + "\n";
        }
    }
    if(!lights.empty())
    {
        text += "[Lights]\n";
        for(const std::string& line : lights)
        {
            text += line + "\n";
        }
    }
    return text;
}

std::vector<uint8_t> WriteSolidBmp(const Color32& color)
{
    BmpImage image;
    image.width = 1;
    image.height = 1;
    // A 24-bit BMP stores each pixel as blue, green, red.
    image.pixels = { color.GetB(), color.GetG(), color.GetR() };
    return WriteBmp(image);
}

namespace
{

    void WriteBytes(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes)
    {
        std::filesystem::create_directories(folder);
        // Binary mode keeps Windows from turning each newline byte into two, which would damage
        // images and models. A file of the same name is replaced.
        std::ofstream file(std::filesystem::path(folder) / name, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    void WriteText(const std::string& folder, const std::string& name, const std::string& text)
    {
        WriteBytes(folder, name, std::vector<uint8_t>(text.begin(), text.end()));
    }

    // A horizontal square whose front faces up.
    std::vector<std::array<float, 3>> FloorSquare(float x0, float z0, float x1, float z1, float h)
    {
        // The corner order decides the facing: with x0 < x1 and z0 < z1 the cross product of the
        // first two edges points to +Y. Swapping one pair of bounds turns the square over.
        return { { x0, h, z0 }, { x0, h, z1 }, { x1, h, z1 }, { x1, h, z0 } };
    }

    // A small upright triangle model standing on its origin.
    std::vector<uint8_t> TriangleModel(float size)
    {
        ModelWriter writer;
        ModelWriter::Mesh mesh;
        mesh.groups.push_back(ModelWriter::MakeGroup({ { -size, 0, 0 }, { size, 0, 0 }, { 0, size * 2, 0 } }, { { 0, 1, 2 } }));
        // The box is fitted once the mesh has its group and before push_back copies the mesh into
        // the writer. With size 3 the triangle runs from x -3 to 3 and up to y 6.
        ModelWriter::FitBox(mesh);
        writer.meshes.push_back(mesh);
        return writer.Build();
    }
}

void FixtureLocation::Write(const std::string& folder)
{
    WriteBytes(folder, "FIXFLOOR.BMP", WriteSolidBmp(kFloorColor));
    WriteBytes(folder, "FIXTABLE.BMP", WriteSolidBmp(kTableColor));
    WriteBytes(folder, "FIXDOOR.BMP", WriteSolidBmp(Color32::Blue));

    BspFile bsp;
    const uint16_t floor = bsp.AddObjectSurface("floor", "FIXFLOOR");
    bsp.AddPolygon(floor, FloorSquare(-200, -200, 200, 200, 0));
    const uint16_t table = bsp.AddObjectSurface("table", "FIXTABLE");
    bsp.AddPolygon(table, FloorSquare(20, 20, 60, 60, kTableHeight));
    const uint16_t door = bsp.AddObjectSurface("door_hit", "FIXDOOR");
    bsp.AddPolygon(door, FloorSquare(-60, 20, -20, 60, 5));
    WriteBytes(folder, "FIX.BSP", WriteBsp(bsp));
    // Neutral light: a lightmap texel of 128 doubled leaves the texture's colour.
    const std::vector<uint8_t> light = WriteSolidBmp(Color32(128, 128, 128));
    // One lightmap for each of the three surfaces added above; keep the two counts in step.
    WriteBytes(folder, "FIX.MUL", WriteMul({ light, light, light }));

    ScnWriter scn;
    scn.bsp = "FIX";
    scn.lights = { "sun=1" };
    WriteText(folder, "FIX.SCN", scn.Build());

    // Region 1 walkable everywhere but a blocked column on the left.
    std::vector<uint8_t> mask(16 * 16, 1);
    for(int row = 0; row < 16; ++row)
    {
        // Index row * 16 is column 0 of that row. Sixteen pixels span the boundary's 400 units, 25
        // each, so the start position at x -100 stays clear of the blocked column.
        mask[static_cast<size_t>(row) * 16] = 0;
    }
    WriteBytes(folder, "FIXWALK.BMP", WriteIndexedBmp(16, 16, mask));

    WriteBytes(folder, "GAB.MOD", TriangleModel(3.0f));
    WriteBytes(folder, "MOS.MOD", TriangleModel(3.0f));
    WriteBytes(folder, "LAMP.MOD", TriangleModel(2.0f));
    WriteText(folder, "FIXAMB.STK", "[SoundTrack]\n");
    // Empty text still creates the file, so the name in the ACTIONS section has one to match.
    WriteText(folder, "FIX_ALL.NVC", "");

    SifWriter general;
    general.Section("GENERAL")
        .Line("scene=FIX")
        .Line("floor=floor")
        .Line("boundary=FIXWALK, size={400, 400}, offset={200, 200}")
        .Line("globalLight=sun, pos={0, 500, 0}, ambient={0.5, 0.5, 0.5}")
        .Line("cameraBounds=LAMP");
    general.Section("ROOM_CAMERAS")
        .Line("main, pos={0, 50, -200}, angle={0, 10}, fov=50, default")
        .Line("side, pos={100, 50, 0}, angle={90, 0}");
    general.Section("INSPECT_CAMERAS").Line("noun=TABLE, pos={40, 60, 40}, angle={0, 90}");
    general.Section("POSITIONS").Line("start, pos={-100, 0, -100}, heading=90, camera=main");
    general.Section("ACTORS").Line("model=GAB, noun=gabriel, pos=start, ego");
    // The condition is false, so this second ego at the same position must not appear in a loaded
    // scene.
    general.Section("ACTORS", "1 == 2").Line("model=MOS, noun=mosely, pos=start, ego");
    // The first three names are BSP surfaces and LAMP is a model file; skybox_12 is neither.
    general.Section("MODELS")
        .Line("model=floor, noun=floor, type=scene")
        .Line("model=table, noun=table, type=scene, verb=LOOK")
        .Line("model=door_hit, noun=door, type=hittest")
        .Line("model=LAMP, noun=lamp, type=prop")
        .Line("model=skybox_12, noun=moon, type=hittest");
    general.Section("REGIONS").Line("north, rect={-200, 100, 200, 200}");
    // The start position (-100, -100) is the middle of this rectangle.
    general.Section("TRIGGERS").Line("noun=DOORWAY, rect={-110, -110, -90, -90}");
    general.Section("AMBIENT").Line("FIXAMB");
    general.Section("ACTIONS").Line("FIX_ALL");
    WriteText(folder, "FIX.SIF", general.Build());

    SifWriter specific;
    // The height 300 is written out here and must match kCameraHeight.
    specific.Section("ROOM_CAMERAS").Line("top, pos={0, 300, 0}, angle={0, 90}, default");
    specific.Section("MODELS", "1 == 2").Line("model=LAMP, noun=lamp2, type=prop");
    specific.Section("LISTENERS").Line("dialogue=TALK1, actor=GABRIEL");
    WriteText(folder, "FIX110A.SIF", specific.Build());
}

Scene* FixtureLocation::Load(const std::string& location, bool enter)
{
    bool loaded = false;
    gSceneManager.LoadScene(location, [&loaded] { loaded = true; }, enter);
    gSceneManager.UpdateLoading();
    // Polled without sleeping, so that a benchmark times the load and not the poll.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The callback, not a non-null scene, marks the end of the load. A load that takes longer than
    // 20 seconds gives null.
    while(!loaded && std::chrono::steady_clock::now() < deadline)
    {
        // Functions queued for the main thread run before the next loading step, since nothing
        // else runs them while this loop holds the thread.
        ThreadUtil::RunFunctionsOnMainThread();
        gSceneManager.UpdateLoading();
        if(!loaded)
        {
            std::this_thread::yield();
        }
    }
    return loaded ? gSceneManager.GetScene() : nullptr;
}
