// Writes a seed corpus for every fuzz target from the test writers: well-formed inputs shaped
// as each target reads them, so that fuzzing starts inside the formats' bodies.
// Usage: make_fuzz_seeds <folder>; writes <folder>/<Target>/seed-<n>.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <png.h>

#include "../BarnFuzzTemplate.h"
#include "BspWriter.h"
#include "FileSystem.h"
#include "FontWriter.h"
#include "ImageWriters.h"
#include "Kelvane.h"
#include "ModelWriter.h"
#include "Paths.h"
#include "PersistState.h"
#include "SaveManager.h"
#include "SheepAssembler.h"
#include "SheepManager.h"
#include "WavWriter.h"
#include "../PersistStateFuzzValues.h"

namespace fs = std::filesystem;

namespace
{
    fs::path sRoot;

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

    std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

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

    void ArchiveSeeds()
    {
        const std::string archive = BarnFuzzTemplate();
        Seed("BarnFuzz", "\x01" + archive);
        Seed("BarnFuzz", std::string(1, '\0'));
        Seed("BinaryReaderFuzz", archive);
    }

    void ImageSeeds()
    {
        for(uint16_t bits : { 8, 24, 32 })
        {
            Seed("BmpFuzz", After(WriteBmp(Checker(5, 3, bits)), 2));
        }
        std::vector<uint16_t> pixels;
        for(int i = 0; i < 12; ++i)
        {
            pixels.push_back(i % 3 == 0 ? Rgb565(31, 0, 31) : Rgb565(i, i * 2, 31 - i));
        }
        Seed("Texture16Fuzz", After(WriteTexture16(3, 4, pixels), 2));

        PngImage png;
        png.width = 4;
        png.height = 4;
        png.colorType = PNG_COLOR_TYPE_RGBA;
        png.bitDepth = 8;
        png.rows.resize(4 * 4 * 4);
        for(size_t i = 0; i < png.rows.size(); ++i)
        {
            png.rows[i] = uint8_t(i * 29);
        }
        Seed("PngFuzz", "\x01" + Str(WritePng(png)));
        Seed("PngFuzz", std::string(1, '\0'));

        // Font: 6 control bytes (size, lines, box, text split), the pixels, then text.
        std::string font = { 24, 10, 3, 40, 20, 4 };
        for(uint32_t i = 0; i < 24 * 10; ++i)
        {
            font.push_back(char(i % 7 == 0 ? 0 : (i % 3 == 0 ? 2 : 1)));
        }
        Seed("FontFuzz", font + "abcfont = abc\nline height = 9\n");

        // Cursor: 2 frames 16 wide, alpha, window 960 high; cursor text, NUL, preferences.
        Seed("CursorFuzz", std::string("\x05\x0f\x01", 3) + "hotspot = {3, 4}\r\nframe count = 2\r\nframe rate = 10\r\n" +
                           std::string(1, '\0') + "[UI]\nUI Scaling Bias = 0.5\nPixel Perfect UI Scaling = false\n"
                           "Scale UIs Minimum Resolution Height = 0\n");
        Seed("CursorFuzz", std::string("\x02\x30\x00", 3) + "hotspot = center\r\nframe count = 3\r\n");
    }

    void GeometrySeeds()
    {
        BspFile bsp;
        const uint16_t wall = bsp.AddObjectSurface("wall", "WALL");
        const uint16_t glass = bsp.AddObjectSurface("glass", "GLASS", 2);
        bsp.AddPolygon(wall, { { 0, 0, 0 }, { 0, 10, 0 }, { 10, 10, 0 }, { 10, 0, 0 } }, { { 0, 0 }, { 0, 1 }, { 1, 1 }, { 1, 0 } });
        bsp.AddPolygon(glass, { { 0, 0, 5 }, { 0, 10, 5 }, { 10, 10, 5 } });
        Seed("BspFuzz", After(WriteBsp(bsp), 4));
        const std::vector<uint8_t> light = WriteBmp(Checker(2, 2, 24));
        Seed("BspFuzz", After(WriteMul({ light, light }), 4));

        ModelWriter model;
        ModelWriter::Mesh mesh;
        mesh.groups.push_back(ModelWriter::MakeQuadGroup(20.0f, 50.0f, "QUADS"));
        ModelWriter::FitBox(mesh);
        model.meshes.push_back(mesh);
        Seed("ModelFuzz", std::string(1, '\0') + After(model.Build(), 4));
    }

    void ScriptSeeds()
    {
        using I = SheepInstruction;
        const std::string source = "symbols { int i$ = 1; float f$ = 2.5; string s$ = \"s\"; }\n"
            "code { X$() { i$ = FzInt(i$ + 2); if(i$ > 2) { s$ = FzText(); } else { f$ = FzMix(f$, s$, 3); } "
            "wait FzVoid(); } Y$() { X$(); } }";
        Seed("SheepCompilerFuzz", source);
        Seed("SheepCompilerFuzz", "\x01i$ = FzInt(3) * 2; f$ = f$ / 2.0; s$ = \"a\"; wait { FzVoid(); }");

        SheepAssembler code;
        const int foo = code.AddImport("Foo", SheepVoid, { SheepInt, SheepString });
        code.PushI(3).PushString("a").Call(foo).Op(I::Pop).Op(I::ReturnV);
        Seed("SheepDecompilerFuzz", Str(code.GetCode()));

        SheepAssembler image;
        const int echo = image.AddImport("FuzzEcho", SheepString, { SheepString });
        image.AddIntVariable("n$", 2);
        image.Function("X$").PushString("hi").Call(echo).Op(I::Pop).Op(I::LoadI, 0).PushI(1).Op(I::AddI).Op(I::StoreI, 0);
        image.Op(I::ReturnV);
        Seed("SheepImageFuzz", std::string(1, '\0') + After(image.BuildImage(), 8));
        Seed("SheepImageFuzz", "\x01" + Str(image.GetCode()));
    }

    void PersistSeeds(const fs::path& work)
    {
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
            PersistState ps(path.c_str(), PersistFormat::Binary, PersistMode::Save);
            values.OnPersist(ps);
        }
        Seed("PersistStateFuzz", ReadFile(path));

        // The script block of a save with no threads running.
        {
            PersistState ps(path.c_str(), PersistFormat::Binary, PersistMode::Save);
            ps.SetSaveVersion(4);
            gSheepManager.OnPersist(ps);
        }
        Seed("SheepSaveFuzz", ReadFile(path));
    }

    void StartupSeeds(const fs::path& work)
    {
        // A real save, written by the engine's own save path.
        {
            Kelvane engine;
            SaveManager manager;
            manager.Save("Seed save");
            manager.HandlePendingSavesAndLoads();
        }
        const std::string save = ReadFile(Path::Combine({ SaveManager::GetSaveFolder(), "save0001.rq3" }));
        if(!save.empty())
        {
            Seed("SaveFileFuzz", save);
        }
        Seed("StartupConfigFuzz", ReadFile(Paths::GetUserDataPath("Prefs.ini")) + std::string(1, '\0') +
                                  "[Custom]\nCustom Paths = a;b\nCustom Barns = x.brn, y.brn\n[Debug]\nKelvane AlwaysActive = true\n");
        Seed("StartupConfigFuzz", "[App]\nRun Count = 2147483647\n[UI]\nUI Scaling Bias = 1e30\n");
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
            Seed("WavFuzz", std::string(1, '\1') + After(wav, 16));
        }
        Seed("StkFuzz", "[SOUNDTRACK]\nSoundType=Ambient\n[SOUND]\nName=BIRDS\nVolume=80\nLoop=1\n3D=1\nX=1\nFollow=tree\n");
        Seed("StkFuzz", "[WAIT]\nMinWaitMs=2000\nMaxWaitMs=5000\nRepeat=2\nRandom=50\n[PRS]\nName=A\n[PRS]\nName=B\n");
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
    }
}

int main(int argc, char** argv)
{
    if(argc != 2)
    {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    sRoot = argv[1];
    char work[] = "/tmp/fuzz_seeds_XXXXXX";
    if(mkdtemp(work) == nullptr)
    {
        return 1;
    }
    // The engine's own messages stay out of the build log; its per-user folder is a temporary one.
    setenv("XDG_DATA_HOME", work, 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if(std::freopen("/dev/null", "w", stdout) == nullptr)
    {
        return 1;
    }
    fs::remove_all(sRoot);
    ArchiveSeeds();
    ImageSeeds();
    GeometrySeeds();
    ScriptSeeds();
    PersistSeeds(work);
    StartupSeeds(work);
    SoundSeeds();
    std::error_code error;
    fs::remove_all(work, error);
    return 0;
}
