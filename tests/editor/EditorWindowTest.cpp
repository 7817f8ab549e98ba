#include "ContentTestSupport.h"

#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "editor/OpenGLProbe.h"
#include "PresetTestSupport.h"
#include "support/OrvaneEditorProbe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <malloc.h>

// Windows on a real display. Run by tests/window/run.sh under Xvfb, which sets
// ORVANE_WINDOW_TESTS; skipped otherwise, so that a plain test run opens no window.

namespace
{
bool windowTestsWanted()
{
    return std::getenv ("ORVANE_WINDOW_TESTS") != nullptr && std::getenv ("DISPLAY") != nullptr;
}

using ovtest::runMessageLoopUntil;

void runMessageLoop (int milliseconds) { ovtest::runMessageLoopFor (milliseconds); }

// Bytes the allocator has handed out and not taken back.
size_t heapInUse()
{
    return mallinfo2().uordblks;
}

/** A host's audio thread: 512-sample blocks of a sine, under the processor's callback lock. */
class AudioThread
{
public:
    explicit AudioThread (OrvaneAudioProcessor& p) : processor (p)
    {
        processor.setPlayConfigDetails (2, 2, 48000.0, 512);
        processor.prepareToPlay (48000.0, 512);
        thread = std::thread ([this] { run(); });
    }

    ~AudioThread()
    {
        running = false;
        thread.join();
        processor.releaseResources();
    }

    std::atomic<int> blocks { 0 };

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        double phase = 0.0;

        while (running)
        {
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const auto value = 0.5f * (float) std::sin (phase);
                phase += juce::MathConstants<double>::twoPi * 220.0 / 48000.0;
                buffer.setSample (0, i, value);
                buffer.setSample (1, i, value);
            }

            {
                const juce::ScopedLock lock (processor.getCallbackLock());
                processor.processBlock (buffer, midi);
            }

            ++blocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
    }

    OrvaneAudioProcessor& processor;
    std::atomic<bool> running { true };
    std::thread thread;
};
} // namespace

TEST (EditorWindow, OpensAndClosesFiftyTimesWhileAudioRuns)
{
    if (! windowTestsWanted())
        GTEST_SKIP() << "needs a display: run tests/window/run.sh";

    editortest::ScopedSettingsHome home;
    OrvaneAudioProcessor processor;
    AudioThread audio (processor);
    size_t heapAfterTen = 0;

    for (int cycle = 0; cycle < 50; ++cycle)
    {
        auto* editor = dynamic_cast<OrvaneAudioProcessorEditor*> (processor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);

        // Xvfb offers Mesa's software renderer, on which the editor leaves OpenGL alone. The
        // context is attached here all the same, as on a hardware renderer, so that opening
        // and closing still goes through the OpenGL path.
        auto& context = inside (*editor).openGLContext;

        if (cycle == 0)
        {
            EXPECT_TRUE (ovOpenGLIsUsable()) << "the display offers no OpenGL context";
            EXPECT_TRUE (ovIsSoftwareRenderer (ovOpenGLRenderer())) << "renderer: " << ovOpenGLRenderer();
            EXPECT_FALSE (context.isAttached());
        }

        if (! context.isAttached())
            context.attachTo (*editor);

        editor->setTopLeftPosition (20, 20);
        editor->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        editor->setVisible (true);

        if (cycle == 0)
        {
            const auto shell = inside (*editor);
            const auto ui = inside (shell.content);

            // The nudge starts once the editor is on a window.
            EXPECT_TRUE (editor->isTimerRunning());
            EXPECT_EQ (editor->getTimerInterval(), 60);

            // The first context takes a while to make; then the ticks and the nudge follow.
            EXPECT_TRUE (runMessageLoopUntil ([&] { return shell.openGLContext.isAttached()
                                                        && ! editor->isTimerRunning()
                                                        && ui.inMeter.level > 0.1f; }, 5000));
            EXPECT_EQ (shell.openGLContext.getTargetComponent(), editor);
            EXPECT_EQ (editor->getBounds().getWidth(), 860);
            EXPECT_TRUE (ui.pitchReadout.getText().startsWith ("TRACK  "));

            // Once per editor: a later change of its parents, on a window still, nudges no more.
            editor->parentHierarchyChanged();
            EXPECT_FALSE (editor->isTimerRunning());
        }

        // Long enough for frames, the content's ticks and the 60 ms nudge.
        runMessageLoop (150);

        processor.editorBeingDeleted (editor);
        delete editor;
        runMessageLoop (20);

        if (cycle == 9)
            heapAfterTen = heapInUse();
    }

    const auto heapAfterFifty = heapInUse();

    EXPECT_GT (audio.blocks.load(), 200);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), 0);

    // An editor holds about 330 kB. The framework's OpenGL attachment keeps under 1 kB per
    // window (a plain component with a context does the same); allow 4 kB.
    EXPECT_LT (heapAfterFifty, heapAfterTen + 40 * 4096) << heapAfterTen << " bytes after 10, " << heapAfterFifty << " after 50";
    EXPECT_TRUE (std::isfinite (processor.published().outputPeak.load()));
}

// SAVE, a name typed at once and Return save a preset: the dialog's name field has the
// keyboard focus as the dialog opens, and the keys reach it through the dialog's window, as
// the display delivers them. A refused name keeps the dialog open to be corrected. The run
// script runs this with and without a window manager.
TEST (EditorWindow, SaveDialogTakesANameTypedAtOnce)
{
    if (! windowTestsWanted())
        GTEST_SKIP() << "needs a display: run tests/window/run.sh";

    editortest::ScopedSettingsHome home;
    presettest::TempPresetFolder folder;
    OrvaneAudioProcessor processor;
    OrvaneEditorContent content (processor, folder.presets);
    const auto ui = inside (content);
    content.setTopLeftPosition (20, 20);
    content.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    content.setVisible (true);
    content.toFront (true);
    runMessageLoop (200);

    auto* contentPeer = content.getPeer();
    ASSERT_NE (contentPeer, nullptr);
    const auto save = ui.saveButton.getBounds().getCentre().toFloat();
    auto clock = juce::Time::currentTimeMillis();

    for (int mods : { (int) juce::ModifierKeys::leftButtonModifier, 0 })
        contentPeer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, save,
                                       juce::ModifierKeys (mods), 0.0f, 0.0f, clock += 20);

    auto* dialog = ui.presetManager.getSaveDialog();
    ASSERT_NE (dialog, nullptr);
    auto* field = dialog->getTextEditor ("name");
    ASSERT_NE (field, nullptr);

    // With a window manager the dialog's window is focused once it has been mapped.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return field->hasKeyboardFocus (false); }, 3000));
    runMessageLoop (100);
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), field);

    auto* dialogPeer = dialog->getPeer();
    ASSERT_NE (dialogPeer, nullptr);

    auto type = [&] (const juce::String& text)
    {
        for (auto c : text)
            dialogPeer->handleKeyPress ((int) c, c);
    };

    auto press = [&] (int keyCode)
    {
        dialogPeer->handleKeyPress (keyCode, 0);
        runMessageLoop (50);
    };

    type ("Lead/Bass");
    press (juce::KeyPress::returnKey);

    ASSERT_EQ (ui.presetManager.getSaveDialog(), dialog);
    EXPECT_EQ (field->getText(), "Lead/Bass");
    EXPECT_EQ (presettest::refusalShown (*dialog), "A name cannot contain / or \\");
    EXPECT_FALSE (folder.presets.exists());

    for (int i = 0; i < 5; ++i)
        press (juce::KeyPress::backspaceKey);

    type (" Bass");
    press (juce::KeyPress::returnKey);

    EXPECT_EQ (ui.presetManager.getSaveDialog(), nullptr);
    EXPECT_TRUE (folder.presets.getChildFile ("Lead Bass.xml").existsAsFile());
    EXPECT_EQ (ui.presetBox.getText(), "Lead Bass");
}
