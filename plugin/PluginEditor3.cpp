/*
 * Builds and runs the plugin's editor: it creates the knobs, switches, meters, top-bar buttons,
 * preset bar and the help, about and tutorial panels, all bound to the processor. It lays them out
 * at one fixed design size and zooms by a scale made from the host's factor times the zoom
 * parameter. Clicks, button presses, menu choices and game-controller input all end in slider
 * values, parameter gestures or flags stored on the processor. The processor's displayMode is the
 * shared switch for the overlays, and updateVisibility reapplies it after each change. The
 * constructor's call order matters, since later steps use sliders, images and components made by
 * earlier ones.
 */
#include "PluginEditor3.h"

#include <BinaryData.h>

using namespace juce::kavo;

namespace
{
// Decodes embedded image data through the JUCE image cache; a failed decode gives an invalid
// image, which callers test with isValid before drawing or sizing.
juce::Image loadImage (const void* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

// Label height for every laid-out control, applied together with the custom font in
// createControls.
constexpr float controlLabelFontHeight = 15.0f;

// The meters are redrawn at about the screen's rate.
constexpr double meterRefreshRateHz = 62.5;
// 1000 / 16 gives 62.5 frames a second, the same rate the meters are told to refresh at.
constexpr int meterFrameMilliseconds = 16;
// Opacity applied to both meter colours and to the red over-level colour.
constexpr float meterAlpha = 0.75f;
// Input and output bar colours; setUpMeters applies meterAlpha to both.
const juce::Colour inputMeterColour (0, 207, 254);
const juce::Colour outputMeterColour (169, 71, 198);

/** What the window's proportions follow when the background image is missing. */
constexpr int fallbackBackgroundWidth = 1920;
constexpr int fallbackBackgroundHeight = 980;

// Frames stacked in each knob film strip; the feed switch has two positions and the engine switch
// four, matching the four values stepEngine cycles through.
constexpr int knobImageFrames = 128;
constexpr int feedSwitchFrames = 2;
constexpr int engineSwitchFrames = 4;
} // namespace

NimbraNimbraAudioProcessorEditor3::NimbraNimbraAudioProcessorEditor3 (NimbraNimbraAudioProcessor& p) :
    SuperAudioProcessorEditor (&p, false),
    nimbraProcessor (p)
{
    // Each step adds its children above those of the steps before it.
    setUpLookAndFeels();
    // Must run before the look-and-feel, help and layout steps, which all dereference the sliders
    // it fills.
    createControls();
    setUpMeters();
    createTopBarButtons();
    createPresetBar();
    createPanelsAndHelpLine();
    // Images load before setDesignSize, which takes the window's proportions from the background.
    loadImages();
    // Runs after createControls because it assigns strips to sliders that must already exist.
    createKnobLookAndFeels();

    // Applies the displayMode already stored on the processor, so an overlay chosen earlier shows
    // at once.
    updateVisibility();
    startFollowingTheProcessor();
    setDesignSize();

    // The saved zoom applies from the start, whether or not the host ever sets a scale.
    setScaleFactor (hostScaleFactor);

    // Comes last: it finds parameters by the component IDs set in createControls and raises the
    // help component above everything added before it.
    initInteractiveHelp();
}

void NimbraNimbraAudioProcessorEditor3::setUpLookAndFeels()
{
    // The editor-wide look-and-feel; children inherit it unless they are given their own.
    setLookAndFeel (&mainLookAndFeel);

    // The preset arrows sit beside the combo box and the buttons: same colours.
    for (int id : { (int) juce::TextButton::buttonColourId, (int) juce::TextButton::buttonOnColourId, (int) juce::ComboBox::outlineColourId })
        iconLookAndFeel.setColour (id, mainLookAndFeel.findColour (id));
}

void NimbraNimbraAudioProcessorEditor3::createControls()
{
    auto& p = nimbraProcessor;
    const auto knobs = SuperAudioComponent::nameAndValueBelow;
    const auto switches = SuperAudioComponent::nameBelow;

    // Knobs show their name and value under them; the three switch-like sliders show only their
    // name.
    registerCustomSlider (inputSlider, p.paramInput, knobs);
    registerCustomSlider (outputSlider, p.paramOutput, knobs);
    registerCustomSlider (lowCutSlider, p.paramLowCut, knobs);
    registerCustomSlider (highCutSlider, p.paramHighCut, knobs);
    registerCustomSlider (decaySlider, p.paramDecay, knobs);
    registerCustomSlider (toneSlider, p.paramTone, knobs);
    registerCustomSlider (mixSlider, p.paramMix, knobs);
    registerCustomSlider (exciterSlider, p.paramExciter, knobs);
    registerCustomSlider (chaosSlider, p.paramChaos, knobs);
    registerCustomSlider (shimmerAmountSlider, p.paramShimmerAmount, knobs);
    registerCustomSlider (shimmerDelaySlider, p.paramShimmerDelay, knobs);
    registerCustomSlider (shimmerPitchSlider, p.paramShimmerPitch, knobs);
    registerCustomSlider (feedSlider, p.paramFeed, switches);
    registerCustomSlider (engineSlider, p.paramEngine, switches);
    registerCustomSlider (droneFrequencySlider, p.paramDroneFrequency, switches);

    // Each slider carries its parameter's identifier, so help and gestures can find it.
    for (auto* s : getAllSliders())
        if (auto* box = getAudioComponentForComponent (s))
            s->setComponentID (box->getParameter()->getParameterID());

    // The two switches are clicked, never dragged.
    for (auto* s : { feedSlider.get(), engineSlider.get() })
    {
        // This editor receives the switches' mouse events, and mouseDown turns a click into
        // toggleFeed or stepEngine.
        s->addMouseListener (this, false);
        // Disabling keeps the slider's own drag handling from changing the value.
        s->setEnabled (false);
    }

    // Font and height go only to the laid-out sliders; the drone frequency slider keeps its
    // defaults.
    const auto labelFont = MoonrakeLookAndFeel::getCustomFont();

    for (auto* s : getVisibleSliders())
    {
        if (auto* box = getAudioComponentForComponent (s))
        {
            box->setLabelFont (labelFont);
            box->setLabelFontHeight (controlLabelFontHeight);
        }
    }
}

void NimbraNimbraAudioProcessorEditor3::setUpMeters()
{
    auto& p = nimbraProcessor;
    // Registers both meters with meterAnimator, whose timer is started below at one tick per 16
    // ms.
    meterAnimator.meters.add (&p.inputMeter);
    meterAnimator.meters.add (&p.outputMeter);
    addAndMakeVisible (p.inputMeter);
    addAndMakeVisible (p.outputMeter);

    for (auto* meter : meterAnimator.meters)
        meter->setRefreshRate (meterRefreshRateHz);

    meterAnimator.startTimer (meterFrameMilliseconds);

    const auto overColour = juce::Colours::red.withAlpha (meterAlpha);
    // A fully transparent background, so the darkened side strips that paint draws show through.
    const auto backgroundColour = juce::Colours::black.withAlpha (0.0f);
    p.inputMeter.setColours (inputMeterColour.withAlpha (meterAlpha), overColour, backgroundColour);
    p.outputMeter.setColours (outputMeterColour.withAlpha (meterAlpha), overColour, backgroundColour);

    for (auto* meter : { &p.inputMeter, &p.outputMeter })
    {
        meter->setVerticalMode (true);
        meter->setInvertedMode (false);
        meter->setDisplayText (false);
    }
}

void NimbraNimbraAudioProcessorEditor3::createTopBarButtons()
{
    settingsButton = std::make_unique<juce::TextButton> ("Settings");
    tutorialButton = std::make_unique<juce::TextButton> ("Tutorial");
    // The bypass button takes its caption from the parameter's display name.
    bypassButton = std::make_unique<juce::TextButton> (nimbraProcessor.paramBypass->getNameForDisplay());

    // Only Settings and Tutorial are handled in buttonClicked; Bypass is bound to its parameter
    // through registerToggle instead.
    for (auto* b : { settingsButton.get(), tutorialButton.get() })
    {
        addAndMakeVisible (b);
        b->addListener (this);
    }

    registerToggle (bypassButton.get(), nimbraProcessor.paramBypass, false, SuperAudioComponent::noLabels);
    bypassButton->setColour (juce::TextButton::buttonOnColourId, juce::Colours::red);

    // Tutorial, Settings and Bypass read as one segmented group.
    settingsButton->setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    tutorialButton->setConnectedEdges (juce::Button::ConnectedOnRight);
    bypassButton->setConnectedEdges (juce::Button::ConnectedOnLeft);
}

void NimbraNimbraAudioProcessorEditor3::createPresetBar()
{
    presetComboBox = std::make_unique<juce::ComboBox>();
    // The box starts with only the default preset, selected without notification so that no preset
    // load is triggered here.
    presetComboBox->addItem (nimbraProcessor.getDefaultPresetString(), defaultPresetItemId);
    presetComboBox->setSelectedId (defaultPresetItemId, juce::dontSendNotification);
    presetComboBox->setLookAndFeel (&mainLookAndFeel);
    presetComboBox->addListener (this);
    addAndMakeVisible (*presetComboBox);

    // Placeholder captions, replaced below by caret icons drawn with iconLookAndFeel.
    previousPresetButton = std::make_unique<juce::TextButton> ("P");
    nextPresetButton = std::make_unique<juce::TextButton> ("N");

    for (auto* b : { previousPresetButton.get(), nextPresetButton.get() })
    {
        b->setLookAndFeel (&iconLookAndFeel);
        b->addListener (this);
        addAndMakeVisible (b);
    }

    previousPresetButton->setButtonText (juce::String::charToString (FontAwesomeIcons::caretLeft));
    nextPresetButton->setButtonText (juce::String::charToString (FontAwesomeIcons::caretRight));
    // The arrows join each other so they read as one pair.
    previousPresetButton->setConnectedEdges (juce::Button::ConnectedOnRight);
    nextPresetButton->setConnectedEdges (juce::Button::ConnectedOnLeft);
}

void NimbraNimbraAudioProcessorEditor3::createPanelsAndHelpLine()
{
    aboutComponent = std::make_unique<AboutComponent>();
    aboutComponent->logo = loadImage (BinaryData::LogoNimbraNimbra2_png, BinaryData::LogoNimbraNimbra2_pngSize);
    aboutComponent->badge = loadImage (BinaryData::NoAI_png, BinaryData::NoAI_pngSize);
    // Added hidden: updateVisibility shows it when displayMode is 1, and its change broadcast
    // hides it again through changeListenerCallback.
    addChildComponent (*aboutComponent);
    aboutComponent->addChangeListener (this);

    // The help text comes from embedded XML, decoded as UTF-8.
    const auto helpText = juce::String::fromUTF8 (BinaryData::NimbraNimbraHelp_xml, BinaryData::NimbraNimbraHelp_xmlSize);
    helpComponent = std::make_unique<InteractiveHelpComponent> (nimbraProcessor, *this, helpText, false, false);
    addAndMakeVisible (*helpComponent);

    // The bottom bar's scrolling line; timerCallback copies the help component's current text into
    // it on each tick.
    helpLabel = std::make_unique<LabelWithAutoScrolling>();
    addAndMakeVisible (*helpLabel);
    helpLabel->getInnerLabel().setColour (juce::Label::textColourId, juce::Colours::white);

    // Also added hidden; it shows when displayMode is 2, and its broadcasts are handled like the
    // about panel's.
    tutorialComponent = std::make_unique<TutorialComponent> (nimbraProcessor);
    addChildComponent (*tutorialComponent);
    tutorialComponent->addChangeListener (this);
}

void NimbraNimbraAudioProcessorEditor3::loadImages()
{
    logoImage = loadImage (BinaryData::Logo_png, BinaryData::Logo_pngSize);
    contestLogoImage = loadImage (BinaryData::LogoArdentDC26_png, BinaryData::LogoArdentDC26_pngSize);
    // backgroundImage sets the design proportions in setDesignSize and is rescaled in resized;
    // pedalImage is drawn only during a shake.
    backgroundImage = loadImage (BinaryData::Background_png, BinaryData::Background_pngSize);
    pedalImage = loadImage (BinaryData::BackgroundPedal_png, BinaryData::BackgroundPedal_pngSize);
}

void NimbraNimbraAudioProcessorEditor3::createKnobLookAndFeels()
{
    // Vertical film strips; the scale sets how much of its box each image fills.
    auto strip = [] (const void* data, int size, int frames, float imageScale)
    {
        return std::make_unique<StripSliderLookAndFeel> (loadImage (data, size), frames, true, imageScale);
    };

    // Each slider group shares one strip object; the destructor detaches every slider before these
    // unique_ptrs free them.
    bigKnobLookAndFeel = strip (BinaryData::Knob256x256128_png, BinaryData::Knob256x256128_pngSize, knobImageFrames, 0.65f);
    mediumKnobLookAndFeel = strip (BinaryData::Knob160x160128_png, BinaryData::Knob160x160128_pngSize, knobImageFrames, 0.75f);
    smallKnobLookAndFeel = strip (BinaryData::Knob128x128128_png, BinaryData::Knob128x128128_pngSize, knobImageFrames, 0.65f);
    tinyKnobLookAndFeel = strip (BinaryData::SmallKnob364x64128_png, BinaryData::SmallKnob364x64128_pngSize, knobImageFrames, 0.65f);
    feedSwitchLookAndFeel = strip (BinaryData::switchs_metal64_png, BinaryData::switchs_metal64_pngSize, feedSwitchFrames, 0.6f);
    engineSwitchLookAndFeel = strip (BinaryData::switchs_colour_metal64_png, BinaryData::switchs_colour_metal64_pngSize, engineSwitchFrames, 0.6f);

    shimmerPitchSlider->setLookAndFeel (bigKnobLookAndFeel.get());

    for (auto* s : { shimmerAmountSlider.get(), shimmerDelaySlider.get(), decaySlider.get(), chaosSlider.get() })
        s->setLookAndFeel (mediumKnobLookAndFeel.get());

    for (auto* s : { toneSlider.get(), mixSlider.get(), exciterSlider.get() })
        s->setLookAndFeel (smallKnobLookAndFeel.get());

    for (auto* s : { inputSlider.get(), lowCutSlider.get(), highCutSlider.get(), outputSlider.get() })
        s->setLookAndFeel (tinyKnobLookAndFeel.get());

    feedSlider->setLookAndFeel (feedSwitchLookAndFeel.get());
    engineSlider->setLookAndFeel (engineSwitchLookAndFeel.get());
}

void NimbraNimbraAudioProcessorEditor3::startFollowingTheProcessor()
{
    // Registers for controllerButtonPressed and controllerAxisMoved; the destructor removes the
    // listener again.
    gameControllerManager.addListener (this);

    // The preset bar offers the save items and marks changes with a star in the box.
    constexpr bool saveItems = true, starInComboBox = true, proposeName = true, deleteItem = false;
    startAutomation();
    startPresetsHandling (nullptr, nullptr, presetComboBox.get(), saveItems, starInComboBox, proposeName, deleteItem);
}

void NimbraNimbraAudioProcessorEditor3::setDesignSize()
{
    // The main area keeps the background's proportions; the bars add their own height.
    const auto backgroundWidth = backgroundImage.isValid() ? backgroundImage.getWidth() : fallbackBackgroundWidth;
    const auto backgroundHeight = backgroundImage.isValid() ? backgroundImage.getHeight() : fallbackBackgroundHeight;
    // The height is the background's aspect applied to designWidth plus both bars. With the 1920 x
    // 980 fallback and a designWidth of 960, the main area is 960 * 980 / 1920 = 490 pixels tall,
    // plus 2 * barHeight.
    designHeight = juce::roundToInt ((double) designWidth * backgroundHeight / backgroundWidth) + 2 * barHeight;
    // designHeight is set before setSize, so the resized call this triggers already passes the
    // size guard.
    setSize (designWidth, designHeight);
}

NimbraNimbraAudioProcessorEditor3::~NimbraNimbraAudioProcessorEditor3()
{
    // Look-and-feels go away with this editor: nothing may point at them by then.
    setLookAndFeel (nullptr);
    // The preset box and its arrows were given look-and-feels directly, so each one is detached
    // separately.
    presetComboBox->setLookAndFeel (nullptr);
    previousPresetButton->setLookAndFeel (nullptr);
    nextPresetButton->setLookAndFeel (nullptr);

    // Covers every slider that createKnobLookAndFeels gave a strip.
    for (auto* s : getVisibleSliders())
        s->setLookAndFeel (nullptr);

    // Stops the meter timer and the controller callbacks before the members they touch are
    // destroyed.
    meterAnimator.stopTimer();
    gameControllerManager.removeListener (this);

    // The meters belong to the processor and outlive this window.
    removeChildComponent (&nimbraProcessor.inputMeter);
    removeChildComponent (&nimbraProcessor.outputMeter);
}

void NimbraNimbraAudioProcessorEditor3::initInteractiveHelp()
{
    // Raised to the front without taking focus, so it lies above the controls and panels.
    helpComponent->toFront (false);
    helpComponent->setInteractiveHelpEnabled (true);

    // Sliders whose component ID names no parameter are skipped.
    for (auto* s : getAllSliders())
        if (auto* param = nimbraProcessor.getParameterForID (s->getComponentID(), false))
            helpComponent->registerComponent (s, param, true, true, {});

    helpComponent->registerComponent (bypassButton.get(), nimbraProcessor.paramBypass, true, true, {});
    // Controls that are not parameters are registered under fixed help keys.
    helpComponent->registerComponent (presetComboBox.get(), "PRESETS", {}, true, {});
    helpComponent->registerComponent (settingsButton.get(), "SETTINGS", {}, true, {});
    // Help broadcasts reach changeListenerCallback, which ignores them.
    helpComponent->addChangeListener (this);
}

//==============================================================================
juce::Rectangle<int> NimbraNimbraAudioProcessorEditor3::getMainArea() const
{
    // The same split as in resized and paint. Each jmin stops a bar from taking more than the
    // remaining height, so a window shorter than two bars leaves an empty main area.
    auto area = getLocalBounds();
    area.removeFromTop (juce::jmin (area.getHeight(), barHeight));
    area.removeFromBottom (juce::jmin (area.getHeight(), barHeight));
    return area;
}

void NimbraNimbraAudioProcessorEditor3::resized()
{
    // The window has one design size and zooms by its transform. A host that converts a
    // scaled size back into design pixels may round it up by a pixel; that must not
    // change the design size.
    if (designHeight > 0 && (getWidth() != designWidth || getHeight() != designHeight))
    {
        // setSize re-enters resized with the design size, and that call does the layout; returning
        // here avoids laying out the wrong size.
        setSize (designWidth, designHeight);
        return;
    }

    auto area = getLocalBounds();
    const auto topBar = area.removeFromTop (juce::jmin (area.getHeight(), barHeight));
    const auto bottomBar = area.removeFromBottom (juce::jmin (area.getHeight(), barHeight));
    const auto main = area;

    aboutComponent->setBounds (main);
    tutorialComponent->setBounds (main);

    // The help line spans the bottom bar inset by 10 pixels on each side, minus 240 pixels on the
    // right; jmax keeps the width from going negative on narrow windows.
    auto helpArea = bottomBar.reduced (10, 0);
    helpArea.setWidth (juce::jmax (0, helpArea.getWidth() - 240));
    helpLabel->setBounds (helpArea);

    auto centre = main;
    // The meters take strips of stripWidth on each side, inset by 10 pixels; the knobs are placed
    // in the centre between them.
    const auto left = centre.removeFromLeft (juce::jmin (centre.getWidth(), stripWidth));
    const auto right = centre.removeFromRight (juce::jmin (centre.getWidth(), stripWidth));
    nimbraProcessor.inputMeter.setBounds (left.reduced (10));
    nimbraProcessor.outputMeter.setBounds (right.reduced (10));

    // Rescaled copies are cached, and rebuilt only when none exists yet or the centre width
    // differs from the cached one.
    if (backgroundImage.isValid() && (resizedBackground == nullptr || resizedBackground->getWidth() != centre.getWidth()))
    {
        resizedBackground = std::make_unique<juce::Image> (gin::applyResize (backgroundImage, centre.getWidth(), main.getHeight(), 0));
        resizedPedal = std::make_unique<juce::Image> (gin::applyResize (pedalImage, centre.getWidth(), main.getHeight(), 0));
    }

    const auto w = getWidth();
    // Centres a 24-pixel row vertically in the top bar.
    const auto rowY = topBar.getY() + (topBar.getHeight() - 24) / 2;
    // Right-aligned 80-pixel buttons 10 pixels from the edge: Bypass, then Settings and Tutorial
    // to its left, matching the connected edges set in createTopBarButtons.
    bypassButton->setBounds (w - 90, rowY, 80, 24);
    settingsButton->setBounds (w - 170, rowY, 80, 24);
    tutorialButton->setBounds (w - 250, rowY, 80, 24);
    // The preset group is 370 pixels wide and centred: a 300-pixel box, a 10-pixel gap and two
    // 30-pixel arrows. With a width of 1000 it starts at x = 315.
    presetComboBox->setBounds (topBar.getX() + (w - 370) / 2, rowY, 370, 24);
    // Trims the box back to 300 pixels while keeping the centred position.
    presetComboBox->setSize (300, 24);
    previousPresetButton->setBounds (presetComboBox->getX() + 310, rowY, 30, 24);
    nextPresetButton->setBounds (presetComboBox->getX() + 340, rowY, 30, 24);

    // Each entry gives an ID string, a square side in pixels and the box centre as fractions of
    // the centre area.
    const std::pair<juce::Slider*, ControlRow> rows[] = {
        { shimmerPitchSlider.get(), { "SHIMP", 130, 0.5f, 0.4f } },
        { shimmerAmountSlider.get(), { "SHIMAMT", 100, 0.233f, 0.415f } },
        { shimmerDelaySlider.get(), { "SHIMDLY", 100, 0.767f, 0.415f } },
        { decaySlider.get(), { "DECAY", 100, 0.233f, 0.777f } },
        { chaosSlider.get(), { "CHAOS", 100, 0.767f, 0.777f } },
        { toneSlider.get(), { "TONE", 80, 0.377f, 0.777f } },
        { mixSlider.get(), { "MIX", 80, 0.5f, 0.777f } },
        { exciterSlider.get(), { "EXCIT", 80, 0.623f, 0.777f } },
        { inputSlider.get(), { "INPUT", 50, 0.233f, 0.22f } },
        { lowCutSlider.get(), { "LC", 50, 0.377f, 0.22f } },
        { highCutSlider.get(), { "HC", 50, 0.623f, 0.22f } },
        { outputSlider.get(), { "OUTPUT", 50, 0.767f, 0.22f } },
        { feedSlider.get(), { "FEED", 55, 0.233f, 0.585f } },
        { engineSlider.get(), { "ENGINE", 55, 0.767f, 0.585f } },
    };

    for (const auto& [slider, row] : rows)
    {
        if (auto* box = getAudioComponentForComponent (slider))
        {
            const auto side = (float) row.side;
            // Converts the fractions into a top-left corner: for x = 0.5 and side 130 in a centre
            // area that starts at 100 and is 800 wide, x = 100 + 400 - 65 = 435.
            const auto x = (float) centre.getX() + row.x * (float) centre.getWidth() - side / 2.0f;
            const auto y = (float) centre.getY() + row.y * (float) centre.getHeight() - side / 2.0f;
            box->setBounds (juce::roundToInt (x), juce::roundToInt (y), row.side, row.side);
        }
    }

    // The large knobs draw beyond their boxes; the labels stay on top of them. The
    // enlargement starts from the box's control area, not from the knob's current bounds:
    // a box that keeps its size is not laid out again, and the knob would grow each pass.
    for (auto* s : { shimmerDelaySlider.get(), shimmerAmountSlider.get(), shimmerPitchSlider.get(), decaySlider.get(), toneSlider.get(), mixSlider.get(), exciterSlider.get(), chaosSlider.get() })
    {
        if (auto* box = getAudioComponentForComponent (s))
            s->setBounds (box->getControlBounds().expanded (largeKnobOverhang));

        s->toBack();
    }
}

void NimbraNimbraAudioProcessorEditor3::paint (juce::Graphics& g)
{
    auto area = getLocalBounds();
    const auto topBar = area.removeFromTop (juce::jmin (area.getHeight(), barHeight));
    const auto bottomBar = area.removeFromBottom (juce::jmin (area.getHeight(), barHeight));
    const auto main = area;

    // The bars use the look-and-feel background darkened by 0.4 and the main area uses the plain
    // background; the background image then covers the main area when it is valid.
    const auto background = getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    g.setColour (background.darker (0.4f));
    g.fillRect (topBar);
    g.fillRect (bottomBar);
    g.setColour (background);
    g.fillRect (main);

    // The logo sits 10 pixels from the right edge, vertically centred in the bottom bar.
    if (logoImage.isValid())
        g.drawImageAt (logoImage, getWidth() - logoImage.getWidth() - 10, bottomBar.getY() + (bottomBar.getHeight() - logoImage.getHeight()) / 2);

    if (contestLogoImage.isValid())
        g.drawImageWithin (contestLogoImage, topBar.getX() - 463, topBar.getY(), getWidth(), topBar.getHeight(), juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);

    // Uses the cached resized image when resized made one, otherwise the full image scaled into
    // the area.
    if (auto* image = resizedBackground != nullptr ? resizedBackground.get() : &backgroundImage; image->isValid())
        g.drawImage (*image, main.toFloat());

    auto centre = main;
    const auto left = centre.removeFromLeft (juce::jmin (centre.getWidth(), stripWidth));
    const auto right = centre.removeFromRight (juce::jmin (centre.getWidth(), stripWidth));
    // Darkens the meter strips with 15% black.
    g.setColour (juce::Colours::black.withAlpha (0.15f));
    g.fillRect (left);
    g.fillRect (right);

    // Runs only while a shake is active: timerCallback counts shakeCountdown down to -1 and
    // repaints on each tick.
    if (shakeCountdown >= 0)
    {
        // The amplitude falls linearly with the countdown from 2.5 pixels. Halfway through it is
        // 1.25, so each offset is random between -1.25 and 1.25.
        const auto amplitude = 2.5f * (float) shakeCountdown / (float) shakeLength;
        juce::Random rng;
        rng.setSeedRandomly();
        shakeOffsetX = 2.0f * amplitude * rng.nextFloat() - amplitude;
        shakeOffsetY = 2.0f * amplitude * rng.nextFloat() - amplitude;

        // The pedal overlay is drawn at 45% opacity, shifted by the offsets; opacity is then
        // restored for any later drawing.
        if (auto* image = resizedPedal != nullptr ? resizedPedal.get() : &pedalImage; image->isValid())
        {
            g.setOpacity (0.45f);
            g.drawImage (*image, main.toFloat().translated (shakeOffsetX, shakeOffsetY));
            g.setOpacity (1.0f);
        }
    }
}

//==============================================================================
juce::Array<juce::Slider*> NimbraNimbraAudioProcessorEditor3::getVisibleSliders() const
{
    // The fourteen sliders that get label fonts, strips, layout and look-and-feel cleanup.
    return { inputSlider.get(), outputSlider.get(), lowCutSlider.get(), highCutSlider.get(), decaySlider.get(), toneSlider.get(), mixSlider.get(), exciterSlider.get(), chaosSlider.get(), shimmerAmountSlider.get(), shimmerDelaySlider.get(), shimmerPitchSlider.get(), feedSlider.get(), engineSlider.get() };
}

juce::Array<juce::Slider*> NimbraNimbraAudioProcessorEditor3::getAllSliders() const
{
    // Adds the drone frequency slider, which takes part in ID lookup and help registration but not
    // in layout.
    auto all = getVisibleSliders();
    all.add (droneFrequencySlider.get());
    return all;
}

juce::Slider* NimbraNimbraAudioProcessorEditor3::getSlider (const juce::String& parameterID) const
{
    // A linear search by the component ID that createControls copied from the parameter ID; an
    // unknown ID returns nullptr.
    for (auto* s : getAllSliders())
        if (s->getComponentID() == parameterID)
            return s;

    return nullptr;
}

void NimbraNimbraAudioProcessorEditor3::toggleFeed()
{
    const auto* param = nimbraProcessor.paramFeed;
    // Round-trips the slider value through the parameter's text, so the test below uses the value
    // the parameter would read back.
    const auto value = param->getValueForText (param->getText ((float) feedSlider->getValue(), 100));
    // Any non-zero value counts as on, so a click always lands on one of the two ends.
    feedSlider->setValue (value == 0.0f ? 1.0 : 0.0, juce::sendNotificationSync);
}

void NimbraNimbraAudioProcessorEditor3::stepEngine()
{
    const auto* param = nimbraProcessor.paramEngine;
    const auto value = param->getValueForText (param->getText ((float) engineSlider->getValue(), 100));

    // Cycles through four positions: 0 -> 0.3 -> 0.7 -> 1.0 -> 0. A read-back value of 0.3 falls
    // in the second band and moves to 0.7, and anything above 0.75 wraps to 0.
    double next = 0.0;
    if (value <= 0.25f)
        next = 0.3;
    else if (value <= 0.5f)
        next = 0.7;
    else if (value <= 0.75f)
        next = 1.0;

    engineSlider->setValue (next, juce::sendNotificationSync);
}

void NimbraNimbraAudioProcessorEditor3::setSliderValue (const juce::String& parameterID, double value)
{
    // IDs with no matching slider are ignored.
    if (auto* s = getSlider (parameterID))
        s->setValue (value, juce::sendNotificationSync);
}

void NimbraNimbraAudioProcessorEditor3::randomise()
{
    juce::Random rng;
    rng.setSeedRandomly();

    for (auto* id : { "SHIMP", "SHIMAMT", "SHIMDLY", "DECAY", "TONE", "MIX", "EXCIT", "CHAOS" })
        setSliderValue (id, rng.nextDouble());

    setSliderValue ("INPUT", 0.5);
    setSliderValue ("OUTPUT", 0.5);

    // Engine and feed get a random slider value too; a later click on either switch reads it back
    // through the parameter text, as in stepEngine and toggleFeed.
    for (auto* id : { "LC", "HC", "ENGINE", "FEED" })
        setSliderValue (id, rng.nextDouble());
}

void NimbraNimbraAudioProcessorEditor3::setMappedWithGesture (CustomAudioParameterDoubleLog* parameter, double value)
{
    // Wraps the change in a single gesture so a host treats it as one edit, and sends listeners
    // the new normalised value explicitly.
    parameter->beginChangeGesture();
    parameter->setMappedValue (value);
    parameter->sendValueChangedMessageToListeners (parameter->getValue());
    parameter->endChangeGesture();
}

void NimbraNimbraAudioProcessorEditor3::setDronePreset (double frequency, double smoothing)
{
    // Frequency and smoothing go in as two separate gestures, in mapped rather than normalised
    // units.
    setMappedWithGesture (nimbraProcessor.paramDroneFrequency, frequency);
    setMappedWithGesture (nimbraProcessor.paramDroneSmoothing, smoothing);
}

void NimbraNimbraAudioProcessorEditor3::mouseDown (const juce::MouseEvent& event)
{
    // Clicks on the two switches arrive here through the mouse listener added in createControls
    // and are handled before the editor's own hit tests.
    if (event.eventComponent == feedSlider.get())
    {
        toggleFeed();
        return;
    }

    if (event.eventComponent == engineSlider.get())
    {
        stepEngine();
        return;
    }

    // Clicks on any other child are ignored; the remaining ones are tested in this editor's local
    // coordinates.
    if (event.eventComponent != this)
        return;

    const auto x = event.x;
    const auto y = event.y;
    // Both ends of each range are inclusive; the first matching area wins, so earlier branches
    // take precedence where areas overlap.
    auto inside = [&] (int x0, int x1, int y0, int y1)
    { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };

    // The top-left corner of the top bar, up to 75 pixels wide, opens the about panel.
    if (x >= 0 && x <= juce::jmin (getWidth(), 75) - 1 && y >= 0 && y < juce::jmin (getHeight(), barHeight))
    {
        nimbraProcessor.displayMode.store (1);
        updateVisibility();
    }
    else if (inside (350, 639, 305, 379) || inside (555, 584, 155, 184))
    {
        // Sets a flag on the processor and starts the shake that paint draws over the next
        // shakeLength ticks.
        nimbraProcessor.impulseRequested.store (true);
        shakeCountdown = shakeLength;
    }
    else if (inside (180, 204, 335, 364))
    {
        randomise();
    }
    else if (inside (190, 229, 155, 224))
    {
        // Each of these areas writes a fixed drone frequency and smoothing pair.
        setDronePreset (41.2, 100.0);
    }
    else if (inside (340, 404, 225, 284))
    {
        setDronePreset (50.0, 3000.0);
    }
    else if (inside (580, 654, 225, 284))
    {
        setDronePreset (60.0, 1000.0);
    }
    else if (inside (800, 824, 170, 199))
    {
        setDronePreset (73.42, 10000.0);
    }
    else if (inside (840, 919, 300, 389))
    {
        // Picks log-uniform values between each parameter's minimum and maximum. For a range of 20
        // to 2000 and r = 0.5, the result is 10^(1.301 + 2 * 0.5) ≈ 200.
        juce::Random rng;
        rng.setSeedRandomly();

        for (auto* param : { nimbraProcessor.paramDroneFrequency, nimbraProcessor.paramDroneSmoothing })
        {
            const auto lo = param->minimum;
            // jmax keeps hi at least as large as lo, so an inverted range collapses to lo.
            const auto hi = juce::jmax (param->maximum, param->minimum);
            const auto r = rng.nextDouble();
            setMappedWithGesture (param, std::pow (10.0, std::log10 (lo) + (std::log10 (hi) - std::log10 (lo)) * r));
        }
    }
}

//==============================================================================
float NimbraNimbraAudioProcessorEditor3::getEffectiveScale() const
{
    // The zoom choice text is read as a whole percentage: a choice of 150 with a host scale of 2.0
    // gives 1.5 * 2.0 = 3.0.
    const auto choice = nimbraProcessor.paramZoom->choices[nimbraProcessor.paramZoom->index.load()];
    return (float) choice.getIntValue() * 0.01f * hostScaleFactor;
}

void NimbraNimbraAudioProcessorEditor3::setScaleFactor (float newScale)
{
    // The host's scale is stored separately so a zoom change can reapply it; the base class
    // receives the product.
    hostScaleFactor = newScale;
    AudioProcessorEditor::setScaleFactor (getEffectiveScale());
}

void NimbraNimbraAudioProcessorEditor3::showSettingsMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&mainLookAndFeel);

    juce::PopupMenu zoomMenu;
    const auto& zoom = *nimbraProcessor.paramZoom;
    // Zoom items use one ID per choice, counting up from zoomBaseId, with the current index
    // ticked.
    for (int i = 0; i < zoom.choices.size(); ++i)
        zoomMenu.addItem (zoomBaseId + i, zoom.choices[i], true, zoom.index.load() == i);

    juce::PopupMenu resetMenu;
    const auto resetOn = nimbraProcessor.paramReset->value.load();
    // Two items act as a radio pair that shows the reset parameter's current state.
    resetMenu.addItem (noResetId, "No reset", true, ! resetOn);
    resetMenu.addItem (resetAlwaysId, "Reset all the time", true, resetOn);

    menu.addSubMenu ("User interface size", zoomMenu);
    menu.addSubMenu ("Reset delay lines at startup", resetMenu);
    menu.addItem (panicResetId, "Panic reset");
    menu.addSeparator();
    menu.addItem (lockMixId, "Lock mix control", true, nimbraProcessor.paramMix->isLocked());
    menu.addItem (tutorialId, "Tutorial");
    menu.addSeparator();
    menu.addItem (makerSiteId, "Visit the Tervane website");
    menu.addItem (contestSiteId, "Visit the Ardent Developer Challenge 26 website");
    menu.addSeparator();
    menu.addItem (aboutId, "About Nimbra Nimbra...");

    // The menu is asynchronous: the SafePointer becomes null if the editor is deleted before a
    // choice is made, and the callback then does nothing.
    juce::Component::SafePointer<NimbraNimbraAudioProcessorEditor3> safeThis (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (settingsButton.get()),
                        [safeThis] (int result)
                        {
                            if (safeThis != nullptr)
                                safeThis->handleSettingsMenuResult (result);
                        });
}

void NimbraNimbraAudioProcessorEditor3::handleSettingsMenuResult (int itemId)
{
    auto& zoom = *nimbraProcessor.paramZoom;

    // A zoom item's offset from zoomBaseId is the choice index; jmin clamps it to the last choice.
    if (itemId >= zoomBaseId && itemId < zoomBaseId + zoom.choices.size())
    {
        const auto index = juce::jmin (itemId - zoomBaseId, zoom.numChoices - 1);
        // Sets the parameter as one gesture the host can see, then reapplies the stored host scale
        // so getEffectiveScale reads the new choice, then lays out again.
        zoom.beginChangeGesture();
        zoom.setValueNotifyingHost (zoom.indexToNormalised (index));
        zoom.endChangeGesture();
        setScaleFactor (hostScaleFactor);
        resized();
        return;
    }

    switch (itemId)
    {
        case noResetId:
        case resetAlwaysId:
        {
            auto& reset = *nimbraProcessor.paramReset;
            const auto wanted = itemId == resetAlwaysId;
            reset.beginChangeGesture();
            // The gesture is always opened and closed, but the host is notified only when the
            // value actually changes.
            if (reset.value.load() != wanted)
                reset.setValueNotifyingHost (wanted ? 1.0f : 0.0f);
            reset.endChangeGesture();
            break;
        }
        case panicResetId:
            // Only raises a flag on the processor.
            nimbraProcessor.panicResetRequested.store (true);
            break;
        case lockMixId:
            // Flips the lock and repaints the editor.
            nimbraProcessor.paramMix->setLocked (! nimbraProcessor.paramMix->isLocked());
            repaint();
            break;
        case tutorialId:
            // Has the same effect as the Tutorial button.
            nimbraProcessor.displayMode.store (2);
            updateVisibility();
            break;
        case makerSiteId:
            juce::URL (NIMBRA_MAKER_WEBSITE).launchInDefaultBrowser();
            break;
        case contestSiteId:
            juce::URL (NIMBRA_CONTEST_WEBSITE).launchInDefaultBrowser();
            break;
        case aboutId:
            nimbraProcessor.displayMode.store (1);
            updateVisibility();
            break;
        // Covers a dismissed menu, which reports 0, and any ID not listed.
        default:
            break;
    }
}

void NimbraNimbraAudioProcessorEditor3::buttonClicked (juce::Button* button)
{
    // The base class gets every click first; the branches below handle only this editor's own
    // buttons.
    SuperAudioProcessorEditor::buttonClicked (button);

    if (button == settingsButton.get())
    {
        showSettingsMenu();
    }
    else if (button == tutorialButton.get())
    {
        nimbraProcessor.displayMode.store (2);
        updateVisibility();
    }
    else if (button == previousPresetButton.get())
    {
        selectPreviousPreset (false);
    }
    else if (button == nextPresetButton.get())
    {
        selectNextPreset (false);
    }
}

void NimbraNimbraAudioProcessorEditor3::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == tutorialComponent.get() || source == aboutComponent.get())
    {
        // A broadcast from either overlay resets displayMode to 0, which hides both.
        nimbraProcessor.displayMode.store (0);
        updateVisibility();
        return;
    }

    if (source == helpComponent.get())
        return;

    // State and preset loads, and typed values: the preset selector, its star and the
    // controls follow them.
    SuperAudioProcessorEditor::changeListenerCallback (source);
}

void NimbraNimbraAudioProcessorEditor3::timerCallback()
{
    SuperAudioProcessorEditor::timerCallback();

    // Copies the help text on every tick, so the bottom line follows whatever the help component
    // currently holds.
    helpLabel->setText (helpComponent->currentHelpText);

    // Counts the shake down to -1, repainting each tick so paint redraws the jitter and finally
    // stops drawing the overlay.
    if (shakeCountdown >= 0)
    {
        --shakeCountdown;
        repaint();
    }
}

void NimbraNimbraAudioProcessorEditor3::updateVisibility()
{
    const auto mode = nimbraProcessor.displayMode.load();
    // Any value other than 1 or 2, including 0, hides both overlays.
    aboutComponent->setVisible (mode == 1);
    tutorialComponent->setVisible (mode == 2);
}

void NimbraNimbraAudioProcessorEditor3::controllerButtonPressed (int, int)
{
    // Any controller and any button step the engine switch.
    stepEngine();
}

void NimbraNimbraAudioProcessorEditor3::controllerAxisMoved (int, int axis, float value)
{
    // Maps the axis range -1..1 to 0..1: -1 gives 0, 0 gives 0.5 and 1 gives 1.
    const auto n = (value + 1.0f) * 0.5f;

    // Axis 0 drives chaos directly. Axis 1 drives the drone frequency inverted, and every other
    // axis drives decay inverted, so an axis value of 1 sets either of them to 0.
    if (axis == 0)
        chaosSlider->setValue (n, juce::sendNotificationSync);
    else if (axis == 1)
        droneFrequencySlider->setValue (1.0f - n, juce::sendNotificationSync);
    else
        decaySlider->setValue (1.0f - n, juce::sendNotificationSync);
}
