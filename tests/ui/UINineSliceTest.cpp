/*
 * Checks a frame made of nine images: a centre, four edges and four corners. The fixture fills the
 * parameters with textures of different sizes, and the tests compare each piece's world rectangle
 * with one worked out from the frame's place and those sizes. They also cover a fixed border size,
 * restyling without resizing, and when styling may change the size of the frame itself.
 */
#include <gtest/gtest.h>

#include "Texture.h"
#include "UIImage.h"
#include "UINineSlice.h"
#include "UITestSupport.h"
#include "UIUtil.h"

namespace
{
    class UINineSliceTest : public UITest
    {
    protected:
        void SetUp() override
        {
            UITest::SetUp();
            mCanvas = MakeCanvas("C", 0);
            // Centre 4 x 4, corners 8 x 8, horizontal edges 2 high and vertical edges 2 wide: a
            // piece sized from the wrong texture shows in its rectangle. The parameters hold
            // pointers, so the textures are fixture members and last through teardown.
            mParams.centerTexture = &mCenter;
            mParams.topLeftTexture = mParams.topRightTexture = &mCorner;
            mParams.bottomLeftTexture = mParams.bottomRightTexture = &mCorner;
            mParams.topTexture = mParams.bottomTexture = &mHorizontal;
            mParams.leftTexture = mParams.rightTexture = &mVertical;
            mParams.topColor = Color32::Red;
        }

        // A nine-slice 100 x 60 at (10, 20) of the canvas.
        UINineSlice* Make(const UINineSliceParams& params)
        {
            Actor* actor = MakeChild("Frame", mCanvas->GetOwner(), 10, 20, 100, 60);
            UINineSlice* slice = actor->AddComponent<UINineSlice>(params);
            // Styling sized the frame to its centre texture; give it its size back.
            slice->GetRectTransform()->SetSizeDelta(100, 60);
            return slice;
        }

        static Rect WorldRect(UIImage* image) { return image->GetRectTransform()->GetWorldRect(false); }

        UICanvas* mCanvas = nullptr;
        Texture mCenter { 4, 4, Texture::Format::RGBA };
        Texture mCorner { 8, 8, Texture::Format::RGBA };
        Texture mHorizontal { 8, 2, Texture::Format::RGBA };
        Texture mVertical { 2, 8, Texture::Format::RGBA };
        UINineSliceParams mParams;
    };
}

TEST_F(UINineSliceTest, PiecesFromTextureSizes)
{
    UINineSlice* slice = Make(mParams);
    EXPECT_EQ(slice->GetCenter()->GetOwner(), slice->GetOwner());
    EXPECT_EQ(slice->GetCenter()->GetTexture(), &mCenter);
    EXPECT_EQ(*slice->GetTop()->GetMaterial().GetColor("uColor"), Color32::Red);

    struct Case { UIImage* image; Rect rect; uint32_t mode; };
    // The frame spans x 10 to 110 and y 20 to 80. The top right corner therefore starts at (110 -
    // 8, 80 - 8) = (102, 72), and the right edge at 110 - 2 = 108.
    const Case cases[] = {
        { slice->GetCenter(), Rect(10, 20, 100, 60), 0 },
        { slice->GetTopLeft(), Rect(10, 72, 8, 8), 0 },
        { slice->GetTopRight(), Rect(102, 72, 8, 8), 0 },
        { slice->GetBottomRight(), Rect(102, 20, 8, 8), 0 },
        { slice->GetBottomLeft(), Rect(10, 20, 8, 8), 0 },
        // Edges two pixels thick along whole sides.
        { slice->GetTop(), Rect(10, 78, 100, 2), 1 },
        { slice->GetBottom(), Rect(10, 20, 100, 2), 1 },
        { slice->GetLeft(), Rect(10, 20, 2, 60), 1 },
        { slice->GetRight(), Rect(108, 20, 2, 60), 1 },
    };
    int i = 0;
    for(const Case& c : cases)
    {
        SCOPED_TRACE(i++);
        EXPECT_EQ(WorldRect(c.image), c.rect);
        EXPECT_EQ(c.image->GetDrawMode(), c.mode);
    }

    // Drawing order inside the canvas: centre, edges, corners.
    const std::vector<UIWidget*>& widgets = mCanvas->GetWidgets();
    // The frame itself and its nine pieces. Edges run along whole sides and overlap the corners,
    // so corners have to come later in order to cover the ends of the edges.
    ASSERT_EQ(widgets.size(), 10u);
    EXPECT_EQ(widgets[0], slice);
    EXPECT_EQ(widgets[1], slice->GetCenter());
    EXPECT_EQ(widgets[2], slice->GetTop());
    EXPECT_EQ(widgets[5], slice->GetRight());
    EXPECT_EQ(widgets[6], slice->GetTopLeft());
    EXPECT_EQ(widgets[9], slice->GetBottomLeft());
}

TEST_F(UINineSliceTest, BorderSizeOverridesTextures)
{
    // A border size replaces the texture sizes of corners and edges alike: the top edge is 4 thick
    // instead of 2 and starts at 80 - 4 = 76. Its length still follows the frame.
    mParams.borderSize = 4;
    UINineSlice* slice = Make(mParams);
    EXPECT_EQ(WorldRect(slice->GetTopRight()), Rect(106, 76, 4, 4));
    EXPECT_EQ(WorldRect(slice->GetBottomLeft()), Rect(10, 20, 4, 4));
    EXPECT_EQ(WorldRect(slice->GetTop()), Rect(10, 76, 100, 4));
    EXPECT_EQ(WorldRect(slice->GetLeft()), Rect(10, 20, 4, 60));
}

TEST_F(UINineSliceTest, RestylingWithoutResizeKeepsSizes)
{
    UINineSlice* slice = Make(mParams);
    UINineSliceParams plain;
    plain.borderSize = 20;
    // With false, the border size of 20 has no effect and the pieces keep 8 and 2. Textures do
    // change: the new parameters name none, so the pieces turn white.
    slice->SetTexturesAndColors(plain, false);
    EXPECT_EQ(slice->GetTopLeft()->GetTexture(), &Texture::White);
    EXPECT_EQ(WorldRect(slice->GetTopLeft()), Rect(10, 72, 8, 8));
    EXPECT_EQ(WorldRect(slice->GetLeft()), Rect(10, 20, 2, 60));

    // A fresh nine-slice without styling: pieces keep the default 100 thickness.
    Actor* actor = MakeChild("Fresh", mCanvas->GetOwner(), 0, 0, 300, 300);
    UINineSlice* fresh = actor->AddComponent<UINineSlice>();
    EXPECT_EQ(fresh->GetTop()->GetRectTransform()->GetSizeDelta(), Vector2(100.0f, 100.0f));
    fresh->SetTexturesAndColors(plain, false);
    // The thickness stays 100, so the edge starts at 300 - 100 = 200, but it now runs along the
    // full width of 300.
    EXPECT_EQ(WorldRect(fresh->GetTop()), Rect(0, 200, 300, 100));
}

TEST_F(UINineSliceTest, StretchedFrameKeepsFillingItsParent)
{
    Actor* actor = MakeChild("Stretched", mCanvas->GetOwner(), 0, 0, 0, 0);
    RectTransform* rect = static_cast<RectTransform*>(actor->GetTransform());
    // With stretched anchors the size delta is added to the parent's size, so zero fills the 640 x
    // 480 canvas. Taking over the centre texture's 4 x 4 would make the frame 644 x 484.
    rect->SetAnchor(AnchorPreset::CenterStretch, true);
    rect->SetSizeDelta(0, 0);
    UINineSlice* stretched = actor->AddComponent<UINineSlice>(mParams);
    EXPECT_EQ(stretched->GetRectTransform()->GetSizeDelta(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(stretched->GetRectTransform()->GetWorldRect(false), Rect(0, 0, 640, 480));

    Actor* fixedActor = MakeChild("Fixed", mCanvas->GetOwner(), 0, 0, 50, 50);
    UINineSlice* fixed = fixedActor->AddComponent<UINineSlice>(mParams);
    // A frame without stretched anchors does take the size of its centre texture, 4 x 4 in place
    // of 50 x 50.
    EXPECT_EQ(fixed->GetRectTransform()->GetSizeDelta(), Vector2(4.0f, 4.0f));
}
