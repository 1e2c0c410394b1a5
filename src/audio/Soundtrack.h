#pragma once
#include <cstdint>
#include <vector>

#include "Asset.h"
#include "PlayingSoundHandle.h"

struct IniSection;
class SoundNode;
class SoundtrackNode;

// A soundtrack (".STK"): a small script of music or ambience, an ordered list of nodes that
// play a sound, wait, or play a sound picked at random, each with a chance and a repeat
// limit. Immutable once loaded; its playing state lives in the player, so one soundtrack
// may play in several players at once.
class Soundtrack : public Asset
{
    TYPEINFO_SUB(Soundtrack, Asset);
public:
    Soundtrack() = default;
    Soundtrack(const std::string& name, AssetScope scope) : Asset(name, scope) { }
    ~Soundtrack() override;
    Soundtrack(const Soundtrack&) = delete;
    Soundtrack& operator=(const Soundtrack&) = delete;

    // Parses the text; sections and keys it does not know are reported and skipped.
    // Does not keep the buffer.
    void Load(uint8_t* data, uint32_t size);

    // A new sound node with its defaults and the section's keys applied.
    SoundNode* ParseSoundNodeFromSection(IniSection& section);

    AudioType GetSoundType() const { return mSoundType; }
    const std::vector<SoundtrackNode*>& GetNodes() const { return mNodes; }

private:
    AudioType mSoundType = AudioType::Music;
    // Owned, in file order.
    std::vector<SoundtrackNode*> mNodes;
};
