#pragma once
#include <cstdint>

#include "Asset.h"

// The bytes of a text file, kept as loaded (data tables, shader sources).
class TextAsset : public Asset
{
    TYPEINFO_SUB(TextAsset, Asset);
public:
    TextAsset() = default;
    TextAsset(const std::string& name, AssetScope scope) : Asset(name, scope) { }
    ~TextAsset() override;
    TextAsset(const TextAsset&) = delete;
    TextAsset& operator=(const TextAsset&) = delete;

    // Takes ownership of the buffer (freed with array delete); parses nothing.
    void Load(uint8_t* data, uint32_t size);

    uint8_t* GetText() const { return mText; }
    uint32_t GetTextLength() const { return mTextLength; }

private:
    uint8_t* mText = nullptr;
    uint32_t mTextLength = 0;
};
