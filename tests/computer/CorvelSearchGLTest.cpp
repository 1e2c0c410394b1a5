#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CorvelSearchTestSupport.h"
#include "ImageWriters.h"
#include "RendererWindowTest.h"
#include "Texture.h"
#include "UICanvas.h"
#include "UIUtil.h"

namespace
{
    // Within a few steps of each channel: what the software rasteriser's rounding leaves.
    bool Near(const Color32& a, const Color32& b)
    {
        return std::abs(a.GetR() - b.GetR()) <= 3 && std::abs(a.GetG() - b.GetG()) <= 3 && std::abs(a.GetB() - b.GetB()) <= 3;
    }

    // The search screen drawn by the engine's renderer on a 640 x 480 window under Xvfb.
    class CorvelSearchGLTest : public RendererWindowTest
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
                const std::vector<uint8_t> bmp = WriteFontBitmap(bitmap);
                mFolder.Dir().Write(std::string("Assets/") + font.name + ".BMP", bmp.data(), bmp.size());
                mFolder.Write(std::string("Assets/") + font.name + ".FON", WriteFontText({ { "font", kCorvelFontCharacters } }));
            }
            for(const char* piece : { "S_BOX_CORNER_TL", "S_BOX_CORNER_TR", "S_BOX_CORNER_BR", "S_BOX_CORNER_BL",
                                      "S_BOX_SIDE", "S_BOX_TOP" })
            {
                const std::vector<uint8_t> bmp = SolidBmp(2, 2, kCorvelGray);
                mFolder.Dir().Write(std::string("Assets/") + piece + ".BMP", bmp.data(), bmp.size());
            }
            mFolder.Write("Assets/ECORVEL.TXT", CorvelTextFixture());
            WriteSearchAssets(mFolder);
            mFolder.InitAssets();
            CorvelUtil::ForgetSharedAssets();
            ASSERT_TRUE(StartRenderer());
        }

        void TearDown() override
        {
            gSceneManager.Shutdown();
            CorvelUtil::ForgetSharedAssets();
            RendererWindowTest::TearDown();
        }

        // A frame read back, top row first; also written as a PNG where KELVANE_SCREENSHOT_DIR
        // names a folder, for a person to look at.
        std::unique_ptr<Texture> Frame(const std::string& name)
        {
            // The first frames settle the layout of the new widgets.
            for(int i = 0; i < 2; ++i)
            {
                gSceneManager.Update(0.016f);
                DrawFrame();
            }
            std::unique_ptr<Texture> frame = DrawFrame();
            if(const char* dir = std::getenv("KELVANE_SCREENSHOT_DIR"))
            {
                PngImage png;
                png.width = frame->GetWidth();
                png.height = frame->GetHeight();
                for(uint32_t y = 0; y < png.height; ++y)
                {
                    for(uint32_t x = 0; x < png.width; ++x)
                    {
                        const Color32 c = frame->GetPixelColor(x, y);
                        png.rows.insert(png.rows.end(), { c.GetR(), c.GetG(), c.GetB() });
                    }
                }
                const std::vector<uint8_t> bytes = WritePng(png);
                std::FILE* file = std::fopen((std::string(dir) + "/" + name + ".png").c_str(), "wb");
                if(file != nullptr)
                {
                    std::fwrite(bytes.data(), 1, bytes.size(), file);
                    std::fclose(file);
                }
            }
            return frame;
        }

        // How many pixels of the window rectangle (x, y from the top-left) are near the colour.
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
}

TEST_F(CorvelSearchGLTest, ALaidOutPageShowsItsRunsBulletRulePictureAndLink)
{
    mFolder.Write("Assets/Seal.html", "<HTML><B>Seal</B> page text<P><LI>item<HR><IMG SRC=PICTURE.BMP>"
                                      "<P><A HREF=Soul.html>the soul</A></HTML>");
    Actor* desk = new Actor("Desk", TransformType::RectTransform);
    UI::AddCanvas(desk, 0, Color32::Clear);
    CorvelSearch search;
    search.Init(desk);
    search.Show();
    {
        StdoutCapture quiet;
        search.ShowWebPage("Seal.html");
    }
    std::unique_ptr<Texture> frame = Frame("search_page");
    ASSERT_EQ(frame->GetWidth(), 640u);
    ASSERT_EQ(frame->GetHeight(), 480u);

    // The page area's top-left corner is at (60, 136) from the window's top-left.
    const int left = 60;
    const int top = 136;
    const Color32 bold(255, 255, 0);
    const Color32 plain(255, 255, 255);
    const Color32 link(0, 0, 255);
    // "Seal" in the bold font's ink, "page text" after the 6-unit gap in the plain one.
    EXPECT_GT(Count(*frame, left, top, 24, 10, bold), 100);
    EXPECT_EQ(Count(*frame, left + 24, top, 6, 10, bold), 0);
    EXPECT_GT(Count(*frame, left + 30, top, 54, 10, plain), 200);
    // The bullet 25 below, the item after it, the rule across the page 15 lower.
    EXPECT_EQ(Count(*frame, left, top + 25, 8, 8, Color32(0, 255, 0)), 64);
    EXPECT_GT(Count(*frame, left + 10, top + 25, 24, 10, plain), 100);
    EXPECT_GE(Count(*frame, left, top + 40, 512, 3, Color32(160, 0, 255)), 512 * 3);
    // The picture under the rule, then the link a paragraph lower.
    EXPECT_EQ(Count(*frame, left, top + 43, 40, 30, Color32(255, 128, 0)), 40 * 30);
    EXPECT_GT(Count(*frame, left, top + 88, 48, 10, link), 200);
    // Nothing of the page outside its area: the background to its left.
    EXPECT_EQ(Count(*frame, 0, top, left - 2, 100, bold) + Count(*frame, 0, top, left - 2, 100, link), 0);
}
