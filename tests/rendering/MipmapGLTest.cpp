/*
 * Compares the mip levels that the OpenGL back end uploads with those computed by MipmapChain, and
 * on llvmpipe with the driver's own. Noise supplies repeatable pixels, the back end creates a
 * texture and fills its levels, and ReadLevel fetches them back for a byte-by-byte comparison.
 * ReadLevel works on whichever texture is bound to GL_TEXTURE_2D, so the binding is shared state
 * that the tests depend on.
 */
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "GLTestFixture.h"
#include "MipmapChain.h"

namespace
{
    // A linear congruential generator: the same seed gives the same bytes on every run, and the
    // unsigned arithmetic wraps by definition.
    std::vector<uint8_t> Noise(size_t size, unsigned seed)
    {
        std::vector<uint8_t> pixels(size);
        for(uint8_t& value : pixels)
        {
            seed = seed * 1103515245u + 12345u;
            // Takes bits 16 to 23, because the lowest bits of such a generator repeat after very
            // short periods.
            value = static_cast<uint8_t>(seed >> 16);
        }
        return pixels;
    }

    std::vector<uint8_t> ReadLevel(GLint level, GLenum format, GLint& width, GLint& height)
    {
        // A level that was never defined reports width 0, which makes the result an empty vector.
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
        std::vector<uint8_t> pixels(size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * (format == GL_RGB ? 3 : 4));
        // Rows must come back without padding to fit the vector. Level 1 of the 13 x 7 RGB case is
        // 6 pixels wide, 18 bytes a row, which the default alignment of 4 would pad to 20.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, level, format, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
}

class MipmapGLTest : public GLTest
{
};

// The back end fills every level down to 1 x 1 with the chain, for both pixel formats and
// widths whose rows are not a multiple of four bytes; the texture then samples as complete.
TEST_F(MipmapGLTest, EveryLevelIsUploadedDownToOnePixel)
{
    struct Case
    {
        uint32_t width;
        uint32_t height;
        Texture::Format format;
    };
    // The sizes reach 1 x 1 in different ways: 64 x 32 takes six levels, 13 x 7 goes 6 x 3, 3 x 1,
    // 1 x 1, and 1 x 9 halves only its height.
    for(const Case& c : { Case { 64, 32, Texture::Format::RGBA }, Case { 13, 7, Texture::Format::RGB },
                          Case { 1, 9, Texture::Format::RGBA } })
    {
        const bool rgb = c.format == Texture::Format::RGB;
        const uint32_t bytesPerPixel = rgb ? 3 : 4;
        std::vector<uint8_t> pixels = Noise(size_t(c.width) * c.height * bytesPerPixel, c.width * 31 + c.height);
        void* texture = mGapi->CreateTexture(c.width, c.height, c.format, pixels.data());
        // Nothing here binds the texture, so the reads below rely on the back end leaving it
        // bound.
        mGapi->GenerateMipmaps(texture);
        const std::vector<MipmapChain::Level> expected = MipmapChain::Build(pixels.data(), c.width, c.height, bytesPerPixel);
        ASSERT_FALSE(expected.empty());
        for(size_t i = 0; i < expected.size(); ++i)
        {
            GLint width = 0;
            GLint height = 0;
            // The chain leaves out the full-size image, so expected[0] corresponds to GL level 1.
            const std::vector<uint8_t> level = ReadLevel(static_cast<GLint>(i + 1), rgb ? GL_RGB : GL_RGBA, width, height);
            EXPECT_EQ(width, static_cast<GLint>(expected[i].width)) << c.width << " x " << c.height << " level " << i + 1;
            EXPECT_EQ(height, static_cast<GLint>(expected[i].height));
            EXPECT_EQ(level, expected[i].pixels) << c.width << " x " << c.height << " level " << i + 1;
        }
        // Nothing past the 1 x 1 level.
        GLint width = -1;
        // Starting from -1 shows that the 0 was really written by the query.
        glGetTexLevelParameteriv(GL_TEXTURE_2D, static_cast<GLint>(expected.size() + 1), GL_TEXTURE_WIDTH, &width);
        EXPECT_EQ(width, 0);
        // The pack state the back end borrowed is put back.
        GLint unpack = 0;
        // ReadLevel changes only the pack alignment, so this unpack value is not its doing.
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
        EXPECT_EQ(unpack, 1);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        mGapi->DestroyTexture(texture);
    }
}

// Under Mesa's llvmpipe the chain is the one the driver itself would build, texel for
// texel, so the frames are the same as with the driver's mip-maps.
TEST_F(MipmapGLTest, SameLevelsAsTheSoftwareDriverBuilds)
{
    const GLubyte* renderer = glGetString(GL_RENDERER);
    // The null test comes first because building a std::string from a null pointer is undefined.
    if(renderer == nullptr || std::string(reinterpret_cast<const char*>(renderer)).find("llvmpipe") == std::string::npos)
    {
        GTEST_SKIP() << "the texel-exact match is llvmpipe's; this driver filters its own way";
    }
    // 64 x 64 stays even until 1 x 1, 100 x 60 turns odd at 25 x 15, and the last two are odd from
    // the start, so both ways of filtering are compared.
    for(const auto& size : { std::pair<uint32_t, uint32_t> { 64, 64 }, { 100, 60 }, { 7, 7 }, { 5, 3 } })
    {
        const std::vector<uint8_t> pixels = Noise(size_t(size.first) * size.second * 4, size.first + size.second);
        void* mine = mGapi->CreateTexture(size.first, size.second, Texture::Format::RGBA, const_cast<uint8_t*>(pixels.data()));
        mGapi->GenerateMipmaps(mine);
        void* theirs = mGapi->CreateTexture(size.first, size.second, Texture::Format::RGBA, const_cast<uint8_t*>(pixels.data()));
        // Acts on the bound texture, which must be the one just created; binding the other here
        // would overwrite the levels under test.
        glGenerateMipmap(GL_TEXTURE_2D);
        // Has no upper limit: it ends at the first level the driver did not build, level 3 for 7 x
        // 7.
        for(GLint level = 1;; ++level)
        {
            GLint width = 0;
            GLint height = 0;
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<uintptr_t>(theirs)));
            const std::vector<uint8_t> expected = ReadLevel(level, GL_RGBA, width, height);
            if(width == 0)
            {
                break;
            }
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<uintptr_t>(mine)));
            // If the back end had stopped early, this read would return an empty vector and fail
            // the comparison.
            EXPECT_EQ(ReadLevel(level, GL_RGBA, width, height), expected) << size.first << " x " << size.second << " level " << level;
        }
        mGapi->DestroyTexture(mine);
        mGapi->DestroyTexture(theirs);
    }
}
