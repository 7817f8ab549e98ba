#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    // The loaded plug-in opens its settings file under XDG_CONFIG_HOME: keep it away from the
    // user's own folder even when the binary is run by hand.
    const auto configHome = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("orvane-host-test-" + juce::Uuid().toString());
    configHome.createDirectory();
    setenv ("XDG_CONFIG_HOME", configHome.getFullPathName().toRawUTF8(), 1);

    // Under ctest a fixture provides a virtual display for the editor windows (display.sh); the
    // plug-in opens its display as it loads, so this comes before anything else.
    const auto display = juce::File (ORVANE_HOST_DISPLAY_FILE).loadFileAsString().trim();

    if (display.isNotEmpty())
        setenv ("DISPLAY", display.toRawUTF8(), 1);

    int result = 0;

    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }

    configHome.deleteRecursively();
    return result;
}
