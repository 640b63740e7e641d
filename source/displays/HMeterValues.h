#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace Gui
{
/** The dB scale drawn beside the level bars: the numbers +6, 0, -6, -12, -24, -36, -48 and -60,
    right-aligned, from +6 dB at the top edge to -60 dB at the bottom one (less a 4-pixel margin).
    It draws no tick lines, and its numbers may reach outside its bounds.

    The font is the scaleFont of an AppDesLookAndFeel found on the component or its parents,
    otherwise a plain font of height 10.
*/
class HMeterValues : public juce::Component
{
public:
    HMeterValues();

    void paint (juce::Graphics&) override;

    /** The marks, in dB, in the order they are drawn. */
    static constexpr std::array<int, 8> marksDb { 6, 0, -6, -12, -24, -36, -48, -60 };

    /** The box that the number of a mark is drawn in, right-justified, for a component of the
        given size and a font of the given height. */
    static juce::Rectangle<int> markBox (int markDb, int componentWidth, int componentHeight, float fontHeight) noexcept;

    /** The font the scale draws with under a look-and-feel. */
    static juce::Font fontFor (juce::LookAndFeel&);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HMeterValues)
};
} // namespace Gui
