#pragma once

namespace juce::kavo
{

/** Mixin carried by every custom look-and-feel of the library: options its drawing code
    shares across JUCE's look-and-feel generations.
*/
class CustomLookAndFeelGeneral
{
public:
    CustomLookAndFeelGeneral() = default;
    virtual ~CustomLookAndFeelGeneral() = default;

    /** When set, labels wrap their text over several lines instead of squeezing it. */
    bool multiLineLabels = false;

    JUCE_DECLARE_NON_COPYABLE (CustomLookAndFeelGeneral)
};

} // namespace juce::kavo
