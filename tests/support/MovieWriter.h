#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Writes small movie files with FFmpeg's own encoders and muxers, so that tests and
// benchmarks play real movies: pictures painted by a function, a steady tone as sound.
struct MovieOptions
{
    // No pictures when false.
    bool hasVideo = true;
    int width = 32;
    int height = 24;
    int frameCount = 10;
    int frameRate = 25;
    // FFmpeg's encoder name: "rawvideo" keeps colours exact (RGB24); "mpeg4" is a real codec.
    std::string videoCodec = "rawvideo";
    // B-frames make the codec hold pictures back until it is drained.
    int maxBFrames = 0;

    // No sound when 0 channels. Signed 16-bit PCM at the given rate.
    int channels = 0;
    int sampleRate = 22050;
    // Sound length; 0 means as long as the pictures (or half a second without them).
    double audioSeconds = 0.0;
    // Peak of the 440 Hz tone.
    int toneAmplitude = 8000;

    // FFmpeg's muxer name: "nut", "avi" ...
    std::string container = "nut";

    // Paints picture `frame` into RGB24 rows, top row first (width * 3 bytes a row).
    // The default fills the picture with FrameColor(frame).
    std::function<void(int frame, uint8_t* rgb, int width, int height)> paint;
};

// The colour of the default picture `frame`: red, green, blue, white, then again.
void MovieFrameColor(int frame, uint8_t rgb[3]);

// False (with the reason on stderr) when FFmpeg could not write the file.
bool WriteMovie(const std::string& path, const MovieOptions& options);
