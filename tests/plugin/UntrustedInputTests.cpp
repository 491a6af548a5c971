#include <gtest/gtest.h>

#include "PluginProcessor.h"

#include <string>

// Regressions from fuzzing the three loaders: text that is not well-formed UTF-8 made JUCE
// read past the end of its strings (and, in a preset name inside a state chunk, recurse
// without end while confining the path). Such input now changes nothing.
namespace
{

using Bytes = std::string;

/** A document whose DECAY is 0.9 and ZOOM index 7, with `inside` placed in an attribute. */
Bytes presetWith (const Bytes& inside)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<NimbraNimbra DECAY=\"0.9\" FILEPRESET=\"a" + inside + "b.pst\"/>\r\n";
}

Bytes settingsWith (const Bytes& inside)
{
    return "<NimbraNimbra_SETTINGS ZOOM=\"7\" RESET=\"1.0\" NOTE=\"" + inside + "\"/>";
}

/** JUCE's binary state layout around the text: magic number, length, text, zero. */
Bytes chunkOf (const Bytes& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) text.size() + 1);
    out.write (text.data(), text.size());
    out.writeByte (0);
    return Bytes (static_cast<const char*> (out.getData()), out.getDataSize());
}

Bytes chunkWith (const Bytes& inside)
{
    return chunkOf (presetWith (inside));
}

const char* const malformed[] = { "\xf0", "\xe2\x82", "\x80", "\xc0\xaf", "\xed\xa0\x80", "\xff" };

class UntrustedInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::File ("~/.config/Tervane").deleteRecursively();
        processor = std::make_unique<NimbraNimbraAudioProcessor>();
        folder = processor->getPresetsFolder (true);
        ASSERT_TRUE (folder.createDirectory());
    }

    juce::File write (const char* name, const Bytes& bytes) const
    {
        const auto file = folder.getChildFile (name);
        file.replaceWithData (bytes.data(), bytes.size());
        return file;
    }

    float decay() const { return processor->paramDecay->getValue(); }

    std::unique_ptr<NimbraNimbraAudioProcessor> processor;
    juce::File folder;
};

TEST_F (UntrustedInput, MalformedTextInAStateChunkPresetOrSettingsFileChangesNothing)
{
    const auto initialDecay = decay();
    const auto initialZoom = processor->paramZoom->index.load();

    for (const auto* bad : malformed)
    {
        const auto chunk = chunkWith (bad);
        processor->setStateInformation (chunk.data(), (int) chunk.size());
        EXPECT_FLOAT_EQ (decay(), initialDecay) << "state chunk";

        processor->loadPresetFile (write ("bad.pst", presetWith (bad)));
        EXPECT_FLOAT_EQ (decay(), initialDecay) << "preset";
        EXPECT_EQ (processor->getCurrentPresetFile(), juce::File()) << "preset";

        processor->loadSettings (write ("settings.prefs", settingsWith (bad)));
        EXPECT_EQ (processor->paramZoom->index.load(), initialZoom) << "settings";
    }

    // The same documents, well-formed, do load: only the malformed bytes were refused.
    const auto good = chunkWith ("\xc3\xa9");
    processor->setStateInformation (good.data(), (int) good.size());
    EXPECT_NEAR (decay(), 0.9f, 1.0e-6f);

    processor->loadSettings (write ("settings.prefs", settingsWith ("\xc3\xa9")));
    EXPECT_EQ (processor->paramZoom->index.load(), 7);
}

TEST_F (UntrustedInput, DocumentsThatHungOrOverflowedJucesParsersChangeNothing)
{
    const auto initialZoom = processor->paramZoom->index.load();

    // A processing instruction followed by text inside the element: JUCE's parser never
    // returned from this settings file.
    processor->loadSettings (write ("settings.prefs", "<NimbraNimbra_SETTINGS ZOOM=\"7\"><?c?>x"));
    EXPECT_EQ (processor->paramZoom->index.load(), initialZoom);

    // A numeric reference cut off by the end of the text: JUCE read on past it.
    processor->loadSettings (write ("settings.prefs", "<NimbraNimbra_SETTINGS ZOOM=\"7\">&#x0000"));
    EXPECT_EQ (processor->paramZoom->index.load(), initialZoom);
    const auto chunk = chunkOf ("<NimbraNimbra DECAY=\"0.9\">&#x0000");
    processor->setStateInformation (chunk.data(), (int) chunk.size());
    EXPECT_FLOAT_EQ (decay(), processor->paramDecay->getInitValue());

    // A long exponent and a long integer: read without overflow, taken as out of range.
    processor->loadPresetFile (write ("long.pst", "<NimbraNimbra DECAY=\"0.899E9999761581421\" ENGINE=\"99999999999999\"/>"));
    EXPECT_FLOAT_EQ (decay(), processor->paramDecay->getRealDefaultValue()) << "an infinite value counts as missing";
    EXPECT_EQ (processor->paramEngine->index.load(), 3) << "the largest choice";
}

TEST_F (UntrustedInput, StateChunkNamesAPresetWithNonAsciiCharacters)
{
    // Well-formed names outside ASCII still find their preset.
    const auto preset = folder.getChildFile (juce::String::fromUTF8 ("Salle \xc3\xa9t\xc3\xa9.pst"));
    ASSERT_TRUE (processor->savePresetFile (preset).wasOk());

    juce::MemoryBlock chunk;
    processor->getStateInformation (chunk);

    NimbraNimbraAudioProcessor other;
    other.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (other.getCurrentPresetFile(), preset);
}

TEST_F (UntrustedInput, Utf16PresetWithAByteOrderMarkStillLoads)
{
    const auto text = juce::String::fromUTF8 (presetWith ("").c_str());
    juce::MemoryOutputStream utf16;
    utf16.writeByte ((char) 0xff);
    utf16.writeByte ((char) 0xfe);

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        utf16.writeShort ((short) *p);

    processor->loadPresetFile (write ("unicode.pst", Bytes (static_cast<const char*> (utf16.getData()), utf16.getDataSize())));
    EXPECT_NEAR (decay(), 0.9f, 1.0e-6f);
}

} // namespace
