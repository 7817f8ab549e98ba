#include "OrvanePresetManager.h"

#include "ParameterGesture.h"

#include <filesystem>
#include <system_error>

namespace
{
const juce::String kPresetSuffix (".xml");

/** A regular file, after links: a named pipe or a device named like a preset would block or
    never end a read. */
bool isRegularFile (const juce::File& file)
{
    std::error_code error;
    return std::filesystem::is_regular_file (file.getFullPathName().toStdString(), error) && ! error;
}
} // namespace

OrvanePresetManager::OrvanePresetManager (juce::AudioProcessorValueTreeState& apvtsToUse,
                                          juce::UndoManager& undoManagerToUse,
                                          juce::ComboBox& presetBoxToFill,
                                          juce::Component& dialogParentToUse, juce::File presetsDirToUse)
    : apvts (apvtsToUse),
      undoManager (undoManagerToUse),
      presetBox (presetBoxToFill),
      dialogParent (dialogParentToUse),
      presetsDir (std::move (presetsDirToUse))
{
}

OrvanePresetManager::~OrvanePresetManager() = default;

juce::File OrvanePresetManager::getDefaultPresetsDir()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("Orvane")
        .getChildFile ("Presets");
}

juce::File OrvanePresetManager::getPresetsDir() const
{
    return presetsDir;
}

bool OrvanePresetManager::isSafePresetName (const juce::String& name)
{
    if (name.isEmpty() || name == "." || name == "..")
        return false;

    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (c == '/' || c == '\\' || c < 0x20 || (c >= 0x7f && c < 0xa0))
            return false;
    }

    return true;
}

juce::File OrvanePresetManager::presetFileFor (const juce::String& name) const
{
    if (! isSafePresetName (name))
        return {};

    auto file = presetsDir.getChildFile (name + kPresetSuffix);

    if (file.getParentDirectory() != presetsDir || file.getFileName() != name + kPresetSuffix)
        return {};

    return file;
}

void OrvanePresetManager::refreshPresetList()
{
    presetBox.clear (juce::dontSendNotification);

    juce::StringArray names;

    for (const auto& file : presetsDir.findChildFiles (juce::File::findFiles, false, "*" + kPresetSuffix,
                                                       juce::File::FollowSymlinks::yes))
        if (isRegularFile (file))
            names.add (file.getFileNameWithoutExtension());

    // By code point: upper-case letters before lower-case ones.
    names.sort (false);

    // A name the manager would refuse to load keeps its id but gets no item.
    for (int i = 0; i < names.size(); ++i)
        if (isSafePresetName (names[i]))
            presetBox.addItem (names[i], i + 1);
}

void OrvanePresetManager::loadSelectedPreset()
{
    if (presetBox.getSelectedId() < 1)
        return;

    const auto name = presetBox.getText();
    undoManager.beginNewTransaction ("Load Preset: " + name);

    const auto file = presetFileFor (name);

    if (file == juce::File() || ! isRegularFile (file) || file.getSize() > kMaxPresetFileBytes)
        return;

    // Parsed from text, so that no entity in the file can make the parser read another file.
    const auto xml = juce::parseXML (file.loadFileAsString());

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (apvts.state.getType().toString()))
        return;

    const auto tree = juce::ValueTree::fromXml (*xml);
    const juce::Identifier paramType ("PARAM");

    for (const auto& child : tree)
    {
        if (child.getType() != paramType)
            continue;

        auto* parameter = apvts.getParameter (child.getProperty ("id").toString());

        if (parameter == nullptr)
            continue;

        // A missing or non-numeric value reads as 0; one that is not finite gives the
        // parameter's default, as everywhere a value arrives.
        const auto plain = (float) child.getProperty ("value").toString().getDoubleValue();

        ovSetInGesture (*parameter, parameter->convertTo0to1 (plain));
    }

    recordPendingChanges();
}

void OrvanePresetManager::doSavePreset()
{
    if (saveDialog != nullptr)
    {
        saveDialog->toFront (true);
        return;
    }

    // A top-level window without a parent: it draws with the default look-and-feel.
    saveDialog = std::make_unique<juce::AlertWindow> ("Save Preset", "Name:", juce::MessageBoxIconType::NoIcon);
    saveDialog->addTextEditor ("name", {}, {});
    saveDialog->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    saveDialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // The result may arrive after the manager is gone (its window deleted while open).
    juce::WeakReference<OrvanePresetManager> self (this);
    saveDialog->enterModalState (true, juce::ModalCallbackFunction::create ([self] (int result)
    {
        if (auto* manager = self.get())
            manager->saveDialogFinished (result);
    }), false);

    if (auto* editor = saveDialog->getTextEditor ("name"))
        editor->onReturnKey = [dialog = saveDialog.get()] { dialog->exitModalState (1); };

    saveDialog->centreAroundComponent (&dialogParent, saveDialog->getWidth(), saveDialog->getHeight());
}

void OrvanePresetManager::saveDialogFinished (int result)
{
    if (saveDialog == nullptr)
        return;

    const auto name = saveDialog->getTextEditorContents ("name").trim();

    if (result == 1)
        savePreset (name);

    saveDialog.reset();
}

void OrvanePresetManager::savePreset (const juce::String& name)
{
    const auto file = presetFileFor (name);

    if (file == juce::File())
        return;

    presetsDir.createDirectory();

    // copyState writes every parameter's current value into the tree first. A folder of that
    // name is left alone: writing would fail after retries anyway.
    const auto state = apvts.copyState();

    if (state.isValid() && ! file.isDirectory())
        if (const auto xml = state.createXml())
            xml->writeTo (file);

    refreshPresetList();
    presetBox.setText (name, juce::dontSendNotification);
}

void OrvanePresetManager::deleteSelectedPreset()
{
    if (presetBox.getSelectedId() < 1)
        return;

    const auto file = presetFileFor (presetBox.getText());

    // A link is removed itself, never what it points to; a real folder is never removed.
    if (file != juce::File() && (file.isSymbolicLink() || file.existsAsFile()))
        file.deleteFile();

    refreshPresetList();
    presetBox.setSelectedId (0, juce::dontSendNotification);
}

void OrvanePresetManager::resetAllParameters()
{
    undoManager.beginNewTransaction ("Reset");

    for (auto* parameter : apvts.processor.getParameters())
        ovSetInGesture (*parameter, parameter->getDefaultValue());

    recordPendingChanges();
    presetBox.setSelectedId (0, juce::dontSendNotification);
}

void OrvanePresetManager::recordPendingChanges()
{
    apvts.copyState();
}
