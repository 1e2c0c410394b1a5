#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzWorkFolder.h"
#include "HtmlParser.h"

namespace
{
    // Walks the tree without recursion, checking what the parser promises of every page;
    // gathers the text runs into runs when given.
    void CheckTree(const HtmlElement& root, std::vector<const std::string*>* runs = nullptr)
    {
        std::vector<std::pair<const HtmlElement*, size_t>> stack = { { &root, 1 } };
        while(!stack.empty())
        {
            auto [element, depth] = stack.back();
            stack.pop_back();
            if(depth > HtmlParser::kMaxDepth + 1)
            {
                __builtin_trap();
            }
            for(const HtmlElement& child : element->children)
            {
                // Every tag has a name, and a text run is never empty or padded.
                if(child.name.empty())
                {
                    __builtin_trap();
                }
                if(child.attributes.empty() && child.children.empty())
                {
                    const char first = child.name.front();
                    const char last = child.name.back();
                    if(first == ' ' || last == ' ')
                    {
                        __builtin_trap();
                    }
                    if(runs != nullptr)
                    {
                        runs->push_back(&child.name);
                    }
                }
                stack.push_back({ &child, depth + 1 });
            }
        }
    }
}

// Parses any bytes as a page, then copies and walks the tree, and looks up the page's title
// as the search's history names it: empty, or one of the page's text runs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzOutput();
    if(size > UINT32_MAX)
    {
        return 0;
    }
    HtmlElement root;
    ParseHtml(data, static_cast<uint32_t>(size), "FUZZ.HTML", root);
    std::vector<const std::string*> runs;
    CheckTree(root, &runs);
    const std::string title = GetHtmlTitle(root);
    if(!title.empty() && std::none_of(runs.begin(), runs.end(), [&title](const std::string* run) { return *run == title; }))
    {
        __builtin_trap();
    }
    HtmlElement copy = root;
    CheckTree(copy);
    return 0;
}
