#include "ParameterLayout.h"

#include "FiniteParameters.h"
#include "ParameterTable.h"

namespace
{
std::unique_ptr<juce::RangedAudioParameter> createParameter (const ParameterSpec& spec)
{
    const juce::ParameterID id { spec.id, 0 };

    switch (spec.kind)
    {
        case ParameterKind::floating:
        {
            const float skew = spec.skewCentre != 0.0f ? ovSkewForCentre (spec.start, spec.end, spec.skewCentre) : 1.0f;
            return std::make_unique<FiniteParameter<juce::AudioParameterFloat>> (
                spec.defaultValue, id, spec.name,
                juce::NormalisableRange<float> (spec.start, spec.end, spec.interval, skew), spec.defaultValue);
        }

        case ParameterKind::choice:
        {
            juce::StringArray texts;
            for (int i = 0; i < spec.choices.size; ++i)
                texts.add (spec.choices.texts[i]);

            return std::make_unique<FiniteParameter<juce::AudioParameterChoice>> (
                spec.defaultValue, id, spec.name, texts, (int) spec.defaultValue);
        }

        case ParameterKind::toggle:
            return std::make_unique<ToggleParameter> (id, spec.name, spec.defaultValue > 0.5f);
    }

    return {};
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout ovCreateParameterLayout()
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> list;

    for (const auto& spec : kParameterTable)
        list.push_back (createParameter (spec));

    return { std::make_move_iterator (list.begin()), std::make_move_iterator (list.end()) };
}
