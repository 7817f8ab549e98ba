#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
// The message loop's one-message step (juce_events); JUCE_MODAL_LOOPS_PERMITTED is off in
// plug-in builds, so runDispatchLoopUntil is not there to pump timers and async callbacks.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace ovtest
{
/** Runs the message loop for a while: timers fire, posted messages arrive. */
inline void runMessageLoopFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

/** Runs the message loop until the condition holds or the time is up; the condition's result. */
template <typename Condition>
bool runMessageLoopUntil (Condition condition, int maximumMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) maximumMilliseconds;

    while (! condition() && juce::Time::getMillisecondCounter() < end)
        runMessageLoopFor (5);

    return condition();
}
} // namespace ovtest
