#pragma once

namespace juce::kavo
{

/** JUCE's V4 look-and-feel with the library's label drawing. */
class CustomLookAndFeel_V4 : public LookAndFeel_V4,
                             public CustomLookAndFeelGeneral
{
public:
    CustomLookAndFeel_V4() = default;
    ~CustomLookAndFeel_V4() override = default;

    void drawLabel (Graphics& g, Label& label) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomLookAndFeel_V4)
};

} // namespace juce::kavo
