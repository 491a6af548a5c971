#include <gtest/gtest.h>

#include "TestHelpers.h"

#include <cstdlib>

int main (int argc, char** argv)
{
    // Every run gets its own home folder: presets and settings written by the tests
    // never reach the real user's files.
    const auto home = tervane::test::makeTemporaryHome();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    ::testing::InitGoogleTest (&argc, argv);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    home.deleteRecursively();
    return result;
}
