#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Actor.h"
#include "AudioManager.h"
#include "Config.h"
#include "GameCamera.h"
#include "Preferences.h"
#include "RendererWindowTest.h"
#include "SaveManager.h"
#include "TestSupport.h"
#include "UICanvas.h"
#include "UIUtil.h"

namespace
{
    // A default as a read that falls back to it names it.
    std::string Shown(bool value) { return value ? "true" : "false"; }
    std::string Shown(int value) { return std::to_string(value); }
    std::string Shown(float value)
    {
        char text[64];
        std::snprintf(text, sizeof(text), "%g", value);
        return text;
    }

    // "[section] key" of a preference.
    std::string Name(const std::string& section, const std::string& key) { return "[" + section + "] " + key; }

    // The table's default of each preference the reader reads, by name.
    struct Reader
    {
        const char* what;
        std::function<void()> read;
        std::map<std::string, std::string> defaults;
    };

    template<typename T>
    std::pair<const std::string, std::string> Default(const ConfigKey<T>& pref)
    {
        return { Name(pref.section, pref.key), Shown(pref.defaultValue) };
    }

    // Every preference of the table with a value no reader takes.
    std::string UnreadableFile()
    {
        std::map<std::string, std::string> sections;
        const auto add = [&](const auto& list) {
            for(const auto& pref : list)
            {
                sections[pref.section] += std::string(pref.key) + " = unreadable\n";
            }
        };
        add(Preferences::kFlags);
        add(Preferences::kWholeNumbers);
        add(Preferences::kNumbers);
        add(Preferences::kPositions);
        std::string text;
        for(const auto& [section, keys] : sections)
        {
            text += "[" + section + "]\n" + keys;
        }
        return text;
    }

    // The defaults the reader fell back to, by name, as it named them, over preferences that
    // hold no readable value.
    std::map<std::string, std::string> DefaultsUsed(const std::function<void()>& read)
    {
        Config* prefs = gSaveManager.GetPrefs();
        *prefs = Config("Prefs.ini", AssetScope::Manual);
        const std::string text = UnreadableFile();
        prefs->LoadChecked(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
        StdoutCapture capture;
        read();
        std::istringstream output(capture.Stop());
        static const std::regex warning("Prefs\\.ini: \"(.*)\" in \\[(.*)\\] is \"unreadable\", not .*; using (.*)\\.");
        std::map<std::string, std::string> used;
        std::smatch match;
        for(std::string line; std::getline(output, line);)
        {
            if(std::regex_match(line, match, warning))
            {
                used[Name(match[2], match[1])] = match[3];
            }
        }
        return used;
    }

    void ExpectTheTablesDefaults(const std::vector<Reader>& readers)
    {
        for(const Reader& reader : readers)
        {
            SCOPED_TRACE(reader.what);
            EXPECT_EQ(DefaultsUsed(reader.read), reader.defaults);
        }
    }

    class PreferenceDefaultsTest : public ::testing::Test
    {
    protected:
        void TearDown() override { *gSaveManager.GetPrefs() = Config("Prefs.ini", AssetScope::Manual); }
    };

    class PreferenceDefaultsGLTest : public RendererWindowTest
    {
    };
}

// The subsystems read their preferences with the defaults of the table that the start-up
// check uses and writes back, so that a preference the player spoiled means the same to both.
TEST_F(PreferenceDefaultsTest, ReadersFallBackToTheDefaultsOfTheTable)
{
    // Sound on the null output, as everywhere in the tests.
    setenv("ALSOFT_DRIVERS", "null", 0);
    const std::vector<Reader> readers = {
        { "UI scale", [] { UI::GetScaleFactor(gSaveManager.GetPrefs()); },
          { Default(Preferences::kScaleUIsMinimumHeight), Default(Preferences::kPixelPerfectUIScaling),
            Default(Preferences::kUIScalingBias) } },
        { "canvas scale",
          [] {
              Actor actor("Canvas", TransformType::RectTransform);
              UICanvas* canvas = actor.AddComponent<UICanvas>(0);
              canvas->SetAutoScale(true);
              canvas->GetScaleFactor();
          },
          { Default(Preferences::kScaleUIsAtHighResolutions), Default(Preferences::kScaleUIsMinimumHeight),
            Default(Preferences::kPixelPerfectUIScaling), Default(Preferences::kUIScalingBias) } },
        { "camera", [] { GameCamera::IsCameraGlideEnabled(); GameCamera::AreCinematicsEnabled(); },
          { Default(Preferences::kCameraGlide), Default(Preferences::kCinematics) } },
        { "sound",
          [] {
              ASSERT_TRUE(gAudioManager.Initialize());
              gAudioManager.Shutdown();
          },
          { Default(Preferences::kSoundEnabled), Default(Preferences::kVolume),
            Default(Preferences::kTypeSoundEnabled[0]), Default(Preferences::kTypeSoundEnabled[1]),
            Default(Preferences::kTypeSoundEnabled[2]), Default(Preferences::kTypeSoundEnabled[3]),
            Default(Preferences::kTypeVolume[0]), Default(Preferences::kTypeVolume[1]),
            Default(Preferences::kTypeVolume[2]), Default(Preferences::kTypeVolume[3]) } },
    };
    ExpectTheTablesDefaults(readers);
}

// The window and the renderer, which need a display.
TEST_F(PreferenceDefaultsGLTest, ReadersFallBackToTheDefaultsOfTheTable)
{
    mFolder.InitAssets();
    ExpectTheTablesDefaults({
        { "window and renderer", [] { ASSERT_TRUE(StartRenderer()); },
          { Default(Preferences::kFullScreen), Default(Preferences::kScreenWidth), Default(Preferences::kScreenHeight),
            Default(Preferences::kMipMapping), Default(Preferences::kTrilinearFiltering) } },
    });
}
