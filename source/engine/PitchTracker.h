#pragma once

#include <juce_core/juce_core.h>

#include "CpuDispatch.h"

/** Difference-function pitch detector on the decimated, low-passed mono input. */
class PitchTracker
{
public:
    /** Sizes and resets the tracker for the host rate. */
    void prepare (double sampleRate);

    /** Feeds one host-rate mono sample; may run an analysis before returning. */
    void push (float sample) noexcept { pushBlock (&sample, 1); }

    /** Feeds numSamples host-rate mono samples, exactly as that many push() calls do. */
    void pushBlock (const float* samples, int numSamples) noexcept;

    /** Feeds samples one at a time, exactly as push() does, with the pre-filter in locals that
        the caller's own writes cannot alias; finish() stores them back. For a loop that does
        other work per sample. */
    struct Feed
    {
        PitchTracker& tracker;
        float lp;
        int count;
        const float coef;
        const int decimation;

        void push (float sample) noexcept
        {
            lp = (sample - lp) * coef + lp;

            if (++count < decimation)
                return;

            count = 0;
            tracker.pushDecimated (lp);
        }

        void finish() noexcept
        {
            tracker.lpState = lp;
            tracker.decimCounter = count;
        }
    };

    Feed feed() noexcept { return { *this, lpState, decimCounter, lpCoef, decimation }; }

    /** The clone of the difference sums that runs (every level gives the same bits). */
    CpuLevel cpuLevel = ovDetectCpuLevel();

    juce::Array<float> ring;
    juce::Array<float> diff;
    juce::Array<float> cmndf;
    int decimation = 4;
    int ringSize = 0;
    int minLag = 2;
    int maxLag = 400;
    int ringWritePos = 0;
    int decimCounter = 0;
    int hopCounter = 0;
    int filledCount = 0;
    double decimatedRate = 11025.0;
    float lpState = 0.0f;
    float lpCoef = 0.5f;
    float pitchHz = 0.0f;
    float confidence = 0.0f;

private:
    void pushDecimated (float sample) noexcept;
    void analyse() noexcept;
    void differenceFunction (const float* lin) noexcept;
    void differenceFunctionAvx2 (const float* lin) noexcept;

    // The ring unwrapped oldest entry first, with room for a whole block of lags past maxLag.
    juce::Array<float> window;
};
