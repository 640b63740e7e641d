#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Vertical correlation indicator beside a scope: a scale from +1 (identical channels, top)
    through 0 to -1 (opposite channels, bottom) and a purple marker at `value`. The owning frame
    writes `value` and repaints; the line only draws it. A value of exactly 0 draws no marker. */
class PolarityLine : public juce::Component
{
public:
    PolarityLine() = default;

    void paint (juce::Graphics&) override;

    /** The scale's top, middle and bottom y in a component of the given height: 12 pixels from
        either end. */
    static float topY (float height) noexcept;
    static float middleY (float height) noexcept;
    static float bottomY (float height) noexcept;

    /** Centre y of the marker for a correlation value: +1 on the top mark, -1 on the bottom. */
    static float markerY (float value, float height) noexcept;

    /** x of the scale line. */
    static constexpr float lineX = 10.0f;

    /** The correlation to show, -1..+1 (message thread). */
    float value = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PolarityLine)
};

/** The polarity line of the polar sample frame; draws as PolarityLine. */
class PolarSamplePolarityLine : public PolarityLine
{
public:
    PolarSamplePolarityLine() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PolarSamplePolarityLine)
};

/** The polarity line of the polar level frame; draws as PolarityLine. */
class PolarLevelPolarityLine : public PolarityLine
{
public:
    PolarLevelPolarityLine() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PolarLevelPolarityLine)
};
