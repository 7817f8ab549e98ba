#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <thread>
#include <vector>

namespace ovhost
{
/** One call that the plug-in made into the host. */
struct HostCall
{
    enum class Kind
    {
        restartComponent,
        resizeView,
        beginEdit,
        performEdit,
        endEdit
    };

    Kind kind;
    std::thread::id thread;
    int flags = 0;               // restartComponent's flags
    bool latencyChanged = false; // they hold kLatencyChanged
    int latency = 0;             // the plug-in's latency, read inside restartComponent then
    int width = 0, height = 0; // resizeView's new size
};

const char* nameOf (HostCall::Kind kind);

/** A VST3 host of the test's own, on the SDK's interfaces alone: it loads the module, makes the
    component and the controller and connects them, processes each block on an audio thread of
    its own, shows the editor's view in a window of its own on the host's run loop, and records
    every call that the plug-in makes into its component handler and plug frame with the thread
    it arrived on. The thread that constructs it is the host's thread: it makes every call into
    the plug-in except process(), and its message loop serves the run loop.

    JUCE's own hosting implements the component handler and the plug frame internally and moves
    restartComponent onto its message thread, which would hide the thread the plug-in used. */
class RecordingVst3Host
{
public:
    explicit RecordingVst3Host (const juce::File& bundle);
    ~RecordingVst3Host();

    /** Empty when the plug-in was loaded, initialised and connected. */
    juce::String getError() const;

    /** setupProcessing, setActive (true) and setProcessing (true). */
    void activate (double sampleRate, int blockSize);

    /** A parameter change from the host's side, as a generic editor makes it. */
    void setParameter (juce::uint32 vstParamId, double normalisedValue);

    /** One block of a sine, processed on a new audio thread; returns when it is done. */
    void processBlock();

    /** The latency that the host reads from the plug-in. */
    int getLatency() const;

    /** Makes the editor's view and gives it the plug frame, without attaching it. */
    bool createView();

    /** Puts the host's window on the desktop and attaches the view to it (needs a display). */
    bool attachView();

    /** Detaches the view if it is attached, then releases it. */
    void closeView();

    std::vector<HostCall> getCalls() const;
    void forgetCalls();

    const std::thread::id hostThread;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE (RecordingVst3Host)
};
} // namespace ovhost
