/*
 * Checks canvas order, widget registration, mouse routing, clipping and UI scale, mostly through a
 * log of events. RecordingWidget appends strings to the shared sEvents; a test sets the pointer
 * with Mouse, runs a pass with UpdateMouseInput or RenderCanvases, then compares and empties the
 * log with TakeEvents. The hovered widget is state shared by the canvases and kept between passes,
 * so the events of a pass depend on the pass before it. The scale tests instead set a resolution
 * and preferences and read the factor or the rectangle back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Config.h"
#include "RecordingGAPI.h"
#include "SaveManager.h"
#include "UICanvas.h"
#include "UITestSupport.h"
#include "UIUtil.h"
#include "UIWidget.h"

namespace
{
    // One log for the whole process, so the order of events across several widgets and canvases
    // can be compared as a single list.
    std::vector<std::string> sEvents;

    // Records its pointer events and draws as "<name>.Render".
    class RecordingWidget : public UIWidget
    {
    public:
        RecordingWidget(Actor* owner, const std::string& name, bool receivesInput = true) :
            UIWidget(owner), mName(name)
        {
            // The flag belongs to the base class, so it is set in the body; a constructor's
            // initialiser list can't name an inherited member.
            mReceivesInput = receivesInput;
        }

        void Render() override { sEvents.push_back(mName + ".Render"); }
        void OnPointerEnter() override
        {
            // Logged before the hook runs, since a hook may remove or even destroy this widget.
            // Nothing here reads a member after the hook returns, and code added below it must not
            // either.
            sEvents.push_back(mName + ".Enter");
            if(onEnter)
            {
                onEnter();
            }
        }
        void OnPointerExit() override { sEvents.push_back(mName + ".Exit"); }
        void OnPointerDown() override { sEvents.push_back(mName + ".Down"); }
        void OnPointerUp() override { sEvents.push_back(mName + ".Up"); }

        // Empty unless a test sets it, and an empty std::function throws when called, hence the
        // check in OnPointerEnter.
        std::function<void()> onEnter;

    private:
        std::string mName;
    };

    class UICanvasTest : public UITest
    {
    protected:
        void SetUp() override
        {
            UITest::SetUp();
            // The log outlives a test, so events left behind by an earlier one would otherwise
            // show up in the first comparison of the next.
            sEvents.clear();
        }

        // A widget on its own child actor of the canvas's actor.
        static RecordingWidget* AddWidget(UICanvas* canvas, const std::string& name, float x, float y, float w, float h,
                                          bool receivesInput = true)
        {
            // The actor is put under the canvas before the widget is added, because the widget
            // looks for its canvas among the actors above it.
            Actor* actor = MakeChild(name, canvas->GetOwner(), x, y, w, h);
            return actor->AddComponent<RecordingWidget>(name, receivesInput);
        }

        // Swapping hands over the events and leaves the log empty, so a call returns only what
        // happened since the last one. Tests also call it and drop the result to discard events
        // they do not check.
        static std::vector<std::string> TakeEvents()
        {
            std::vector<std::string> events;
            events.swap(sEvents);
            return events;
        }

        using Events = std::vector<std::string>;
    };

    // Lists the draw orders in the sequence of GetCanvases, so a sorting mistake shows as numbers
    // out of order.
    std::vector<int> DrawOrders()
    {
        std::vector<int> orders;
        for(UICanvas* canvas : UICanvas::GetCanvases())
        {
            orders.push_back(canvas->GetDrawOrder());
        }
        return orders;
    }
}

TEST_F(UICanvasTest, CanvasesAreOrderedByDrawOrder)
{
    UICanvas* a = MakeCanvas("A", 5);
    // The list grows as { a }, { b, a }, { b, c, a }, { b, d, c, a }: C is put in front of A, its
    // equal, and D between 1 and 5.
    UICanvas* b = MakeCanvas("B", 1);
    UICanvas* c = MakeCanvas("C", 5);
    UICanvas* d = MakeCanvas("D", 3);
    // Equal draw orders: the later canvas goes first (drawn under the earlier one).
    EXPECT_EQ(UICanvas::GetCanvases(), (std::vector<UICanvas*>{ b, d, c, a }));

    // Built without a draw order: after everything that exists, even a higher order made later.
    Actor* lastActor = new Actor("E", TransformType::RectTransform);
    UICanvas* e = lastActor->AddComponent<UICanvas>();
    UICanvas* f = MakeCanvas("F", 10);
    EXPECT_EQ(UICanvas::GetCanvases(), (std::vector<UICanvas*>{ b, d, c, a, f, e }));
    // The default draw order is the largest 32-bit int, so no order given explicitly can sort
    // above it. F, made later with 10, still goes in before E.
    EXPECT_EQ(DrawOrders(), (std::vector<int>{ 1, 3, 5, 5, 10, 2147483647 }));

    lastActor->Destroy();
    // Destroy is followed by the deletion pass, and only then is the list checked: a deleted
    // canvas must have left it.
    gSceneManager.DeleteDestroyedActors();
    EXPECT_EQ(UICanvas::GetCanvases(), (std::vector<UICanvas*>{ b, d, c, a, f }));
}

TEST_F(UICanvasTest, RendersCanvasesAndWidgetsInOrder)
{
    UICanvas* top = MakeCanvas("Top", 2);
    UICanvas* bottom = MakeCanvas("Bottom", 1);
    UICanvas* hidden = MakeCanvas("Hidden", 0);
    AddWidget(top, "t1", 0, 0, 10, 10);
    AddWidget(bottom, "b1", 0, 0, 10, 10);
    RecordingWidget* b2 = AddWidget(bottom, "b2", 0, 0, 10, 10);
    RecordingWidget* b3 = AddWidget(bottom, "b3", 0, 0, 10, 10);
    AddWidget(hidden, "h1", 0, 0, 10, 10);
    // A widget on the canvas's own actor comes in creation order too.
    top->GetOwner()->AddComponent<RecordingWidget>("t2");

    // Three ways to be left out of drawing: h1 through its disabled canvas, b2 by being disabled
    // itself, b3 through its inactive actor. b1 remains and comes before t1 because Bottom has the
    // lower draw order, although Top was made first.
    hidden->SetEnabled(false);
    b2->SetEnabled(false);
    b3->GetOwner()->SetActive(false);

    UICanvas::RenderCanvases();
    EXPECT_EQ(TakeEvents(), (Events{ "b1.Render", "t1.Render", "t2.Render" }));
}

TEST_F(UICanvasTest, WidgetRegistersWithNearestCanvasAbove)
{
    UICanvas* outer = MakeCanvas("Outer", 0);
    Actor* middle = MakeChild("Middle", outer->GetOwner(), 0, 0, 100, 100);
    Actor* inner = MakeChild("Inner", middle, 0, 0, 50, 50);
    // The inner canvas is added before the leaf widget, so that the search upwards from Leaf meets
    // it before Outer.
    UICanvas* innerCanvas = inner->AddComponent<UICanvas>(1);
    Actor* leaf = MakeChild("Leaf", inner, 0, 0, 10, 10);
    RecordingWidget* leafWidget = leaf->AddComponent<RecordingWidget>("leaf");
    RecordingWidget* middleWidget = middle->AddComponent<RecordingWidget>("middle");

    EXPECT_EQ(leafWidget->GetCanvas(), innerCanvas);
    // Middle sits above the inner canvas, not below it. Its widget is added after that canvas
    // exists and must still go to Outer.
    EXPECT_EQ(middleWidget->GetCanvas(), outer);
    EXPECT_EQ(innerCanvas->GetWidgets(), (std::vector<UIWidget*>{ leafWidget }));
    EXPECT_EQ(leafWidget->GetRectTransform(), leaf->GetTransform());

    // No canvas above: registered nowhere.
    Actor* loose = new Actor("Loose", TransformType::RectTransform);
    RecordingWidget* looseWidget = loose->AddComponent<RecordingWidget>("loose");
    EXPECT_EQ(looseWidget->GetCanvas(), nullptr);
}

TEST_F(UICanvasTest, EnterExitAndButtons)
{
    UICanvas* canvas = MakeCanvas("C", 0);
    AddWidget(canvas, "A", 0, 0, 100, 100);
    AddWidget(canvas, "B", 200, 0, 100, 100);

    // The buttons form SDL's mask: 1 is left, 2 is middle, 4 is right.
    struct Step { int x; int y; uint32_t buttons; Events events; };
    // The steps share one canvas and run in order, so a step starts from the hover and button
    // state the previous one left. Press and release are changes between two passes: 1 after 0
    // gives a Down, 1 after 1 gives nothing.
    const Step steps[] = {
        { 50, 50, 0, { "A.Enter" } },
        { 60, 50, 0, {} },
        // Left button goes down: one press, however long it is held.
        { 60, 50, 1, { "A.Down" } },
        { 60, 50, 1, {} },
        { 60, 50, 0, { "A.Up" } },
        // Right and middle buttons give nothing.
        { 60, 50, 4, {} },
        { 60, 50, 2, {} },
        { 60, 50, 0, {} },
        // From A to B in one frame: A's exit before B's enter, and B gets the press.
        { 250, 50, 1, { "A.Exit", "B.Enter", "B.Down" } },
        // Released over nothing: only B's exit; the release goes nowhere.
        { 400, 50, 0, { "B.Exit" } },
        { 400, 50, 1, {} },
        // Released over A after a press elsewhere: A gets its enter and the release.
        { 100, 100, 0, { "A.Enter", "A.Up" } },
    };
    int i = 0;
    for(const Step& step : steps)
    {
        // The trace shows the index of the failing step, counted from 0.
        SCOPED_TRACE(i++);
        Mouse(step.x, step.y, step.buttons);
        UICanvas::UpdateMouseInput();
        EXPECT_EQ(TakeEvents(), step.events);
    }
}

// ReleaseMouseOver empties the hover but leaves the mouse where it is. The pass after it compares
// A with no hovered widget at all, which is why A gets a second enter without any movement.
TEST_F(UICanvasTest, ReleasingTheMouseExitsTheWidgetUntilTheNextPass)
{
    UICanvas* canvas = MakeCanvas("C", 0);
    RecordingWidget* a = AddWidget(canvas, "A", 0, 0, 100, 100);
    Mouse(50, 50);
    UICanvas::UpdateMouseInput();
    EXPECT_EQ(TakeEvents(), Events{ "A.Enter" });

    // Released: A gets its exit once, however often the release comes.
    UICanvas::ReleaseMouseOver();
    UICanvas::ReleaseMouseOver();
    EXPECT_EQ(TakeEvents(), Events{ "A.Exit" });
    EXPECT_EQ(UICanvas::GetMouseOverWidget(), nullptr);

    // The next pass finds A under the unmoved mouse again.
    UICanvas::UpdateMouseInput();
    EXPECT_EQ(TakeEvents(), Events{ "A.Enter" });
    EXPECT_EQ(UICanvas::GetMouseOverWidget(), a);
}

TEST_F(UICanvasTest, TopmostWidgetAndCanvasWin)
{
    UICanvas* low = MakeCanvas("Low", 1);
    UICanvas* high = MakeCanvas("High", 2);
    AddWidget(low, "low", 0, 0, 100, 100);
    RecordingWidget* highWidget = AddWidget(high, "high", 0, 0, 100, 100);
    // Within a canvas the widget registered last is on top.
    AddWidget(low, "lowTop", 0, 0, 100, 100);

    // The three rectangles are identical, so the position can't decide; only canvas order and
    // registration order do.
    Mouse(10, 10);
    UICanvas::UpdateMouseInput();
    EXPECT_EQ(TakeEvents(), (Events{ "high.Enter" }));
    EXPECT_EQ(UICanvas::GetMouseOverWidget(), highWidget);

    // Widgets that take no input, or are inactive or disabled, let the mouse through.
    highWidget->SetReceivesInput(false);
    UICanvas::UpdateMouseInput();
    EXPECT_EQ(TakeEvents(), (Events{ "high.Exit", "lowTop.Enter" }));
    high->SetEnabled(false);
    // The widget takes input again in the same step that disables its canvas. Had the canvas's
    // state been ignored, "high" would be entered here; no events means lowTop keeps the hover.
    highWidget->SetReceivesInput(true);
    UICanvas::UpdateMouseInput();
    EXPECT_EQ(TakeEvents(), Events{});
    high->SetEnabled(true);
    UICanvas::UpdateMouseInput();
    EXPECT_EQ(TakeEvents(), (Events{ "lowTop.Exit", "high.Enter" }));
    // An inactive actor hides its canvas from the mouse just as the disabled canvas did above.
    high->GetOwner()->SetActive(false);
    UICanvas::UpdateMouseInput();
    EXPECT_EQ(TakeEvents(), (Events{ "high.Exit", "lowTop.Enter" }));
}

// With equal orders the list is { second, first }. Drawing runs from its front and the mouse
// search from its back, so the canvas seen on top is also the one that gets the pointer.
TEST_F(UICanvasTest, EqualDrawOrdersOfferTheEarlierCanvasFirst)
{
    UICanvas* first = MakeCanvas("First", 3);
    UICanvas* second = MakeCanvas("Second", 3);
    AddWidget(first, "first", 0, 0, 50, 50);
    AddWidget(second, "second", 0, 0, 50, 50);
    Mouse(5, 5);
    UICanvas::UpdateMouseInput();
    EXPECT_EQ(TakeEvents(), (Events{ "first.Enter" }));
}

TEST_F(UICanvasTest, EdgesCountAsInside)
{
    UICanvas* canvas = MakeCanvas("C", 0);
    AddWidget(canvas, "A", 10, 20, 30, 40);
    struct Case { int x; int y; bool inside; };
    // The rectangle runs from (10, 20) to (10 + 30, 20 + 40) = (40, 60), and both corners count as
    // inside. One pixel further on any side is outside.
    const Case cases[] = {
        { 10, 20, true }, { 40, 60, true }, { 9, 30, false }, { 41, 30, false }, { 20, 61, false }, { 20, 19, false },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        Mouse(c.x, c.y);
        UICanvas::UpdateMouseInput();
        EXPECT_EQ(UICanvas::GetMouseOverWidget() != nullptr, c.inside);
    }
    // The hover is shared state, so the test ends with a pass away from the widget that leaves
    // nothing hovered.
    Mouse(500, 400);
    UICanvas::UpdateMouseInput();
}

TEST_F(UICanvasTest, MaskedCanvasTakesTheMouseOnlyInsideItself)
{
    UICanvas* canvas = MakeCanvas("Root", 0);
    Actor* panel = MakeChild("Panel", canvas->GetOwner(), 0, 0, 100, 100);
    UICanvas* masked = panel->AddComponent<UICanvas>(1);
    // The widget reaches past the masked canvas's rectangle.
    Actor* wide = MakeChild("Wide", panel, 0, 0, 300, 50);
    wide->AddComponent<RecordingWidget>("wide");

    // x 200 is inside the widget's 0 to 300 but outside the panel's 0 to 100. Without a mask the
    // canvas's own rectangle does not limit its widgets.
    Mouse(200, 25);
    UICanvas::UpdateMouseInput();
    EXPECT_EQ(TakeEvents(), (Events{ "wide.Enter" }));

    // The mouse stays put; only the mask changes, and the next pass alone takes the hover away.
    masked->SetMasked(true);
    UICanvas::UpdateMouseInput();
    EXPECT_EQ(TakeEvents(), (Events{ "wide.Exit" }));
    // (50, 25) lies inside both rectangles, so the widget can be entered again.
    Mouse(50, 25);
    UICanvas::UpdateMouseInput();
    EXPECT_EQ(TakeEvents(), (Events{ "wide.Enter" }));
    Mouse(500, 400);
    UICanvas::UpdateMouseInput();
    TakeEvents();
}

TEST_F(UICanvasTest, MaskedCanvasClipsItsDrawing)
{
    RecordingGAPI gapi;
    // The recorder is a local object reached through a global pointer, so it has to be in place
    // before RenderCanvases runs.
    GAPI::sCurrent = &gapi;
    UICanvas* canvas = MakeCanvas("Root", 0);
    Actor* panel = MakeChild("Panel", canvas->GetOwner(), 10, 20, 100, 50);
    UICanvas* masked = panel->AddComponent<UICanvas>(1);
    masked->SetMasked(true);
    AddWidget(masked, "w", 0, 0, 10, 10);
    UICanvas::RenderCanvases();
    // Cleared before gapi goes out of scope; otherwise the pointer would lead to a dead object
    // during tear-down.
    GAPI::sCurrent = nullptr;
    // The first number switches clipping on or off, followed by the panel's x, y, width and
    // height. The second call matters as much as the first: without it, whatever is drawn next
    // would be clipped to the panel too.
    EXPECT_EQ(gapi.CallsStartingWith("SetScissorRect"),
              (std::vector<std::string>{ "SetScissorRect 1 10 20 100 50", "SetScissorRect 0 0 0 0 0" }));
    EXPECT_EQ(TakeEvents(), (Events{ "w.Render" }));
}

TEST_F(UICanvasTest, RemovingTheHoveredWidgetEntersTheOneBelow)
{
    UICanvas* canvas = MakeCanvas("C", 0);
    RecordingWidget* below = AddWidget(canvas, "below", 0, 0, 100, 100);
    RecordingWidget* above = AddWidget(canvas, "above", 0, 0, 100, 100);
    Mouse(10, 10);
    UICanvas::UpdateMouseInput();
    EXPECT_EQ(TakeEvents(), (Events{ "above.Enter" }));

    // No UpdateMouseInput follows: RemoveWidget routes the mouse again by itself. It only takes
    // the widget off the canvas and does not delete it, so the same pointer can be passed a second
    // time below.
    canvas->RemoveWidget(above);
    EXPECT_EQ(TakeEvents(), (Events{ "above.Exit", "below.Enter" }));
    EXPECT_EQ(UICanvas::GetMouseOverWidget(), below);
    EXPECT_EQ(canvas->GetWidgets(), (std::vector<UIWidget*>{ below }));
    // Removing a widget that is not under the mouse, or twice, sends nothing.
    canvas->RemoveWidget(above);
    EXPECT_EQ(TakeEvents(), Events{});

    Mouse(500, 400);
    UICanvas::UpdateMouseInput();
    EXPECT_EQ(TakeEvents(), (Events{ "below.Exit" }));
}

TEST_F(UICanvasTest, DestroyedWidgetLeavesNoDanglingPointer)
{
    UICanvas* canvas = MakeCanvas("C", 0);
    RecordingWidget* below = AddWidget(canvas, "below", 0, 0, 100, 100);
    RecordingWidget* above = AddWidget(canvas, "above", 0, 0, 100, 100);
    Mouse(10, 10);
    UICanvas::UpdateMouseInput();
    TakeEvents();

    above->GetOwner()->Destroy();
    gSceneManager.DeleteDestroyedActors();
    // Unlike RemoveWidget, deletion does not route the mouse again: the hover is simply emptied
    // until the next pass.
    EXPECT_EQ(UICanvas::GetMouseOverWidget(), nullptr);
    EXPECT_EQ(canvas->GetWidgets(), (std::vector<UIWidget*>{ below }));
    // No exit for the destroyed widget; the next pass enters the one below.
    UICanvas::UpdateMouseInput();
    // Drawing walks the canvas's widget list, so a pointer to the deleted widget left in it would
    // be used here.
    UICanvas::RenderCanvases();
    EXPECT_EQ(TakeEvents(), (Events{ "below.Enter", "below.Render" }));
    Mouse(500, 400);
    UICanvas::UpdateMouseInput();
    TakeEvents();
}

TEST_F(UICanvasTest, CanvasDestroyedBeforeItsWidgets)
{
    // Destroyed together, the canvas's actor is deleted first and its widgets after it.
    UICanvas* canvas = MakeCanvas("C", 0);
    AddWidget(canvas, "w", 0, 0, 100, 100);
    Mouse(10, 10);
    UICanvas::UpdateMouseInput();
    TakeEvents();
    // The widget's actor is a child of the canvas's actor and goes with it. Neither the canvas
    // list nor the hover may keep a pointer to what is deleted, and no exit is sent.
    canvas->GetOwner()->Destroy();
    gSceneManager.DeleteDestroyedActors();
    EXPECT_TRUE(UICanvas::GetCanvases().empty());
    EXPECT_EQ(UICanvas::GetMouseOverWidget(), nullptr);
    EXPECT_EQ(TakeEvents(), Events{});
}

TEST_F(UICanvasTest, WidgetOutlivesItsCanvas)
{
    UICanvas* canvas = MakeCanvas("C", 0);
    RecordingWidget* widget = AddWidget(canvas, "w", 0, 0, 100, 100);
    Mouse(10, 10);
    UICanvas::UpdateMouseInput();
    TakeEvents();

    Actor* widgetActor = widget->GetOwner();
    // Taken out from under the canvas first; as a child it would be destroyed together with the
    // canvas's actor.
    widgetActor->GetTransform()->SetParent(nullptr);
    canvas->GetOwner()->Destroy();
    gSceneManager.DeleteDestroyedActors();
    // The canvas, when deleted, has to clear the pointer its widgets hold to it, or GetCanvas
    // would return freed memory.
    EXPECT_EQ(widget->GetCanvas(), nullptr);

    // Still the widget under the mouse until a pass finds nothing; then it is deleted safely.
    UICanvas::UpdateMouseInput();
    EXPECT_EQ(TakeEvents(), (Events{ "w.Exit" }));
    widgetActor->Destroy();
    gSceneManager.DeleteDestroyedActors();
}

TEST_F(UICanvasTest, EnterHandlerThatClearsTheHoverStopsThePass)
{
    UICanvas* canvas = MakeCanvas("C", 0);
    RecordingWidget* shy = AddWidget(canvas, "shy", 0, 0, 100, 100);
    // The handler changes the hover from inside the pass that is sending the enter.
    shy->onEnter = [canvas, shy]() { canvas->RemoveWidget(shy); };
    // The left button goes down in the same pass as the enter, so a "shy.Down" would follow if the
    // pass carried on with the widget it had found.
    Mouse(10, 10, 1);
    UICanvas::UpdateMouseInput();
    // Removing itself gives it an exit and re-runs routing (nothing else is there); no press.
    EXPECT_EQ(TakeEvents(), (Events{ "shy.Enter", "shy.Exit" }));
    EXPECT_EQ(UICanvas::GetMouseOverWidget(), nullptr);
}

TEST_F(UICanvasTest, HandlerMayDestroyCanvasesDuringThePass)
{
    UICanvas* low = MakeCanvas("Low", 0);
    UICanvas* high = MakeCanvas("High", 1);
    AddWidget(low, "low", 0, 0, 100, 100);
    RecordingWidget* top = AddWidget(high, "top", 0, 0, 100, 100);
    // Deletes the canvas and the very widget whose handler is running. After the handler returns,
    // the pass may use neither its widget nor a canvas list it fetched earlier.
    top->onEnter = [high]() {
        high->GetOwner()->Destroy();
        gSceneManager.DeleteDestroyedActors();
    };
    Mouse(10, 10, 1);
    UICanvas::UpdateMouseInput();
    EXPECT_EQ(TakeEvents(), (Events{ "top.Enter" }));
    // The pass ends with nothing hovered and does not go on to "low", though that widget is under
    // the mouse as well.
    EXPECT_EQ(UICanvas::GetMouseOverWidget(), nullptr);
    // The release is seen as a change, so the press was remembered even though the earlier pass
    // was cut short. "low" gets the Up without ever having had a Down.
    Mouse(10, 10, 0);
    UICanvas::UpdateMouseInput();
    EXPECT_EQ(TakeEvents(), (Events{ "low.Enter", "low.Up" }));
    Mouse(500, 400);
    UICanvas::UpdateMouseInput();
    TakeEvents();
}

TEST_F(UICanvasTest, TypeRecords)
{
    EXPECT_EQ(UICanvas::sTypeInfo.GetTypeId(), 14u);
    EXPECT_EQ(UIWidget::sTypeInfo.GetTypeId(), 15u);
    EXPECT_EQ(UICanvas::sTypeInfo.GetBaseType(), &Component::sTypeInfo);
    // The variables are looked up by name, so renaming either one breaks this lookup.
    ASSERT_NE(UICanvas::sTypeInfo.GetVariableByName("mDrawOrder"), nullptr);
    ASSERT_NE(UICanvas::sTypeInfo.GetVariableByName("mAutoScale"), nullptr);

    // New makes a component without an actor. Such a canvas has its default draw order but is not
    // in the canvas list, and the caller owns it, hence the delete.
    UICanvas* made = static_cast<UICanvas*>(UICanvas::sTypeInfo.New());
    EXPECT_EQ(made->GetDrawOrder(), 2147483647);
    EXPECT_EQ(made->GetOwner(), nullptr);
    EXPECT_TRUE(UICanvas::GetCanvases().empty());
    delete made;
    UIWidget* widget = static_cast<UIWidget*>(UIWidget::sTypeInfo.New());
    EXPECT_EQ(widget->GetCanvas(), nullptr);
    delete widget;
}

namespace
{
    class UIScaleTest : public UITest
    {
    protected:
        void SetUp() override
        {
            UITest::SetUp();
            // Borrowed from gSaveManager, which the tests share; the fixture never frees it.
            mPrefs = gSaveManager.GetPrefs();
            ASSERT_NE(mPrefs, nullptr);
        }
        void TearDown() override
        {
            // Preferences outlive a test, so fixed values are written back here. Other tests count
            // on them: 1440 pixels giving scale 3 needs scaling switched on and a minimum height
            // no greater than 1440.
            mPrefs->Set("UI", "Scale UIs at High Resolutions", true);
            mPrefs->Set("UI", "UI Scaling Bias", 0.0f);
            mPrefs->Set("UI", "Pixel Perfect UI Scaling", true);
            mPrefs->Set("UI", "Scale UIs Minimum Resolution Height", 1280);
            UITest::TearDown();
        }
        Config* mPrefs = nullptr;
    };
}

TEST_F(UIScaleTest, ScaleFormula)
{
    // The results follow height / 480, raised to at least 1, plus the bias, rounded down if pixel
    // perfect, then kept between 1 and UI::kMaxScaleFactor. Below the minimum height the factor is
    // 1. For example 1440 / 480 = 3, and a bias of 0.5 gives 3.5, or 3 when pixel perfect.
    struct Case { uint32_t height; float minimum; bool pixelPerfect; float bias; float expected; };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The order of steps shows at height 400: 400 / 480 is about 0.83 and is raised to 1 before
    // the bias is added, giving 1.25 and not 1.08. A height equal to the minimum is already
    // scaled, as 1280 shows. A minimum that is not a number compares false with any height, and
    // the factor stays 1.
    const Case cases[] = {
        { 1080, 1280, true, 0.0f, 1.0f },
        { 1440, 1280, true, 0.0f, 3.0f },
        { 1440, 1280, false, 0.0f, 3.0f },
        { 1600, 1280, false, 0.0f, 1600.0f / 480.0f },
        { 1600, 1280, true, 0.0f, 3.0f },
        { 1440, 1280, true, -2.0f, 1.0f },
        { 1440, 1280, true, -5.0f, 1.0f },
        { 1440, 1280, true, 0.5f, 3.0f },
        { 1440, 1280, false, 0.5f, 3.5f },
        { 1280, 1280, true, 0.0f, 2.0f },
        { 400, 0, false, 0.0f, 1.0f },
        { 400, 0, false, 0.25f, 1.25f },
        { 1440, nan, true, 0.0f, 1.0f },
        // Bounded whatever the bias: never past the limit, and a bias that is not finite counts as 0.
        { 1440, 1280, true, 2000.0f, UI::kMaxScaleFactor },
        { 1440, 0, false, 1e30f, UI::kMaxScaleFactor },
        { 1440, 0, false, -1e30f, 1.0f },
        { 1440, 0, false, std::numeric_limits<float>::infinity(), 3.0f },
        { 1440, 0, false, -std::numeric_limits<float>::infinity(), 3.0f },
        { 1440, 0, true, nan, 3.0f },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.height) + " bias " + std::to_string(c.bias));
        // Only the height varies; the width plays no part in the expected factors.
        SetResolution(800, c.height);
        EXPECT_FLOAT_EQ(UI::GetScaleFactor(c.minimum, c.pixelPerfect, c.bias), c.expected);
    }
}

// The preferences are read when GetScaleFactor is called, so a changed value counts from the next
// call, without a refresh.
TEST_F(UIScaleTest, CanvasScaleFollowsPreferences)
{
    UICanvas* canvas = MakeCanvas("C", 0);
    SetResolution(1920, 1440);
    EXPECT_FLOAT_EQ(canvas->GetScaleFactor(), 3.0f);
    mPrefs->Set("UI", "UI Scaling Bias", 0.5f);
    mPrefs->Set("UI", "Pixel Perfect UI Scaling", false);
    EXPECT_FLOAT_EQ(canvas->GetScaleFactor(), 3.5f);
    // 1440 is now below the minimum of 1500, which turns scaling off whatever the bias.
    mPrefs->Set("UI", "Scale UIs Minimum Resolution Height", 1500);
    EXPECT_FLOAT_EQ(canvas->GetScaleFactor(), 1.0f);
    // The minimum is put back first, so that only the main switch can explain the factor of 1.
    mPrefs->Set("UI", "Scale UIs Minimum Resolution Height", 1280);
    mPrefs->Set("UI", "Scale UIs at High Resolutions", false);
    EXPECT_FLOAT_EQ(canvas->GetScaleFactor(), 1.0f);
    mPrefs->Set("UI", "Scale UIs at High Resolutions", true);
    // The canvas's own setting wins even though the preferences allow scaling again.
    canvas->SetAutoScale(false);
    EXPECT_FLOAT_EQ(canvas->GetScaleFactor(), 1.0f);
}

TEST_F(UIScaleTest, CanvasScaleRefusesABiasOutOfRange)
{
    UICanvas* canvas = MakeCanvas("C", 0);
    SetResolution(1920, 1440);
    // With a minimum of 0 the height can't be what holds the scale back, so the results depend on
    // the bias alone.
    mPrefs->Set("UI", "Scale UIs Minimum Resolution Height", 0);
    // A number too large for a float, or none at all, is not read as a number.
    const std::string outOfRange = " is out of range (-16 to 16); using 0.\n";
    const std::string unreadable = "\", not a number; using 0.\n";
    const std::string key = "Prefs.ini: \"UI Scaling Bias\" in [UI] is \"";
    // Two kinds of refusal: a number outside the range is named as it was written, while text that
    // does not read as a finite float gets the message with the file, key and section.
    const struct
    {
        const char* bias;
        std::string said;
    } cases[] = {
        { "2000", std::string("UI Scaling Bias 2000") + outOfRange },
        { "1e30", std::string("UI Scaling Bias 1e30") + outOfRange },
        { "1e300", key + "1e300" + unreadable },
        { "nan", key + "nan" + unreadable },
        { "-40", std::string("UI Scaling Bias -40") + outOfRange },
    };
    // The values differ from one case to the next, so a new message is due in each, although the
    // same value is reported only once.
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.bias);
        mPrefs->Set("UI", "UI Scaling Bias", c.bias);
        StdoutCapture capture;
        // A refused bias counts as 0, leaving 1440 / 480 = 3.
        EXPECT_FLOAT_EQ(canvas->GetScaleFactor(), 3.0f);
        // Said once, not on every frame.
        EXPECT_FLOAT_EQ(canvas->GetScaleFactor(), 3.0f);
        const std::string output = capture.Stop();
        EXPECT_EQ(output, c.said);
    }
    // Within -16 to 16, so the bias is accepted without complaint. The sum 3 + 13.5 = 16.5 is then
    // cut to the limit, which is a separate check from the range of the bias.
    mPrefs->Set("UI", "UI Scaling Bias", "13.5");
    mPrefs->Set("UI", "Pixel Perfect UI Scaling", false);
    EXPECT_FLOAT_EQ(canvas->GetScaleFactor(), UI::kMaxScaleFactor);
}

TEST_F(UIScaleTest, RootCanvasCoversTheWindowInUIUnits)
{
    SetResolution(1920, 1440);
    UICanvas* canvas = MakeCanvas("C", 0);
    RectTransform* rect = canvas->GetRectTransform();
    EXPECT_FLOAT_EQ(canvas->GetAutoScaleFactor(), 3.0f);
    EXPECT_EQ(rect->GetLocalScale(), Vector3(3.0f, 3.0f, 1.0f));
    // The size is the window divided by the scale, 1920 / 3 by 1440 / 3, so that size times scale
    // covers the window exactly. The z scale stays 1.
    EXPECT_EQ(rect->GetSizeDelta(), Vector2(640.0f, 480.0f));
    EXPECT_EQ(rect->GetWorldRect(false), Rect(0, 0, 1920, 1440));

    // A widget laid out in UI units lands on scaled window pixels.
    RecordingWidget* widget = MakeChild("w", canvas->GetOwner(), 10, 10, 20, 20)->AddComponent<RecordingWidget>("w");
    EXPECT_EQ(widget->GetRectTransform()->GetWorldRect(false), Rect(30, 30, 60, 60));
    // Unscaled, the widget would cover 10 to 30; scaled by 3 it covers 30 to 90. The two pointer
    // positions, x 35 and x 25, would swap their results if the mouse were tested against unscaled
    // rectangles.
    Mouse(35, 35);
    UICanvas::UpdateMouseInput();
    EXPECT_EQ(UICanvas::GetMouseOverWidget(), widget);
    Mouse(25, 35);
    UICanvas::UpdateMouseInput();
    EXPECT_EQ(UICanvas::GetMouseOverWidget(), nullptr);

    // The window shrinks: the next update follows.
    SetResolution(800, 600);
    // 600 pixels is below the minimum height of 1280, so the scale falls back to 1.
    canvas->GetOwner()->Update(0.016f);
    EXPECT_EQ(rect->GetLocalScale(), Vector3(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(rect->GetWorldRect(false), Rect(0, 0, 800, 600));

    // Scaling switched off in the preferences: scale 1, covering the window 1:1.
    SetResolution(1920, 1440);
    mPrefs->Set("UI", "Scale UIs at High Resolutions", false);
    // Applies the changed resolution and preference at once, without waiting for the actor's
    // update.
    canvas->RefreshScale();
    EXPECT_EQ(rect->GetLocalScale(), Vector3(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(rect->GetSizeDelta(), Vector2(1920.0f, 1440.0f));
}

TEST_F(UIScaleTest, CanvasUnderAParentIsNotScaled)
{
    SetResolution(1920, 1440);
    UICanvas* root = MakeCanvas("Root", 0);
    Actor* child = MakeChild("Child", root->GetOwner(), 0, 0, 100, 100);
    UICanvas* inner = child->AddComponent<UICanvas>(1);
    inner->RefreshScale();
    // An automatic factor of 0 means none was applied. The child already inherits the root's scale
    // of 3; scaling it again would enlarge its widgets 9 times.
    EXPECT_FLOAT_EQ(inner->GetAutoScaleFactor(), 0.0f);
    EXPECT_EQ(child->GetTransform()->GetLocalScale(), Vector3::One);
    EXPECT_EQ(static_cast<RectTransform*>(child->GetTransform())->GetSizeDelta(), Vector2(100.0f, 100.0f));
}
