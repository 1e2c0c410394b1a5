/*
 * Runs the travel map, from placing its buttons and coloured dots to riding along the roads and
 * leaving for the chosen place. The constructor builds the map picture, then the buttons on it,
 * the road graph and the dots, and leaves the screen inactive. Show changes the location to MAP
 * and its callback, OnMapEntered, sets which buttons are enabled before it places the dots,
 * because PlaceBlips reads those buttons. A follow mode locks the buttons until the leading dot
 * ends its route and OnFollowRouteEnd unlocks them. Leaving goes through a location change whose
 * callback is Hide, which resets the visit's state.
 */
#include "DrivingScreen.h"

#include <cmath>
#include <cstdio>

#include "ActionManager.h"
#include "AssetManager.h"
#include "AudioManager.h"
#include "Config.h"
#include "DrivingScreenBlip.h"
#include "GameProgress.h"
#include "IniParser.h"
#include "LocationManager.h"
#include "PersistState.h"
#include "Preferences.h"
#include "RQ3UI.h"
#include "RectTransform.h"
#include "SaveManager.h"
#include "SoundtrackPlayer.h"
#include "StringTokenizer.h"
#include "TextAsset.h"
#include "Texture.h"
#include "Timeblock.h"
#include "UIButton.h"
#include "UICanvas.h"
#include "UIImage.h"
#include "UIUtil.h"
#include "Window.h"

namespace
{
    // One button of the map. Its name and its location are separate codes: ARM, for instance,
    // leads to VGR. SetButtonEnabled, FlashLocation and GetLocationButton take the name, while
    // OnLocationButtonPressed gets the location.
    struct ButtonRow
    {
        // Key in mLocationButtons, and the stem of the picture and tooltip names: ARM gives
        // DM_ARM_UL.BMP, DM_ARM.BMP and dm_ARM.
        const char* name;
        // Compared with exact case in OnLocationButtonPressed, so it must be spelled as it is
        // there and in kBikeLocations.
        const char* location;
        // Top left corner in pixels of the map picture. The y values are negative, and AddLocation
        // uses their size as the distance down from the top edge.
        Vector2 position;
    };

    // Creation order is drawing order.
    const ButtonRow kButtons[] = {
        { "ARM", "VGR", Vector2(458, -225) },
        { "BEC", "BEC", Vector2(94, -400) },
        { "BMB", "PL3", Vector2(499, -137) },
        { "CSD", "PL2", Vector2(396, -187) },
        { "CSE", "PL6", Vector2(520, -4) },
        { "LER", "PL4", Vector2(387, -258) },
        { "LHE", "LHE", Vector2(454, -65) },
        { "LHM", "PL1", Vector2(442, -155) },
        { "MCB", "MCB", Vector2(555, -72) },
        { "PLO", "PLO", Vector2(447, -91) },
        { "POU", "POU", Vector2(578, -22) },
        { "RL1", "RL1", Vector2(487, -174) },
        { "RLC", "MOP", Vector2(193, -119) },
        { "TR1", "TR1", Vector2(57, -131) },
        { "TRE", "TRE", Vector2(506, -89) },
        { "WOD", "PL5", Vector2(44, -218) },
    };

    // The "BikeLocation" value of each destination.
    struct BikeRow
    {
        // A location code, not a button name: the CSD button is found here as PL2.
        const char* destination;
        int value;
    };
    // TRE and CSE have no row, because OnLocationButtonPressed turns TRE into PLO before the
    // search and gives CSE its value itself.
    const BikeRow kBikeLocations[] = {
        { "PL5", 0 }, { "PL4", 1 }, { "VGR", 2 }, { "PL2", 3 }, { "PL1", 4 }, { "PL3", 5 }, { "BEC", 6 }, { "MCB", 7 },
        { "POU", 8 }, { "PL6", 9 }, { "MOP", 10 }, { "LHE", 11 }, { "PLO", 12 }, { "RL1", 13 }, { "TR1", 14 },
    };

    bool KeywordIs(const std::string& word, const char* keyword)
    {
        return StringUtil::EqualsIgnoreCase(word, keyword);
    }

    // Borrows the INI value parser, so points in the path data follow the same number format as
    // vectors in other INI text.
    Vector2 ReadVector2(const std::string& text)
    {
        IniKeyValue value;
        value.value = text;
        return value.GetValueAsVector2();
    }

    // The route of each follow mode, and the routes that depend on where the player came from.
    std::vector<std::string> FollowRoute(DrivingScreen::FollowMode mode, const std::string& previousLocation)
    {
        // Entries are node names of the path data, handed to AddPathNode in order. PlaceBlips then
        // skips the leading dot ahead to the player's previous location, so the first entry is not
        // necessarily where the ride starts.
        switch(mode)
        {
        case DrivingScreen::FollowSorrel:
            return { "VGR", "PL4", "BEC", "PL5", "TR1", "IN1", "LHE", "PLO", "PL3", "RL1", "IN4", "IN3", "PL2" };
        case DrivingScreen::FollowPenrod:
            return { "PLO", "PL3", "RL1", "IN4", "VGR", "PL4" };
        case DrivingScreen::CircuitIlsa:
            // Both of these circuits close on their first node: PLO round to PLO for a player who
            // came from PLO, otherwise PL4 round to PL4.
            if(StringUtil::EqualsIgnoreCase(previousLocation, "PLO"))
            {
                return { "PLO", "PL3", "RL1", "IN4", "VGR", "PL4", "BEC", "PL5", "TR1", "IN1", "LHE", "PLO" };
            }
            return { "PL4", "BEC", "PL5", "TR1", "IN1", "LHE", "PLO", "PL3", "RL1", "IN4", "VGR", "PL4" };
        case DrivingScreen::CircuitTwoMen:
            if(StringUtil::EqualsIgnoreCase(previousLocation, "PLO") || StringUtil::EqualsIgnoreCase(previousLocation, "LER"))
            {
                return { "LHE", "IN1", "TR1", "PL5", "BEC", "PL4", "VGR", "IN4", "RL1", "PL3", "PLO", "LHE" };
            }
            return { "MOP", "IN2", "IN1", "TR1", "PL5", "BEC", "PL4", "VGR", "IN4", "RL1", "PL3", "PLO", "LHE" };
        case DrivingScreen::FollowIlsa:
            return { "TR1", "IN1", "LHE", "PLO", "PL3", "RL1", "IN4", "VGR", "PL4", "BEC", "PL5" };
        // None has no route, so a caller gets an empty list and adds no nodes.
        default:
            return {};
        }
    }

    // Guards the cast of a loaded number to FollowMode. The range test holds only while
    // FollowSorrel has the lowest and FollowIlsa the highest value of the follow modes, with no
    // gaps between them.
    bool IsFollowMode(int32_t mode)
    {
        return mode >= DrivingScreen::FollowSorrel && mode <= DrivingScreen::FollowIlsa;
    }
}

// Scans in file order and ignores case, so of two nodes with the same name the first is found. The
// result points into nodes and lasts only until that vector changes; an unknown name gives null.
const DrivingScreen::PathData::Node* DrivingScreen::PathData::FindNode(const std::string& name) const
{
    for(const Node& node : nodes)
    {
        if(StringUtil::EqualsIgnoreCase(node.name, name))
        {
            return &node;
        }
    }
    return nullptr;
}

// Turns a node pointer into its position in nodes, so a pointer to the fourth element gives 3.
// Null, an empty list or a pointer outside the array gives -1.
int DrivingScreen::PathData::IndexOf(const Node* node) const
{
    if(node == nullptr || nodes.empty() || node < nodes.data() || node >= nodes.data() + nodes.size())
    {
        return -1;
    }
    return static_cast<int>(node - nodes.data());
}

// Fills out from the text in two passes. The links keep raw pointers into out.nodes and
// out.segments, so adding to either vector afterwards, or copying the result and dropping the
// source, would leave them dangling.
void DrivingScreen::PathData::Parse(const unsigned char* text, unsigned int length, PathData& out)
{
    // Cleared before the check for empty input, so that failed or empty text leaves an empty graph
    // instead of the previous one.
    out.segments.clear();
    out.nodes.clear();
    if(text == nullptr || length == 0)
    {
        return;
    }

    // First pass: every node and segment, so that the lists are complete before the links
    // point into them.
    {
        IniParser parser(text, length);
        while(parser.ReadLine())
        {
            const std::vector<std::string> words = StringUtil::Split(parser.mCurrentLine, ' ', true);
            // The keywords of this pass need a value as second word. Shorter lines, such as the
            // bare block markers, are left to the second pass.
            if(words.size() < 2)
            {
                continue;
            }
            if(KeywordIs(words[0], "NodeBegin"))
            {
                out.nodes.push_back(Node { words[1], Vector2(), {} });
            }
            else if(KeywordIs(words[0], "Location"))
            {
                // A position applies to the node begun last. One that comes before any node is
                // dropped, since back() on an empty vector is undefined.
                if(!out.nodes.empty())
                {
                    out.nodes.back().position = ReadVector2(words[1]);
                }
            }
            else if(KeywordIs(words[0], "SegmentBegin"))
            {
                out.segments.push_back(Segment { words[1], {} });
            }
            else if(KeywordIs(words[0], "Point"))
            {
                // Points join the segment begun last, in file order, and are ignored before the
                // first segment.
                if(!out.segments.empty())
                {
                    out.segments.back().points.push_back(ReadVector2(words[1]));
                }
            }
        }
    }

    // Second pass: the n-th links block belongs to the n-th node.
    IniParser parser(text, length);
    bool inBlock = false;
    // Counts closed link blocks, not names. A node without links therefore still needs an empty
    // block: if the second of three nodes had none, the third node's links would go to the second.
    size_t blockNode = 0;
    while(parser.ReadLine())
    {
        const std::vector<std::string> words = StringUtil::Split(parser.mCurrentLine, ' ', true);
        if(words.empty())
        {
            continue;
        }
        if(KeywordIs(words[0], "LinksBegin"))
        {
            inBlock = true;
            continue;
        }
        if(KeywordIs(words[0], "LinksEnd"))
        {
            // A stray end outside a block closes nothing and counts for no node.
            if(inBlock)
            {
                inBlock = false;
                ++blockNode;
            }
            continue;
        }
        // A link line holds a node name, a segment name and a direction word. Lines outside a
        // block, lines with fewer words and blocks beyond the last node are ignored.
        if(!inBlock || words.size() < 3 || blockNode >= out.nodes.size())
        {
            continue;
        }
        Connection connection;
        for(const Node& node : out.nodes)
        {
            // Link names must match exactly, case included, unlike in FindNode. When nothing
            // matches, the connection is still added, with its node or segment as Connection
            // initialises it.
            if(node.name == words[0])
            {
                connection.node = &node;
                break;
            }
        }
        for(const Segment& segment : out.segments)
        {
            if(segment.name == words[1])
            {
                connection.segment = &segment;
                break;
            }
        }
        // Any word other than on, yes or true, in whatever case, makes the link run backward.
        connection.forward = StringUtil::EqualsIgnoreCase(words[2], "on") || StringUtil::EqualsIgnoreCase(words[2], "yes") ||
                             StringUtil::EqualsIgnoreCase(words[2], "true");
        out.nodes[blockNode].connections.push_back(connection);
    }
}

// The map actor has to exist before AddLocation and CreateBlip, which parent their widgets to it,
// and the base texture before AddLocation, which divides by its size.
DrivingScreen::DrivingScreen() : Actor("DrivingScreen", TransformType::RectTransform)
{
    mCanvas = UI::AddCanvas(this, 5, Color32::Black);
    mBaseTexture = gAssetManager.LoadTexture("DM_BASE.BMP", AssetScope::Global);
    if(mBaseTexture == nullptr)
    {
        std::printf("Travel map picture DM_BASE.BMP is missing: its location buttons cannot be placed.\n");
    }

    mMapImage = UI::CreateWidgetActor<UIImage>("Map", this);
    mMapActor = mMapImage->GetOwner();
    mMapImage->SetTexture(mBaseTexture, true);

    for(const ButtonRow& row : kButtons)
    {
        AddLocation(row.location, row.name, row.position);
    }
    // Read before the blips are made, since each of them is constructed from mPathData.
    LoadPaths();
    // One blip each for the player, the leader and a second traveller. The index members used in
    // PlaceBlips must stay below this count.
    for(int i = 0; i < 3; ++i)
    {
        mBlips.push_back(CreateBlip());
    }
    SetActive(false);
}

DrivingScreen::~DrivingScreen()
{
    gRQ3UI.NotifyActorDestruct(this);
    // The dot texture is made with new in CreateBlip and belongs to the screen; it is still null
    // if no blip was made, which delete accepts. The other textures come from the asset manager
    // and are not deleted here.
    delete mBlipTexture;
}

// Places a button by anchors, as fractions of the map picture, so that it keeps its place and
// proportions when RefreshUIScaling resizes the map. A button whose size or map size is unknown is
// registered all the same, marked inert.
void DrivingScreen::AddLocation(const std::string& location, const std::string& buttonName, const Vector2& position)
{
    UIButton* button = UI::CreateWidgetActor<UIButton>(buttonName, mMapActor);
    RectTransform* rect = button->GetRectTransform();
    rect->SetPixelPerfect(false);

    LocationButton entry;
    entry.upTexture = gAssetManager.LoadTexture("DM_" + buttonName + "_UL.BMP", AssetScope::Global);
    entry.litTexture = gAssetManager.LoadTexture("DM_" + buttonName + ".BMP", AssetScope::Global);
    entry.button = button;
    button->SetUpTexture(entry.upTexture, Color32::White);
    button->SetDownTexture(entry.litTexture, Color32::White);
    button->SetHoverTexture(entry.litTexture, Color32::White);

    const float mapWidth = mBaseTexture != nullptr ? static_cast<float>(mBaseTexture->GetWidth()) : 0.0f;
    const float mapHeight = mBaseTexture != nullptr ? static_cast<float>(mBaseTexture->GetHeight()) : 0.0f;
    // The map sizes are divisors below, so zero must not get past this test.
    if(entry.upTexture == nullptr || mapWidth <= 0.0f || mapHeight <= 0.0f)
    {
        // Without both sizes the button has no place on the map: it stays, unpressable.
        entry.inert = true;
        button->SetCanInteract(false);
        button->SetEnabled(false);
        // Without the map picture its one message says it all.
        if(entry.upTexture == nullptr && mBaseTexture != nullptr)
        {
            std::printf("Travel map button %s has no picture DM_%s_UL.BMP: it cannot be pressed.\n", buttonName.c_str(), buttonName.c_str());
        }
    }
    else
    {
        const float x = position.x;
        const float y = std::fabs(position.y);
        const float w = static_cast<float>(entry.upTexture->GetWidth());
        const float h = static_cast<float>(entry.upTexture->GetHeight());
        // Anchors count upward from the bottom while the table counts down from the top, hence the
        // flip. On a 640 by 480 map, a 20 by 10 picture at (94, -400) spans x from 94/640 to
        // 114/640 and y from 70/480 to 80/480.
        rect->SetAnchorMin(Vector2(x / mapWidth, (mapHeight - y - h) / mapHeight));
        rect->SetAnchorMax(Vector2((x + w) / mapWidth, (mapHeight - y) / mapHeight));
        // With no extra size the button fills exactly the area between its anchors.
        rect->SetSizeDelta(0.0f, 0.0f);
    }

    button->SetHoverSound(gAssetManager.LoadAudio("MAPSWOOSH.WAV", AssetScope::Global));
    button->SetTooltipText("dm_" + buttonName);
    // The location is captured by value, because the callback runs long after this call has
    // returned.
    button->SetPressCallback([this, location](UIButton*) { OnLocationButtonPressed(location); });
    // Inert buttons are stored too: OnPersist looks up every table row and uses its button without
    // a null check.
    mLocationButtons[buttonName] = entry;
}

// The text asset is loaded with manual scope and deleted here once parsed, as Parse builds its own
// lists. Without the file mPathData stays empty.
void DrivingScreen::LoadPaths()
{
    TextAsset* text = gAssetManager.LoadText("PATHDATA.TXT", AssetScope::Manual);
    if(text == nullptr)
    {
        return;
    }
    PathData::Parse(text->GetText(), text->GetTextLength(), mPathData);
    delete text;
}

DrivingScreenBlip* DrivingScreen::CreateBlip()
{
    // Made on the first call and shared by the later blips.
    if(mBlipTexture == nullptr)
    {
        mBlipTexture = new Texture(6, 6, Color32::White, static_cast<Texture::Format>(3));
        // Three pixels are cleared at each corner, which rounds the 6 by 6 square into a dot of 24
        // white pixels.
        const unsigned corners[12][2] = { { 0, 0 }, { 1, 0 }, { 0, 1 }, { 5, 0 }, { 4, 0 }, { 5, 1 },
                                          { 5, 5 }, { 4, 5 }, { 5, 4 }, { 0, 5 }, { 1, 5 }, { 0, 4 } };
        for(const auto& corner : corners)
        {
            mBlipTexture->SetPixelColor(corner[0], corner[1], Color32::Clear);
        }
    }
    DrivingScreenBlip* blip = new DrivingScreenBlip(mPathData);
    blip->GetTransform()->SetParent(mMapActor->GetTransform());
    UIImage* image = blip->AddComponent<UIImage>();
    image->SetTexture(mBlipTexture, true);
    blip->SetImage(image);
    // Hidden until the map places it.
    blip->SetActive(false);
    return blip;
}

const DrivingScreen::LocationButton* DrivingScreen::GetLocationButton(const std::string& name) const
{
    auto it = mLocationButtons.find(name);
    return it != mLocationButtons.end() ? &it->second : nullptr;
}

// Takes the button name, not the location, and ignores names it does not know. Enabling is
// separate from CanInteract: during a ride an enabled button is shown but cannot be pressed.
void DrivingScreen::SetButtonEnabled(const std::string& name, bool enabled)
{
    auto it = mLocationButtons.find(name);
    if(it != mLocationButtons.end())
    {
        // A button without its pictures is never drawn.
        it->second.button->SetEnabled(enabled && !it->second.inert);
    }
}

void DrivingScreen::Show(FollowMode mode)
{
    // When the map is shown again from the map itself, the earlier place is kept. Otherwise MAP
    // would become the player's starting point for the dots, the route choice and the return after
    // the Ilsa circuit.
    if(!StringUtil::EqualsIgnoreCase(gLocationManager.GetLocation(), "MAP"))
    {
        mPreviousLocation = gLocationManager.GetLocation();
    }
    gLocationManager.ChangeLocation("MAP", [this, mode]() { OnMapEntered(mode); });
}

// Works out the buttons that depend on progress from the timeblock, flags and counts. Names not
// set here keep their state. It reads mFollowMode, so the mode must be set before the call.
void DrivingScreen::RefreshButtonsEnabled()
{
    const Timeblock& current = gGameProgress.GetTimeblock();
    const FollowMode mode = mFollowMode;
    auto atLeast = [&current](const char* code) { return current >= Timeblock(code); };
    auto is = [&current](const char* code) { return current == Timeblock(code); };
    auto followed = [](const char* noun) { return gGameProgress.GetNounVerbCount(noun, "FOLLOW") >= 1; };

    // 202A is tested by itself next to the threshold, so the button is enabled in that block
    // whichever way it compares with the threshold.
    SetButtonEnabled("ARM", atLeast("202P") || is("202A"));
    SetButtonEnabled("CSE", atLeast("212P") || is("202A"));
    SetButtonEnabled("POU", atLeast("207A") || is("202A"));
    SetButtonEnabled("BEC", atLeast("312P"));
    SetButtonEnabled("MCB", atLeast("312P"));
    SetButtonEnabled("TRE", gGameProgress.GetFlag("MarkedTheSite"));
    SetButtonEnabled("BMB", gGameProgress.GetNounVerbCount("VIEW_OF_ORANGE_ROCK", "BINOCULARS") >= 1 || atLeast("303P"));
    // While the follow is under way its goal stays disabled, even though the FOLLOW count may
    // already be 1; OnFollowRouteEnd enables it on arrival. From 104P on, the time alone is
    // enough.
    const bool sorrel = (followed("SORREL") && mode != FollowSorrel) || atLeast("104P");
    SetButtonEnabled("CSD", sorrel);
    SetButtonEnabled("LHM", sorrel);
    SetButtonEnabled("LER", (followed("PENROD") && mode != FollowPenrod) || atLeast("104P"));
    SetButtonEnabled("WOD", (followed("ILSA") && mode != FollowIlsa) || atLeast("205P"));
}

void DrivingScreen::OnMapEntered(FollowMode mode)
{
    // The location change can start a new timeblock. In that case the map stays inactive and
    // nothing below is set up.
    if(gGameProgress.IsChangingTimeblock())
    {
        return;
    }
    // The rules read the mode of this visit.
    mFollowMode = mode;
    RefreshButtonsEnabled();
    SetActive(true);
    // Must precede PlaceBlips, which takes the scale of the dots from the map's resized rectangle.
    RefreshUIScaling();
    mFollowMode = mode;
    PlaceBlips(mode);

    SoundtrackPlayer* player = GetComponent<SoundtrackPlayer>();
    if(player == nullptr)
    {
        player = AddComponent<SoundtrackPlayer>();
    }
    const Timeblock& current = gGameProgress.GetTimeblock();
    const char* music = mode != None ? "MAPFOLLOWGEN.STK" : (current == Timeblock("202A") ? "MAP302A.STK" : "MAPROWIEGENDAY1.STK");
    player->Play(gAssetManager.LoadSoundtrack(music, AssetScope::Global), false);
    player->Play(gAssetManager.LoadSoundtrack("MAPSCOOTERAWAY.STK", AssetScope::Global), false);

    // The count is raised from 1 only inside the deferred callback, together with the line, so
    // once that has run later visits no longer match.
    if(current == Timeblock("202A") && gGameProgress.GetNounVerbCount("CAR", "FOLLOW") == 1)
    {
        gActionManager.WaitForActionsToComplete([]() {
            gActionManager.ExecuteDialogueAction("2136L3W3K1", 2, nullptr);
            gGameProgress.IncNounVerbCount("CAR", "FOLLOW");
        });
    }
}

// Ends either in a spoken line, with the map left open and BikeLocation unchanged, or in a change
// of location that hides the map.
void DrivingScreen::OnLocationButtonPressed(const std::string& location)
{
    const Timeblock& current = gGameProgress.GetTimeblock();
    // Refused before the button sound is played, whereas the LHE refusal below comes after it.
    if(location == "TR1" && (current == Timeblock("307A") || current == Timeblock("312P")))
    {
        gActionManager.ExecuteDialogueAction("21LP362PF1", 1, nullptr);
        return;
    }
    gAudioManager.PlaySFX(gAssetManager.LoadAudio("MAPBUTTON.WAV", AssetScope::Global), nullptr);
    if(location == "LHE" && (current == Timeblock("106P") || current == Timeblock("202A")))
    {
        gActionManager.ExecuteSheepAction("wait StartDialogue(\"21F4F625S1\", 1)", nullptr);
        return;
    }

    // TRE shares its destination with PLO, so it also stores PLO's bike value, 12.
    std::string destination = location == "TRE" ? "PLO" : location;
    for(const BikeRow& row : kBikeLocations)
    {
        if(destination == row.destination)
        {
            int value = row.value;
            // In these two blocks the player arrives at CSE instead of PL6, and BikeLocation gets
            // 15 instead of the table's 9.
            if(destination == "PL6" && (current == Timeblock("202P") || current == Timeblock("212P")))
            {
                destination = "CSE";
                value = 15;
            }
            gGameProgress.SetGameVariable("BikeLocation", value);
            break;
        }
    }
    // The map stays up until the change is done and Hide runs. The callback holds this, so the
    // screen must outlive the change.
    gLocationManager.ChangeLocation(destination, [this]() { Hide(); });
}

// Puts back what one visit changed: music, mode, flashing pictures and button locks. On an
// inactive map it does nothing, so repeated calls do not play the arrival sound again.
void DrivingScreen::Hide()
{
    if(!IsActive())
    {
        return;
    }
    SetActive(false);
    if(SoundtrackPlayer* player = GetComponent<SoundtrackPlayer>())
    {
        player->StopAll(false);
        player->Play(gAssetManager.LoadSoundtrack("MAPSCOOTERARRIVE.STK", AssetScope::Global), false);
    }
    mFollowMode = None;
    for(LocationButton* button : mFlashingButtons)
    {
        // A flash cut short could leave the lit picture as the normal one.
        button->button->SetUpTexture(button->upTexture, Color32::White);
    }
    mFlashingButtons.clear();
    mFlashTimer = 0.0f;
    mFlashCount = 0;
    mFlashLit = false;
    // A ride left before its end would leave the buttons inert at the next showing.
    SetLocationButtonsInteractive(true);
}

void DrivingScreen::Cancel()
{
    gLocationManager.ChangeLocation(gLocationManager.GetLastLocation(), [this]() { Hide(); });
}

void DrivingScreen::ExitToLocation(const std::string& location)
{
    gLocationManager.ChangeLocation(location, [this]() { Hide(); });
}

// Flashes a button by swapping its normal picture. Buttons added while others flash join the
// running cycle and end with it, so a late one flashes for a shorter time; unknown names are
// ignored.
void DrivingScreen::FlashLocation(const std::string& buttonName)
{
    auto it = mLocationButtons.find(buttonName);
    if(it == mLocationButtons.end())
    {
        return;
    }
    const bool wasEmpty = mFlashingButtons.empty();
    mFlashingButtons.push_back(&it->second);
    if(wasEmpty)
    {
        mFlashLit = true;
        mFlashTimer = 0.2f;
        // Ten steps of 0.2 seconds make about two seconds: lit at once, dark after the first step,
        // lit after the second, and so on for five lit phases.
        mFlashCount = 10;
    }
    // A button that joins during a dark phase waits for the next step, so that the group stays in
    // time.
    if(mFlashLit)
    {
        it->second.button->SetUpTexture(it->second.litTexture, Color32::White);
    }
}

void DrivingScreen::OnUpdate(float deltaTime)
{
    // A timer at or below zero means that nothing is flashing.
    if(mFlashTimer <= 0.0f)
    {
        return;
    }
    mFlashTimer -= deltaTime;
    if(mFlashTimer > 0.0f)
    {
        return;
    }
    // One step at most per update: a long frame is not caught up, it only makes the flash last
    // longer.
    mFlashLit = !mFlashLit;
    --mFlashCount;
    if(mFlashCount > 0)
    {
        mFlashTimer = 0.2f;
    }
    else
    {
        // The tenth toggle would turn the pictures lit again, so the last step forces them dark.
        mFlashLit = false;
    }
    for(LocationButton* button : mFlashingButtons)
    {
        button->button->SetUpTexture(mFlashLit ? button->litTexture : button->upTexture, Color32::White);
    }
    if(mFlashCount <= 0)
    {
        mFlashingButtons.clear();
        mFlashTimer = 0.0f;
    }
}

// Missing preferences count as original scaling. That mode fits the map to the window with its
// aspect kept; the other shows the picture at its own size and leaves scaling to the canvas.
void DrivingScreen::RefreshUIScaling()
{
    Config* prefs = gSaveManager.GetPrefs();
    const bool original = prefs == nullptr || prefs->Get(Preferences::kOriginalUIScaling);
    RectTransform* rect = mMapImage->GetRectTransform();
    if(original)
    {
        mCanvas->SetAutoScale(false);
        rect->SetPixelPerfect(false);
        const Window::Resolution& resolution = Window::GetResolution();
        mMapImage->ResizeToFitPreserveAspect(Vector2(static_cast<float>(resolution.width), static_cast<float>(resolution.height)));
        rect->SetSizeDeltaY(rect->GetSizeDelta().y + 0.5f);
    }
    else
    {
        mCanvas->SetAutoScale(true);
        rect->SetPixelPerfect(true);
        mMapImage->ResizeToTexture();
    }
}

// Locks or unlocks the buttons for a ride without changing which are enabled; inert ones stay
// locked either way.
void DrivingScreen::SetLocationButtonsInteractive(bool interactive)
{
    for(auto& entry : mLocationButtons)
    {
        entry.second.button->SetCanInteract(interactive && !entry.second.inert);
    }
}

// Gives control back to the player: the buttons unlock and the player's dot blinks again, as it
// does outside a ride.
void DrivingScreen::OnFollowDone()
{
    SetLocationButtonsInteractive(true);
    mBlips[mEgoBlipIndex]->SetBlinkInterval(0.5f);
}

// Resets the dots for this visit and then sets up either travellers circling on their own or a
// ride behind the leader. RefreshButtonsEnabled and RefreshUIScaling must have run before.
void DrivingScreen::PlaceBlips(FollowMode mode)
{
    Vector2 scale(1.0f, 1.0f);
    if(mBaseTexture != nullptr && mBaseTexture->GetWidth() > 0 && mBaseTexture->GetHeight() > 0)
    {
        const Rect rect = mMapImage->GetRectTransform()->GetRect();
        // Screen units per map pixel: a 640 wide picture shown 960 wide gives 1.5. Without a
        // usable picture the scale stays 1.
        scale = Vector2(rect.width / static_cast<float>(mBaseTexture->GetWidth()), rect.height / static_cast<float>(mBaseTexture->GetHeight()));
    }
    for(DrivingScreenBlip* blip : mBlips)
    {
        blip->SetMapScale(scale);
    }

    DrivingScreenBlip* ego = mBlips[mEgoBlipIndex];
    ego->SetActive(true);
    ego->SetColor(mEgoBlipColor);
    ego->SetBlinkInterval(0.5f);
    ego->ClearPath();
    ego->SetMapPosition("MOP");
    // Applied after MOP, so that the player's previous location has the last word.
    ego->SetMapPosition(mPreviousLocation);

    DrivingScreenBlip* lead = mBlips[mLeadBlipIndex];
    DrivingScreenBlip* second = mBlips[mSecondBlipIndex];
    lead->SetActive(false);
    lead->ClearPath();
    second->SetActive(false);
    second->ClearPath();

    // Appends to the blip's path, so it relies on the ClearPath calls above; otherwise a route
    // from an earlier visit would be joined to the new one.
    auto circle = [](DrivingScreenBlip* blip, const Color32& color, std::initializer_list<const char*> route) {
        blip->SetActive(true);
        blip->SetColor(color);
        for(const char* node : route)
        {
            blip->AddPathNode(node);
        }
        blip->SetLoopPath(true);
    };

    if(mode == None)
    {
        const Timeblock& current = gGameProgress.GetTimeblock();
        if(current == Timeblock("102P"))
        {
            const LocationButton* lhm = GetLocationButton("LHM");
            // The disabled button means that the traveller's goal is still undiscovered, so the
            // dot goes on circling as someone to follow.
            if(lhm != nullptr && !lhm->button->IsEnabled())
            {
                circle(lead, mSorrelBlipColor, { "PL3", "RL1", "IN4", "VGR", "PL4", "BEC", "PL5", "TR1", "IN1", "LHE", "PLO" });
            }
            const LocationButton* ler = GetLocationButton("LER");
            if(ler != nullptr && !ler->button->IsEnabled())
            {
                circle(second, mPenrodBlipColor, { "LHE", "PLO", "PL3", "RL1", "IN4", "VGR", "PL4", "BEC", "PL5", "TR1", "IN1" });
            }
        }
        else if(current == Timeblock("104P"))
        {
            circle(lead, mIlsaBlipColor, { "PLO", "PL3", "RL1", "IN4", "VGR", "PL4", "BEC", "PL5", "TR1", "IN1", "LHE" });
        }
        else if(current == Timeblock("106P"))
        {
            if(gGameProgress.GetNounVerbCount("TWO_MEN", "FOLLOW") == 0)
            {
                circle(lead, mTwoMenBlipColor, { "LHE", "IN1", "TR1", "PL5", "BEC", "PL4", "VGR", "IN4", "RL1", "PL3", "PLO" });
            }
        }
        else if(current == Timeblock("202P"))
        {
            if(gLocationManager.IsActorAtLocation("ILSA", "MAP"))
            {
                circle(lead, mIlsaBlipColor, { "PL3", "RL1", "IN4", "VGR", "PL4", "BEC", "PL5", "TR1", "IN1", "LHE", "PLO" });
            }
        }
        return;
    }

    // Keeps the player from leaving in mid-ride. OnFollowDone unlocks the buttons at the route's
    // end, and Hide does so if the map closes sooner.
    SetLocationButtonsInteractive(false);
    ego->SetBlinkInterval(0.0f);
    lead->SetActive(true);
    Color32 color = mSorrelBlipColor;
    switch(mode)
    {
    case FollowPenrod: color = mPenrodBlipColor; break;
    case CircuitIlsa: color = mIlsaBlipColor; break;
    case CircuitTwoMen: color = mTwoMenBlipColor; break;
    case FollowIlsa: color = mIlsaBlipColor; break;
    default: break;
    }
    lead->SetColor(color);
    for(const std::string& node : FollowRoute(mode, mPreviousLocation))
    {
        lead->AddPathNode(node);
    }
    SetLeadPathDoneCallback(mode);
    // Needs the route already added, as it moves along that path to where the player came from.
    lead->SkipToPathNode(mPreviousLocation);
    ego->SetFollowTarget(lead);
}

// Kept apart because a callback cannot be saved: OnPersist calls this again to restore it from the
// loaded mode.
void DrivingScreen::SetLeadPathDoneCallback(FollowMode mode)
{
    mBlips[mLeadBlipIndex]->SetPathDoneCallback([this, mode]() { OnFollowRouteEnd(mode); });
}

// Unlocks the map, reveals what the ride led to and starts the closing line. The three follow
// modes enable their goal and record where the followed actor now is; the circuits do neither.
void DrivingScreen::OnFollowRouteEnd(FollowMode mode)
{
    OnFollowDone();
    const char* dialogue = "";
    switch(mode)
    {
    case FollowSorrel:
        SetButtonEnabled("CSD", true);
        SetButtonEnabled("LHM", true);
        dialogue = "2196L3WL71";
        break;
    case FollowPenrod:
        SetButtonEnabled("LER", true);
        dialogue = "2196L3WLM1";
        break;
    case CircuitIlsa: dialogue = "21A6L3WLX1"; break;
    case CircuitTwoMen: dialogue = "21F6L3WBH1"; break;
    case FollowIlsa:
        SetButtonEnabled("WOD", true);
        dialogue = "21K6L3WJI1";
        break;
    default: return;
    }

    const std::string line = std::string("wait StartDialogue(\"") + dialogue + "\", 1)";
    // Only this circuit sends the player back to where the ride began, and it waits for the line
    // to finish. After the others the player stays on the map and may choose a place.
    if(mode == CircuitIlsa)
    {
        gActionManager.ExecuteSheepAction(line, [this](const Action*) {
            gLocationManager.ChangeLocation(mPreviousLocation, [this]() { Hide(); });
        });
    }
    else
    {
        gActionManager.ExecuteSheepAction(line, nullptr);
    }

    switch(mode)
    {
    case FollowSorrel: gLocationManager.SetActorLocation("SORREL", "CSD"); break;
    case FollowPenrod: gLocationManager.SetActorLocation("PENROD", "LER"); break;
    case FollowIlsa: gLocationManager.SetActorLocation("ILSA", "WOD"); break;
    default: break;
    }
}

// Stores whether the map was showing ahead of its state, so that a load knows whether there is
// more to read. The flag is set from the current screen first, and a load then replaces it with
// the saved value.
void DrivingScreen::OnPersistWithScene(PersistState& ps)
{
    DrivingScreen* screen = gRQ3UI.GetExistingDrivingScreen();
    bool showing = screen != nullptr && screen->IsActive();
    ps.Xfer("drivingScreenMade", showing);
    if(ps.IsLoading())
    {
        if(!showing)
        {
            if(screen != nullptr)
            {
                // The saved game had no map open, so one that is open now must close.
                screen->Hide();
            }
            return;
        }
        screen = gRQ3UI.GetDrivingScreen();
    }
    else if(!showing)
    {
        return;
    }
    screen->OnPersist(ps);
}

// Saving and loading share one sequence of Xfer calls, whose order and names form the saved
// layout. The locals hold live values on a save and saved ones after a load, and are applied only
// when loading.
void DrivingScreen::OnPersist(PersistState& ps)
{
    bool showing = IsActive();
    ps.Xfer("drivingScreenShowing", showing);
    if(!showing)
    {
        if(ps.IsLoading())
        {
            Hide();
        }
        return;
    }

    int32_t mode = mFollowMode;
    ps.Xfer("mFollowMode", mode);
    ps.Xfer("mPreviousLocation", mPreviousLocation);
    // Goes by the table instead of the map container, so the order in the save follows kButtons
    // and changes with it.
    for(const ButtonRow& row : kButtons)
    {
        UIButton* button = mLocationButtons[row.name].button;
        bool enabled = button->IsEnabled();
        bool interactive = button->CanInteract();
        ps.Xfer("enabled", enabled);
        ps.Xfer("interactive", interactive);
        if(ps.IsLoading())
        {
            // The inert mark comes from the pictures present now, not from the save, so a button
            // without its picture stays off whatever was stored.
            button->SetEnabled(enabled && !mLocationButtons[row.name].inert);
            button->SetCanInteract(interactive && !mLocationButtons[row.name].inert);
        }
    }
    for(DrivingScreenBlip* blip : mBlips)
    {
        bool active = blip->IsActive();
        const Color32& tint = blip->GetColor();
        // Packs the colour with red in the lowest byte and alpha in the highest: red 255, green
        // 128, blue 0, alpha 255 becomes 0xFF0080FF. The unpacking below must use the same shifts.
        uint32_t color = static_cast<uint32_t>(tint.GetR()) | (static_cast<uint32_t>(tint.GetG()) << 8) |
                         (static_cast<uint32_t>(tint.GetB()) << 16) | (static_cast<uint32_t>(tint.GetA()) << 24);
        ps.Xfer("blipActive", active);
        ps.Xfer("blipColor", color);
        blip->OnPersist(ps);
        if(ps.IsLoading())
        {
            blip->SetActive(active);
            blip->SetColor(Color32(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF), static_cast<int>((color >> 16) & 0xFF), static_cast<int>((color >> 24) & 0xFF)));
        }
    }
    if(!ps.IsLoading())
    {
        return;
    }

    // The map comes back as it was left, with its music; the ride goes on from its step.
    mFollowMode = IsFollowMode(mode) ? static_cast<FollowMode>(mode) : None;
    SetActive(true);
    RefreshUIScaling();
    for(DrivingScreenBlip* blip : mBlips)
    {
        // Links and callbacks from before the load are dropped first, since the loaded mode may
        // need none.
        blip->SetFollowTarget(nullptr);
        blip->SetPathDoneCallback(nullptr);
    }
    // PlaceBlips is not called here: it would clear the paths and start the ride over. Only the
    // link to the leader and the end callback are rebuilt.
    if(mFollowMode != None)
    {
        mBlips[mEgoBlipIndex]->SetFollowTarget(mBlips[mLeadBlipIndex]);
        SetLeadPathDoneCallback(mFollowMode);
    }
    SoundtrackPlayer* player = GetComponent<SoundtrackPlayer>();
    if(player == nullptr)
    {
        player = AddComponent<SoundtrackPlayer>();
    }
    const char* music = mFollowMode != None ? "MAPFOLLOWGEN.STK" : (gGameProgress.GetTimeblock() == Timeblock("202A") ? "MAP302A.STK" : "MAPROWIEGENDAY1.STK");
    // Chosen by the same rule as in OnMapEntered, but without the departure sound, as the player
    // has not just set off.
    player->Play(gAssetManager.LoadSoundtrack(music, AssetScope::Global), false);
}
