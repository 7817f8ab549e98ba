#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <optional>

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

    /** Copies every key the file holds, under its exact name, onto the tree's root, each
        value checked as checkedValue() does; one that fails the check is left out. */
    void importInto (juce::ValueTree& stateRoot) const;

    /** Checks the keys' values on a tree's root (a restored project's), as importInto() does
        for the file's: each is put in range, and one that fails is removed. */
    void checkPropertiesOf (juce::ValueTree& stateRoot) const;

    /** A key's value read as the framework reads numbers and put in range like a parameter:
        uiScale into [kMinScale, kMaxScale], a collapsed flag to 0 or 1. A value that is not a
        finite number gives nothing (the key then keeps its default). */
    static std::optional<juce::var> checkedValue (const Key& key, const juce::var& stored);

    static constexpr double kMinScale = 0.5;
    static constexpr double kMaxScale = 2.0;

    /** A settings file larger than this is not read (and never written over). */
    static constexpr juce::int64 kMaxFileBytes = 1 << 20;

    /** The options the settings file is opened with. */
    static juce::PropertiesFile::Options fileOptions();

    /** Where the file lives: on Linux, TOVRIK/Orvane.settings under the XDG config folder. */
    static juce::File settingsFile();

    juce::Array<Key> keys;
    std::unique_ptr<juce::PropertiesFile> props;

    JUCE_DECLARE_NON_COPYABLE (GlobalUiSettings)
};
