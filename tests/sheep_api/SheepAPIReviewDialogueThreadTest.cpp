#include <gtest/gtest.h>

#include <string>

#include "Actor.h"
#include "Animation.h"
#include "AnimationWriter.h"
#include "Animator.h"
#include "AssetManager.h"
#include "BarnWriter.h"
#include "Scene.h"
#include "SheepAPITestSupport.h"

// A yak that a script starts while no scene plays runs on the global animator, which
// outlives the scene's assets.
namespace
{
    class SheepAPIReviewDialogueThreadTest : public SheepAPISceneTest
    {
    protected:
        void SetUp() override
        {
            SheepAPISceneTest::SetUp();
            AnimationWriter writer;
            writer.frameCount = 30;
            BarnWriter barn;
            barn.Add("HELLO.YAK", writer.Write());
            game.WriteBarn("Data/YAKS.BRN", barn);
            ASSERT_TRUE(gAssetManager.LoadBarn("YAKS.BRN", 1));
        }

        static const AnimationState* PlayingYak(Animator* animator)
        {
            for(const AnimationState& state : animator->GetStates())
            {
                if(!state.done && state.params.animation != nullptr)
                {
                    return &state;
                }
            }
            return nullptr;
        }
    };
}

TEST_F(SheepAPIReviewDialogueThreadTest, AYakOnTheGlobalAnimatorOutlivesTheScenesAssets)
{
    // With a scene, the yak is one of the scene's assets.
    EXPECT_EQ(RunStatements("StartYak(\"Hello\");"), "");
    const AnimationState* state = PlayingYak(mScene->GetAnimator());
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->params.animation->GetScope(), AssetScope::Scene);

    ShutDownScene();
    Animator* global = Scene::GetGlobalAnimator();
    EXPECT_EQ(RunStatements("StartYak(\"Hello\");"), "");
    state = PlayingYak(global);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->params.animation->GetScope(), AssetScope::Global);

    // The next scene's load drops the scene's assets; the yak plays on to its end.
    gAssetManager.UnloadAssets(AssetScope::Scene);
    for(int i = 0; i < 100 && PlayingYak(global) != nullptr; ++i)
    {
        ASSERT_EQ(PlayingYak(global)->params.animation->GetName(), "HELLO.YAK");
        global->GetOwner()->Update(0.1f);
        global->GetOwner()->LateUpdate(0.1f);
    }
    EXPECT_EQ(PlayingYak(global), nullptr);
}
