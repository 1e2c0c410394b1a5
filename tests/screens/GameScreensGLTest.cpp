#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ConfirmPopup.h"
#include "GameProgress.h"
#include "HelpScreen.h"
#include "InventoryInspectScreen.h"
#include "InventoryManager.h"
#include "LocationManager.h"
#include "OptionBar.h"
#include "RQ3UI.h"
#include "SaveLoadScreen.h"
#include "SaveManager.h"
#include "SceneTestAccess.h"
#include "ScreenGLTestSupport.h"
#include "StatusOverlay.h"
#include "TestSupport.h"
#include "TextAsset.h"
#include "UICanvas.h"
#include "UILabel.h"
#include "UIButton.h"
#include "UIUtil.h"

namespace fs = std::filesystem;

namespace
{
    const Color32 kGame(0, 0, 200);

    // The game screens drawn over a blue game on a 640 x 480 window.
    class GameScreensGLTest : public ScreenWindowTest
    {
    protected:
        void TearDown() override
        {
            gInventoryManager = InventoryManager();
            SceneTestAccess::SetEgoName("");
            std::error_code error;
            fs::remove_all(SaveManager::GetSaveFolder(), error);
            {
                StdoutCapture quiet;
                gSaveManager.RescanSaveDirectory();
            }
            ScreenWindowTest::TearDown();
        }

        // The blue game under every screen.
        static void ShowGame()
        {
            UI::CreateCanvas("Game", static_cast<Actor*>(nullptr), 0, kGame);
        }

        void Image(const std::string& name, uint32_t width, uint32_t height, const Color32& color)
        {
            ScreenFiles::WriteImage(mFolder, name, width, height, color);
        }

        // Asserts the colour at (x, y) from the bottom-left.
        static void ExpectAt(const Texture& frame, int x, int y, const Color32& expected)
        {
            const Color32 actual = At(frame, x, y);
            EXPECT_TRUE(Near(actual, expected)) << "(" << x << ", " << y << ") is " << actual << ", not " << expected;
        }
    };
}

// A save made with the game on screen lists with its thumbnail; the selected row is
// highlighted in grey over the screen's picture.
TEST_F(GameScreensGLTest, TheLoadScreenShowsTheSaveAndItsThumbnail)
{
    const Color32 back(20, 30, 90);
    Image("LOADSAVE.BMP", 600, 440, back);
    ScreenFiles::WriteMonoFont(mFolder, "F_SSERIF_T8", ScreenFiles::Printable(), 6, 10);
    ASSERT_TRUE(Start());
    std::error_code error;
    fs::remove_all(SaveManager::GetSaveFolder(), error);

    // A red game when the save is made.
    Actor* red = UI::CreateCanvas("Red", static_cast<Actor*>(nullptr), 0, Color32(220, 0, 0))->GetOwner();
    DrawFrame();
    {
        StdoutCapture quiet;
        gSaveManager.RescanSaveDirectory();
        gSaveManager.Save("Red room");
        gSaveManager.HandlePendingSavesAndLoads();
        gRQ3UI.HideProgressBar();
    }
    ASSERT_EQ(gSaveManager.GetSaves().size(), 1u);
    ASSERT_NE(gSaveManager.GetSaves()[0].persistHeader.thumbnail, nullptr);
    red->Destroy();
    gSceneManager.DeleteDestroyedActors();

    gRQ3UI.ShowLoadScreen();
    std::unique_ptr<Texture> frame = DrawFrame();
    ASSERT_NE(frame, nullptr);
    Keep(*frame, "load_screen");
    // Black around the centred picture; the picture; the thumbnail at its top-right.
    ExpectAt(*frame, 5, 5, Color32::Black);
    ExpectAt(*frame, 300, 100, back);
    ExpectAt(*frame, 526, 280, Color32(220, 0, 0));
    // The first row, selected: grey bars beside its name.
    ExpectAt(*frame, 200, 380, Color32::Gray);
    ExpectAt(*frame, 234, 380, back);
    // The row's name in white glyphs.
    ExpectAt(*frame, 58, 383, Color32::White);
    gRQ3UI.GetSaveLoadScreen()->Hide();
}

// A save that cannot be written: the message box over the darkened game says why, and
// Return takes it away.
TEST_F(GameScreensGLTest, AFailedSaveTellsWhyInTheMessageBox)
{
    const Color32 panel(70, 70, 110);
    mFolder.Write("Assets/MSGBOX.TXT", "Font = F_MSG\nyesSpriteUp = YES_U\nnoSpriteUp = NO_U\nbackgroundColor = {70, 70, 110}\n"
                                       "minSize = {300, 60}\ntextOffset = {10, 12}\n");
    ScreenFiles::WriteMonoFont(mFolder, "F_MSG", ScreenFiles::Printable(), 6, 10);
    Image("YES_U.BMP", 50, 20, Color32(0, 160, 0));
    Image("NO_U.BMP", 50, 20, Color32(160, 0, 0));
    ASSERT_TRUE(Start());
    ShowGame();
    std::error_code error;
    fs::remove_all(SaveManager::GetSaveFolder(), error);
    // A folder where the save's temporary file would go.
    fs::create_directories(SaveManager::GetSaveFolder() + "/save0001.rq3.tmp");
    {
        StdoutCapture quiet;
        gSaveManager.RescanSaveDirectory();
        gSaveManager.Save("Blocked");
        gSaveManager.HandlePendingSavesAndLoads();
        gRQ3UI.HideProgressBar();
    }
    EXPECT_TRUE(gSaveManager.GetSaves().empty());
    ConfirmPopup* popup = gRQ3UI.GetConfirmPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->IsActive());
    EXPECT_NE(popup->GetMessageLabel()->GetText().find(std::strerror(EISDIR)), std::string::npos) << popup->GetMessageLabel()->GetText();

    std::unique_ptr<Texture> frame = DrawFrame();
    ASSERT_NE(frame, nullptr);
    Keep(*frame, "save_failed_message");
    // The box centred, 300 wide, the message in white glyphs on its centre colour.
    const Rect box = popup->GetBoxRect()->GetWorldRect(false);
    EXPECT_NEAR(box.width, 300.0f, 0.5f);
    ExpectAt(*frame, static_cast<int>(box.x) + 43 + 25, static_cast<int>(box.y) + 15 + 10, Color32(0, 160, 0));
    ExpectAt(*frame, static_cast<int>(box.x) + 109 + 25, static_cast<int>(box.y) + 15 + 10, Color32(160, 0, 0));
    ExpectAt(*frame, 320, static_cast<int>(box.y) + 5, panel);
    int white = 0;
    for(int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.height); ++y)
    {
        for(int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.width); ++x)
        {
            white += Near(At(*frame, x, y), Color32::White) ? 1 : 0;
        }
    }
    // Two lines and more of 6 by 10 glyphs, most of each glyph lit.
    EXPECT_GT(white, 40 * 6 * 10);
    ExpectAt(*frame, 10, 10, Color32(0, 0, 100));

    // Return answers the box a quarter second later; the game shows again.
    StartFakeInput(gInputManager);
    const auto step = [](float seconds) {
        gInputManager.Update();
        UICanvas::UpdateMouseInput();
        gSceneManager.Update(seconds);
    };
    step(0.05f);
    gFakeInput.nextKeys[SDL_SCANCODE_RETURN] = 1;
    step(0.05f);
    gFakeInput.nextKeys[SDL_SCANCODE_RETURN] = 0;
    step(0.3f);
    step(0.05f);
    EXPECT_FALSE(popup->IsActive());
    frame = DrawFrame();
    ExpectAt(*frame, 10, 10, kGame);
    ExpectAt(*frame, 320, static_cast<int>(box.y) + 5, kGame);
}

// The help box in its centre colour over the darkened game.
TEST_F(GameScreensGLTest, TheHelpScreenDarkensTheGame)
{
    mFolder.Write("Assets/HELPSCREEN.TXT", "Alpha = 1\nBackColor = 40/60/120\nNumPages = 1\nSize1 = {300, 200}\nTitle1 = Keys\n");
    ASSERT_TRUE(Start());
    ShowGame();
    gRQ3UI.ShowHelpScreen();
    std::unique_ptr<Texture> frame = DrawFrame();
    ASSERT_NE(frame, nullptr);
    Keep(*frame, "help_screen");
    ExpectAt(*frame, 320, 240, Color32(40, 60, 120));
    ExpectAt(*frame, 10, 10, Color32(0, 0, 100));
    gRQ3UI.GetHelpScreen()->Hide();
    frame = DrawFrame();
    ExpectAt(*frame, 10, 10, kGame);
}

// The option bar's window centred on the mouse, the game around it.
TEST_F(GameScreensGLTest, TheOptionBarShowsAtTheMouse)
{
    const Color32 window(230, 140, 20);
    Image("WIN.BMP", 200, 100, window);
    Image("BTN.BMP", 16, 16, Color32(20, 200, 20));
    std::string layout = "backSprite = WIN\n";
    int x = 2;
    for(const char* name : { "closed", "camera", "help", "options", "exit" })
    {
        layout += std::string(name) + "Pos = {" + std::to_string(x) + ", 60}\n" + name + "SpriteUp = BTN\n";
        x += 20;
    }
    mFolder.Write("Assets/RC_LAYOUT.TXT", layout);
    ASSERT_TRUE(Start());
    ShowGame();
    OptionBar* bar = new OptionBar();
    gFakeInput.x = 320;
    gFakeInput.y = 240;
    gInputManager.Update();
    bar->Show();
    std::unique_ptr<Texture> frame = DrawFrame();
    ASSERT_NE(frame, nullptr);
    Keep(*frame, "option_bar");
    // The window spans 220 to 420 across and 190 to 290 up; its buttons hang 60 below its top.
    ExpectAt(*frame, 400, 270, window);
    ExpectAt(*frame, 230, 222, Color32(20, 200, 20));
    ExpectAt(*frame, 50, 50, kGame);
    bar->Hide();
    frame = DrawFrame();
    ExpectAt(*frame, 400, 270, kGame);
}

// The inventory's items over the darkened game, the held one framed; then the close-up of
// one on black.
TEST_F(GameScreensGLTest, TheInventoryAndTheCloseUp)
{
    const Color32 item(30, 220, 60);
    const Color32 frameColour(240, 230, 40);
    const Color32 closeUp(200, 100, 220);
    Image("KEY_9.BMP", 40, 30, item);
    Image("KEY6.BMP", 120, 90, closeUp);
    Image("INV_HIGHLIGHT.BMP", 48, 38, frameColour);
    // The rope has a list picture and no close-up.
    Image("ROPE_9.BMP", 40, 30, item);
    ASSERT_TRUE(Start());
    ShowGame();
    gInventoryManager = InventoryManager();
    const std::string sprites = "KEY = KEY\nROPE = ROPE\n";
    TextAsset text("INVENTORYSPRITES.TXT", AssetScope::Manual);
    uint8_t* bytes = new uint8_t[sprites.size()];
    std::copy(sprites.begin(), sprites.end(), bytes);
    text.Load(bytes, static_cast<uint32_t>(sprites.size()));
    gInventoryManager.ParseInventorySprites(&text);
    SceneTestAccess::SetEgoName("ROWAN");
    gInventoryManager.AddInventoryItem("ROWAN", "KEY");
    gInventoryManager.SetActiveInventoryItem("ROWAN", "KEY");
    gInventoryManager.ShowInventory();

    std::unique_ptr<Texture> frame = DrawFrame();
    ASSERT_NE(frame, nullptr);
    Keep(*frame, "inventory");
    // The item 60 in and 90 down (x 60 to 100, y 360 to 390), its frame 4 left and 2 above.
    ExpectAt(*frame, 80, 375, item);
    ExpectAt(*frame, 58, 375, frameColour);
    ExpectAt(*frame, 300, 200, Color32(0, 0, 100));

    gInventoryManager.InventoryInspect("KEY");
    frame = DrawFrame();
    Keep(*frame, "close_up");
    ExpectAt(*frame, 320, 240, closeUp);
    ExpectAt(*frame, 300, 100, Color32::Black);

    // An item without a close-up shows none, not the key's left behind, and offers no
    // invisible picture to click.
    gInventoryManager.AddInventoryItem("ROWAN", "ROPE");
    gInventoryManager.InventoryInspect("ROPE");
    frame = DrawFrame();
    Keep(*frame, "close_up_none");
    ExpectAt(*frame, 320, 240, Color32::Black);
    ExpectAt(*frame, 300, 100, Color32::Black);
    EXPECT_FALSE(gInventoryManager.GetInventoryInspectScreen()->GetCloseupButton()->IsActiveAndEnabled());
    // The key's close-up comes back with the key.
    gInventoryManager.InventoryInspect("KEY");
    frame = DrawFrame();
    ExpectAt(*frame, 320, 240, closeUp);
    gInventoryManager.InventoryUninspect();
    gInventoryManager.HideInventory();
}

// The status line at the top, gone once faded.
TEST_F(GameScreensGLTest, TheStatusLineFadesAway)
{
    ScreenFiles::WriteMonoFont(mFolder, "F_STATUS_FADE", ScreenFiles::Printable(), 6, 10);
    ASSERT_TRUE(Start());
    ShowGame();
    StatusOverlay* status = new StatusOverlay();
    std::unique_ptr<Texture> frame = DrawFrame();
    ASSERT_NE(frame, nullptr);
    Keep(*frame, "status_line");
    // The first glyph, 4 in from the left and 6 below the top.
    ExpectAt(*frame, 6, 469, Color32::White);
    ExpectAt(*frame, 6, 440, kGame);
    gFakeInput.x = 600;
    gFakeInput.y = 400;
    gInputManager.Update();
    status->Update(3.5f);
    frame = DrawFrame();
    ExpectAt(*frame, 6, 469, kGame);
}
