/*
 * Exercises PNG encoding and decoding through memory buffers, a BinaryReader and files.
 * EncodeToMemory and DecodeMemory wrap the memory calls, so a typical test encodes a few pixels,
 * perhaps alters the bytes, decodes them and compares. Results follow one convention, 0 for
 * success and 1 for failure, with failures also printing a line that begins "PNG error: ". Decoded
 * pixels arrive in an array that the caller must release with delete[], which DecodeMemory does
 * for the tests that use it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <png.h>
#include <zlib.h>

#include "BinaryReader.h"
#include "BinaryWriter.h"
#include "ImageWriters.h"
#include "PNG.h"
#include "TestSupport.h"

namespace
{
    std::vector<uint8_t> EncodeToMemory(PNG::ImageData image, int* result = nullptr)
    {
        // 65536 bytes is ample for the small images here. The vector is then cut to the reported
        // size, so a failed encode that reports 0 yields an empty vector.
        std::vector<uint8_t> buffer(1 << 16);
        unsigned int size = 0;
        int r = PNG::Encode(image, buffer.data(), static_cast<unsigned int>(buffer.size()), size);
        if(result != nullptr)
        {
            *result = r;
        }
        buffer.resize(size);
        return buffer;
    }

    struct Decoded
    {
        // Starts at -1, which is neither the success nor the failure code, so a result that was
        // never set cannot pass for either.
        int result = -1;
        PNG::ImageData image;
        std::string output;
        std::vector<uint8_t> pixels;
    };

    Decoded DecodeMemory(std::vector<uint8_t> data)
    {
        Decoded decoded;
        StdoutCapture capture;
        decoded.result = PNG::Decode(data.data(), static_cast<unsigned int>(data.size()), decoded.image);
        decoded.output = capture.Stop();
        // Copies the pixels into the vector and frees the decoder's array, then clears the pointer
        // so that the returned image does not point at released memory.
        if(decoded.image.pixels != nullptr)
        {
            // Widening the first factor makes the whole product a size_t, so it is not cut to 32
            // bits where size_t is wider.
            size_t size = size_t(decoded.image.width) * decoded.image.height * decoded.image.bytesPerPixel;
            decoded.pixels.assign(decoded.image.pixels, decoded.image.pixels + size);
            delete[] decoded.image.pixels;
            decoded.image.pixels = nullptr;
        }
        return decoded;
    }
}

TEST(PNGTest, RgbaRoundTripKeepsEveryByte)
{
    // The third pixel is blue with alpha 0 and the fourth is partly transparent; both must
    // survive, which rules out multiplying colours by alpha on the way.
    uint8_t pixels[16] = { 255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40 };
    PNG::ImageData image{ 2, 2, 4, pixels };
    int result = -1;
    std::vector<uint8_t> png = EncodeToMemory(image, &result);
    ASSERT_EQ(result, 0);
    // Offset 25 is 8 signature bytes, 4 length, 4 chunk type, 4 width, 4 height and 1 bit depth.
    EXPECT_EQ(png[25], PNG_COLOR_TYPE_RGBA); // IHDR colour type

    Decoded decoded = DecodeMemory(png);
    ASSERT_EQ(decoded.result, 0);
    EXPECT_EQ(decoded.image.width, 2u);
    EXPECT_EQ(decoded.image.height, 2u);
    EXPECT_EQ(decoded.image.bytesPerPixel, 4u);
    EXPECT_EQ(decoded.pixels, std::vector<uint8_t>(pixels, pixels + 16));
}

TEST(PNGTest, RgbImageIsWrittenAsRgbAndReadBackWithOpaqueAlpha)
{
    uint8_t pixels[9] = { 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    PNG::ImageData image{ 3, 1, 3, pixels };
    std::vector<uint8_t> png = EncodeToMemory(image);
    // Guards the read of byte 25 below, as a failed encode would give an empty vector.
    ASSERT_GT(png.size(), 26u);
    EXPECT_EQ(png[25], PNG_COLOR_TYPE_RGB);

    Decoded decoded = DecodeMemory(png);
    ASSERT_EQ(decoded.result, 0);
    EXPECT_EQ(decoded.image.bytesPerPixel, 4u);
    // Three bytes per pixel go in and four come out, with 255 added after each colour.
    EXPECT_EQ(decoded.pixels, (std::vector<uint8_t>{ 1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255 }));
}

TEST(PNGTest, EncodedSizeIsTheWholeStream)
{
    uint8_t pixels[12] = { 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9 };
    std::vector<uint8_t> png = EncodeToMemory(PNG::ImageData{ 2, 2, 3, pixels });
    ASSERT_GE(png.size(), 8u + 12u);
    const uint8_t signature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    EXPECT_EQ(std::memcmp(png.data(), signature, 8), 0);
    // The closing chunk has no data, so it is a fixed 12 bytes: zero length, the type and its
    // checksum. Finding it at the very end shows that the reported size neither cuts the stream
    // nor includes unused buffer.
    const uint8_t iend[12] = { 0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82 };
    EXPECT_EQ(std::memcmp(png.data() + png.size() - 12, iend, 12), 0);
}

TEST(PNGTest, DecodingStopsRightAfterTheEndChunk)
{
    uint8_t pixels[4] = { 1, 2, 3, 4 };
    std::vector<uint8_t> data = EncodeToMemory(PNG::ImageData{ 1, 1, 4, pixels });
    size_t pngSize = data.size();
    // One extra byte stands for whatever follows an image in a larger stream. The decoder must not
    // consume it, or the next read from the same reader would start too late.
    data.push_back(0xAB);
    BinaryReader reader(data.data(), static_cast<uint32_t>(data.size()));
    PNG::ImageData image;
    ASSERT_EQ(PNG::Decode(reader, image), 0);
    delete[] image.pixels;
    EXPECT_EQ(reader.GetPosition(), pngSize);
    EXPECT_EQ(reader.ReadByte(), 0xAB);
}

TEST(PNGTest, TruncatedDataFailsWithAnErrorLine)
{
    std::vector<uint8_t> pixels(64 * 64 * 3);
    for(size_t i = 0; i < pixels.size(); ++i)
    {
        // The cast keeps the value modulo 256, so the bytes vary instead of forming one flat
        // colour.
        pixels[i] = static_cast<uint8_t>(i * 7);
    }
    std::vector<uint8_t> png = EncodeToMemory(PNG::ImageData{ 64, 64, 3, pixels.data() });
    png.resize(png.size() / 2);
    Decoded decoded = DecodeMemory(png);
    EXPECT_EQ(decoded.result, 1);
    // Searching backwards from position 0 can match only at the start, so this is a starts-with
    // test.
    EXPECT_EQ(decoded.output.rfind("PNG error: ", 0), 0u) << decoded.output;
    EXPECT_TRUE(decoded.pixels.empty());
    // The header had been read before the data ran out.
    EXPECT_EQ(decoded.image.width, 64u);
    EXPECT_EQ(decoded.image.height, 64u);
}

TEST(PNGTest, DataThatIsNotPngFails)
{
    Decoded decoded = DecodeMemory({ 'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 });
    EXPECT_EQ(decoded.result, 1);
    EXPECT_EQ(decoded.output.rfind("PNG error: ", 0), 0u);
    EXPECT_NE(decoded.output.find("PNG"), std::string::npos);

    Decoded empty = DecodeMemory({});
    EXPECT_EQ(empty.result, 1);
}

TEST(PNGTest, EncodingIntoTooSmallBufferReportsFailure)
{
    uint8_t pixels[4 * 4 * 4] = {};
    // Twenty bytes hold the 8-byte signature but not the 25-byte header chunk after it, so writing
    // fails early.
    std::vector<uint8_t> buffer(20);
    // Begins at a non-zero marker, so the 0 expected below shows that a failed encode resets the
    // size.
    unsigned int size = 1234;
    StdoutCapture capture;
    int result = PNG::Encode(PNG::ImageData{ 4, 4, 4, pixels }, buffer.data(), 20, size);
    capture.Stop();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(size, 0u);
}

TEST(PNGTest, EncodingRefusesImagesItCannotDescribe)
{
    uint8_t pixels[8] = {};
    unsigned int size = 0;
    std::vector<uint8_t> buffer(4096);
    StdoutCapture capture;
    // Three separate refusals: two bytes per pixel, which is neither RGB nor RGBA, a null pixel
    // pointer, and a width of zero. The buffer is large enough that space cannot be the cause.
    EXPECT_EQ(PNG::Encode(PNG::ImageData{ 2, 2, 2, pixels }, buffer.data(), 4096, size), 1);
    EXPECT_EQ(PNG::Encode(PNG::ImageData{ 2, 2, 4, nullptr }, buffer.data(), 4096, size), 1);
    EXPECT_EQ(PNG::Encode(PNG::ImageData{ 0, 2, 4, pixels }, buffer.data(), 4096, size), 1);
    std::string output = capture.Stop();
    EXPECT_NE(output.find("PNG error: "), std::string::npos);
}

TEST(PNGTest, FileRoundTripAndUncreatableFile)
{
    TempDir dir;
    std::string path = (dir.Path() / "image.png").string();
    uint8_t pixels[12] = { 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120 };
    ASSERT_EQ(PNG::Encode(PNG::ImageData{ 1, 3, 4, pixels }, path.c_str()), 0);

    PNG::ImageData image;
    ASSERT_EQ(PNG::Decode(path.c_str(), image), 0);
    EXPECT_EQ(image.width, 1u);
    EXPECT_EQ(image.height, 3u);
    // 1 x 3 pixels of 4 bytes is 12 bytes.
    EXPECT_EQ(std::vector<uint8_t>(image.pixels, image.pixels + 12), std::vector<uint8_t>(pixels, pixels + 12));
    delete[] image.pixels;

    std::string badPath = (dir.Path() / "missing" / "image.png").string();
    StdoutCapture capture;
    EXPECT_EQ(PNG::Encode(PNG::ImageData{ 1, 3, 4, pixels }, badPath.c_str()), 1);
    PNG::ImageData missing;
    EXPECT_EQ(PNG::Decode(badPath.c_str(), missing), 1);
    capture.Stop();
    // A file that cannot be opened leaves the pointer null, so the caller has nothing to free.
    EXPECT_EQ(missing.pixels, nullptr);
}

// Every layout libpng can store comes out as packed 8-bit RGBA.
struct LayoutCase
{
    const char* name;
    PngImage image;
    std::vector<uint8_t> expected;
};

TEST(PNGTest, OtherLayoutsAreConvertedToEightBitRgba)
{
    // Samples narrower than a byte are packed from the high bits: 0x10 holds palette index 1 then
    // 0, and 0x80 holds a set bit then a clear one, which widen to 255 and 0. From 16-bit samples
    // the high byte is kept, so 0x12 0x34 becomes 0x12. A transparency list may be shorter than
    // the palette: with the single entry 7, colour 0 gets alpha 7 and colour 1 stays opaque. The
    // interlaced image must come back in plain row order.
    std::vector<LayoutCase> cases = {
        { "palette", { 2, 1, 8, PNG_COLOR_TYPE_PALETTE, false, { 1, 0 }, { 10, 20, 30, 40, 50, 60 }, {} },
          { 40, 50, 60, 255, 10, 20, 30, 255 } },
        { "palette with alpha", { 2, 1, 8, PNG_COLOR_TYPE_PALETTE, false, { 0, 1 }, { 10, 20, 30, 40, 50, 60 }, { 7 } },
          { 10, 20, 30, 7, 40, 50, 60, 255 } },
        { "4-bit palette", { 2, 1, 4, PNG_COLOR_TYPE_PALETTE, false, { 0x10 }, { 10, 20, 30, 40, 50, 60 }, {} },
          { 40, 50, 60, 255, 10, 20, 30, 255 } },
        { "grey", { 2, 1, 8, PNG_COLOR_TYPE_GRAY, false, { 0, 200 }, {}, {} },
          { 0, 0, 0, 255, 200, 200, 200, 255 } },
        { "1-bit grey", { 2, 1, 1, PNG_COLOR_TYPE_GRAY, false, { 0x80 }, {}, {} },
          { 255, 255, 255, 255, 0, 0, 0, 255 } },
        { "grey alpha", { 1, 1, 8, PNG_COLOR_TYPE_GRAY_ALPHA, false, { 90, 33 }, {}, {} },
          { 90, 90, 90, 33 } },
        { "16-bit rgb", { 1, 1, 16, PNG_COLOR_TYPE_RGB, false, { 0x12, 0x34, 0xAB, 0xCD, 0xFF, 0xFF }, {}, {} },
          { 0x12, 0xAB, 0xFF, 255 } },
        { "16-bit rgba", { 1, 1, 16, PNG_COLOR_TYPE_RGBA, false, { 1, 0, 2, 0, 3, 0, 4, 0 }, {}, {} },
          { 1, 2, 3, 4 } },
        { "interlaced rgb", { 3, 3, 8, PNG_COLOR_TYPE_RGB, true,
            { 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9 }, {}, {} },
          { 1, 1, 1, 255, 2, 2, 2, 255, 3, 3, 3, 255, 4, 4, 4, 255, 5, 5, 5, 255, 6, 6, 6, 255,
            7, 7, 7, 255, 8, 8, 8, 255, 9, 9, 9, 255 } },
    };
    for(const LayoutCase& test : cases)
    {
        // Adds the case name to any failure inside the loop body.
        SCOPED_TRACE(test.name);
        std::vector<uint8_t> png = WritePng(test.image);
        ASSERT_FALSE(png.empty());
        Decoded decoded = DecodeMemory(png);
        ASSERT_EQ(decoded.result, 0) << decoded.output;
        EXPECT_EQ(decoded.image.bytesPerPixel, 4u);
        EXPECT_EQ(decoded.pixels, test.expected);
    }
}

TEST(PNGTest, HugeClaimedSizeIsRefusedBeforeAllocating)
{
    // A valid 1 x 1 image whose header then claims 30000 x 30000 (CRC fixed up).
    uint8_t pixels[4] = { 1, 2, 3, 4 };
    std::vector<uint8_t> png = EncodeToMemory(PNG::ImageData{ 1, 1, 4, pixels });
    // PNG stores its numbers with the high byte first, whatever the host's byte order.
    auto put32 = [&](size_t at, uint32_t v) {
        png[at] = uint8_t(v >> 24); png[at + 1] = uint8_t(v >> 16); png[at + 2] = uint8_t(v >> 8); png[at + 3] = uint8_t(v);
    };
    put32(16, 30000);
    put32(20, 30000);
    // The checksum covers the chunk type and its 13 data bytes, 17 in all from offset 12, and is
    // stored right after them at 29. Left stale, it would make the decoder fail on the checksum
    // and never reach the size limit being tested.
    uLong crc = crc32(0, png.data() + 12, 17);
    put32(29, static_cast<uint32_t>(crc));
    Decoded decoded = DecodeMemory(png);
    EXPECT_EQ(decoded.result, 1);
    // At four bytes per pixel the claimed image would need 3.6 billion bytes, so the message must
    // name the size and not some later read error.
    EXPECT_NE(decoded.output.find("PNG error: image too large"), std::string::npos) << decoded.output;
}

TEST(PNGTest, BufferOfExactlyTheEncodedSizeIsEnough)
{
    uint8_t pixels[3 * 3 * 3] = { 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    std::vector<uint8_t> first = EncodeToMemory(PNG::ImageData{ 3, 3, 3, pixels });
    ASSERT_FALSE(first.empty());
    // The length learned from the first encode is used as the whole capacity, so an encoder that
    // asked for spare room would fail here.
    std::vector<uint8_t> exact(first.size());
    unsigned int size = 0;
    EXPECT_EQ(PNG::Encode(PNG::ImageData{ 3, 3, 3, pixels }, exact.data(), static_cast<unsigned int>(exact.size()), size), 0);
    EXPECT_EQ(size, first.size());
    EXPECT_EQ(exact, first);

    StdoutCapture capture;
    // One byte less is the nearest size that must fail; together with the exact fit it pins the
    // limit from both sides.
    std::vector<uint8_t> shortBuffer(first.size() - 1);
    EXPECT_EQ(PNG::Encode(PNG::ImageData{ 3, 3, 3, pixels }, shortBuffer.data(),
                          static_cast<unsigned int>(shortBuffer.size()), size), 1);
    EXPECT_EQ(capture.Stop(), "PNG error: write failed\n");
    // Size still held the length from the successful call, so the failure has to have reset it.
    EXPECT_EQ(size, 0u);
}
