// The computer's search from fuzzed text; the first byte picks what the rest is: the table of
// search terms ("CVLSEARCH.TXT"), the dialogue triggers of its pages ("CORVELDIALOG.TXT"), or
// a page the History menu names by its title, read through the asset manager as a page of a
// loaded game's history is. A table read twice holds what it held after the first reading;
// a page's name is its title, else its file name in lower case.
#include <cstdint>
#include <memory>
#include <string>

#include "AssetManager.h"
#include "CorvelSearch.h"
#include "FuzzGameFolder.h"
#include "HtmlParser.h"
#include "TextAsset.h"

namespace
{
    bool SameTriggers(const CorvelSearch::TriggerMap& a, const CorvelSearch::TriggerMap& b)
    {
        if(a.size() != b.size())
        {
            return false;
        }
        for(const auto& [page, trigger] : a)
        {
            auto found = b.find(page);
            if(found == b.end() || found->second.dialogueId != trigger.dialogueId || found->second.doneFlag != trigger.doneFlag ||
               found->second.minLSRStep != trigger.minLSRStep || found->second.maxLSRStep != trigger.maxLSRStep ||
               found->second.requiredFlags != trigger.requiredFlags)
            {
                return false;
            }
        }
        return true;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& assets = FuzzAssetsFolder();
    if(assets.empty() || size < 1 || size > UINT32_MAX)
    {
        return 0;
    }
    const uint8_t* text = data + 1;
    const unsigned int length = static_cast<unsigned int>(size - 1);
    CorvelSearch search;
    switch(data[0] % 3)
    {
    case 0:
    {
        search.ParseSearchTerms(text, length);
        const CorvelSearch::StringMap once = search.GetSearchTerms();
        search.ParseSearchTerms(text, length);
        if(search.GetSearchTerms() != once)
        {
            __builtin_trap();
        }
        break;
    }
    case 1:
    {
        search.ParseDialogueTriggers(text, length);
        const CorvelSearch::TriggerMap once = search.GetDialogueTriggers();
        search.ParseDialogueTriggers(text, length);
        if(!SameTriggers(search.GetDialogueTriggers(), once))
        {
            __builtin_trap();
        }
        break;
    }
    default:
    {
        if(!WriteFuzzAsset(assets, "FUZZ.HTML", text, length))
        {
            return 0;
        }
        const std::string title = search.GetPageTitle("FUZZ.HTML");
        // The page as the asset manager hands it out (a loose file's text ends in a NUL it counts).
        HtmlElement root;
        std::unique_ptr<TextAsset> page(gAssetManager.LoadText("FUZZ.HTML", AssetScope::Manual));
        ParseHtml(page.get(), root);
        const std::string expected = GetHtmlTitle(root);
        if(title != (expected.empty() ? std::string("fuzz.html") : expected))
        {
            __builtin_trap();
        }
        // The page is read again for the next input.
        gAssetManager.UnloadAssets(AssetScope::Scene);
        break;
    }
    }
    return 0;
}
