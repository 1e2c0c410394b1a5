#include "Audio.h"

TYPEINFO_INIT(Audio, Asset, 0);

void Audio::InitTypeInfo()
{
}

Audio::~Audio()
{
    delete[] mDataBuffer;
}

void Audio::Load(uint8_t* data, uint32_t size)
{
    delete[] mDataBuffer;
    mDataBuffer = data;
    mDataBufferLength = size;
}
