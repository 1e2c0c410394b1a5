#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "TypeDatabase.h"
#include "TypeInfo.h"

namespace
{
// A small reflected hierarchy of the test's own, in the shape the engine's classes use.
class TestRoot
{
    TYPEINFO_BASE(TestRoot);
public:
    virtual ~TestRoot() = default;
    int mCount = 3;
    float mSpeed = 1.5f;
};

class TestLeaf : public TestRoot
{
    TYPEINFO_SUB(TestLeaf, TestRoot);
public:
    bool mFlag = true;
    std::string mLabel = "leaf";
};

// Built by its factory through the tag constructor, never through the default one.
class TestTagged
{
    TYPEINFO_BASE(TestTagged);
public:
    TestTagged() { ++sDefaultConstructions; }
    explicit TestTagged(TypeInfoNewTag) { }
    virtual ~TestTagged() = default;
    static int sDefaultConstructions;
};
int TestTagged::sDefaultConstructions = 0;

TYPEINFO_INIT(TestRoot, NoBaseClass, 0);
void TestRoot::InitTypeInfo()
{
    TYPEINFO_VAR(TestRoot, VariableType::Int, mCount);
    TYPEINFO_VAR(TestRoot, VariableType::Float, mSpeed);
}

TYPEINFO_INIT(TestLeaf, TestRoot, 0);
void TestLeaf::InitTypeInfo()
{
    TYPEINFO_VAR(TestLeaf, VariableType::Bool, mFlag);
    TYPEINFO_VAR(TestLeaf, VariableType::String, mLabel);
}

TYPEINFO_INIT(TestTagged, NoBaseClass, 9001);
void TestTagged::InitTypeInfo() { }

// Records of a class without members. They live as long as the program, as every
// registered record does; their names do not clash with the engine's own classes.
class Unreflected
{
public:
    virtual ~Unreflected() = default;
};

TypeInfo<Unreflected, NoBaseClass> sEmptyNamed("", 0);
TypeInfo<Unreflected, NoBaseClass> sFixedId("FixedIdRecord", 42);
TypeInfo<Unreflected, NoBaseClass> sDuplicateA("DuplicateA", 777777);
TypeInfo<Unreflected, NoBaseClass> sDuplicateB("DuplicateB", 777777);

// Built from a text that is overwritten and freed right after.
TypeInfo<Unreflected, NoBaseClass>& TemporaryNamed()
{
    static TypeInfo<Unreflected, NoBaseClass>* record = [] {
        std::string temporary = "TemporaryName";
        auto* made = new TypeInfo<Unreflected, NoBaseClass>(temporary.c_str(), 0);
        temporary.assign(temporary.size(), 'x');
        return made;
    }();
    return *record;
}
}

TEST(TypeInfo, ComputedIdsFollowTheNameHash)
{
    struct Case { const char* name; uint32_t id; };
    const Case cases[] = {
        { "", 5381u },
        { "A", 177636u },
        { "NVC", 193451774u },
        { "Config", 0xA1C0452Fu },
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(GTypeInfo::HashName(c.name), c.id) << '"' << c.name << '"';
    }
    // Letter case counts.
    EXPECT_NE(GTypeInfo::HashName("nvc"), GTypeInfo::HashName("NVC"));
    // A record given id 0 takes the hash of its name.
    EXPECT_EQ(sEmptyNamed.GetTypeId(), 5381u);
    EXPECT_EQ(TestRoot::sTypeInfo.GetTypeId(), GTypeInfo::HashName("TestRoot"));
}

TEST(TypeInfo, HighBytesAreSignExtendedInTheHash)
{
    // 0xE9 counts as -23: (5381 * 33) XOR 0xFFFFFFE9.
    const char name[] = { static_cast<char>(0xE9), '\0' };
    EXPECT_EQ(GTypeInfo::HashName(name), (5381u * 33u) ^ 0xFFFFFFE9u);
}

TEST(TypeInfo, FixedIdIsKept)
{
    EXPECT_EQ(sFixedId.GetTypeId(), 42u);
    EXPECT_EQ(TestTagged::sTypeInfo.GetTypeId(), 9001u);
}

TEST(TypeInfo, NameIsCopiedFromATemporary)
{
    EXPECT_STREQ(TemporaryNamed().GetName(), "TemporaryName");
    EXPECT_EQ(TemporaryNamed().GetTypeId(), GTypeInfo::HashName("TemporaryName"));
}

TEST(TypeInfo, BaseChainAndIsTypeOf)
{
    EXPECT_EQ(TestLeaf::sTypeInfo.GetBaseType(), &TestRoot::sTypeInfo);
    EXPECT_EQ(TestRoot::sTypeInfo.GetBaseType(), nullptr);
    EXPECT_EQ(NoBaseClass::sTypeInfo.GetBaseType(), nullptr);

    const uint32_t leaf = TestLeaf::sTypeInfo.GetTypeId();
    const uint32_t root = TestRoot::sTypeInfo.GetTypeId();
    EXPECT_TRUE(TestLeaf::sTypeInfo.IsTypeOf(leaf));
    EXPECT_TRUE(TestLeaf::sTypeInfo.IsTypeOf(root));
    EXPECT_TRUE(TestLeaf::sTypeInfo.IsTypeOf(kNoBaseTypeId));
    EXPECT_FALSE(TestRoot::sTypeInfo.IsTypeOf(leaf));
    EXPECT_FALSE(TestLeaf::sTypeInfo.IsTypeOf(TestTagged::sTypeInfo.GetTypeId()));
    EXPECT_TRUE(NoBaseClass::sTypeInfo.IsTypeOf(kNoBaseTypeId));
    EXPECT_FALSE(NoBaseClass::sTypeInfo.IsTypeOf(root));

    // The dynamic record comes through the virtual accessor.
    TestLeaf leafObject;
    TestRoot& asRoot = leafObject;
    EXPECT_EQ(&asRoot.GetTypeInfo(), &TestLeaf::sTypeInfo);
}

TEST(TypeInfo, ReflectedMembersInDeclarationOrder)
{
    const auto& rootVars = TestRoot::sTypeInfo.GetVariables();
    ASSERT_EQ(rootVars.size(), 2u);
    EXPECT_STREQ(rootVars[0].name, "mCount");
    EXPECT_EQ(rootVars[0].type, VariableType::Int);
    EXPECT_STREQ(rootVars[1].name, "mSpeed");
    EXPECT_EQ(rootVars[1].type, VariableType::Float);

    // Offsets address the members of a real object.
    TestLeaf object;
    auto* base = reinterpret_cast<unsigned char*>(&object);
    EXPECT_EQ(*reinterpret_cast<int*>(base + rootVars[0].offset), 3);
    EXPECT_EQ(*reinterpret_cast<float*>(base + rootVars[1].offset), 1.5f);
    const VariableInfo* label = TestLeaf::sTypeInfo.GetVariableByName("mLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->type, VariableType::String);
    EXPECT_EQ(*reinterpret_cast<std::string*>(base + label->offset), "leaf");

    // Exact names only, and only the record's own members.
    EXPECT_EQ(TestLeaf::sTypeInfo.GetVariableByName("mlabel"), nullptr);
    EXPECT_EQ(TestLeaf::sTypeInfo.GetVariableByName("mCount"), nullptr);
    EXPECT_EQ(TestLeaf::sTypeInfo.GetVariableByName("mMissing"), nullptr);

    // Enumeration values are fixed.
    EXPECT_EQ(static_cast<int>(VariableType::String), 3);
    EXPECT_EQ(static_cast<int>(VariableType::Quaternion), 6);
    EXPECT_EQ(static_cast<int>(VariableType::Asset), 7);
}

TEST(TypeInfo, FactoryMakesDefaultObjects)
{
    std::unique_ptr<TestLeaf> leaf(static_cast<TestLeaf*>(TestLeaf::sTypeInfo.New()));
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->mLabel, "leaf");
    EXPECT_EQ(&leaf->GetTypeInfo(), &TestLeaf::sTypeInfo);

    int before = TestTagged::sDefaultConstructions;
    std::unique_ptr<TestTagged> tagged(static_cast<TestTagged*>(TestTagged::sTypeInfo.New()));
    ASSERT_NE(tagged, nullptr);
    EXPECT_EQ(TestTagged::sDefaultConstructions, before);

    std::unique_ptr<NoBaseClass> empty(static_cast<NoBaseClass*>(NoBaseClass::sTypeInfo.New()));
    EXPECT_NE(empty, nullptr);
}

TEST(TypeDatabase, HoldsEveryRecordAndTheLastPerId)
{
    TypeDatabase& db = TypeDatabase::Get();
    EXPECT_EQ(db.GetTypeInfo(kNoBaseTypeId), &NoBaseClass::sTypeInfo);
    EXPECT_EQ(db.GetTypeInfo(TestLeaf::sTypeInfo.GetTypeId()), &TestLeaf::sTypeInfo);

    // Both records with one id stay in the list, in registration order; the map answers the later.
    const auto& types = db.GetTypes();
    auto first = std::find(types.begin(), types.end(), &sDuplicateA);
    auto second = std::find(types.begin(), types.end(), &sDuplicateB);
    ASSERT_NE(first, types.end());
    ASSERT_NE(second, types.end());
    EXPECT_LT(first, second);
    EXPECT_EQ(db.GetTypeInfo(777777), &sDuplicateB);
    EXPECT_EQ(db.GetTypeInfo(123456789), nullptr);
}
