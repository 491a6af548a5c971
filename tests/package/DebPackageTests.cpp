// The Debian package: it installs, lilv then finds the LV2 module where hosts look by
// default, and removing the package leaves none of its files behind. Installing a package
// changes the machine, so the test runs only as root, and only when nothing of the package
// is on the machine yet (it never replaces or removes files it did not put there).

#include <gtest/gtest.h>

#include "CommandRunner.h"

#include <unistd.h>

namespace
{

using tervane::test::runCommand;

constexpr auto packageName = "nimbra-nimbra";
constexpr auto pluginUri = "https://tervane.example/plugins/nimbra-nimbra";

bool isInstalled()
{
    const auto status = runCommand ({ "dpkg-query", "-W", "-f=${Status}", packageName }, 30);
    return status.exitCode == 0 && status.output.contains ("installed") && ! status.output.contains ("not-installed");
}

/** dpkg waits for no one: while another dpkg or apt run holds the lock, try again. */
tervane::test::CommandResult runDpkg (const juce::StringArray& arguments)
{
    juce::StringArray command { "dpkg" };
    command.addArray (arguments);
    tervane::test::CommandResult result;

    for (int attempt = 0; attempt < 60; ++attempt)
    {
        result = runCommand (command, 300);

        if (! result.output.contains ("lock"))
            break;

        juce::Thread::sleep (2000);
    }

    return result;
}

/** The package's paths, from its own file listing ("./usr/bin/..." per line). */
juce::StringArray listPackagePaths (const juce::File& deb)
{
    juce::StringArray paths;
    const auto names = runCommand ({ "bash", "-c", "set -o pipefail; dpkg-deb --fsys-tarfile \"$0\" | tar -t", deb.getFullPathName() }, 60);

    if (names.exitCode != 0)
        return {};

    for (auto line : juce::StringArray::fromLines (names.output))
    {
        line = line.trim().fromFirstOccurrenceOf (".", false, false).trimCharactersAtEnd ("/");

        if (line.isNotEmpty())
            paths.add (line);
    }

    return paths;
}

/** Folders that other packages share: they stay after removal. */
bool isSharedFolder (const juce::String& path)
{
    for (const auto* shared : { "/usr", "/usr/bin", "/usr/lib", "/usr/lib/vst3", "/usr/lib/clap", "/usr/lib/lv2", "/usr/share", "/usr/share/applications", "/usr/share/doc", "/usr/share/icons", "/usr/share/icons/hicolor", "/usr/share/icons/hicolor/256x256", "/usr/share/icons/hicolor/256x256/apps" })
        if (path == shared)
            return true;

    return false;
}

TEST (DebPackage, InstallsWhereHostsLookAndRemovesCleanly)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "installing a package needs root";

    const juce::File deb (NIMBRA_DEB_FILE);
    ASSERT_TRUE (deb.existsAsFile()) << deb.getFullPathName();

    if (isInstalled())
        GTEST_SKIP() << packageName << " is installed on this machine: left alone";

    const auto paths = listPackagePaths (deb);
    ASSERT_TRUE (paths.contains ("/usr/lib/lv2/Nimbra Nimbra.lv2/manifest.ttl")) << paths.joinIntoString ("\n");
    ASSERT_TRUE (paths.contains ("/usr/lib/vst3/Nimbra Nimbra.vst3/Contents/x86_64-linux/Nimbra Nimbra.so"));
    ASSERT_TRUE (paths.contains ("/usr/lib/clap/Nimbra Nimbra.clap"));
    ASSERT_TRUE (paths.contains ("/usr/bin/nimbra-nimbra"));
    ASSERT_TRUE (paths.contains ("/usr/bin/nimbra-render"));
    ASSERT_TRUE (paths.contains ("/usr/share/applications/nimbra-nimbra.desktop"));
    ASSERT_TRUE (paths.contains ("/usr/share/icons/hicolor/256x256/apps/nimbra-nimbra.png"));

    for (const auto& path : paths)
    {
        if (! isSharedFolder (path) && juce::File (path).exists())
            GTEST_SKIP() << path << " is already on this machine: left alone";
    }

    const auto installed = runDpkg ({ "-i", deb.getFullPathName() });

    // Whatever fails from here on, the package goes again.
    const auto removeAtTheEnd = [] (void*)
    {
        if (isInstalled())
            runDpkg ({ "-r", packageName });
    };
    std::unique_ptr<void, decltype (removeAtTheEnd)> cleanup ((void*) 1, removeAtTheEnd);

    ASSERT_EQ (installed.exitCode, 0) << installed.output;
    ASSERT_TRUE (isInstalled());

    // Found without LV2_PATH, in /usr/lib/lv2.
    const auto listed = runCommand ({ "env", "-u", "LV2_PATH", "lv2ls" });
    EXPECT_TRUE (juce::StringArray::fromLines (listed.output).contains (pluginUri)) << listed.output;
    const auto info = runCommand ({ "env", "-u", "LV2_PATH", "lv2info", pluginUri });
    EXPECT_TRUE (info.output.contains ("Bundle:            file:///usr/lib/lv2/Nimbra%20Nimbra.lv2/")) << info.output;

    // The installed programs run: their libraries are all there.
    const auto help = runCommand ({ "/usr/bin/nimbra-render", "--help" });
    EXPECT_EQ (help.exitCode, 0) << help.output;
    const auto missing = runCommand ({ "sh", "-c", "ldd /usr/bin/nimbra-nimbra '/usr/lib/clap/Nimbra Nimbra.clap' | grep 'not found' || true" });
    EXPECT_EQ (missing.output.trim(), "");

    const auto removed = runDpkg ({ "-r", packageName });
    EXPECT_EQ (removed.exitCode, 0) << removed.output;
    EXPECT_FALSE (isInstalled());

    for (const auto& path : paths)
    {
        if (! isSharedFolder (path))
            EXPECT_FALSE (juce::File (path).exists()) << path << " was left behind";
    }

    const auto afterwards = runCommand ({ "env", "-u", "LV2_PATH", "lv2ls" });
    EXPECT_FALSE (afterwards.output.contains (pluginUri));
}

} // namespace
