// Feeds cursor files to the engine's cursor loading: the ".CUR" text (and, after a NUL, the
// preferences' UI scale settings) with an image of frames whose size the first bytes pick,
// at a window height the third byte picks. Checks what the loading promises: the frame count
// fits the image, the hot spot lies on a frame, the frames are made at a bounded size.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "AssetManager.h"
#include "Config.h"
#include "Cursor.h"
#include "FileSystem.h"
#include "FontWriter.h"
#include "FuzzWorkFolder.h"
#include "ImageWriters.h"
#include "SaveManager.h"
#include "Texture.h"
#include "Window.h"

namespace
{
    std::string Folder()
    {
        static const std::string folder = [] {
            const std::string& path = FuzzWorkFolder();
            if(path.empty())
            {
                return std::string();
            }
            // The preferences land here, not in the user's own folder.
            setenv("XDG_DATA_HOME", path.c_str(), 1);
            QuietFuzzOutput();
            gAssetManager.AddSearchPath(path);
            return path;
        }();
        return folder;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = Folder();
    if(folder.empty() || size < 3)
    {
        return 0;
    }
    const int frames = 1 + data[0] % 4;
    const int frameWidth = 1 + data[1] % 24;
    const int height = 1 + (data[1] / 24) % 24;
    Window::currentResolution = { 640, 480u * (1 + data[2] % 4) };
    const std::string rest(reinterpret_cast<const char*>(data + 3), size - 3);
    const size_t split = rest.find('\0');
    std::string text = rest.substr(0, split);
    std::string prefs = split == std::string::npos ? std::string() : rest.substr(split + 1);

    const std::vector<uint8_t> bmp = WriteBmp(MakeCursorBitmap(frames, frameWidth, height,
        { Color32::Red, Color32::Green, Color32::Blue, Color32::Magenta }, (data[0] & 4) != 0));
    if(std::FILE* file = std::fopen((folder + "/C_FUZZ.BMP").c_str(), "wb"))
    {
        std::fwrite(bmp.data(), 1, bmp.size(), file);
        std::fclose(file);
    }
    *gSaveManager.GetPrefs() = Config("Prefs.ini", AssetScope::Manual);
    gSaveManager.GetPrefs()->Load(reinterpret_cast<uint8_t*>(prefs.data()), static_cast<uint32_t>(prefs.size()));

    Cursor* cursor = new Cursor("C_FUZZ.CUR", AssetScope::Scene);
    cursor->Load(reinterpret_cast<uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
    if(const Texture* texture = cursor->GetTexture())
    {
        const int count = cursor->GetFrameCount();
        const uint32_t imageWidth = texture->GetWidth();
        if(count < 1 || static_cast<uint32_t>(count) > std::max<uint32_t>(imageWidth, 1))
        {
            __builtin_trap();
        }
        const float frameRight = static_cast<float>(imageWidth / static_cast<uint32_t>(count));
        const Vector2& hotspot = cursor->GetHotspot();
        if(!(hotspot.x >= 0.0f && hotspot.y >= 0.0f && hotspot.x < std::max(frameRight, 1.0f) &&
             hotspot.y < std::max(static_cast<float>(texture->GetHeight()), 1.0f)))
        {
            __builtin_trap();
        }
        if(!cursor->GetCursorFrames().empty() && cursor->GetCursorFrames().size() != static_cast<size_t>(count))
        {
            __builtin_trap();
        }
        const Vector2& scaled = cursor->GetScaledHotspot();
        if(!(scaled.x >= 0.0f && scaled.y >= 0.0f && scaled.x <= 4096.0f && scaled.y <= 4096.0f))
        {
            __builtin_trap();
        }
    }
    cursor->Activate((data[2] & 8) != 0);
    cursor->Update(0.25f);
    cursor->Update(static_cast<float>(data[2]) * 1000.0f);
    delete cursor;
    gAssetManager.UnloadAssets(AssetScope::Scene);
    return 0;
}
