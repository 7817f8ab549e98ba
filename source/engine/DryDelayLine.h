#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstring>

/** The dry path's delay: a fractional delay with linear interpolation, equal bit for bit to
    juce::dsp::DelayLine<float, Linear> pushed and popped once per sample with the same delay.
    The delay is split into whole and fractional samples once per call instead of once per
    sample, and each channel keeps a linear history, so the block's reads need no wrapping.

    setMaximumDelayInSamples() and prepare() allocate; reset() and process() do not. */
class DryDelayLine
{
public:
    /** Room for delays up to maxDelayInSamples; clears the line. */
    void setMaximumDelayInSamples (int maxDelayInSamples)
    {
        jassert (maxDelayInSamples >= 0);
        totalSize = juce::jmax (4, maxDelayInSamples + 1);
        allocate();
    }

    int getMaximumDelayInSamples() const noexcept { return totalSize - 1; }

    /** Sizes the line for numChannels channels of up to maxBlock samples per call. */
    void prepare (int numChannels, int maxBlock)
    {
        channels = juce::jmax (1, numChannels);
        maxBlockLength = juce::jmax (1, maxBlock);
        allocate();
    }

    void reset() noexcept { history.clear(); }

    /** Delays numSamples (at most the prepared block) of one channel in place by delayInSamples,
        limited to [0, maximum]. */
    void process (float* samples, int channel, int numSamples, float delayInSamples) noexcept
    {
        jassert (numSamples <= maxBlockLength);

        const float delay = juce::jlimit (0.0f, (float) getMaximumDelayInSamples(), delayInSamples);
        const int whole = (int) std::floor (delay);
        const float fraction = delay - (float) whole;

        // The ring holds the last totalSize samples, so the second neighbour of the longest
        // delay is the newest sample.
        const int nextLag = (whole + 1) % totalSize;

        float* past = history.getWritePointer (channel);
        std::memcpy (past + totalSize, samples, (size_t) numSamples * sizeof (float));
        const float* first = past + totalSize - whole;
        const float* second = past + totalSize - nextLag;

        for (int i = 0; i < numSamples; ++i)
            samples[i] = first[i] + fraction * (second[i] - first[i]);

        std::memmove (past, past + numSamples, (size_t) totalSize * sizeof (float));
    }

private:
    void allocate()
    {
        history.setSize (channels, totalSize + maxBlockLength);
        history.clear();
    }

    juce::AudioBuffer<float> history; // per channel: the last totalSize inputs, oldest first, then the block
    int totalSize = 4;
    int channels = 1;
    int maxBlockLength = 1;
};
