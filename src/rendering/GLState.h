#pragma once
#include <cstdint>
#include <string>

// What the OpenGL back end last bound, so that repeated binds cost nothing.
namespace GLState
{
extern uint32_t activeVertexArrayId;
extern uint32_t activeIndexBufferId;
// The 2D texture bound in each of the units 0 to 7.
extern uint32_t activeTextureId[8];
extern uint8_t activeTextureUnit;
// The GLSL version line put first in every shader stage; empty until the back end starts.
extern std::string shaderVersionDefine;

void SetTextureUnit(uint8_t textureUnit);
// The flag forces the call even when the unit already holds the texture.
void BindTexture(uint32_t textureId, bool force = false);
void BindIndexBuffer(uint32_t indexBufferId);
void BindVertexArray(uint32_t vertexArrayId);

// Deleted GL names may be handed out again, so every record of them must go.
void OnTextureDeleted(uint32_t textureId);
void OnIndexBufferDeleted(uint32_t indexBufferId);
void OnVertexArrayDeleted(uint32_t vertexArrayId);

// Back to the start values, for a new context.
void Reset();
}
