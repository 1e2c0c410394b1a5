#pragma once
#include <cstdint>
#include <string>

#include "Asset.h"
#include "Color32.h"

class BinaryReader;

// The image type of the whole engine: a CPU copy of the pixels (or of 8-bit
// palette data), how the image is sampled and how the renderer treats it.
// Rows are stored top row first, packed without padding.
class Texture : public Asset
{
    TYPEINFO_SUB(Texture, Asset);
public:
    enum class Format : uint8_t
    {
        BGR = 0,
        RGB = 1,
        BGRA = 2,
        RGBA = 3
    };

    enum class RenderType : uint32_t
    {
        Opaque = 0,
        AlphaTest = 1,  // colour-keyed or alpha 0 texels are discarded
        Translucent = 2 // alpha-blended
    };

    enum class FilterMode : uint32_t
    {
        Point = 0,
        Bilinear = 1,
        Trilinear = 2
    };

    enum class WrapMode : uint32_t
    {
        Repeat = 0,
        Clamp = 1
    };

    // What the next upload must send.
    enum class DirtyFlags : uint32_t
    {
        None = 0,
        Pixels = 1,
        Mipmaps = 2,
        Sampling = 4
    };

    // 1 x 1 RGBA textures, alive for the whole run. White fills texture units
    // that have no texture.
    static Texture White;
    static Texture Black;

    // What the type record's factory makes: unnamed, defaults, scope Global.
    explicit Texture(TypeInfoNewTag);
    Texture(const std::string& name, AssetScope scope);
    // Unnamed and owned by the caller (scope Manual); pixels start zeroed.
    Texture(uint32_t width, uint32_t height, Format format);
    Texture(uint32_t width, uint32_t height, Color32 color, Format format);
    // Reads one image starting at the reader's position and leaves the reader
    // right after it.
    explicit Texture(BinaryReader& reader);
    ~Texture() override;

    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Reads an image file held in memory (compressed 16-bit, BMP or PNG); the
    // caller keeps the buffer.
    void Load(const uint8_t* data, uint32_t size);

    // PNG when the path ends in ".png" (any case), otherwise BMP. False when
    // nothing could be written.
    bool WriteToFile(const std::string& path) const;

    uint32_t GetWidth() const { return mWidth; }
    uint32_t GetHeight() const { return mHeight; }
    Format GetFormat() const { return mFormat; }
    uint8_t GetBytesPerPixel() const { return mBytesPerPixel; }
    uint8_t* GetPixelData() const { return mPixels; }
    RenderType GetRenderType() const { return mRenderType; }
    FilterMode GetFilterMode() const { return mFilterMode; }
    WrapMode GetWrapMode() const { return mWrapMode; }
    bool GetMipmaps() const { return mMipmaps; }
    DirtyFlags GetDirtyFlags() const { return mDirtyFlags; }
    bool HasPaletteData() const { return mPalette != nullptr && mPaletteIndexes != nullptr; }
    uint32_t GetPaletteSize() const { return mPaletteSize; }

    // Pixel access. (x, y) addresses index x + y * width; only that index is
    // range checked, so an x beyond the width reads into the next row.
    Color32 GetPixelColor(uint32_t x, uint32_t y) const;
    Color32 GetPixelColor(uint32_t index) const;
    void SetPixelColor(uint32_t x, uint32_t y, Color32 color);
    void SetPixelColor(uint32_t index, Color32 color);
    void SetAllPixelsColor(Color32 color);

    uint8_t GetPixelPaletteIndex(uint32_t x, uint32_t y) const;
    void SetPixelPaletteIndex(uint32_t x, uint32_t y, uint8_t index);
    void CreatePixelsFromPaletteData();

    // Colour key and alpha.
    void SetTransparentColor(const Color32& color);
    void ClearTransparentColor();
    void ApplyAlphaChannel(const Texture& alphaTexture);

    // Alpha-blends a rectangle of the source onto the destination.
    static void BlendPixels(const Texture& source, uint32_t sourceX, uint32_t sourceY,
                            uint32_t width, uint32_t height,
                            Texture& destination, uint32_t destinationX, uint32_t destinationY);
    static void BlendPixels(const Texture& source, Texture& destination,
                            uint32_t destinationX, uint32_t destinationY);

    // Geometry; each does nothing without pixel data.
    void FlipVertically();
    void FlipHorizontally();
    void RotateClockwise();
    void RotateCounterclockwise();
    void Resize(uint32_t width, uint32_t height);
    void Crop(uint32_t x, uint32_t y, uint32_t width, uint32_t height);
    void Crop(uint32_t width, uint32_t height, bool centered);

    // Sampling settings, sent with the next upload.
    void SetFilterMode(FilterMode mode);
    void SetWrapMode(WrapMode mode);
    void SetMipmaps(bool mipmaps);
    void AddDirtyFlags(DirtyFlags flags);

    // Sends what is dirty to the GPU (creating the GPU texture the first time); binds
    // nothing for drawing. Main thread only, like Activate and Deactivate.
    void UploadToGPU();
    // Selects the unit, uploads what is dirty and binds the GPU texture there.
    void Activate(uint8_t textureUnit);
    // An unused unit samples plain white.
    static void Deactivate(uint8_t textureUnit);

    // Null until the first upload.
    void* GetTextureHandle() const { return mTextureHandle; }

    // For the textures that outlive a graphics context (White, Black): the GPU texture went
    // with the old context, so the next use uploads anew.
    void ForgetGPUTexture();

private:
    void LoadInternal(BinaryReader& reader);
    void LoadCompressedFormat(BinaryReader& reader);
    void LoadBmpFormat(BinaryReader& reader);
    void LoadPngFormat(BinaryReader& reader);
    void TakePng(uint32_t width, uint32_t height, uint32_t bytesPerPixel, uint8_t* pixels);
    void DecideRenderType();
    // Drops every array and the size: what a file that can't be read leaves.
    void Clear();

    bool WriteBmp(const std::string& path) const;
    bool WritePng(const std::string& path) const;

    void CropClipped(int64_t x, int64_t y, int64_t width, int64_t height);
    void Transpose();
    void RotateNonSquare(bool clockwise);
    void ReplacePixels(uint8_t* pixels, uint32_t width, uint32_t height);
    void DropPaletteData();
    bool PaletteColorAt(uint32_t index, uint8_t bgr[3]) const;

    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
    Format mFormat = Format::RGBA;
    uint8_t mBytesPerPixel = 4;
    uint8_t* mPixels = nullptr;
    // Entries of 4 bytes: blue, green, red, unused.
    uint8_t* mPalette = nullptr;
    uint32_t mPaletteSize = 0;
    // One palette index per pixel, row 0 on top.
    uint8_t* mPaletteIndexes = nullptr;
    // The graphics back-end's texture, created by the first upload and released on
    // the main thread when the texture is destroyed.
    void* mTextureHandle = nullptr;
    // The size and bytes per pixel the GPU texture was created with; a change recreates it
    // (a texture without alpha keeps none on the GPU, whatever its pixels later hold).
    uint32_t mTextureHandleWidth = 0;
    uint32_t mTextureHandleHeight = 0;
    uint8_t mTextureHandleBytesPerPixel = 0;
    RenderType mRenderType = RenderType::Opaque;
    FilterMode mFilterMode = FilterMode::Point;
    WrapMode mWrapMode = WrapMode::Repeat;
    bool mMipmaps = false;
    DirtyFlags mDirtyFlags = DirtyFlags::Pixels;
};

constexpr Texture::DirtyFlags operator|(Texture::DirtyFlags a, Texture::DirtyFlags b)
{
    return static_cast<Texture::DirtyFlags>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}

constexpr Texture::DirtyFlags operator&(Texture::DirtyFlags a, Texture::DirtyFlags b)
{
    return static_cast<Texture::DirtyFlags>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
