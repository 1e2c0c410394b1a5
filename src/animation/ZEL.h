#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Asset.h"

class Animation;
class ZelNode;

// An autoscript (".ZEL" text): the ordered nodes a ZelPlayer steps through to keep a
// character or prop busy. Labels and jumps address nodes by their index in mNodes.
class ZEL : public Asset
{
    TYPEINFO_SUB(ZEL, Asset);
public:
    ZEL() = default;
    ZEL(const std::string& name, AssetScope scope) : Asset(name, scope) { }
    ~ZEL() override;
    ZEL(const ZEL&) = delete;
    ZEL& operator=(const ZEL&) = delete;

    // Parses the whole text; never fails, reports every line it skips on standard output.
    // Does not keep the buffer.
    void Load(uint8_t* data, uint32_t size);

    // Owned.
    std::vector<ZelNode*> mNodes;

private:
    struct ParseState;
    // One trimmed line with its tokens (keyword first).
    void ParseLine(ParseState& state, const std::string& line, const std::vector<std::string>& tokens);

    Animation* LoadAnimationNamed(const std::string& name) const;
    // An autoscript that this thread is loading already (this one included) is handed back
    // as it stands instead of being loaded again, so that scripts naming each other end.
    ZEL* LoadZelNamed(const std::string& name);
};
