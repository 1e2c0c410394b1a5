// The blocks a save taken in a puzzle location or on a gadget holds, from fuzzed bytes: the
// first byte picks the bridge, the chessboard, the pendulum, a laser head (the second byte
// picks which) or the scene's gadgets (the GPS unit, the travel map with its blips and the
// fingerprint kit, in the order a save writes them). The block loads into what the scene would
// have made, which then runs a few frames. What loads saves again, and those bytes load and
// save to themselves.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "Actor.h"
#include "Bridge.h"
#include "Chessboard.h"
#include "FuzzGameFolder.h"
#include "GPSOverlay.h"
#include "GadgetWriters.h"
#include "LaserHead.h"
#include "Pendulum.h"
#include "PersistState.h"
#include "RQ3UI.h"
#include "SceneManager.h"

namespace
{
    enum Block { BridgeBlock, ChessboardBlock, PendulumBlock, LaserHeadBlock, GadgetsBlock, kBlockCount };

    // A fresh owner of the block, as the location's set-up makes it; persist then reads or
    // writes its block.
    std::function<void(PersistState&)> Make(Block block, int headIndex)
    {
        switch(block)
        {
        case BridgeBlock:
        {
            Bridge* bridge = new Bridge();
            return [bridge](PersistState& ps) { bridge->OnPersist(ps); };
        }
        case ChessboardBlock:
        {
            Chessboard* board = new Chessboard();
            return [board](PersistState& ps) { board->OnPersist(ps); };
        }
        case PendulumBlock:
        {
            Pendulum* pendulum = new Pendulum();
            return [pendulum](PersistState& ps) { pendulum->OnPersist(ps); };
        }
        case LaserHeadBlock:
        {
            LaserHead* head = (new Actor("cs2head"))->AddComponent<LaserHead>(headIndex);
            return [head](PersistState& ps) { head->OnPersist(ps); };
        }
        default:
            return [](PersistState& ps) { gRQ3UI.PersistSceneGadgets(ps); };
        }
    }

    // Everything the block's owner made goes.
    void Clear()
    {
        gSceneManager.Shutdown();
        gRQ3UI.ForgetActors();
        GPSOverlay::sShowing = false;
    }

    bool Load(const std::string& path, const std::function<void(PersistState&)>& persist)
    {
        PersistState ps(path.c_str(), PersistFormat::Binary, PersistMode::Load);
        persist(ps);
        return ps.GetBinaryReader() != nullptr && ps.GetBinaryReader()->OK();
    }

    void Save(const std::string& path, const std::function<void(PersistState&)>& persist)
    {
        PersistState ps(path.c_str(), PersistFormat::Binary, PersistMode::Save);
        persist(ps);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The travel map's roads, which the map reads as it is made.
    const std::string& assets = FuzzAssetsFolder([](const std::string& folder) {
        const std::string roads = PathDataWriter()
                                      .Segment("S1", { Vector2(100, 100), Vector2(150, 120), Vector2(200, 100) })
                                      .Segment("S2", { Vector2(200, 100), Vector2(200, 200) })
                                      .Node("A", Vector2(100, 100), { { "B", "S1", "on" } })
                                      .Node("B", Vector2(200, 100), { { "A", "S1", "off" }, { "C", "S2", "on" } })
                                      .Node("C", Vector2(200, 200), { { "B", "S2", "off" } })
                                      .Text();
        WriteFuzzAsset(folder, "PATHDATA.TXT", reinterpret_cast<const uint8_t*>(roads.data()), roads.size());
    });
    if(assets.empty() || size < 2)
    {
        return 0;
    }
    const Block block = static_cast<Block>(data[0] % kBlockCount);
    const int headIndex = data[1] % 5;
    static const std::string input = FuzzWorkPath("input.sav");
    static const std::string first = FuzzWorkPath("first.sav");
    static const std::string second = FuzzWorkPath("second.sav");
    FuzzWriteFile(input, data + 2, size - 2);

    std::function<void(PersistState&)> persist = Make(block, headIndex);
    const bool loaded = Load(input, persist);
    std::remove(input.c_str());
    if(loaded)
    {
        Save(first, persist);
    }
    for(int frame = 0; frame < 3; ++frame)
    {
        gSceneManager.Update(0.25f);
    }
    Clear();
    if(loaded)
    {
        persist = Make(block, headIndex);
        if(!Load(first, persist))
        {
            __builtin_trap();
        }
        Save(second, persist);
        Clear();
        if(FuzzReadFile(first) != FuzzReadFile(second))
        {
            __builtin_trap();
        }
        std::remove(first.c_str());
        std::remove(second.c_str());
    }
    return 0;
}
