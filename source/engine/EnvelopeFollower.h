#pragma once

#include <algorithm>
#include <cmath>

/** Peak envelope of the in-trimmed input at the host rate, one-pole attack and release. */
struct EnvelopeFollower
{
    float followerLevel = 0.0f;
    double sampleRate = 44100.0;
    float attackMs = 5.0f;
    float releaseMs = 150.0f;
    float attackCoef = 0.1f;
    float releaseCoef = 0.01f;

    /** Takes the host rate, recomputes both coefficients and clears the level. */
    void prepare (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate;
        updateCoefficients();
        followerLevel = 0.0f;
    }

    /** Takes the attack and release times in ms and recomputes both coefficients. */
    void setTimes (float newAttackMs, float newReleaseMs) noexcept
    {
        attackMs = newAttackMs;
        releaseMs = newReleaseMs;
        updateCoefficients();
    }

    /** Advances by one host-rate sample with p, the largest absolute input sample. A level
        that is only matched, not exceeded, follows the release. */
    float step (float p) noexcept
    {
        const float k = p > followerLevel ? attackCoef : releaseCoef;
        followerLevel = (p - followerLevel) * k + followerLevel;
        return followerLevel;
    }

private:
    /** One-pole coefficient for a time constant of timeMs at the sample rate. */
    float coefficientFor (float timeMs) const noexcept
    {
        const auto samples = (float) ((double) timeMs * sampleRate * 0.001);
        return 1.0f - std::exp (-1.0f / samples);
    }

    void updateCoefficients() noexcept
    {
        // The floors keep the time constant above zero samples for any time given.
        attackCoef = coefficientFor (std::max (attackMs, 0.0001f));
        releaseCoef = coefficientFor (std::max (releaseMs, 0.001f));
    }
};
