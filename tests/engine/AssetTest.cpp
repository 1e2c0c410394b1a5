/*
 * Checks the base class the other assets build on: its name and scope, the name without its
 * extension, and the type record used to create objects and list their variables.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Asset.h"

TEST(AssetTest, KeepsNameAndScope)
{
    Asset asset("Some/Name.bmp", AssetScope::Scene);
    EXPECT_EQ(asset.GetName(), "Some/Name.bmp");
    EXPECT_EQ(asset.GetScope(), AssetScope::Scene);
    asset.SetScope(AssetScope::Global);
    EXPECT_EQ(asset.GetScope(), AssetScope::Global);
    // Pins the numeric value, so reordering the enumeration fails here.
    EXPECT_EQ(static_cast<int>(AssetScope::Manual), 2);
}

TEST(AssetTest, NameNoExtension)
{
    struct Case { const char* name; const char* expected; };
    // Only the last dot counts, and only after the last slash: "MAP.V2.BMP" loses ".BMP", while
    // "dir.d/file" keeps its dot.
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

TEST(AssetTest, TypeRecord)
{
    EXPECT_STREQ(Asset::sTypeInfo.GetName(), "Asset");
    EXPECT_EQ(Asset::sTypeInfo.GetTypeId(), 100u);
    EXPECT_EQ(Asset::sTypeInfo.GetBaseType(), nullptr);
    EXPECT_TRUE(Asset::sTypeInfo.IsTypeOf(100));
    // One variable is listed, the name; the scope is not part of the record.
    ASSERT_EQ(Asset::sTypeInfo.GetVariables().size(), 1u);
    EXPECT_EQ(Asset::sTypeInfo.GetVariables()[0].type, VariableType::String);
    EXPECT_STREQ(Asset::sTypeInfo.GetVariables()[0].name, "mName");

    Asset named("X", AssetScope::Scene);
    EXPECT_EQ(&named.GetTypeInfo(), &Asset::sTypeInfo);
    // New hands over ownership, so the result goes into a unique_ptr. An object made this way has
    // an empty name and global scope.
    std::unique_ptr<Asset> made(static_cast<Asset*>(Asset::sTypeInfo.New()));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetName(), "");
    EXPECT_EQ(made->GetScope(), AssetScope::Global);
}
