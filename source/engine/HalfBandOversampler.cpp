/*
 * Raises the sample rate by two per stage with half-band FIR filters and brings it back down
 * again. processSamplesUp() runs the stages first to last, each reading the buffer the stage
 * before it filled; processSamplesDown() runs them last to first through the same buffers, then
 * applies the fractional delay. Past samples sit at the front of a linear history per channel, so
 * consecutive calls join without a seam. initProcessing() has to size the buffers first, and a
 * down call uses the same sample count as the up call before it.
 */
#include "HalfBandOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <cstring>

namespace
{
// Consecutive output samples computed side by side (GCC and Clang vector extension; element-wise
// IEEE arithmetic, each lane exactly the scalar sum of its own sample), two registers at a time:
// four lanes each in the portable build, eight in the AVX2 clone. Vectors are passed by
// reference only, so none crosses a call boundary in a register.
typedef float Lanes4 __attribute__ ((vector_size (16)));
// Instantiated by the AVX2 clones alone, and only when OV_CPU_CLONES is set.
typedef float Lanes8 __attribute__ ((vector_size (32)));

template <typename Lanes>
constexpr int lanesOf() { return (int) (sizeof (Lanes) / sizeof (float)); }

template <typename Lanes>
forcedinline void loadInto (Lanes& v, const float* p) noexcept
{
    // memcpy because the addresses move one float at a time (older + m), so they rarely have the
    // alignment that a plain vector load needs.
    std::memcpy (&v, p, sizeof (v));
}

template <typename Lanes>
forcedinline void storeFrom (float* p, const Lanes& v) noexcept
{
    std::memcpy (p, &v, sizeof (v));
}

/** Moves the last count of the first total samples to the front: the history for the next call. */
/** A half-band filter's symmetric pairs for two vectors of consecutive outputs: lane j of sum0
    (sum1 from `lanes` on) is the sum over m, in tap order, of (older[j + m] + newer[j - m]) x taps[m]. */
template <typename Lanes>
forcedinline void addPairs (Lanes& sum0, Lanes& sum1, const float* older, const float* newer,
                            const float* taps, int numTaps) noexcept
{
    constexpr int lanes = lanesOf<Lanes>();

    // The taps form the outer loop so that each lane adds its products in tap order. Float
    // addition is not associative, so another order could change the last bits.
    for (int m = 0; m < numTaps; ++m)
    {
        Lanes older0, newer0, older1, newer1;
        loadInto (older0, older + m);
        loadInto (newer0, newer - m);
        loadInto (older1, older + lanes + m);
        // Lane j of newer1 reads newer[lanes + j - m]: both sides of a pair run forward in time
        // within a vector, and nothing has to be reversed. With four lanes, lane 1 of sum1 is
        // output 5.
        loadInto (newer1, newer + lanes - m);
        sum0 += (older0 + newer0) * taps[m];
        sum1 += (older1 + newer1) * taps[m];
    }
}

/** The same for one output. */
forcedinline float pairSum (const float* older, const float* newer, const float* taps, int numTaps) noexcept
{
    // Starts at zero and adds in tap order like a lane of addPairs(), so a sample gets the same
    // bits whether it falls in a block or in the tail.
    float sum = 0.0f;

    for (int m = 0; m < numTaps; ++m)
        sum += (older[m] + newer[-m]) * taps[m];

    return sum;
}

inline void keepLast (float* samples, int total, int count) noexcept
{
    // The ranges overlap when count exceeds total - count, as with a short block behind a long
    // filter, so this has to be memmove.
    std::memmove (samples, samples + (total - count), (size_t) count * sizeof (float));
}
} // namespace

// Designs both filters of each stage and works out the latency and the allpass settings. The
// sample buffers stay empty until initProcessing().
HalfBandOversampler::HalfBandOversampler (int numChannelsToUse, int numStages)
    : numChannels (numChannelsToUse)
{
    jassert (numChannels > 0 && numStages >= 1 && numStages <= 2);

    // The framework's maximum-quality settings: the first stage (at the host rate) with half
    // the transition width, each later one 10 dB less stop-band attenuation.
    std::size_t order = 1;

    for (int n = 0; n < numStages; ++n)
    {
        const float widthUp = 0.10f * (n == 0 ? 0.5f : 1.0f);
        const float widthDown = 0.12f * (n == 0 ? 0.5f : 1.0f);

        Stage stage;
        stage.up = design (widthUp, -90.0f + 10.0f * (float) n);
        stage.down = design (widthDown, -75.0f + 10.0f * (float) n);
        // The centre tap reaches halfOrder samples back from even input 2i. With a half order of 7
        // that is 2i - 7 = 2(i - 4) + 1, the odd sample four places back, and 7 / 2 + 1 = 4.
        stage.oddPhaseDelay = stage.down.halfOrder / 2 + 1;
        stages.push_back (std::move (stage));

        const auto& s = stages.back();
        // A linear-phase filter delays by half its order, counted at this stage's higher rate;
        // dividing by the accumulated factor converts to host samples. Half orders 45 and 37 in
        // the first stage give 82 samples at 2x, or 41 at the host rate.
        const auto stageLatency = (float) (2 * s.up.halfOrder + 2 * s.down.halfOrder) * 0.5f;
        order *= 2;
        uncompensatedLatency += stageLatency / (float) order;
    }

    // The delay that rounds the latency up to whole samples, split as the framework's Thiran
    // delay line splits it.
    fractionalDelay = 1.0f - (uncompensatedLatency - std::floor (uncompensatedLatency));

    // Exactly 1 means the latency was already whole, so no delay is added. Smaller fractions get
    // one extra whole sample, which keeps the sum whole: a latency of 50.5 leaves 0.5, becomes
    // 1.5, and the total is 52.
    if (fractionalDelay == 1.0f)
        fractionalDelay = 0.0f;
    else if (fractionalDelay < (float) 0.618)
        fractionalDelay += 1.0f;

    fractionInt = (int) std::floor (fractionalDelay);
    fractionFrac = fractionalDelay - (float) fractionInt;

    // Moves one whole sample into the allpass part when the fraction is small. The 1.5 above
    // splits into 1 and 0.5 first, then ends as 0 whole samples and a fraction of 1.5.
    if (fractionFrac < (float) 0.618 && fractionInt >= 1)
    {
        fractionFrac++;
        fractionInt--;
    }

    // The allpass coefficient for that fraction: 1.5 gives -0.5 / 2.5 = -0.2.
    fractionAlpha = (1 - fractionFrac) / (1 + fractionFrac);
    fractionOutput.assign ((std::size_t) numChannels, 0.0f);
}

// Designs one low-pass and keeps just the taps that do work. For order 14 the half order is 7, the
// centre tap is fir[7], and fir[0], fir[2], fir[4] and fir[6] each serve a symmetric pair, fir[0]
// standing for fir[14] too. The other odd taps of a half-band filter are zero.
HalfBandOversampler::HalfBandFilter HalfBandOversampler::design (float normalisedTransitionWidth, float stopbandDb)
{
    const auto coefficients = juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod (
        normalisedTransitionWidth, stopbandDb);
    const auto* fir = coefficients->getRawCoefficients();
    const auto filterOrder = (int) coefficients->getFilterOrder();

    // An odd half order puts the centre tap on a sample of the input phase.
    jassert (filterOrder % 4 == 2);

    HalfBandFilter filter;
    filter.halfOrder = filterOrder / 2;
    filter.centreTap = fir[filter.halfOrder];

    for (int k = 0; k < filter.halfOrder; k += 2)
        filter.pairTaps.push_back (fir[k]);

    return filter;
}

// Allocates, so it belongs outside the audio callback. Later calls must stay within
// maxHostSamples, because the kernels write whole blocks behind the history without a bounds
// check.
void HalfBandOversampler::initProcessing (int maxHostSamples)
{
    int inputLength = juce::jmax (1, maxHostSamples);

    for (auto& stage : stages)
    {
        stage.upHistory.setSize (numChannels, stage.up.halfOrder + inputLength);
        stage.evenHistory.setSize (numChannels, stage.down.halfOrder + inputLength);
        stage.oddHistory.setSize (numChannels, stage.oddPhaseDelay + inputLength);
        stage.output.setSize (numChannels, 2 * inputLength);
        // The next stage's input is this stage's output: 512 host samples need room for 512 at the
        // first stage and 1024 at the second.
        inputLength *= 2;
    }

    fractionHistory.setSize (numChannels, fractionInt + 1 + juce::jmax (1, maxHostSamples));
    reset();
}

void HalfBandOversampler::reset() noexcept
{
    for (auto& stage : stages)
    {
        stage.upHistory.clear();
        stage.evenHistory.clear();
        stage.oddHistory.clear();
        stage.output.clear();
    }

    fractionHistory.clear();
    std::fill (fractionOutput.begin(), fractionOutput.end(), 0.0f);
}

// The returned pointers are the last stage's own output buffer. processSamplesDown() reads that
// buffer, so in-place changes to it are what gets downsampled.
float* const* HalfBandOversampler::processSamplesUp (const float* const* input, int numChannelsToUse, int numSamples) noexcept
{
    jassert (numChannelsToUse <= numChannels);
    int n = numSamples;

    for (std::size_t s = 0; s < stages.size(); ++s)
    {
        auto& stage = stages[s];

        for (int c = 0; c < numChannelsToUse; ++c)
        {
            const float* in = s == 0 ? input[c] : stages[s - 1].output.getReadPointer (c);
            // cpuLevel must not exceed what the processor supports, or the AVX2 clone would hit an
            // illegal instruction.
            if (cpuLevel >= CpuLevel::avx2)
                upsampleAvx2 (stage, in, stage.output.getWritePointer (c), c, n);
            else
                upsample (stage, in, stage.output.getWritePointer (c), c, n);
        }

        n *= 2;
    }

    return stages.back().output.getArrayOfWritePointers();
}

// Walks back through the stages. Stage s writes over the output buffer of stage s - 1, whose
// upsampled content is no longer needed by then.
void HalfBandOversampler::processSamplesDown (float* const* output, int numChannelsToUse, int numSamples) noexcept
{
    jassert (numChannelsToUse <= numChannels);
    for (auto s = (int) stages.size() - 1; s >= 0; --s)
    {
        auto& stage = stages[(std::size_t) s];
        // The number of samples this stage puts out: for 100 host samples at 4x, 200 from the
        // second stage and then 100 from the first.
        const int n = numSamples << s;

        for (int c = 0; c < numChannelsToUse; ++c)
        {
            float* out = s == 0 ? output[c] : stages[(std::size_t) s - 1].output.getWritePointer (c);
            if (cpuLevel >= CpuLevel::avx2)
                downsampleAvx2 (stage, stage.output.getReadPointer (c), out, c, n);
            else
                downsample (stage, stage.output.getReadPointer (c), out, c, n);
        }
    }

    if (fractionalDelay > 0.0f)
        compensateFraction (output, numChannelsToUse, numSamples);
}

template <typename Lanes>
forcedinline void HalfBandOversampler::upsampleKernel (Stage& stage, const float* input, float* output, int channel, int numSamples) noexcept
{
    // history[m + i] is twice input[i - m'] with m' = halfOrder - m: the pair for the k-th even
    // tap is history[i + k/2] (the older) and history[halfOrder + i - k/2].
    constexpr int lanes = lanesOf<Lanes>();
    constexpr int block = 2 * lanes;
    const auto& filter = stage.up;
    const int half = filter.halfOrder;
    const int numTaps = (int) filter.pairTaps.size();
    const float* taps = filter.pairTaps.data();
    const float centreTap = filter.centreTap;
    float* history = stage.upHistory.getWritePointer (channel);
    const float* newest = history + half;
    // The odd outputs reduce to one delayed sample. For a half order of 7, output 2i + 1 reaches
    // back to input i - 3, which is history[i + 4], and 7 - 3 = 4.
    const float* centre = history + half - (half - 1) / 2;

    // Upsampling puts a zero between samples, which halves the level; the factor of 2 restores it.
    for (int i = 0; i < numSamples; ++i)
        history[half + i] = 2 * input[i];

    int i = 0;

    for (; i + block <= numSamples; i += block)
    {
        Lanes sum0 = {}, sum1 = {};
        addPairs (sum0, sum1, history + i, newest + i, taps, numTaps);

        Lanes centre0, centre1;
        loadInto (centre0, centre + i);
        loadInto (centre1, centre + i + lanes);
        centre0 *= centreTap;
        centre1 *= centreTap;

        // The two phases are computed as separate runs of consecutive samples, so they go through
        // arrays to be interleaved.
        float even[(size_t) block], odd[(size_t) block];
        storeFrom (even, sum0);
        storeFrom (even + lanes, sum1);
        storeFrom (odd, centre0);
        storeFrom (odd + lanes, centre1);

        for (int j = 0; j < block; ++j)
        {
            output[2 * (i + j)] = even[j];
            output[2 * (i + j) + 1] = odd[j];
        }
    }

    // The samples that do not fill a block: of 100 with eight lanes, 96 run in blocks of 16 and 4
    // here.
    for (; i < numSamples; ++i)
    {
        output[2 * i] = pairSum (history + i, newest + i, taps, numTaps);
        output[2 * i + 1] = centre[i] * centreTap;
    }

    // Only after both loops, since they still read the old front of the history. It becomes the
    // older half of the pairs in the next call.
    keepLast (history, half + numSamples, half);
}

// Computes just the outputs that survive the halving. The pair taps fall on the even input samples
// and the centre tap on the odd ones, so each phase has its own history.
template <typename Lanes>
forcedinline void HalfBandOversampler::downsampleKernel (Stage& stage, const float* input, float* output, int channel, int numSamples) noexcept
{
    constexpr int lanes = lanesOf<Lanes>();
    constexpr int block = 2 * lanes;
    const auto& filter = stage.down;
    const int half = filter.halfOrder;
    const int delay = stage.oddPhaseDelay;
    const int numTaps = (int) filter.pairTaps.size();
    const float* taps = filter.pairTaps.data();
    const float centreTap = filter.centreTap;
    float* even = stage.evenHistory.getWritePointer (channel);
    float* odd = stage.oddHistory.getWritePointer (channel);
    const float* newest = even + half;

    for (int i = 0; i < numSamples; ++i)
    {
        even[half + i] = input[2 * i];
        odd[delay + i] = input[2 * i + 1];
    }

    int i = 0;

    for (; i + block <= numSamples; i += block)
    {
        Lanes sum0 = {}, sum1 = {};
        addPairs (sum0, sum1, even + i, newest + i, taps, numTaps);

        Lanes odd0, odd1;
        loadInto (odd0, odd + i);
        loadInto (odd1, odd + i + lanes);
        // The centre product is added after all pairs, here and in the tail loop alike, so the
        // rounding matches. Index i without the delay offset is the odd sample that is
        // oddPhaseDelay places old.
        sum0 += odd0 * centreTap;
        sum1 += odd1 * centreTap;
        storeFrom (output + i, sum0);
        storeFrom (output + i + lanes, sum1);
    }

    for (; i < numSamples; ++i)
    {
        output[i] = pairSum (even + i, newest + i, taps, numTaps) + odd[i] * centreTap;
    }

    keepLast (even, half + numSamples, half);
    keepLast (odd, delay + numSamples, delay);
}

void HalfBandOversampler::upsample (Stage& stage, const float* input, float* output, int channel, int numSamples) noexcept
{
    upsampleKernel<Lanes4> (stage, input, output, channel, numSamples);
}

void HalfBandOversampler::downsample (Stage& stage, const float* input, float* output, int channel, int numSamples) noexcept
{
    downsampleKernel<Lanes4> (stage, input, output, channel, numSamples);
}

// The kernel is force-inlined, so its eight-lane code is generated within this function. Without
// clones it falls back to the four-lane version, which gives the same samples.
OV_CLONE_AVX2 void HalfBandOversampler::upsampleAvx2 (Stage& stage, const float* input, float* output, int channel, int numSamples) noexcept
{
#if OV_CPU_CLONES
    upsampleKernel<Lanes8> (stage, input, output, channel, numSamples);
#else
    upsample (stage, input, output, channel, numSamples);
#endif
}

OV_CLONE_AVX2 void HalfBandOversampler::downsampleAvx2 (Stage& stage, const float* input, float* output, int channel, int numSamples) noexcept
{
#if OV_CPU_CLONES
    downsampleKernel<Lanes8> (stage, input, output, channel, numSamples);
#else
    downsample (stage, input, output, channel, numSamples);
#endif
}

// Delays each channel in place. With no whole delay and an alpha of -0.2, the input 1, 0, 0 comes
// out as -0.2, 0.96, 0.192.
void HalfBandOversampler::compensateFraction (float* const* output, int numChannelsToUse, int numSamples) noexcept
{
    // A first-order allpass over the delayed input: y = x[n - d - 1] + alpha (x[n - d] - y[n - 1]).
    const int kept = fractionInt + 1;

    for (int c = 0; c < numChannelsToUse; ++c)
    {
        float* history = fractionHistory.getWritePointer (c);
        float* out = output[c];
        // out is overwritten below while older inputs are still needed, so the block is first
        // copied behind the kept samples.
        std::memcpy (history + kept, out, (size_t) numSamples * sizeof (float));

        const float* later = history + kept - fractionInt;
        const float* earlier = later - 1;
        float previous = fractionOutput[(std::size_t) c];

        for (int i = 0; i < numSamples; ++i)
        {
            previous = fractionFrac == 0 ? later[i] : earlier[i] + fractionAlpha * (later[i] - previous);
            out[i] = previous;
        }

        // The recursion needs its last output at the start of the next block; losing it would
        // click at the boundary.
        fractionOutput[(std::size_t) c] = previous;
        keepLast (history, kept + numSamples, kept);
    }
}
