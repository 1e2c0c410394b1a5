/*
 * Records ray cast hits per frame in a fixed ring and lists the newest frame in a window.
 * StartFrame opens a slot, LogRaycastHit appends to it, and Render sorts and prints it. The ring
 * and the pause flag are shared by all the static methods and guarded by one mutex, which each
 * takes before touching them.
 */
#include "RaycastTool.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>

#include "Actor.h"
#include "RaycastHit.h"
#include "imgui.h"

namespace
{
    constexpr uint32_t kFrameCount = 100;

    // The member next is the slot the coming frame will use, so the newest frame sits just before
    // it. The count grows to kFrameCount and stays there; from then on oldest moves along with
    // next.
    struct RaycastFrames
    {
        std::array<std::vector<RaycastLogEntry>, kFrameCount> frames;
        uint32_t count = 0;
        uint32_t oldest = 0;
        uint32_t next = 0;
    };

    // The mutex is not recursive: code that holds it must use sFrames and sPaused directly and not
    // call the locking methods.
    std::mutex sMutex;
    RaycastFrames sFrames;
    bool sPaused = false;

    std::vector<RaycastLogEntry>& NewestFrame()
    {
        // Takes no lock, so callers must hold it. Adding kFrameCount - 1 steps back one slot
        // without going below zero: next 0 gives 99, next 5 gives 104 % 100 = 4.
        return sFrames.frames[(sFrames.next + kFrameCount - 1) % kFrameCount];
    }
}

void RaycastTool::StartFrame()
{
    std::lock_guard<std::mutex> lock(sMutex);
    if(sPaused)
    {
        return;
    }
    if(sFrames.count == kFrameCount)
    {
        // The slot about to be reused holds the oldest frame. After 100 frames both indices are 0;
        // the next call moves oldest to 1, clears slot 0 and sets next to 1.
        sFrames.oldest = (sFrames.oldest + 1) % kFrameCount;
    }
    else
    {
        ++sFrames.count;
    }
    sFrames.frames[sFrames.next].clear();
    sFrames.next = (sFrames.next + 1) % kFrameCount;
}

void RaycastTool::LogRaycastHit(const RaycastHit& hit)
{
    std::lock_guard<std::mutex> lock(sMutex);
    // With no frame opened yet, NewestFrame would still name a slot, number 99, and the hit would
    // land outside the counted frames.
    if(sPaused || sFrames.count == 0)
    {
        return;
    }
    RaycastLogEntry entry;
    entry.distance = hit.distance;
    entry.name = hit.name;
    if(hit.actor != nullptr)
    {
        entry.hasActor = true;
        entry.actorTypeName = hit.actor->GetTypeInfo().GetName();
    }
    NewestFrame().push_back(std::move(entry));
}

void RaycastTool::Render(bool& open)
{
    if(!open)
    {
        return;
    }
    ImGui::SetNextWindowSize(ImVec2(430.0f, 450.0f), ImGuiCond_FirstUseEver);
    if(!ImGui::Begin("Raycasts", &open))
    {
        ImGui::End();
        return;
    }
    std::lock_guard<std::mutex> lock(sMutex);
    if(sPaused)
    {
        if(ImGui::Button("Resume"))
        {
            sPaused = false;
        }
    }
    else if(ImGui::Button("Pause"))
    {
        sPaused = true;
    }
    if(sPaused)
    {
        ImGui::SameLine();
        // Drawn for its place; it keeps nothing yet.
        ImGui::Button("Snapshot");
    }
    if(sFrames.count > 0)
    {
        std::vector<RaycastLogEntry>& frame = NewestFrame();
        // Sorts the stored frame itself, so GetNewestFrame returns it in this order afterwards.
        // Hits logged later are appended and take their place at the next draw.
        std::sort(frame.begin(), frame.end(),
                  [](const RaycastLogEntry& a, const RaycastLogEntry& b) { return a.distance < b.distance; });
        ImGui::Text("Raycasts This Frame:");
        ImGui::Indent();
        for(const RaycastLogEntry& entry : frame)
        {
            if(entry.hasActor)
            {
                ImGui::Text("%s (%s) - %f", entry.name.c_str(), entry.actorTypeName.c_str(), static_cast<double>(entry.distance));
            }
            else
            {
                ImGui::Text("%s - %f", entry.name.c_str(), static_cast<double>(entry.distance));
            }
        }
        ImGui::Unindent();
    }
    ImGui::End();
}

const std::vector<RaycastLogEntry>* RaycastTool::GetNewestFrame()
{
    std::lock_guard<std::mutex> lock(sMutex);
    return sFrames.count == 0 ? nullptr : &NewestFrame();
}

int RaycastTool::GetFrameCount()
{
    std::lock_guard<std::mutex> lock(sMutex);
    return static_cast<int>(sFrames.count);
}

void RaycastTool::SetPaused(bool paused)
{
    std::lock_guard<std::mutex> lock(sMutex);
    sPaused = paused;
}

bool RaycastTool::IsPaused()
{
    std::lock_guard<std::mutex> lock(sMutex);
    return sPaused;
}

void RaycastTool::Clear()
{
    std::lock_guard<std::mutex> lock(sMutex);
    // The count returns to zero, so hits are dropped until StartFrame is called again.
    sFrames = RaycastFrames();
    sPaused = false;
}
