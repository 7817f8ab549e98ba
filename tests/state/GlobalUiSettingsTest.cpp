/*
 * Checks how OrvaneAudioProcessor shares its UI settings with one XML file. Tests that need stored
 * values write the file first, because it is read while the processor is constructed and its known
 * keys land in the state tree. Changes made later through uiSettings.props reach the disk after a
 * delay or when the processor is destroyed, so tests about writing either run the message loop or
 * close the processor's scope before they look. The table tests send odd values through the file,
 * through a restored project and straight into the GlobalUiSettings functions, and expect the same
 * reading from each route.
 */
#include "PluginProcessor.h"
#include "support/MessageLoop.h"
#include "support/ScopedSettingsHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <sys/stat.h>
#include <memory>
#include <optional>
#include <string>

namespace
{
using ovtest::runMessageLoopUntil;

// Used where a test must show that nothing happens during a wait. Waiting for an event goes
// through runMessageLoopUntil, which takes a condition and a time limit.
void runMessageLoop (int milliseconds) { ovtest::runMessageLoopFor (milliseconds); }

// Gives every test a fresh, empty XDG config folder, so the real home is never touched.
class GlobalUiSettingsFile : public ::testing::Test
{
protected:
    juce::File settingsFile() const { return home.settingsFile(); }

    // The ASSERT macros return from this helper alone: a failed write is recorded, but the calling
    // test goes on to its next line.
    void writeSettings (const juce::String& text) const
    {
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
        // JUCE writes CR LF line ends by default, so tests that expect an untouched file compare
        // with text read back from disk, not with the string passed in here.
        ASSERT_TRUE (settingsFile().replaceWithText (text));
    }

    // Puts one VALUE element per pair into a PROPERTIES root, in the given order and with
    // duplicates kept. Names and values are pasted in without XML escaping, so they must not hold
    // quotes, ampersands or angle brackets.
    static juce::String valuesXml (std::initializer_list<std::pair<const char*, const char*>> values)
    {
        juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>");

        for (const auto& [name, val] : values)
            text << "<VALUE name=\"" << name << "\" val=\"" << val << "\"/>";

        return text + "</PROPERTIES>";
    }

    /** The key set in the file on disk, in file order. */
    std::vector<std::pair<juce::String, juce::String>> storedValues() const
    {
        std::vector<std::pair<juce::String, juce::String>> values;

        // parseXML returns null for a missing or malformed file, so both give an empty list here.
        // Callers therefore compare with a list that has entries.
        if (auto xml = juce::parseXML (settingsFile()))
        {
            EXPECT_EQ (xml->getTagName(), "PROPERTIES");

            for (auto* child : xml->getChildIterator())
            {
                // EXPECT, not ASSERT: a wrong tag is reported, yet the element is still collected,
                // so the caller's comparison shows the whole content.
                EXPECT_EQ (child->getTagName(), "VALUE");
                values.push_back ({ child->getStringAttribute ("name"), child->getStringAttribute ("val") });
            }
        }

        return values;
    }

    // Must stay declared before root: members are initialised in declaration order, and root binds
    // to the folder this object owns.
    ovtest::ScopedSettingsHome home;
    const juce::File& root = home.folder();
};

using Values = std::vector<std::pair<juce::String, juce::String>>;
} // namespace

TEST_F (GlobalUiSettingsFile, NoFileImportsNothing)
{
    // With no file the tree gets no properties at all, rather than four defaults, while props
    // already exists and is bound to the path a later save will use.
    OrvaneAudioProcessor processor;
    EXPECT_EQ (processor.apvts.state.getNumProperties(), 0);
    ASSERT_NE (processor.uiSettings.props, nullptr);
    EXPECT_EQ (processor.uiSettings.props->getFile(), settingsFile());
}

TEST_F (GlobalUiSettingsFile, KeysAreTheFourUiKeysInOrder)
{
    OrvaneAudioProcessor processor;
    const auto& keys = processor.uiSettings.keys;
    // ASSERT, so that the loop below cannot index past the end of a shorter list.
    ASSERT_EQ (keys.size(), 4);

    // The number is the value type: 0 for the scale, which is held as a double, 1 for the flags,
    // which are held as ints.
    const std::pair<const char*, int> expected[] {
        { "uiScale", 0 }, { "displayCollapsed", 1 }, { "stagesCollapsed", 1 }, { "masterCollapsed", 1 }
    };

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (keys[i].name, expected[i].first);
        // Compares only whether the type is zero, so a flag key passes with whatever non-zero type
        // it has.
        EXPECT_EQ (keys[i].type == 0, expected[i].second == 0) << keys[i].name;
    }
}

TEST_F (GlobalUiSettingsFile, ImportsTheStoredKeysInKeyOrderWithTheirTypes)
{
    // File order differs from key order; other keys and near-misses stay out of the tree.
    writeSettings (valuesXml ({ { "masterCollapsed", "1" },
                                { "someOtherKey", "hello" },
                                { "UISCALE", "2.0" },
                                { "uiscale", "1.75" },
                                { "StagesCollapsed", "1" },
                                { "uiScale", "1.5" },
                                { "displayCollapsed", "0" } }));

    OrvaneAudioProcessor processor;
    const auto& tree = processor.apvts.state;

    // Seven values are stored and three match a key exactly. StagesCollapsed differs in case, so
    // stagesCollapsed is absent from the tree instead of being set to 0, and the two misspelt
    // scales do not override 1.5.
    ASSERT_EQ (tree.getNumProperties(), 3);
    EXPECT_EQ (tree.getPropertyName (0).toString(), "uiScale");
    EXPECT_EQ (tree.getPropertyName (1).toString(), "displayCollapsed");
    EXPECT_EQ (tree.getPropertyName (2).toString(), "masterCollapsed");

    // The file holds text, so these type checks prove that the import converts each value instead
    // of storing the string.
    EXPECT_TRUE (tree.getProperty ("uiScale").isDouble());
    EXPECT_EQ ((double) tree.getProperty ("uiScale"), 1.5);
    EXPECT_TRUE (tree.getProperty ("displayCollapsed").isInt());
    EXPECT_EQ ((int) tree.getProperty ("displayCollapsed"), 0);
    EXPECT_TRUE (tree.getProperty ("masterCollapsed").isInt());
    EXPECT_EQ ((int) tree.getProperty ("masterCollapsed"), 1);

    // Imported without the undo manager, and carried by the saved state.
    EXPECT_FALSE (processor.undoManager.canUndo());
    // The block is four magic bytes, four length bytes, the XML text and a closing zero. The text
    // therefore starts at offset 8 and is the block size minus 9 bytes long.
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    EXPECT_TRUE (juce::String::fromUTF8 (static_cast<const char*> (state.getData()) + 8, (int) state.getSize() - 9)
                     .contains ("<OrvaneParams uiScale=\"1.5\" displayCollapsed=\"0\" masterCollapsed=\"1\">"));
}

TEST_F (GlobalUiSettingsFile, ValuesAreReadAsTheFrameworkReadsNumbersThenPutInRange)
{
    // The flags are read as integers first: "1.9" gives 1 and "2x" gives 2. A non-zero reading
    // then becomes exactly 1, so the tree does not receive the 2.
    writeSettings (valuesXml ({ { "uiScale", "abc" }, { "stagesCollapsed", "1.9" }, { "masterCollapsed", "2x" } }));

    OrvaneAudioProcessor processor;
    const auto& tree = processor.apvts.state;

    // "abc" reads as 0, below the smallest scale.
    EXPECT_EQ ((double) tree.getProperty ("uiScale"), 0.5);
    EXPECT_TRUE (tree.getProperty ("stagesCollapsed").isInt());
    EXPECT_EQ ((int) tree.getProperty ("stagesCollapsed"), 1);
    EXPECT_EQ ((int) tree.getProperty ("masterCollapsed"), 1);
}

namespace
{
// One stored text and the value expected in the tree, shared by the file route and the project
// route.
struct BadValueCase
{
    // Becomes the end of the test's name, so it must be unique in the table and made of letters
    // and digits.
    const char* name;
    const char* key;
    const char* stored;
    // A double for flags too: the tree's int 0 or 1 converts to it, so one comparison serves both
    // kinds of key.
    double imported;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo (const BadValueCase& c, std::ostream* os) { *os << c.name; }

// Scales are limited to [0.5, 2] (a NaN or text that is no number reads as 0); flags take the
// framework's boolean reading of the text.
const BadValueCase kBadValueCases[] {
    { "ScaleNan", "uiScale", "nan", 0.5 },
    { "ScaleMinusNan", "uiScale", "-nan", 0.5 },
    { "ScaleInf", "uiScale", "inf", 2.0 },
    { "ScaleMinusInf", "uiScale", "-inf", 0.5 },
    { "ScaleHuge", "uiScale", "1e300", 2.0 },
    { "ScaleTooSmall", "uiScale", "0.1", 0.5 },
    { "ScaleNegative", "uiScale", "-3", 0.5 },
    { "ScaleInRange", "uiScale", "1.25", 1.25 },
    { "ScaleText", "uiScale", "wide", 0.5 },
    { "FlagHuge", "displayCollapsed", "99999999999", 1.0 },
    { "FlagNegative", "displayCollapsed", "-1", 1.0 },
    { "FlagNan", "displayCollapsed", "nan", 0.0 },
    { "FlagInf", "displayCollapsed", "inf", 0.0 },
    { "FlagTrue", "masterCollapsed", "true", 1.0 },
    { "FlagFalse", "masterCollapsed", "false", 0.0 },
    { "FlagText", "masterCollapsed", "open", 0.0 },
    { "FlagTwo", "stagesCollapsed", "2", 1.0 },
    { "FlagFraction", "stagesCollapsed", "0.5", 0.0 },
    { "FlagZero", "stagesCollapsed", "0", 0.0 },
};

// Derives from WithParamInterface rather than TestWithParam because the fixture already brings in
// ::testing::Test. Each case thus gets its own empty settings folder.
class GlobalUiSettingsBadValue : public GlobalUiSettingsFile,
                                 public ::testing::WithParamInterface<BadValueCase>
{
};
} // namespace

// A value from the settings file or from a project gets the same checks.
TEST_P (GlobalUiSettingsBadValue, IsPutInRange)
{
    const auto& c = GetParam();
    writeSettings (valuesXml ({ { c.key, c.stored } }));
    const auto original = settingsFile().loadFileAsString();

    // The parse result is dereferenced at once, so the table's texts must be valid inside an XML
    // attribute as they stand.
    const juce::String project = juce::String ("<OrvaneParams ") + c.key + "=\"" + c.stored + "\"/>";
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (project), state);

    {
        // Both processors live in an inner scope because a pending change is saved at destruction.
        // The file comparison after it would otherwise run too early to notice a write.
        OrvaneAudioProcessor fromFile;
        // This one imports the same file when constructed. The restored project then replaces that
        // property, so what is checked below is the project's reading.
        OrvaneAudioProcessor fromProject;
        fromProject.setStateInformation (state.getData(), (int) state.getSize());

        for (auto* processor : { &fromFile, &fromProject })
        {
            const auto& tree = processor->apvts.state;
            ASSERT_TRUE (tree.hasProperty (c.key));
            EXPECT_EQ ((double) tree.getProperty (c.key), c.imported);
            // The scale must be stored as a double and each flag as an int, even when the text was
            // out of range or not a number.
            EXPECT_EQ (tree.getProperty (c.key).isInt(), juce::String (c.key) != "uiScale");
        }
    }

    // Nothing of it is written back.
    EXPECT_EQ (settingsFile().loadFileAsString(), original);
}

INSTANTIATE_TEST_SUITE_P (Values, GlobalUiSettingsBadValue, ::testing::ValuesIn (kBadValueCases),
                          [] (const ::testing::TestParamInfo<BadValueCase>& caseInfo) { return std::string (caseInfo.param.name); });

TEST (GlobalUiSettingsReading, ScaleAndFlagsOfEveryKindOfValue)
{
    const auto inf = std::numeric_limits<double>::infinity();
    const auto nan = std::numeric_limits<double>::quiet_NaN();

    // One stored value with both readings expected of it, as a scale and as a collapsed flag.
    struct Case
    {
        juce::var stored;
        double scale;
        bool collapsed;
    };

    // An absent value gives scale 1.0, while a stored 0 is limited to 0.5. Numbers and text differ
    // as flags: the number 0.5 is non-zero and so true, but the text "0.5" reads as integer 0 and
    // is false. The same holds for infinity and NaN. The words true and yes count as set, with
    // case and surrounding spaces ignored, though as a scale they read as 0 and become 0.5.
    const Case cases[] = {
        { juce::var(), 1.0, false },
        { juce::var (1.25), 1.25, true },
        { juce::var (0.5), 0.5, true },
        { juce::var (2.0), 2.0, true },
        { juce::var (3.0), 2.0, true },
        { juce::var (0.25), 0.5, true },
        { juce::var (-1.0), 0.5, true },
        { juce::var (0.0), 0.5, false },
        { juce::var (inf), 2.0, true },
        { juce::var (-inf), 0.5, true },
        { juce::var (nan), 0.5, true },
        { juce::var (1), 1.0, true },
        { juce::var (0), 0.5, false },
        { juce::var (2), 2.0, true },
        { juce::var (-1), 0.5, true },
        { juce::var (true), 1.0, true },
        { juce::var (false), 0.5, false },
        { juce::var ("1.5"), 1.5, true },
        { juce::var ("inf"), 2.0, false },
        { juce::var ("-inf"), 0.5, false },
        { juce::var ("nan"), 0.5, false },
        { juce::var ("wide"), 0.5, false },
        { juce::var ("true"), 0.5, true },
        { juce::var ("TRUE "), 0.5, true },
        { juce::var ("yes"), 0.5, true },
        { juce::var ("false"), 0.5, false },
        { juce::var ("-1"), 0.5, true },
        { juce::var ("0"), 0.5, false },
        { juce::var ("2"), 2.0, true },
        { juce::var ("0.5"), 0.5, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored.toString());
        const auto scale = GlobalUiSettings::scaleFrom (c.stored);
        EXPECT_EQ (scale, c.scale);
        EXPECT_EQ (GlobalUiSettings::collapsedFrom (c.stored), c.collapsed);

        // What the file and a project give the tree is the same reading.
        const GlobalUiSettings::Key scaleKey { "uiScale", 0 }, flagKey { "stagesCollapsed", 1 };
        // equalsWithSameType compares the type as well as the value. A scale returned as int 2 or
        // a flag returned as a bool would fail here, although plain equality could accept it.
        EXPECT_TRUE (GlobalUiSettings::checkedValue (scaleKey, c.stored).equalsWithSameType (c.scale));
        EXPECT_TRUE (GlobalUiSettings::checkedValue (flagKey, c.stored).equalsWithSameType (c.collapsed ? 1 : 0));
    }
}

TEST_F (GlobalUiSettingsFile, FileThatIsNotARegularFileIsNeitherReadNorWritten)
{
    // mkfifo creates just the last part of the path, so the folder has to exist first.
    ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
    ASSERT_EQ (mkfifo (settingsFile().getFullPathName().toRawUTF8(), 0600), 0);

    {
        // Opening a named pipe for reading would wait for a writer for ever.
        OrvaneAudioProcessor processor;
        EXPECT_EQ (processor.apvts.state.getNumProperties(), 0);
        // Leaves a real change waiting, so that the explicit save and the destruction at the end
        // of the scope both have something to write.
        processor.uiSettings.props->setValue ("uiScale", 1.5);
        EXPECT_FALSE (processor.uiSettings.props->save());
    }

    struct stat status;
    // stat looks at the pipe without opening it, so this check cannot block. It comes after the
    // scope in order to cover the destructor as well.
    ASSERT_EQ (stat (settingsFile().getFullPathName().toRawUTF8(), &status), 0);
    EXPECT_TRUE (S_ISFIFO (status.st_mode));

    // A folder in its place is left alone too.
    ASSERT_TRUE (settingsFile().deleteFile());
    ASSERT_TRUE (settingsFile().createDirectory());
    {
        OrvaneAudioProcessor processor;
        EXPECT_EQ (processor.apvts.state.getNumProperties(), 0);
    }
    EXPECT_TRUE (settingsFile().isDirectory());
}

TEST_F (GlobalUiSettingsFile, FileOverTheSizeCapIsNeitherReadNorWritten)
{
    // Valid settings followed by padding past the cap.
    juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"uiScale\" val=\"1.5\"/>");
    // Each filler element is 25 characters long, so cap / 20 repetitions come to about 1.25 times
    // the cap.
    text << juce::String::repeatedString ("<VALUE name=\"k\" val=\"v\"/>", (int) (GlobalUiSettings::kMaxFileBytes / 20));
    text << "</PROPERTIES>";
    writeSettings (text);
    // Guards the premise: if the cap or the filler changed, the rest could pass with a file of
    // permitted size.
    ASSERT_GT (settingsFile().getSize(), GlobalUiSettings::kMaxFileBytes);
    const auto size = settingsFile().getSize();

    {
        OrvaneAudioProcessor processor;
        EXPECT_FALSE (processor.apvts.state.hasProperty ("uiScale"));
        // A changed value is pending when the scope ends. The size check after it shows that the
        // destructor did not replace the large file with a small one.
        processor.uiSettings.props->setValue ("uiScale", 1.25);
    }

    EXPECT_EQ (settingsFile().getSize(), size);

    // The same settings in a small file are read.
    writeSettings (valuesXml ({ { "uiScale", "1.5" } }));
    OrvaneAudioProcessor processor;
    EXPECT_EQ ((double) processor.apvts.state.getProperty ("uiScale"), 1.5);
}

TEST_F (GlobalUiSettingsFile, UnreadableFileImportsNothingAndIsLeftAlone)
{
    // Breaks off inside the VALUE element. The name and value are complete, but the document does
    // not parse, and nothing is salvaged from it.
    writeSettings ("<PROPERTIES><VALUE name=\"uiScale\" val=\"1.5\"");
    const auto garbage = settingsFile().loadFileAsString();

    {
        // No value is changed in this scope, so the test covers construction and destruction
        // alone.
        OrvaneAudioProcessor processor;
        EXPECT_EQ (processor.apvts.state.getNumProperties(), 0);
    }

    EXPECT_EQ (settingsFile().loadFileAsString(), garbage);
}

TEST_F (GlobalUiSettingsFile, OtherKeysAreKeptAndWrittenBack)
{
    writeSettings (valuesXml ({ { "someOtherKey", "hello" }, { "uiScale", "1.5" } }));

    {
        OrvaneAudioProcessor processor;
        processor.uiSettings.props->setValue ("masterCollapsed", 1);
        processor.uiSettings.props->setValue ("uiScale", 1.25);
    }

    // Keys already in the file keep their places and new ones go to the end. masterCollapsed was
    // set first but is new, so it comes last, while uiScale changes where it stood.
    EXPECT_EQ (storedValues(), (Values { { "someOtherKey", "hello" }, { "uiScale", "1.25" }, { "masterCollapsed", "1" } }));
}

TEST_F (GlobalUiSettingsFile, UnchangedValueWritesNothing)
{
    // Hand-written on one line: any save would rewrite it in the framework's layout.
    writeSettings (valuesXml ({ { "uiScale", "1.5" } }));
    const auto original = settingsFile().loadFileAsString();

    {
        OrvaneAudioProcessor processor;
        // The number turns into the text "1.5", equal to what is stored, so no change is noted and
        // the destructor has nothing to save.
        processor.uiSettings.props->setValue ("uiScale", 1.5);
    }

    EXPECT_EQ (settingsFile().loadFileAsString(), original);
}

TEST_F (GlobalUiSettingsFile, SavedOneSecondAfterTheLastChange)
{
    OrvaneAudioProcessor processor;
    processor.uiSettings.props->setValue ("uiScale", 1.25);
    runMessageLoop (600);
    EXPECT_FALSE (settingsFile().exists());

    // A second change restarts the countdown: 1200 ms after the first, 600 after the second.
    processor.uiSettings.props->setValue ("uiScale", 1.5);
    // The first change alone would have been saved at about 1000 ms. No file at 1200 ms proves
    // that the second change restarted the delay.
    runMessageLoop (600);
    EXPECT_FALSE (settingsFile().exists());

    // About 400 ms of the delay remain. The 3000 ms limit leaves room for a slow machine and is
    // not waited out once the file appears.
    EXPECT_TRUE (runMessageLoopUntil ([this] { return settingsFile().exists(); }, 3000));
    EXPECT_EQ (storedValues(), (Values { { "uiScale", "1.5" } }));

    // The framework's default XML layout: declaration, empty line, two-space indent, CR LF.
    EXPECT_EQ (settingsFile().loadFileAsString(),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PROPERTIES>\r\n  <VALUE name=\"uiScale\" val=\"1.5\"/>\r\n</PROPERTIES>\r\n");
}

TEST_F (GlobalUiSettingsFile, PendingChangeIsSavedAtDestruction)
{
    {
        OrvaneAudioProcessor processor;
        processor.uiSettings.props->setValue ("uiScale", 0.75);
        processor.uiSettings.props->setValue ("stagesCollapsed", 1);
        // No message loop runs in this scope, so the delayed save cannot fire and the write must
        // come from the destructor.
        EXPECT_FALSE (settingsFile().exists());
    }

    EXPECT_EQ (storedValues(), (Values { { "uiScale", "0.75" }, { "stagesCollapsed", "1" } }));

    // A new instance starts with what the last one stored.
    OrvaneAudioProcessor next;
    EXPECT_EQ ((double) next.apvts.state.getProperty ("uiScale"), 0.75);
    EXPECT_EQ ((int) next.apvts.state.getProperty ("stagesCollapsed"), 1);
}

TEST_F (GlobalUiSettingsFile, FileIsReadOnceAtConstruction)
{
    OrvaneAudioProcessor processor;
    writeSettings (valuesXml ({ { "uiScale", "1.5" } }));

    // Asks props rather than the tree, which shows that the stored values themselves are not
    // reloaded when the file appears later.
    EXPECT_FALSE (processor.uiSettings.props->containsKey ("uiScale"));
}

//==============================================================================
namespace
{
// One setting of XDG_CONFIG_HOME and the folder in which the settings file must then appear.
struct FolderCase
{
    const char* label;
    // A leading slash stands for the test's root folder, not the file system's: "/elsewhere"
    // becomes the folder elsewhere inside root.
    std::optional<const char*> configHome; // nullopt: unset
    const char* expectedBase;              // relative to the test's root folder
};

void PrintTo (const FolderCase& c, std::ostream* os) { *os << c.label; }

class GlobalUiSettingsFolder : public GlobalUiSettingsFile, public ::testing::WithParamInterface<FolderCase> {};

std::string nameOfFolderCase (const ::testing::TestParamInfo<FolderCase>& info) { return info.param.label; }
} // namespace

TEST_P (GlobalUiSettingsFolder, FileLiesUnderTheXdgConfigFolder)
{
    const auto& c = GetParam();

    // The variable must be in place before the processor is constructed, since its file path is
    // fixed by then. The leading slash is cut off because getChildFile would take an absolute path
    // as it is and leave the root folder.
    if (! c.configHome.has_value())
        unsetenv ("XDG_CONFIG_HOME");
    else if (juce::String (*c.configHome).startsWith ("/"))
        setenv ("XDG_CONFIG_HOME", root.getChildFile (juce::String (*c.configHome).substring (1)).getFullPathName().toRawUTF8(), 1);
    else
        setenv ("XDG_CONFIG_HOME", *c.configHome, 1);

    {
        OrvaneAudioProcessor processor;
        // Any change would do: it makes the destructor write a file whose place can be checked.
        processor.uiSettings.props->setValue ("uiScale", 2.0);
    }

    const auto expected = root.getChildFile (c.expectedBase).getChildFile ("TOVRIK").getChildFile ("Orvane.settings");
    EXPECT_TRUE (expected.existsAsFile()) << expected.getFullPathName();
}

// Empty and relative values are treated like an unset variable, as the XDG rules require, so these
// three cases expect the same folder.
INSTANTIATE_TEST_SUITE_P (Environments, GlobalUiSettingsFolder,
                          ::testing::Values (FolderCase { "Set", "/elsewhere", "elsewhere" },
                                             FolderCase { "Unset", std::nullopt, "home/.config" },
                                             FolderCase { "Empty", "", "home/.config" },
                                             FolderCase { "Relative", "relative/config", "home/.config" }),
                          nameOfFolderCase);

TEST_F (GlobalUiSettingsFile, RestoredProjectReplacesTheImportedPropertiesButNotTheFile)
{
    writeSettings (valuesXml ({ { "uiScale", "1.5" }, { "masterCollapsed", "1" } }));
    const auto original = settingsFile().loadFileAsString();

    {
        OrvaneAudioProcessor processor;
        ASSERT_EQ ((double) processor.apvts.state.getProperty ("uiScale"), 1.5);

        const juce::String text ("<OrvaneParams uiScale=\"0.75\"><PARAM id=\"tone\" value=\"600.0\"/></OrvaneParams>");
        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (text), state);
        processor.setStateInformation (state.getData(), (int) state.getSize());

        EXPECT_EQ ((double) processor.apvts.state.getProperty ("uiScale"), 0.75);
        // masterCollapsed is missing from the project, so it disappears: a restore replaces the
        // imported properties and does not merge with them.
        EXPECT_FALSE (processor.apvts.state.hasProperty ("masterCollapsed"));
        // The tree and props hold separate values. The restore changes the tree to 0.75 while
        // props keeps 1.5, so nothing is pending when the scope ends.
        EXPECT_EQ (processor.uiSettings.props->getDoubleValue ("uiScale"), 1.5);
    }

    EXPECT_EQ (settingsFile().loadFileAsString(), original);
}
