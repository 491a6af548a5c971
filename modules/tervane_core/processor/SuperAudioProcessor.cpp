/*
 * Base processor that stores its custom parameters in XML for host chunks, preset files and a
 * separate settings file. Host parameters use the root tag; settingsParameters use the settings
 * tag. Choice parameters are saved as integer indices and read back through indexToNormalised; all
 * other parameters are saved as their getValue. A preset-modified flag is raised by each
 * parameter's standard callback. After a preset load, a 250 ms one-shot timer keeps late callbacks
 * from raising it. The current preset file is guarded by presetFileLock, since host state, preset
 * loads and saves all touch it.
 */
namespace juce::kavo
{

SuperAudioProcessor::SuperAudioProcessor (const BusesProperties& buses, const String& pluginNameToUse, const String& makerNameToUse) :
    AudioProcessor (buses),
    pluginName (pluginNameToUse),
    makerName (makerNameToUse)
{
}

SuperAudioProcessor::~SuperAudioProcessor()
{
    // The timer callback writes into this object's flags, so it is stopped before the members go
    // away.
    presetTimer.stopTimer();
}

//==============================================================================
String SuperAudioProcessor::getRootTag() const
{
    // Spaces and angle brackets cannot appear in an XML tag name: "My Plug" gives "MyPlug".
    return pluginName.removeCharacters (" <>");
}

File SuperAudioProcessor::getSettingsFolder() const
{
    // For example ~/.config/<maker>/<plugin>.
    return File ("~/.config").getChildFile (makerName).getChildFile (pluginName);
}

// The user/factory flag is ignored here, so both kinds resolve to the same folder.
File SuperAudioProcessor::getPresetsFolder (bool) const
{
    // Factory and user presets share one folder.
    return getSettingsFolder().getChildFile ("Presets");
}

File SuperAudioProcessor::getCurrentPresetFile() const
{
    // The File is copied out under the lock, so callers never hold it while using the path.
    const ScopedLock sl (presetFileLock);
    return currentPresetFile;
}

void SuperAudioProcessor::setCurrentPresetFile (const File& file)
{
    const ScopedLock sl (presetFileLock);
    currentPresetFile = file;
}

const String SuperAudioProcessor::getProgramName (int)
{
    const auto file = getCurrentPresetFile();

    // A preset file that has since been deleted or renamed falls back to the default preset text.
    if (file.existsAsFile())
        return file.getFileNameWithoutExtension();

    return getDefaultPresetString();
}

// Host parameters are searched first, so an ID used in both lists finds the host one. hostOnly
// skips settingsParameters.
CustomAudioParameterGeneral* SuperAudioProcessor::getParameterForID (const String& identifier, bool hostOnly) const
{
    for (auto* p : getParameters())
        if (auto* param = dynamic_cast<CustomAudioParameterGeneral*> (p))
            if (param->getParameterID() == identifier)
                return param;

    if (! hostOnly)
        for (auto* param : settingsParameters)
            if (param->getParameterID() == identifier)
                return param;

    return nullptr;
}

std::function<void()> SuperAudioProcessor::getStandardCallback()
{
    return [this]
    {
        processingUpdateRequested.store (true);

        // Value echoes during the 250 ms after a preset load do not mark the preset modified.
        if (! presetTimerRunning.load())
            presetModified.store (true);
    };
}

void SuperAudioProcessor::PresetTimer::timerCallback()
{
    // One-shot: it stops itself and clears both flags.
    stopTimer();
    owner.presetTimerRunning.store (false);
    owner.presetModified.store (false);
}

void SuperAudioProcessor::startPresetTimer()
{
    presetTimerRunning.store (true);
    presetTimer.startTimer (250);
}

void SuperAudioProcessor::notifyStateLoaded()
{
    sendChangeMessage();
    // Hosts are told that latency, parameter info and the program name may all have changed.
    updateHostDisplay (ChangeDetails().withLatencyChanged (true).withParameterInfoChanged (true).withProgramChanged (true));
}

//==============================================================================
float SuperAudioProcessor::readNormalisedAttribute (const XmlElement& xml, CustomAudioParameterGeneral& parameter)
{
    const auto& id = parameter.getParameterID();

    // A missing attribute yields getRealDefaultValue, not the initial value.
    if (! xml.hasAttribute (id))
        return parameter.getRealDefaultValue();

    // Files and chunks come from outside: their numbers are read without JUCE's integer
    // overflows, and a "nan" or "inf" counts as missing.
    const auto text = xml.getStringAttribute (id);

    if (auto* choice = dynamic_cast<CustomAudioParameterChoice*> (&parameter))
        return choice->indexToNormalised (UntrustedText::readInt (text));

    const auto value = UntrustedText::readDouble (text);

    // For example "nan" falls back to the default instead of reaching setValueNotifyingHost.
    if (! std::isfinite (value))
        return parameter.getRealDefaultValue();

    return (float) value;
}

bool SuperAudioProcessor::loadParametersFromXML (XmlElement* xml, bool respectLocks)
{
    if (xml == nullptr || ! xml->hasTagName (getRootTag()))
        return false;

    for (auto* p : getParameters())
    {
        auto* param = dynamic_cast<CustomAudioParameterGeneral*> (p);

        // With respectLocks, locked parameters keep their current value, and parameters of other
        // classes are skipped either way.
        if (param == nullptr || (respectLocks && param->isLocked()))
            continue;

        param->setValueNotifyingHost (readNormalisedAttribute (*xml, *param));
    }

    return true;
}

std::unique_ptr<XmlElement> SuperAudioProcessor::saveParametersInXML (bool forPreset)
{
    auto xml = std::make_unique<XmlElement> (getRootTag());
    auto* bypass = getBypassParameter();

    for (auto* p : getParameters())
    {
        auto* param = dynamic_cast<CustomAudioParameterGeneral*> (p);

        if (param == nullptr)
            continue;

        const auto& id = param->getParameterID();

        // Presets always store bypass as 0, so loading one never leaves the plug-in bypassed.
        if (forPreset && p == bypass)
            xml->setAttribute (id, 0.0);
        else if (auto* choice = dynamic_cast<CustomAudioParameterChoice*> (param))
            xml->setAttribute (id, choice->index.load());
        else
            xml->setAttribute (id, (double) param->getValue());
    }

    return xml;
}

// The unnamed flags are ignored; only respectLocks matters.
bool SuperAudioProcessor::loadSettingsParametersFromXML (XmlElement* xml, bool, bool respectLocks)
{
    if (xml == nullptr || ! xml->hasTagName (getSettingsRootTag()))
        return false;

    for (auto* param : settingsParameters)
        if (! (respectLocks && param->isLocked()))
            param->setValueNotifyingHost (readNormalisedAttribute (*xml, *param));

    return true;
}

std::unique_ptr<XmlElement> SuperAudioProcessor::saveSettingsParametersInXML (bool, bool)
{
    auto xml = std::make_unique<XmlElement> (getSettingsRootTag());

    for (auto* param : settingsParameters)
    {
        if (auto* choice = dynamic_cast<CustomAudioParameterChoice*> (param))
            xml->setAttribute (param->getParameterID(), choice->index.load());
        else
            xml->setAttribute (param->getParameterID(), (double) param->getValue());
    }

    return xml;
}

//==============================================================================
void SuperAudioProcessor::getStateInformation (MemoryBlock& destData)
{
    auto xml = saveParametersInXML (false);
    const auto file = getCurrentPresetFile();

    // The preset reference and star are added only while the file still exists.
    if (file.existsAsFile())
    {
        // The first presets folder that contains the file wins, and its relative path is stored.
        for (auto user : { true, false })
        {
            const auto folder = getPresetsFolder (user);

            if (file.isAChildOf (folder))
            {
                xml->setAttribute ("FILEPRESET", file.getRelativePathFrom (folder));
                xml->setAttribute ("PRESETUSER", user ? 1 : 0);
                break;
            }
        }

        xml->setAttribute ("PRESETSTAR", presetModified.load() ? 1.0 : 0.0);
    }

    copyXmlToBinary (*xml, destData);
}

void SuperAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Empty or absent chunks leave the state untouched.
    if (data == nullptr || sizeInBytes <= 0)
        return;

    auto xml = UntrustedText::parseBinaryXml (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (getRootTag()))
        return;

    // A host restore overrides locks, since the project must sound as it was saved.
    loadParametersFromXML (xml.get(), false);

    const auto user = UntrustedText::readInt (xml->getStringAttribute ("PRESETUSER")) == 1;
    const auto relativePath = xml->getStringAttribute ("FILEPRESET");

    // Project files travel between people: the preset named in them must lie inside the
    // presets folder, or a later "Save preset" would overwrite an arbitrary file.
    const auto file = ConfinedPath::resolve (getPresetsFolder (user), relativePath);
    // The reference is kept only for an existing file with the preset extension; otherwise the
    // previous current preset stays.
    const auto found = file != File() && file.existsAsFile() && file.hasFileExtension (getPresetFileExtension());

    if (found)
        setCurrentPresetFile (file);

    processingUpdateRequested.store (true);
    notifyStateLoaded();

    const auto star = UntrustedText::readDouble (xml->getStringAttribute ("PRESETSTAR"));
    // The star comes back only with a found preset, and only for exactly 1.
    presetModified.store (found && star == 1.0);
}

//==============================================================================
void SuperAudioProcessor::loadPresetFile (File file)
{
    if (! file.existsAsFile())
        return;

    auto xml = UntrustedText::parseXmlFile (file);

    if (xml == nullptr || ! xml->hasTagName (getRootTag()))
        return;

    // Preset loads respect locks, unlike host restores.
    loadParametersFromXML (xml.get(), true);

    setCurrentPresetFile (file);
    processingUpdateRequested.store (true);
    notifyStateLoaded();

    // The parameter callbacks fired above have already set the modified flag, so it is cleared
    // here. The timer then suppresses echoes that arrive later.
    startPresetTimer();
    presetModified.store (false);
}

Result SuperAudioProcessor::savePresetFile (File file)
{
    if (file.isDirectory())
        return Result::fail ("a folder of that name is in the way");

    if (! file.hasFileExtension (getPresetFileExtension()))
        return Result::fail ("the file name does not end in " + getPresetFileExtension());

    // Cleared before the values are read, so that a change arriving during the write
    // marks the preset modified again; a failed write restores the marker.
    const auto wasModified = presetModified.exchange (false);
    auto xml = saveParametersInXML (true);
    const auto result = writePresetText (file, xml->toString());

    if (result.failed())
    {
        if (wasModified)
            presetModified.store (true);

        return result;
    }

    // Saving outside the presets folder clears the current preset, so getStateInformation never
    // points at a file it could not restore.
    setCurrentPresetFile (ConfinedPath::isInside (getPresetsFolder (true), file) ? file : File());
    updateHostDisplay (ChangeDetails().withLatencyChanged (true).withParameterInfoChanged (true).withProgramChanged (true));
    return Result::ok();
}

Result SuperAudioProcessor::writePresetText (const File& file, const String& text)
{
    return SafeFileWriter::replaceWithText (file, text);
}

void SuperAudioProcessor::loadDefaultPreset()
{
    // Every custom parameter goes back to its initial value, not to its default, and locks are
    // ignored.
    for (auto* p : getParameters())
        if (auto* param = dynamic_cast<CustomAudioParameterGeneral*> (p))
            param->setValueNotifyingHost (param->getInitValue());

    setCurrentPresetFile ({});
    processingUpdateRequested.store (true);
    notifyStateLoaded();
    presetModified.store (false);
}

//==============================================================================
void SuperAudioProcessor::loadSettings (File file)
{
    if (! file.existsAsFile())
        return;

    auto xml = UntrustedText::parseXmlFile (file);

    // respectLocks is false, and listeners are notified only when the root tag matched.
    if (loadSettingsParametersFromXML (xml.get(), true, false))
        notifyStateLoaded();
}

void SuperAudioProcessor::saveSettings (File file)
{
    // A missing parent folder makes this return without writing.
    if (! file.getParentDirectory().isDirectory())
        return;

    auto xml = saveSettingsParametersInXML (false, false);
    SafeFileWriter::replaceWithText (file, xml->toString());
}

} // namespace juce::kavo
