#pragma once
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CorvelTestSupport.h"
#include "FontWriter.h"
#include "ImageWriters.h"
#include "RendererWindowTest.h"
#include "Texture.h"

// The computer's screens drawn by the engine's renderer on a 640 x 480 window under Xvfb. The
// fixed-advance fonts, the gray box pieces and the "ECORVEL.TXT" fixture are in the game
// folder; a test adds its own pictures, then calls Start().
class CorvelGLTest : public RendererWindowTest
{
protected:
    void SetUp() override
    {
        RendererWindowTest::SetUp();
        gSaveManager.GetPrefs()->Set("Engine", "Screen Width", 640);
        gSaveManager.GetPrefs()->Set("Engine", "Screen Height", 480);
        for(const CorvelTestFont& font : CorvelTestFonts())
        {
            FontBitmap bitmap = MakeMonoFontBitmap(static_cast<int>(kCorvelFontCharacters.size()), font.glyphWidth,
                                                   font.glyphHeight);
            bitmap.ink = font.ink;
            WriteAsset(std::string(font.name) + ".BMP", WriteFontBitmap(bitmap));
            mFolder.Write(std::string("Assets/") + font.name + ".FON", WriteFontText({ { "font", kCorvelFontCharacters } }));
        }
        for(const char* piece : { "S_BOX_CORNER_TL", "S_BOX_CORNER_TR", "S_BOX_CORNER_BR", "S_BOX_CORNER_BL",
                                  "S_BOX_SIDE", "S_BOX_TOP" })
        {
            WriteAsset(std::string(piece) + ".BMP", SolidBmp(2, 2, kCorvelGray));
        }
        mFolder.Write("Assets/ECORVEL.TXT", CorvelTextFixture());
    }

    void TearDown() override
    {
        gSceneManager.Shutdown();
        CorvelUtil::ForgetSharedAssets();
        RendererWindowTest::TearDown();
    }

    bool Start()
    {
        mFolder.InitAssets();
        CorvelUtil::ForgetSharedAssets();
        return StartRenderer();
    }

    void WriteAsset(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        mFolder.Dir().Write("Assets/" + name, bytes.data(), bytes.size());
    }

    // A frame read back, top row first, once the new widgets' layout has settled; also
    // written as a PNG where KELVANE_SCREENSHOT_DIR names a folder, for a person to look at.
    static std::unique_ptr<Texture> Frame(const std::string& name)
    {
        for(int i = 0; i < 2; ++i)
        {
            gSceneManager.Update(0.016f);
            DrawFrame();
        }
        std::unique_ptr<Texture> frame = DrawFrame();
        if(const char* dir = std::getenv("KELVANE_SCREENSHOT_DIR"))
        {
            frame->WriteToFile(std::string(dir) + "/" + name + ".png");
        }
        return frame;
    }

    // Within a few steps of each channel: what the software rasteriser's rounding leaves.
    static bool Near(const Color32& a, const Color32& b, int tolerance = 3)
    {
        return std::abs(a.GetR() - b.GetR()) <= tolerance && std::abs(a.GetG() - b.GetG()) <= tolerance &&
               std::abs(a.GetB() - b.GetB()) <= tolerance;
    }

    // Pixels of the rectangle (x, y from the window's top-left) near the colour.
    static int Count(const Texture& frame, int x0, int y0, int width, int height, const Color32& color)
    {
        int count = 0;
        for(int y = y0; y < y0 + height; ++y)
        {
            for(int x = x0; x < x0 + width; ++x)
            {
                count += Near(frame.GetPixelColor(static_cast<uint32_t>(x), static_cast<uint32_t>(y)), color) ? 1 : 0;
            }
        }
        return count;
    }
};
