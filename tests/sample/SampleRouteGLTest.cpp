#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../../sample/ComputerArt.h"
#include "../../sample/ConsoleArt.h"
#include "../../sample/DeathArt.h"
#include "../../sample/GameScreenArt.h"
#include "../../sample/ScreenArt.h"
#include "../../sample/TravelArt.h"
#include "SampleComputerLeg.h"
#include "SampleGameRun.h"
#include "SampleScriptLegs.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

// The whole sample game played by one person through injected input, in two sittings:
// the first from the title screen to a save through the save screen and the quit pop-up,
// the second from the title again to the load screen, back into the same story, then the
// developer tools, and out through the pop-up again. Each leg is one function; a leg
// written elsewhere joins with one line in the list of its sitting.
namespace
{
    // What a leg's checks see once its sitting has ended.
    struct Sitting
    {
        const SampleGameRun& run;
        const CommandResult& result;
        // Where the sitting's output holds this line; npos without it.
        size_t Find(const std::string& line) const { return result.output.find(line + "\n"); }
        bool Has(const std::string& line) const { return Find(line) != std::string::npos; }
    };
    // A leg's checks, given its screenshots' numbers in the order it took them.
    using LegCheck = std::function<void(const Sitting& sitting, const std::vector<int>& shots)>;

    // One sitting: the legs' script lines joined one after the other, with the screenshot
    // numbers running on from the earlier sittings.
    class SittingScript
    {
    public:
        explicit SittingScript(int firstShot) : mShot(firstShot) { }

        // A leg from its first frame and screenshot number; the next leg starts a few
        // frames after its last line.
        void Join(const std::string& name, const std::function<SampleScriptLeg(int frame, int firstShot)>& leg,
                  const LegCheck& check = {})
        {
            const SampleScriptLeg made = leg(mFrame, mShot);
            mText += "# " + name + "\n" + made.text;
            mFrame = std::max(mFrame, made.nextFrame) + 3;
            mShot += static_cast<int>(made.shots.size());
            mLegs.push_back({ name, made.shots, check });
        }

        const std::string& Text() const { return mText; }
        int NextShot() const { return mShot; }

        void Check(const Sitting& sitting) const
        {
            for(const Leg& leg : mLegs)
            {
                SCOPED_TRACE(leg.name);
                if(leg.check)
                {
                    leg.check(sitting, leg.shots);
                }
            }
        }

    private:
        struct Leg
        {
            std::string name;
            std::vector<int> shots;
            LegCheck check;
        };
        std::string mText;
        int mFrame = 1;
        int mShot = 0;
        std::vector<Leg> mLegs;
    };

    // Builds a leg line by line at frames counted from its start. Lines whose frame is
    // written "t<n>" count frames before the first room (the title screen and the card).
    struct Leg
    {
        SampleScriptLeg leg;
        int start = 0;
        int shot = 0;

        Leg(int frame, int firstShot) : start(frame), shot(firstShot) { leg.nextFrame = frame; }

        void At(int offset, const std::string& command)
        {
            leg.text += std::to_string(start + offset) + " " + command + "\n";
            Note(command);
            leg.nextFrame = std::max(leg.nextFrame, start + offset + 1);
        }
        void BeforeTheRoom(int frame, const std::string& command)
        {
            leg.text += "t" + std::to_string(frame) + " " + command + "\n";
            Note(command);
        }

    private:
        void Note(const std::string& command)
        {
            if(command == "shot")
            {
                leg.shots.push_back(shot++);
            }
        }
    };

    bool Near(int r, int g, int b, const uint8_t (&want)[3], int tolerance)
    {
        return std::abs(r - want[0]) <= tolerance && std::abs(g - want[1]) <= tolerance && std::abs(b - want[2]) <= tolerance;
    }
    bool IsSky(int r, int g, int b) { return b > 150 && b > r + 60 && g > r; }
    // Rowan's coat in the harbour store's light.
    bool IsDimBlueCoat(int r, int g, int b) { return b > 40 && b > r + 25 && b > g + 15; }
    bool IsBrass(int r, int g, int b) { return r > 100 && g * 4 > r * 3 && b * 5 < r * 2; }
    bool IsBlack(int r, int g, int b) { return r < 8 && g < 8 && b < 8; }
    bool IsWhite(int r, int g, int b) { return r > 240 && g > 240 && b > 240; }
    // The red EXIT button of the inventory and the close-up.
    bool IsExitButton(int r, int g, int b) { return std::abs(r - 150) < 12 && std::abs(g - 60) < 12 && std::abs(b - 60) < 12; }
    bool IsVerbTile(int r, int g, int b) { return g > 90 && g > r + 70 && b > r + 55 && g > b; }
    // Through the harbour store's window at noon: the pale sky over the sea, and the sea.
    bool IsHarbourSky(int r, int g, int b) { return b > 200 && g > 150 && b > r + 20; }
    bool IsHarbourSea(int r, int g, int b) { return b > 90 && b > r + 50 && g > r + 20 && g < 130; }
    // The store's whitewashed stone: light grey, not the cellar's cream plaster.
    bool IsWhitewash(int r, int g, int b) { return r > 150 && std::abs(r - b) < 16 && std::abs(r - g) < 12; }
    // The harbour store through its window: the sky above, the sea below.
    void ExpectTheHarbourAtNoon(const SampleShot& shot)
    {
        EXPECT_GT(shot.Count(280, 100, 400, 130, IsHarbourSky), 120 * 30 / 2) << "no noon sky through the window";
        EXPECT_GT(shot.Count(280, 160, 400, 185, IsHarbourSea), 120 * 25 / 2) << "no sea through the window";
    }
    // A toggle of the option bar's settings, on and off.
    bool IsToggleOn(int r, int g, int b) { return std::abs(r - 60) < 12 && std::abs(g - 150) < 12 && std::abs(b - 70) < 12; }
    bool IsToggleOff(int r, int g, int b) { return std::abs(r - 90) < 12 && std::abs(g - 60) < 12 && std::abs(b - 60) < 12; }

    // Around the key lying on the cellar's floor, near the bottom right.
    int BrassNearKey(const SampleShot& shot) { return shot.Count(420, 420, 600, 480, IsBrass); }
    // Letters of the status line along the top edge.
    int StatusLetters(const SampleShot& shot) { return shot.Count(0, 0, 320, 16, IsWhite); }

    const char* const kSaveName = "Harbour";

    // ---- The first sitting ----

    // The title screen with its gold band; its play key shows the time block's card, which
    // closes into the cellar (the rest of its five seconds at twenty times the pace).
    SampleScriptLeg TitleAndCard(int frame, int firstShot)
    {
        Leg b(frame, firstShot);
        b.BeforeTheRoom(5, "shot");
        b.BeforeTheRoom(10, "key P");
        b.BeforeTheRoom(40, "shot");
        b.BeforeTheRoom(41, "speed 20");
        return b.leg;
    }
    void CheckTitleAndCard(const Sitting& sitting, const std::vector<int>& shots)
    {
        const SampleShot title = sitting.run.LoadShot(shots[0]);
        ASSERT_EQ(title.width, 640u);
        EXPECT_GT(title.Count(0, 152, 640, 168, [](int r, int g, int b) { return Near(r, g, b, ScreenArt::kTitleGold, 12); }),
                  640 * 16 * 9 / 10);
        const SampleShot card = sitting.run.LoadShot(shots[1]);
        EXPECT_GT(card.Count(0, 0, 640, 80, [](int r, int g, int b) { return r > 120 && r > g + 40 && g > b + 20; }), 640 * 80 * 9 / 10);
    }

    // The first room as it comes up: the cellar with its window, the key on the floor, and
    // the status line along the top.
    SampleScriptLeg FirstRoom(int frame, int firstShot)
    {
        Leg b(frame, firstShot);
        b.At(2, "print location");
        b.At(2, "print score");
        b.At(2, "shot");
        return b.leg;
    }
    void CheckFirstRoom(const Sitting& sitting, const std::vector<int>& shots)
    {
        EXPECT_TRUE(sitting.Has("script: location CSE")) << sitting.result.output;
        EXPECT_TRUE(sitting.Has("script: score 0 of 15")) << sitting.result.output;
        const SampleShot room = sitting.run.LoadShot(shots[0]);
        EXPECT_GT(room.Count(260, 110, 380, 180, IsSky), 120 * 70 * 9 / 10);
        EXPECT_GT(BrassNearKey(room), 20);
        EXPECT_GT(StatusLetters(room), 100) << "no status line";
        EXPECT_LT(room.Count(0, 60, 100, 260, IsWhitewash), 100 * 200 / 10) << "the cellar's plaster reads as the store's stone";
        // The oil lamp that lights the cellar, hanging from the ceiling: its yellow glass.
        EXPECT_GT(room.Count(220, 10, 280, 70, [](int r, int g, int b) { return r > 100 && r > b + 45 && g > b + 30 && r - g < 25; }),
                  100) << "no lamp";
        // Lit: its flame burns orange behind the glass.
        EXPECT_GT(room.Count(220, 10, 280, 70, [](int r, int g, int b) { return r > 200 && g > 90 && g < 160 && b < 70; }), 10)
            << "no flame in the lamp";
    }

    // Edda clicked, TALK, then her two topics from the topic bar, the sea (under the pointer)
    // and the key (left of it), each line to its end. Her first line shows as a caption.
    SampleScriptLeg TalkToEdda(int frame, int firstShot)
    {
        Leg b(frame, firstShot);
        b.At(0, "mouse 240 245");
        b.At(1, "click 240 245");
        b.At(7, "click 240 245");
        b.At(11, "idle");
        b.At(15, "click 240 245");
        b.At(17, "print captions");
        b.At(17, "shot");
        b.At(17, "idle");
        b.At(21, "click 220 245");
        b.At(23, "idle");
        b.At(27, "print flag CSE_TalkedSea");
        b.At(27, "print flag CSE_TalkedKey");
        return b.leg;
    }
    void CheckTalkToEdda(const Sitting& sitting, const std::vector<int>& shots)
    {
        EXPECT_TRUE(sitting.Has("script: caption EDDA: The sea was calm this morning. The boats went out before the sun was up."))
            << sitting.result.output;
        EXPECT_TRUE(sitting.Has("script: flag CSE_TalkedSea = 1")) << sitting.result.output;
        EXPECT_TRUE(sitting.Has("script: flag CSE_TalkedKey = 1")) << sitting.result.output;
        // Her line along the bottom: a black bar with white letters clear of its edges (the
        // font's rows above and below them), and no bar of verbs.
        const SampleShot speaking = sitting.run.LoadShot(shots[0]);
        const int barTop = 480 - GameScreenArt::kCaptionGlyphHeight;
        const int lettersTop = barTop + GameScreenArt::kCaptionGlyphTop;
        EXPECT_GT(speaking.Count(0, barTop, 640, 480, IsBlack), 640 * GameScreenArt::kCaptionGlyphHeight / 2) << "no caption bar";
        EXPECT_GT(speaking.Count(0, lettersTop, 640, lettersTop + 7, IsWhite), 50) << "no letters in the caption bar";
        EXPECT_EQ(speaking.Count(0, lettersTop + 8, 640, 480, IsWhite), 0) << "the letters sit on the window's edge";
        EXPECT_EQ(speaking.Count(0, barTop, 640, lettersTop - 2, IsWhite), 0);
        EXPECT_EQ(speaking.Count(0, 0, 640, 480, IsVerbTile), 0);
    }

    // The key clicked, its bar's PICKUP (right of the pointer): Rowan walks over and takes it.
    SampleScriptLeg PickUpTheKey(int frame, int firstShot)
    {
        Leg b(frame, firstShot);
        b.At(0, "mouse 497 462");
        b.At(1, "click 497 462");
        b.At(5, "click 517 462");
        b.At(6, "idle");
        b.At(10, "print inventory");
        b.At(10, "print score");
        b.At(10, "shot");
        return b.leg;
    }
    void CheckPickUpTheKey(const Sitting& sitting, const std::vector<int>& shots)
    {
        EXPECT_NE(sitting.result.output.find("script: inventory ROWAN: BRASS_KEY "), std::string::npos) << sitting.result.output;
        EXPECT_TRUE(sitting.Has("script: score 5 of 15")) << sitting.result.output;
        EXPECT_EQ(BrassNearKey(sitting.run.LoadShot(shots[0])), 0) << "the key still lies on the floor";
    }

    // Shown the key he now holds, Edda no longer offers it to Rowan: she tells him to keep it.
    SampleScriptLeg ShowEddaTheKey(int frame, int firstShot)
    {
        Leg b(frame, firstShot);
        b.At(0, "action EDDA BRASS_KEY");
        b.At(20, "print captions");
        b.At(21, "idle");
        return b.leg;
    }
    void CheckShowEddaTheKey(const Sitting& sitting, const std::vector<int>&)
    {
        EXPECT_TRUE(sitting.Has("script: caption EDDA: So you have it now. Keep it safe: the harbour master will want to see it."))
            << sitting.result.output;
        EXPECT_EQ(sitting.result.output.find("Keep it, if you like.", sitting.Find("script: inventory ROWAN: BRASS_KEY")), std::string::npos);
    }

    // I opens the inventory with the key; its bar's INSPECT shows the close-up; Escape
    // closes the close-up, then the inventory.
    SampleScriptLeg InventoryAndCloseUp(int frame, int firstShot)
    {
        Leg b(frame, firstShot);
        b.At(0, "key I");
        b.At(4, "shot");
        b.At(5, "mouse 76 106");
        b.At(6, "click 76 106");
        b.At(9, "mouse 28 106");
        b.At(10, "click 28 106");
        b.At(14, "shot");
        b.At(15, "key ESCAPE");
        b.At(45, "key ESCAPE");
        b.At(75, "shot");
        return b.leg;
    }
    void CheckInventoryAndCloseUp(const Sitting& sitting, const std::vector<int>& shots)
    {
        const SampleShot inventory = sitting.run.LoadShot(shots[0]);
        EXPECT_GT(inventory.Count(60, 90, 92, 122, IsBrass), 80) << "no key in the inventory";
        EXPECT_GT(inventory.Count(10, 446, 70, 470, IsExitButton), 60 * 24 / 2) << "no EXIT button";
        const SampleShot closeUp = sitting.run.LoadShot(shots[1]);
        EXPECT_GT(closeUp.Count(200, 150, 440, 330, [](int r, int g, int b) { return Near(r, g, b, GameScreenArt::kKeyCloseUp, 6); }),
                  4000) << "no close-up";
        EXPECT_GT(closeUp.Count(0, 0, 200, 100, IsBlack), 200 * 100 * 9 / 10);
        // Both closed: the cellar again.
        const SampleShot back = sitting.run.LoadShot(shots[2]);
        EXPECT_GT(back.Count(260, 110, 380, 180, IsSky), 120 * 70 * 9 / 10);
        EXPECT_LT(back.Count(10, 446, 70, 470, IsExitButton), 60 * 24 / 10) << "the inventory stayed";
    }

    // The laptop on the crate: Edda works the computer (a letter, a web page, the key's
    // photograph analysed), and Off brings the cellar back.
    void CheckComputer(const Sitting& sitting, const std::vector<int>& shots)
    {
        EXPECT_TRUE(sitting.Has("script: flag " + std::string(SampleComputerLeg::kPageFlag) + " = 1")) << sitting.result.output;
        EXPECT_TRUE(sitting.Has("script: flag " + std::string(SampleComputerLeg::kAnalysisFlag) + " = 1")) << sitting.result.output;
        const auto isDesk = [](int r, int g, int b) { return Near(r, g, b, ComputerArt::kDesk, 10); };
        EXPECT_GT(sitting.run.LoadShot(shots.front()).Count(0, 200, 640, 430, isDesk), 640 * 230 * 3 / 4) << "no desk";
        const SampleShot cellar = sitting.run.LoadShot(shots.back());
        EXPECT_EQ(cellar.Count(0, 60, 640, 440, [](int r, int g, int b) { return Near(r, g, b, ComputerArt::kDesk, 3); }), 0)
            << "the computer stayed";
        EXPECT_GT(cellar.Count(260, 110, 380, 180, IsSky), 120 * 70 * 9 / 10);
    }

    // LOOK on the crate opens the travel map; the harbour's button rides there. The crate's
    // bar, centred on the pointer, holds INSPECT, LOOK, PICKUP, the carried key and CANCEL,
    // 40 pixels each: LOOK is the second.
    SampleScriptLeg TravelToTheHarbour(int frame, int firstShot)
    {
        Leg b(frame, firstShot);
        b.At(0, "mouse 445 300");
        b.At(1, "click 445 300");
        b.At(7, "click 405 300");
        b.At(40, "print location");
        b.At(40, "shot");
        b.At(45, "click 467 101");
        b.At(90, "print location");
        b.At(90, "shot");
        return b.leg;
    }
    void CheckTravelToTheHarbour(const Sitting& sitting, const std::vector<int>& shots)
    {
        const size_t map = sitting.Find("script: location MAP");
        const size_t harbour = sitting.Find("script: location PLO");
        ASSERT_NE(map, std::string::npos) << sitting.result.output;
        ASSERT_NE(harbour, std::string::npos) << sitting.result.output;
        EXPECT_LT(map, harbour);
        const SampleShot mapShot = sitting.run.LoadShot(shots[0]);
        EXPECT_GT(mapShot.Count(0, 200, 300, 300, [](int r, int g, int b) { return Near(r, g, b, TravelArt::kMapLand, 10); }),
                  300 * 100 * 9 / 10);
        EXPECT_GT(mapShot.Count(560, 200, 640, 300, [](int r, int g, int b) { return Near(r, g, b, TravelArt::kMapSea, 10); }),
                  80 * 100 * 9 / 10);
        const SampleShot there = sitting.run.LoadShot(shots[1]);
        ExpectTheHarbourAtNoon(there);
        // A room of its own: whitewashed stone where the cellar has cream plaster.
        EXPECT_GT(there.Count(0, 60, 100, 260, IsWhitewash), 100 * 200 / 3) << "the store room looks like the cellar";
        // Rowan stands in its light by the door: his blue coat, not a black shape.
        EXPECT_GT(there.Count(110, 230, 230, 420, IsDimBlueCoat), 1000) << "Rowan is not lit at the harbour";
    }

    // At the harbour the hand mirror's LOOK opens the fingerprint kit, whose print is lifted;
    // the score before and after.
    SampleScriptLeg LiftThePrint(int frame, int firstShot)
    {
        // The mirror on the floor is under (497, 460), its bar's LOOK left of the pointer.
        Leg before(frame, firstShot);
        before.At(0, "print score");
        before.At(0, "mouse 497 460");
        before.At(1, "click 497 460");
        before.At(5, "click 477 460");
        SampleScriptLeg lift = SampleScriptLegs::LiftTheMirrorPrint(frame + 9, firstShot);
        Leg after(lift.nextFrame, firstShot + static_cast<int>(lift.shots.size()));
        after.At(0, "print score");
        after.At(0, "shot");
        lift.text = before.leg.text + lift.text + after.leg.text;
        lift.shots.insert(lift.shots.end(), after.leg.shots.begin(), after.leg.shots.end());
        lift.nextFrame = after.leg.nextFrame;
        return lift;
    }
    // The N of each "script: score N of M" line, in the order printed.
    std::vector<int> Scores(const std::string& output)
    {
        std::vector<int> scores;
        for(size_t at = output.find("script: score "); at != std::string::npos; at = output.find("script: score ", at + 1))
        {
            scores.push_back(std::atoi(output.c_str() + at + 14));
        }
        return scores;
    }

    void CheckLiftThePrint(const Sitting& sitting, const std::vector<int>& shots)
    {
        // The lifted print scores five points: the two scores the leg printed, before and after.
        const size_t opened = sitting.result.output.find("HAND_MIRROR:LOOK");
        ASSERT_NE(opened, std::string::npos) << sitting.result.output;
        const std::vector<int> scoresBefore = Scores(sitting.result.output.substr(0, opened));
        const std::vector<int> scoresAfter = Scores(sitting.result.output.substr(opened));
        ASSERT_FALSE(scoresBefore.empty());
        ASSERT_FALSE(scoresAfter.empty());
        EXPECT_EQ(scoresAfter.front(), scoresBefore.back() + 5);
        EXPECT_NE(sitting.result.output.find("script: inventory ROWAN: ASHCOMBES_FINGERPRINT BRASS_KEY "), std::string::npos)
            << sitting.result.output;
        // The kit opened, then its print dusted.
        const SampleShot kit = sitting.run.LoadShot(shots[1]);
        EXPECT_GT(kit.Count(10, 30, 380, 200, [](int r, int g, int b) { return Near(r, g, b, TravelArt::kKitFelt, 10); }),
                  370 * 170 * 9 / 10);
        EXPECT_GT(kit.Count(548, 304, 588, 344, [](int r, int g, int b) { return r > 200 && g > 200 && b > 190; }), 60)
            << "no dusted print on the mirror";
        const SampleShot after = sitting.run.LoadShot(shots[2]);
        EXPECT_LT(after.Count(10, 30, 380, 200, [](int r, int g, int b) { return Near(r, g, b, TravelArt::kKitFelt, 10); }),
                  370 * 170 / 10) << "the kit did not close";
    }

    // The status line faded a few seconds after the last change; with the pointer resting on
    // it, it shows again.
    SampleScriptLeg StatusLine(int frame, int firstShot)
    {
        Leg b(frame, firstShot);
        b.At(0, "mouse 320 300");
        b.At(150, "shot");
        b.At(151, "mouse 60 15");
        b.At(160, "shot");
        b.At(161, "mouse 320 300");
        return b.leg;
    }
    void CheckStatusLine(const Sitting& sitting, const std::vector<int>& shots)
    {
        EXPECT_LT(StatusLetters(sitting.run.LoadShot(shots[0])), 10) << "the status line did not fade";
        EXPECT_GT(StatusLetters(sitting.run.LoadShot(shots[1])), 100) << "the status line did not come back under the pointer";
    }

    // A right click opens the option bar; its options, MORE, then GAME: the captions toggle
    // is on (green); a click turns it off (red), another on again. Escape closes the bar.
    SampleScriptLeg OptionBarSettings(int frame, int firstShot)
    {
        // The bar (290 x 50) is centred on the click; its sections hang below it.
        Leg b(frame, firstShot);
        b.At(0, "rclick 320 240");
        b.At(5, "shot");
        b.At(6, "click 382 248");
        b.At(10, "click 339 305");
        b.At(14, "click 359 335");
        b.At(19, "shot");
        b.At(20, "click 287 390");
        b.At(25, "shot");
        b.At(26, "click 287 390");
        b.At(31, "shot");
        b.At(32, "key ESCAPE");
        b.At(62, "shot");
        return b.leg;
    }
    void CheckOptionBarSettings(const Sitting& sitting, const std::vector<int>& shots)
    {
        const SampleShot bar = sitting.run.LoadShot(shots[0]);
        EXPECT_GT(bar.Count(175, 215, 465, 265, [](int r, int g, int b) { return Near(r, g, b, GameScreenArt::kOptionWindow, 6); }),
                  290 * 50 / 3) << "no option bar";
        // The captions toggle: 64 x 18 at (255, 381).
        const int area = 64 * 18;
        EXPECT_GT(sitting.run.LoadShot(shots[1]).Count(255, 381, 319, 399, IsToggleOn), area / 2) << "captions not shown on";
        EXPECT_GT(sitting.run.LoadShot(shots[2]).Count(255, 381, 319, 399, IsToggleOff), area / 2) << "captions not turned off";
        EXPECT_GT(sitting.run.LoadShot(shots[3]).Count(255, 381, 319, 399, IsToggleOn), area / 2) << "captions not turned on again";
        const SampleShot closed = sitting.run.LoadShot(shots[4]);
        EXPECT_EQ(closed.Count(175, 215, 465, 265, [](int r, int g, int b) { return Near(r, g, b, GameScreenArt::kOptionWindow, 6); }),
                  0) << "the option bar did not close";
    }

    // The option bar's SAVE opens the save screen; Return names a new save, the name typed
    // and Return save it.
    SampleScriptLeg SaveThroughTheSaveScreen(int frame, int firstShot)
    {
        Leg b(frame, firstShot);
        b.At(0, "rclick 320 240");
        b.At(4, "click 382 248");
        b.At(7, "click 211 305");
        b.At(10, "shot");
        b.At(11, "key RETURN");
        b.At(57, std::string("type ") + kSaveName);
        b.At(58, "shot");
        b.At(59, "key RETURN");
        b.At(110, "shot");
        b.At(110, "print score");
        return b.leg;
    }
    void CheckSaveThroughTheSaveScreen(const Sitting& sitting, const std::vector<int>& shots)
    {
        const auto isPage = [](int r, int g, int b) { return Near(r, g, b, GameScreenArt::kSavePage, 6); };
        EXPECT_GT(sitting.run.LoadShot(shots[0]).Count(20, 20, 620, 460, isPage), 600 * 440 / 2) << "no save screen";
        // The typed name in the new row's field: white letters on its left.
        EXPECT_GT(sitting.run.LoadShot(shots[1]).Count(34, 72, 100, 89, IsWhite), 20) << "no typed name";
        EXPECT_LT(sitting.run.LoadShot(shots[2]).Count(20, 20, 620, 460, isPage), 600 * 440 / 10) << "the save screen stayed";
        const fs::path save = sitting.run.UserFolder() / "Save Games" / "save0001.rq3";
        ASSERT_TRUE(fs::exists(save)) << sitting.result.output;
        EXPECT_NE(ReadFileBytes(save).find(kSaveName), std::string::npos);
    }

    // The window's close button asks through the quit pop-up; its Yes ends the game.
    SampleScriptLeg QuitThroughThePopup(int frame, int firstShot)
    {
        Leg b(frame, firstShot);
        b.At(0, "close");
        b.At(6, "shot");
        b.At(8, "click 343 255");
        // Never reached: the program has ended.
        b.At(200, "print flag ROUTE_STILL_RUNNING");
        return b.leg;
    }
    void CheckQuitThroughThePopup(const Sitting& sitting, const std::vector<int>& shots)
    {
        const SampleShot popup = sitting.run.LoadShot(shots[0]);
        EXPECT_GT(popup.Count(200, 160, 300, 220, [](int r, int g, int b) { return Near(r, g, b, ScreenArt::kQuitPanel, 6); }),
                  100 * 60 * 9 / 10) << "no quit pop-up";
        EXPECT_EQ(sitting.result.exitCode, 0) << sitting.result.output;
        EXPECT_FALSE(sitting.Has("script: flag ROUTE_STILL_RUNNING = 0")) << "the game ran on after Yes";
    }

    // ---- The second sitting ----

    // The title again, its play key, the card at twenty times its pace.
    SampleScriptLeg QuickTitle(int frame, int firstShot)
    {
        Leg b(frame, firstShot);
        b.BeforeTheRoom(1, "speed 20");
        b.BeforeTheRoom(5, "key P");
        return b.leg;
    }

    // A new story: nothing done yet.
    SampleScriptLeg NewStory(int frame, int firstShot)
    {
        Leg b(frame, firstShot);
        b.At(1, "print location");
        b.At(1, "print flag CSE_TalkedSea");
        b.At(1, "print flag CSE_KeyTaken");
        b.At(1, "print inventory");
        b.At(1, "print score");
        return b.leg;
    }
    void CheckNewStory(const Sitting& sitting, const std::vector<int>&)
    {
        EXPECT_TRUE(sitting.Has("script: location CSE")) << sitting.result.output;
        EXPECT_TRUE(sitting.Has("script: flag CSE_TalkedSea = 0")) << sitting.result.output;
        EXPECT_TRUE(sitting.Has("script: flag CSE_KeyTaken = 0")) << sitting.result.output;
        EXPECT_TRUE(sitting.Has("script: score 0 of 15")) << sitting.result.output;
    }

    // The option bar's LOAD opens the load screen with the save's row highlighted; its
    // LOAD button loads it: the same place, flags, inventory and score as when it was saved.
    SampleScriptLeg LoadThroughTheLoadScreen(int frame, int firstShot)
    {
        Leg b(frame, firstShot);
        b.At(0, "rclick 320 240");
        b.At(4, "click 382 248");
        b.At(7, "click 275 305");
        b.At(11, "shot");
        b.At(12, "mouse 587 43");
        b.At(13, "click 587 43");
        // Counted again once the load is over.
        b.At(60, "print location");
        b.At(60, "print flag CSE_TalkedSea");
        b.At(60, "print flag CSE_TalkedKey");
        b.At(60, "print flag CSE_KeyTaken");
        b.At(60, "print inventory");
        b.At(60, "print score");
        b.At(60, "shot");
        return b.leg;
    }
    // The score printed last in a sitting's output ("script: score N of M"); empty without.
    std::string LastScore(const std::string& output)
    {
        const size_t at = output.rfind("script: score ");
        return at == std::string::npos ? std::string() : output.substr(at, output.find('\n', at) - at);
    }

    // Given the score line the first sitting printed when it saved.
    void CheckLoadThroughTheLoadScreen(const Sitting& sitting, const std::vector<int>& shots, const std::string& savedScore)
    {
        const SampleShot load = sitting.run.LoadShot(shots[0]);
        EXPECT_GT(load.Count(20, 20, 620, 460, [](int r, int g, int b) { return Near(r, g, b, GameScreenArt::kSavePage, 6); }),
                  600 * 440 / 3) << "no load screen";
        EXPECT_GT(load.Count(34, 72, 213, 89, [](int r, int g, int b) { return std::abs(r - 127) < 6 && std::abs(g - 127) < 6 && std::abs(b - 127) < 6; }),
                  100) << "no highlighted row";
        EXPECT_GT(load.Count(34, 72, 100, 89, IsWhite), 20) << "no save name in the row";
        // After the new story's lines, the loaded one's.
        const size_t fresh = sitting.Find("script: flag CSE_KeyTaken = 0");
        const size_t loaded = sitting.Find("script: flag CSE_KeyTaken = 1");
        ASSERT_NE(fresh, std::string::npos) << sitting.result.output;
        ASSERT_NE(loaded, std::string::npos) << sitting.result.output;
        EXPECT_LT(fresh, loaded);
        const std::string after = sitting.result.output.substr(fresh);
        EXPECT_NE(after.find("script: location PLO\n"), std::string::npos) << after;
        EXPECT_NE(sitting.result.output.find("script: flag CSE_TalkedSea = 1\n"), std::string::npos) << sitting.result.output;
        EXPECT_NE(sitting.result.output.find("script: flag CSE_TalkedKey = 1\n"), std::string::npos) << sitting.result.output;
        EXPECT_NE(after.find("script: inventory ROWAN: ASHCOMBES_FINGERPRINT BRASS_KEY "), std::string::npos) << after;
        // The score it was saved with, which the key and the computer raised.
        ASSERT_FALSE(savedScore.empty());
        EXPECT_NE(savedScore, "script: score 0 of 15");
        EXPECT_NE(after.find(savedScore + "\n"), std::string::npos) << savedScore << "\n" << after;
        // The harbour at noon through the window.
        ExpectTheHarbourAtNoon(sitting.run.LoadShot(shots[1]));
    }

    // Tab switches construction mode on: its menu bar along the top; Tab again switches it off.
    SampleScriptLeg ConstructionMode(int frame, int firstShot)
    {
        Leg b(frame, firstShot);
        b.At(0, "shot");
        b.At(1, "key Tab");
        b.At(5, "shot");
        b.At(6, "key Tab");
        b.At(10, "shot");
        return b.leg;
    }
    void CheckConstructionMode(const Sitting& sitting, const std::vector<int>& shots)
    {
        const SampleShot before = sitting.run.LoadShot(shots[0]);
        const SampleShot on = sitting.run.LoadShot(shots[1]);
        const SampleShot off = sitting.run.LoadShot(shots[2]);
        // The menu bar: a dark grey band across the top.
        const auto isMenu = [](int r, int g, int b) { return r < 60 && std::abs(r - g) < 6 && std::abs(g - b) < 6; };
        EXPECT_GT(on.Count(0, 0, 640, 18, isMenu), 640 * 18 / 2) << "no construction menu";
        EXPECT_LT(before.Count(0, 0, 640, 18, isMenu), 640 * 18 / 4);
        EXPECT_LT(off.Count(0, 0, 640, 18, isMenu), 640 * 18 / 4) << "construction mode did not switch off";
    }

    // The console's key opens it over the top of the window; a typed statement runs on
    // Return and prints; its key closes it.
    void CheckConsole(const Sitting& sitting, const std::vector<int>& shots)
    {
        EXPECT_TRUE(sitting.Has(SampleScriptLegs::kConsolePrinted)) << sitting.result.output;
        const auto isBackground = [](int r, int g, int b) { return Near(r, g, b, ConsoleArt::kBackground, 4); };
        // A few of the harbour's dark pixels come near its colour.
        EXPECT_LT(sitting.run.LoadShot(shots[0]).Count(0, 0, 640, 240, isBackground), 100);
        // Its background behind the lines of output the route has printed so far.
        EXPECT_GT(sitting.run.LoadShot(shots[1]).Count(0, 0, 640, 60, isBackground), 640 * 60 / 4) << "no console";
        EXPECT_LT(sitting.run.LoadShot(shots[3]).Count(0, 0, 640, 240, isBackground), 100) << "the console stayed";
    }

    // Lifting the crate brings it down on Rowan: the death screen; Retry puts him back at
    // the door of the cellar.
    void CheckDeathAndRetry(const Sitting& sitting, const std::vector<int>& shots)
    {
        const size_t atCrate = sitting.Find("script: ego 70.0 -5.0");
        const size_t atDoor = sitting.Find("script: ego -70.0 -10.0");
        ASSERT_NE(atCrate, std::string::npos) << sitting.result.output;
        ASSERT_NE(atDoor, std::string::npos) << sitting.result.output;
        EXPECT_LT(atCrate, atDoor);
        const auto isBackground = [](int r, int g, int b) { return Near(r, g, b, DeathArt::kBackground, 6); };
        EXPECT_GT(sitting.run.LoadShot(shots[1]).Count(0, 0, 640, 80, isBackground), 640 * 80 * 9 / 10) << "no death screen";
        const SampleShot room = sitting.run.LoadShot(shots[2]);
        EXPECT_EQ(room.Count(0, 0, 640, 80, isBackground), 0);
        EXPECT_GT(room.Count(260, 110, 380, 180, IsSky), 120 * 70 * 9 / 10);
    }

    // Her topic told without talking to her first, Edda's other topic waits on the topic bar;
    // Escape ends the conversation.
    SampleScriptLeg EndTheConversation(int frame, int firstShot)
    {
        Leg b(frame, firstShot);
        b.At(0, "shot");
        b.At(1, "key ESCAPE");
        b.At(5, "shot");
        return b.leg;
    }
    void CheckEndTheConversation(const Sitting& sitting, const std::vector<int>& shots)
    {
        EXPECT_GT(sitting.run.LoadShot(shots[0]).Count(0, 0, 640, 480, IsVerbTile), 40 * 40) << "no topic bar";
        EXPECT_EQ(sitting.run.LoadShot(shots[1]).Count(0, 0, 640, 480, IsVerbTile), 0) << "the topic bar stayed";
    }

    // Edda's mouth shut before she speaks and after, open at times while she speaks.
    void CheckEddaSpeaks(const Sitting& sitting, const std::vector<int>& shots)
    {
        ASSERT_GE(shots.size(), 3u);
        // The dark inside of her open mouth, around her face by the window.
        const auto openMouth = [&sitting](int shot) {
            return sitting.run.LoadShot(shot).Count(200, 185, 280, 235, [](int r, int g, int b) {
                return r > 20 && r < 110 && g * 3 < r && b * 2 < r;
            });
        };
        EXPECT_EQ(openMouth(shots.front()), 0);
        EXPECT_EQ(openMouth(shots.back()), 0);
        int widest = 0;
        for(size_t i = 1; i + 1 < shots.size(); ++i)
        {
            widest = std::max(widest, openMouth(shots[i]));
        }
        EXPECT_GT(widest, 15) << "her mouth never opened";
    }

    class SampleRouteGLTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if(std::getenv("DISPLAY") == nullptr)
            {
                GTEST_SKIP() << "needs an X display (run under xvfb-run)";
            }
            std::string error;
            ASSERT_TRUE(mRun.Prepare(error)) << error;
            // Captions on, as a player who reads along would have them.
            mRun.CaptionsOn();
        }

        SampleGameRun mRun;
    };
}

TEST_F(SampleRouteGLTest, TheWholeRouteSavedQuitAndLoadedAgain)
{
    SittingScript first(0);
    first.Join("title screen and card", TitleAndCard, CheckTitleAndCard);
    first.Join("the first room", FirstRoom, CheckFirstRoom);
    first.Join("talking to Edda", TalkToEdda, CheckTalkToEdda);
    first.Join("picking up the key", PickUpTheKey, CheckPickUpTheKey);
    first.Join("showing Edda the key", ShowEddaTheKey, CheckShowEddaTheKey);
    first.Join("inventory and close-up", InventoryAndCloseUp, CheckInventoryAndCloseUp);
    first.Join("the computer", SampleComputerLeg::UseTheComputer, CheckComputer);
    first.Join("the travel map to the harbour", TravelToTheHarbour, CheckTravelToTheHarbour);
    first.Join("the fingerprint kit", LiftThePrint, CheckLiftThePrint);
    first.Join("the status line", StatusLine, CheckStatusLine);
    first.Join("the option bar's settings", OptionBarSettings, CheckOptionBarSettings);
    first.Join("saving through the save screen", SaveThroughTheSaveScreen, CheckSaveThroughTheSaveScreen);
    first.Join("quitting through the pop-up", QuitThroughThePopup, CheckQuitThroughThePopup);
    const CommandResult firstResult = mRun.RunFromTheTitle(first.Text());
    ASSERT_EQ(firstResult.exitCode, 0) << firstResult.output;
    // Every line, picture and sound the route asks for is in the sample.
    EXPECT_EQ(firstResult.output.find("Couldn't load"), std::string::npos) << firstResult.output;
    first.Check({ mRun, firstResult });
    const std::string savedScore = LastScore(firstResult.output);

    SittingScript second(first.NextShot());
    second.Join("the title again", QuickTitle);
    second.Join("a new story", NewStory, CheckNewStory);
    second.Join("the crate's death and retry", SampleScriptLegs::CrateDeathAndRetry, CheckDeathAndRetry);
    second.Join("Edda's moving mouth", SampleScriptLegs::EddaSpeaks, CheckEddaSpeaks);
    second.Join("the conversation ended", EndTheConversation, CheckEndTheConversation);
    second.Join("loading through the load screen", LoadThroughTheLoadScreen,
                [&savedScore](const Sitting& sitting, const std::vector<int>& shots) {
                    CheckLoadThroughTheLoadScreen(sitting, shots, savedScore);
                });
    second.Join("the console", SampleScriptLegs::ConsoleTyping, CheckConsole);
    second.Join("construction mode", ConstructionMode, CheckConstructionMode);
    second.Join("quitting through the pop-up", QuitThroughThePopup, CheckQuitThroughThePopup);
    const CommandResult secondResult = mRun.RunFromTheTitle(second.Text());
    ASSERT_EQ(secondResult.exitCode, 0) << secondResult.output;
    EXPECT_EQ(secondResult.output.find("Couldn't load"), std::string::npos) << secondResult.output;
    second.Check({ mRun, secondResult });
}
