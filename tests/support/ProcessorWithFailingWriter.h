#pragma once

#include <juce_core/juce_core.h>

namespace tervane::test
{

/** A processor whose preset writes can be made to fail, as on a full disk: a failure that
    holds for root too, which writes read-only files.
*/
template <typename ProcessorType>
class ProcessorWithFailingWriter : public ProcessorType
{
public:
    bool failWrites = false;

protected:
    juce::Result writePresetText (const juce::File& file, const juce::String& text) override
    {
        if (failWrites)
            return juce::Result::fail ("No space left on device");

        return ProcessorType::writePresetText (file, text);
    }
};

} // namespace tervane::test
