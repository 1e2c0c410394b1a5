/*
 * Makes several threads load at once, first through the asset manager and then straight from one
 * archive. The first test checks that threads racing for one name all get the same cached object.
 * The second checks that each read returns exactly its own entry's bytes although all threads
 * share one BarnFile. Threads store their results in slots of their own, and the main thread
 * evaluates them after joining.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AssetManager.h"
#include "BarnFile.h"
#include "BarnWriter.h"
#include "StringUtil.h"
#include "TestGameFolder.h"
#include "TestSupport.h"
#include "TextAsset.h"

TEST(AssetLoadingThreadTest, TwoThreadsLoadingOneNameShareOneAsset)
{
    TestGameFolder game;
    BarnWriter writer;
    // Each round uses a name that is not cached yet; a name loaded before would be answered from
    // the cache without a race.
    const int kNames = 16;
    for(int i = 0; i < kNames; ++i)
    {
        writer.Add("N" + std::to_string(i) + ".TXT", std::string(20000, static_cast<char>('a' + i)), 1);
    }
    game.WriteBarn("Data/x.brn", writer);
    game.InitAssets();
    ASSERT_TRUE(gAssetManager.LoadBarn("x.brn", 1));

    const int kThreads = 6;
    for(int i = 0; i < kNames; ++i)
    {
        const std::string name = "N" + std::to_string(i) + ".TXT";
        std::vector<TextAsset*> results(kThreads, nullptr);
        std::atomic<int> ready { 0 };
        std::vector<std::thread> threads;
        for(int t = 0; t < kThreads; ++t)
        {
            // The index is captured by value because the loop goes on changing it. Everything else
            // is captured by reference and outlives the threads, which are joined in the same
            // round.
            threads.emplace_back([&, t]() {
                ++ready;
                // Spins until all six threads are running, so that their loads overlap. Without
                // this the first could finish before the last one starts.
                while(ready.load() < kThreads) { }
                results[t] = gAssetManager.LoadText(t % 2 == 0 ? name : StringUtil::ToUpperCopy(name), AssetScope::Scene);
            });
        }
        for(std::thread& thread : threads)
        {
            thread.join();
        }
        ASSERT_NE(results[0], nullptr);
        for(int t = 1; t < kThreads; ++t)
        {
            EXPECT_EQ(results[t], results[0]) << name;
        }
        std::lock_guard<std::mutex> lock(gAssetManager.mTextCache.mMutex);
        EXPECT_EQ(gAssetManager.mTextCache.mCache.at(name), results[0]);
    }
    // Six loads per name leave one entry per name: 16, not 96.
    EXPECT_EQ(gAssetManager.mTextCache.mCache.size(), static_cast<std::size_t>(kNames));
    // Every loser's copy was deleted (the sanitizer build reports a leak otherwise).
    gAssetManager.UnloadAssets(AssetScope::Scene);
    EXPECT_TRUE(gAssetManager.mTextCache.mCache.empty());
}

TEST(AssetLoadingThreadTest, ConcurrentArchiveReadsDoNotInterleave)
{
    TempDir dir;
    BarnWriter writer;
    std::vector<std::string> contents;
    for(int i = 0; i < 8; ++i)
    {
        std::string content(20000 + i * 1000, '\0');
        for(size_t k = 0; k < content.size(); ++k)
        {
            // Gives each entry its own byte sequence: entry 0 starts 0, 31, 62 and entry 1 starts
            // 7, 38, 69. Bytes taken from another entry or another offset therefore show up in the
            // comparison.
            content[k] = static_cast<char>((k * 31 + static_cast<size_t>(i) * 7) & 0xFF);
        }
        contents.push_back(content);
        // The last argument cycles through 0, 1 and 2, so reads of differently stored entries run
        // side by side.
        writer.Add("E" + std::to_string(i), contents.back(), static_cast<uint8_t>(i % 3));
    }
    const std::string path = (dir.Path() / "test.brn").string();
    ASSERT_TRUE(writer.WriteTo(path));
    BarnFile barn(path, 1);
    std::vector<std::thread> threads;
    std::vector<int> failures(8, 0);
    for(int t = 0; t < 8; ++t)
    {
        threads.emplace_back([&, t]() {
            for(int round = 0; round < 20; ++round)
            {
                // In the same round the eight threads ask for eight different entries; thread 3
                // reads 3, 4, 5, 6, 7, 0 and so on.
                const int i = (t + round) % 8;
                uint32_t size = 0;
                uint8_t* bytes = barn.CreateAssetBuffer("E" + std::to_string(i), size);
                // The null test has to come first, as a string can't be built from a null pointer.
                // The size is compared along with the bytes.
                if(bytes == nullptr || std::string(reinterpret_cast<char*>(bytes), size) != contents[i])
                {
                    ++failures[t];
                }
                delete[] bytes;
            }
        });
    }
    for(std::thread& thread : threads)
    {
        thread.join();
    }
    for(int t = 0; t < 8; ++t)
    {
        EXPECT_EQ(failures[t], 0) << t;
    }
}
