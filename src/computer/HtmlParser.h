#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "HtmlElement.h"

class TextAsset;

// Reader of the small HTML dialect of the computer's web pages: tags and attributes split at
// spaces and '=', text runs trimmed and line breaks made spaces, P, BR, LI, HR and IMG as
// leaf tags, no comments, entities or escapes. Problems go to standard output as "HTML: "
// lines; the parser has no error result.
namespace HtmlParser
{
    // Open elements nest at most this deep; a deeper tag becomes a leaf of the innermost one,
    // so the tree (and every walk or copy of it) stays shallow whatever the page holds.
    constexpr size_t kMaxDepth = 128;
}

// Fills root from the asset's text; a null asset or empty text leaves root as it was.
void ParseHtml(TextAsset* asset, HtmlElement& root);
// The same over text in memory; assetName only names the page in messages.
void ParseHtml(const uint8_t* text, uint32_t length, const std::string& assetName, HtmlElement& root);

// What a page calls itself: the text of its TITLE element, else its first text run (its
// heading); empty when it holds no text.
std::string GetHtmlTitle(const HtmlElement& root);
