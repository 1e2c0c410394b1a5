#pragma once
#include <string>

#include "Color32.h"
#include "Material.h"
#include "TextLayout.h"
#include "UIWidget.h"
#include "Vector2.h"

class Font;
class Mesh;

// Shows text: lays it out in the rectangle with a bitmap font and draws one textured quad
// per character, rebuilding the mesh only after something changed.
class UILabel : public UIWidget
{
    TYPEINFO_SUB(UILabel, UIWidget);
public:
    // At most this many characters are drawn (16-bit indices).
    static constexpr size_t kMaxCharacters = 16384;

    explicit UILabel(Actor* owner);
    // For the type record's factory: no actor.
    explicit UILabel(TypeInfoNewTag tag);
    ~UILabel() override;

    void SetFont(Font* font);
    Font* GetFont() const { return mFont; }
    void SetColor(const Color32& color);
    const Color32& GetColor() const { return mColor; }
    // Marks the label dirty only when the text changes.
    void SetText(const std::string& text);
    const std::string& GetText() const { return mText; }

    // Plain setters: the change shows at the next rebuild.
    void SetHorizontalAlignment(HorizontalAlignment alignment) { mHorizontalAlignment = alignment; }
    void SetVerticalAlignment(VerticalAlignment alignment) { mVerticalAlignment = alignment; }
    void SetHorizontalOverflow(HorizontalOverflow overflow) { mHorizontalOverflow = overflow; }
    void SetVerticalOverflow(VerticalOverflow overflow) { mVerticalOverflow = overflow; }
    void SetMask(bool mask) { mMask = mask; }

    void SetDirty() override { mNeedMeshRegen = true; }
    bool IsDirty() const { return mNeedMeshRegen; }
    virtual void PopulateTextLayout(TextLayout& layout);

    void Render() override;

    int GetLineCount();
    // Extent of the placed characters (0 without any); both leave the label dirty.
    float GetTextWidth();
    float GetTextHeight();
    void FitRectTransformToText();
    // The index-th placed character of the current layout; zero when there is none.
    Vector2 GetCharPos(int index) const;

    const TextLayout& GetTextLayout() const { return mTextLayout; }
    Mesh* GetMesh() const { return mMesh; }
    Material& GetMaterial() { return mMaterial; }

    // Rebuilds the layout and the mesh when needed.
    void GenerateMesh();

protected:
    Font* mFont = nullptr;
    HorizontalAlignment mHorizontalAlignment = HorizontalAlignment::Left;
    VerticalAlignment mVerticalAlignment = VerticalAlignment::Bottom;
    HorizontalOverflow mHorizontalOverflow = HorizontalOverflow::Overflow;
    VerticalOverflow mVerticalOverflow = VerticalOverflow::Overflow;
    bool mMask = false;
    std::string mText;
    TextLayout mTextLayout;
    Color32 mColor = Color32::White;
    Material mMaterial;
    Mesh* mMesh = nullptr;
    bool mNeedMeshRegen = false;

private:
    // The layout is out of date (or was never made) and a font is set.
    bool NeedsLayout() const;
    // Lays the text out in the rectangle; returns the rectangle.
    Rect LayOutText();
    // Width and height of the placed characters (0 without any); leaves the label dirty.
    Vector2 MeasureText();
};
