// Writes a seed corpus for every fuzz target from the test writers: well-formed inputs shaped
// as each target reads them, so that fuzzing starts inside the formats' bodies.
// Usage: make_fuzz_seeds <folder>; writes <folder>/<Target>/seed-<n>.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <png.h>

#include "../BarnFuzzTemplate.h"
#include "../BarnPointerFuzzTemplate.h"
#include "ActWriter.h"
#include "AnimationWriter.h"
#include "AssetManager.h"
#include "Bridge.h"
#include "BspWriter.h"
#include "Chessboard.h"
#include "DrivingScreen.h"
#include "FileSystem.h"
#include "FontWriter.h"
#include "GadgetWriters.h"
#include "ImageWriters.h"
#include "Kelvane.h"
#include "LaserHead.h"
#include "LocationManager.h"
#include "ModelWriter.h"
#include "MovieWriter.h"
#include "NvcWriter.h"
#include "Paths.h"
#include "Pendulum.h"
#include "PersistState.h"
#include "RQ3UI.h"
#include "SaveManager.h"
#include "SceneManager.h"
#include "SceneWriters.h"
#include "SheepAssembler.h"
#include "SheepManager.h"
#include "ThreadUtil.h"
#include "WavWriter.h"
#include "../PersistStateFuzzValues.h"
#include "../SheepSaveFuzzScript.h"

namespace fs = std::filesystem;

namespace
{
    // Set once by main before the first seed is written. It is kept exactly as given on the
    // command line, so a relative path is resolved against the working folder of the moment.
    fs::path sRoot;

    // Takes the first free number in the target's folder, counting from 0, so seeds are numbered
    // in the order of the calls: the three BmpFuzz images become seed-0, seed-1 and seed-2. An
    // existing seed is not overwritten. The bytes are written by length, so NULs inside them
    // survive.
    void Seed(const std::string& target, const std::string& bytes)
    {
        const fs::path folder = sRoot / target;
        fs::create_directories(folder);
        size_t n = 0;
        while(fs::exists(folder / ("seed-" + std::to_string(n))))
        {
            ++n;
        }
        std::ofstream out(folder / ("seed-" + std::to_string(n)), std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    std::string Str(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

    // The bytes after a magic the target puts back itself.
    std::string After(const std::vector<uint8_t>& bytes, size_t magic) { return Str(bytes).substr(magic); }

    // A file that cannot be opened gives an empty string, not an error. StartupSeeds relies on
    // this to leave out a save that was not written; callers that pass the result straight to Seed
    // would store an empty input.
    std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Makes a small image with predictable pixels. The pixel array holds no row padding: 5 by 3 at
    // 24 bits is 5 * 3 * 3 = 45 bytes.
    BmpImage Checker(uint32_t width, uint32_t height, uint16_t bits)
    {
        BmpImage image;
        image.width = width;
        image.height = height;
        image.bitsPerPixel = bits;
        if(bits == 8)
        {
            for(int i = 0; i < 4; ++i)
            {
                image.palette.insert(image.palette.end(), { uint8_t(i * 60), uint8_t(255 - i * 60), uint8_t(i * 20), 0 });
            }
            // Must match the number of palette entries pushed above. The 8-bit pixels below cycle
            // through 0 to 3, so each one points at an entry that exists.
            image.colorsUsed = 4;
        }
        const uint32_t bytesPerPixel = bits / 8;
        image.pixels.resize(size_t(width) * height * bytesPerPixel);
        for(size_t i = 0; i < image.pixels.size(); ++i)
        {
            image.pixels[i] = bits == 8 ? uint8_t(i % 4) : uint8_t(i * 37);
        }
        return image;
    }

    // A lone zero byte is built with std::string(1, '\0'), because a "\0" literal converted to a
    // string would end at its first NUL and give an empty input. The same form is used wherever a
    // seed starts with a zero byte.
    void ArchiveSeeds()
    {
        const std::string archive = BarnFuzzTemplate();
        Seed("BarnFuzz", "\x01" + archive);
        Seed("BarnFuzz", std::string(1, '\0'));
        Seed("BinaryReaderFuzz", archive);
        Seed("BarnPointerFuzz", std::string(1, '\0'));
        Seed("BarnPointerFuzz", "\x01" + BarnPointerFuzzTemplate());
    }

    void ImageSeeds()
    {
        // Width 5 is chosen well for rows that BMP pads to four bytes: a row takes 5 bytes at 8
        // bits (3 of padding), 15 at 24 bits (1 of padding) and 20 at 32 bits (none). The two
        // bytes cut off are the format's leading signature.
        for(uint16_t bits : { 8, 24, 32 })
        {
            Seed("BmpFuzz", After(WriteBmp(Checker(5, 3, bits)), 2));
        }
        std::vector<uint16_t> pixels;
        // Twelve pixels fill the 3 by 4 texture. Pixels 0, 3, 6 and 9 have full red and blue with
        // no green; the others vary with the index, pixel 1 being (1, 2, 30). The largest green is
        // 22 and the smallest blue 21, so the components stay in range for 565 colour.
        for(int i = 0; i < 12; ++i)
        {
            pixels.push_back(i % 3 == 0 ? Rgb565(31, 0, 31) : Rgb565(i, i * 2, 31 - i));
        }
        // The two bytes dropped are the "61" that Texture16Fuzz puts in front of its input;
        // leaving them in would give the reader the magic twice.
        Seed("Texture16Fuzz", After(WriteTexture16(3, 4, pixels), 2));

        PngImage png;
        png.width = 4;
        png.height = 4;
        png.colorType = PNG_COLOR_TYPE_RGBA;
        png.bitDepth = 8;
        // Four columns, four rows and four 8-bit channels make 64 bytes. The size has to change
        // together with width, height, colour type or bit depth.
        png.rows.resize(4 * 4 * 4);
        for(size_t i = 0; i < png.rows.size(); ++i)
        {
            png.rows[i] = uint8_t(i * 29);
        }
        Seed("PngFuzz", "\x01" + Str(WritePng(png)));
        Seed("PngFuzz", std::string(1, '\0'));

        // Font: 6 control bytes (size, lines, box, text split), the pixels, then text.
        std::string font = { 24, 10, 3, 40, 20, 4 };
        // One byte for each of the 24 * 10 pixels promised by the first two control bytes.
        // Multiples of 7 become 0, other multiples of 3 become 2, and the rest 1: index 0 gives 0,
        // 1 gives 1, 3 gives 2, and 21 gives 0 because the test for 7 comes first.
        for(uint32_t i = 0; i < 24 * 10; ++i)
        {
            font.push_back(char(i % 7 == 0 ? 0 : (i % 3 == 0 ? 2 : 1)));
        }
        Seed("FontFuzz", font + "abcfont = abc\nline height = 9\n");

        // Cursor: 2 frames 16 wide, alpha, window 960 high; cursor text, NUL, preferences.
        Seed("CursorFuzz", std::string("\x05\x0f\x01", 3) + "hotspot = {3, 4}\r\nframe count = 2\r\nframe rate = 10\r\n" +
                           std::string(1, '\0') + "[UI]\nUI Scaling Bias = 0.5\nPixel Perfect UI Scaling = false\n"
                           "Scale UIs Minimum Resolution Height = 0\n");
        // The explicit length 3 keeps the third control byte, which is zero; without it the string
        // would stop after two bytes. Unlike the seed above, this one has no NUL after the cursor
        // text and so no preferences part.
        Seed("CursorFuzz", std::string("\x02\x30\x00", 3) + "hotspot = center\r\nframe count = 3\r\n");
    }

    void GeometrySeeds()
    {
        // Surfaces are added before polygons because AddPolygon needs the index that
        // AddObjectSurface returned. The wall is a quad with texture coordinates, the glass a
        // triangle without them, so both polygon shapes and both forms of the call end up in the
        // file.
        BspFile bsp;
        const uint16_t wall = bsp.AddObjectSurface("wall", "WALL");
        const uint16_t glass = bsp.AddObjectSurface("glass", "GLASS", 2);
        bsp.AddPolygon(wall, { { 0, 0, 0 }, { 0, 10, 0 }, { 10, 10, 0 }, { 10, 0, 0 } }, { { 0, 0 }, { 0, 1 }, { 1, 1 }, { 1, 0 } });
        bsp.AddPolygon(glass, { { 0, 0, 5 }, { 0, 10, 5 }, { 10, 10, 5 } });
        Seed("BspFuzz", After(WriteBsp(bsp), 4));
        // The same target also gets a file made of two equal 2 by 2 images. Its own four magic
        // bytes are dropped, just as those of the geometry file were.
        const std::vector<uint8_t> light = WriteBmp(Checker(2, 2, 24));
        Seed("BspFuzz", After(WriteMul({ light, light }), 4));

        ModelWriter model;
        ModelWriter::Mesh mesh;
        mesh.groups.push_back(ModelWriter::MakeQuadGroup(20.0f, 50.0f, "QUADS"));
        // The box is fitted once the mesh has its group and before push_back copies the mesh into
        // the model; a change made to the local mesh after that copy would not reach the written
        // file.
        ModelWriter::FitBox(mesh);
        model.meshes.push_back(mesh);
        Seed("ModelFuzz", std::string(1, '\0') + After(model.Build(), 4));
    }

    void ScriptSeeds()
    {
        using I = SheepInstruction;
        // The program has one variable of each type, an if with both branches, nested call
        // arguments, a wait on a single call, and a second function that calls the first.
        const std::string source = "symbols { int i$ = 1; float f$ = 2.5; string s$ = \"s\"; }\n"
            "code { X$() { i$ = FzInt(i$ + 2); if(i$ > 2) { s$ = FzText(); } else { f$ = FzMix(f$, s$, 3); } "
            "wait FzVoid(); } Y$() { X$(); } }";
        Seed("SheepCompilerFuzz", source);
        // Behind a leading byte 1 come bare statements, with no symbols or code section around
        // them. They add a wait block, which the full program above does not have.
        Seed("SheepCompilerFuzz", "\x01i$ = FzInt(3) * 2; f$ = f$ / 2.0; s$ = \"a\"; wait { FzVoid(); }");

        SheepAssembler code;
        // AddImport returns the index that Call takes, so the import has to be added first. The
        // two arguments are pushed in the order of the declared parameters, and Pop drops what the
        // call leaves on the stack. GetCode yields the bare instructions without an image around
        // them.
        const int foo = code.AddImport("Foo", SheepVoid, { SheepInt, SheepString });
        code.PushI(3).PushString("a").Call(foo).Op(I::Pop).Op(I::ReturnV);
        Seed("SheepDecompilerFuzz", Str(code.GetCode()));

        SheepAssembler image;
        const int echo = image.AddImport("FuzzEcho", SheepString, { SheepString });
        image.AddIntVariable("n$", 2);
        // After the string call, X$ loads variable 0, adds 1 and stores it back, so n$ goes from 2
        // to 3. Operand 0 of LoadI and StoreI refers to n$, the only variable added to this image.
        image.Function("X$").PushString("hi").Call(echo).Op(I::Pop).Op(I::LoadI, 0).PushI(1).Op(I::AddI).Op(I::StoreI, 0);
        image.Op(I::ReturnV);
        // The built image loses its first 8 bytes and gets a leading 0. The next seed has a
        // leading 1 and only the instruction bytes, so the two differ in their first byte as well
        // as in their body.
        Seed("SheepImageFuzz", std::string(1, '\0') + After(image.BuildImage(), 8));
        Seed("SheepImageFuzz", "\x01" + Str(image.GetCode()));

        // The round-trip target writes a program from its bytes: every byte value once, and
        // longer runs of varied choices that reach nested chains, loops and jumps.
        std::string every;
        for(int i = 0; i < 256; ++i)
        {
            every.push_back(static_cast<char>(i));
        }
        Seed("SheepRoundTripFuzz", every);
        // A fixed start value makes the same corpus on each run. The state carries on from one
        // length to the next, so the longer inputs do not merely repeat the shorter ones.
        uint32_t state = 12345;
        for(size_t length : { 64u, 400u, 2000u })
        {
            std::string choices;
            for(size_t i = 0; i < length; ++i)
            {
                state = state * 1664525u + 1013904223u;
                // Takes the top 8 bits of the state, since the low bits of a generator that wraps
                // at a power of two repeat after short periods.
                choices.push_back(static_cast<char>(state >> 24));
            }
            Seed("SheepRoundTripFuzz", choices);
        }
    }

    void PersistSeeds(const fs::path& work)
    {
        // Some fields get distinct values and others are left as they are: the first item has an
        // id and a name, the second only a tag. The negative 16-bit value also covers the sign.
        PersistFuzzValues values;
        values.b = true;
        values.s16 = -12;
        values.u64 = 1234567;
        values.f = 0.25f;
        values.text = "text";
        values.set = { "one", "two" };
        values.items.resize(2);
        values.items[0].id = 7;
        values.items[0].name = "first";
        values.items[1].tags = { "t" };
        values.v2 = Vector2(1, 2);
        values.v3 = Vector3(3, 4, 5);
        const std::string path = (work / "persist.bin").string();
        {
            // The inner block destroys the writer before ReadFile opens the same path, so nothing
            // it might still hold is missing from the seed. The path is used again for the Sheep
            // saves below, where each writer also gets a block of its own.
            PersistState ps(path.c_str(), PersistFormat::Binary, PersistMode::Save);
            values.OnPersist(ps);
        }
        Seed("PersistStateFuzz", ReadFile(path));

        // The computer map's two views with one shape in every layer.
        {
            // Built by hand as raw bytes in the machine's own byte order: an 8-byte count before
            // each layer, then 4-byte floats. One view takes 32 bytes for points, 32 for the line,
            // 40 for circles, 56 for rectangles, 66 for grids and 48 for hexagrams. That is 274
            // bytes, and 548 for both views.
            std::string map;
            auto put = [&map](const void* bytes, size_t n) { map.append(static_cast<const char*>(bytes), n); };
            auto count = [&put](uint64_t n) { put(&n, 8); };
            auto floats = [&put](std::initializer_list<float> values) {
                for(float f : values)
                {
                    put(&f, 4);
                }
            };
            for(int view = 0; view < 2; ++view)
            {
                // The loop runs twice because a view has two point layers, each with its own
                // count. The same holds for circles, rectangles, grids and hexagrams further down;
                // the line between them is a single layer. The order of these blocks is the
                // format, so moving one shifts everything after it.
                for(int points = 0; points < 2; ++points)
                {
                    count(1);
                    floats({ 267.0f, 953.0f });
                }
                count(1);
                floats({ 1.0f, 2.0f, 0.0f, 3.0f, 4.0f, 0.0f });
                for(int circles = 0; circles < 2; ++circles)
                {
                    count(1);
                    floats({ 169.0f, 174.0f, 121.0f });
                }
                for(int rectangles = 0; rectangles < 2; ++rectangles)
                {
                    count(1);
                    floats({ 169.0f, 174.0f, 243.0f, 243.0f, 1.185174f });
                }
                for(int grids = 0; grids < 2; ++grids)
                {
                    count(1);
                    floats({ 171.0f, 171.0f, 342.0f, 342.0f, 0.0f });
                    // A grid record goes on after its five floats with a 4-byte integer and a
                    // single byte. With the count in front, one grid layer is 8 + 20 + 4 + 1 = 33
                    // bytes.
                    const int32_t divisions = 8;
                    put(&divisions, 4);
                    map += '\1';
                }
                for(int hexagrams = 0; hexagrams < 2; ++hexagrams)
                {
                    count(1);
                    floats({ 169.0f, 174.0f, 121.0f, 0.57595867f });
                }
            }
            Seed("MapStateFuzz", map);
        }

        // The script block of a save with no threads running.
        {
            PersistState ps(path.c_str(), PersistFormat::Binary, PersistMode::Save);
            // SheepSaveFuzz loads its input as version 4, so the version must be set to the same
            // number here, before OnPersist writes anything that may depend on it.
            ps.SetSaveVersion(4);
            gSheepManager.OnPersist(ps);
        }
        Seed("SheepSaveFuzz", ReadFile(path));
        // Threads of the target's script waiting at its wait block, as a save taken then
        // holds them: each resumes there and stores the int on top of its stack. One record
        // points inside the block instead, and is refused while the next one loads.
        struct Entry { int32_t type; int32_t number; float real; std::string text; };
        // One saved thread. Of each stack entry only the member chosen by its type is written, so
        // the other members in the table below are fillers.
        struct Thread { int32_t offset; std::string function; std::string tag; std::vector<Entry> stack; };
        // Each stack ends with a SheepInt because the script's StoreI, which runs after EndWait,
        // takes the top value: the thread of the first save stores 7 in x$. The values below the
        // top, a string or a float, let the loader see the other entry types too.
        const std::vector<std::vector<Thread>> saves = {
            { { SheepSaveFuzz::kWaitOffset, "X$", "FuzzTag", { { SheepInt, 7, 0.0f, "" } } } },
            { { SheepSaveFuzz::kWaitOffset, "X$", "", { { SheepString, 0, 0.0f, "text" }, { SheepInt, -3, 0.0f, "" } } },
              { SheepSaveFuzz::kWaitOffset, "Y$", "Other", { { SheepFloat, 0, 2.5f, "" }, { SheepInt, 1, 0.0f, "" } } } },
            { { SheepSaveFuzz::kWaitOffset + 1, "X$", "Inside", { { SheepInt, 1, 0.0f, "" } } },
              { SheepSaveFuzz::kWaitOffset, "X$", "After", { { SheepInt, 2, 0.0f, "" } } } },
        };
        for(const std::vector<Thread>& threads : saves)
        {
            {
                PersistState ps(path.c_str(), PersistFormat::Binary, PersistMode::Save);
                ps.SetSaveVersion(4);
                // The count comes first and must equal the number of records that follow, since
                // the records carry no end mark. Each record is then written as script, code
                // offset, function name, tag, stack size and stack entries.
                int32_t count = static_cast<int32_t>(threads.size());
                ps.Xfer("runningThreadCount", count);
                for(const Thread& thread : threads)
                {
                    // The first call creates the script and enters it in the Sheep cache under its
                    // name; later calls return the same one.
                    SheepScript* script = SheepSaveFuzz::CachedScript();
                    ps.Xfer("", script);
                    // The table is const, while the transfer calls work on plain variables because
                    // the same calls also fill them on loading. The fields are therefore copied
                    // first, and the loop over the stack copies each entry for the same reason.
                    int32_t offset = thread.offset;
                    std::string function = thread.function;
                    std::string tag = thread.tag;
                    ps.Xfer("codeOffset", offset);
                    ps.Xfer("functionName", function);
                    ps.Xfer("tag", tag);
                    int32_t size = static_cast<int32_t>(thread.stack.size());
                    ps.Xfer("mStackSize", size);
                    for(Entry entry : thread.stack)
                    {
                        // The type goes before the value so that a reader knows which kind
                        // follows. The entry { SheepFloat, 0, 2.5f, "" } is written as its type
                        // and 2.5; the 0 and the empty text are left out.
                        ps.Xfer("", entry.type);
                        if(entry.type == SheepInt) { ps.Xfer("", entry.number); }
                        else if(entry.type == SheepFloat) { ps.Xfer("", entry.real); }
                        else { ps.Xfer("", entry.text); }
                    }
                }
            }
            Seed("SheepSaveFuzz", ReadFile(path));
        }
        // The script stays its maker's: the asset manager's shutdown must not free it.
        gAssetManager.mSheepCache.mCache.erase(SheepSaveFuzz::kScriptName);
    }

    void StartupSeeds(const fs::path& work)
    {
        // Real saves, written by the engine's own save path: one with no scene, and one taken
        // in the fixture location (which the save target writes too), so that mutations
        // reach the scene's objects, geometry, walk mask and soundtracks.
        {
            // Declared before the save manager, so it is destroyed after it and the engine stays
            // alive for as long as the manager is in use.
            Kelvane engine;
            SaveManager manager;
            manager.Save("Seed save");
            // Save leaves its request pending and this call carries it out. Both saves here need
            // the pair in this order, with the second carried out while the scene is still loaded.
            manager.HandlePendingSavesAndLoads();

            const fs::path game = work / "game";
            fs::create_directories(game / "Assets");
            FixtureLocation::Write((game / "Assets").string());
            // The asset manager looks for its files from the working folder, so the folder is
            // changed before Init, once the fixture files are in place. The old folder is
            // remembered because a relative corpus path, used by the Seed calls further down,
            // depends on it.
            const fs::path previous = fs::current_path();
            fs::current_path(game);
            ThreadUtil::Init();
            gAssetManager.Init();
            // If the fixture location does not load, the second save is skipped; the loop below
            // then finds no second file and writes one seed fewer.
            if(FixtureLocation::Load(FixtureLocation::kLocation, true) != nullptr)
            {
                gLocationManager.SetLocation(FixtureLocation::kLocation);
                manager.Save("Seed save in a scene");
                manager.HandlePendingSavesAndLoads();
            }
            // The scene goes down before the asset manager, since the scene's objects use assets
            // that the asset manager's shutdown releases.
            gSceneManager.Shutdown();
            gAssetManager.Shutdown();
            fs::current_path(previous);
        }
        // The names the two saves above are expected to get, in order. If the naming of saves
        // changes, these files read as empty and the SaveFileFuzz seeds silently disappear.
        for(const char* name : { "save0001.rq3", "save0002.rq3" })
        {
            const std::string save = ReadFile(Path::Combine({ SaveManager::GetSaveFolder(), name }));
            if(!save.empty())
            {
                Seed("SaveFileFuzz", save);
            }
        }
        // StartupConfigFuzz splits its input at the first NUL: the preferences just written by the
        // save manager come before it, the text for "RQ3.ini" after it.
        Seed("StartupConfigFuzz", ReadFile(Paths::GetUserDataPath("Prefs.ini")) + std::string(1, '\0') +
                                  "[Custom]\nCustom Paths = a;b\nCustom Barns = x.brn, y.brn\n[Debug]\nKelvane AlwaysActive = true\n");
        // The run count is the largest 32-bit int, which the target expects to stay at 2147483647
        // instead of wrapping. With no NUL in the text, the whole of it becomes "Prefs.ini" and
        // "RQ3.ini" is empty.
        Seed("StartupConfigFuzz", "[App]\nRun Count = 2147483647\n[UI]\nUI Scaling Bias = 1e30\n");
        // Behind the zero byte each key has a line of its own; the seed below, behind a 1, puts a
        // condition in the section header and three pairs on one line.
        Seed("IniFuzz", std::string(1, '\0') + "[Section]\nkey = value\nvector = {1, 2, 3}\ncolor = 1/2/3\n");
        Seed("IniFuzz", "\x01" "[A if x]\nk1 = 1, k2 = 2.5, k3 = yes\n");
        Seed("ScoreFormatFuzz", "Score: %d of %d");
        Seed("ScoreFormatFuzz", "%4i%% %s %.2d");
        (void)work;
    }
}

namespace
{
    // Sound files (the WAV target's first byte picks whether it adds the "RIFF" .. "fmt " head
    // itself) and soundtrack text.
    void SoundSeeds()
    {
        const std::vector<int16_t> tone = MakeTone(440.0f, 0.5f, 0.05f, 22050);
        const std::vector<int16_t> stereo = MakeTone(440.0f, 0.5f, 0.05f, 22050, 2);
        for(const std::vector<uint8_t>& wav : { WritePcm16Wav(tone, 1, 22050), WriteAdpcmWav(tone, 1, 22050, false),
                                                WriteAdpcmWav(stereo, 2, 22050, true) })
        {
            Seed("WavFuzz", std::string(1, '\0') + Str(wav));
            // An odd first byte makes the target write "RIFF", a size, "WAVE" and "fmt " itself.
            // Those are four fields of 4 bytes, hence the 16 bytes removed from the file.
            Seed("WavFuzz", std::string(1, '\1') + After(wav, 16));
        }
        // The stereo Microsoft ADPCM file retagged as MPEG layer 3: libsndfile hands its blocks
        // to libmpg123, which finds no frame in them and says so on every read.
        std::vector<uint8_t> mpeg = WriteAdpcmWav(stereo, 2, 22050, true);
        // The format tag is the first field of the "fmt " chunk: 12 bytes of RIFF header plus 8 of
        // chunk header put it at offset 20. It is stored low byte first, so 0x55, 0x00 reads as
        // 0x0055, the tag for MPEG layer 3.
        mpeg[20] = 0x55;
        mpeg[21] = 0x00;
        Seed("WavFuzz", std::string(1, '\1') + After(mpeg, 16));
        Seed("StkFuzz", "[SOUNDTRACK]\nSoundType=Ambient\n[SOUND]\nName=BIRDS\nVolume=80\nLoop=1\n3D=1\nX=1\nFollow=tree\n");
        // StkFuzz does not execute sound nodes, so waits get a seed of their own in which the
        // delay range, repeat count and chance are all set.
        Seed("StkFuzz", "[WAIT]\nMinWaitMs=2000\nMaxWaitMs=5000\nRepeat=2\nRandom=50\n[PRS]\nName=A\n[PRS]\nName=B\n");
        // Both nodes share the segment S1, linked "on" in one direction and "off" in the other.
        // The seed after it is deliberately broken: it names a segment that is not defined, closes
        // its links twice and has a point outside any segment.
        Seed("PathDataFuzz", PathDataWriter()
                                 .Segment("S1", { Vector2(10, 0), Vector2(20, 0) })
                                 .Node("A", Vector2(0, 0), { { "B", "S1", "on" } })
                                 .Node("B", Vector2(30, 0), { { "A", "S1", "off" } })
                                 .Text());
        Seed("PathDataFuzz", "NodeBegin A\nLinksBegin\nA S1\nLinksEnd\nLinksEnd\nPoint {1,2}\nLocation\n");
        Seed("InputScriptFuzz", "# sample\n10 print location\n10 shot\n12 key F5\n14 key D 4\n20 click 320 240\n"
                                "21 mouse 10 10\n30 action PAINTING LOOK\n31 print flag CSE_PaintingSeen\n"
                                "32 print captions\n40 quit\n");
        // Web pages of the computer's search: styles, links, leaves, a list, a broken nesting
        // and a tag cut off by the end of the text.
        Seed("HtmlParserFuzz", "<HTML>\n<HEAD><TITLE>Seal</TITLE></HEAD>\n<BODY><FONT SIZE=\"2\"><B>The Seal</B></FONT><P>\n"
                               "A <I>short</I> page about the <A HREF=Hexagram.html>hexagram</A>, with a rule.<HR>\r\n"
                               "<LI>one<LI>two<BR><IMG SRC=\"SEAL.BMP\"></p></BODY>\n</HTML>\n");
        Seed("HtmlParserFuzz", "<html><b><i>crossed</b></i> tail<!-- note --><html x=1>again</html> after");
        Seed("HtmlParserFuzz", "<HTML><FONT SIZE=1><FONT \"SIZE\"=1>two</FONT></FONT>\t<A HREF=RA.html>RA</A> ==<IMG =\"\" ");
        // The computer's mail: a table with every field and numbered body lines, and a saved
        // block of two arrivals and one read e-mail.
        Seed("EmailFuzz", "[Email Files]\n[Email1]\nFrom=Hal\nTo=Rowan\nCC=Jo\nDate=Mon\nSubject=Hello\n"
                          "Body1=First\nBody3=<space>\nBODY2=Second\n[email1]\nBody12=Twelfth\n");
        // Two lists, each with an 8-byte count, of names with a 4-byte length in front. That makes
        // 8 + 10 + 10 bytes for the arrivals and 8 + 10 for the read one, 46 in total, with the
        // low byte of each number first.
        const char mailBlock[] = "\x02\0\0\0\0\0\0\0\x06\0\0\0Email1\x06\0\0\0Email2"
                                 "\x01\0\0\0\0\0\0\0\x06\0\0\0Email1";
        // The length is given because the block is full of NULs; the 1 subtracted is the
        // terminator that the compiler adds to the literal.
        Seed("EmailFuzz", std::string(mailBlock, sizeof(mailBlock) - 1));
    }
}

namespace
{
    // The text formats, each from its writer where the tests have one, otherwise laid out
    // here as the readers expect: every section and keyword at least once.
    void TextSeeds(const fs::path& work)
    {
        AnimationWriter keywords;
        keywords.frameCount = 20;
        keywords.Add("OPTIONS", { "0, FRAMERATE, 12", "0, SIMPLE", "0, NOINTERPOLATE" });
        keywords.Add("SETTINGS", { "whatever, 1, 2" });
        // The number that opens each line here runs from 1 to 16 and stays below the frame count
        // of 20. When adding a keyword with a higher number, raise frameCount with it.
        keywords.Add("RQ3", { "1, FOOTSTEP, gab", "2, FOOTSCUFF, gab", "3, PLAYSOUNDTRACK, town", "3, PLAYSOUNDTRACKTBS, night",
                              "4, STOPSOUNDTRACK, town", "4, STOPALLSOUNDTRACKS", "5, CAMERA, high, GLIDE", "6, LIPSYNCH, gab, ah",
                              "7, FACETEX, gab, gabsmile, H", "8, UNFACETEX, gab, e", "9, GLANCE, gab, 1.5, 2, -3", "10, MOOD, gab, angry",
                              "11, EXPRESSION, gab, shrug", "12, CAPTION, Hello, world", "13, SPEAKERCAPTION, 20, gab, Well",
                              "14, DIALOGUECUE", "15, DIALOGUE, E123ABC", "16, SPEAKER, gab" });
        Seed("AnimationFuzz", keywords.Write());
        AnimationWriter models;
        models.frameCount = 10;
        // The same kinds of line appear in short and long forms: a bare name, a name with five
        // numbers, and one with eight. The sounds below do likewise, from a volume alone to a full
        // position with distances, or a model's name in place of the position.
        models.Add("ACTIONS", { "0, RWNWAVE", "0, DOR_A", "1, RWNWAVE, 1, 2, 3, 90, 7", "2, LAMPSWAY, 1, 2, 3, 90, 10, 20, 30, 45" });
        models.Add("SOUNDS", { "1, STEPS, 80", "2, STEPS, 50, 1, 2, 3", "3, steps, 50, 1, 2, 3, 40, 900", "5, steps, 50, lamp, 30, 300" });
        models.Add("STEXTURES", { "1, extra, door01, doorred" });
        models.Add("MTEXTURES", { "2, lamp, 1, 3, lampon" });
        models.Add("SVISIBILITY", { "3, extra, door01, false" });
        models.Add("MVISIBILITY", { "4, lamp, 1, 2, on", "4, lamp, off" });
        Seed("AnimationFuzz", models.Write());

        // The fixture location's own text files, and more sections than it uses.
        const fs::path location = work / "location";
        // Writes the fixture to a folder of its own under the work folder. The files read back
        // below must exist by then, since a missing one would give an empty seed.
        FixtureLocation::Write(location.string());
        Seed("SifFuzz", ReadFile((location / "FIX.SIF").string()));
        Seed("SifFuzz", ReadFile((location / "FIX110A.SIF").string()));
        SifWriter sif;
        // Only this section and ACTORS carry a condition. SifFuzz compiles conditions without
        // running them, so the flags and times they name need not exist.
        sif.Section("GENERAL", "GetFlag(\"Seen\") && IsCurrentTime(\"110A\")").Line("scene=FIX, floor=floor, zel=FIXIDLE");
        sif.Section("CINEMATIC_CAMERAS").Line("wide, pos={0, 80, -300}, angle={0, 5}, fov=60");
        sif.Section("DIALOGUE_CAMERAS").Line("dlg1, pos={10, 50, 10}, angle={30, 0}, dialogue=TALK1, initial, final");
        sif.Section("ACTORS", "!GetFlag(\"Gone\")").Line("model=MOS, noun=mosely, pos={1, 0, 2}, heading=45, idle=MOSIDLE, talk=MOSTALK, hidden");
        sif.Section("MODELS").Line("model=LAMP, noun=lamp, type=prop, initAnim=LAMPON, hidden, fullColor, fullLighting, zel=LAMPZEL");
        sif.Section("POSITIONS").Line("door, pos={0, 0, 100}, heading=180, camera=wide");
        sif.Section("TRIGGERS").Line("noun=EXIT, rect={0, 0, 10, 10}, enter, exit");
        sif.Section("LISTENERS").Line("dialogue=TALK2, actor=MOSELY, listen");
        Seed("SifFuzz", sif.Build());
        // The scene data target: the first byte picks the file the rest replaces.
        Seed("SceneDataFuzz", std::string(1, '\0') + ReadFile((location / "FIX.SIF").string()));
        // A first byte of 0 goes with "FIX.SIF" and 1 with "FIX110A.SIF". The built file with more
        // sections, in the next seed, therefore takes the place of "FIX.SIF".
        Seed("SceneDataFuzz", std::string(1, '\1') + ReadFile((location / "FIX110A.SIF").string()));
        Seed("SceneDataFuzz", std::string(1, '\0') + sif.Build());
        Seed("ScnFuzz", ReadFile((location / "FIX.SCN").string()));
        ScnWriter scn;
        scn.bsp = "FIX";
        scn.skybox = { { "front", "SKYF" }, { "back", "SKYB" }, { "left", "SKYL" }, { "right", "SKYR" }, { "up", "SKYU" },
                       { "down", "SKYD" }, { "azimuth", "45" } };
        scn.lights = { "sun=1", "lamp=0.5" };
        Seed("ScnFuzz", scn.Build());
        Seed("NvcFuzz", ReadFile((location / "FIX_ALL.NVC").string()));
        NvcWriter nvc;
        // Each action shows a different approach. OTR_TIME is used as the case of an action before
        // the Logic call at the end of the chain defines it; the other case names have no
        // definition in this text.
        nvc.Action("DOOR", "LOOK", "ALL", { "Approach = WalkTo", "Target = door" })
            .Action("DOOR", "OPEN", "OTR_TIME", { "Approach = TurnToModel", "Target = door_hit" })
            .Action("LAMP", "PICKUP", "ALL", { "Approach = Near", "Target = lamp", "Anim = LAMPGET" })
            .Scripted("LAMP", "LOOK", "GABE_ALL", "SetFlag(\"Looked\"); wait PrintString(\"lamp\");")
            .Action("KEY", "USE", "1ST_TIME", { "Approach = Region", "Target = north" })
            .Logic("OTR_TIME", "GetNounVerbCount(\"DOOR\", \"OPEN\") > 0");
        Seed("NvcFuzz", nvc.Text());

        // A sequence is the pairs before any section header: a list, a comment, a second list,
        // and one cut off by a header.
        Seed("SequenceFuzz", "Sprite List = FRAME01, FRAME02, FRAME03\n// comment\nFrames Per Second = 10\n"
                             "sprite list = ,FRAME04,,\r\n");
        Seed("SequenceFuzz", "Sprite List = A, B\n[Sprite List]\nSprite List = C\n");

        Seed("CharacterTablesFuzz",
             "[Default]\nHead Radius = 8\nEye Separation = 3\nLeft Eye Name = leye\nRight Eye Name = reye\nMouthName = mouth\n"
             "Blink Anims = blink1, blink2\nBlink Frequency = 2000, 6000\n[Eyes]\nLeft Eye Offset = 1, 2\n"
             "[GAB]\nFace Name = GAB\nHead Center Offset = 0, 1, 2\nMouth Offset = 5, 6\nMouth Size = 10, 4\n"
             "Eyelids Offset = 3, 3\nForehead Offset = 2, 0\nEyelids Alpha Channel = 1\nMax Look Distance = 30\n"
             "Eye Field of View = 90\nEye Short Field of View = 45\nLeft Eye Bias = 1, 1\nRight Eye Bias = -1, 1\n"
             "Jitter Frequency = 100, 300\nMax Jitter Distance = 1, 2\n"
             "HipAxesMeshIndex = 0\nHipAxesGroupIndex = 0\nHipAxesPointIndex = 16\nLShoeAxesMeshIndex = 0\nLShoeAxesPointIndex = 17\n"
             "RShoeAxesMeshIndex = 0\nRShoeAxesPointIndex = 18\nHeadMeshIndex = 1\nShoeThickness = 2\nShoeType = Female Shoe\n"
             "WalkerHeight = 70\nStartAnim = GABSTART\nContAnim = GABWALK\nStopAnim = GABSTOP\n"
             "StartTurnLeftAnim = GABTL\nStartTurnRightAnim = GABTR\nClothes = 110A, GABCOAT, 202P, GABSUIT\n"
             "[ACTORS]\nGABRIEL\nMOSELY\n");
        Seed("FootstepTablesFuzz", "[Floors]\nWood, FLOOR_OAK, floor_pine\nGrass = LAWN\n[Male Shoe]\nWood, step_wood1, step_wood2\n"
                                   "Grass, step_grass\n[Female Shoe]\nWood = scuff_wood\n");
        Seed("StoryTablesFuzz", "[Scores]\nE_FOUND_KEY = 5\nE_OPENED_DOOR = 10, E_READ_NOTE = 2\n[LOCATIONS]\nR25 = Hotel room 25\n"
                                "CSE = Church\n[INVENTORY]\nBRASS_KEY = BRASSKEY\nWALLET = WALLET\n");
        // The jumps go both ways: "top" lies before its uses, while "far" is named well before its
        // label near the end. SET A 7 makes the later test A = 7 hold when it is reached. Both
        // labels exist, but names such as MISSING are meant not to be found.
        Seed("ZelFuzz", "LABEL top\nANIM SIT\nANIM WAVE any 40\nONEOF NOD x 10\nONEOF STAND\nWAIT 2\nWAIT 2 5\nSET A 7\nINC B\n"
                        "DEC C\nIF D > 3 top\nIF A = 7 far\nWALKTO DOOR\nWALKTO 1.5 -2 30\nCHOOSEWALK P1 P2 P3\n"
                        "USE IPOS CHAIR SIT\nUSETALK IPOS DESK\nUSE CLEANUP SIT STAND\nUSES NEWIDLE MISSING\n"
                        "USETALK CLEARFLAG Busy\nNEWIDLE MISSING\nWHENNEAR GABRIEL 50 top\n"
                        "WHENNOLONGERNEAR GABRIEL 80.5 far MOSELY\nDLG E123ABC\nLOCATION R25\nGOTO top\nLABEL far\nLOOP\n");

        // Files the new readers' targets take: localized texts, verb icons, tooltip settings.
        Seed("LocalizerFuzz", "[MAIN]\nTitle = The \\\"title\\\"\\nsecond line\nTab = one\\ttwo\nComma = a, b, c\n[OTHER]\nTitle = other\n");
        VerbsWriter verbs;
        // LOOK names the verb file itself as its picture, which makes a texture reader open this
        // text. LOOK and T_WEATHER are also the two fixed names that VerbsFuzz looks up
        // afterwards, so those lookups have an entry to find.
        verbs.Icon("LOOK", { "up = VERBS.TXT", "down = LOOKD", "hover = LOOKH", "disable = LOOKX", "cursor = LOOKC" })
             .Icon("QUESTION", { "up = Q" })
             .Icon("BRASS_KEY", { "type = inventory", "up = KEYU" })
             .Icon("T_WEATHER", { "type = topic", "up = WEATHER" })
             .Icon("T_AGAIN", { "type = RecurringTopic", "up = AGAIN" });
        Seed("VerbsFuzz", verbs.Text());
        Seed("TooltipFuzz", "[Tooltip]\nFont Name = TIPFONT\nDebug Font Name = DBGFONT\nShow Delay = 500\nQuick Show Delay = 100\n"
                            "Background Color = 255/255/200\nBorder Color = 0/0/0\nText Border = 2\n");
    }

    // Binary formats and movies.
    void BinarySeeds(const fs::path& work)
    {
        // Vertex animations: the target puts the tag back itself.
        ActWriter act;
        act.modelName = "RWN";
        ActWriter::MeshRecord first;
        // The first frame gives the three vertices in full, along with a transform and a box. The
        // second frame only has changes relative to them, so it has to come after.
        first.blocks = { ActWriter::Vertices(0, { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } }), ActWriter::Transform({ 1, 2, 3 }),
                         ActWriter::Box({ -1, -1, -1 }, { 1, 1, 1 }) };
        act.frames.push_back({ first });
        // One delta for each of the three vertices, each in a different encoding: code 1 with
        // three bytes, code 2 with three words, code 3 with three floats. Each carries one value
        // per axis.
        ActWriter::Delta delta;
        delta.code = 1;
        delta.bytes = { 1, 2, 3 };
        ActWriter::Delta words;
        words.code = 2;
        words.words = { 100, 200, 300 };
        ActWriter::Delta floats;
        floats.code = 3;
        floats.floats = { 0.5f, 0.25f, 0.125f };
        ActWriter::MeshRecord second;
        second.blocks = { ActWriter::Relative(0, { delta, words, floats }), ActWriter::Transform({ 2, 2, 3 }) };
        act.frames.push_back({ second });
        Seed("ActFuzz", After(act.Write(), 4));

        // Walk masks: width, height, world size, offset, the two points, then region indexes.
        std::string mask = { 8, 6 };
        // Eight floats for the eight TakeFloat calls in WalkMaskFuzz. With the two size bytes
        // before them and the 48 cells after, the seed is 2 + 32 + 48 = 82 bytes.
        for(float value : { 400.0f, 300.0f, 200.0f, 150.0f, -150.0f, -100.0f, 150.0f, 120.0f })
        {
            mask.append(reinterpret_cast<const char*>(&value), sizeof(value));
        }
        for(int i = 0; i < 48; ++i)
        {
            // The 48 cells fill the 8 by 6 mask row by row. Column 3 of each row is 170, which the
            // target turns into index 8; cell 20, in row 2 and column 4, is 220 and stays so; the
            // rest are 10 and become index 1.
            mask.push_back(static_cast<char>(i % 8 == 3 ? 170 : (i == 20 ? 220 : 10)));
        }
        Seed("WalkMaskFuzz", mask);

        // Tiny movies from FFmpeg's own encoders: a real codec and raw pictures, with sound and
        // without, in a compact container (an AVI's header alone is larger than the fuzz runs'
        // input limit). Every run thus opens a container and decodes in milliseconds.
        struct Movie { const char* container; const char* codec; int channels; bool video; int frames; int bFrames; };
        // The values in a row are container, codec, sound channels, whether there are pictures,
        // frame count and B-frames. The last row has sound only, so its codec and frame count
        // describe no pictures.
        const Movie movies[] = {
            { "nut", "mpeg4", 1, true, 4, 0 },
            { "nut", "mpeg4", 0, true, 4, 0 },
            // Pictures held back in the codec until the end of the stream drains it.
            { "nut", "mpeg4", 0, true, 6, 2 },
            { "nut", "rawvideo", 0, true, 2, 0 },
            { "nut", "rawvideo", 1, false, 2, 0 },
        };
        int n = 0;
        for(const Movie& movie : movies)
        {
            MovieOptions options;
            options.container = movie.container;
            options.videoCodec = movie.codec;
            options.hasVideo = movie.video;
            options.width = 16;
            options.height = 16;
            options.frameCount = movie.frames;
            options.maxBFrames = movie.bFrames;
            // At 100 frames a second even the longest movie, with 6 frames, lasts 0.06 seconds.
            // The sound, where there is any, is 0.1 seconds at 8000 samples a second, or 800
            // samples for each channel.
            options.frameRate = 100;
            options.channels = movie.channels;
            options.sampleRate = 8000;
            options.audioSeconds = movie.channels > 0 ? 0.1 : 0.0;
            const std::string path = (work / ("movie" + std::to_string(n++) + "." + movie.container)).string();
            // A movie that cannot be written is left out without stopping the run, so the corpus
            // may hold fewer MovieFuzz seeds on some machines.
            if(WriteMovie(path, options))
            {
                Seed("MovieFuzz", ReadFile(path));
            }
        }
    }
}

namespace
{
    // The computer's search tables and pages, and the screens' layouts: the first byte picks
    // the file (and for the screens the window width), the rest is laid out as the readers
    // expect, every key at least once.
    void LayoutSeeds()
    {
        // Covers odd spellings of the key table: a key in capitals, a comment line, spaces around
        // commas, a trailing comma, an unknown key and a section without any keys.
        Seed("SearchTablesFuzz", std::string(1, '\0') + "[Vampire.html]\ntext=vampire,nosferatu\n[Seal.html]\nTEXT=seal\n"
                                 "; a note\n[Soul.html]\ntext=soul, spirit ,\nother=x\n[Empty.html]\n");
        Seed("SearchTablesFuzz", std::string(1, '\1') + "[Soul.html]\nME=0AA1\nLSR=3\nLSRMax=5\nFlag=SoulTalk\n"
                                 "[Seal.html]\nme=0AA2\nflags=!Seal\nflag=SealTalk\n[Duality.html]\nME=0AA3\nFlags=Soul,!Seal\n"
                                 "Flag=DualTalk\n[Quiet.html]\nFlag=QuietDone\n");
        Seed("SearchTablesFuzz", std::string(1, '\2') + "<HTML><HEAD><TITLE>The Seahorse Inn</TITLE></HEAD><P><FONT SIZE=2>"
                                 "<B>Heading</B></FONT><P>Body</HTML>");
        Seed("SearchTablesFuzz", std::string(1, '\2') + "<HTML><HEAD><TITLE></TITLE></HEAD><P><HR><FONT SIZE=2><B>Halvern Light"
                                 "</B></FONT><P>Body</HTML>");

        // Table codes: GPS 0, captions 1, help 2, option bar 3, pop-up 4, binoculars 5; plus 6
        // for an 800-wide window, 12 for 1024.
        auto screen = [](int code, const std::string& text) { Seed("ScreenTablesFuzz", std::string(1, static_cast<char>(code)) + text); };
        const std::string gps = ThreeLayoutGpsTable().Text();
        // The same table is read at three window widths: the code is the table's number plus 0, 6
        // or 12. The other tables are seeded with their plain number only; a code of 9, for
        // instance, would mean the option bar in an 800-wide window.
        screen(0, gps);
        screen(6, gps);
        screen(12, gps);
        screen(1, "[OTHER]\nROWAN = WRONG\n[FONTCOLORS]\nNOTLISTED = PLAIN\nRowan = ROWAN, NADIA = ROWAN\nNadia = NADIA\n");
        // NumPages is 3, yet there is a title for page 7 and one for page "X". Page 3 has a title
        // but no size, and the first page's section list has an empty name and one, Nothing, that
        // no section defines.
        screen(2, "; the controls\nAlpha = 0.5\nBackColor = 10/20/30\nTitleFont = F_TITLE\nKeyFont = F_KEY\nUseFont = F_USE\n"
                  "TLCornerSprite = CORNER\nTRCornerSprite = CORNER\nBLCornerSprite = CORNER\nBRCornerSprite = CORNER\n"
                  "LeftSprite = SIDE\nTopSprite = SIDE\nNumPages = 3\nPrevBtnUp = PREV\nPrevBtnDown = PREV\nPrevBtnHov = PREV\n"
                  "NextBtnUp = NEXT\nNextBtnDown = NEXT\nNextBtnHov = NEXT\nExitBtnUp = EXIT\nExitBtnDown = EXIT\nExitBtnHov = EXIT\n"
                  "Size1 = {300, 200}\nTitle1 = Moving\nNextBtnPos1 = {250, 170}\nPrevBtnPos1 = {10, 170}\nExitBtnPos1 = {130, 180}\n"
                  "PageSections1 = Forward, , Back ,Both,Picture, Nothing\nSize2 = {400, 250}\nTitle2 = Saving\n"
                  "PageSections2 = Save\nTitle3 = Last\nTitle7 = Beyond the pages\nTitleX = Not a page\n"
                  "[Forward]\nPos = {20, 40}\nWidth = 80\nKeyCode = ActionForwardCamera\n"
                  "[Back]\nPos = {20, 60}\nWidth = 80\nKeyCode = GameBack\n"
                  "[Both]\nPos = {120, 40}\nWidth = 150\nKeyCode = Help\nUseText = Shows this help\n"
                  "[Picture]\nPos = {120, 80}\nUseText = Text wins\nSprite = PIC\n"
                  "[Save]\nPos = {30, 50}\nWidth = 200\nUseText = Saves the game\n");
        screen(3, OptionBarLayoutText());
        // Holds values at the edge of what a reader accepts: colour components of 255.9 and 300,
        // minSize given twice and once more in a comment, an unknown key, and a font in a section
        // after the main pairs.
        screen(4, "// the yes/no box\nFont = MSGFONT\nyesSpriteUp = YES_U, yesSpriteDown = YES_D, yesSpriteHov = YES_H\n"
                  "noSpriteUp = NO_U, noSpriteDown = NO_D, noSpriteHov = NO_H\n"
                  "ulCornerSprite = UL, urCornerSprite = UR, llCornerSprite = LL, lrCornerSprite = LR\n"
                  "vertSprite = VERT, horizSprite = HORIZ\nbackgroundColor = {255.9, 0, 300}\nminSize = {100, 80}\n"
                  "minSize = {300, 80}\n;minSize = {999, 999}\ntextOffset = {10, 12}\nUnknown = 5\n[After]\nFont = NOT\n");
        // The three places differ in what they leave empty: the first has a floor and both
        // scripts, the second only an exit script, the third neither floor nor scripts. The lines
        // added by hand give a location list with an empty entry and a floor name that fits
        // nothing else in the text.
        screen(5, BinocsWriter()
                      .UseCase("CD1110A", "CD1PUTDOWN",
                               { { "PL3", "PL3FLOOR", Vector3(100, 200, 300), Vector2(45, 10), "PL3ENTER", "PL3EXIT" },
                                 { "LHM", "", Vector3(1, 2, 3), Vector2(115, 12), "", "LHMEXIT$" },
                                 { "CSDX", "", Vector3(4, 5, 6), Vector2(110, 5), "", "" } })
                      .Line("[MA3202A]")
                      .Line("LOC=CD1,, MA3")
                      .Line("ANIM=MA3PUT")
                      .Line("[MA3]")
                      .Line("FLOOR=NOPE")
                      .Text());
    }

    // Blocks of saves taken in the puzzle locations and on the gadgets, each written by its
    // owner as a save writes it: the target's block code and a laser head's index, then the
    // block.
    void GadgetSeeds(const fs::path& work)
    {
        const fs::path game = work / "gadgets";
        fs::create_directories(game / "Assets");
        {
            // The block closes the file, so the road data is complete on disk before any engine
            // code started below can read it.
            std::ofstream roads(game / "Assets" / "PATHDATA.TXT", std::ios::binary);
            roads << PathDataWriter()
                         .Segment("S1", { Vector2(100, 100), Vector2(150, 120), Vector2(200, 100) })
                         .Node("A", Vector2(100, 100), { { "B", "S1", "on" } })
                         .Node("B", Vector2(200, 100), { { "A", "S1", "off" } })
                         .Text();
        }
        const fs::path previous = fs::current_path();
        fs::current_path(game);
        ThreadUtil::Init();
        gAssetManager.Init();
        // The work folder is an absolute path under /tmp, so this file is found again although the
        // working folder has just changed.
        const std::string path = (work / "gadget.bin").string();
        // Saves one object's state to the scratch file, reads it back and puts the two selector
        // bytes in front. They are built from a list of characters, not a literal, because both
        // may be zero. The writer's inner block ends before the file is read.
        auto block = [&path](int code, int head, const std::function<void(PersistState&)>& persist) {
            {
                PersistState ps(path.c_str(), PersistFormat::Binary, PersistMode::Save);
                persist(ps);
            }
            Seed("GadgetSaveFuzz", std::string({ static_cast<char>(code), static_cast<char>(head) }) + ReadFile(path));
        };
        Bridge* bridge = new Bridge();
        // Changes the state of two tiles before saving, so that the block holds something other
        // than a freshly made bridge.
        bridge->SleepTile(3, 2.5f);
        bridge->GlowTile(5);
        block(0, 0, [bridge](PersistState& ps) { bridge->OnPersist(ps); });
        Chessboard* board = new Chessboard();
        block(1, 0, [board](PersistState& ps) { board->OnPersist(ps); });
        Pendulum* pendulum = new Pendulum();
        block(2, 0, [pendulum](PersistState& ps) { pendulum->OnPersist(ps); });
        for(int index : { 0, 4 })
        {
            // The index is given to the laser head and also stored as the seed's second byte, so
            // the loading side can make a head of the same index for the block that follows.
            LaserHead* head = (new Actor("cs2head"))->AddComponent<LaserHead>(index);
            block(3, index, [head](PersistState& ps) { head->OnPersist(ps); });
        }
        // No gadget made, then the travel map on screen.
        block(4, 0, [](PersistState& ps) { gRQ3UI.PersistSceneGadgets(ps); });
        // Must come after the call above, which records the state with no gadget made. Once the
        // screen is active, the same call and the same code produce a second, different block.
        gRQ3UI.GetDrivingScreen()->SetActive(true);
        block(4, 0, [](PersistState& ps) { gRQ3UI.PersistSceneGadgets(ps); });
        // The scene manager goes first, then the UI lets go of its actors, and the asset manager,
        // whose assets they may use, goes last. The working folder is put back after that.
        gSceneManager.Shutdown();
        gRQ3UI.ForgetActors();
        gAssetManager.Shutdown();
        fs::current_path(previous);
    }
}

int main(int argc, char** argv)
{
    // Returns 2 for wrong usage and 1 when the temporary folder or the redirected output cannot be
    // set up, so a build step can tell the two apart.
    if(argc != 2)
    {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    sRoot = argv[1];
    // A writable array, not a pointer to a literal, because mkdtemp replaces the six X characters
    // in place. After the call it holds the folder's real name.
    char work[] = "/tmp/fuzz_seeds_XXXXXX";
    if(mkdtemp(work) == nullptr)
    {
        return 1;
    }
    // The engine's own messages stay out of the build log; its per-user folder is a temporary one.
    setenv("XDG_DATA_HOME", work, 1);
    // SDL reads these when its subsystems start, so they are set before any seed function brings
    // up the engine. With the dummy drivers no display or sound device is needed.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Only standard output is silenced; standard error still reaches the log.
    if(std::freopen("/dev/null", "w", stdout) == nullptr)
    {
        return 1;
    }
    // Deletes everything under the folder given on the command line, so it must be one set aside
    // for the corpus. Starting empty also makes Seed number from 0 and leaves no seeds from a
    // format that has since changed.
    fs::remove_all(sRoot);
    ArchiveSeeds();
    ImageSeeds();
    GeometrySeeds();
    ScriptSeeds();
    PersistSeeds(work);
    StartupSeeds(work);
    SoundSeeds();
    TextSeeds(work);
    BinarySeeds(work);
    LayoutSeeds();
    GadgetSeeds(work);
    std::error_code error;
    // The overload with an error code does not throw on a failure to delete, so leftovers in /tmp
    // do not turn a finished corpus into a failed run.
    fs::remove_all(work, error);
    return 0;
}
