#pragma once
#include <cstdint>
#include <vector>

#include "Asset.h"
#include "Vector2.h"

struct SDL_Cursor;
class Texture;

// A mouse cursor (".CUR"): the texture of the same name holds its frames side by side;
// each frame becomes an SDL colour cursor at the current UI scale, animated at a frame rate.
class Cursor : public Asset
{
    TYPEINFO_SUB(Cursor, Asset);
public:
    Cursor() = default;
    Cursor(const std::string& name, AssetScope scope) : Asset(name, scope) { }
    ~Cursor() override;

    // Loads the texture, reads the keys and makes the frames. The caller keeps the buffer.
    void Load(uint8_t* data, uint32_t size);

    // Remakes the frames when the UI scale has changed; true when it did.
    bool RecreateCursorFramesIfNeeded();
    void CreateCursorFrames(float scale);
    void FreeCursorFrames();

    // Shows the first frame and restarts the animation.
    void Activate(bool animate);
    void Update(float deltaTime);

    Texture* GetTexture() const { return mTexture; }
    int GetFrameCount() const { return mFrameCount; }
    const Vector2& GetHotspot() const { return mHotspot; }
    float GetFramesPerSecond() const { return mFramesPerSecond; }
    float GetScale() const { return mScale; }
    bool IsAnimating() const { return mAnimate; }
    float GetFrameTime() const { return mFrameTime; }
    // One entry per frame; null where a frame could not be made.
    const std::vector<SDL_Cursor*>& GetCursorFrames() const { return mCursorFrames; }
    // The hot spot in pixels of the frames as made at the current scale.
    const Vector2& GetScaledHotspot() const { return mScaledHotspot; }

private:
    void ShowFrame(size_t index);

    Texture* mTexture = nullptr;
    int mFrameCount = 1;
    Vector2 mHotspot;
    float mFramesPerSecond = 0.0f;
    std::vector<SDL_Cursor*> mCursorFrames;
    float mScale = 0.0f;
    bool mAnimate = true;
    float mFrameTime = 0.0f;
    Vector2 mScaledHotspot;
};
