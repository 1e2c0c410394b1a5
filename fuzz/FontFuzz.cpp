// Cuts fonts from fuzzed bitmaps and ".FON" text, then lays fuzzed text out with them in
// every alignment and overflow mode: glyph cutting must stay inside the bitmap, and layout
// must end whatever the glyph sizes and the rectangle.
#include <cstdint>
#include <string>

#include "AssetManager.h"
#include "Font.h"
#include "FuzzWorkFolder.h"
#include "TextLayout.h"
#include "Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzOutput();
    if(size < 6)
    {
        return 0;
    }
    const uint32_t width = 1 + data[0] % 64;
    const uint32_t height = 1 + data[1] % 64;
    const int lineCount = static_cast<int8_t>(data[2]);
    const float rectWidth = static_cast<float>(static_cast<int8_t>(data[3]));
    const float rectHeight = static_cast<float>(static_cast<int8_t>(data[4]));
    const uint8_t textSplit = data[5];
    data += 6;
    size -= 6;

    // Pixels from the next bytes: marker red, background black, ink white.
    Texture* texture = new Texture(width, height, Color32::Black, Texture::Format::RGBA);
    const Color32 palette[3] = { Color32::Red, Color32::Black, Color32::White };
    size_t used = 0;
    for(uint32_t i = 0; i < width * height && used < size; ++i, ++used)
    {
        texture->SetPixelColor(i, palette[data[used] % 3]);
    }
    data += used;
    size -= used;

    // The font finds its bitmap in the texture cache; it leaves the cache after the run.
    {
        std::lock_guard<std::mutex> lock(gAssetManager.mTextureCache.mMutex);
        gAssetManager.mTextureCache.mCache["FUZZFONT.BMP"] = texture;
    }

    const size_t split = std::min<size_t>(textSplit, size);
    std::string fontText = "line count = " + std::to_string(lineCount) + "\n" + "type = color replacement\n" + "font = ";
    fontText.append(reinterpret_cast<const char*>(data), split);
    const std::string text(reinterpret_cast<const char*>(data) + split, std::min<size_t>(size - split, 256));

    Font font("FUZZFONT.FON", AssetScope::Global);
    font.Load(reinterpret_cast<uint8_t*>(fontText.data()), static_cast<uint32_t>(fontText.size()));

    for(int h = 0; h < 3; ++h)
    {
        for(int v = 0; v < 3; ++v)
        {
            for(int o = 0; o < 2; ++o)
            {
                TextLayout layout(Rect(-3.5f, 2.0f, rectWidth, rectHeight), &font, static_cast<HorizontalAlignment>(h),
                                  static_cast<VerticalAlignment>(v), static_cast<HorizontalOverflow>(o),
                                  static_cast<VerticalOverflow>(o));
                layout.AddLine(text);
                volatile float sink = layout.GetNextCharPos().x;
                for(const TextLayout::CharInfo& info : layout.GetChars())
                {
                    sink = sink + info.position.y + static_cast<float>(info.glyph->width) + info.glyph->bottomRightUV.y;
                }
                (void)sink;
            }
        }
    }

    {
        std::lock_guard<std::mutex> lock(gAssetManager.mTextureCache.mMutex);
        gAssetManager.mTextureCache.mCache.erase("FUZZFONT.BMP");
    }
    delete texture;
    return 0;
}
