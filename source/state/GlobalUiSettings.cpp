#include "GlobalUiSettings.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace
{
/** Whether a settings file can be read without harm: absent, or a regular file (after links)
    no larger than the cap. A named pipe, a device or a folder would block or fail the read, a
    huge file take minutes to parse; such a file is neither read nor written over. */
bool isSafeToOpen (const juce::File& file)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path path (file.getFullPathName().toStdString());
    const auto status = fs::status (path, error);

    if (status.type() == fs::file_type::not_found)
        return true;

    if (error || status.type() != fs::file_type::regular)
        return false;

    const auto size = fs::file_size (path, error);
    return ! error && size <= (std::uintmax_t) GlobalUiSettings::kMaxFileBytes;
}
} // namespace

GlobalUiSettings::GlobalUiSettings()
{
    keys.add ({ kScaleKey, 0 });

    for (const auto* key : kCollapsedKeys)
        keys.add ({ key, 1 });

    const auto file = settingsFile();

    if (isSafeToOpen (file))
    {
        props = std::make_unique<juce::PropertiesFile> (file, fileOptions());
    }
    else
    {
        // Settings changes of this session are kept in memory only.
        auto options = fileOptions();
        options.doNotSave = true;
        props = std::make_unique<juce::PropertiesFile> (juce::File(), options);
    }
}

GlobalUiSettings::~GlobalUiSettings()
{
    props.reset(); // saves any pending change
}

juce::PropertiesFile::Options GlobalUiSettings::fileOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Orvane";
    options.filenameSuffix = "settings";
    options.folderName = "TOVRIK";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 1000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

juce::File GlobalUiSettings::settingsFile()
{
   #if JUCE_LINUX || JUCE_BSD
    juce::File configHome ("~/.config");

    if (const char* xdg = std::getenv ("XDG_CONFIG_HOME"))
        if (juce::File::isAbsolutePath (juce::String::fromUTF8 (xdg)))
            configHome = juce::File (juce::String::fromUTF8 (xdg));

    auto options = fileOptions();
    return configHome.getChildFile (options.folderName)
                     .getChildFile (options.applicationName + "." + options.filenameSuffix);
   #else
    return fileOptions().getDefaultFile();
   #endif
}

void GlobalUiSettings::importInto (juce::ValueTree& stateRoot) const
{
    if (props == nullptr)
        return;

    const auto& stored = props->getAllProperties();

    for (const auto& key : keys)
    {
        if (! stored.getAllKeys().contains (key.name, false))
            continue;

        stateRoot.setProperty (key.name, checkedValue (key, props->getValue (key.name)), nullptr);
    }
}

void GlobalUiSettings::checkPropertiesOf (juce::ValueTree& stateRoot) const
{
    for (const auto& key : keys)
    {
        if (! stateRoot.hasProperty (key.name))
            continue;

        const auto value = checkedValue (key, stateRoot.getProperty (key.name));

        if (! value.equalsWithSameType (stateRoot.getProperty (key.name)))
            stateRoot.setProperty (key.name, value, nullptr);
    }
}

juce::var GlobalUiSettings::checkedValue (const Key& key, const juce::var& stored)
{
    if (key.type == 0)
        return scaleFrom (stored);

    return collapsedFrom (stored) ? 1 : 0;
}

double GlobalUiSettings::scaleFrom (const juce::var& stored)
{
    if (stored.isVoid())
        return 1.0;

    const double value = stored; // text reads as String::getDoubleValue reads it
    return juce::jlimit (kMinScale, kMaxScale, std::isnan (value) ? 0.0 : value);
}

bool GlobalUiSettings::collapsedFrom (const juce::var& stored)
{
    return (bool) stored;
}
