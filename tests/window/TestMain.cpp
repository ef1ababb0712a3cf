#include <dlfcn.h>
#include <gtest/gtest.h>

#include "window/XvfbDisplay.h"

int main(int argc, char** argv) {
    // Mesa keeps allocations in its own globals; if glvnd unloads the driver before exit, the
    // leak checker no longer sees them referenced and reports them. Pin the driver instead.
    dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_NODELETE);
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
    testing::InitGoogleTest(&argc, argv);
    // Owned by gtest, which tears it down (stopping any server it started) after the last test.
    testing::AddGlobalTestEnvironment(new td::testing::XvfbDisplay());
    return RUN_ALL_TESTS();
}
