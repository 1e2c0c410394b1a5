#include <cstddef>
#include <cstdint>

#include "DrivingScreen.h"
#include "DrivingScreenBlip.h"

// Reads the bytes as the travel map's road graph, checks that every link points into the
// graph, and walks a looping blip through its nodes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DrivingScreen::PathData graph;
    DrivingScreen::PathData::Parse(data, static_cast<unsigned int>(size), graph);
    for(const DrivingScreen::PathData::Node& node : graph.nodes)
    {
        for(const DrivingScreen::PathData::Connection& connection : node.connections)
        {
            if(connection.node != nullptr && graph.IndexOf(connection.node) < 0)
            {
                __builtin_trap();
            }
            if(connection.segment != nullptr &&
               (connection.segment < graph.segments.data() || connection.segment >= graph.segments.data() + graph.segments.size()))
            {
                __builtin_trap();
            }
        }
    }

    DrivingScreenBlip* blip = new DrivingScreenBlip(graph);
    size_t added = 0;
    for(const DrivingScreen::PathData::Node& node : graph.nodes)
    {
        if(++added > 32)
        {
            break;
        }
        blip->AddPathNode(node.name);
    }
    blip->SetLoopPath(true);
    for(int i = 0; i < 256; ++i)
    {
        blip->UpdatePathing(0.2f);
    }
    delete blip;
    return 0;
}
