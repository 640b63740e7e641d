/*
 * Tests for AppDesLookAndFeel: how it draws controls, its colour table and fonts, where combo
 * popups open, and which CJK font family it picks for a display language. Each drawing test paints
 * into a RecordedPaint, whose renderer lists every shape with its kind, bounds and colour, and
 * whose image holds the pixels. The tests check those shapes or pixels against numbers worked out
 * from the sizes passed in. Parameterised suites name each case through case_names::ByName. The
 * font tests depend on families installed on this machine, and each test that changes the default
 * look-and-feel's sans-serif family clears it again before returning.
 */
#include "look/AppDesLookAndFeel.h"
#include "juce/RecordingRenderer.h"

#include "CaseNames.h"
#include <gtest/gtest.h>

#include <functional>

namespace
{
using case_names::PrintTo; // a case prints as its name

// Exact colours the look-and-feel is expected to draw with; shapes are picked out of a recording
// by these values, so a change of one bit in the look-and-feel's palette makes the matching tests
// find no shape.
const juce::Colour grey { 0xFF999999 };
// The same grey as above at alpha 0x4C, the expected colour of the knob's background arc.
const juce::Colour knobTrack { 0x4C999999 };
const juce::Colour knobDot { 0xFF060010 };

//==============================================================================
// Tiny components: every shape comes from sizes clamped at zero, so a component smaller than its
// insets draws nothing larger than the pen that strokes it. A negative size would instead draw a
// mirrored shape of the missing extent.

struct TinyCase
{
    const char* name;
    int width;
    int height;
    float largestPen; // no painted shape may be larger than this in either direction
    // Paints one control of the case's width and height; each lambda builds its own component, so
    // no state passes from one case to the next.
    std::function<void (AppDesLookAndFeel&, juce::Graphics&, int, int)> draw;
};

class LookAndFeelTinyComponent : public ::testing::TestWithParam<TinyCase>
{
};

TEST_P (LookAndFeelTinyComponent, DrawsOnlyDegenerateShapes)
{
    const auto& c = GetParam();
    AppDesLookAndFeel lnf ("en-US");
    // The canvas is larger than every case's size, so the limit on shape size comes from the
    // look-and-feel and not from the canvas.
    RecordedPaint paint (40, 40);

    c.draw (lnf, paint.g, c.width, c.height);

    // Without this guard a drawing that recorded nothing would pass the loop below without being
    // checked at all.
    ASSERT_FALSE (paint.renderer.shapes.empty());

    for (const auto& s : paint.renderer.shapes)
    {
        // A negative extent here would be the mirrored shape that clamping at zero is meant to
        // prevent.
        EXPECT_GE (s.bounds.getWidth(), 0.0f);
        EXPECT_GE (s.bounds.getHeight(), 0.0f);
        // The 0.01 margin absorbs float rounding in the pen's stroked bounds.
        EXPECT_LE (s.bounds.getWidth(), c.largestPen + 0.01f) << "shape " << s.bounds.toString();
        EXPECT_LE (s.bounds.getHeight(), c.largestPen + 0.01f) << "shape " << s.bounds.toString();
    }
}

INSTANTIATE_TEST_SUITE_P (
    AppDesLookAndFeel,
    LookAndFeelTinyComponent,
    ::testing::Values (
        TinyCase { "ButtonUnderInsets",
                   2,
                   2,
                   1.1f,
                   [] (AppDesLookAndFeel& lnf, juce::Graphics& g, int w, int h)
                   {
                       juce::TextButton button;
                       button.setSize (w, h);
                       // A 2 by 2 button is smaller than the insets the pill shape is drawn
                       // within, so only the stroke may remain.
                       lnf.drawButtonBackground (g, button, juce::Colours::red, false, false);
                   } },
        TinyCase { "TextFieldOfOnePixel",
                   1,
                   1,
                   2.0f,
                   [] (AppDesLookAndFeel& lnf, juce::Graphics& g, int w, int h)
                   {
                       juce::TextEditor editor;
                       editor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::red);
                       // Both calls paint into one recording, so the fill and the outline are held
                       // to the same limit.
                       lnf.fillTextEditorBackground (g, w, h, editor);
                       lnf.drawTextEditorOutline (g, w, h, editor);
                   } },
        TinyCase { "ComboBoxOfOnePixel",
                   1,
                   1,
                   2.0f,
                   [] (AppDesLookAndFeel& lnf, juce::Graphics& g, int w, int h)
                   {
                       juce::ComboBox box;
                       box.setSize (w, h);
                       // The button geometry arguments are all zero, leaving only the box's own
                       // size to draw from.
                       lnf.drawComboBox (g, w, h, false, 0, 0, 0, 0, box);
                   } },
        TinyCase { "LabelOfOnePixel",
                   1,
                   1,
                   1.0f,
                   [] (AppDesLookAndFeel& lnf, juce::Graphics& g, int w, int h)
                   {
                       juce::Label label ({}, "text");
                       // Setting both a background and an outline colour makes the label draw both
                       // shapes, so each one is checked.
                       label.setColour (juce::Label::backgroundColourId, juce::Colours::red);
                       label.setColour (juce::Label::outlineColourId, juce::Colours::green);
                       label.setSize (w, h);
                       lnf.drawLabel (g, label);
                   } },
        TinyCase { "KnobUnderTwentyPixels",
                   10,
                   10,
                   7.8f,
                   [] (AppDesLookAndFeel& lnf, juce::Graphics& g, int w, int h)
                   {
                       juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
                       knob.setColour (juce::Slider::rotarySliderFillColourId, juce::Colours::red);
                       knob.setSize (w, h);
                       // Value proportion 0.7 over the arc from 1.2π to 2.8π, the same angles the
                       // full-size knob test uses.
                       lnf.drawRotarySlider (g, 0, 0, w, h, 0.7f, 1.2f * juce::MathConstants<float>::pi, 2.8f * juce::MathConstants<float>::pi, knob);
                   } }),
    case_names::ByName());

TEST (AppDesLookAndFeel, TickBoxSmallerThanTheTickMarginShowsOnlyTheBox)
{
    AppDesLookAndFeel lnf ("en-US");
    juce::ToggleButton button;
    RecordedPaint paint (20, 20);

    // A 3 by 5 box at (2, 2), ticked and enabled, is smaller than the margin the tick keeps inside
    // the box.
    lnf.drawTickBox (paint.g, button, 2.0f, 2.0f, 3.0f, 5.0f, true, true, false, false);

    const auto white = paint.renderer.shapesIn (juce::Colours::white);
    ASSERT_EQ (white.size(), 1u);
    // The white fill covers exactly the rectangle passed in, with no inset.
    EXPECT_EQ (white[0].bounds, juce::Rectangle<float> (2.0f, 2.0f, 3.0f, 5.0f));
    EXPECT_FALSE (paint.renderer.shapesIn (grey).empty());

    // A tick may still be recorded, but only with empty bounds; a loop over no black shapes also
    // passes.
    for (const auto& tick : paint.renderer.shapesIn (juce::Colours::black))
        EXPECT_TRUE (tick.bounds.isEmpty()) << tick.bounds.toString();
}

TEST (AppDesLookAndFeel, TickFillsItsTargetWhenTheBoxIsLargeEnough)
{
    AppDesLookAndFeel lnf ("en-US");
    juce::ToggleButton button;
    RecordedPaint paint (40, 40);

    // A 14 by 14 box at (4, 5), large enough for the tick to get its full target.
    lnf.drawTickBox (paint.g, button, 4.0f, 5.0f, 14.0f, 14.0f, true, true, false, false);

    const auto ticks = paint.renderer.shapesIn (juce::Colours::black);
    ASSERT_EQ (ticks.size(), 1u);
    // Worked bounds: the tick runs from x 6 to 16 and from y 8 to 16, which is 2 pixels inside the
    // box at left and right and 3 pixels at top and bottom.
    EXPECT_NEAR (ticks[0].bounds.getX(), 6.0f, 0.01f);
    EXPECT_NEAR (ticks[0].bounds.getY(), 8.0f, 0.01f);
    EXPECT_NEAR (ticks[0].bounds.getWidth(), 10.0f, 0.01f);
    EXPECT_NEAR (ticks[0].bounds.getHeight(), 8.0f, 0.01f);
}

TEST (AppDesLookAndFeel, NarrowToggleButtonDrawsNoCaption)
{
    AppDesLookAndFeel lnf ("en-US");
    juce::ToggleButton button ("Regulate");
    // min(0.75 × 20, 15) gives 15, so the button is 27 pixels wide, which this test expects to
    // leave no room for the caption.
    const auto fontSize = juce::jmin (0.75f * 20.0f, 15.0f);
    button.setSize (juce::roundToInt (fontSize) + 12, 20);
    RecordedPaint paint (60, 20);

    lnf.drawToggleButton (paint.g, button, false, false);
    EXPECT_EQ (paint.renderer.countOf (RecordingRenderer::Kind::glyph), 0);

    // The same button at 120 pixels must now draw glyphs, showing that the narrow case hid the
    // caption because of its width.
    button.setSize (120, 20);
    RecordedPaint wide (120, 20);
    lnf.drawToggleButton (wide.g, button, false, false);
    EXPECT_GT (wide.renderer.countOf (RecordingRenderer::Kind::glyph), 0);
}

//==============================================================================
TEST (AppDesLookAndFeel, ButtonIsAPillFilledWithItsColourAndOutlinedGrey)
{
    AppDesLookAndFeel lnf ("en-US");
    juce::TextButton button;
    button.setSize (60, 20);
    RecordedPaint paint (60, 20);

    lnf.drawButtonBackground (paint.g, button, juce::Colours::red, true, true);

    // The centre of the pill shows the given fill colour exactly.
    EXPECT_EQ (paint.image.getPixelAt (30, 10), juce::Colours::red);
    EXPECT_EQ (paint.image.getPixelAt (1, 0).getAlpha(), 0); // a rounded corner leaves this clear

    // With a transparent background only the grey outline shows, 1.2 pixels in from the edge.
    RecordedPaint outlineOnly (60, 20);
    lnf.drawButtonBackground (outlineOnly.g, button, juce::Colours::transparentBlack, false, false);
    // Row 1 at the centre falls on the outline stroke, while the centre pixel below it stays
    // clear.
    const auto outline = outlineOnly.image.getPixelAt (30, 1);
    EXPECT_GT (outline.getAlpha(), 128);
    // The ±2 margin allows for anti-aliasing where the stroke only partly covers the pixel.
    EXPECT_NEAR (outline.getRed(), 0x99, 2);
    EXPECT_NEAR (outline.getBlue(), 0x99, 2);
    EXPECT_EQ (outlineOnly.image.getPixelAt (30, 10).getAlpha(), 0);
}

TEST (AppDesLookAndFeel, DisabledKnobShowsOnlyTheBackgroundArc)
{
    AppDesLookAndFeel lnf ("en-US");
    juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    knob.setColour (juce::Slider::rotarySliderFillColourId, juce::Colours::red);
    knob.setSize (100, 100);
    const auto start = 1.2f * juce::MathConstants<float>::pi;
    const auto end = 2.8f * juce::MathConstants<float>::pi;

    RecordedPaint enabled (100, 100);
    lnf.drawRotarySlider (enabled.g, 0, 0, 100, 100, 0.5f, start, end, knob);
    // An enabled knob records one each of the background arc, the value arc in the fill colour and
    // the dot.
    EXPECT_EQ (enabled.renderer.shapesIn (knobTrack).size(), 1u);
    EXPECT_EQ (enabled.renderer.shapesIn (juce::Colours::red).size(), 1u);
    ASSERT_EQ (enabled.renderer.shapesIn (knobDot).size(), 1u);

    // At the middle of the range the dot sits straight above the centre, on the arc's radius.
    const auto dot = enabled.renderer.shapesIn (knobDot)[0].bounds;
    // Worked angle: 1.2π + 0.5 × (2.8π − 1.2π) = 2π, which points straight up, so the dot lies
    // above the centre at this radius, 80 / 2.6 ≈ 30.77.
    const auto radius = 80.0f / 2.6f;
    EXPECT_NEAR (dot.getCentreX(), 50.0f, 0.01f);
    EXPECT_NEAR (dot.getCentreY(), 50.0f - radius, 0.01f);
    EXPECT_NEAR (dot.getWidth(), 3.5f, 0.01f);

    knob.setEnabled (false);
    RecordedPaint disabled (100, 100);
    lnf.drawRotarySlider (disabled.g, 0, 0, 100, 100, 0.5f, start, end, knob);
    // A disabled knob draws nothing but the background arc: no value arc and no dot.
    ASSERT_EQ (disabled.renderer.shapes.size(), 1u);
    EXPECT_EQ (disabled.renderer.shapes[0].colour, knobTrack);
}

TEST (AppDesLookAndFeel, DisabledTextFieldHasNoOutline)
{
    AppDesLookAndFeel lnf ("en-US");
    juce::TextEditor editor;
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::red);

    RecordedPaint enabled (80, 20);
    lnf.fillTextEditorBackground (enabled.g, 80, 20, editor);
    lnf.drawTextEditorOutline (enabled.g, 80, 20, editor);
    // One grey shape is the outline; a disabled editor below still fills its background in red but
    // loses the outline.
    EXPECT_EQ (enabled.renderer.shapesIn (grey).size(), 1u);

    editor.setEnabled (false);
    RecordedPaint disabled (80, 20);
    lnf.fillTextEditorBackground (disabled.g, 80, 20, editor);
    lnf.drawTextEditorOutline (disabled.g, 80, 20, editor);
    EXPECT_TRUE (disabled.renderer.shapesIn (grey).empty());
    EXPECT_EQ (disabled.renderer.shapesIn (juce::Colours::red).size(), 1u);
}

/** The alpha of the glyphs a drawing left, which must all share one colour. */
juce::uint8 glyphAlpha (const RecordingRenderer& renderer)
{
    // Returns the alpha of the last glyph, and 0 if there was no glyph, in which case the check at
    // the end fails.
    juce::uint8 alpha = 0;
    int glyphs = 0;

    for (const auto& s : renderer.shapes)
    {
        if (s.kind != RecordingRenderer::Kind::glyph)
            continue;

        // The post-increment skips the comparison for the first glyph, which only sets the alpha
        // that each later glyph must match.
        if (glyphs++ > 0)
        {
            EXPECT_EQ (s.colour.getAlpha(), alpha);
        }

        alpha = s.colour.getAlpha();
    }

    EXPECT_GT (glyphs, 0);
    return alpha;
}

TEST (AppDesLookAndFeel, DisabledLabelAndToggleDrawTheirTextAtHalfOpacity)
{
    AppDesLookAndFeel lnf ("en-US");

    juce::Label label ({}, "Width");
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setSize (80, 20);
    RecordedPaint enabledLabel (80, 20);
    lnf.drawLabel (enabledLabel.g, label);
    // White text on an enabled label draws at full alpha, and disabled text at 128, half of 255
    // rounded up.
    EXPECT_EQ (glyphAlpha (enabledLabel.renderer), 255);

    label.setEnabled (false);
    RecordedPaint disabledLabel (80, 20);
    lnf.drawLabel (disabledLabel.g, label);
    EXPECT_EQ (glyphAlpha (disabledLabel.renderer), 128);

    juce::ToggleButton toggle ("Bypass");
    toggle.setColour (juce::ToggleButton::textColourId, juce::Colours::white);
    toggle.setSize (120, 20);
    toggle.setEnabled (false);
    RecordedPaint disabledToggle (120, 20);
    // A disabled toggle follows the same half-opacity rule for its caption as the label.
    lnf.drawToggleButton (disabledToggle.g, toggle, false, false);
    EXPECT_EQ (glyphAlpha (disabledToggle.renderer), 128);
}

TEST (AppDesLookAndFeel, LinearSliderTicksSitBelowOrRightOfTheTrack)
{
    AppDesLookAndFeel lnf ("en-US");

    juce::Slider horizontal (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    RecordedPaint h (140, 40);
    // Track from x 10 to 110 with positions 10 to 110 and the thumb at 60.
    lnf.drawLinearSlider (h.g, 10, 0, 100, 20, 60.0f, 10.0f, 110.0f, juce::Slider::LinearHorizontal, horizontal);
    const auto hTicks = h.renderer.shapesIn (juce::Colours::black);
    ASSERT_EQ (hTicks.size(), 5u);

    for (size_t i = 0; i < hTicks.size(); ++i)
        EXPECT_EQ (hTicks[i].bounds, juce::Rectangle<float> (10.0f + 25.0f * (float) i, 17.0f, 1.0f, 8.0f));

    // The style argument is ignored: orientation comes from the slider itself, and a vertical
    // slider's ticks run from the bottom (fraction 0) to the top.
    juce::Slider vertical (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    RecordedPaint v (40, 140);
    // The vertical slider passes 110 as the minimum position and 10 as the maximum, so tick 0 sits
    // at the bottom.
    lnf.drawLinearSlider (v.g, 0, 10, 20, 100, 60.0f, 110.0f, 10.0f, juce::Slider::LinearHorizontal, vertical);
    const auto vTicks = v.renderer.shapesIn (juce::Colours::black);
    ASSERT_EQ (vTicks.size(), 5u);

    for (size_t i = 0; i < vTicks.size(); ++i)
        EXPECT_EQ (vTicks[i].bounds, juce::Rectangle<float> (17.0f, 110.0f - 25.0f * (float) i, 8.0f, 1.0f));

    // The thumb's tip points past the track: down for horizontal, right for vertical.
    const auto hThumb = h.renderer.shapesIn (juce::Colour (0xFFF5F5F5));
    ASSERT_EQ (hThumb.size(), 1u);
    // The thumb is 10 pixels wide, centred on position 60, and runs from y 3 to 16; the vertical
    // one is the same shape turned, centred on y 60.
    EXPECT_EQ (hThumb[0].bounds, juce::Rectangle<float> (55.0f, 3.0f, 10.0f, 13.0f));
    const auto vThumb = v.renderer.shapesIn (juce::Colour (0xFFF5F5F5));
    ASSERT_EQ (vThumb.size(), 1u);
    EXPECT_EQ (vThumb[0].bounds, juce::Rectangle<float> (3.0f, 55.0f, 13.0f, 10.0f));
}

//==============================================================================
// Popup rows: a plain row is white text on the black background; a highlighted row adds a grey
// fill of the whole row; ticked, inactive and coloured rows look exactly like plain ones.

TEST (AppDesLookAndFeel, PopupRows)
{
    AppDesLookAndFeel lnf ("en-US");
    const juce::Rectangle<int> area (0, 0, 120, 24);
    const juce::Colour red (juce::Colours::red);

    const auto draw = [&] (bool separator, bool active, bool highlighted, bool ticked, const juce::Colour* colour)
    {
        RecordedPaint paint (120, 24);
        // hasSubMenu is true in every row, so a plain row recording only glyphs also means no
        // submenu arrow is drawn.
        lnf.drawPopupMenuItem (paint.g, area, separator, active, highlighted, ticked, true, "-40 dB", "Ctrl+X", nullptr, colour);
        // The shapes are returned by value, because the RecordedPaint they belong to ends with the
        // lambda.
        return paint.renderer.shapes;
    };

    const auto plain = draw (false, true, false, false, nullptr);
    ASSERT_FALSE (plain.empty());

    for (const auto& s : plain)
    {
        EXPECT_EQ (s.kind, RecordingRenderer::Kind::glyph);
        EXPECT_EQ (s.colour, juce::Colours::white);
        EXPECT_GE (s.bounds.getX(), 10.0f); // indented by 10 pixels
    }

    const auto highlighted = draw (false, true, true, false, nullptr);
    ASSERT_EQ (highlighted.size(), plain.size() + 1);
    // The highlight fill is recorded before any glyph, so the text is drawn on top of it.
    EXPECT_EQ (highlighted[0].kind, RecordingRenderer::Kind::rect);
    EXPECT_EQ (highlighted[0].bounds, area.toFloat());
    EXPECT_EQ (highlighted[0].colour, grey);

    // In turn: an inactive row, a ticked row and a row given a red text colour, each compared
    // shape by shape with the plain row.
    for (const auto& variant : { draw (false, false, false, false, nullptr), draw (false, true, false, true, nullptr), draw (false, true, false, false, &red) })
    {
        ASSERT_EQ (variant.size(), plain.size());

        for (size_t i = 0; i < plain.size(); ++i)
        {
            EXPECT_EQ (variant[i].bounds, plain[i].bounds);
            EXPECT_EQ (variant[i].colour, plain[i].colour);
        }
    }

    const auto separator = draw (true, true, false, false, nullptr);
    ASSERT_EQ (separator.size(), 1u);
    // The separator is inset 5 pixels at each side of the 120-pixel row, which leaves 110.
    EXPECT_EQ (separator[0].bounds, juce::Rectangle<float> (5.0f, 11.0f, 110.0f, 1.0f));
    EXPECT_EQ (separator[0].colour, grey);
}

TEST (AppDesLookAndFeel, PopupSeparatorStaysInsideARowTooLowForIt)
{
    // Rows of height 0 to 3 at y 4 are each lower than the separator line would need.
    for (int height : { 0, 1, 2, 3 })
    {
        RecordedPaint paint (50, 10);
        AppDesLookAndFeel::paintPopupMenuItem (paint.g, { 0, 4, 50, height }, true, false, {});

        for (const auto& s : paint.renderer.shapes)
        {
            // Each recorded shape must stay within the row's vertical extent, from y 4 to 4 plus
            // the height.
            EXPECT_GE (s.bounds.getY(), 4.0f) << "height " << height;
            EXPECT_LE (s.bounds.getBottom(), 4.0f + (float) height) << "height " << height;
            EXPECT_GE (s.bounds.getHeight(), 0.0f);
        }
    }
}

TEST (AppDesLookAndFeel, PopupBackgroundIsBlackWithAGreyFrame)
{
    AppDesLookAndFeel lnf ("en-US");
    RecordedPaint paint (50, 40);
    lnf.drawPopupMenuBackground (paint.g, 50, 40);

    EXPECT_EQ (paint.image.getPixelAt (25, 20), juce::Colours::black);
    // The left edge and the bottom-right corner pixel belong to the grey frame, and the centre
    // shows the black fill.
    EXPECT_EQ (paint.image.getPixelAt (0, 20), grey);
    EXPECT_EQ (paint.image.getPixelAt (49, 39), grey);
    EXPECT_EQ (lnf.getPopupMenuFont().getHeight(), 14.0f);
}

TEST (AppDesLookAndFeel, ColourTableHidesHeadersAndComboButtons)
{
    AppDesLookAndFeel lnf ("en-US");

    // A zero alpha hides popup header text and the combo box's button.
    EXPECT_EQ (lnf.findColour (juce::PopupMenu::headerTextColourId).getAlpha(), 0);
    EXPECT_EQ (lnf.findColour (juce::ComboBox::buttonColourId).getAlpha(), 0);
    EXPECT_EQ (lnf.findColour (juce::ComboBox::outlineColourId), grey);
    EXPECT_EQ (lnf.findColour (juce::ComboBox::backgroundColourId), juce::Colour (0xFFF5F5F5));
    EXPECT_EQ (lnf.findColour (juce::ComboBox::focusedOutlineColourId), juce::Colour (0xFFFF00FF));
}

//==============================================================================
TEST (AppDesLookAndFeel, ComboPopupOpensInsideTheTopLevelComponent)
{
    AppDesLookAndFeel lnf ("en-US");
    juce::Component window, panel;
    juce::ComboBox box;
    juce::Label label;
    window.addAndMakeVisible (panel);
    panel.addAndMakeVisible (box);
    box.setSize (80, 20);

    // A box nested two levels deep opens its popup inside the outermost component, not inside its
    // direct parent.
    EXPECT_EQ (lnf.getOptionsForComboBoxPopupMenu (box, label).getParentComponent(), &window);

    juce::ComboBox alone;
    // A box with no parent falls back to itself.
    EXPECT_EQ (lnf.getOptionsForComboBoxPopupMenu (alone, label).getParentComponent(), &alone);

    // Detaches the children in the reverse order of adding them, before the components go out of
    // scope.
    panel.removeChildComponent (&box);
    window.removeChildComponent (&panel);
}

TEST (AppDesLookAndFeel, ComboTextFillsTheBoxCentred)
{
    AppDesLookAndFeel lnf ("en-US");
    juce::ComboBox box;
    juce::Label label;

    box.setSize (100, 24);
    lnf.positionComboBoxText (box, label);
    // Worked bounds: a 1-pixel inset on each side turns 100 by 24 into 98 by 22 at (1, 1).
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (1, 1, 98, 22));
    EXPECT_EQ (label.getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (label.getFont().getHeight(), 14.0f);

    box.setSize (1, 0);
    lnf.positionComboBoxText (box, label);
    // A 1 by 0 box would give −1 by −2 after the insets; the size is clamped to 0 by 0 instead.
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (1, 1, 0, 0));
}

//==============================================================================
// The display-language rule: Chinese before Japanese, Windows codes and Linux names, and only
// families that are installed.

struct LanguageCase
{
    const char* name;
    const char* language;
    // A pointer to one of the lists below: gtest keeps the cases alive past JUCE's leak check at
    // exit, which would report a list held by value.
    const juce::StringArray* installed;
    const char* expected;
};

class DisplayLanguage : public ::testing::TestWithParam<LanguageCase>
{
};

TEST_P (DisplayLanguage, ChoosesAnInstalledFamily)
{
    const auto& c = GetParam();
    // Returns the chosen family name, or an empty string when none applies or none is installed.
    EXPECT_EQ (AppDesLookAndFeel::cjkFamilyFor (c.language, *c.installed), juce::String (c.expected));
}

const juce::StringArray windowsFonts { "Arial", "SimHei", "MS Gothic", "Segoe UI" };
const juce::StringArray linuxCjkFonts { "DejaVu Sans", "Noto Sans CJK JP", "Noto Sans CJK SC", "WenQuanYi Zen Hei" };
const juce::StringArray latinFonts { "DejaVu Sans", "DejaVu Serif" };

INSTANTIATE_TEST_SUITE_P (
    AppDesLookAndFeel,
    DisplayLanguage,
    ::testing::Values (LanguageCase { "ChineseChina", "zh-CN", &windowsFonts, "SimHei" },
                       LanguageCase { "ChineseTaiwan", "zh-TW", &windowsFonts, "SimHei" },
                       LanguageCase { "JapaneseJapan", "ja-JP", &windowsFonts, "MS Gothic" },
                       LanguageCase { "English", "en-US", &windowsFonts, "" },
                       LanguageCase { "Empty", "", &windowsFonts, "" },
                       LanguageCase { "LinuxChinese", "Chinese-China", &linuxCjkFonts, "Noto Sans CJK SC" },
                       LanguageCase { "LinuxJapanese", "Japanese-Japan", &linuxCjkFonts, "Noto Sans CJK JP" },
                       LanguageCase { "LinuxChineseNoCjkFont", "Chinese-China", &latinFonts, "" },
                       LanguageCase { "WindowsCodeWithoutTheFamily", "ja-JP", &latinFonts, "" },
                       LanguageCase { "LinuxEnglish", "English-United States", &linuxCjkFonts, "" },
                       LanguageCase { "JavaneseIsNotJapanese", "Javanese-Indonesia", &linuxCjkFonts, "" }),
    case_names::ByName());

TEST (AppDesLookAndFeel, AppliesTheFamilyToTheGivenLookAndFeelOnlyWhenChosen)
{
    juce::LookAndFeel_V4 target;
    const juce::Font probe (14.0f);
    // The family the target resolves for a default 14-point font before anything is applied.
    const auto before = target.getTypefaceForFont (probe)->getName();

    // When no family is chosen the call returns an empty string and leaves the target's font as it
    // was.
    EXPECT_EQ (AppDesLookAndFeel::applyDisplayLanguage (target, "en-US", latinFonts), juce::String());
    EXPECT_EQ (AppDesLookAndFeel::applyDisplayLanguage (target, "zh-CN", latinFonts), juce::String());
    EXPECT_EQ (target.getTypefaceForFont (probe)->getName(), before);

    // With an installed family standing in for a CJK one, the target's default sans-serif changes.
    EXPECT_EQ (AppDesLookAndFeel::applyDisplayLanguage (target, "ja-JP", { "VL Gothic", "DejaVu Serif" }), "VL Gothic");
}

TEST (AppDesLookAndFeel, ChineseLanguageOnThisMachineKeepsDefaultTextVisible)
{
    // Whatever CJK families this machine lacks, default-font text must keep its width.
    const auto widthBefore = juce::Font (14.0f).getStringWidthFloat ("Settings");
    ASSERT_GT (widthBefore, 0.0f);

    AppDesLookAndFeel chinese ("zh-CN");
    AppDesLookAndFeel japanese ("Japanese-Japan");

    // After both constructors run, default-font text must still measure as wider than zero.
    EXPECT_GT (juce::Font (14.0f).getStringWidthFloat ("Settings"), 0.0f);

    // Leave JUCE's default look-and-feel as other tests expect it, should this machine have had a
    // CJK family.
    juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypefaceName ({});
}

//==============================================================================
// Families measured against the window's texts: real families that scripts/install-deps.sh
// installs, a Latin one, a CJK one with Latin letters (IPAexGothic, fonts-ipaexfont-gothic) and a
// CJK fallback without them (Droid Sans Fallback, fonts-droid-fallback), whose Latin text JUCE
// measures as zero wide on Windows and draws as missing-glyph boxes on Linux.

/** Pixels of a word drawn in a font. The glyphs are laid out here rather than by
    Graphics::drawSingleLineText, which reuses the layout it made for the same font and word
    before, and the default font keeps its name when its family changes. */
juce::Image drawnIn (const juce::Font& font, const juce::String& word)
{
    // A cleared 80 by 32 image; the text starts at x 4 on a baseline at y 24, inside the image for
    // a 24-point font.
    juce::Image image (juce::Image::ARGB, 80, 32, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, word, 4.0f, 24.0f);
    glyphs.draw (g);
    return image;
}

/** Whether a font draws two different words of equal length differently: a family without Latin
    letters draws both alike, as nothing or as missing-glyph shapes. */
bool tellsLettersApart (const juce::Font& font)
{
    // Two words of two letters each, drawn in shapes that a font with Latin letters tells apart.
    const auto a = drawnIn (font, "il");
    const auto b = drawnIn (font, "mw");

    // Returns at the first pixel that differs; identical images, for instance two blank ones, give
    // false.
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return true;

    return false;
}

struct FamilyCase
{
    const char* name;
    const char* family;
    bool drawsLatinLetters;
};

class WindowTextsInFamily : public ::testing::TestWithParam<FamilyCase>
{
};

TEST_P (WindowTextsInFamily, AreDrawnOnlyByAFamilyWithLatinLetters)
{
    const auto& c = GetParam();
    // Fails rather than skips when the family is missing, naming the script that installs it.
    ASSERT_TRUE (juce::Font::findAllTypefaceNames().contains (c.family))
        << c.family << " is not installed; scripts/install-deps.sh installs it";

    // What the measurement decides is what the pixels show.
    EXPECT_EQ (tellsLettersApart (juce::Font (c.family, 24.0f, juce::Font::plain)), c.drawsLatinLetters);
    EXPECT_EQ (AppDesLookAndFeel::drawsWindowTexts (c.family), c.drawsLatinLetters);
}

INSTANTIATE_TEST_SUITE_P (AppDesLookAndFeel,
                          WindowTextsInFamily,
                          ::testing::Values (FamilyCase { "LatinFamily", "DejaVu Sans", true },
                                             FamilyCase { "CjkFamilyWithLatinLetters", "IPAexGothic", true },
                                             FamilyCase { "CjkFallbackWithoutLatinLetters", "Droid Sans Fallback", false }),
                          case_names::ByName());

TEST (AppDesLookAndFeel, CjkLanguageOnThisMachineChoosesOnlyAFamilyThatDrawsTheWindowsTexts)
{
    auto& defaultLook = juce::LookAndFeel::getDefaultLookAndFeel();
    // The family the default look-and-feel currently resolves for a plain 14-point font.
    const auto defaultFamily = [&defaultLook]
    { return defaultLook.getTypefaceForFont (juce::Font (14.0f))->getName(); };
    const auto latinFamily = defaultFamily();

    // Droid Sans Fallback, installed here, is a candidate of both languages and draws no Latin
    // letters: neither may choose it.
    for (const auto* language : { "zh-CN", "Chinese-China", "ja-JP", "Japanese-Japan" })
    {
        // Clears the previous loop pass's choice, so each language chooses from the same starting
        // point.
        defaultLook.setDefaultSansSerifTypefaceName ({});
        AppDesLookAndFeel look (language);
        EXPECT_TRUE (AppDesLookAndFeel::drawsWindowTexts (defaultFamily())) << language << " chose " << defaultFamily();
        // Checks the pixels as well as the measurement, so a chosen family that drew nothing would
        // fail here.
        EXPECT_TRUE (tellsLettersApart (juce::Font (24.0f))) << language << " chose " << defaultFamily();
    }

    // IPAexGothic, installed here, draws them: Japanese always has a family.
    defaultLook.setDefaultSansSerifTypefaceName ({});
    AppDesLookAndFeel japanese ("ja-JP");
    // With IPAexGothic installed, Japanese must move the default away from the Latin family.
    EXPECT_NE (defaultFamily(), latinFamily);

    defaultLook.setDefaultSansSerifTypefaceName ({});
}

TEST (AppDesLookAndFeel, FontsArePlainFourteen)
{
    AppDesLookAndFeel lnf ("en-US");
    juce::TextButton button;

    // The three named fonts and the button font for a 30-pixel button all share one size and
    // style.
    for (const auto& font : { lnf.textButtonFont, lnf.readoutFont, lnf.scaleFont, lnf.getTextButtonFont (button, 30) })
    {
        EXPECT_EQ (font.getHeight(), 14.0f);
        EXPECT_EQ (font.getStyleFlags(), juce::Font::plain);
    }
}
} // namespace
