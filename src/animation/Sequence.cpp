#include "Sequence.h"

#include "AssetManager.h"
#include "IniParser.h"
#include "StringUtil.h"

TYPEINFO_INIT(Sequence, Asset, 0);

namespace
{
    // The length of the text before its first section header line: a sequence is one
    // list of pairs, and whatever follows a header is not part of it.
    uint32_t LengthBeforeFirstHeader(const uint8_t* data, uint32_t size)
    {
        uint32_t start = 0;
        while(start < size)
        {
            uint32_t end = start;
            while(end < size && data[end] != '\n')
            {
                ++end;
            }
            std::string line(reinterpret_cast<const char*>(data + start), end - start);
            const size_t comment = line.find("//");
            if(comment != std::string::npos)
            {
                line.erase(comment);
            }
            while(!line.empty() && line.back() == '\r')
            {
                line.pop_back();
            }
            StringUtil::Trim(line, ' ');
            StringUtil::Trim(line, '\t');
            if(line.size() >= 3 && line.front() == '[' && line.back() == ']')
            {
                return start;
            }
            start = end + 1;
        }
        return size;
    }
}

void Sequence::InitTypeInfo()
{
    TYPEINFO_VAR(Sequence, VariableType::Int, mFramesPerSecond);
}

void Sequence::Load(uint8_t* data, uint32_t size)
{
    if(data == nullptr)
    {
        return;
    }
    IniParser parser(data, LengthBeforeFirstHeader(data, size));
    while(parser.ReadLine())
    {
        while(parser.ReadKeyValuePair())
        {
            const IniKeyValue& pair = parser.mCurrentKeyValue;
            if(!StringUtil::EqualsIgnoreCase(pair.key, "Sprite List"))
            {
                continue;
            }
            for(const std::string& name : StringUtil::Split(pair.value, ','))
            {
                mFrames.push_back(gAssetManager.LoadTexture(name, mScope));
            }
        }
    }
}
