#pragma once

#include <juce_graphics/juce_graphics.h>

/** The colours that the displays and the editor share, in one place. */
namespace DisplayColours
{
/** Accent purple: scope points, markers, the stereo curve, knob thumbs. */
inline const juce::Colour accentPurple { 0xFF5B15B6 };

/** The second accent (ARGB 0xFFC315FF, a violet-magenta; the product calls it its yellow):
    selected tab and button texts, folded scope points, the mid curve, knob fills. */
inline const juce::Colour accentYellow { 0xFFC315FF };

/** Outlines of frames, buttons, text fields and combo boxes. */
inline const juce::Colour outlineGrey { 0xFF999999 };

/** Grids, rings, scale lines and labels. */
inline const juce::Colour darkGrey { 0xFF555555 };

/** Background of the spectrum, also the knobs' thumb dot. */
inline const juce::Colour spectrumBackground { 0xFF060010 };
} // namespace DisplayColours
