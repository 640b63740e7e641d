#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A slider whose value-to-position mapping can be made logarithmic.

    With `logarithmic` set and a range from min to max (both above 0), a proportion p of the
    slider's length stands for min (max / min)^p, so equal distances are equal ratios:
    from 20 to 20000, the middle is 632.46 and 2000 lies at two thirds. Otherwise, and for ranges
    that touch or cross 0, the slider keeps its own mapping (the normalisable range with its skew).
*/
class BetterSlider : public juce::Slider
{
public:
    BetterSlider();

    /** Map positions logarithmically; off by default. */
    bool logarithmic = false;

    /** The value as text: the text-from-value function's result when there is one, otherwise
        the number with the slider's count of decimal places, or, with none, rounded to a whole
        number (halves to even); followed by the text value suffix in every case. */
    juce::String getTextFromValue (double value) override;

    /** min (max / min)^p when logarithmic (p is not limited to 0..1), otherwise the slider's own. */
    double proportionOfLengthToValue (double proportion) override;

    /** ln (v / min) / ln (max / min) when logarithmic, otherwise the slider's own. */
    double valueToProportionOfLength (double value) override;

private:
    /** Whether the logarithmic mapping applies: set, and the range lies above 0 with max != min. */
    bool usesLogarithmicMapping() const noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BetterSlider)
};
