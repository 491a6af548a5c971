// Measures how long runaway settings take to drive the wet path to non-finite values,
// which the processor then clears (the output keeps its dry part).

#include "PluginProcessor.h"
#include <iostream>
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    struct Setting
    {
        const char* name;
        std::vector<std::pair<const char*, float>> values;
    };
    std::vector<Setting> settings = {
        { "TONE+100 DECAY100", { { "TONE", 1.0f }, { "DECAY", 1.0f } } },
        { "TONE+100 DECAY100 SHIMAMT100", { { "TONE", 1.0f }, { "DECAY", 1.0f }, { "SHIMAMT", 1.0f } } },
        { "TONE+100 DECAY100 SHIMAMT100 CHAOS90 EXCIT+100", { { "TONE", 1.0f }, { "DECAY", 1.0f }, { "SHIMAMT", 1.0f }, { "CHAOS", 0.9f }, { "EXCIT", 1.0f } } },
        { "TONE+50 DECAY100 SHIMAMT100", { { "TONE", 0.75f }, { "DECAY", 1.0f }, { "SHIMAMT", 1.0f } } },
        { "DECAY100 SHIMAMT100 CHAOS99", { { "DECAY", 1.0f }, { "SHIMAMT", 1.0f }, { "CHAOS", 0.99f } } },
    };
    const double rate = 48000.0;
    const int block = 512;
    const double maxSeconds = argc > 1 ? atof (argv[1]) : 600.0;
    for (auto& s : settings)
    {
        NimbraNimbraAudioProcessor p;
        for (auto& [id, v] : s.values)
            p.getParameterForID (id, true)->setValueNotifyingHost (v);
        p.prepareToPlay (rate, block);
        juce::AudioBuffer<float> buf (2, block);
        juce::MidiBuffer midi;
        juce::Random rng (1);
        double t = 0;
        float peak = 0;
        for (; t < maxSeconds; t += block / rate)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < block; ++i)
                    buf.setSample (ch, i, t < 1.0 ? 0.5f * (rng.nextFloat() - 0.5f) : 0.0f);
            p.processBlock (buf, midi);
            peak = std::max (peak, buf.getMagnitude (0, block));
            if (p.getNumWetPathRecoveries() > 0)
                break;
        }
        std::cout << s.name << ": " << (p.getNumWetPathRecoveries() > 0 ? "non-finite after " : "still finite after ") << t << " s, output peak " << peak << std::endl;
    }
}
