/*
 * Lays text out with a TextLayout and turns the characters into one mesh of textured quads, kept
 * until the label is dirty. SetFont and SetText only mark it dirty; the work waits for Render,
 * GetLineCount or a measuring call. Render and GetLineCount go through GenerateMesh, while
 * MeasureText runs the layout without building the mesh. GetCharPos reads whatever layout was made
 * last. The mesh belongs to the label.
 */
#include "UILabel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Font.h"
#include "Mesh.h"
#include "MeshDefinition.h"
#include "RectTransform.h"
#include "Submesh.h"
#include "Texture.h"

TYPEINFO_INIT(UILabel, UIWidget, 21);

void UILabel::InitTypeInfo()
{
    TYPEINFO_VAR(UILabel, VariableType::Asset, mFont);
    TYPEINFO_VAR(UILabel, VariableType::String, mText);
}

UILabel::UILabel(Actor* owner) :
    UIWidget(owner)
{
}

UILabel::UILabel(TypeInfoNewTag tag) :
    UIWidget(tag)
{
}

UILabel::~UILabel()
{
    delete mMesh;
}

void UILabel::SetFont(Font* font)
{
    mFont = font;
    if(font != nullptr)
    {
        mMaterial.SetShader(font->GetShader());
        mMaterial.SetTexture("uDiffuse", font->GetTexture());
        // Overwrites a colour given earlier through SetColor, so call SetColor after SetFont.
        mMaterial.SetColor("uColor", font->GetColor());
        mMaterial.SetColor("uReplaceColor", font->GetReplaceColor());
    }
    else
    {
        mMaterial.SetShader(nullptr);
        mMaterial.SetTexture("uDiffuse", nullptr);
    }
    SetDirty();
}

void UILabel::SetColor(const Color32& color)
{
    mColor = color;
    // The colour lives in the material, not in the vertices, so the mesh stays valid.
    mMaterial.SetColor("uColor", color);
}

void UILabel::SetText(const std::string& text)
{
    if(text == mText)
    {
        return;
    }
    mText = text;
    SetDirty();
}

void UILabel::PopulateTextLayout(TextLayout& layout)
{
    layout.AddLine(mText);
}

bool UILabel::NeedsLayout() const
{
    return mFont != nullptr && (mMesh == nullptr || mNeedMeshRegen);
}

// Both callers check NeedsLayout first, so mFont is not null here. The rectangle is returned so
// that GenerateMesh clips against the same one the text was laid out in.
Rect UILabel::LayOutText()
{
    const Rect rect = mRectTransform != nullptr ? mRectTransform->GetRect() : Rect();
    mTextLayout = TextLayout(rect, mFont, mHorizontalAlignment, mVerticalAlignment, mHorizontalOverflow, mVerticalOverflow);
    PopulateTextLayout(mTextLayout);
    return rect;
}

void UILabel::GenerateMesh()
{
    if(!NeedsLayout())
    {
        return;
    }
    // Deleted before the layout, so a text without characters leaves mMesh null and Render draws
    // nothing instead of the old text.
    delete mMesh;
    mMesh = nullptr;

    const Rect rect = LayOutText();

    const std::vector<TextLayout::CharInfo>& chars = mTextLayout.GetChars();
    if(chars.empty())
    {
        return;
    }
    // 16-bit indices reach this many quads; characters beyond them are not drawn.
    const size_t count = std::min(chars.size(), kMaxCharacters);

    // The clipping below divides by this, so 1 stands in when there is no texture or its height is
    // 0.
    const float bitmapHeight = mFont->GetTexture() != nullptr && mFont->GetTexture()->GetHeight() > 0
                                   ? static_cast<float>(mFont->GetTexture()->GetHeight())
                                   : 1.0f;
    const float rectTop = rect.y + rect.height;
    const float rectBottom = rect.y;

    float* positions = new float[count * 4 * 3];
    float* uvs = new float[count * 4 * 2];
    unsigned short* indices = new unsigned short[count * 6];
    for(size_t k = 0; k < count; ++k)
    {
        const Glyph& glyph = *chars[k].glyph;
        const Vector2& position = chars[k].position;
        const float left = position.x;
        const float right = position.x + static_cast<float>(glyph.width);
        float bottom = position.y;
        float top = position.y + static_cast<float>(glyph.height);
        float vTop = glyph.topLeftUV.y;
        float vBottom = glyph.bottomLeftUV.y;
        // Cuts glyphs at the top and bottom edges only. The texture coordinate moves with the
        // edge, so the glyph is cropped and not squeezed: with its top 4 above the rectangle and a
        // bitmap 64 high, vTop grows by 4 / 64 = 0.0625.
        if(mMask)
        {
            if(top > rectTop)
            {
                vTop += std::fabs((rectTop - top) / bitmapHeight);
                top = rectTop;
            }
            if(bottom < rectBottom)
            {
                vBottom -= std::fabs((rectBottom - bottom) / bitmapHeight);
                bottom = rectBottom;
            }
        }

        float* p = positions + k * 12;
        p[0] = left;  p[1] = top;    p[2] = 0.0f;
        p[3] = right; p[4] = top;    p[5] = 0.0f;
        p[6] = left;  p[7] = bottom; p[8] = 0.0f;
        p[9] = right; p[10] = bottom; p[11] = 0.0f;

        float* t = uvs + k * 8;
        t[0] = glyph.topLeftUV.x;     t[1] = vTop;
        t[2] = glyph.topRightUV.x;    t[3] = vTop;
        t[4] = glyph.bottomLeftUV.x;  t[5] = vBottom;
        t[6] = glyph.bottomRightUV.x; t[7] = vBottom;

        // The corners run top-left, top-right, bottom-left, bottom-right. Character 2 starts at
        // vertex 8 and gets the triangles 8, 9, 10 and 9, 10, 11.
        const unsigned short first = static_cast<unsigned short>(k * 4);
        unsigned short* i = indices + k * 6;
        i[0] = first;
        i[1] = static_cast<unsigned short>(first + 1);
        i[2] = static_cast<unsigned short>(first + 2);
        i[3] = static_cast<unsigned short>(first + 1);
        i[4] = static_cast<unsigned short>(first + 2);
        i[5] = static_cast<unsigned short>(first + 3);
    }

    MeshDefinition definition(MeshUsage::Static, static_cast<unsigned int>(count * 4));
    definition.vertexDefinition.layout = VertexDefinition::Layout::Packed;
    definition.AddVertexData(VertexAttribute::Position, positions);
    definition.AddVertexData(VertexAttribute::UV1, uvs);
    definition.SetIndexData(static_cast<unsigned int>(count * 6), indices);
    mMesh = new Mesh();
    Submesh* submesh = mMesh->AddSubmesh(definition);
    submesh->SetRenderMode(RenderMode::Triangles);
    mNeedMeshRegen = false;
}

void UILabel::Render()
{
    GenerateMesh();
    if(mMesh != nullptr && mRectTransform != nullptr)
    {
        // The vertices are in the rectangle's local units, so moving the label needs a new matrix
        // but no new mesh.
        mMaterial.Activate(mRectTransform->GetLocalToWorldMatrix());
        mMesh->Render();
    }
}

int UILabel::GetLineCount()
{
    GenerateMesh();
    return mTextLayout.GetLineCount();
}

Vector2 UILabel::MeasureText()
{
    // Measuring needs the layout only: the label is left dirty, so the mesh is built once,
    // when it is next drawn.
    if(NeedsLayout())
    {
        LayOutText();
    }
    const std::vector<TextLayout::CharInfo>& chars = mTextLayout.GetChars();
    Vector2 size;
    if(!chars.empty())
    {
        Vector2 min(std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
        // It has to be lowest(), as min() is the smallest positive float and would beat negative
        // positions.
        Vector2 max(std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest());
        // Finds the box around all glyphs: characters at x 10 and 18, 8 and 6 wide, span 10 to 24,
        // a width of 14.
        for(const TextLayout::CharInfo& info : chars)
        {
            min.x = std::min(min.x, info.position.x);
            max.x = std::max(max.x, info.position.x + static_cast<float>(info.glyph->width));
            min.y = std::min(min.y, info.position.y);
            max.y = std::max(max.y, info.position.y + static_cast<float>(info.glyph->height));
        }
        size = Vector2(std::fabs(max.x - min.x), std::fabs(max.y - min.y));
    }
    SetDirty();
    return size;
}

// Measures anew on each call, as GetTextHeight does; a caller that wants both sizes saves a layout
// by using MeasureText.
float UILabel::GetTextWidth()
{
    return MeasureText().x;
}

float UILabel::GetTextHeight()
{
    return MeasureText().y;
}

void UILabel::FitRectTransformToText()
{
    // The text is measured in the old rectangle. MeasureText leaves the label dirty, so the next
    // draw lays it out again in the new one.
    const Vector2 size = MeasureText();
    if(mRectTransform != nullptr)
    {
        mRectTransform->SetSizeDelta(size.x, size.y);
    }
}

Vector2 UILabel::GetCharPos(int index) const
{
    // Starts no layout itself: after SetText the positions are still the old ones until the label
    // is drawn or measured. A null entry gives zero, which looks the same as a character at the
    // origin.
    const TextLayout::CharInfo* info = mTextLayout.GetChar(index);
    return info != nullptr ? info->position : Vector2::Zero;
}
