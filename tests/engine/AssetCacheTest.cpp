/*
 * Checks how asset caches are found by type id, how they compare keys, and which assets an unload
 * deletes. Caches of one type form a chain through mNext, with the registry leading to the newest,
 * and an optional name picks one out of the chain. Two pieces of state outlive a single test: the
 * static registry, which a guard object tidies up, and the live-object counter, which each test
 * using it must bring back to zero.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "AssetCache.h"
#include "TextAsset.h"

namespace
{
    // Counts live objects, so tests see exactly which assets an unload deleted.
    struct CountedAsset : public Asset
    {
        CountedAsset(const std::string& name, AssetScope scope) : Asset(name, scope) { ++sLive; }
        ~CountedAsset() override { --sLive; }
        static int sLive;
    };
    // Shared by the tests in this process. UnloadByScope starts by asserting zero, so a test that
    // leaves an asset alive makes that one fail.
    int CountedAsset::sLive = 0;

    // Type ids no real asset class uses; removed again so no dangling entry stays behind.
    struct RegistryGuard
    {
        // One erase per id drops a whole chain, because the caches behind the first are reached
        // only through mNext.
        ~RegistryGuard()
        {
            AssetCacheBase::sAssetCachesByType.erase(0xA0000001);
            AssetCacheBase::sAssetCachesByType.erase(0xA0000002);
        }
    };
}

TEST(AssetCacheTest, RegistryChainsNewestFirst)
{
    // Declared before the caches, so it is destroyed after them, whichever way the test ends.
    RegistryGuard guard;
    AssetCache<Asset> yak("yak");
    AssetCache<Asset> anm("anm");
    AssetCache<Asset> mom("mom");
    AssetCache<Asset> plain;
    EXPECT_EQ(AssetCacheBase::GetAssetCache(0xA0000001), nullptr);
    EXPECT_EQ(AssetCacheBase::GetAssetCache(0xA0000001, ""), nullptr);

    AssetCacheBase::Register(0xA0000001, &yak);
    AssetCacheBase::Register(0xA0000001, &anm);
    AssetCacheBase::Register(0xA0000001, &mom);
    AssetCacheBase::Register(0xA0000002, &plain);
    // Registering again changes nothing.
    AssetCacheBase::Register(0xA0000001, &anm);

    EXPECT_EQ(AssetCacheBase::GetAssetCache(0xA0000001), &mom);
    EXPECT_EQ(mom.mNext, &anm);
    EXPECT_EQ(anm.mNext, &yak);
    EXPECT_EQ(yak.mNext, nullptr);

    struct Case { uint32_t id; const char* name; AssetCacheBase* expected; };
    // A name must match in full, apart from case: "an" does not find "anm". The empty string is a
    // name too and finds only an unnamed cache, unlike the call without a name, which returns the
    // newest.
    const Case cases[] = {
        { 0xA0000001, "ANM", &anm },
        { 0xA0000001, "Yak", &yak },
        { 0xA0000001, "", nullptr },
        { 0xA0000001, "an", nullptr },
        { 0xA0000002, "", &plain },
        { 0xA0000002, "yak", nullptr },
        { 0xA0000003, "", nullptr },
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(AssetCacheBase::GetAssetCache(c.id, c.name), c.expected) << c.name;
    }
}

TEST(AssetCacheTest, LookupIgnoresCaseAndKeepsFirstKey)
{
    AssetCache<CountedAsset> cache;
    cache.mCache["Foo.Bmp"] = new CountedAsset("FOO.BMP", AssetScope::Global);
    // Both subscripts must land on the existing entry. With case-sensitive keys the right-hand
    // side would insert a null entry and the size would be 2.
    cache.mCache["FOO.BMP"] = cache.mCache["FOO.BMP"];
    ASSERT_EQ(cache.mCache.size(), 1u);
    EXPECT_EQ(cache.mCache.begin()->first, "Foo.Bmp");
    EXPECT_NE(cache.mCache.find("foo.bmp"), cache.mCache.end());
    // Deletes the asset, bringing the live count back to zero for the next test.
    cache.Unload(AssetScope::Global);
}

TEST(AssetCacheTest, UnloadByScope)
{
    ASSERT_EQ(CountedAsset::sLive, 0);
    AssetCache<CountedAsset> cache;
    cache.mCache["G"] = new CountedAsset("G", AssetScope::Global);
    cache.mCache["S1"] = new CountedAsset("S1", AssetScope::Scene);
    cache.mCache["S2"] = new CountedAsset("S2", AssetScope::Scene);
    // Shaders are made at scope 2 and cached all the same.
    cache.mCache["M"] = new CountedAsset("M", AssetScope::Manual);

    cache.Unload(AssetScope::Scene);
    EXPECT_EQ(CountedAsset::sLive, 2);
    EXPECT_EQ(cache.mCache.count("G"), 1u);
    EXPECT_EQ(cache.mCache.count("M"), 1u);

    // The first unload must have removed the entries as well as the objects, or this one would
    // delete S1 and S2 twice.
    cache.Unload(AssetScope::Scene);
    EXPECT_EQ(CountedAsset::sLive, 2);

    // A global unload takes everything left, including the Manual entry that the scene unload
    // spared.
    cache.Unload(AssetScope::Global);
    EXPECT_EQ(CountedAsset::sLive, 0);
    EXPECT_TRUE(cache.mCache.empty());
    cache.Unload(AssetScope::Global);
}

TEST(AssetCacheTest, TextAssetOwnsItsBytes)
{
    EXPECT_STREQ(TextAsset::sTypeInfo.GetName(), "TextAsset");
    EXPECT_EQ(TextAsset::sTypeInfo.GetTypeId(), GTypeInfo::HashName("TextAsset"));
    EXPECT_TRUE(TextAsset::sTypeInfo.IsTypeOf(100));
    EXPECT_EQ(TextAsset::sTypeInfo.GetBaseType(), &Asset::sTypeInfo);
    EXPECT_TRUE(TextAsset::sTypeInfo.GetVariables().empty());

    TextAsset* made = static_cast<TextAsset*>(TextAsset::sTypeInfo.New());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetText(), nullptr);
    EXPECT_EQ(made->GetTextLength(), 0u);
    EXPECT_EQ(made->GetName(), "");
    uint8_t* bytes = new uint8_t[3] { 'a', 'b', 'c' };
    // Load keeps the array itself, as the pointer comparison shows, so the test must not delete
    // it.
    made->Load(bytes, 3);
    EXPECT_EQ(made->GetText(), bytes);
    EXPECT_EQ(made->GetTextLength(), 3u);
    EXPECT_EQ(&made->GetTypeInfo(), &TextAsset::sTypeInfo);
    delete made; // frees the bytes (checked by the sanitizer build)
}
