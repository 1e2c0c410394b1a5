#pragma once
#include <string>
#include <vector>

struct RaycastHit;

// One logged hit. The hit actor's type name is copied when the hit is logged, so the log
// never reads an actor that may have been deleted since.
struct RaycastLogEntry
{
    float distance = 0.0f;
    std::string name;
    // Empty when the hit was no actor.
    std::string actorTypeName;
    bool hasActor = false;
};

// The developer log of the ray casts of recent frames: a ring of the last 100 frames, each
// with the hits logged during it in logging order, and the construction-mode window
// "Raycasts" that lists the newest frame's hits, nearest first.
class RaycastTool
{
public:
    // Opens a new, empty frame, pushing out the oldest of a full ring; nothing while paused.
    static void StartFrame();
    // Appends a copy to the newest frame; nothing while paused or before the first frame.
    // Safe from any thread (scene geometry may be ray cast while a scene loads).
    static void LogRaycastHit(const RaycastHit& hit);

    // The window, while open; its close button clears open.
    static void Render(bool& open);

    // Null before the first frame. Main thread only.
    static const std::vector<RaycastLogEntry>* GetNewestFrame();
    static int GetFrameCount();
    static void SetPaused(bool paused);
    static bool IsPaused();
    // Forgets every frame and resumes recording.
    static void Clear();
};
