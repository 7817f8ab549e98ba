#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ovtest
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

    /** The temporary folder that holds the config folder and the home. */
    const juce::File& folder() const noexcept { return root; }

    juce::File settingsFile() const
    {
        return configHome.getChildFile ("TOVRIK").getChildFile ("Orvane.settings");
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
    juce::File root, configHome;

    JUCE_DECLARE_NON_COPYABLE (ScopedSettingsHome)
};
} // namespace ovtest
