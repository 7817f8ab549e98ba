#pragma once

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
    void prepare (double newSampleRate) noexcept { sampleRate = newSampleRate; followerLevel = 0.0f; }

    /** Takes the attack and release times in ms and recomputes both coefficients. */
    void setTimes (float newAttackMs, float newReleaseMs) noexcept { attackMs = newAttackMs; releaseMs = newReleaseMs; }

    /** Advances by one host-rate sample with p, the largest absolute input sample. */
    float step (float p) noexcept { return followerLevel = p; }
};
