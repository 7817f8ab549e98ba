/*
 * Loads a VST3 module with dlopen, drives its component and controller through raw SDK interfaces,
 * and keeps a log of the calls it gets back. Calls from the plug-in land in Impl, which serves as
 * component handler, plug frame and run loop at once and appends to a list guarded by a mutex.
 * Descriptors and timers that the view registers are passed on to JUCE's event loop, so they are
 * served only while the host's thread runs its message loop. The order is load, activate, then
 * blocks and views; unload takes everything down in reverse and copes with a load that stopped
 * halfway.
 */
#include "RecordingVst3Host.h"

#include <juce_events/juce_events.h>

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

namespace ovhost
{
using namespace Steinberg;

const char* nameOf (HostCall::Kind kind)
{
    switch (kind)
    {
        case HostCall::Kind::restartComponent: return "restartComponent";
        case HostCall::Kind::resizeView:       return "resizeView";
        case HostCall::Kind::beginEdit:        return "beginEdit";
        case HostCall::Kind::performEdit:      return "performEdit";
        case HostCall::Kind::endEdit:          return "endEdit";
    }

    // Reached only by a value outside the enumeration; with no default case above, a compiler can
    // warn when a new Kind is left out.
    return "?";
}

namespace
{
bool isInterface (const TUID queried, const TUID candidate)
{
    return FUnknownPrivate::iidEqual (queried, candidate);
}

/** The host's objects live as long as the host; the plug-in's references do not own them. */
#define OV_HOST_OWNED_REFCOUNT                       \
    uint32 PLUGIN_API addRef() override { return 1; } \
    uint32 PLUGIN_API release() override { return 1; }

class HostApplication final : public Vst::IHostApplication
{
public:
    virtual ~HostApplication() = default;

    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        // The copy includes the terminating zero: 21 characters and the zero make 22 units, or 44
        // bytes, well inside the 128 units of String128.
        const char16_t text[] = u"Orvane recording host";
        std::memcpy (name, text, sizeof (text));
        return kResultOk;
    }

    // No host objects: the plug-in's component and controller reach each other directly.
    tresult PLUGIN_API createInstance (TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        return kNotImplemented;
    }

    tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override
    {
        if (isInterface (queried, FUnknown_iid) || isInterface (queried, Vst::IHostApplication_iid))
        {
            *obj = static_cast<Vst::IHostApplication*> (this);
            return kResultOk;
        }

        *obj = nullptr;
        return kNoInterface;
    }

    OV_HOST_OWNED_REFCOUNT
};

/** Serves the plug-in's file descriptors and timers from the host's message loop. */
class RunLoop
{
public:
    ~RunLoop()
    {
        for (const auto& entry : handlers)
            juce::LinuxEventLoop::unregisterFdCallback (entry.first);
    }

    // The first handler on a descriptor registers the JUCE callback, and later ones only join its
    // list. Two handlers on descriptor 7 thus share one callback, which calls them in the order
    // they were added.
    void add (Linux::IEventHandler* handler, int fd)
    {
        auto& forFd = handlers[fd];

        if (forFd.empty())
            juce::LinuxEventLoop::registerFdCallback (fd, [this] (int ready)
            {
                // Iterates over a copy, because a handler may unregister itself from within
                // onFDIsSet, and that changes the list or erases it from the map.
                for (auto* h : std::vector<Linux::IEventHandler*> (handlers[ready]))
                    h->onFDIsSet (ready);
            });

        forFd.push_back (handler);
    }

    // The interface names only the handler, not the descriptor, so every descriptor is searched.
    // Once a list is empty its callback and map entry both go, so that a later add on that
    // descriptor finds an empty list and registers again.
    void remove (Linux::IEventHandler* handler)
    {
        for (auto it = handlers.begin(); it != handlers.end();)
        {
            auto& forFd = it->second;
            forFd.erase (std::remove (forFd.begin(), forFd.end(), handler), forFd.end());

            if (forFd.empty())
            {
                juce::LinuxEventLoop::unregisterFdCallback (it->first);
                // erase returns the next entry; incrementing the erased iterator instead would be
                // undefined.
                it = handlers.erase (it);
            }
            else
            {
                ++it;
            }
        }
    }

    // Ties one plug-in timer to one JUCE timer: it starts on construction and stops on
    // destruction, so erasing it from the list is all it takes to unregister it.
    struct TimerCaller : private juce::Timer
    {
        TimerCaller (Linux::ITimerHandler* h, int interval) : handler (h) { startTimer (interval); }
        ~TimerCaller() override { stopTimer(); }
        void timerCallback() override { handler->onTimer(); }

        Linux::ITimerHandler* const handler;
    };

    std::map<int, std::vector<Linux::IEventHandler*>> handlers;
    std::vector<std::unique_ptr<TimerCaller>> timers;
};
} // namespace

// Each of the three interfaces has its own FUnknown base, and the single addRef, release and
// queryInterface here override all of them. The plug-in gets this object as its component handler
// from load and as its plug frame from createView.
struct RecordingVst3Host::Impl final : public Vst::IComponentHandler,
                                       public IPlugFrame,
                                       public Linux::IRunLoop
{
    explicit Impl (RecordingVst3Host& ownerIn) : owner (ownerIn) {}
    virtual ~Impl() = default;

    void record (HostCall call)
    {
        // Must be taken here, on the caller's own thread, since this is what the tests compare
        // with hostThread. The lock is needed because the plug-in may call from several threads at
        // once.
        call.thread = std::this_thread::get_id();
        const std::lock_guard<std::mutex> lock (callsMutex);
        calls.push_back (call);
    }

    //==============================================================================
    // IComponentHandler
    tresult PLUGIN_API beginEdit (Vst::ParamID) override
    {
        record ({ HostCall::Kind::beginEdit, {} });
        return kResultOk;
    }

    tresult PLUGIN_API performEdit (Vst::ParamID, Vst::ParamValue) override
    {
        record ({ HostCall::Kind::performEdit, {} });
        return kResultOk;
    }

    tresult PLUGIN_API endEdit (Vst::ParamID) override
    {
        record ({ HostCall::Kind::endEdit, {} });
        return kResultOk;
    }

    // A host reads the new latency as it is told of it.
    tresult PLUGIN_API restartComponent (int32 flags) override
    {
        HostCall call { HostCall::Kind::restartComponent, {} };
        call.flags = flags;
        // The flags are a bit mask: kLatencyChanged is 8, so flags of 8 or 9 set this and flags of
        // 1 do not.
        call.latencyChanged = (flags & Vst::kLatencyChanged) != 0;

        // Asks the plug-in on the very thread that made the call, and before record takes the
        // mutex, so no lock is held while plug-in code runs.
        if (call.latencyChanged && processor != nullptr)
            call.latency = (int) processor->getLatencySamples();

        record (call);
        return kResultOk;
    }

    //==============================================================================
    // IPlugFrame: the host takes the size it is asked for and confirms it.
    tresult PLUGIN_API resizeView (IPlugView* resized, ViewRect* newSize) override
    {
        if (resized == nullptr || newSize == nullptr)
            return kInvalidArgument;

        HostCall call { HostCall::Kind::resizeView, {} };
        call.width = newSize->getWidth();
        call.height = newSize->getHeight();
        record (call);

        // There is no window while the view is made but not attached; the request is then still
        // recorded and confirmed through onSize.
        if (window != nullptr)
            window->setSize (call.width, call.height);

        return resized->onSize (newSize);
    }

    //==============================================================================
    // IRunLoop
    tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        if (handler == nullptr)
            return kInvalidArgument;

        runLoop.add (handler, fd);
        return kResultOk;
    }

    tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override
    {
        if (handler == nullptr)
            return kInvalidArgument;

        runLoop.remove (handler);
        return kResultOk;
    }

    tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds) override
    {
        // A zero interval is refused, so TimerCaller only gets periods that are not zero.
        if (handler == nullptr || milliseconds == 0)
            return kInvalidArgument;

        runLoop.timers.push_back (std::make_unique<RunLoop::TimerCaller> (handler, (int) milliseconds));
        return kResultOk;
    }

    tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* handler) override
    {
        auto& timers = runLoop.timers;
        timers.erase (std::remove_if (timers.begin(), timers.end(), [handler] (const auto& t) { return t->handler == handler; }),
                      timers.end());
        return kResultOk;
    }

    //==============================================================================
    tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override
    {
        // FUnknown is ambiguous among the three bases, so it is answered with the
        // IComponentHandler one each time, which keeps the object's identity stable. The casts
        // matter: each base sits at its own address, and the plug-in must receive the one for the
        // interface it asked for. A view finds the run loop by querying its plug frame here.
        if (isInterface (queried, FUnknown_iid) || isInterface (queried, Vst::IComponentHandler_iid))
            *obj = static_cast<Vst::IComponentHandler*> (this);
        else if (isInterface (queried, IPlugFrame_iid))
            *obj = static_cast<IPlugFrame*> (this);
        else if (isInterface (queried, Linux::IRunLoop_iid))
            *obj = static_cast<Linux::IRunLoop*> (this);
        else
            *obj = nullptr;

        return *obj != nullptr ? kResultOk : kNoInterface;
    }

    OV_HOST_OWNED_REFCOUNT

    //==============================================================================
    bool load (const juce::File& bundle);
    void unload();

    // Needed by unload, which closes the view through the owner's public closeView.
    RecordingVst3Host& owner;
    HostApplication hostApplication;
    RunLoop runLoop;

    void* module = nullptr;
    IPluginFactory* factory = nullptr;
    Vst::IComponent* component = nullptr;
    Vst::IAudioProcessor* processor = nullptr;
    Vst::IEditController* controller = nullptr;
    Vst::IConnectionPoint* componentConnection = nullptr;
    Vst::IConnectionPoint* controllerConnection = nullptr;
    IPlugView* view = nullptr;
    // Each is set only once the matching step has been made, so that teardown undoes just what was
    // done.
    bool viewAttached = false, active = false;
    std::unique_ptr<juce::Component> window;

    int blockSize = 0;
    // phase is the sine's angle in radians, carried from block to block so that the wave has no
    // jump at a block's edge.
    double sampleRate = 0.0, phase = 0.0;

    juce::String error;
    mutable std::mutex callsMutex;
    std::vector<HostCall> calls;
};

bool RecordingVst3Host::Impl::load (const juce::File& bundle)
{
    // For a bundle named X.vst3 this gives X.vst3/Contents/x86_64-linux/X.so.
    const auto library = bundle.getChildFile ("Contents").getChildFile ("x86_64-linux")
                             .getChildFile (bundle.getFileNameWithoutExtension() + ".so");
    // RTLD_NOW makes an unresolved symbol fail here instead of at some later call; RTLD_LOCAL
    // keeps the module's symbols from resolving those of libraries loaded afterwards.
    module = dlopen (library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

    // Keeps the reason as a string of its own and returns false. Whatever was obtained up to that
    // point stays in the members for unload to release.
    const auto fail = [this] (const char* why)
    {
        error = why;
        return false;
    };

    if (module == nullptr)
        return fail (dlerror());

    using EntryFunction = bool (*) (void*);
    using FactoryFunction = IPluginFactory* (*)();
    auto entry = (EntryFunction) dlsym (module, "ModuleEntry");
    auto getFactory = (FactoryFunction) dlsym (module, "GetPluginFactory");

    // ModuleEntry has to succeed before the factory is asked for, and it is given the dlopen
    // handle.
    if (entry == nullptr || getFactory == nullptr || ! entry (module))
        return fail ("no module entry or factory");

    factory = getFactory();

    for (int32 i = 0; factory != nullptr && i < factory->countClasses(); ++i)
    {
        PClassInfo info;

        // A factory also lists other classes, such as the edit controller; the category picks out
        // the audio component.
        if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
            factory->createInstance (info.cid, Vst::IComponent_iid, (void**) &component);
    }

    if (component == nullptr || component->initialize (&hostApplication) != kResultOk)
        return fail ("no audio component");

    component->queryInterface (Vst::IAudioProcessor_iid, (void**) &processor);

    // The controller is a class of its own here: the component only names its ID, and the same
    // factory makes the instance.
    TUID controllerId;
    if (component->getControllerClassId (controllerId) != kResultOk
        || factory->createInstance (controllerId, Vst::IEditController_iid, (void**) &controller) != kResultOk
        || controller == nullptr
        || controller->initialize (&hostApplication) != kResultOk)
        return fail ("no edit controller");

    component->queryInterface (Vst::IConnectionPoint_iid, (void**) &componentConnection);
    controller->queryInterface (Vst::IConnectionPoint_iid, (void**) &controllerConnection);

    if (processor == nullptr || componentConnection == nullptr || controllerConnection == nullptr)
        return fail ("no processor or connection points");

    // Each side is told of the other, as a connection point sends messages only to the peer it was
    // given.
    componentConnection->connect (controllerConnection);
    controllerConnection->connect (componentConnection);
    // Comes last, so that processor is already set if the plug-in calls restartComponent from now
    // on. Nothing is recorded before this line, as the plug-in has no handler yet.
    controller->setComponentHandler (this);
    return true;
}

// Undoes load and activate from the outside in. The null checks let it run after a load that
// failed at any step.
void RecordingVst3Host::Impl::unload()
{
    if (view != nullptr)
        owner.closeView();

    if (active)
    {
        processor->setProcessing (false);
        component->setActive (false);
    }

    if (componentConnection != nullptr && controllerConnection != nullptr)
    {
        componentConnection->disconnect (controllerConnection);
        controllerConnection->disconnect (componentConnection);
    }

    if (controller != nullptr)
    {
        controller->setComponentHandler (nullptr);
        controller->terminate();
    }

    if (component != nullptr)
        component->terminate();

    // Each pointer came from queryInterface, createInstance or the factory function and holds one
    // reference. All are given back before dlclose, because release runs code inside the module.
    for (auto* object : std::initializer_list<FUnknown*> { componentConnection, controllerConnection, processor,
                                                           controller, component, factory })
        if (object != nullptr)
            object->release();

    if (module != nullptr)
    {
        using ExitFunction = bool (*)();

        if (auto exit = (ExitFunction) dlsym (module, "ModuleExit"))
            exit();

        dlclose (module);
    }
}

//==============================================================================
RecordingVst3Host::RecordingVst3Host (const juce::File& bundle)
    : hostThread (std::this_thread::get_id()), impl (std::make_unique<Impl> (*this))
{
    // The result is not used: a failure shows in getError, which callers check first, since
    // activate, setParameter and getLatency use the plug-in's pointers without a test.
    impl->load (bundle);
}

RecordingVst3Host::~RecordingVst3Host()
{
    // Runs here and not in Impl's destructor because closeView reaches the view through impl,
    // which must still be in place.
    impl->unload();
}

juce::String RecordingVst3Host::getError() const { return impl->error; }

void RecordingVst3Host::activate (double sampleRate, int blockSize)
{
    // VST3 accepts a new setup only while the component is inactive, so this precedes setActive,
    // and setProcessing follows it. The rate and block size are kept for processBlock.
    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, blockSize, sampleRate };
    impl->processor->setupProcessing (setup);
    impl->component->setActive (true);
    impl->processor->setProcessing (true);
    impl->active = true;
    impl->sampleRate = sampleRate;
    impl->blockSize = blockSize;
}

void RecordingVst3Host::setParameter (juce::uint32 vstParamId, double normalisedValue)
{
    // Only the controller is told. The blocks carry no parameter changes, so the value has to
    // reach the processor by the plug-in's own route.
    impl->controller->setParamNormalized (vstParamId, normalisedValue);
}

void RecordingVst3Host::processBlock()
{
    std::vector<float> left ((size_t) impl->blockSize), right ((size_t) impl->blockSize);

    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = right[i] = 0.25f * (float) std::sin (impl->phase);
        // At 48000 Hz the step is about 0.0288 radians, so one period of the 220 Hz sine spans
        // about 218 samples.
        impl->phase += juce::MathConstants<double>::twoPi * 220.0 / impl->sampleRate;
    }

    std::thread audio ([&]
    {
        float* channels[] { left.data(), right.data() };
        Vst::AudioBusBuffers input, output;
        input.numChannels = output.numChannels = 2;
        // Input and output share the same two buffers, so the plug-in processes in place.
        input.channelBuffers32 = output.channelBuffers32 = channels;

        Vst::ProcessData data;
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = impl->blockSize;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &input;
        data.outputs = &output;
        impl->processor->process (data);
    });

    // The thread uses this function's locals by reference, so it must end first. The host's
    // message loop does not run meanwhile, so whatever the block leaves for it waits until the
    // test runs the loop.
    audio.join();
}

int RecordingVst3Host::getLatency() const { return (int) impl->processor->getLatencySamples(); }

bool RecordingVst3Host::createView()
{
    impl->view = impl->controller->createView (Vst::ViewType::kEditor);

    if (impl->view == nullptr)
        return false;

    // The frame is set before any attaching, since through it the view finds the run loop. If it
    // is refused, the view stays held until closeView or unload releases it.
    return impl->view->setFrame (impl.get()) == kResultOk;
}

bool RecordingVst3Host::attachView()
{
    if (impl->view == nullptr || impl->view->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID) != kResultTrue)
        return false;

    ViewRect size;
    impl->view->getSize (&size);

    impl->window = std::make_unique<juce::Component>();
    impl->window->setOpaque (true);
    // At least 1 by 1, so a view that reports an empty size still gets a window with an area.
    impl->window->setSize (juce::jmax (1, size.getWidth()), juce::jmax (1, size.getHeight()));
    // Creates the native window, whose handle the view is given as its parent below.
    impl->window->addToDesktop (0);
    impl->window->setVisible (true);

    if (impl->window->getPeer() == nullptr)
        return false;

    impl->viewAttached = impl->view->attached (impl->window->getWindowHandle(), kPlatformTypeX11EmbedWindowID) == kResultOk;
    return impl->viewAttached;
}

void RecordingVst3Host::closeView()
{
    // Makes a second call harmless, as when a test has closed the view and unload comes later.
    if (impl->view == nullptr)
        return;

    // The frame and the window both outlast this call, so the view can still reach the host and
    // its run loop while it detaches. The window goes last, since the view was embedded in it.
    if (impl->viewAttached)
        impl->view->removed();

    impl->viewAttached = false;
    impl->view->setFrame (nullptr);
    impl->view->release();
    impl->view = nullptr;
    impl->window.reset();
}

std::vector<HostCall> RecordingVst3Host::getCalls() const
{
    // Returns a copy made under the lock, so a caller can walk it while the plug-in adds more
    // calls.
    const std::lock_guard<std::mutex> lock (impl->callsMutex);
    return impl->calls;
}

void RecordingVst3Host::forgetCalls()
{
    const std::lock_guard<std::mutex> lock (impl->callsMutex);
    impl->calls.clear();
}
} // namespace ovhost
