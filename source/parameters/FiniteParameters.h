#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>

/** A copy of a range whose conversions turn any value that is not finite into the parameter's
    default: a NaN or an infinity from a project file, a host or the editor never reaches the
    stored value nor the atomics the engine reads. Finite values convert exactly as in the plain
    range; interval and skew are kept for what hosts and sliders read off the range. */
juce::NormalisableRange<float> ovFiniteRange (const juce::NormalisableRange<float>& plain, float defaultValue);

/** A framework parameter whose conversions go through ovFiniteRange. Every way a value arrives
    (the host's normalised value, a restored state's plain value, an attachment) passes through
    the range that getNormalisableRange() returns. */
template <typename Base>
class FiniteParameter final : public Base
{
public:
    template <typename... Args>
    explicit FiniteParameter (float defaultPlainValue, Args&&... args)
        : Base (std::forward<Args> (args)...),
          finiteRange (ovFiniteRange (Base::getNormalisableRange(), defaultPlainValue))
    {
    }

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return finiteRange; }

private:
    const juce::NormalisableRange<float> finiteRange;
};

/** An on/off parameter that hosts see exactly as the framework's boolean parameter ("On"/"Off",
    two steps, discrete, boolean), except that NaN stores the default and any other value is held
    in [0, 1]. The framework's own stores whatever the host sends. */
class ToggleParameter final : public juce::RangedAudioParameter
{
public:
    ToggleParameter (const juce::ParameterID& parameterID, const juce::String& parameterName, bool defaultOn);

    bool get() const noexcept { return value.load() >= 0.5f; }

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

    float getValue() const override { return value.load(); }
    void setValue (float newValue) override;
    float getDefaultValue() const override { return defaultValue; }
    int getNumSteps() const override { return 2; }
    bool isDiscrete() const override { return true; }
    bool isBoolean() const override { return true; }
    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;

private:
    const float defaultValue;
    const juce::NormalisableRange<float> range;
    std::atomic<float> value;
};
