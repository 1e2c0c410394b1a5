#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CorvelFiles.h"
#include "CorvelSuspects.h"
#include "CorvelGLTest.h"
#include "GameProgress.h"
#include "InventoryManager.h"
#include "SaveManager.h"
#include "SceneTestAccess.h"
#include "Texture.h"
#include "UICanvas.h"
#include "UIUtil.h"

namespace
{
    const Color32 kBackground(20, 40, 60);
    const Color32 kPrint(30, 200, 30);
    const Color32 kFilePicture(200, 200, 0);

    // The suspects database on the computer's 640 x 480 window.
    class CorvelSuspectsGLTest : public CorvelGLTest
    {
    protected:
        void SetUp() override
        {
            CorvelGLTest::SetUp();
            for(const char* piece : { "S_BOX_CORNER_TL", "S_BOX_CORNER_TR", "S_BOX_CORNER_BR", "S_BOX_CORNER_BL",
                                      "S_BOX_SIDE", "S_BOX_TOP" })
            {
                WriteAsset(std::string(piece) + "_L.BMP", SolidBmp(2, 2, kCorvelGold));
            }
            WriteAsset("S_BKGND.BMP", SolidBmp(640, 480, kBackground));
            WriteAsset("S_KAZ_FPRINT.BMP", SolidBmp(41, 51, kPrint));
            WriteAsset("CVLFILE_9.BMP", SolidBmp(32, 30, kFilePicture));
            mFolder.Write("Assets/ECORVEL.TXT", CorvelTextFixture() +
                          "[Suspects Screen]\nName=Name\nNationality=Land\nVehicle=Car\nNotes=Notes\n"
                          "Name2=VARGA\nNationality2=HUNGARY\nVehicleID2=RED CAR\n");
            gInventoryManager = InventoryManager();
            gGameProgress = GameProgress();
            gGameProgress.mGameFlags.Set("NadiaSawSuspects");
            ASSERT_TRUE(Start());
        }

        void TearDown() override
        {
            CorvelGLTest::TearDown();
            gGameProgress = GameProgress();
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
