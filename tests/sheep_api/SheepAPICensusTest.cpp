/*
 * Checks the registered system functions against a list of expected declarations, one function at
 * a time. Each entry must match in name, return type, argument types and flags, and must also have
 * a native function stored under the same name and argument count. Totals for the list and for
 * both flags are checked as well, so an entry lost from the list is noticed too.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "ScriptAPICensus.h"
#include "SheepAPITestSupport.h"
#include "SysFuncs.h"

// Every system function that scripts call is registered with its exact name,
// signature and flags.
namespace
{
    std::string Lower(std::string text)
    {
        for(char& c : text) { c = static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
        return text;
    }

    // Natives are kept in one map for each argument count, so a function registered with the wrong
    // number of arguments is not found. More than five arguments always gives false.
    bool HasNative(const std::string& name, size_t arity)
    {
        SysFuncs& funcs = GetSysFuncs();
        switch(arity)
        {
        case 0: return funcs.map0.count(name) == 1;
        case 1: return funcs.map1.count(name) == 1;
        case 2: return funcs.map2.count(name) == 1;
        case 3: return funcs.map3.count(name) == 1;
        case 4: return funcs.map4.count(name) == 1;
        case 5: return funcs.map5.count(name) == 1;
        default: return false;
        }
    }

    class SheepAPICensusTest : public SheepAPITest
    {
    };
}

TEST_F(SheepAPICensusTest, EveryFunctionIsRegisteredWithItsSignatureAndFlags)
{
    ASSERT_EQ(ScriptAPIDeclarations().size(), 222u);
    size_t waitable = 0;
    size_t devOnly = 0;
    for(const ScriptAPIDeclaration& expected : ScriptAPIDeclarations())
    {
        SCOPED_TRACE(expected.name);
        // The lookup uses the lower-case name, so the exact spelling is compared separately below.
        const SysFunc* declared = GetSysFunc(Lower(expected.name));
        ASSERT_NE(declared, nullptr);
        EXPECT_EQ(declared->name, expected.name);
        // The expected type is a digit character, so '2' - '0' gives 2.
        EXPECT_EQ(declared->returnType, expected.result[0] - '0');
        std::string arguments;
        // Turns the type codes into the list's digit form: codes 1 and 3 become "13".
        for(char type : declared->argumentTypes) { arguments += static_cast<char>('0' + type); }
        EXPECT_EQ(arguments, expected.arguments);
        EXPECT_EQ(declared->waitable, expected.waitable);
        EXPECT_EQ(declared->devOnly, expected.devOnly);
        EXPECT_TRUE(HasNative(expected.name, arguments.size()));
        waitable += expected.waitable ? 1 : 0;
        devOnly += expected.devOnly ? 1 : 0;
    }
    EXPECT_EQ(waitable, 44u);
    EXPECT_EQ(devOnly, 48u);
}
