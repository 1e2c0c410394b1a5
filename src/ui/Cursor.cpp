/*
 * Builds hardware cursors from a texture that holds its animation frames side by side, and plays
 * them. Load reads the hot spot, frame count and frame rate, brings them into range, and has the
 * frames built. CreateCursorFrames scales the whole strip, cuts it into one SDL cursor per frame,
 * and remembers the scale it was asked for. Activate and Update compare that with the current UI
 * scale first and rebuild when it has changed, so the cursor shown comes from the present set of
 * frames.
 */
#include "Cursor.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include <SDL.h>

#include "AssetManager.h"
#include "Config.h"
#include "CursorManager.h"
#include "IniParser.h"
#include "SaveManager.h"
#include "StringUtil.h"
#include "Texture.h"
#include "UIUtil.h"
#include "StbImageResize.h"


TYPEINFO_INIT(Cursor, Asset, 0);

namespace
{
    // On a little-endian machine the lowest byte comes first in memory, so these masks describe
    // pixels stored as red, green, blue, alpha.
    constexpr uint32_t kRedMask = 0x000000FF;
    constexpr uint32_t kGreenMask = 0x0000FF00;
    constexpr uint32_t kBlueMask = 0x00FF0000;
    constexpr uint32_t kAlphaMask = 0xFF000000;
    constexpr float kMaxScaledSide = 4096.0f;

    // The texture's pixels in red, green, blue (, alpha) byte order, 3 or 4 bytes each.
    bool GetRgbPixels(const Texture& texture, std::vector<uint8_t>& out, int& bytesPerPixel)
    {
        const uint32_t width = texture.GetWidth();
        const uint32_t height = texture.GetHeight();
        // Widened before multiplying, so that the product is not cut to 32 bits.
        const size_t count = static_cast<size_t>(width) * height;
        if(count == 0)
        {
            return false;
        }
        const uint8_t* pixels = texture.GetPixelData();
        if(pixels != nullptr && (texture.GetBytesPerPixel() == 3 || texture.GetBytesPerPixel() == 4))
        {
            bytesPerPixel = texture.GetBytesPerPixel();
            out.assign(pixels, pixels + count * static_cast<size_t>(bytesPerPixel));
            const Texture::Format format = texture.GetFormat();
            if(format == Texture::Format::BGR || format == Texture::Format::BGRA)
            {
                for(size_t i = 0; i < count; ++i)
                {
                    // Exchanges the first and third bytes and leaves green and alpha in place: 10,
                    // 20, 30 becomes 30, 20, 10.
                    std::swap(out[i * bytesPerPixel], out[i * bytesPerPixel + 2]);
                }
            }
            return true;
        }
        if(texture.HasPaletteData())
        {
            // Palette images are expanded to three bytes per pixel. Alpha is not carried over, so
            // their transparency rests on the magenta colour key set in CreateCursorFrames.
            bytesPerPixel = 3;
            out.resize(count * 3);
            for(size_t i = 0; i < count; ++i)
            {
                const Color32 color = texture.GetPixelColor(static_cast<uint32_t>(i));
                out[i * 3] = color.GetR();
                out[i * 3 + 1] = color.GetG();
                out[i * 3 + 2] = color.GetB();
            }
            return true;
        }
        return false;
    }
}

void Cursor::InitTypeInfo()
{
    TYPEINFO_VAR(Cursor, VariableType::Bool, mAnimate);
    TYPEINFO_VAR(Cursor, VariableType::Float, mFramesPerSecond);
}

Cursor::~Cursor()
{
    // The list holds raw SDL pointers, which the vector would not free by itself.
    FreeCursorFrames();
    gCursorManager.OnCursorDestroyed(this);
}

void Cursor::Load(uint8_t* data, uint32_t size)
{
    mTexture = gAssetManager.LoadTexture(GetNameNoExtension(), mScope);
    if(mTexture == nullptr)
    {
        // A cursor without a texture stays without frames; Activate and Update can still be called
        // and leave the pointer as it is.
        std::printf("Create cursor %s failed: couldn't load texture.\n", mName.c_str());
        return;
    }

    bool relativeHotspot = false;
    if(data != nullptr && size > 0)
    {
        IniParser parser(data, size);
        while(parser.ReadLine())
        {
            while(parser.ReadKeyValuePair())
            {
                const IniKeyValue& entry = parser.mCurrentKeyValue;
                if(StringUtil::EqualsIgnoreCase(entry.key, "hotspot"))
                {
                    if(StringUtil::EqualsIgnoreCase(entry.value, "center"))
                    {
                        mHotspot = Vector2(0.5f, 0.5f);
                        // The frame's size depends on the frame count, which may come later in the
                        // data, so the fraction is turned into pixels only after parsing.
                        relativeHotspot = true;
                    }
                    else
                    {
                        mHotspot = entry.GetValueAsVector2();
                    }
                }
                else if(StringUtil::EqualsIgnoreCase(entry.key, "frame count"))
                {
                    // The count is a divisor below and in CreateCursorFrames, so zero and negative
                    // values become 1.
                    mFrameCount = std::max(entry.GetValueAsInt(), 1);
                }
                else if(StringUtil::EqualsIgnoreCase(entry.key, "frame rate"))
                {
                    mFramesPerSecond = static_cast<float>(entry.GetValueAsInt());
                }
            }
        }
    }

    // Every frame is at least one pixel wide.
    const int framesHeld = static_cast<int>(std::clamp<uint32_t>(mTexture->GetWidth(), 1, INT32_MAX));
    // More frames than pixel columns would give a frame width of zero: an image 32 pixels wide
    // with a count of 40 is cut to 32 frames.
    if(mFrameCount > framesHeld)
    {
        std::printf("Cursor %s: frame count %d is more than its image holds; using %d.\n", mName.c_str(), mFrameCount,
                    framesHeld);
        mFrameCount = framesHeld;
    }

    // Whole-number division: a strip 100 pixels wide with 3 frames gives 33 each, and the last
    // column belongs to none.
    const float frameWidth = static_cast<float>(mTexture->GetWidth() / static_cast<uint32_t>(mFrameCount));
    const float frameHeight = static_cast<float>(mTexture->GetHeight());
    if(relativeHotspot)
    {
        // For a strip of 96 by 32 with 3 frames, the centre becomes (16, 16), measured within one
        // frame rather than the strip.
        mHotspot = Vector2(mHotspot.x * frameWidth, mHotspot.y * frameHeight);
    }
    // The hot spot lies on a pixel of the frame.
    const float maxX = std::max(frameWidth - 1.0f, 0.0f);
    const float maxY = std::max(frameHeight - 1.0f, 0.0f);
    // Written as a negated range test because comparisons with NaN are false, so a NaN coordinate
    // also enters the correction.
    if(!(mHotspot.x >= 0.0f && mHotspot.x <= maxX && mHotspot.y >= 0.0f && mHotspot.y <= maxY))
    {
        // A clamp would hand NaN back unchanged, so it is replaced by 0 first.
        const Vector2 inside(std::isnan(mHotspot.x) ? 0.0f : std::clamp(mHotspot.x, 0.0f, maxX),
                             std::isnan(mHotspot.y) ? 0.0f : std::clamp(mHotspot.y, 0.0f, maxY));
        std::printf("Cursor %s: hot spot (%g, %g) is outside its %gx%g frame; using (%g, %g).\n", mName.c_str(),
                    static_cast<double>(mHotspot.x), static_cast<double>(mHotspot.y), static_cast<double>(frameWidth),
                    static_cast<double>(frameHeight), static_cast<double>(inside.x), static_cast<double>(inside.y));
        mHotspot = inside;
    }
    RecreateCursorFramesIfNeeded();
}

bool Cursor::RecreateCursorFramesIfNeeded()
{
    // Cursors follow the window height even when the screens are not scaled.
    const float scale = UI::GetScaleFactor(gSaveManager.GetPrefs());
    // The comparison is with the scale last asked for, not the one reached after limiting;
    // otherwise a limited cursor would be rebuilt on each update.
    if(std::fabs(mScale - scale) < 0.000001f)
    {
        return false;
    }
    CreateCursorFrames(scale);
    // True tells the caller that the old SDL cursors were freed and a frame must be set again. It
    // does not promise that new ones could be made.
    return true;
}

void Cursor::CreateCursorFrames(float scale)
{
    // Remembered as asked, so that a scale reduced below stays settled.
    const float askedScale = scale;
    // The old frames go first, so each failure below leaves an empty list. The early returns also
    // leave mScale as it was, so a later call with a differing scale tries again.
    FreeCursorFrames();
    if(mTexture == nullptr)
    {
        return;
    }

    std::vector<uint8_t> source;
    int bytesPerPixel = 4;
    if(!GetRgbPixels(*mTexture, source, bytesPerPixel))
    {
        // Gives the message below a reason to print, since no SDL call has failed here.
        SDL_SetError("the texture has no pixels");
        std::printf("Create cursor %s failed: couldn't create surface from texture (%s).\n", mName.c_str(), SDL_GetError());
        return;
    }

    int width = static_cast<int>(mTexture->GetWidth());
    int height = static_cast<int>(mTexture->GetHeight());
    int hotspotX = static_cast<int>(mHotspot.x);
    int hotspotY = static_cast<int>(mHotspot.y);
    // A scaled image never grows beyond kMaxScaledSide on a side, whatever is asked.
    if(!std::isfinite(scale) || scale <= 0.0f)
    {
        scale = 1.0f;
    }
    const float largestSide = static_cast<float>(std::max(width, height));
    // A side of 2048 at scale 3 would reach 6144, so the scale becomes 4096 / 2048 = 2. An image
    // already larger than the limit gives a ratio below 1, which is raised to 1: the limit stops
    // growth but does not shrink.
    if(scale > 1.0f && largestSide * scale > kMaxScaledSide)
    {
        std::printf("Cursor %s: scale %g would make it too large; using %g.\n", mName.c_str(),
                    static_cast<double>(scale), static_cast<double>(std::max(kMaxScaledSide / largestSide, 1.0f)));
        scale = std::max(kMaxScaledSide / largestSide, 1.0f);
    }
    // Declared outside the branch because the SDL surface made below borrows these pixels without
    // copying them. This buffer and the source must both outlive it.
    std::vector<uint8_t> resized;
    uint8_t* pixels = source.data();
    if(std::fabs(scale - 1.0f) >= 0.000001f)
    {
        const int scaledWidth = static_cast<int>(static_cast<float>(width) * scale);
        const int scaledHeight = static_cast<int>(static_cast<float>(height) * scale);
        resized.assign(static_cast<size_t>(std::max(scaledWidth, 0)) * static_cast<size_t>(std::max(scaledHeight, 0)) *
                       static_cast<size_t>(bytesPerPixel), 0);
        if(!resized.empty())
        {
            // The zero strides mean tightly packed rows. No alpha channel is named, so all
            // channels are filtered alike.
            stbir_resize_uint8_generic(source.data(), width, height, 0, resized.data(), scaledWidth, scaledHeight, 0,
                                       bytesPerPixel, STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_BOX,
                                       STBIR_COLORSPACE_LINEAR, nullptr);
        }
        width = scaledWidth;
        height = scaledHeight;
        // Scaled by the same factor as the image and rounded down: 15 at scale 1.5 gives 22.
        hotspotX = static_cast<int>(static_cast<float>(hotspotX) * scale);
        hotspotY = static_cast<int>(static_cast<float>(hotspotY) * scale);
        pixels = resized.data();
    }

    // A 3-byte surface has no alpha; its transparency is the magenta colour key.
    SDL_Surface* surface = SDL_CreateRGBSurfaceFrom(pixels, width, height, 8 * bytesPerPixel, width * bytesPerPixel,
                                                    kRedMask, kGreenMask, kBlueMask,
                                                    bytesPerPixel == 4 ? kAlphaMask : 0);
    if(surface == nullptr)
    {
        std::printf("Create cursor %s failed: couldn't create surface from texture (%s).\n", mName.c_str(), SDL_GetError());
        return;
    }
    if(bytesPerPixel == 3)
    {
        // The blit skips pixels of this colour, so they stay transparent in the new frame, which
        // starts out zeroed.
        SDL_SetColorKey(surface, SDL_TRUE, SDL_MapRGB(surface->format, 255, 0, 255));
    }
    else
    {
        // Frames are exact copies; blending into the empty frame would darken soft edges.
        SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
    }

    // Taken from the scaled strip: 96 pixels at scale 1.5 give 144, or 48 for each of 3 frames.
    const int frameWidth = width / mFrameCount;
    for(int i = 0; i < mFrameCount; ++i)
    {
        SDL_Cursor* cursor = nullptr;
        // Frames have 32 bits with alpha even for a 3-byte source, because transparency must be
        // stored in the frame itself once the colour key has been applied.
        SDL_Surface* frame = SDL_CreateRGBSurface(0, frameWidth, height, 32, kRedMask, kGreenMask, kBlueMask, kAlphaMask);
        if(frame == nullptr)
        {
            std::printf("Create cursor %s failed: couldn't create dest surface for frame %i (%s).\n", mName.c_str(), i,
                        SDL_GetError());
        }
        else
        {
            SDL_Rect sourceRect = { i * frameWidth, 0, frameWidth, height };
            if(SDL_BlitSurface(surface, &sourceRect, frame, nullptr) != 0)
            {
                std::printf("Create cursor %s failed: couldn't blit to dest surface for frame %i (%s).\n", mName.c_str(), i,
                            SDL_GetError());
            }
            else if(SDL_WasInit(SDL_INIT_VIDEO) == 0)
            {
                // Once video is shut down SDL keeps the old driver's cursor hooks; calling them crashes.
                std::printf("Create cursor %s failed: no video subsystem for frame %i.\n", mName.c_str(), i);
            }
            else
            {
                cursor = SDL_CreateColorCursor(frame, hotspotX, hotspotY);
                if(cursor == nullptr)
                {
                    std::printf("Create cursor %s failed: couldn't create cursor frame %i (%s).\n", mName.c_str(), i,
                                SDL_GetError());
                }
            }
            SDL_FreeSurface(frame);
        }
        // A failed frame is stored as null, which keeps list positions equal to frame numbers and
        // the animation's length unchanged.
        mCursorFrames.push_back(cursor);
    }

    SDL_FreeSurface(surface);
    mScaledHotspot = Vector2(static_cast<float>(hotspotX), static_cast<float>(hotspotY));
    mScale = askedScale;
}

void Cursor::FreeCursorFrames()
{
    for(SDL_Cursor* cursor : mCursorFrames)
    {
        if(cursor != nullptr)
        {
            SDL_FreeCursor(cursor);
        }
    }
    mCursorFrames.clear();
}

void Cursor::ShowFrame(size_t index)
{
    // An index out of range or a failed frame leaves the current cursor showing.
    if(index < mCursorFrames.size() && mCursorFrames[index] != nullptr)
    {
        SDL_SetCursor(mCursorFrames[index]);
    }
}

void Cursor::Activate(bool animate)
{
    // Comes before ShowFrame, since a rebuild frees the cursors that frame 0 would otherwise be
    // taken from.
    RecreateCursorFramesIfNeeded();
    ShowFrame(0);
    mFrameTime = 0.0f;
    mAnimate = animate;
}

void Cursor::Update(float deltaTime)
{
    if(RecreateCursorFramesIfNeeded())
    {
        // Freeing the cursor in use makes SDL fall back to its default one, so the current frame
        // is set again even when nothing is animated.
        ShowFrame(static_cast<size_t>(mFrameTime));
    }
    if(!mAnimate || mCursorFrames.size() <= 1)
    {
        return;
    }
    const float frames = static_cast<float>(mCursorFrames.size());
    // The position is counted in frames, not seconds: 0.1 seconds at 15 frames per second adds
    // 1.5. With 4 frames, 3.0 becomes 4.5, wraps to 0.5 and shows frame 0.
    float t = deltaTime * mFramesPerSecond + mFrameTime;
    // Wrapped in one step, so that a huge, negative or invalid frame rate never loops or
    // picks a frame that does not exist.
    if(!std::isfinite(t))
    {
        t = 0.0f;
    }
    else if(t >= frames || t < 0.0f)
    {
        t = std::fmod(t, frames);
        if(t < 0.0f)
        {
            // The remainder keeps the sign of its input, so a backward step needs one more length:
            // -0.5 with 4 frames becomes 3.5, which is frame 3.
            t += frames;
        }
        // A tiny negative remainder plus the length can round to exactly the length, one past the
        // last frame.
        if(t >= frames)
        {
            t = 0.0f;
        }
    }
    mFrameTime = t;
    ShowFrame(static_cast<size_t>(t));
}
