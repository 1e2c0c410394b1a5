/*
 * Encodes a test movie from start to finish with FFmpeg: WriteMovie opens the wanted encoders and
 * the muxer, feeds them pictures and tone blocks in time order, then drains what the encoders
 * still hold. Each stream has its own encoder, a reused frame and a position in that encoder's
 * time base, and comparing the two positions decides who writes next. Streams must exist before
 * the header is written, and the encoders must be drained before the trailer. A failing helper
 * prints its reason and returns false, which skips the remaining writing steps but not the
 * clean-up.
 */
#include "MovieWriter.h"

#include <cmath>
#include <cstdio>

// FFmpeg is a C library; without C linkage the linker would look for mangled C++ names.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace
{
    // Samples per channel in a full block, about 46 ms at 22050 Hz, close to the 40 ms of a
    // picture at 25 per second.
    constexpr int kAudioBlockSamples = 1024;

    // One encoder feeding one stream of the output.
    struct OutputStream
    {
        // Owned by the format context, so the destructor leaves it alone.
        AVStream* stream = nullptr;
        AVCodecContext* codec = nullptr;
        AVFrame* frame = nullptr;
        // The next picture number or sample number to encode; `end` is the first one not written.
        int64_t next = 0;
        int64_t end = 0;
        bool flushed = false;

        // Both calls accept a null pointer inside, so a stream that was never opened, or only half
        // opened, can be destroyed too.
        ~OutputStream()
        {
            av_frame_free(&frame);
            avcodec_free_context(&codec);
        }
    };

    // The result is false in every case, so callers can report and fail in one expression.
    bool Fail(const char* what, int error)
    {
        char text[AV_ERROR_MAX_STRING_SIZE] = { };
        av_strerror(error, text, sizeof(text));
        std::fprintf(stderr, "WriteMovie: %s: %s\n", what, text);
        return false;
    }

    // Sends one frame (or null to drain) and writes every packet that comes out.
    bool Encode(AVFormatContext* output, OutputStream& out, AVFrame* frame)
    {
        // One frame in does not mean one packet out: the encoder may hold it back or release
        // several, hence the loop below. After a null frame it takes no more input.
        int result = avcodec_send_frame(out.codec, frame);
        if(result < 0)
        {
            return Fail("avcodec_send_frame", result);
        }
        AVPacket* packet = av_packet_alloc();
        for(;;)
        {
            result = avcodec_receive_packet(out.codec, packet);
            // Both are normal ends: EAGAIN means the encoder wants another frame, EOF that it is
            // fully drained.
            if(result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            {
                break;
            }
            if(result < 0)
            {
                av_packet_free(&packet);
                return Fail("avcodec_receive_packet", result);
            }
            // The muxer may have replaced the stream's time base when the header was written. From
            // 1/25 to 1/1000, for example, timestamp 3 becomes 120.
            av_packet_rescale_ts(packet, out.codec->time_base, out.stream->time_base);
            packet->stream_index = out.stream->index;
            // This call takes over the packet's data and leaves the packet blank, so the next
            // round can reuse it.
            result = av_interleaved_write_frame(output, packet);
            if(result < 0)
            {
                av_packet_free(&packet);
                return Fail("av_interleaved_write_frame", result);
            }
        }
        av_packet_free(&packet);
        return true;
    }

    bool OpenVideo(AVFormatContext* output, const MovieOptions& options, OutputStream& out)
    {
        const AVCodec* codec = avcodec_find_encoder_by_name(options.videoCodec.c_str());
        if(codec == nullptr)
        {
            return Fail("no video encoder", AVERROR_ENCODER_NOT_FOUND);
        }
        out.stream = avformat_new_stream(output, nullptr);
        out.codec = avcodec_alloc_context3(codec);
        out.codec->width = options.width;
        out.codec->height = options.height;
        // One tick is one picture, so a timestamp is simply the picture number.
        out.codec->time_base = AVRational { 1, options.frameRate };
        out.codec->framerate = AVRational { options.frameRate, 1 };
        // YUV420P shares one colour sample among 2 x 2 pixels, so only raw video keeps each
        // pixel's exact colour.
        out.codec->pix_fmt = codec->id == AV_CODEC_ID_RAWVIDEO ? AV_PIX_FMT_RGB24 : AV_PIX_FMT_YUV420P;
        out.codec->gop_size = 12;
        out.codec->max_b_frames = options.maxBFrames;
        if(codec->id != AV_CODEC_ID_RAWVIDEO)
        {
            // Near-lossless, so that read-back colours stay close.
            out.codec->flags |= AV_CODEC_FLAG_QSCALE;
            out.codec->global_quality = FF_QP2LAMBDA * 2;
        }
        // Such containers keep the codec's headers once, in the file header. The flag must be set
        // before the encoder opens, since opening is when it produces them.
        if((output->oformat->flags & AVFMT_GLOBALHEADER) != 0)
        {
            out.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        }
        int result = avcodec_open2(out.codec, codec, nullptr);
        if(result < 0)
        {
            return Fail("avcodec_open2 (video)", result);
        }
        // Has to follow avcodec_open2, so that the headers made there are copied along.
        avcodec_parameters_from_context(out.stream->codecpar, out.codec);
        out.stream->time_base = out.codec->time_base;
        out.frame = av_frame_alloc();
        out.frame->format = out.codec->pix_fmt;
        out.frame->width = options.width;
        out.frame->height = options.height;
        result = av_frame_get_buffer(out.frame, 0);
        if(result < 0)
        {
            return Fail("av_frame_get_buffer (video)", result);
        }
        out.end = options.frameCount;
        return true;
    }

    // Allocates no sample buffer here, unlike the video side, because the last block may be
    // shorter; WriteAudioFrame allocates one per block.
    bool OpenAudio(AVFormatContext* output, const MovieOptions& options, OutputStream& out)
    {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
        out.stream = avformat_new_stream(output, nullptr);
        out.codec = avcodec_alloc_context3(codec);
        out.codec->sample_fmt = AV_SAMPLE_FMT_S16;
        out.codec->sample_rate = options.sampleRate;
        av_channel_layout_default(&out.codec->ch_layout, options.channels);
        out.codec->time_base = AVRational { 1, options.sampleRate };
        int result = avcodec_open2(out.codec, codec, nullptr);
        if(result < 0)
        {
            return Fail("avcodec_open2 (audio)", result);
        }
        avcodec_parameters_from_context(out.stream->codecpar, out.codec);
        out.stream->time_base = out.codec->time_base;
        out.frame = av_frame_alloc();
        double seconds = options.audioSeconds;
        if(seconds <= 0.0)
        {
            // Ten pictures at 25 per second give 0.4 s, which at 22050 Hz is 8820 samples: eight
            // full blocks and one of 628.
            seconds = options.hasVideo ? static_cast<double>(options.frameCount) / options.frameRate : 0.5;
        }
        out.end = static_cast<int64_t>(seconds * options.sampleRate);
        return true;
    }

    bool WriteVideoFrame(AVFormatContext* output, const MovieOptions& options, OutputStream& out, SwsContext*& converter,
                         std::vector<uint8_t>& rgb)
    {
        const int index = static_cast<int>(out.next);
        // The buffer is not cleared between pictures, so pixels a paint function skips keep the
        // previous picture's colour.
        if(options.paint)
        {
            options.paint(index, rgb.data(), options.width, options.height);
        }
        else
        {
            uint8_t color[3];
            MovieFrameColor(index, color);
            for(size_t i = 0; i < rgb.size(); i += 3)
            {
                rgb[i] = color[0];
                rgb[i + 1] = color[1];
                rgb[i + 2] = color[2];
            }
        }
        // The encoder may still refer to the last picture's buffer, for instance while it waits
        // for B-frames. This switches to a fresh copy in that case, so queued pictures are not
        // overwritten.
        int result = av_frame_make_writable(out.frame);
        if(result < 0)
        {
            return Fail("av_frame_make_writable", result);
        }
        // The sizes are equal, so only the pixel format changes. The context is reused between
        // calls and handed back through the reference for WriteMovie to free.
        converter = sws_getCachedContext(converter, options.width, options.height, AV_PIX_FMT_RGB24, options.width, options.height,
                                         static_cast<AVPixelFormat>(out.frame->format), SWS_POINT, nullptr, nullptr, nullptr);
        const uint8_t* source[4] = { rgb.data(), nullptr, nullptr, nullptr };
        // Source rows are tightly packed, while the frame's rows may be padded; even RGB24 to
        // RGB24 therefore needs this row-by-row copy.
        const int sourceStride[4] = { options.width * 3, 0, 0, 0 };
        sws_scale(converter, source, sourceStride, 0, options.height, out.frame->data, out.frame->linesize);
        out.frame->pts = out.next++;
        return Encode(output, out, out.frame);
    }

    bool WriteAudioFrame(AVFormatContext* output, const MovieOptions& options, OutputStream& out)
    {
        const int samples = static_cast<int>(std::min<int64_t>(kAudioBlockSamples, out.end - out.next));
        // Drops the previous block's buffer and resets every field, so format, rate, layout and
        // size must be set again before the new buffer is requested.
        av_frame_unref(out.frame);
        out.frame->format = AV_SAMPLE_FMT_S16;
        out.frame->sample_rate = options.sampleRate;
        av_channel_layout_copy(&out.frame->ch_layout, &out.codec->ch_layout);
        out.frame->nb_samples = samples;
        int result = av_frame_get_buffer(out.frame, 0);
        if(result < 0)
        {
            return Fail("av_frame_get_buffer (audio)", result);
        }
        int16_t* data = reinterpret_cast<int16_t*>(out.frame->data[0]);
        for(int i = 0; i < samples; ++i)
        {
            // Time counts from the start of the movie, not of the block, so the wave continues
            // smoothly across block borders.
            const double t = static_cast<double>(out.next + i) / options.sampleRate;
            // At amplitude 8000 and 22050 Hz, sample 1 is 8000 * sin(0.1254), stored as 1000. The
            // amplitude must stay within 32767 to fit.
            const int16_t value = static_cast<int16_t>(options.toneAmplitude * std::sin(2.0 * M_PI * 440.0 * t));
            for(int c = 0; c < options.channels; ++c)
            {
                data[i * options.channels + c] = value;
            }
        }
        out.frame->pts = out.next;
        out.next += samples;
        return Encode(output, out, out.frame);
    }
}

void MovieFrameColor(int frame, uint8_t rgb[3])
{
    static const uint8_t kColors[4][3] = { { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 }, { 255, 255, 255 } };
    // The second modulo keeps negative frames in range: -1 gives 3 (white), 5 gives 1 (green).
    const int index = ((frame % 4) + 4) % 4;
    rgb[0] = kColors[index][0];
    rgb[1] = kColors[index][1];
    rgb[2] = kColors[index][2];
}

bool WriteMovie(const std::string& path, const MovieOptions& options)
{
    AVFormatContext* output = nullptr;
    int result = avformat_alloc_output_context2(&output, nullptr, options.container.c_str(), path.c_str());
    if(result < 0 || output == nullptr)
    {
        return Fail("avformat_alloc_output_context2", result);
    }
    OutputStream video;
    OutputStream audio;
    // A stream that is not wanted keeps a null codec, which the steps below use to skip it.
    bool ok = (!options.hasVideo || OpenVideo(output, options, video)) && (options.channels <= 0 || OpenAudio(output, options, audio));
    if(ok)
    {
        // Opened after the encoders, so a missing encoder does not leave an empty file behind.
        result = avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE);
        ok = result >= 0 || Fail("avio_open", result);
    }
    if(ok)
    {
        result = avformat_write_header(output, nullptr);
        ok = result >= 0 || Fail("avformat_write_header", result);
    }

    SwsContext* converter = nullptr;
    std::vector<uint8_t> rgb(static_cast<size_t>(options.width) * options.height * 3);
    // Interleaved by time: whichever stream is behind writes next.
    while(ok)
    {
        const bool videoLeft = video.codec != nullptr && video.next < video.end;
        const bool audioLeft = audio.codec != nullptr && audio.next < audio.end;
        if(!videoLeft && !audioLeft)
        {
            break;
        }
        // Ties go to the picture. With the default rates, picture 0 is written first, then samples
        // 0 to 1023, then picture 1, since 40 ms is before 46 ms.
        const bool videoFirst = videoLeft && (!audioLeft ||
            av_compare_ts(video.next, video.codec->time_base, audio.next, audio.codec->time_base) <= 0);
        ok = videoFirst ? WriteVideoFrame(output, options, video, converter, rgb) : WriteAudioFrame(output, options, audio);
    }
    sws_freeContext(converter);
    if(ok && video.codec != nullptr)
    {
        // Pictures held back for B-frames come out only here.
        ok = Encode(output, video, nullptr);
    }
    if(ok && audio.codec != nullptr)
    {
        ok = Encode(output, audio, nullptr);
    }
    if(ok)
    {
        result = av_write_trailer(output);
        ok = result >= 0 || Fail("av_write_trailer", result);
    }
    // Still null when opening the file failed or was never reached.
    if(output->pb != nullptr)
    {
        avio_closep(&output->pb);
    }
    avformat_free_context(output);
    return ok;
}
