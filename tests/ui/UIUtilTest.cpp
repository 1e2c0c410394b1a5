/*
 * Checks the helpers that build canvases and widget actors: where the new actor is attached, how
 * its rectangle is laid out and whether it catches the mouse. Expected rectangles rest on the 640
 * x 480 window size set by the base fixture. Mouse() only feeds the input manager;
 * UICanvas::UpdateMouseInput must follow before a widget sees the press.
 */
#include <gtest/gtest.h>

#include "Texture.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UITestSupport.h"
#include "UIUtil.h"

namespace
{
    class UIUtilTest : public UITest
    {
    protected:
        // Records presses.
        class Target : public UIWidget
        {
        public:
            // Without this flag the widget would not take part in mouse input, and a count of 0
            // would prove nothing about the cover.
            Target(Actor* owner, int* presses) : UIWidget(owner), mPresses(presses) { mReceivesInput = true; }
            void OnPointerDown() override { ++*mPresses; }
        private:
            int* mPresses;
        };
    };
}

TEST_F(UIUtilTest, ColouredCanvasSwallowsTheMouse)
{
    UICanvas* below = MakeCanvas("Below", 0);
    int presses = 0;
    // Fills the whole canvas, so a press at (100, 100) lands on it unless a canvas with a higher
    // draw order takes it first.
    MakeChild("Target", below->GetOwner(), 0, 0, 640, 480)->AddComponent<Target>(&presses);

    // The cast picks the Actor overload, since a bare nullptr would fit the Component overload as
    // well.
    UICanvas* cover = UI::CreateCanvas("Cover", static_cast<Actor*>(nullptr), 5, Color32(0, 0, 0, 128));
    ASSERT_EQ(cover->GetWidgets().size(), 1u);
    UIImage* background = dynamic_cast<UIImage*>(cover->GetWidgets()[0]);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->GetOwner(), cover->GetOwner());
    EXPECT_TRUE(background->GetReceivesInput());
    EXPECT_EQ(background->GetTexture(), &Texture::White);
    EXPECT_EQ(*background->GetMaterial().GetColor("uColor"), Color32(0, 0, 0, 128));
    EXPECT_EQ(cover->GetOwner()->GetName(), "Cover");

    Mouse(100, 100, 1);
    UICanvas::UpdateMouseInput();
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(UICanvas::GetMouseOverWidget(), background);

    // A clear canvas adds no image and lets the mouse through.
    cover->GetOwner()->Destroy();
    // Destroy alone leaves the actor to be deleted here; the cover must be gone before the next
    // press is tested.
    gSceneManager.DeleteDestroyedActors();
    UICanvas* clear = UI::CreateCanvas("Clear", static_cast<Actor*>(nullptr), 5, Color32::Clear);
    EXPECT_TRUE(clear->GetWidgets().empty());
    // The button is still down from the first press, so a frame with it up is needed to make the
    // next one a new press.
    Mouse(100, 100, 0);
    Mouse(100, 100, 1);
    UICanvas::UpdateMouseInput();
    EXPECT_EQ(presses, 1);
    // x = 700 lies outside the 640 wide window, so no widget stays under the mouse, as TearDown
    // expects.
    Mouse(700, 100, 0);
    UICanvas::UpdateMouseInput();
}

TEST_F(UIUtilTest, ChildCanvasCoversItsParent)
{
    UICanvas* root = MakeCanvas("Root", 0);
    Actor* panel = MakeChild("Panel", root->GetOwner(), 30, 40, 200, 100);
    UICanvas* child = UI::CreateCanvas("Child", panel, 3, Color32::Clear);
    EXPECT_EQ(child->GetOwner()->GetTransform()->GetParent(), panel->GetTransform());
    EXPECT_EQ(child->GetRectTransform()->GetSizeDelta(), Vector2(0.0f, 0.0f));
    // With a size delta of zero the child takes exactly the panel's rectangle: 200 x 100 at (30,
    // 40).
    EXPECT_EQ(child->GetRectTransform()->GetWorldRect(false), Rect(30, 40, 200, 100));
    EXPECT_FLOAT_EQ(child->GetAutoScaleFactor(), 0.0f);

    // The component form uses the component's actor as parent.
    UICanvas* viaComponent = UI::CreateCanvas("ViaComponent", static_cast<Component*>(child), 4, Color32::Clear);
    EXPECT_EQ(viaComponent->GetOwner()->GetTransform()->GetParent(), child->GetOwner()->GetTransform());
    // A null component gives a root canvas instead of failing.
    UICanvas* orphan = UI::CreateCanvas("Orphan", static_cast<Component*>(nullptr), 4, Color32::Clear);
    EXPECT_EQ(orphan->GetOwner()->GetTransform()->GetParent(), nullptr);

    // A root actor's transform is left to the automatic scale.
    Actor* rootActor = new Actor("Plain", TransformType::RectTransform);
    UICanvas* added = UI::AddCanvas(rootActor, 9, Color32::Clear);
    EXPECT_EQ(added->GetRectTransform()->GetAnchorMin(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(added->GetRectTransform()->GetWorldRect(false), Rect(0, 0, 640, 480));
}

TEST_F(UIUtilTest, WidgetActors)
{
    UICanvas* root = MakeCanvas("Root", 0);
    UILabel* label = UI::CreateWidgetActor<UILabel>("Label", root->GetOwner());
    EXPECT_EQ(label->GetOwner()->GetName(), "Label");
    EXPECT_EQ(label->GetOwner()->GetTransform()->GetParent(), root->GetOwner()->GetTransform());
    EXPECT_EQ(label->GetRectTransform(), label->GetOwner()->GetTransform());
    EXPECT_EQ(label->GetCanvas(), root);
    // The widget is the component added last, after whatever the actor was created with.
    EXPECT_EQ(label->GetOwner()->GetComponents().back(), label);
}
