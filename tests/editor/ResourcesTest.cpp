/*
 * Checks the font and logo compiled into the program: the font byte for byte against its source
 * file, the logo by its parsed markup, and the generated lookups by name. The tests share no
 * state, so they can run in any order. The font test reads the source tree at run time, so
 * ORVANE_SOURCE_DIR must point to a folder that still exists then.
 */
#include "BinaryData.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
std::string logoText()
{
    // The explicit size means the copy doesn't rely on a terminating zero.
    return std::string (BinaryData::tovrik_logo_svg, (size_t) BinaryData::tovrik_logo_svgSize);
}
} // namespace

TEST (EmbeddedResources, FontIsTrueTypeOfItsFileSize)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (BinaryData::Jost500Medium_ttf);
    ASSERT_NE (bytes, nullptr);

    // sfnt version 0x00010000: TrueType outlines.
    EXPECT_EQ (bytes[0], 0x00);
    EXPECT_EQ (bytes[1], 0x01);
    EXPECT_EQ (bytes[2], 0x00);
    EXPECT_EQ (bytes[3], 0x00);

    // The constant follows the file in resources/, whatever release of the font it holds.
    const auto file = juce::File (ORVANE_SOURCE_DIR).getChildFile ("resources/Jost-500-Medium.ttf");
    juce::MemoryBlock onDisk;
    ASSERT_TRUE (file.loadFileAsData (onDisk));
    // Fatal on purpose: memcmp reads the file's length from both blocks, so a longer file would
    // run past the embedded array.
    ASSERT_EQ ((size_t) BinaryData::Jost500Medium_ttfSize, onDisk.getSize());
    EXPECT_EQ (std::memcmp (onDisk.getData(), bytes, onDisk.getSize()), 0);
}

TEST (EmbeddedResources, LogoIsWhiteSvgWithTheTopBarsViewBox)
{
    const auto text = logoText();
    auto xml = juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("svg"));
    EXPECT_EQ (xml->getStringAttribute ("version"), "1.1");
    EXPECT_EQ (xml->getStringAttribute ("viewBox"), "0 0 871.56 449.23");

    // Paths only: no text, no fonts, nothing fetched from outside.
    EXPECT_EQ (text.find ("<text"), std::string::npos);
    // A plain substring search, so it also catches xlink:href.
    EXPECT_EQ (text.find ("href"), std::string::npos);

    int shapes = 0;

    // Only direct children of the root are visited, so a path inside a group fails on the group's
    // tag name.
    for (auto* shape : xml->getChildIterator())
    {
        ++shapes;
        EXPECT_TRUE (shape->hasTagName ("path")) << shape->getTagName();
        EXPECT_EQ (shape->getStringAttribute ("fill").toLowerCase(), "#ffffff");
        EXPECT_FALSE (shape->hasAttribute ("stroke"));
    }

    // Without this, a root with no children would pass, since the loop would check nothing.
    EXPECT_GT (shapes, 0);
}

TEST (EmbeddedResources, NamedResourceLookUp)
{
    // -1 is no valid size, so a lookup that leaves it unwritten fails.
    int size = -1;
    // Compares pointers, not text: the lookup must return the embedded array itself.
    EXPECT_EQ (BinaryData::getNamedResource ("Jost500Medium_ttf", size), BinaryData::Jost500Medium_ttf);
    EXPECT_EQ (size, BinaryData::Jost500Medium_ttfSize);

    size = -1;
    EXPECT_EQ (BinaryData::getNamedResource ("tovrik_logo_svg", size), BinaryData::tovrik_logo_svg);
    EXPECT_EQ (size, BinaryData::tovrik_logo_svgSize);

    struct Case
    {
        const char* label;
        const char* name;
    };

    // Lookup goes by the generated identifier, so even the real file name finds nothing.
    for (const auto& c : { Case { "unknown", "Jost500Medium_otf" },
                           Case { "file name", "Jost-500-Medium.ttf" },
                           Case { "empty", "" },
                           Case { "null", nullptr } })
    {
        SCOPED_TRACE (c.label);
        size = -1;
        EXPECT_EQ (BinaryData::getNamedResource (c.name, size), nullptr);
        EXPECT_EQ (size, 0);
        EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename (c.name), nullptr);
    }
}

TEST (EmbeddedResources, ListsAndOriginalFilenames)
{
    // Fatal because entries 0 and 1 are read next; adding a third resource fails here.
    ASSERT_EQ (BinaryData::namedResourceListSize, 2);
    EXPECT_STREQ (BinaryData::namedResourceList[0], "Jost500Medium_ttf");
    EXPECT_STREQ (BinaryData::namedResourceList[1], "tovrik_logo_svg");
    EXPECT_STREQ (BinaryData::originalFilenames[0], "Jost-500-Medium.ttf");
    EXPECT_STREQ (BinaryData::originalFilenames[1], "tovrik_logo.svg");

    EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename ("tovrik_logo_svg"), "tovrik_logo.svg");
    EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename ("Jost500Medium_ttf"), "Jost-500-Medium.ttf");
}
