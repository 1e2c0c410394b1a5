/*
 * Checks how system functions are declared, found and called, and how a Value carries their
 * arguments and results. The two functions registered at file scope serve the registration and
 * call tests, while tests that declare more do so inside a SysFuncRegistryScope. The two ways in
 * follow different name rules: GetSysFunc with a string wants the lower-cased name and with an
 * import ignores case, whereas CallSysFunc wants the exact spelling and the right number of
 * arguments. The Value tests cover copying, moving, lending a string and the per-type handlers.
 */
#include <gtest/gtest.h>

#include "SheepTestSupport.h"
#include "SysFuncs.h"
#include "TestSupport.h"
#include "Vector3.h"

namespace
{
    // The bar between the two texts makes a swapped or lost argument visible: "a" and "b" must
    // give "a|b", not "b|a".
    Value RegistryEcho(const Value& a, const Value& b)
    {
        return Value(a.GetString() + "|" + b.GetString());
    }
    // The last two flags are waitable and devOnly, in that order; the first test reads them back
    // as false and true.
    RegFunc2(RegistryEcho, SheepString, SheepString, SheepString, false, true);

    int sPlaceholderCalls = 0;
    // A function registered without arguments still receives one Value. The result is 1 only if
    // that Value holds the int 0, so the caller can tell what was passed in.
    Value RegistryZero(const Value& placeholder)
    {
        ++sPlaceholderCalls;
        return Value(placeholder.Is<int>() && placeholder.GetInt() == 0 ? 1 : -1);
    }
    RegFunc0(RegistryZero, SheepInt, false, false);

    SysFuncImport Import(const std::string& name, char returnType, std::vector<char> args)
    {
        SysFuncImport import;
        import.name = name;
        import.returnType = returnType;
        import.argumentTypes = std::move(args);
        return import;
    }
}

TEST(SysFuncs, RegistrationObjectsDeclareTheirFunctions)
{
    SysFunc* echo = GetSysFunc("registryecho");
    ASSERT_NE(echo, nullptr);
    EXPECT_EQ(echo->name, "RegistryEcho");
    EXPECT_EQ(echo->returnType, SheepString);
    EXPECT_EQ(echo->argumentTypes, (std::vector<char>{ SheepString, SheepString }));
    EXPECT_FALSE(echo->waitable);
    EXPECT_TRUE(echo->devOnly);
    // Names are looked up as given: callers lower-case them.
    EXPECT_EQ(GetSysFunc("RegistryEcho"), nullptr);

    Value result = CallSysFunc("RegistryEcho", Value("a"), Value("b"));
    EXPECT_EQ(result.GetString(), "a|b");
}

TEST(SysFuncs, LaterDeclarationWinsAndBothStay)
{
    // Without the scope both declarations would stay in the registry for the tests that run after
    // this one.
    SysFuncRegistryScope registry;
    // The count is compared with its earlier value because the registry already holds the
    // functions registered elsewhere.
    size_t before = GetSysFuncs().sysFuncs.size();
    AddSysFunc("RegTestFlag", SheepInt, { SheepString }, false, false);
    AddSysFunc("regtestflag", SheepFloat, { SheepString }, true, false);
    EXPECT_EQ(GetSysFuncs().sysFuncs.size(), before + 2);
    SysFunc* found = GetSysFunc("regtestflag");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->name, "regtestflag");
    EXPECT_EQ(found->returnType, SheepFloat);
    // The upper-case import asks for an int yet resolves to the newer declaration, which returns a
    // float.
    SysFuncImport import = Import("REGTESTFLAG", SheepInt, { SheepString });
    EXPECT_EQ(GetSysFunc(&import), found);
}

TEST(SysFuncs, ImportsResolveByNameAndArgumentTypes)
{
    SysFuncRegistryScope registry;
    AddSysFunc("RegTestLookup", SheepInt, { SheepInt, SheepString }, false, false);
    SysFunc* declared = GetSysFunc("regtestlookup");
    ASSERT_NE(declared, nullptr);

    struct Case
    {
        SysFuncImport import;
        // True means the lookup must give the very pointer of the declaration, false that it must
        // give null.
        bool resolves;
    };
    const Case cases[] = {
        { Import("RegTestLookup", SheepInt, { SheepInt, SheepString }), true },
        { Import("REGTESTLOOKUP", SheepInt, { SheepInt, SheepString }), true },
        { Import("regtestlookup", SheepVoid, { SheepInt, SheepString }), true },  // return type plays no part
        { Import("RegTestLookup", SheepInt, { SheepInt, SheepInt }), false },
        { Import("RegTestLookup", SheepInt, { SheepInt }), false },
        { Import("RegTestLookupX", SheepInt, { SheepInt, SheepString }), false },
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(GetSysFunc(&c.import), c.resolves ? declared : nullptr) << c.import.name;
    }
}

TEST(SysFuncs, HashFollowsTheRule)
{
    SysFuncImport import = Import("GetFlag", SheepInt, { SheepString, SheepInt });
    // The name is lower-cased before it is hashed, so imports that differ only in case share a
    // hash.
    uint64_t h = std::hash<std::string>()("getflag");
    // The hash starts at 17 and each step multiplies by 31 and adds the next number: the name's
    // hash, then 2, 3 and 1 for an import with two arguments, a string and an int.
    uint64_t expected = 17;
    expected = expected * 31 + h;
    expected = expected * 31 + 2;
    expected = expected * 31 + 3;
    expected = expected * 31 + 1;
    EXPECT_EQ(CalcHashForSysFunc(import), expected);
    // The same sum multiplied out: 17 * 31 is 527. Unsigned arithmetic wraps the same way in both
    // forms, so they agree even on overflow.
    EXPECT_EQ(CalcHashForSysFunc(import), ((h + 527) * 31 + 2) * 31 * 31 + 3 * 31 + 1);
}

TEST(SysFuncs, CallByArity)
{
    // The counter belongs to the whole file, so it is reset before the call that is counted.
    sPlaceholderCalls = 0;
    Value result = CallSysFunc("RegistryZero");
    EXPECT_EQ(sPlaceholderCalls, 1);
    EXPECT_EQ(result.GetInt(), 1);

    StdoutCapture capture;
    // The name exists, but only among functions without arguments. A call with two looks
    // elsewhere, prints the miss and returns the int 0.
    Value missing = CallSysFunc("RegistryZero", Value(1), Value(2));
    Value missing6 = CallSysFunc("Nobody", Value(1), Value(2), Value(3), Value(4), Value(5), Value(6));
    EXPECT_EQ(capture.Stop(), "Couldn't find SysFunc2 RegistryZero\nCouldn't find SysFunc6 Nobody\n");
    EXPECT_TRUE(missing.Is<int>());
    EXPECT_EQ(missing.GetInt(), 0);
    EXPECT_EQ(missing6.GetInt(), 0);
    // Arity maps compare names exactly.
    StdoutCapture capture2;
    CallSysFunc("registryzero");
    EXPECT_EQ(capture2.Stop(), "Couldn't find SysFunc0 registryzero\n");
}

TEST(SysFuncs, OutsideAThread)
{
    EXPECT_FALSE(AddWait());
    EXPECT_EQ(GetSheepTag(), "");
}

TEST(Value, HoldsTypedCopies)
{
    Value i(5);
    Value f(2.5f);
    Value s(std::string("text"));
    Value v = Value::Make(Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(i.Is<int>());
    EXPECT_FALSE(i.Is<float>());
    EXPECT_EQ(f.GetFloat(), 2.5f);
    EXPECT_EQ(s.GetString(), "text");
    ASSERT_NE(v.As<Vector3>(), nullptr);
    EXPECT_EQ(v.As<Vector3>()->y, 2.0f);
    EXPECT_EQ(i.GetHandler(), GetTypeHandler<int>());

    // Reading another type gives that type's zero.
    EXPECT_EQ(s.GetInt(), 0);
    EXPECT_EQ(i.GetString(), "");

    Value copy = s;
    // Different addresses show that the copy has a string of its own.
    EXPECT_NE(copy.As<std::string>(), s.As<std::string>());
    EXPECT_EQ(copy.GetString(), "text");
    Value moved = std::move(copy);
    EXPECT_EQ(moved.GetString(), "text");
    // A moved-from value can be assigned again, and takes the type of what it is given.
    copy = i;
    EXPECT_EQ(copy.GetInt(), 5);
}

// Ints, floats and short strings live inside the value itself: passing them to
// and from system functions costs no heap allocation.
TEST(Value, SheepTypesLiveInsideTheValue)
{
    Value i(5);
    Value f(2.5f);
    Value s(std::string("short"));
    // True if the address falls within the bytes of the Value object itself; anything on the heap
    // lies outside them.
    auto inside = [](const Value& value, const void* held) {
        const char* begin = reinterpret_cast<const char*>(&value);
        const char* at = static_cast<const char*>(held);
        return at >= begin && at < begin + sizeof(Value);
    };
    EXPECT_TRUE(inside(i, i.As<int>()));
    EXPECT_TRUE(inside(f, f.As<float>()));
    EXPECT_TRUE(inside(s, s.As<std::string>()));
    // This looks at the characters, not the string object. It relies on std::string keeping a text
    // as short as "short" in its own buffer.
    EXPECT_TRUE(inside(s, s.GetString().data()));

    // Copies and moves keep the type and the value; a moved-from value holds nothing.
    Value copy = f;
    EXPECT_EQ(copy.GetFloat(), 2.5f);
    Value moved = std::move(s);
    EXPECT_EQ(moved.GetString(), "short");
    EXPECT_FALSE(s.Is<std::string>());
    EXPECT_EQ(s.GetString(), "");
    moved = i;
    EXPECT_TRUE(moved.Is<int>());
    EXPECT_EQ(moved.GetInt(), 5);
    EXPECT_EQ(moved.GetString(), "");
}

TEST(Value, BorrowedStringIsLentAndCopiesOwnTheirText)
{
    // Long enough that std::string keeps the text on the heap. It must outlive the value that
    // borrows it.
    std::string text(200, 'b');
    Value lent = Value::Borrowed(text);
    EXPECT_TRUE(lent.Is<std::string>());
    EXPECT_EQ(lent.As<std::string>(), &text);
    EXPECT_EQ(&lent.GetString(), &text);
    EXPECT_EQ(lent.GetInt(), 0);

    Value copy = lent;
    // The lent value does not own its text, so even a move has to copy it.
    Value moved = std::move(lent);
    Value assigned(1);
    assigned = copy;
    // Changed only after all three values were made: one that still pointed at the lender would
    // now read "changed".
    text = "changed";
    // Copies, moves and assignments hold their own text, unaffected by the lender.
    for(const Value* value : { &copy, &moved, &assigned })
    {
        EXPECT_TRUE(value->Is<std::string>());
        EXPECT_EQ(value->GetString(), std::string(200, 'b'));
        EXPECT_NE(value->As<std::string>(), &text);
    }
}

TEST(Value, TypeHandlersArePerType)
{
    EXPECT_EQ(GetTypeHandler<int>(), GetTypeHandler<int>());
    EXPECT_NE(static_cast<void*>(GetTypeHandler<int>()), static_cast<void*>(GetTypeHandler<float>()));
    TypeHandler* handler = GetTypeHandler<Vector3>();
    Vector3* array = new Vector3[3];
    // The handler frees the array, so the test must not delete it as well.
    handler->DestroyArray(array);
    handler->Destroy(nullptr);
    handler->DestroyArray(nullptr);
    std::string original = "abc";
    // CopyFrom returns a new object that belongs to the caller and goes back to the Destroy of the
    // same type's handler.
    std::string* copy = static_cast<std::string*>(GetTypeHandler<std::string>()->CopyFrom(&original));
    EXPECT_EQ(*copy, "abc");
    GetTypeHandler<std::string>()->Destroy(copy);
}

TEST(SysFuncs, ResolvedImportsFollowLaterRegistrations)
{
    // One import object is used for every lookup below, so a result remembered from an earlier
    // lookup would show up as a wrong answer.
    SysFuncImport import = Import("RegTestLater", SheepInt, { SheepFloat });
    {
        // The declarations end with the scope, so the test holds when run again in one process.
        SysFuncRegistryScope registry;
        // A miss must not stick: the same import has to resolve once the declaration exists.
        EXPECT_EQ(GetSysFunc(&import), nullptr);
        AddSysFunc("RegTestLater", SheepInt, { SheepFloat }, false, false);
        SysFunc* first = GetSysFunc(&import);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->returnType, SheepInt);
        AddSysFunc("regtestlater", SheepString, { SheepFloat }, false, false);
        SysFunc* second = GetSysFunc(&import);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->returnType, SheepString);
    }
    // The registry went back to the same number of declarations; the import still looks again.
    EXPECT_EQ(GetSysFunc(&import), nullptr);
}
