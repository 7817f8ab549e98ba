#pragma once

#include "EditorTestSupport.h"

#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace presettest
{
/** A fresh temporary folder with the preset folder at Orvane/Presets inside it (not created);
    everything under it is removed again at the end. */
struct TempPresetFolder
{
    TempPresetFolder()
        : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("orvane-presets-" + juce::Uuid().toString())),
          presets (root.getChildFile ("Orvane").getChildFile ("Presets"))
    {
        root.createDirectory();
    }

    ~TempPresetFolder() { root.deleteRecursively(); }

    /** Every file and folder under root with its size and contents, links as links. */
    std::map<std::string, std::string> snapshot() const
    {
        std::map<std::string, std::string> entries;

        for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*",
                                                                 juce::File::findFilesAndDirectories,
                                                                 juce::File::FollowSymlinks::no))
        {
            const auto& file = entry.getFile();
            auto description = file.isSymbolicLink() ? "link to " + file.getLinkedTarget().getFullPathName()
                             : file.isDirectory()    ? juce::String ("folder")
                                                     : file.loadFileAsString();
            entries[file.getRelativePathFrom (root).toStdString()] = description.toStdString();
        }

        return entries;
    }

    juce::File root, presets;
};

using ParamValues = std::vector<std::pair<const char*, float>>;

/** A preset file's text: the root tag and one PARAM per (ID, plain value). */
inline juce::String presetXml (const ParamValues& values, const juce::String& rootTag = "OrvaneParams")
{
    juce::XmlElement root (rootTag);

    for (const auto& [id, value] : values)
    {
        auto* param = root.createNewChildElement ("PARAM");
        param->setAttribute ("id", id);
        param->setAttribute ("value", value);
    }

    return root.toString();
}

inline void writeFile (const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithText (text));
}

inline float plainValue (OrvaneAudioProcessor& processor, const char* id)
{
    auto* parameter = processor.apvts.getParameter (id);
    return parameter->convertFrom0to1 (parameter->getValue());
}

/** Every parameter's plain value, by ID. */
inline std::map<juce::String, float> allValues (OrvaneAudioProcessor& processor)
{
    std::map<juce::String, float> values;

    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            values[ranged->getParameterID()] = ranged->convertFrom0to1 (ranged->getValue());

    return values;
}

/** Every value as expected, within float round trips through the parameters' ranges. */
inline void expectValuesNear (const std::map<juce::String, float>& actual,
                              const std::map<juce::String, float>& expected)
{
    ASSERT_EQ (actual.size(), expected.size());

    for (const auto& [id, value] : expected)
        EXPECT_NEAR (actual.at (id), value, 1.0e-5f * juce::jmax (1.0f, std::abs (value))) << id;
}

/** An edit as one undo step: a new transaction, the value, and the tree brought up to date
    (the tree's timer would do that within half a second). */
inline void edit (OrvaneAudioProcessor& processor, const char* id, float plainValue)
{
    processor.undoManager.beginNewTransaction();
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    processor.apvts.copyState();
}

/** Sets the editor's UI properties on the state root to known values, nothing else there. */
inline void setUiProperties (OrvaneAudioProcessor& processor, double scale, bool display, bool stages,
                             bool master)
{
    auto& root = processor.apvts.state;
    root.removeAllProperties (nullptr);
    root.setProperty ("uiScale", scale, nullptr);
    root.setProperty ("displayCollapsed", display, nullptr);
    root.setProperty ("stagesCollapsed", stages, nullptr);
    root.setProperty ("masterCollapsed", master, nullptr);
}

/** The items of a combo box as (id, text). */
inline std::vector<std::pair<int, juce::String>> items (const juce::ComboBox& box)
{
    std::vector<std::pair<int, juce::String>> result;

    for (int i = 0; i < box.getNumItems(); ++i)
        result.emplace_back (box.getItemId (i), box.getItemText (i));

    return result;
}

/** How the name dialog is closed. */
enum class DialogEnd
{
    saveButton,
    returnInNameField,
    cancelButton,
    escapeKey
};

inline juce::Button* buttonNamed (juce::Component& window, const juce::String& text)
{
    for (auto* child : window.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
            return button;

    return nullptr;
}

/** The line under the dialog's name field that says why a name is refused. */
inline juce::String refusalShown (juce::AlertWindow& dialog)
{
    auto* line = dynamic_cast<juce::Label*> (dialog.getCustomComponent (0));
    return line != nullptr ? line->getText() : "(no refusal line)";
}

/** The component that the dialog's window gives the keyboard focus to as it opens, and
    whenever its peer gains the focus: its focus traverser's default component. (Without a
    display no component takes the focus itself.) */
inline juce::Component* focusTarget (juce::AlertWindow& dialog)
{
    const auto traverser = dialog.createKeyboardFocusTraverser();
    return traverser != nullptr ? traverser->getDefaultComponent (&dialog) : nullptr;
}

/** A key as the window's peer delivers it with that component focused: offered to it, then to
    each parent until one uses it. */
inline void pressKey (juce::Component& focused, const juce::KeyPress& key)
{
    for (auto* target = &focused; target != nullptr; target = target->getParentComponent())
        if (target->keyPressed (key))
            break;

    editortest::pumpMessages();
}

inline void typeKeys (juce::Component& focused, const juce::String& text)
{
    for (auto c : text)
        pressKey (focused, juce::KeyPress ((int) c, {}, c));
}

/** Types the name into the open dialog and closes it; the result arrives asynchronously and
    is delivered here. */
inline void finishDialog (juce::AlertWindow* dialog, const juce::String& typed, DialogEnd end)
{
    ASSERT_NE (dialog, nullptr);
    auto* field = dialog->getTextEditor ("name");
    ASSERT_NE (field, nullptr);
    field->setText (typed);

    // Without a display nothing gets keyboard focus, so a key typed in the field is handed to
    // it here; one it passes on goes to the window through its peer, as an unfocused key does.
    auto typeInField = [dialog, field] (int keyCode)
    {
        if (! field->keyPressed (juce::KeyPress (keyCode)))
        {
            ASSERT_NE (dialog->getPeer(), nullptr);
            dialog->getPeer()->handleKeyPress (juce::KeyPress (keyCode));
        }
    };

    switch (end)
    {
        case DialogEnd::saveButton:        buttonNamed (*dialog, "Save")->triggerClick(); break;
        case DialogEnd::cancelButton:      buttonNamed (*dialog, "Cancel")->triggerClick(); break;
        case DialogEnd::returnInNameField: typeInField (juce::KeyPress::returnKey); break;
        case DialogEnd::escapeKey:         typeInField (juce::KeyPress::escapeKey); break;
    }

    editortest::pumpMessages();
}
} // namespace presettest
