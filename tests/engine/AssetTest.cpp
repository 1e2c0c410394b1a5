#include <gtest/gtest.h>

#include "Asset.h"

TEST(AssetTest, KeepsNameAndScope)
{
    Asset asset("Some/Name.bmp", AssetScope::Scene);
    EXPECT_EQ(asset.GetName(), "Some/Name.bmp");
    EXPECT_EQ(asset.GetScope(), AssetScope::Scene);
    asset.SetScope(AssetScope::Global);
    EXPECT_EQ(asset.GetScope(), AssetScope::Global);
    EXPECT_EQ(static_cast<int>(AssetScope::Manual), 2);
}

TEST(AssetTest, NameNoExtension)
{
    struct Case { const char* name; const char* expected; };
    const Case cases[] = {
        { "MAP.V2.BMP", "MAP.V2" },
        { "NOEXT", "NOEXT" },
        { "dir.d/file", "dir.d/file" },
        { "dir/file.txt", "dir/file" },
        { "", "" },
        { "TRAILING.", "TRAILING" },
    };
    for(const Case& c : cases)
    {
        Asset asset(c.name, AssetScope::Global);
        EXPECT_EQ(asset.GetNameNoExtension(), c.expected) << c.name;
    }
}
