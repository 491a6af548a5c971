/*
 * Drives one command-line render as a fixed chain of steps that share this object's state and stop
 * at the first failed Result. loadInput sets sampleRate and the input buffer, either from a file
 * or from makeExcitation. configureParameters builds the linked reference processor that
 * writePreset and createTarget then use. When audio is rendered, createTarget picks the processor
 * that render feeds block by block into output. writeOutput, writePicture and printMeasure all
 * read that output buffer, and both file writers go through a hidden temporary file that replaces
 * the target only when complete.
 */
#include "Renderer.h"

#include "PluginProcessor.h"
#include "RenderMeasure.h"
#include "RenderPicture.h"

#include <iostream>

using namespace juce::kavo;

Renderer::Renderer (const RenderOptions& optionsToUse) :
    options (optionsToUse)
{
}

// The hosted plug-in exists only when createTarget loaded one, so its resources are released only
// in that case.
Renderer::~Renderer()
{
    if (hosted != nullptr)
        hosted->releaseResources();
}

// Builds 2.5 s of stereo audio, for example 120000 samples at 48 kHz. Five decaying sines of
// amplitude 0.12 (e^-3, about 0.05, of that after one second) plus a 0.3 noise burst bound each
// sample below 5 × 0.12 + 0.3 = 0.9, so nothing clips.
juce::AudioBuffer<float> Renderer::makeExcitation (double rate)
{
    const auto length = (int) (2.5 * rate);
    juce::AudioBuffer<float> buffer (2, length);
    buffer.clear();

    const double notes[] = { 110.0, 164.81, 220.0, 277.18, 329.63 };
    // The fixed seed makes the noise burst, and so the whole buffer, identical on every call at
    // the same rate.
    juce::Random rng (2026);

    for (int ch = 0; ch < 2; ++ch)
    {
        auto* data = buffer.getWritePointer (ch);

        for (int i = 0; i < length; ++i)
        {
            const auto t = (double) i / rate;
            double sample = 0.0;

            for (size_t n = 0; n < std::size (notes); ++n)
            {
                // Each note starts a little later, like a strummed chord.
                const auto onset = 0.04 * (double) n + (ch == 1 ? 0.003 : 0.0);

                if (t >= onset)
                {
                    const auto local = t - onset;
                    sample += 0.12 * std::sin (juce::MathConstants<double>::twoPi * notes[n] * local) * std::exp (-3.0 * local);
                }
            }

            // The noise click lasts 4 ms, which is 192 samples at 48 kHz, and is added to both
            // channels.
            if (i < (int) (0.004 * rate))
                sample += 0.3 * (rng.nextDouble() * 2.0 - 1.0);

            data[i] = (float) sample;
        }
    }

    return buffer;
}

// Only checks that the path is not a folder and that its parent folder exists; it does not check
// whether the file can be written.
static juce::Result checkFolderFor (const juce::File& file, const juce::String& what)
{
    if (file.isDirectory())
        return juce::Result::fail ("cannot write " + what + " " + file.getFullPathName() + ": it is a folder");

    if (! file.getParentDirectory().isDirectory())
        return juce::Result::fail ("cannot write " + what + " " + file.getFullPathName() + ": no such folder");

    return juce::Result::ok();
}

juce::Result Renderer::checkDestinations()
{
    // Checked before rendering, so that a mistyped path costs no render and leaves no file.
    const std::pair<const juce::File*, const char*> destinations[] = {
        { &options.output, "the output file" },
        { &options.picture, "the picture" },
        { &options.savePreset, "the preset" },
    };

    // A default File means the option was not given, so that destination is skipped.
    for (const auto& [file, what] : destinations)
        if (*file != juce::File())
            if (const auto result = checkFolderFor (*file, what); result.failed())
                return result;

    return juce::Result::ok();
}

// Without an input file the synthetic excitation is rendered at the rate from the options; with
// one, the file's own rate becomes sampleRate for every later step.
juce::Result Renderer::loadInput()
{
    if (options.input == juce::File())
    {
        sampleRate = options.sampleRate;
        input = makeExcitation (sampleRate);
        return juce::Result::ok();
    }

    if (! options.input.existsAsFile())
        return juce::Result::fail ("cannot read the input file " + options.input.getFullPathName() + ": it does not exist");

    juce::AudioFormatManager audioFormats;
    audioFormats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (audioFormats.createReaderFor (options.input));

    if (reader == nullptr)
        return juce::Result::fail ("cannot read the input file " + options.input.getFullPathName() + ": not a WAV, AIFF, FLAC or Ogg file");

    // Besides refusing odd rates, the one-hour cap keeps the length within an int: 3600 × 384000
    // is about 1.38e9, below 2^31.
    if (reader->lengthInSamples > (juce::int64) (reader->sampleRate * 3600.0) || reader->sampleRate < 8000.0 || reader->sampleRate > 384000.0)
        return juce::Result::fail ("cannot use the input file " + options.input.getFullPathName() + ": longer than an hour or an unusual sample rate");

    sampleRate = reader->sampleRate;
    const auto length = (int) reader->lengthInSamples;
    input.setSize (2, length);
    input.clear();

    // The left channel is always read, and the right only from a file with more than one channel,
    // so a mono file leaves channel 1 cleared until the copy below.
    if (! reader->read (&input, 0, length, 0, true, reader->numChannels > 1))
        return juce::Result::fail ("cannot read the input file " + options.input.getFullPathName());

    // A mono file feeds both inputs.
    if (reader->numChannels == 1)
        input.copyFrom (1, 0, input, 0, 0, length);

    return juce::Result::ok();
}

// Choice names match without regard to case, and the first matching index wins.
static juce::Result choiceTextToNormalised (const CustomAudioParameterChoice& choice, const juce::String& text, float& normalised)
{
    for (int i = 0; i < choice.choices.size(); ++i)
    {
        if (choice.choices[i].equalsIgnoreCase (text))
        {
            normalised = choice.indexToNormalised (i);
            return juce::Result::ok();
        }
    }

    return juce::Result::fail ("value \"" + text + "\" for " + choice.getParameterID() + " is not one of " + choice.choices.joinIntoString (", "));
}

// Accepts the toggle's own on and off words, in any case, or the digits 1 and 0.
static juce::Result toggleTextToNormalised (const CustomAudioParameterBool& toggle, const juce::String& text, float& normalised)
{
    if (text.equalsIgnoreCase (toggle.onText) || text == "1")
        normalised = 1.0f;
    else if (text.equalsIgnoreCase (toggle.offText) || text == "0")
        normalised = 0.0f;
    else
        return juce::Result::fail ("value \"" + text + "\" for " + toggle.getParameterID() + " must be " + toggle.onText + " or " + toggle.offText);

    return juce::Result::ok();
}

namespace
{
struct RealRange
{
    double minimum = 0.0, maximum = 0.0;
};
} // namespace

// Only linear and logarithmic parameters have a real range; toggles and choices get {0, 0}, but
// textToNormalised never sends them here.
static RealRange getRealRange (const CustomAudioParameterGeneral& param)
{
    switch (param.getKind())
    {
        case ParameterKind::linear:
        {
            const auto& range = static_cast<const CustomAudioParameterFloat&> (param).getRange();
            return { (double) range.start, (double) range.end };
        }
        case ParameterKind::logarithmic:
        {
            const auto& logarithmic = static_cast<const CustomAudioParameterDoubleLog&> (param);
            return { logarithmic.minimum, logarithmic.maximum };
        }
        case ParameterKind::toggle:
        case ParameterKind::choice:
            break;
    }

    return {};
}

// Text equal to the parameter's minimum label maps straight to 0. Otherwise the text must look
// numeric, parse to a finite value and lie within the inclusive real range. For example "1e999"
// reads as infinite and is rejected as not a number.
static juce::Result numberTextToNormalised (CustomAudioParameterGeneral& param, const juce::String& text, float& normalised)
{
    const auto id = param.getParameterID();

    if (param.isShowingTextAtMinimum() && text.equalsIgnoreCase (param.getTextAtMinimum()))
    {
        normalised = 0.0f;
        return juce::Result::ok();
    }

    const auto number = text.trim();
    const auto looksNumeric = number.isNotEmpty()
                              && number.containsOnly ("0123456789.-+eE")
                              && number.containsAnyOf ("0123456789");

    // Read without JUCE's integer overflow on long exponents.
    const auto value = UntrustedText::readDouble (number);

    if (! looksNumeric || ! std::isfinite (value))
        return juce::Result::fail ("value \"" + text + "\" for " + id + " is not a number");

    const auto range = getRealRange (param);

    // The range check uses real units, not normalised ones, so the message can quote the bounds
    // together with the parameter's label.
    if (value < range.minimum || value > range.maximum)
        return juce::Result::fail ("value " + number + " for " + id + " is out of range ("
                                   + juce::String (range.minimum) + " to " + juce::String (range.maximum) + " " + param.getLabel() + ")");

    // The parameter reads its own text form of the number, never the long original.
    normalised = param.getValueForText (juce::String (value));
    return juce::Result::ok();
}

static juce::Result textToNormalised (CustomAudioParameterGeneral& param, const juce::String& text, float& normalised)
{
    switch (param.getKind())
    {
        case ParameterKind::choice:
            return choiceTextToNormalised (static_cast<const CustomAudioParameterChoice&> (param), text, normalised);
        case ParameterKind::toggle:
            return toggleTextToNormalised (static_cast<const CustomAudioParameterBool&> (param), text, normalised);
        case ParameterKind::linear:
        case ParameterKind::logarithmic:
            break;
    }

    return numberTextToNormalised (param, text, normalised);
}

juce::Result Renderer::configureParameters()
{
    // The linked processor reads the preset and the texts in every mode; with --plugin its
    // values are then handed to the hosted instance by host index.
    reference = std::make_unique<NimbraNimbraAudioProcessor>();
    return applyParameterOptions (*reference, options);
}

// The preset loads first, then each setting in settingOrder, so a setting overrides the preset. On
// the first failure it returns at once, and the values applied before it stay set.
juce::Result Renderer::applyParameterOptions (NimbraNimbraAudioProcessor& processor, const RenderOptions& toApply)
{
    if (toApply.preset != juce::File())
    {
        auto xml = UntrustedText::parseXmlFile (toApply.preset);

        // The preset must exist, parse as XML and carry this processor's root tag before
        // loadPresetFile is called on it.
        if (! toApply.preset.existsAsFile() || xml == nullptr || ! xml->hasTagName (processor.getRootTag()))
            return juce::Result::fail ("cannot load the preset " + toApply.preset.getFullPathName());

        processor.loadPresetFile (toApply.preset);
    }

    for (const auto& name : toApply.settingOrder)
    {
        auto* param = processor.getParameterForID (name, true);

        if (param == nullptr)
            return juce::Result::fail ("unknown parameter " + name);

        float normalised = 0.0f;
        const auto result = textToNormalised (*param, toApply.settings[name], normalised);

        if (result.failed())
            return result;

        param->setValueNotifyingHost (normalised);
    }

    return juce::Result::ok();
}

// Needs reference from configureParameters and sampleRate from loadInput. MIX is forced before the
// values are copied, so a hosted instance receives it as well.
juce::Result Renderer::createTarget()
{
    // The table compares presets by their wet sound alone; a preset saved by the same run
    // keeps its own MIX.
    if (options.measure)
        reference->paramMix->setValueNotifyingHost (1.0f);

    if (options.plugin == juce::File())
    {
        target = reference.get();
    }
    else
    {
        // Only the VST3 format is registered, so format 0 is always that one, and the first type
        // found in the bundle is used.
        formats.addFormat (new juce::VST3PluginFormat());
        juce::OwnedArray<juce::PluginDescription> found;
        formats.getFormat (0)->findAllTypesForFile (found, options.plugin.getFullPathName());

        if (found.isEmpty())
            return juce::Result::fail ("cannot load the plug-in " + options.plugin.getFullPathName());

        juce::String error;
        hosted = formats.createPluginInstance (*found[0], sampleRate, options.blockSize, error);

        if (hosted == nullptr)
            return juce::Result::fail ("cannot load the plug-in " + options.plugin.getFullPathName() + ": " + error);

        const auto& source = reference->getParameters();
        const auto& destination = hosted->getParameters();

        // Parameters are copied by position; a hosted plug-in may have extra parameters beyond the
        // reference's, and those keep their own values.
        if (destination.size() < source.size())
            return juce::Result::fail ("the plug-in " + options.plugin.getFullPathName() + " has unexpected parameters");

        for (int i = 0; i < source.size(); ++i)
            destination[i]->setValueNotifyingHost (source[i]->getValue());

        target = hosted.get();
    }

    // The stereo layout and block size are set before prepareToPlay, so the processor prepares for
    // the blocks render sends it.
    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add (juce::AudioChannelSet::stereo());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    target->setBusesLayout (stereo);
    target->setRateAndBufferSizeDetails (sampleRate, options.blockSize);
    target->prepareToPlay (sampleRate, options.blockSize);
    return juce::Result::ok();
}

// Prints nothing during the first second of a render or when quiet, and redraws only when the
// whole percentage changes. The bar is 40 characters wide: 0.5 gives 50% and 20 '#'.
void Renderer::showProgress (double fraction)
{
    if (options.quiet || juce::Time::getMillisecondCounter() - startTime < 1000)
        return;

    const auto percent = juce::roundToInt (fraction * 100.0);

    if (percent == lastProgress)
        return;

    lastProgress = percent;
    const auto filled = percent * 40 / 100;
    std::cerr << "\r[" << juce::String::repeatedString ("#", filled) << juce::String::repeatedString (" ", 40 - filled) << "] "
              << percent << "%" << (percent >= 100 ? "\n" : "") << std::flush;
}

// Renders the input and then a silent tail. For example 120000 input samples plus a 2 s tail at 48
// kHz gives 216000 samples; with 512-sample blocks, the last block is 216000 − 421 × 512 = 448
// samples.
juce::Result Renderer::render()
{
    const auto tail = (int) std::ceil (options.tailSeconds * sampleRate);
    const auto total = input.getNumSamples() + tail;
    output.setSize (2, total);

    juce::AudioBuffer<float> block (2, options.blockSize);
    juce::MidiBuffer midi;
    startTime = juce::Time::getMillisecondCounter();

    for (int position = 0; position < total; position += options.blockSize)
    {
        const auto length = juce::jmin (options.blockSize, total - position);
        // Resizing keeps the allocated memory, and clearing afterwards is needed because
        // processBlock works in place and the previous block's output would otherwise remain.
        block.setSize (2, length, false, false, true);
        block.clear();

        // Once position passes the input's end this goes to zero or below, and the copy loop's
        // guard leaves the block silent for the tail.
        const auto available = juce::jmin (length, input.getNumSamples() - position);

        for (int ch = 0; ch < 2 && available > 0; ++ch)
            block.copyFrom (ch, 0, input, ch, position, available);

        target->processBlock (block, midi);

        for (int ch = 0; ch < 2; ++ch)
            output.copyFrom (ch, position, block, ch, 0, length);

        showProgress ((double) (position + length) / (double) total);
    }

    // A bar drawn but stopped short of 100% still needs its line ended, since only the 100% update
    // prints a newline.
    if (lastProgress >= 0 && lastProgress < 100)
        std::cerr << "\n";

    return juce::Result::ok();
}

// Runs before createTarget in run, so the saved preset is written before MIX is forced to 1.
juce::Result Renderer::writePreset()
{
    if (options.savePreset == juce::File())
        return juce::Result::ok();

    // The plug-in's own save code writes it, so the file is exactly what "Save preset" makes.
    const auto result = reference->savePresetFile (options.savePreset);

    if (result.failed())
        return juce::Result::fail ("cannot write the preset " + options.savePreset.getFullPathName() + ": " + result.getErrorMessage());

    return juce::Result::ok();
}

// The row is named after the preset's file name, or else after the id=value settings joined by
// spaces. It goes to stdout, apart from the progress bar on stderr.
juce::Result Renderer::printMeasure()
{
    if (! options.measure)
        return juce::Result::ok();

    juce::StringArray settings;

    for (const auto& id : options.settingOrder)
        settings.add (id + "=" + options.settings[id]);

    const auto name = options.preset != juce::File() ? options.preset.getFileNameWithoutExtension()
                                                     : settings.joinIntoString (" ");
    std::cout << RenderMeasure::measure (output, sampleRate).toTableRow (name) << std::endl;
    return juce::Result::ok();
}

// Writes a stereo 24-bit WAV file at the render's sample rate.
juce::Result Renderer::writeOutput()
{
    if (options.output == juce::File())
        return juce::Result::ok();

    // The result appears only when complete: a failure leaves no partial file behind.
    juce::TemporaryFile temp (options.output, juce::TemporaryFile::useHiddenFile);
    {
        // The inner scope destroys the writer, and with it the stream, before the temporary file
        // replaces the target, so the file is complete when it is moved.
        auto stream = std::make_unique<juce::FileOutputStream> (temp.getFile());

        if (! stream->openedOk())
            return juce::Result::fail ("cannot write the output file " + options.output.getFullPathName() + ": " + stream->getStatus().getErrorMessage());

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, 2, 24, {}, 0));

        if (writer == nullptr)
            return juce::Result::fail ("cannot write the output file " + options.output.getFullPathName());

        // Until the writer exists the unique_ptr still owns the stream and deletes it on the
        // failure return above.
        stream.release(); // the writer owns it now

        if (! writer->writeFromAudioSampleBuffer (output, 0, output.getNumSamples()))
            return juce::Result::fail ("cannot write the output file " + options.output.getFullPathName() + ": the write failed");
    }

    if (! temp.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("cannot write the output file " + options.output.getFullPathName());

    return juce::Result::ok();
}

juce::Result Renderer::writePicture()
{
    if (options.picture == juce::File())
        return juce::Result::ok();

    // This step runs only after writeOutput, so every message tells the user that the audio file
    // is already in place.
    const auto fail = [this] (const juce::String& reason)
    {
        return juce::Result::fail ("cannot write the picture " + options.picture.getFullPathName()
                                   + " (the output file was written): " + reason);
    };

    const auto image = RenderPicture (output, sampleRate).draw();

    // Like the output file, the picture appears only when complete.
    juce::TemporaryFile temp (options.picture, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream stream (temp.getFile());

        if (! stream.openedOk())
            return fail (stream.getStatus().getErrorMessage());

        juce::PNGImageFormat png;

        if (! png.writeImageToStream (image, stream))
            return fail ("the PNG encoder failed");

        // The stream is flushed before its status is checked, so an error in the final write is
        // reported rather than lost.
        stream.flush();

        if (stream.getStatus().failed())
            return fail (stream.getStatus().getErrorMessage());
    }

    if (! temp.overwriteTargetFileWithTemporary())
        return fail ("it could not replace the existing file");

    return juce::Result::ok();
}

// The order of the steps matters: destinations are checked before any work, parameters before the
// preset is saved, and the target before render. Steps that write nothing for an option left unset
// simply return ok.
juce::Result Renderer::run()
{
    using Step = juce::Result (Renderer::*)();
    std::vector<Step> steps { &Renderer::checkDestinations, &Renderer::loadInput, &Renderer::configureParameters, &Renderer::writePreset };

    if (options.rendersAudio())
        steps.insert (steps.end(), { &Renderer::createTarget, &Renderer::render, &Renderer::writeOutput, &Renderer::writePicture, &Renderer::printMeasure });

    for (auto step : steps)
    {
        const auto result = (this->*step)();

        if (result.failed())
            return result;
    }

    return juce::Result::ok();
}
