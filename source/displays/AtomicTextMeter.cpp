#include "displays/AtomicTextMeter.h"
#include "displays/FrameClock.h"

#include "look/AppDesLookAndFeel.h"
#include "look/Palette.h"

#include <cmath>

namespace Gui
{
namespace
{
    constexpr float floorDb = -100.0f;

    /** Levels beyond this are shown as this: far past anything audible, and well inside the
        range of a 64-bit integer. */
    constexpr double largestShownDb = 1.0e12;

    /** How far a read-out's text may be narrowed to fit its box. */
    constexpr float narrowestTextScale = 0.6f;
} // namespace

AtomicTextMeter::AtomicTextMeter (std::function<float()> source) : valueSource (std::move (source))
{
    startTimer (refreshIntervalMs);
}

AtomicTextMeter::~AtomicTextMeter()
{
    stopTimer();
    valueSource = nullptr;
}

void AtomicTextMeter::timerCallback()
{
    // Repainted only when the text or its colour would change.
    const auto reading = valueSource();

    if (textFor (reading) != shownText || (reading >= 0.0f) != shownHot)
        RepaintPacer::repaintPaced (*this);
}

juce::String AtomicTextMeter::textFor (float valueDb)
{
    if (std::isnan (valueDb))
        return juce::String (static_cast<int> (floorDb));

    // std::round takes halves away from zero; -0.4 gives -0, written as 0.
    const auto rounded = juce::jlimit (-largestShownDb, largestShownDb, std::round (static_cast<double> (valueDb)));
    return juce::String (static_cast<juce::int64> (rounded));
}

void AtomicTextMeter::paint (juce::Graphics& g)
{
    value = valueSource();

    if (auto* appLookAndFeel = dynamic_cast<AppDesLookAndFeel*> (&getLookAndFeel()))
        g.setFont (appLookAndFeel->readoutFont);

    // A NaN is not at or above 0 dB.
    g.setColour (value >= 0.0f ? Palette::Meter::readoutTextHot : Palette::Meter::readoutTextNormal);
    // A number too wide for the box is narrowed rather than cut short: "-100" in a large font
    // must not read as "-1...". Only past the narrowest scale does it end with an ellipsis.
    shownText = textFor (value);
    shownHot = value >= 0.0f;
    g.drawFittedText (shownText, getLocalBounds(), juce::Justification::centredBottom, 1, narrowestTextScale);
}
} // namespace Gui
