#pragma once

#include "NimbraNimbraLookAndFeels.h"
#include "PluginProcessor.h"

/** The embedded multi-page guide, shown over the editor's main area.

    Pages come from the Tutorial.md resource: "# " starts a page (its title), "## Chapter"
    names the chapter of the following pages, "## Panel" lists knobs shown beside the text,
    "//" is a comment and every other line is body text. The knobs are live: this component
    is itself a parameter-bound editor, so they follow automation and presets. The page
    number lives in the processor, so the guide reopens where it was left. The Back button
    sends a change message.
*/
class TutorialComponent : public juce::kavo::SuperAudioProcessorEditor,
                          public juce::AsyncUpdater,
                          public juce::ChangeBroadcaster
{
public:
    explicit TutorialComponent (NimbraNimbraAudioProcessor& processor);

    /** Drawing size of the panel knobs' 160-pixel frames. A panel row is about 72 pixels
        high and its knob area about 58, so a larger frame (knob and shadow take 137 of its
        160 rows) would be cut off at the top and bottom.
    */
    static constexpr float knobImageScale = 0.4f;
    ~TutorialComponent() override;

    //==============================================================================
    /** Parses the embedded document into pages. */
    void loadContent();

    /** Parses the given document text into pages (all previous pages are dropped). */
    void loadContent (const juce::String& documentText);

    /** Makes a component available to panels under the given name. */
    void registerTutorialComponent (juce::Component* component, const juce::String& name);

    /** Shows the current page: page label, panel knobs, layout. */
    void updateCurrentContent();

    /** The Pages menu: every page, each chapter opened by a section header. */
    juce::PopupMenu createPagesMenu() const;

    //==============================================================================
    int getNumPages() const noexcept { return pageTitles.size(); }
    int getCurrentPage() const noexcept;
    const juce::String& getPageTitle (int page) const noexcept { return pageTitles.getReference (page); }
    const juce::String& getPageChapter (int page) const noexcept { return pageChapters.getReference (page); }
    const juce::String& getPageBody (int page) const noexcept { return pageBodies.getReference (page); }
    bool pageHasPanel (int page) const noexcept { return pageHasPanelFlags[page]; }
    const juce::StringArray& getPagePanel (int page) const noexcept { return pagePanels.getReference (page); }

    const juce::Array<juce::Component*>& getTutorialComponents() const noexcept { return tutorialComponents; }
    const juce::StringArray& getTutorialComponentNames() const noexcept { return tutorialComponentNames; }

    juce::TextButton& getPagesButton() noexcept { return *pagesButton; }
    juce::TextButton& getPreviousButton() noexcept { return *previousButton; }
    juce::TextButton& getNextButton() noexcept { return *nextButton; }
    juce::TextButton& getBackButton() noexcept { return *backButton; }
    juce::Label& getPageLabel() noexcept { return *pageLabel; }

    //==============================================================================
    void buttonClicked (juce::Button* button) override;
    void labelTextChanged (juce::Label* label) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void handleAsyncUpdate() override;
    void lookAndFeelChanged() override;

private:
    struct Areas
    {
        juce::Rectangle<int> header, content, footer, panel;
        bool hasPanel = false;
    };

    Areas getAreas() const;
    int scaled (double value) const { return juce::roundToInt (value * sizeRatio); }
    void setPage (int newPage);

    NimbraNimbraAudioProcessor& nimbraProcessor;

    juce::StringArray pageTitles, pageChapters, pageBodies;
    juce::Array<bool> pageHasPanelFlags;
    juce::Array<juce::StringArray> pagePanels;

    juce::Array<juce::Component*> tutorialComponents;
    juce::StringArray tutorialComponentNames;

    // The look-and-feels outlive every control that uses them.
    MoonrakeLookAndFeelLight lightLookAndFeel;
    MoonrakeLookAndFeel darkLookAndFeel;
    std::unique_ptr<juce::kavo::StripSliderLookAndFeel> knobLookAndFeel;

    std::unique_ptr<juce::Slider> inputSlider, outputSlider, lowCutSlider, highCutSlider;
    std::unique_ptr<juce::Slider> decaySlider, toneSlider, mixSlider, exciterSlider, chaosSlider;
    std::unique_ptr<juce::Slider> shimmerAmountSlider, shimmerDelaySlider, shimmerPitchSlider;
    std::unique_ptr<juce::Slider> feedSlider, engineSlider;

    std::unique_ptr<juce::TextButton> pagesButton, previousButton, nextButton, backButton;
    std::unique_ptr<juce::Label> pageLabel;

    double sizeRatio = 1.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TutorialComponent)
};
