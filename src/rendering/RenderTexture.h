#pragma once

class Texture;

// An off-screen colour target: drawing goes into its texture while it is active.
class RenderTexture
{
public:
    RenderTexture(int width, int height);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    // Draws into this target, over its whole size, until the default frame buffer is bound again.
    void Activate();

    Texture* GetTexture() const { return mTexture; }

private:
    Texture* mTexture = nullptr;
    unsigned int mFrameBuffer = 0;
    int mWidth = 0;
    int mHeight = 0;
};
