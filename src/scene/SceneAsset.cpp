/*
 * Reads a scene asset's text into a BSP name and at most one sky box. Load hands the buffer to
 * ParseFromData, which walks the sections in file order: the nameless one gives the BSP name,
 * Skybox gives six faces and a rotation. The faces pass through FixRQ3SkyboxTextures before the
 * Skybox is built from them, and the asset deletes that Skybox in its destructor.
 */
#include "SceneAsset.h"

#include "AssetManager.h"
#include "IniParser.h"
#include "Matrix4.h"
#include "Skybox.h"
#include "StringUtil.h"
#include "Texture.h"

TYPEINFO_INIT(SceneAsset, Asset, 0);

void SceneAsset::InitTypeInfo()
{
    TYPEINFO_VAR(SceneAsset, VariableType::String, mBspName);
}

SceneAsset::~SceneAsset()
{
    delete mSkybox;
}

void SceneAsset::Load(uint8_t* data, uint32_t size)
{
    ParseFromData(data, size);
}

void SceneAsset::ParseFromData(uint8_t* data, uint32_t size)
{
    if(data != nullptr)
    {
        IniParser parser(data, size);
        IniSection section;
        while(parser.ReadNextSection(section))
        {
            if(section.name.empty())
            {
                for(const IniLine& line : section.lines)
                {
                    if(StringUtil::EqualsIgnoreCase(line.entries.front().key, "bsp"))
                    {
                        // A later bsp line replaces an earlier one.
                        mBspName = line.entries.front().value;
                    }
                }
            }
            else if(StringUtil::EqualsIgnoreCase(section.name, "Skybox") && !section.lines.empty() && mSkybox == nullptr)
            {
                // Entered at most once: with mSkybox set, further Skybox sections are passed over,
                // so the pointer the destructor deletes is not overwritten.
                SkyboxTextures textures;
                float azimuth = 0.0f;
                for(const IniLine& line : section.lines)
                {
                    const IniKeyValue& entry = line.entries.front();
                    Texture** slot = nullptr;
                    if(StringUtil::EqualsIgnoreCase(entry.key, "left")) { slot = &textures.left; }
                    else if(StringUtil::EqualsIgnoreCase(entry.key, "right")) { slot = &textures.right; }
                    else if(StringUtil::EqualsIgnoreCase(entry.key, "back")) { slot = &textures.back; }
                    else if(StringUtil::EqualsIgnoreCase(entry.key, "front")) { slot = &textures.front; }
                    else if(StringUtil::EqualsIgnoreCase(entry.key, "down")) { slot = &textures.down; }
                    else if(StringUtil::EqualsIgnoreCase(entry.key, "up")) { slot = &textures.up; }
                    else if(StringUtil::EqualsIgnoreCase(entry.key, "azimuth"))
                    {
                        // Degrees to radians: 90 becomes about 1.5708. It is applied after the
                        // loop, so the line may stand before or after the faces.
                        azimuth = entry.GetValueAsFloat() * 0.017453292f;
                    }
                    if(slot != nullptr)
                    {
                        // An uncached scene asset borrows from the scene's cache, like its files.
                        const AssetScope scope = GetScope() == AssetScope::Manual ? AssetScope::Scene : GetScope();
                        *slot = gAssetManager.LoadSceneTexture(entry.value, scope);
                    }
                }
                FixRQ3SkyboxTextures(textures);
                mSkybox = new Skybox(textures);
                mSkybox->SetTransform(Matrix4::MakeRotateY(azimuth));
            }
            // "Lights" and any other section: nothing to keep.
        }
    }
    // Also reached with null data, so an asset without a bsp line takes its own name: ABC.SCN
    // gives ABC.
    if(mBspName.empty())
    {
        mBspName = GetNameNoExtension();
    }
}

void SceneAsset::FixRQ3SkyboxTextures(SkyboxTextures& textures)
{
    std::swap(textures.back, textures.front);
    for(Texture* texture : { textures.down, textures.up })
    {
        // The turn changes the texture itself, so one of another scope, which may outlive this
        // scene, is left as it is. A face that was not set is null.
        if(texture != nullptr && texture->GetScope() == AssetScope::Scene)
        {
            texture->RotateCounterclockwise();
        }
    }
}
