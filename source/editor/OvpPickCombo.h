#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A combo box whose pop-up also reports a pick of the item that is already selected: the
    preset box loads the current preset again through onReselect. Each opening shows a ticked
    copy of the item menu, so the box's own items are never changed. */
class OvpPickCombo : public juce::ComboBox
{
public:
    explicit OvpPickCombo (const juce::String& boxName = {});
    ~OvpPickCombo() override;

    void showPopup() override;

    /** Run when the user picks the item that is already selected; no change is sent then. */
    std::function<void()> onReselect;

private:
    void popupFinished (int result);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OvpPickCombo)
};
