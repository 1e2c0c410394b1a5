#pragma once

struct RaycastHit;

// The developer window that lists the ray casts of recent frames.
// TODO: the window itself, its per-frame entries, pausing and drawing the logged hits.
class RaycastTool
{
public:
    // TODO: append the hit to the current frame's entry (nothing while paused). Until the
    // window exists there is no log to keep, so the hit is dropped.
    static void LogRaycastHit(const RaycastHit& hit);
};
