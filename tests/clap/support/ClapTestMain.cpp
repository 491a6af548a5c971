#include <gtest/gtest.h>

#include "ClapTestHost.h"

#include <cstdlib>
#include <filesystem>

int main (int argc, char** argv)
{
    // The plug-in reads and writes per-user settings: keep the real user's files out of reach.
    const auto home = clapt::makeTemporaryHome();
    ::setenv ("HOME", home.c_str(), 1);

    ::testing::InitGoogleTest (&argc, argv);
    const auto result = RUN_ALL_TESTS();

    std::error_code ignored;
    std::filesystem::remove_all (home, ignored);
    return result;
}
