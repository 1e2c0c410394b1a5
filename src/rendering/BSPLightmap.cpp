#include "BSPLightmap.h"

#include <cstdio>
#include <string>

#include "BinaryReader.h"
#include "Texture.h"

TYPEINFO_INIT(BSPLightmap, Asset, 0);

void BSPLightmap::InitTypeInfo()
{
}

BSPLightmap::~BSPLightmap()
{
    Clear();
}

void BSPLightmap::Clear()
{
    for(Texture* texture : mLightmapTextures)
    {
        delete texture;
    }
    mLightmapTextures.clear();
}

void BSPLightmap::Load(uint8_t* data, uint32_t size)
{
    Clear();
    BinaryReader reader(data, size);
    char tag[4] = {};
    reader.Read(tag, 4);
    if(std::string(tag, 4) != "TLUM")
    {
        std::printf("BSP lightmap asset does not have MULT identifier! Instead has %.4s\n", tag);
        return;
    }

    const uint32_t count = reader.ReadUInt();
    // Each embedded image takes more than its 2-byte magic, so a count beyond that is
    // not believed.
    if(!reader.OK() || uint64_t(count) * 2 > size - reader.GetPosition())
    {
        std::printf("BSP lightmap %s claims %u textures in %u bytes.\n", mName.c_str(), count, size);
        return;
    }
    for(uint32_t i = 0; i < count; ++i)
    {
        const uint32_t start = reader.GetPosition();
        Texture* texture = new Texture(reader);
        // A texture that read nothing (unknown magic) or ran past the end ends the file.
        if(!reader.OK() || reader.GetPosition() == start || texture->GetWidth() == 0 || texture->GetHeight() == 0)
        {
            std::printf("BSP lightmap %s: texture %u of %u could not be read.\n", mName.c_str(), i, count);
            delete texture;
            Clear();
            return;
        }
        texture->SetFilterMode(Texture::FilterMode::Bilinear);
        texture->SetWrapMode(Texture::WrapMode::Clamp);
        mLightmapTextures.push_back(texture);
    }
}
