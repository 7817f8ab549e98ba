#include "ContentTestSupport.h"

#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "editor/OpenGLProbe.h"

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
        if (cycle == 0)
        {
            EXPECT_TRUE (ovOpenGLIsUsable()) << "the display offers no OpenGL context";
            EXPECT_TRUE (ovIsSoftwareRenderer (ovOpenGLRenderer())) << "renderer: " << ovOpenGLRenderer();
            EXPECT_FALSE (editor->openGLContext.isAttached());
        }

        if (! editor->openGLContext.isAttached())
            editor->openGLContext.attachTo (*editor);

        editor->setTopLeftPosition (20, 20);
        editor->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        editor->setVisible (true);

        if (cycle == 0)
        {
            // The first context takes a while to make; then the ticks and the nudge follow.
            EXPECT_TRUE (runMessageLoopUntil ([&] { return editor->openGLContext.isAttached()
                                                        && ! editor->isTimerRunning()
                                                        && editor->content.inMeter.level > 0.1f; }, 5000));
            EXPECT_EQ (editor->openGLContext.getTargetComponent(), editor);
            EXPECT_EQ (editor->getBounds().getWidth(), 860);
            EXPECT_TRUE (editor->content.pitchReadout.getText().startsWith ("TRACK  "));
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
