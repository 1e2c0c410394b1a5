#pragma once

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libavutil/samplefmt.h>
#include <libavutil/time.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// Every FFmpeg function the movie player calls.
#define KELVANE_FFMPEG_FUNCTIONS(X) \
    X(av_channel_layout_default) X(av_channel_layout_from_mask) X(av_channel_layout_uninit) X(av_dict_free) \
    X(av_dict_set) X(av_fast_malloc) X(av_find_best_stream) X(av_format_inject_global_side_data) \
    X(av_frame_alloc) X(av_frame_free) X(av_frame_move_ref) X(av_frame_unref) X(av_freep) X(av_get_bytes_per_sample) \
    X(av_get_sample_fmt_name) X(av_gettime_relative) X(av_guess_frame_rate) X(av_guess_sample_aspect_ratio) X(av_log) \
    X(av_log_get_level) X(av_log_set_level) X(av_log2) X(av_packet_alloc) X(av_packet_free) X(av_packet_move_ref) \
    X(av_packet_unref) X(av_read_frame) X(av_rescale_q) X(av_samples_get_buffer_size) X(av_strdup) \
    X(avcodec_alloc_context3) X(avcodec_decode_subtitle2) \
    X(avcodec_find_decoder) X(avcodec_flush_buffers) X(avcodec_free_context) X(avcodec_get_name) X(avcodec_open2) \
    X(avcodec_parameters_to_context) X(avcodec_receive_frame) X(avcodec_send_packet) X(avformat_alloc_context) \
    X(avformat_close_input) X(avformat_find_stream_info) X(avformat_open_input) X(avio_feof) X(swr_alloc_set_opts2) \
    X(swr_convert) X(swr_free) X(swr_init) X(swr_set_compensation) X(sws_freeContext) X(sws_getCachedContext) \
    X(sws_scale) X(avsubtitle_free)

// FFmpeg's libraries, opened when the first movie opens rather than when the program
// starts: with every codec library they bring, they are most of what the dynamic linker
// would otherwise load before the first frame, for a game that may show no movie at all.
// The libraries opened are those of the major versions the engine was built against, so
// the functions match the headers. The movie player's classes call Load() before their
// first FFmpeg call (it is cheap once done) and give up as on a file that cannot be read
// when it fails.
class FFmpeg
{
public:
    // True once every function is there; opens the libraries on the first call (from
    // any thread). A failure is reported once on standard output and not retried.
    static bool Load();
    // True once Load() succeeded: until then no FFmpeg object exists, so clean-up code
    // that finds the library closed has nothing to free.
    static bool IsLoaded();
    // FFmpeg's log (its own lines and the player's, on standard error) keeps to warnings and
    // errors: below them, at FFmpeg's default level, every movie would describe its container
    // and streams on the player's terminal. Called as each movie opens, after Load().
    static void KeepLogToWarnings();

#define KELVANE_FFMPEG_POINTER(name) static inline decltype(&::name) name = nullptr;
    KELVANE_FFMPEG_FUNCTIONS(KELVANE_FFMPEG_POINTER)
#undef KELVANE_FFMPEG_POINTER
};
