/*
 * Runs libpng over the engine's binary streams in both directions. The overloads for paths and
 * memory buffers wrap their argument in a stream and call the overload that takes one, which
 * creates the libpng structs, runs EncodeFrame or DecodeFrame and then frees what is left. An
 * error raised by libpng or by a callback goes through OnPNGError to the jump point in the frame
 * function, which then returns 1. Decoded pixels pass to the caller only on success.
 */
#include "PNG.h"

#include <cstdio>
#include <new>

#include <png.h>

#include "BinaryReader.h"
#include "BinaryWriter.h"

// libpng unwinds errors with longjmp, so the functions that arm the jump point
// and the callbacks libpng calls hold no objects with destructors; everything
// that must be freed lives in a state record owned by the caller.
namespace
{
    // Images beyond these never occur in the game; refusing them keeps a small,
    // hostile file from asking for gigabytes before its data runs out.
    constexpr png_uint_32 kMaxDimension = 32768;
    // 268,435,456 bytes, which is exactly 8192 x 8192 pixels of 4 bytes. An image of the largest
    // dimension on both sides would take sixteen times that.
    constexpr png_alloc_size_t kMaxDecodedBytes = png_alloc_size_t(256) << 20;

    // Must not return: the code after each png_error call relies on not being reached.
    void OnPNGError(png_structp png, png_const_charp message)
    {
        std::printf("PNG error: %s\n", message != nullptr ? message : "");
        // Jump straight back to the operation, which fails; returning would let
        // libpng print its own copy of the message to stderr first.
        png_longjmp(png, 1);
    }

    void OnPNGWarning(png_structp, png_const_charp message)
    {
        std::printf("PNG warning: %s\n", message != nullptr ? message : "");
    }

    void OnPNGReadData(png_structp png, png_bytep buffer, png_size_t length)
    {
        // The stream takes 32-bit lengths, so a larger request is refused before the cast could
        // cut it down. A short read is an error too, because libpng expects the whole buffer to be
        // filled.
        BinaryReader* reader = static_cast<BinaryReader*>(png_get_io_ptr(png));
        if(reader == nullptr || length > 0xFFFFFFFFu ||
           reader->Read(buffer, static_cast<uint32_t>(length)) != length)
        {
            png_error(png, "");
        }
    }

    void OnPNGWriteData(png_structp png, png_bytep buffer, png_size_t length)
    {
        BinaryWriter* writer = static_cast<BinaryWriter*>(png_get_io_ptr(png));
        if(writer == nullptr || length > 0xFFFFFFFFu)
        {
            png_error(png, "");
        }
        writer->Write(buffer, static_cast<uint32_t>(length));
        // Write's outcome is read from the stream's state, so a failed write ends the encoding at
        // once.
        if(!writer->OK())
        {
            png_error(png, "write failed");
        }
    }

    void OnPNGWriteFlush(png_structp png)
    {
        BinaryWriter* writer = static_cast<BinaryWriter*>(png_get_io_ptr(png));
        if(writer == nullptr)
        {
            png_error(png, "");
        }
        writer->Flush();
    }

    void OnPNGReadStatusUpdated(png_structp, png_uint_32, int) { }
    void OnPNGWriteStatusUpdated(png_structp, png_uint_32, int) { }

    struct EncodeState
    {
        png_structp png = nullptr;
        png_infop info = nullptr;
        // Kept here and not in a local of EncodeFrame, because a plain local changed after setjmp
        // has no dependable value once longjmp has come back.
        png_bytep* rows = nullptr;
    };

    int EncodeFrame(EncodeState& state, const PNG::ImageData& image, BinaryWriter& writer)
    {
        // Returns 0 when the jump point is set and 1 when png_longjmp comes back to it. It has to
        // stand before the libpng calls below, since any of them may raise an error.
        if(setjmp(png_jmpbuf(state.png)))
        {
            return 1;
        }
        png_set_write_fn(state.png, &writer, OnPNGWriteData, OnPNGWriteFlush);
        png_set_write_status_fn(state.png, OnPNGWriteStatusUpdated);

        int colorType = image.bytesPerPixel == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB;
        png_set_IHDR(state.png, state.info, image.width, image.height, 8, colorType,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(state.png, state.info);

        // A throwing new would leave Encode before its clean-up; a null result takes the same
        // error path as everything else.
        state.rows = new(std::nothrow) png_bytep[image.height];
        if(state.rows == nullptr)
        {
            png_error(state.png, "out of memory");
        }
        size_t rowBytes = static_cast<size_t>(image.width) * image.bytesPerPixel;
        for(png_uint_32 row = 0; row < image.height; ++row)
        {
            // The rows point into the caller's pixels, so nothing is copied and only this table
            // needs freeing.
            state.rows[row] = image.pixels + row * rowBytes;
        }
        png_write_image(state.png, state.rows);
        png_write_end(state.png, state.info);
        return 0;
    }

    struct DecodeState
    {
        png_structp png = nullptr;
        png_infop info = nullptr;
        png_bytep* rows = nullptr;
        unsigned char* pixels = nullptr;
    };

    int DecodeFrame(DecodeState& state, BinaryReader& reader, PNG::ImageData& image)
    {
        if(setjmp(png_jmpbuf(state.png)))
        {
            return 1;
        }
        png_set_read_fn(state.png, &reader, OnPNGReadData);
        png_set_read_status_fn(state.png, OnPNGReadStatusUpdated);
        // Set before png_read_info, so that oversized dimensions are refused while the header is
        // being read.
        png_set_user_limits(state.png, kMaxDimension, kMaxDimension);
        png_read_info(state.png, state.info);

        png_uint_32 width = 0;
        png_uint_32 height = 0;
        int bitDepth = 0;
        int colorType = 0;
        int interlace = 0;
        png_get_IHDR(state.png, state.info, &width, &height, &bitDepth, &colorType, &interlace,
                     nullptr, nullptr);
        // Filled in before the conversions, so a decode that fails later leaves the new size here,
        // while pixels and bytesPerPixel keep their old values.
        image.width = width;
        image.height = height;

        // Textures hold 8-bit red, green, blue, alpha, so every other layout is
        // converted on the way in.
        if(colorType == PNG_COLOR_TYPE_PALETTE)
        {
            png_set_palette_to_rgb(state.png);
        }
        if(colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        {
            png_set_expand_gray_1_2_4_to_8(state.png);
        }
        // Transparency given by palette entries or by one key colour becomes a real alpha channel,
        // so the opaque filler below applies only to images that have none.
        if(png_get_valid(state.png, state.info, PNG_INFO_tRNS))
        {
            png_set_tRNS_to_alpha(state.png);
        }
        if(bitDepth == 16)
        {
            png_set_strip_16(state.png);
        }
        // colorType still holds the value from the file header, whatever conversions were
        // requested above, so this test also catches grey that was expanded from fewer bits.
        if(colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        {
            png_set_gray_to_rgb(state.png);
        }
        // Images without alpha gain an opaque one; those with alpha are left alone.
        png_set_add_alpha(state.png, 0xFF, PNG_FILLER_AFTER);
        if(interlace != PNG_INTERLACE_NONE)
        {
            png_set_interlace_handling(state.png);
        }
        // Applies the requested conversions to info. Without it the row size below would be that
        // of the file: 600 bytes for 100 pixels of 16-bit red, green, blue, where the converted
        // row has 400.
        png_read_update_info(state.png, state.info);

        png_size_t rowBytes = png_get_rowbytes(state.png, state.info);
        if(rowBytes != static_cast<png_size_t>(width) * 4)
        {
            png_error(state.png, "unexpected row layout after conversion");
        }
        // Both sides can be within the limit and the image still too large: 10000 x 10000 needs
        // 400,000,000 bytes. The test comes before the allocation.
        if(rowBytes * height > kMaxDecodedBytes)
        {
            png_error(state.png, "image too large");
        }
        state.pixels = new(std::nothrow) unsigned char[rowBytes * height];
        state.rows = new(std::nothrow) png_bytep[height];
        if(state.pixels == nullptr || state.rows == nullptr)
        {
            png_error(state.png, "out of memory");
        }
        for(png_uint_32 row = 0; row < height; ++row)
        {
            state.rows[row] = state.pixels + row * rowBytes;
        }
        png_read_image(state.png, state.rows);
        png_read_end(state.png, state.info);
        return 0;
    }
}

int PNG::Encode(const ImageData& image, BinaryWriter& writer)
{
    // Besides a missing image this rejects other pixel sizes, because EncodeFrame treats whatever
    // is not 4 as 3.
    if(image.pixels == nullptr || (image.bytesPerPixel != 3 && image.bytesPerPixel != 4))
    {
        std::printf("PNG error: nothing to encode (%u bytes per pixel)\n", image.bytesPerPixel);
        return 1;
    }
    EncodeState state;
    state.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPNGError, OnPNGWarning);
    if(state.png == nullptr)
    {
        return 1;
    }
    state.info = png_create_info_struct(state.png);
    if(state.info == nullptr)
    {
        png_destroy_write_struct(&state.png, nullptr);
        return 1;
    }
    int result = EncodeFrame(state, image, writer);
    png_destroy_write_struct(&state.png, &state.info);
    delete[] state.rows;
    return result;
}

int PNG::Encode(const ImageData& image, const char* path)
{
    BinaryWriter writer(path);
    return Encode(image, writer);
}

int PNG::Encode(const ImageData& image, unsigned char* buffer, unsigned int capacity, unsigned int& size)
{
    BinaryWriter writer(buffer, capacity);
    int result = Encode(image, writer);
    // Any failure gives 0, so a partly filled buffer is not reported as holding an image.
    size = result == 0 ? writer.GetPosition() : 0;
    return result;
}

int PNG::Decode(BinaryReader& reader, ImageData& image)
{
    DecodeState state;
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPNGError, OnPNGWarning);
    if(state.png == nullptr)
    {
        return 1;
    }
    state.info = png_create_info_struct(state.png);
    if(state.info == nullptr)
    {
        png_destroy_read_struct(&state.png, nullptr, nullptr);
        return 1;
    }
    int result = DecodeFrame(state, reader, image);
    png_destroy_read_struct(&state.png, &state.info, nullptr);
    delete[] state.rows;
    // On success the pixels change owner. On failure they are freed here; if the error came before
    // the allocation the pointer is still null, which delete[] accepts.
    if(result == 0)
    {
        image.bytesPerPixel = 4;
        image.pixels = state.pixels;
    }
    else
    {
        delete[] state.pixels;
    }
    return result;
}

int PNG::Decode(const char* path, ImageData& image)
{
    BinaryReader reader(path);
    return Decode(reader, image);
}

int PNG::Decode(unsigned char* data, unsigned int size, ImageData& image)
{
    // The decoded pixels are a block of their own, so data is no longer needed once this returns.
    BinaryReader reader(data, size);
    return Decode(reader, image);
}
