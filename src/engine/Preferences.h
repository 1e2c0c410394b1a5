#pragma once
#include "Config.h"

// Every preference of "Prefs.ini" the engine reads, with the default its readers use. The
// readers take key and default from here, and so does the check at start-up that names a
// value that does not read as its kind and writes the default back: the two cannot differ.
namespace Preferences
{
    inline constexpr ConfigKey<int> kRunCount { "App", "Run Count", 0 };

    inline constexpr ConfigKey<bool> kFullScreen { "Engine", "Full Screen", false };
    // A window's start position: "center", "default" or a whole number.
    inline constexpr ConfigKey<const char*> kStartX { "Engine", "Start X", "center" };
    inline constexpr ConfigKey<const char*> kStartY { "Engine", "Start Y", "center" };
    inline constexpr ConfigKey<int> kScreenWidth { "Engine", "Screen Width", 640 };
    inline constexpr ConfigKey<int> kScreenHeight { "Engine", "Screen Height", 480 };
    // Written as the window moves, never read.
    inline constexpr ConfigKey<int> kMonitor { "Engine", "Monitor", 0 };
    inline constexpr ConfigKey<bool> kCameraGlide { "Engine", "Camera Glide", true };
    inline constexpr ConfigKey<bool> kCinematics { "Engine", "Cinematics", true };
    inline constexpr ConfigKey<bool> kCaptions { "Engine", "Captions", false };

    inline constexpr ConfigKey<bool> kMipMapping { "Engine\\Hardware", "Mip Mapping", true };
    inline constexpr ConfigKey<bool> kTrilinearFiltering { "Engine\\Hardware", "Trilinear Filtering", true };

    inline constexpr ConfigKey<bool> kSoundEnabled { "Sound", "Sound Enabled", true };
    inline constexpr ConfigKey<int> kVolume { "Sound", "Volume", 100 };
    // By sound type: effects, dialogue, ambience, music.
    inline constexpr ConfigKey<bool> kTypeSoundEnabled[] = {
        { "Sound", "SFX Sound Enabled", true },
        { "Sound", "Dialogue Sound Enabled", true },
        { "Sound", "Ambient Sound Enabled", true },
        { "Sound", "Music Sound Enabled", true },
    };
    inline constexpr ConfigKey<int> kTypeVolume[] = {
        { "Sound", "SFX Volume", 100 },
        { "Sound", "Dialogue Volume", 100 },
        { "Sound", "Ambient Volume", 100 },
        { "Sound", "Music Volume", 100 },
    };

    inline constexpr ConfigKey<bool> kOriginalUIScaling { "UI", "Use Original UI Scaling Logic", true };
    inline constexpr ConfigKey<bool> kScaleUIsAtHighResolutions { "UI", "Scale UIs at High Resolutions", true };
    inline constexpr ConfigKey<bool> kPixelPerfectUIScaling { "UI", "Pixel Perfect UI Scaling", true };
    inline constexpr ConfigKey<int> kScaleUIsMinimumHeight { "UI", "Scale UIs Minimum Resolution Height", 1280 };
    inline constexpr ConfigKey<float> kUIScalingBias { "UI", "UI Scaling Bias", 0.0f };

    // Each kind's preferences, for the check at start-up.
    inline constexpr ConfigKey<bool> kFlags[] = {
        kFullScreen, kCameraGlide, kCinematics, kCaptions, kMipMapping, kTrilinearFiltering,
        kSoundEnabled, kTypeSoundEnabled[0], kTypeSoundEnabled[1], kTypeSoundEnabled[2], kTypeSoundEnabled[3],
        kOriginalUIScaling, kScaleUIsAtHighResolutions, kPixelPerfectUIScaling,
    };
    inline constexpr ConfigKey<int> kWholeNumbers[] = {
        kRunCount, kScreenWidth, kScreenHeight, kMonitor,
        kVolume, kTypeVolume[0], kTypeVolume[1], kTypeVolume[2], kTypeVolume[3],
        kScaleUIsMinimumHeight,
    };
    inline constexpr ConfigKey<float> kNumbers[] = { kUIScalingBias };
    inline constexpr ConfigKey<const char*> kPositions[] = { kStartX, kStartY };
}
