/*
 * Draws buttons and a toggle through the renderer in a window and reads pixels back to check which
 * look reaches the screen. Each DrawnAt call draws a whole new frame, so a check sees the state
 * set just before it. The tests call the pointer handlers directly instead of moving a mouse, and
 * compare colours with Near rather than for exact equality.
 */
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "imgui.h"

#include "Config.h"
#include "GAPI.h"
#include "Material.h"
#include "Renderer.h"
#include "SaveManager.h"
#include "Texture.h"
#include "ThreadUtil.h"
#include "Tools.h"
#include "UIButton.h"
#include "UIGLTestSupport.h"
#include "UITestSupport.h"
#include "UIToggle.h"
#include "UIUtil.h"

namespace
{

// Buttons drawn by the engine's renderer on a real window.
class UIButtonGLTest : public UICanvasWindowTest
{
protected:
    // The colour drawn at (x, y) from the bottom-left in one frame as the engine draws it.
    Color32 DrawnAt(int x, int y)
    {
        std::unique_ptr<Texture> frame = DrawFrame();
        if(frame == nullptr)
        {
            ADD_FAILURE() << "no screenshot";
            return Color32::Clear;
        }
        // Texture rows count from the top while y counts from the bottom, so y = 0 reads row kSize
        // - 1.
        return frame->GetPixelColor(static_cast<uint32_t>(x), static_cast<uint32_t>(kSize - 1 - y));
    }

    Texture* MakeTexture(const Color32& color) { return UICanvasWindowTest::MakeTexture(16, 16, color); }

    template<typename T>
    T* MakeButton(float x, float y)
    {
        return UITest::MakeChildOf("Button", mCanvas->GetOwner(), x, y, 100, 100)->AddComponent<T>();
    }

};
}

TEST_F(UIButtonGLTest, DrawsTheLookOfItsState)
{
    UIButton* button = MakeButton<UIButton>(8, 8);
    button->SetUpTexture(MakeTexture(Color32::Red), Color32::White);
    button->SetHoverTexture(MakeTexture(Color32::Green), Color32::White);
    button->SetDownTexture(MakeTexture(Color32::Blue), Color32::White);
    // Sized to its 16 x 16 texture.
    EXPECT_TRUE(Near(DrawnAt(10, 10), Color32::Red));
    EXPECT_TRUE(Near(DrawnAt(22, 22), Color32::Red));
    // The texture's size replaced the 100 x 100 given in MakeButton: from 8 the button reaches to
    // 24, so 22 is inside and 26 is background.
    EXPECT_TRUE(Near(DrawnAt(26, 26), Color32::Black));

    button->OnPointerEnter();
    EXPECT_TRUE(Near(DrawnAt(16, 16), Color32::Green));
    button->OnPointerExit();
    button->AnimatePress(0.5f);
    EXPECT_TRUE(Near(DrawnAt(16, 16), Color32::Blue));
}

TEST_F(UIButtonGLTest, ColourOnlyLooksTintTheLastTexture)
{
    UIButton* button = MakeButton<UIButton>(8, 8);
    button->SetResizeBasedOnTexture(false);
    // Covers 8 to 28, and the second button 12 to 32, so the sample at (16, 16) lies inside both.
    button->GetRectTransform()->SetSizeDelta(20, 20);
    button->SetUpTexture(nullptr, Color32::Yellow);
    EXPECT_TRUE(Near(DrawnAt(16, 16), Color32::Yellow));

    // Clear everywhere: invisible, so the yellow one shows through it.
    UIButton* invisible = MakeButton<UIButton>(12, 12);
    invisible->GetRectTransform()->SetSizeDelta(20, 20);
    EXPECT_TRUE(Near(DrawnAt(16, 16), Color32::Yellow));
    // Hovered, it still takes the clear disabled look.
    invisible->OnPointerEnter();
    EXPECT_TRUE(Near(DrawnAt(16, 16), Color32::Yellow));
}

TEST_F(UIButtonGLTest, ToggleDrawsTheTextureOfItsValue)
{
    UIToggle* toggle = MakeButton<UIToggle>(8, 8);
    toggle->SetOffTexture(MakeTexture(Color32::Red));
    toggle->SetOnTexture(MakeTexture(Color32::Green));
    EXPECT_TRUE(Near(DrawnAt(16, 16), Color32::Red));
    // Pressing flips the value from off to on, and the texture follows.
    toggle->Press();
    EXPECT_TRUE(Near(DrawnAt(16, 16), Color32::Green));
}
