#include "PitchTracker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    // Difference window in decimated samples, ring writes between analyses, the normalised
    // difference a lag must dip below to count as a period, and the confidence kept per
    // analysis that finds none.
    constexpr int kWindow = 512;
    constexpr int kHop = 256;
    constexpr float kThreshold = 0.15f;
    constexpr float kConfidenceDecay = 0.8f;

    // Lags whose difference sums run side by side, four registers of them: each is still
    // summed in order over the window, but the independent sums vectorise across lags. Four
    // or eight single-precision sums per register (GCC and Clang vector extension; element-wise
    // IEEE arithmetic, exactly as the scalar sums).
    typedef float Lanes4 __attribute__ ((vector_size (16)));
    typedef float Lanes8 __attribute__ ((vector_size (32)));
    constexpr int kRegisters = 4;
    constexpr int kMaxLagBlock = kRegisters * 8;

    /** d[tau] for tau in [minLag, maxLag]: the sum over the window of (x[j] - x[j + tau])^2, in
        order of j. Lanes are passed by reference only, so no vector crosses a call boundary. */
    template <typename Lanes>
    forcedinline void differenceSums (const float* lin, int minLag, int maxLag, float* d) noexcept
    {
        constexpr int lanes = (int) (sizeof (Lanes) / sizeof (float));
        constexpr int lagBlock = kRegisters * lanes;

        for (int tau0 = minLag; tau0 <= maxLag; tau0 += lagBlock)
        {
            Lanes sums[kRegisters] = {};
            const float* lagged = lin + tau0;

            for (int j = 0; j < kWindow; ++j)
            {
                const float oldest = lin[j]; // broadcast to every lane by the subtraction

                for (int r = 0; r < kRegisters; ++r)
                {
                    Lanes later;
                    std::memcpy (&later, lagged + j + r * lanes, sizeof (later));
                    const Lanes difference = oldest - later;
                    sums[r] += difference * difference;
                }
            }

            const int count = juce::jmin (lagBlock, maxLag - tau0 + 1);

            for (int k = 0; k < count; ++k)
                d[tau0 + k] = sums[k / lanes][k % lanes];
        }
    }
}

void PitchTracker::prepare (double sampleRate)
{
    // About 12 kHz after decimation, whatever the host rate.
    decimation = juce::jmax (1, (int) std::round (sampleRate / 12000.0));
    decimatedRate = sampleRate / (double) decimation;

    // Lags for about 1000 Hz down to 30 Hz.
    minLag = (int) (decimatedRate / 1000.0);

    if (minLag < 3)
        minLag = 2;

    maxLag = (int) (decimatedRate / 30.0);
    ringSize = maxLag + kWindow + 1;

    ring.clearQuick();
    ring.insertMultiple (0, 0.0f, ringSize);
    diff.clearQuick();
    diff.insertMultiple (0, 0.0f, maxLag + 1);
    cmndf.clearQuick();
    cmndf.insertMultiple (0, 1.0f, maxLag + 1);
    window.clearQuick();
    window.insertMultiple (0, 0.0f, ringSize + kMaxLagBlock);

    // A 4 kHz pre-filter against aliasing in the decimation.
    const auto q = (float) (-25132.741228718343 / sampleRate);
    lpCoef = 1.0f - std::exp (q);

    lpState = 0.0f;
    pitchHz = 0.0f;
    confidence = 0.0f;
    ringWritePos = 0;
    decimCounter = 0;
    hopCounter = 0;
    filledCount = 0;
}

void PitchTracker::pushBlock (const float* samples, int numSamples) noexcept
{
    auto input = feed();

    for (int i = 0; i < numSamples; ++i)
        input.push (samples[i]);

    input.finish();
}

void PitchTracker::pushDecimated (float sample) noexcept
{
    ring.getRawDataPointer()[ringWritePos] = sample;

    if (++ringWritePos == ringSize)
        ringWritePos = 0;

    if (filledCount < ringSize)
        ++filledCount;

    const int hopsSoFar = hopCounter++;

    if (hopsSoFar < kHop - 1 || filledCount < ringSize)
        return;

    hopCounter = 0;
    analyse();
}

void PitchTracker::differenceFunction (const float* lin) noexcept
{
    differenceSums<Lanes4> (lin, minLag, maxLag, diff.getRawDataPointer());
}

OV_CLONE_AVX2 void PitchTracker::differenceFunctionAvx2 (const float* lin) noexcept
{
#if OV_CPU_CLONES
    differenceSums<Lanes8> (lin, minLag, maxLag, diff.getRawDataPointer());
#else
    differenceFunction (lin);
#endif
}

void PitchTracker::analyse() noexcept
{
    const float* r = ring.getRawDataPointer();
    float* d = diff.getRawDataPointer();
    float* nd = cmndf.getRawDataPointer();
    const int w = ringWritePos;
    const int size = ringSize;

    // Difference function over the 512 oldest entries. The largest index reached is
    // maxLag + 511 < size, so the unwrapped copy holds every entry a lag reads.
    float* lin = window.getRawDataPointer();
    std::copy (r + w, r + size, lin);
    std::copy (r, r + w, lin + (size - w));

    if (cpuLevel >= CpuLevel::avx2)
        differenceFunctionAvx2 (lin);
    else
        differenceFunction (lin);

    // Cumulative-mean normalisation; the entry at minLag is always 1.
    float runningSum = 0.0f;

    for (int tau = minLag; tau <= maxLag; ++tau)
    {
        runningSum += d[tau];
        nd[tau] = runningSum > 1e-12f ? (d[tau] * (float) (tau - minLag + 1)) / runningSum
                                      : 1.0f;
    }

    int tau = minLag + 1;

    while (tau < maxLag && ! (nd[tau] < kThreshold))
        ++tau;

    if (tau >= maxLag)
    {
        confidence *= kConfidenceDecay;
        return;
    }

    // Walk down to the bottom of the dip.
    int t = tau + 1;

    while (t < maxLag && nd[t - 1] > nd[t])
        ++t;

    const int best = t - 1;

    const float a = nd[best - 1];
    const float b = nd[best];
    const float c = nd[best + 1];
    const float den = (a - (b + b)) + c;
    const float offset = std::abs (den) > 1e-12f ? ((a - c) * 0.5f) / den : 0.0f;
    const float lag = (float) best + offset;

    pitchHz = (float) (decimatedRate / (double) lag);
    confidence = juce::jlimit (0.0f, 1.0f, 1.0f - b);
}
