// Opens movies from memory as the player does and decodes every stream to its end on this
// one thread: the demuxer, the player's packet queues and decoders (pictures, sound and
// subtitles) and its picture conversion all see the input. Nothing waits for a clock, so
// each input takes as long as its decoding and no more.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Decoder.h"
#include "FrameQueue.h"
#include "PacketQueue.h"
#include "VideoPlayback.h"

extern "C"
{
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

namespace
{
    constexpr int kBufferSize = 4096;
    // Bounds that keep one input fast: packets read, frames taken per stream, and the
    // largest picture converted (a few bytes can claim a huge picture size).
    constexpr int kMaxPackets = 2000;
    constexpr int kMaxFrames = 64;
    constexpr int kMaxPicturePixels = 256 * 256;
    constexpr int kMaxDecodedPixels = 512 * 512;
    // The end of stream is queued more than once: a decoder handed it a second time
    // answers at once instead of waiting on an empty queue.
    constexpr int kEofPackets = 4;

    // The fuzzer's bytes as a read-only file.
    struct MemoryFile
    {
        const uint8_t* data = nullptr;
        size_t size = 0;
        size_t position = 0;
    };

    int Read(void* opaque, uint8_t* buffer, int size)
    {
        MemoryFile* file = static_cast<MemoryFile*>(opaque);
        const size_t left = file->size - file->position;
        if(left == 0 || size <= 0)
        {
            return AVERROR_EOF;
        }
        const size_t count = left < static_cast<size_t>(size) ? left : static_cast<size_t>(size);
        std::memcpy(buffer, file->data + file->position, count);
        file->position += count;
        return static_cast<int>(count);
    }

    int64_t Seek(void* opaque, int64_t offset, int whence)
    {
        MemoryFile* file = static_cast<MemoryFile*>(opaque);
        int64_t base = 0;
        switch(whence & ~AVSEEK_FORCE)
        {
        case AVSEEK_SIZE:
            return static_cast<int64_t>(file->size);
        case SEEK_SET:
            base = 0;
            break;
        case SEEK_CUR:
            base = static_cast<int64_t>(file->position);
            break;
        case SEEK_END:
            base = static_cast<int64_t>(file->size);
            break;
        default:
            return AVERROR(EINVAL);
        }
        if(offset > static_cast<int64_t>(file->size) - base || offset < -base)
        {
            return AVERROR(EINVAL);
        }
        file->position = static_cast<size_t>(base + offset);
        return static_cast<int64_t>(file->position);
    }

    // One chosen stream: its codec, as the player opens it, its packet queue and decoder.
    struct Stream
    {
        int index = -1;
        PacketQueue queue;
        Decoder decoder;
        bool open = false;

        bool Open(AVFormatContext* context, int streamIndex)
        {
            if(streamIndex < 0 || queue.Init() < 0)
            {
                return false;
            }
            AVStream* stream = context->streams[streamIndex];
            AVCodecContext* codecContext = avcodec_alloc_context3(nullptr);
            if(codecContext == nullptr)
            {
                return false;
            }
            const AVCodec* codec = nullptr;
            if(avcodec_parameters_to_context(codecContext, stream->codecpar) < 0 ||
               (codec = avcodec_find_decoder(codecContext->codec_id)) == nullptr)
            {
                avcodec_free_context(&codecContext);
                return false;
            }
            codecContext->pkt_timebase = stream->time_base;
            codecContext->codec_id = codec->id;
            // The codec refuses pictures beyond a bound instead of spending the run on them.
            codecContext->max_pixels = kMaxDecodedPixels;
            if(avcodec_open2(codecContext, codec, nullptr) < 0)
            {
                avcodec_free_context(&codecContext);
                return false;
            }
            index = streamIndex;
            decoder.Init(codecContext, &queue, nullptr);
            const AVInputFormat* format = context->iformat;
            if(codecContext->codec_type == AVMEDIA_TYPE_AUDIO &&
               (format->flags & (AVFMT_NOBINSEARCH | AVFMT_NOGENSEARCH | AVFMT_NO_BYTE_SEEK)) != 0 && format->read_seek == nullptr)
            {
                decoder.SetStartPts(stream->start_time, stream->time_base);
            }
            // What the decoder's thread start does for the queue, without the thread.
            queue.Start();
            open = true;
            return true;
        }

        // Every frame the decoder gives, through the player's picture conversion for pictures.
        void DecodeAll(VideoPlayback& pictures)
        {
            for(int i = 0; i < kEofPackets; ++i)
            {
                queue.EnqueueEof(index);
            }
            const bool subtitles = decoder.GetCodecContext()->codec_type == AVMEDIA_TYPE_SUBTITLE;
            const bool video = decoder.GetCodecContext()->codec_type == AVMEDIA_TYPE_VIDEO;
            Frame frame;
            for(int i = 0; i < kMaxFrames; ++i)
            {
                const int got = subtitles ? decoder.DecodeFrame(nullptr, &frame.subtitle) : decoder.DecodeFrame(frame.frame, nullptr);
                if(got <= 0)
                {
                    break;
                }
                if(video && frame.frame->width * static_cast<int64_t>(frame.frame->height) <= kMaxPicturePixels)
                {
                    frame.width = frame.frame->width;
                    frame.height = frame.frame->height;
                    frame.format = frame.frame->format;
                    frame.uploaded = false;
                    pictures.UpdateVideoTexture(&frame);
                }
                frame.Unref();
            }
        }
    };

    void DecodeMovie(AVFormatContext* context)
    {
        if(avformat_find_stream_info(context, nullptr) < 0 || context->nb_streams == 0)
        {
            return;
        }
        // The player's choice of streams.
        const int videoIndex = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        const int audioIndex = av_find_best_stream(context, AVMEDIA_TYPE_AUDIO, -1, videoIndex, nullptr, 0);
        const int subtitleIndex = av_find_best_stream(context, AVMEDIA_TYPE_SUBTITLE, -1, audioIndex >= 0 ? audioIndex : videoIndex, nullptr, 0);
        Stream streams[3];
        const int indices[3] = { videoIndex, audioIndex, subtitleIndex };
        bool any = false;
        for(int i = 0; i < 3; ++i)
        {
            any = streams[i].Open(context, indices[i]) || any;
        }
        if(!any)
        {
            return;
        }

        AVPacket* packet = av_packet_alloc();
        if(packet == nullptr)
        {
            return;
        }
        for(int read = 0; read < kMaxPackets && av_read_frame(context, packet) >= 0; ++read)
        {
            Stream* target = nullptr;
            for(Stream& stream : streams)
            {
                if(stream.open && stream.index == packet->stream_index)
                {
                    target = &stream;
                }
            }
            if(target != nullptr)
            {
                target->queue.Enqueue(packet);
            }
            else
            {
                av_packet_unref(packet);
            }
        }
        av_packet_free(&packet);

        VideoPlayback pictures;
        for(Stream& stream : streams)
        {
            if(stream.open)
            {
                stream.DecodeAll(pictures);
            }
        }
        for(Stream& stream : streams)
        {
            if(stream.open)
            {
                stream.decoder.Abort(nullptr);
                stream.decoder.Destroy();
            }
            stream.queue.Destroy();
        }
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    av_log_set_level(AV_LOG_QUIET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryFile file { data, size, 0 };
    uint8_t* buffer = static_cast<uint8_t*>(av_malloc(kBufferSize));
    if(buffer == nullptr)
    {
        return 0;
    }
    AVIOContext* input = avio_alloc_context(buffer, kBufferSize, 0, &file, Read, nullptr, Seek);
    if(input == nullptr)
    {
        av_free(buffer);
        return 0;
    }
    AVFormatContext* context = avformat_alloc_context();
    if(context != nullptr)
    {
        context->pb = input;
        context->flags |= AVFMT_FLAG_CUSTOM_IO;
        // The player's open: memory in place of the file protocol, which is all it allows.
        if(avformat_open_input(&context, "fuzz.bik", nullptr, nullptr) >= 0)
        {
            DecodeMovie(context);
            avformat_close_input(&context);
        }
    }
    // The context may have swapped its buffer for a larger one.
    av_freep(&input->buffer);
    avio_context_free(&input);
    return 0;
}
