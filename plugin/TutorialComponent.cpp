/*
 * Shows a paged tutorial over the plug-in. An embedded Markdown-like document is split into pages
 * with titles, chapters and body text, and a page may name knobs to show in a column on its right.
 * The current page index lives in the processor's tutorialPage atomic, and every change goes
 * through setPage(), which refreshes the label, the knobs' visibility and the layout. The
 * Previous, Pages and Next buttons, the pages menu and the editable page label all lead to
 * setPage(); Back only broadcasts a change message. paint() and resized() both split the bounds
 * through getAreas(), so drawing and layout agree.
 */
#include "TutorialComponent.h"

#include "BinaryData.h"

using Layout = juce::kavo::SuperAudioComponent::SuperComponentLayout;

TutorialComponent::TutorialComponent (NimbraNimbraAudioProcessor& processorToUse) :
    juce::kavo::SuperAudioProcessorEditor (&processorToUse, false),
    nimbraProcessor (processorToUse)
{
    setLookAndFeel (&lightLookAndFeel);
    setColour (juce::Label::textColourId, juce::Colours::white);

    pageLabel = std::make_unique<juce::Label>();
    pageLabel->setJustificationType (juce::Justification::centredLeft);
    // Opens for editing on a double-click only. A typed page number reaches labelTextChanged(),
    // and losing focus keeps the typed text rather than discarding it.
    pageLabel->setEditable (false, true, false);
    pageLabel->addListener (this);
    addAndMakeVisible (*pageLabel);

    pagesButton = std::make_unique<juce::TextButton> ("Pages");
    previousButton = std::make_unique<juce::TextButton> ("Previous");
    nextButton = std::make_unique<juce::TextButton> ("Next");
    backButton = std::make_unique<juce::TextButton> ("Back");

    // All four buttons share this listener, and buttonClicked() tells them apart by pointer.
    for (auto* button : { pagesButton.get(), previousButton.get(), nextButton.get(), backButton.get() })
    {
        button->addListener (this);
        addAndMakeVisible (*button);
    }

    // Previous, Pages and Next read as one segmented group.
    previousButton->setConnectedEdges (juce::Button::ConnectedOnRight);
    pagesButton->setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    nextButton->setConnectedEdges (juce::Button::ConnectedOnLeft);

    auto& p = nimbraProcessor;
    registerCustomSlider (inputSlider, p.paramInput, Layout::nameAndValueBelow);
    registerCustomSlider (outputSlider, p.paramOutput, Layout::nameAndValueBelow);
    registerCustomSlider (lowCutSlider, p.paramLowCut, Layout::nameAndValueBelow);
    registerCustomSlider (highCutSlider, p.paramHighCut, Layout::nameAndValueBelow);
    registerCustomSlider (decaySlider, p.paramDecay, Layout::nameAndValueBelow);
    registerCustomSlider (toneSlider, p.paramTone, Layout::nameAndValueBelow);
    registerCustomSlider (mixSlider, p.paramMix, Layout::nameAndValueBelow);
    registerCustomSlider (exciterSlider, p.paramExciter, Layout::nameAndValueBelow);
    registerCustomSlider (chaosSlider, p.paramChaos, Layout::nameAndValueBelow);
    registerCustomSlider (shimmerAmountSlider, p.paramShimmerAmount, Layout::nameAndValueBelow);
    registerCustomSlider (shimmerDelaySlider, p.paramShimmerDelay, Layout::nameAndValueBelow);
    registerCustomSlider (shimmerPitchSlider, p.paramShimmerPitch, Layout::nameAndValueBelow);

    // Registered so that they follow the parameters like the main editor's, but never laid
    // out: they stay at zero size.
    registerCustomSlider (feedSlider, p.paramFeed, Layout::nameBelow);
    registerCustomSlider (engineSlider, p.paramEngine, Layout::nameBelow);

    // One look-and-feel, owned here, is shared by every knob below. The destructor detaches it
    // from each slider, so no slider still points at it once it is destroyed.
    knobLookAndFeel = std::make_unique<juce::kavo::StripSliderLookAndFeel> (BinaryData::Knob160x160128_png,
                                                                            BinaryData::Knob160x160128_pngSize,
                                                                            128,
                                                                            true,
                                                                            knobImageScale);

    // These names are what "## Panel" lines in the document are matched against,
    // case-insensitively and by substring. A short name such as LC therefore also matches inside
    // any longer word on the line that contains those letters.
    const std::pair<juce::Slider*, const char*> knobs[] = {
        { decaySlider.get(), "DECAY" },
        { toneSlider.get(), "TONE" },
        { mixSlider.get(), "MIX" },
        { exciterSlider.get(), "EXCIT" },
        { chaosSlider.get(), "CHAOS" },
        { shimmerAmountSlider.get(), "SHIMAMT" },
        { shimmerPitchSlider.get(), "SHIMP" },
        { shimmerDelaySlider.get(), "SHIMDLY" },
        { inputSlider.get(), "INPUT" },
        { outputSlider.get(), "OUTPUT" },
        { lowCutSlider.get(), "LC" },
        { highCutSlider.get(), "HC" },
    };

    for (const auto& knob : knobs)
    {
        knob.first->setLookAndFeel (knobLookAndFeel.get());
        // The component and its name are appended together, so an index into tutorialComponents is
        // also an index into tutorialComponentNames.
        registerTutorialComponent (getAudioComponentForComponent (knob.first), knob.second);
    }

    setOpaque (false);
    sizeRatio = 1.0;
    // Must follow the registration above: panel lines are matched against tutorialComponentNames
    // while parsing, so a page parsed before the knobs were registered would list no knobs.
    loadContent();
    updateCurrentContent();

    // The light look-and-feel and white label text were in force while the children were built;
    // from here on the component draws with the dark one and black text.
    setLookAndFeel (&darkLookAndFeel);
    setColour (juce::Label::textColourId, juce::Colours::black);
    repaint();

    startAutomation();
}

TutorialComponent::~TutorialComponent()
{
    // Drops a queued handleAsyncUpdate(), so it cannot run on a component being destroyed.
    cancelPendingUpdate();

    for (auto* slider : { inputSlider.get(), outputSlider.get(), lowCutSlider.get(), highCutSlider.get(), decaySlider.get(), toneSlider.get(), mixSlider.get(), exciterSlider.get(), chaosSlider.get(), shimmerAmountSlider.get(), shimmerDelaySlider.get(), shimmerPitchSlider.get(), feedSlider.get(), engineSlider.get() })
        if (slider != nullptr)
            slider->setLookAndFeel (nullptr);

    setLookAndFeel (nullptr);
}

//==============================================================================
void TutorialComponent::loadContent()
{
    // The embedded text is decoded with its explicit size, so it needs no terminator.
    loadContent (juce::String::fromUTF8 (BinaryData::Tutorial_md, BinaryData::Tutorial_mdSize));
}

void TutorialComponent::loadContent (const juce::String& documentText)
{
    // The five page arrays are parallel: each title appends one entry to all of them, so they
    // always have the same length.
    pageTitles.clear();
    pageChapters.clear();
    pageBodies.clear();
    pageHasPanelFlags.clear();
    pagePanels.clear();

    juce::String chapter;
    const auto lines = juce::StringArray::fromLines (documentText);

    for (const auto& line : lines)
    {
        // Tested on the untrimmed line, so an indented title stays body text. A "## " line never
        // matches, because its second character is '#'.
        if (line.startsWith ("# "))
        {
            pageTitles.add (line.substring (2).trim());
            pageChapters.add (chapter);
            pageBodies.add ({});
            pageHasPanelFlags.add (false);
            pagePanels.add ({});
            continue;
        }

        const auto trimmed = line.trim();
        // Before the first title this is -1, and panel and body lines are dropped then.
        const auto page = pageTitles.size() - 1;

        if (trimmed.startsWithIgnoreCase ("## Panel"))
        {
            if (page < 0)
                continue;

            // Set even when no registered name appears on the line, in which case the page gets an
            // empty panel column.
            pageHasPanelFlags.set (page, true);

            for (const auto& name : tutorialComponentNames)
                if (trimmed.containsIgnoreCase (name))
                    pagePanels.getReference (page).addIfNotAlreadyThere (name);
        }
        else if (trimmed.startsWithIgnoreCase ("## Chapter"))
        {
            // The name keeps the space that follows the keyword.
            chapter = trimmed.substring (10);

            if (page >= 0)
                pageChapters.set (page, chapter);
        }
        else if (page >= 0 && ! trimmed.startsWith ("//")) // comments are not shown
        {
            auto& body = pageBodies.getReference (page);

            // Blank lines between a title and its first paragraph are not shown.
            if (body.isEmpty() && trimmed.isEmpty())
                continue;

            body << line << "\n";
        }
    }
}

void TutorialComponent::registerTutorialComponent (juce::Component* component, const juce::String& name)
{
    tutorialComponents.add (component);
    tutorialComponentNames.add (name);
}

// Clamps on every read because the stored index may not fit this document: with 5 pages a stored 9
// gives 4, and with no pages the result is 0.
int TutorialComponent::getCurrentPage() const noexcept
{
    if (pageTitles.isEmpty())
        return 0;

    return juce::jlimit (0, pageTitles.size() - 1, nimbraProcessor.tutorialPage.load());
}

void TutorialComponent::setPage (int newPage)
{
    // Stored unclamped in the processor, so it outlasts this component; getCurrentPage() clamps it
    // when read.
    nimbraProcessor.tutorialPage.exchange (newPage);
    updateCurrentContent();
    repaint();
}

void TutorialComponent::updateCurrentContent()
{
    const auto page = getCurrentPage();
    const auto numPages = getNumPages();

    // Shows one-based numbers, for example "3 / 12"; with no pages it reads "1 / 0".
    pageLabel->setText (juce::String (page + 1) + " / " + juce::String (numPages), juce::dontSendNotification);

    // Array's operator[] yields false past the end, and the numPages guard keeps an empty document
    // from showing a panel.
    const bool hasPanel = numPages > 0 && pageHasPanelFlags[page];

    for (int i = 0; i < tutorialComponents.size(); ++i)
        if (auto* component = tutorialComponents.getUnchecked (i))
            component->setVisible (hasPanel && pagePanels.getReference (page).contains (tutorialComponentNames[i]));

    // The panel column depends on the page, so the layout is redone for every page change.
    resized();
}

juce::PopupMenu TutorialComponent::createPagesMenu() const
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());

    const auto current = getCurrentPage();
    juce::String lastChapter;

    // A section header is added whenever the chapter differs from the previous page's. A chapter
    // that returns after another gets a second header, and pages with no chapter get none, because
    // lastChapter starts empty.
    for (int i = 0; i < pageTitles.size(); ++i)
    {
        if (pageChapters[i] != lastChapter)
        {
            menu.addSectionHeader (pageChapters[i]);
            lastChapter = pageChapters[i];
        }

        // Item IDs are page + 1, because the menu reports 0 when it is dismissed without a choice.
        menu.addItem (i + 1, pageTitles[i], true, i == current);
    }

    return menu;
}

//==============================================================================
void TutorialComponent::buttonClicked (juce::Button* button)
{
    if (button == pagesButton.get())
    {
        // The menu answers asynchronously, so the callback checks that this component still exists
        // before using it.
        juce::Component::SafePointer<TutorialComponent> safeThis (this);

        createPagesMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (pagesButton.get()),
                                         [safeThis] (int result)
                                         {
                                             if (safeThis != nullptr && result > 0)
                                                 safeThis->setPage (result - 1);
                                         });
    }
    else if (button == previousButton.get())
    {
        // At either end the click does nothing.
        if (getCurrentPage() > 0)
            setPage (getCurrentPage() - 1);
    }
    else if (button == nextButton.get())
    {
        if (getCurrentPage() < getNumPages() - 1)
            setPage (getCurrentPage() + 1);
    }
    else if (button == backButton.get())
    {
        // Back only notifies change listeners; closing the tutorial is left to them.
        sendChangeMessage();
    }
    else
    {
        // Clicks from any other button go to the base editor.
        juce::kavo::SuperAudioProcessorEditor::buttonClicked (button);
    }
}

void TutorialComponent::labelTextChanged (juce::Label* label)
{
    if (label != pageLabel.get())
    {
        juce::kavo::SuperAudioProcessorEditor::labelTextChanged (label);
        return;
    }

    // Anything that is not a number reads as 0, hence page 1.
    const auto lastPage = juce::jmax (0, getNumPages() - 1);
    // With 12 pages, "99" gives index 11 and "abc" gives -1, clamped to 0. setPage() then rewrites
    // the label in the "n / total" form.
    setPage (juce::jlimit (0, lastPage, label->getText().getIntValue() - 1));
}

//==============================================================================
TutorialComponent::Areas TutorialComponent::getAreas() const
{
    Areas areas;
    auto bounds = getLocalBounds();
    const auto page = getCurrentPage();
    areas.hasPanel = getNumPages() > 0 && pageHasPanelFlags[page];

    // The panel is cut from the right before the header and footer, so both span only the text
    // column. Each jmin keeps a small window from removing more than it has.
    if (areas.hasPanel)
        areas.panel = bounds.removeFromRight (juce::jmin (scaled (160), bounds.getWidth()));

    areas.header = bounds.removeFromTop (juce::jmin (scaled (60), bounds.getHeight()));
    areas.footer = bounds.removeFromBottom (juce::jmin (scaled (60), bounds.getHeight()));
    areas.content = bounds;
    return areas;
}

void TutorialComponent::paint (juce::Graphics& g)
{
    const auto areas = getAreas();
    auto& lf = getLookAndFeel();
    const auto textColour = lf.findColour (juce::Label::textColourId);
    const auto textRight = areas.header.getRight();

    g.setColour (lf.findColour (juce::ResizableWindow::backgroundColourId).brighter (0.05f).withAlpha (0.95f));
    g.fillAll();

    g.setColour (textColour.withAlpha (0.5f));
    // Drawn 20 unscaled pixels in from each end of the header's width, so the rules stop short of
    // the panel.
    g.drawHorizontalLine (areas.header.getBottom(), 20.0f, (float) (textRight - 20));
    g.drawHorizontalLine (areas.footer.getY(), 20.0f, (float) (textRight - 20));

    if (getNumPages() > 0)
    {
        const auto page = getCurrentPage();

        g.setColour (textColour);
        g.setFont (juce::Font ((float) scaled (30), juce::Font::bold));
        g.drawFittedText (pageTitles[page], areas.header.reduced (scaled (20)), juce::Justification::centredLeft, 1);

        auto bodyArea = areas.content.reduced (scaled (20));
        // Reserves up to a further 20 scaled pixels at the bottom that the body text never uses.
        bodyArea.removeFromBottom (juce::jmin (scaled (20), areas.content.getHeight()));

        g.setFont (juce::Font ((float) scaled (20), juce::Font::plain));
        juce::kavo::GraphicsFunctions::drawMultiLineTextIntoRectangle (g, pageBodies[page], bodyArea, juce::Justification::topLeft);
    }

    if (areas.hasPanel)
    {
        // A divider along the panel's left edge.
        g.setColour (juce::Colour (0xff555555));
        g.drawVerticalLine (areas.panel.getX(), (float) areas.panel.getY(), (float) areas.panel.getBottom());
    }
}

void TutorialComponent::resized()
{
    const auto areas = getAreas();

    juce::Grid navigation;
    navigation.templateRows = { juce::Grid::TrackInfo (juce::Grid::Fr (1)) };
    navigation.templateColumns = { juce::Grid::TrackInfo (juce::Grid::Fr (1)),
                                   juce::Grid::TrackInfo (juce::Grid::Fr (1)),
                                   juce::Grid::TrackInfo (juce::Grid::Fr (1)) };
    navigation.columnGap = juce::Grid::Px (0);
    navigation.items = { juce::GridItem (*previousButton), juce::GridItem (*pagesButton), juce::GridItem (*nextButton) };
    // Previous, Pages and Next take equal thirds of a 228 by 24 scaled strip centred in the
    // footer, with no gap, to match their connected edges.
    navigation.performLayout (areas.footer.withSizeKeepingCentre (scaled (228), scaled (24)));

    const auto next = nextButton->getBounds();
    // The page label sits at the left on the navigation row, and Back takes Next's size, 20 scaled
    // pixels in from the footer's right edge.
    pageLabel->setBounds (scaled (16), next.getY(), juce::jmax (0, scaled (70)), next.getHeight());
    backButton->setBounds (next.withX (areas.footer.getRight() - scaled (20) - next.getWidth()));

    if (! areas.hasPanel)
        return;

    juce::Grid panel;
    panel.templateColumns = { juce::Grid::TrackInfo (juce::Grid::Fr (1)) };
    panel.templateRows = { juce::Grid::TrackInfo (juce::Grid::Fr (1)),
                           juce::Grid::TrackInfo (juce::Grid::Fr (1)),
                           juce::Grid::TrackInfo (juce::Grid::Fr (1)),
                           juce::Grid::TrackInfo (juce::Grid::Fr (1)) };
    panel.rowGap = juce::Grid::Px (scaled (20));

    // Knobs enter the grid in registration order, not in the order the panel line names them.
    const auto& names = pagePanels.getReference (getCurrentPage());

    for (int i = 0; i < tutorialComponents.size(); ++i)
        if (names.contains (tutorialComponentNames[i]) && tutorialComponents.getUnchecked (i) != nullptr)
            panel.items.add (juce::GridItem (*tutorialComponents.getUnchecked (i)));

    // The column spans the panel's width but only the height between the header and the footer.
    const auto column = juce::Rectangle<int>::leftTopRightBottom (areas.panel.getX(),
                                                                  areas.header.getBottom(),
                                                                  areas.panel.getRight(),
                                                                  areas.footer.getY());
    panel.performLayout (column.reduced (scaled (20)));
}

void TutorialComponent::handleAsyncUpdate()
{
    // A queued async update only triggers a repaint.
    repaint();
}

void TutorialComponent::lookAndFeelChanged()
{
    repaint();
}
