#pragma once

#include "look/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The displays' pill-shaped buttons: the button's colour inside a grey outline, in a pill inset
    from the button's edges. */
class PillButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PillButtonLookAndFeel() = default;

    /** The pill inside a control of the given size: inset by 1.2 on every side and by 2 more at
        the top and the bottom, as far as the height allows. */
    static juce::Rectangle<float> pillBounds (float width, float height) noexcept
    {
        auto bounds = juce::Rectangle<float> (width, height).reduced (inset);
        bounds.removeFromTop (trim);
        bounds.removeFromBottom (trim);
        return bounds;
    }

    /** Fills the pill of a control of the given size and outlines it in grey. */
    static void drawPill (juce::Graphics& g, float width, float height, juce::Colour fill)
    {
        const auto bounds = pillBounds (width, height);
        juce::Path pill;
        pill.addRoundedRectangle (bounds, bounds.getHeight() / 2.0f);

        g.setColour (fill);
        g.fillPath (pill);
        g.setColour (Palette::outlineGrey);
        g.strokePath (pill, juce::PathStrokeType (outlineThickness));
    }

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour, bool, bool) override
    {
        drawPill (g, static_cast<float> (button.getWidth()), static_cast<float> (button.getHeight()), backgroundColour);
    }

private:
    static constexpr float inset = 1.2f;
    static constexpr float trim = 2.0f;
    static constexpr float outlineThickness = 1.1f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PillButtonLookAndFeel)
};
