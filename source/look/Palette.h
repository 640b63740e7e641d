#pragma once

#include <juce_graphics/juce_graphics.h>

/** Every colour of the window, its displays and its looks, in one place. */
namespace Palette
{
//==================================================================================================
// Accents and greys shared by the displays, the looks and the editor.

/** Accent purple: scope points, markers, the stereo curve, knob thumbs. */
inline const juce::Colour accentPurple { 0xFF5B15B6 };

/** The second accent, a violet-magenta: selected tab and button texts, folded scope points, the
    mid curve, knob fills. */
inline const juce::Colour accentViolet { 0xFFC315FF };

/** Outlines of frames, buttons, text fields and combo boxes. */
inline const juce::Colour outlineGrey { 0xFF999999 };

/** Grids, rings, scale lines and labels. */
inline const juce::Colour darkGrey { 0xFF555555 };

/** Background of the spectrum, also the knobs' thumb dot. */
inline const juce::Colour spectrumBackground { 0xFF060010 };

/** The spectrum's curves of the left, right and sides views (stereo and mid take the accents). */
inline const juce::Colour spectrumLeft { 0xFF9932CC };
inline const juce::Colour spectrumRight { 0xFFDA70D6 };
inline const juce::Colour spectrumSides { 0xFFF702F6 };

/** Texts of the info panel's links: a light blue. */
inline const juce::Colour link { 0xFFADD8E6 };

//==================================================================================================
// The application's look-and-feel.

/** The colour scheme entries the look sets: its own drawing overrides most of them (the menus are
    black with a grey frame), but components that ask for the colours get these. */
inline const juce::Colour schemePopupBackground { 0xFFF9F9F9 };
inline const juce::Colour schemePopupHighlight { 0xFFA6DBFF };
inline const juce::Colour schemeComboBoxBackground { 0xFFF5F5F5 };
inline const juce::Colour schemeFocusedOutline { 0xFFFF00FF };

/** The accent at alpha 0: menu header texts and combo box buttons are not drawn. */
inline const juce::Colour schemeInvisible { 0x00C315FF };

/** The tick box: a white square with a black tick. */
inline const juce::Colour tickBoxFill { 0xFFFFFFFF };
inline const juce::Colour tickBoxTick { 0xFF000000 };

/** A linear slider's pointer thumb. */
inline const juce::Colour sliderThumbFill { 0xFFF5F5F5 };
inline const juce::Colour sliderThumbOutline { 0xFFA6A6A6 };

/** The outline grey at alpha 76 of 255: the unfilled part of a knob's arc. */
inline const juce::Colour rotaryTrack { 0x4C999999 };

//==================================================================================================
// The parameter controls.

/** A knob's value text box. */
inline const juce::Colour knobTextBoxBackground { 0xFF333333 };
inline const juce::Colour knobTextBoxOutline { 0xFF666666 };

/** A check box's own text, and its tick when enabled and when disabled. */
inline const juce::Colour checkBoxText { 0xFF000000 };
inline const juce::Colour checkBoxTick { 0xFFFFFFFF };
inline const juce::Colour checkBoxTickDisabled { 0xFF808080 };

//==================================================================================================
/** The level bars, their numbers, the read-outs and the dB scale. */
namespace Meter
{
    /** Behind a bar: black at alpha 76 of 255. */
    inline const juce::Colour barBackground { 0x4C000000 };

    /** The bar's gradient from the bottom (quiet) through the middle to the top (loud), at alpha
        0xBF. */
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
} // namespace Meter
} // namespace Palette
