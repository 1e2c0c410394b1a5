#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../../sample/CloseUpArt.h"
#include "../../sample/TravelArt.h"
#include "BarnFile.h"
#include "Color32.h"
#include "IniParser.h"
#include "SampleGameRun.h"
#include "Soundtrack.h"
#include "SoundtrackPlayer.h"
#include "StringUtil.h"
#include "Texture.h"
#include "Tooltip.h"

// What the sample game's archive holds for the screens to find, read straight from the archive
// the build made: the tooltips' look and texts, the names of its places, the fonts' characters
// and accented capitals, the close-ups of the items and the travel map's places.
namespace
{
    class SampleArchiveTest : public ::testing::Test
    {
    protected:
        void SetUp() override { ASSERT_TRUE(mArchive.GetError().empty()) << mArchive.GetError(); }

        std::string Text(const std::string& name)
        {
            uint32_t size = 0;
            std::unique_ptr<uint8_t[]> bytes(mArchive.CreateAssetBuffer(name, size));
            return bytes != nullptr ? std::string(reinterpret_cast<const char*>(bytes.get()), size) : std::string();
        }

        std::unique_ptr<Texture> Picture(const std::string& name)
        {
            uint32_t size = 0;
            std::unique_ptr<uint8_t[]> bytes(mArchive.CreateAssetBuffer(name, size));
            if(bytes == nullptr)
            {
                return nullptr;
            }
            auto texture = std::make_unique<Texture>(name, AssetScope::Manual);
            texture->Load(bytes.get(), size);
            return texture;
        }

        // The keys of a text table, as the localizer reads it (a comma never splits a line).
        std::vector<std::string> Keys(const std::string& name)
        {
            const std::string text = Text(name);
            IniParser parser(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
            parser.mMultipleKeyValuePairsPerLine = false;
            std::vector<std::string> keys;
            IniSection section;
            while(parser.ReadNextSection(section))
            {
                for(const IniLine& line : section.lines)
                {
                    if(!line.entries.empty() && !line.entries.front().value.empty())
                    {
                        keys.push_back(StringUtil::ToUpperCopy(line.entries.front().key));
                    }
                }
            }
            return keys;
        }

        static bool Holds(const std::vector<std::string>& keys, const std::string& key)
        {
            return std::find(keys.begin(), keys.end(), StringUtil::ToUpperCopy(key)) != keys.end();
        }

        // The characters a font file lists, in its bitmap's order.
        std::string FontCharacters(const std::string& font)
        {
            const std::string text = Text(font + ".FON");
            IniParser parser(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
            while(parser.ReadLine())
            {
                while(parser.ReadKeyValuePair())
                {
                    if(StringUtil::EqualsIgnoreCase(parser.mCurrentKeyValue.key, "font"))
                    {
                        return parser.mCurrentKeyValue.value;
                    }
                }
            }
            return std::string();
        }

        BarnFile mArchive { SampleGameRun::BuiltArchive().string(), 0 };
    };

    bool IsInk(const Color32& c) { return c.GetR() > 128 || c.GetG() > 128 || c.GetB() > 128; }
}

// The tooltip's look names a font the archive holds and leaves a margin round the text; every
// button the player can point at has its text.
TEST_F(SampleArchiveTest, EveryButtonHasATooltipText)
{
    const std::string tip = Text("DEFAULT.TIP");
    ASSERT_FALSE(tip.empty()) << "no DEFAULT.TIP";
    TooltipSettings settings;
    settings.Parse(reinterpret_cast<const uint8_t*>(tip.data()), static_cast<uint32_t>(tip.size()));
    EXPECT_FALSE(Text(settings.fontName + ".FON").empty()) << "no font " << settings.fontName;
    EXPECT_GT(settings.textBorder.x, 0.0f);
    EXPECT_GT(settings.textBorder.y, 0.0f);
    EXPECT_NE(settings.backgroundColor, settings.borderColor);

    const std::vector<std::string> keys = Keys("ESTRINGS.TXT");
    const char* const asked[] = {
        // The title.
        "titleplay", "titlequit", "titlerestore", "titleintro",
        // The option bar and its sections.
        "tb_currInv", "tb_closed", "tb_open", "tb_invExit", "tb_hint", "tb_radio", "tb_camera", "tb_cine", "tb_cineoff",
        "tb_help", "tb_options", "tb_exit", "tb_optSave", "tb_optRestore", "tb_optAdvanced", "tb_optQuit", "tb_advOptSound",
        "tb_advOptGraphics", "tb_advOptGame", "tb_graphOptAdvanced", "tb_gameOptControls", "tb_soundOptGlobal", "tb_soundOptSfx",
        "tb_soundOptDialogue", "tb_soundOptMusic", "tb_graphOptIncremental", "tb_advGraphOptMipMap", "tb_advGraphOptInterpolation",
        "tb_advGraphOptFiltering", "tb_gameOptGlide", "tb_gameOptCaptions",
        // The verb bars: every verb of "VERBS.TXT" and the cancel.
        "v_PICKUP", "v_PICKUP_ITEM", "v_LOOK", "v_INSPECT", "v_INSPECT_UNDO", "v_CANCEL", "v_QUESTION", "v_TALK", "v_T_SEA", "v_T_KEY", "v_BRASS_KEY",
        "v_t_cancel",
        // The inventory, the close-up, the kit, saving and loading, help.
        "inventoryexit", "closeupexit", "fingerprintexit", "fingerprintbrush", "fingerprintdust", "fingerprinttape",
        "fingerprintcloth", "fingerprintobject", "exitloadsave", "savegame", "loadgame", "prevgamehelp", "nextgamehelp",
        "exitgamehelp",
        // The travel map's sixteen buttons.
        "dm_ARM", "dm_BEC", "dm_BMB", "dm_CSD", "dm_CSE", "dm_LER", "dm_LHE", "dm_LHM", "dm_MCB", "dm_PLO", "dm_POU", "dm_RL1",
        "dm_RLC", "dm_TR1", "dm_TRE", "dm_WOD",
    };
    for(const char* key : asked)
    {
        EXPECT_TRUE(Holds(keys, key)) << "no text for " << key;
    }
}

// Every place Rowan can stand in has its name for the status line: the inn, the harbour's
// store, the harbour wall, the cliff path and each place the travel map rides to that the
// demo does not hold; the travel map has a node for each of them, where the player's dot
// blinks while he is there.
TEST_F(SampleArchiveTest, EveryPlaceIsNamedAndOnTheMap)
{
    const std::vector<std::string> keys = Keys("ESTRINGS.TXT");
    const std::string paths = Text("PATHDATA.TXT");
    const char* const held[] = { "CSE", "PLO", "CD1", "LER" };
    const char* const notHeld[] = { "VGR", "BEC", "PL3", "PL2", "PL4", "LHE", "PL1", "MCB", "POU", "RL1", "MOP", "TR1", "PL5" };
    for(const char* code : held)
    {
        EXPECT_TRUE(Holds(keys, std::string("loc_") + code)) << code;
    }
    EXPECT_NE(paths.find("NodeBegin CSE\r\n"), std::string::npos);
    EXPECT_NE(paths.find("NodeBegin PLO\r\n"), std::string::npos);
    for(const char* code : notHeld)
    {
        EXPECT_FALSE(Text(std::string(code) + ".SIF").empty()) << code;
        EXPECT_TRUE(Holds(keys, std::string("loc_") + code)) << code;
        EXPECT_NE(paths.find(std::string("NodeBegin ") + code + "\r\n"), std::string::npos) << code;
    }
}

// Every font holds every printable ASCII character (all a text field takes) and the accented
// letters; an accented capital is its capital at full height with the accent above it.
TEST_F(SampleArchiveTest, FontsHoldEveryCharacterAndFullHeightAccentedCapitals)
{
    for(const char* font : { "F_SAMPLE", "F_SSERIF_T8", "F_HELP", "F_STATUS_FADE", "F_ARIAL_T8", "F_CAPTION", "CVL_TEXT_14",
                             "CVL_PDN_10_L", "F_TIMES", "F_CONSOLE_DISPLAY" })
    {
        const std::string characters = FontCharacters(font);
        ASSERT_FALSE(characters.empty()) << font;
        for(char c = ' '; c <= '~'; ++c)
        {
            EXPECT_NE(characters.find(c), std::string::npos) << font << " lacks '" << c << "'";
        }
        for(const char c : { '\xC9', '\xC0', '\xC7', '\xE9', '\xE0' })
        {
            EXPECT_NE(characters.find(c), std::string::npos) << font << " lacks character " << (static_cast<int>(c) & 0xFF);
        }
    }

    // The computer's body text: its glyphs are one row of equal cells under the marker row.
    const std::string characters = FontCharacters("CVL_TEXT_14");
    const std::unique_ptr<Texture> bitmap = Picture("CVL_TEXT_14.BMP");
    ASSERT_NE(bitmap, nullptr);
    const uint32_t cell = (bitmap->GetWidth() - 1) / static_cast<uint32_t>(characters.size());
    // The ink of one row of a character's cell (row 0 is the cell's top, below the markers).
    const auto row = [&](char c, uint32_t y) {
        const uint32_t left = 1 + static_cast<uint32_t>(characters.find(c)) * cell;
        std::string ink;
        for(uint32_t x = 0; x + 1 < cell; ++x)
        {
            ink += IsInk(bitmap->GetPixelColor(left + x, 1 + y)) ? '#' : ' ';
        }
        return ink;
    };
    const uint32_t height = bitmap->GetHeight() - 1;
    uint32_t top = 0;
    while(top < height && row('E', top).find('#') == std::string::npos)
    {
        ++top;
    }
    ASSERT_GE(top, 3u) << "no room above the letters";
    for(const char accented : { '\xC9', '\xE9' })
    {
        // The letter's seven rows as E's, a blank row above them and the accent above that.
        for(uint32_t y = top; y < top + 7; ++y)
        {
            EXPECT_EQ(row(accented, y), row('E', y)) << "row " << y;
        }
        EXPECT_EQ(row(accented, top - 1).find('#'), std::string::npos);
        EXPECT_NE(row(accented, top - 2).find('#'), std::string::npos) << "no accent";
    }
    EXPECT_EQ(row('E', top - 2).find('#'), std::string::npos);
}

// INSPECT shows each item Edda brings as a drawn close-up, not its 32-pixel icon blown up;
// the rubbing's shows its Latin, pale on the charcoal.
TEST_F(SampleArchiveTest, TheItemsHaveDrawnCloseUps)
{
    for(const char* item : { "COASTCHART", "COMPASSES", "DENNYPRINT", "RUBBING", "HARBOURTAPE", "DOORPRINT", "CIRCLEPAPER" })
    {
        const std::unique_ptr<Texture> icon = Picture(std::string(item) + "3.BMP");
        const std::unique_ptr<Texture> closeUp = Picture(std::string(item) + "6.BMP");
        ASSERT_NE(icon, nullptr) << item;
        ASSERT_NE(closeUp, nullptr) << item;
        EXPECT_EQ(closeUp->GetWidth(), static_cast<uint32_t>(CloseUpArt::kWidth)) << item;
        EXPECT_EQ(closeUp->GetHeight(), static_cast<uint32_t>(CloseUpArt::kHeight)) << item;
        // Not the icon scaled: the close-up's pixels differ from the icon's at the same place
        // of the picture in most of a grid of samples.
        int unlike = 0;
        for(uint32_t gy = 0; gy < 16; ++gy)
        {
            for(uint32_t gx = 0; gx < 16; ++gx)
            {
                const Color32 a = closeUp->GetPixelColor(gx * closeUp->GetWidth() / 16, gy * closeUp->GetHeight() / 16);
                const Color32 b = icon->GetPixelColor(gx * icon->GetWidth() / 16, gy * icon->GetHeight() / 16);
                unlike += a != b ? 1 : 0;
            }
        }
        EXPECT_GT(unlike, 16 * 16 / 4) << item << " is its icon blown up";
    }

    const std::unique_ptr<Texture> rubbing = Picture("RUBBING6.BMP");
    ASSERT_NE(rubbing, nullptr);
    int letters = 0;
    int charcoal = 0;
    for(uint32_t y = 0; y < rubbing->GetHeight(); ++y)
    {
        for(uint32_t x = 0; x < rubbing->GetWidth(); ++x)
        {
            const Color32 c = rubbing->GetPixelColor(x, y);
            letters += c == Color32(CloseUpArt::kRubbedLetter[0], CloseUpArt::kRubbedLetter[1], CloseUpArt::kRubbedLetter[2]) ? 1 : 0;
            charcoal += c == Color32(CloseUpArt::kCharcoal[0], CloseUpArt::kCharcoal[1], CloseUpArt::kCharcoal[2]) ? 1 : 0;
        }
    }
    EXPECT_GT(letters, 1500) << "no Latin on the rubbing";
    EXPECT_GT(charcoal, rubbing->GetWidth() * rubbing->GetHeight() / 3);
}

// Whatever item is held shows on the verb bars: every item of the inventory is an inventory
// verb with its four faces, each a square verb tile that differs from the others.
TEST_F(SampleArchiveTest, EveryItemHasItsButtonForTheVerbBars)
{
    const std::string verbs = Text("VERBS.TXT");
    IniParser parser(reinterpret_cast<const uint8_t*>(verbs.data()), static_cast<uint32_t>(verbs.size()));
    parser.ParseAll();
    std::map<std::string, std::map<std::string, std::string>> lines;
    for(const IniLine& line : parser.GetSection("VERBS").lines)
    {
        std::map<std::string, std::string>& pairs = lines[StringUtil::ToUpperCopy(line.entries.front().key)];
        for(size_t i = 1; i < line.entries.size(); ++i)
        {
            pairs[StringUtil::ToUpperCopy(line.entries[i].key)] = line.entries[i].value;
        }
    }
    const std::vector<std::string> items = Keys("INVENTORYSPRITES.TXT");
    ASSERT_GE(items.size(), 9u);
    for(const std::string& item : items)
    {
        SCOPED_TRACE(item);
        ASSERT_EQ(lines.count(item), 1u) << "not in VERBS.TXT";
        std::map<std::string, std::string>& pairs = lines[item];
        EXPECT_TRUE(StringUtil::EqualsIgnoreCase(pairs["TYPE"], "inventory"));
        std::vector<Color32> centres;
        for(const char* face : { "UP", "DOWN", "HOVER", "DISABLE" })
        {
            const std::unique_ptr<Texture> picture = Picture(pairs[face] + ".BMP");
            ASSERT_NE(picture, nullptr) << face << " " << pairs[face];
            EXPECT_EQ(picture->GetWidth(), 40u) << face;
            EXPECT_EQ(picture->GetHeight(), 40u) << face;
            centres.push_back(picture->GetPixelColor(1, 1));
        }
        // The rims tell the faces apart.
        for(size_t a = 0; a < centres.size(); ++a)
        {
            for(size_t b = a + 1; b < centres.size(); ++b)
            {
                EXPECT_NE(centres[a], centres[b]) << a << " " << b;
            }
        }
    }
}

// The moped's sounds on the travel map are played once each, not over and over while the
// map stays open: every node of their soundtracks has a repeat limit, so the player ends them.
TEST_F(SampleArchiveTest, TheMopedsSoundtracksEndAfterOnePlaying)
{
    for(const char* name : { "MAPSCOOTERAWAY.STK", "MAPSCOOTERARRIVE.STK" })
    {
        SCOPED_TRACE(name);
        std::string text = Text(name);
        ASSERT_FALSE(text.empty());
        Soundtrack soundtrack(name, AssetScope::Manual);
        soundtrack.Load(reinterpret_cast<uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
        ASSERT_FALSE(soundtrack.GetNodes().empty());
        PlayingSoundtrack playing(&soundtrack, false);
        playing.executionCounts.assign(soundtrack.GetNodes().size(), 0);
        EXPECT_FALSE(playing.AllNodesHitRepeatLimit());
        // Each node run once: the soundtrack has hit its limits.
        playing.executionCounts.assign(soundtrack.GetNodes().size(), 1);
        EXPECT_TRUE(playing.AllNodesHitRepeatLimit());
    }
}

// The travel map's buttons keep their names clear of their frames: at least four pixels of
// plate between the letters and the frame on either side, dim or lit.
TEST_F(SampleArchiveTest, TheMapsButtonNamesStandClearOfTheirFrames)
{
    for(const char* button : { "ARM", "BEC", "BMB", "CSD", "CSE", "LER", "LHE", "LHM", "MCB", "PLO", "POU", "RL1", "RLC", "TR1",
                               "TRE", "WOD" })
    {
        for(const std::string& name : { std::string("DM_") + button + "_UL.BMP", std::string("DM_") + button + ".BMP" })
        {
            SCOPED_TRACE(name);
            const std::unique_ptr<Texture> picture = Picture(name);
            ASSERT_NE(picture, nullptr);
            // The letters: near white (the lit frame is yellow, the plates darker).
            int left = static_cast<int>(picture->GetWidth());
            int right = -1;
            for(uint32_t y = 0; y < picture->GetHeight(); ++y)
            {
                for(uint32_t x = 0; x < picture->GetWidth(); ++x)
                {
                    const Color32 c = picture->GetPixelColor(x, y);
                    if(c.GetR() > 200 && c.GetG() > 200 && c.GetB() > 190)
                    {
                        left = std::min(left, static_cast<int>(x));
                        right = std::max(right, static_cast<int>(x));
                    }
                }
            }
            ASSERT_GE(right, 0) << "no name";
            // A 2-pixel frame, then 4 of plate.
            EXPECT_GE(left, 6);
            EXPECT_LE(right, static_cast<int>(picture->GetWidth()) - 7);
        }
    }
}

// The places the map leaves out in the demo get no patch of land of their own: the arms'
// place off the coast is open sea, not a nameless island.
TEST_F(SampleArchiveTest, TheMapDrawsNoIslandWithoutItsPlace)
{
    const std::unique_ptr<Texture> map = Picture("DM_BASE.BMP");
    ASSERT_NE(map, nullptr);
    const Color32 land(TravelArt::kMapLand[0], TravelArt::kMapLand[1], TravelArt::kMapLand[2]);
    const Color32 sea(TravelArt::kMapSea[0], TravelArt::kMapSea[1], TravelArt::kMapSea[2]);
    // The arms' patch (its button at 458, 225) and the rocks' (499, 137), below the
    // headland; then a place the map shows, the chapel's (396, 187), on its own patch.
    struct Area
    {
        uint32_t x0, y0, x1, y1;
        bool island;
    };
    for(const Area& area : { Area { 446, 221, 502, 249, false }, Area { 490, 145, 540, 160, false }, Area { 384, 183, 440, 210, true } })
    {
        int landPixels = 0;
        int seaPixels = 0;
        for(uint32_t y = area.y0; y < area.y1; ++y)
        {
            for(uint32_t x = area.x0; x < area.x1; ++x)
            {
                landPixels += map->GetPixelColor(x, y) == land ? 1 : 0;
                seaPixels += map->GetPixelColor(x, y) == sea ? 1 : 0;
            }
        }
        const int all = static_cast<int>((area.x1 - area.x0) * (area.y1 - area.y0));
        if(area.island)
        {
            EXPECT_EQ(landPixels, all) << area.x0 << " " << area.y0;
        }
        else
        {
            EXPECT_EQ(seaPixels, all) << area.x0 << " " << area.y0;
        }
    }
}

// The four pointers the engine asks for are in the archive, each a picture whose magenta is
// transparent with its keys beside it: the arrow with its click point at its tip, the two
// looks of the highlight ring (they take turns, so they differ) with theirs in the middle,
// and the hourglass in frames side by side whose sand runs down.
TEST_F(SampleArchiveTest, TheStandardPointersAreDrawn)
{
    const Color32 key(255, 0, 255);
    for(const char* name : { "C_POINT", "C_ZOOM", "C_ZOOM_2", "C_WAIT" })
    {
        EXPECT_FALSE(Text(std::string(name) + ".CUR").empty()) << name;
    }
    EXPECT_NE(Text("C_POINT.CUR").find("hotspot = {1, 1}"), std::string::npos);
    EXPECT_NE(Text("C_ZOOM.CUR").find("hotspot = center"), std::string::npos);
    EXPECT_NE(Text("C_WAIT.CUR").find("frame count = 4"), std::string::npos);

    std::unique_ptr<Texture> arrow = Picture("C_POINT.BMP");
    ASSERT_NE(arrow, nullptr);
    ASSERT_EQ(arrow->GetWidth(), 32u);
    // Drawn at its tip, clear far from it.
    EXPECT_NE(arrow->GetPixelColor(1, 1), key);
    EXPECT_EQ(arrow->GetPixelColor(30, 2), key);
    EXPECT_EQ(arrow->GetPixelColor(30, 30), key);

    std::unique_ptr<Texture> ring = Picture("C_ZOOM.BMP");
    std::unique_ptr<Texture> ring2 = Picture("C_ZOOM_2.BMP");
    ASSERT_NE(ring, nullptr);
    ASSERT_NE(ring2, nullptr);
    EXPECT_NE(ring->GetPixelColor(16, 16), key) << "the click point is marked";
    EXPECT_EQ(ring->GetPixelColor(16, 12), key) << "the middle round it is clear";
    EXPECT_NE(ring->GetPixelColor(16 + 9, 16), key) << "the ring";
    EXPECT_NE(ring->GetPixelColor(16 + 9, 16), ring2->GetPixelColor(16 + 9, 16)) << "the two looks are alike";

    std::unique_ptr<Texture> glass = Picture("C_WAIT.BMP");
    ASSERT_NE(glass, nullptr);
    ASSERT_EQ(glass->GetWidth(), 4u * 32u);
    // Sand in the top bulb of the first frame, none there in the last; the other way round below.
    const Color32 firstTop = glass->GetPixelColor(16, 10);
    const Color32 lastTop = glass->GetPixelColor(3 * 32 + 16, 10);
    const Color32 firstBottom = glass->GetPixelColor(16 + 4, 27);
    const Color32 lastBottom = glass->GetPixelColor(3 * 32 + 16 + 4, 27);
    EXPECT_NE(firstTop, lastTop);
    EXPECT_NE(firstBottom, lastBottom);
    EXPECT_EQ(firstTop, lastBottom) << "the same sand";
}
