#pragma once
#include <cstdint>

#include "Asset.h"

// A sound asset. It keeps the loaded file buffer itself, so sound data is never copied.
class Audio : public Asset
{
    TYPEINFO_SUB(Audio, Asset);
public:
    Audio() = default;
    Audio(const std::string& name, AssetScope scope) : Asset(name, scope) { }
    // TODO: also tell the audio manager to release the sound made from the buffer.
    ~Audio() override;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Takes ownership of the buffer (freed with array delete).
    // TODO: read the WAV header from it.
    void Load(uint8_t* data, uint32_t size);

    uint8_t* GetDataBuffer() const { return mDataBuffer; }
    uint32_t GetDataBufferLength() const { return mDataBufferLength; }

private:
    uint8_t* mDataBuffer = nullptr;
    uint32_t mDataBufferLength = 0;
};
