/*
 * Checks the output side of movie playback piece by piece, without a window or an open sound
 * device: draining the decoder, choosing an audio format, filling audio blocks, timing pictures,
 * finding movie files and converting pictures into a texture. Most tests are tables of inputs and
 * expected results, so a new rule is best added as a row. The timing tests use a VideoState that
 * never opened a movie and set its clocks by hand; the decoder and file name tests write real
 * movies into the game folder first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "AudioPlaybackSDL.h"
#include "Decoder.h"
#include "FFmpeg.h"
#include "FrameQueue.h"
#include "MovieTestSupport.h"
#include "PacketQueue.h"
#include "Texture.h"
#include "UIVideoImage.h"
#include "VideoPlayback.h"
#include "VideoState.h"

// The FFmpeg headers are plain C and do not declare C linkage themselves.
extern "C"
{
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

namespace
{
    // Decodes every picture of the file's first video stream through a decoder on this
    // thread, the end-of-stream packet last; the number of pictures that came out.
    int CountDecodedPictures(const std::string& path)
    {
        AVFormatContext* input = nullptr;
        if(avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0)
        {
            // No expected count is negative, so a file that does not open shows up as a mismatch
            // in the caller.
            return -1;
        }
        avformat_find_stream_info(input, nullptr);
        const int index = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        AVStream* stream = input->streams[index];
        AVCodecContext* codec = avcodec_alloc_context3(nullptr);
        avcodec_parameters_to_context(codec, stream->codecpar);
        // Tells the codec the unit of the packet timestamps, which is the stream's own.
        codec->pkt_timebase = stream->time_base;
        avcodec_open2(codec, avcodec_find_decoder(codec->codec_id), nullptr);

        PacketQueue queue;
        queue.Init();
        Decoder decoder;
        decoder.Init(codec, &queue, nullptr);
        queue.Start();
        AVPacket* packet = av_packet_alloc();
        while(av_read_frame(input, packet) >= 0)
        {
            if(packet->stream_index == index)
            {
                queue.Enqueue(packet);
            }
            // Runs for packets of every stream, so the skipped ones also release their data before
            // the next read fills the packet again.
            av_packet_unref(packet);
        }
        // The whole file is queued before decoding starts, and on this one thread nobody could add
        // a packet later. The end marker is what lets the decoding loop finish.
        queue.EnqueueEof(index);
        av_packet_free(&packet);

        AVFrame* frame = av_frame_alloc();
        int pictures = 0;
        int result = 0;
        // 1 means a picture came out, and anything else ends the loop. The check after it accepts
        // only 0, so an error is not mistaken for the end of the stream.
        while((result = decoder.DecodeFrame(frame, nullptr)) == 1)
        {
            ++pictures;
            av_frame_unref(frame);
        }
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(decoder.ReachedEOF());
        av_frame_free(&frame);
        // The decoder was given a pointer to the queue, so it goes first.
        decoder.Destroy();
        queue.Destroy();
        avformat_close_input(&input);
        return pictures;
    }
}

// The end of the stream drains the codec: pictures it holds back for B-frames still come out.
TEST_F(MovieTest, DecoderDrainsTheCodecAtTheEndOfTheStream)
{
    // Raw video and mpeg4 without B-frames sit beside mpeg4 with two B-frames, where the codec
    // must delay pictures to reorder them. All 14 have to come out in each case.
    struct Case { const char* codec; int bFrames; const char* container; };
    for(const Case& c : { Case { "rawvideo", 0, "nut" }, Case { "mpeg4", 2, "avi" }, Case { "mpeg4", 0, "nut" } })
    {
        SCOPED_TRACE(c.codec);
        MovieOptions options;
        options.videoCodec = c.codec;
        options.maxBFrames = c.bFrames;
        options.container = c.container;
        options.frameCount = 14;
        // The first and third cases share the name drain.nut; each file is read to its end before
        // the next is written.
        const std::string path = WriteAsset(std::string("drain.") + c.container, options);
        EXPECT_EQ(CountDecodedPictures(path), 14);
    }
}

TEST(MovieOutputTest, ChannelCountIsParsedStrictly)
{
    struct Case { const char* text; bool accepted; int channels; };
    const Case cases[] = {
        { "1", true, 1 }, { "2", true, 2 }, { "6", true, 6 }, { "8", true, 8 }, { "02", true, 2 },
        { "0", false, 0 }, { "9", false, 0 }, { "16", false, 0 }, { "-1", false, 0 }, { "+2", false, 0 },
        { " 2", false, 0 }, { "2 ", false, 0 }, { "2x", false, 0 }, { "", false, 0 }, { "two", false, 0 },
        { "99999999999999999999", false, 0 }, { "0x2", false, 0 },
    };
    for(const Case& c : cases)
    {
        // -7 is a marker no parse can yield: a refused text must leave the output as it was. For
        // example "02" stores 2, while "9" returns false and keeps -7.
        int channels = -7;
        EXPECT_EQ(AudioPlaybackSDL::ParseChannelCount(c.text, channels), c.accepted) << '"' << c.text << '"';
        EXPECT_EQ(channels, c.accepted ? c.channels : -7) << '"' << c.text << '"';
    }
    int channels = 3;
    EXPECT_FALSE(AudioPlaybackSDL::ParseChannelCount(nullptr, channels));
}

// What is tried after the device refuses a format.
TEST(MovieOutputTest, DeviceFallbackOrder)
{
    struct Step { int channels; int rate; };
    struct Case { int channels; int rate; std::vector<Step> steps; };
    // At each rate the channel count steps down through 6, 4, 2 and 1, skipping counts not below
    // the wanted one. Then the rate drops and the wanted count is tried again: 6 channels at 48000
    // go to 4, 2 and 1, then to 6 at 44100. The refused format itself is not repeated.
    const Case cases[] = {
        { 6, 48000, { { 4, 48000 }, { 2, 48000 }, { 1, 48000 }, { 6, 44100 }, { 4, 44100 }, { 2, 44100 }, { 1, 44100 } } },
        // 44100 Hz or less: no rate to fall back to.
        { 2, 44100, { { 1, 44100 } } },
        { 2, 22050, { { 1, 22050 } } },
        { 1, 96000, { { 1, 48000 }, { 1, 44100 } } },
        { 8, 192000, { { 6, 192000 }, { 4, 192000 }, { 2, 192000 }, { 1, 192000 },
                        { 8, 96000 }, { 6, 96000 }, { 4, 96000 }, { 2, 96000 }, { 1, 96000 },
                        { 8, 48000 }, { 6, 48000 }, { 4, 48000 }, { 2, 48000 }, { 1, 48000 },
                        { 8, 44100 }, { 6, 44100 }, { 4, 44100 }, { 2, 44100 }, { 1, 44100 } } },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.channels << " " << c.rate);
        int channels = c.channels;
        int rate = c.rate;
        // NextFallback changes channels, rate and index in place, so all three must carry over
        // from call to call. The wanted count is passed separately because each lower rate starts
        // from it again.
        int index = AudioPlaybackSDL::FirstFallbackIndex(c.rate);
        std::vector<Step> steps;
        // The limit ends a sequence that would never stop; the longest expected one has 19 steps.
        while(AudioPlaybackSDL::NextFallback(channels, rate, c.channels, index) && steps.size() < 50)
        {
            steps.push_back({ channels, rate });
        }
        // Must stop the test on a mismatch, since the loop below indexes both lists by the same i.
        ASSERT_EQ(steps.size(), c.steps.size());
        for(size_t i = 0; i < steps.size(); ++i)
        {
            EXPECT_EQ(steps[i].channels, c.steps[i].channels) << i;
            EXPECT_EQ(steps[i].rate, c.steps[i].rate) << i;
        }
    }
    EXPECT_EQ(AudioPlaybackSDL::FirstFallbackIndex(250000), 4);
    EXPECT_EQ(AudioPlaybackSDL::FirstFallbackIndex(44100), 0);
    // Just above 44100 there is one lower rate to try, at 44100 itself there is none.
    EXPECT_EQ(AudioPlaybackSDL::FirstFallbackIndex(44101), 1);
}

TEST(MovieOutputTest, DefaultChannelLayouts)
{
    EXPECT_EQ(AudioPlaybackSDL::GetDefaultChannelLayout(1), static_cast<int64_t>(AV_CH_LAYOUT_MONO));
    EXPECT_EQ(AudioPlaybackSDL::GetDefaultChannelLayout(2), static_cast<int64_t>(AV_CH_LAYOUT_STEREO));
    // Six channels map to the 5.1 layout with back speakers, not the one with side speakers.
    EXPECT_EQ(AudioPlaybackSDL::GetDefaultChannelLayout(6), static_cast<int64_t>(AV_CH_LAYOUT_5POINT1_BACK));
    // A count that is zero or negative has no layout and yields 0.
    EXPECT_EQ(AudioPlaybackSDL::GetDefaultChannelLayout(0), 0);
    EXPECT_EQ(AudioPlaybackSDL::GetDefaultChannelLayout(-3), 0);
}

TEST(MovieOutputTest, BlocksAreCopiedMixedOrSilenced)
{
    const std::vector<int16_t> block = { 1000, -1000, 20000, -32768 };
    // The length is in bytes, not samples: 4 samples of 2 bytes make 8.
    const int length = static_cast<int>(block.size() * sizeof(int16_t));
    const Uint8* bytes = reinterpret_cast<const Uint8*>(block.data());
    struct Case { int volume; bool muted; bool hasBlock; bool copied; bool silent; };
    const Case cases[] = {
        { AudioPlaybackSDL::kMaxVolume, false, true, true, false },
        { 64, false, true, false, false },
        { AudioPlaybackSDL::kMaxVolume, true, true, false, true },
        { AudioPlaybackSDL::kMaxVolume, false, false, false, true },
        { 0, false, true, false, true },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.volume << " " << c.muted << " " << c.hasBlock);
        // Filled with a loud value so that leftovers show: a call that wrote nothing, or mixed
        // onto the old contents instead of silence, would fail the checks below.
        std::vector<int16_t> out(block.size(), 12345);
        AudioPlaybackSDL::CopyBlock(reinterpret_cast<Uint8*>(out.data()), c.hasBlock ? bytes : nullptr, length, c.volume, c.muted);
        if(c.copied)
        {
            EXPECT_EQ(out, block);
        }
        else if(c.silent)
        {
            EXPECT_EQ(out, std::vector<int16_t>(block.size(), 0));
        }
        else
        {
            // Mixed onto silence at a lower volume: quieter, same sign.
            for(size_t i = 0; i < block.size(); ++i)
            {
                // std::abs works on int here, so the -32768 sample gives 32768 without overflow.
                EXPECT_LT(std::abs(out[i]), std::abs(block[i])) << i;
                EXPECT_GT(std::abs(out[i]), 0) << i;
                EXPECT_EQ(out[i] < 0, block[i] < 0) << i;
            }
        }
    }
}

TEST(MovieOutputTest, FrameDurationTable)
{
    // A movie that did not open still has its clocks; no format means no timestamp jumps.
    VideoState state("");
    ASSERT_EQ(state.GetPlayState(), VideoState::Stopped);
    // This limit, in seconds, is what the 4000 s jump in the last row below exceeds.
    EXPECT_EQ(VideoPlayback::GetMaxFrameDuration(&state), 3600.0);

    VideoPlayback playback;
    // The gap between the timestamps wins over the picture's own duration when both serials match
    // and the gap is positive and within the limit. In the first row 1.1 - 1.0 gives 0.1, although
    // the duration says 0.04. Different serials give 0 whatever the timestamps are.
    struct Case { int serialA; double ptsA; double durationA; int serialB; double ptsB; double expected; };
    const Case cases[] = {
        { 1, 1.0, 0.04, 1, 1.1, 0.1 },      // the gap to the next picture
        { 1, 1.0, 0.04, 2, 1.1, 0.0 },      // across a flush
        { 1, 1.0, 0.04, 1, NAN, 0.04 },     // no next timestamp: its own duration
        { 1, 1.0, 0.04, 1, 1.0, 0.04 },     // no gap
        { 1, 2.0, 0.04, 1, 1.0, 0.04 },     // going back
        { 1, 0.0, 0.04, 1, 4000.0, 0.04 },  // a jump beyond the longest picture
    };
    for(const Case& c : cases)
    {
        Frame a;
        Frame b;
        a.serial = c.serialA;
        a.pts = c.ptsA;
        a.duration = c.durationA;
        b.serial = c.serialB;
        b.pts = c.ptsB;
        // A tolerance is needed because 1.1 - 1.0 is not exactly 0.1 in binary floating point.
        EXPECT_NEAR(playback.CalculateFrameDuration(&state, &a, &b), c.expected, 1e-9) << c.ptsA << " " << c.ptsB;
    }
}

// The delay to the next picture, corrected towards the master clock (here the external
// clock, the movie having no sound).
TEST(MovieOutputTest, VideoSyncTable)
{
    VideoState state("");
    VideoPlayback playback;
    // The table sets the external clock as master, so its rows mean nothing if another clock is
    // chosen.
    ASSERT_EQ(state.GetMasterSyncType(), VideoState::kSyncExternalClock);
    // The correction follows videoPts - masterPts. At 10.0 against 10.15 the difference is -0.15,
    // so a delay of 0.2 shrinks to 0.05. At 10.5 against 10.0 it is +0.5: a delay of 0.2 grows to
    // 0.7, but one of 0.04 only doubles to 0.08. The result does not go below 0, as the second row
    // shows.
    struct Case { double videoPts; double masterPts; double delay; double expected; };
    const Case cases[] = {
        { 10.0, 10.0, 0.04, 0.04 },     // in step
        { 10.0, 10.5, 0.04, 0.0 },      // picture behind: no wait
        { 10.0, 10.15, 0.2, 0.05 },     // behind: shortened by the difference
        { 10.0, 10.05, 0.2, 0.2 },      // behind by less than the threshold
        { 10.5, 10.0, 0.04, 0.08 },     // picture ahead, short frames: doubled
        { 10.5, 10.0, 0.2, 0.7 },       // picture ahead, long frames: grows by the difference
        { 10.02, 10.0, 0.04, 0.04 },    // inside the threshold
        { 5000.0, 10.0, 0.04, 0.04 },   // too far apart to correct
    };
    PtsClock& video = state.GetVideoClock();
    PtsClock& master = state.GetExternalClock();
    // Paused clocks hold their value, so the time between setting them and calling SyncVideo does
    // not creep into the difference.
    video.SetPaused(true);
    master.SetPaused(true);
    for(const Case& c : cases)
    {
        // The video clock counts as current only while its serial equals that of the video packet
        // queue; the external clock is checked against its own.
        video.SetPts(c.videoPts, state.GetVideoPacketQueue().GetSerial());
        master.SetPts(c.masterPts, master.GetSerial());
        EXPECT_NEAR(playback.SyncVideo(&state, c.delay), c.expected, 1e-9) << c.videoPts << " " << c.masterPts << " " << c.delay;
    }
    // A stale video clock (NaN) leaves the delay alone.
    video.SetPts(10.0, state.GetVideoPacketQueue().GetSerial() + 1);
    // Compared without a tolerance of its own, because the delay must come back unchanged, not
    // recomputed.
    EXPECT_DOUBLE_EQ(playback.SyncVideo(&state, 0.04), 0.04);
}

// Movie names come from scripts: they never reach FFmpeg as URLs or leave the game folders.
TEST_F(MovieTest, MovieNamesResolveOnlyToFilesInsideTheSearchFolders)
{
    WriteAsset("intro.bik", VideoWithSound(2));
    // A movie outside the game folder, reached through a link inside it.
    TempDir elsewhere;
    const std::string outside = (elsewhere.Path() / "secret.bik").string();
    // A complete, playable movie, so that refusing it can only be due to where it lies.
    ASSERT_TRUE(WriteMovie(outside, VideoWithSound(2)));
    std::filesystem::create_symlink(outside, mGame->Path("Assets/link.bik"));
    // A folder with a movie's extension: the name exists, but it is not a file.
    std::filesystem::create_directories(mGame->Path("Assets/folder.bik"));

    // Both sides are made canonical because the same file can be spelled in different ways. An
    // empty result makes canonical throw, which fails the test too.
    EXPECT_EQ(std::filesystem::canonical(UIVideoImage::FindMovieFile("intro")),
              std::filesystem::canonical(mGame->Path("Assets/intro.bik")));
    // Satisfied when either spelling is found, so it does not demand that letter case is ignored.
    // It also shows that a name may already carry its extension.
    EXPECT_FALSE(UIVideoImage::FindMovieFile("INTRO.BIK").empty() && UIVideoImage::FindMovieFile("intro.bik").empty());
    // Covers URL and protocol prefixes, steps to a parent folder, absolute paths (one to a movie
    // that does exist), the link with and without extension, the folder, and names with no file
    // behind them.
    const char* refused[] = {
        "http://example.com/intro.bik", "file:intro.bik", "concat:intro.bik|intro.bik", "subfile,,start,0,end,0,,:intro.bik",
        "../secret.bik", "Assets/../../x.bik", outside.c_str(), "/etc/passwd", "link", "link.bik", "folder.bik",
        "missing", "",
    };
    for(const char* name : refused)
    {
        EXPECT_EQ(UIVideoImage::FindMovieFile(name), "") << name;
    }
}

// Pictures of widths that fill no whole block of the converter's lines, and of widths that
// do (converted straight into the texture), reach the texture whole and in place, row after row.
TEST(MovieOutputTest, PicturesOfAnyWidthAreConvertedIntoTheTexture)
{
    ASSERT_TRUE(FFmpeg::Load());
    for(const int width : { 1, 13, 16, 37, 32, 48 })
    {
        SCOPED_TRACE(width);
        const int height = 5;
        Frame frame;
        frame.frame->width = width;
        frame.frame->height = height;
        frame.frame->format = AV_PIX_FMT_RGB24;
        // Width, height and format must be set first, since FFmpeg sizes the buffer from them.
        ASSERT_GE(av_frame_get_buffer(frame.frame, 0), 0);
        for(int y = 0; y < height; ++y)
        {
            for(int x = 0; x < width; ++x)
            {
                // Rows are stepped by linesize, as FFmpeg may pad them: a 13 pixel row holds 39
                // bytes of colour but can take up more.
                uint8_t* p = frame.frame->data[0] + y * frame.frame->linesize[0] + x * 3;
                // Red depends on the column, green on the row and blue falls with the column, so a
                // shifted or swapped pixel is noticed. At the largest width, x = 47 gives 235 and
                // 153, so no value wraps around in a byte.
                p[0] = static_cast<uint8_t>(x * 5);
                p[1] = static_cast<uint8_t>(y * 40);
                p[2] = static_cast<uint8_t>(200 - x);
            }
        }
        // The queue's frame carries its own size and format beside those of the AVFrame, and both
        // have to agree.
        frame.width = width;
        frame.height = height;
        frame.format = AV_PIX_FMT_RGB24;

        VideoPlayback playback;
        ASSERT_TRUE(playback.UpdateVideoTexture(&frame));
        const Texture* texture = playback.GetTexture();
        ASSERT_NE(texture, nullptr);
        ASSERT_EQ(texture->GetWidth(), static_cast<uint32_t>(width));
        ASSERT_EQ(texture->GetHeight(), static_cast<uint32_t>(height));
        int wrong = 0;
        for(int y = 0; y < height; ++y)
        {
            for(int x = 0; x < width; ++x)
            {
                // The texture has four bytes per pixel and no padding. At width 13, the pixel x =
                // 2, y = 1 starts at byte (13 + 2) * 4 = 60 and must read 10, 40, 198, 255.
                const uint8_t* p = texture->GetPixelData() + (y * width + x) * 4;
                // Alpha must be filled with 255, as the RGB source has none. Wrong pixels are
                // counted so that a bad width gives one failure, not one per pixel.
                wrong += (p[0] != x * 5 || p[1] != y * 40 || p[2] != 200 - x || p[3] != 255) ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}
