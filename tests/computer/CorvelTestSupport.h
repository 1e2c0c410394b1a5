#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ActionManager.h"
#include "AssetManager.h"
#include "Color32.h"
#include "CorvelUtil.h"
#include "FakeInputPlatform.h"
#include "Font.h"
#include "FontWriter.h"
#include "GameProgress.h"
#include "ImageWriters.h"
#include "InputManager.h"
#include "SceneManager.h"
#include "SheepManager.h"
#include "TestGameFolder.h"
#include "TestSupport.h"
#include "UICanvas.h"
#include "Window.h"

// The characters of every test font; the space stands inside, where the font text keeps it.
inline const std::string kCorvelFontCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz0123456789.:!?-_'()@<>";

// Fixed-advance test fonts of the computer: every glyph of a font has one width, so a text
// of n characters is exactly n glyphs wide.
struct CorvelTestFont
{
    const char* name;
    int glyphWidth;
    int glyphHeight;
    Color32 ink;
};

inline const std::vector<CorvelTestFont>& CorvelTestFonts()
{
    static const std::vector<CorvelTestFont> fonts = {
        { "CVL_PDN_10_L", 5, 10, Color32(255, 255, 255) },
        { "CVL_PDN_10_UL", 5, 10, Color32(128, 128, 128) },
        { "CVL_PDN_10_GRN", 5, 10, Color32(0, 255, 0) },
        { "CVL_TEXT_14", 7, 14, Color32(255, 255, 255) },
        { "CVL_TEXT_14_GRN", 7, 14, Color32(0, 255, 0) },
        { "CVL_TEXT_18", 9, 18, Color32(255, 255, 255) },
        { "CVL_TEXT_18_UL", 9, 18, Color32(128, 128, 128) },
        { "CVL_EMB_10", 6, 11, Color32(255, 255, 255) },
        { "CVL_NO_EMB_10", 6, 11, Color32(128, 128, 128) },
        { "CVL_EMB_18", 9, 18, Color32(255, 255, 255) },
    };
    return fonts;
}

// The frame colours of the test box textures.
// The ids of the dialogues the action manager was asked to play, as its log prints them
// ("wait StartDialogue(\"id\", ...)"), in order.
inline std::vector<std::string> StartedDialogueIds(const std::string& output)
{
    std::vector<std::string> ids;
    const std::string marker = "wait StartDialogue(\"";
    for(size_t at = output.find(marker); at != std::string::npos; at = output.find(marker, at + 1))
    {
        const size_t start = at + marker.size();
        ids.push_back(output.substr(start, output.find('"', start) - start));
    }
    return ids;
}

// Every dialogue started in the output, as "id/lines".
inline std::vector<std::string> StartedDialogueLines(const std::string& output)
{
    std::vector<std::string> found;
    const std::string mark = "StartDialogue(\"";
    for(size_t at = output.find(mark); at != std::string::npos; at = output.find(mark, at + 1))
    {
        const size_t idStart = at + mark.size();
        const size_t idEnd = output.find('"', idStart);
        const size_t count = output.find_first_of("0123456789", idEnd);
        found.push_back(output.substr(idStart, idEnd - idStart) + "/" + output.substr(count, 1));
    }
    return found;
}

inline const Color32 kCorvelGray(120, 120, 120);
inline const Color32 kCorvelGold(220, 180, 40);

// A solid 24-bit BMP.
inline std::vector<uint8_t> SolidBmp(uint32_t width, uint32_t height, const Color32& color)
{
    BmpImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height * 3);
    for(size_t i = 0; i < image.pixels.size(); i += 3)
    {
        image.pixels[i] = color.GetB();
        image.pixels[i + 1] = color.GetG();
        image.pixels[i + 2] = color.GetR();
    }
    return WriteBmp(image);
}

// "CORVEL.TXT" with every section the computer reads.
inline std::string CorvelTextFixture()
{
    return "[Main Screen]\n"
           "MenuItem9=Exit\n"
           "HomeButton=Main Menu\n"
           "[Search Screen]\n"
           "ScreenName=Search\n"
           "[EMail Screen]\n"
           "ScreenName=EMail\n"
           "EMailList=Mail List\n"
           "From=From:\nTo=To:\nCC=CC:\nSubject=Subject:\n"
           "Next=Next\nPrevious=Prev\nReply=Reply\nCompose=Compose\nPrint=Print\nExit=Exit\n"
           "NewEMail=New Mail\n"
           "AldemarFile1=Temple\n"
           "AldemarFile2=A2\nAldemarFile3=A3\nAldemarFile4=A4\nAldemarFile5=A5\nAldemarFile6=A6\n"
           "AldemarFile7=A7\nAldemarFile8=A8\nAldemarFile9=A9\nAldemarFile10=A10\n"
           "HermFile1=H1\nHermFile2=H2\nHermFile3=H3\nHermFile4=H4\nHermFile5=H5\n"
           "HermFile6=H6\nHermFile7=H7\nHermFile8=H8\nHermFile9=H9\n"
           "[Analyze Screen]\n"
           "OKButton=OK\nYesButton=Yes\nNoButton=No\nFrench=French\nEnglish=English\nLatin=Latin\n"
           "[Translate Screen]\n"
           "ScreenName=Translate\n"
           "[AddData Screen]\n"
           "OKButton=Done\n"
           "WaitForInput=Waiting for input\n"
           "ScanningItem=Scanning item\n"
           "AbortInput=Input aborted\n"
           "InputComplete=Input complete\n"
           "InputPrompt=Name:\n"
           "ScanItem1=Fingerprint\n"
           "ScanItem3=Map photo\n"
           "[MakeID Screen]\n"
           "ScreenName=Make ID\n"
           "[Suspects Screen]\n"
           "ScreenName=Suspects\n";
}

// Writes a solid texture into the game folder's "Assets".
inline void WriteSolidTexture(const TestGameFolder& folder, const std::string& name, uint32_t width, uint32_t height,
                              const Color32& color)
{
    const std::vector<uint8_t> bmp = SolidBmp(width, height, color);
    folder.Dir().Write("Assets/" + name, bmp.data(), bmp.size());
}

// The computer's fonts, frame textures and texts.
inline void WriteCorvelAssets(const TestGameFolder& folder)
{
    for(const CorvelTestFont& font : CorvelTestFonts())
    {
        FontBitmap bitmap = MakeMonoFontBitmap(static_cast<int>(kCorvelFontCharacters.size()), font.glyphWidth, font.glyphHeight);
        bitmap.ink = font.ink;
        const std::vector<uint8_t> bmp = WriteFontBitmap(bitmap);
        folder.Dir().Write(std::string("Assets/") + font.name + ".BMP", bmp.data(), bmp.size());
        folder.Write(std::string("Assets/") + font.name + ".FON", WriteFontText({ { "font", kCorvelFontCharacters } }));
    }
    const char* pieces[] = { "S_BOX_CORNER_TL", "S_BOX_CORNER_TR", "S_BOX_CORNER_BR", "S_BOX_CORNER_BL", "S_BOX_SIDE", "S_BOX_TOP" };
    for(const char* piece : pieces)
    {
        WriteSolidTexture(folder, std::string(piece) + ".BMP", 2, 2, kCorvelGray);
        WriteSolidTexture(folder, std::string(piece) + "_L.BMP", 2, 2, kCorvelGold);
    }
    folder.Write("Assets/ECORVEL.TXT", CorvelTextFixture());
}

// A game folder with the computer's fonts, frame textures and texts, a window size
// without a window, the input manager on a fake mouse, and every actor deleted afterwards.
class CorvelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        mSavedResolution = Window::currentResolution;
        Window::currentResolution = { 640, 480 };
        StartFakeInput(gInputManager);
        WriteCorvelAssets(mFolder);
        WriteExtraAssets();
        mFolder.InitAssets();
        CorvelUtil::ForgetSharedAssets();
    }

    void TearDown() override
    {
        // Actions still waiting (a scan's pause, a dialogue) end while their screens exist.
        gSheepManager.vm.StopExecution("SceneLayer");
        gSceneManager.Shutdown();
        CorvelUtil::ForgetSharedAssets();
        gActionManager.ClearActionSets();
        while(gActionManager.IsActionPlaying() && gActionManager.GetCurrentAction() == nullptr)
        {
            gActionManager.FinishManualAction();
        }
        gGameProgress = GameProgress();
        Window::currentResolution = mSavedResolution;
        EXPECT_TRUE(UICanvas::GetCanvases().empty());
        EXPECT_FALSE(gActionManager.IsActionPlaying());
    }

    // Fixtures with more files write them here, before the asset manager starts.
    virtual void WriteExtraAssets() { }

    void WriteTexture(const std::string& name, uint32_t width, uint32_t height, const Color32& color)
    {
        WriteSolidTexture(mFolder, name, width, height, color);
    }

    // Moves the mouse (y up, window pixels) with the given buttons and takes the frame's input.
    static void Mouse(int x, int y, uint32_t buttons = 0)
    {
        gFakeInput.x = x;
        gFakeInput.y = static_cast<int>(Window::currentResolution.height) - y;
        gFakeInput.buttons = buttons;
        gInputManager.Update();
        UICanvas::UpdateMouseInput();
    }

    static Font* LoadFont(const std::string& name)
    {
        return gAssetManager.LoadFont(name, AssetScope::Global);
    }

    TestGameFolder mFolder;
    Window::Resolution mSavedResolution;
};
