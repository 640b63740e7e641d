#pragma once

#include "displays/FrameClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Gui
{
/** A numeric level read-out: about twelve times per second it reads its value function and shows
    the level as a whole number of dB, centred at the bottom, in red from 0 dB up. A number wider
    than the box is drawn narrower, so that it is never cut short at the sizes the editor uses.

    The font is the readoutFont of an AppDesLookAndFeel found on the component or its parents;
    under any other look-and-feel the graphics context's current font is kept. Message thread
    only; the value function may read values that another thread writes, as long as each read is
    whole.
*/
class AtomicTextMeter : public juce::Component, public FrameTimer
{
public:
    /** Starts at -100 dB and starts the repaint timer.

        @param valueSource  returns the level to show, in dB; must not be empty
    */
    explicit AtomicTextMeter (std::function<float()> valueSource);
    ~AtomicTextMeter() override;

    void paint (juce::Graphics&) override;

    /** The value read at the latest paint, in dB. */
    float getValue() const noexcept { return value; }

    /** The text shown for a value: rounded to the nearest whole number, halves away from zero.
        A NaN shows as the floor, -100. */
    static juce::String textFor (float valueDb);

    /** The repaint interval: about twelve read-outs per second. */
    static constexpr int refreshIntervalMs = 83;

    /** Repaints the read-out when its text or colour would change. */
    void timerCallback() override;

private:
    std::function<float()> valueSource;
    float value = -100.0f;

    /** What the last paint drew. */
    juce::String shownText;
    bool shownHot = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AtomicTextMeter)
};
} // namespace Gui
