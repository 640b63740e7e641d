/*
 * Formats slider values as text and can swap the slider's position mapping for an exponential one
 * and its inverse. usesLogarithmicMapping makes the choice for both proportionOfLengthToValue and
 * valueToProportionOfLength with the same test, so the two stay inverses of each other; when the
 * test fails, both fall back to juce::Slider's own mapping.
 */
#include "editor/BetterSlider.h"

#include <cmath>

BetterSlider::BetterSlider() = default;

juce::String BetterSlider::getTextFromValue (double value)
{
    juce::String text;

    if (textFromValueFunction != nullptr)
    {
        text = textFromValueFunction (value);
    }
    else if (const auto decimals = getNumDecimalPlacesToDisplay(); decimals > 0)
    {
        text = juce::String (value, decimals);
    }
    else
    {
        // nearbyint rounds in the current mode, to nearest with halves to even: 2.5 gives 2.
        constexpr double largestWhole = 9.0e18; // inside the range of a 64-bit integer
        // Above 9e18 the cast to a 64-bit integer would overflow, so such values and infinities
        // are printed as doubles. NaN fails the comparison and takes the same path.
        const auto rounded = std::nearbyint (value);
        text = std::abs (rounded) < largestWhole ? juce::String (static_cast<juce::int64> (rounded)) : juce::String (value);
    }

    return text + getTextValueSuffix();
}

bool BetterSlider::usesLogarithmicMapping() const noexcept
{
    const auto start = getMinimum();
    const auto end = getMaximum();
    // Both ends above 0 keep log (max / min) defined, and start != end keeps it non-zero, so
    // valueToProportionOfLength never divides by zero.
    return logarithmic && start > 0.0 && end > 0.0 && start != end;
}

double BetterSlider::proportionOfLengthToValue (double proportion)
{
    if (! usesLogarithmicMapping())
        return juce::Slider::proportionOfLengthToValue (proportion);

    const auto start = getMinimum();
    // Example from 20 to 20000 with p = 1/3: 20 * 1000^(1/3) = 20 * 10 = 200.
    return start * std::pow (getMaximum() / start, proportion);
}

double BetterSlider::valueToProportionOfLength (double value)
{
    if (! usesLogarithmicMapping())
        return juce::Slider::valueToProportionOfLength (value);

    const auto start = getMinimum();
    return std::log (value / start) / std::log (getMaximum() / start);
}
