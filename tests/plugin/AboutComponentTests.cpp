/*
 * Tests the AboutComponent with its look and feel and its embedded logo and badge images. The
 * fixture sizes the panel and paints it over opaque red, so the dimming, the card and the text can
 * each be told apart by colour. Tests check that any mouse-down sends a change message, that small
 * sizes draw only the dimming, and that full size draws the card with logo, text and lighter
 * bottom strip, saved as a PNG snapshot. A plain test checks the lines of the version and main
 * texts.
 */
#include <gtest/gtest.h>

#include "AboutComponent.h"
#include "BinaryData.h"
#include "NimbraNimbraLookAndFeels.h"
#include "TestHelpers.h"

namespace
{

/** Blending rounds differently from Colour's own arithmetic by at most one step. */
bool isClose (juce::Colour a, juce::Colour b)
{
    // Alpha must match exactly; each colour channel may differ by one step.
    return std::abs (a.getRed() - b.getRed()) <= 1 && std::abs (a.getGreen() - b.getGreen()) <= 1
           && std::abs (a.getBlue() - b.getBlue()) <= 1 && a.getAlpha() == b.getAlpha();
}

struct ChangeCounter : public juce::ChangeListener
{
    // Counts messages; the tests only check that one arrived.
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

struct AboutFixture : public ::testing::Test
{
    AboutFixture()
    {
        // Set before any drawing; the destructor clears it again so the component does not keep
        // pointing at it.
        about.setLookAndFeel (&lookAndFeel);
        about.logo = juce::ImageCache::getFromMemory (BinaryData::LogoNimbraNimbra2_png, BinaryData::LogoNimbraNimbra2_pngSize);
        about.badge = juce::ImageCache::getFromMemory (BinaryData::NoAI_png, BinaryData::NoAI_pngSize);
    }

    ~AboutFixture() override { about.setLookAndFeel (nullptr); }

    /** The panel drawn over an opaque red "pedal". */
    juce::Image render (int width, int height)
    {
        about.setSize (width, height);
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::red);
        // The panel draws over the red fill, so any part it leaves transparent shows red.
        about.paintEntireComponent (g, false);
        return image;
    }

    MoonrakeLookAndFeel lookAndFeel;
    AboutComponent about;
};

TEST_F (AboutFixture, AnyClickSendsTheChangeMessage)
{
    ChangeCounter counter;
    about.addChangeListener (&counter);
    about.setSize (1000, 510);

    // Two near-opposite corners and the centre of the 1000x510 panel, to show that the click
    // position does not matter.
    const juce::Point<float> points[] = { { 5.0f, 5.0f }, { 500.0f, 250.0f }, { 995.0f, 505.0f } };

    for (const auto& p : points)
    {
        // mouseDown is called directly with a hand-built event instead of a real click.
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &about, &about, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false);
        about.mouseDown (e);
    }

    // The change message is delivered asynchronously, so the message loop must run before the
    // counter moves.
    EXPECT_TRUE (tervane::test::runMessageLoopUntil ([&]
                                                     { return counter.count > 0; },
                                                     1000));
    about.removeChangeListener (&counter);
}

TEST_F (AboutFixture, SmallPanelDrawsOnlyTheDimming)
{
    // Red under FF141414 at half alpha.
    const auto dimmed = juce::Colours::red.overlaidWith (juce::Colour (0xff141414).withAlpha (0.5f));

    // A width of 499 or a height of 159 is already small enough that only the dimming is drawn.
    for (auto [w, h] : { std::pair { 499, 400 }, { 800, 159 }, { 300, 100 } })
    {
        const auto image = render (w, h);

        // Every third pixel in each direction is sampled, which is enough to catch any card or
        // text.
        for (int y = 0; y < h; y += 3)
            for (int x = 0; x < w; x += 3)
                ASSERT_TRUE (isClose (image.getPixelAt (x, y), dimmed)) << w << "x" << h << " at " << x << "," << y;
    }
}

TEST_F (AboutFixture, DrawsTheCardWithLogoAndTexts)
{
    const auto image = render (1000, 510);
    const auto dimmed = juce::Colours::red.overlaidWith (juce::Colour (0xff141414).withAlpha (0.5f));

    // Dimming outside the card, the opaque card inside, a lighter strip at its bottom.
    EXPECT_TRUE (isClose (image.getPixelAt (100, 50), dimmed));
    // Inside the card the colour is exactly the opaque card colour, not blended with the red.
    EXPECT_EQ (image.getPixelAt (252, 82).getARGB(), 0xff141414u);
    // The bottom strip is the card colour brightened by 0.03.
    EXPECT_EQ (image.getPixelAt (745, 428).getARGB(), juce::Colour (0xff141414).brighter (0.03f).getARGB());

    // Some white text in the middle and in the version strip, the logo in the top strip.
    auto countBright = [&] (juce::Rectangle<int> area)
    {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += image.getPixelAt (x, y).getBrightness() > 0.6f ? 1 : 0;
        return n;
    };

    // At least 500 bright pixels in the middle text area; the other two areas are the version
    // strip and the logo strip.
    EXPECT_GT (countBright ({ 270, 170, 460, 180 }), 500);
    EXPECT_GT (countBright ({ 270, 380, 460, 30 }), 100);
    EXPECT_GT (countBright ({ 250, 100, 500, 60 }), 100);

    // Each run replaces the snapshot in the build folder, so the latest rendering can be looked
    // at.
    const auto folder = juce::File (NIMBRA_BINARY_DIR).getChildFile ("window-snapshots");
    folder.createDirectory();
    const auto file = folder.getChildFile ("about.png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}

TEST (AboutComponentTexts, VersionLineThenNotice)
{
    const auto lines = juce::StringArray::fromLines (AboutComponent::getVersionText());
    // Exactly two lines: the version line, then the notice.
    ASSERT_EQ (lines.size(), 2);
    EXPECT_EQ (lines[0], "Nimbra Nimbra version 1.0.1");
    EXPECT_EQ (lines[1][0], (juce::juce_wchar) 0xa9); // the copyright sign, decoded as UTF-8
    EXPECT_TRUE (lines[1].contains ("Tervane"));

    // Two paragraphs separated by one empty line.
    const auto main = juce::StringArray::fromLines (AboutComponent::getMainText());
    // Three lines, since the empty line between the two paragraphs counts as one.
    ASSERT_EQ (main.size(), 3);
    EXPECT_TRUE (main[0].contains ("Ardent Developer Challenge 2026"));
    EXPECT_TRUE (main[1].isEmpty());
}

} // namespace
