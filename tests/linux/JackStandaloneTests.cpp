// The standalone program as a JACK client: against a JACK server of its own running the dummy
// backend, the program registers its stereo ports and keeps running with the server.

#include <gtest/gtest.h>

#include "BackgroundProgram.h"
#include "CommandRunner.h"
#include "TestHelpers.h"

#include <unistd.h>

namespace
{

using tervane::test::BackgroundProgram;
using tervane::test::runCommand;

constexpr auto clientName = "Nimbra Nimbra";

juce::StringArray listPorts (const juce::String& options = {})
{
    juce::StringArray command { "jack_lsp" };

    if (options.isNotEmpty())
        command.add (options);

    const auto listed = runCommand (command, 10);
    return listed.exitCode == 0 ? juce::StringArray::fromLines (listed.output.trim()) : juce::StringArray();
}

bool waitFor (std::function<bool()> condition, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (juce::Time::getMillisecondCounter() < deadline)
    {
        if (condition())
            return true;

        juce::Thread::sleep (100);
    }

    return condition();
}

juce::StringArray portsOfTheProgram()
{
    juce::StringArray ports;

    for (const auto& port : listPorts())
        if (port.startsWith (juce::String (clientName) + ":"))
            ports.add (port);

    return ports;
}

class JackStandalone : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "the standalone opens a window: run under xvfb-run";

        for (const auto* tool : { "jackd", "jack_lsp" })
            ASSERT_TRUE (tervane::test::hasProgram (tool)) << tool << " is missing (package jackd2)";

        // A server of this test's own: its name keeps it apart from any other JACK server on
        // the machine, and no client may start a default server by itself.
        setenv ("JACK_DEFAULT_SERVER", ("nimbra-test-" + juce::String (getpid())).toRawUTF8(), 1);
        setenv ("JACK_NO_START_SERVER", "1", 1);

        // The test main points HOME at a fresh folder: the program's settings choose JACK there.
        const auto settings = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config/Nimbra Nimbra.settings");
        ASSERT_TRUE (settings.getParentDirectory().createDirectory());
        ASSERT_TRUE (settings.replaceWithText (
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
            "  <VALUE name=\"audioSetup\">\n"
            "    <DEVICESETUP deviceType=\"JACK\" audioOutputDeviceName=\"system\" audioInputDeviceName=\"system\""
            " audioDeviceRate=\"48000.0\" audioDeviceBufferSize=\"512\"/>\n"
            "  </VALUE>\n</PROPERTIES>\n"));

        logs = settings.getParentDirectory();
    }

    void TearDown() override
    {
        unsetenv ("JACK_DEFAULT_SERVER");
        unsetenv ("JACK_NO_START_SERVER");
    }

    juce::File logs;
};

TEST_F (JackStandalone, RegistersItsPortsAndRunsWithTheServer)
{
    BackgroundProgram server ({ "jackd", "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "512", "-C", "2", "-P", "2" }, logs.getChildFile ("jackd.log"));
    ASSERT_TRUE (waitFor ([]
                          { return listPorts().contains ("system:playback_1"); },
                          15000))
        << server.getLog();

    BackgroundProgram program ({ NIMBRA_STANDALONE }, logs.getChildFile ("standalone.log"));
    const auto registered = waitFor ([]
                                     { return portsOfTheProgram().size() >= 4; },
                                     30000);
    ASSERT_TRUE (registered) << "ports: " << listPorts().joinIntoString (" ") << "\nstandalone:\n"
                             << program.getLog() << "\njackd:\n"
                             << server.getLog();

    // Two inputs and two outputs, as JACK sees their directions.
    const auto withProperties = listPorts ("-p");
    int inputs = 0, outputs = 0;

    for (int i = 0; i + 1 < withProperties.size(); ++i)
    {
        if (! withProperties[i].startsWith (juce::String (clientName) + ":"))
            continue;

        inputs += withProperties[i + 1].contains ("input") ? 1 : 0;
        outputs += withProperties[i + 1].contains ("output") ? 1 : 0;
    }

    EXPECT_EQ (inputs, 2) << withProperties.joinIntoString ("\n");
    EXPECT_EQ (outputs, 2) << withProperties.joinIntoString ("\n");

    // Started, the device connects its outputs to the server's playback ports (jack_lsp -c
    // lists each port at the start of a line, its connections indented below it).
    const auto connections = listPorts ("-c");
    const auto afterFirstOutput = ("\n" + connections.joinIntoString ("\n")).fromFirstOccurrenceOf ("\n" + juce::String (clientName) + ":out_1\n", false, false);
    EXPECT_TRUE (afterFirstOutput.upToFirstOccurrenceOf (juce::String (clientName) + ":", false, false).contains ("system:playback_1"))
        << connections.joinIntoString ("\n");

    // It goes on running with the server: a client that fails in its process callback is
    // thrown out by the server and its ports disappear.
    juce::Thread::sleep (2000);
    EXPECT_TRUE (program.isRunning()) << program.getLog();
    EXPECT_TRUE (server.isRunning()) << server.getLog();
    EXPECT_EQ (portsOfTheProgram().size(), 4) << server.getLog();
    EXPECT_FALSE (server.getLog().containsIgnoreCase ("zombified")) << server.getLog();

    EXPECT_TRUE (program.stop());
    EXPECT_TRUE (waitFor ([]
                          { return portsOfTheProgram().isEmpty(); },
                          5000))
        << "the ports outlive the program";
    EXPECT_TRUE (server.stop());
}

} // namespace
