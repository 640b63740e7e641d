#pragma once

#include "displays/BalanceStrips.h"
#include "displays/FrameClock.h"
#include "displays/PolarLevelComponent.h"
#include "displays/PolarSampleComponent.h"
#include "displays/PolarityLines.h"
#include "displays/VectorscopeComponent.h"

/** The frames the editor places instead of the bare scopes. Each holds its scope, a polarity
    line to the right, a balance strip and a caption below, lays them out from its own height
    (its width follows the height), and runs a timer that copies the scope's smoothed correlation
    into the polarity line and eases the balance strip towards the scope's channel balance. */
namespace DisplayFrame
{
/** Space below the scope for the strip and the caption. */
static constexpr int bottomSpace = 60;

/** Bounds of the frame's children for a frame height, with the scope area sw wide. */
struct Layout
{
    juce::Rectangle<int> scope, polarityLine, balanceStrip, label;
    int frameWidth;
};

/** The Lissajous frame: a square scope of side h - 60. */
Layout squareLayout (int height) noexcept;

/** The polar frames: a scope 1.9 times as wide as it is high. */
Layout wideLayout (int height) noexcept;

/** Balance target of two non-negative linear levels: (R - L) / (R + L), or 0 when both are 0
    (or the quotient is not finite). */
float balanceTarget (float left, float right) noexcept;

/** One step of the strip's balance towards the target: 0.85 x value + 0.15 x target. */
float smoothBalance (float value, float target) noexcept;
} // namespace DisplayFrame

/** Frame of the Lissajous vectorscope ("Lissajous"); updates every 33 ms, hidden or not. */
class VectorscopeContainer : public juce::Component, public FrameTimer
{
public:
    static constexpr int timerIntervalMs = 33;

    VectorscopeContainer();
    ~VectorscopeContainer() override;

    VectorscopeComponent& getScope() noexcept { return scope; }
    PolarityLine& getPolarityLine() noexcept { return polarityLine; }
    StereoBalanceComponent& getBalanceStrip() noexcept { return balanceStrip; }
    juce::Label& getLabel() noexcept { return label; }

    void resized() override;
    void timerCallback() override;

private:
    VectorscopeComponent scope;
    PolarityLine polarityLine;
    StereoBalanceComponent balanceStrip;
    juce::Label label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VectorscopeContainer)
};

/** Frame of the polar sample scope ("Polar Sample"); its 16 ms timer updates at most once per
    16 ms and only while the frame's own visible flag is set. */
class PolarSampleContainer : public juce::Component, public FrameTimer
{
public:
    static constexpr int timerIntervalMs = 16;

    PolarSampleContainer();
    ~PolarSampleContainer() override;

    PolarSampleComponent& getScope() noexcept { return scope; }
    PolarSamplePolarityLine& getPolarityLine() noexcept { return polarityLine; }
    PolarSampleBalance& getBalanceStrip() noexcept { return balanceStrip; }
    juce::Label& getLabel() noexcept { return label; }

    void resized() override;
    void timerCallback() override;

    /** Time of the last update, in milliseconds of `clock`. */
    juce::int64 lastRepaintMs = 0;

    MillisecondClock clock = []
    { return juce::Time::currentTimeMillis(); };

private:
    PolarSampleComponent scope;
    PolarSamplePolarityLine polarityLine;
    PolarSampleBalance balanceStrip;
    juce::Label label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PolarSampleContainer)
};

/** Frame of the polar level scope ("Polar Level"); updates every 33 ms, hidden or not. An
    inactive scope counts as silent in both channels. */
class PolarLevelContainer : public juce::Component, public FrameTimer
{
public:
    static constexpr int timerIntervalMs = 33;

    PolarLevelContainer();
    ~PolarLevelContainer() override;

    PolarLevelComponent& getScope() noexcept { return scope; }
    PolarLevelPolarityLine& getPolarityLine() noexcept { return polarityLine; }
    PolarLevelBalance& getBalanceStrip() noexcept { return balanceStrip; }
    juce::Label& getLabel() noexcept { return label; }

    void resized() override;
    void timerCallback() override;

private:
    PolarLevelComponent scope;
    PolarLevelPolarityLine polarityLine;
    PolarLevelBalance balanceStrip;
    juce::Label label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PolarLevelContainer)
};
