#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

/** The per-user settings file that remembers the editor's scale and collapsed sections
    across instances. */
class GlobalUiSettings
{
public:
    struct Key
    {
        juce::String name;
        int type = 0; // 0 = double, any other value = int
    };

    GlobalUiSettings();
    ~GlobalUiSettings();

    /** Copies every key the file holds, under its exact name, onto the tree's root. */
    void importInto (juce::ValueTree& stateRoot) const;

    /** The options the settings file is opened with. */
    static juce::PropertiesFile::Options fileOptions();

    /** Where the file lives: on Linux, TOVRIK/Orvane.settings under the XDG config folder. */
    static juce::File settingsFile();

    juce::Array<Key> keys;
    std::unique_ptr<juce::PropertiesFile> props;

    JUCE_DECLARE_NON_COPYABLE (GlobalUiSettings)
};
