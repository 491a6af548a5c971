// nimbra-artwork <output folder>
// Draws every image of the plug-in. The committed images in resources/images come from
// this program; run it on that folder after changing a drawing.
// nimbra-artwork --icon <size> <file.png>
// Draws the application's desktop icon (the build makes the 256 by 256 one).

#include "KnobArtwork.h"
#include "LogoArtwork.h"
#include "PedalArtwork.h"
#include "ArtworkStyle.h"

#include <iostream>

static int writeIcon (const char* sizeText, const char* path)
{
    const auto size = juce::String (sizeText).getIntValue();
    constexpr int largestIcon = 1024;

    if (size < 16 || size > largestIcon)
    {
        std::cerr << "the icon size must lie between 16 and " << largestIcon << "\n";
        return 2;
    }

    const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (path)));
    return file.getParentDirectory().createDirectory() && ArtworkStyle::writePng (LogoArtwork::createAppIcon (size), file) ? 0 : 1;
}

int main (int argc, char** argv)
{
    if (argc == 4 && juce::String (argv[1]) == "--icon")
        return writeIcon (argv[2], argv[3]);

    if (argc != 2)
    {
        std::cerr << "usage: nimbra-artwork <output folder>\n"
                     "       nimbra-artwork --icon <size> <file.png>\n";
        return 2;
    }

    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1])));

    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    using Style = KnobArtwork::Style;
    bool ok = true;

    auto write = [&] (const juce::Image& image, const char* name)
    {
        const auto file = folder.getChildFile (name);
        const auto written = ArtworkStyle::writePng (image, file);
        std::cout << name << ": " << image.getWidth() << " x " << image.getHeight() << ", "
                  << (written ? juce::String (file.getSize()) + " bytes" : juce::String ("FAILED")) << "\n";
        ok = ok && written;
    };

    const auto pedal = PedalArtwork::createPedal();
    write (PedalArtwork::createBackground (pedal), "Background.png");
    write (pedal, "BackgroundPedal.png");

    write (KnobArtwork::createKnobStrip (128, 128, Style::large), "Knob-128x128-128.png");
    write (KnobArtwork::createKnobStrip (160, 128, Style::large), "Knob-160x160-128.png");
    write (KnobArtwork::createKnobStrip (256, 128, Style::large), "Knob-256x256-128.png");
    write (KnobArtwork::createKnobStrip (64, 128, Style::small), "SmallKnob3-64x64-128.png");
    write (KnobArtwork::createColourSelectorStrip (64), "switchs_colour_metal-64.png");
    write (KnobArtwork::createToggleStrip (64), "switchs_metal-64.png");

    write (LogoArtwork::createMakerLogo (229, 32), "Logo.png");
    write (LogoArtwork::createContestLogo (120, 40, true), "LogoArdentDC26-2.png");
    write (LogoArtwork::createContestLogo (74, 40, false), "LogoArdentDC26.png");
    write (LogoArtwork::createProductLogo (520, 120), "LogoNimbraNimbra.png");
    write (LogoArtwork::createProductLogo (300, 70), "LogoNimbraNimbra2.png");
    write (LogoArtwork::createNoAIBadge (50), "NoAI.png");

    return ok ? 0 : 1;
}
