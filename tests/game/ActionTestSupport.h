#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ActionManager.h"
#include "AssetManager.h"
#include "GameProgress.h"
#include "ImageWriters.h"
#include "NvcWriter.h"
#include "PersistState.h"
#include "SceneTestAccess.h"
#include "TestSupport.h"
#include "VerbManager.h"

// A plain 24-bit BMP of that size in the folder (verb icons take their width from it).
inline void WriteIconBmp(const TempDir& dir, const std::string& name, uint32_t width, uint32_t height)
{
    BmpImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * height * 3, 0x80);
    const std::vector<uint8_t> bytes = WriteBmp(image);
    dir.Write(name, bytes.data(), bytes.size());
}

// A folder of assets on the search path with a verb table, and a fresh action manager,
// verb manager and game progress for each test.
class ActionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        gAssetManager.AddSearchPath(mAssets.Str());
        WriteIconBmp(mAssets, "ICON.BMP", 8, 4);
        WriteIconBmp(mAssets, "WIDE.BMP", 16, 4);
        mAssets.Write("VERBS.TXT", VerbsWriter()
            .Icon("OPEN", { "up = ICON" })
            .Icon("LOOK", { "up = ICON" })
            .Icon("TALK", { "up = ICON" })
            .Icon("Z_CHAT", { "up = ICON" })
            .Icon("INSPECT", { "up = ICON" })
            .Icon("INSPECT_UNDO", { "up = ICON" })
            .Icon("PICKUP", { "up = ICON" })
            .Icon("CANCEL", { "up = ICON" })
            .Icon("KEY", { "up = WIDE", "type = inventory" })
            .Icon("FINGERPRINT_KIT", { "up = WIDE", "type = inventory" })
            .Icon("T_WEATHER", { "up = ICON", "type = topic" })
            .Icon("T_MURDER", { "up = ICON", "type = topic" })
            .Icon("T_HANDSHAKE_A", { "up = ICON", "type = RecurringTopic" })
            .Text());
        gVerbManager = VerbManager();
        gVerbManager.Init();
        gActionManager.ClearActionSets();
        ResetActionState();
        gGameProgress = GameProgress();
        SceneTestAccess::SetEgoName("Rowan");
    }

    void TearDown() override
    {
        gActionManager.ClearActionSets();
        ResetActionState();
        gGameProgress = GameProgress();
        SceneTestAccess::SetEgoName("");
        gVerbManager = VerbManager();
        gAssetManager.Shutdown();
    }

    // Writes the table and merges it.
    void AddSet(const std::string& name, const NvcWriter& writer)
    {
        mAssets.Write(name, writer.Text());
        StdoutCapture quiet;
        gActionManager.AddActionSet(name);
    }

    // Forgets played topic cases and the action counter through a load of an empty state.
    void ResetActionState()
    {
        TempDir dir;
        const std::string path = (dir.Path() / "empty.sav").string();
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        const uint8_t zeros[12] = {};
        std::fwrite(zeros, 1, sizeof(zeros), file);
        std::fclose(file);
        PersistState state(path.c_str(), PersistFormat::Binary, PersistMode::Load);
        gActionManager.OnPersist(state);
    }

    TempDir mAssets;
};
