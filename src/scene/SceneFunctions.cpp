/*
 * Keeps a table of hard-coded operations for single locations and runs them by key. The first
 * Execute fills the table; each call then looks up one entry and passes it the callback. Init
 * entries find or create a location's puzzle objects and keep them in namespace-scope pointers,
 * which that location's other entries use. For the laser heads, the dots figure, the chessboard,
 * the pendulum and the bridge, the save hook also carries a guard that empties those pointers when
 * the scene goes, so entries test for null first. Delayed steps are wrapped so that they lapse
 * once another scene is current.
 */
#include "SceneFunctions.h"

#include <cstdio>
#include <memory>
#include <unordered_map>

#include <SDL.h>

#include "ActionManager.h"
#include "Actor.h"
#include "Animation.h"
#include "AnimationNodes.h"
#include "AssetManager.h"
#include "Bridge.h"
#include "Chessboard.h"
#include "DemonFight.h"
#include "GameProgress.h"
#include "LaserHead.h"
#include "GameCamera.h"
#include "InputManager.h"
#include "LocationManager.h"
#include "Pendulum.h"
#include "PersistState.h"
#include "RQ3UI.h"
#include "RQActor.h"
#include "RQObject.h"
#include "Scene.h"
#include "SceneData.h"
#include "SceneManager.h"
#include "WalkerBoundary.h"
#include "SoundtrackPlayer.h"
#include "StringUtil.h"
#include "Timeblock.h"
#include "Vector3.h"
#include "VertexAnimation.h"

namespace
{
using SceneFunction = std::function<void(const std::function<void()>&)>;
std::unordered_map<std::string, SceneFunction, StringUtil::CaseInsensitiveHash, StringUtil::CaseInsensitiveCompare> sSceneFunctions;

// Non-owning: the actors belong to the scene manager and go with their scene.
Bridge* bridge = nullptr;
Pendulum* pendulum = nullptr;
Chessboard* chessboard = nullptr;
LaserHead* cs2LaserHeads[5] = {};
Actor* angelDots[4] = {};
// Indexed by what GetAngelLineIndex returns: 0 to 3 are the sides of the loop through dots
// 0-1-2-3-0, 4 and 5 the two lines across it.
Actor* angelEdges[6] = {};
// -1 means that no dot is waiting for a partner, so the next dot lights up without an edge.
int32_t lastDotIndex = -1;
bool saidInitialDialogue = false;

void CallBack(const std::function<void()>& callback)
{
    // Calling an empty std::function throws, and CHU_Erase does get a null callback from AddDot,
    // so entries call back through this test.
    if(callback) { callback(); }
}

Scene* CurrentScene() { return gSceneManager.GetScene(); }

bool IsTimeblock(int day, int hour)
{
    return gGameProgress.GetTimeblock() == Timeblock(day, hour);
}

// Clears a location's pointers when the scene that its init filled them from goes away:
// the guard lives in that scene's save hook, which the scene destroys as it unloads.
struct SlotGuard
{
    std::function<void()> clear;
    ~SlotGuard() { if(clear) { clear(); } }
};

void AddHook(Scene* scene, const std::function<void(PersistState&)>& hook, const std::function<void()>& clear)
{
    // std::function copies what it holds, and a guard captured by value would clear the slots as
    // soon as one copy died. The copies share a single guard instead, so clear runs once, when the
    // last copy of the hook is destroyed. The old scene therefore has to be gone before the same
    // location's init fills the slots again.
    auto guard = std::make_shared<SlotGuard>();
    guard->clear = clear;
    scene->AddPersistCallback([hook, guard](PersistState& ps) { hook(ps); });
}

// LBY: the glass and the bottle stand in their end poses after the bar scene.
void LBY_Init(const std::function<void()>& callback)
{
    if(IsTimeblock(2, 17) && gGameProgress.GetGameVariable("LSRState") > 2)
    {
        Animation* animation = gAssetManager.LoadAnimation("KAZLBYSTANDWBRB.ANM", AssetScope::Scene);
        if(animation != nullptr)
        {
            for(const char* model : { "bglass", "bourbon" })
            {
                VertexAnimNode* node = animation->GetFirstVertexAnimationForModel(model);
                if(node != nullptr && node->vertexAnimation != nullptr)
                {
                    // Frames count from 0, so the end pose of a 30-frame animation is frame 29.
                    node->Sample(node->vertexAnimation->GetFrameCount() - 1);
                }
            }
        }
    }
    CallBack(callback);
}

void MS3_Init(const std::function<void()>& callback)
{
    gGameProgress.mGameFlags.Clear("TE6Topics");
    CallBack(callback);
}

void CD1_Init(const std::function<void()>& callback)
{
    Scene* scene = CurrentScene();
    if(scene != nullptr && IsTimeblock(1, 16))
    {
        RQActor* tomas = scene->GetActorByNoun("Tomas");
        if(tomas != nullptr)
        {
            tomas->SetPosition(Vector3(1272.0f, 723.0f, -616.0f));
        }
    }
    CallBack(callback);
}

void CSE_Init(const std::function<void()>& callback)
{
    Scene* scene = CurrentScene();
    SceneData* data = scene != nullptr ? scene->GetSceneData() : nullptr;
    if(data != nullptr && data->GetWalkerBoundary() != nullptr && (IsTimeblock(2, 14) || IsTimeblock(3, 15)))
    {
        data->GetWalkerBoundary()->SetRegionBlocked(6, 6, true);
    }
    CallBack(callback);
}

void CS2_OnPersist(PersistState& ps)
{
    for(LaserHead* head : cs2LaserHeads)
    {
        if(head != nullptr) { head->OnPersist(ps); }
    }
}

void CS2_Init(const std::function<void()>& callback)
{
    Scene* scene = CurrentScene();
    if(scene != nullptr)
    {
        for(int n = 1; n <= 5; ++n)
        {
            // Model names count from 1 and slots from 0, so "cs2head03" goes to slot 2. A missing
            // model leaves null in its own slot and doesn't shift the other heads, which the turn
            // entries address by index.
            RQObject* head = scene->GetSceneObjectByModelName("cs2head0" + std::to_string(n));
            cs2LaserHeads[n - 1] = head != nullptr ? head->AddComponent<LaserHead>(n - 1) : nullptr;
        }
        AddHook(scene, CS2_OnPersist, []() {
            for(LaserHead*& head : cs2LaserHeads) { head = nullptr; }
        });
    }
    CallBack(callback);
}

void CS2_ToggleLasers(const std::function<void()>& callback)
{
    for(LaserHead* head : cs2LaserHeads)
    {
        // Each head flips its own state, so heads that differ before the call still differ after
        // it.
        if(head != nullptr) { head->SetLaserEnabled(!head->IsLaserEnabled()); }
    }
    Scene* scene = CurrentScene();
    if(scene != nullptr && scene->GetSoundtrackPlayer() != nullptr)
    {
        scene->GetSoundtrackPlayer()->Stop("NocturneSlow", false);
    }
    CallBack(callback);
}

void TurnHead(int index, int step, const std::function<void()>& callback)
{
    LaserHead* head = cs2LaserHeads[index];
    if(head == nullptr)
    {
        // Without a head there is no turn to wait for, so the callback runs at once; otherwise
        // Turn receives it. The index isn't checked here: Register passes only 0 to 4.
        CallBack(callback);
        return;
    }
    head->Turn(step, callback);
}

void CHU_Erase(const std::function<void()>& callback)
{
    // Forgetting the last dot matters as much as hiding the figure: otherwise the next dot would
    // light an edge from a dot that is no longer shown.
    lastDotIndex = -1;
    for(Actor* dot : angelDots) { if(dot != nullptr) { dot->SetActive(false); } }
    for(Actor* edge : angelEdges) { if(edge != nullptr) { edge->SetActive(false); } }
    gGameProgress.SetNounVerbCount("Four_Angels", "ERASE", 0);
    CallBack(callback);
}

bool EdgeActive(int index)
{
    return angelEdges[index] != nullptr && angelEdges[index]->IsActive();
}

void CHU_OnPersist(PersistState& ps)
{
    // The range test below runs after the transfer, so it also covers a value that has just been
    // loaded. On saving it changes nothing, because AddDot only stores 0 to 3 and CHU_Erase stores
    // -1.
    ps.Xfer("lastDotIndex", lastDotIndex);
    ps.Xfer("saidInitialDialogue", saidInitialDialogue);
    // A dot index off the figure would index past the line table.
    if(lastDotIndex < -1 || lastDotIndex > 3)
    {
        lastDotIndex = -1;
    }
}

void CHU_Init(const std::function<void()>& callback)
{
    Scene* scene = CurrentScene();
    if(scene != nullptr)
    {
        for(int i = 0; i < 4; ++i)
        {
            angelDots[i] = scene->GetSceneObjectByModelName("chu_laserdot0" + std::to_string(i + 1));
        }
        for(int i = 0; i < 6; ++i)
        {
            angelEdges[i] = scene->GetSceneObjectByModelName("chu_laser0" + std::to_string(i + 1));
        }
        // The opening line may play once more on a new visit, unless the save hook then restores
        // the flag.
        saidInitialDialogue = false;
        AddHook(scene, CHU_OnPersist, []() {
            for(Actor*& dot : angelDots) { dot = nullptr; }
            for(Actor*& edge : angelEdges) { edge = nullptr; }
        });
    }
    CallBack(callback);
}

void AddDot(int index)
{
    if(index < 0 || index > 3)
    {
        return;
    }
    if(angelDots[index] != nullptr)
    {
        angelDots[index]->SetActive(true);
    }
    // The first dot after an erase has no partner, and the same dot touched twice joins nothing;
    // both cases only light the dot.
    if(lastDotIndex != -1 && lastDotIndex != index)
    {
        const int line = SceneFunctions::GetAngelLineIndex(lastDotIndex, index);
        if(line >= 0 && angelEdges[line] != nullptr)
        {
            angelEdges[line]->SetActive(true);
        }
    }
    lastDotIndex = index;
    // The count is 1 while there is something to erase; CHU_Erase sets it back to 0.
    gGameProgress.SetNounVerbCount("Four_Angels", "ERASE", 1);

    Scene* scene = CurrentScene();
    const std::string ego = scene != nullptr ? Scene::GetEgoName() : std::string();
    if(!saidInitialDialogue)
    {
        if(StringUtil::EqualsIgnoreCase(ego, "Nadia"))
        {
            // Another action may still be playing, and the action manager refuses a new one
            // meanwhile, so the line waits its turn. The scene can change during that wait, hence
            // the wrapper. The flag below is set at once and for either ego, so a second dot can't
            // queue the line again.
            gActionManager.WaitForActionsToComplete(SceneFunctions::WhileSceneCurrent([]() {
                gActionManager.ExecuteDialogueAction("18P1F0M021", 1, nullptr);
            }));
        }
        saidInitialDialogue = true;
    }

    // The figure counts as traced when the four sides are lit and neither crossing line is. Dots
    // 0, 1, 2, 3, 0 light edges 1, 2, 3 and 0 and pass; a crossing line lit on the way blocks the
    // match until an erase.
    if(EdgeActive(0) && EdgeActive(1) && EdgeActive(2) && EdgeActive(3) && !EdgeActive(4) && !EdgeActive(5))
    {
        gGameProgress.SetNounVerbCount("Four_Angels", "Trace", 1);
        const char* dialogue = StringUtil::EqualsIgnoreCase(ego, "Rowan") ? "18L9M0MZ81" : "18P9M0MCE1";
        gActionManager.WaitForActionsToComplete(SceneFunctions::WhileSceneCurrent([dialogue]() {
            // Three steps follow each other: the dialogue, a two-second wait, then the erase. Each
            // is wrapped, so leaving the scene between them drops the rest. The captured pointer
            // refers to a string literal and stays valid however late the step runs.
            gActionManager.ExecuteDialogueAction(dialogue, 1, SceneFunctions::WhileSceneCurrent([](const Action*) {
                SceneFunctions::WaitAction(2.0f, [] { CHU_Erase(nullptr); });
            }));
        }));
    }
}

// The dot index is a template argument, so each instance is a plain function with the signature
// the table stores. Keys count from 1: "chu-angel1" is index 0.
template<int Index>
void CHU_Angel(const std::function<void()>& callback)
{
    AddDot(Index);
    CallBack(callback);
}

void GPS_On(const std::function<void()>& callback)
{
    gRQ3UI.ShowGPSOverlay();
    CallBack(callback);
}

void GPS_Off(const std::function<void()>& callback)
{
    gRQ3UI.HideGPSOverlay();
    CallBack(callback);
}

// Makes a location's puzzle actor and its save hook; the slot empties when the scene goes.
template<typename T>
void CreatePuzzle(T*& slot, const std::function<void()>& callback)
{
    Scene* scene = CurrentScene();
    if(scene != nullptr)
    {
        slot = new T();
        // The slot is captured by reference, so both lambdas see its current value when they run.
        // That requires a slot that outlives the scene, as the namespace-scope pointers do; a
        // local variable would dangle.
        AddHook(scene, [&slot](PersistState& ps) { if(slot != nullptr) { slot->OnPersist(ps); } },
                [&slot]() { slot = nullptr; });
    }
    CallBack(callback);
}

void TE1_Init(const std::function<void()>& callback) { CreatePuzzle(chessboard, callback); }

void WithChessboard(void (Chessboard::*step)(), const std::function<void()>& callback)
{
    // A step without a board does nothing but still calls back, so a waiting script goes on.
    if(chessboard != nullptr) { (chessboard->*step)(); }
    CallBack(callback);
}

void TE3_Init(const std::function<void()>& callback) { CreatePuzzle(pendulum, callback); }

void TE5_Init(const std::function<void()>& callback) { CreatePuzzle(bridge, callback); }

void TE6_Init(const std::function<void()>& callback)
{
    if(CurrentScene() != nullptr)
    {
        // No other entry here uses the fight, so its pointer isn't kept in a slot.
        new DemonFight();
    }
    CallBack(callback);
}

void Register()
{
    // The key is copied into the map's string, so the c_str() of a temporary only has to last for
    // the call. emplace keeps the first entry when a key comes twice.
    auto add = [](const char* key, SceneFunction function) { sSceneFunctions.emplace(key, std::move(function)); };
    add("lby-init", LBY_Init);
    add("ms3-init", MS3_Init);
    add("cd1-init", CD1_Init);
    add("cse-init", CSE_Init);
    add("cs2-init", CS2_Init);
    add("cs2-togglelasers", CS2_ToggleLasers);
    for(int i = 0; i < 5; ++i)
    {
        // The loop index is captured by value, since the entry runs long after the loop has ended.
        // "cs2-turnl1" turns head 0 by +1, "cs2-turnr1" the same head by -1.
        add(("cs2-turnl" + std::to_string(i + 1)).c_str(), [i](const std::function<void()>& cb) { TurnHead(i, 1, cb); });
        add(("cs2-turnr" + std::to_string(i + 1)).c_str(), [i](const std::function<void()>& cb) { TurnHead(i, -1, cb); });
    }
    add("chu-init", CHU_Init);
    add("chu-angel1", CHU_Angel<0>);
    add("chu-angel2", CHU_Angel<1>);
    add("chu-angel3", CHU_Angel<2>);
    add("chu-angel4", CHU_Angel<3>);
    add("chu-erase", CHU_Erase);
    for(const char* location : { "ler", "mcf", "bec" })
    {
        add((std::string(location) + "-on").c_str(), GPS_On);
        add((std::string(location) + "-off").c_str(), GPS_Off);
    }
    add("te1-init", TE1_Init);
    add("te1-cleartiles", [](const std::function<void()>& cb) {
        if(chessboard != nullptr) { chessboard->Reset(false); }
        CallBack(cb);
    });
    add("te1-reset", [](const std::function<void()>& cb) {
        if(chessboard != nullptr) { chessboard->Reset(true); }
        CallBack(cb);
    });
    add("te1-landed", [](const std::function<void()>& cb) { WithChessboard(&Chessboard::Landed, cb); });
    add("te1-takeoff", [](const std::function<void()>& cb) { WithChessboard(&Chessboard::Takeoff, cb); });
    add("te1-hidecurrenttile", [](const std::function<void()>& cb) { WithChessboard(&Chessboard::HideCurrentTile, cb); });
    // CallBack itself serves as the entry: it has the right signature and does nothing except call
    // back.
    add("te1-fell", CallBack);
    add("te1-centerme", [](const std::function<void()>& cb) { WithChessboard(&Chessboard::CenterEgo, cb); });
    add("te1-badland", [](const std::function<void()>& cb) { WithChessboard(&Chessboard::BadLand, cb); });
    add("te3-init", TE3_Init);
    add("te5-init", TE5_Init);
    add("te6-init", TE6_Init);
}
}

void SceneFunctions::Execute(const std::string& name, const std::function<void()>& callback)
{
    Execute(gLocationManager.GetLocation(), name, callback);
}

void SceneFunctions::Execute(const std::string& location, const std::string& name, const std::function<void()>& callback)
{
    static bool initialized = false;
    if(!initialized)
    {
        Register();
        initialized = true;
    }
    auto it = sSceneFunctions.find(location + "-" + name);
    if(it == sSceneFunctions.end())
    {
        CallBack(callback);
        return;
    }
    it->second(callback);
}

int SceneFunctions::GetAngelLineIndex(int dotA, int dotB)
{
    static const int kLines[4][4] = {
        { -1, 1, 4, 0 },
        { 1, -1, 2, 5 },
        { 4, 2, -1, 3 },
        { 0, 5, 3, -1 },
    };
    if(dotA < 0 || dotA > 3 || dotB < 0 || dotB > 3)
    {
        return -1;
    }
    return kLines[dotA][dotB];
}

void SceneFunctions::CallSheep(const std::string& script, const std::string& function, const std::function<void()>& callback)
{
    gActionManager.ExecuteSheepAction(script, function, [callback](const Action*) { CallBack(callback); });
}

GameCamera* SceneFunctions::EnableSceneInteract()
{
    Scene* scene = CurrentScene();
    GameCamera* camera = scene != nullptr ? scene->GetCamera() : nullptr;
    if(camera != nullptr)
    {
        camera->SetSceneInteractEnabled(true);
    }
    return camera;
}

bool SceneFunctions::IsLeftButtonReleased()
{
    return gInputManager.IsMouseButtonTrailingEdge(SDL_BUTTON_LMASK);
}

void SceneFunctions::WaitAction(float seconds, const std::function<void()>& callback)
{
    // Only a number goes into the text, so no data can change the script.
    char text[64];
    // %g drops trailing zeros, so 2.0f becomes "wait SetTimerSeconds(2)".
    std::snprintf(text, sizeof(text), "wait SetTimerSeconds(%g)", static_cast<double>(seconds));
    gActionManager.ExecuteSheepAction(text, WhileSceneCurrent([callback](const Action*) { CallBack(callback); }));
}

std::function<void(const Action*)> SceneFunctions::WhileSceneCurrent(const std::function<void(const Action*)>& step)
{
    // The captured scene is only compared, never dereferenced, so the wrapper may outlive it. When
    // no scene is current at wrapping time, the step never runs. A dropped step gives no notice,
    // so don't put work in it that has to happen after a scene change.
    Scene* scene = CurrentScene();
    return [scene, step](const Action* action) {
        if(scene != nullptr && CurrentScene() == scene && step)
        {
            step(action);
        }
    };
}

std::function<void()> SceneFunctions::WhileSceneCurrent(const std::function<void()>& step)
{
    Scene* scene = CurrentScene();
    return [scene, step]() {
        if(scene != nullptr && CurrentScene() == scene && step)
        {
            step();
        }
    };
}
