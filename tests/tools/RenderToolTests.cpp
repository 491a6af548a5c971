/*
 * End-to-end tests that run the built render tool as a child process, always with --quiet, and
 * check the audio, pictures, presets and measurements it writes, and how it reports errors. Each
 * test gets a fresh temporary folder from the RenderTool fixture, and input audio goes in through
 * writeWav. Pictures are read back pixel by pixel against positions and colours from
 * PictureLayout, built with the same rate and total length as the render. Error cases check that a
 * failure writes nothing into the folder.
 */
#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include "PictureLayout.h"
#include "TestHelpers.h"

namespace
{

struct RunResult
{
    // Stays -1 when the process cannot start, so a test expecting 0 fails.
    int exitCode = -1;
    juce::String output;
};

RunResult runTool (const juce::StringArray& args)
{
    juce::StringArray command;
    command.add (NIMBRA_RENDER_TOOL);
    command.add ("--quiet");
    command.addArray (args);

    juce::ChildProcess process;
    RunResult result;

    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return result;

    // Output is drained before waiting, so a child writing more than a pipe holds is not left
    // blocked while the test waits for it.
    result.output = process.readAllProcessOutput();
    // Waits at most 120 s; getExitCode's unsigned result is cast to int.
    process.waitForProcessToFinish (120000);
    result.exitCode = (int) process.getExitCode();
    return result;
}

void writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double rate)
{
    file.deleteFile(); // a file stream appends to what is there
    juce::WavAudioFormat wav;
    // 24-bit WAV. The stream is released to the writer, which then owns it, and the file is
    // complete only once the writer is destroyed at the end of this function.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), rate, (unsigned int) audio.getNumChannels(), 24, {}, 0));
    // An ASSERT here returns only from writeWav; the calling test goes on.
    ASSERT_NE (writer, nullptr);
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

float luminance (juce::Colour colour)
{
    return (0.2126f * colour.getRed() + 0.7152f * colour.getGreen() + 0.0722f * colour.getBlue()) / 255.0f;
}

/** Pixels brighter than the background in a box: antialiased label text shows up as these. */
int countTextPixels (const juce::Image& image, juce::Rectangle<int> box)
{
    // A pixel counts only if it is clearly, by 0.25 in luma, brighter than the background.
    const auto threshold = luminance (juce::Colour (PictureLayout::backgroundColour)) + 0.25f;
    int count = 0;

    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
            count += luminance (image.getPixelAt (x, y)) > threshold ? 1 : 0;

    return count;
}

/** The rows of one column, inside an area, that hold a colour. */
juce::Range<int> rowsWithColour (const juce::Image& image, juce::Rectangle<int> area, int x, juce::Colour colour)
{
    // Starts empty and grows to span the first through last matching row, gaps included: matches
    // at rows 10 and 14 give [10, 15).
    juce::Range<int> rows;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        if (image.getPixelAt (x, y) == colour)
            rows = rows.isEmpty() ? juce::Range<int> (y, y + 1) : rows.getUnionWith ({ y, y + 1 });

    return rows;
}

class RenderTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test starts in an empty folder, which TearDown deletes with everything in it.
        folder = tervane::test::makeTemporaryHome();
    }

    void TearDown() override
    {
        folder.deleteRecursively();
    }

    /** Files in the folder, hidden ones included: a failed render leaves nothing behind. */
    int filesInFolder() const
    {
        return folder.getNumberOfChildFiles (juce::File::findFiles, "*");
    }

    /** Renders an input through MIX 0 (the dry signal) with a picture, and loads the picture. */
    juce::Image renderPicture (const juce::AudioBuffer<float>& audio, double rate, double tailSeconds)
    {
        const auto in = folder.getChildFile ("in.wav");
        const auto out = folder.getChildFile ("out.wav");
        const auto png = folder.getChildFile ("picture.png");
        writeWav (in, audio, rate);

        const auto result = runTool ({ "--set", "MIX=0", "--tail", juce::String (tailSeconds), in.getFullPathName(), out.getFullPathName(), "--picture", png.getFullPathName() });
        EXPECT_EQ (result.exitCode, 0) << result.output;
        EXPECT_TRUE (out.existsAsFile());
        // A missing or unreadable PNG loads as an invalid Image, which callers check with isValid.
        return juce::ImageFileFormat::loadFrom (png);
    }

    juce::File folder;
};

TEST_F (RenderTool, RendersTheBuiltInExcitationTo24BitWav)
{
    const auto out = folder.getChildFile ("out.wav");
    const auto result = runTool ({ "--tail", "1", "--set", "DECAY=80", "--set", "ENGINE=Purple", "--set", "INPUT=off", "--rate", "44100", out.getFullPathName() });

    ASSERT_EQ (result.exitCode, 0) << result.output;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (out.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    // The tool is given no input file here, only the one-second tail.
    EXPECT_EQ (reader->lengthInSamples, (juce::int64) (3.5 * 44100.0));
}

TEST_F (RenderTool, ReadsAnInputFileAtItsOwnRate)
{
    const auto in = folder.getChildFile ("in.wav");
    {
        juce::AudioBuffer<float> audio (1, 22050);
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (0, i, 0.25f * std::sin ((float) i * 0.1f));

        juce::WavAudioFormat wav;
        // A 16-bit mono input at 22050 Hz with no --rate shows the output takes the input's rate.
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (in.createOutputStream().release(), 22050.0, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    const auto out = folder.getChildFile ("out.wav");
    const auto result = runTool ({ "--tail", "0.5", in.getFullPathName(), out.getFullPathName() });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (out.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, 22050.0);
    // The input's 22050 samples plus the 0.5 s tail at 22050 Hz, 11025 samples.
    EXPECT_EQ (reader->lengthInSamples, (juce::int64) 22050 + 11025);
}

TEST_F (RenderTool, BadArgumentsAndFilesFailClearlyAndWriteNothing)
{
    const auto out = folder.getChildFile ("out.wav");
    const auto garbage = folder.getChildFile ("garbage.wav");
    garbage.replaceWithText ("this is not audio");
    const auto malformedPreset = folder.getChildFile ("malformed.pst");
    const char malformedText[] = "<NimbraNimbra DECAY=\"0.9\xe2\"/>"; // ends in a cut UTF-8 sequence
    // The size drops the string's terminating null, so the file ends on the cut sequence.
    malformedPreset.replaceWithData (malformedText, sizeof (malformedText) - 1);

    struct Case
    {
        juce::StringArray args;
        const char* message;
    };

    // Messages are matched as substrings of the combined stdout and stderr.
    const Case cases[] = {
        { { "--set", "NOPE=1", out.getFullPathName() }, "unknown parameter NOPE" },
        { { "--set", "DECAY=101", out.getFullPathName() }, "out of range" },
        { { "--set", "DECAY=loud", out.getFullPathName() }, "not a number" },
        { { "--set", "HC=8E2620010000000000006", out.getFullPathName() }, "not a number" }, // overflowed JUCE's exponent
        { { "--set", "ENGINE=Orange", out.getFullPathName() }, "is not one of" },
        { { "--set", "BYPASS=maybe", out.getFullPathName() }, "must be ON or OFF" },
        { { "--set", "LC=5", out.getFullPathName() }, "out of range (10 to 1000 Hz)" },
        { { "--set", "DRONEF=20", out.getFullPathName() }, "out of range (32.7 to 110 Hz)" },
        { { folder.getChildFile ("missing.wav").getFullPathName(), out.getFullPathName() }, "cannot read the input file" },
        { { garbage.getFullPathName(), out.getFullPathName() }, "cannot read the input file" },
        { { folder.getChildFile ("no/such/folder/out.wav").getFullPathName() }, "cannot write the output file" },
        { { "--preset", folder.getChildFile ("missing.pst").getFullPathName(), out.getFullPathName() }, "cannot load the preset" },
        { { "--preset", malformedPreset.getFullPathName(), out.getFullPathName() }, "cannot load the preset" },
        { { "--tail" }, "--tail needs a positive number" },
        { { "--frobnicate", out.getFullPathName() }, "unknown option" },
        { { "--picture", folder.getChildFile ("no/such/folder/out.png").getFullPathName(), out.getFullPathName() }, "cannot write the picture" },
        { { "--picture", folder.getFullPathName(), out.getFullPathName() }, "cannot write the picture" },
        { { "--picture", out.getFullPathName(), out.getFullPathName() }, "--picture must name a file other than" },
        { { out.getFullPathName(), "--picture" }, "--picture needs a file" },
        { {}, "no output file" },
    };

    for (const auto& c : cases)
    {
        const auto result = runTool (c.args);
        EXPECT_NE (result.exitCode, 0) << c.args.joinIntoString (" ");
        EXPECT_TRUE (result.output.contains (c.message)) << result.output;
        // exists rather than existsAsFile, so a folder left at that path fails too.
        EXPECT_FALSE (out.exists()) << c.args.joinIntoString (" ");
        EXPECT_EQ (filesInFolder(), 2) << c.args.joinIntoString (" "); // only garbage.wav and malformed.pst
    }
}

TEST_F (RenderTool, RendersThroughTheBuiltBundleLikeTheLinkedProcessor)
{
    // Two levels above the binary's folder is the bundle passed to --plugin.
    const auto bundle = juce::File (NIMBRA_VST3_BINARY_DIR).getParentDirectory().getParentDirectory();
    const auto linked = folder.getChildFile ("linked.wav");
    const auto hosted = folder.getChildFile ("hosted.wav");
    // Both renders share these settings; only the hosted one adds --plugin.
    const juce::StringArray common { "--tail", "1", "--set", "EXCIT=0", "--set", "SHIMAMT=0", "--set", "CHAOS=0" };

    auto args = common;
    args.add (linked.getFullPathName());
    ASSERT_EQ (runTool (args).exitCode, 0);

    args = common;
    args.addArray ({ "--plugin", bundle.getFullPathName(), hosted.getFullPathName() });
    const auto result = runTool (args);
    ASSERT_EQ (result.exitCode, 0) << result.output;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> a (wav.createReaderFor (linked.createInputStream().release(), true));
    std::unique_ptr<juce::AudioFormatReader> b (wav.createReaderFor (hosted.createInputStream().release(), true));
    ASSERT_NE (a, nullptr);
    ASSERT_NE (b, nullptr);
    ASSERT_EQ (a->lengthInSamples, b->lengthInSamples);

    // Both readers are read in full into two-channel buffers.
    juce::AudioBuffer<float> bufferA (2, (int) a->lengthInSamples), bufferB (2, (int) b->lengthInSamples);
    a->read (&bufferA, 0, bufferA.getNumSamples(), 0, true, true);
    b->read (&bufferB, 0, bufferB.getNumSamples(), 0, true, true);

    float maxDifference = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < bufferA.getNumSamples(); ++i)
            maxDifference = juce::jmax (maxDifference, std::abs (bufferA.getSample (ch, i) - bufferB.getSample (ch, i)));

    // Same processing, same settings: equal to 24-bit resolution.
    EXPECT_LT (maxDifference, 1.0e-5f);
}

TEST_F (RenderTool, PictureOfASineShowsItsWaveformsAndOneBrightLineAtItsFrequency)
{
    struct Case
    {
        double rate, hz;
    };

    // Left and right differ in level, so a swapped or shared waveform shows.
    constexpr float leftAmplitude = 0.5f, rightAmplitude = 0.25f;
    constexpr double sineSeconds = 1.5, tailSeconds = 0.5;

    for (const auto& c : { Case { 48000.0, 440.0 }, Case { 22050.0, 3000.0 } })
    {
        juce::AudioBuffer<float> audio (2, (int) (sineSeconds * c.rate));

        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const auto sine = (float) std::sin (juce::MathConstants<double>::twoPi * c.hz * i / c.rate);
            audio.setSample (0, i, leftAmplitude * sine);
            audio.setSample (1, i, rightAmplitude * sine);
        }

        const auto image = renderPicture (audio, c.rate, tailSeconds);
        ASSERT_TRUE (image.isValid()) << c.hz;
        ASSERT_EQ (image.getWidth(), PictureLayout::width);
        ASSERT_EQ (image.getHeight(), PictureLayout::height);

        const PictureLayout layout (c.rate, sineSeconds + tailSeconds);
        const auto area = layout.getSpectrogramArea();
        // Rows are truncated to int, which the two-row tolerance below allows for.
        const auto expectedRow = (int) layout.yForFrequency (c.hz);
        // Higher frequencies have smaller y, so octaveAbove is the upper row and octaveBelow the
        // lower.
        const auto octaveAbove = (int) layout.yForFrequency (2.0 * c.hz), octaveBelow = (int) layout.yForFrequency (0.5 * c.hz);
        const auto dark = luminance (PictureLayout::colourForLevel (-90.0f));

        // Away from the sine's start and end, each column peaks on the sine's row.
        for (auto seconds : { 0.4, 0.7, 1.0, 1.3 })
        {
            const auto x = (int) layout.xForTime (seconds);
            int brightestRow = -1;
            float brightest = -1.0f;

            for (int y = area.getY(); y < area.getBottom(); ++y)
            {
                const auto level = luminance (image.getPixelAt (x, y));

                if (level > brightest)
                    std::tie (brightest, brightestRow) = std::tie (level, y);

                // Outside the octave above and below the sine, every pixel must be no brighter
                // than the -90 dB colour.
                if (y < octaveAbove || y > octaveBelow)
                {
                    EXPECT_LE (level, dark) << c.hz << " Hz at " << seconds << " s, row " << y;
                }
            }

            EXPECT_NEAR (brightestRow, expectedRow, 2) << c.hz << " Hz at " << seconds << " s";
        }

        // The tail is silent: its columns are the floor's colour throughout.
        const auto silentX = (int) layout.xForTime (sineSeconds + 0.4);

        for (int y = area.getY(); y < area.getBottom(); ++y)
            ASSERT_EQ (image.getPixelAt (silentX, y), PictureLayout::colourForLevel (PictureLayout::floorDecibels)) << c.hz << " Hz, row " << y;

        // Each waveform spans its own channel's peaks, and is a flat line in the tail.
        const float amplitudes[] = { leftAmplitude, rightAmplitude };
        const juce::uint32 traces[] = { PictureLayout::leftTraceColour, PictureLayout::rightTraceColour };

        for (int channel = 0; channel < 2; ++channel)
        {
            const auto waveform = layout.getWaveformArea (channel);
            juce::Range<int> rows;

            // Half a second of columns covers many cycles, so the union reaches both peaks.
            for (auto x = (int) layout.xForTime (0.5); x < (int) layout.xForTime (1.0); ++x)
            {
                const auto column = rowsWithColour (image, waveform, x, juce::Colour (traces[channel]));
                rows = rows.isEmpty() ? column : rows.getUnionWith (column);
            }

            // The top row is the positive peak and the bottom the negative one; the range's end is
            // one past its last row.
            EXPECT_NEAR (rows.getStart(), layout.yForSample (channel, amplitudes[channel]), 1.0f) << c.hz << " Hz, channel " << channel;
            EXPECT_NEAR (rows.getEnd(), layout.yForSample (channel, -amplitudes[channel]), 1.0f) << c.hz << " Hz, channel " << channel;

            const auto tail = rowsWithColour (image, waveform, silentX, juce::Colour (traces[channel]));
            // In the tail each trace is exactly the one row at sample value 0.
            EXPECT_EQ (tail, juce::Range<int>::withStartAndLength ((int) layout.yForSample (channel, 0.0f), 1)) << c.hz << " Hz, channel " << channel;
        }
    }
}

TEST_F (RenderTool, PictureOfSilenceIsDarkInsideFramedPlotsWithLabelledAxes)
{
    constexpr double rate = 48000.0, seconds = 1.0, tailSeconds = 0.5;
    juce::AudioBuffer<float> silence (2, (int) (seconds * rate));
    silence.clear();

    const auto image = renderPicture (silence, rate, tailSeconds);
    ASSERT_TRUE (image.isValid());
    ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (PictureLayout::width, PictureLayout::height));

    const PictureLayout layout (rate, seconds + tailSeconds);
    const auto area = layout.getSpectrogramArea();
    const auto floorColour = PictureLayout::colourForLevel (PictureLayout::floorDecibels);
    const juce::Colour frame (PictureLayout::frameColour);

    // The spectrogram fills exactly its area, and its frame sits one pixel outside.
    for (int y = area.getY() - 1; y <= area.getBottom(); ++y)
    {
        for (int x = area.getX() - 1; x <= area.getRight(); ++x)
        {
            const auto inside = area.contains (x, y);
            ASSERT_EQ (image.getPixelAt (x, y), inside ? floorColour : frame) << x << ", " << y;
        }
    }

    // The legend runs from the floor's colour at the bottom to the ceiling's at the top.
    const auto legend = layout.getLegendArea();
    // getBottom is exclusive, so the legend's last row is getBottom() - 1.
    EXPECT_LT (luminance (image.getPixelAt (legend.getCentreX(), legend.getBottom() - 1)), 0.05f);
    EXPECT_GT (luminance (image.getPixelAt (legend.getCentreX(), legend.getY())), 0.9f);

    // Every tick and axis has its label where the layout puts it; an empty box stays empty.
    juce::Array<juce::Rectangle<int>> labels { layout.getTitleArea(), layout.getFrequencyTitleBox(), layout.getTimeTitleBox(), layout.getLevelTitleBox() };

    for (auto hz : layout.getFrequencyTicks())
        labels.add (layout.getFrequencyLabelBox (hz));

    for (auto time : layout.getTimeTicks())
        labels.add (layout.getTimeLabelBox (time));

    for (auto level : PictureLayout::getLevelTicks())
        labels.add (layout.getLevelLabelBox (level));

    for (int channel = 0; channel < 2; ++channel)
        for (auto value : { 1.0f, 0.0f, -1.0f })
            labels.add (layout.getSampleLabelBox (channel, value));

    // Eight bright pixels mark a drawn label.
    for (const auto& box : labels)
        EXPECT_GE (countTextPixels (image, box), 8) << box.toString();

    // About 141 Hz, midway on the log axis between 100 and 200 Hz, where no label is drawn.
    EXPECT_EQ (countTextPixels (image, layout.getFrequencyLabelBox (std::sqrt (100.0 * 200.0))), 0);
}

TEST_F (RenderTool, SameRenderGivesTheSamePicture)
{
    juce::MemoryBlock pictures[2];

    for (auto& picture : pictures)
    {
        const auto png = folder.getChildFile ("picture.png");
        const auto result = runTool ({ "--tail", "1", "--set", "DECAY=80", "--set", "SHIMAMT=40", folder.getChildFile ("out.wav").getFullPathName(), "--picture", png.getFullPathName() });
        ASSERT_EQ (result.exitCode, 0) << result.output;
        ASSERT_TRUE (png.loadFileAsData (picture));
        // Deleting each picture makes the second run write a new file rather than leave the first
        // in place.
        png.deleteFile();
    }

    EXPECT_GT (pictures[0].getSize(), 0u);
    EXPECT_TRUE (pictures[0] == pictures[1]);
}

} // namespace

TEST_F (RenderTool, InstallsTheFactoryPresetsOnceIntoTheHomesPresetsFolder)
{
    // The tests' home is a temporary folder of its own (see TestMain).
    const auto factory = juce::File ("~/.config/Tervane/Nimbra Nimbra/Presets/Factory");
    // Removes any earlier install, so the first run below must write the presets itself.
    factory.getParentDirectory().deleteRecursively();

    const auto first = runTool ({ "--install-factory-presets" });
    ASSERT_EQ (first.exitCode, 0) << first.output;
    const auto presets = factory.findChildFiles (juce::File::findFiles, false, "*.pst");
    EXPECT_GE (presets.size(), 12);

    // A second run leaves the user's edits alone.
    ASSERT_TRUE (presets[0].replaceWithText ("edited"));
    const auto second = runTool ({ "--install-factory-presets" });
    EXPECT_EQ (second.exitCode, 0) << second.output;
    EXPECT_TRUE (second.output.contains ("already exists")) << second.output;
    EXPECT_EQ (presets[0].loadFileAsString(), "edited");

    // Installing together with a render is refused with a non-zero exit code.
    const auto combined = runTool ({ "--install-factory-presets", folder.getChildFile ("out.wav").getFullPathName() });
    EXPECT_NE (combined.exitCode, 0);
    EXPECT_TRUE (combined.output.contains ("takes no other work")) << combined.output;

    // Leaves the home without the installed presets for other tests.
    factory.getParentDirectory().deleteRecursively();
}

TEST_F (RenderTool, SavedPresetsRenderAgainAndTheMeasureTellsADecayFromASustain)
{
    struct Case
    {
        const char* settings;
        bool sustains;
    };

    // A short room falls 60 dB within the tail; DECAY 100 % with dark TONE holds itself.
    const Case cases[] = { { "DECAY=30", false }, { "DECAY=100", true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.settings);
        const auto preset = folder.getChildFile ("p.pst");
        // MIX=20 is stored as the fraction 0.2, as the XML check below reads it.
        const auto saved = runTool ({ "--set", c.settings, "--set", "TONE=-50", "--set", "MIX=20", "--save-preset", preset.getFullPathName() });
        ASSERT_EQ (saved.exitCode, 0) << saved.output;

        // The row is measured at MIX 100 %, yet the preset keeps its own MIX.
        const auto measured = runTool ({ "--measure", "--tail", "20", "--preset", preset.getFullPathName() });
        ASSERT_EQ (measured.exitCode, 0) << measured.output;
        const auto xml = juce::XmlDocument::parse (preset);
        ASSERT_NE (xml, nullptr);
        EXPECT_NEAR (xml->getDoubleAttribute ("MIX"), 0.2, 1.0e-6);

        // The measure prints one row with a | at each end, so splitting gives an empty cell first
        // and last. Cell 1 is the preset's file name, 2 the decay time, 3 a centroid in hertz and
        // 4 the sustain verdict.
        const auto cells = juce::StringArray::fromTokens (measured.output.trim(), "|", "");
        ASSERT_EQ (cells.size(), 7) << measured.output; // empty, 5 figures, empty
        EXPECT_EQ (cells[1].trim(), "p");
        EXPECT_EQ (cells[4].trim(), c.sustains ? "yes" : "no");

        // A sustaining preset never falls 60 dB, so its decay cell starts with > instead of a
        // number.
        if (c.sustains)
            EXPECT_TRUE (cells[2].trim().startsWith (">")) << cells[2]; // no 60 dB fall within the render
        else
            EXPECT_GT (cells[2].trim().getDoubleValue(), 0.5);

        EXPECT_GT (cells[3].trim().getDoubleValue(), 20.0); // a centroid in the audible range
        EXPECT_LT (cells[5].trim().getDoubleValue(), -1.0);
        // Only p.pst: each case's saved preset overwrites the same file.
        EXPECT_EQ (filesInFolder(), 1); // the preset only: a measure needs no output file
    }
}
