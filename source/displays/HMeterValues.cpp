/*
 * Draws the meter's dB numbers, each right-justified in a box that markBox places by mapping the
 * mark's dB value linearly onto the component's height. For example, a component 100 wide and 104
 * high with a 10-pixel font gives fullHeight 100. The 0 dB mark then sits at y = 100 − 60 × 100 /
 * 66 ≈ 9.09, in a box 35 wide and 12 high at (63, 3).
 */
#include "displays/HMeterValues.h"

#include "look/AppDesLookAndFeel.h"
#include "look/Palette.h"

namespace Gui
{
namespace
{
    constexpr float fallbackFontHeight = 10.0f;
    constexpr float topDb = 6.0f;
    constexpr float spanDb = 66.0f; // +6 dB down to -60 dB
    constexpr float boxHeightPerFontHeight = 1.2f;
    constexpr float boxWidthPerFontHeight = 3.5f;
} // namespace

HMeterValues::HMeterValues()
{
    // The graphics context is not clipped to the component before paint is called.
    setPaintingIsUnclipped (true);
}

juce::Font HMeterValues::fontFor (juce::LookAndFeel& lookAndFeel)
{
    // Any other look-and-feel fails the cast and gets the fixed fallback height.
    if (auto* appLookAndFeel = dynamic_cast<AppDesLookAndFeel*> (&lookAndFeel))
        return appLookAndFeel->scaleFont;

    return juce::Font (fallbackFontHeight);
}

juce::Rectangle<int> HMeterValues::markBox (int markDb, int componentWidth, int componentHeight, float fontHeight) noexcept
{
    // The bounds are shrunk by 4 pixels, and jmax keeps a tiny component at zero height rather
    // than negative.
    const auto fullHeight = static_cast<float> (juce::jmax (0, componentHeight - 4));
    const auto rightEdge = static_cast<float> (juce::jmax (0, componentWidth - 4) + 2);
    const auto boxHeight = juce::roundToInt (boxHeightPerFontHeight * fontHeight);
    const auto boxWidth = juce::roundToInt (boxWidthPerFontHeight * fontHeight);

    // +6 dB at the top (y = 0), -60 dB at the bottom (y = H), linear in dB.
    const auto y = fullHeight - (static_cast<float> (markDb) + spanDb - topDb) * fullHeight / spanDb;

    // Casting to int truncates towards zero, as the box positions always have.
    return { static_cast<int> (rightEdge - static_cast<float> (boxWidth)),
             static_cast<int> (y - static_cast<float> (boxHeight / 2)),
             boxWidth,
             boxHeight };
}

void HMeterValues::paint (juce::Graphics& g)
{
    g.setColour (Palette::Meter::scaleText);

    const auto font = fontFor (getLookAndFeel());
    g.setFont (font);

    // The last argument lets a number that is too wide for its box end in an ellipsis.
    for (const auto mark : marksDb)
        g.drawText (juce::String (mark), markBox (mark, getWidth(), getHeight(), font.getHeight()), juce::Justification::right, true);
}
} // namespace Gui
