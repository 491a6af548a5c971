// Writes the fuzz targets' seed corpora with the plug-in's own writers, so that the seeds
// are files as the plug-in and hosts really produce them.
//   nimbra-fuzz-seeds <tests/fuzz/corpus>

#include "FuzzSupport.h"

#include "PluginProcessor.h"

#include <iostream>

namespace
{
// Creates the parent folder first, so that subfolder paths such as "state_chunk/default.bin" need
// no folder made beforehand.
void write (const juce::File& corpus, const juce::String& path, const juce::MemoryBlock& bytes)
{
    const auto file = corpus.getChildFile (path);
    file.getParentDirectory().createDirectory();
    file.replaceWithData (bytes.getData(), bytes.getSize());
}

// Writes the UTF-8 bytes without a terminating zero, so text seeds are exactly what a plug-in
// writer or a command line holds.
void write (const juce::File& corpus, const juce::String& path, const juce::String& text)
{
    write (corpus, path, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
}

juce::MemoryBlock stateOf (NimbraNimbraAudioProcessor& processor)
{
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    return chunk;
}

/** The CLAP target's input: one byte telling how the host hands the stream over, then the stream. */
juce::MemoryBlock clapInput (uint8_t mode, const juce::MemoryBlock& chunk)
{
    // The mode byte goes first, as the CLAP fuzzer reads byte 0 as its mode and passes the rest on
    // as the stream.
    juce::MemoryBlock input (&mode, 1);
    input.append (chunk.getData(), chunk.getSize());
    return input;
}

void set (juce::AudioProcessorParameter* parameter, float normalised)
{
    // Takes a normalised value in 0..1, as the fuzzers expect every parameter to hold.
    parameter->setValueNotifyingHost (normalised);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: nimbra-fuzz-seeds <corpus folder>\n";
        return 1;
    }

    // A relative argument resolves against the folder the tool is started in.
    const auto corpus = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    // Points HOME at a scratch folder, so the presets and settings written below never reach the
    // real user's files.
    tervane::fuzz::initialiseJuce();

    NimbraNimbraAudioProcessor processor;
    const auto presets = processor.getPresetsFolder (true);
    presets.getChildFile ("Drones").createDirectory();

    // Taken before any parameter changes, so this seed is the default state.
    write (corpus, "state_chunk/default.bin", stateOf (processor));
    const auto settings = processor.getSettingsFile();
    processor.saveSettings (settings);
    write (corpus, "settings_file/default.prefs", settings.loadFileAsString());

    // A drone sound, saved as a preset in a subfolder, then modified and bypassed.
    set (processor.paramDecay, 0.9f);
    set (processor.paramEngine, 1.0f);
    set (processor.paramShimmerPitch, 1.0f);
    set (processor.paramChaos, 0.4f);
    set (processor.paramExciter, 0.6f);
    const auto drone = presets.getChildFile ("Drones/Low Drone.pst");

    // Exit code 2 tells a failed save apart from the usage error's 1.
    if (processor.savePresetFile (drone).failed())
        return 2;

    write (corpus, "preset_file/low-drone.pst", drone.loadFileAsString());
    set (processor.paramMix, 0.3f);
    set (processor.paramBypass, 1.0f);
    // Kept for two CLAP seeds below as well.
    const auto modified = stateOf (processor);
    write (corpus, "state_chunk/modified-preset-bypassed.bin", modified);

    set (processor.paramZoom, 0.7f);
    set (processor.paramReset, 1.0f);
    processor.saveSettings (settings);
    write (corpus, "settings_file/zoomed-reset.prefs", settings.loadFileAsString());

    // The hall sound starts from the default preset, not from the drone's changes.
    processor.loadDefaultPreset();
    const auto hall = presets.getChildFile ("Warm Hall.pst");
    set (processor.paramTone, 0.2f);
    set (processor.paramLowCut, 0.6f);

    if (processor.savePresetFile (hall).failed())
        return 2;

    write (corpus, "preset_file/warm-hall.pst", hall.loadFileAsString());
    write (corpus, "state_chunk/warm-hall.bin", stateOf (processor));

    // Mode 0x00 has piece-size bits 0, so the fuzzer hands the stream over in 4096-byte pieces and
    // ends it normally; 0x07 gives 7-byte pieces; 0x85 sets bit 7 with 5-byte pieces, so the
    // stream ends with an error, which the fuzzer requires to be refused.
    write (corpus, "clap_state/whole.bin", clapInput (0x00, modified));
    write (corpus, "clap_state/small-pieces.bin", clapInput (0x07, stateOf (processor)));
    write (corpus, "clap_state/ends-with-error.bin", clapInput (0x85, modified));

    // Holds no zero byte, so the whole seed is arguments and the fuzzer writes an empty
    // fuzzed.pst.
    write (corpus, "render_arguments/sets.txt", "--set\nDECAY=80\n--set\nENGINE=Purple\n--tail\n10\nin.wav\nout.wav");
    write (corpus, "render_arguments/levels.txt", "--set\nINPUT=OFF\n--set\nOUTPUT=-6.5\n--set\nFEED=ON\n--set\nLC=120\n--set\nHC=9.5\n--quiet\nout.wav");
    const juce::String arguments ("--preset\nfuzzed.pst\n--set\nSHIMP=12\n--block\n256\nout.wav");
    // The extra byte is the terminating zero, which the render fuzzer takes as the end of the
    // arguments; what follows becomes fuzzed.pst, named by --preset.
    juce::MemoryBlock withPreset (arguments.toRawUTF8(), arguments.getNumBytesAsUTF8() + 1); // with the zero
    const auto dronePreset = drone.loadFileAsString();
    withPreset.append (dronePreset.toRawUTF8(), dronePreset.getNumBytesAsUTF8());
    write (corpus, "render_arguments/preset-then-set.bin", withPreset);

    return 0;
}
