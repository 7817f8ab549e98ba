#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** User presets: one XML file per preset, named after it, in one folder of the user's
    documents, listed in the preset box sorted by name.

    Loading sets the parameters the file names one by one, each in its own change gesture, as
    one undo step; RESET does the same with every default. Saving asks for the name in an
    asynchronous dialog (plug-ins run no modal loops) and writes the parameter tree's XML.
    Nothing here reports an error: a file that cannot be read, written or deleted leaves
    everything as it was. Only the name dialog says why it refuses a name.

    A preset name becomes a file name, so a name that could reach beyond the folder (a path
    separator, "." or "..", a control character) is refused everywhere, and a file is only ever
    read or deleted when it lies directly in the folder. Message thread only. */
class OrvanePresetManager
{
public:
    /** Works on the tree and history given, lists into presetBox and centres its dialog over
        dialogParent; all four must outlive the manager. The folder is created by the first
        save, not here. */
    OrvanePresetManager (juce::AudioProcessorValueTreeState& apvts, juce::UndoManager& undoManager,
                         juce::ComboBox& presetBox, juce::Component& dialogParent,
                         juce::File presetsDir = getDefaultPresetsDir());
    ~OrvanePresetManager();

    /** Orvane/Presets in the user's documents folder. */
    static juce::File getDefaultPresetsDir();

    juce::File getPresetsDir() const;

    /** Lists the preset files directly in the folder (not folders, not sub-folders), sorted by
        code point, with ids 1, 2, 3 ...; nothing is selected afterwards. */
    void refreshPresetList();

    /** Loads the preset the box shows, as an undo step of its own. */
    void loadSelectedPreset();

    /** Opens the name dialog with the keyboard focus in its name field; its "Save" (or
        return) writes the preset. A refused name keeps the dialog open and shows the reason
        on one line under the field; "Cancel" and escape close it. A second call while the
        dialog is open only brings it to the front. */
    void doSavePreset();

    /** Deletes the selected preset's file at once, without confirmation. */
    void deleteSelectedPreset();

    /** Sets every parameter to its default as one undo step and clears the selection. */
    void resetAllParameters();

    /** The open name dialog, or null. */
    juce::AlertWindow* getSaveDialog() const noexcept { return saveDialog.get(); }

    /** False for a name that is empty, "." or "..", or holds a slash, a backslash or a
        control character. */
    static bool isSafePresetName (const juce::String& name);

    /** Why the dialog refuses a name (already trimmed), in one line; empty when the name can
        be saved. Covers every name isSafePresetName refuses, and one that starts with ~,
        which the framework's file calls read as the home folder. */
    static juce::String nameRefusal (const juce::String& name);

    /** Preset files are a few kilobytes; anything larger is not one of ours and is not read. */
    static constexpr juce::int64 kMaxPresetFileBytes = 1 << 20;

private:
    /** Save or return in the dialog: ends it with result 1 when the name can be saved, else
        shows why not. */
    void attemptSave();
    void saveDialogFinished (int result);
    void savePreset (const juce::String& name);

    /** The folder's child for the preset, or a default File when the name is unsafe or the
        child would not lie directly in the folder. */
    juce::File presetFileFor (const juce::String& name) const;

    /** Writes every parameter value still pending into the tree now, so that the changes of a
        load or a reset are recorded in their own transaction, not the next one. */
    void recordPendingChanges();

    juce::AudioProcessorValueTreeState& apvts;
    juce::UndoManager& undoManager;
    juce::ComboBox& presetBox;
    juce::Component& dialogParent;
    const juce::File presetsDir;

    // The dialog's line under the name field; declared first, so that it outlives the dialog.
    juce::Label refusalLine;
    std::unique_ptr<juce::AlertWindow> saveDialog;

    JUCE_DECLARE_WEAK_REFERENCEABLE (OrvanePresetManager)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvanePresetManager)
};
