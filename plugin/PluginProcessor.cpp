/*
 * Implements the audio processor. Its parameters are built from one table, init configures the DSP
 * objects once, and prepareToPlay sizes them for a rate and block size. The reverb and combined
 * callbacks only raise atomic flags; processBlock consumes those flags and runs updateProcessing
 * or updateReverbProcessing on the audio thread. Each block is cut into slices of the prepared
 * size. Each slice passes through input gain, exciter, noise and drone, then the wet path or a
 * cheaper skip while all is silent, then MIX, output gain, bypass and a clip.
 */
#include "PluginProcessor.h"
#include "PluginEditor3.h"

#include <variant>

using namespace juce::kavo;

NimbraNimbraAudioProcessor::NimbraNimbraAudioProcessor() :
    SuperAudioProcessor (BusesProperties()
                             .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                             .withOutput ("Output", juce::AudioChannelSet::stereo(), true),
                         JucePlugin_Name,
                         JucePlugin_Manufacturer)
{
    // Parameters are created before init configures the DSP objects. loadSettings is called only
    // after addParameters has made the settings parameters, ZOOM and RESET.
    addParameters();
    init();

    random.setSeedRandomly();
    reverbUpdateRequested.store (false);
    panicResetRequested.store (false);
    // processBlock returns at once until prepareToPlay sets this.
    prepared = false;
    displayMode.store (0);
    tutorialPage.store (0);

    loadSettings (getSettingsFile());
}

NimbraNimbraAudioProcessor::~NimbraNimbraAudioProcessor()
{
    // Settings go back to the file named by getSettingsFile, the same one the constructor loaded
    // them from.
    saveSettings (getSettingsFile());
}

juce::File NimbraNimbraAudioProcessor::getSettingsFile() const
{
    return getSettingsFolder().getChildFile ("settings.prefs");
}

namespace
{
using Processor = NimbraNimbraAudioProcessor;

/** What a change of the parameter asks of the audio thread. */
enum class Update
{
    processing, // updateProcessing()
    reverb, // updateReverbProcessing()
    both,
    none // a per-user setting, read where it is used
};

/** Where the parameter lives: in the host's list (and the state), or in the settings file. */
enum class Scope
{
    host,
    settings
};

// The member each parameter is kept in; its type is the parameter's kind (linear, logarithmic,
// toggle or choice) and picks the class that is made for it.
using Slot = std::variant<CustomAudioParameterFloat * Processor::*,
                          CustomAudioParameterDoubleLog * Processor::*,
                          CustomAudioParameterBool * Processor::*,
                          CustomAudioParameterChoice * Processor::*>;

// Built from engineColours, so the choice names follow the order of that array.
constexpr const char* engineNames[] = { engineColours[0].name, engineColours[1].name, engineColours[2].name, engineColours[3].name };
// Eight choices; ZOOM's default and initial index 4 selects "100 %".
constexpr const char* zoomNames[] = { "60 %", "75 %", "80 %", "90 %", "100 %", "110 %", "125 %", "150 %" };

struct ParameterRow
{
    Slot slot;
    const char* identifier;
    const char* name; // the host's name
    const char* displayName; // the editor's caption (none for settings)
    double minimum, maximum; // real units (unused by toggles and choices)
    double defaultValue, initialValue; // real units, 0/1 for toggles, an index for choices
    const char* unit;
    Update update;
    Scope scope = Scope::host;
    bool offAtMinimum = false; // the lowest value reads "OFF"
    const char* const* choices = nullptr;
    int numChoices = 0;
};

// The host parameters in the order hosts see them, then the two settings.
const ParameterRow parameterTable[] = {
    { &Processor::paramInput, "INPUT", "Input", "INPUT", -80.0, 80.0, 0.0, 0.0, "dB", Update::processing, Scope::host, true },
    { &Processor::paramOutput, "OUTPUT", "Output", "OUTPUT", -60.0, 60.0, 0.0, 0.0, "dB", Update::processing, Scope::host, true },
    { &Processor::paramFeed, "FEED", "Feed Input", "FEED", 0.0, 1.0, 1.0, 1.0, "", Update::processing },
    { &Processor::paramDecay, "DECAY", "Decay", "DECAY", 0.0, 100.0, 50.0, 50.0, "%", Update::reverb },
    { &Processor::paramTone, "TONE", "Tone", "TONE", -100.0, 100.0, 0.0, 0.0, "%", Update::reverb },
    { &Processor::paramMix, "MIX", "Mix", "MIX", 0.0, 100.0, 50.0, 100.0, "%", Update::processing },
    { &Processor::paramExciter, "EXCIT", "Exciter", "EXCITER", -100.0, 100.0, 0.0, 0.0, "%", Update::processing },
    { &Processor::paramChaos, "CHAOS", "Chaos", "CHAOS", 0.0, 100.0, 0.0, 0.0, "%", Update::both },
    { &Processor::paramShimmerAmount, "SHIMAMT", "Shimmer Amount", "SHIMMER", 0.0, 100.0, 50.0, 10.0, "%", Update::reverb },
    { &Processor::paramShimmerDelay, "SHIMDLY", "Shimmer Delay", "DELAY", Processor::shortestShimmerDelay, Processor::longestShimmerDelay, 1800.0, 1800.0, "ms", Update::reverb },
    { &Processor::paramShimmerPitch, "SHIMP", "Shimmer Pitch", "PITCH", -12.0, 12.0, 0.0, 10.0, "st.", Update::reverb },
    { &Processor::paramLowCut, "LC", "Low-Cut", "LOW CUT", 10.0, 1000.0, 50.0, 50.0, "Hz", Update::processing },
    { &Processor::paramHighCut, "HC", "High-Cut", "HIGH CUT", 0.1, 22.0, 14.0, 14.0, "kHz", Update::processing },
    { &Processor::paramEngine, "ENGINE", "Engine", "ENGINE", 0.0, 3.0, 2.0, 2.0, "", Update::both, Scope::host, false, engineNames, (int) std::size (engineNames) },
    { &Processor::paramDroneFrequency, "DRONEF", "Frequency", "Frequency", 32.7, 110.0, 60.0, 60.0, "Hz", Update::processing },
    { &Processor::paramDroneSmoothing, "DRONES", "Smooth Time", "Smooth Time", 10.0, 30000.0, 1000.0, 1000.0, "ms", Update::processing },
    { &Processor::paramBypass, "BYPASS", "Bypass", "Bypass", 0.0, 1.0, 0.0, 0.0, "", Update::processing },
    { &Processor::paramZoom, "ZOOM", "Zoom factor", nullptr, 0.0, 7.0, 4.0, 4.0, "", Update::none, Scope::settings, false, zoomNames, (int) std::size (zoomNames) },
    { &Processor::paramReset, "RESET", "Reset Delay Lines", nullptr, 0.0, 1.0, 0.0, 0.0, "", Update::none, Scope::settings },
};

// Every parameter is version 1, neither a meta parameter nor inverted, and automatable.
constexpr int versionHint = 1;
constexpr bool isMeta = false;
constexpr bool isAutomatable = true;
constexpr bool isInverted = false;

// Shown at the minimum of INPUT and OUTPUT, whose lowest values updateProcessing turns into a gain
// of exactly 0. It is also the off text of every toggle.
constexpr const char* offText = "OFF";
constexpr const char* onText = "ON";
} // namespace

void NimbraNimbraAudioProcessor::addParameters()
{
    const auto processingCallback = getStandardCallback();
    // Changes that touch only the reverb raise just its flag and mark the preset as changed; the
    // audio thread does the work later, in processBlock.
    const auto reverbCallback = [this]
    {
        reverbUpdateRequested.store (true);
        presetModified.store (true);
    };
    // CHAOS and ENGINE feed both update methods, so both flags are raised.
    const auto bothCallback = [this]
    {
        processingUpdateRequested.store (true);
        reverbUpdateRequested.store (true);
        presetModified.store (true);
    };

    // Update::none gives an empty std::function, so ZOOM and RESET schedule no update; RESET is
    // read in reset() instead.
    const auto callbackFor = [&] (Update update) -> std::function<void()>
    {
        switch (update)
        {
            case Update::processing:
                return processingCallback;
            case Update::reverb:
                return reverbCallback;
            case Update::both:
                return bothCallback;
            case Update::none:
                break;
        }

        return nullptr;
    };

    for (const auto& row : parameterTable)
    {
        const auto callback = callbackFor (row.update);
        const auto isSetting = row.scope == Scope::settings;
        CustomAudioParameterGeneral* made = nullptr;

        // The variant's alternative decides at compile time which parameter class is built and
        // which constructor overload is called.
        std::visit (
            [&] (auto slot)
            {
                using Kind = std::remove_pointer_t<std::remove_reference_t<decltype (this->*slot)>>;
                // Kind comes from this->*slot, a reference to the member pointer, with the
                // reference and the pointer stripped; for example, CustomAudioParameterBool*&
                // becomes CustomAudioParameterBool.
                Kind* parameter = nullptr;

                if constexpr (std::is_same_v<Kind, CustomAudioParameterFloat>)
                    parameter = new Kind (row.identifier, row.name, row.displayName, (float) row.minimum, (float) row.maximum, (float) row.defaultValue, (float) row.initialValue, callback, row.unit, wrapperType, versionHint, isMeta, isAutomatable, isInverted);
                else if constexpr (std::is_same_v<Kind, CustomAudioParameterDoubleLog>)
                    parameter = new Kind (row.identifier, row.name, row.displayName, row.minimum, row.maximum, row.defaultValue, row.initialValue, callback, row.unit, wrapperType, versionHint, isMeta, isAutomatable, isInverted);
                else if constexpr (std::is_same_v<Kind, CustomAudioParameterBool>)
                    parameter = isSetting ? new Kind (row.identifier, row.name, row.defaultValue != 0.0, row.initialValue != 0.0, callback, offText, onText, wrapperType, versionHint, isMeta, isAutomatable, isInverted)
                                          : new Kind (row.identifier, row.name, row.displayName, row.defaultValue != 0.0, row.initialValue != 0.0, callback, offText, onText, wrapperType, versionHint, isMeta, isAutomatable, isInverted);
                else
                {
                    // Copies numChoices names from the row's array, for example eight for ZOOM.
                    const juce::StringArray choices (row.choices, row.numChoices);
                    // Settings rows have no caption (displayName is nullptr), so they take the
                    // constructor without one; toggles are split the same way.
                    parameter = isSetting ? new Kind (row.identifier, row.name, choices, (int) row.defaultValue, (int) row.initialValue, callback, wrapperType, versionHint, isMeta, isAutomatable, isInverted)
                                          : new Kind (row.identifier, row.name, row.displayName, choices, (int) row.defaultValue, (int) row.initialValue, callback, wrapperType, versionHint, isMeta, isAutomatable, isInverted);
                }

                // Stores the new parameter in the member named by the slot, so the rest of the
                // code reaches it as paramInput, paramZoom and so on.
                this->*slot = parameter;
                made = parameter;
            },
            row.slot);

        // Every branch of the visit sets made, so it is non-null here.
        if (row.offAtMinimum)
            made->setTextAtMinimum (true, offText);

        // Host rows go through addParameter into the host's list; settings rows are kept aside in
        // settingsParameters.
        if (isSetting)
            settingsParameters.add (made);
        else
            addParameter (made);
    }
}

juce::AudioProcessorParameter* NimbraNimbraAudioProcessor::getBypassParameter() const
{
    // Hands BYPASS to the host as its own bypass control.
    return paramBypass;
}

bool NimbraNimbraAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Every block is prepared for at most two channels.
    const auto in = layouts.getMainInputChannels();
    const auto out = layouts.getMainOutputChannels();

    // Mono is accepted on either side. With mono in and stereo out, processBlock processes one
    // channel and clears the other.
    return in >= 1 && in <= 2 && out >= 1 && out <= 2;
}

//==============================================================================
void NimbraNimbraAudioProcessor::init()
{
    // Both mixers blend with the balanced rule; updateProcessing sets their proportions from MIX
    // and CHAOS.
    mixMixer.setMixingRule (juce::kavo::DryWetMixer<float>::balanced);
    diffusionMixer.setMixingRule (juce::kavo::DryWetMixer<float>::balanced);

    // The low cut is a state-variable high-pass followed by a first-order high-pass, which
    // updateProcessing places at half the cutoff.
    lowCutFilter.setType (TPTFilterSVF<float>::highPass);
    lowCutFilter.setResonance (butterworthResonance);
    lowCutPostFilter.setType (TPTFilter1stOrder<float>::highPass);
    highCutFilter.setType (TPTFilterSVF<float>::lowPass);
    highCutFilter.setResonance (butterworthResonance);
    droneFrequencySmoother.setType (TPTFilter1stOrder<float>::lowPass);

    diffuser.setBaseDelayValue (0.5f);
    diffuser.setFeedback (0.35f);
    diffuser.setNumberAPFs (6);

    reverb.setVoicing (NimbraReverbV1::plateVoicing);
    reverb.setLongestShimmerDelay (longestShimmerDelay);

    // Starts at the DRONEF default of 60 Hz; generateDrone later sets the frequency from the
    // smoothed DRONEF value.
    droneOscillator.setFrequency (60.0f);
    droneOscillator.setRiseFallTransformFactor (0.6f);
    droneOscillator.setType (juce::kavo::LowFrequencyOscillator<float>::sine);
    // updateProcessing replaces this 1 Hz with 0.05 to 0.1 Hz, taken from CHAOS.
    droneModulator.setFrequency (1.0f);
    droneModulator.setRiseFallTransformFactor (0.5f);
    droneModulator.setType (juce::kavo::LowFrequencyOscillator<float>::sine);
    droneModulator.setVolume (1.0f);

    lowShelfFilter.setType (TPTFilterSVFPlus<float>::lowShelf);
    lowShelfFilter.setResonance (butterworthResonance);
    lowShelfFilter.setCutoffFrequency (lowShelfFrequency);
    highShelfFilter.setType (TPTFilterSVFPlus<float>::highShelf);
    highShelfFilter.setResonance (butterworthResonance);
    highShelfFilter.setCutoffFrequency (highShelfFrequency);

    exciter.setSustain (0.0f);
}

void NimbraNimbraAudioProcessor::updateProcessing()
{
    const auto input = paramInput->value.load();
    // Decibels become gain as 10^(dB/20). For example, 6 dB gives about 2.0, while the minimum of
    // -80, shown as OFF, gives exactly 0 instead of 0.0001.
    inputGain.setTargetValue (input > -80.0f ? std::pow (10.0f, 0.05f * input) : 0.0f, -1);

    const auto output = paramOutput->value.load();
    outputGain.setTargetValue (output > -60.0f ? std::pow (10.0f, 0.05f * output) : 0.0f, -1);

    mixMixer.setMixProportion (paramMix->getNormalisedValue());
    // bypassMixer's dry side is the slice as it arrived, before input gain. So proportion 0 under
    // BYPASS passes the input, and 1 passes the processed signal.
    bypassMixer.setMixProportion (paramBypass->value.load() ? 0.0f : 1.0f);
    // FEED off ramps feedGain to 0. The gain is applied after the MIX dry copy, so only what
    // enters the effect is cut.
    feedGain.setTargetValue (paramFeed->value.load() ? 1.0f : 0.0f, -1);

    const auto lowCut = (float) paramLowCut->value.load();
    lowCutFilter.setCutoffFrequency (lowCut);
    // For example, LOW CUT at 50 Hz puts the second high-pass at 25 Hz.
    lowCutPostFilter.setCutoffFrequency (0.5f * lowCut);

    // HIGH CUT is in kHz: the default 14 becomes 14000 Hz.
    highCutFilter.setCutoffFrequency (1000.0f * (float) paramHighCut->value.load());

    // The cutoff is 1000 / DRONES in Hz: 1000 ms gives 1 Hz, 10 ms gives 100 Hz and 30000 ms about
    // 0.033 Hz.
    droneFrequencySmoother.setCutoffFrequency (1000.0f / (float) paramDroneSmoothing->value.load());

    const auto& colour = getEngineColour (paramEngine->index.load());
    lowShelfFilter.setGain (colour.lowShelf.get());
    highShelfFilter.setGain (colour.highShelf.get());
    exciter.setAttack (colour.exciterAttack);

    const auto chaos = paramChaos->getNormalisedValue();
    // The diffusion blend grows with the cube of CHAOS: 0.5 gives 0.125, so the diffuser only
    // dominates near the top of the range.
    diffusionMixer.setMixProportion (chaos * chaos * chaos);
    // At full CHAOS, the drone frequency moves by 1 % of its value times the modulator's output.
    droneModDepth = 0.01f * chaos;
    droneModulator.setFrequency (0.05f * chaos + 0.05f);

    const auto excite = paramExciter->getNormalisedValue();

    // Above the middle, EXCITER brings in noise and silences the drone; below it, the reverse
    // happens. At exactly 0.5 both are silent, since the level is -80 dB, which maps to 0.
    if (excite >= 0.5f)
    {
        // The noise level runs from -80 dB at 0.5 to +6 dB at 1 (172 × 0.5 − 80).
        const auto level = 2.0f * 86.0f * (excite - 0.5f) - 80.0f;
        noiseGenerator.setVolume (level > -80.0f ? std::pow (10.0f, 0.05f * level) : 0.0f);
        droneOscillator.setVolume (0.0f);
    }
    else
    {
        // The drone level runs from -80 dB at 0.5 to +12 dB at 0 (184 × 0.5 − 80).
        const auto level = -2.0f * 92.0f * (excite - 0.5f) - 80.0f;
        droneOscillator.setVolume (level > -80.0f ? std::pow (10.0f, 0.05f * level) : 0.0f);
        noiseGenerator.setVolume (0.0f);
    }
}

void NimbraNimbraAudioProcessor::updateReverbProcessing()
{
    const auto d = paramDecay->getNormalisedValue();
    const auto t = paramTone->getNormalisedValue();
    const auto s = paramShimmerAmount->getNormalisedValue();
    const auto c = paramChaos->getNormalisedValue();

    // Decay is bent towards long values: d = 0.5 gives 1 − 0.25 = 0.75.
    reverb.setDecay (1.0f - (1.0f - d) * (1.0f - d));

    // Below the middle, TONE damps, up to 0.95 at t = 0, with the tone fixed at 0.5; above the
    // middle there is no damping and the tone follows t.
    const auto dampingBase = t < 0.5f ? 1.0f - 2.0f * t : 0.0f;
    reverb.setDamping (0.95f * dampingBase);
    reverb.setTone (t < 0.5f ? 0.5f : t);

    reverb.setShimmerAmount (0.95f * s);
    reverb.setShimmerDelay (paramShimmerDelay->value.load());
    reverb.setShimmerPitch (paramShimmerPitch->value.load());

    reverb.setShimmerLPFrequency (20000.0f);
    // The shimmer high-pass stays at 30 Hz up to the middle of TONE and rises to 60 Hz at its top.
    reverb.setShimmerHPFrequency (t < 0.5f ? 30.0f : 30.0f + 2.0f * 30.0f * (t - 0.5f));

    const auto engine = paramEngine->index.load();
    reverb.setEngine (engine);
    reverb.setBandwidth (getEngineColour (engine).reverbBandwidth);

    // Shimmer diffusion (0.6 to 0.92), modulation rate (1 to 3 Hz) and modulation depth (0.05 to
    // 0.15) all rise with CHAOS.
    reverb.setShimmerDiffusion (0.32f * c + 0.6f);
    reverb.setChaosAmount (c);

    // Freeze is switched only when its state changes: switching it off and on again at
    // every run would fade a new notch into the frozen loops around the moved write
    // position each time a control is automated.
    const auto shouldFreeze = (c == 1.0f);

    // Freeze needs CHAOS exactly at its normalised maximum of 1. reverbFrozen also stops
    // canSkipWetPath from skipping a frozen tank.
    if (shouldFreeze != reverbFrozen)
    {
        reverb.setFreezeEnabled (shouldFreeze);
        reverbFrozen = shouldFreeze;
    }

    reverb.setModulationFrequency (2.0f * c + 1.0f);
    reverb.setModulationAmount (0.1f * c + 0.05f);
}

void NimbraNimbraAudioProcessor::resetProcessing()
{
    // Clears every state that holds sound, plus both meters and the silence tracker. It is called
    // from prepareToPlay, from reset when RESET is on, on a panic request and after a non-finite
    // wet block.
    exciter.reset();
    lowCutFilter.reset();
    lowCutPostFilter.reset();
    highCutFilter.reset();
    lowShelfFilter.reset (0.0f);
    highShelfFilter.reset (0.0f);
    diffuser.reset();
    reverb.reset();
    inputMeter.reset (true, false, 0.0f);
    outputMeter.reset (true, false, 0.0f);
    wetPathSilence.reset();
}

void NimbraNimbraAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // At least one sample, so the slicing loop in processBlock always moves forward.
    samplesPerBlock = juce::jmax (1, samplesPerBlock);
    preparedBlockSize = samplesPerBlock;

    // Hosts set these before preparing; a caller that only prepares still gets gain ramps.
    setRateAndBufferSizeDetails (sampleRate, samplesPerBlock);

    // Kept so processBlock can pass audio through untouched at a rate that isSampleRateSupported
    // rejects.
    rateSupported = isSampleRateSupported (sampleRate);

    if (! rateSupported)
    {
        // Nothing is sized or computed for such a rate; processBlock passes the input through.
        prepared = true;
        return;
    }

    mixMixer.prepare (sampleRate, samplesPerBlock, 2);
    bypassMixer.prepare (sampleRate, samplesPerBlock, 2);
    diffusionMixer.prepare (sampleRate, samplesPerBlock, 2);

    noiseGenerator.prepare (sampleRate, samplesPerBlock, 2);
    droneOscillator.prepare (sampleRate, samplesPerBlock, 2);
    // The modulator and the frequency smoother are advanced only at control steps in
    // generateDrone, so they are prepared at an eighth of the rate.
    droneModulator.prepare (sampleRate / 8.0, samplesPerBlock, 2);

    // Reallocated only when the shape changes, and cleared either way, so no earlier drone leaks
    // into the first block.
    if (droneBuffer.getNumChannels() != 2 || droneBuffer.getNumSamples() != samplesPerBlock)
        droneBuffer.setSize (2, samplesPerBlock, false, false, true);

    droneBuffer.clear();

    exciter.prepare (sampleRate, samplesPerBlock, 2);
    diffuser.prepare (sampleRate, samplesPerBlock, 2);
    lowCutFilter.prepare (sampleRate, samplesPerBlock, 2);
    lowCutPostFilter.prepare (sampleRate, samplesPerBlock, 2);
    highCutFilter.prepare (sampleRate, samplesPerBlock, 2);
    droneFrequencySmoother.prepare (sampleRate / 8.0, samplesPerBlock, 1);
    lowShelfFilter.prepare (sampleRate, samplesPerBlock, 2);
    highShelfFilter.prepare (sampleRate, samplesPerBlock, 2);
    reverb.prepare (sampleRate, samplesPerBlock, 2);
    wetPathSilence.prepare (sampleRate);
    skippedSlices = 0;

    inputMeter.prepare (sampleRate, 2);
    outputMeter.prepare (sampleRate, 2);

    // Requests raised before preparing are covered by the full update below.
    processingUpdateRequested.store (false);
    reverbUpdateRequested.store (false);

    updateProcessing();
    updateReverbProcessing();
    // reset needs the rate set above for its gain ramps. resetProcessing then clears the DSP state
    // even when RESET is off, which reset alone would skip.
    reset();
    resetProcessing();

    // Set last, after every part is sized and updated.
    prepared = true;
}

void NimbraNimbraAudioProcessor::reset()
{
    mixMixer.reset();
    diffusionMixer.reset();
    bypassMixer.reset();

    // A burst requested before a reset is dropped.
    impulseRequested.store (false);

    noiseGenerator.reset();
    droneOscillator.reset (0.0);
    droneModulator.reset (0.0);
    // The smoother starts from the current DRONEF value rather than from any earlier state.
    droneFrequencySmoother.reset ((float) paramDroneFrequency->value.load());

    // The RESET setting decides whether a host reset also empties the delay lines and filters.
    if (paramReset->value.load())
        resetProcessing();

    const auto sampleRate = getSampleRate();

    // Gain ramps are set to 0.05 s, which is 2400 samples at 48 kHz; at an unsupported rate they
    // are left as they are.
    if (isSampleRateSupported (sampleRate))
    {
        inputGain.reset (sampleRate, 0.05, true, 1);
        feedGain.reset (sampleRate, 0.05, true, 1);
        outputGain.reset (sampleRate, 0.05, true, 1);
    }
}

static bool isFinite (const juce::dsp::AudioBlock<float>& block)
{
    // Uses a multiply instead of a per-sample std::isfinite call, with one test per channel.
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        const auto* data = block.getChannelPointer (ch);
        float sum = 0.0f;

        // Any Inf or NaN makes the product NaN; a finite sample times 0 adds 0.
        for (size_t i = 0; i < block.getNumSamples(); ++i)
            sum += data[i] * 0.0f;

        if (sum != 0.0f)
            return false;
    }

    return true;
}

/** Whether every sample is exactly zero. */
static bool isSilent (const juce::dsp::AudioBlock<float>& block)
{
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        const auto* data = block.getChannelPointer (ch);

        for (size_t i = 0; i < block.getNumSamples(); ++i)
            if (data[i] != 0.0f)
                return false;
    }

    return true;
}

/** The largest magnitude in the block. */
static float peakOf (const juce::dsp::AudioBlock<float>& block)
{
    auto peak = 0.0f;

    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        peak = juce::jmax (peak, juce::kavo::peakMagnitude (block.getChannelPointer (ch), block.getNumSamples()));

    return peak;
}

// Non-finite samples become 0; finite ones are left as they are.
static void replaceNonFinite (const juce::dsp::AudioBlock<float>& block)
{
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        auto* data = block.getChannelPointer (ch);

        for (size_t i = 0; i < block.getNumSamples(); ++i)
            if (! std::isfinite (data[i]))
                data[i] = 0.0f;
    }
}

void NimbraNimbraAudioProcessor::generateDrone (int numChannels, int numSamples, bool serveBurst)
{
    const auto frequency = (float) paramDroneFrequency->value.load();
    auto* drone = droneBuffer.getWritePointer (0);

    for (int i = 0; i < numSamples; ++i)
    {
        // Control-rate step: the smoothed frequency and the modulation are updated only when the
        // counter is 0. The counter carries over between calls, so the spacing holds across
        // blocks.
        if (droneControlCounter == 0)
        {
            const auto smoothed = droneFrequencySmoother.processSample (0, frequency);
            const auto modulation = droneModulator.getNextSample (0);
            droneOscillator.setFrequency (smoothed + smoothed * modulation * droneModDepth);
        }

        drone[i] = droneOscillator.getNextSample (0);

        droneControlCounter += 1;

        while (droneControlCounter >= droneDecimation)
            droneControlCounter -= droneDecimation;
    }

    // Every channel gets the same drone, copied from channel 0.
    for (int ch = 1; ch < numChannels; ++ch)
        droneBuffer.copyFrom (ch, 0, droneBuffer, 0, 0, numSamples);

    // exchange consumes the request, so one request gives one burst, and only a slice flagged by
    // serveBurst may serve it.
    if (serveBurst && impulseRequested.exchange (false))
    {
        for (int ch = 0; ch < numChannels; ++ch)
        {
            // Each channel gets its own burst of 1 to 10 samples, cut to the slice length. Its
            // gain runs from about 0.25 (r = 0) up to nearly 2 (r near 1).
            const auto length = random.nextInt (10) + 1;
            const auto r = random.nextFloat();
            const auto gain = std::pow (10.0f, 0.90309f * r - 0.60206f);
            auto* data = droneBuffer.getWritePointer (ch);

            for (int k = 0; k < juce::jmin (length, numSamples); ++k)
                data[k] += gain;
        }
    }
}

void NimbraNimbraAudioProcessor::processWetPath (juce::dsp::AudioBlock<float> block, bool inputSilent)
{
    lowCutFilter.process (block);

    // The undiffused signal is pushed first as diffusionMixer's dry side, so the CHAOS blend is
    // between it and the diffuser's output.
    diffusionMixer.pushDrySamples (block, 1.0f);
    diffuser.process (block);

    // Only a silent input can lead to a scan for silence, which asks for this.
    if (inputSilent)
        diffuserOutputPeak = peakOf (block);

    diffusionMixer.mixWetSamples (block);

    reverb.process (block);
    // The reverb output is scaled by 0.25, about -12 dB, before the filters.
    block.multiplyBy (0.25f);

    highCutFilter.process (block);
    lowCutPostFilter.process (block);
    lowShelfFilter.process (block);
    highShelfFilter.process (block);

    // Runaway settings can grow values inside the wet path without bound; once they stop
    // being finite, the wet state is cleared and the block carries only the dry signal.
    if (! isFinite (block))
    {
        block.clear();
        // resetProcessing also clears the meters and the silence tracker; wetPathRecoveries counts
        // how often this happened.
        resetProcessing();
        wetPathRecoveries.fetch_add (1);
    }
}

bool NimbraNimbraAudioProcessor::canSkipWetPath() const noexcept
{
    // A frozen reverb holds its sound indefinitely, so it is never skipped, however quiet it is.
    return ! reverbFrozen && diffuser.isSettled() && reverb.canSkipSilence();
}

void NimbraNimbraAudioProcessor::skipWetPath (juce::dsp::AudioBlock<float> block)
{
    // The block is silent and the path holds nothing: the filters and the diffuser would give
    // silence and stay as they are. What moves with time is moved on: the mixer's ramps, the
    // shelves' glides and all that the reverb keeps going.
    diffusionMixer.pushDrySamples (block, 1.0f);
    diffusionMixer.mixWetSamples (block);

    for (auto* shelf : { &lowShelfFilter, &highShelfFilter })
        if (shelf->isAnyChannelSmoothing())
            shelf->process (block);

    reverb.skipSilence ((int) block.getNumSamples());
}

bool NimbraNimbraAudioProcessor::isWetPathQuieterThan (float level) const noexcept
{
    // What the diffuser and the tank put out just now tells, at no cost, that they still ring;
    // only then is all they hold read (the oldest of it is louder still in a falling tail).
    if (! (diffuserOutputPeak < level) || ! (reverb.getLevelLimiter().getLevel() < level * level))
        return false;

    return diffuser.getPeakLevel() < level
           && reverb.getPeakLevel() < level
           && std::max ({ lowCutFilter.getPeakState(),
                          highCutFilter.getPeakState(),
                          lowCutPostFilter.getPeakState(),
                          lowShelfFilter.getPeakState(),
                          highShelfFilter.getPeakState() })
                  < level;
}

void NimbraNimbraAudioProcessor::clearWetPathSound() noexcept
{
    lowCutFilter.reset();
    diffuser.clearSound();
    reverb.clearSound();
    highCutFilter.reset();
    lowCutPostFilter.reset();
    lowShelfFilter.clearStates();
    highShelfFilter.clearStates();
}

void NimbraNimbraAudioProcessor::processSlice (juce::dsp::AudioBlock<float> block, bool serveBurst)
{
    const auto numChannels = (int) block.getNumChannels();
    const auto numSamples = (int) block.getNumSamples();

    // A host that sends NaN or Inf must not poison the processing state.
    if (! isFinite (block))
        replaceNonFinite (block);

    // Order matters here. Bypass keeps the untouched input, the input meter reads after input
    // gain, and the MIX dry copy is taken before FEED, so FEED off silences only the effect's
    // input.
    bypassMixer.pushDrySamples (block, 1.0f);
    inputGain.applyGain (block);
    inputMeter.pushSamples (block);
    mixMixer.pushDrySamples (block, 1.0f);
    feedGain.applyGain (block);
    exciter.process (block);
    // Noise and drone enter after FEED, so they reach the wet path even with FEED off.
    noiseGenerator.addRandomSamplesToAudioBlock (block);

    generateDrone (numChannels, numSamples, serveBurst);

    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::add (block.getChannelPointer ((size_t) ch), droneBuffer.getReadPointer (ch), numSamples);

    // Tested after noise and drone are added, so a slice counts as silent only when EXCITER leaves
    // both at 0 as well.
    const auto inputSilent = isSilent (block);

    // Skipping needs all of these: a silent slice, the tracker already quiet,
    // silenceSkippingAllowed, and a reverb that is neither frozen nor still ringing, with a
    // settled diffuser.
    if (inputSilent && wetPathSilence.isQuiet() && silenceSkippingAllowed && canSkipWetPath())
    {
        skipWetPath (block);
        ++skippedSlices;
    }
    else
    {
        processWetPath (block, inputSilent);

        if (wetPathSilence.blockProcessed (inputSilent, peakOf (block), numSamples) && isWetPathQuieterThan (WetPathSilence::quietLevel))
        {
            // What is left lies below -140 dBFS: cleared here whether or not skipping is
            // allowed, so that the output is the same either way.
            clearWetPathSound();
            wetPathSilence.setQuiet();
        }
    }

    // MIX blends the wet result with the dry copy taken before FEED. Output gain follows, then the
    // bypass blend against the raw input.
    mixMixer.mixWetSamples (block);
    outputGain.applyGain (block);
    bypassMixer.mixWetSamples (block);

    // The output is hard-clipped to ±2, about +6 dBFS.
    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::clip (block.getChannelPointer ((size_t) ch), block.getChannelPointer ((size_t) ch), -2.0f, 2.0f, numSamples);

    // The output meter sees the clipped signal.
    outputMeter.pushSamples (block);
}

void NimbraNimbraAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Before prepareToPlay, the buffer is left untouched.
    if (! prepared)
        return;

    // At most two channels, the count everything was prepared for, and never more than the input,
    // output or buffer provides.
    const auto numChannels = juce::jmin (getTotalNumInputChannels(), getTotalNumOutputChannels(), buffer.getNumChannels(), 2);
    const auto numSamples = buffer.getNumSamples();

    // Output channels beyond the processed ones never keep what the host left in them.
    for (auto ch = juce::jmax (0, numChannels); ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, numSamples);

    // At an unsupported rate, the processed channels keep the input, passing it through.
    if (! rateSupported)
        return;

    // Each request flag is consumed once, so several parameter changes between blocks cost a
    // single update.
    if (processingUpdateRequested.exchange (false))
        updateProcessing();

    if (reverbUpdateRequested.exchange (false))
        updateReverbProcessing();

    // A panic request clears the wet state before this block.
    if (panicResetRequested.exchange (false))
        resetProcessing();

    // Denormals are flushed while this block is processed.
    juce::ScopedNoDenormals noDenormals;

    if (numChannels > 0)
    {
        juce::dsp::AudioBlock<float> whole (buffer.getArrayOfWritePointers(), (size_t) numChannels, (size_t) numSamples);

        // Blocks longer than prepared are processed in slices of the prepared size.
        for (int start = 0; start < numSamples; start += preparedBlockSize)
        {
            // For example, with 512 prepared and a host block of 1200, the slices are 512, 512 and
            // 176; only the first may serve a burst.
            const auto length = juce::jmin (preparedBlockSize, numSamples - start);
            processSlice (whole.getSubBlock ((size_t) start, (size_t) length), start == 0);
        }
    }
}

juce::AudioProcessorEditor* NimbraNimbraAudioProcessor::createEditor()
{
    // Each editor gets a reference to this processor.
    return new NimbraNimbraAudioProcessorEditor3 (*this);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The entry point hosts call to make a new instance.
    return new NimbraNimbraAudioProcessor();
}
