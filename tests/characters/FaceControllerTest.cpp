/*
 * Exercises FaceController on a small synthetic face and reads the result back pixel by pixel. The
 * fixture owns the textures and a FaceConfig that points at them; MakeController attaches a
 * controller to a new actor and hands it that configuration. Painting then writes into the
 * fixture's face texture, where ExpectPixel looks. A test that needs other settings changes mFace
 * before it calls MakeController. The later tests turn to the blink and jitter timers, the random
 * choices, the file names built for moods and expressions, and controllers that have no face to
 * work on.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "Actor.h"
#include "Animation.h"
#include "CharacterConfig.h"
#include "CharacterTestSupport.h"
#include "FaceConfig.h"
#include "FaceController.h"
#include "SceneManager.h"
#include "TestSupport.h"
#include "Texture.h"

namespace
{
    // The part colours lie much further apart than the tolerance of ExpectPixel, so a pixel can
    // match just one of them.
    const Color32 kSkin(100, 100, 100);
    const Color32 kMouth(200, 0, 0);
    const Color32 kOtherMouth(0, 150, 0);
    const Color32 kLeftEye(0, 200, 0);
    const Color32 kRightEye(0, 0, 200);
    const Color32 kLid(250, 250, 0);
    const Color32 kForehead(240, 240, 240);
    const Color32 kMagenta(255, 0, 255);

    std::unique_ptr<Texture> Solid(uint32_t width, uint32_t height, Color32 color,
                                   Texture::Format format = Texture::Format::RGB)
    {
        return std::make_unique<Texture>(width, height, color, format);
    }

    // A face of 64 x 48 with a mouth, two eyes, eyelids 20 rows high whose top row is
    // coloured and the rest magenta (skipped), and a forehead band.
    class FaceControllerTest : public ::testing::Test
    {
    protected:
        // The member initialisers have already built the textures when this runs. An offset is a
        // part's top left corner in face pixels: the mouth, 6 x 3 at (2, 34), covers columns 2 to
        // 7 and rows 34 to 36.
        void SetUp() override
        {
            mFace.identifier = "Gabe";
            mFace.faceTexture = mFaceTexture.get();
            mFace.mouthTexture = mMouthTexture.get();
            mFace.leftEyeTexture = mLeftEyeTexture.get();
            mFace.rightEyeTexture = mRightEyeTexture.get();
            mFace.eyelidsTexture = mEyelidsTexture.get();
            mFace.foreheadTexture = mForeheadTexture.get();
            mFace.mouthOffset = Vector2(2, 34);
            mFace.leftEyeOffset = Vector2(2, 4);
            mFace.rightEyeOffset = Vector2(32, 4);
            mFace.eyelidsOffset = Vector2(0, 4);
            mFace.foreheadOffset = Vector2(0, 0);
            // Ranges are in milliseconds, the minimum in x and the maximum in y. The controller's
            // timers count in seconds, so 3000 becomes 3.0.
            mFace.blinkFrequency = Vector2(3000, 6000);
            mFace.eyeJitterFrequency = Vector2(100, 200);
            mFace.maxEyeJitterDistance = Vector2(8, 4);
            // Without this coloured row the lids would be magenta throughout and leave nothing on
            // the face to check.
            for(uint32_t x = 0; x < mEyelidsTexture->GetWidth(); ++x)
            {
                mEyelidsTexture->SetPixelColor(x, 0, kLid);
            }
            mConfig.faceConfig = &mFace;
        }

        // Runs before the fixture's members are destroyed, so the shutdown happens while the
        // textures and the configuration the controllers point at still exist. The tests
        // themselves never delete the actors they create.
        void TearDown() override
        {
            gSceneManager.Shutdown();
        }

        // The returned controller has already rolled its blink timer from mFace, which is why
        // changes to the frequencies go before this call. Each call makes another actor, and all
        // their controllers share one face texture.
        FaceController* MakeController()
        {
            Actor* actor = new Actor("GAB");
            FaceController* face = actor->AddComponent<FaceController>();
            face->SetCharacterConfig(mConfig);
            return face;
        }

        // Each channel may be off by 2, so 98 to 102 passes for 100; that leaves room for rounding
        // in texture formats and resampling. The coordinates in the message tell which of a test's
        // many pixels failed.
        void ExpectPixel(uint32_t x, uint32_t y, Color32 expected) const
        {
            const Color32 actual = mFaceTexture->GetPixelColor(x, y);
            EXPECT_LE(std::abs(actual.GetR() - expected.GetR()), 2) << x << ", " << y;
            EXPECT_LE(std::abs(actual.GetG() - expected.GetG()), 2) << x << ", " << y;
            EXPECT_LE(std::abs(actual.GetB() - expected.GetB()), 2) << x << ", " << y;
        }

        // This is the canvas as well as the bare face: painting changes it in place. Every test
        // starts with unpainted skin because the framework builds a new fixture for each one.
        std::unique_ptr<Texture> mFaceTexture = Solid(64, 48, kSkin);
        std::unique_ptr<Texture> mMouthTexture = Solid(6, 3, kMouth);
        std::unique_ptr<Texture> mLeftEyeTexture = Solid(25, 26, kLeftEye);
        std::unique_ptr<Texture> mRightEyeTexture = Solid(25, 26, kRightEye);
        std::unique_ptr<Texture> mEyelidsTexture = Solid(64, 20, kMagenta);
        std::unique_ptr<Texture> mForeheadTexture = Solid(64, 2, kForehead);
        FaceConfig mFace;
        CharacterConfig mConfig;
    };
}

TEST_F(FaceControllerTest, PaintsEveryPartOntoTheFace)
{
    FaceController* face = MakeController();
    // Nothing is painted before the first jitter.
    ExpectPixel(3, 35, kSkin);
    face->EyeJitter();

    // The mouth's last column is 7 (2 + 6 - 1) and its last row 36 (34 + 3 - 1), so column 8 is
    // bare skin again.
    ExpectPixel(3, 35, kMouth);
    ExpectPixel(7, 36, kMouth);
    ExpectPixel(8, 35, kSkin);
    // Each eye is 25 columns wide from its offset: 2 to 26 on the left, 32 to 56 on the right,
    // with untouched skin between them at column 29. The random jitter does not move these edges.
    ExpectPixel(10, 12, kLeftEye);
    ExpectPixel(26, 23, kLeftEye);
    ExpectPixel(40, 12, kRightEye);
    ExpectPixel(56, 23, kRightEye);
    ExpectPixel(29, 12, kSkin);
    // Eyelids 20 rows high limit the eyes to their top 20 rows; magenta lid texels are skipped.
    ExpectPixel(10, 24, kSkin);
    // Row 29 would be the last row of a full eye of 26 rows starting at row 4. Under the lids it
    // ends at row 23.
    ExpectPixel(40, 29, kSkin);
    // This pixel lies inside the left eye's first row as well, so the lids have to be painted
    // after the eyes.
    ExpectPixel(10, 4, kLid);
    ExpectPixel(0, 0, kForehead);
    ExpectPixel(63, 1, kForehead);
    ExpectPixel(0, 2, kSkin);
}

TEST_F(FaceControllerTest, AStrongLeftBiasShiftsTheEyeOnePixelLeft)
{
    // The bias of -3 moves the right eye by a single pixel: its columns go from 32 to 56 to 31 to
    // 55. The left eye has no bias and still starts at column 2.
    mFace.rightEyeBias = Vector2(-3, 0);
    FaceController* face = MakeController();
    face->EyeJitter();
    ExpectPixel(31, 12, kRightEye);
    ExpectPixel(55, 12, kRightEye);
    ExpectPixel(56, 12, kSkin);
    ExpectPixel(1, 12, kSkin);
    ExpectPixel(2, 12, kLeftEye);
}

TEST_F(FaceControllerTest, FourChannelEyesAreResampledIntoMatchingWorkTextures)
{
    // This eye differs from the default one in size and format. At its own height of 30 it would
    // reach row 33; the checks on rows 29 and 30 show that 26 rows are painted instead. The right
    // eye stays RGB, so both formats must work on one face.
    std::unique_ptr<Texture> eye = Solid(30, 30, Color32(0, 90, 180, 255), Texture::Format::RGBA);
    mFace.leftEyeTexture = eye.get();
    mFace.eyelidsTexture = nullptr;
    FaceController* face = MakeController();
    face->EyeJitter();
    ExpectPixel(10, 12, Color32(0, 90, 180));
    // All 26 rows without eyelids.
    ExpectPixel(10, 29, Color32(0, 90, 180));
    ExpectPixel(10, 30, kSkin);
    ExpectPixel(40, 12, kRightEye);
}

TEST_F(FaceControllerTest, OverridesPaintAndClearsRestoreTheDefaults)
{
    FaceController* face = MakeController();
    std::unique_ptr<Texture> otherMouth = Solid(6, 3, kOtherMouth);
    // No EyeJitter call is needed here: setting or clearing a part repaints the face at once. The
    // calls that take an element must act like the named ones, such as SetMouth and ClearMouth.
    face->Set(FaceElement::Mouth, otherMouth.get());
    ExpectPixel(3, 35, kOtherMouth);
    face->Clear(FaceElement::Mouth);
    ExpectPixel(3, 35, kMouth);
    face->SetMouth(otherMouth.get());
    ExpectPixel(3, 35, kOtherMouth);
    face->ClearMouth();
    ExpectPixel(3, 35, kMouth);

    std::unique_ptr<Texture> closedEye = Solid(25, 26, Color32(10, 10, 10));
    face->SetEye(EyeType::Right, closedEye.get());
    ExpectPixel(40, 12, Color32(10, 10, 10));
    ExpectPixel(10, 12, kLeftEye);
    face->SetEyes(closedEye.get());
    ExpectPixel(10, 12, Color32(10, 10, 10));
    // Clearing one side gives back that side's default only; the right eye keeps the override
    // until ClearEyes.
    face->ClearEye(EyeType::Left);
    ExpectPixel(10, 12, kLeftEye);
    face->ClearEyes();
    ExpectPixel(40, 12, kRightEye);

    // Eyelid overrides stop automatic blinking until cleared.
    EXPECT_TRUE(face->IsAutoBlinking());
    face->Set(FaceElement::Eyelids, mEyelidsTexture.get());
    EXPECT_FALSE(face->IsAutoBlinking());
    face->Clear(FaceElement::Eyelids);
    EXPECT_TRUE(face->IsAutoBlinking());
    // A null texture still counts as an override, so blinking stops just as it does with a real
    // one.
    face->SetEyelids(nullptr);
    EXPECT_FALSE(face->IsAutoBlinking());
    face->ClearEyelids();
    EXPECT_TRUE(face->IsAutoBlinking());

    // An element outside the five changes nothing.
    face->Set(static_cast<FaceElement>(7), otherMouth.get());
    ExpectPixel(3, 35, kMouth);
    EXPECT_TRUE(face->IsAutoBlinking());
}

TEST_F(FaceControllerTest, TimersFollowTheFrequencyRanges)
{
    // The timers are random, so fifty controllers are sampled. The maximum is exclusive in whole
    // milliseconds: 6000 allows at most 5999, or 5.999 seconds, and the extra 1e-4 takes up float
    // rounding.
    for(int i = 0; i < 50; ++i)
    {
        FaceController* face = MakeController();
        EXPECT_GE(face->GetBlinkTimer(), 3.0f);
        EXPECT_LE(face->GetBlinkTimer(), 5.999f + 1e-4f);
    }
    // A range one millisecond wide leaves 3000 as its single value, which makes the timer
    // predictable.
    mFace.blinkFrequency = Vector2(3000, 3001);
    EXPECT_FLOAT_EQ(MakeController()->GetBlinkTimer(), 3.0f);
    // An empty range gives its minimum.
    mFace.blinkFrequency = Vector2(5000, 5000);
    EXPECT_FLOAT_EQ(MakeController()->GetBlinkTimer(), 5.0f);
    // A maximum below the minimum is handled like an empty range: the result is the minimum, 700
    // ms.
    mFace.eyeJitterFrequency = Vector2(700, 100);
    FaceController* face = MakeController();
    face->RollEyeJitterTimer();
    EXPECT_FLOAT_EQ(face->GetEyeJitterTimer(), 0.7f);
}

TEST_F(FaceControllerTest, UpdateCountsDownAndRollsAgain)
{
    mFace.blinkFrequency = Vector2(3000, 3001);
    FaceController* face = MakeController();
    Actor* owner = face->GetOwner();
    // The jitter is due at once and paints the face.
    owner->Update(0.5f);
    ExpectPixel(10, 12, kLeftEye);
    EXPECT_FLOAT_EQ(face->GetBlinkTimer(), 2.5f);
    EXPECT_GE(face->GetEyeJitterTimer(), 0.1f);
    EXPECT_LT(face->GetEyeJitterTimer(), 0.2f);
    // Uses up the remaining 2.5 seconds exactly. Reaching zero already counts as due, and the new
    // roll gives 3.0 again.
    owner->Update(2.5f);
    EXPECT_FLOAT_EQ(face->GetBlinkTimer(), 3.0f);

    // While jitter is off its timer stands still, even though a full second passes.
    face->SetEyeJitterEnabled(false);
    const float jitterTimer = face->GetEyeJitterTimer();
    owner->Update(1.0f);
    EXPECT_FLOAT_EQ(face->GetEyeJitterTimer(), jitterTimer);
    face->SetEyeJitterEnabled(true);
    EXPECT_GE(face->GetEyeJitterTimer(), 0.1f);
}

TEST_F(FaceControllerTest, JitterStaysWithinAQuarterOfTheDistance)
{
    FaceController* face = MakeController();
    bool negativeX = false;
    bool positiveX = false;
    // A quarter of (8, 4) is (2, 1), with the lower limit included and the upper one excluded. 500
    // draws make it practically certain that both outer parts of the x range turn up, which rules
    // out a one-sided offset.
    for(int i = 0; i < 500; ++i)
    {
        face->EyeJitter();
        const Vector2 offset = face->GetEyeJitterOffset();
        EXPECT_GE(offset.x, -2.0f);
        EXPECT_LT(offset.x, 2.0f);
        EXPECT_GE(offset.y, -1.0f);
        EXPECT_LT(offset.y, 1.0f);
        negativeX = negativeX || offset.x < -1.0f;
        positiveX = positiveX || offset.x > 1.0f;
    }
    EXPECT_TRUE(negativeX);
    EXPECT_TRUE(positiveX);
}

TEST_F(FaceControllerTest, BlinkAnimationsChosenByPercent)
{
    Animation first("BLINK1.ANM", AssetScope::Manual);
    Animation second("BLINK2.ANM", AssetScope::Manual);
    mFace.blinkAnim1 = &first;
    mFace.blinkAnim2 = &second;
    // Bounds on how many of 1000 choices may fall on the first animation.
    struct Case
    {
        int percent;
        int minFirst;
        int maxFirst;
    };
    // At 0 the first animation is never chosen and at 101 always. At 90 about 900 are expected,
    // and the wide window of 820 to 960 keeps chance from failing the test.
    for(const Case& c : { Case { 0, 0, 0 }, Case { 101, 1000, 1000 }, Case { 90, 820, 960 } })
    {
        mFace.blinkAnim1Percent = c.percent;
        FaceController* face = MakeController();
        int firstCount = 0;
        for(int i = 0; i < 1000; ++i)
        {
            firstCount += face->ChooseBlinkAnimation() == &first ? 1 : 0;
        }
        EXPECT_GE(firstCount, c.minFirst) << c.percent;
        EXPECT_LE(firstCount, c.maxFirst) << c.percent;
    }

    FaceController* face = MakeController();
    // Errors have to be sent to stdout before the capture can see them.
    LogStreamsToStdout streams({ "Error" });
    StdoutCapture capture;
    // The name is given in lower case and without its extension, yet BLINK2.ANM is not reported as
    // missing. For "wink" nothing matches, and the message shows the name with ".anm" added.
    face->Blink("blink2");
    face->Blink("wink");
    const std::string output = capture.Stop();
    EXPECT_EQ(output.find("blink2"), std::string::npos);
    EXPECT_NE(output.find("rq3 animation 'wink.anm' not found."), std::string::npos);
}

TEST_F(FaceControllerTest, MoodsNeedBothAnimationsAndExpressionsReportMissingOnes)
{
    CharacterAssets assets;
    // A mood's files are named by the face identifier, the mood and "on" or "off": Gabe + Sad +
    // on. Happy gets only the first of its pair, so it must be refused.
    assets.WriteEmpty("GabeSadon.ANM");
    assets.WriteEmpty("GabeSadoff.ANM");
    assets.WriteEmpty("GabeHappyon.ANM");
    assets.WriteEmpty("GabeSmile.ANM");
    FaceController* face = MakeController();

    face->SetMood("Sad");
    EXPECT_EQ(face->GetMood(), "Sad");
    // A refused mood leaves the current one in place instead of clearing it.
    face->SetMood("Happy");
    EXPECT_EQ(face->GetMood(), "Sad");
    face->ClearMood();
    EXPECT_TRUE(face->GetMood().empty());
    face->ClearMood();
    EXPECT_TRUE(face->GetMood().empty());

    LogStreamsToStdout streams({ "Error" });
    StdoutCapture capture;
    face->DoExpression("Smile");
    face->DoExpression("Frown");
    const std::string output = capture.Stop();
    EXPECT_EQ(output.find("GabeSmile"), std::string::npos);
    EXPECT_NE(output.find("rq3 animation 'GabeFrown.anm' not found."), std::string::npos);
}

TEST_F(FaceControllerTest, WithoutAFaceConfigurationNothingHappens)
{
    CharacterConfig noFace;
    Actor* actor = new Actor("STRANGER");
    FaceController* face = actor->AddComponent<FaceController>();
    face->SetCharacterConfig(noFace);
    // Without a face no timer is rolled: the blink timer keeps its starting value of 8, and even
    // an update of 100 seconds does not count it down.
    EXPECT_FLOAT_EQ(face->GetBlinkTimer(), 8.0f);
    actor->Update(100.0f);
    EXPECT_FLOAT_EQ(face->GetBlinkTimer(), 8.0f);
    EXPECT_FLOAT_EQ(face->GetEyeJitterTimer(), 0.0f);
    face->EyeJitter();
    face->Blink();
    face->Blink("anything");
    face->SetMood("Sad");
    face->DoExpression("Smile");
    std::unique_ptr<Texture> mouth = Solid(6, 3, kMouth);
    face->SetMouth(mouth.get());
    face->UpdateFaceTexture();
    EXPECT_TRUE(face->GetMood().empty());
    EXPECT_EQ(face->GetEyeJitterOffset(), Vector2::Zero);

    // No configuration at all.
    Actor* other = new Actor("NOBODY");
    FaceController* bare = other->AddComponent<FaceController>();
    other->Update(1.0f);
    bare->EyeJitter();
    EXPECT_EQ(bare->ChooseBlinkAnimation(), nullptr);

    // A component made through the type information has no actor, so the test owns it and must
    // delete it.
    std::unique_ptr<FaceController> made(static_cast<FaceController*>(FaceController::sTypeInfo.New()));
    EXPECT_TRUE(made->IsAutoBlinking());
    EXPECT_STREQ(FaceController::sTypeInfo.GetName(), "FaceController");
    EXPECT_EQ(FaceController::sTypeInfo.GetTypeId(), 6u);
    const auto& variables = FaceController::sTypeInfo.GetVariables();
    // This is an assert because reading index 4 below would run past the end of a shorter list.
    ASSERT_EQ(variables.size(), 5u);
    EXPECT_STREQ(variables[0].name, "mBlinkTimer");
    EXPECT_STREQ(variables[4].name, "mMood");
}
