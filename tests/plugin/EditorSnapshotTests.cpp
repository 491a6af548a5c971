/*
 * Builds a small editor out of the kavo framework pieces (film-strip sliders, a preset combo with
 * arrow buttons and a level meter), renders it offscreen and checks the picture. Two helpers draw
 * the film strips in memory, so the test needs no image files. The test sets parameter values,
 * ticks the editor's timer once and pushes a short burst into the meter. It then snapshots the
 * editor and writes the PNG to the build folder. Finally it checks the size, the colour variety
 * and three colours at the positions that resized() gives the controls.
 */
#include <gtest/gtest.h>

#include "NimbraNimbraMeter.h"
#include "PluginProcessor.h"

using namespace juce::kavo;
using Layout = SuperAudioComponent::SuperComponentLayout;

namespace
{

/** A knob film strip drawn here: a shaded disc with a pointer sweeping 300 degrees. */
juce::Image makeKnobStrip (int numFrames, int size)
{
    // Frames are stacked vertically, frame i covering rows i*size to (i+1)*size, so 64 frames of
    // 64 px make a 64 x 4096 image; the true argument clears it to transparent.
    juce::Image strip (juce::Image::ARGB, size, size * numFrames, true);
    juce::Graphics g (strip);

    for (int i = 0; i < numFrames; ++i)
    {
        // The 3 px inset keeps the 1.5 px outline inside its own frame, so it never bleeds into
        // the next one.
        const auto area = juce::Rectangle<float> (0.0f, (float) (i * size), (float) size, (float) size).reduced (3.0f);
        const auto centre = area.getCentre();

        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd8d8d8), area.getTopLeft(), juce::Colour (0xff404040), area.getBottomRight(), false));
        g.fillEllipse (area);
        g.setColour (juce::Colours::black);
        g.drawEllipse (area, 1.5f);

        // The angle runs linearly from -150 to +150 degrees across the frames: with 64 frames,
        // frame 0 is -150, frame 63 is +150 and frame 32 is about 2.4; numFrames must be at least
        // 2, or the divisor is zero.
        const auto angle = juce::degreesToRadians (-150.0f + 300.0f * (float) i / (float) (numFrames - 1));
        // The pointer stops at 0.42 of the disc's width from the centre, just short of the rim.
        const auto tip = centre.getPointOnCircumference (area.getWidth() * 0.42f, angle);
        // This orange is what the first spot check in the test looks for: high red, middling
        // green, low blue.
        g.setColour (juce::Colour (0xffff7a00));
        g.drawLine ({ centre, tip }, 3.0f);
    }

    return strip;
}

/** A four-position selector strip in the engine colours. */
juce::Image makeSelectorStrip (int size)
{
    // The third frame, blue, is the one the test expects the selector to show after ENGINE is set
    // to 2/3.
    const juce::Colour colours[] = { juce::Colours::yellow, juce::Colours::green, juce::Colours::blue, juce::Colours::purple };
    juce::Image strip (juce::Image::ARGB, size, size * 4, true);
    juce::Graphics g (strip);

    for (int i = 0; i < 4; ++i)
    {
        g.setColour (colours[i]);
        g.fillRoundedRectangle (juce::Rectangle<float> (0.0f, (float) (i * size), (float) size, (float) size).reduced (4.0f), 6.0f);
    }

    return strip;
}

/** A small editor built from the framework's pieces. */
class SnapshotEditor : public SuperAudioProcessorEditor
{
public:
    // The knob strip has 64 frames of 64 px and the selector strip has 4 frames of 48 px; each
    // look is handed its frame count next to its image.
    explicit SnapshotEditor (NimbraNimbraAudioProcessor& p) :
        SuperAudioProcessorEditor (&p, false),
        knobLook (makeKnobStrip (64, 64), 64, true, 1.0f),
        selectorLook (makeSelectorStrip (48), 4, true, 1.0f)
    {
        // Set on the editor so that children without a look of their own inherit it; white label
        // text keeps names readable on the dark fill that paint() uses.
        setLookAndFeel (&mainLook);
        mainLook.setColour (juce::Label::textColourId, juce::Colours::white);

        // The slider pointers start empty, and the loops below dereference them, so every
        // registration must come before those loops; ENGINE uses a layout without a value line.
        registerCustomSlider (decay, p.paramDecay, Layout::nameAndValueBelow);
        registerCustomSlider (tone, p.paramTone, Layout::nameAndValueBelow);
        registerCustomSlider (mix, p.paramMix, Layout::nameAndValueBelow);
        registerCustomSlider (chaos, p.paramChaos, Layout::nameAndValueBelow);
        registerCustomSlider (engine, p.paramEngine, Layout::nameBelow);

        for (auto* knob : { decay.get(), tone.get(), mix.get(), chaos.get() })
            knob->setLookAndFeel (&knobLook);

        engine->setLookAndFeel (&selectorLook);

        addAndMakeVisible (presets);
        addAndMakeVisible (previous);
        addAndMakeVisible (next);
        // The button text is a single icon code point, drawn through arrowLook.
        previous.setButtonText (juce::String::charToString (FontAwesomeIcons::caretLeft));
        next.setButtonText (juce::String::charToString (FontAwesomeIcons::caretRight));
        previous.setLookAndFeel (&arrowLook);
        next.setLookAndFeel (&arrowLook);

        // The second colour, red, is what the meter spot check at the end of the test looks for.
        meter.prepare (48000.0, 2);
        meter.setColours (juce::Colour (0, 207, 254).withAlpha (0.75f), juce::Colours::red.withAlpha (0.75f), juce::Colours::transparentBlack);
        addAndMakeVisible (meter);

        startAutomation();
        startPresetsHandling (nullptr, nullptr, &presets, true, true, true, false);
        // setSize comes last: it triggers resized(), which needs the registered controls and their
        // boxes to exist.
        setSize (480, 220);
    }

    ~SnapshotEditor() override
    {
        // The timer stops first so that no callback reaches an editor that is half torn down; JUCE
        // expects each component to drop its look-and-feel before that look-and-feel is destroyed.
        stopTimer();

        for (auto* knob : { decay.get(), tone.get(), mix.get(), chaos.get(), engine.get() })
            knob->setLookAndFeel (nullptr);

        previous.setLookAndFeel (nullptr);
        next.setLookAndFeel (nullptr);
        setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff23262b));
    }

    void resized() override
    {
        // The boxes step 84 px from x = 10, so DECAY sits at 10 and ENGINE, the fifth, at 346; the
        // spot checks in the test use exactly these positions.
        previous.setBounds (10, 10, 24, 24);
        presets.setBounds (38, 10, 200, 24);
        next.setBounds (242, 10, 24, 24);

        int x = 10;

        for (auto* knob : { decay.get(), tone.get(), mix.get(), chaos.get(), engine.get() })
        {
            // The slider's enclosing box carries its label; when no box is found, nothing is
            // placed, but x still advances.
            if (auto* box = getAudioComponentForComponent (knob))
                box->setBounds (x, 50, 80, 110);

            x += 84;
        }

        meter.setBounds (440, 40, 30, 170);
    }

    CustomLookAndFeel_V4 mainLook;
    StripSliderLookAndFeel knobLook, selectorLook;
    FontAwesomeLookAndFeel arrowLook;
    std::unique_ptr<juce::Slider> decay, tone, mix, chaos, engine;
    juce::ComboBox presets;
    juce::TextButton previous, next;
    NimbraNimbraVolumeMeter meter { 1000 };
};

TEST (EditorSnapshot, RendersTheFrameworkPiecesIntoAVisibleImage)
{
    NimbraNimbraAudioProcessor processor;
    // Values are normalised to 0..1; 2/3 is the third of the four ENGINE positions.
    processor.paramDecay->setValueNotifyingHost (0.2f);
    processor.paramTone->setValueNotifyingHost (0.5f);
    processor.paramMix->setValueNotifyingHost (0.8f);
    processor.paramChaos->setValueNotifyingHost (1.0f);
    processor.paramEngine->setValueNotifyingHost (2.0f / 3.0f);

    SnapshotEditor editor (processor);
    // One tick by hand instead of a running message loop, so the snapshot reflects the state set
    // above.
    editor.timerCallback();

    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    // Silence except for one spike at sample 10, 0.5 on the left and full scale on the right; the
    // right channel is meant to light the meter's red part.
    buffer.setSample (0, 10, 0.5f);
    buffer.setSample (1, 10, 1.0f);
    juce::dsp::AudioBlock<float> block (buffer);
    editor.meter.pushSamples (block);
    // The spike pushed above is included in what the meter draws only after this refresh.
    editor.meter.refresh();

    // The value of a touched knob replaces its name.
    editor.mix->setValue (0.8, juce::sendNotificationSync);

    // At scale 1.0 the image has the editor's 480 x 220 design size, which the checks below
    // assert.
    const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);

    const auto file = juce::File (NIMBRA_BINARY_DIR).getChildFile ("editor-snapshot.png");
    // The old picture is deleted first, so a stale file cannot pass for this run's output.
    file.deleteFile();
    {
        // The inner scope closes the stream, so the PNG is complete on disk before the checks run.
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));
    }

    ASSERT_EQ (image.getWidth(), 480);
    ASSERT_EQ (image.getHeight(), 220);

    // Not empty and not uniform: count distinct colours over a grid.
    std::set<juce::uint32> colours;

    // Every second pixel in both directions gives 240 x 110 = 26400 samples, enough to count the
    // distinct colours.
    for (int y = 0; y < image.getHeight(); y += 2)
        for (int x = 0; x < image.getWidth(); x += 2)
            colours.insert (image.getPixelAt (x, y).getARGB());

    EXPECT_GT (colours.size(), 50u);

    // Spot checks: the knob's pointer colour, the selector's third frame (blue) and the meter bar.
    auto containsColour = [&] (juce::Rectangle<int> area, auto predicate)
    {
        // The scan stops at the first pixel that matches, so one pointer pixel is enough.
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (predicate (image.getPixelAt (x, y)))
                    return true;

        return false;
    };

    // This area is the top 90 px of the DECAY box (80 x 110 at 10,50), where the knob is drawn
    // rather than its label.
    EXPECT_TRUE (containsColour ({ 10, 50, 80, 90 }, [] (juce::Colour c)
                                 { return c.getRed() > 200 && c.getGreen() > 90 && c.getGreen() < 160 && c.getBlue() < 60; }));
    // The ENGINE box at x 346: only the blue frame passes; yellow, green and purple all fail at
    // least one of the bounds.
    EXPECT_TRUE (containsColour ({ 346, 50, 80, 90 }, [] (juce::Colour c)
                                 { return c.getBlue() > 200 && c.getRed() < 40 && c.getGreen() < 40; }));
    // The whole meter area is searched for the red part, which only the full-scale spike should
    // light.
    EXPECT_TRUE (containsColour ({ 440, 40, 30, 170 }, [] (juce::Colour c)
                                 { return c.getRed() > 150 && c.getGreen() < 100 && c.getBlue() < 100; }))
        << "over-level box lit";
}

} // namespace
