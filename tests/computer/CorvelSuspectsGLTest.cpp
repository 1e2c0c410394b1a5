#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CorvelFiles.h"
#include "CorvelSuspects.h"
#include "CorvelTestSupport.h"
#include "GameProgress.h"
#include "ImageWriters.h"
#include "InventoryManager.h"
#include "RendererWindowTest.h"
#include "SaveManager.h"
#include "SceneTestAccess.h"
#include "Texture.h"
#include "UICanvas.h"
#include "UIUtil.h"

namespace
{
    bool Near(const Color32& a, const Color32& b)
    {
        return std::abs(a.GetR() - b.GetR()) <= 3 && std::abs(a.GetG() - b.GetG()) <= 3 && std::abs(a.GetB() - b.GetB()) <= 3;
    }

    const Color32 kBackground(20, 40, 60);
    const Color32 kPrint(30, 200, 30);
    const Color32 kFilePicture(200, 200, 0);

    // The suspects database drawn by the engine's renderer on a 640 x 480 window under Xvfb.
    class CorvelSuspectsGLTest : public RendererWindowTest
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
                Write(std::string(piece) + ".BMP", SolidBmp(2, 2, kCorvelGray));
                Write(std::string(piece) + "_L.BMP", SolidBmp(2, 2, kCorvelGold));
            }
            Write("S_BKGND.BMP", SolidBmp(640, 480, kBackground));
            Write("S_KAZ_FPRINT.BMP", SolidBmp(41, 51, kPrint));
            Write("CVLFILE_9.BMP", SolidBmp(32, 30, kFilePicture));
            mFolder.Write("Assets/ECORVEL.TXT", CorvelTextFixture() +
                          "[Suspects Screen]\nName=Name\nNationality=Land\nVehicle=Car\nNotes=Notes\n"
                          "Name2=VARGA\nNationality2=HUNGARY\nVehicleID2=RED CAR\n");
            mFolder.InitAssets();
            CorvelUtil::ForgetSharedAssets();
            gInventoryManager = InventoryManager();
            gGameProgress = GameProgress();
            gGameProgress.mGameFlags.Set("NadiaSawSuspects");
            ASSERT_TRUE(StartRenderer());
        }

        void TearDown() override
        {
            gSceneManager.Shutdown();
            CorvelUtil::ForgetSharedAssets();
            gGameProgress = GameProgress();
            RendererWindowTest::TearDown();
        }

        void Write(const std::string& name, const std::vector<uint8_t>& bytes)
        {
            mFolder.Dir().Write("Assets/" + name, bytes.data(), bytes.size());
        }

        // A frame read back, top row first; also written as a PNG where KELVANE_SCREENSHOT_DIR
        // names a folder, for a person to look at.
        std::unique_ptr<Texture> Frame(const std::string& name)
        {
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
                if(std::FILE* file = std::fopen((std::string(dir) + "/" + name + ".png").c_str(), "wb"))
                {
                    std::fwrite(bytes.data(), 1, bytes.size(), file);
                    std::fclose(file);
                }
            }
            return frame;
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
}

TEST_F(CorvelSuspectsGLTest, ASuspectWithHisPrintAndLicenceLinked)
{
    Actor* desk = new Actor("Desk", TransformType::RectTransform);
    UI::AddCanvas(desk, 0, Color32::Clear);
    CorvelSuspects suspects;
    CorvelFiles files;
    suspects.Init(desk, &files);
    files.Init(desk);
    suspects.Show();
    suspects.ShowSuspect(1);
    for(int file : { 1, 32 })
    {
        suspects.OpenFile(file);
        suspects.OnLinkToSuspectPressed();
    }
    suspects.OpenFile(-1);

    std::unique_ptr<Texture> frame = Frame("suspects_varga");
    ASSERT_EQ(frame->GetWidth(), 640u);
    ASSERT_EQ(frame->GetHeight(), 480u);

    // The suspect window's top-left corner lies at (181, 92) from the window's top-left.
    const int left = 181;
    const int top = 92;
    // His print, 41 x 51, inside the print box.
    EXPECT_EQ(Count(*frame, left + 14, top + 13, 41, 51, kPrint), 41 * 51);
    EXPECT_EQ(Count(*frame, left + 60, top + 13, 40, 51, kPrint), 0);
    // Name, nationality and the revealed vehicle in white in their fields.
    const Color32 white(255, 255, 255);
    for(int row = 0; row < 3; ++row)
    {
        EXPECT_GT(Count(*frame, left + 178, top + 10 + 20 * row, 245, 18, white), 150) << row;
    }
    // The field captions to their left.
    EXPECT_GT(Count(*frame, left + 78, top + 12, 60, 14, white), 50);
    // Two linked-file slots along the bottom with the file picture; no third.
    const int slotTop = top + 325 - 75;
    EXPECT_EQ(Count(*frame, left + 19, slotTop + 29, 32, 30, kFilePicture), 32 * 30);
    EXPECT_EQ(Count(*frame, left + 70 + 19, slotTop + 29, 32, 30, kFilePicture), 32 * 30);
    EXPECT_EQ(Count(*frame, left + 140 + 19, slotTop + 29, 32, 30, kFilePicture), 0);
    // The newest link's header box is gold, the first one's gray.
    EXPECT_GT(Count(*frame, left + 70, slotTop, 70, 18, kCorvelGold), 100);
    EXPECT_EQ(Count(*frame, left, slotTop, 70, 18, kCorvelGold), 0);
    EXPECT_GT(Count(*frame, left, slotTop, 70, 18, kCorvelGray), 100);
    // The desk background around the window.
    EXPECT_GT(Count(*frame, 20, 200, 100, 100, kBackground), 9000);
}
