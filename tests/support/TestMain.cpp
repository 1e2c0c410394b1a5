#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "AssetManager.h"
#include "CapturedFailureListener.h"
#include "ScriptAPICensus.h"
#include "StringUtil.h"
#include "SysFuncs.h"
#include "TestIsolation.h"
#include "TestSupport.h"
#include "ThreadUtil.h"

namespace
{
    // SDL unloads the GL driver when video shuts down; the leak checker at exit
    // then cannot name (and so excuse) the driver's own allocations. Opening the
    // driver once with RTLD_NODELETE keeps it mapped for the whole run.
    void KeepGLDriverMapped()
    {
        for(const char* library : { "libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so" })
        {
            dlopen(library, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
        }
    }

    // The per-user folder never points at the real one. It is made before, and
    // removed after, every other static object: the save manager writes the
    // preferences into it while the program exits.
    struct TestUserFolder
    {
        TestUserFolder() { setenv("XDG_DATA_HOME", dir.Str().c_str(), 1); }
        TempDir dir;
    };
    __attribute__((init_priority(101))) TestUserFolder sUserFolder;

    // The functions of the script API each register themselves from a static object, so an
    // executable that picks the engine's objects from an archive lacks every one whose file
    // nothing references. Counted by name: the registry also holds the functions that the
    // executable's own tests register.
    bool AllScriptAPIFunctionsRegistered()
    {
        size_t registered = 0;
        std::string missing;
        for(const ScriptAPIDeclaration& declaration : ScriptAPIDeclarations())
        {
            std::string key = declaration.name;
            StringUtil::ToLower(key);
            const SysFunc* found = GetSysFunc(key);
            if(found != nullptr && found->name == declaration.name)
            {
                ++registered;
            }
            else
            {
                missing += std::string(missing.empty() ? "" : ", ") + declaration.name;
            }
        }
        if(registered < kScriptAPIFunctionCount || !missing.empty())
        {
            std::fprintf(stderr, "Only %zu of the script API's %zu system functions are registered (missing: %s): "
                         "the engine's objects are not all linked\n", registered, kScriptAPIFunctionCount, missing.c_str());
            return false;
        }
        return true;
    }

    // Under ctest with a pool of X servers, the test is handed one server of the pool as
    // "id:<display number>,slots:1".
    void UseDisplayFromPool()
    {
        const char* group = getenv("CTEST_RESOURCE_GROUP_0_DISPLAYS");
        if(group == nullptr || strncmp(group, "id:", 3) != 0)
        {
            return;
        }
        std::string id(group + 3);
        id = id.substr(0, id.find(','));
        if(!id.empty() && id.find_first_not_of("0123456789") == std::string::npos)
        {
            setenv("DISPLAY", (":" + id).c_str(), 1);
        }
    }
}

int main(int argc, char** argv)
{
    if(!AllScriptAPIFunctionsRegistered())
    {
        return 1;
    }
    UseDisplayFromPool();
    // Given a display, the tests draw on X or fail: SDL would otherwise fall back, when the X
    // connection fails, to a driver whose windows never show, and a drawing test would wait
    // out its time for a window instead of naming the display it could not reach.
    const char* display = getenv("DISPLAY");
    if(display != nullptr && display[0] != '\0')
    {
        setenv("SDL_VIDEODRIVER", "x11", 0);
    }
    // No sound card in tests.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Game sound mixes on OpenAL Soft's null output unless a test's child process picks another.
    setenv("ALSOFT_DRIVERS", "null", 0);
    // Under Xvfb, llvmpipe reads its front buffer back as black after a swap; softpipe reads
    // back what was presented. Mesa picks its driver once per process, at the first context,
    // whichever test makes it.
    setenv("GALLIUM_DRIVER", "softpipe", 0);
    KeepGLDriverMapped();

    testing::InitGoogleTest(&argc, argv);
    // The tests run on the program's main thread, as the engine's frame loop does.
    ThreadUtil::Init();
    // Tests hold in any order in one process: what one leaves behind is put back.
    testing::UnitTest::GetInstance()->listeners().Append(new TestIsolationListener());
    // A failure inside a StdoutCapture still shows.
    testing::UnitTest::GetInstance()->listeners().Append(new CapturedFailureListener());
    const int result = RUN_ALL_TESTS();
    // What the tests left in the asset caches is freed as the game frees it when it ends, so
    // that the leak check at exit, whatever order the tests ran in, reports only what nothing
    // owns.
    gAssetManager.Shutdown();
    return result;
}
