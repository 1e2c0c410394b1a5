#pragma once
#include <string>
#include <vector>

// One attribute of a tag, quotes stripped.
struct HtmlAttribute
{
    std::string name;
    // Empty when the attribute has no value.
    std::string value;
};

// One node of a web page of the computer's search: a tag with its attributes and content,
// or a text run, whose name is its text and which has neither attributes nor children.
// The tree owns its subtree by value.
struct HtmlElement
{
    // The tag name as written, or the text of a run.
    std::string name;
    std::vector<HtmlAttribute> attributes;
    std::vector<HtmlElement> children;
};
