/*
 * Stacks captions as full-width bars along the bottom of the window and takes them away oldest
 * first. The constructor maps speakers to fonts from a table; AddCaption picks the font, takes a
 * bar from the pool or builds one, and RefreshLayout stacks the bars upward from the height
 * FindFloor works out. AdvanceCaption removes a bar at once or starts a timer that OnUpdate counts
 * down. A removed bar is switched off and goes back to the pool, so a bar is either in the shown
 * list or in the pool.
 */
#include "CaptionsOverlay.h"

#include <memory>
#include <utility>
#include <vector>

#include "AssetManager.h"
#include "Corvel.h"
#include "Config.h"
#include "Font.h"
#include "IniParser.h"
#include "Preferences.h"
#include "RQ3UI.h"
#include "RectTransform.h"
#include "SaveManager.h"
#include "Scene.h"
#include "TextAsset.h"
#include "Texture.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UIUtil.h"

// -1 means not read yet; CaptionsEnabled turns it into 0 or 1. Being static, the answer is shared
// by all overlays and outlives them.
int CaptionsOverlay::sCaptionsEnabled = -1;

namespace
{
    // Replaces every run of the pattern by one space, left to right, going on after each.
    std::string Collapse(const std::string& text, const std::string& pattern)
    {
        std::string result;
        size_t i = 0;
        while(i < text.size())
        {
            // The pattern must not be empty: it would match everywhere without moving i, and the
            // loop would not end. Near the end of the text compare sees only what is left, so a
            // tail shorter than the pattern is copied as it is.
            if(text.compare(i, pattern.size(), pattern) == 0)
            {
                result += ' ';
                i += pattern.size();
            }
            else
            {
                result += text[i++];
            }
        }
        return result;
    }
}

CaptionsOverlay::CaptionsOverlay() : Actor("CaptionsOverlay", TransformType::RectTransform)
{
    UI::AddCanvas(this, 16, Color32::Clear);

    // The table is owned here and freed when the constructor ends, while the fonts are asked for
    // with global scope because the map keeps bare pointers to them. Without the table there is no
    // font at all, and AddCaption then drops every caption.
    std::unique_ptr<TextAsset> text(gAssetManager.LoadText("FONTCOLOR.TXT", AssetScope::Manual));
    if(text != nullptr && text->GetText() != nullptr)
    {
        IniParser parser(text->GetText(), text->GetTextLength());
        parser.ParseAll();
        const IniSection section = parser.GetSection("FONTCOLORS");
        for(const IniLine& line : section.lines)
        {
            for(const IniKeyValue& entry : line.entries)
            {
                Font* font = gAssetManager.LoadFont("F_" + entry.value, AssetScope::Global);
                if(StringUtil::EqualsIgnoreCase(entry.key, "NOTLISTED"))
                {
                    mDefaultFont = font;
                }
                else
                {
                    // Names match without regard to case, so a speaker listed twice keeps the last
                    // font.
                    mFontsBySpeaker[entry.key] = font;
                }
            }
        }
    }
}

CaptionsOverlay::~CaptionsOverlay()
{
    gRQ3UI.NotifyActorDestruct(this);
}

bool CaptionsOverlay::CaptionsEnabled()
{
    if(sCaptionsEnabled < 0)
    {
        Config* prefs = gSaveManager.GetPrefs();
        // With no preferences the answer is cached as off, and stays so until it is set or the
        // cache is reset.
        sCaptionsEnabled = prefs != nullptr && prefs->Get(Preferences::kCaptions) ? 1 : 0;
    }
    return sCaptionsEnabled == 1;
}

void CaptionsOverlay::SetCaptionsEnabled(bool enabled)
{
    // The cache changes even when there are no preferences to write to, so the choice still holds
    // until the cache is reset.
    sCaptionsEnabled = enabled ? 1 : 0;
    if(Config* prefs = gSaveManager.GetPrefs())
    {
        prefs->Set(Preferences::kCaptions, enabled);
    }
}

Font* CaptionsOverlay::GetFontForSpeaker(const std::string& speaker) const
{
    // A speaker given as UNKNOWN is looked up under the scene's ego name; AddCaption still stores
    // the speaker as it was given.
    const std::string& name = StringUtil::EqualsIgnoreCase(speaker, "UNKNOWN") ? Scene::GetEgoName() : speaker;
    auto it = mFontsBySpeaker.find(name);
    // A listed speaker whose font did not load falls back too.
    if(it != mFontsBySpeaker.end() && it->second != nullptr)
    {
        return it->second;
    }
    return mDefaultFont;
}

std::string CaptionsOverlay::CleanCaptionText(const std::string& caption)
{
    // The order decides what long runs leave. Four spaces become two, then one; five become three
    // (one for the triple, two left over), then two.
    return Collapse(Collapse(caption, "   "), "  ");
}

void CaptionsOverlay::AddCaption(const std::string& caption, const std::string& speaker)
{
    if(!CaptionsEnabled())
    {
        return;
    }
    // Without a font the bar has no height and the text no glyphs: nothing to show.
    Font* font = GetFontForSpeaker(speaker);
    if(font == nullptr || font->GetGlyphHeight() <= 0)
    {
        return;
    }

    Caption entry;
    if(!mCaptionPool.empty())
    {
        // A pooled bar keeps its parent, texture, alignment and anchors, so only the font, text,
        // speaker and height are set again below.
        entry = mCaptionPool.back();
        mCaptionPool.pop_back();
    }
    else
    {
        entry.actor = new Actor("Caption", TransformType::RectTransform);
        entry.actor->GetTransform()->SetParent(GetTransform());
        entry.background = entry.actor->AddComponent<UIImage>();
        entry.background->SetTexture(&Texture::Black, false);
        entry.label = entry.actor->AddComponent<UILabel>();
        entry.label->SetHorizontalAlignment(HorizontalAlignment::Center);
        entry.label->SetVerticalAlignment(VerticalAlignment::Bottom);
        entry.label->SetHorizontalOverflow(HorizontalOverflow::Wrap);
        RectTransform* rect = static_cast<RectTransform*>(entry.actor->GetTransform());
        // Anchored to both bottom corners with no extra width, the bar spans the window at any
        // size. The pivot on its lower edge makes the anchored y the height of that edge, which
        // RefreshLayout relies on when it adds up heights.
        rect->SetAnchorMin(Vector2(0.0f, 0.0f));
        rect->SetAnchorMax(Vector2(1.0f, 0.0f));
        rect->SetPivot(0.5f, 0.0f);
        rect->SetSizeDelta(0.0f, 0.0f);
        rect->SetAnchoredPosition(0.0f, 0.0f);
    }
    entry.actor->SetActive(true);

    entry.label->SetFont(font);
    entry.label->SetText(CleanCaptionText(caption));
    entry.speaker = speaker;
    RectTransform* rect = static_cast<RectTransform*>(entry.actor->GetTransform());
    // Font and text must be set before this, since the line count depends on them. Glyphs 16 high
    // and a text of two lines give a bar 32 high.
    rect->SetSizeDeltaY(static_cast<float>(font->GetGlyphHeight() * entry.label->GetLineCount()));

    mCaptions.push_back(entry);
    RefreshLayout();
}

float CaptionsOverlay::FindFloor()
{
    Corvel* computer = gRQ3UI.GetExistingCorvel();
    if(mCaptions.empty() || computer == nullptr || !computer->IsActive())
    {
        return 0.0f;
    }
    // Caption heights are in the overlay's local units while the button rectangles come in world
    // coordinates, so the buttons are brought into local space before the two are compared.
    RectTransform* own = static_cast<RectTransform*>(GetTransform());
    const Rect window = own->GetWorldRect(false);
    const Matrix4& toLocal = own->GetWorldToLocalMatrix();
    auto localY = [&toLocal](float x, float y) { return toLocal.TransformPoint(Vector3(x, y, 0.0f)).y; };
    const float bottom = localY(window.x, window.y);

    // The computer's buttons near the bottom of the window, as bands of height above it. Wide
    // ones are click catchers behind its screens, not buttons.
    std::vector<std::pair<float, float>> bands;
    std::vector<UIButton*> buttons;
    computer->GetComponents<UIButton>(buttons, true);
    for(UIButton* button : buttons)
    {
        RectTransform* rect = button->GetRectTransform();
        if(rect == nullptr || !button->IsActiveAndEnabled() || !button->GetReceivesInput())
        {
            continue;
        }
        const Rect r = rect->GetWorldRect(false);
        // In a window 1024 by 768 with its bottom at 0, this passes over buttons wider than 512
        // and those whose lower edge is above 192, as well as ones with no area.
        if(r.width <= 0.0f || r.height <= 0.0f || r.width > window.width / 2.0f || r.y > window.y + window.height / 4.0f)
        {
            continue;
        }
        bands.emplace_back(localY(r.x, r.y) - bottom, localY(r.x, r.y + r.height) - bottom);
    }

    float height = 0.0f;
    for(const Caption& caption : mCaptions)
    {
        height += static_cast<RectTransform*>(caption.actor->GetTransform())->GetSizeDelta().y;
    }
    // Raised over each button the stack would cover, until it covers none.
    float floor = 0.0f;
    // With a stack 30 high and bands from 10 to 40 and 45 to 75, the first band lifts the floor to
    // 40; the stack then reaches 70 and meets the second, which lifts it to 75. The next pass
    // changes nothing. Each lift goes to a band's top above the present floor, so the floor only
    // rises and the loop ends whatever order the bands come in. Merely touching a band does not
    // count as covering it.
    for(bool raised = true; raised;)
    {
        raised = false;
        for(const auto& band : bands)
        {
            if(band.first < floor + height && band.second > floor)
            {
                floor = band.second;
                raised = true;
            }
        }
    }
    return floor;
}

void CaptionsOverlay::RefreshLayout()
{
    // Kept so that OnUpdate can tell when the floor has moved since the last layout.
    mFloor = FindFloor();
    float y = mFloor;
    // Runs from newest to oldest, each bar standing on the one before. On a floor of 0, heights of
    // 16, 32 and 16 put the bars at 0, 16 and 48.
    for(auto it = mCaptions.rbegin(); it != mCaptions.rend(); ++it)
    {
        RectTransform* rect = static_cast<RectTransform*>(it->actor->GetTransform());
        rect->SetAnchoredPosition(0.0f, y);
        y += rect->GetSizeDelta().y;
    }
}

void CaptionsOverlay::RemoveOldestCaption()
{
    if(mCaptions.empty())
    {
        return;
    }
    // Copied before the erase, after which a reference to the front would mean the next caption.
    // The timer is left alone here: AdvanceCaption clears it, and OnUpdate calls this once it has
    // run out.
    Caption oldest = mCaptions.front();
    mCaptions.erase(mCaptions.begin());
    oldest.actor->SetActive(false);
    mCaptionPool.push_back(oldest);
    RefreshLayout();
}

void CaptionsOverlay::AdvanceCaption(float delay)
{
    if(!CaptionsEnabled())
    {
        return;
    }
    // One timer can hold only one pending removal. If a caption ended with a delay of 2 and the
    // next ends half a second later with a delay of 1, the first goes now and the second one
    // second from now.
    if(mRemoveTimer > 0.0f)
    {
        RemoveOldestCaption();
        mRemoveTimer = 0.0f;
    }
    // The removal just above may have taken the last caption, and then there is nothing left to
    // time.
    if(mCaptions.empty())
    {
        return;
    }
    if(delay > 0.0f)
    {
        mRemoveTimer = delay;
    }
    else
    {
        RemoveOldestCaption();
    }
}

void CaptionsOverlay::HideAll()
{
    // The preference is not asked, so bars shown before captions were switched off go too. No
    // layout is needed with none left; the next AddCaption works out the floor again.
    while(!mCaptions.empty())
    {
        Caption newest = mCaptions.back();
        mCaptions.pop_back();
        newest.actor->SetActive(false);
        mCaptionPool.push_back(newest);
    }
    mRemoveTimer = 0.0f;
}

void CaptionsOverlay::OnUpdate(float deltaTime)
{
    // The computer opens, closes and changes screens under a caption that stays.
    if(!mCaptions.empty() && FindFloor() != mFloor)
    {
        RefreshLayout();
    }
    if(mRemoveTimer > 0.0f)
    {
        mRemoveTimer -= deltaTime;
        // The timer may end a little below zero, which counts as nothing pending, since both tests
        // for a pending removal ask for more than zero.
        if(mRemoveTimer <= 0.0f)
        {
            RemoveOldestCaption();
        }
    }
}
