#include "HtmlParser.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "StringUtil.h"
#include "TextAsset.h"

namespace
{
    bool EqualsIgnoreCase(std::string_view a, std::string_view b)
    {
        if(a.size() != b.size())
        {
            return false;
        }
        for(size_t i = 0; i < a.size(); ++i)
        {
            if(StringUtil::ToUpperChar(a[i]) != StringUtil::ToUpperChar(b[i]))
            {
                return false;
            }
        }
        return true;
    }

    // Tags that never hold content and need no closing tag.
    bool IsLeafTag(std::string_view name)
    {
        return EqualsIgnoreCase(name, "P") || EqualsIgnoreCase(name, "BR") || EqualsIgnoreCase(name, "LI") ||
               EqualsIgnoreCase(name, "HR") || EqualsIgnoreCase(name, "IMG");
    }

    // The next piece of text between separators, empty pieces skipped; false when none is left.
    bool NextPiece(std::string_view text, char separator, size_t& position, std::string_view& piece)
    {
        while(position < text.size() && text[position] == separator)
        {
            ++position;
        }
        if(position >= text.size())
        {
            return false;
        }
        size_t end = text.find(separator, position);
        if(end == std::string_view::npos)
        {
            end = text.size();
        }
        piece = text.substr(position, end - position);
        position = end;
        return true;
    }

    std::string_view StripQuotes(std::string_view piece)
    {
        while(!piece.empty() && piece.front() == '"')
        {
            piece.remove_prefix(1);
        }
        while(!piece.empty() && piece.back() == '"')
        {
            piece.remove_suffix(1);
        }
        return piece;
    }

    bool IsSpaceOrTab(char c)
    {
        return c == ' ' || c == '\t';
    }

    class Parser
    {
    public:
        Parser(const uint8_t* text, uint32_t length, const std::string& assetName, HtmlElement& root) :
            mText(reinterpret_cast<const char*>(text), length), mAssetName(assetName), mRoot(root)
        {
        }

        void Run()
        {
            size_t i = 0;
            while(i < mText.size())
            {
                const char c = mText[i];
                if(c == '\n' || c == '\r')
                {
                    // A line break is one space, never at the start of a run or after a space.
                    if(!mPending.empty() && mPending.back() != ' ')
                    {
                        mPending.push_back(' ');
                    }
                    ++i;
                }
                else if(c == '<')
                {
                    FlushText();
                    // The tag runs to the next '>' or to the end of the text.
                    size_t end = mText.find('>', i + 1);
                    if(end == std::string_view::npos)
                    {
                        end = mText.size();
                    }
                    ReadTag(mText.substr(i + 1, end - i - 1));
                    i = end < mText.size() ? end + 1 : mText.size();
                }
                else
                {
                    // Every other byte is text, taken up to the next tag or line break at once.
                    size_t end = mText.find_first_of("<\n\r", i);
                    if(end == std::string_view::npos)
                    {
                        end = mText.size();
                    }
                    mPending.append(mText.data() + i, end - i);
                    i = end;
                }
            }
            // Text after the last tag never becomes an element.
        }

    private:
        HtmlElement* Innermost() const
        {
            return mOpen.empty() ? nullptr : mOpen.back();
        }

        // A run is the pending text without the spaces and tabs at its ends.
        void FlushText()
        {
            size_t first = 0;
            size_t last = mPending.size();
            while(first < last && IsSpaceOrTab(mPending[first]))
            {
                ++first;
            }
            while(last > first && IsSpaceOrTab(mPending[last - 1]))
            {
                --last;
            }
            // Text outside every element (before the page's HTML tag or after it closed) has
            // nowhere to go and is dropped.
            HtmlElement* parent = Innermost();
            if(first < last && parent != nullptr)
            {
                HtmlElement& run = parent->children.emplace_back();
                run.name.assign(mPending, first, last - first);
            }
            mPending.clear();
        }

        void ReadTag(std::string_view tagText)
        {
            size_t position = 0;
            std::string_view first;
            if(!NextPiece(tagText, ' ', position, first))
            {
                return;
            }
            if(first[0] == '/')
            {
                CloseTag(first.substr(1));
            }
            else
            {
                OpenTag(first, tagText.substr(position));
            }
        }

        void CloseTag(std::string_view name)
        {
            if(IsLeafTag(name))
            {
                return;
            }
            // Only the innermost open element can be closed.
            HtmlElement* innermost = Innermost();
            if(innermost != nullptr && EqualsIgnoreCase(innermost->name, name))
            {
                mOpen.pop_back();
                return;
            }
            const std::string closing(name);
            std::printf("HTML: close tag %s doesn't match with an open tag in %s. Ignoring!\n",
                        closing.c_str(), mAssetName.c_str());
        }

        void OpenTag(std::string_view name, std::string_view attributeText)
        {
            HtmlElement element;
            element.name.assign(name);
            size_t position = 0;
            std::string_view token;
            while(NextPiece(attributeText, ' ', position, token))
            {
                size_t piecePosition = 0;
                std::string_view piece;
                if(!NextPiece(token, '=', piecePosition, piece))
                {
                    continue;
                }
                HtmlAttribute& attribute = element.attributes.emplace_back();
                attribute.name.assign(StripQuotes(piece));
                if(NextPiece(token, '=', piecePosition, piece))
                {
                    attribute.value.assign(StripQuotes(piece));
                }
            }

            if(EqualsIgnoreCase(element.name, "HTML"))
            {
                // The page's root. A second one starts the page again: whatever was open
                // inside the root is closed before its content is freed, so no open entry
                // is left pointing at a freed element.
                std::erase_if(mOpen, [this](HtmlElement* open) { return open != &mRoot; });
                mRoot.name = std::move(element.name);
                mRoot.attributes = std::move(element.attributes);
                mRoot.children.clear();
                if(mOpen.size() < HtmlParser::kMaxDepth)
                {
                    mOpen.push_back(&mRoot);
                }
                return;
            }

            HtmlElement* parent = Innermost();
            if(parent == nullptr)
            {
                // A tag outside the page's root has no element to go to.
                return;
            }
            const bool leaf = IsLeafTag(element.name);
            parent->children.push_back(std::move(element));
            // Only the innermost element's children grow, so the open entries stay valid;
            // a child's address is taken only once it sits in its parent's list.
            if(!leaf && mOpen.size() < HtmlParser::kMaxDepth)
            {
                mOpen.push_back(&parent->children.back());
            }
        }

        std::string_view mText;
        const std::string& mAssetName;
        HtmlElement& mRoot;
        std::string mPending;
        // Open elements, the root first and the innermost last.
        std::vector<HtmlElement*> mOpen;
    };
}

void ParseHtml(const uint8_t* text, uint32_t length, const std::string& assetName, HtmlElement& root)
{
    if(text == nullptr || length == 0)
    {
        return;
    }
    Parser(text, length, assetName, root).Run();
}

void ParseHtml(TextAsset* asset, HtmlElement& root)
{
    if(asset == nullptr)
    {
        return;
    }
    ParseHtml(asset->GetText(), asset->GetTextLength(), asset->GetName(), root);
}

namespace
{
    const HtmlElement* FindElement(const HtmlElement& element, std::string_view name)
    {
        for(const HtmlElement& child : element.children)
        {
            if(!child.children.empty())
            {
                if(EqualsIgnoreCase(child.name, name))
                {
                    return &child;
                }
                if(const HtmlElement* found = FindElement(child, name))
                {
                    return found;
                }
            }
        }
        return nullptr;
    }

    // A leaf that is not one of the leaf tags is a text run; the HEAD holds none of the page.
    const HtmlElement* FirstText(const HtmlElement& element)
    {
        for(const HtmlElement& child : element.children)
        {
            if(child.children.empty())
            {
                if(!IsLeafTag(child.name) && child.attributes.empty() && !child.name.empty())
                {
                    return &child;
                }
            }
            else if(!EqualsIgnoreCase(child.name, "HEAD"))
            {
                if(const HtmlElement* found = FirstText(child))
                {
                    return found;
                }
            }
        }
        return nullptr;
    }
}

std::string GetHtmlTitle(const HtmlElement& root)
{
    if(const HtmlElement* title = FindElement(root, "TITLE"))
    {
        if(const HtmlElement* text = FirstText(*title))
        {
            return text->name;
        }
    }
    const HtmlElement* text = FirstText(root);
    return text != nullptr ? text->name : std::string();
}
