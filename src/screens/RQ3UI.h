#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Timeblock.h"

class Corvel;
class ProgressBar;
class VideoPlayer;

// Creates, shows and hides every game screen.
// TODO: the title, time-block, quit, pause, save/load, help, death and finish screens,
// captions, status line, inventory and option bar.
class RQ3UI
{
public:
    RQ3UI();
    ~RQ3UI();

    // TODO: create the title screen on first use and show it.
    void ShowTitleScreen();
    // TODO: show the time-block card with its image sequence for the given seconds; until
    // the card exists, done runs at once.
    void ShowTimeblockScreen(const Timeblock& timeblock, float timer, bool continueSequence, const std::function<void()>& done);
    // TODO: the quit confirmation pop-up, whose yes button quits the engine.
    void ShowQuitPopup();
    // TODO: hide every game screen down to the scene layer.
    void HideAllScreens();

    // A caption on the captions overlay; finishSeconds is negative until it is scheduled.
    struct Caption
    {
        std::string caption;
        std::string speaker;
        float finishSeconds = -1.0f;
    };

    // Adds a caption for the speaker to the captions overlay.
    // TODO: create the overlay on first use and show the text.
    void AddCaption(const std::string& caption, const std::string& speaker);
    // Schedules the oldest caption to go after that many seconds; a caption already
    // scheduled goes first.
    // TODO: the removal timer and the "Captions" preference.
    void FinishCaption(float seconds);
    const std::vector<Caption>& GetCaptions() const { return mCaptions; }

    ProgressBar* ShowSaveProgressBar();
    ProgressBar* ShowLoadProgressBar();

    // Created on first use and kept across scene loads.
    VideoPlayer* GetVideoPlayer();
    Corvel* GetCorvel();

private:
    std::unique_ptr<ProgressBar> mProgressBar;
    // An actor: the scene manager owns and deletes it.
    // TODO: the full facade keeps every screen actor this way and forgets them when the
    // scene manager deletes them at shutdown.
    VideoPlayer* mVideoPlayer = nullptr;
    std::unique_ptr<Corvel> mCorvel;
    // TODO: the captions overlay; for now the captions, oldest first.
    std::vector<Caption> mCaptions;
};

extern RQ3UI gRQ3UI;
