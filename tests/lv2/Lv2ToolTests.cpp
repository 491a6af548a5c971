// The built LV2 bundle as Debian's LV2 tools see it: lilv lists it, its turtle parses into the
// seventeen parameters, and it validates against the LV2 schema bundles that lv2-dev installs.

#include <gtest/gtest.h>

#include "CommandRunner.h"

#include <set>

namespace
{

using tervane::test::runCommand;

constexpr auto pluginUri = "https://tervane.example/plugins/nimbra-nimbra";

const juce::StringArray parameterIds { "INPUT", "OUTPUT", "FEED", "DECAY", "TONE", "MIX", "EXCIT", "CHAOS", "SHIMAMT", "SHIMDLY", "SHIMP", "LC", "HC", "ENGINE", "DRONEF", "DRONES", "BYPASS" };

juce::File builtBundle()
{
    return juce::File (NIMBRA_LV2_BUNDLE_DIR);
}

juce::StringArray withLv2Path (const juce::StringArray& command)
{
    // lilv then sees the built bundle alone, not one installed on this machine.
    juce::StringArray result { "env", "LV2_PATH=" + builtBundle().getParentDirectory().getFullPathName() };
    result.addArray (command);
    return result;
}

class Lv2Tools : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const auto* tool : { "lv2ls", "lv2info", "sordi", "sord_validate" })
            ASSERT_TRUE (tervane::test::hasProgram (tool)) << tool << " is missing (packages lilv-utils, sordi)";
    }
};

TEST_F (Lv2Tools, LilvListsThePluginWithItsPorts)
{
    const auto listed = runCommand (withLv2Path ({ "lv2ls" }));
    ASSERT_EQ (listed.exitCode, 0) << listed.output;
    EXPECT_EQ (juce::StringArray::fromLines (listed.output.trim()), juce::StringArray (pluginUri));

    const auto info = runCommand (withLv2Path ({ "lv2info", pluginUri }));
    ASSERT_EQ (info.exitCode, 0) << info.output;
    std::cout << info.output << std::endl;

    EXPECT_TRUE (info.output.contains ("Name:              Nimbra Nimbra")) << info.output;
    EXPECT_TRUE (info.output.contains ("Author:            Tervane")) << info.output;
    EXPECT_FALSE (info.output.contains ("Author Email")) << "an empty mailbox reads as the turtle file's address";

    // Hosts file plug-ins by lilv's class, which it reads from the LV2 schema bundles every
    // host has on its path: a reverb, not the first other class lilv happens to know.
    const auto classified = runCommand ({ "env", "LV2_PATH=" + builtBundle().getParentDirectory().getFullPathName() + ":/usr/lib/lv2", "lv2info", pluginUri });
    EXPECT_TRUE (classified.output.contains ("Class:             Reverb Plugin")) << classified.output;

    // Stereo in and out, and the atom input that carries the parameters.
    const auto ports = juce::StringArray::fromTokens (info.output.fromFirstOccurrenceOf ("\tPort 0:", true, false), "\t", "").joinIntoString ("");
    const struct
    {
        const char* symbol;
        const char* type;
        const char* direction;
    } expected[] = {
        { "audio_in_1", "lv2core#AudioPort", "lv2core#InputPort" },
        { "audio_in_2", "lv2core#AudioPort", "lv2core#InputPort" },
        { "audio_out_1", "lv2core#AudioPort", "lv2core#OutputPort" },
        { "audio_out_2", "lv2core#AudioPort", "lv2core#OutputPort" },
        { "in", "atom#AtomPort", "lv2core#InputPort" },
    };

    for (const auto& port : expected)
    {
        // A port's block runs from its "Port N:" line to the next one.
        const auto symbolLine = juce::String ("Symbol:      ") + port.symbol + "\n";
        ASSERT_TRUE (ports.contains (symbolLine)) << port.symbol;
        const auto before = ports.upToFirstOccurrenceOf (symbolLine, false, false).fromLastOccurrenceOf ("Port ", false, false);
        EXPECT_TRUE (before.contains (port.type)) << port.symbol << ": " << before;
        EXPECT_TRUE (before.contains (port.direction)) << port.symbol << ": " << before;
    }
}

TEST_F (Lv2Tools, TurtleDeclaresTheSeventeenParametersWritable)
{
    // lilv 0.24 prints no patch parameters: the turtle is parsed into triples instead.
    const auto dsp = builtBundle().getChildFile ("dsp.ttl");
    const auto triples = runCommand ({ "sordi", "-o", "ntriples", dsp.getFullPathName() });
    ASSERT_EQ (triples.exitCode, 0) << triples.output;

    const juce::String writable = juce::String ("<") + pluginUri + "> <http://lv2plug.in/ns/ext/patch#writable> <" + pluginUri + ":";
    juce::StringArray found;

    for (const auto& line : juce::StringArray::fromLines (triples.output))
        if (line.startsWith (writable))
            found.add (line.fromFirstOccurrenceOf (writable, false, false).upToFirstOccurrenceOf (">", false, false));

    // A store of triples keeps no order: the two sets are compared.
    auto expected = parameterIds;
    expected.sort (false);
    found.sort (false);
    EXPECT_EQ (found.joinIntoString (" "), expected.joinIntoString (" "));

    for (const auto& id : parameterIds)
    {
        const auto subject = juce::String ("<") + pluginUri + ":" + id + "> ";
        EXPECT_TRUE (triples.output.contains (subject + "<http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://lv2plug.in/ns/lv2core#Parameter>")) << id;
        EXPECT_TRUE (triples.output.contains (subject + "<http://www.w3.org/2000/01/rdf-schema#label> ")) << id;
    }
}

struct ValidationError
{
    juce::String message, subject, predicate;
};

std::vector<ValidationError> parseValidatorOutput (const juce::String& output)
{
    // Each finding is "error: <message>" followed by indented subject, predicate and object
    // (some messages end with an empty line).
    std::vector<ValidationError> errors;
    auto lines = juce::StringArray::fromLines (output);
    lines.removeEmptyStrings (true);

    for (int i = 0; i + 2 < lines.size(); ++i)
        if (lines[i].startsWith ("error: "))
            errors.push_back ({ lines[i].substring (7).trim(), lines[i + 1].trim(), lines[i + 2].trim() });

    return errors;
}

/** Findings that come from JUCE's turtle writer, not from the plug-in's own description:
    the toggle and choice hints it puts on parameters (a port property by the schema), two
    UI entries it files under the wrong class, and its program presets' private property. */
bool isKnownFromJucesWriter (const ValidationError& error)
{
    const auto programProperty = juce::String (pluginUri) + ":Program";

    if (error.message == "Subject not in domain <http://lv2plug.in/ns/lv2core#Port>")
        return error.predicate == "http://lv2plug.in/ns/lv2core#portProperty" && error.subject.startsWith (juce::String (pluginUri) + ":");

    if (error.subject == juce::String (pluginUri) + ":UI")
        return (error.message.startsWith ("Object not in range <http://lv2plug.in/ns/lv2core#ExtensionData>") && error.predicate == "http://lv2plug.in/ns/lv2core#extensionData")
               || (error.message.startsWith ("Object not in range <http://lv2plug.in/ns/lv2core#Feature>") && error.predicate == "http://lv2plug.in/ns/lv2core#optionalFeature");

    return error.predicate == programProperty
           && (error.message == "Use of undefined property" || error.message == "Property <" + programProperty + "> has no label");
}

TEST_F (Lv2Tools, TurtleValidatesAgainstTheLv2SchemaBundles)
{
    // Every schema lv2-dev installs, so that the validator knows each class and property used.
    const auto installed = runCommand ({ "dpkg-query", "-L", "lv2-dev" });
    ASSERT_EQ (installed.exitCode, 0) << "lv2-dev is not installed";

    juce::StringArray command { "sord_validate" };

    for (const auto& path : juce::StringArray::fromLines (installed.output))
        if (path.startsWith ("/usr/lib/lv2/") && path.endsWith (".ttl"))
            command.add (path);

    ASSERT_GT (command.size(), 50) << "the LV2 schema bundles are missing";

    for (const auto* name : { "manifest.ttl", "dsp.ttl", "ui.ttl" })
        command.add (builtBundle().getChildFile (name).getFullPathName());

    const auto validation = runCommand (command);
    ASSERT_TRUE (validation.finished);
    ASSERT_TRUE (validation.output.contains ("Found ")) << validation.output;

    int known = 0;

    for (const auto& error : parseValidatorOutput (validation.output))
    {
        if (isKnownFromJucesWriter (error))
            ++known;
        else
            ADD_FAILURE() << error.message << "\n  " << error.subject << "\n  " << error.predicate;
    }

    std::cout << validation.output.trim().fromLastOccurrenceOf ("\n", false, false) << " (" << known << " from JUCE's turtle writer)" << std::endl;
}

} // namespace
