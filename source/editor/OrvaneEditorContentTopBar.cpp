#include "OrvaneEditorContent.h"

#include "PluginProcessor.h"

// The top bar's preset, reset and help handlers. The preset folder and its files, and the
// hover-help texts and box, are not in this build yet: the list stays empty, SAVE, DEL and a
// pick do nothing, and "?" only switches the help state.

void OrvaneEditorContent::refreshPresetList()
{
    presetBox.clear (juce::dontSendNotification);
}

void OrvaneEditorContent::loadSelectedPreset()
{
}

void OrvaneEditorContent::doSavePreset()
{
}

void OrvaneEditorContent::deleteSelectedPreset()
{
}

void OrvaneEditorContent::resetAllParameters()
{
    processor.undoManager.beginNewTransaction ("Reset");

    for (auto* parameter : processor.getParameters())
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->getDefaultValue());
        parameter->endChangeGesture();
    }

    presetBox.setSelectedId (0, juce::dontSendNotification);
}

void OrvaneEditorContent::setupHelpText()
{
}

void OrvaneEditorContent::toggleHelp()
{
    helpActive = helpButton.getToggleState();
    helpText = {};
    helpBox = {};
    repaint();
}
