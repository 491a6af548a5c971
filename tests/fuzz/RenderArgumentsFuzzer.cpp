// nimbra-render's arguments: scripts build them from user input. The parser, the preset it
// names and the --set texts are fuzzed; nothing is rendered.

#include "FuzzSupport.h"
#include "FuzzedProcessor.h"

#include "RenderOptions.h"
#include "Renderer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace tervane::fuzz;

// The arguments, one per line, up to the first zero byte; after it, the content of the
// file fuzzed.pst in the working folder, for a --preset to name.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto* end = data + size;
    const auto* separator = std::find (data, end, (uint8_t) 0);
    const auto presetStart = separator == end ? end : separator + 1;
    writeScratchFile ("fuzzed.pst", presetStart, (size_t) (end - presetStart));

    // Each line is one argument, as the command line hands it over: bytes.
    std::vector<std::string> lines (1);

    for (const auto* p = data; p < separator; ++p)
    {
        if (*p == '\n')
            lines.emplace_back();
        else
            lines.back().push_back ((char) *p);
    }

    std::vector<const char*> argv;

    for (const auto& line : lines)
        argv.push_back (line.c_str());

    // Relative file names in the arguments resolve in the scratch home.
    const ScopedScratchWorkingFolder workingFolder;
    RenderOptions options;

    if (options.parse ((int) argv.size(), argv.data()).isNotEmpty() || options.showHelp)
        return 0;

    auto& processor = fuzzedProcessor();
    processor.loadDefaultPreset();
    const auto result = Renderer::applyParameterOptions (processor, options);
    pumpMessages();

    if (result.wasOk())
        for (auto* parameter : processor.getParameters())
            if (const auto value = parameter->getValue(); ! std::isfinite (value) || value < 0.0f || value > 1.0f)
                fail ("an accepted argument set a parameter outside its range");

    return 0;
}
