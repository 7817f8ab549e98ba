#include "DriftGenerator.h"

#include <cmath>

void DriftGenerator::prepare (double hostRate) noexcept
{
    // A one-pole with a 208 ms time constant per host-rate step.
    smoothCoef = 1.0f - std::exp (-1.0f / (0.208f * (float) hostRate));
}

void DriftGenerator::advance (int numSamples, double hostRate) noexcept
{
    const double inc = 1.0 / hostRate;

    for (int i = 0; i < numSamples; ++i)
        step (inc);
}

void DriftGenerator::wrap() noexcept
{
    driftPhase = driftPhase - std::floor (driftPhase);

    // One cycle at the new rate lasts 2 to 20 s.
    driftRateHz = rng.nextDouble() * 0.45 + 0.05;
    targetA = 2.0f * nextUnitFloat() - 1.0f;
    targetB = 2.0f * nextUnitFloat() - 1.0f;
}

float DriftGenerator::nextUnitFloat() noexcept
{
    // juce::Random::nextFloat only replaces an exact 1; the cap here also catches the one
    // float between 1 - 2^-23 and 1.
    constexpr float largest = 1.0f - 1.0f / 8388608.0f;
    const float f = (float) (juce::uint32) rng.nextInt() * (1.0f / 4294967296.0f);
    return juce::jmin (f, largest);
}
