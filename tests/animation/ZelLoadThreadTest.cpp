#include <atomic>
#include <thread>

#include "ZelTestSupport.h"

class ZelLoadThreadTest : public ZelTestBase
{
};

TEST_F(ZelLoadThreadTest, TwoThreadsLoadingAutoscriptsThatNameEachOtherKeepOnlyTheCachedCopies)
{
    WriteZel("PING", "USE NEWIDLE PONG\n");
    WriteZel("PONG", "NEWIDLE PING\n");
    // Each thread starts from its own end of the pair, so each meets the other's name
    // while the other thread may be parsing it too.
    for(int round = 0; round < 300; ++round)
    {
        SCOPED_TRACE(round);
        ZEL* fromPing = nullptr;
        ZEL* fromPong = nullptr;
        std::atomic<int> ready { 0 };
        auto load = [&ready](const char* name, ZEL** out) {
            ++ready;
            while(ready.load() < 2)
            {
            }
            *out = gAssetManager.LoadZEL(name, AssetScope::Scene);
        };
        std::thread first(load, "PING", &fromPing);
        std::thread second(load, "PONG", &fromPong);
        first.join();
        second.join();

        ZEL* ping = gAssetManager.LoadZEL("PING", AssetScope::Scene);
        ZEL* pong = gAssetManager.LoadZEL("PONG", AssetScope::Scene);
        ASSERT_NE(ping, nullptr);
        ASSERT_NE(pong, nullptr);
        EXPECT_EQ(fromPing, ping);
        EXPECT_EQ(fromPong, pong);
        // Every reference leads to the cached copy, never to one that was thrown away.
        ASSERT_NE(NodeAs<UseNewIdleZelNode>(*ping, 0), nullptr);
        ASSERT_NE(NodeAs<NewIdleZelNode>(*pong, 0), nullptr);
        EXPECT_EQ(NodeAs<UseNewIdleZelNode>(*ping, 0)->zel, pong);
        ASSERT_EQ(NodeAs<NewIdleZelNode>(*pong, 0)->zel, ping);
        gAssetManager.UnloadAssets(AssetScope::Scene);
    }
}
