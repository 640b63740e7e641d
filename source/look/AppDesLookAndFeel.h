#pragma once

#include "look/AppDesMenuLookAndFeel.h"
#include "look/FontTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The application's look: pill-shaped buttons, combo boxes, labels and text fields with a grey
    outline, a white square tick box, a black popup menu with a grey highlight, a linear slider
    with five scale ticks and a pointer thumb, and a rotary knob drawn as a thin grey arc with a
    coloured value arc and a small dark dot.

    It also carries the fonts that the meter scales and the numeric read-outs draw with, and when
    the display language is Chinese or Japanese it gives JUCE's default look-and-feel a sans-serif
    family that covers those scripts, if such a family is installed and draws the window's texts.
*/
class AppDesLookAndFeel : public AppDesMenuLookAndFeel
{
public:
    /** Uses the system's display language. */
    AppDesLookAndFeel();

    /** Uses the given display language ("zh-CN", "Chinese-China", "ja-JP", "en-US", ...). */
    explicit AppDesLookAndFeel (const juce::String& displayLanguage);

    ~AppDesLookAndFeel() override;

    //==============================================================================
    /** Font of every text button that uses this look-and-feel. */
    juce::Font textButtonFont { Fonts::Fixed::lookDefault };

    /** Font of the numeric level read-outs. */
    juce::Font readoutFont { Fonts::Fixed::lookDefault };

    /** Font of the meter scales. */
    juce::Font scaleFont { Fonts::Fixed::lookDefault };

    //==============================================================================
    /** The sans-serif family to use for a display language, chosen from `usableFamilies`: the
        families that are installed and draw the window's texts (see drawsWindowTexts).

        Chinese (a language text beginning with "zh", or the Linux form "Chinese-...") prefers
        "SimHei", Japanese ("ja...", "Japanese-...") prefers "MS Gothic"; when the preferred family
        is not usable, common CJK families of Linux systems are tried in turn. Returns an empty
        string when the language needs nothing or none of its families is usable: setting a family
        that is not installed, or one without the window's Latin letters, would leave default-font
        text invisible or unreadable.
    */
    static juce::String cjkFamilyFor (const juce::String& displayLanguage, const juce::StringArray& usableFamilies);

    /** Gives `target` the family that cjkFamilyFor chooses, if any; returns the family set. */
    static juce::String applyDisplayLanguage (juce::LookAndFeel& target,
                                              const juce::String& displayLanguage,
                                              const juce::StringArray& usableFamilies);

    /** True when text set in `family` draws every character that the window's texts use (they
        are printable ASCII): each must have a glyph of its own with a non-zero advance. A family
        that lacks a character measures it as zero wide on Windows and draws the font's
        missing-glyph shape in its place on Linux; either refuses the family. Some CJK fallback
        families (Droid Sans Fallback) carry no Latin letters at all.

        `family` must be one that is installed: for any other, JUCE on Linux measures the family
        it falls back to, and Windows the one it substitutes.
    */
    static bool drawsWindowTexts (const juce::String& family);

    //==============================================================================
    void drawButtonBackground (juce::Graphics&,
                               juce::Button&,
                               const juce::Colour& backgroundColour,
                               bool isMouseOverButton,
                               bool isButtonDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawToggleButton (juce::Graphics&,
                           juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    void drawTickBox (juce::Graphics&,
                      juce::Component&,
                      float x,
                      float y,
                      float w,
                      float h,
                      bool ticked,
                      bool isEnabled,
                      bool shouldDrawButtonAsHighlighted,
                      bool shouldDrawButtonAsDown) override;

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options&) override;

    void drawComboBox (juce::Graphics&,
                       int width,
                       int height,
                       bool isButtonDown,
                       int buttonX,
                       int buttonY,
                       int buttonW,
                       int buttonH,
                       juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;

    void drawLinearSlider (juce::Graphics&,
                           int x,
                           int y,
                           int width,
                           int height,
                           float sliderPos,
                           float minSliderPos,
                           float maxSliderPos,
                           juce::Slider::SliderStyle,
                           juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&,
                           int x,
                           int y,
                           int width,
                           int height,
                           float sliderPosProportional,
                           float rotaryStartAngle,
                           float rotaryEndAngle,
                           juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppDesLookAndFeel)
};
