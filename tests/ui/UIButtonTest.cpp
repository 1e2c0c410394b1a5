/*
 * Drives buttons with fake mouse input and timed frames, and checks the look they take, when their
 * press callback runs and what shared state they leave behind. Mouse changes are followed by a
 * Frame before anything is checked, since the frame is what delivers them to the widgets. Some
 * tests call the pointer handlers themselves to reach a state directly. Presses are collected in
 * mPresses, while the button held down is kept in the static UIButton::sDownButton, which a test
 * must not leave set for the next case.
 */
#include <memory>
#include <string>

#include "ControlTestSupport.h"
#include "Texture.h"
#include "Tooltip.h"
#include "UIButton.h"

namespace
{
class UIButtonTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        mA = MakeWidget<UIButton>("A", 100, 100, 50, 20);
        mB = MakeWidget<UIButton>("B", 300, 100, 50, 20);
        for(UIButton* button : { mA, mB })
        {
            // No look has a texture, so the colour alone tells which one was chosen.
            button->SetUpTexture(nullptr, kUp);
            button->SetHoverTexture(nullptr, kHover);
            button->SetDownTexture(nullptr, kDown);
            button->SetDisabledTexture(nullptr, kDisabled);
            button->SetPressCallback([this](UIButton* pressed) { mPresses.push_back(pressed); });
        }
    }

    // What the button draws with this frame.
    static Color32 Look(UIButton* button)
    {
        // The look is chosen and written to the material here, so reading the colour without this
        // call would give the previous choice. The call also has an effect on the button: it is
        // where a press released elsewhere is noticed.
        button->UpdateMaterial();
        const Color32* color = button->GetMaterial().GetColor("uColor");
        // A material without the colour reads as Clear, which equals none of the four opaque
        // looks, so a comparison with them fails instead of crashing.
        return color != nullptr ? *color : Color32::Clear;
    }

    static constexpr Color32 kUp = Color32(10, 10, 10, 255);
    static constexpr Color32 kHover = Color32(20, 20, 20, 255);
    static constexpr Color32 kDown = Color32(30, 30, 30, 255);
    static constexpr Color32 kDisabled = Color32(40, 40, 40, 255);

    UIButton* mA = nullptr;
    UIButton* mB = nullptr;
    std::vector<UIButton*> mPresses;
};
}

TEST_F(UIButtonTest, PressAndReleaseOnTheSameButtonCallsOnceAtTheRelease)
{
    MoveMouse(Center(mA->GetRectTransform()));
    Frame();
    EXPECT_TRUE(mA->IsPointerOver());
    EXPECT_EQ(Look(mA), kHover);

    SetLeftButton(true);
    Frame();
    EXPECT_EQ(UIButton::sDownButton, mA);
    EXPECT_EQ(Look(mA), kDown);
    // Holding the button for several frames must not count as a press; only the release does.
    for(int frame = 0; frame < 3; ++frame)
    {
        Frame();
    }
    EXPECT_TRUE(mPresses.empty());

    SetLeftButton(false);
    Frame();
    ASSERT_EQ(mPresses.size(), 1u);
    EXPECT_EQ(mPresses[0], mA);
    EXPECT_EQ(UIButton::sDownButton, nullptr);
    EXPECT_EQ(Look(mA), kHover);

    // Later frames with the button up must not report the same release again.
    Frame();
    Frame();
    EXPECT_EQ(mPresses.size(), 1u);
}

// A click whose press and release both come between two frames (as a quick click or a
// touchpad tap gives) still presses the button: down in one frame, up in the next.
TEST_F(UIButtonTest, AClickBetweenTwoFramesPressesTheButton)
{
    MoveMouse(Center(mA->GetRectTransform()));
    Frame();
    QueueFakeEvent(FakeButtonEvent(SDL_BUTTON_LEFT, true));
    QueueFakeEvent(FakeButtonEvent(SDL_BUTTON_LEFT, false));
    Frame();
    // Both events were queued before this frame, but it handles only the press. The release waits
    // for the next frame, so the callback has not run yet.
    EXPECT_TRUE(mPresses.empty());
    Frame();
    ASSERT_EQ(mPresses.size(), 1u);
    EXPECT_EQ(mPresses[0], mA);
    Frame();
    EXPECT_EQ(mPresses.size(), 1u);
}

TEST_F(UIButtonTest, PressOnOneButtonAndReleaseOnAnotherCallsNeither)
{
    MoveMouse(Center(mA->GetRectTransform()));
    Frame();
    SetLeftButton(true);
    Frame();

    // Dragged off while held: A shows its hover look and B stays quiet.
    MoveMouse(Center(mB->GetRectTransform()));
    Frame();
    EXPECT_FALSE(mA->IsPointerOver());
    EXPECT_FALSE(mB->IsPointerOver());
    // A is still held but no longer under the pointer, which gives the hover look, the same as the
    // "not over, down" case in LooksByState.
    EXPECT_EQ(Look(mA), kHover);
    EXPECT_EQ(Look(mB), kUp);

    SetLeftButton(false);
    Frame();
    EXPECT_TRUE(mPresses.empty());
    // A learns of the release when it next chooses its look.
    EXPECT_EQ(Look(mA), kUp);
    // Checked after Look, because updating the material is what makes A drop the press it never
    // saw released.
    EXPECT_FALSE(mA->IsPointerDown());
    EXPECT_EQ(UIButton::sDownButton, nullptr);
}

TEST_F(UIButtonTest, ReleaseAwayFromEveryButtonClearsThePress)
{
    MoveMouse(Center(mA->GetRectTransform()));
    Frame();
    SetLeftButton(true);
    Frame();
    MoveMouse(700, 500);
    Frame();
    SetLeftButton(false);
    Frame();
    EXPECT_EQ(Look(mA), kUp);
    EXPECT_EQ(UIButton::sDownButton, nullptr);

    // Coming back and releasing again must not press.
    MoveMouse(Center(mA->GetRectTransform()));
    // The pointer is back over A with the mouse button up; the press that ended elsewhere must not
    // be completed now.
    Frame();
    EXPECT_TRUE(mPresses.empty());
}

TEST_F(UIButtonTest, LooksByState)
{
    struct Case { bool over; bool down; bool canInteract; Color32 expected; };
    // Disabled wins over every pointer state, and the down look needs the pointer over the button
    // as well as the press. A press with the pointer away gives the hover look.
    const Case cases[] = {
        { false, false, true, kUp },
        { true, false, true, kHover },
        { true, true, true, kDown },
        { false, true, true, kHover },
        { false, false, false, kDisabled },
        { true, true, false, kDisabled },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "over " << c.over << " down " << c.down << " canInteract " << c.canInteract);
        UIButton* button = MakeWidget<UIButton>("Looks", 500, 300, 10, 10);
        button->SetUpTexture(nullptr, kUp);
        button->SetHoverTexture(nullptr, kHover);
        button->SetDownTexture(nullptr, kDown);
        button->SetDisabledTexture(nullptr, kDisabled);
        button->SetCanInteract(c.canInteract);
        SetLeftButton(c.down);
        // The held state must reach the input before the handlers run. Otherwise the button would
        // find the mouse button up when it chooses its look and drop the press. Zero seconds keeps
        // timers from advancing.
        Frame(0.0f);
        if(c.over) { button->OnPointerEnter(); }
        if(c.down) { button->OnPointerDown(); }
        EXPECT_EQ(Look(button), c.expected);
        button->OnPointerExit();
        SetLeftButton(false);
        Frame(0.0f);
        // With the mouse button now up, this update makes the button let go of its press before it
        // is destroyed, so the next case starts without one.
        button->UpdateMaterial();
        button->GetOwner()->Destroy();
    }
}

TEST_F(UIButtonTest, MissingLooksFallBack)
{
    Texture upTexture(8, 4, Color32::Red, Texture::Format::RGBA);
    struct Case
    {
        const char* name;
        bool setUp; bool setHover; bool setDown;
        bool over; bool down;
        Color32 expected;
    };
    const Case cases[] = {
        // Only an up look: hover and down fall back to it.
        { "up only, hovered", true, false, false, true, false, kUp },
        { "up only, pressed", true, false, false, true, true, kUp },
        // No up look: the hover look is next.
        { "hover only, idle", false, true, false, false, false, kHover },
        { "down only, idle", false, false, true, false, false, kDown },
        // Nothing at all: the disabled look.
        { "nothing, hovered", false, false, false, true, false, kDisabled },
    };
    // The cases together give the order tried for an idle button: up, hover, down, then disabled.
    // For example, with only a down look set, the idle button skips the two missing ones and shows
    // kDown.
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UIButton* button = MakeWidget<UIButton>("Fallback", 500, 300, 10, 10);
        if(c.setUp) { button->SetUpTexture(nullptr, kUp); }
        if(c.setHover) { button->SetHoverTexture(nullptr, kHover); }
        if(c.setDown) { button->SetDownTexture(nullptr, kDown); }
        // Set in every case, so a button with no other look shows kDisabled and can be told from
        // one that wrongly skipped a look it had.
        button->SetDisabledTexture(nullptr, kDisabled);
        SetLeftButton(c.down);
        Frame(0.0f);
        if(c.over) { button->OnPointerEnter(); }
        if(c.down) { button->OnPointerDown(); }
        EXPECT_EQ(Look(button), c.expected);
        button->OnPointerExit();
        SetLeftButton(false);
        Frame(0.0f);
        button->UpdateMaterial();
        button->GetOwner()->Destroy();
    }

    // A texture counts as a look even with a clear colour, and it is what gets drawn.
    UIButton* textured = MakeWidget<UIButton>("Textured", 500, 300, 10, 10);
    textured->SetUpTexture(&upTexture, Color32::White);
    // No hover texture is set, so the hovered button falls back to the up texture.
    textured->OnPointerEnter();
    textured->UpdateMaterial();
    EXPECT_EQ(textured->GetMaterial().GetTexture("uDiffuse"), &upTexture);
    EXPECT_EQ(textured->GetDefaultTexture(), &upTexture);
    textured->OnPointerExit();
}

// "First" means first in a fixed order of up, hover, down and disabled, not first in time. The
// textures are set in the reverse order, so each new one takes over from the one before.
TEST_F(UIButtonTest, DefaultTextureIsTheFirstSet)
{
    Texture up(1, 1, Texture::Format::RGBA);
    Texture hover(1, 1, Texture::Format::RGBA);
    Texture down(1, 1, Texture::Format::RGBA);
    Texture disabled(1, 1, Texture::Format::RGBA);
    UIButton* button = MakeWidget<UIButton>("Default", 0, 0, 10, 10);
    EXPECT_EQ(button->GetDefaultTexture(), nullptr);
    button->SetDisabledTexture(&disabled, Color32::White);
    EXPECT_EQ(button->GetDefaultTexture(), &disabled);
    button->SetDownTexture(&down, Color32::White);
    EXPECT_EQ(button->GetDefaultTexture(), &down);
    button->SetHoverTexture(&hover, Color32::White);
    EXPECT_EQ(button->GetDefaultTexture(), &hover);
    button->SetUpTexture(&up, Color32::White);
    EXPECT_EQ(button->GetDefaultTexture(), &up);
}

TEST_F(UIButtonTest, ResizesToTheTextureOnlyWithPointAnchors)
{
    Texture texture(24, 12, Texture::Format::RGBA);
    UIButton* point = MakeWidget<UIButton>("Point", 0, 0, 100, 100);
    point->SetUpTexture(&texture, Color32::White);
    EXPECT_EQ(point->GetRectTransform()->GetSizeDelta(), Vector2(24, 12));

    UIButton* noResize = MakeWidget<UIButton>("NoResize", 0, 0, 100, 100);
    // Must come before the texture is set, because setting it is what resizes the button.
    noResize->SetResizeBasedOnTexture(false);
    noResize->SetUpTexture(&texture, Color32::White);
    EXPECT_EQ(noResize->GetRectTransform()->GetSizeDelta(), Vector2(100, 100));

    UIButton* stretched = MakeWidget<UIButton>("Stretched", 0, 0, 0, 0);
    stretched->GetRectTransform()->SetAnchor(AnchorPreset::CenterStretch, true);
    stretched->SetUpTexture(&texture, Color32::White);
    // Under stretched anchors the texture's 24 x 12 must not be written to the size delta, which
    // stays as it was.
    EXPECT_EQ(stretched->GetRectTransform()->GetSizeDelta(), Vector2(0, 0));
}

TEST_F(UIButtonTest, AnimatePressShowsDownThenPressesOnce)
{
    mA->AnimatePress(0.3f);
    // 0.3 and 0.2 left: more than 0.1 s, the down look.
    EXPECT_EQ(Look(mA), kDown);
    Frame(0.1f);
    EXPECT_EQ(Look(mA), kDown);
    EXPECT_TRUE(mPresses.empty());
    Frame(0.15f);
    // 0.05 left: the normal look again, still no press.
    EXPECT_EQ(Look(mA), kUp);
    EXPECT_TRUE(mPresses.empty());
    // Takes the remaining 0.05 s below zero, which is when the press happens. The two frames after
    // it show that the countdown does not start over.
    Frame(0.1f);
    ASSERT_EQ(mPresses.size(), 1u);
    EXPECT_EQ(mPresses[0], mA);
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_EQ(mPresses.size(), 1u);
}

TEST_F(UIButtonTest, NoPressWithoutCallbackOrWhenUnusable)
{
    struct Case { const char* name; bool canInteract; bool enabled; bool callback; };
    const Case cases[] = {
        { "cannot interact", false, true, true },
        { "component disabled", true, false, true },
        { "no callback", true, true, false },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The list is shared by all cases, so an unwanted press in one would otherwise fail the
        // following ones too.
        mPresses.clear();
        UIButton* button = MakeWidget<UIButton>("Unusable", 500, 300, 20, 20);
        button->SetCanInteract(c.canInteract);
        button->SetEnabled(c.enabled);
        // Without a callback nothing can be added to mPresses, so that case checks that every way
        // of pressing runs through without one.
        if(c.callback)
        {
            button->SetPressCallback([this](UIButton* pressed) { mPresses.push_back(pressed); });
        }
        button->Press();
        // The 0.05 s run out within the 0.1 s frame, so a usable button would have pressed by
        // then.
        button->AnimatePress(0.05f);
        Frame(0.1f);
        // Through the pointer: a disabled component gets no events, so drive the handlers.
        button->OnPointerEnter();
        button->OnPointerDown();
        button->OnPointerUp();
        button->OnPointerExit();
        EXPECT_TRUE(mPresses.empty());
        button->GetOwner()->Destroy();
        Frame(0.0f);
    }
}

TEST_F(UIButtonTest, HoverCursorFollowsVisibility)
{
    struct Case { const char* name; Color32 color; bool always; bool canInteract; bool highlight; };
    const Case cases[] = {
        { "visible", Color32::White, false, true, true },
        { "invisible", Color32::Clear, false, true, false },
        { "invisible, always highlight", Color32::Clear, true, true, true },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MoveMouse(700, 500);
        // Starting each case with the pointer elsewhere means the new button sees it arrive, which
        // is when the cursor is asked for.
        Frame();
        UIButton* button = MakeWidget<UIButton>("Cursor", 600, 300, 20, 20);
        button->SetUpTexture(nullptr, c.color);
        button->SetAlwaysHighlightCursor(c.always);
        button->SetCanInteract(c.canInteract);
        MoveMouse(Center(button->GetRectTransform()));
        Frame();
        EXPECT_EQ(HighlightCursorShown(), c.highlight);
        // An invisible button leaves the default cursor in place, unless it is told to highlight
        // always.
        EXPECT_EQ(DefaultCursorShown(), !c.highlight);
        // Leaving asks for the default cursor.
        MoveMouse(700, 500);
        Frame();
        EXPECT_TRUE(DefaultCursorShown());
        button->GetOwner()->Destroy();
    }

    // A button that cannot be used asks for no cursor at all.
    UIButton* disabled = MakeWidget<UIButton>("Disabled", 600, 300, 20, 20);
    disabled->SetUpTexture(nullptr, Color32::White);
    disabled->SetCanInteract(false);
    MoveMouse(Center(disabled->GetRectTransform()));
    Frame();
    // The pointer does reach the button, so the default cursor below comes from the button being
    // unusable and not from a missed hover.
    EXPECT_TRUE(disabled->IsPointerOver());
    EXPECT_TRUE(DefaultCursorShown());
}

TEST_F(UIButtonTest, DestroyedPressedButtonLeavesNoDanglingPointers)
{
    WriteTooltipSettings("");
    mA->SetTooltipText("TIP_A");
    MoveMouse(Center(mA->GetRectTransform()));
    Frame();
    EXPECT_EQ(Tooltip::Get()->GetWidget(), mA);
    SetLeftButton(true);
    Frame();
    ASSERT_EQ(UIButton::sDownButton, mA);

    // The press hid the tooltip: have it belong to the pressed button again.
    mA->ShowTooltip();
    ASSERT_EQ(Tooltip::Get()->GetWidget(), mA);
    ASSERT_EQ(UIButton::sDownButton, mA);
    // At this point the held button, the tooltip and the canvas's widget under the mouse can all
    // refer to A. After the next frame each of them must be null, or later input would reach a
    // destroyed button.
    mA->GetOwner()->Destroy();
    Frame();
    EXPECT_EQ(UIButton::sDownButton, nullptr);
    EXPECT_EQ(Tooltip::Get()->GetWidget(), nullptr);
    EXPECT_EQ(UICanvas::GetMouseOverWidget(), nullptr);

    // B still takes the pointer normally afterwards.
    SetLeftButton(false);
    // The release arrives after the button that was pressed is gone, so it must find nothing to
    // press.
    Frame();
    MoveMouse(Center(mB->GetRectTransform()));
    Frame();
    EXPECT_TRUE(mB->IsPointerOver());
    SetLeftButton(true);
    Frame();
    SetLeftButton(false);
    Frame();
    // One entry in total: the click on B counted, and A's unfinished press added nothing.
    ASSERT_EQ(mPresses.size(), 1u);
    EXPECT_EQ(mPresses[0], mB);
}
