/*
 * Checks an image widget's defaults, its texture and colour settings, and the two ways it takes a
 * size from its texture. Images are made on a canvas by the fixture, except for one built through
 * the type record, which has neither owner nor texture. Sizes are read from the rectangle's size
 * delta and colours from the material.
 */
#include <gtest/gtest.h>

#include "Texture.h"
#include "UIImage.h"
#include "UITestSupport.h"
#include "UIUtil.h"

namespace
{
    class UIImageTest : public UITest
    {
    protected:
        UIImage* MakeImage()
        {
            UICanvas* canvas = MakeCanvas("C", 0);
            return UI::CreateWidgetActor<UIImage>("Image", canvas->GetOwner());
        }
    };
}

TEST_F(UIImageTest, Defaults)
{
    UIImage* image = MakeImage();
    EXPECT_EQ(image->GetTexture(), &Texture::White);
    EXPECT_EQ(image->GetDrawMode(), 0u);
    EXPECT_FALSE(image->GetReceivesInput());
    ASSERT_NE(image->GetMaterial().GetColor("uColor"), nullptr);
    EXPECT_EQ(*image->GetMaterial().GetColor("uColor"), Color32::White);

    // An object from the type record belongs to no actor, so the test deletes it itself. Its
    // texture is null, not the white one that MakeImage() yields.
    UIImage* made = static_cast<UIImage*>(UIImage::sTypeInfo.New());
    EXPECT_EQ(made->GetTexture(), nullptr);
    EXPECT_EQ(made->GetOwner(), nullptr);
    // Without a texture there is nothing to size by.
    made->ResizeToTexture();
    made->ResizeToFitPreserveAspect(Vector2(10, 10));
    delete made;
    EXPECT_EQ(UIImage::sTypeInfo.GetTypeId(), 20u);
    EXPECT_EQ(UIImage::sTypeInfo.GetBaseType(), &UIWidget::sTypeInfo);
}

TEST_F(UIImageTest, TextureColorsAndSizes)
{
    UIImage* image = MakeImage();
    Texture texture(32, 16, Texture::Format::RGBA);
    image->SetTexture(&texture, true);
    EXPECT_EQ(image->GetTexture(), &texture);
    EXPECT_EQ(image->GetRectTransform()->GetSizeDelta(), Vector2(32.0f, 16.0f));

    // Null is plain white, one pixel.
    image->SetTexture(nullptr, true);
    EXPECT_EQ(image->GetTexture(), &Texture::White);
    EXPECT_EQ(image->GetRectTransform()->GetSizeDelta(), Vector2(1.0f, 1.0f));
    // With false the texture changes but the size stays, here at the 1 x 1 left by the white
    // texture.
    image->SetTexture(&texture, false);
    EXPECT_EQ(image->GetRectTransform()->GetSizeDelta(), Vector2(1.0f, 1.0f));

    image->SetColor(Color32::Red);
    image->SetTransparentColor(Color32::Magenta);
    EXPECT_EQ(*image->GetMaterial().GetColor("uColor"), Color32::Red);
    EXPECT_EQ(*image->GetMaterial().GetColor("gDiscardColor"), Color32::Magenta);
}

TEST_F(UIImageTest, FitPreservingAspect)
{
    struct Case { uint32_t w; uint32_t h; Vector2 max; Vector2 expected; };
    // The smaller of the two ratios scales both sides. 400 x 100 in 200 x 200 has ratios 0.5 and
    // 2, so 0.5 gives 200 x 50. Small textures grow as well: 10 x 20 in 100 x 500 has ratios 10
    // and 25 and becomes 100 x 200.
    const Case cases[] = {
        { 400, 100, Vector2(200, 200), Vector2(200, 50) },
        { 100, 400, Vector2(200, 200), Vector2(50, 200) },
        { 100, 100, Vector2(300, 150), Vector2(150, 150) },
        { 10, 20, Vector2(100, 500), Vector2(100, 200) },
    };
    UIImage* image = MakeImage();
    for(const Case& c : cases)
    {
        Texture texture(c.w, c.h, Texture::Format::RGBA);
        image->SetTexture(&texture);
        image->ResizeToFitPreserveAspect(c.max);
        EXPECT_EQ(image->GetRectTransform()->GetSizeDelta(), c.expected) << c.w << "x" << c.h;
    }
    // The image keeps a pointer, and the last texture ended with its loop pass; going back to
    // white drops that pointer before teardown.
    image->SetTexture(nullptr);
}
