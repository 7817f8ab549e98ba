#pragma once

#include "EditorTestSupport.h"
#include "support/ScopedSettingsHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace editortest
{
using ovtest::ScopedSettingsHome;

/** A press of the given button on the component at (x, y) in its own coordinates. */
inline juce::MouseEvent pressAt (juce::Component& component, int x, int y, int numberOfClicks = 1,
                                 juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
{
    const juce::Point<float> position ((float) x, (float) y);
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, buttons,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &component, &component, now, position, now, numberOfClicks, false);
}

/** Where rendered pictures go for a person to look at (the build folder). */
inline juce::File pictureFile (const juce::String& name)
{
    const juce::File folder (ORVANE_TEST_OUTPUT_DIR);
    folder.createDirectory();
    return folder.getChildFile (name);
}

inline bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace editortest
