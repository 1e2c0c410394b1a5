#pragma once
#include <cstdint>

#include "Asset.h"

// A WAV sound asset. It keeps the loaded file buffer itself, so sound data is never copied;
// the audio manager makes its playable sound from these bytes on first play.
class Audio : public Asset
{
    TYPEINFO_SUB(Audio, Asset);
public:
    Audio() = default;
    Audio(const std::string& name, AssetScope scope) : Asset(name, scope) { }
    // Frees the bytes and has the audio manager release (or, while it plays, later release)
    // the sound made from them.
    ~Audio() override;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Takes ownership of the buffer (freed with array delete) and reads the WAV header for
    // the duration; a header it cannot read leaves the duration 0 and says why.
    void Load(uint8_t* data, uint32_t size);

    uint8_t* GetDataBuffer() const { return mDataBuffer; }
    uint32_t GetDataBufferLength() const { return mDataBufferLength; }
    // Seconds: the data chunk's size over the format's bytes per second.
    float GetDuration() const { return mDuration; }

private:
    // The format code of plain PCM; every other code needs a fact chunk.
    uint16_t mPCMFormat = 1;
    uint8_t* mDataBuffer = nullptr;
    uint32_t mDataBufferLength = 0;
    float mDuration = 0.0f;

    void ParseHeader();
};
