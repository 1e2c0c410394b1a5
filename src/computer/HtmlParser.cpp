#include "HtmlParser.h"

#include <cstdio>
#include <vector>

#include "StringUtil.h"
#include "TextAsset.h"

namespace
{
    bool EqualsIgnoreCase(const std::string& a, const char* b)
    {
        return StringUtil::CaseInsensitiveCompare()(a, b);
    }

    // Tags that never hold content and need no closing tag.
    bool IsLeafTag(const std::string& name)
    {
        return EqualsIgnoreCase(name, "P") || EqualsIgnoreCase(name, "BR") || EqualsIgnoreCase(name, "LI") ||
               EqualsIgnoreCase(name, "HR") || EqualsIgnoreCase(name, "IMG");
    }

    // Pieces of text between separators, empty pieces dropped.
    std::vector<std::string> SplitDroppingEmpty(const std::string& text, char separator)
    {
        std::vector<std::string> pieces;
        size_t start = 0;
        while(start <= text.size())
        {
            size_t end = text.find(separator, start);
            if(end == std::string::npos)
            {
                end = text.size();
            }
            if(end > start)
            {
                pieces.push_back(text.substr(start, end - start));
            }
            start = end + 1;
        }
        return pieces;
    }

    std::string StripQuotes(const std::string& piece)
    {
        size_t first = 0;
        size_t last = piece.size();
        while(first < last && piece[first] == '"')
        {
            ++first;
        }
        while(last > first && piece[last - 1] == '"')
        {
            --last;
        }
        return piece.substr(first, last - first);
    }

    class Parser
    {
    public:
        Parser(const uint8_t* text, uint32_t length, const std::string& assetName, HtmlElement& root) :
            mText(text), mLength(length), mAssetName(assetName), mRoot(root)
        {
        }

        void Run()
        {
            uint32_t i = 0;
            while(i < mLength)
            {
                const char c = static_cast<char>(mText[i]);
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
                    const uint32_t start = i + 1;
                    uint32_t end = start;
                    while(end < mLength && mText[end] != '>')
                    {
                        ++end;
                    }
                    ReadTag(std::string(reinterpret_cast<const char*>(mText) + start, end - start));
                    i = end < mLength ? end + 1 : mLength;
                }
                else
                {
                    mPending.push_back(c);
                    ++i;
                }
            }
            // Text after the last tag never becomes an element.
        }

    private:
        HtmlElement* Innermost() const
        {
            return mOpen.empty() ? nullptr : mOpen.back();
        }

        void FlushText()
        {
            while(!mPending.empty())
            {
                const char first = mPending.front();
                const char last = mPending.back();
                if(first != ' ' && first != '\t' && last != ' ' && last != '\t')
                {
                    // Text outside every element (before the page's HTML tag or after it
                    // closed) has nowhere to go and is dropped.
                    if(HtmlElement* parent = Innermost())
                    {
                        HtmlElement run;
                        run.name = std::move(mPending);
                        parent->children.push_back(std::move(run));
                    }
                    mPending.clear();
                    return;
                }
                Trim(' ');
                Trim('\t');
            }
        }

        void Trim(char c)
        {
            const size_t first = mPending.find_first_not_of(c);
            if(first == std::string::npos)
            {
                mPending.clear();
                return;
            }
            const size_t last = mPending.find_last_not_of(c);
            mPending = mPending.substr(first, last - first + 1);
        }

        void ReadTag(const std::string& tagText)
        {
            std::vector<std::string> tokens = SplitDroppingEmpty(tagText, ' ');
            if(tokens.empty())
            {
                return;
            }
            if(tokens[0][0] == '/')
            {
                CloseTag(tokens[0].substr(1));
            }
            else
            {
                OpenTag(tokens);
            }
        }

        void CloseTag(const std::string& name)
        {
            if(IsLeafTag(name))
            {
                return;
            }
            // Only the innermost open element can be closed.
            HtmlElement* innermost = Innermost();
            if(innermost != nullptr && StringUtil::CaseInsensitiveCompare()(innermost->name, name))
            {
                mOpen.pop_back();
                return;
            }
            std::printf("HTML: close tag %s doesn't match with an open tag in %s. Ignoring!\n",
                        name.c_str(), mAssetName.c_str());
        }

        void OpenTag(const std::vector<std::string>& tokens)
        {
            HtmlElement element;
            element.name = tokens[0];
            for(size_t t = 1; t < tokens.size(); ++t)
            {
                std::vector<std::string> pieces = SplitDroppingEmpty(tokens[t], '=');
                if(pieces.empty())
                {
                    continue;
                }
                HtmlAttribute attribute;
                attribute.name = StripQuotes(pieces[0]);
                if(pieces.size() >= 2)
                {
                    attribute.value = StripQuotes(pieces[1]);
                }
                element.attributes.push_back(std::move(attribute));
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

        const uint8_t* mText;
        uint32_t mLength;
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
