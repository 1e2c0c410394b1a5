// What one movie picture costs the main thread: decoding a 640 x 480 picture, converting
// it to RGBA and uploading it into the movie's texture. The reference is the same pass
// written against FFmpeg and OpenGL directly: the same packets sent to libavcodec, each
// picture converted by libswscale into one RGBA buffer and given with glTexSubImage2D to a
// texture of the same size. Both sides must show as many pictures and leave the same texels
// in their texture; the 60 Hz frame budget is the second column.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <unistd.h>

#include "BenchPair.h"
#include "BenchRenderer.h"
#include "Decoder.h"
#include "FrameQueue.h"
#include "GAPI.h"
#include "MovieWriter.h"
#include "PacketQueue.h"
#include "Texture.h"
#include "VideoPlayback.h"

// FFmpeg's headers are plain C without linkage guards of their own; outside this block the calls
// would get C++ mangled names and fail to link.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace
{
    constexpr int kWidth = 640;
    constexpr int kHeight = 480;
    constexpr int kPictures = 48;

    // A moving gradient with a bouncing block: something like a film for the codec.
    void PaintPicture(int frame, uint8_t* rgb, int width, int height)
    {
        // The remainder keeps the 96-pixel block inside the picture: at width 640 it runs from 0
        // to 543. Frame 42 gives 546 % 544 = 2, so the block starts over at the left. Width and
        // height must both be above 96, or the divisor is zero or negative.
        const int blockX = (frame * 13) % (width - 96);
        const int blockY = (frame * 7) % (height - 96);
        for(int y = 0; y < height; ++y)
        {
            for(int x = 0; x < width; ++x)
            {
                uint8_t* p = rgb + (static_cast<size_t>(y) * width + x) * 3;
                const bool block = x >= blockX && x < blockX + 96 && y >= blockY && y < blockY + 96;
                // The cast wraps at 256: x = 639 in frame 47 gives 213 + 47 = 260, stored as 4.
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
        // Set once at least one video packet has been kept; the other fields are of use only then.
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
        // Set before the work starts, so a failed load is not tried again: later calls get the
        // same movie with ok still false.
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
        // Opened only if the writing succeeded. No input format is passed, so libavformat works
        // out the container from the file itself.
        if(WriteMovie(path, options) && avformat_open_input(&input, path.c_str(), nullptr, nullptr) >= 0)
        {
            // Reads ahead to complete the stream's parameters. libavformat buffers what it read,
            // so av_read_frame below still begins with the first packet.
            avformat_find_stream_info(input, nullptr);
            const int index = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
            if(index >= 0)
            {
                // A copy, because the stream's own parameters are freed with the input by
                // avformat_close_input.
                movie.parameters = avcodec_parameters_alloc();
                avcodec_parameters_copy(movie.parameters, input->streams[index]->codecpar);
                movie.timeBase = input->streams[index]->time_base;
                AVPacket* packet = av_packet_alloc();
                while(av_read_frame(input, packet) >= 0)
                {
                    if(packet->stream_index == index)
                    {
                        // The clone holds its own reference to the data, so it outlives both the
                        // unref below and the closing of the file.
                        movie.packets.push_back(av_packet_clone(packet));
                    }
                    av_packet_unref(packet);
                }
                av_packet_free(&packet);
                movie.ok = !movie.packets.empty();
            }
            avformat_close_input(&input);
        }
        // With an error code, a folder that can't be removed raises no exception, and the movie
        // already in memory is still returned.
        std::error_code error;
        std::filesystem::remove_all(folder, error);
        return movie;
    }

    // A decoder for the movie's video stream, set up the same way for both sides.
    AVCodecContext* OpenDecoder(const MoviePackets& movie)
    {
        AVCodecContext* codec = avcodec_alloc_context3(nullptr);
        avcodec_parameters_to_context(codec, movie.parameters);
        // The codec parameters don't carry the time base, so the decoder has to be told separately
        // what unit the packets' timestamps are in.
        codec->pkt_timebase = movie.timeBase;
        if(avcodec_open2(codec, avcodec_find_decoder(codec->codec_id), nullptr) < 0)
        {
            // This also sets codec to null, so a missing decoder or a failed open reaches the
            // caller as a null return.
            avcodec_free_context(&codec);
        }
        return codec;
    }

    // The 2D texture's level 0, read back as RGBA.
    std::vector<uint8_t> ReadTexture(GLuint texture)
    {
        // Room for exactly 640 x 480 x 4 = 1,228,800 bytes. glGetTexImage writes the whole level
        // whatever its size, so the texture must have these dimensions; the benchmark checks the
        // engine's before calling.
        std::vector<uint8_t> texels(static_cast<size_t>(kWidth) * kHeight * 4);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
        return texels;
    }

    // The movie played by hand: libavcodec's send and receive loop, one swscale context
    // into one RGBA buffer, glTexSubImage2D into a texture made once.
    class DirectPlayer
    {
    public:
        explicit DirectPlayer(const MoviePackets& movie) :
            mMovie(movie)
        {
            // Nothing here reports a failure. Whatever could not be made stays null or 0, and
            // IsReady must be asked before Play.
            mCodec = OpenDecoder(movie);
            mFrame = av_frame_alloc();
            // The 64-byte alignment adds no padding, as a row of 640 x 4 = 2560 bytes is 40 x 64.
            // A width of 650 would turn 2600 bytes into 2624, and a plain upload would come out
            // skewed; IsReady checks the stride for this.
            if(av_image_alloc(mPixels, mStrides, kWidth, kHeight, AV_PIX_FMT_RGBA, 64) < 0)
            {
                mPixels[0] = nullptr;
            }
            GLint bound = 0;
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
            glGenTextures(1, &mTexture);
            glBindTexture(GL_TEXTURE_2D, mTexture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            // The default minification filter expects mipmaps. With level 0 alone the texture
            // would be incomplete.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
        }
        ~DirectPlayer()
        {
            // Needs the OpenGL context still current. The other calls accept null, so a half-built
            // player can be destroyed too.
            glDeleteTextures(1, &mTexture);
            sws_freeContext(mConverter);
            // av_image_alloc makes one block for all planes, so freeing the first pointer frees
            // everything.
            av_freep(&mPixels[0]);
            av_frame_free(&mFrame);
            avcodec_free_context(&mCodec);
        }
        DirectPlayer(const DirectPlayer&) = delete;
        DirectPlayer& operator=(const DirectPlayer&) = delete;

        // The buffer's rows are exactly the texture's, so one upload takes it whole.
        bool IsReady() const
        {
            return mCodec != nullptr && mFrame != nullptr && mPixels[0] != nullptr && mStrides[0] == kWidth * 4 && mTexture != 0;
        }
        GLuint GetTexture() const { return mTexture; }

        // One pass over the movie, every picture decoded, converted and uploaded, finished on
        // the GPU: the pictures shown, or -1 on a failure. Leaves the texture binding as found.
        int64_t Play()
        {
            GLint bound = 0;
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
            glBindTexture(GL_TEXTURE_2D, mTexture);
            int64_t pictures = 0;
            bool ok = true;
            for(const AVPacket* packet : mMovie.packets)
            {
                // After a failure the remaining packets are skipped by the short circuit, yet
                // control still reaches the flush and the restored binding below. Emptying the
                // decoder after each packet leaves it room to accept the next.
                ok = ok && avcodec_send_packet(mCodec, packet) >= 0 && ShowPictures(pictures);
            }
            // A null packet starts draining, which brings out the pictures the decoder still holds
            // back.
            ok = ok && avcodec_send_packet(mCodec, nullptr) >= 0 && ShowPictures(pictures);
            // A drained decoder refuses further packets until it is flushed; without this the next
            // call of Play would return -1.
            avcodec_flush_buffers(mCodec);
            glFinish();
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
            return ok ? pictures : -1;
        }

    private:
        // Held by reference, so the movie must outlive the player. LoadMovie's static does.
        const MoviePackets& mMovie;
        AVCodecContext* mCodec = nullptr;
        AVFrame* mFrame = nullptr;
        SwsContext* mConverter = nullptr;
        uint8_t* mPixels[4] = {};
        int mStrides[4] = {};
        GLuint mTexture = 0;

        // Every picture the decoder has ready.
        bool ShowPictures(int64_t& pictures)
        {
            for(;;)
            {
                const int result = avcodec_receive_frame(mCodec, mFrame);
                // Both are normal ends: the decoder wants another packet, or it has been drained.
                if(result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                {
                    return true;
                }
                // The buffer and the texture have a fixed size, so a picture of any other size
                // counts as a failure.
                if(result < 0 || mFrame->width != kWidth || mFrame->height != kHeight)
                {
                    return false;
                }
                // Made with the first picture, when its pixel format is known, then kept for later
                // passes.
                if(mConverter == nullptr)
                {
                    mConverter = sws_getContext(kWidth, kHeight, static_cast<AVPixelFormat>(mFrame->format), kWidth, kHeight,
                                                AV_PIX_FMT_RGBA, SWS_BICUBIC, nullptr, nullptr, nullptr);
                    if(mConverter == nullptr)
                    {
                        return false;
                    }
                }
                sws_scale(mConverter, mFrame->data, mFrame->linesize, 0, kHeight, mPixels, mStrides);
                // Uploads into whichever texture is bound, so Play has to bind mTexture before
                // calling this method.
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, mPixels[0]);
                av_frame_unref(mFrame);
                ++pictures;
            }
        }
    };
}

static void BM_MovieDecodeAndUpload640x480(benchmark::State& state)
{
    static const std::string userFolder = (std::filesystem::temp_directory_path() / ("kelvane-movie-bench-user-" + std::to_string(getpid()))).string();
    if(!StartBenchRenderer(userFolder.c_str()) || GAPI::sCurrent == nullptr)
    {
        state.SkipWithError("no display or OpenGL context");
        return;
    }
    // The benchmark library may call this function several times to settle the iteration count;
    // only the first call writes and reads the movie.
    const MoviePackets& movie = LoadMovie();
    if(!movie.ok)
    {
        state.SkipWithError("the movie could not be written or read");
        return;
    }

    AVCodecContext* codec = OpenDecoder(movie);
    if(codec == nullptr)
    {
        state.SkipWithError("no decoder");
        return;
    }
    DirectPlayer reference(movie);
    if(!reference.IsReady())
    {
        // The decoder has not been given the context yet, so this early return has to free it
        // itself.
        avcodec_free_context(&codec);
        state.SkipWithError("the reference player could not be set up");
        return;
    }
    PacketQueue queue;
    queue.Init();
    Decoder decoder;
    // The decoder keeps working from this queue, so the queue is initialised first and destroyed
    // after it.
    decoder.Init(codec, &queue, nullptr);
    queue.Start();
    VideoPlayback playback;
    Frame picture;

    // Alternately, one pass each per iteration; the best pass of each side counts.
    using Clock = std::chrono::steady_clock;
    double bestEngine = std::numeric_limits<double>::max();
    double bestReference = std::numeric_limits<double>::max();
    int64_t picturesPerPass = 0;
    for(auto _ : state)
    {
        // One pass over the movie: every picture decoded, converted and uploaded.
        state.PauseTiming();
        // Filling the queue stays outside both clocks. Clones go in, because the movie's own
        // packets are needed again by the reference and by the next pass.
        for(const AVPacket* packet : movie.packets)
        {
            AVPacket* copy = av_packet_clone(packet);
            queue.Enqueue(copy);
            av_packet_free(&copy);
        }
        // The counterpart of the null packet in Play: it marks the end of the pass for the
        // decoder.
        queue.EnqueueEof(0);
        state.ResumeTiming();

        const Clock::time_point start = Clock::now();
        int64_t pictures = 0;
        // Any result other than 1 ends the pass, an error included; pictures lost that way show up
        // in the comparison of counts below.
        while(decoder.DecodeFrame(picture.frame, nullptr) == 1)
        {
            picture.width = picture.frame->width;
            picture.height = picture.frame->height;
            picture.format = picture.frame->format;
            // One Frame serves for all pictures, so the flag is cleared each time to present the
            // picture as new.
            picture.uploaded = false;
            playback.UpdateVideoTexture(&picture);
            av_frame_unref(picture.frame);
            ++pictures;
        }
        // Waits for the GPU before the clock is read. Otherwise unfinished engine uploads would be
        // charged to the reference.
        glFinish();
        const Clock::time_point middle = Clock::now();
        const int64_t referencePictures = reference.Play();
        const Clock::time_point end = Clock::now();

        // Leaves by break, not return, so that the decoder and queue are still destroyed below. It
        // also rules out a division by zero in the report.
        if(pictures == 0)
        {
            state.SkipWithError("no picture was decoded");
            break;
        }
        // Catches a failed reference pass as well, since -1 never equals a count of pictures.
        if(pictures != referencePictures)
        {
            state.SkipWithError("the engine and the reference showed different numbers of pictures");
            break;
        }
        picturesPerPass = pictures;
        bestEngine = std::min(bestEngine, std::chrono::duration<double>(middle - start).count());
        bestReference = std::min(bestReference, std::chrono::duration<double>(end - middle).count());
    }
    decoder.Destroy();
    queue.Destroy();
    if(state.error_occurred())
    {
        return;
    }

    // Both textures hold the movie's last picture.
    const Texture* texture = playback.GetTexture();
    const GLuint engineTexture = texture != nullptr ? static_cast<GLuint>(reinterpret_cast<uintptr_t>(texture->GetTextureHandle())) : 0;
    // The order matters: a zero handle stops the test before a null texture is used, and the size
    // is checked before ReadTexture fills its fixed buffer.
    if(engineTexture == 0 || texture->GetWidth() != static_cast<uint32_t>(kWidth) || texture->GetHeight() != static_cast<uint32_t>(kHeight) ||
       ReadTexture(engineTexture) != ReadTexture(reference.GetTexture()))
    {
        state.SkipWithError("the engine's texture and the reference's differ");
        return;
    }
    const double pictures = static_cast<double>(picturesPerPass);
    // Turns the best passes into seconds per picture: a pass of 0.048 s over 48 pictures is 0.001
    // s each.
    ReportBesideReferenceAndBudget(state, bestEngine / pictures, bestReference / pictures);
    state.counters["pictures"] = pictures;
}
BENCHMARK(BM_MovieDecodeAndUpload640x480)->Unit(benchmark::kMillisecond);
