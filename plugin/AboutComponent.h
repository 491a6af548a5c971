#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The about panel: a card with the product logo, a short presentation and the version,
    drawn over a dimmed copy of the editor's main area. Any click on it sends a change
    message, upon which the editor closes it.
*/
class AboutComponent : public juce::Component,
                       public juce::ChangeBroadcaster
{
public:
    AboutComponent() = default;
    ~AboutComponent() override = default;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;

    static juce::String getMainText();
    static juce::String getVersionText();

    /** Set by the editor: the product logo, and a badge that is kept but not drawn. */
    juce::Image logo;
    juce::Image badge;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutComponent)
};
