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
    family that covers those scripts, if such a family is installed.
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
    /** The sans-serif family to use for a display language, chosen from the installed families.

        Chinese (a language text beginning with "zh", or the Linux form "Chinese-...") prefers
        "SimHei", Japanese ("ja...", "Japanese-...") prefers "MS Gothic"; when the preferred family
        is not installed, common CJK families of Linux systems are tried in turn. Returns an empty
        string when the language needs nothing or no suitable family is installed: setting a family
        that is not installed would make all default-font text invisible.
    */
    static juce::String cjkFamilyFor (const juce::String& displayLanguage, const juce::StringArray& installedFamilies);

    /** Gives `target` the family that cjkFamilyFor chooses, if any; returns the family set. */
    static juce::String applyDisplayLanguage (juce::LookAndFeel& target,
                                              const juce::String& displayLanguage,
                                              const juce::StringArray& installedFamilies);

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
