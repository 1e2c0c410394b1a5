/*
 * Fills three name-to-icon tables from the section VERBS and answers lookups from them. Init has
 * to run before the lookups find anything; it collects the textures and the cursor of a line into
 * one icon, and the type option, wherever it stands on the line, picks the table that receives it.
 * The three getters share Find, which falls back to the default icon, so a caller gets a reference
 * in every case.
 */
#include "VerbManager.h"

#include <memory>

#include "AssetManager.h"
#include "IniParser.h"
#include "ReportManager.h"
#include "TextAsset.h"
#include "Texture.h"

VerbManager gVerbManager;

float VerbIcon::GetWidth() const
{
    for(Texture* texture : { mUpTexture, mDownTexture, mHoverTexture, mDisableTexture })
    {
        if(texture != nullptr)
        {
            return static_cast<float>(texture->GetWidth());
        }
    }
    return 0.0f;
}

VerbManager::VerbManager()
{
    for(IconMap* map : { &mInventoryIcons, &mVerbIcons, &mTopicIcons })
    {
        map->max_load_factor(1.0f);
    }
}

void VerbManager::Init()
{
    // The unique_ptr frees the text on every way out. Names and icons are copied into the tables,
    // so nothing kept refers to it.
    std::unique_ptr<TextAsset> text(gAssetManager.LoadText("VERBS.TXT", AssetScope::Manual));
    if(text == nullptr)
    {
        // Every name then answers the empty default icon; the game still runs without icons.
        gReportManager.Log("Error", "VERBS.TXT could not be loaded: the verb bar has no icons.");
        return;
    }

    IniParser parser(text->GetText(), text->GetTextLength());
    parser.ParseAll();
    IniSection section = parser.GetSection("VERBS");
    for(const IniLine& line : section.lines)
    {
        if(line.entries.size() < 2)
        {
            continue;
        }
        VerbIcon icon;
        // A line without a type, or with one not known below, describes a verb.
        IconMap* target = &mVerbIcons;
        for(size_t i = 1; i < line.entries.size(); ++i)
        {
            const IniKeyValue& pair = line.entries[i];
            if(StringUtil::EqualsIgnoreCase(pair.key, "up"))
            {
                icon.mUpTexture = gAssetManager.LoadTextureAsync(pair.value, AssetScope::Global);
            }
            else if(StringUtil::EqualsIgnoreCase(pair.key, "down"))
            {
                icon.mDownTexture = gAssetManager.LoadTextureAsync(pair.value, AssetScope::Global);
            }
            else if(StringUtil::EqualsIgnoreCase(pair.key, "hover"))
            {
                icon.mHoverTexture = gAssetManager.LoadTextureAsync(pair.value, AssetScope::Global);
            }
            else if(StringUtil::EqualsIgnoreCase(pair.key, "disable"))
            {
                icon.mDisableTexture = gAssetManager.LoadTextureAsync(pair.value, AssetScope::Global);
            }
            else if(StringUtil::EqualsIgnoreCase(pair.key, "cursor"))
            {
                icon.mCursor = gAssetManager.LoadCursorAsync(pair.value, AssetScope::Global);
            }
            else if(StringUtil::EqualsIgnoreCase(pair.key, "type"))
            {
                if(StringUtil::EqualsIgnoreCase(pair.value, "inventory"))
                {
                    target = &mInventoryIcons;
                }
                else if(StringUtil::EqualsIgnoreCase(pair.value, "topic") ||
                        StringUtil::EqualsIgnoreCase(pair.value, "RecurringTopic"))
                {
                    target = &mTopicIcons;
                }
            }
        }
        // A line that brought neither a texture nor a cursor is left out, so IsVerb and its like
        // answer false for the name and the getters give the default icon.
        if(icon.mUpTexture == nullptr && icon.mDownTexture == nullptr && icon.mHoverTexture == nullptr &&
           icon.mDisableTexture == nullptr && icon.mCursor == nullptr)
        {
            continue;
        }
        const std::string& name = line.entries[0].key;
        // The default is a copy, taken whichever table the line belongs to, and the line still
        // goes into that table. Until such a line is read, the default has no textures and a width
        // of 0.
        if(StringUtil::EqualsIgnoreCase(name, "QUESTION"))
        {
            mDefaultIcon = icon;
        }
        // emplace keeps the first icon of a name within a table. The same name may stand in
        // several tables at once, each with its own icon.
        target->emplace(name, icon);
    }
}

const VerbIcon& VerbManager::Find(const IconMap& map, const std::string& name) const
{
    auto it = map.find(name);
    return it != map.end() ? it->second : mDefaultIcon;
}

const VerbIcon& VerbManager::GetVerbIcon(const std::string& name) const
{
    return Find(mVerbIcons, name);
}

const VerbIcon& VerbManager::GetInventoryIcon(const std::string& name) const
{
    return Find(mInventoryIcons, name);
}

const VerbIcon& VerbManager::GetTopicIcon(const std::string& name) const
{
    return Find(mTopicIcons, name);
}
