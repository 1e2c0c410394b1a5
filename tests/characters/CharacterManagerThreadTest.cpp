/*
 * Runs CharacterManager::Init for real, with the three table files read on the background loader,
 * and checks the outcome once loading has ended.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "CharacterManager.h"
#include "CharacterTestSupport.h"
#include "Loader.h"
#include "ThreadUtil.h"

TEST(CharacterManagerThreadTest, InitReadsTheTablesOnTheLoader)
{
    ThreadUtil::Init();
    CharacterAssets assets;
    assets.Write("FACES.TXT", "[Default]\nHead Radius = 5\n[Gabe]\nEye Separation = 9\n");
    assets.Write("CHARACTERS.TXT", "[GAB]\nMouthName = Gabe\nShoeType = Sneaker\n");
    assets.Write("Actors.txt", "[ACTORS]\nGAB\n");

    CharacterManager manager;
    {
        StdoutCapture quiet;
        manager.Init();
        EXPECT_TRUE(Loader::IsLoading());
        // Functions queued for the main thread run only when pumped here, so a plain wait could
        // stall the load. The count bounds the wait to 10000 delays of at least 1 ms, about ten
        // seconds.
        for(int i = 0; i < 10000 && Loader::IsLoading(); ++i)
        {
            ThreadUtil::RunFunctionsOnMainThread();
            SDL_Delay(1);
        }
    }
    ASSERT_FALSE(Loader::IsLoading());
    const CharacterConfig& gab = manager.GetCharacterConfig("GAB");
    EXPECT_EQ(gab.shoeType, "Sneaker");
    ASSERT_NE(gab.faceConfig, nullptr);
    EXPECT_FLOAT_EQ(gab.faceConfig->eyeSeparation, 9.0f);
    EXPECT_FLOAT_EQ(gab.faceConfig->headRadius, 5.0f);
    EXPECT_TRUE(manager.IsValidName("gab"));
}
