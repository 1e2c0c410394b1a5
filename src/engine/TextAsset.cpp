/*
 * Owns one text buffer at a time; loading another frees the previous one.
 */
#include "TextAsset.h"

TYPEINFO_INIT(TextAsset, Asset, 0);

void TextAsset::InitTypeInfo()
{
}

TextAsset::~TextAsset()
{
    delete[] mText;
}

void TextAsset::Load(uint8_t* data, uint32_t size)
{
    delete[] mText;
    mText = data;
    mTextLength = size;
}
