/*
 * Stores uniform values by name and sends them to the shader when the material is activated. The
 * setters touch the maps alone, so a change reaches the GPU at the next Activate. View and
 * projection matrices and the alpha-test value are static, shared by all materials, and must be
 * current before activation.
 */
#include "Material.h"

#include "Shader.h"
#include "Texture.h"

Shader* Material::sDefaultShader = nullptr;
Matrix4 Material::sCurrentViewMatrix;
Matrix4 Material::sCurrentProjMatrix;
float Material::sAlphaTestValue = 0.0f;

namespace
{
// The back end caches units 0 to 7 only.
const int kMaxTextureUnits = 8;
}

// The default shader is read at construction: a material made while it is null keeps null until
// SetShader.
Material::Material() :
    Material(sDefaultShader)
{
}

Material::Material(Shader* shader) :
    mShader(shader)
{
    mColors["uColor"] = Color32::White;
}

void Material::SetColor(const std::string& name, const Color32& color)
{
    mColors[name] = color;
}

void Material::SetFloat(const std::string& name, float value)
{
    mFloats[name] = value;
}

void Material::SetVector4(const std::string& name, const Vector4& value)
{
    mVectors[name] = value;
}

void Material::SetTexture(const std::string& name, Texture* texture)
{
    mTextures[name] = texture;
}

const Color32* Material::GetColor(const std::string& name) const
{
    auto it = mColors.find(name);
    // The pointer leads into the map and stays valid while the entry exists, even when other
    // colours are added.
    return it != mColors.end() ? &it->second : nullptr;
}

Texture* Material::GetTexture(const std::string& name) const
{
    auto it = mTextures.find(name);
    return it != mTextures.end() ? it->second : nullptr;
}

void Material::Activate(const Matrix4& objectToWorldMatrix)
{
    if(mShader == nullptr)
    {
        return;
    }
    // Uniform writes go to the shader's program, so it is made active first.
    mShader->Activate();

    mShader->SetUniformMatrix4("gObjectToWorldMatrix", objectToWorldMatrix);
    mShader->SetUniformMatrix4("gWorldToObjectMatrix", Matrix4::Inverse(objectToWorldMatrix));
    mShader->SetUniformMatrix4("gViewMatrix", sCurrentViewMatrix);
    mShader->SetUniformMatrix4("gProjMatrix", sCurrentProjMatrix);
    // The right-hand matrix applies first: world to view, then view to projection.
    mShader->SetUniformMatrix4("gWorldToProjMatrix", sCurrentProjMatrix * sCurrentViewMatrix);

    mShader->SetUniformFloat("gAlphaTest", sAlphaTestValue);

    // A material's own "gDiscardColor" comes after the default and wins.
    mShader->SetUniformColor("gDiscardColor", Color32::Magenta);
    for(const auto& entry : mColors)
    {
        mShader->SetUniformColor(entry.first.c_str(), entry.second);
    }

    int textureUnit = 0;
    for(const auto& entry : mTextures)
    {
        // A null texture uses up no unit: with a null, b and c set, b gets unit 0 and c unit 1.
        if(entry.second == nullptr)
        {
            continue;
        }
        if(textureUnit >= kMaxTextureUnits)
        {
            break;
        }
        // A sampler uniform holds the unit's number, not the texture.
        mShader->SetUniformInt(entry.first.c_str(), textureUnit);
        entry.second->Activate(static_cast<uint8_t>(textureUnit));
        ++textureUnit;
    }

    for(const auto& entry : mFloats)
    {
        mShader->SetUniformFloat(entry.first.c_str(), entry.second);
    }
    for(const auto& entry : mVectors)
    {
        mShader->SetUniformVector4(entry.first.c_str(), entry.second);
    }
}
