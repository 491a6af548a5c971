#pragma once

namespace juce::kavo
{

/** The maker's processor base: host state, preset files and the settings file share one
    XML serialisation of the parameters. It tracks the current preset and whether the
    parameters still match it, and gives most parameters their change callback.
*/
class SuperAudioProcessor : public AudioProcessor,
                            public ChangeBroadcaster
{
public:
    SuperAudioProcessor (const BusesProperties& buses, const String& pluginName, const String& makerName);
    ~SuperAudioProcessor() override;

    //==============================================================================
    virtual void loadDefaultPreset();
    virtual void loadPresetFile (File file);

    /** Writes the preset; the file becomes the current preset and the modified marker is
        cleared only when the write succeeds. A failure says why, for the editor to show.
    */
    virtual Result savePresetFile (File file);
    virtual String getDefaultPresetString() const { return "default preset"; }
    virtual File getSettingsFolder() const;
    virtual File getPresetsFolder (bool user) const;
    virtual String getPresetFileExtension() const { return ".pst"; }
    virtual void loadSettings (File file);
    virtual void saveSettings (File file);
    virtual void updateProcessing() {}
    virtual bool loadParametersFromXML (XmlElement* xml, bool respectLocks);
    virtual std::unique_ptr<XmlElement> saveParametersInXML (bool forPreset);
    virtual bool loadSettingsParametersFromXML (XmlElement* xml, bool notifyListeners, bool respectLocks);
    virtual std::unique_ptr<XmlElement> saveSettingsParametersInXML (bool forPreset, bool unused);

    //==============================================================================
    const String getName() const override { return pluginName; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    void changeProgramName (int, const String&) override {}
    const String getProgramName (int index) override;
    void getStateInformation (MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    /** First host parameter of the library's classes with this identifier, then (unless
        hostOnly) the first settings parameter; null when none matches.
    */
    CustomAudioParameterGeneral* getParameterForID (const String& identifier, bool hostOnly = false) const;

    /** Raises processingUpdateRequested and, outside the preset timer's window, presetModified. */
    std::function<void()> getStandardCallback();

    File getCurrentPresetFile() const;
    bool isPresetTimerRunning() const noexcept { return presetTimerRunning.load(); }

    /** Root tag of state and presets: the plug-in name without spaces and angle brackets. */
    String getRootTag() const;
    String getSettingsRootTag() const { return getRootTag() + "_SETTINGS"; }

    std::atomic<bool> presetModified { false };
    std::atomic<bool> processingUpdateRequested { false };
    bool prepared = false;

    OwnedArray<CustomAudioParameterGeneral> settingsParameters;

protected:
    /** The one place preset text reaches the disk. */
    virtual Result writePresetText (const File& file, const String& text);

    void setCurrentPresetFile (const File& file);
    void notifyStateLoaded();
    void startPresetTimer();

    CriticalSection presetFileLock;

private:
    struct PresetTimer : public Timer
    {
        explicit PresetTimer (SuperAudioProcessor& p) :
            owner (p) {}
        void timerCallback() override;
        SuperAudioProcessor& owner;
    };

    static float readNormalisedAttribute (const XmlElement& xml, CustomAudioParameterGeneral& parameter);

    const String pluginName;
    const String makerName;
    File currentPresetFile;
    std::atomic<bool> presetTimerRunning { false };
    PresetTimer presetTimer { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SuperAudioProcessor)
};

} // namespace juce::kavo
