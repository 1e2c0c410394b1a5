#pragma once
#include <map>
#include <string>
#include <unordered_map>

#include "Color32.h"
#include "Matrix4.h"
#include "Vector4.h"

class Shader;
class Texture;

// What a drawable carries: a shader and named uniform values. Activating it binds the
// shader and writes the frame-wide matrices and every value it holds.
class Material
{
public:
    // Set by the renderer to the "Texture" variant; null before that.
    static Shader* sDefaultShader;
    static Matrix4 sCurrentViewMatrix;
    static Matrix4 sCurrentProjMatrix;
    // 0.1 while alpha testing is on, else 0.
    static float sAlphaTestValue;

    static void SetViewMatrix(const Matrix4& viewMatrix) { sCurrentViewMatrix = viewMatrix; }
    static void SetProjMatrix(const Matrix4& projMatrix) { sCurrentProjMatrix = projMatrix; }
    static void UseAlphaTest(bool use) { sAlphaTestValue = use ? 0.1f : 0.0f; }

    // The default shader and "uColor" white.
    Material();
    explicit Material(Shader* shader);
    // Shader and textures stay shared with the original.
    Material(const Material& other) = default;
    Material& operator=(const Material& other) = default;

    void SetShader(Shader* shader) { mShader = shader; }
    Shader* GetShader() const { return mShader; }

    void SetColor(const std::string& name, const Color32& color);
    void SetFloat(const std::string& name, float value);
    void SetVector4(const std::string& name, const Vector4& value);
    // A null texture stays as an entry that activation skips.
    void SetTexture(const std::string& name, Texture* texture);

    // Null when absent.
    const Color32* GetColor(const std::string& name) const;
    // Null when absent or stored as null.
    Texture* GetTexture(const std::string& name) const;

    void SetTranslucent(bool translucent) { mTranslucent = translucent; }
    bool IsTranslucent() const { return mTranslucent; }

    // Binds the shader and writes the object's matrices, the frame's matrices, the
    // alpha test, the colour key, then colours, textures (by name order, units 0 up),
    // floats and vectors. A material without a shader draws nothing and writes nothing.
    void Activate(const Matrix4& objectToWorldMatrix);

    size_t GetColorCount() const { return mColors.size(); }
    size_t GetTextureCount() const { return mTextures.size(); }
    size_t GetFloatCount() const { return mFloats.size(); }
    size_t GetVectorCount() const { return mVectors.size(); }

private:
    Shader* mShader = nullptr;
    std::unordered_map<std::string, Color32> mColors;
    std::unordered_map<std::string, Vector4> mVectors;
    std::unordered_map<std::string, float> mFloats;
    // Ascending byte-wise name order decides the texture units.
    std::map<std::string, Texture*> mTextures;
    bool mTranslucent = false;
};
