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

    // Lags whose difference sums run side by side: each is still summed in order over the
    // window, but the independent sums vectorise across lags.
    constexpr int kLagBlock = 16;

    // Four independent single-precision sums per register (GCC and Clang vector extension;
    // element-wise IEEE arithmetic, exactly as the scalar sums).
    typedef float Lanes __attribute__ ((vector_size (16)));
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
    window.insertMultiple (0, 0.0f, ringSize + kLagBlock);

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

void PitchTracker::push (float sample) noexcept
{
    lpState = (sample - lpState) * lpCoef + lpState;

    if (++decimCounter < decimation)
        return;

    decimCounter = 0;
    ring.getRawDataPointer()[ringWritePos] = lpState;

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

    for (int tau0 = minLag; tau0 <= maxLag; tau0 += kLagBlock)
    {
        Lanes sum0 = {}, sum1 = {}, sum2 = {}, sum3 = {};
        const float* lagged = lin + tau0;

        const auto load = [] (const float* p) noexcept
        {
            Lanes lanes;
            std::memcpy (&lanes, p, sizeof (lanes));
            return lanes;
        };

        for (int j = 0; j < kWindow; ++j)
        {
            const Lanes oldest = { lin[j], lin[j], lin[j], lin[j] };
            const Lanes d0 = oldest - load (lagged + j);
            const Lanes d1 = oldest - load (lagged + j + 4);
            const Lanes d2 = oldest - load (lagged + j + 8);
            const Lanes d3 = oldest - load (lagged + j + 12);
            sum0 += d0 * d0;
            sum1 += d1 * d1;
            sum2 += d2 * d2;
            sum3 += d3 * d3;
        }

        const Lanes sums[kLagBlock / 4] = { sum0, sum1, sum2, sum3 };
        const int count = juce::jmin (kLagBlock, maxLag - tau0 + 1);

        for (int k = 0; k < count; ++k)
            d[tau0 + k] = sums[k / 4][k % 4];
    }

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
