/*
 * Checks text widgets: the plain label, the buffer that shows console scrollback, and the input
 * field with its caret. A label lays its text out and turns it into one quad per character in
 * GenerateMesh(), which works again once the label is dirty. The tests lean on a font of fixed
 * glyph size, so positions can be worked out by hand: 8 per character and 11 per line. The buffer
 * and the field also need Update() calls, through which they follow the console and the global
 * input manager.
 */
#include <gtest/gtest.h>

#include <string>

#include "Console.h"
#include "Font.h"
#include "Mesh.h"
#include "Submesh.h"
#include "Texture.h"
#include "UILabel.h"
#include "UITestSupport.h"
#include "UITextBuffer.h"
#include "UITextInput.h"
#include "UIUtil.h"

namespace
{
    // Labels on a canvas, drawn with a font whose glyphs are all 8 wide and 10 high.
    class UILabelTest : public UITest
    {
    protected:
        // The game folder and its assets come before the font, which is loaded from that folder.
        // Only characters in the string passed here belong to the font, so new test texts may need
        // it extended.
        void SetUp() override
        {
            UITest::SetUp();
            mGame = std::make_unique<TestGameFolder>();
            mGame->InitAssets();
            mFont = LoadMonoFont(*mGame, "MONO", "abcdHelo xyz?`12345678910");
            ASSERT_NE(mFont, nullptr);
            mCanvas = MakeCanvas("C", 0);
        }

        void TearDown() override
        {
            // Labels go before the fonts they point at.
            gSceneManager.Shutdown();
            mGame.reset();
            UITest::TearDown();
        }

        // The component is added to an actor already placed under the canvas, and gets its font at
        // once. Tests about a missing font build their label by hand instead.
        template<typename T = UILabel>
        T* MakeLabel(float x, float y, float width, float height)
        {
            Actor* actor = MakeChild("Label", mCanvas->GetOwner(), x, y, width, height);
            T* label = actor->AddComponent<T>();
            label->SetFont(mFont);
            return label;
        }

        std::unique_ptr<TestGameFolder> mGame;
        Font* mFont = nullptr;
        UICanvas* mCanvas = nullptr;
    };
}

TEST_F(UILabelTest, OneQuadPerCharacter)
{
    UILabel* label = MakeLabel(0, 0, 100, 20);
    label->SetText("ab");
    EXPECT_TRUE(label->IsDirty());
    label->GenerateMesh();
    ASSERT_NE(label->GetMesh(), nullptr);
    EXPECT_FALSE(label->IsDirty());
    Submesh* submesh = label->GetMesh()->GetSubmesh(0);
    ASSERT_NE(submesh, nullptr);
    // Four vertices and six indices for each of the two characters.
    EXPECT_EQ(submesh->GetVertexCount(), 8u);
    EXPECT_EQ(submesh->GetIndexCount(), 12u);
    EXPECT_EQ(submesh->GetRenderMode(), RenderMode::Triangles);

    const Glyph& b = mFont->GetGlyph('b');
    // Corners run top left, top right, bottom left, bottom right. "b" is the second character, so
    // it spans x 8 to 16, and its vertices start at 4.
    const Vector3 positions[] = { { 8, 10, 0 }, { 16, 10, 0 }, { 8, 0, 0 }, { 16, 0, 0 } };
    const Vector2 uvs[] = { { b.topLeftUV.x, b.topLeftUV.y }, { b.topRightUV.x, b.topRightUV.y },
                            { b.bottomLeftUV.x, b.bottomLeftUV.y }, { b.bottomRightUV.x, b.bottomRightUV.y } };
    for(int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(submesh->GetVertexPosition(4 + i), positions[i]) << i;
        EXPECT_EQ(submesh->GetVertexUV(4 + i), uvs[i]) << i;
    }
    // Triangles 4, 5, 6 and 5, 6, 7 of the second quad.
    Vector3 p0;
    Vector3 p1;
    Vector3 p2;
    // Triangles 0 and 1 belong to "a", 2 and 3 to "b"; number 3 uses the last three corners of the
    // quad.
    ASSERT_TRUE(submesh->GetTriangle(3, p0, p1, p2));
    EXPECT_EQ(p0, positions[1]);
    EXPECT_EQ(p1, positions[2]);
    EXPECT_EQ(p2, positions[3]);

    // Unchanged text keeps the mesh.
    Mesh* mesh = label->GetMesh();
    // Setting the same text does not mark the label dirty, so GenerateMesh() has nothing to
    // rebuild.
    label->SetText("ab");
    EXPECT_FALSE(label->IsDirty());
    label->GenerateMesh();
    EXPECT_EQ(label->GetMesh(), mesh);
}

TEST_F(UILabelTest, MaterialFromFontAndColour)
{
    Actor* actor = MakeChild("Label", mCanvas->GetOwner(), 0, 0, 100, 20);
    UILabel* label = actor->AddComponent<UILabel>();
    label->SetColor(Color32::Red);
    EXPECT_EQ(*label->GetMaterial().GetColor("uColor"), Color32::Red);
    label->SetFont(mFont);
    // The font's colour replaces one set before it.
    EXPECT_EQ(*label->GetMaterial().GetColor("uColor"), mFont->GetColor());
    // GetColor() still reports the label's own colour while the material holds the font's. A
    // colour meant to be drawn must therefore be set after the font.
    EXPECT_EQ(label->GetColor(), Color32::Red);
    EXPECT_EQ(label->GetMaterial().GetTexture("uDiffuse"), mFont->GetTexture());
    EXPECT_EQ(*label->GetMaterial().GetColor("uReplaceColor"), mFont->GetReplaceColor());
    label->SetColor(Color32::Blue);
    EXPECT_EQ(*label->GetMaterial().GetColor("uColor"), Color32::Blue);

    // Without a font the material loses its shader and texture as well.
    label->SetFont(nullptr);
    EXPECT_EQ(label->GetMaterial().GetShader(), nullptr);
    EXPECT_EQ(label->GetMaterial().GetTexture("uDiffuse"), nullptr);
}

TEST_F(UILabelTest, WithoutFontOrTextThereIsNoMesh)
{
    Actor* actor = MakeChild("Label", mCanvas->GetOwner(), 0, 0, 100, 20);
    UILabel* label = actor->AddComponent<UILabel>();
    label->SetText("abc");
    label->GenerateMesh();
    EXPECT_EQ(label->GetMesh(), nullptr);
    EXPECT_FLOAT_EQ(label->GetTextWidth(), 0.0f);
    EXPECT_FLOAT_EQ(label->GetTextHeight(), 0.0f);

    UILabel* empty = MakeLabel(0, 0, 100, 20);
    // A label with a font but no text gets no mesh and stays dirty, though it counts as one line.
    empty->GenerateMesh();
    EXPECT_EQ(empty->GetMesh(), nullptr);
    EXPECT_TRUE(empty->IsDirty());
    EXPECT_EQ(empty->GetLineCount(), 1);
}

TEST_F(UILabelTest, Measuring)
{
    UILabel* label = MakeLabel(0, 0, 200, 100);
    label->SetText("Hello");
    // Five characters of 8 make 40. Measuring lays the text out without building a mesh, so the
    // label remains dirty.
    EXPECT_FLOAT_EQ(label->GetTextWidth(), 40.0f);
    EXPECT_TRUE(label->IsDirty());
    EXPECT_FLOAT_EQ(label->GetTextHeight(), 10.0f);
    label->SetText("ab\nHello");
    // A second line adds 11, so the height is 10 + 11 = 21.
    EXPECT_FLOAT_EQ(label->GetTextHeight(), 21.0f);
    EXPECT_EQ(label->GetLineCount(), 2);
    // Positions are counted from the bottom, which puts the first line at y 11. The line break
    // takes no index: 0 and 1 are "a" and "b", 2 is "H" and 3 is "e", at x 8 of the lower line. An
    // index past the end gives zero.
    EXPECT_EQ(label->GetCharPos(0), Vector2(0.0f, 11.0f));
    EXPECT_EQ(label->GetCharPos(3), Vector2(8.0f, 0.0f));
    EXPECT_EQ(label->GetCharPos(99), Vector2::Zero);

    label->FitRectTransformToText();
    EXPECT_EQ(label->GetRectTransform()->GetSizeDelta(), Vector2(40.0f, 21.0f));
    EXPECT_TRUE(label->IsDirty());
}

TEST_F(UILabelTest, MaskClipsGlyphsVertically)
{
    // Two lines in a rectangle 15 high: the upper line (y 11 to 21) sticks out by 6 pixels.
    UILabel* label = MakeLabel(0, 0, 100, 15);
    label->SetMask(true);
    label->SetText("a\nb");
    label->GenerateMesh();
    ASSERT_NE(label->GetMesh(), nullptr);
    Submesh* submesh = label->GetMesh()->GetSubmesh(0);
    const Glyph& a = mFont->GetGlyph('a');
    const float height = static_cast<float>(mFont->GetTexture()->GetHeight());
    EXPECT_EQ(submesh->GetVertexPosition(0), Vector3(0, 15, 0));
    EXPECT_EQ(submesh->GetVertexPosition(2), Vector3(0, 11, 0));
    // The texture's y grows downwards and one pixel of glyph is one texture row. Cutting 6 pixels
    // off the top moves the upper edge down by 6 rows; without that shift the glyph would be
    // squashed instead of cut.
    EXPECT_FLOAT_EQ(submesh->GetVertexUV(0).y, a.topLeftUV.y + 6.0f / height);
    EXPECT_FLOAT_EQ(submesh->GetVertexUV(2).y, a.bottomLeftUV.y);

    // Below the rectangle: bottom clipped up to its edge.
    UILabel* low = MakeLabel(0, 0, 100, 15);
    low->SetMask(true);
    low->SetVerticalAlignment(VerticalAlignment::Top);
    low->SetText("a\nb");
    low->GenerateMesh();
    Submesh* lowMesh = low->GetMesh()->GetSubmesh(0);
    // "b" lies at y = 15 - 22 = -7 and reaches 3; it keeps 0 to 3.
    EXPECT_EQ(lowMesh->GetVertexPosition(4), Vector3(0, 3, 0));
    EXPECT_EQ(lowMesh->GetVertexPosition(6), Vector3(0, 0, 0));
    // Seven pixels are cut at the bottom, so the lower edge moves up by 7 rows.
    EXPECT_FLOAT_EQ(lowMesh->GetVertexUV(6).y, mFont->GetGlyph('b').bottomLeftUV.y - 7.0f / height);
}

TEST_F(UILabelTest, RebuildsInItsCurrentRectangle)
{
    UILabel* label = MakeLabel(0, 0, 100, 20);
    label->SetHorizontalAlignment(HorizontalAlignment::Right);
    label->SetText("ab");
    label->GenerateMesh();
    // Right-aligned, two characters take 16: they start at 100 - 16 = 84, and at 50 - 16 = 34 in
    // the narrower rectangle.
    EXPECT_EQ(label->GetCharPos(0), Vector2(84.0f, 0.0f));
    label->GetRectTransform()->SetSizeDelta(50, 20);
    // GenerateMesh() leaves a label that is not dirty as it is, so the new size is followed by an
    // explicit SetDirty().
    label->SetDirty();
    label->GenerateMesh();
    EXPECT_EQ(label->GetCharPos(0), Vector2(34.0f, 0.0f));
}

TEST_F(UILabelTest, VeryLongTextIsCutAtTheIndexLimit)
{
    UILabel* label = MakeLabel(0, 0, 100, 20);
    label->SetText(std::string(UILabel::kMaxCharacters + 5, 'a'));
    label->GenerateMesh();
    ASSERT_NE(label->GetMesh(), nullptr);
    // Only the mesh is cut, to four vertices for each of kMaxCharacters; the layout below keeps
    // the five extra characters.
    EXPECT_EQ(label->GetMesh()->GetSubmesh(0)->GetVertexCount(), 4u * UILabel::kMaxCharacters);
    EXPECT_EQ(label->GetTextLayout().GetChars().size(), UILabel::kMaxCharacters + 5);
}

TEST_F(UILabelTest, TypeRecords)
{
    EXPECT_EQ(UILabel::sTypeInfo.GetTypeId(), 21u);
    EXPECT_EQ(UITextBuffer::sTypeInfo.GetTypeId(), 27u);
    EXPECT_EQ(UITextInput::sTypeInfo.GetTypeId(), 28u);
    EXPECT_EQ(UITextInput::sTypeInfo.GetBaseType(), &UILabel::sTypeInfo);
    EXPECT_NE(UILabel::sTypeInfo.GetVariableByName("mFont"), nullptr);
    EXPECT_NE(UILabel::sTypeInfo.GetVariableByName("mText"), nullptr);
    UITextInput* made = static_cast<UITextInput*>(UITextInput::sTypeInfo.New());
    EXPECT_EQ(made->GetOwner(), nullptr);
    // The field drops a backquote from typed text, even with no owner and no focus.
    made->GetTextInput()->Insert('`');
    EXPECT_EQ(made->GetTextInput()->GetText(), "");
    delete made;
}

namespace
{
    // Joins the characters that the layout placed. Line breaks do not appear in the result, so
    // line counts are checked separately.
    std::string Placed(const UILabel* label)
    {
        std::string text;
        for(const TextLayout::CharInfo& info : label->GetTextLayout().GetChars())
        {
            text += info.glyph->character;
        }
        return text;
    }
}

TEST_F(UILabelTest, TextBufferShowsTheNewestLines)
{
    for(int i = 1; i <= 10; ++i)
    {
        // The modulo keeps each line to one character: "1" to "9", then "0". A joined result such
        // as "890" thus names three lines.
        gConsole.AddToScrollback(std::to_string(i % 10));
    }
    UITextBuffer* buffer = MakeLabel<UITextBuffer>(0, 0, 200, 100);
    buffer->SetMaxLineCount(3);
    struct Case { int offset; const char* shown; };
    // The offset skips the newest lines: 2 passes over "9" and "0" and shows "678". A negative
    // offset acts like 0.
    const Case cases[] = {
        { 0, "890" },
        { 2, "678" },
        { -4, "890" },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.offset);
        buffer->SetLineOffset(c.offset);
        buffer->SetDirty();
        buffer->GenerateMesh();
        EXPECT_EQ(Placed(buffer), c.shown);
        EXPECT_EQ(buffer->GetTextLayout().GetLineCount(), 3);
    }
    // Three lines: 10 + 2 * 11 = 32.
    EXPECT_FLOAT_EQ(buffer->CalculateHeight(), 32.0f);

    // A line that wraps into two leaves room for one more only.
    gConsole.AddToScrollback("abcd");
    gConsole.AddToScrollback("x");
    gConsole.AddToScrollback("y");
    buffer->SetLineOffset(0);
    // A width of 20 holds two characters of 8, so "abcd" breaks into "ab" and "cd". The three
    // newest entries are laid out oldest first until three lines are full, which leaves "y" out.
    buffer->GetRectTransform()->SetSizeDelta(20, 100);
    buffer->SetHorizontalOverflow(HorizontalOverflow::Wrap);
    buffer->SetDirty();
    buffer->GenerateMesh();
    EXPECT_EQ(Placed(buffer), "abcdx");
    EXPECT_EQ(buffer->GetTextLayout().GetLineCount(), 3);
}

TEST_F(UILabelTest, TextBufferFollowsTheScrollback)
{
    gConsole.AddToScrollback("a");
    UITextBuffer* buffer = MakeLabel<UITextBuffer>(0, 0, 200, 100);
    // Update() compares the buffer with the console and marks it dirty after a new line; with
    // nothing new it leaves the mesh valid.
    buffer->GetOwner()->Update(0.0f);
    buffer->GenerateMesh();
    EXPECT_FALSE(buffer->IsDirty());
    buffer->GetOwner()->Update(0.0f);
    EXPECT_FALSE(buffer->IsDirty());
    gConsole.AddToScrollback("b");
    buffer->GetOwner()->Update(0.0f);
    EXPECT_TRUE(buffer->IsDirty());
}

namespace
{
    class UITextInputTest : public UILabelTest
    {
    protected:
        void SetUp() override
        {
            UILabelTest::SetUp();
            // The field covers x 100 to 300 and y 100 to 120, so a click at (150, 110) hits it and
            // one at (10, 10) misses.
            mField = MakeLabel<UITextInput>(100, 100, 200, 20);
            Actor* caretActor = MakeChild("Caret", mField->GetOwner(), 0, 0, 2, 10);
            mCaret = caretActor->AddComponent<UIWidget>();
            mField->SetCaret(mCaret);
        }

        void TearDown() override
        {
            // The input manager is global; stopping here keeps a text input from staying
            // registered into the next test.
            gInputManager.StopTextInput();
            UILabelTest::TearDown();
        }

        void Frame(float deltaTime = 0.1f)
        {
            mField->GetOwner()->Update(deltaTime);
        }

        void ClickAt(int x, int y)
        {
            // The field is updated once, with the button down, so focus changes on the press. The
            // release is seen by the next Frame().
            Mouse(x, y, 1);
            Frame();
            Mouse(x, y, 0);
        }

        Vector2 CaretPosition() const
        {
            return mCaret->GetRectTransform()->GetAnchoredPosition();
        }

        UITextInput* mField = nullptr;
        UIWidget* mCaret = nullptr;
    };
}

TEST_F(UITextInputTest, ClickFocusesAndTypingShows)
{
    mField->SetText("ab");
    Frame();
    EXPECT_FALSE(mField->IsFocused());
    EXPECT_FALSE(mCaret->IsEnabled());

    ClickAt(150, 110);
    EXPECT_TRUE(mField->IsFocused());
    // Focusing registers the field's own TextInput, which starts with the label's text "ab".
    // Typing goes into that object and reaches the label in the next Frame().
    EXPECT_EQ(gInputManager.GetTextInput(), mField->GetTextInput());
    EXPECT_EQ(mField->GetTextInput()->GetText(), "ab");
    EXPECT_TRUE(mCaret->IsEnabled());

    gInputManager.GetTextInput()->Insert("c`d");
    Frame();
    EXPECT_EQ(mField->GetText(), "abcd");

    // A click elsewhere gives the text input up.
    ClickAt(10, 10);
    EXPECT_FALSE(mField->IsFocused());
    EXPECT_EQ(gInputManager.GetTextInput(), nullptr);
    EXPECT_FALSE(mCaret->IsEnabled());
}

TEST_F(UITextInputTest, CaretBlinks)
{
    mField->SetCaretBlinkInterval(0.5f);
    mField->Focus();
    // The caret flips whenever the summed time reaches 0.5: off at 0.5, on at 1.0, off at 1.5.
    // Steps of 0.25 add up exactly in binary, so no rounding can shift a flip.
    const bool expected[] = { true, false, false, true, true, false };
    for(bool enabled : expected)
    {
        Frame(0.25f);
        EXPECT_EQ(mCaret->IsEnabled(), enabled);
    }
    mField->Unfocus();
    EXPECT_FALSE(mCaret->IsEnabled());
    EXPECT_EQ(gInputManager.GetTextInput(), nullptr);

    // An interval of 0 switches blinking off, and the caret stays visible.
    mField->SetCaretBlinkInterval(0.0f);
    mField->Focus();
    for(int i = 0; i < 5; ++i)
    {
        Frame(0.3f);
        EXPECT_TRUE(mCaret->IsEnabled());
    }
}

TEST_F(UITextInputTest, CaretPosition)
{
    mField->Focus();
    gInputManager.GetTextInput()->Insert("abcd");
    // The first Frame() brings the typed text into the label and GenerateMesh() lays it out, so
    // the second places the caret by a current layout: after four characters, 4 * 8 = 32.
    Frame();
    mField->GenerateMesh();
    Frame();
    // The field's pivot is its bottom-left corner: positions carry over unchanged.
    EXPECT_EQ(CaretPosition(), Vector2(32.0f, 0.0f));
    mField->GetTextInput()->SetCursorPos(2);
    Frame();
    EXPECT_EQ(CaretPosition(), Vector2(16.0f, 0.0f));

    // With a centred pivot, half the rectangle is added.
    mField->GetRectTransform()->SetPivot(0.5f, 0.5f);
    mField->SetDirty();
    mField->GenerateMesh();
    Frame();
    // Layout positions count from the pivot, so the left edge is at -100 and the bottom at -10.
    // Adding half of 200 x 20 gives (16, 0), the same spot as before.
    EXPECT_EQ(CaretPosition(), Vector2(-100.0f + 16.0f + 100.0f, -10.0f + 10.0f));
}

TEST_F(UITextInputTest, AnotherOwnerTakesTheInput)
{
    mField->Focus();
    TextInput other;
    gInputManager.StartTextInput(&other);
    // The field learns of its loss when it is updated, not when the other input starts.
    Frame();
    EXPECT_FALSE(mField->IsFocused());
    EXPECT_FALSE(mCaret->IsEnabled());
    // Unfocusing now leaves the other owner's input alone.
    mField->Unfocus();
    EXPECT_EQ(gInputManager.GetTextInput(), &other);
}

TEST_F(UITextInputTest, NoFocusOnClickWhenSwitchedOff)
{
    // The switch covers both directions: a click inside does not focus, and a click outside does
    // not take away focus given by Focus().
    mField->SetFocusOnClick(false);
    ClickAt(150, 110);
    EXPECT_FALSE(mField->IsFocused());
    mField->Focus();
    ClickAt(10, 10);
    EXPECT_TRUE(mField->IsFocused());
}

TEST_F(UITextInputTest, ClearEmptiesBoth)
{
    mField->Focus();
    gInputManager.GetTextInput()->Insert("abc");
    Frame();
    // The text exists twice, in the label and in the TextInput. If the latter kept "abc", a
    // focused field would show it again in the next frame.
    mField->Clear();
    EXPECT_EQ(mField->GetText(), "");
    EXPECT_EQ(mField->GetTextInput()->GetText(), "");
}

TEST_F(UITextInputTest, DestroyedFieldGivesUpTheTextInput)
{
    mField->Focus();
    ASSERT_EQ(gInputManager.GetTextInput(), mField->GetTextInput());
    mField->GetOwner()->Destroy();
    // Destroy() is followed by the actual deletion here. After it the input manager must not keep
    // a pointer into the deleted field.
    gSceneManager.DeleteDestroyedActors();
    EXPECT_EQ(gInputManager.GetTextInput(), nullptr);
}

TEST_F(UITextInputTest, DisablingHidesTheCaret)
{
    mField->Focus();
    // Focus() and SetEnabled() act on the caret at once, with no Frame() in between.
    EXPECT_TRUE(mCaret->IsEnabled());
    mField->SetEnabled(false);
    EXPECT_FALSE(mCaret->IsEnabled());
}
