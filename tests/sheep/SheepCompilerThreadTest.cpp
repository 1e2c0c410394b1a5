/*
 * Compiles one source for reference bytecode, then fifty times on each of four threads, and
 * expects the same bytes. A thread fills its result slot only after its last round matched, so a
 * null script or a differing byte leaves the slot empty and the comparison after the joins fails.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "SheepCompiler.h"
#include "SheepCompilerTestSupport.h"
#include "SheepScript.h"

namespace
{
    // One function X$ with the given body, after three variables.
    std::string FunctionSource(const std::string& body)
    {
        return std::string("symbols { int i$; float f$; string s$; } ") + "code { X$() { " + body + " } }";
    }
}

// Compilations share no state: scene loads compile on the loader thread while the main thread does too.
TEST(SheepCompilerThreadTest, CompilationsOnSeveralThreadsAgree)
{
    const std::string source = FunctionSource(
        "i$ = CtAdd(1, CtAdd(2, 3)); if (i$ > 2) { s$ = \"big\"; } else { s$ = \"small\"; } wait CtWait();");
    SheepCompiler reference;
    std::istringstream stream(source);
    ASSERT_TRUE(reference.Compile("T", stream));
    const std::vector<uint8_t> expected = reference.GetBuilder().GetBytecode();

    std::vector<std::vector<uint8_t>> results(4);
    std::vector<std::thread> threads;
    for(size_t t = 0; t < results.size(); ++t)
    {
        // The index is captured by value because the loop changes it while threads run. Each
        // thread writes only its own element of a vector whose size is fixed, so no lock is
        // needed.
        threads.emplace_back([&, t]() {
            for(int i = 0; i < 50; ++i)
            {
                SheepCompiler compiler;
                std::unique_ptr<SheepScript> script(compiler.CompileToAsset("T", source));
                if(script == nullptr || std::vector<uint8_t>(script->GetCode(), script->GetCode() + script->GetCodeSize()) != expected)
                {
                    return;
                }
            }
            results[t] = expected;
        });
    }
    for(std::thread& thread : threads)
    {
        thread.join();
    }
    for(const std::vector<uint8_t>& result : results)
    {
        EXPECT_EQ(result, expected);
    }
}
