// What one movie picture costs the main thread: decoding a 640 x 480 picture, converting
// it to RGBA and uploading it into the movie's texture, against the frame budget of a
// 60 Hz game loop (reference: 1/60 s).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <unistd.h>

#include "BenchRenderer.h"
#include "Decoder.h"
#include "FrameQueue.h"
#include "GAPI.h"
#include "MovieWriter.h"
#include "PacketQueue.h"
#include "VideoPlayback.h"

extern "C"
{
#include <libavformat/avformat.h>
}

namespace
{
    constexpr int kWidth = 640;
    constexpr int kHeight = 480;
    constexpr int kPictures = 48;

    // A moving gradient with a bouncing block: something like a film for the codec.
    void PaintPicture(int frame, uint8_t* rgb, int width, int height)
    {
        const int blockX = (frame * 13) % (width - 96);
        const int blockY = (frame * 7) % (height - 96);
        for(int y = 0; y < height; ++y)
        {
            for(int x = 0; x < width; ++x)
            {
                uint8_t* p = rgb + (static_cast<size_t>(y) * width + x) * 3;
                const bool block = x >= blockX && x < blockX + 96 && y >= blockY && y < blockY + 96;
                p[0] = block ? 240 : static_cast<uint8_t>(x / 3 + frame);
                p[1] = block ? 200 : static_cast<uint8_t>(y / 2 + frame * 2);
                p[2] = block ? 40 : static_cast<uint8_t>((x + y) / 5);
            }
        }
    }

    // The movie's video packets, read once.
    struct MoviePackets
    {
        AVCodecParameters* parameters = nullptr;
        AVRational timeBase = { 1, 1 };
        std::vector<AVPacket*> packets;
        bool ok = false;
    };

    const MoviePackets& LoadMovie()
    {
        static MoviePackets movie;
        static bool loaded = false;
        if(loaded)
        {
            return movie;
        }
        loaded = true;
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("kelvane-movie-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        const std::string path = (folder / "intro.bik").string();
        MovieOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.frameCount = kPictures;
        options.frameRate = 30;
        options.videoCodec = "mpeg4";
        options.container = "avi";
        options.paint = PaintPicture;
        AVFormatContext* input = nullptr;
        if(WriteMovie(path, options) && avformat_open_input(&input, path.c_str(), nullptr, nullptr) >= 0)
        {
            avformat_find_stream_info(input, nullptr);
            const int index = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
            if(index >= 0)
            {
                movie.parameters = avcodec_parameters_alloc();
                avcodec_parameters_copy(movie.parameters, input->streams[index]->codecpar);
                movie.timeBase = input->streams[index]->time_base;
                AVPacket* packet = av_packet_alloc();
                while(av_read_frame(input, packet) >= 0)
                {
                    if(packet->stream_index == index)
                    {
                        movie.packets.push_back(av_packet_clone(packet));
                    }
                    av_packet_unref(packet);
                }
                av_packet_free(&packet);
                movie.ok = !movie.packets.empty();
            }
            avformat_close_input(&input);
        }
        std::error_code error;
        std::filesystem::remove_all(folder, error);
        return movie;
    }
}

static void BM_MovieDecodeAndUpload640x480(benchmark::State& state)
{
    static const std::string userFolder = (std::filesystem::temp_directory_path() / ("kelvane-movie-bench-user-" + std::to_string(getpid()))).string();
    if(!StartBenchRenderer(userFolder.c_str()) || GAPI::sCurrent == nullptr)
    {
        state.SkipWithError("no display or OpenGL context");
        return;
    }
    const MoviePackets& movie = LoadMovie();
    if(!movie.ok)
    {
        state.SkipWithError("the movie could not be written or read");
        return;
    }

    AVCodecContext* codec = avcodec_alloc_context3(nullptr);
    avcodec_parameters_to_context(codec, movie.parameters);
    codec->pkt_timebase = movie.timeBase;
    if(avcodec_open2(codec, avcodec_find_decoder(codec->codec_id), nullptr) < 0)
    {
        avcodec_free_context(&codec);
        state.SkipWithError("no decoder");
        return;
    }
    PacketQueue queue;
    queue.Init();
    Decoder decoder;
    decoder.Init(codec, &queue, nullptr);
    queue.Start();
    VideoPlayback playback;
    Frame picture;

    int64_t pictures = 0;
    double seconds = 0.0;
    for(auto _ : state)
    {
        // One pass over the movie: every picture decoded, converted and uploaded.
        state.PauseTiming();
        for(const AVPacket* packet : movie.packets)
        {
            AVPacket* copy = av_packet_clone(packet);
            queue.Enqueue(copy);
            av_packet_free(&copy);
        }
        queue.EnqueueEof(0);
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        while(decoder.DecodeFrame(picture.frame, nullptr) == 1)
        {
            picture.width = picture.frame->width;
            picture.height = picture.frame->height;
            picture.format = picture.frame->format;
            picture.uploaded = false;
            playback.UpdateVideoTexture(&picture);
            av_frame_unref(picture.frame);
            ++pictures;
        }
        glFinish();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    decoder.Destroy();
    queue.Destroy();

    // The reference is the frame budget: each picture may take 1/60 s at the most.
    const double budget = static_cast<double>(pictures) / 60.0;
    ReportPair(state, seconds, budget, static_cast<double>(pictures));
    state.counters["pictures"] = static_cast<double>(pictures);
}
BENCHMARK(BM_MovieDecodeAndUpload640x480)->Unit(benchmark::kMillisecond);
