#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <SDL.h>

#include "AudioPlaybackSDL.h"
#include "MovieTestSupport.h"
#include "Texture.h"
#include "VideoPlayback.h"
#include "VideoState.h"

namespace
{
    // Movie tests whose movies start read, decoder and audio threads.
    class MoviePlaybackThreadTest : public MovieTest
    {
    };

    // A colour of its own for each of the first 120 pictures, so that a skipped picture
    // cannot pass for the one after it.
    constexpr int kNumberedPictures = 120;
    void PictureNumberColor(int frame, uint8_t rgb[3])
    {
        rgb[0] = static_cast<uint8_t>(20 + 20 * (frame % 10));
        rgb[1] = static_cast<uint8_t>(20 + 20 * (frame / 10));
        rgb[2] = 128;
    }

    // Every picture filled with the colour of its number.
    void NumberPictures(MovieOptions& options)
    {
        options.paint = [](int frame, uint8_t* rgb, int width, int height) {
            uint8_t color[3];
            PictureNumberColor(frame, color);
            for(int i = 0; i < width * height; ++i)
            {
                std::copy(color, color + 3, rgb + 3 * i);
            }
        };
    }

    // The number of the picture now in the texture of a numbered movie, -1 when it shows none.
    int ShownPictureNumber(const Texture& texture)
    {
        const Color32 pixel = texture.GetPixelColor(texture.GetWidth() / 2, texture.GetHeight() / 2);
        for(int i = 0; i < kNumberedPictures; ++i)
        {
            uint8_t rgb[3];
            PictureNumberColor(i, rgb);
            const int distance = std::abs(pixel.GetR() - rgb[0]) + std::abs(pixel.GetG() - rgb[1]) + std::abs(pixel.GetB() - rgb[2]);
            if(distance < 8)
            {
                return i;
            }
        }
        return -1;
    }

    // Updates as the game loop does until the movie stops (30 s at most), and returns the
    // numbers of the pictures shown, each once, in the order they came.
    std::vector<int> PlayAndWatch(VideoState& state, const Texture& texture)
    {
        std::vector<int> shown { ShownPictureNumber(texture) };
        const uint32_t start = SDL_GetTicks();
        while(state.GetPlayState() != VideoState::Stopped && SDL_GetTicks() - start < 30000)
        {
            state.Update();
            const int number = ShownPictureNumber(texture);
            if(shown.back() != number)
            {
                shown.push_back(number);
            }
            SDL_Delay(2);
        }
        return shown;
    }

    std::string Describe(const std::vector<int>& shown)
    {
        std::string text;
        for(const int number : shown)
        {
            text += (text.empty() ? "" : " ") + std::to_string(number);
        }
        return "pictures shown: " + text;
    }

    // The 16-bit samples SDL's disk device wrote, channels interleaved.
    std::vector<int16_t> ReadDiskDeviceSamples(const std::string& path)
    {
        const std::string bytes = ReadFileBytes(path);
        std::vector<int16_t> samples(bytes.size() / 2);
        for(size_t i = 0; i < samples.size(); ++i)
        {
            samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) | (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
        }
        return samples;
    }
}

// The picture is there when the constructor returns, the sound leads, and the movie ends
// by itself once both streams are drained.
TEST_F(MoviePlaybackThreadTest, VideoWithSoundPlaysToItsEnd)
{
    MovieOptions options = VideoWithSound(12);
    NumberPictures(options);
    const std::string path = WriteAsset("intro.bik", options);
    VideoState state(path.c_str());
    ASSERT_EQ(state.GetPlayState(), VideoState::Playing);
    ASSERT_NE(state.GetVideoStream(), nullptr);
    ASSERT_NE(state.GetAudioStream(), nullptr);
    EXPECT_EQ(state.GetSubtitleStream(), nullptr);
    EXPECT_EQ(state.GetMasterSyncType(), VideoState::kSyncAudioMaster);
    ASSERT_NE(state.GetAudioPlayback(), nullptr);
    EXPECT_EQ(state.GetAudioPlayback()->GetTargetParams().channels, 2);
    EXPECT_EQ(state.GetAudioPlayback()->GetTargetParams().frequency, 22050);

    Texture* texture = state.GetVideoTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 32u);
    EXPECT_EQ(texture->GetHeight(), 24u);

    // The pictures follow one another in order as the sound clock runs. A picture the
    // sound clock has already passed may be dropped (a loaded machine is late), but none
    // comes back and the last one is shown.
    const std::vector<int> shown = PlayAndWatch(state, *texture);
    EXPECT_EQ(state.GetPlayState(), VideoState::Stopped);
    EXPECT_GE(shown.front(), 0) << Describe(shown);
    for(size_t i = 1; i < shown.size(); ++i)
    {
        EXPECT_GT(shown[i], shown[i - 1]) << Describe(shown);
    }
    EXPECT_EQ(shown.back(), 11) << Describe(shown);
    EXPECT_FALSE(std::isnan(state.GetAudioClock().GetTime()) && std::isnan(state.GetVideoClock().GetPts()));
}

// Pictures left waiting until the sound has passed them all are dropped, but the last one
// is still shown, and stays when the movie ends.
TEST_F(MoviePlaybackThreadTest, TheLastPictureIsShownWhenEveryPictureIsLate)
{
    MovieOptions options = VideoWithSound(12);
    options.audioSeconds = 2.0;
    NumberPictures(options);
    const std::string path = WriteAsset("late.bik", options);
    VideoState state(path.c_str());
    ASSERT_EQ(state.GetPlayState(), VideoState::Playing);
    Texture* texture = state.GetVideoTexture();
    ASSERT_NE(texture, nullptr);

    // No update while the sound plays past every picture (0.48 s of them).
    SDL_Delay(1000);
    const std::vector<int> shown = PlayAndWatch(state, *texture);
    EXPECT_EQ(state.GetPlayState(), VideoState::Stopped);
    for(size_t i = 1; i < shown.size(); ++i)
    {
        EXPECT_GT(shown[i], shown[i - 1]) << Describe(shown);
    }
    EXPECT_EQ(shown.back(), 11) << Describe(shown);
}

// A movie with sound alone does not hold the game up: the constructor returns while the
// sound plays, and the movie ends when the sound is drained.
TEST_F(MoviePlaybackThreadTest, SoundOnlyMovieReturnsAtOnceAndEndsWhenDrained)
{
    const std::string path = WriteAsset("Halvern.avi", SoundOnly(1.5));
    VideoState state(path.c_str());
    EXPECT_EQ(state.GetPlayState(), VideoState::Playing);
    EXPECT_EQ(state.GetVideoStream(), nullptr);
    EXPECT_EQ(state.GetVideoTexture(), nullptr);
    EXPECT_EQ(state.GetVideoPlayback(), nullptr);
    EXPECT_EQ(state.GetMasterSyncType(), VideoState::kSyncAudioMaster);
    EXPECT_TRUE(PlayToEnd(state));
    // The sound clock got to the end of the sound.
    EXPECT_NEAR(state.GetAudioClock().GetPts(), 1.5, 0.5);
}

TEST_F(MoviePlaybackThreadTest, FilesThatDoNotOpenStopAtOnce)
{
    struct Case { const char* name; std::string contents; const char* message; };
    const Case cases[] = {
        { "garbage.bik", std::string(4096, '\x5a'), "Could not open video file.\n" },
        { "empty.bik", std::string(), "Could not open video file.\n" },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mGame->Write(std::string("Assets/") + c.name, c.contents);
        FFmpegLogCapture log;
        VideoState state(mGame->Path(std::string("Assets/") + c.name).c_str());
        EXPECT_EQ(state.GetPlayState(), VideoState::Stopped);
        EXPECT_EQ(state.GetVideoTexture(), nullptr);
        EXPECT_TRUE(log.Contains(c.message)) << log.Get();
    }
    // A name that looks like a URL is a file name to the movie player.
    FFmpegLogCapture log;
    VideoState url("http://127.0.0.1:9/intro.bik");
    EXPECT_EQ(url.GetPlayState(), VideoState::Stopped);
    EXPECT_TRUE(log.Contains("Could not open video file.\n")) << log.Get();
}

// A player's terminal shows FFmpeg's warnings and errors only: at FFmpeg's own default level,
// as the game starts with it, a movie opened and played to its end prints no description of
// its container or streams (FFmpeg's "Input #0, nut, from ...", "Duration: ...",
// "Stream #0:0: Video: ..."), while a movie that cannot be read still says so.
TEST_F(MoviePlaybackThreadTest, MoviesPrintOnlyWarningsAndErrors)
{
    for(const char* container : { "nut", "avi" })
    {
        SCOPED_TRACE(container);
        MovieOptions options = VideoWithSound(4);
        options.container = container;
        // Raw RGB pictures cannot go into an AVI file.
        options.videoCodec = std::string(container) == "avi" ? "mpeg4" : "rawvideo";
        const std::string path = WriteAsset(std::string("intro.") + container, options);
        av_log_set_level(AV_LOG_INFO);
        StderrCapture errors;
        {
            VideoState state(path.c_str());
            EXPECT_EQ(state.GetPlayState(), VideoState::Playing);
            EXPECT_TRUE(PlayToEnd(state));
        }
        const std::string printed = errors.Stop();
        for(const char* description : { "Input #", "Duration:", "Stream #", "Metadata:" })
        {
            EXPECT_EQ(printed.find(description), std::string::npos) << description << " in:\n" << printed;
        }
        EXPECT_EQ(printed, "");
    }

    mGame->Write("Assets/garbage.bik", std::string(4096, '\x5a'));
    av_log_set_level(AV_LOG_INFO);
    StderrCapture errors;
    {
        VideoState state(mGame->Path("Assets/garbage.bik").c_str());
        EXPECT_EQ(state.GetPlayState(), VideoState::Stopped);
    }
    const std::string printed = errors.Stop();
    EXPECT_NE(printed.find("Could not open video file."), std::string::npos) << printed;
}

// A movie cut off in the middle, or with its data scrambled, plays what it can and ends.
TEST_F(MoviePlaybackThreadTest, DamagedMoviesEnd)
{
    const std::string path = WriteAsset("whole.bik", VideoWithSound(12));
    const std::string bytes = ReadFileBytes(path);
    ASSERT_GT(bytes.size(), 2000u);

    std::string scrambled = bytes;
    for(size_t i = bytes.size() / 3; i < bytes.size(); i += 7)
    {
        scrambled[i] = static_cast<char>(scrambled[i] * 31 + 17);
    }
    const std::string variants[] = { bytes.substr(0, bytes.size() / 2), bytes.substr(0, 600), scrambled };
    for(size_t i = 0; i < std::size(variants); ++i)
    {
        SCOPED_TRACE(i);
        const std::string name = "Assets/damaged" + std::to_string(i) + ".bik";
        mGame->Write(name, variants[i]);
        VideoState state(mGame->Path(name).c_str());
        EXPECT_TRUE(PlayToEnd(state));
    }
}

// SDL_AUDIO_CHANNELS asks for a mono device: the stereo sound goes through the resampler.
TEST_F(MoviePlaybackThreadTest, ChannelOverrideResamplesToMono)
{
    setenv("SDL_AUDIODRIVER", "disk", 1);
    const std::string output = mGame->Path("movie-sound.raw");
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    setenv("SDL_AUDIO_CHANNELS", "1", 1);
    const std::string path = WriteAsset("mono.bik", SoundOnly(0.5));
    {
        VideoState state(path.c_str());
        ASSERT_EQ(state.GetPlayState(), VideoState::Playing);
        ASSERT_NE(state.GetAudioPlayback(), nullptr);
        EXPECT_EQ(state.GetAudioPlayback()->GetTargetParams().channels, 1);
        EXPECT_TRUE(PlayToEnd(state));
        EXPECT_TRUE(state.GetAudioPlayback()->HasResampler());
        EXPECT_EQ(state.GetAudioPlayback()->GetSourceParams().channels, 2);
    }
    unsetenv("SDL_DISKAUDIODELAY");

    // The device got the tone: mono 16-bit samples reaching its peak.
    const std::vector<int16_t> samples = ReadDiskDeviceSamples(output);
    ASSERT_GE(samples.size() * 2, 22050u);
    int peak = 0;
    for(const int16_t sample : samples)
    {
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    EXPECT_NEAR(peak, 8000, 400);

    // A value that is not a plain channel count is ignored: the movie keeps its own.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_AUDIO_CHANNELS", "1x", 1);
    FFmpegLogCapture log;
    VideoState state(path.c_str());
    ASSERT_NE(state.GetAudioPlayback(), nullptr);
    EXPECT_EQ(state.GetAudioPlayback()->GetTargetParams().channels, 2);
    EXPECT_TRUE(log.Contains("SDL_AUDIO_CHANNELS")) << log.Get();
}

// A movie stops only once its sound has been played out: the last block, which left the
// queue long before the device got to it, is heard in full. The disk device keeps real
// time, and what it wrote until the movie was destroyed is the whole tone.
TEST_F(MoviePlaybackThreadTest, TheLastSoundBlockIsPlayedBeforeTheMovieStops)
{
    struct Case { int fileRate; double seconds; int deviceRate; };
    // 1000 Hz: the whole sound is one block.
    for(const Case& c : { Case { 1000, 0.4, 8000 }, Case { 22050, 0.5, 22050 } })
    {
        SCOPED_TRACE(c.fileRate);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        const std::string output = mGame->Path("tail-" + std::to_string(c.fileRate) + ".raw");
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        unsetenv("SDL_DISKAUDIODELAY");
        MovieOptions options = SoundOnly(c.seconds);
        options.sampleRate = c.fileRate;
        const std::string path = WriteAsset("tail.bik", options);
        {
            VideoState state(path.c_str());
            ASSERT_EQ(state.GetPlayState(), VideoState::Playing);
            ASSERT_NE(state.GetAudioPlayback(), nullptr);
            ASSERT_EQ(state.GetAudioPlayback()->GetTargetParams().frequency, c.deviceRate);
            ASSERT_EQ(state.GetAudioPlayback()->GetTargetParams().channels, 2);
            EXPECT_TRUE(PlayToEnd(state));
            EXPECT_TRUE(state.GetAudioPlayback()->IsDrained());
        }

        // From the first loud sample to the last on the left channel.
        const std::vector<int16_t> samples = ReadDiskDeviceSamples(output);
        long first = -1;
        long last = -1;
        for(size_t i = 0; i + 1 < samples.size(); i += 2)
        {
            if(std::abs(static_cast<int>(samples[i])) > 2000)
            {
                first = first < 0 ? static_cast<long>(i / 2) : first;
                last = static_cast<long>(i / 2);
            }
        }
        ASSERT_GE(first, 0) << samples.size() * 2 << " bytes written, none loud";
        EXPECT_GE(static_cast<double>(last - first), 0.95 * c.seconds * c.deviceRate) << samples.size() * 2 << " bytes written";
    }
}

// The device runs at a rate it can keep whatever the file says; the sound is resampled.
TEST_F(MoviePlaybackThreadTest, ExtremeSampleRatesGetAUsableDevice)
{
    struct Case { int fileRate; int deviceRate; };
    for(const Case& c : { Case { 1000, 8000 }, Case { 11025, 11025 }, Case { 384000, 192000 } })
    {
        SCOPED_TRACE(c.fileRate);
        MovieOptions options = SoundOnly(0.4);
        options.sampleRate = c.fileRate;
        const std::string path = WriteAsset("rate.bik", options);
        VideoState state(path.c_str());
        ASSERT_EQ(state.GetPlayState(), VideoState::Playing);
        ASSERT_NE(state.GetAudioPlayback(), nullptr);
        EXPECT_EQ(state.GetAudioPlayback()->GetTargetParams().frequency, c.deviceRate);
        EXPECT_TRUE(PlayToEnd(state));
        EXPECT_EQ(state.GetAudioPlayback()->HasResampler(), c.fileRate != c.deviceRate);
    }
}

// Destroying movies while they play (or pause) joins every thread without deadlock.
TEST_F(MoviePlaybackThreadTest, RepeatedStartAndDestroy)
{
    const std::string video = WriteAsset("intro.bik", VideoWithSound(50));
    const std::string sound = WriteAsset("sound.bik", SoundOnly(3.0));
    MovieOptions silentSpec;
    silentSpec.frameCount = 50;
    const std::string silent = WriteAsset("silent.bik", silentSpec);
    for(int i = 0; i < 12; ++i)
    {
        SCOPED_TRACE(i);
        const std::string& path = i % 3 == 0 ? video : i % 3 == 1 ? sound : silent;
        VideoState state(path.c_str());
        ASSERT_EQ(state.GetPlayState(), VideoState::Playing);
        for(int frame = 0; frame < i; ++frame)
        {
            state.Update();
            SDL_Delay(1);
        }
        if(i % 4 == 3)
        {
            state.TogglePause();
            EXPECT_EQ(state.GetPlayState(), VideoState::Paused);
        }
    }
    // Two movies at once (SDL's dummy output has one device: the second is silent),
    // destroyed in either order.
    auto first = std::make_unique<VideoState>(video.c_str());
    auto second = std::make_unique<VideoState>(silent.c_str());
    EXPECT_EQ(first->GetPlayState(), VideoState::Playing);
    EXPECT_EQ(second->GetPlayState(), VideoState::Playing);
    first.reset();
    second->Update();
    second.reset();
}

// Pausing holds the picture and the clocks; stepping shows one more picture and pauses again.
TEST_F(MoviePlaybackThreadTest, PauseAndStep)
{
    MovieOptions options;
    options.frameCount = 40;
    options.frameRate = 10;
    NumberPictures(options);
    const std::string path = WriteAsset("steps.bik", options);
    VideoState state(path.c_str());
    ASSERT_EQ(state.GetPlayState(), VideoState::Playing);
    EXPECT_EQ(state.GetMasterSyncType(), VideoState::kSyncExternalClock);
    Texture* texture = state.GetVideoTexture();
    ASSERT_NE(texture, nullptr);

    state.TogglePause();
    EXPECT_EQ(state.GetPlayState(), VideoState::Paused);
    EXPECT_TRUE(state.GetExternalClock().IsPaused());
    const int pausedOn = ShownPictureNumber(*texture);
    ASSERT_GE(pausedOn, 0);
    const double pausedAt = state.GetExternalClock().GetTime();
    for(int i = 0; i < 30; ++i)
    {
        state.Update();
        SDL_Delay(5);
    }
    EXPECT_EQ(ShownPictureNumber(*texture), pausedOn);
    EXPECT_EQ(state.GetExternalClock().GetTime(), pausedAt);

    state.StepToNextFrame();
    EXPECT_EQ(state.GetPlayState(), VideoState::Playing);
    ASSERT_NE(state.GetVideoPlayback(), nullptr);
    EXPECT_TRUE(state.GetVideoPlayback()->GetStep());
    const uint32_t start = SDL_GetTicks();
    while(state.GetPlayState() == VideoState::Playing && SDL_GetTicks() - start < 10000)
    {
        state.Update();
        SDL_Delay(2);
    }
    EXPECT_EQ(state.GetPlayState(), VideoState::Paused);
    // The next picture the player had: the one after, unless it came late and was dropped.
    EXPECT_GT(ShownPictureNumber(*texture), pausedOn);

    state.TogglePause();
    EXPECT_EQ(state.GetPlayState(), VideoState::Playing);
    EXPECT_FALSE(state.GetVideoPlayback()->GetStep());
    EXPECT_TRUE(PlayToEnd(state));
}

// With a colour key every picture comes with exactly that colour transparent.
TEST_F(MoviePlaybackThreadTest, ColourKeyMakesExactPixelsTransparent)
{
    MovieOptions options;
    options.frameCount = 6;
    options.paint = [](int frame, uint8_t* rgb, int width, int height) {
        for(int y = 0; y < height; ++y)
        {
            for(int x = 0; x < width; ++x)
            {
                uint8_t* p = rgb + (y * width + x) * 3;
                // Left half pure green, right half nearly green, a little less each picture.
                p[0] = 0;
                p[1] = static_cast<uint8_t>(x < width / 2 ? 255 : 250 - frame);
                p[2] = 0;
            }
        }
    };
    const std::string path = WriteAsset("keyed.bik", options);
    VideoState state(path.c_str());
    ASSERT_NE(state.GetVideoTexture(), nullptr);
    state.SetTransparentColor(Color32(0, 255, 0));
    Texture* texture = state.GetVideoTexture();
    EXPECT_EQ(texture->GetPixelColor(2, 12).GetA(), 0);
    EXPECT_EQ(texture->GetPixelColor(30, 12).GetA(), 255);
    ASSERT_TRUE(PlayToEnd(state));
    // The last picture came with the key too.
    EXPECT_EQ(texture->GetPixelColor(30, 12).GetG(), 245);
    EXPECT_EQ(texture->GetPixelColor(2, 12).GetA(), 0);
    EXPECT_EQ(texture->GetPixelColor(30, 12).GetA(), 255);
}
