#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Actor.h"
#include "Color32.h"
#include "StringUtil.h"
#include "Vector2.h"

class DrivingScreenBlip;
class PersistState;
class Texture;
class UIButton;
class UICanvas;
class UIImage;

// The travel map: the region's picture with a button per place the player can ride to, and
// coloured blips of characters moving along the roads. Showing it enters the location "MAP";
// a button press travels to its place. Scripts can open it in a follow mode, in which the
// player's blip trails another character's blip along a fixed route before the buttons work.
class DrivingScreen : public Actor
{
public:
    enum FollowMode : int32_t
    {
        None = 0,
        FollowSorrel = 1,
        FollowPenrod = 2,
        CircuitIlsa = 3,
        CircuitTwoMen = 4,
        FollowIlsa = 5
    };

    // The road graph: named nodes at map pixels (x right, y down from the picture's top-left
    // corner), segments that are polylines of map pixels, and links from node to node along a
    // segment. Built once; connections point into the lists, which never change afterwards.
    struct PathData
    {
        struct Node;
        struct Segment
        {
            std::string name;
            std::vector<Vector2> points;
        };
        struct Connection
        {
            const Node* node = nullptr;
            const Segment* segment = nullptr;
            // Walk the segment's points first to last.
            bool forward = true;
        };
        struct Node
        {
            std::string name;
            Vector2 position;
            std::vector<Connection> connections;
        };

        PathData() = default;
        PathData(const PathData&) = delete;
        PathData& operator=(const PathData&) = delete;
        PathData(PathData&&) = default;
        PathData& operator=(PathData&&) = default;

        std::vector<Segment> segments;
        std::vector<Node> nodes;

        // The first node of that name (any letter case); null when none.
        const Node* FindNode(const std::string& name) const;
        // Index of the node in nodes, -1 when it is not one of them.
        int IndexOf(const Node* node) const;

        // Reads "PATHDATA.TXT" text. Lines with too few words, points and locations before
        // their segment or node, and links blocks beyond the last node are ignored.
        static void Parse(const unsigned char* text, unsigned int length, PathData& out);
    };

    struct LocationButton
    {
        Texture* upTexture = nullptr;
        Texture* litTexture = nullptr;
        UIButton* button = nullptr;
        // Without its pictures the button cannot be placed: it is never pressable.
        bool inert = false;
    };

    DrivingScreen();
    ~DrivingScreen() override;

    // Remembers where the player is and enters the location "MAP"; the map shows once that
    // change is done.
    void Show(FollowMode mode);
    // What Show does once the location "MAP" is entered (nothing while the time block changes).
    void OnMapEntered(FollowMode mode);
    void Hide();
    // Back to the last location without travelling.
    void Cancel();
    void ExitToLocation(const std::string& location);
    void OnLocationButtonPressed(const std::string& location);
    void FlashLocation(const std::string& buttonName);
    void RefreshUIScaling();
    // Inert buttons stay unpressable.
    void SetLocationButtonsInteractive(bool interactive);
    // The end of every follow ride: the buttons work and the player's blip blinks.
    void OnFollowDone();

    void PlaceBlips(FollowMode mode);
    DrivingScreenBlip* CreateBlip();
    void LoadPaths();
    void AddLocation(const std::string& location, const std::string& buttonName, const Vector2& position);

    FollowMode GetFollowMode() const { return mFollowMode; }
    const std::string& GetPreviousLocation() const { return mPreviousLocation; }
    const PathData& GetPathData() const { return mPathData; }
    const std::vector<DrivingScreenBlip*>& GetBlips() const { return mBlips; }
    // Null when no button has that name (any letter case).
    const LocationButton* GetLocationButton(const std::string& name) const;
    const std::vector<LocationButton*>& GetFlashingButtons() const { return mFlashingButtons; }
    bool IsFlashLit() const { return mFlashLit; }
    UIImage* GetMapImage() const { return mMapImage; }

    // Whether the map shows and, then, its follow ride with every blip, so that a game saved on
    // the map comes back to the same ride.
    void OnPersist(PersistState& ps);
    // The same for the facade's map, with the scene's save data: a map never made is not shown.
    static void OnPersistWithScene(PersistState& ps);

    static constexpr int kLeadBlipIndex = 0;
    static constexpr int kSecondBlipIndex = 1;
    static constexpr int kEgoBlipIndex = 2;

protected:
    void OnUpdate(float deltaTime) override;

private:
    // Enables the buttons whose place the story has opened.
    void RefreshButtonsEnabled();
    void SetButtonEnabled(const std::string& name, bool enabled);
    // The callback that ends the follow ride of the mode.
    void OnFollowRouteEnd(FollowMode mode);
    void SetLeadPathDoneCallback(FollowMode mode);

    UICanvas* mCanvas = nullptr;
    UIImage* mMapImage = nullptr;
    Actor* mMapActor = nullptr;
    Texture* mBaseTexture = nullptr;
    std::unordered_map<std::string, LocationButton, StringUtil::CaseInsensitiveHash, StringUtil::CaseInsensitiveCompare> mLocationButtons;
    Texture* mBlipTexture = nullptr;
    PathData mPathData;
    std::vector<DrivingScreenBlip*> mBlips;
    FollowMode mFollowMode = None;
    std::string mPreviousLocation;
    std::vector<LocationButton*> mFlashingButtons;
    float mFlashTimer = 0.0f;
    int32_t mFlashCount = 0;
    bool mFlashLit = false;

    Color32 mEgoBlipColor = Color32::Green;
    Color32 mSorrelBlipColor = Color32(198, 182, 255);
    Color32 mPenrodBlipColor = Color32(247, 150, 57);
    Color32 mIlsaBlipColor = Color32(33, 56, 140);
    Color32 mTwoMenBlipColor = Color32(24, 146, 49);
    int32_t mLeadBlipIndex = kLeadBlipIndex;
    int32_t mSecondBlipIndex = kSecondBlipIndex;
    int32_t mEgoBlipIndex = kEgoBlipIndex;
};
