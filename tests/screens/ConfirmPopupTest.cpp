#include <gtest/gtest.h>

#include <SDL.h>

#include "ConfirmPopup.h"
#include "Font.h"
#include "FontWriter.h"
#include "LayerManager.h"
#include "Material.h"
#include "RQ3UI.h"
#include "RectTransform.h"
#include "ScreenTestSupport.h"
#include "TestSupport.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UINineSlice.h"

namespace
{
class ConfirmPopupTest : public ScreenTest
{
protected:
    // A font of 8 x 10 glyphs, the box's sprites, and the layout text.
    void WriteArt(const std::string& layout)
    {
        const std::string characters = " abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.,?!'";
        const std::vector<uint8_t> bmp = WriteFontBitmap(MakeMonoFontBitmap(static_cast<int>(characters.size()), 8, 10));
        mFolder.Dir().Write("Assets/MSGFONT.BMP", bmp.data(), bmp.size());
        mFolder.Write("Assets/MSGFONT.FON", WriteFontText({ { "font", characters } }));
        for(const char* name : { "YES_U", "YES_D", "YES_H", "NO_U", "NO_D", "NO_H" })
        {
            WriteTexture(std::string(name) + ".BMP", 50, 20, Color32(100, 200, 100));
        }
        for(const char* name : { "UL", "UR", "LL", "LR", "VERT", "HORIZ" })
        {
            WriteTexture(std::string(name) + ".BMP", 4, 4, Color32(50, 50, 50));
        }
        mFolder.Write("Assets/MSGBOX.TXT", layout);
    }

    static std::string Layout()
    {
        return "// the yes/no box\n"
               "Font = MSGFONT\n"
               "yesSpriteUp = YES_U, yesSpriteDown = YES_D, yesSpriteHov = YES_H\n"
               "noSpriteUp = NO_U, noSpriteDown = NO_D, noSpriteHov = NO_H\n"
               "ulCornerSprite = UL, urCornerSprite = UR, llCornerSprite = LL, lrCornerSprite = LR\n"
               "vertSprite = VERT, horizSprite = HORIZ\n"
               "backgroundColor = {255.9, 0, 300}\n"
               "minSize = {100, 80}\n"
               "minSize = {300, 80}\n"
               ";minSize = {999, 999}\n"
               "textOffset = {10, 12}\n"
               "Unknown = 5\n";
    }

    void Ask(const std::string& message)
    {
        gRQ3UI.ShowConfirmPopup(message, [this](bool yes) { mAnswers.push_back(yes); });
    }

    std::vector<bool> mAnswers;
};
}

// The box is as wide as "minSize" (the last one), as high as its wrapped message plus twice
// the text margin plus 50, and centred; the message wraps within the box less its margins.
TEST_F(ConfirmPopupTest, LayoutFollowsTheTableAndTheMessage)
{
    WriteArt(Layout());
    Ask("Overwrite the saved game called Morning in the garden?");
    ConfirmPopup* box = gRQ3UI.GetConfirmPopup();
    ASSERT_NE(box->GetMessageLabel()->GetFont(), nullptr);
    EXPECT_EQ(box->GetMessageLabel()->GetLineCount(), 2) << "55 characters wrap within 280 units";
    const float textHeight = box->GetMessageLabel()->GetTextHeight();
    EXPECT_GE(textHeight, 20.0f) << "two lines of 10";
    EXPECT_FLOAT_EQ(box->GetTextMargin(), 12.0f);
    EXPECT_FLOAT_EQ(box->GetBoxRect()->GetSizeDelta().x, 300.0f);
    EXPECT_FLOAT_EQ(box->GetBoxRect()->GetSizeDelta().y, textHeight + 24.0f + 50.0f);
    Frame(0.0f);
    const Rect frame = box->GetBoxRect()->GetWorldRect(false);
    EXPECT_FLOAT_EQ(frame.x, 170.0f);
    EXPECT_FLOAT_EQ(frame.y, (480.0f - frame.height) / 2.0f);
    const Rect label = box->GetMessageLabel()->GetRectTransform()->GetWorldRect(false);
    EXPECT_FLOAT_EQ(label.x, 180.0f);
    EXPECT_FLOAT_EQ(label.y + label.height, frame.y + frame.height - 12.0f);
    EXPECT_FLOAT_EQ(label.width, 280.0f);
    const Rect yes = box->GetYesButton()->GetRectTransform()->GetWorldRect(false);
    const Rect no = box->GetNoButton()->GetRectTransform()->GetWorldRect(false);
    EXPECT_FLOAT_EQ(yes.x, frame.x + 43.0f);
    EXPECT_FLOAT_EQ(yes.y, frame.y + 15.0f);
    EXPECT_FLOAT_EQ(no.x, frame.x + 109.0f);
    EXPECT_FLOAT_EQ(yes.width, 50.0f);
    // The centre's colour: each number truncated, then clamped.
    const Color32* centre = box->GetBox()->GetCenter()->GetMaterial().GetColor("uColor");
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(*centre, Color32(255, 0, 255, 255));
    EXPECT_TRUE(gLayerManager.IsTopLayer("ModalMessageLayer"));
    const Layer& layer = box->GetLayer();
    EXPECT_TRUE(layer.PausesSFX() && layer.PausesVO() && layer.PausesAmbientAndMusic());

    // A one-line question: a lower box, still centred.
    box->Hide();
    Ask("Quit?");
    EXPECT_EQ(box->GetMessageLabel()->GetLineCount(), 1);
    EXPECT_LT(box->GetBoxRect()->GetSizeDelta().y, textHeight + 24.0f + 50.0f);
    EXPECT_FLOAT_EQ(box->GetBoxRect()->GetSizeDelta().y, box->GetMessageLabel()->GetTextHeight() + 24.0f + 50.0f);
    box->Hide();
    EXPECT_TRUE(mAnswers.empty()) << "hiding gives no answer";
}

TEST_F(ConfirmPopupTest, AHeaderEndsTheLayoutAndKeysIgnoreCase)
{
    WriteArt("FONT = MSGFONT\nminsize = {200, 60}\n[Other]\nminSize = {500, 500}\ntextOffset = {30, 30}\n");
    Ask("Sure?");
    ConfirmPopup* box = gRQ3UI.GetConfirmPopup();
    EXPECT_NE(box->GetMessageLabel()->GetFont(), nullptr);
    EXPECT_FLOAT_EQ(box->GetBoxRect()->GetSizeDelta().x, 200.0f);
    EXPECT_FLOAT_EQ(box->GetTextMargin(), 0.0f);
    box->Hide();
}

// Return answers yes and Escape no, a quarter second after the key; a click answers on its
// release. Each question is answered once.
TEST_F(ConfirmPopupTest, KeysAndClicksAnswerOnce)
{
    WriteArt(Layout());
    Ask("Save over it?");
    Tap(SDL_SCANCODE_RETURN, 0.1f);
    EXPECT_TRUE(mAnswers.empty());
    Frame(0.1f);
    EXPECT_EQ(mAnswers, std::vector<bool>{ true });
    EXPECT_FALSE(gRQ3UI.GetConfirmPopup()->IsActive());
    EXPECT_FALSE(gLayerManager.IsLayerInStack("ModalMessageLayer"));

    Ask("Save over it?");
    Tap(SDL_SCANCODE_ESCAPE, 0.1f);
    Frame(0.1f);
    EXPECT_EQ(mAnswers, (std::vector<bool>{ true, false }));

    Ask("Save over it?");
    ClickOn(gRQ3UI.GetConfirmPopup()->GetNoButton());
    EXPECT_EQ(mAnswers, (std::vector<bool>{ true, false, false }));

    // Return, then a click on yes before the quarter second is out: one answer, and the
    // pending key press does not answer the next question.
    Ask("Save over it?");
    Tap(SDL_SCANCODE_RETURN, 0.0f);
    ClickOn(gRQ3UI.GetConfirmPopup()->GetYesButton());
    EXPECT_EQ(mAnswers.size(), 4u);
    Ask("And this one?");
    Frame(0.3f);
    Frame(0.3f);
    EXPECT_EQ(mAnswers.size(), 4u);
    EXPECT_TRUE(gRQ3UI.GetConfirmPopup()->IsActive());
    gRQ3UI.GetConfirmPopup()->Hide();
}

// Without its table there is no box to show: no blank box stands over the game, the message
// reaches the log, and a question is taken as answered no at once, so the game goes on.
TEST_F(ConfirmPopupTest, WithoutItsTableTheMessageGoesToTheLogAndTheGameGoesOn)
{
    StdoutCapture capture;
    Ask("The saved game could not be loaded.");
    const std::string text = capture.Stop();
    EXPECT_NE(text.find("MSGBOX.TXT"), std::string::npos) << text;
    EXPECT_NE(text.find("The saved game could not be loaded."), std::string::npos) << text;
    ConfirmPopup* box = gRQ3UI.GetConfirmPopup();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->HasLayout());
    EXPECT_FALSE(box->IsActive());
    EXPECT_FALSE(gLayerManager.IsLayerInStack("ModalMessageLayer"));
    EXPECT_EQ(mAnswers, std::vector<bool>{ false });
    // Told without a callback: only the log.
    StdoutCapture again;
    gRQ3UI.ShowConfirmPopup("Your saved games are as they were.", nullptr);
    EXPECT_NE(again.Stop().find("Your saved games are as they were."), std::string::npos);
    EXPECT_FALSE(box->IsActive());
}

// With its table the message is logged as well as shown.
TEST_F(ConfirmPopupTest, TheMessageShownIsAlsoLogged)
{
    WriteArt(Layout());
    StdoutCapture capture;
    Ask("Overwrite it?");
    EXPECT_NE(capture.Stop().find("Overwrite it?"), std::string::npos);
    EXPECT_TRUE(gRQ3UI.GetConfirmPopup()->IsActive());
    gRQ3UI.GetConfirmPopup()->Hide();
    EXPECT_TRUE(mAnswers.empty());
}
