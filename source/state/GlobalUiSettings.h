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

    /** Copies every key the file holds, under its exact name, onto the tree's root, each
        value as checkedValue() gives it. */
    void importInto (juce::ValueTree& stateRoot) const;

    /** Puts the keys' values on a tree's root (a restored project's) as checkedValue() gives
        them, as importInto() does for the file's. */
    void checkPropertiesOf (juce::ValueTree& stateRoot) const;

    /** A key's value as the editor reads it: uiScale as scaleFrom() gives it, a collapsed
        flag as collapsedFrom() gives it, as the int 0 or 1. */
    static juce::var checkedValue (const Key& key, const juce::var& stored);

    /** The scale a stored uiScale stands for: read as the framework reads numbers (text that
        is no number reads as 0, and so does a NaN), 1.0 when there is none, and limited to
        [kMinScale, kMaxScale], so that +inf gives kMaxScale and -inf kMinScale. */
    static double scaleFrom (const juce::var& stored);

    /** A stored collapsed flag as the framework converts a value to bool: a number is true
        when it is not 0, text when it reads as a non-zero integer or is "true" or "yes";
        false when there is none. */
    static bool collapsedFrom (const juce::var& stored);

    static constexpr double kMinScale = 0.5;
    static constexpr double kMaxScale = 2.0;

    /** The keys of the editor's scale and of the DISPLAY, STAGES and MASTER collapsed flags,
        on the state tree's root and in the file. */
    static constexpr const char* kScaleKey = "uiScale";
    static constexpr const char* kCollapsedKeys[3] = { "displayCollapsed", "stagesCollapsed", "masterCollapsed" };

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
