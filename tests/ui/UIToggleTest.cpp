/*
 * Drives one toggle button by simulated clicks and by direct calls, and checks its value, the
 * texture it shows and the callbacks it sends. The fixture logs each reported value in mChanges,
 * so a test can compare both the number and the order of notifications. Textures are compared by
 * address, which tells the on picture from the off one without looking at pixels.
 */
#include <vector>

#include "ControlTestSupport.h"
#include "Texture.h"
#include "UIToggle.h"

namespace
{
class UIToggleTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        mToggle = MakeWidget<UIToggle>("Toggle", 100, 100, 16, 16);
        mToggle->SetOnTexture(&mOn);
        mToggle->SetOffTexture(&mOff);
        mToggle->SetValueChangedCallback([this](bool value) { mChanges.push_back(value); });
    }

    // Nothing is drawn in these tests, so the material is refreshed by hand before its texture is
    // read.
    Texture* Shown()
    {
        mToggle->UpdateMaterial();
        return mToggle->GetMaterial().GetTexture("uDiffuse");
    }

    // Hover, press and release each get their own frame. The button ends up released, so a second
    // Click() is a new press.
    void Click()
    {
        MoveMouse(Center(mToggle->GetRectTransform()));
        Frame();
        SetLeftButton(true);
        Frame();
        SetLeftButton(false);
        Frame();
    }

    Texture mOn = Texture(16, 16, Color32::Green, Texture::Format::RGBA);
    Texture mOff = Texture(16, 16, Color32::Red, Texture::Format::RGBA);
    UIToggle* mToggle = nullptr;
    std::vector<bool> mChanges;
};
}

TEST_F(UIToggleTest, EachPressFlipsTheValue)
{
    EXPECT_FALSE(mToggle->GetValue());
    EXPECT_EQ(Shown(), &mOff);

    Click();
    EXPECT_TRUE(mToggle->GetValue());
    EXPECT_EQ(Shown(), &mOn);
    EXPECT_EQ(mChanges, std::vector<bool>{ true });

    Click();
    EXPECT_FALSE(mToggle->GetValue());
    EXPECT_EQ(Shown(), &mOff);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(mChanges, (std::vector<bool>{ true, false }));
}

TEST_F(UIToggleTest, SetValueShowsTheTextureAndCallsNothing)
{
    Click();
    ASSERT_TRUE(mToggle->GetValue());
    // Drops the entry logged by Click(), so the final check counts only what SetValue reports.
    mChanges.clear();

    mToggle->SetValue(false);
    EXPECT_FALSE(mToggle->GetValue());
    EXPECT_EQ(Shown(), &mOff);
    mToggle->SetValue(true);
    EXPECT_EQ(Shown(), &mOn);
    EXPECT_TRUE(mChanges.empty());
}

TEST_F(UIToggleTest, PressAndOnPressedFlipWithoutACallback)
{
    mToggle->SetValueChangedCallback(nullptr);
    mToggle->Press();
    EXPECT_TRUE(mToggle->GetValue());
    mToggle->OnPressed();
    EXPECT_FALSE(mToggle->GetValue());

    // A toggle that cannot be used does not flip.
    mToggle->SetCanInteract(false);
    mToggle->Press();
    EXPECT_FALSE(mToggle->GetValue());
}

TEST_F(UIToggleTest, TypeRecordDerivesFromButton)
{
    EXPECT_STREQ(UIToggle::sTypeInfo.GetName(), "UIToggle");
    EXPECT_EQ(UIToggle::sTypeInfo.GetTypeId(), 29u);
    EXPECT_TRUE(UIToggle::sTypeInfo.IsTypeOf(UIButton::sTypeInfo.GetTypeId()));
    EXPECT_EQ(UIButton::sTypeInfo.GetTypeId(), 16u);
    EXPECT_EQ(mToggle->GetOwner()->GetComponent<UIButton>(), mToggle);
}
