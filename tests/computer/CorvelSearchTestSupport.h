#pragma once
#include <string>
#include <vector>

#include "Actor.h"
#include "CorvelSearch.h"
#include "CorvelTestSupport.h"
#include "Layer.h"
#include "LayerManager.h"
#include "RectTransform.h"
#include "UILabel.h"
#include "UIWidget.h"

// The page fonts of the web search: fixed-advance, every glyph 6 wide; characters the font
// lacks (the comma among them) take its default character, so they are 6 wide too.
struct SearchTestFont
{
    const char* name;
    int glyphHeight;
    Color32 ink;
};

inline const std::vector<SearchTestFont>& SearchTestFonts()
{
    static const std::vector<SearchTestFont> fonts = {
        { "F_TIMES", 10, Color32(255, 255, 255) },
        { "F_TIMES_2", 14, Color32(255, 255, 255) },
        { "F_TIMES_B", 10, Color32(255, 255, 0) },
        { "F_TIMES_B_2", 14, Color32(255, 255, 0) },
        { "F_TIMES_I", 10, Color32(0, 255, 255) },
        { "F_TIMES_L", 10, Color32(0, 0, 255) },
    };
    return fonts;
}

constexpr int kSearchGlyphWidth = 6;

// The page fonts, bullet, rule, picture and background textures of the search screen.
inline void WriteSearchAssets(const TestGameFolder& folder)
{
    const std::string characters = kCorvelFontCharacters + "\x9d";
    for(const SearchTestFont& font : SearchTestFonts())
    {
        FontBitmap bitmap = MakeMonoFontBitmap(static_cast<int>(characters.size()), kSearchGlyphWidth, font.glyphHeight);
        bitmap.ink = font.ink;
        const std::vector<uint8_t> bmp = WriteFontBitmap(bitmap);
        folder.Dir().Write(std::string("Assets/") + font.name + ".BMP", bmp.data(), bmp.size());
        folder.Write(std::string("Assets/") + font.name + ".FON", WriteFontText({ { "font", characters } }));
    }
    const struct { const char* name; uint32_t width; uint32_t height; Color32 color; } textures[] = {
        { "CORVELBULLET.BMP", 8, 8, Color32(0, 255, 0) },
        { "HORIZONTALRULE.BMP", 4, 3, Color32(160, 0, 255) },
        { "PICTURE.BMP", 40, 30, Color32(255, 128, 0) },
        { "S_BKGND.BMP", 640, 480, Color32(20, 40, 60) },
    };
    for(const auto& texture : textures)
    {
        const std::vector<uint8_t> bmp = SolidBmp(texture.width, texture.height, texture.color);
        folder.Dir().Write(std::string("Assets/") + texture.name, bmp.data(), bmp.size());
    }
}

// The search screen under a desk actor on its own canvas, with fonts, bullet, rule and
// picture textures; pages and tables are written by each test before the screen is built.
class CorvelSearchTest : public CorvelTest
{
protected:
    void WriteExtraAssets() override
    {
        WriteSearchAssets(mFolder);
    }

    // A page or table for the screen; the asset manager finds it when it is first loaded.
    void WriteAsset(const std::string& name, const std::string& text) { mFolder.Write("Assets/" + name, text); }

    // The desk and the screen; call after SetUp.
    void BuildScreen()
    {
        mDesk = new Actor("Desk", TransformType::RectTransform);
        mDesk->AddComponent<UICanvas>(0);
        mSearch.Init(mDesk);
    }

    // The page's text labels, in creation order.
    std::vector<UILabel*> PageLabels() const
    {
        std::vector<UILabel*> labels;
        for(UIWidget* widget : mSearch.GetWebPageWidgets())
        {
            if(widget->GetOwner()->GetName() == "PageText" && dynamic_cast<UILabel*>(widget) != nullptr)
            {
                labels.push_back(static_cast<UILabel*>(widget));
            }
        }
        return labels;
    }

    std::vector<UIWidget*> Named(const std::string& name) const
    {
        std::vector<UIWidget*> found;
        for(UIWidget* widget : mSearch.GetWebPageWidgets())
        {
            if(widget->GetOwner()->GetName() == name)
            {
                found.push_back(widget);
            }
        }
        return found;
    }

    static Vector2 Position(UIWidget* widget) { return widget->GetRectTransform()->GetAnchoredPosition(); }
    static Vector2 Size(UIWidget* widget) { return widget->GetRectTransform()->GetSizeDelta(); }

    Actor* mDesk = nullptr;
    CorvelSearch mSearch;
};
