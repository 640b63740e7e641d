/*
 * Draws the window's controls: pill-shaped buttons, fields, combo boxes and labels, a linear
 * slider with five ticks and a pointer thumb, and an arc-style rotary slider with a dot. The
 * constructor registers popup menu and combo box colours. Then, only for a Chinese or Japanese
 * display language, it scans the installed fonts, keeps the candidate families that draw every
 * printable ASCII character, and gives the first of them in candidate order to the default
 * LookAndFeel as its sans-serif typeface. familiesForLanguage supplies the candidates both to the
 * constructor's scan and to cjkFamilyFor, so the preferred order is kept in one list per script.
 */
#include "look/AppDesLookAndFeel.h"

#include "look/Palette.h"

namespace
{
// The stroke's half-width of 0.55 stays inside this inset, so the outline is not cut at the
// button's edge.
constexpr float buttonInset = 1.2f;
constexpr float buttonOutlineThickness = 1.1f;
constexpr float fieldOutlineThickness = 2.0f;

constexpr float sliderTickOffset = 7.0f; // distance of the scale ticks from the track line
constexpr float sliderTickLength = 8.0f;
// The thumb is 2 x 5 = 10 wide and 6 + 7 = 13 deep across the track line.
constexpr float thumbHalfWidth = 5.0f;
constexpr float thumbTipDepth = 6.0f; // the pointer's tip lies this far past the track line
constexpr float thumbBackDepth = 7.0f; // and its back this far before it

constexpr float rotaryMargin = 10.0f;
// Example: a 120 x 120 slider gives 100 x 100 bounds after the margin and a radius of 100 / 2.6,
// about 38.5. The outer edge of the 7.8 stroke then lies about 42.4 from the centre, inside the 50
// available.
constexpr float rotaryRadiusDivisor = 2.6f;
constexpr float rotaryTrackThickness = 7.8f;
constexpr float rotaryValueThickness = 6.8f;
constexpr float rotaryDotDiameter = 3.5f;

/** Candidate families per script, preferred first: the Windows family the product has always
    asked for, then families that Linux distributions ship for the same script. */
const juce::StringArray chineseFamilies { "SimHei",
                                          "Noto Sans CJK SC",
                                          "Source Han Sans SC",
                                          "WenQuanYi Zen Hei",
                                          "WenQuanYi Micro Hei",
                                          "Droid Sans Fallback" };
// Both lists end with the same family.
const juce::StringArray japaneseFamilies { "MS Gothic",
                                           "Noto Sans CJK JP",
                                           "Source Han Sans JP",
                                           "IPAGothic",
                                           "IPAexGothic",
                                           "TakaoGothic",
                                           "VL Gothic",
                                           "Droid Sans Fallback" };

/** The candidate families for a display language, or nullptr when it needs none. Windows reports
    codes such as "zh-CN" or "ja-JP", glibc names such as "Chinese-China" or "Japanese-Japan".
    Chinese is tested first. */
const juce::StringArray* familiesForLanguage (const juce::String& displayLanguage)
{
    // "zh" is matched case-sensitively and "chinese" in any case; any code starting with "zh",
    // such as "zh-TW", gets the SC list.
    if (displayLanguage.startsWith ("zh") || displayLanguage.startsWithIgnoreCase ("chinese"))
        return &chineseFamilies;

    if (displayLanguage.startsWith ("ja") || displayLanguage.startsWithIgnoreCase ("japanese"))
        return &japaneseFamilies;

    // For any other language the constructor skips the font scan entirely.
    return nullptr;
}

/** The characters of the window's texts: captions, tabs, menus, read-outs and the info view are
    all printable ASCII. */
constexpr juce::juce_wchar firstWindowCharacter = ' ';
// The range holds 95 characters, each of which drawsWindowTexts measures.
constexpr juce::juce_wchar lastWindowCharacter = '~';

/** A noncharacter that no font maps, so a typeface gives it what it draws for any missing one. */
constexpr juce::juce_wchar unmappedCharacter = 0xFFFF;

/** The glyph a typeface draws for one character, and its advance. */
struct MeasuredGlyph
{
    // Stays empty when the character did not map to exactly one glyph.
    juce::Path outline;
    // The horizontal distance from the glyph's start to the next glyph's start.
    float advance = 0.0f;
};

MeasuredGlyph measure (juce::Typeface& typeface, juce::juce_wchar character)
{
    // getGlyphPositions gives one glyph index per glyph and one more x offset than glyphs, so
    // offsets[1] is where the first glyph ends.
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    typeface.getGlyphPositions (juce::String::charToString (character), glyphs, offsets);

    MeasuredGlyph measured;

    // Any other result, such as a character turned into zero or several glyphs, leaves the outline
    // empty and the advance 0, which drawsWindowTexts rejects.
    if (glyphs.size() == 1 && offsets.size() == 2)
    {
        measured.advance = offsets[1];
        typeface.getOutlineForGlyph (glyphs[0], measured.outline);
    }

    return measured;
}

// addRoundedRectangle limits the corner to half the shorter side, so a corner of half the height
// gives semicircular ends.
juce::Path pillPath (juce::Rectangle<float> bounds, float cornerSize)
{
    juce::Path p;
    p.addRoundedRectangle (bounds, cornerSize);
    return p;
}

// Every other style, rotary and vertical ones included, is drawn vertically by drawLinearSlider.
bool isHorizontalStyle (juce::Slider::SliderStyle style)
{
    return style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearBar
           || style == juce::Slider::TwoValueHorizontal || style == juce::Slider::ThreeValueHorizontal;
}
} // namespace

//==============================================================================
AppDesLookAndFeel::AppDesLookAndFeel() : AppDesLookAndFeel (juce::SystemStats::getDisplayLanguage()) {}

AppDesLookAndFeel::AppDesLookAndFeel (const juce::String& displayLanguage)
{
    // The colours are registered on this LookAndFeel, so they apply to components using it that
    // set none of their own.
    setColour (juce::PopupMenu::backgroundColourId, Palette::schemePopupBackground);
    setColour (juce::PopupMenu::textColourId, juce::Colours::white);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, Palette::schemePopupHighlight);
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
    setColour (juce::PopupMenu::headerTextColourId, Palette::schemeInvisible);
    setColour (juce::ComboBox::backgroundColourId, Palette::schemeComboBoxBackground);
    setColour (juce::ComboBox::textColourId, juce::Colours::white);
    setColour (juce::ComboBox::outlineColourId, Palette::outlineGrey);
    setColour (juce::ComboBox::buttonColourId, Palette::schemeInvisible);
    setColour (juce::ComboBox::arrowColourId, juce::Colours::white);
    setColour (juce::ComboBox::focusedOutlineColourId, Palette::schemeFocusedOutline);

    // Looking up the installed families costs a font scan, and measuring one loads its glyphs,
    // so only a CJK language pays for it, and only its own candidates are measured.
    if (const auto* candidates = familiesForLanguage (displayLanguage))
    {
        // contains with true below ignores case, so the candidate names need not match the
        // reported case exactly.
        const auto installed = juce::Font::findAllTypefaceNames();
        juce::StringArray usable;

        // usable keeps the candidates' preferred order, and a family that is installed but misses
        // a character is dropped.
        for (const auto& family : *candidates)
            if (installed.contains (family, true) && drawsWindowTexts (family))
                usable.add (family);

        // The typeface change goes to the default LookAndFeel, not to this object; with no usable
        // family, applyDisplayLanguage leaves it as it was.
        applyDisplayLanguage (juce::LookAndFeel::getDefaultLookAndFeel(), displayLanguage, usable);
    }
}

AppDesLookAndFeel::~AppDesLookAndFeel() = default;

//==============================================================================
juce::String AppDesLookAndFeel::cjkFamilyFor (const juce::String& displayLanguage,
                                              const juce::StringArray& usableFamilies)
{
    // Walks the preferred list, not usableFamilies, so the result depends only on candidate order.
    // Example: "zh-CN" with usable { "WenQuanYi Zen Hei", "Noto Sans CJK SC" } returns "Noto Sans
    // CJK SC".
    const auto* candidates = familiesForLanguage (displayLanguage);

    // A language with no candidate list gets an empty name.
    if (candidates == nullptr)
        return {};

    for (const auto& family : *candidates)
        if (usableFamilies.contains (family, true))
            return family;

    return {};
}

juce::String AppDesLookAndFeel::applyDisplayLanguage (juce::LookAndFeel& target,
                                                      const juce::String& displayLanguage,
                                                      const juce::StringArray& usableFamilies)
{
    const auto family = cjkFamilyFor (displayLanguage, usableFamilies);

    // An empty name leaves target untouched; the returned name tells the caller which family, if
    // any, was applied.
    if (family.isNotEmpty())
        target.setDefaultSansSerifTypefaceName (family);

    return family;
}

bool AppDesLookAndFeel::drawsWindowTexts (const juce::String& family)
{
    // The family is opened at the default size in plain style; a null typeface means it could not
    // be loaded.
    const auto typeface = juce::Font (family, Fonts::Fixed::lookDefault, juce::Font::plain).getTypefacePtr();

    if (typeface == nullptr)
        return false;

    // A missing character is either zero wide (Windows) or drawn as the font's missing-glyph
    // shape (Linux, where FreeType maps it to glyph 0), which is the shape of the unmapped one.
    // The space is the one character that draws nothing, so only its advance counts.
    const auto missing = measure (*typeface, unmappedCharacter);

    // Returns false at the first character that fails, so a family lacking only '~' is still
    // rejected.
    for (auto c = firstWindowCharacter; c <= lastWindowCharacter; ++c)
    {
        const auto glyph = measure (*typeface, c);

        // Catches both the zero-wide missing glyph and a character that measure could not resolve.
        if (glyph.advance <= 0.0f)
            return false;

        // Any character other than the space needs an outline of its own that differs from the
        // missing-glyph outline.
        if (c != ' ' && (glyph.outline.isEmpty() || glyph.outline == missing.outline))
            return false;
    }

    return true;
}

//==============================================================================
void AppDesLookAndFeel::drawButtonBackground (juce::Graphics& g,
                                              juce::Button& button,
                                              const juce::Colour& backgroundColour,
                                              bool,
                                              bool)
{
    // The width and height lose the inset on both sides and are clamped at 0, so a tiny button
    // gives an empty pill rather than a negative one.
    const auto w = juce::jmax (0.0f, (float) button.getWidth() - 2.0f * buttonInset);
    const auto h = juce::jmax (0.0f, (float) button.getHeight() - 2.0f * buttonInset);
    // Corner h / 2 makes fully rounded ends; a 30 px tall button gives h = 27.6 and a corner of
    // 13.8.
    const auto pill = pillPath ({ buttonInset, buttonInset, w, h }, h / 2.0f);

    g.setColour (backgroundColour);
    g.fillPath (pill);

    g.setColour (Palette::outlineGrey);
    g.strokePath (pill,
                  juce::PathStrokeType (buttonOutlineThickness,
                                        juce::PathStrokeType::mitered,
                                        juce::PathStrokeType::butt));
}

// Every text button gets the same stored font, whatever its height.
juce::Font AppDesLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return textButtonFont;
}

void AppDesLookAndFeel::drawToggleButton (juce::Graphics& g,
                                          juce::ToggleButton& button,
                                          bool shouldDrawButtonAsHighlighted,
                                          bool shouldDrawButtonAsDown)
{
    const auto width = button.getWidth();
    const auto height = button.getHeight();
    // Example: a 20 px tall toggle gives 0.75 x 20 = 15, unless largestToggleText is smaller.
    const auto fontSize = juce::jmin (0.75f * (float) height, Fonts::Fixed::largestToggleText);

    // The box is square and as tall as the caption's font.
    drawTickBox (g,
                 button,
                 4.0f,
                 ((float) height - fontSize) / 2.0f,
                 fontSize,
                 fontSize,
                 button.getToggleState(),
                 button.isEnabled(),
                 shouldDrawButtonAsHighlighted,
                 shouldDrawButtonAsDown);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (fontSize);

    // Set after the colour so a disabled caption is drawn at half opacity.
    if (! button.isEnabled())
        g.setOpacity (0.5f);

    // The box spans from 4 to 4 + fontSize, so with fontSize 15 the text starts at 25, leaving a
    // gap of 6 after the box.
    const auto textLeft = juce::roundToInt (fontSize) + 10;
    // Leaves a 2 px right margin and never goes below 0 on narrow buttons.
    const auto textWidth = juce::jmax (0, juce::jmax (0, width - textLeft) - 2);
    // The caption may wrap to up to 10 lines within the button's height.
    g.drawFittedText (button.getButtonText(), textLeft, 0, textWidth, height, juce::Justification::centredLeft, 10);
}

void AppDesLookAndFeel::drawTickBox (juce::Graphics& g,
                                     juce::Component&,
                                     float x,
                                     float y,
                                     float w,
                                     float h,
                                     bool ticked,
                                     bool,
                                     bool,
                                     bool)
{
    // The box ignores the component and the enabled, highlighted and down flags; only ticked
    // changes it.
    const juce::Rectangle<float> box (x, y, w, h);

    g.setColour (Palette::tickBoxFill);
    g.fillRect (box);

    g.setColour (Palette::outlineGrey);
    g.drawRect (box, 0.6f);

    if (ticked)
    {
        const auto tick = getTickShape (0.75f);
        // The tick area sits 2 px inside the box horizontally and 3 px vertically; a 15 x 15 box
        // gives an 11 x 9 target.
        const juce::Rectangle<float> target (x + 2.0f, y + 3.0f, juce::jmax (0.0f, w - 4.0f), juce::jmax (0.0f, h - 6.0f));

        g.setColour (Palette::tickBoxTick);
        // false lets the tick stretch to the target's proportions rather than keep its own.
        g.fillPath (tick, tick.getTransformToScaleToFit (target, false));
    }
}

//==============================================================================
void AppDesLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // Inset by half a pixel on every side, with sizes clamped at 0 for components smaller than a
    // pixel.
    const juce::Rectangle<float> bounds (0.5f,
                                         0.5f,
                                         juce::jmax (0.0f, (float) width - 1.0f),
                                         juce::jmax (0.0f, (float) height - 1.0f));

    g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
    // The corner is half the full height; addRoundedRectangle limits it to half the shorter side
    // of the bounds.
    g.fillPath (pillPath (bounds, (float) height / 2.0f));
}

void AppDesLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // A disabled editor keeps its fill but loses the outline.
    if (! editor.isEnabled())
        return;

    const juce::Rectangle<float> bounds (0.5f,
                                         0.5f,
                                         juce::jmax (0.0f, (float) width - 1.0f),
                                         juce::jmax (0.0f, (float) height - 1.0f));

    g.setColour (Palette::outlineGrey);
    // Uses the same bounds and corner as fillTextEditorBackground, so outline and fill line up.
    g.strokePath (pillPath (bounds, (float) height / 2.0f), juce::PathStrokeType (fieldOutlineThickness));
}

//==============================================================================
juce::Component* AppDesLookAndFeel::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    // Returns whatever parent the options carry, which for combo boxes is the top-level component
    // set in getOptionsForComboBoxPopupMenu.
    return options.getParentComponent();
}

//==============================================================================
void AppDesLookAndFeel::drawComboBox (juce::Graphics& g,
                                      int width,
                                      int height,
                                      bool,
                                      int,
                                      int,
                                      int,
                                      int,
                                      juce::ComboBox& box)
{
    // The button area and the down state are not used; the combo box is drawn as the same pill as
    // a text field.
    const juce::Rectangle<float> bounds (0.5f,
                                         0.5f,
                                         juce::jmax (0.0f, (float) width - 1.0f),
                                         juce::jmax (0.0f, (float) height - 1.0f));
    const auto pill = pillPath (bounds, (float) height / 2.0f);

    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillPath (pill);

    g.setColour (Palette::outlineGrey);
    g.strokePath (pill, juce::PathStrokeType (fieldOutlineThickness));
}

void AppDesLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label sits 1 px inside the box on every side so its text stays within the outline.
    label.setBounds (1, 1, juce::jmax (0, box.getWidth() - 2), juce::jmax (0, box.getHeight() - 2));
    // The text gets a fixed font, whatever the combo box's height.
    label.setFont (juce::Font (Fonts::Fixed::comboBoxText));
    label.setJustificationType (juce::Justification::centred);
}

juce::PopupMenu::Options AppDesLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    // The menu becomes a child of the window's top-level component instead of a window of its own.
    return LookAndFeel_V2::getOptionsForComboBoxPopupMenu (box, label)
        .withParentComponent (box.getTopLevelComponent());
}

//==============================================================================
void AppDesLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // The pill below is inset by half a pixel, with its corner at half the full height.
    const auto w = (float) label.getWidth();
    const auto h = (float) label.getHeight();
    const auto inner = label.getLocalBounds().toFloat().reduced (0.5f);
    const auto pill = pillPath (inner, h / 2.0f);

    g.setColour (label.findColour (juce::Label::backgroundColourId));
    g.fillPath (pill);
    g.setColour (label.findColour (juce::Label::outlineColourId));
    g.strokePath (pill, juce::PathStrokeType (1.0f));

    // While the label is being edited, its editor shows the text, so only the pill is drawn.
    if (label.isBeingEdited())
        return;

    // Disabled labels draw their text at half the text colour's alpha.
    const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
    const auto font = label.getFont();
    const auto textWidth = juce::jmax (0.0f, w - 1.0f);
    const auto textHeight = juce::jmax (0.0f, h - 1.0f);
    // Example: a 41 px label gives a text height of 40, and with a 13 px font allows 3 lines; a
    // font taller than the label still allows 1.
    const auto maxLines = juce::jmax (1, (int) (textHeight / font.getHeight()));

    g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
    g.setFont (font);
    g.drawFittedText (label.getText(),
                      juce::Rectangle<int> (0, 0, juce::roundToInt (textWidth), juce::roundToInt (textHeight)),
                      label.getJustificationType(),
                      maxLines,
                      label.getMinimumHorizontalScale());
}

//==============================================================================
void AppDesLookAndFeel::drawLinearSlider (juce::Graphics& g,
                                          int x,
                                          int y,
                                          int width,
                                          int height,
                                          float sliderPos,
                                          float,
                                          float,
                                          juce::Slider::SliderStyle,
                                          juce::Slider& slider)
{
    // The style comes from the slider, not from the style argument.
    const auto horizontal = isHorizontalStyle (slider.getSliderStyle());
    const auto fx = (float) x;
    const auto fy = (float) y;
    const auto fw = (float) width;
    const auto fh = (float) height;

    // The track is 3 px at most, or a quarter of the cross dimension when that is smaller: an 8 px
    // tall horizontal slider gets 2 px.
    const auto trackWidth = juce::jmin (3.0f, 0.25f * (horizontal ? fh : fw));
    // A vertical track runs from bottom to top, so its first tick is at the bottom.
    const auto start = horizontal ? juce::Point<float> (fx, fy + fh / 2.0f) : juce::Point<float> (fx + fw / 2.0f, fy + fh);
    const auto end = horizontal ? juce::Point<float> (fx + fw, fy + fh / 2.0f) : juce::Point<float> (fx + fw / 2.0f, fy);

    juce::Path track;
    track.startNewSubPath (start);
    track.lineTo (end);
    g.setColour (Palette::outlineGrey);
    g.strokePath (track, juce::PathStrokeType (trackWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // Five scale ticks at 0, 1/4, 1/2, 3/4 and the whole of the way from start to end, below a
    // horizontal track or to the right of a vertical one.
    g.setColour (juce::Colours::black);

    for (int i = 0; i <= 4; ++i)
    {
        // i / 4 steps a quarter of the way each time, giving 0, 0.25, 0.5, 0.75 and 1.
        const auto tick = start + (end - start) * ((float) i / 4.0f);

        if (horizontal)
            g.fillRect (juce::Rectangle<float> (tick.x, tick.y + sliderTickOffset, 1.0f, sliderTickLength));
        else
            g.fillRect (juce::Rectangle<float> (tick.x + sliderTickOffset, tick.y, sliderTickLength, 1.0f));
    }

    // The thumb: a pointer 10 wide whose tip reaches 6 past the track line.
    const auto k = horizontal ? juce::Point<float> (sliderPos, fy + fh / 2.0f)
                              : juce::Point<float> (fx + fw / 2.0f, sliderPos);
    juce::Path thumb;

    if (horizontal)
    {
        thumb.startNewSubPath (k.x, k.y + thumbTipDepth);
        thumb.lineTo (k.x - thumbHalfWidth, k.y);
        thumb.lineTo (k.x - thumbHalfWidth, k.y - thumbBackDepth);
        thumb.lineTo (k.x + thumbHalfWidth, k.y - thumbBackDepth);
        thumb.lineTo (k.x + thumbHalfWidth, k.y);
    }
    else
    {
        // Vertical: the same shape turned so the tip points right of the track line.
        thumb.startNewSubPath (k.x + thumbTipDepth, k.y);
        thumb.lineTo (k.x, k.y - thumbHalfWidth);
        thumb.lineTo (k.x - thumbBackDepth, k.y - thumbHalfWidth);
        thumb.lineTo (k.x - thumbBackDepth, k.y + thumbHalfWidth);
        thumb.lineTo (k.x, k.y + thumbHalfWidth);
    }

    // Closing adds the edge from the last shoulder back to the tip.
    thumb.closeSubPath();

    g.setColour (Palette::sliderThumbFill);
    g.fillPath (thumb);
    g.setColour (Palette::sliderThumbOutline);
    g.strokePath (thumb, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::square));
}

void AppDesLookAndFeel::drawRotarySlider (juce::Graphics& g,
                                          int x,
                                          int y,
                                          int width,
                                          int height,
                                          float sliderPosProportional,
                                          float rotaryStartAngle,
                                          float rotaryEndAngle,
                                          juce::Slider& slider)
{
    // Insets the drawing by 10 px on every side, with sizes clamped at 0 for small sliders.
    const juce::Rectangle<float> bounds ((float) x + rotaryMargin,
                                         (float) y + rotaryMargin,
                                         juce::jmax (0.0f, (float) width - 2.0f * rotaryMargin),
                                         juce::jmax (0.0f, (float) height - 2.0f * rotaryMargin));
    const auto centre = bounds.getCentre();
    // Dividing by 2.6 rather than 2 leaves room for half the track stroke outside the radius.
    const auto radius = juce::jmin (bounds.getWidth(), bounds.getHeight()) / rotaryRadiusDivisor;
    // Example: start angle 0, end angle 3 and position 0.5 give toAngle = 1.5.
    const auto toAngle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);
    const juce::PathStrokeType arcStroke (rotaryTrackThickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path background;
    // The track always covers the full range from start to end angle, whatever the value.
    background.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, rotaryStartAngle, rotaryEndAngle, true);
    g.setColour (Palette::rotaryTrack);
    g.strokePath (background, arcStroke);

    // A disabled slider shows only the track, with no value arc and no dot.
    if (! slider.isEnabled())
        return;

    juce::Path value;
    value.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, rotaryStartAngle, toAngle, true);
    g.setColour (slider.findColour (juce::Slider::rotarySliderFillColourId));
    // The value arc is 1 px thinner than the track, so the track shows around it.
    g.strokePath (value,
                  juce::PathStrokeType (rotaryValueThickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // Angles run clockwise from twelve o'clock, hence the quarter turn back for cos and sin.
    const juce::Point<float> thumb (centre.x + radius * std::cos (toAngle - juce::MathConstants<float>::halfPi),
                                    centre.y + radius * std::sin (toAngle - juce::MathConstants<float>::halfPi));
    g.setColour (Palette::spectrumBackground);
    // The 3.5 px dot is centred where the value arc ends.
    g.fillEllipse (juce::Rectangle<float> (rotaryDotDiameter, rotaryDotDiameter).withCentre (thumb));
}
