#pragma once

namespace juce::kavo
{

/** The box around one parameter-bound control: the control itself (not owned), a name label
    and a value label placed by a layout code. The value label can be edited to type a value,
    and in the two combined layouts the value replaces the name while the control is touched.
*/
class SuperAudioComponent : public Component,
                            public Label::Listener,
                            public ChangeBroadcaster,
                            public Slider::Listener,
                            public Timer
{
public:
    enum SuperComponentLayout
    {
        noLabels = 0,
        nameAbove,
        nameBelow,
        valueAbove,
        valueBelow,
        nameAboveValueBelow,
        nameBelowValueAbove,
        nameLeft,
        nameRight,
        valueLeft,
        valueRight,
        nameLeftValueRight,
        nameRightValueLeft,
        nameCentre,
        valueCentre,
        nameAndValueAbove,
        nameAndValueBelow
    };

    /** Characters a typed value may contain. */
    static constexpr const char* allowedValueCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.- ";
    static constexpr int maximumValueLength = 50;

    /** How long the combined layouts keep showing the value after a change. */
    static constexpr int valueDisplayMilliseconds = 2000;

    /** A placeholder box: no control, no parameter, no labels. */
    SuperAudioComponent();

    SuperAudioComponent (Component* controlToWrap,
                         CustomAudioParameterGeneral* parameterToUse,
                         SuperComponentLayout layoutToUse,
                         bool editable);

    ~SuperAudioComponent() override;

    //==============================================================================
    void resized() override;

    /** Refreshes the value label from the parameter. */
    void updateDisplay();

    /** Where the layout puts the control: the box minus its label boxes and gaps. */
    Rectangle<int> getControlBounds() const;

    void sliderValueChanged (Slider* slider) override;
    void mouseMove (const MouseEvent& e) override;
    void mouseExit (const MouseEvent& e) override;
    void timerCallback() override;

    void editorShown (Label* label, TextEditor& editor) override;
    void editorHidden (Label* label, TextEditor& editor) override;
    void labelTextChanged (Label*) override {}

    //==============================================================================
    bool isLayoutVertical() const noexcept;
    bool isNameOnTop() const noexcept;
    bool isNameOnBottom() const noexcept;
    bool isNameOnLeft() const noexcept;
    bool isNameOnRight() const noexcept;
    bool isNameOnCenter() const noexcept;
    bool isPrmOnTop() const noexcept;
    bool isPrmOnBottom() const noexcept;
    bool isPrmOnLeft() const noexcept;
    bool isPrmOnRight() const noexcept;
    bool isPrmOnCenter() const noexcept;

    //==============================================================================
    SuperComponentLayout getLayout() const noexcept { return layout; }
    Component* getControl() const noexcept { return control.getComponent(); }
    CustomAudioParameterGeneral* getParameter() const noexcept { return parameter; }
    Label* getNameLabel() const noexcept { return nameLabel.get(); }
    Label* getValueLabel() const noexcept { return valueLabel.get(); }

    void setLabelFont (const Font& newFont) { labelFont = newFont; }
    const Font& getLabelFont() const noexcept { return labelFont; }

    /** When not −1, both labels use the label font at this height after every layout. */
    void setLabelFontHeight (float newHeight);

    /** Height (vertical layouts) or width (horizontal ones) of a label box; −1 = automatic. */
    void setLabelHeight (int newHeight);

    /** Space between a label box and the control; −1 = automatic. */
    void setLabelGap (int newGap);

    void setLabelsTakeSpace (bool shouldTakeSpace);
    void setValueTextFullPrecision (bool fullPrecision);
    void setMaximumControlWidth (int maximumWidth);
    void setMaximumControlHeight (int maximumHeight);
    void setCustomValueText (bool isCustom) noexcept { customValueText.store (isCustom); }
    void setValueLabelYOffset (float proportionOfHeight);

private:
    int getLabelBoxSize() const noexcept;
    int getLabelBoxGap() const noexcept;
    bool isCombinedLayout() const noexcept { return layout == nameAndValueAbove || layout == nameAndValueBelow; }
    void showNameInsteadOfValue();
    void showValueInsteadOfName();

    SuperComponentLayout layout = noLabels;
    Font labelFont { 16.0f, Font::plain };
    float labelFontHeight = -1.0f;
    int labelHeight = -1;
    int labelGap = -1;
    bool labelsTakeSpace = true;
    bool valueTextFullPrecision = true;
    int maximumControlWidth = -1;
    int maximumControlHeight = -1;
    std::atomic<bool> customValueText { false };
    float valueLabelYOffset = 0.0f;

    std::unique_ptr<Label> valueLabel;
    std::unique_ptr<Label> nameLabel;
    // The control belongs to the editor, which may destroy it before this box.
    Component::SafePointer<Component> control;
    CustomAudioParameterGeneral* parameter = nullptr;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SuperAudioComponent)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SuperAudioComponent)
};

} // namespace juce::kavo
