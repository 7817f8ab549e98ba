/*
 * Shows a decorated copy of the box's menu asynchronously and sorts the answer into three cases:
 * dismissed, another item, or the same item again. showPopup prepares the copy and popupFinished
 * handles the result, provided the box still exists.
 */
#include "OvpPickCombo.h"

namespace
{
// Looks at the top level only, since a sub-menu's own entry already counts; an empty menu or one
// of separators alone gives false.
bool hasChoosableItem (const juce::PopupMenu& menu)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSeparator)
            return true;

    return false;
}
} // namespace

OvpPickCombo::OvpPickCombo (const juce::String& boxName)
    : juce::ComboBox (boxName)
{
}

OvpPickCombo::~OvpPickCombo() = default;

void OvpPickCombo::showPopup()
{
    // isEnabled() is false as well when any parent is disabled.
    if (! isEnabled())
    {
        hidePopup();
        return;
    }

    auto menu = *getRootMenu();
    const auto selectedId = getSelectedId();

    if (hasChoosableItem (menu))
    {
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        {
            auto& item = it.getItem();

            // The walk enters sub-menus too. Items with id 0, such as separators, cannot be a
            // selection and keep their state.
            if (item.itemID != 0)
                item.isTicked = (item.itemID == selectedId);
        }
    }
    else
    {
        // Disabled, so it can't be picked and -1 never arrives as a result.
        menu.addItem (-1, getTextWhenNoChoicesAvailable(), false, false);
    }

    // A menu is no child of the box and would otherwise draw with the default look-and-feel.
    menu.setLookAndFeel (&getLookAndFeel());

    // Items two pixels lower than the box, but never below 16.
    const auto itemHeight = getHeight() < 19 ? 16 : getHeight() - 2;

    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (this)
                             .withItemThatMustBeVisible (selectedId)
                             .withInitiallySelectedItem (selectedId)
                             .withMinimumWidth (getWidth())
                             .withMaximumNumColumns (1)
                             .withStandardItemHeight (itemHeight);

    // The box may be gone (window closed) by the time the menu returns.
    menu.showMenuAsync (options, [safeThis = juce::Component::SafePointer<OvpPickCombo> (this)] (int result)
    {
        if (safeThis != nullptr)
            safeThis->popupFinished (result);
    });
}

void OvpPickCombo::popupFinished (int result)
{
    // Clears the box's record of an open menu, without which the next click would not open it;
    // needed after a dismissal (result 0) too.
    hidePopup();

    if (result == 0)
        return;

    // Setting the id that is already selected would send no notification, so that case goes to
    // onReselect below.
    if (result != getSelectedId())
    {
        setSelectedId (result, juce::sendNotificationSync);
        return;
    }

    if (onReselect)
        onReselect();
}
