/*
 * Turns the command line into a filled RenderOptions and returns an error message, or an empty
 * string on success. The argv overload decodes each argument as UTF-8, reports the first that
 * fails by its 1-based position, and hands the strings to the StringArray overload. That overload
 * scans options and file names in one pass, in any order, setting fields as it goes. Only after
 * the loop does it check the file count and assign input and output, so --help succeeds without
 * any file.
 */
#include "RenderOptions.h"

#include <tervane_core/tervane_core.h>

#include <cstring>

juce::String RenderOptions::getUsage()
{
    return "Usage: nimbra-render [options] [input.wav|.aif|.flac] output.wav\n"
           "\n"
           "Renders a file (or, with no input, a short built-in excitation) through\n"
           "Nimbra Nimbra and writes a 24-bit WAV file.\n"
           "\n"
           "Options:\n"
           "  --set NAME=VALUE   set a parameter, e.g. --set DECAY=80 --set ENGINE=Purple\n"
           "                     (identifiers: INPUT OUTPUT FEED DECAY TONE MIX EXCIT CHAOS\n"
           "                     SHIMAMT SHIMDLY SHIMP LC HC ENGINE DRONEF DRONES BYPASS;\n"
           "                     values in the units the plug-in shows, choices by name)\n"
           "  --preset FILE      load a preset file (.pst) before the --set values\n"
           "  --tail SECONDS     seconds of tail rendered after the input (default 4)\n"
           "  --block N          host block size in samples (default 512)\n"
           "  --rate HZ          sample rate of the built-in excitation (default 48000)\n"
           "  --plugin PATH      render through a built VST3 bundle instead\n"
           "  --picture FILE     also write a PNG picture of the output: the waveforms of the\n"
           "                     left and right channels above a spectrogram of their mean\n"
           "                     power (20 Hz to half the sample rate on a log axis, colours\n"
           "                     from -120 dBFS, dark, to 0 dBFS, bright)\n"
           "  --quiet            no progress bar\n"
           "  --help             this text\n";
}

juce::String RenderOptions::parse (int argc, const char* const* argv)
{
    juce::StringArray args;

    for (int i = 0; i < argc; ++i)
    {
        juce::String arg;

        if (! juce::kavo::UntrustedText::decode (argv[i], std::strlen (argv[i]), arg))
            return "argument " + juce::String (i + 1) + " is not UTF-8 text";

        args.add (arg);
    }

    return parse (args);
}

juce::String RenderOptions::parse (const juce::StringArray& args)
{
    juce::StringArray positional;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        // Consumes the following argument as this option's value; advancing i here keeps the loop
        // from reading it again as an option or a file.
        auto next = [&] (juce::String& value) -> bool
        {
            if (i + 1 >= args.size())
                return false;

            value = args[++i];
            return true;
        };

        juce::String value;

        if (arg == "--help" || arg == "-h")
        {
            showHelp = true;
        }
        else if (arg == "--quiet")
        {
            quiet = true;
        }
        else if (arg == "--set")
        {
            if (! next (value) || ! value.containsChar ('='))
                return "--set needs NAME=VALUE";

            // Only the first '=' splits, and both sides are trimmed and the name upper-cased, so
            // "--set decay = 80" sets DECAY to "80".
            const auto name = value.upToFirstOccurrenceOf ("=", false, false).trim().toUpperCase();
            settings.set (name, value.fromFirstOccurrenceOf ("=", false, false).trim());
            // A repeated name keeps its last value and moves to the end of settingOrder, so the
            // order lists each name once, at its last --set.
            settingOrder.removeString (name);
            settingOrder.add (name);
        }
        else if (arg == "--preset")
        {
            if (! next (value))
                return "--preset needs a file";

            // Relative paths resolve against the working directory at parse time.
            preset = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        }
        else if (arg == "--plugin")
        {
            if (! next (value))
                return "--plugin needs a VST3 bundle path";

            plugin = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        }
        else if (arg == "--picture")
        {
            if (! next (value))
                return "--picture needs a file";

            picture = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        }
        else if (arg == "--tail" || arg == "--rate" || arg == "--block")
        {
            // Only digits and dots pass, so signs, exponents and empty text are rejected before
            // parsing; a tail of 0 seconds is accepted.
            if (! next (value) || ! value.containsOnly ("0123456789.") || value.isEmpty())
                return arg + " needs a positive number";

            const auto number = value.getDoubleValue();

            if (arg == "--tail")
            {
                if (number > 3600.0)
                    return "--tail must be at most 3600 seconds";
                tailSeconds = number;
            }
            else if (arg == "--rate")
            {
                if (number < 8000.0 || number > 384000.0)
                    return "--rate must lie between 8000 and 384000 Hz";
                sampleRate = number;
            }
            else
            {
                if (number < 1.0 || number > 65536.0)
                    return "--block must lie between 1 and 65536 samples";
                blockSize = (int) number;
            }
        }
        else if (arg.startsWith ("-") && arg.length() > 1)
        {
            // Any other dash-led argument is rejected, but a lone "-" has length 1 and is kept as
            // a file name.
            return "unknown option " + arg;
        }
        else
        {
            positional.add (arg);
        }
    }

    if (showHelp)
        return {};

    if (positional.isEmpty())
        return "no output file given";

    if (positional.size() > 2)
        return "too many files given";

    // The last file name is always the output; with two, the first is the input, and with one the
    // input stays empty for the built-in excitation.
    output = juce::File::getCurrentWorkingDirectory().getChildFile (positional[positional.size() - 1]);

    if (positional.size() == 2)
        input = juce::File::getCurrentWorkingDirectory().getChildFile (positional[0]);

    // The empty-file guard keeps an unset picture from comparing equal to an unset input.
    if (picture != juce::File() && (picture == output || picture == input))
        return "--picture must name a file other than the input and the output";

    return {};
}
