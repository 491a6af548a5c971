/*
 * Tests a tutorial component that shows a paged document, split into chapters, with an optional
 * column of live parameter knobs on some pages. The fixture pairs a processor with a
 * TutorialComponent at 1000 by 510. It moves between pages by typing into the page label and reads
 * the current page from the processor's tutorialPage, where the page is kept. The tests cover the
 * shipped document, the Pages menu, which knobs a panel shows and where, navigation and clamping,
 * knob binding, the Back change message, text fit, rendered snapshots and the document format
 * parser.
 */
#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "TutorialComponent.h"

namespace
{

// Counts change callbacks so the Back test can wait for exactly one broadcast.
struct ChangeCounter : public juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

struct TutorialFixture : public ::testing::Test
{
    // Every pixel position checked below (panel column at x 860, buttons at y 468) assumes this
    // size.
    TutorialFixture() { tutorial.setSize (1000, 510); }

    // The page is read from the processor, not the component, because that value outlives the
    // component (see PageSurvivesANewTutorial).
    int page() const { return processor.tutorialPage.load(); }

    void goTo (int newPage)
    {
        // The label shows 1-based numbers, so index 7 is typed as "8"; the synchronous
        // notification makes the page change before the assert.
        tutorial.getPageLabel().setText (juce::String (newPage + 1), juce::sendNotificationSync);
        ASSERT_EQ (page(), newPage);
    }

    // Relies on the component list and the name list being parallel: index i of one names index i
    // of the other.
    juce::StringArray visibleKnobs()
    {
        juce::StringArray names;
        const auto& components = tutorial.getTutorialComponents();

        for (int i = 0; i < components.size(); ++i)
            if (components[i]->isVisible())
                names.add (tutorial.getTutorialComponentNames()[i]);

        return names;
    }

    // Declared before tutorial so it is constructed first; members initialise in declaration order
    // and tutorial takes a reference to it.
    NimbraNimbraAudioProcessor processor;
    TutorialComponent tutorial { processor };
};

//==============================================================================
TEST_F (TutorialFixture, DocumentHasTwentyOnePagesInSixChapters)
{
    ASSERT_EQ (tutorial.getNumPages(), 21);

    // Chapter names carry their leading space as stored; the counts sum to 3+3+4+4+6+1 = 21.
    const std::pair<const char*, int> chapters[] = {
        { " Introduction", 3 }, { " Shimmer Reverbs", 3 }, { " Basics", 4 }, { " Drones and Textures", 4 }, { " Tips & Tricks", 6 }, { " Conclusion", 1 }
    };

    // p is not reset per chapter, so it walks the global page indices 0 to 20.
    int p = 0;

    for (const auto& [name, count] : chapters)
        for (int i = 0; i < count; ++i, ++p)
        {
            EXPECT_EQ (tutorial.getPageChapter (p), name) << "page " << p;
            EXPECT_TRUE (tutorial.getPageTitle (p).isNotEmpty());
            // A body may not open with a blank line, and more than 200 characters rules out stub
            // pages.
            EXPECT_FALSE (tutorial.getPageBody (p).startsWith ("\n")) << "page " << p;
            EXPECT_GT (tutorial.getPageBody (p).length(), 200) << "page " << p;
        }

    // The Pages menu opens every chapter with a section header, leading space included.
    juce::StringArray headers;
    juce::Array<int> itemIds;
    const auto menu = tutorial.createPagesMenu();
    juce::PopupMenu::MenuItemIterator it (menu);

    while (it.next())
    {
        if (it.getItem().isSectionHeader)
            headers.add (it.getItem().text);
        else
            itemIds.add (it.getItem().itemID);
    }

    EXPECT_EQ (headers, juce::StringArray (" Introduction", " Shimmer Reverbs", " Basics", " Drones and Textures", " Tips & Tricks", " Conclusion"));
    // Menu item IDs are 1-based: page 0 is ID 1 and page 20 is ID 21.
    ASSERT_EQ (itemIds.size(), 21);
    EXPECT_EQ (itemIds.getFirst(), 1);
    EXPECT_EQ (itemIds.getLast(), 21);
}

TEST_F (TutorialFixture, PagesMenuTicksTheCurrentPage)
{
    goTo (7);
    const auto menu = tutorial.createPagesMenu();
    juce::PopupMenu::MenuItemIterator it (menu);
    juce::Array<int> ticked;

    while (it.next())
        if (it.getItem().isTicked)
            ticked.add (it.getItem().itemID);

    // Page index 7 appears as menu ID 8, and only that item is ticked.
    EXPECT_EQ (ticked, juce::Array<int> ({ 8 }));
}

TEST_F (TutorialFixture, PanelsShowExactlyTheListedKnobs)
{
    EXPECT_EQ (tutorial.getTutorialComponentNames(),
               juce::StringArray ({ "DECAY", "TONE", "MIX", "EXCIT", "CHAOS", "SHIMAMT", "SHIMP", "SHIMDLY", "INPUT", "OUTPUT", "LC", "HC" }));

    juce::Array<juce::StringArray> panels;

    for (int p = 0; p < tutorial.getNumPages(); ++p)
    {
        goTo (p);

        // A page without a panel must hide every knob, including those left visible by the
        // previous page.
        if (! tutorial.pageHasPanel (p))
        {
            EXPECT_TRUE (visibleKnobs().isEmpty()) << "page " << p;
            continue;
        }

        const auto shown = visibleKnobs();
        EXPECT_EQ (shown, tutorial.getPagePanel (p));
        panels.add (shown);

        // One knob per row from the top, inside the panel column.
        int lastY = -1;

        // Visible knobs must be stacked strictly downwards and stay between y 80 and 430 inside
        // the 120-wide column at x 860.
        for (auto* c : tutorial.getTutorialComponents())
        {
            if (! c->isVisible())
                continue;

            EXPECT_EQ (c->getX(), 860);
            EXPECT_EQ (c->getWidth(), 120);
            EXPECT_GT (c->getY(), lastY);
            EXPECT_GE (c->getY(), 80);
            EXPECT_LE (c->getBottom(), 430);
            lastY = c->getY();
        }
    }

    // The shipped document has exactly four panel pages.
    ASSERT_EQ (panels.size(), 4);
    EXPECT_EQ (panels[0], juce::StringArray ("DECAY", "TONE", "MIX"));
    EXPECT_EQ (panels[1], juce::StringArray ("TONE", "LC", "HC"));
    EXPECT_EQ (panels[2], juce::StringArray ("DECAY", "SHIMAMT", "SHIMDLY"));
    EXPECT_EQ (panels[3], juce::StringArray ("DECAY", "EXCIT", "SHIMAMT")); // registration order
}

TEST_F (TutorialFixture, NextAndPreviousStopAtTheEnds)
{
    auto& previous = tutorial.getPreviousButton();
    auto& next = tutorial.getNextButton();

    // Previous on the first page stays put; the label shows "page / total".
    tutorial.buttonClicked (&previous);
    EXPECT_EQ (page(), 0);
    EXPECT_EQ (tutorial.getPageLabel().getText(), "1 / 21");

    tutorial.buttonClicked (&next);
    tutorial.buttonClicked (&next);
    EXPECT_EQ (page(), 2);
    EXPECT_EQ (tutorial.getPageLabel().getText(), "3 / 21");

    tutorial.buttonClicked (&previous);
    EXPECT_EQ (page(), 1);

    goTo (20);
    // Next on the last page (index 20) stays put.
    tutorial.buttonClicked (&next);
    EXPECT_EQ (page(), 20);
    EXPECT_EQ (tutorial.getPageLabel().getText(), "21 / 21");
}

TEST_F (TutorialFixture, TypedPageNumbersAreClamped)
{
    // Typed numbers clamp to 1..21 and become 0-based: "0" and "-3" go to the first page, "999"
    // and "21" to the last, text with no number goes to the first page, and "12 / 21" uses its
    // leading 12, giving index 11.
    const std::pair<const char*, int> cases[] = {
        { "0", 0 }, { "-3", 0 }, { "999", 20 }, { "abc", 0 }, { "5", 4 }, { "21", 20 }, { "12 / 21", 11 }, { "", 0 }
    };

    for (const auto& [text, expected] : cases)
    {
        // Starting from page 9 each time shows that 0 and 20 are real results, not leftovers from
        // the previous case.
        processor.tutorialPage = 9;
        tutorial.getPageLabel().setText (text, juce::sendNotificationSync);
        EXPECT_EQ (page(), expected) << "\"" << text << "\"";
        EXPECT_EQ (tutorial.getPageLabel().getText(), juce::String (expected + 1) + " / 21");
    }
}

TEST_F (TutorialFixture, PanelKnobsAreLive)
{
    const auto index = tutorial.getTutorialComponentNames().indexOf ("DECAY");
    // Each panel knob is a SuperAudioComponent wrapping a Slider bound to the same parameter
    // object the processor holds.
    auto* box = dynamic_cast<juce::kavo::SuperAudioComponent*> (tutorial.getTutorialComponents()[index]);
    ASSERT_NE (box, nullptr);
    auto* knob = dynamic_cast<juce::Slider*> (box->getControl());
    ASSERT_NE (knob, nullptr);
    EXPECT_EQ (box->getParameter(), processor.paramDecay);

    // The knob moves the parameter...
    knob->setValue (0.8, juce::sendNotificationSync);
    // The test treats the slider's value as the parameter's normalised value.
    EXPECT_NEAR (processor.paramDecay->getNormalisedValue(), 0.8f, 1.0e-6f);

    // ...and follows it when something else changes it.
    processor.paramDecay->setValueNotifyingHost (0.25f);
    // The knob follows the parameter asynchronously, so the message loop is run until it catches
    // up or the 1000 limit passes.
    EXPECT_TRUE (tervane::test::runMessageLoopUntil ([&]
                                                     { return std::abs (knob->getValue() - 0.25) < 1.0e-6; },
                                                     1000));
}

TEST_F (TutorialFixture, BackSendsTheChangeMessage)
{
    ChangeCounter counter;
    tutorial.addChangeListener (&counter);
    tutorial.buttonClicked (&tutorial.getBackButton());
    // The change message is also delivered through the message loop, not during buttonClicked.
    EXPECT_TRUE (tervane::test::runMessageLoopUntil ([&]
                                                     { return counter.count == 1; },
                                                     1000));
    tutorial.removeChangeListener (&counter);
}

TEST_F (TutorialFixture, PageSurvivesANewTutorial)
{
    goTo (13);
    // A fresh component over the same processor opens on the page the previous one left, here
    // index 13, shown as "14 / 21".
    TutorialComponent reopened (processor);
    EXPECT_EQ (reopened.getPageLabel().getText(), "14 / 21");
    EXPECT_EQ (reopened.getCurrentPage(), 13);
}

TEST_F (TutorialFixture, NavigationLayout)
{
    // A page without a panel: the whole width is text.
    goTo (0);
    // With no panel the three 76-wide navigation buttons are centred on x 500 (462 to 538 in the
    // middle). The page label sits at the left margin of 16, and Back ends at 980, 20 from the
    // right edge.
    EXPECT_EQ (tutorial.getPreviousButton().getBounds(), juce::Rectangle<int> (386, 468, 76, 24));
    EXPECT_EQ (tutorial.getPagesButton().getBounds(), juce::Rectangle<int> (462, 468, 76, 24));
    EXPECT_EQ (tutorial.getNextButton().getBounds(), juce::Rectangle<int> (538, 468, 76, 24));
    EXPECT_EQ (tutorial.getPageLabel().getBounds(), juce::Rectangle<int> (16, 468, 70, 24));
    EXPECT_EQ (tutorial.getBackButton().getBounds(), juce::Rectangle<int> (904, 468, 76, 24));

    // A panel page: the text column is 840 wide.
    int panelPage = 0;
    while (! tutorial.pageHasPanel (panelPage))
        ++panelPage;

    goTo (panelPage);
    // With a panel the row centres on the 840-wide text column instead, at x 420. Back ends at
    // 820, again 20 from the column's edge.
    EXPECT_EQ (tutorial.getPreviousButton().getBounds(), juce::Rectangle<int> (306, 468, 76, 24));
    EXPECT_EQ (tutorial.getNextButton().getBounds(), juce::Rectangle<int> (458, 468, 76, 24));
    EXPECT_EQ (tutorial.getBackButton().getBounds(), juce::Rectangle<int> (744, 468, 76, 24));
}

TEST_F (TutorialFixture, EveryPageFitsItsTextArea)
{
    // The body font and area of the drawing at the design size.
    const juce::Font font (20.0f, juce::Font::plain);

    for (int p = 0; p < tutorial.getNumPages(); ++p)
    {
        // Text width is the column (840 with a panel, 1000 without) minus 20-pixel margins on both
        // sides. The area's bottom is 80 + 350 - 20 = 410.
        const auto width = (tutorial.pageHasPanel (p) ? 840 : 1000) - 40;
        const auto areaBottom = 80 + 350 - 20;

        juce::GlyphArrangement glyphs;
        // The first baseline sits one ascent below y 80, so the glyph tops start at the area's
        // top.
        glyphs.addJustifiedText (font, tutorial.getPageBody (p), 20.0f, 80.0f + font.getAscent(), (float) width, juce::Justification::left);

        EXPECT_LE (glyphs.getBoundingBox (0, -1, true).getBottom(), (float) areaBottom)
            << "page " << p + 1 << " \"" << tutorial.getPageTitle (p) << "\" overflows";
    }
}

TEST_F (TutorialFixture, RendersAPanelPage)
{
    int panelPage = 0;
    while (! tutorial.pageHasPanel (panelPage))
        ++panelPage;

    // Snapshots are written for inspection. The old file is deleted first because a JUCE
    // FileOutputStream appends to an existing file.
    const auto folder = juce::File (NIMBRA_BINARY_DIR).getChildFile ("window-snapshots");
    folder.createDirectory();

    for (auto [index, name] : { std::pair { 0, "tutorial-first.png" }, { panelPage, "tutorial-panel.png" } })
    {
        goTo (index);
        const auto snapshot = tutorial.createComponentSnapshot (tutorial.getLocalBounds(), true, 1.0f);
        const auto file = folder.getChildFile (name);
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (snapshot, out));
    }

    // The loop ended on the panel page, so this snapshot shows the panel.
    const auto image = tutorial.createComponentSnapshot (tutorial.getLocalBounds(), true, 1.0f);

    // The dark grey line at the panel column's edge.
    EXPECT_EQ (image.getPixelAt (840, 250).getARGB(), 0xff555555u);

    // Each knob is drawn whole: nothing but background (or the faintest shadow) along the top
    // and bottom rows of its slider, where a too large drawing would be cut off.
    const auto background = image.getPixelAt (995, 70);
    // Pixels within 0.03 perceived brightness of the background count as background, which lets a
    // faint shadow pass.
    const auto isBackground = [&] (juce::Colour c)
    { return std::abs (c.getPerceivedBrightness() - background.getPerceivedBrightness()) < 0.03f; };

    for (auto* box : tutorial.getTutorialComponents())
    {
        if (! box->isVisible())
            continue;

        auto* wrapper = dynamic_cast<juce::kavo::SuperAudioComponent*> (box);
        ASSERT_NE (wrapper, nullptr);
        auto* slider = wrapper->getControl();
        ASSERT_NE (dynamic_cast<juce::Slider*> (slider), nullptr);
        // Slider bounds are converted from the wrapper's coordinates into the tutorial's, so they
        // can index the snapshot.
        const auto area = tutorial.getLocalArea (box, slider->getBounds());
        ASSERT_GT (area.getHeight(), 20);

        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            ASSERT_TRUE (isBackground (image.getPixelAt (x, area.getY()))) << x << "," << area.getY();
            ASSERT_TRUE (isBackground (image.getPixelAt (x, area.getBottom() - 1))) << x << "," << area.getBottom() - 1;
        }
    }
}

//==============================================================================
TEST_F (TutorialFixture, DocumentFormat)
{
    // This checks several parsing rules. CRLF and LF both end lines, and text before the first "#
    // " title is dropped. Keywords are matched in any case. A chapter keeps everything after the
    // keyword's single space. Leading blank or space-only lines and "//" lines are left out of the
    // body.
    tutorial.loadContent ("Text before any page\r\n"
                          "## Panel DECAY\r\n"
                          "## Chapter  Intro\r\n"
                          "# First page  \r\n"
                          "\r\n"
                          "   \r\n"
                          "  indented line\r\n"
                          "// a comment\r\n"
                          "\r\n"
                          "last line\r\n"
                          "# Second\n"
                          "## chapter Later\n"
                          "## PANEL mix lc nothing\n"
                          "body\n"
                          "# Third\n"
                          "## Panel NOTHING KNOWN\n"
                          "#Not a title");

    // Only lines starting with "# " open a page; "#Not a title" stays body text.
    ASSERT_EQ (tutorial.getNumPages(), 3);
    EXPECT_EQ (tutorial.getPageTitle (0), "First page");
    EXPECT_EQ (tutorial.getPageChapter (0), "  Intro");
    EXPECT_EQ (tutorial.getPageBody (0), "  indented line\n\nlast line\n");
    EXPECT_FALSE (tutorial.pageHasPanel (0));

    // A chapter line inside a page applies to it and to the pages after it.
    EXPECT_EQ (tutorial.getPageChapter (1), " Later");
    EXPECT_EQ (tutorial.getPageChapter (2), " Later");
    EXPECT_TRUE (tutorial.pageHasPanel (1));
    // Panel names are upper-cased and unknown names are dropped, while the listed order is kept.
    EXPECT_EQ (tutorial.getPagePanel (1), juce::StringArray ("MIX", "LC"));

    // A panel naming nothing known still narrows the text, but shows no knob.
    EXPECT_TRUE (tutorial.pageHasPanel (2));
    EXPECT_TRUE (tutorial.getPagePanel (2).isEmpty());
    EXPECT_EQ (tutorial.getPageBody (2), "#Not a title\n");

    goTo (2);
    EXPECT_TRUE (visibleKnobs().isEmpty());
    // The next button's right edge is 420 + 114 = 534, the same as on a page whose panel shows
    // knobs, so the narrowed column is in use.
    EXPECT_EQ (tutorial.getNextButton().getBounds().getRight(), 420 + 114);

    goTo (1);
    EXPECT_EQ (visibleKnobs(), juce::StringArray ("MIX", "LC"));
}

} // namespace
