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

bool isPathSeparator (juce::juce_wchar c)
{
    return c == '/' || c == '\\';
}

// C0 and C1 controls and DEL: tabs, line breaks and the like.
bool isControlCharacter (juce::juce_wchar c)
{
    return c < 0x20 || (c >= 0x7f && c < 0xa0);
}

template <typename Predicate>
bool containsAny (const juce::String& text, Predicate predicate)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (predicate (*p))
            return true;

    return false;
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
    return name.isNotEmpty() && name != "." && name != ".." && ! containsAny (name, isPathSeparator)
        && ! containsAny (name, isControlCharacter);
}

juce::String OrvanePresetManager::nameRefusal (const juce::String& name)
{
    if (name.isEmpty())
        return "A name cannot be empty or only spaces";

    if (name == "." || name == "..")
        return "A name cannot be \".\" or \"..\"";

    if (containsAny (name, isPathSeparator))
        return "A name cannot contain / or \\";

    if (containsAny (name, isControlCharacter))
        return "A name cannot contain control characters";

    if (name.startsWithChar ('~'))
        return "A name cannot start with ~";

    return {};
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

    // Under the field, as wide as it; empty until a name is refused.
    refusalLine.setText ({}, juce::dontSendNotification);
    refusalLine.setSize (saveDialog->proportionOfWidth (0.8f), 20);
    saveDialog->addCustomComponent (&refusalLine);

    auto* field = saveDialog->getTextEditor ("name");
    jassert (field != nullptr);

    // The framework gives the buttons focus order 1, which puts them before any component
    // without one, so the window's focus (as it opens, and whenever its peer gains focus)
    // went to "Save". With the same order the field, lying above the buttons, comes first.
    field->setExplicitFocusOrder (1);
    field->onReturnKey = [this] { attemptSave(); };
    field->onTextChange = [this] { refusalLine.setText ({}, juce::dontSendNotification); };

    // "Save" and its return shortcut check the name before the dialog may end.
    for (auto* child : saveDialog->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            if (button->getButtonText() == "Save")
                button->onClick = [this] { attemptSave(); };

    // The result may arrive after the manager is gone (its window deleted while open).
    juce::WeakReference<OrvanePresetManager> self (this);
    saveDialog->enterModalState (true, juce::ModalCallbackFunction::create ([self] (int result)
    {
        if (auto* manager = self.get())
            manager->saveDialogFinished (result);
    }), false);

    saveDialog->centreAroundComponent (&dialogParent, saveDialog->getWidth(), saveDialog->getHeight());
}

void OrvanePresetManager::attemptSave()
{
    // Return in the field comes here twice, from the field and through the shortcut of
    // "Save"; once the dialog is ending, the second does nothing.
    if (saveDialog == nullptr || ! saveDialog->isCurrentlyModal())
        return;

    const auto name = saveDialog->getTextEditorContents ("name").trim();
    auto reason = nameRefusal (name);

    if (reason.isEmpty() && presetFileFor (name) == juce::File())
        reason = "This name cannot be used as a file name";

    if (reason.isNotEmpty())
    {
        refusalLine.setText (reason, juce::dontSendNotification);
        return;
    }

    saveDialog->exitModalState (1);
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
