#include "VideoHelper.h"

#include <memory>
#include <unordered_map>

#include "Animator.h"
#include "AssetManager.h"
#include "FileSystem.h"
#include "PlayingSoundHandle.h"
#include "RQ3UI.h"
#include "Scene.h"
#include "StringUtil.h"
#include "VideoPlayer.h"

namespace
{
    using AliasMap = std::unordered_map<std::string, std::string, StringUtil::CaseInsensitiveHash,
                                        StringUtil::CaseInsensitiveCompare>;

    // Movies whose files are not named like the movie; the file names are passed on as listed.
    const AliasMap& VideoNameToFilename()
    {
        static const AliasMap videoNameToFilename = {
            { "202AEnd", "202aend.bik" },
            { "205PEnd", "205PEND.BIK" },
            { "207AEnd", "207aend.bik" },
            { "212PBegin", "212pBegin.bik" },
            { "212PEnd", "212PEND.BIK" },
            { "310ABegin", "310abegin.bik" },
            { "Day2-1", "day2-1.bik" },
            { "Day2-2", "day2-2.bik" },
            { "Day3-1", "day3-1.bik" },
            { "Day3-2", "day3-2.bik" },
            { "Day3-3", "day3-3.bik" },
            { "Day3-4", "day3-4.bik" },
            { "Day3-5", "day3-5.bik" },
            { "Day3-6", "day3-6.bik" },
            { "Day3-7", "day3-7.bik" },
            { "Day3-8", "day3-8.bik" },
            { "Day3-9", "day3-9.bik" },
            { "Day3-a", "day3-a.bik" },
            { "Day3-b", "day3-b.bik" },
        };
        return videoNameToFilename;
    }

    // The movie's subtitles, named like the movie as the caller gave it, never like its file.
    // They run on the global animator, which outlives scenes, so they are kept for the run:
    // a scene unloaded while the movie plays must not free them under the animator.
    Animation* LoadCaptionAnimation(const std::string& movieName)
    {
        return gAssetManager.LoadYak(Path::GetFileNameNoExtension(movieName), AssetScope::Global);
    }
}

void VideoHelper::PlayVideoWithCaptions(const std::string& movieName, bool fullscreen, bool hideWhenDone,
                                        const std::function<void()>& callback)
{
    std::string fileName = movieName;
    const AliasMap& aliases = VideoNameToFilename();
    auto alias = aliases.find(Path::GetFileNameNoExtension(movieName));
    if(alias != aliases.end())
    {
        fileName = alias->second;
    }

    VideoPlayer* player = gRQ3UI.GetVideoPlayer();
    // A movie that ends inside Play (it cannot open, or is replaced at once) may have
    // started another movie from its callback: that one is playing now, not this one.
    auto ended = std::make_shared<bool>(false);
    std::function<void()> finished = [movieName, callback, ended]() {
        *ended = true;
        Animation* captions = LoadCaptionAnimation(movieName);
        if(captions != nullptr)
        {
            Scene::GetGlobalAnimator()->Stop(captions, false);
        }
        gRQ3UI.HideAllCaptions();
        if(callback)
        {
            callback();
        }
    };
    player->Play(fileName, fullscreen, hideWhenDone, finished);

    if(player->IsPlaying() && !*ended)
    {
        Animation* captions = LoadCaptionAnimation(movieName);
        if(captions != nullptr)
        {
            AnimParams params;
            params.animation = captions;
            params.startFrame = 0;
            params.audioType = static_cast<uint8_t>(AudioType::VO);
            Scene::GetGlobalAnimator()->Start(params);
        }
    }
}
