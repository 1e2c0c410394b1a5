#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../../sample/EyeArt.h"
#include "../../sample/FaceArt.h"
#include "Actor.h"
#include "CharacterConfig.h"
#include "FaceConfig.h"
#include "FaceController.h"
#include "SampleGameRun.h"
#include "SceneManager.h"
#include "Texture.h"

// Talking to Edda, as a player does through the real executable: the view cuts to her head
// and shoulders, her eyes look around while she waits for a topic, and the door's view comes
// back when the conversation ends.
namespace
{
    // Her dress in the room's light: deep red. Her lips come close, and count too.
    bool IsDress(int r, int g, int b) { return r > 90 && g * 2 < r && b * 2 < r; }
    bool IsSky(int r, int g, int b) { return b > 150 && b > r + 60 && g > r; }
    // The white of her eyes, set apart from her skin by how little redder than blue it is.
    bool IsEyeWhite(int r, int g, int b) { return r > 120 && g > 120 && b > 100 && r - b < 50; }
    // Her iris and pupil: blue at least as much as red, and dark; her lashes, brows and hair
    // are browns, redder than blue.
    bool IsIris(int r, int, int b) { return b >= r && b > 25 && r < 100; }
    // The dark inside of her open mouth.
    bool IsMouthInside(int r, int g, int b) { return r > 20 && r < 110 && g * 3 < r && b * 2 < r; }

    constexpr const char* kDoorCamera = "script: camera 0.0 110.0 -190.0\n";
    constexpr const char* kCloseUp = "script: camera -60.0 55.0 69.0\n";

    // Under the close-up her eyes lie in this band of the window (nodding lifts them a little),
    // the left one left of x = 320, the right one right of it.
    constexpr int kEyesX0 = 262;
    constexpr int kEyesX1 = 378;
    constexpr int kEyesY0 = 70;
    constexpr int kEyesY1 = 135;

    struct Eye
    {
        int white = 0;
        int iris = 0;
        // Where the iris sits in the eye: the iris's centre less the whole eye's centre.
        double gazeX = 0.0;
        double gazeY = 0.0;
    };

    Eye MeasureEye(const SampleShot& shot, int x0, int x1)
    {
        Eye eye;
        double eyeX = 0.0, eyeY = 0.0, irisX = 0.0, irisY = 0.0;
        for(int y = kEyesY0; y < kEyesY1; ++y)
        {
            for(int x = x0; x < x1; ++x)
            {
                const size_t at = (static_cast<size_t>(y) * shot.width + static_cast<size_t>(x)) * 4;
                const int r = shot.rgba[at], g = shot.rgba[at + 1], b = shot.rgba[at + 2];
                const bool iris = IsIris(r, g, b);
                if(!iris && !IsEyeWhite(r, g, b))
                {
                    continue;
                }
                eyeX += x;
                eyeY += y;
                eye.white += iris ? 0 : 1;
                if(iris)
                {
                    ++eye.iris;
                    irisX += x;
                    irisY += y;
                }
            }
        }
        const int all = eye.white + eye.iris;
        if(eye.iris > 0)
        {
            eye.gazeX = irisX / eye.iris - eyeX / all;
            eye.gazeY = irisY / eye.iris - eyeY / all;
        }
        return eye;
    }

    bool IsOpen(const Eye& eye) { return eye.white >= 40 && eye.iris >= 40; }

    // The generated face's parts, read as the engine reads them, by archive name.
    std::map<std::string, std::unique_ptr<Texture>> FaceTextures()
    {
        std::map<std::string, std::unique_ptr<Texture>> textures;
        for(const auto& [name, bytes] : FaceArt::MakeAll())
        {
            if(name.size() > 4 && name.compare(name.size() - 4, 4, ".BMP") == 0)
            {
                auto texture = std::make_unique<Texture>(name, AssetScope::Manual);
                texture->Load(bytes.data(), static_cast<uint32_t>(bytes.size()));
                textures[name.substr(0, name.size() - 4)] = std::move(texture);
            }
        }
        return textures;
    }

    bool Same(Color32 a, Color32 b, int tolerance)
    {
        return std::abs(a.GetR() - b.GetR()) <= tolerance && std::abs(a.GetG() - b.GetG()) <= tolerance &&
               std::abs(a.GetB() - b.GetB()) <= tolerance;
    }

    class SampleConversationGLTest : public SampleGameGLTestBase { };
}

TEST_F(SampleConversationGLTest, TalkingToEddaCutsToHerCloseUpWhereHerEyesLookAroundAndBackToTheRoom)
{
    mGame.CaptionsOn();
    // Edda stands under (240, 245): her verb bar's TALK is under the pointer, and the topic
    // bar takes the bar's place (the key, the sea under the pointer, CANCEL). After the sea
    // the bar holds the key and CANCEL, right of the pointer.
    constexpr int kEyeShots = 32;
    constexpr int kSpeakingShots = 10;
    std::string script = "3 print camera\n"
                         "3 shot\n"
                         "5 mouse 240 245\n"
                         "6 click 240 245\n"
                         "12 click 240 245\n"
                         "16 print camera\n";
    // Eight seconds at sixty frames a second, while the topic bar waits: her glances come one
    // to two seconds apart.
    int frame = 16;
    for(int k = 0; k < kEyeShots; ++k, frame += 15)
    {
        script += std::to_string(frame) + " shot\n";
    }
    script += std::to_string(frame) + " click 240 245\n";
    for(int k = 0; k < kSpeakingShots; ++k)
    {
        frame += 6;
        script += std::to_string(frame) + " shot\n";
    }
    script += std::to_string(frame) + " print captions\n";
    script += std::to_string(frame) + " idle\n";
    script += std::to_string(frame + 6) + " print camera\n";
    script += std::to_string(frame + 6) + " click 260 245\n";
    script += std::to_string(frame + 8) + " idle\n";
    script += std::to_string(frame + 14) + " print camera\n";
    script += std::to_string(frame + 14) + " print flag CSE_TalkedSea\n";
    script += std::to_string(frame + 14) + " shot\n";
    script += std::to_string(frame + 15) + " key F4\n";
    const CommandResult result = mGame.Run(script);
    ASSERT_EQ(result.exitCode, 0) << result.output;

    // The door's view, the close-up from TALK on and through her line, the door's view after
    // CANCEL ended the conversation.
    const size_t before = result.output.find(kDoorCamera);
    const size_t closeUp = result.output.find(kCloseUp);
    ASSERT_NE(before, std::string::npos) << result.output;
    ASSERT_NE(closeUp, std::string::npos) << result.output;
    const size_t afterLine = result.output.find(kCloseUp, closeUp + 1);
    ASSERT_NE(afterLine, std::string::npos) << "the close-up did not last through her line\n" << result.output;
    const size_t after = result.output.find(kDoorCamera, afterLine);
    ASSERT_NE(after, std::string::npos) << "the room's view did not come back\n" << result.output;
    EXPECT_LT(before, closeUp);
    EXPECT_NE(result.output.find("script: caption EDDA: The sea was calm this morning."), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("script: flag CSE_TalkedSea = 1\n"), std::string::npos) << result.output;

    const int lastShot = 1 + kEyeShots + kSpeakingShots;
    const SampleShot room = mGame.LoadShot(0);
    const SampleShot close = mGame.LoadShot(1);
    const SampleShot back = mGame.LoadShot(lastShot);
    ASSERT_EQ(room.width, 640u);
    ASSERT_EQ(close.width, 640u);
    ASSERT_EQ(back.width, 640u);

    // In the room she is a small figure by the window; the close-up fills the lower half of
    // the window with her dress, her head above it against the wall and the sky.
    const int roomDress = room.Count(0, 0, 640, 480, IsDress);
    const int closeDress = close.Count(0, 0, 640, 480, IsDress);
    EXPECT_GT(roomDress, 200) << "no Edda in the room";
    EXPECT_GT(closeDress, 640 * 480 / 5);
    EXPECT_GT(closeDress, roomDress * 10);
    EXPECT_GT(close.Count(200, 260, 440, 480, IsDress), 240 * 220 * 9 / 10) << "her dress does not fill the frame's lower middle";
    // Her eyes, white and blue, each some two dozen pixels wide.
    const Eye left = MeasureEye(close, kEyesX0, 320);
    const Eye right = MeasureEye(close, 320, kEyesX1);
    EXPECT_GT(left.white + left.iris, 150) << left.white << " " << left.iris;
    EXPECT_GT(right.white + right.iris, 150) << right.white << " " << right.iris;

    // Her gaze moves while she waits, the same way in both eyes; the face around them stays
    // put but for her nod, which moves the whole eye and leaves the gaze alone.
    double lowX = 1e9, highX = -1e9, lowY = 1e9, highY = -1e9;
    int open = 0;
    std::string gazes;
    for(int k = 0; k < kEyeShots; ++k)
    {
        const SampleShot shot = mGame.LoadShot(1 + k);
        const Eye l = MeasureEye(shot, kEyesX0, 320);
        const Eye r = MeasureEye(shot, 320, kEyesX1);
        if(!IsOpen(l) || !IsOpen(r))
        {
            gazes += " (shut)";
            continue;
        }
        ++open;
        const double x = (l.gazeX + r.gazeX) / 2.0;
        const double y = (l.gazeY + r.gazeY) / 2.0;
        char text[64];
        std::snprintf(text, sizeof(text), " (%.2f %.2f / %.2f %.2f)", l.gazeX, l.gazeY, r.gazeX, r.gazeY);
        gazes += text;
        // Both eyes look the same way.
        EXPECT_LT(std::abs(l.gazeX - r.gazeX), 1.0) << text;
        EXPECT_LT(std::abs(l.gazeY - r.gazeY), 1.0) << text;
        lowX = std::min(lowX, x);
        highX = std::max(highX, x);
        lowY = std::min(lowY, y);
        highY = std::max(highY, y);
    }
    ASSERT_GT(open, kEyeShots / 2) << "her eyes were mostly shut:" << gazes;
    EXPECT_GT(std::max(highX - lowX, highY - lowY), 1.2) << "her eyes did not look around:" << gazes;

    // Still in the close-up while she speaks: her mouth opens wide.
    int widest = 0;
    for(int k = 0; k < kSpeakingShots; ++k)
    {
        const SampleShot shot = mGame.LoadShot(1 + kEyeShots + k);
        widest = std::max(widest, shot.Count(250, 120, 390, 230, IsMouthInside));
        EXPECT_GT(shot.Count(200, 260, 440, 460, IsDress), 240 * 200 * 8 / 10) << "the close-up left while she spoke";
    }
    EXPECT_GT(widest, 400) << "her mouth never opened wide in the close-up";

    // The room's view again: Edda small by the window and the sky through it.
    const int backDress = back.Count(0, 0, 640, 480, IsDress);
    EXPECT_LT(std::abs(backDress - roomDress), roomDress / 5 + 20) << roomDress << " " << backDress;
    EXPECT_GT(back.Count(260, 110, 380, 180, IsSky), 120 * 70 * 9 / 10);
}

// The face controller paints Edda's eye behind her eyelids' openings as the build drew it,
// moves it only within them, and her shut eyelids hide it.
TEST(SampleEyeArtTest, TheFaceControllerMovesHerEyesWithinTheirOpeningsAndHerBlinkHidesThem)
{
    std::map<std::string, std::unique_ptr<Texture>> parts = FaceTextures();
    for(const char* name : { "EDD_FACE", "EDD_EYE", "EDD_EYELIDS", "EDD_EYELIDSSHUT", "EDD_FOREHEAD", "EDD_MOUTH00" })
    {
        ASSERT_TRUE(parts[name] != nullptr && parts[name]->GetPixelData() != nullptr) << name;
    }
    Texture& face = *parts["EDD_FACE"];
    ASSERT_EQ(face.GetWidth(), FaceArt::kFaceWidth);
    ASSERT_EQ(face.GetHeight(), FaceArt::kFaceHeight);
    EXPECT_EQ(parts["EDD_EYE"]->GetWidth(), EyeArt::kEyeWidth);
    EXPECT_EQ(parts["EDD_EYE"]->GetHeight(), EyeArt::kEyeHeight);
    EXPECT_EQ(parts["EDD_EYELIDS"]->GetHeight(), EyeArt::kEyelidsHeight);
    std::vector<Color32> drawn;
    for(uint32_t y = 0; y < face.GetHeight(); ++y)
    {
        for(uint32_t x = 0; x < face.GetWidth(); ++x)
        {
            drawn.push_back(face.GetPixelColor(x, y));
        }
    }
    const Color32 iris(EyeArt::kIris[0], EyeArt::kIris[1], EyeArt::kIris[2]);
    const auto count = [&face](const std::function<bool(uint32_t x, uint32_t y, Color32 c)>& test) {
        int n = 0;
        for(uint32_t y = 0; y < face.GetHeight(); ++y)
        {
            for(uint32_t x = 0; x < face.GetWidth(); ++x)
            {
                n += test(x, y, face.GetPixelColor(x, y)) ? 1 : 0;
            }
        }
        return n;
    };
    const auto changed = [&](uint32_t x, uint32_t y, Color32 c) { return !Same(c, drawn[y * face.GetWidth() + x], 2); };
    const auto irisTexel = [&iris](uint32_t, uint32_t, Color32 c) { return Same(c, iris, 12); };
    const int irisDrawn = count(irisTexel);
    ASSERT_GT(irisDrawn, 40);

    // The settings of her face section in FACES.TXT.
    FaceConfig config;
    config.identifier = "EDD";
    config.faceTexture = &face;
    config.mouthTexture = parts["EDD_MOUTH00"].get();
    config.eyelidsTexture = parts["EDD_EYELIDS"].get();
    config.foreheadTexture = parts["EDD_FOREHEAD"].get();
    config.leftEyeTexture = config.rightEyeTexture = parts["EDD_EYE"].get();
    config.mouthOffset = Vector2(FaceArt::kMouthX, FaceArt::kMouthY);
    config.foreheadOffset = Vector2(0, 10);
    config.eyelidsOffset = Vector2(0, EyeArt::kEyelidsY);
    config.leftEyeOffset = Vector2(EyeArt::kLeftEyeX, EyeArt::kEyelidsY);
    config.rightEyeOffset = Vector2(EyeArt::kRightEyeX, EyeArt::kEyelidsY);
    config.leftEyeBias = config.rightEyeBias = Vector2(0.5f, 1.0f);
    config.blinkFrequency = Vector2(3000, 7000);
    config.eyeJitterFrequency = Vector2(1000, 3000);
    CharacterConfig character;
    character.faceConfig = &config;
    Actor* actor = new Actor("EDD");
    FaceController* controller = actor->AddComponent<FaceController>();
    controller->SetCharacterConfig(character);

    // Looking straight ahead, the controller paints the face the build drew.
    controller->EyeJitter();
    EXPECT_EQ(count(changed), 0);

    // Her glances move the eyes, and nothing outside their openings.
    config.maxEyeJitterDistance = Vector2(4, 4);
    int moved = 0;
    for(int k = 0; k < 20; ++k)
    {
        controller->EyeJitter();
        moved = std::max(moved, count(changed));
        EXPECT_EQ(count([&](uint32_t x, uint32_t y, Color32 c) {
                      if(y >= EyeArt::kEyelidsY && y < EyeArt::kEyelidsY + EyeArt::kEyelidsHeight)
                      {
                          const Color32 key = parts["EDD_EYELIDS"]->GetPixelColor(x, y - EyeArt::kEyelidsY);
                          if(key.GetR() == 255 && key.GetG() == 0 && key.GetB() == 255)
                          {
                              return false;
                          }
                      }
                      return changed(x, y, c);
                  }), 0);
    }
    EXPECT_GT(moved, 10);

    // Shut, the lids cover both eyes; open again, they look where they looked before.
    std::vector<Color32> looking;
    for(uint32_t y = 0; y < face.GetHeight(); ++y)
    {
        for(uint32_t x = 0; x < face.GetWidth(); ++x)
        {
            looking.push_back(face.GetPixelColor(x, y));
        }
    }
    controller->SetEyelids(parts["EDD_EYELIDSSHUT"].get());
    EXPECT_EQ(count(irisTexel), 0);
    EXPECT_GT(count([&](uint32_t x, uint32_t y, Color32 c) { return !Same(c, looking[y * face.GetWidth() + x], 2); }), 20);
    controller->ClearEyelids();
    EXPECT_EQ(count([&](uint32_t x, uint32_t y, Color32 c) { return !Same(c, looking[y * face.GetWidth() + x], 2); }), 0);
    // The scene manager owns the actor.
    gSceneManager.Shutdown();
}
