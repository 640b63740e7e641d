#pragma once

/** The heights of the window's texts, by what each text is. */
namespace Fonts
{
/** The texts that the proportional layout scales, at their base heights: every size other than
    760 by 650 draws each in a plain font of its base height times the font scale, which follows
    the window's size. */
struct ScaledHeights
{
    /** The title. */
    float title = 28.0f;

    /** The captions of the knobs and switches. */
    float caption = 14.0f;

    /** The header above the middle area that names the view. */
    float viewHeader = 14.0f;

    /** The settings panel's column headings (presets, vectorscopes, FFT, auto gain). */
    float panelHeading = 14.0f;

    /** The settings panel's labels over their boxes and buttons... */
    float columnLabel = 12.0f;

    /** ...except the loudness regulation's two smoothing labels and its release label. */
    float smoothingLabel = 14.0f;

    /** The info panel's body text, its heading lines and the products' introduction. */
    float infoText = 14.0f;
    float infoHeading = 16.0f;
    float infoIntro = 18.0f;

    /** The application look's text buttons, its level read-outs and its meter scales. */
    float button = 12.0f;
    float readout = 12.0f;
    float scale = 10.0f;
};

/** The texts of the compact size, 760 by 650, which has fonts of its own: a bold, letter-spaced
    title, bold panel headings, small column labels, and the info panel's texts with its product
    lines larger. */
namespace Compact
{
    inline constexpr float title = 28.0f;
    inline constexpr float titleKerning = 0.16f;
    inline constexpr float panelHeading = 14.0f;
    inline constexpr float columnLabel = 11.0f;
    inline constexpr float infoText = 12.0f;
    inline constexpr float productText = 18.0f;
} // namespace Compact

/** Texts whose height no layout changes. */
namespace Fixed
{
    /** The application look's fonts until a layout sets them, its popup menus and the text of
        its combo boxes. */
    inline constexpr float lookDefault = 14.0f;
    inline constexpr float popupMenu = 14.0f;
    inline constexpr float comboBoxText = 14.0f;

    /** The largest text of a check box: smaller boxes take three quarters of their height. */
    inline constexpr float largestToggleText = 15.0f;

    /** The font the tab row measures the tabs' texts with. */
    inline constexpr float tabText = 12.0f;

    /** The settings panel's version and notice lines, and the info panel's links. */
    inline constexpr float notice = 10.0f;
    inline constexpr float link = 18.0f;
} // namespace Fixed
} // namespace Fonts
