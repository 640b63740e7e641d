#pragma once

#include <juce_graphics/juce_graphics.h>

/** The colours of the level bars, their numbers, the read-outs and the dB scale. */
namespace MeterColours
{
/** Behind a bar: black at alpha 76 of 255. */
inline const juce::Colour barBackground { 0x4C000000 };

/** The bar's gradient from the bottom (quiet) through the middle to the top (loud), at alpha 0xBF. */
inline const juce::Colour barBottom { 0xBF440B7D };
inline const juce::Colour barMiddle { 0xBF5553A4 };
inline const juce::Colour barTop { 0xBFED1D6B };

/** The same three colours at alpha 0xE6: painted over the bar by the RMS meters. */
inline const juce::Colour overlayBottom { 0xE6440B7D };
inline const juce::Colour overlayMiddle { 0xE65553A4 };
inline const juce::Colour overlayTop { 0xE6ED1D6B };

/** A bar's peak number at or above 0 dB (clipping) and below it. */
inline const juce::Colour peakTextHot { 0xE6D9204C };
inline const juce::Colour peakTextNormal { 0xE6EDECED };

/** A read-out's number at or above 0 dB and below it. */
inline const juce::Colour readoutTextHot { 0xFFD9204C };
inline const juce::Colour readoutTextNormal { 0xFFEDECED };

/** The numbers of the dB scale: white at alpha 178 of 255. */
inline const juce::Colour scaleText { 0xB2FFFFFF };
} // namespace MeterColours
