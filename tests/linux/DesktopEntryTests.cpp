// The desktop entry and icon that put the standalone into a desktop's application menu.

#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include "CommandRunner.h"

namespace
{

TEST (DesktopEntry, ValidatesAndStartsTheStandaloneWithTheBuiltIcon)
{
    ASSERT_TRUE (tervane::test::hasProgram ("desktop-file-validate")) << "package desktop-file-utils";
    const juce::File entry (NIMBRA_DESKTOP_FILE);
    const auto validation = tervane::test::runCommand ({ "desktop-file-validate", entry.getFullPathName() });
    EXPECT_EQ (validation.exitCode, 0) << validation.output;
    EXPECT_EQ (validation.output.trim(), "") << "hints and warnings count too";

    // The names the installers give the program and the icon.
    const auto lines = juce::StringArray::fromLines (entry.loadFileAsString());
    EXPECT_TRUE (lines.contains ("Exec=nimbra-nimbra"));
    EXPECT_TRUE (lines.contains ("Icon=nimbra-nimbra"));
    EXPECT_TRUE (lines.contains ("Name=Nimbra Nimbra"));

    const auto icon = juce::ImageFileFormat::loadFrom (juce::File (NIMBRA_ICON_FILE));
    ASSERT_TRUE (icon.isValid()) << NIMBRA_ICON_FILE;
    EXPECT_EQ (icon.getWidth(), 256);
    EXPECT_EQ (icon.getHeight(), 256);

    // A rounded tile: transparent corners, an opaque drawing in the middle.
    EXPECT_EQ (icon.getPixelAt (1, 1).getAlpha(), 0);
    EXPECT_EQ (icon.getPixelAt (128, 128).getAlpha(), 255);
}

} // namespace
