/*
 * Checks the block of bytes in which a processor saves its state: a magic number, a length, the
 * state tree as XML text and a closing zero. Tests save one processor and restore into another,
 * build blocks by hand with wrap, or damage valid ones with the small byte helpers. They then
 * compare parameter values, root properties, undo history and often the bytes of a new save. An
 * accepted block replaces the tree and clears the undo history, while a rejected one must change
 * nothing.
 */
#include "PluginProcessor.h"
#include "support/ProcessorDriving.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

using ovtest::setParameter;

namespace
{
/** Magic, length, text and the closing zero byte, built by hand. */
juce::MemoryBlock wrap (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    // Counts UTF-8 bytes, not characters, and leaves out both the header and the closing zero.
    const auto length = (juce::uint32) xmlText.getNumBytesAsUTF8();
    // The length goes in with its low byte first: 300, or 0x12c, is stored as 2c 01 00 00.
    const juce::uint8 header[] { 0x56, 0x43, 0x32, 0x21,
                                 (juce::uint8) length, (juce::uint8) (length >> 8),
                                 (juce::uint8) (length >> 16), (juce::uint8) (length >> 24) };
    block.append (header, sizeof (header));
    block.append (xmlText.toRawUTF8(), length);
    block.append ("", 1);
    return block;
}

// Takes the block by value, so the caller's valid block stays intact. The index must lie inside
// the block.
juce::MemoryBlock withByte (juce::MemoryBlock block, size_t index, char value)
{
    block[index] = value;
    return block;
}

juce::MemoryBlock withLength (juce::MemoryBlock block, juce::uint32 length)
{
    // Overwrites bytes 4 to 7, low byte first, and leaves the text alone, so the field can
    // disagree with the real size.
    for (int i = 0; i < 4; ++i)
        block[4 + (size_t) i] = (char) (juce::uint8) (length >> (8 * i));
    return block;
}

// Copies the front of the block without adjusting the length field. The count must not exceed the
// block's size.
juce::MemoryBlock firstBytes (const juce::MemoryBlock& block, size_t count)
{
    return juce::MemoryBlock (block.getData(), count);
}

// Points the settings folder at an empty temporary directory, so that no settings file
// adds properties to the state tree's root.
class SavedState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Copied into a string because the pointer from getenv may no longer be valid once setenv
        // has run.
        if (const char* old = std::getenv ("XDG_CONFIG_HOME"))
            oldConfigHome = std::string (old);

        // The random name keeps tests that run at the same time out of each other's folders.
        configHome = juce::File::getSpecialLocation (juce::File::tempDirectory)
                         .getChildFile ("orvane-state-test-" + juce::Uuid().toString());
        // A failure here skips the test body, but TearDown still runs, which is why the old value
        // is saved before this point.
        ASSERT_TRUE (configHome.createDirectory());
        setenv ("XDG_CONFIG_HOME", configHome.getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override
    {
        // Unset and set to nothing are different states, so the variable is removed again if it
        // did not exist before.
        if (oldConfigHome.has_value())
            setenv ("XDG_CONFIG_HOME", oldConfigHome->c_str(), 1);
        else
            unsetenv ("XDG_CONFIG_HOME");

        configHome.deleteRecursively();
    }

    static juce::MemoryBlock save (OrvaneAudioProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    static void restore (OrvaneAudioProcessor& processor, const juce::MemoryBlock& block)
    {
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }

    static juce::String textOf (const juce::MemoryBlock& block)
    {
        // Skips the eight header bytes and drops the closing zero: a block of 100 bytes gives 91
        // bytes of text. The block must hold at least 9 bytes.
        return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
    }

    static float plain (OrvaneAudioProcessor& processor, const char* id)
    {
        // The value in the parameter's own units, such as 1234.5 for tone, and not the 0 to 1
        // value that getValue returns.
        return processor.apvts.getRawParameterValue (id)->load();
    }

    /** Moves away from the defaults on every kind of parameter. */
    static void changeSome (OrvaneAudioProcessor& processor)
    {
        // Several tests repeat these numbers in their checks, such as 1234.5 for tone, 432 for
        // freeHz and 2 for oversample, so they have to change together.
        ovtest::setParameters (processor, { { "inTrim", -6.5f }, { "oversample", 2.0f },
                                            { "masterBypass", 1.0f }, { "freeHz", 432.0f },
                                            { "oscDiv", 5.0f }, { "tone", 1234.5f },
                                            { "pmTone", 777.0f } });
    }

    std::optional<std::string> oldConfigHome;
    juce::File configHome;
};

// The ids of all 32 parameters in alphabetical order, which is the order of the PARAM children in
// a fresh save. It is not the host's order: tone is last here, at position 31, but has host index
// 26.
const char* const kSortedIds[] {
    "carrier", "drift", "dryWet", "envAtk", "envRel", "envToFold", "envToIndex", "fbAmount",
    "fbFold", "fbTone", "folds", "freeHz", "glide", "inTrim", "masterBypass", "modFold",
    "oscDiv", "oscFine", "oscRatio", "oscSync", "oscWave", "outTrim", "oversample", "pitchMode",
    "pmIndex", "pmTone", "shape", "srcInput", "srcOsc", "stereo", "symmetry", "tone"
};
} // namespace

TEST_F (SavedState, FreshInstanceSavesTheWrappedSingleLineTree)
{
    OrvaneAudioProcessor processor;
    const auto block = save (processor);
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());

    // Must stop the test on failure, because the lines below index the header and the last byte.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (bytes[0], 0x56);
    EXPECT_EQ (bytes[1], 0x43);
    EXPECT_EQ (bytes[2], 0x32);
    EXPECT_EQ (bytes[3], 0x21);

    // Each byte is widened to an unsigned type before the shift, so a high byte of 0x80 or more
    // cannot shift into a sign bit.
    const auto length = (juce::uint32) bytes[4] | ((juce::uint32) bytes[5] << 8)
                      | ((juce::uint32) bytes[6] << 16) | ((juce::uint32) bytes[7] << 24);
    EXPECT_EQ (length, block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto text = textOf (block);
    EXPECT_EQ ((size_t) text.getNumBytesAsUTF8(), block.getSize() - 9) << "no zero byte inside the text";
    // A single space, not a line break, separates the declaration from the root element, in
    // keeping with the one-line form checked next.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <OrvaneParams"));
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    EXPECT_TRUE (text.endsWith ("</OrvaneParams>"));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "OrvaneParams");
    EXPECT_EQ (xml->getNumAttributes(), 0) << "no settings file, no editor: no UI properties";
    ASSERT_EQ (xml->getNumChildElements(), 32);

    for (int i = 0; i < 32; ++i)
    {
        const auto* child = xml->getChildElement (i);
        EXPECT_EQ (child->getTagName(), "PARAM");
        ASSERT_EQ (child->getNumAttributes(), 2);
        EXPECT_EQ (child->getAttributeName (0), "id");
        EXPECT_EQ (child->getAttributeName (1), "value");
        EXPECT_EQ (child->getAttributeValue (0), juce::String (kSortedIds[i]));
        EXPECT_EQ (child->getNumChildElements(), 0);
        // The parameter is a float widened to double, so the saved text needs enough digits to
        // give that same value back.
        EXPECT_DOUBLE_EQ (child->getDoubleAttribute ("value"), (double) plain (processor, kSortedIds[i]));
    }
}

TEST_F (SavedState, SavingCarriesTheLatestValuesAndChangesNothing)
{
    OrvaneAudioProcessor processor;
    changeSome (processor);
    // Saves at once, without running the message loop, so the save itself has to bring the new
    // values into the tree and cannot leave that to a timer.
    const auto block = save (processor);

    const auto xml = juce::parseXML (textOf (block));
    ASSERT_NE (xml, nullptr);
    auto* tone = xml->getChildByAttribute ("id", "tone");
    ASSERT_NE (tone, nullptr);
    EXPECT_FLOAT_EQ ((float) tone->getDoubleAttribute ("value"), 1234.5f);
    EXPECT_EQ (xml->getChildByAttribute ("id", "oversample")->getDoubleAttribute ("value"), 2.0);
    EXPECT_EQ (xml->getChildByAttribute ("id", "masterBypass")->getDoubleAttribute ("value"), 1.0);

    // A second save with identical bytes shows that saving does not alter the state it reads.
    EXPECT_EQ (save (processor), block);
}

TEST_F (SavedState, SavingIntoAFullerBlockLeavesExactlyTheNewBytes)
{
    OrvaneAudioProcessor processor;
    const auto expected = save (processor);

    // Three times the needed size and filled with a visible pattern, so bytes left over at the end
    // or an append instead of a replacement would show.
    juce::MemoryBlock block (expected.getSize() * 3, false);
    block.fillWith (0xab);
    processor.getStateInformation (block);

    EXPECT_EQ (block, expected);
}

TEST_F (SavedState, RoundTripIntoANewInstanceRestoresEveryValueAndClearsTheUndoHistory)
{
    OrvaneAudioProcessor source;
    changeSome (source);
    const auto block = save (source);

    OrvaneAudioProcessor target;
    target.undoManager.beginNewTransaction();
    // An undoable change gives the target some history to lose and a property that the restored
    // state lacks.
    target.apvts.state.setProperty ("pending", 1, &target.undoManager);
    ASSERT_TRUE (target.undoManager.canUndo());

    restore (target, block);

    EXPECT_FALSE (target.undoManager.canUndo());
    EXPECT_FALSE (target.undoManager.canRedo());
    EXPECT_FALSE (target.apvts.state.hasProperty ("pending"));

    for (const auto* id : kSortedIds)
    {
        EXPECT_EQ (plain (target, id), plain (source, id)) << id;
        // Checks the normalised value too, so the parameter object and the raw value have to agree
        // after the restore.
        EXPECT_EQ (target.apvts.getParameter (id)->getValue(), source.apvts.getParameter (id)->getValue()) << id;
    }

    EXPECT_FLOAT_EQ (plain (target, "freeHz"), 432.0f);
    // Saving the target again must give the same bytes, which also covers the order of the
    // children and the root's properties.
    EXPECT_EQ (save (target), block);
}

TEST_F (SavedState, RootPropertiesTravelWithTheState)
{
    OrvaneAudioProcessor source;
    source.apvts.state.setProperty ("uiScale", 1.5, nullptr);
    source.apvts.state.setProperty ("masterCollapsed", 1, nullptr);
    const auto block = save (source);
    EXPECT_TRUE (textOf (block).contains ("<OrvaneParams uiScale=\"1.5\" masterCollapsed=\"1\">"));

    OrvaneAudioProcessor target;
    // A property that is absent from the saved block. It has to vanish on restore, as properties
    // are replaced and not merged.
    target.apvts.state.setProperty ("stagesCollapsed", 1, nullptr);
    restore (target, block);

    EXPECT_EQ ((double) target.apvts.state.getProperty ("uiScale"), 1.5);
    EXPECT_EQ ((int) target.apvts.state.getProperty ("masterCollapsed"), 1);
    EXPECT_FALSE (target.apvts.state.hasProperty ("stagesCollapsed"));
}

//==============================================================================
namespace
{
struct MalformedCase
{
    const char* label;
    // Turns a valid block into the broken one; some cases ignore the argument and build their own.
    // Since the table holds functions, no block is built until a test body runs.
    std::function<juce::MemoryBlock (const juce::MemoryBlock& valid)> make;
};

std::vector<MalformedCase> malformedCases()
{
    // NegativeLength and MostNegativeLength are below zero when read as signed 32-bit numbers.
    // Cutting 20 bytes removes the 15-character end tag and 5 more, so the root is never closed,
    // while a length of 12 ends within the word "version" of the declaration. LongerRootTag is
    // well-formed XML and shows that the whole tag name has to match, not just its beginning.
    return {
        { "Empty", [] (const auto&) { return juce::MemoryBlock(); } },
        { "OneByte", [] (const auto& v) { return firstBytes (v, 1); } },
        { "EightBytes", [] (const auto& v) { return firstBytes (v, 8); } },
        { "WrongMagic", [] (const auto& v) { return withByte (v, 0, 0x57); } },
        { "BigEndianMagic", [] (const auto& v) { auto b = withByte (v, 0, 0x21); b[3] = 0x56; b[1] = 0x32; b[2] = 0x43; return b; } },
        { "ZeroLength", [] (const auto& v) { return withLength (v, 0); } },
        { "NegativeLength", [] (const auto& v) { return withLength (v, 0xffffffffu); } },
        { "MostNegativeLength", [] (const auto& v) { return withLength (v, 0x80000000u); } },
        { "ZeroByteAtOffset8", [] (const auto& v) { return withByte (v, 8, 0); } },
        { "LengthCutsTheRootElement", [] (const auto& v) { return withLength (v, (juce::uint32) v.getSize() - 9 - 20); } },
        { "LengthCutsTheDeclaration", [] (const auto& v) { return withLength (v, 12); } },
        { "NotXml", [] (const auto&) { return wrap ("Orvane state, version 2"); } },
        { "OtherRootTag", [] (const auto&) { return wrap ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <OtherParams><PARAM id=\"tone\" value=\"600.0\"/></OtherParams>"); } },
        { "LongerRootTag", [] (const auto&) { return wrap ("<OrvaneParamsX><PARAM id=\"tone\" value=\"600.0\"/></OrvaneParamsX>"); } },
    };
}

void PrintTo (const MalformedCase& c, std::ostream* os) { *os << c.label; }

class SavedStateMalformed : public SavedState, public ::testing::WithParamInterface<MalformedCase> {};

std::string nameOfMalformedCase (const ::testing::TestParamInfo<MalformedCase>& info) { return info.param.label; }
} // namespace

TEST_P (SavedStateMalformed, ChangesNothing)
{
    // A valid state that differs from the target's in every changed value, then broken.
    OrvaneAudioProcessor other;
    // These values differ from the ones given to the target below, so even a partly applied block
    // would show in the comparison.
    setParameter (other, "tone", 600.0f);
    setParameter (other, "oscWave", 3.0f);
    other.apvts.state.setProperty ("uiScale", 0.75, nullptr);
    const auto bytes = GetParam().make (save (other));

    OrvaneAudioProcessor processor;
    changeSome (processor);
    processor.apvts.state.setProperty ("uiScale", 1.25, nullptr);
    processor.undoManager.beginNewTransaction();
    // Puts an entry in the undo history. A rejected block must not clear it, whereas an accepted
    // one does.
    processor.apvts.state.setProperty ("pending", 1, &processor.undoManager);
    const auto before = save (processor);

    processor.setStateInformation (bytes.getData(), (int) bytes.getSize());

    // Comparing whole saves covers every parameter and root property at once, including the
    // pending one.
    EXPECT_EQ (save (processor), before);
    EXPECT_TRUE (processor.undoManager.canUndo());
    EXPECT_FLOAT_EQ (plain (processor, "tone"), 1234.5f);
}

INSTANTIATE_TEST_SUITE_P (Bytes, SavedStateMalformed, ::testing::ValuesIn (malformedCases()), nameOfMalformedCase);

TEST_F (SavedState, NullDataChangesNothing)
{
    OrvaneAudioProcessor processor;
    changeSome (processor);
    const auto before = save (processor);

    processor.setStateInformation (nullptr, 0);
    EXPECT_EQ (save (processor), before);
}

TEST_F (SavedState, SizeSmallerThanTheBlockCutsTheText)
{
    OrvaneAudioProcessor source;
    setParameter (source, "tone", 600.0f);
    const auto valid = save (source);

    // The size given by the host, not the length field, bounds the text.
    OrvaneAudioProcessor processor;
    // Taking 30 bytes off removes the closing zero and the last 29 bytes of text, so the end tag
    // is gone and the parse fails. The tone then stays at its default of 20000 instead of 600.
    processor.setStateInformation (valid.getData(), (int) valid.getSize() - 30);
    EXPECT_EQ (plain (processor, "tone"), 20000.0f);
}

TEST_F (SavedState, LengthLargerThanTheDataIsCutToTheData)
{
    OrvaneAudioProcessor source;
    changeSome (source);

    // The true length is the block size minus 9. The first value is one byte too long and takes in
    // the closing zero, the second reaches past the block, and the third is the largest positive
    // signed 32-bit number.
    for (const auto length : { (juce::uint32) save (source).getSize() - 8, (juce::uint32) save (source).getSize() + 1000, 0x7fffffffu })
    {
        const auto block = withLength (save (source), length);

        OrvaneAudioProcessor target;
        restore (target, block);
        EXPECT_FLOAT_EQ (plain (target, "tone"), 1234.5f) << length;
        EXPECT_EQ (plain (target, "oversample"), 2.0f) << length;
    }
}

TEST_F (SavedState, RootTagMatchesWithoutRegardToCase)
{
    for (const auto* tag : { "OrvaneParams", "orvaneparams", "ORVANEPARAMS", "orvaneParams" })
    {
        const auto text = juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <") + tag
                        + "><PARAM id=\"tone\" value=\"600.0\"/></" + tag + ">";

        // A new processor on each pass, so a 600 left by an earlier tag cannot hide a failure.
        OrvaneAudioProcessor processor;
        restore (processor, wrap (text));
        EXPECT_EQ (plain (processor, "tone"), 600.0f) << tag;
    }
}

TEST_F (SavedState, DocumentWithoutDeclarationOrWithCommentsIsAccepted)
{
    // The second text also has line breaks and indentation, which the processor's own saves do not
    // contain.
    for (const auto* text : { "<OrvaneParams><PARAM id=\"tone\" value=\"600.0\"/></OrvaneParams>",
                              "<?xml version=\"1.0\"?>\n<!-- saved -->\n<OrvaneParams>\n  <PARAM id=\"tone\" value=\"600.0\"/>\n</OrvaneParams>\n" })
    {
        OrvaneAudioProcessor processor;
        restore (processor, wrap (text));
        EXPECT_EQ (plain (processor, "tone"), 600.0f) << text;
    }
}

TEST_F (SavedState, ParameterWithoutItsPARAMKeepsItsValue)
{
    OrvaneAudioProcessor processor;
    changeSome (processor);

    // Only tone is present. The other parameters keep their current values, such as -6.5 for
    // inTrim, instead of going back to their defaults.
    restore (processor, wrap ("<OrvaneParams><PARAM id=\"tone\" value=\"600.0\"/></OrvaneParams>"));

    EXPECT_EQ (plain (processor, "tone"), 600.0f);
    EXPECT_EQ (plain (processor, "inTrim"), -6.5f);
    EXPECT_EQ (plain (processor, "oversample"), 2.0f);
    EXPECT_EQ (plain (processor, "masterBypass"), 1.0f);
    EXPECT_FLOAT_EQ (plain (processor, "freeHz"), 432.0f);

    // The missing PARAM children are appended after the restored one, with those values.
    const auto xml = juce::parseXML (textOf (save (processor)));
    ASSERT_NE (xml, nullptr);
    ASSERT_EQ (xml->getNumChildElements(), 32);
    EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("id"), "tone");
    EXPECT_EQ (xml->getChildByAttribute ("id", "inTrim")->getDoubleAttribute ("value"), -6.5);
}

TEST_F (SavedState, PARAMWithoutValueGivesTheDefaultAndUnknownPARAMIsKept)
{
    OrvaneAudioProcessor processor;
    // Both are moved off their defaults, so that falling back to 110 and 3 can be told apart from
    // keeping the old value.
    setParameter (processor, "freeHz", 432.0f);
    setParameter (processor, "oscRatio", 7.0f);

    juce::String text ("<OrvaneParams>");
    // Writes the other 30 parameters with their current values, which takes up child positions 0
    // to 29.
    for (const auto* id : kSortedIds)
        if (juce::String (id) != "freeHz" && juce::String (id) != "oscRatio")
            text << "<PARAM id=\"" << id << "\" value=\"" << plain (processor, id) << "\"/>";
    // freeHz, futureKnob and oscRatio follow at positions 30, 31 and 32, which makes 33 children
    // with the unknown one between two known ones.
    text << "<PARAM id=\"freeHz\"/><PARAM id=\"futureKnob\" value=\"0.5\"/><PARAM id=\"oscRatio\"/></OrvaneParams>";

    restore (processor, wrap (text));

    EXPECT_FLOAT_EQ (plain (processor, "freeHz"), 110.0f);
    EXPECT_EQ (plain (processor, "oscRatio"), 3.0f);

    // The unknown PARAM stays in its place and is written again; restored children keep their order.
    const auto xml = juce::parseXML (textOf (save (processor)));
    ASSERT_NE (xml, nullptr);
    ASSERT_EQ (xml->getNumChildElements(), 33);
    EXPECT_EQ (xml->getChildElement (30)->getStringAttribute ("id"), "freeHz");
    EXPECT_EQ (xml->getChildElement (31)->getStringAttribute ("id"), "futureKnob");
    EXPECT_EQ (xml->getChildElement (31)->getStringAttribute ("value"), "0.5");
    EXPECT_EQ (xml->getChildElement (32)->getStringAttribute ("id"), "oscRatio");
    EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("id"), "carrier");
}

TEST_F (SavedState, RestoredValuesReachTheHost)
{
    // Notes the parameter index of each value change that the processor reports to its listeners,
    // in order. The second callback is empty but has to exist, as it is pure virtual in the base.
    struct Recorder : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { indices.push_back (index); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        std::vector<int> indices;
    } recorder;

    OrvaneAudioProcessor processor;
    processor.addListener (&recorder);
    restore (processor, wrap ("<OrvaneParams><PARAM id=\"tone\" value=\"600.0\"/><PARAM id=\"drift\" value=\"0.0\"/></OrvaneParams>"));
    processor.removeListener (&recorder);

    // tone (index 26) changes; drift keeps its default and is not announced.
    EXPECT_EQ (recorder.indices, (std::vector<int> { 26 }));
}
