#pragma once

#include "look/FontTable.h"
#include "look/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The application's popup menus: black with a grey frame, a grey line for a separator, a grey
    highlight and white text in a plain 14-point font. The application's look builds on it, and so
    does every look whose menus should match it, such as that of the spectrum display's range box.
*/
class AppDesMenuLookAndFeel : public juce::LookAndFeel_V4
{
public:
    static constexpr float popupFontHeight = Fonts::Fixed::popupMenu;

    AppDesMenuLookAndFeel() = default;

    /** Draws one menu row: a separator, or the text over the highlight when highlighted. */
    static void paintPopupMenuItem (juce::Graphics& g,
                                    const juce::Rectangle<int>& area,
                                    bool isSeparator,
                                    bool isHighlighted,
                                    const juce::String& text)
    {
        if (isSeparator)
        {
            // One grey line across the middle of the row, indented on both sides, kept inside
            // a row too low for it.
            const auto r = area.reduced (separatorIndent, 0);
            const auto h = r.getHeight();
            const auto k = juce::jmax (0, juce::jmin (h, h / 2 - 1));
            g.setColour (Palette::outlineGrey);
            g.fillRect (r.getX(), r.getY() + k, r.getWidth(), juce::jmin (1, h - k));
            return;
        }

        if (isHighlighted)
        {
            g.setColour (Palette::outlineGrey);
            g.fillRect (area);
        }

        g.setColour (juce::Colours::white);
        g.setFont (juce::Font (popupFontHeight));
        g.drawText (text, area.reduced (textIndent, 0), juce::Justification::centredLeft, true);
    }

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override
    {
        g.fillAll (juce::Colours::black);
        g.setColour (Palette::outlineGrey);
        g.drawRect (0, 0, width, height, 1);
    }

    void drawPopupMenuItem (juce::Graphics& g,
                            const juce::Rectangle<int>& area,
                            bool isSeparator,
                            bool,
                            bool isHighlighted,
                            bool,
                            bool,
                            const juce::String& text,
                            const juce::String&,
                            const juce::Drawable*,
                            const juce::Colour*) override
    {
        paintPopupMenuItem (g, area, isSeparator, isHighlighted, text);
    }

    juce::Font getPopupMenuFont() override { return juce::Font (popupFontHeight); }

private:
    static constexpr int textIndent = 10;
    static constexpr int separatorIndent = 5;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppDesMenuLookAndFeel)
};
