// Feeds bytes to the load of the computer map's two views: eleven shape layers each, a
// 64-bit count before each layer's elements. Counts come from the input. A load that
// succeeds must survive a round trip: saved and loaded again, every layer holds the same
// number of shapes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Actor.h"
#include "MapState.h"
#include "PersistState.h"
#include "UIShapes.h"

namespace
{
MapState& Map()
{
    static MapState* map = [] {
        // The view builders name missing pictures; the fuzzer's own output is on stderr.
        if(std::freopen("/dev/null", "w", stdout) == nullptr)
        {
            std::abort();
        }
        Actor* window = new Actor("Analyze Map", TransformType::RectTransform);
        MapState* state = new MapState();
        state->Init(window);
        return state;
    }();
    return *map;
}

std::vector<size_t> Counts(const MapState& map)
{
    std::vector<size_t> counts;
    for(const MapView* view : { &map.mZoomedOutView, &map.mZoomedInView })
    {
        counts.insert(counts.end(), { view->mPoints->GetShapes().size(), view->mLockedPoints->GetShapes().size(),
                                      view->mLines->GetShapes().size(), view->mCircles->GetShapes().size(),
                                      view->mLockedCircles->GetShapes().size(), view->mRectangles->GetShapes().size(),
                                      view->mLockedRectangles->GetShapes().size(), view->mGrids->GetShapes().size(),
                                      view->mLockedGrids->GetShapes().size(), view->mHexagrams->GetShapes().size(),
                                      view->mLockedHexagrams->GetShapes().size() });
    }
    return counts;
}

void Empty(MapState& map)
{
    for(MapView* view : { &map.mZoomedOutView, &map.mZoomedInView })
    {
        view->mPoints->Clear();
        view->mLockedPoints->Clear();
        view->mLines->Clear();
        view->mCircles->Clear();
        view->mLockedCircles->Clear();
        view->mRectangles->Clear();
        view->mLockedRectangles->Clear();
        view->mGrids->Clear();
        view->mLockedGrids->Clear();
        view->mHexagrams->Clear();
        view->mLockedHexagrams->Clear();
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MapState& map = Map();
    Empty(map);
    bool loaded = false;
    {
        PersistState ps(data, size);
        map.OnPersist(ps);
        loaded = ps.GetBinaryReader() != nullptr && ps.GetBinaryReader()->OK();
    }
    if(!loaded)
    {
        return 0;
    }
    const std::vector<size_t> counts = Counts(map);

    PersistState save;
    map.OnPersist(save);
    const std::string bytes = save.GetSavedBytes();
    Empty(map);
    PersistState again(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    map.OnPersist(again);
    if(!again.GetBinaryReader()->OK() || Counts(map) != counts)
    {
        std::abort();
    }
    return 0;
}
