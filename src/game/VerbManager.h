#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include "StringUtil.h"

class Cursor;
class Texture;

// Which table of the verb manager a name belongs to.
enum class VerbType : int32_t
{
    Verb = 0,
    InventoryItem = 1,
    Topic = 2
};

// The faces of a verb, inventory-item or topic button and the cursor that stands for it.
// The pointers belong to the asset caches.
struct VerbIcon
{
    Texture* mUpTexture = nullptr;
    Texture* mDownTexture = nullptr;
    Texture* mHoverTexture = nullptr;
    Texture* mDisableTexture = nullptr;
    Cursor* mCursor = nullptr;

    // Width of the first texture present (up, down, hover, disable); 0 without textures.
    float GetWidth() const;
};

// Every verb, inventory item and topic that can show on the verb bar, with its icon,
// read once from "VERBS.TXT".
class VerbManager
{
public:
    VerbManager();

    void Init();

    // The default icon ("QUESTION") when the table lacks the name.
    const VerbIcon& GetVerbIcon(const std::string& name) const;
    const VerbIcon& GetInventoryIcon(const std::string& name) const;
    const VerbIcon& GetTopicIcon(const std::string& name) const;

    bool IsVerb(const std::string& name) const { return mVerbIcons.count(name) > 0; }
    bool IsInventoryItem(const std::string& name) const { return mInventoryIcons.count(name) > 0; }
    bool IsTopic(const std::string& name) const { return mTopicIcons.count(name) > 0; }

private:
    using IconMap = std::unordered_map<std::string, VerbIcon, StringUtil::CaseInsensitiveHash,
                                       StringUtil::CaseInsensitiveCompare>;

    VerbIcon mDefaultIcon;
    IconMap mInventoryIcons;
    IconMap mVerbIcons;
    IconMap mTopicIcons;

    const VerbIcon& Find(const IconMap& map, const std::string& name) const;
};

extern VerbManager gVerbManager;
