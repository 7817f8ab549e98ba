#include "ControlBindings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>
#include <string>

namespace
{
// The ratio of each oscRatio choice index. The editor keeps its own table: it reads nothing of
// the engine's.
constexpr double kRatios[] = { 0.25, 0.5, 0.75, 1.0, 1.5, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0 };
constexpr int kNumRatios = (int) std::size (kRatios);

// Typed numbers are read up to twice the largest ratio.
constexpr double kLargestRead = 2.0 * kRatios[kNumRatios - 1];

// The number in the classic locale, so that the decimal separator is a point everywhere:
// fixed with the given decimals, or general with six significant digits when decimals < 0.
juce::String numberText (double value, int decimals)
{
    std::ostringstream stream;
    stream.imbue (std::locale::classic());

    if (decimals >= 0)
        stream << std::fixed << std::setprecision (decimals);
    else
        stream << std::setprecision (6);

    stream << value;
    return juce::String (stream.str());
}
} // namespace

juce::String ovAdaptiveDecimalsText (double value)
{
    const auto a = std::abs (value);
    const auto decimals = a >= 100.0 ? 1 : (a >= 10.0 ? 2 : 3);
    return numberText (value, decimals);
}

void ovApplyAdaptiveDecimals (juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        if (auto* slider = dynamic_cast<juce::Slider*> (child))
        {
            slider->textFromValueFunction = ovAdaptiveDecimalsText;
            slider->updateText();
        }
        else
        {
            ovApplyAdaptiveDecimals (*child);
        }
    }
}

juce::String ovRatioText (double value)
{
    // Halves away from zero, then into 0..11 (a value that is not a number gives 0).
    const auto rounded = std::round (value);
    const auto index = rounded >= (double) (kNumRatios - 1) ? kNumRatios - 1
                                                             : (rounded > 0.0 ? (int) rounded : 0);

    return numberText (kRatios[index], -1) + "x";
}

double ovRatioFromText (const juce::String& text)
{
    std::string kept;

    for (auto c : text)
        if (juce::String ("0123456789.").containsChar (c))
            kept += (char) c;

    // Digits, at most one point, digits: from_chars reads the longest such start, in any locale.
    double r = 0.0;
    const auto [end, error] = std::from_chars (kept.data(), kept.data() + kept.size(), r,
                                               std::chars_format::fixed);
    juce::ignoreUnused (end);

    // Too large for a double reads as large, too small as 0.
    if (error == std::errc::result_out_of_range)
        r = kept.substr (0, kept.find ('.')).find_first_not_of ('0') != std::string::npos ? kLargestRead : 0.0;

    // Everything from the largest ratio up is nearest to it. Without the limit, a number from
    // about 1e17 up would lie equally far from every ratio in double precision and pick the first.
    r = std::min (r, kLargestRead);

    int best = 0;

    for (int i = 1; i < kNumRatios; ++i)
        if (std::abs (kRatios[best] - r) > std::abs (kRatios[i] - r))
            best = i;

    return (double) best;
}
