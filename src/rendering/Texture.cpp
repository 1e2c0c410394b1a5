/*
 * Keeps an image in CPU memory as direct pixels, as 8-bit indexes with a palette, or as both, and
 * mirrors it to a GPU texture when it is used. Loading picks a decoder from the first two bytes;
 * an 8-bit bitmap stays in palette form until something needs real pixels. Pixel edits change the
 * CPU arrays and record in the dirty flags what the GPU copy lacks. Activate calls UploadToGPU,
 * which creates or refreshes the GPU texture according to those flags and then clears them. Width,
 * height, format and bytes per pixel describe the arrays, so code that swaps an array must keep
 * them in step.
 */
#include "Texture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "BinaryReader.h"
#include "BinaryWriter.h"
#include "FileSystem.h"
#include "GAPI.h"
#include "PNG.h"
#include "ThreadUtil.h"
#include "StbImageResize.h"


TYPEINFO_INIT(Texture, Asset, 0);

void Texture::InitTypeInfo()
{
    TYPEINFO_VAR(Texture, VariableType::Int, mWidth);
    TYPEINFO_VAR(Texture, VariableType::Int, mHeight);
    TYPEINFO_VAR(Texture, VariableType::Bool, mMipmaps);
}

// Building these only fills CPU memory and sets dirty flags, so they can exist before there is a
// graphics API. Deactivate binds White.
Texture Texture::White(1, 1, Color32::White, Texture::Format::RGBA);
Texture Texture::Black(1, 1, Color32::Black, Texture::Format::RGBA);

namespace
{
    // Image files are outside input. Nothing in the game comes near these, and
    // refusing larger claims keeps a small bad file from asking for gigabytes.
    constexpr uint32_t kMaxDimension = 32768;
    // The byte limit is separate from the side limit: 8192 x 8192 at 4 bytes is exactly 268435456
    // and passes, while 32768 x 32768 at 3 bytes has legal sides but would need 3 GiB.
    constexpr uint64_t kMaxPixelBytes = uint64_t(256) << 20;

    // These are the first two file bytes read as a little-endian number, so the first character is
    // the low byte: 0x42 is "B" and 0x4D is "M".
    constexpr uint16_t kCompressedMagic = 0x3136; // "61"
    constexpr uint16_t kCompressedMagic2 = 0x4D6E; // "nM"
    constexpr uint16_t kBmpMagic = 0x4D42; // "BM"
    constexpr uint16_t kPngMagic = 0x5089; // 0x89 "P"

    // True when count more bytes can be read from the reader's position; the
    // position and a good state are left as they were. Seeking to the last
    // byte and reading it works the same for memory and file readers.
    bool HasBytes(BinaryReader& reader, uint64_t count)
    {
        if(!reader.OK())
        {
            return false;
        }
        // Handled apart because the last-byte formula below needs at least one byte.
        if(count == 0)
        {
            return true;
        }
        uint32_t position = reader.GetPosition();
        // From position 10 with count 4, the byte to try is number 13.
        uint64_t last = uint64_t(position) + count - 1;
        // Reader positions are 32 bits wide; a larger value would be cut by the cast below and
        // test the wrong byte.
        if(last > 0xFFFFFFFFu)
        {
            return false;
        }
        reader.Seek(static_cast<uint32_t>(last));
        reader.ReadByte();
        bool present = reader.OK();
        reader.Seek(position);
        return present;
    }

    // The sides are tested first, which keeps the 64-bit product far from overflowing whatever
    // sizes a file claims.
    bool SizeIsSane(uint64_t width, uint64_t height, uint64_t bytesPerPixel)
    {
        return width <= kMaxDimension && height <= kMaxDimension &&
               width * height * bytesPerPixel <= kMaxPixelBytes;
    }

    bool IsBlueFirst(Texture::Format format)
    {
        return format == Texture::Format::BGR || format == Texture::Format::BGRA;
    }

    // Widening tables of the 16-bit format, built with the float formula
    // (multiply first, divide second, truncate).
    struct Rgb565Tables
    {
        uint8_t five[32];
        uint8_t six[64];
        // The ends map exactly, 0 to 0 and 31 to 255. Values between are cut, not rounded:
        // five[16] is 131 (from 131.6) and six[32] is 129 (from 129.5).
        constexpr Rgb565Tables() : five(), six()
        {
            for(int i = 0; i < 32; ++i)
            {
                five[i] = static_cast<uint8_t>(static_cast<float>(i) * 255.0f / 31.0f);
            }
            for(int i = 0; i < 64; ++i)
            {
                six[i] = static_cast<uint8_t>(static_cast<float>(i) * 255.0f / 63.0f);
            }
        }
    };
    // Built at compile time, so loads during static initialisation see them too.
    constexpr Rgb565Tables kRgb565;

    // The magenta colour key of the art, in either byte order. Green must be 0
    // too: a white pixel is not the key.
    bool IsColorKey(const uint8_t* pixel)
    {
        return pixel[0] == 255 && pixel[1] == 0 && pixel[2] == 255;
    }

    // Returns null instead of throwing when memory runs out, which lets Resize give up and keep
    // the old image.
    uint8_t* NewBytes(uint64_t count)
    {
        return new(std::nothrow) uint8_t[count];
    }
}

Texture::Texture(TypeInfoNewTag) : Asset("", AssetScope::Global)
{
}

Texture::Texture(const std::string& name, AssetScope scope) : Asset(name, scope)
{
}

Texture::Texture(uint32_t width, uint32_t height, Format format) :
    Asset("", AssetScope::Manual),
    mWidth(width),
    mHeight(height),
    mFormat(format)
{
    // Formats other than the two three-byte ones take four bytes per pixel.
    mBytesPerPixel = (format == Format::BGR || format == Format::RGB) ? 3 : 4;
    // Zeroed so that a blank texture never shows stale memory.
    mPixels = new uint8_t[uint64_t(width) * height * mBytesPerPixel]();
}

Texture::Texture(uint32_t width, uint32_t height, Color32 color, Format format) :
    Texture(width, height, format)
{
    // The constructor delegated to above has already allocated the pixels and set the format, both
    // of which this call depends on.
    SetAllPixelsColor(color);
}

Texture::Texture(BinaryReader& reader) : Asset("", AssetScope::Manual)
{
    LoadInternal(reader);
}

Texture::~Texture()
{
    // The texture may die on the loader thread; the GPU side is released on the main thread.
    if(mTextureHandle != nullptr)
    {
        // The handle is copied into the task, because the texture object may already be gone when
        // the main thread runs it.
        void* handle = mTextureHandle;
        ThreadUtil::RunOnMainThread([handle]() {
            // Tested inside the task, since the graphics API may have been shut down between
            // queueing and running.
            if(GAPI::sCurrent != nullptr)
            {
                GAPI::sCurrent->DestroyTexture(handle);
            }
        });
        mTextureHandle = nullptr;
    }
    delete[] mPixels;
    delete[] mPalette;
    delete[] mPaletteIndexes;
}

void Texture::Load(const uint8_t* data, uint32_t size)
{
    BinaryReader reader(data, size);
    LoadInternal(reader);
}

// Failures are not returned to the caller. Data with an unknown magic leaves the texture as it
// was, while a decoder that has started clears the old image first, so a failed decode leaves no
// pixels.
void Texture::LoadInternal(BinaryReader& reader)
{
    uint16_t magic = reader.ReadUShort();
    if(!reader.OK())
    {
        return;
    }
    switch(magic)
    {
    case kCompressedMagic:
        LoadCompressedFormat(reader);
        break;
    case kBmpMagic:
        LoadBmpFormat(reader);
        break;
    case kPngMagic:
        // The PNG decoder gets the stream from its very first byte, so the two magic bytes are
        // given back. The other two decoders carry on right after the magic.
        reader.Seek(reader.GetPosition() - 2);
        LoadPngFormat(reader);
        break;
    default:
        return;
    }
    // Also reached when a decoder failed; without pixels the call returns at once.
    DecideRenderType();
}

// Judges the image by its first pixel alone: alpha 0 in a four-byte image, or the colour key in a
// three-byte one, selects alpha testing. Otherwise the render type is left as it is. A freshly
// loaded 8-bit bitmap has no direct pixels yet and so is not examined.
void Texture::DecideRenderType()
{
    if(mWidth == 0 || mHeight == 0 || mPixels == nullptr)
    {
        return;
    }
    if(mBytesPerPixel == 4 && mPixels[3] == 0)
    {
        mRenderType = RenderType::AlphaTest;
    }
    else if(mBytesPerPixel == 3 && IsColorKey(mPixels))
    {
        mRenderType = RenderType::AlphaTest;
    }
}

// Drops the CPU image only; the GPU handle and the dirty flags stay. With both sides at 0, the
// bounds checks of the pixel accessors reject any coordinate.
void Texture::Clear()
{
    delete[] mPixels;
    delete[] mPalette;
    delete[] mPaletteIndexes;
    mPixels = nullptr;
    mPalette = nullptr;
    mPaletteIndexes = nullptr;
    mPaletteSize = 0;
    mWidth = 0;
    mHeight = 0;
}

// Decodes rows of 16-bit pixels, with 5 bits of red, 6 of green and 5 of blue, into three bytes
// each, red first. Rows are written in the order they are read, unlike in LoadBmpFormat, which
// turns them over.
void Texture::LoadCompressedFormat(BinaryReader& reader)
{
    Clear();
    uint16_t magic = reader.ReadUShort();
    if(!reader.OK() || magic != kCompressedMagic2)
    {
        std::printf("BMP file does not have correct identifier!\n");
        return;
    }
    // The height comes before the width in this format, so the order of these two reads matters.
    uint32_t height = reader.ReadUShort();
    uint32_t width = reader.ReadUShort();
    if(!reader.OK())
    {
        std::printf("Texture: image data is truncated.\n");
        return;
    }
    // The limit is applied to the decoded size of 3 bytes per pixel, which is larger than the 2
    // bytes in the file.
    if(!SizeIsSane(width, height, 3))
    {
        std::printf("Texture: image size %ux%u is too large.\n", width, height);
        return;
    }
    // Rows of odd width carry two bytes of padding.
    uint32_t rowBytes = width * 2 + (width % 2 == 1 ? 2 : 0);
    // A width of 3 makes rows of 6 + 2 = 8 bytes. Checking the whole image before allocating means
    // a short file with a large claimed size costs no pixel memory.
    if(!HasBytes(reader, uint64_t(rowBytes) * height))
    {
        std::printf("Texture: image data is truncated.\n");
        return;
    }

    mWidth = width;
    mHeight = height;
    mFormat = Format::RGB;
    mBytesPerPixel = 3;
    mPixels = new uint8_t[uint64_t(width) * height * 3];

    std::vector<uint8_t> row(rowBytes);
    uint8_t* out = mPixels;
    // A width of 0 gives empty rows, and then there is nothing to read.
    for(uint32_t y = 0; y < height && rowBytes > 0; ++y)
    {
        if(reader.Read(row.data(), rowBytes) != rowBytes)
        {
            std::printf("Texture: image data is truncated.\n");
            Clear();
            return;
        }
        const uint8_t* in = row.data();
        for(uint32_t x = 0; x < width; ++x, in += 2, out += 3)
        {
            // The low byte comes first. The value 0xF800 has its top five bits set, so it becomes
            // 255, 0, 0: pure red.
            uint32_t value = in[0] | (uint32_t(in[1]) << 8);
            out[0] = kRgb565.five[(value >> 11) & 0x1F];
            out[1] = kRgb565.six[(value >> 5) & 0x3F];
            out[2] = kRgb565.five[value & 0x1F];
        }
    }
}

// Reads uncompressed bitmaps of 8, 24 or 32 bits with the 40-byte header. The fields must be taken
// in file order, as each read moves the reader on. 8-bit files fill the palette and the indexes
// but not mPixels; the others fill mPixels directly.
void Texture::LoadBmpFormat(BinaryReader& reader)
{
    Clear();
    // File size, reserved and pixel offset: the pixels follow the header and palette.
    reader.Skip(12);
    uint32_t headerSize = reader.ReadUInt();
    if(!reader.OK())
    {
        std::printf("Texture: image data is truncated.\n");
        return;
    }
    // The reads below follow the layout of the 40-byte header, so a header of another size is
    // refused.
    if(headerSize != 40)
    {
        std::printf("Texture: unsupported dib header size of %u\n", headerSize);
        return;
    }
    uint32_t width = reader.ReadUInt();
    uint32_t height = reader.ReadUInt();
    uint16_t planes = reader.ReadUShort();
    uint16_t bits = reader.ReadUShort();
    uint32_t compression = reader.ReadUInt();
    // Passes over the image size and the two resolution fields, which are not needed here.
    reader.Skip(12);
    uint32_t colorsUsed = reader.ReadUInt();
    reader.Skip(4);
    if(!reader.OK())
    {
        std::printf("Texture: image data is truncated.\n");
        return;
    }

    mWidth = width;
    mHeight = height;
    if(planes != 1)
    {
        std::printf("Texture: unsupported color plane count: %u\n", static_cast<unsigned>(planes));
        return;
    }
    // 8, 24 and 32 bits give 1, 3 and 4 bytes. The value 1 stands for the index array;
    // CreatePixelsFromPaletteData sets it to 3 when it builds real pixels.
    mBytesPerPixel = static_cast<uint8_t>(bits / 8);
    if(bits != 8 && bits != 24 && bits != 32)
    {
        std::printf("Texture: unsupported bit depth: %u\n", static_cast<unsigned>(bits));
        return;
    }
    if(compression != 0)
    {
        std::printf("Texture: unsupported compression method: %u\n", compression);
        return;
    }

    uint32_t paletteEntries = 0;
    if(bits == 8)
    {
        // In a bitmap header a count of 0 means the full palette of 256 colours.
        paletteEntries = colorsUsed == 0 ? 256 : colorsUsed;
        if(paletteEntries > 256)
        {
            std::printf("Texture: unsupported palette size: %u\n", paletteEntries);
            Clear();
            return;
        }
    }
    if(!SizeIsSane(width, height, mBytesPerPixel))
    {
        std::printf("Texture: image size %ux%u is too large.\n", width, height);
        Clear();
        return;
    }
    uint32_t rowBytes = width * mBytesPerPixel;
    // Bitmap rows are padded to a multiple of four bytes. At 24 bits and width 5, a row has 15
    // bytes, the stride is (120 + 31) / 32 * 4 = 16 and the padding is 1.
    uint32_t stride = static_cast<uint32_t>((uint64_t(width) * bits + 31) / 32 * 4);
    uint32_t padding = stride - rowBytes;
    // The last row's padding may be missing without harm.
    uint64_t needed = uint64_t(paletteEntries) * 4 +
                      (height == 0 ? 0 : uint64_t(stride) * (height - 1) + rowBytes);
    // Palette and pixels are checked together before any allocation, so sizes claimed by a
    // truncated file reserve nothing.
    if(!HasBytes(reader, needed))
    {
        std::printf("Texture: image data is truncated.\n");
        Clear();
        return;
    }

    // 8-bit images are marked blue first as well, because palette entries are stored in that
    // order.
    mFormat = bits == 32 ? Format::BGRA : Format::BGR;
    uint8_t* target = nullptr;
    if(bits == 8)
    {
        // Each entry takes four bytes, so 256 colours make 1024 bytes. mPaletteSize counts bytes,
        // not colours.
        mPaletteSize = paletteEntries * 4;
        mPalette = new uint8_t[mPaletteSize];
        reader.Read(mPalette, mPaletteSize);
        mPaletteIndexes = new uint8_t[uint64_t(width) * height];
        // An index row is one byte per pixel, which equals rowBytes at 8 bits, so one loop below
        // can fill either array.
        target = mPaletteIndexes;
    }
    else
    {
        mPixels = new uint8_t[uint64_t(rowBytes) * height];
        target = mPixels;
    }

    // Rows are stored bottom first: each is read straight into its place.
    bool complete = true;
    for(uint32_t k = 0; k < height && complete; ++k)
    {
        // With a height of 4, the first row in the file goes to row 3 and the last to row 0, so
        // the array in memory starts with the top row.
        uint8_t* row = target + uint64_t(height - 1 - k) * rowBytes;
        complete = reader.Read(row, rowBytes) == rowBytes;
        // At the very end this may step past the data, which is harmless.
        reader.Skip(padding);
    }
    // A half-filled image is thrown away rather than kept with uninitialised rows.
    if(!complete)
    {
        std::printf("Texture: image data is truncated.\n");
        Clear();
    }
}

void Texture::LoadPngFormat(BinaryReader& reader)
{
    Clear();
    PNG::ImageData image;
    // A result of 0 means success. On failure the texture stays empty, as Clear left it.
    if(PNG::Decode(reader, image) == 0)
    {
        TakePng(image.width, image.height, image.bytesPerPixel, image.pixels);
    }
}

// Takes over the buffer without copying it. It is later released with delete[], so it must come
// from new[] and the caller must not free it. Call this only when mPixels is null, as it is after
// Clear, or the old array would leak.
void Texture::TakePng(uint32_t width, uint32_t height, uint32_t bytesPerPixel, uint8_t* pixels)
{
    mWidth = width;
    mHeight = height;
    mBytesPerPixel = static_cast<uint8_t>(bytesPerPixel);
    mPixels = pixels;
    mFormat = Format::RGBA;
}

bool Texture::WriteToFile(const std::string& path) const
{
    if(Path::HasExtension(path, "png"))
    {
        return WritePng(path);
    }
    return WriteBmp(path);
}

// Direct pixels are preferred here and the palette is used only when there are none, the reverse
// of WriteBmp.
bool Texture::WritePng(const std::string& path) const
{
    bool palette = HasPaletteData();
    if(mPixels == nullptr && !palette)
    {
        std::printf("Texture: no pixel data to write.\n");
        return false;
    }
    uint64_t count = uint64_t(mWidth) * mHeight;
    PNG::ImageData image;
    image.width = mWidth;
    image.height = mHeight;
    std::vector<uint8_t> converted;
    if(mPixels == nullptr)
    {
        // Palette data only: the file gets the palette colours.
        image.bytesPerPixel = 3;
        converted.resize(count * 3);
        for(uint64_t i = 0; i < count; ++i)
        {
            // With mPixels null, this lookup goes through the palette and gives black for indexes
            // beyond its end.
            Color32 color = GetPixelColor(static_cast<uint32_t>(i));
            converted[i * 3] = color.GetR();
            converted[i * 3 + 1] = color.GetG();
            converted[i * 3 + 2] = color.GetB();
        }
        image.pixels = converted.data();
    }
    else if(IsBlueFirst(mFormat))
    {
        // The file holds red first; the texture itself stays as it is.
        image.bytesPerPixel = mBytesPerPixel;
        converted.assign(mPixels, mPixels + count * mBytesPerPixel);
        for(uint64_t i = 0; i < count; ++i)
        {
            // Only the first and third bytes trade places; green and a possible alpha byte stay
            // where they are.
            std::swap(converted[i * mBytesPerPixel], converted[i * mBytesPerPixel + 2]);
        }
        image.pixels = converted.data();
    }
    else
    {
        image.bytesPerPixel = mBytesPerPixel;
        // Pixels already in red-first order are passed on without a copy.
        image.pixels = mPixels;
    }
    return PNG::Encode(image, path.c_str()) == 0;
}

// Writes an 8-bit file when palette data exists, else one of 24 or 32 bits according to the
// pixels. The header fields, the masks, the palette and the rows must be written in exactly this
// order, because the format has fixed positions.
bool Texture::WriteBmp(const std::string& path) const
{
    bool palette = HasPaletteData();
    if(mPixels == nullptr && !palette)
    {
        std::printf("Texture: no pixel data to write.\n");
        return false;
    }
    // Palette data wins: its indexes are what the 8-bit file holds, so the
    // header must be the plain 40-byte one whatever pixels also exist.
    bool fourBytes = !palette && mBytesPerPixel == 4;
    uint32_t bits = palette ? 8 : mBytesPerPixel * 8u;
    // The same four-byte rounding as in LoadBmpFormat: an 8-bit row of width 5 becomes (40 + 31) /
    // 32 * 4 = 8 bytes.
    uint32_t stride = static_cast<uint32_t>((uint64_t(mWidth) * bits + 31) / 32 * 4);
    // The longer header has room for channel masks, which is how the alpha channel of 32-bit
    // pixels is described.
    uint32_t headerSize = fourBytes ? 108 : 40;
    uint32_t paletteBytes = palette ? mPaletteSize : 0;

    BinaryWriter writer(path.c_str());
    if(!writer.OK())
    {
        return false;
    }
    writer.Write("BM", 2);
    writer.WriteUInt(0);
    writer.WriteUShort(0);
    writer.WriteUShort(0);
    // This is where the pixels begin: a full 256-colour palette gives 14 + 40 + 1024 = 1078.
    writer.WriteUInt(14 + headerSize + paletteBytes);
    writer.WriteUInt(headerSize);
    writer.WriteInt(static_cast<int32_t>(mWidth));
    // A positive height declares the rows as stored bottom first, which the row loop below must
    // match.
    writer.WriteInt(static_cast<int32_t>(mHeight));
    writer.WriteUShort(1);
    writer.WriteUShort(static_cast<uint16_t>(bits));
    // In a bitmap, 3 says that the channel masks are given in the header, and 0 says plain
    // uncompressed pixels.
    writer.WriteUInt(fourBytes ? 3 : 0);
    writer.WriteUInt(static_cast<uint32_t>(uint64_t(stride) * mHeight));
    writer.WriteUInt(0);
    writer.WriteUInt(0);
    writer.WriteUInt(palette ? mPaletteSize / 4 : 0);
    writer.WriteUInt(0);
    if(fourBytes)
    {
        // The masks for red, green, blue and alpha, in that order. In little-endian memory they
        // describe pixels stored as blue, green, red, alpha, just as the row loop writes them.
        writer.WriteUInt(0x00FF0000);
        writer.WriteUInt(0x0000FF00);
        writer.WriteUInt(0x000000FF);
        writer.WriteUInt(0xFF000000);
        writer.Write("Win ", 4);
        const uint8_t zeros[48] = { };
        // These bytes fill the rest of the longer header: 40 + 16 of masks + 4 of tag + 48 = 108.
        writer.Write(zeros, sizeof(zeros));
    }
    if(palette)
    {
        writer.Write(mPalette, mPaletteSize);
    }

    // The buffer starts zeroed and the copies below do not reach past the pixel bytes, so the
    // padding is written as zeros.
    std::vector<uint8_t> row(stride, 0);
    bool blueFirst = IsBlueFirst(mFormat);
    // Testing before decrementing lets an unsigned counter run down to 0: a height of 3 gives 2,
    // 1, 0, and a height of 0 gives no pass at all.
    for(uint32_t r = mHeight; r-- > 0;)
    {
        if(stride == 0)
        {
            continue;
        }
        if(palette)
        {
            std::memcpy(row.data(), mPaletteIndexes + uint64_t(r) * mWidth, mWidth);
        }
        else
        {
            const uint8_t* in = mPixels + uint64_t(r) * mWidth * mBytesPerPixel;
            uint8_t* out = row.data();
            for(uint32_t x = 0; x < mWidth; ++x, in += mBytesPerPixel, out += mBytesPerPixel)
            {
                // The file holds blue first, so red-first pixels have their outer bytes exchanged.
                out[0] = blueFirst ? in[0] : in[2];
                out[1] = in[1];
                out[2] = blueFirst ? in[2] : in[0];
                if(mBytesPerPixel == 4)
                {
                    out[3] = in[3];
                }
            }
        }
        writer.Write(row.data(), stride);
    }
    writer.Flush();
    return writer.OK();
}

Color32 Texture::GetPixelColor(uint32_t x, uint32_t y) const
{
    // Pixels are stored row by row: at width 10, the pixel (2, 3) has index 32. The sum is made in
    // 64 bits, so large coordinates can't wrap round to a small index.
    uint64_t index = uint64_t(x) + uint64_t(y) * mWidth;
    if(index >= uint64_t(mWidth) * mHeight)
    {
        return Color32::Black;
    }
    return GetPixelColor(static_cast<uint32_t>(index));
}

// Direct pixels win over palette data when both exist. Images without an alpha channel, palette
// ones included, report alpha 255. An index out of range, or a texture with no data, gives black.
Color32 Texture::GetPixelColor(uint32_t index) const
{
    if(index >= uint64_t(mWidth) * mHeight)
    {
        return Color32::Black;
    }
    if(mPixels != nullptr)
    {
        const uint8_t* p = mPixels + uint64_t(index) * mBytesPerPixel;
        uint8_t alpha = mBytesPerPixel == 4 ? p[3] : 255;
        if(IsBlueFirst(mFormat))
        {
            return Color32(p[2], p[1], p[0], alpha);
        }
        return Color32(p[0], p[1], p[2], alpha);
    }
    if(HasPaletteData())
    {
        uint8_t bgr[3];
        if(PaletteColorAt(mPaletteIndexes[index], bgr))
        {
            return Color32(bgr[2], bgr[1], bgr[0], static_cast<unsigned char>(255));
        }
    }
    return Color32::Black;
}

// Returns false only when there is no palette at all, though bgr is filled with black even then,
// so callers may use it without testing the result.
bool Texture::PaletteColorAt(uint32_t paletteIndex, uint8_t bgr[3]) const
{
    // A file may use indexes beyond the palette it carries; those read as black.
    uint64_t offset = uint64_t(paletteIndex) * 4;
    // An entry needs its first three bytes; the fourth is ignored. With 16 colours (64 bytes),
    // index 15 ends at 63 and is read, while index 16 would end at 67 and gives black.
    if(mPalette == nullptr || offset + 3 > mPaletteSize)
    {
        bgr[0] = bgr[1] = bgr[2] = 0;
        return mPalette != nullptr;
    }
    bgr[0] = mPalette[offset];
    bgr[1] = mPalette[offset + 1];
    bgr[2] = mPalette[offset + 2];
    return true;
}

void Texture::SetPixelColor(uint32_t x, uint32_t y, Color32 color)
{
    uint64_t index = uint64_t(x) + uint64_t(y) * mWidth;
    if(index >= uint64_t(mWidth) * mHeight)
    {
        return;
    }
    SetPixelColor(static_cast<uint32_t>(index), color);
}

// A palette-only texture is first converted to direct pixels. The write touches those pixels only,
// so palette indexes keep their earlier values.
void Texture::SetPixelColor(uint32_t index, Color32 color)
{
    if(index >= uint64_t(mWidth) * mHeight)
    {
        return;
    }
    if(mPixels == nullptr)
    {
        CreatePixelsFromPaletteData();
        if(mPixels == nullptr)
        {
            return;
        }
    }
    uint8_t* p = mPixels + uint64_t(index) * mBytesPerPixel;
    bool blueFirst = IsBlueFirst(mFormat);
    p[0] = blueFirst ? color.GetB() : color.GetR();
    p[1] = color.GetG();
    p[2] = blueFirst ? color.GetR() : color.GetB();
    if(mBytesPerPixel == 4)
    {
        p[3] = color.GetA();
    }
    // Nothing is sent to the GPU here; many edits can share one upload at the next Activate.
    mDirtyFlags = mDirtyFlags | DirtyFlags::Pixels;
}

void Texture::SetAllPixelsColor(Color32 color)
{
    if(mPixels == nullptr)
    {
        CreatePixelsFromPaletteData();
        if(mPixels == nullptr)
        {
            return;
        }
    }
    bool blueFirst = IsBlueFirst(mFormat);
    // The colour is put in the texture's byte order once. The loop copies just mBytesPerPixel of
    // these bytes, so a three-byte texture drops the alpha.
    uint8_t bytes[4] = { blueFirst ? color.GetB() : color.GetR(), color.GetG(),
                         blueFirst ? color.GetR() : color.GetB(), color.GetA() };
    uint64_t count = uint64_t(mWidth) * mHeight;
    uint8_t* p = mPixels;
    for(uint64_t i = 0; i < count; ++i, p += mBytesPerPixel)
    {
        std::memcpy(p, bytes, mBytesPerPixel);
    }
    mDirtyFlags = mDirtyFlags | DirtyFlags::Pixels;
}

// A result of 0 may be a real index or may mean there are no indexes or the position is out of
// range.
uint8_t Texture::GetPixelPaletteIndex(uint32_t x, uint32_t y) const
{
    uint64_t index = uint64_t(x) + uint64_t(y) * mWidth;
    if(mPaletteIndexes == nullptr || index >= uint64_t(mWidth) * mHeight)
    {
        return 0;
    }
    return mPaletteIndexes[index];
}

// Unlike SetPixelColor, this doesn't convert anything: a texture without indexes is left alone.
void Texture::SetPixelPaletteIndex(uint32_t x, uint32_t y, uint8_t paletteIndex)
{
    uint64_t index = uint64_t(x) + uint64_t(y) * mWidth;
    if(mPaletteIndexes == nullptr || index >= uint64_t(mWidth) * mHeight)
    {
        return;
    }
    mPaletteIndexes[index] = paletteIndex;
}

// Does nothing when direct pixels already exist, so earlier edits are not overwritten. The palette
// and its indexes are kept beside the new pixels, which keeps GetPixelPaletteIndex working after
// an upload.
void Texture::CreatePixelsFromPaletteData()
{
    if(mPixels != nullptr || !HasPaletteData())
    {
        return;
    }
    uint64_t count = uint64_t(mWidth) * mHeight;
    mFormat = Format::BGR;
    mBytesPerPixel = 3;
    mPixels = new uint8_t[count * 3];
    for(uint64_t i = 0; i < count; ++i)
    {
        // The palette colours are blue first, which matches the BGR format set above, so no bytes
        // are exchanged.
        PaletteColorAt(mPaletteIndexes[i], mPixels + i * 3);
    }
}

// Sets alpha to 0 where red, green and blue all match and to 255 everywhere else, so earlier alpha
// values are lost. The alpha of the given colour plays no part.
void Texture::SetTransparentColor(const Color32& color)
{
    if(mPixels == nullptr || mBytesPerPixel != 4)
    {
        std::printf("ERROR: transparent color can only be set on 32-bit textures.\n");
        return;
    }
    uint64_t count = uint64_t(mWidth) * mHeight;
    for(uint64_t i = 0; i < count; ++i)
    {
        Color32 pixel = GetPixelColor(static_cast<uint32_t>(i));
        bool keyed = pixel.GetR() == color.GetR() && pixel.GetG() == color.GetG() &&
                     pixel.GetB() == color.GetB();
        mPixels[i * 4 + 3] = keyed ? 0 : 255;
    }
    mDirtyFlags = mDirtyFlags | DirtyFlags::Pixels;
}

void Texture::ClearTransparentColor()
{
    if(mPixels == nullptr || mBytesPerPixel != 4)
    {
        std::printf("ERROR: transparent color can only be cleared on 32-bit textures.\n");
        return;
    }
    uint64_t count = uint64_t(mWidth) * mHeight;
    for(uint64_t i = 0; i < count; ++i)
    {
        mPixels[i * 4 + 3] = 255;
    }
    mDirtyFlags = mDirtyFlags | DirtyFlags::Pixels;
}

// Takes the alpha of each pixel from the same position in the other texture, which must have equal
// width and height. A texture with fewer than four bytes per pixel is first given an alpha byte,
// and the texture ends up translucent whatever the alpha values are.
void Texture::ApplyAlphaChannel(const Texture& alphaTexture)
{
    if(alphaTexture.mWidth != mWidth || alphaTexture.mHeight != mHeight)
    {
        std::printf("Can't apply alpha texture! Width and height do not match.\n");
        return;
    }
    if(mPixels == nullptr)
    {
        CreatePixelsFromPaletteData();
        if(mPixels == nullptr)
        {
            std::printf("Can't apply alpha texture! No pixel data exists.\n");
            return;
        }
    }
    uint64_t count = uint64_t(mWidth) * mHeight;
    if(mBytesPerPixel < 4)
    {
        // The pixels grow from three to four bytes, so they need a new array. The old one can be
        // freed only after the copy.
        uint8_t* widened = new uint8_t[count * 4];
        for(uint64_t i = 0; i < count; ++i)
        {
            std::memcpy(widened + i * 4, mPixels + i * mBytesPerPixel, 3);
            widened[i * 4 + 3] = 255;
        }
        delete[] mPixels;
        mPixels = widened;
        // Size per pixel and format must change together with the array, since the accessors use
        // both. UploadToGPU also compares the byte count to see that the GPU texture needs
        // replacing.
        mBytesPerPixel = 4;
        if(mFormat == Format::BGR)
        {
            mFormat = Format::BGRA;
        }
        else if(mFormat == Format::RGB)
        {
            mFormat = Format::RGBA;
        }
        else
        {
            std::printf("Unexpected pixel format in ApplyAlphaChannel!\n");
        }
        mDirtyFlags = mDirtyFlags | DirtyFlags::Pixels;
    }
    // A palette mask is grey-scale: its red channel is the alpha.
    bool greyMask = alphaTexture.HasPaletteData();
    for(uint64_t i = 0; i < count; ++i)
    {
        Color32 color = alphaTexture.GetPixelColor(static_cast<uint32_t>(i));
        // A colour looked up in a palette comes back with alpha 255, which would say nothing, so
        // the red value is used: a grey of 128 gives alpha 128.
        mPixels[i * 4 + 3] = greyMask ? color.GetR() : color.GetA();
    }
    mDirtyFlags = mDirtyFlags | DirtyFlags::Pixels;
    mRenderType = RenderType::Translucent;
}

// Draws a rectangle of the source over the destination, cut to the edges of both. Four-byte
// sources blend by their alpha; other sources are opaque except where they hold the colour key.
// The destination is converted from palette data if needed, but the source is only read.
void Texture::BlendPixels(const Texture& source, uint32_t sourceX, uint32_t sourceY,
                          uint32_t width, uint32_t height,
                          Texture& destination, uint32_t destinationX, uint32_t destinationY)
{
    // Both starting corners must lie inside their textures; otherwise nothing is drawn.
    if(sourceX >= source.mWidth || sourceY >= source.mHeight ||
       destinationX >= destination.mWidth || destinationY >= destination.mHeight)
    {
        return;
    }
    bool sourceHasPixels = source.mPixels != nullptr;
    if(!sourceHasPixels && !source.HasPaletteData())
    {
        return;
    }
    if(destination.mPixels == nullptr)
    {
        destination.CreatePixelsFromPaletteData();
        if(destination.mPixels == nullptr)
        {
            return;
        }
    }

    // The sums are made in 64 bits so that a huge width or height can't wrap, and are then cut to
    // the source. Starting at 10 with width 50 in a source 40 wide, the columns end at 40.
    uint64_t rowEnd = std::min<uint64_t>(uint64_t(sourceY) + height, source.mHeight);
    uint64_t columnEnd = std::min<uint64_t>(uint64_t(sourceX) + width, source.mWidth);
    for(uint64_t sy = sourceY; sy < rowEnd; ++sy)
    {
        uint64_t dy = destinationY + (sy - sourceY);
        if(dy >= destination.mHeight)
        {
            continue;
        }
        for(uint64_t sx = sourceX; sx < columnEnd; ++sx)
        {
            uint64_t dx = destinationX + (sx - sourceX);
            if(dx >= destination.mWidth)
            {
                continue;
            }
            uint64_t sourceIndex = sx + sy * source.mWidth;
            uint8_t paletteBytes[3];
            // Points at the local palette bytes until the source turns out to have direct pixels,
            // so the blend below needs no separate cases.
            const uint8_t* s = paletteBytes;
            float a = 1.0f;
            if(sourceHasPixels)
            {
                s = source.mPixels + sourceIndex * source.mBytesPerPixel;
            }
            else
            {
                source.PaletteColorAt(source.mPaletteIndexes[sourceIndex], paletteBytes);
            }
            if(sourceHasPixels && source.mBytesPerPixel == 4)
            {
                a = static_cast<float>(s[3]) / 255.0f;
            }
            else if(IsColorKey(s))
            {
                // Key pixels get weight 0, which leaves the destination colour as it is.
                a = 0.0f;
            }
            uint8_t* d = destination.mPixels + (dx + dy * destination.mWidth) * destination.mBytesPerPixel;
            for(int c = 0; c < 3; ++c)
            {
                float sv = static_cast<float>(s[c]);
                float dv = static_cast<float>(d[c]);
                // Moves the destination towards the source by the weight and cuts the fraction:
                // 200 over 100 with weight 0.5 gives 150. Only three channels are blended, so a
                // destination's alpha byte keeps its value.
                d[c] = static_cast<uint8_t>(static_cast<int>((sv - dv) * a + dv));
            }
        }
    }
    destination.mDirtyFlags = destination.mDirtyFlags | DirtyFlags::Pixels;
}

void Texture::BlendPixels(const Texture& source, Texture& destination,
                          uint32_t destinationX, uint32_t destinationY)
{
    BlendPixels(source, 0, 0, source.mWidth, source.mHeight, destination, destinationX, destinationY);
}

void Texture::FlipVertically()
{
    if(mPixels == nullptr)
    {
        return;
    }
    uint64_t rowBytes = uint64_t(mWidth) * mBytesPerPixel;
    if(rowBytes == 0)
    {
        return;
    }
    std::vector<uint8_t> swap(rowBytes);
    // Swaps rows from the outside inwards. With a height of 5, rows 0 and 4 and rows 1 and 3
    // change places and the middle row stays.
    for(uint32_t r = 0; r < mHeight / 2; ++r)
    {
        uint8_t* top = mPixels + r * rowBytes;
        uint8_t* bottom = mPixels + (mHeight - 1 - r) * rowBytes;
        std::memcpy(swap.data(), top, rowBytes);
        std::memcpy(top, bottom, rowBytes);
        std::memcpy(bottom, swap.data(), rowBytes);
    }
    mDirtyFlags = mDirtyFlags | DirtyFlags::Pixels;
}

void Texture::FlipHorizontally()
{
    if(mPixels == nullptr)
    {
        return;
    }
    uint32_t bpp = mBytesPerPixel;
    for(uint32_t y = 0; y < mHeight; ++y)
    {
        uint8_t* row = mPixels + uint64_t(y) * mWidth * bpp;
        for(uint32_t j = 0; j < mWidth / 2; ++j)
        {
            // Exchanges whole pixels, so the byte order inside each stays intact. At width 5,
            // pixels 0 and 4 and pixels 1 and 3 are swapped.
            std::swap_ranges(row + j * bpp, row + (j + 1) * bpp, row + uint64_t(mWidth - 1 - j) * bpp);
        }
    }
    mDirtyFlags = mDirtyFlags | DirtyFlags::Pixels;
}

// Mirrors the pixels across the diagonal in place. It needs existing pixels and equal sides, which
// both callers check first. It sets no dirty flag itself; the flip that follows does.
void Texture::Transpose()
{
    uint32_t bpp = mBytesPerPixel;
    for(uint32_t y = 0; y < mHeight; ++y)
    {
        // Starting right of the diagonal visits each pair once; going over the full row would swap
        // each pair back again.
        for(uint32_t x = y + 1; x < mWidth; ++x)
        {
            uint8_t* a = mPixels + (uint64_t(x) + uint64_t(y) * mWidth) * bpp;
            uint8_t* b = mPixels + (uint64_t(y) + uint64_t(x) * mWidth) * bpp;
            std::swap_ranges(a, a + bpp, b);
        }
    }
}

void Texture::RotateClockwise()
{
    if(mPixels == nullptr)
    {
        return;
    }
    if(mWidth != mHeight)
    {
        RotateNonSquare(true);
        return;
    }
    // The two steps together make a quarter turn: the top left pixel stays in place in the
    // transpose, and the flip then takes it to the top right.
    Transpose();
    FlipHorizontally();
}

void Texture::RotateCounterclockwise()
{
    if(mPixels == nullptr)
    {
        return;
    }
    if(mWidth != mHeight)
    {
        RotateNonSquare(false);
        return;
    }
    // The same transpose followed by a vertical flip turns the other way: the top left pixel ends
    // at the bottom left.
    Transpose();
    FlipVertically();
}

void Texture::RotateNonSquare(bool clockwise)
{
    // An in-place transpose only works for squares; other shapes get a new
    // array with width and height exchanged.
    uint32_t bpp = mBytesPerPixel;
    uint32_t newWidth = mHeight;
    uint32_t newHeight = mWidth;
    uint8_t* rotated = new uint8_t[uint64_t(newWidth) * newHeight * bpp];
    for(uint32_t y = 0; y < newHeight; ++y)
    {
        for(uint32_t x = 0; x < newWidth; ++x)
        {
            // Finds, for each new position, the old pixel that lands there. For an image 3 wide
            // and 2 high turned clockwise, the new (0, 0) comes from the old (0, 1), the bottom
            // left; counterclockwise it comes from (2, 0), the top right.
            uint32_t oldX = clockwise ? y : mWidth - 1 - y;
            uint32_t oldY = clockwise ? mHeight - 1 - x : x;
            std::memcpy(rotated + (uint64_t(x) + uint64_t(y) * newWidth) * bpp,
                        mPixels + (uint64_t(oldX) + uint64_t(oldY) * mWidth) * bpp, bpp);
        }
    }
    DropPaletteData();
    ReplacePixels(rotated, newWidth, newHeight);
}

// Takes ownership of the new array, which must use the current bytes per pixel and come from
// new[]. All three flags are set because a change of size makes UploadToGPU build a new GPU
// texture, with its mip-maps and sampling settings.
void Texture::ReplacePixels(uint8_t* pixels, uint32_t width, uint32_t height)
{
    delete[] mPixels;
    mPixels = pixels;
    mWidth = width;
    mHeight = height;
    mDirtyFlags = mDirtyFlags | DirtyFlags::Pixels | DirtyFlags::Mipmaps | DirtyFlags::Sampling;
}

void Texture::DropPaletteData()
{
    // Palette indexes must always cover width x height; once the pixels change
    // shape in a way the indexes can't follow, the pixels are the image.
    delete[] mPalette;
    delete[] mPaletteIndexes;
    mPalette = nullptr;
    mPaletteIndexes = nullptr;
    mPaletteSize = 0;
}

// Scales the direct pixels into a new array. If an argument or side is 0, memory runs out or the
// resizer fails, the old image stays complete, since nothing is replaced before the scaling has
// succeeded.
void Texture::Resize(uint32_t width, uint32_t height)
{
    if(mPixels == nullptr || width == 0 || height == 0 || mWidth == 0 || mHeight == 0)
    {
        return;
    }
    uint8_t* resized = NewBytes(uint64_t(width) * height * mBytesPerPixel);
    if(resized == nullptr)
    {
        return;
    }
    // A stride of 0 tells the resizer that rows follow each other without padding; a result of 0
    // means it failed.
    if(stbir_resize_uint8(mPixels, static_cast<int>(mWidth), static_cast<int>(mHeight), 0,
                          resized, static_cast<int>(width), static_cast<int>(height), 0,
                          mBytesPerPixel) == 0)
    {
        delete[] resized;
        return;
    }
    // Blended pixels have no matching palette index, so the palette form can't follow a resize.
    DropPaletteData();
    ReplacePixels(resized, width, height);
}

void Texture::Crop(uint32_t x, uint32_t y, uint32_t width, uint32_t height)
{
    CropClipped(x, y, width, height);
}

void Texture::Crop(uint32_t width, uint32_t height, bool centered)
{
    int64_t x = 0;
    int64_t y = 0;
    if(centered)
    {
        // Signed arithmetic is needed, as the rectangle may be larger than the texture. A width of
        // 40 in 100 starts at 50 - 20 = 30, while 200 in 100 starts at -50 and is clipped later.
        x = int64_t(mWidth / 2) - int64_t(width / 2);
        y = int64_t(mHeight / 2) - int64_t(height / 2);
    }
    CropClipped(x, y, width, height);
}

void Texture::CropClipped(int64_t x, int64_t y, int64_t width, int64_t height)
{
    if(mPixels == nullptr)
    {
        return;
    }
    // A rectangle reaching outside the texture is clipped to it.
    int64_t left = std::max<int64_t>(x, 0);
    int64_t top = std::max<int64_t>(y, 0);
    // The right edge is measured from the unclipped x: starting at -50 with width 200 in a texture
    // 100 wide, the result spans 0 to 100.
    int64_t right = std::min<int64_t>(x + width, mWidth);
    int64_t bottom = std::min<int64_t>(y + height, mHeight);
    // A rectangle with no overlap leaves the image unchanged rather than making it empty.
    if(right <= left || bottom <= top)
    {
        return;
    }
    uint32_t newWidth = static_cast<uint32_t>(right - left);
    uint32_t newHeight = static_cast<uint32_t>(bottom - top);
    uint64_t rowBytes = uint64_t(newWidth) * mBytesPerPixel;
    uint8_t* cropped = new uint8_t[rowBytes * newHeight];
    for(uint32_t r = 0; r < newHeight; ++r)
    {
        std::memcpy(cropped + r * rowBytes,
                    mPixels + ((top + r) * uint64_t(mWidth) + left) * mBytesPerPixel, rowBytes);
    }
    // The indexes are cut with the same rectangle, so they still match the pixels and the palette
    // can be kept.
    if(mPaletteIndexes != nullptr)
    {
        uint8_t* indexes = new uint8_t[uint64_t(newWidth) * newHeight];
        for(uint32_t r = 0; r < newHeight; ++r)
        {
            std::memcpy(indexes + uint64_t(r) * newWidth,
                        mPaletteIndexes + (top + r) * uint64_t(mWidth) + left, newWidth);
        }
        delete[] mPaletteIndexes;
        mPaletteIndexes = indexes;
    }
    // This comes last because the copies above address the old arrays by the old mWidth, which it
    // overwrites.
    ReplacePixels(cropped, newWidth, newHeight);
}

// Only records the mode; the graphics API gets it at the next upload. The same holds for the wrap
// mode and the mip-map setting.
void Texture::SetFilterMode(FilterMode mode)
{
    mFilterMode = mode;
    mDirtyFlags = mDirtyFlags | DirtyFlags::Sampling;
}

void Texture::SetWrapMode(WrapMode mode)
{
    mWrapMode = mode;
    mDirtyFlags = mDirtyFlags | DirtyFlags::Sampling;
}

void Texture::SetMipmaps(bool mipmaps)
{
    mMipmaps = mipmaps;
    mDirtyFlags = mDirtyFlags | DirtyFlags::Mipmaps;
}

void Texture::AddDirtyFlags(DirtyFlags flags)
{
    mDirtyFlags = mDirtyFlags | flags;
}

// Brings the GPU copy up to date, doing only what the dirty flags ask for. Order matters: a
// mismatched texture is dropped first, then one is created or refilled, then come mip-maps and
// last the sampling settings, as earlier steps may set flags that later ones act on.
void Texture::UploadToGPU()
{
    // Without a graphics API the flags are kept, so the work is merely put off until a later call.
    if(mDirtyFlags == DirtyFlags::None || GAPI::sCurrent == nullptr)
    {
        return;
    }
    // The upload takes direct pixels, so this is where a palette image is converted at the latest.
    if(mPixels == nullptr && HasPaletteData())
    {
        CreatePixelsFromPaletteData();
    }

    GAPI* gapi = GAPI::sCurrent;
    if(mTextureHandle != nullptr && (mDirtyFlags & DirtyFlags::Pixels) != DirtyFlags::None &&
       (mTextureHandleWidth != mWidth || mTextureHandleHeight != mHeight || mTextureHandleBytesPerPixel != mBytesPerPixel))
    {
        // Resized, cropped or given an alpha channel since the last upload: the old GPU
        // texture has the wrong size or no alpha to take.
        gapi->DestroyTexture(mTextureHandle);
        mTextureHandle = nullptr;
        if(mMipmaps)
        {
            // The replacement texture has no mip-maps of its own, so they must be generated again.
            mDirtyFlags = mDirtyFlags | DirtyFlags::Mipmaps;
        }
    }

    if(mTextureHandle == nullptr)
    {
        mTextureHandle = gapi->CreateTexture(mWidth, mHeight, mFormat, mPixels);
        // The size as uploaded is remembered, so that a later change of shape can be noticed by
        // the comparison above.
        mTextureHandleWidth = mWidth;
        mTextureHandleHeight = mHeight;
        mTextureHandleBytesPerPixel = mBytesPerPixel;
        // Wrap and filter modes belong to the GPU texture, so a newly created one must be given
        // them.
        mDirtyFlags = mDirtyFlags | DirtyFlags::Sampling;
    }
    else if((mDirtyFlags & DirtyFlags::Pixels) != DirtyFlags::None)
    {
        gapi->SetTexturePixels(mTextureHandle, mWidth, mHeight, mFormat, mPixels);
        if(mMipmaps)
        {
            // The smaller levels are derived from the pixels and would otherwise still show the
            // old image.
            gapi->GenerateMipmaps(mTextureHandle);
        }
    }

    if((mDirtyFlags & DirtyFlags::Mipmaps) != DirtyFlags::None)
    {
        if(mMipmaps)
        {
            gapi->GenerateMipmaps(mTextureHandle);
        }
        // The trilinear filter depends on the mip-map flag.
        if(mFilterMode == FilterMode::Trilinear)
        {
            mDirtyFlags = mDirtyFlags | DirtyFlags::Sampling;
        }
    }

    if((mDirtyFlags & DirtyFlags::Sampling) != DirtyFlags::None)
    {
        gapi->SetTextureWrapMode(mTextureHandle, mWrapMode);
        gapi->SetTextureFilterMode(mTextureHandle, mFilterMode, mMipmaps);
    }
    // Cleared only at the end, because the steps above both read the flags and add to them.
    mDirtyFlags = DirtyFlags::None;
}

// Drops the handle without destroying the GPU texture, so it suits a handle that is no longer
// valid. The flags make the next UploadToGPU create a fresh texture from the CPU pixels, which
// therefore have to be kept.
void Texture::ForgetGPUTexture()
{
    mTextureHandle = nullptr;
    mDirtyFlags = mDirtyFlags | DirtyFlags::Pixels | DirtyFlags::Sampling;
    if(mMipmaps)
    {
        mDirtyFlags = mDirtyFlags | DirtyFlags::Mipmaps;
    }
}

void Texture::Activate(uint8_t textureUnit)
{
    if(GAPI::sCurrent == nullptr)
    {
        return;
    }
    // The unit is selected first because ActivateTexture isn't told which unit to use.
    GAPI::sCurrent->SetTextureUnit(textureUnit);
    // Uploading here means that a texture costs GPU memory only once it is used, and that pending
    // edits reach the GPU before the draw.
    UploadToGPU();
    if(mTextureHandle != nullptr)
    {
        GAPI::sCurrent->ActivateTexture(mTextureHandle);
    }
}

void Texture::Deactivate(uint8_t textureUnit)
{
    // Binds the white pixel instead of leaving the unit empty, so a shader that still samples this
    // unit reads plain white.
    White.Activate(textureUnit);
}
