/*
 * Declares the plug-in editor. It keeps a reference to the processor and owns its sliders,
 * buttons, panels, images and look-and-feels, either as members or through unique pointers. Layout
 * works from a fixed design width and a height fixed at construction, and the host's scale is
 * stored on its own in hostScaleFactor. Once the constructor's steps have run, the timer, change,
 * button, mouse and game-controller callbacks drive the editor. The public getters hand the help,
 * tutorial, about, settings and preset components and the sliders to code outside the class.
 */
#pragma once

#include "AboutComponent.h"
#include "NimbraNimbraLookAndFeels.h"
#include "PluginProcessor.h"
#include "TutorialComponent.h"

#include <gin/gin.h>

/** The plug-in's window: a fixed-aspect picture of an effect pedal with fourteen controls,
    two meters, a preset bar, a settings menu, a scrolling help line, and the about panel
    and tutorial over the main area.
*/
class NimbraNimbraAudioProcessorEditor3 : public juce::kavo::SuperAudioProcessorEditor,
                                          public gin::GameControllerManager::Listener
{
public:
    explicit NimbraNimbraAudioProcessorEditor3 (NimbraNimbraAudioProcessor& processor);
    ~NimbraNimbraAudioProcessorEditor3() override;

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void setScaleFactor (float newScale) override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (juce::Button* button) override;
    void timerCallback() override;
    void updateVisibility() override;

    // A controller connecting needs no response; only its button presses and axis moves reach the
    // editor.
    void controllerConnected (int) override {}
    void controllerButtonPressed (int controller, int button) override;
    void controllerAxisMoved (int controller, int axis, float value) override;

    //==============================================================================
    static constexpr int designWidth = 1000;
    static constexpr int barHeight = 40;
    static constexpr int stripWidth = 70;

    /** How far the large knobs reach beyond their control area on every side. */
    static constexpr int largeKnobOverhang = 20;

    /** Opens the settings menu at the settings button (asynchronous). */
    void showSettingsMenu();

    /** Runs a settings menu choice by its item identifier. */
    void handleSettingsMenuResult (int itemId);

    /** The effective zoom: the host's scale times the ZOOM choice. */
    float getEffectiveScale() const;

    juce::kavo::InteractiveHelpComponent& getHelpComponent() { return *helpComponent; }
    juce::kavo::LabelWithAutoScrolling& getHelpLabel() { return *helpLabel; }
    TutorialComponent& getTutorialComponent() { return *tutorialComponent; }
    AboutComponent& getAboutComponent() { return *aboutComponent; }
    juce::TextButton& getSettingsButton() { return *settingsButton; }
    juce::TextButton& getTutorialButton() { return *tutorialButton; }
    juce::ComboBox& getPresetComboBox() { return *presetComboBox; }
    // Returns a pointer rather than a reference, unlike the component getters above it.
    juce::Slider* getSlider (const juce::String& parameterID) const;
    juce::Array<juce::Slider*> getVisibleSliders() const;
    juce::Array<juce::Slider*> getAllSliders() const;
    int getShakeCountdown() const noexcept { return shakeCountdown; }

    /** Menu item identifiers of the settings menu. */
    enum SettingsMenuIds
    {
        // Identifiers are grouped by tens. zoomBaseId is named as a base: with the processor's
        // eight ZOOM choices, offsets 0 to 7 from it give 40 to 47, which stays below lockMixId.
        noResetId = 20,
        resetAlwaysId = 21,
        panicResetId = 22,
        tutorialId = 30,
        zoomBaseId = 40,
        lockMixId = 50,
        makerSiteId = 70,
        contestSiteId = 71,
        aboutId = 99
    };

private:
    // One placement entry: a parameter identifier with a side value and float x and y coordinates.
    struct ControlRow
    {
        const char* parameterID;
        int side;
        float x, y;
    };

    // Construction steps, in the constructor's order.
    void setUpLookAndFeels();
    void createControls();
    void setUpMeters();
    void createTopBarButtons();
    void createPresetBar();
    void createPanelsAndHelpLine();
    void loadImages();
    void createKnobLookAndFeels();
    void startFollowingTheProcessor();
    void setDesignSize();
    void initInteractiveHelp();

    void stepEngine();
    void toggleFeed();
    void randomise();
    void setDronePreset (double frequency, double smoothing);
    void setMappedWithGesture (juce::kavo::CustomAudioParameterDoubleLog* parameter, double value);
    void setSliderValue (const juce::String& parameterID, double value);
    juce::Rectangle<int> getMainArea() const;

    // This is a reference, so the processor must outlive the editor; the processor's createEditor
    // constructs the editor with *this.
    NimbraNimbraAudioProcessor& nimbraProcessor;

    std::unique_ptr<juce::Slider> inputSlider, outputSlider, lowCutSlider, highCutSlider, decaySlider, toneSlider, mixSlider,
        exciterSlider, chaosSlider, shimmerAmountSlider, shimmerDelaySlider, shimmerPitchSlider, feedSlider, engineSlider,
        droneFrequencySlider;

    std::unique_ptr<juce::TextButton> settingsButton, bypassButton, tutorialButton, previousPresetButton, nextPresetButton;
    std::unique_ptr<AboutComponent> aboutComponent;
    std::unique_ptr<juce::ComboBox> presetComboBox;

    juce::Image logoImage, contestLogoImage, backgroundImage, pedalImage;
    std::unique_ptr<juce::Image> resizedBackground, resizedPedal;

    juce::kavo::MasterAnimator meterAnimator;
    // Members are destroyed in reverse order of declaration, so these look-and-feels go before the
    // sliders and buttons declared above them. Any component still set to use one has to be
    // detached from it earlier, in the destructor.
    MoonrakeLookAndFeel mainLookAndFeel;
    juce::kavo::FontAwesomeLookAndFeel iconLookAndFeel;
    std::unique_ptr<juce::kavo::StripSliderLookAndFeel> bigKnobLookAndFeel, mediumKnobLookAndFeel, smallKnobLookAndFeel,
        tinyKnobLookAndFeel, feedSwitchLookAndFeel, engineSwitchLookAndFeel;

    float hostScaleFactor = 1.0f;
    int designHeight = 0; // from the background's proportions, set once at construction
    gin::GameControllerManager gameControllerManager;

    std::unique_ptr<juce::kavo::InteractiveHelpComponent> helpComponent;
    std::unique_ptr<juce::kavo::LabelWithAutoScrolling> helpLabel;
    std::unique_ptr<TutorialComponent> tutorialComponent;

    // Shake state: a countdown readable through getShakeCountdown, a length that starts at 16 and
    // is not constant, and the current x and y offsets as floats.
    int shakeCountdown = 0;
    int shakeLength = 16;
    float shakeOffsetX = 0.0f, shakeOffsetY = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NimbraNimbraAudioProcessorEditor3)
};
