#include "RenderTexture.h"

#include <cstdio>

#include <GL/glew.h>

#include "Texture.h"

RenderTexture::RenderTexture(int width, int height) :
    mWidth(width),
    mHeight(height)
{
    mTexture = new Texture(static_cast<uint32_t>(width), static_cast<uint32_t>(height), Color32::Black,
                           Texture::Format::RGBA);
    // The texture must exist on the GPU before it can be attached.
    mTexture->UploadToGPU();
    const GLuint textureName = static_cast<GLuint>(reinterpret_cast<uintptr_t>(mTexture->GetTextureHandle()));

    glGenFramebuffers(1, &mFrameBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, mFrameBuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textureName, 0);
    const GLenum drawBuffer = GL_COLOR_ATTACHMENT0;
    glDrawBuffers(1, &drawBuffer);
    if(glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        printf("Problem creating render texture frame buffer!\n");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

RenderTexture::~RenderTexture()
{
    glDeleteFramebuffers(1, &mFrameBuffer);
    delete mTexture;
}

void RenderTexture::Activate()
{
    glBindFramebuffer(GL_FRAMEBUFFER, mFrameBuffer);
    // Its own size: a fixed viewport would draw a target of any other size out of place.
    glViewport(0, 0, mWidth, mHeight);
}
