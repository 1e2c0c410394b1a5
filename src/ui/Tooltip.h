#pragma once
#include <cstdint>
#include <string>

#include "Actor.h"
#include "Color32.h"
#include "Vector4.h"

class Font;
class RectTransform;
class UILabel;
class UIWidget;

// What "DEFAULT.TIP" sets; missing keys keep these defaults.
struct TooltipSettings
{
    std::string fontName;
    std::string debugFontName;
    float showDelay = 0.6f;
    float quickShowDelay = 0.2f;
    Color32 backgroundColor = Color32::Black;
    Color32 borderColor = Color32::Black;
    // Left, top, right and bottom margins around the text.
    Vector4 textBorder = Vector4(0.0f, 0.0f, 0.0f, 0.0f);

    // Reads the first section of the INI text; unknown keys are ignored.
    void Parse(const uint8_t* data, uint32_t length);
};

// The one pop-up that shows a localized text near the mouse once the pointer has rested on
// a widget for a moment. Built on first use and kept for the whole run.
class Tooltip : public Actor
{
public:
    static Tooltip* Get();
    // Forgets the widget when it owns the tooltip; called by widgets as they are destroyed.
    static void NotifyWidgetDestruct(UIWidget* widget);

    ~Tooltip() override;

    // Prepares the box for the text and starts the show delay.
    void Show(const std::string& text, UIWidget* widget, bool useDebugFont);
    void Hide();

    bool IsShown() const;
    UIWidget* GetWidget() const { return mWidget; }
    RectTransform* GetBox() const { return mBox; }
    UILabel* GetLabel() const { return mLabel; }
    float GetShowDelay() const { return mShowDelay; }
    float GetQuickShowDelay() const { return mQuickShowDelay; }
    const Vector4& GetTextBorder() const { return mTextBorder; }

protected:
    void OnUpdate(float deltaTime) override;

private:
    Tooltip();
    // Near the pointer, where the box covers no other control of the widget's canvas when
    // there is such a place on screen.
    void PlaceBox();

    static Tooltip* sInstance;

    RectTransform* mBox = nullptr;
    UILabel* mLabel = nullptr;
    Font* mFont = nullptr;
    Font* mDebugFont = nullptr;
    float mShowDelay = 0.6f;
    float mQuickShowDelay = 0.2f;
    Vector4 mTextBorder = Vector4(0.0f, 0.0f, 0.0f, 0.0f);
    float mShowTimer = 0.0f;
    // Long enough that the first tooltip waits the full delay.
    float mHiddenTime = 1.0f;
    UIWidget* mWidget = nullptr;
};
