#pragma once
#include <vector>

struct RaycastHit;

// The developer log of the ray casts of recent frames: a ring of the last 100 frames, each
// with the hits logged during it in logging order.
// TODO: the "Raycasts" window that shows the newest frame's hits with its pause buttons.
class RaycastTool
{
public:
    // Opens a new, empty frame, pushing out the oldest of a full ring; nothing while paused.
    static void StartFrame();
    // Appends a copy to the newest frame; nothing while paused or before the first frame.
    static void LogRaycastHit(const RaycastHit& hit);

    // Null before the first frame.
    static const std::vector<RaycastHit>* GetNewestFrame();
    static int GetFrameCount();
    static void SetPaused(bool paused);
    static bool IsPaused();
    // Forgets every frame.
    static void Clear();
};
