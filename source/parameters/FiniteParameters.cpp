#include "FiniteParameters.h"

#include <cmath>

juce::NormalisableRange<float> ovFiniteRange (const juce::NormalisableRange<float>& plain, float defaultValue)
{
    const float defaultProportion = plain.convertTo0to1 (defaultValue);

    juce::NormalisableRange<float> finite (
        plain.start, plain.end,
        [plain, defaultValue] (float, float, float proportion)
        { return std::isfinite (proportion) ? plain.convertFrom0to1 (proportion) : defaultValue; },
        [plain, defaultProportion] (float, float, float v)
        { return std::isfinite (v) ? plain.convertTo0to1 (v) : defaultProportion; },
        [plain, defaultValue] (float, float, float v)
        { return std::isfinite (v) ? plain.snapToLegalValue (v) : defaultValue; });

    finite.interval = plain.interval;
    finite.skew = plain.skew;
    finite.symmetricSkew = plain.symmetricSkew;
    return finite;
}

ToggleParameter::ToggleParameter (const juce::ParameterID& parameterID, const juce::String& parameterName,
                                  bool defaultOn)
    : juce::RangedAudioParameter (parameterID, parameterName),
      defaultValue (defaultOn ? 1.0f : 0.0f),
      range (ovFiniteRange ({ 0.0f, 1.0f, 1.0f }, defaultOn ? 1.0f : 0.0f)),
      value (defaultOn ? 1.0f : 0.0f)
{
}

void ToggleParameter::setValue (float newValue)
{
    // As the conversions of every parameter: NaN is the default, anything else in [0, 1].
    value = std::isnan (newValue) ? defaultValue : juce::jlimit (0.0f, 1.0f, newValue);
}

juce::String ToggleParameter::getText (float normalisedValue, int) const
{
    return normalisedValue >= 0.5f ? TRANS ("On") : TRANS ("Off");
}

float ToggleParameter::getValueForText (const juce::String& text) const
{
    static const juce::StringArray onStrings { TRANS ("on"), TRANS ("yes"), TRANS ("true") };
    static const juce::StringArray offStrings { TRANS ("off"), TRANS ("no"), TRANS ("false") };

    const auto lowercaseText = text.toLowerCase();

    if (onStrings.contains (lowercaseText))
        return 1.0f;

    if (offStrings.contains (lowercaseText))
        return 0.0f;

    return text.getIntValue() != 0 ? 1.0f : 0.0f;
}
