#pragma once
#include "Actor.h"

// The status line shown over a scene: location, day and time, score.
// TODO: its canvas, text and the time-block and score updates.
class StatusOverlay : public Actor
{
public:
    StatusOverlay() : Actor("StatusOverlay") { }
};
