#include "GlobalUiSettings.h"

#include <cstdlib>

GlobalUiSettings::GlobalUiSettings()
{
    keys.add ({ "uiScale", 0 });
    keys.add ({ "displayCollapsed", 1 });
    keys.add ({ "stagesCollapsed", 1 });
    keys.add ({ "masterCollapsed", 1 });

    props = std::make_unique<juce::PropertiesFile> (settingsFile(), fileOptions());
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

        if (key.type == 0)
            stateRoot.setProperty (key.name, props->getDoubleValue (key.name), nullptr);
        else
            stateRoot.setProperty (key.name, props->getIntValue (key.name), nullptr);
    }
}
