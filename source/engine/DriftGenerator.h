#pragma once

#include <juce_core/juce_core.h>

/** Two slowly wandering random values in [-1, 1): A scales the feedback gain, B moves the
    fold symmetry. A new rate and new targets are drawn at each phasor wrap. */
struct DriftGenerator
{
    DriftGenerator() { rng.setSeedRandomly(); }

    double driftPhase = 0.0;
    double driftRateHz = 0.2;
    float valueA = 0.0f;
    float valueB = 0.0f;
    float targetA = 0.0f;
    float targetB = 0.0f;
    float smoothCoef = 0.0001f;
    juce::Random rng;

    /** Recomputes the smoothing coefficient for the host rate; the wander carries on. */
    void prepare (double hostRate) noexcept;

    /** Restarts the random sequence from a fixed seed, for renders that must repeat. */
    void setSeed (juce::int64 seed) noexcept { rng.setSeed (seed); }

    /** Runs n host-rate steps. */
    void advance (int numSamples, double hostRate) noexcept;

    /** One host-rate step; inc is 1 / host rate. */
    void step (double inc) noexcept
    {
        driftPhase = inc * driftRateHz + driftPhase;

        if (driftPhase >= 1.0)
            wrap();

        valueA = (targetA - valueA) * smoothCoef + valueA;
        valueB = (targetB - valueB) * smoothCoef + valueB;
    }

private:
    /** Wraps the phase and draws a new rate and new targets. */
    void wrap() noexcept;

    /** The next draw as a float in [0, 1), at most 1 - 2^-23. */
    float nextUnitFloat() noexcept;
};
