#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The figures of the factory preset table, taken from one render of the built-in excitation:
    how long the tail takes to fall by 60 dB, where its spectrum is centred, whether it goes on
    by itself and how loud it peaks.
*/
struct RenderMeasure
{
    /** Windows of the level envelope. */
    static constexpr double windowSeconds = 0.05;

    /** A tail counts as sustaining when every second of the render's last few seconds stays
        above this level. */
    static constexpr double sustainFloorDb = -50.0;
    static constexpr int sustainSeconds = 10;

    /** The decay is measured from 5 dB to 35 dB below the envelope's maximum and doubled. */
    static constexpr double decayStartDb = 5.0;
    static constexpr double decayEndDb = 35.0;

    /** Time to fall by 60 dB, from the 30 dB fall after the first 5 dB; negative when the
        render ends before the level has fallen by 35 dB. */
    double decaySeconds = -1.0;
    double centroidHz = 0.0;
    bool sustains = false;
    double peakDb = -200.0;
    double renderedSeconds = 0.0;

    static RenderMeasure measure (const juce::AudioBuffer<float>& audio, double sampleRate);

    /** One row of the README's preset table: | name | decay | centroid | sustains | peak |. */
    juce::String toTableRow (const juce::String& name) const;

    static juce::String getTableHeader();
};
