#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Actor.h"
#include "Camera.h"
#include "Debug.h"
#include "Quaternion.h"
#include "Rect.h"
#include "RectTransform.h"
#include "RendererWindowTest.h"

namespace
{
// Debug shapes drawn by the real renderer on a 64 x 64 window.
class DebugGLTest : public RendererWindowTest
{
protected:
    void SetUp() override
    {
        RendererWindowTest::SetUp();
        mFolder.InitAssets();
        ASSERT_TRUE(StartRenderer());
        Debug::Reset();
    }

    void TearDown() override
    {
        Debug::Reset();
        RendererWindowTest::TearDown();
    }

    static bool IsCyan(const Color32& c) { return c.GetR() < 60 && c.GetG() > 180 && c.GetB() > 180; }
    static bool IsRed(const Color32& c) { return c.GetR() > 180 && c.GetG() < 60 && c.GetB() < 60; }
    static bool IsGreen(const Color32& c) { return c.GetR() < 60 && c.GetG() > 180 && c.GetB() < 60; }

    // Pixels of a colour inside and outside a box of window pixels (origin bottom-left).
    static std::pair<int, int> CountIn(const Texture& shot, bool (*test)(const Color32&), float x0, float y0, float x1,
                                       float y1)
    {
        std::pair<int, int> counts;
        for(int row = 0; row < kSize; ++row)
        {
            const float y = static_cast<float>(kSize - 1 - row) + 0.5f;
            for(int column = 0; column < kSize; ++column)
            {
                const float x = static_cast<float>(column) + 0.5f;
                if(test(shot.GetPixelColor(column, row)))
                {
                    ++((x >= x0 && x <= x1 && y >= y0 && y <= y1) ? counts.first : counts.second);
                }
            }
        }
        return counts;
    }

    // A camera looking the given way from off the origin, or none.
    static Actor* MakeCamera(bool camera, const Quaternion& rotation)
    {
        if(!camera)
        {
            return nullptr;
        }
        Actor* actor = new Actor();
        actor->GetTransform()->SetPosition(Vector3(40.0f, 60.0f, -25.0f));
        actor->GetTransform()->SetRotation(rotation);
        actor->AddComponent<Camera>();
        return actor;
    }

    struct CameraCase { const char* name; bool camera; Quaternion rotation; };
    static std::vector<CameraCase> CameraCases()
    {
        return {
            { "no camera", false, Quaternion::Identity },
            { "camera straight ahead", true, Quaternion::Identity },
            { "camera turned and tilted", true, Quaternion(Vector3::UnitY, 0.7f) * Quaternion(Vector3::UnitX, 0.4f) },
            { "camera turned the other way", true, Quaternion(Vector3::UnitY, -2.3f) * Quaternion(Vector3::UnitX, -0.3f) },
        };
    }

    // Cyan pixels on the outline of the rectangle (window pixels, origin bottom-left), give or
    // take one pixel, and cyan pixels anywhere else.
    struct Outline
    {
        int on = 0;
        int off = 0;
    };
    static Outline CountOutline(const Texture& shot, const Rect& rect)
    {
        Outline outline;
        const float x0 = rect.x;
        const float x1 = rect.x + rect.width;
        const float y0 = rect.y;
        const float y1 = rect.y + rect.height;
        for(int row = 0; row < kSize; ++row)
        {
            // The screenshot's first row is the top of the window.
            const float y = static_cast<float>(kSize - 1 - row) + 0.5f;
            for(int column = 0; column < kSize; ++column)
            {
                if(!IsCyan(shot.GetPixelColor(column, row)))
                {
                    continue;
                }
                const float x = static_cast<float>(column) + 0.5f;
                const bool insideX = x >= x0 - 1.5f && x <= x1 + 1.5f;
                const bool insideY = y >= y0 - 1.5f && y <= y1 + 1.5f;
                const bool onVertical = insideY && (std::fabs(x - x0) <= 1.5f || std::fabs(x - x1) <= 1.5f);
                const bool onHorizontal = insideX && (std::fabs(y - y0) <= 1.5f || std::fabs(y - y1) <= 1.5f);
                ++((onVertical || onHorizontal) ? outline.on : outline.off);
            }
        }
        return outline;
    }
};
}

// The outline of a screen rectangle lies on the rectangle, whichever way the camera looks.
TEST_F(DebugGLTest, ScreenRectOutlinesTheRectangleUnderAnyCamera)
{
    const Rect rect(12.5f, 16.5f, 36.0f, 24.0f);
    for(const CameraCase& c : CameraCases())
    {
        SCOPED_TRACE(c.name);
        Actor* actor = MakeCamera(c.camera, c.rotation);
        Debug::DrawScreenRect(rect, Color32::Cyan);
        const std::unique_ptr<Texture> shot = DrawFrame();
        ASSERT_NE(shot, nullptr);
        const Outline outline = CountOutline(*shot, rect);
        // Two edges 36 long and two 24 long, at least one pixel thick.
        EXPECT_GE(outline.on, 2 * 36 + 2 * 24 - 8);
        EXPECT_EQ(outline.off, 0);
        EXPECT_TRUE(Debug::sDrawCommands.empty());
        if(actor != nullptr)
        {
            actor->Destroy();
            gSceneManager.Shutdown();
        }
    }
}

// F3: a UI rectangle outlines itself and draws its pivot's axes on the screen, at the pivot,
// whichever way the scene's camera looks.
TEST_F(DebugGLTest, RectTransformsShowTheirOutlineAndPivotAxesOnTheScreen)
{
    Debug::sRenderRectTransformRects = true;
    for(const CameraCase& c : CameraCases())
    {
        SCOPED_TRACE(c.name);
        Actor* camera = MakeCamera(c.camera, c.rotation);
        Actor* widget = new Actor(TransformType::RectTransform);
        RectTransform* rectTransform = static_cast<RectTransform*>(widget->GetTransform());
        rectTransform->SetAnchor(Vector2(0.0f, 0.0f));
        rectTransform->SetPivot(0.5f, 0.5f);
        rectTransform->SetAnchoredPosition(30.5f, 28.5f);
        rectTransform->SetSizeDelta(36.0f, 24.0f);
        widget->Update(0.0f);
        const std::unique_ptr<Texture> shot = DrawFrame();
        ASSERT_NE(shot, nullptr);

        const Outline outline = CountOutline(*shot, Rect(12.5f, 16.5f, 36.0f, 24.0f));
        EXPECT_GE(outline.on, 2 * 36 + 2 * 24 - 8);
        EXPECT_EQ(outline.off, 0);
        // Red 5 pixels to the right of the pivot, green 5 up; nothing of them elsewhere.
        const std::pair<int, int> red = CountIn(*shot, IsRed, 29.0f, 27.0f, 37.0f, 30.0f);
        const std::pair<int, int> green = CountIn(*shot, IsGreen, 29.0f, 27.0f, 32.0f, 35.0f);
        EXPECT_GE(red.first, 4);
        EXPECT_EQ(red.second, 0);
        EXPECT_GE(green.first, 4);
        EXPECT_EQ(green.second, 0);

        widget->Destroy();
        if(camera != nullptr)
        {
            camera->Destroy();
        }
        gSceneManager.Shutdown();
    }
}
