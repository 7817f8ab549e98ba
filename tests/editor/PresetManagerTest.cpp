/*
 * Runs OrvanePresetManager against a temporary folder and a real processor, and checks what ends
 * up in the preset files, the parameters, the preset box and the undo history. Saving goes through
 * the modal save dialog, which finishDialog fills in and ends; loading goes through the box, whose
 * callbacks call loadSelectedPreset as the editor's would. Tests that write files by hand have to
 * call refreshPresetList before they can pick them. Later tests cover what must not happen:
 * refused names, files that are not presets, and symbolic links that lead out of the folder.
 */
#include "PresetTestSupport.h"

#include "editor/OrvanePresetManager.h"
#include "editor/OvpPickCombo.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <unistd.h>

using presettest::allValues;
using presettest::DialogEnd;
using presettest::edit;
using presettest::expectValuesNear;
using presettest::finishDialog;
using presettest::items;
using presettest::plainValue;
using presettest::presetXml;
using presettest::writeFile;

namespace
{
// A manager on a temporary preset folder with the box wired as the content wires it.
class PresetManagerTest : public ::testing::Test
{
protected:
    PresetManagerTest()
    {
        // Has to come before any test opens the save dialog, which is a window of its own.
        editortest::ensureVirtualDisplay();
        owner.setSize (860, 678);
        // Both callbacks count a load, so a test can also show that saving, refreshing or
        // resetting did not trigger one.
        presetBox.onChange = [this] { ++loads; presets.loadSelectedPreset(); };
        presetBox.onReselect = [this] { ++loads; presets.loadSelectedPreset(); };
        presettest::setUiProperties (processor, 1.0, false, false, false);
    }

    ~PresetManagerTest() override
    {
        // A test may end with the dialog still open, as UnsafeNamesWriteLoadAndDeleteNothing does.
        // Leaving the modal state is completed through the message queue, so the messages are
        // pumped here, while the manager and the box still exist.
        if (auto* dialog = presets.getSaveDialog())
            dialog->exitModalState (0);

        editortest::pumpMessages();
    }

    juce::File presetFile (const juce::String& name) const { return folder.presets.getChildFile (name + ".xml"); }

    void save (const juce::String& typed, DialogEnd end = DialogEnd::saveButton)
    {
        // Serves for cancelling as well, since the dialog has to be gone after any of the four
        // ends. It does not suit a refused name, which keeps the dialog open and would fail the
        // assertion below.
        presets.doSavePreset();
        finishDialog (presets.getSaveDialog(), typed, end);
        ASSERT_EQ (presets.getSaveDialog(), nullptr);
    }

    /** Picks the item with that text, as the pop-up does. */
    void pick (const juce::String& name)
    {
        for (const auto& [id, text] : items (presetBox))
            if (text == name)
            {
                // A combo box does not report a change when the selected ID is set again, so the
                // reselect callback is called by hand. In the other branch the synchronous
                // notification runs onChange, and with it the load, before pick returns.
                if (id == presetBox.getSelectedId())
                    presetBox.onReselect();
                else
                    presetBox.setSelectedId (id, juce::sendNotificationSync);
                return;
            }

        ADD_FAILURE() << "no preset " << name;
    }

    /** Puts a name in the box as if the list had offered it, without loading it. */
    void offer (const juce::String& name)
    {
        // None of these calls sends a notification, so onChange does not run and loads stays as it
        // was. Tests use this for names that refreshPresetList would not list.
        presetBox.clear (juce::dontSendNotification);
        presetBox.addItem (name, 1);
        presetBox.setSelectedId (1, juce::dontSendNotification);
    }

    presettest::TempPresetFolder folder;
    OrvaneAudioProcessor processor;
    OvpPickCombo presetBox;
    juce::Component owner;
    // Declared after the processor, the box, the owner and the folder it is built from: members
    // are constructed in this order and destroyed in reverse, so the manager goes before them.
    OrvanePresetManager presets { processor.apvts, processor.undoManager, presetBox, owner, folder.presets };
    int loads = 0;
};

TEST (PresetFolder, IsOrvanePresetsInTheUserDocuments)
{
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    EXPECT_EQ (OrvanePresetManager::getDefaultPresetsDir(), documents.getChildFile ("Orvane/Presets"));
}

TEST_F (PresetManagerTest, ListsPresetFilesByCodePointAndNothingElse)
{
    for (auto name : { "alpha", "Zed", "Beta" })
        writeFile (presetFile (name), presetXml ({}));

    // A folder with the right extension, a preset one level down, a text file and a named pipe:
    // none of them may be listed.
    folder.presets.getChildFile ("folder.xml").createDirectory();
    writeFile (folder.presets.getChildFile ("sub/deep.xml"), presetXml ({}));
    writeFile (folder.presets.getChildFile ("notes.txt"), "not a preset");
    // mkfifo does not create parent folders; the writes above have already made the preset folder.
    ASSERT_EQ (mkfifo (folder.presets.getChildFile ("pipe.xml").getFullPathName().toRawUTF8(), 0600), 0);

    presets.refreshPresetList();

    // Code points put capitals first: B is 66, Z is 90 and a is 97. IDs start at 1 because a combo
    // box uses 0 for no selection.
    const std::vector<std::pair<int, juce::String>> expected { { 1, "Beta" }, { 2, "Zed" }, { 3, "alpha" } };
    EXPECT_EQ (items (presetBox), expected);
    EXPECT_EQ (presetBox.getSelectedId(), 0);
    EXPECT_EQ (loads, 0);
}

TEST_F (PresetManagerTest, MissingFolderGivesAnEmptyListAndIsNotCreated)
{
    // The old entry shows that a refresh empties the box even when there is no folder to read.
    presetBox.addItem ("stale", 1);
    presets.refreshPresetList();

    EXPECT_EQ (presetBox.getNumItems(), 0);
    EXPECT_FALSE (folder.presets.exists());
}

// The framework's default text form: declaration, a blank line, two-space indents, CRLF, and
// attributes wrapped once a line's attributes pass 60 characters.
TEST_F (PresetManagerTest, SavedFileHasTheFrameworksDefaultTextForm)
{
    // 1.23046875 is 1 + 59/256, which binary floating point holds exactly, so its text has no
    // rounding in it.
    presettest::setUiProperties (processor, 1.23046875, true, false, true);
    edit (processor, "folds", 0.5f);

    save ("Form");

    // With their leading spaces, the first three attributes take 21 + 21 + 20 = 62 characters.
    // That passes 60, so the fourth goes on a new line, indented to stand under the first.
    juce::String expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                            "<OrvaneParams uiScale=\"1.23046875\" displayCollapsed=\"1\" stagesCollapsed=\"0\"\r\n"
                            "              masterCollapsed=\"1\">\r\n";
    int params = 0;

    // The parameter lines are built from the live state, in its own order, so the test needs no
    // list of IDs or values.
    for (const auto& child : processor.apvts.copyState())
    {
        expected << "  <PARAM id=\"" << child["id"].toString() << "\" value=\"" << child["value"].toString()
                 << "\"/>\r\n";
        ++params;
    }

    expected << "</OrvaneParams>\r\n";

    // The expected text comes from the same state as the file, so parameters missing from both
    // would go unnoticed without this count.
    EXPECT_EQ (params, 32);
    EXPECT_EQ (presetFile ("Form").loadFileAsString(), expected);
}

TEST_F (PresetManagerTest, SavingTrimsTheNameSelectsItAndLoadsNothing)
{
    // Its value of 0.9 would show up in the last check if saving caused a load of this file.
    writeFile (presetFile ("Other"), presetXml ({ { "folds", 0.9f } }));
    presets.refreshPresetList();
    edit (processor, "folds", 0.4f);

    save ("  Warm Pad \t");

    EXPECT_TRUE (presetFile ("Warm Pad").existsAsFile());
    const std::vector<std::pair<int, juce::String>> expected { { 1, "Other" }, { 2, "Warm Pad" } };
    EXPECT_EQ (items (presetBox), expected);
    // Warm Pad sorts after Other and so has ID 2. It is selected without a load, hence the zero
    // below.
    EXPECT_EQ (presetBox.getSelectedId(), 2);
    EXPECT_EQ (loads, 0);
    EXPECT_FLOAT_EQ (plainValue (processor, "folds"), 0.4f);
}

TEST_F (PresetManagerTest, SavingAnExistingNameReplacesItWithoutAsking)
{
    edit (processor, "folds", 0.2f);
    save ("Same");
    edit (processor, "folds", 0.8f);
    save ("Same");

    // Moves the value away from both saved ones, so 0.8 can only come from the file, and from its
    // second version.
    edit (processor, "folds", 0.0f);
    pick ("Same");

    EXPECT_FLOAT_EQ (plainValue (processor, "folds"), 0.8f);
    EXPECT_EQ (presetBox.getNumItems(), 1);
}

TEST_F (PresetManagerTest, DialogSavesOnSaveOrReturnAndCancelsOnCancelOrEscape)
{
    const struct
    {
        DialogEnd end;
        const char* typed;
        bool writes;
    } cases[] = {
        { DialogEnd::saveButton, "ByButton", true },
        { DialogEnd::returnInNameField, "ByReturn", true },
        { DialogEnd::cancelButton, "ByCancel", false },
        { DialogEnd::escapeKey, "ByEscape", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        save (c.typed, c.end);
        EXPECT_EQ (presetFile (juce::String (c.typed).trim()).existsAsFile(), c.writes);
    }

    // Counts everything in the folder, so a cancelled save that left a file under some other name
    // would show too.
    EXPECT_EQ (folder.presets.findChildFiles (juce::File::findFilesAndDirectories, false).size(), 2);
}

// A refused name, by Save or by return, leaves the dialog open with the reason under the
// field and writes nothing; Cancel and escape still close it, and a corrected name saves.
TEST_F (PresetManagerTest, DialogRefusesANameWithItsReasonAndStaysOpen)
{
    const struct
    {
        const char* typed;
        const char* reason;
    } cases[] = {
        { "", "A name cannot be empty or only spaces" },
        { "  \t ", "A name cannot be empty or only spaces" },
        { " .. ", "A name cannot be \".\" or \"..\"" },
        { "Lead/Bass", "A name cannot contain / or \\" },
        { "vic\ttim", "A name cannot contain control characters" },
        { "~Pad", "A name cannot start with ~" },
    };

    for (const auto& c : cases)
    {
        // Each name is tried both ways, and the dialog is then closed the matching way: Cancel
        // after Save, escape after return.
        for (auto end : { DialogEnd::saveButton, DialogEnd::returnInNameField })
        {
            SCOPED_TRACE (juce::String (c.typed).quoted().toStdString() + (end == DialogEnd::saveButton ? " Save" : " return"));
            presets.doSavePreset();
            auto* dialog = presets.getSaveDialog();
            ASSERT_NE (dialog, nullptr);
            EXPECT_EQ (presettest::refusalShown (*dialog), "");

            finishDialog (dialog, c.typed, end);

            // It must be the same window, still modal, not a new one opened after the refusal.
            ASSERT_EQ (presets.getSaveDialog(), dialog);
            EXPECT_TRUE (dialog->isCurrentlyModal());
            EXPECT_EQ (presettest::refusalShown (*dialog), c.reason);
            // The field keeps the text exactly as typed, spaces included, although the check works
            // on the trimmed name: " .. " is refused as "..".
            EXPECT_EQ (dialog->getTextEditorContents ("name"), c.typed);
            EXPECT_FALSE (folder.presets.exists());

            finishDialog (dialog, c.typed, end == DialogEnd::saveButton ? DialogEnd::cancelButton : DialogEnd::escapeKey);
            EXPECT_EQ (presets.getSaveDialog(), nullptr);
        }
    }

    presets.doSavePreset();
    auto* dialog = presets.getSaveDialog();
    finishDialog (dialog, "Lead/Bass", DialogEnd::returnInNameField);
    ASSERT_EQ (presets.getSaveDialog(), dialog);

    // Changing the name clears the reason; the corrected name saves.
    dialog->getTextEditor ("name")->setText ("Lead Bass");
    // A text editor reports a change through the message queue, so the reason is cleared only once
    // messages have run.
    editortest::pumpMessages();
    EXPECT_EQ (presettest::refusalShown (*dialog), "");
    finishDialog (dialog, "Lead Bass", DialogEnd::returnInNameField);

    EXPECT_EQ (presets.getSaveDialog(), nullptr);
    EXPECT_TRUE (presetFile ("Lead Bass").existsAsFile());
    EXPECT_EQ (folder.presets.findChildFiles (juce::File::findFilesAndDirectories, false).size(), 1);
}

TEST_F (PresetManagerTest, DialogHasTheNameFieldAndButtonsAndOpensOnce)
{
    presets.doSavePreset();
    auto* dialog = presets.getSaveDialog();
    ASSERT_NE (dialog, nullptr);

    EXPECT_EQ (dialog->getName(), "Save Preset");
    EXPECT_TRUE (dialog->isCurrentlyModal());
    EXPECT_EQ (dialog->getTextEditorContents ("name"), "");
    EXPECT_EQ (dialog->getNumButtons(), 2);
    EXPECT_NE (presettest::buttonNamed (*dialog, "Save"), nullptr);
    EXPECT_NE (presettest::buttonNamed (*dialog, "Cancel"), nullptr);

    // The field is where the window puts the keyboard focus, and the reason line is empty.
    EXPECT_EQ (presettest::focusTarget (*dialog), dialog->getTextEditor ("name"));
    EXPECT_EQ (presettest::refusalShown (*dialog), "");

    // A second call while the dialog is open must not stack another window on top of it.
    presets.doSavePreset();
    EXPECT_EQ (presets.getSaveDialog(), dialog);
}

TEST_F (PresetManagerTest, DialogStillOpenWhenTheManagerGoesLeavesNothingBehind)
{
    {
        // A second manager on the same box and folder, so that it can be destroyed with its dialog
        // open while the fixture lives on.
        OrvanePresetManager shortLived (processor.apvts, processor.undoManager, presetBox, owner, folder.presets);
        shortLived.doSavePreset();
        shortLived.getSaveDialog()->getTextEditor ("name")->setText ("Orphan");
    }

    // The window went with the manager; its cancelled result finds no manager to call.
    editortest::pumpMessages();
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_FALSE (folder.presets.exists());
}

TEST_F (PresetManagerTest, LoadSetsOnlyTheParametersTheFileNames)
{
    const auto before = allValues (processor);
    // Only the first and the last child count. The others have an unknown ID, a tag in lower case
    // and a different tag; child tags are matched exactly, unlike the root tag. An extra
    // attribute, as on tone, does no harm. The value 0.5 for shape would show up in the comparison
    // if either of those two were read.
    writeFile (presetFile ("Partial"),
               "<OrvaneParams uiScale=\"2.0\">"
               "<PARAM id=\"folds\" value=\"0.75\"/>"
               "<PARAM id=\"noSuchParam\" value=\"0.5\"/>"
               "<param id=\"shape\" value=\"0.5\"/>"
               "<OTHER id=\"shape\" value=\"0.5\"/>"
               "<PARAM id=\"tone\" value=\"1000\" extra=\"x\"/>"
               "</OrvaneParams>");
    presets.refreshPresetList();

    pick ("Partial");

    auto expected = before;
    expected["folds"] = 0.75f;
    expected["tone"] = 1000.0f;

    expectValuesNear (allValues (processor), expected);
}

TEST_F (PresetManagerTest, ValueMissingOrNotANumberReadsAsZeroWithinTheRangeAndNanAsTheDefault)
{
    // A missing value or plain text reads as 0, which is then brought into the parameter's range:
    // freeHz becomes 20, its lowest value, while inTrim and dryWet can be 0. In the same way 1e9
    // for stereo ends at 180. A nan cannot be clamped, so glide takes its default.
    writeFile (presetFile ("Zeros"), "<OrvaneParams>"
                                     "<PARAM id=\"inTrim\"/>"
                                     "<PARAM id=\"freeHz\"/>"
                                     "<PARAM id=\"dryWet\" value=\"lots\"/>"
                                     "<PARAM id=\"glide\" value=\"nan\"/>"
                                     "<PARAM id=\"stereo\" value=\"1e9\"/>"
                                     "</OrvaneParams>");
    // Moved away from the expected results first; otherwise these two checks could pass with
    // nothing loaded.
    edit (processor, "inTrim", 6.0f);
    edit (processor, "glide", 100.0f);
    presets.refreshPresetList();

    pick ("Zeros");

    EXPECT_FLOAT_EQ (plainValue (processor, "inTrim"), 0.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "freeHz"), 20.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "dryWet"), 0.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "glide"), ovSpec (ParamId::glide).defaultValue);
    EXPECT_FLOAT_EQ (plainValue (processor, "stereo"), 180.0f);
}

TEST_F (PresetManagerTest, RootTagMatchesInAnyLetterCase)
{
    writeFile (presetFile ("Lower"), presetXml ({ { "folds", 0.6f } }, "orvaneparams"));
    presets.refreshPresetList();

    pick ("Lower");

    EXPECT_FLOAT_EQ (plainValue (processor, "folds"), 0.6f);
}

// Listed as a preset, then found to be something else by the time it is loaded: nothing changes.
TEST_F (PresetManagerTest, FileThatIsNotAPresetChangesNothing)
{
    // Both values differ from what the test sets or leaves, so even a partial load would show.
    const juce::String valid = presetXml ({ { "folds", 0.9f }, { "tone", 800.0f } });

    const struct
    {
        const char* what;
        // Runs after the refresh and before the pick, so the box still offers a name whose file
        // has changed underneath it.
        std::function<void (const juce::File&)> replace;
    } cases[] = {
        { "another root", [] (const juce::File& f) { writeFile (f, presetXml ({ { "folds", 0.9f } }, "PROPERTIES")); } },
        { "not XML", [] (const juce::File& f) { writeFile (f, "folds = 0.9"); } },
        { "truncated XML", [valid] (const juce::File& f) { writeFile (f, valid.dropLastCharacters (20)); } },
        { "empty", [] (const juce::File& f) { writeFile (f, {}); } },
        { "removed", [] (const juce::File& f) { f.deleteFile(); } },
        { "a folder", [] (const juce::File& f) { f.deleteFile(); f.getChildFile ("inner.xml").create(); } },
        // A read would wait for a writer for ever.
        { "a named pipe", [] (const juce::File& f)
          {
              f.deleteFile();
              ASSERT_EQ (mkfifo (f.getFullPathName().toRawUTF8(), 0600), 0);
          } },
        { "over a megabyte", [valid] (const juce::File& f)
          {
              // The padding is 1 << 20 = 1048576 characters inside a comment, so the file stays
              // well-formed XML and only its size can be the reason to refuse it.
              writeFile (f, valid.replace ("</OrvaneParams>", "<!--" + juce::String::repeatedString ("x", 1 << 20)
                                                                  + "--></OrvaneParams>"));
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto file = presetFile ("Victim");
        // The previous case may have left a folder or a pipe under this name, so whatever is there
        // is removed before the valid file is written.
        file.deleteRecursively();
        writeFile (file, valid);
        presets.refreshPresetList();
        edit (processor, "folds", 0.1f);
        const auto before = allValues (processor);

        c.replace (file);
        pick ("Victim");

        // Compared exactly and not within a tolerance: when nothing is loaded, no value has been
        // converted on the way.
        EXPECT_EQ (allValues (processor), before);
    }
}

// The parser is given the file's text, never the file: a declaration naming another file
// cannot make it read that file.
TEST_F (PresetManagerTest, PresetReadsNoFileItsDeclarationNames)
{
    // The preset folder lies two levels below the root, so ../../values.dtd in the declaration
    // leads to this file. If the parser followed it, &v; would become 0.9.
    writeFile (folder.root.getChildFile ("values.dtd"), "<!ENTITY v \"0.9\">");
    writeFile (presetFile ("Entity"), "<!DOCTYPE OrvaneParams SYSTEM \"../../values.dtd\">"
                                      "<OrvaneParams><PARAM id=\"folds\" value=\"&v;\"/></OrvaneParams>");
    presets.refreshPresetList();

    pick ("Entity");

    // Rules out only the value from the other file; what an unresolved entity is read as is left
    // open.
    EXPECT_NE (plainValue (processor, "folds"), 0.9f);
}

TEST_F (PresetManagerTest, LoadLeavesTheEditorsUiPropertiesAlone)
{
    presettest::setUiProperties (processor, 1.5, false, true, false);
    // Each of the four differs from what the editor has, for example 0.5 against 1.5, so copying
    // any one of them would show.
    writeFile (presetFile ("Ui"), "<OrvaneParams uiScale=\"0.5\" displayCollapsed=\"1\" stagesCollapsed=\"0\""
                                  " masterCollapsed=\"1\"><PARAM id=\"folds\" value=\"0.7\"/></OrvaneParams>");
    presets.refreshPresetList();
    const auto rootBefore = processor.apvts.state.createCopy();

    pick ("Ui");

    EXPECT_FLOAT_EQ (plainValue (processor, "folds"), 0.7f);
    const auto& root = processor.apvts.state;
    // Also makes sure that the load adds no further properties to the root.
    EXPECT_EQ (root.getNumProperties(), 4);

    for (auto key : { "uiScale", "displayCollapsed", "stagesCollapsed", "masterCollapsed" })
        EXPECT_EQ (root[key], rootBefore[key]) << key;
}

TEST_F (PresetManagerTest, PickingTheSelectedPresetAgainReloadsIt)
{
    writeFile (presetFile ("Again"), presetXml ({ { "folds", 0.6f } }));
    presets.refreshPresetList();
    pick ("Again");
    // The edit lies between the two picks, so the value can return to 0.6 only through a real
    // second load.
    edit (processor, "folds", 0.2f);

    pick ("Again");

    EXPECT_EQ (loads, 2);
    EXPECT_FLOAT_EQ (plainValue (processor, "folds"), 0.6f);
}

TEST_F (PresetManagerTest, LoadIsOneUndoStepAndRedoAppliesItAgain)
{
    writeFile (presetFile ("Step"), presetXml ({ { "folds", 0.9f }, { "tone", 800.0f }, { "oversample", 2.0f } }));
    presets.refreshPresetList();
    edit (processor, "folds", 0.1f);
    const auto before = allValues (processor);

    pick ("Step");
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Load Preset: Step");

    // A press right after the load begins a new step; the load's changes are already recorded.
    processor.undoManager.beginNewTransaction();
    ASSERT_TRUE (processor.undoManager.undo());
    // A single undo has to take back all three parameters, and only those changes: folds returns
    // to the edited 0.1, not to its default.
    expectValuesNear (allValues (processor), before);

    ASSERT_TRUE (processor.undoManager.redo());
    EXPECT_FLOAT_EQ (plainValue (processor, "folds"), 0.9f);
    EXPECT_FLOAT_EQ (plainValue (processor, "tone"), 800.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "oversample"), 2.0f);
}

TEST_F (PresetManagerTest, ResetSetsEveryParameterToItsDefaultAsOneUndoStep)
{
    writeFile (presetFile ("Kept"), presetXml ({ { "folds", 0.9f } }));
    presets.refreshPresetList();
    pick ("Kept");

    // Every parameter away from its default, bypass and oversampling included.
    processor.undoManager.beginNewTransaction();

    // Values here are normalised to 0 to 1. A default below 0.5 goes to 1 and any other to 0, so
    // every parameter really moves: 0.3 becomes 1 and 0.5 becomes 0.
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue() < 0.5f ? 1.0f : 0.0f);

    // Called for its side effect: it flushes pending parameter values into the state tree, so the
    // edits enter the undo history before the reset. Without it they could be recorded along with
    // the reset, and the undo below would not return to them.
    processor.apvts.copyState();
    const auto edited = allValues (processor);

    presets.resetAllParameters();

    for (auto* parameter : processor.getParameters())
        EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue()) << parameter->getName (32);

    // Reset clears the selection but neither deletes the preset nor loads it; the one load counted
    // is the pick above.
    EXPECT_EQ (presetBox.getSelectedId(), 0);
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Reset");
    EXPECT_TRUE (presetFile ("Kept").existsAsFile());
    EXPECT_EQ (loads, 1);

    processor.undoManager.beginNewTransaction();
    ASSERT_TRUE (processor.undoManager.undo());
    expectValuesNear (allValues (processor), edited);
}

TEST_F (PresetManagerTest, DeleteRemovesTheSelectedFileAndClearsTheSelection)
{
    for (auto name : { "Keep", "Drop" })
        writeFile (presetFile (name), presetXml ({}));

    presets.refreshPresetList();
    // With nothing selected, a delete does nothing.
    presets.deleteSelectedPreset();
    EXPECT_EQ (presetBox.getNumItems(), 2);

    pick ("Drop");
    presets.deleteSelectedPreset();

    EXPECT_FALSE (presetFile ("Drop").exists());
    EXPECT_TRUE (presetFile ("Keep").existsAsFile());
    // The list is rebuilt after the delete, so its IDs again run from 1 without a gap.
    const std::vector<std::pair<int, juce::String>> expected { { 1, "Keep" } };
    EXPECT_EQ (items (presetBox), expected);
    EXPECT_EQ (presetBox.getSelectedId(), 0);
}

TEST (PresetNames, EachRefusedNameHasItsReason)
{
    const juce::String empty ("A name cannot be empty or only spaces"), dots ("A name cannot be \".\" or \"..\""),
        separator ("A name cannot contain / or \\"), control ("A name cannot contain control characters"),
        tilde ("A name cannot start with ~");

    // Where several rules apply, the separator is reported first: "../up" is not refused as dots,
    // and "a/\tb" not as a control character. The dot rule is for exactly one or two dots, so
    // "..." and ".hidden" pass, and a tilde matters only at the start.
    const struct
    {
        const char* name;
        juce::String reason;
    } cases[] = {
        { "", empty },
        { ".", dots },
        { "..", dots },
        { "a/b", separator },
        { "a\\b", separator },
        { "/abs", separator },
        { "../up", separator },
        { "tab\there", control },
        { "new\nline", control },
        { "bell\x07", control },
        { "del\x7f", control },
        { "c1\xc2\x85", control },
        { "a/\tb", separator },
        { "~", tilde },
        { "~Pad", tilde },
        { "Warm Pad", {} },
        { "...", {} },
        { ".hidden", {} },
        { "Pad~", {} },
        { "\xc3\x84rger 2", {} },
        { "x:y", {} },
    };

    for (const auto& c : cases)
    {
        const auto name = juce::String::fromUTF8 (c.name);
        SCOPED_TRACE (name.quoted().toStdString());
        // The check below it runs one way only: a name the file rules refuse needs a reason, but
        // nameRefusal may refuse more than they do.
        EXPECT_EQ (OrvanePresetManager::nameRefusal (name), c.reason);

        // Every name the file rules refuse has a reason.
        EXPECT_TRUE (OrvanePresetManager::isSafePresetName (name) || c.reason.isNotEmpty());
    }
}

TEST (PresetNames, UnsafeNamesAreRefused)
{
    // The last one is U+0085 written as UTF-8 bytes, a control character above the ASCII range;
    // testing only for codes below 32 would let it through.
    for (auto name : { "", ".", "..", "a/b", "a\\b", "/abs", "tab\there", "new\nline", "bell\x07", "del\x7f",
                       "c1\xc2\x85" })
        EXPECT_FALSE (OrvanePresetManager::isSafePresetName (juce::String::fromUTF8 (name))) << name;

    for (auto name : { "Warm Pad", "...", ".hidden", "a.b", "Ärger 2", "x:y" })
        EXPECT_TRUE (OrvanePresetManager::isSafePresetName (juce::String::fromUTF8 (name))) << name;
}

// Each unsafe name, typed into the dialog or offered by the list, writes, reads and deletes
// nothing anywhere: valid presets wait at every place the name could resolve to.
TEST_F (PresetManagerTest, UnsafeNamesWriteLoadAndDeleteNothing)
{
    const juce::String victim = presetXml ({ { "folds", 0.9f } });
    writeFile (folder.root.getChildFile ("victim.xml"), victim);
    writeFile (folder.root.getChildFile ("Orvane/victim.xml"), victim);
    writeFile (folder.presets.getChildFile ("sub/victim.xml"), victim);
    // The extension is added to the name, so "." would lead to "..xml" and ".." to "...xml". Both
    // are ordinary file names and sit in the preset folder itself.
    writeFile (folder.presets.getChildFile ("..xml"), victim);
    writeFile (folder.presets.getChildFile ("...xml"), victim);

    // From the preset folder, "../victim" leads to the Orvane folder and "../../victim" to the
    // root, where the files above wait. The absolute path names the same file in the root
    // directly.
    const juce::String names[] = { "../victim", "../../victim", "sub/victim", "sub\\victim",
                                   folder.root.getChildFile ("victim").getFullPathName(), ".", "..",
                                   "vic\ttim", "vic\ntim", "vic\rtim", "victim\x7f" };

    edit (processor, "folds", 0.1f);
    const auto files = folder.snapshot();
    const auto values = allValues (processor);

    for (const auto& name : names)
    {
        SCOPED_TRACE (name.toStdString());

        // After the first round the dialog is still open from the last refusal, so this call
        // returns to the same window and the next name is typed over the old one.
        presets.doSavePreset();
        finishDialog (presets.getSaveDialog(), name, DialogEnd::saveButton);
        ASSERT_NE (presets.getSaveDialog(), nullptr);
        EXPECT_NE (presettest::refusalShown (*presets.getSaveDialog()), "");

        offer (name);
        presets.loadSelectedPreset();
        // Offered again so that the delete starts from this name whatever the load did to the box.
        offer (name);
        presets.deleteSelectedPreset();

        // Compared after each name, so a failure points to the name that caused it.
        EXPECT_EQ (folder.snapshot(), files);
        EXPECT_EQ (allValues (processor), values);
    }

    // Files whose names the manager would refuse are not offered either.
    presets.refreshPresetList();
    EXPECT_EQ (presetBox.getNumItems(), 0);
}

TEST_F (PresetManagerTest, LinksAreListedAndLoadedButADeleteRemovesOnlyTheLink)
{
    const auto outside = folder.root.getChildFile ("outside.xml");
    writeFile (outside, presetXml ({ { "folds", 0.65f } }));
    // symlink does not create folders, and so far only the root has been written to.
    folder.presets.createDirectory();
    ASSERT_EQ (symlink (outside.getFullPathName().toRawUTF8(), presetFile ("Linked").getFullPathName().toRawUTF8()), 0);
    // A link to a folder, named like a preset. It must not be listed, and following it in a delete
    // would take the whole root folder.
    ASSERT_EQ (symlink (folder.root.getFullPathName().toRawUTF8(), presetFile ("Folder").getFullPathName().toRawUTF8()), 0);
    const auto outsideText = outside.loadFileAsString();

    presets.refreshPresetList();
    const std::vector<std::pair<int, juce::String>> listed { { 1, "Linked" } };
    EXPECT_EQ (items (presetBox), listed);

    pick ("Linked");
    EXPECT_FLOAT_EQ (plainValue (processor, "folds"), 0.65f);

    // Makes sure that the link is the selected entry when the delete runs.
    pick ("Linked");
    presets.deleteSelectedPreset();
    EXPECT_FALSE (presetFile ("Linked").isSymbolicLink());
    EXPECT_EQ (outside.loadFileAsString(), outsideText);

    // The list leaves this link out, so it is put in the box by hand. The checks cover only what
    // it points to; whether the link itself stays is left open.
    offer ("Folder");
    presets.deleteSelectedPreset();
    EXPECT_TRUE (folder.root.isDirectory());
    EXPECT_TRUE (outside.existsAsFile());
}

TEST_F (PresetManagerTest, SavingOverALinkReplacesTheLinkNotItsTarget)
{
    const auto outside = folder.root.getChildFile ("outside.xml");
    // Deliberately not a preset, so any write through the link would change this text.
    writeFile (outside, "keep me");
    folder.presets.createDirectory();
    ASSERT_EQ (symlink (outside.getFullPathName().toRawUTF8(), presetFile ("Linked").getFullPathName().toRawUTF8()), 0);

    save ("Linked");

    EXPECT_EQ (outside.loadFileAsString(), "keep me");
    // The name now belongs to an ordinary file holding the preset, so the save replaced the entry
    // in the folder and did not write through it.
    EXPECT_FALSE (presetFile ("Linked").isSymbolicLink());
    EXPECT_TRUE (presetFile ("Linked").loadFileAsString().contains ("<OrvaneParams"));
}
} // namespace
