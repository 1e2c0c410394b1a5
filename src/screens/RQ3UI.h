#pragma once
#include <functional>
#include <memory>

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
};

extern RQ3UI gRQ3UI;
