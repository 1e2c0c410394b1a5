#include <cstdlib>
#include <gtest/gtest.h>

#include "TestSupport.h"

int main(int argc, char** argv)
{
    // No sound card in tests; and the per-user folder never points at the real one.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    static TempDir userFolder;
    setenv("XDG_DATA_HOME", userFolder.Str().c_str(), 1);

    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
