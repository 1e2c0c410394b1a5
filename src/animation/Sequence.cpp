/*
 * Turns the text of a sequence asset into an ordered list of textures, requested from the asset
 * manager in the sequence's own scope.
 */
#include "Sequence.h"

#include "AssetManager.h"
#include "IniParser.h"
#include "StringUtil.h"

TYPEINFO_INIT(Sequence, Asset, 0);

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
    // A sequence is one list of pairs; whatever follows a section header is not part of it.
    IniParser parser(data, IniParser::LengthBeforeFirstHeader(data, size));
    while(parser.ReadLine())
    {
        while(parser.ReadKeyValuePair())
        {
            const IniKeyValue& pair = parser.mCurrentKeyValue;
            if(!StringUtil::EqualsIgnoreCase(pair.key, "Sprite List"))
            {
                continue;
            }
            // Frames are appended, so list order is display order and a repeated key extends the
            // list: "a,b" and then "c" give three frames.
            for(const std::string& name : StringUtil::Split(pair.value, ','))
            {
                mFrames.push_back(gAssetManager.LoadTexture(name, mScope));
            }
        }
    }
}
