#include <gtest/gtest.h>

#include "RenderOptions.h"

#include <vector>

// Command lines hand over bytes; a malformed UTF-8 argument made JUCE's strings read past
// their end (found by fuzzing the renderer's arguments). It is refused by name now.
namespace
{

juce::String parse (RenderOptions& options, std::vector<const char*> argv)
{
    return options.parse ((int) argv.size(), argv.data());
}

TEST (RenderOptions, ArgumentsAreTakenAsUtf8AndMalformedOnesAreRefused)
{
    {
        RenderOptions options;
        EXPECT_EQ (parse (options, { "--set", "DECAY=80", "--preset", "Salle \xc3\xa9t\xc3\xa9.pst", "out.wav" }), "");
        EXPECT_EQ (options.settings["DECAY"], "80");
        EXPECT_EQ (options.preset.getFileName(), juce::String::fromUTF8 ("Salle \xc3\xa9t\xc3\xa9.pst"));
    }

    for (const auto* bad : { "INPUT=\xe2\x82", "DECAY=8\xf0", "\xc0\xaf", "\x80" })
    {
        RenderOptions options;
        EXPECT_EQ (parse (options, { "--set", bad, "out.wav" }), "argument 2 is not UTF-8 text") << bad;
        EXPECT_TRUE (options.settings.getAllKeys().isEmpty());
    }
}

} // namespace
