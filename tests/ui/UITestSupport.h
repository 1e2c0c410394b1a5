#pragma once
#include <string>
#include <utility>
#include <vector>

#include "AssetManager.h"
#include "Font.h"
#include "FontWriter.h"
#include "TestGameFolder.h"

// Writes "Assets/<name>.BMP" and "Assets/<name>.FON" into the game folder.
inline void WriteFont(const TestGameFolder& game, const std::string& name, const FontBitmap& bitmap,
                      const std::vector<std::pair<std::string, std::string>>& keys)
{
    const std::vector<uint8_t> bmp = WriteFontBitmap(bitmap);
    game.Dir().Write("Assets/" + name + ".BMP", bmp.data(), bmp.size());
    game.Write("Assets/" + name + ".FON", WriteFontText(keys));
}

// A one-row font whose glyphs are all glyphWidth wide and glyphHeight high, holding the
// given characters; the asset manager must be initialised in the game folder.
inline Font* LoadMonoFont(const TestGameFolder& game, const std::string& name, const std::string& characters,
                          int glyphWidth = 8, int glyphHeight = 10)
{
    WriteFont(game, name, MakeMonoFontBitmap(static_cast<int>(characters.size()), glyphWidth, glyphHeight),
              { { "font", characters } });
    return gAssetManager.LoadFont(name, AssetScope::Global);
}
