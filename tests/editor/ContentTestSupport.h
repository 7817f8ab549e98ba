#pragma once

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace editortest
{
/** A fresh, empty XDG config folder (and home) for as long as it lives, so that the settings
    file a test writes is never read by the next one and the real home is never touched.
    Build it before the processor, which opens the settings file at construction. */
class ScopedSettingsHome
{
public:
    ScopedSettingsHome()
    {
        for (auto* name : { "XDG_CONFIG_HOME", "HOME" })
        {
            const char* old = std::getenv (name);
            saved.push_back ({ name, old != nullptr ? std::optional<std::string> (old) : std::nullopt });
        }

        root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getChildFile ("orvane-editor-test-" + juce::Uuid().toString());
        root.getChildFile ("home").createDirectory();
        configHome = root.getChildFile ("config");
        setenv ("XDG_CONFIG_HOME", configHome.getFullPathName().toRawUTF8(), 1);
        setenv ("HOME", root.getChildFile ("home").getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedSettingsHome()
    {
        for (const auto& [name, value] : saved)
        {
            if (value.has_value())
                setenv (name, value->c_str(), 1);
            else
                unsetenv (name);
        }

        root.deleteRecursively();
    }

    juce::File settingsFile() const
    {
        return configHome.getChildFile ("TOVRIK").getChildFile ("Orvane.settings");
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
    juce::File root, configHome;

    JUCE_DECLARE_NON_COPYABLE (ScopedSettingsHome)
};

/** A press of the given button on the component at (x, y) in its own coordinates. */
inline juce::MouseEvent pressAt (juce::Component& component, int x, int y, int numberOfClicks = 1,
                                 juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
{
    const juce::Point<float> position ((float) x, (float) y);
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, buttons,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &component, &component, now, position, now, numberOfClicks, false);
}

/** Where rendered pictures go for a person to look at (the build folder). */
inline juce::File pictureFile (const juce::String& name)
{
    const juce::File folder (ORVANE_TEST_OUTPUT_DIR);
    folder.createDirectory();
    return folder.getChildFile (name);
}

inline bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace editortest
