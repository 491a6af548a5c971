#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include "TestHelpers.h"

namespace
{

struct RunResult
{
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

    result.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (120000);
    result.exitCode = (int) process.getExitCode();
    return result;
}

class RenderTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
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
    EXPECT_EQ (reader->lengthInSamples, (juce::int64) 22050 + 11025);
}

TEST_F (RenderTool, BadArgumentsAndFilesFailClearlyAndWriteNothing)
{
    const auto out = folder.getChildFile ("out.wav");
    const auto garbage = folder.getChildFile ("garbage.wav");
    garbage.replaceWithText ("this is not audio");

    struct Case
    {
        juce::StringArray args;
        const char* message;
    };

    const Case cases[] = {
        { { "--set", "NOPE=1", out.getFullPathName() }, "unknown parameter NOPE" },
        { { "--set", "DECAY=101", out.getFullPathName() }, "out of range" },
        { { "--set", "DECAY=loud", out.getFullPathName() }, "not a number" },
        { { "--set", "ENGINE=Orange", out.getFullPathName() }, "is not one of" },
        { { folder.getChildFile ("missing.wav").getFullPathName(), out.getFullPathName() }, "cannot read the input file" },
        { { garbage.getFullPathName(), out.getFullPathName() }, "cannot read the input file" },
        { { folder.getChildFile ("no/such/folder/out.wav").getFullPathName() }, "cannot write the output file" },
        { { "--preset", folder.getChildFile ("missing.pst").getFullPathName(), out.getFullPathName() }, "cannot load the preset" },
        { { "--tail" }, "--tail needs a positive number" },
        { { "--frobnicate", out.getFullPathName() }, "unknown option" },
        { {}, "no output file" },
    };

    for (const auto& c : cases)
    {
        const auto result = runTool (c.args);
        EXPECT_NE (result.exitCode, 0) << c.args.joinIntoString (" ");
        EXPECT_TRUE (result.output.contains (c.message)) << result.output;
        EXPECT_FALSE (out.exists()) << c.args.joinIntoString (" ");
        EXPECT_EQ (filesInFolder(), 1) << c.args.joinIntoString (" "); // only garbage.wav
    }
}

TEST_F (RenderTool, RendersThroughTheBuiltBundleLikeTheLinkedProcessor)
{
    const auto bundle = juce::File (NIMBRA_VST3_BINARY_DIR).getParentDirectory().getParentDirectory();
    const auto linked = folder.getChildFile ("linked.wav");
    const auto hosted = folder.getChildFile ("hosted.wav");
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

} // namespace
