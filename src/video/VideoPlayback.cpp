/*
 * Paces decoded pictures against a wall-clock frame timer and turns the due one into texture
 * pixels. Update takes the picture shown last and the one after it, gets the time between them
 * from CalculateFrameDuration, lets SyncVideo bend it towards the master clock, and shows the new
 * picture once the frame timer plus that delay has passed. A due picture sets the video clock,
 * which SyncVideo reads on a later call and ExpireSubtitles uses to tell what is over. A call that
 * comes too early returns without showing anything, so Update has to be called regularly.
 */
#include "VideoPlayback.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <SDL.h>

#include "FFmpeg.h"
#include "FrameQueue.h"
#include "PtsClock.h"
#include "Texture.h"
#include "VideoState.h"


VideoPlayback::~VideoPlayback()
{
    FFmpeg::sws_freeContext(mConverter);
    mConverter = nullptr;
    if(mOwnsTexture)
    {
        delete mTexture;
    }
    mTexture = nullptr;
}

double VideoPlayback::GetMaxFrameDuration(const VideoState* state)
{
    const AVFormatContext* context = state->GetFormatContext();
    // Formats that allow timestamp jumps get the tighter limit: a gap of 20 seconds is a jump
    // there and a real duration elsewhere.
    const bool discontinuous = context != nullptr && context->iformat != nullptr && (context->iformat->flags & AVFMT_TS_DISCONT) != 0;
    return discontinuous ? 10.0 : 3600.0;
}

double VideoPlayback::CalculateFrameDuration(VideoState* state, Frame* current, Frame* next) const
{
    if(current->serial != next->serial)
    {
        return 0.0;
    }
    const double duration = next->pts - current->pts;
    // NaN fails both comparisons, hence its own test. Pictures at 5.00 and 5.04 give 0.04; after
    // 5.04, one at 1.00 gives a negative gap and the picture's own duration is used.
    if(std::isnan(duration) || duration <= 0.0 || duration > GetMaxFrameDuration(state))
    {
        return current->duration;
    }
    return duration;
}

double VideoPlayback::SyncVideo(VideoState* state, double delay) const
{
    if(state->GetMasterSyncType() == VideoState::kSyncVideoMaster)
    {
        return delay;
    }
    const double diff = state->GetVideoClock().GetTime() - state->GetMasterClock();
    // The tolerated difference follows the delay between 0.04 and 0.1 seconds: a delay of 0.02
    // gives 0.04, one of 0.5 gives 0.1.
    const double threshold = std::max(kSyncThresholdMin, std::min(kSyncThresholdMax, delay));
    if(!std::isnan(diff) && std::fabs(diff) < GetMaxFrameDuration(state))
    {
        // Behind the master: a delay of 0.04 with a difference of -0.06 is held at 0, so the
        // picture is due at once.
        if(diff <= -threshold)
        {
            delay = std::max(0.0, delay + diff);
        }
        else if(diff >= threshold && delay > kFrameDuplicationThreshold)
        {
            delay = delay + diff;
        }
        else if(diff >= threshold)
        {
            // A short picture is only doubled, 0.04 becoming 0.08, and what remains is made up
            // over later ones; a long one, above, takes the whole difference at once.
            delay = 2.0 * delay;
        }
    }
    return delay;
}

void VideoPlayback::Update(VideoState* state)
{
    if(state->GetVideoStream() == nullptr)
    {
        return;
    }
    FrameQueue& pictures = state->GetPictureQueue();
    for(;;)
    {
        if(pictures.GetRemainingCount() <= 0)
        {
            return;
        }
        Frame* last = pictures.PeekLast();
        Frame* current = pictures.Peek();
        // Pictures from before a flush are dropped even while paused, since this test comes before
        // the pause test.
        if(current->serial != state->GetVideoPacketQueue().GetSerial())
        {
            pictures.Dequeue();
            continue;
        }
        // After a flush the old frame timer says nothing about the new picture, so timing starts
        // again from now.
        if(last->serial != current->serial)
        {
            state->SetFrameTimer(PtsClock::GetCurrentTimeSeconds());
        }
        if(state->GetPlayState() == VideoState::Paused)
        {
            return;
        }

        const double delay = SyncVideo(state, CalculateFrameDuration(state, last, current));
        const double time = PtsClock::GetCurrentTimeSeconds();
        if(time < state->GetFrameTimer() + delay)
        {
            return;
        }
        // The timer moves on by the delay, not to the present, so a slightly late call does not
        // push the later pictures back.
        state->SetFrameTimer(state->GetFrameTimer() + delay);
        // Too far behind, the timer restarts at the present; otherwise the following pictures
        // would rush by to catch up.
        if(delay > 0.0 && time - state->GetFrameTimer() > kFrameTimerCatchUp)
        {
            state->SetFrameTimer(time);
        }

        SDL_LockMutex(pictures.GetMutex());
        // A picture without a timestamp leaves the clock running on from the one before.
        if(!std::isnan(current->pts))
        {
            state->GetVideoClock().SetPts(current->pts, current->serial);
            state->GetExternalClock().SyncTo(&state->GetVideoClock());
        }
        SDL_UnlockMutex(pictures.GetMutex());

        // Skipping needs a successor, so the last queued picture is shown however late it is.
        if(pictures.GetRemainingCount() > 1)
        {
            Frame* next = pictures.PeekNext();
            const double duration = CalculateFrameDuration(state, current, next);
            if(!mStep && state->GetMasterSyncType() != VideoState::kSyncVideoMaster && time > state->GetFrameTimer() + duration)
            {
                // Late: skipped without a conversion.
                pictures.Dequeue();
                continue;
            }
        }

        ExpireSubtitles(state);
        pictures.Dequeue();
        UpdateVideoTexture(pictures.PeekLast());
        UpdateSubtitles(state);
        // The one picture of the step is out: TogglePause pauses again and clears mStep.
        if(mStep && state->GetPlayState() != VideoState::Paused)
        {
            state->TogglePause();
        }
        return;
    }
}

bool VideoPlayback::UpdateVideoTexture(Frame* frame)
{
    if(frame->uploaded)
    {
        return true;
    }
    if(frame->frame == nullptr || frame->width <= 0 || frame->height <= 0)
    {
        return false;
    }
    const uint32_t width = static_cast<uint32_t>(frame->width);
    const uint32_t height = static_cast<uint32_t>(frame->height);
    if(mTexture == nullptr)
    {
        mTexture = new Texture(width, height, Texture::Format::RGBA);
    }
    else if(mTexture->GetWidth() != width || mTexture->GetHeight() != height)
    {
        mTexture->Resize(width, height);
    }
    // A straight conversion writes width * 4 bytes per line into the texture, so its storage must
    // match the picture by now.
    if(mTexture->GetPixelData() == nullptr || mTexture->GetWidth() != width || mTexture->GetHeight() != height ||
       mTexture->GetBytesPerPixel() != 4)
    {
        return false;
    }

    mConverter = FFmpeg::sws_getCachedContext(mConverter, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                      frame->width, frame->height, AV_PIX_FMT_RGBA, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if(mConverter == nullptr)
    {
        FFmpeg::av_log(nullptr, AV_LOG_FATAL, "Cannot initialize the conversion context\n");
        return false;
    }
    constexpr size_t kAlign = 64;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    uint8_t* texturePixels = mTexture->GetPixelData();
    // The converter's block stores reach past the end of a line unless the line fills whole
    // blocks: such pictures go into aligned lines with room to spare and are copied over;
    // the rest (the usual widths) are converted straight into the texture.
    const bool direct = rowBytes % kAlign == 0 && reinterpret_cast<uintptr_t>(texturePixels) % 16 == 0;
    // Rounded up to a multiple of 64: a width of 854 has 3416 bytes per line and gets a stride of
    // 3456.
    const size_t stride = direct ? rowBytes : (rowBytes + kAlign - 1) / kAlign * kAlign;
    if(!direct)
    {
        // One line more than the picture has, as room for stores past its end. The product stays a
        // multiple of 64, as aligned_alloc expects.
        const size_t needed = stride * (height + 1);
        if(mConvertedSize < needed)
        {
            mConverted.reset(static_cast<uint8_t*>(std::aligned_alloc(kAlign, needed)));
            mConvertedSize = mConverted != nullptr ? needed : 0;
            if(mConverted == nullptr)
            {
                return false;
            }
        }
    }
    uint8_t* const pixels[4] = { direct ? texturePixels : mConverted.get(), nullptr, nullptr, nullptr };
    const int strides[4] = { static_cast<int>(stride), 0, 0, 0 };
    FFmpeg::sws_scale(mConverter, frame->frame->data, frame->frame->linesize, 0, frame->height, pixels, strides);
    for(uint32_t row = 0; !direct && row < height; ++row)
    {
        std::memcpy(texturePixels + row * rowBytes, mConverted.get() + row * stride, rowBytes);
    }
    // The conversion has overwritten the pixels, so the key colour is applied again for each
    // picture.
    if(mUseColorKey)
    {
        mTexture->SetTransparentColor(mColorKey);
    }
    mTexture->AddDirtyFlags(Texture::DirtyFlags::Pixels);
    mTexture->UploadToGPU();
    frame->uploaded = true;
    return true;
}

void VideoPlayback::ExpireSubtitles(VideoState* state)
{
    if(state->GetSubtitleStream() == nullptr)
    {
        return;
    }
    FrameQueue& subtitles = state->GetSubtitleQueue();
    const double videoPts = state->GetVideoClock().GetPts();
    while(subtitles.GetRemainingCount() > 0)
    {
        Frame* first = subtitles.Peek();
        Frame* second = subtitles.GetRemainingCount() > 1 ? subtitles.PeekNext() : nullptr;
        // Display times are milliseconds from the subtitle's own timestamp: one at 20.0 with an
        // end of 2500 is over once the video passes 22.5.
        if(first->serial != state->GetSubtitlePacketQueue().GetSerial() ||
           videoPts > first->pts + first->subtitle.end_display_time / 1000.0 ||
           (second != nullptr && videoPts > second->pts + second->subtitle.start_display_time / 1000.0))
        {
            subtitles.Dequeue();
        }
        else
        {
            break;
        }
    }
}

void VideoPlayback::UpdateSubtitles(VideoState* state)
{
    if(state->GetSubtitleStream() == nullptr)
    {
        return;
    }
    ExpireSubtitles(state);
    FrameQueue& subtitles = state->GetSubtitleQueue();
    if(subtitles.GetRemainingCount() <= 0)
    {
        return;
    }
    Frame* subtitle = subtitles.Peek();
    const Frame* shown = state->GetPictureQueue().PeekLast();
    if(!subtitle->uploaded && shown->pts >= subtitle->pts + subtitle->subtitle.start_display_time / 1000.0)
    {
        if(subtitle->width == 0 || subtitle->height == 0)
        {
            subtitle->width = shown->width;
            subtitle->height = shown->height;
        }
        subtitle->uploaded = true;
    }
}

void VideoPlayback::SetTransparentColor(const Color32& color)
{
    mColorKey = color;
    mUseColorKey = true;
    if(mTexture != nullptr)
    {
        mTexture->SetTransparentColor(color);
    }
}
