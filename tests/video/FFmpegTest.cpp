/*
 * Loads the FFmpeg functions through the wrapper and calls a few whose results are easy to
 * predict.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "FFmpeg.h"

// The libraries open on demand, once, with every function the player calls, and the
// functions are the libraries' own.
TEST(FFmpegTest, OpensEveryFunctionOnceAndTheyWork)
{
    ASSERT_TRUE(FFmpeg::Load());
    EXPECT_TRUE(FFmpeg::IsLoaded());
    // Kept from the first Load to show that the second leaves the pointers as they were.
    const void* packetAlloc = reinterpret_cast<const void*>(FFmpeg::av_packet_alloc);
    EXPECT_TRUE(FFmpeg::Load());
    EXPECT_EQ(packetAlloc, reinterpret_cast<const void*>(FFmpeg::av_packet_alloc));
// Expanded once per name in the function list, so a function added there is checked here too.
#define KELVANE_EXPECT_RESOLVED(name) EXPECT_NE(FFmpeg::name, nullptr) << #name;
    KELVANE_FFMPEG_FUNCTIONS(KELVANE_EXPECT_RESOLVED)
#undef KELVANE_EXPECT_RESOLVED

    char* copy = FFmpeg::av_strdup("Rowan Quade");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "Rowan Quade");
    FFmpeg::av_freep(&copy);
    EXPECT_EQ(copy, nullptr);

    AVPacket* packet = FFmpeg::av_packet_alloc();
    ASSERT_NE(packet, nullptr);
    FFmpeg::av_packet_free(&packet);
    EXPECT_EQ(packet, nullptr);
    // 3 ticks of 1/2 s are 1.5 s, which is 15 ticks of 1/10 s.
    EXPECT_EQ(FFmpeg::av_rescale_q(3, AVRational { 1, 2 }, AVRational { 1, 10 }), 15);
    EXPECT_STREQ(FFmpeg::avcodec_get_name(AV_CODEC_ID_MJPEG), "mjpeg");
}
