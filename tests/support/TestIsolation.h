#pragma once
#include <gtest/gtest.h>

// Puts back, after every test, the global state a test may leave behind, so that tests hold
// in any order within one process: actors still registered with the scene manager, functions
// still queued for the main thread, SDL events not yet read, and the GPU objects of the
// shared white and black textures and the cached shaders once the back end that made them
// is gone. Installed by the test main for every test executable.
class TestIsolationListener : public testing::EmptyTestEventListener
{
public:
    void OnTestEnd(const testing::TestInfo& test) override;
};

// Forgets the GPU objects of the shared textures (their back end is gone), so that the next
// back end makes its own.
void ForgetSharedTextureGpuObjects();

// Deletes the cached shaders, and forgets the default one among them; false when none was
// cached.
bool ForgetCachedShaders();
