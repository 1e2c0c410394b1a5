#pragma once
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include <unistd.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include "MovieWriter.h"
#include "TestGameFolder.h"
#include "VideoState.h"

extern "C"
{
#include <libavutil/log.h>
}

// Collects what FFmpeg logs (from any thread) while it lives, at warning level and
// above, and puts FFmpeg's own output back afterwards.
class FFmpegLogCapture
{
public:
    FFmpegLogCapture()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Text().clear();
        av_log_set_callback(Callback);
    }
    ~FFmpegLogCapture()
    {
        av_log_set_callback(av_log_default_callback);
    }

    std::string Get() const
    {
        std::lock_guard<std::mutex> lock(Mutex());
        return Text();
    }
    bool Contains(const std::string& text) const { return Get().find(text) != std::string::npos; }

private:
    static std::mutex& Mutex() { static std::mutex mutex; return mutex; }
    static std::string& Text() { static std::string text; return text; }

    static void Callback(void*, int level, const char* format, va_list arguments)
    {
        if(level > AV_LOG_WARNING)
        {
            return;
        }
        char line[1024];
        std::vsnprintf(line, sizeof(line), format, arguments);
        std::lock_guard<std::mutex> lock(Mutex());
        Text() += line;
    }
};

// Captures what is written to the process's standard error (the file descriptor, so
// FFmpeg's own log lands in it, from any thread) until Stop or destruction.
class StderrCapture
{
public:
    StderrCapture()
    {
        std::fflush(stderr);
        mFile = std::tmpfile();
        mSavedFd = dup(STDERR_FILENO);
        dup2(fileno(mFile), STDERR_FILENO);
    }
    ~StderrCapture() { Stop(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Puts standard error back and returns everything captured.
    std::string Stop()
    {
        if(mFile == nullptr)
        {
            return mText;
        }
        std::fflush(stderr);
        dup2(mSavedFd, STDERR_FILENO);
        close(mSavedFd);
        std::rewind(mFile);
        char buffer[4096];
        size_t n = 0;
        while((n = std::fread(buffer, 1, sizeof(buffer), mFile)) > 0)
        {
            mText.append(buffer, n);
        }
        std::fclose(mFile);
        mFile = nullptr;
        return mText;
    }

private:
    std::FILE* mFile = nullptr;
    int mSavedFd = -1;
    std::string mText;
};

// A game folder with movies in "Assets", movie sound on SDL's dummy (or disk) device,
// and FFmpeg quiet below warnings.
class MovieTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SaveEnvironment("SDL_AUDIODRIVER", mSavedDriver);
        SaveEnvironment("SDL_AUDIO_CHANNELS", mSavedChannels);
        SaveEnvironment("SDL_DISKAUDIOFILE", mSavedDiskFile);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("SDL_AUDIO_CHANNELS");
        mSavedLogLevel = av_log_get_level();
        av_log_set_level(AV_LOG_WARNING);
        mGame = std::make_unique<TestGameFolder>();
        mGame->InitAssets();
    }

    void TearDown() override
    {
        mGame.reset();
        av_log_set_level(mSavedLogLevel);
        RestoreEnvironment("SDL_AUDIODRIVER", mSavedDriver);
        RestoreEnvironment("SDL_AUDIO_CHANNELS", mSavedChannels);
        RestoreEnvironment("SDL_DISKAUDIOFILE", mSavedDiskFile);
    }

    // Writes "Assets/<name>" and returns its path.
    std::string WriteAsset(const std::string& name, const MovieOptions& options)
    {
        const std::string path = mGame->Path("Assets/" + name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(WriteMovie(path, options)) << name;
        return path;
    }

    // A small picture movie with stereo sound.
    static MovieOptions VideoWithSound(int frames = 10)
    {
        MovieOptions options;
        options.frameCount = frames;
        options.channels = 2;
        return options;
    }

    static MovieOptions SoundOnly(double seconds)
    {
        MovieOptions options;
        options.hasVideo = false;
        options.channels = 2;
        options.audioSeconds = seconds;
        return options;
    }

    // Updates on this thread, as the game loop does, until the movie ends; false when it
    // is still playing after the given number of seconds (a generous bound, not a timing).
    static bool PlayToEnd(VideoState& state, double seconds = 30.0)
    {
        const uint32_t start = SDL_GetTicks();
        while(state.GetPlayState() != VideoState::Stopped)
        {
            if(SDL_GetTicks() - start > static_cast<uint32_t>(seconds * 1000.0))
            {
                return false;
            }
            state.Update();
            SDL_Delay(2);
        }
        return true;
    }

    std::unique_ptr<TestGameFolder> mGame;

private:
    struct SavedVariable { bool set = false; std::string value; };
    static void SaveEnvironment(const char* name, SavedVariable& saved)
    {
        const char* value = std::getenv(name);
        saved.set = value != nullptr;
        saved.value = value != nullptr ? value : "";
    }
    static void RestoreEnvironment(const char* name, const SavedVariable& saved)
    {
        if(saved.set)
        {
            setenv(name, saved.value.c_str(), 1);
        }
        else
        {
            unsetenv(name);
        }
    }

    SavedVariable mSavedDriver;
    SavedVariable mSavedChannels;
    SavedVariable mSavedDiskFile;
    int mSavedLogLevel = AV_LOG_INFO;
};
