#include "GLState.h"

#include <GL/glew.h>

namespace GLState
{
uint32_t activeVertexArrayId = 0;
uint32_t activeIndexBufferId = 0;
uint32_t activeTextureId[8] = { 0, 0, 0, 0, 0, 0, 0, 0 };
uint8_t activeTextureUnit = 0;
std::string shaderVersionDefine;

void SetTextureUnit(uint8_t textureUnit)
{
    if(textureUnit >= 8)
    {
        // The cache covers units 0 to 7 only.
        return;
    }
    if(activeTextureUnit != textureUnit)
    {
        glActiveTexture(GL_TEXTURE0 + textureUnit);
        activeTextureUnit = textureUnit;
    }
}

void BindTexture(uint32_t textureId, bool force)
{
    if(force || activeTextureId[activeTextureUnit] != textureId)
    {
        glBindTexture(GL_TEXTURE_2D, textureId);
        activeTextureId[activeTextureUnit] = textureId;
    }
}

void BindIndexBuffer(uint32_t indexBufferId)
{
    if(activeIndexBufferId != indexBufferId)
    {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBufferId);
        activeIndexBufferId = indexBufferId;
    }
}

void BindVertexArray(uint32_t vertexArrayId)
{
    if(activeVertexArrayId != vertexArrayId)
    {
        glBindVertexArray(vertexArrayId);
        activeVertexArrayId = vertexArrayId;
        // The element-buffer binding belongs to the vertex array: after a switch the
        // recorded one no longer says what is bound.
        activeIndexBufferId = 0;
    }
}

void OnTextureDeleted(uint32_t textureId)
{
    // OpenGL rebinds every unit that held a deleted texture to texture 0.
    for(uint32_t& id : activeTextureId)
    {
        if(id == textureId)
        {
            id = 0;
        }
    }
}

void OnIndexBufferDeleted(uint32_t indexBufferId)
{
    if(activeIndexBufferId == indexBufferId)
    {
        activeIndexBufferId = 0;
    }
}

void OnVertexArrayDeleted(uint32_t vertexArrayId)
{
    if(activeVertexArrayId == vertexArrayId)
    {
        activeVertexArrayId = 0;
        activeIndexBufferId = 0;
    }
}

void Reset()
{
    activeVertexArrayId = 0;
    activeIndexBufferId = 0;
    for(uint32_t& id : activeTextureId)
    {
        id = 0;
    }
    activeTextureUnit = 0;
}
}
