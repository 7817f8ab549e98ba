#pragma once

#include "PluginProcessor.h"
#include "support/MessageLoop.h"
#include "support/OrvaneTestProbe.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace ovtest
{
/** Parameter settings as (ID, plain value) pairs. */
using ParameterSettings = std::vector<std::pair<const char*, float>>;

/** Sets a parameter the way a host does, from its plain value. May allocate and lock: call it
    outside any armed check. */
inline void setParameter (OrvaneAudioProcessor& processor, const char* id, float plainValue)
{
    auto* parameter = processor.apvts.getParameter (id);

    if (parameter == nullptr)
    {
        ADD_FAILURE() << "no parameter " << id;
        return;
    }

    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

inline void setParameters (OrvaneAudioProcessor& processor, const ParameterSettings& settings)
{
    for (const auto& [id, value] : settings)
        setParameter (processor, id, value);
}

/** Every drive, the feedback, the carrier and the drift at their maximum, with the envelope
    pushing index and fold further and every filter inside its range. */
inline const ParameterSettings& busyParameters()
{
    static const ParameterSettings settings {
        { "modFold", 1.0f }, { "folds", 1.0f }, { "fbFold", 1.0f }, { "fbAmount", 1.0f },
        { "carrier", 1.0f }, { "drift", 1.0f }, { "srcInput", 1.0f }, { "pmIndex", 1.0f },
        { "envToIndex", 1.0f }, { "envToFold", 1.0f }, { "stereo", 90.0f }, { "shape", 0.5f },
        { "symmetry", 0.3f }, { "tone", 3000.0f }, { "fbTone", 1200.0f }, { "pmTone", 2500.0f },
        { "glide", 100.0f }, { "oscWave", 2.0f }, { "oscRatio", 5.0f }, { "oscFine", 7.0f },
        { "dryWet", 0.5f }
    };
    return settings;
}

/** A host play head that always reports one tempo. */
class FixedTempoPlayHead : public juce::AudioPlayHead
{
public:
    explicit FixedTempoPlayHead (double bpmToReport) : bpm (bpmToReport) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setIsPlaying (true);
        return info;
    }

private:
    double bpm;
};
} // namespace ovtest

namespace ovtest
{
/** The latency the host sees once the message thread has reported what the audio thread set
    up last: the message loop runs until the report is in (the timer's first tick may come late
    on a loaded machine) or, when there is nothing to report, for two timer ticks. */
inline int reportedLatency (OrvaneAudioProcessor& processor)
{
    const int pending = OrvaneTestProbe::latencyInUse (processor);
    runMessageLoopFor (2 * OrvaneAudioProcessor::kLatencyReportIntervalMs);

    for (int waited = 0; pending >= 0 && processor.getLatencySamples() != pending && waited < 5000; waited += 10)
        runMessageLoopFor (10);

    return processor.getLatencySamples();
}

/** The published values, writable: a test stands in for the audio thread. */
inline PublishedValues& writablePublished (OrvaneAudioProcessor& processor)
{
    return const_cast<PublishedValues&> (processor.published());
}
} // namespace ovtest
