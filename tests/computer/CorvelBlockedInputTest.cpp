#include <string>
#include <vector>

#include "Corvel.h"
#include "CorvelAddData.h"
#include "CorvelButton.h"
#include "CorvelDeskTestSupport.h"
#include "CorvelEmail.h"
#include "CorvelMakeId.h"
#include "CorvelMenuBar.h"
#include "CursorManager.h"
#include "InventoryManager.h"
#include "Kelvane.h"
#include "Material.h"
#include "RectTransform.h"
#include "SceneTestAccess.h"
#include "UIButton.h"
#include "UILabel.h"

// The computer through whole engine frames (input, then update), as a player meets it: while
// a short message or a line plays the engine holds the pointer back from the screens and
// shows the wait cursor; nothing may then light as if a click would be taken.
namespace
{
    class CorvelBlockedInputTest : public CorvelDeskTest
    {
    protected:
        void WriteExtraAssets() override
        {
            CorvelDeskTest::WriteExtraAssets();
            for(const char* name : { "C_POINT", "C_ZOOM", "C_ZOOM_2", "C_WAIT" })
            {
                const std::vector<uint8_t> bmp = WriteBmp(MakeCursorBitmap(1, 8, 8, { Color32::White }, true));
                mFolder.Dir().Write(std::string("Assets/") + name + ".BMP", bmp.data(), bmp.size());
                mFolder.Write(std::string("Assets/") + name + ".CUR", "hotspot = {0, 0}\r\n");
            }
        }

        void SetUp() override
        {
            CorvelDeskTest::SetUp();
            {
                StdoutCapture quiet;
                gCursorManager.Init();
            }
            gInventoryManager = InventoryManager();
            gGameProgress.SetTimeblock(Timeblock(1, 10));
            SceneTestAccess::SetEgoName("Gabriel");
            mCorvel = new Corvel();
            mCorvel->Show();
        }

        void TearDown() override
        {
            gInventoryManager = InventoryManager();
            SceneTestAccess::SetEgoName("");
            CorvelDeskTest::TearDown();
        }

        // One engine frame with the pointer at (x, y) (window pixels, y up) and those buttons held.
        void Frame(int x, int y, uint32_t buttons = 0)
        {
            gFakeInput.x = x;
            gFakeInput.y = static_cast<int>(Window::currentResolution.height) - y;
            gFakeInput.buttons = buttons;
            mEngine.ProcessInput();
            mEngine.Update();
        }

        // The pointer moved there, pressed and let go, a frame each.
        void Click(int x, int y)
        {
            Frame(x, y);
            Frame(x, y, 1);
            Frame(x, y);
        }

        static Vector2 Middle(RectTransform* rect)
        {
            const Rect r = rect->GetWorldRect(false);
            return Vector2(r.x + r.width / 2.0f, r.y + r.height / 2.0f);
        }

        // Whether a main button shows its hover look.
        bool Lit(const std::string& name) const
        {
            UIButton* button = mCorvel->GetMainButton(name);
            button->UpdateMaterial();
            return button->GetMaterial().GetTexture("uDiffuse") ==
                   gAssetManager.LoadTexture("B_" + name + "_H.BMP", AssetScope::Global);
        }

        Kelvane mEngine;
        Corvel* mCorvel = nullptr;
    };
}

TEST_F(CorvelBlockedInputTest, WhileTheScannersMessageShowsTheDeskTakesNoClickAndLightsNoButton)
{
    const Vector2 addData = Middle(mCorvel->GetMainButton("ADDATA")->GetRectTransform());
    const Vector2 mail = Middle(mCorvel->GetMainButton("EMAIL")->GetRectTransform());
    const int ax = static_cast<int>(addData.x), ay = static_cast<int>(addData.y);
    const int mx = static_cast<int>(mail.x), my = static_cast<int>(mail.y);

    // Nothing plays: the button under the pointer lights.
    Frame(ax, ay);
    EXPECT_TRUE(Lit("ADDATA"));
    EXPECT_FALSE(gCursorManager.IsWaitCursorActive());

    // ADD DATA's short message: the wait cursor, and the button pressed does not stay lit
    // under the pointer, nor does MAIL light when the pointer moves onto it and clicks.
    StdoutCapture quiet;
    Click(ax, ay);
    CorvelAddData& addDataScreen = mCorvel->GetAddData();
    ASSERT_TRUE(addDataScreen.GetWindow()->IsActive());
    EXPECT_EQ(addDataScreen.GetLabel()->GetText(), "Waiting for input");
    Frame(ax, ay);
    EXPECT_TRUE(gCursorManager.IsWaitCursorActive());
    EXPECT_FALSE(Lit("ADDATA"));
    Frame(mx, my);
    Frame(mx, my, 1);
    EXPECT_FALSE(Lit("EMAIL"));
    EXPECT_FALSE(mCorvel->GetMainButton("EMAIL")->IsPointerDown());
    Frame(mx, my);
    EXPECT_FALSE(Lit("EMAIL"));
    EXPECT_FALSE(mCorvel->GetEmail().GetWindow()->IsActive());

    // The inventory opens; closed with nothing scanned, "Input aborted" stands for 2 s: the
    // same again.
    Run(2.1f);
    ASSERT_TRUE(addDataScreen.mWaitingForItem);
    gInventoryManager.HideInventory();
    Frame(mx, my);
    ASSERT_EQ(addDataScreen.GetLabel()->GetText(), "Input aborted");
    ASSERT_TRUE(addDataScreen.GetWindow()->IsActive());
    Frame(mx, my);
    EXPECT_TRUE(gCursorManager.IsWaitCursorActive());
    EXPECT_FALSE(Lit("EMAIL"));
    Click(mx, my);
    EXPECT_FALSE(Lit("EMAIL"));
    EXPECT_FALSE(mCorvel->GetEmail().GetWindow()->IsActive());

    // Once the message is gone the pointer reaches the desk again: MAIL lights where it
    // stands, without moving, and a click on it opens the mail.
    Run(2.1f);
    ASSERT_FALSE(addDataScreen.GetWindow()->IsActive());
    Frame(mx, my);
    EXPECT_FALSE(gCursorManager.IsWaitCursorActive());
    EXPECT_TRUE(Lit("EMAIL"));
    Click(mx, my);
    EXPECT_TRUE(mCorvel->GetEmail().GetWindow()->IsActive());
}

TEST_F(CorvelBlockedInputTest, WhileALinePlaysTheIdentityCardsNewsMenuStaysClosedAndTakesNoChoice)
{
    CorvelMakeId& makeId = mCorvel->GetMakeId();
    CorvelMenuBar& bar = makeId.GetMenuBar();
    makeId.Show();
    constexpr size_t kNews = 1;
    const Vector2 news = Middle(bar.GetDropdowns()[kNews].label->GetRectTransform());
    const int nx = static_cast<int>(news.x), ny = static_cast<int>(news.y);

    // Under the pointer the list opens.
    Frame(nx, ny);
    Frame(nx, ny);
    ASSERT_TRUE(bar.IsDropdownOpen(kNews));
    CorvelButton* newspaper = bar.GetDropdowns()[kNews].choices.front();
    const Vector2 choice = Middle(static_cast<RectTransform*>(newspaper->GetTransform()));
    const int cx = static_cast<int>(choice.x), cy = static_cast<int>(choice.y);
    Frame(cx, cy);
    ASSERT_TRUE(bar.IsDropdownOpen(kNews));

    // An action of 2 s starts while the list is open, as a line does, the pointer on the
    // menu's first choice: the wait cursor shows, the list closes and stays closed under the
    // pointer, and a click there chooses nothing.
    StdoutCapture quiet;
    gActionManager.ExecuteSheepAction("wait SetTimerSeconds(2);", nullptr);
    ASSERT_TRUE(gActionManager.IsActionPlaying());
    Frame(cx, cy);
    EXPECT_TRUE(gCursorManager.IsWaitCursorActive());
    EXPECT_FALSE(bar.IsDropdownOpen(kNews));
    EXPECT_FALSE(newspaper->IsActive());
    Frame(nx, ny);
    EXPECT_FALSE(bar.IsDropdownOpen(kNews));
    Frame(nx, ny);
    Frame(cx, cy);
    Click(cx, cy);
    Run(0.4f);
    EXPECT_FALSE(newspaper->IsFlashing());
    EXPECT_EQ(makeId.GetCategoryCode(), "DOC");

    // The line over, the menu opens under the pointer again and its choice is taken.
    Run(2.0f);
    ASSERT_FALSE(gActionManager.IsActionPlaying());
    Frame(nx, ny);
    Frame(nx, ny);
    EXPECT_FALSE(gCursorManager.IsWaitCursorActive());
    ASSERT_TRUE(bar.IsDropdownOpen(kNews));
    Frame(cx, cy);
    EXPECT_TRUE(newspaper->IsGold());
    Click(cx, cy);
    Run(0.4f);
    EXPECT_EQ(makeId.GetCategoryCode(), "NYTIMES");
}
