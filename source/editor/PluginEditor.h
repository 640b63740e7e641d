#pragma once

#include "displays/AtomicTextMeter.h"
#include "displays/DisplayFrames.h"
#include "displays/FFTComponent.h"
#include "displays/FrameClock.h"
#include "displays/HMeterValues.h"
#include "displays/HorizontalMeter.h"
#include "displays/PixelGrid.h"
#include "displays/StaticLayer.h"
#include "displays/StripedImage.h"
#include "editor/CheckBox.h"
#include "editor/SliderKnob.h"
#include "editor/WindowSize.h"
#include "look/AppDesLookAndFeel.h"
#include "look/FontTable.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

/** The plug-in's window: title, input and output knobs with meters and read-outs, the
    cross-channel feed and sound-field controls, a row of six tabs that choose what the middle area
    shows (one of the four displays, the settings panel or the info panel), and the view headers.

    The panels are not components of their own: their widgets are children of the editor that are
    shown and hidden. The editor is the button listener of the tabs, the preset buttons and the
    PEAK and RMS buttons.

    Construction registers the four displays with the processor right after adding them, so the
    audio thread may push into them from then on; the destructor detaches them before any child
    goes, and the processor's registration guarantees that no push into a detached display is
    running or can begin.

    Children are public so that the layouts, the panel set-up and the tests reach them directly.
    Everything runs on the message thread.
*/
class SorvanePluginAudioProcessorEditor : public juce::AudioProcessorEditor, public juce::Timer, public juce::Button::Listener, public RepaintPacer, public WindowBackdrop
{
public:
    SorvanePluginAudioProcessorEditor (SorvanePluginAudioProcessor& owner, juce::AudioProcessorValueTreeState& tree);
    ~SorvanePluginAudioProcessorEditor() override;

    //==============================================================================================
    // Component, Timer and Button::Listener overrides, in the order of their slots.

    /** Ctrl-click (any button): toggles between 1100 by 800 and the compact 760 by 650. */
    void mouseDown (const juce::MouseEvent&) override;

    /** Background colour, the brightened background image stretched to the whole editor, and the
        wordmark at 7 % of its size, centred, 10 pixels from the top. */
    void paint (juce::Graphics&) override;

    /** The compact layout inside the snap zone (up to 763 by 652, other than exactly 760 by 650),
        the proportional layout otherwise, and at exactly 760 by 650 the compact bounds and fonts
        over it: every size has one layout, whatever sizes the window had before. */
    void resized() override;

    /** Opening timer: repaints the whole editor until 2.8 s have passed, then stops. */
    void timerCallback() override;

    /** The editor is opaque when its background colour is. */
    void lookAndFeelChanged() override;

    /** Tabs show their display or panel and header; preset buttons apply their preset. */
    void buttonClicked (juce::Button*) override;

    /** The displays' periodic repaints go into the editor's paced frames (FramePacer). */
    void requestRepaint (juce::Component& component, juce::Rectangle<int> area) override;

    /** The displays draw the editor's backdrop under themselves, and are opaque. */
    void drawBackdropUnder (juce::Graphics& g, juce::Component& component) override;
    int getBackdropVersion() const noexcept override { return backdropVersion; }
    bool isBackdropOpaque() const noexcept override { return backdrop.isOpaque(); }

    /** Draws the backdrop anew: the colour, the background stretched to the editor and the
        wordmark, which paint and drawBackdropUnder copy from an image drawn once per size. */
    void paintBackdrop (juce::Graphics& g, juce::Colour colour) const;

    //==============================================================================================
    // Layouts (PluginEditorCompact.cpp, PluginEditorLayout.cpp).

    /** Returns the window to 760 by 650 and places the controls at their fixed compact bounds. */
    void applyCompactLayout();

    /** At 760 by 650, over the proportional layout: the title, meters, knobs, switches and
        captions at their fixed compact bounds, and the compact fonts. */
    void applyCompactBoundsAndFonts();

    /** The fonts of the compact size: the bold, letter-spaced title, bold panel headings, small
        column labels and the info panel's texts. Every other size has the proportional fonts. */
    void applyCompactFonts();

    /** The info panel's texts wrap where their boxes hold more than one line at their fonts, and
        are narrowed to fit where they hold one. */
    void fitInfoTexts();

    /** Places every child for the current size, scales the fonts and remembers the size in the
        window-size parameters. */
    void applyProportionalLayout();

    //==============================================================================================
    // Views, presets and the PEAK and RMS buttons (PluginEditorViews.cpp).

    /** Hides all six view headers, then shows header `index` (0 to 5). */
    void showViewHeader (int index);

    /** Tells the processor whether a display can be seen: one of the four is the view shown and
        the window can be seen (FramePacer::isWindowShowing). While none can, the display feed
        and the spectrum analysis pause. */
    void updateDisplaysShown();

    /** One preset: 17 plain parameter values (each in its parameter's own units) and the
        regulation switch, in this order. */
    struct PresetValues
    {
        float input;
        float lowpassFc;
        float feedback;
        float highShelf;
        float highBoost;
        float bypass;
        float approach;
        float highFc;
        float focus;
        float width;
        float output;
        float wetMix;
        float blockSize;
        float overlap;
        float peakSmoother;
        float rmsSmoother;
        float release;
        std::uint8_t regulate;
    };

    /** The four presets of the settings panel. */
    static const PresetValues velishPreset;
    static const PresetValues naturalPreset;
    static const PresetValues tbdAPreset;
    static const PresetValues tbdBPreset;

    /** Sets the 18 entries of a preset, in order, by the parameters' display names. */
    void applyPreset (const PresetValues& preset);

    /** Sets the first parameter whose name is exactly `name` to the plain value `value`,
        notifying the host; does nothing when no ranged parameter has that name. */
    void setParameterByName (const juce::String& name, float value);

    /** PEAK: the three scopes draw plain points. */
    void peakButtonClicked();

    /** RMS: the three scopes draw RMS-scaled points. */
    void rmsButtonClicked();

    //==============================================================================================
    // Settings and info panels (SettingsPanels.cpp).

    /** Every widget of the settings panel: the four columns and the four lines below them. */
    std::vector<juce::Component*> settingsPanelComponents();

    /** Every widget of the info panel: its ten labels and four links. */
    std::vector<juce::Component*> infoPanelComponents();

    /** Places the settings panel's four columns at their bounds for 760 by 650. */
    void applySettingsPanelCompactBounds();

    /** Places the settings panel's four columns at their bounds for 760 by 650 moved right by
        shift, with the column headings moved left by their drifts: the presets and vectorscope
        headings by leftHeadingsDrift, the FFT heading by fftHeadingDrift and the auto-gain
        heading by autoGainHeadingDrift. */
    void applySettingsPanelBounds (int shift, int leftHeadingsDrift, int fftHeadingDrift, int autoGainHeadingDrift);

    /** The FFT size box's handler: order trunc(log2 n) of the number n that the box shows, with
        the window of the window box; nothing when the box shows no item. */
    void applyFftSizeBox();

    /** The window box's handler: the selected window, Hann when none is selected. */
    void applyWindowBox();

    /** The averaging, attack and release boxes' handlers. */
    void applyAverageBox();
    void applyAttackBox();
    void applyReleaseBox();

    /** Window type (juce::dsp::WindowingFunction's numbering) for a window box item ID: ID k from
        1 to 8 gives k - 1, any other ID Hann. */
    static int windowTypeForItemId (int itemId) noexcept;

    /** FFT order for the text of an FFT size item: trunc(log2 n); nothing for an empty text. */
    static std::optional<int> fftOrderForText (const juce::String& sizeText);

    /** Times in seconds of the averaging, attack and release items (defaults for other IDs). */
    static float averagingSecondsForItemId (int itemId) noexcept;
    static float attackSecondsForItemId (int itemId) noexcept;
    static float releaseSecondsForItemId (int itemId) noexcept;

    /** The version line of the settings panel: the project's version, its version code in
        hexadecimal after "(b)" (both from the build, see source/CMakeLists.txt) and the date of
        the release. */
    static constexpr const char* versionText = "Version " SORVANE_VERSION " (b)" SORVANE_VERSION_CODE_HEX " 15APR25.";

    //==============================================================================================
    // Construction helpers (PluginEditor.cpp, PluginEditorPainting.cpp).

    /** The window size kept in the window-size parameters (WindowSize::fromParameterValues);
        760 or 650 where the parameter is missing. */
    static juce::Point<int> restoredWindowSize (juce::AudioProcessorValueTreeState& tree);

    /** The view restored from the four view parameters: 0 Lissajous, 1 polar sample, 2 polar
        level, 3 spectrum (the first whose value is above 0.5), or -1 for none. */
    static int restoredView (juce::AudioProcessorValueTreeState& tree);

    /** A copy of an image with every pixel's HSB brightness multiplied by `factor` (limited to 1;
        hue, saturation and alpha unchanged); a null image stays null. */
    static juce::Image brightenedCopy (const juce::Image& source, float factor);

    /** The tabs in tab order. */
    std::array<juce::TextButton*, 6> tabs() noexcept;

    //==============================================================================================
    SorvanePluginAudioProcessor& audioProcessor;

    /** Base font heights of the proportional layout, by the role of each text. */
    Fonts::ScaledHeights fontSizes;

    Gui::HorizontalMeter inputPeakMeterL, inputPeakMeterR, outputPeakMeterL, outputPeakMeterR;
    Gui::HorizontalMeter inputRmsMeterL, inputRmsMeterR, outputRmsMeterL, outputRmsMeterR;
    Gui::AtomicTextMeter inputRmsReadoutL, inputRmsReadoutR, outputRmsReadoutL, outputRmsReadoutR;
    Gui::HorizontalMeter inputPeakHoldL, inputPeakHoldR, outputPeakHoldL, outputPeakHoldR;
    Gui::HMeterValues inputScale, outputScale;

    VectorscopeContainer vectorscopeFrame;
    PolarSampleContainer polarSampleFrame;
    PolarLevelContainer polarLevelFrame;
    FFTComponent spectrumDisplay;

    /** "Sound Field" (three times), "FFT", "Settings", "Info": one visible at a time. */
    std::array<juce::Label, 6> viewHeaders;

    // Info panel.
    juce::Label aboutLabel, aboutHeadingLabel, aboutBullet1Label, aboutBullet2Label, aboutBullet3Label;
    juce::Label aboutSpare1Label, aboutSpare2Label;
    juce::Label productsIntroLabel, productLine1Label, productLine2Label;
    juce::HyperlinkButton iosLink, androidLink, productLink, homeLink;

    // Settings panel labels.
    juce::Label peakDetectionLabel, rmsDetectionLabel;
    juce::Label fftSizeLabel, windowLabel, averageLabel, attackLabel, releaseLabel;
    juce::Label autoGainLabel, blockSizeLabel, overlapLabel, peakSmoothLabel, rmsSmoothLabel, gainReleaseLabel;
    juce::Label versionLabel, noticeLabel, vstNoticeLabel, asioNoticeLabel;

    juce::AudioProcessorValueTreeState* valueTreeState;

    juce::TooltipWindow tooltipWindow;

    juce::Label titleLabel;

    juce::TextButton lissajousTab, polarSampleTab, polarLevelTab, spectrumTab, settingsTab, infoTab;
    juce::TextButton velishButton, naturalButton, tbdAButton, tbdBButton;
    juce::Label presetsLabel, vectorscopesLabel, fftLabel;
    juce::TextButton peakButton, rmsButton;

    juce::ComboBox fftSizeBox, blockSizeBox, overlapBox, windowBox, averageBox, attackBox, releaseBox;
    juce::ComboBox peakSmoothBox, rmsSmoothBox, gainReleaseBox;

    std::unique_ptr<SliderKnob> inputKnob, outputKnob, feedbackKnob, wetDryKnob, boostKnob, cutoffKnob, focusKnob;
    std::unique_ptr<CheckBox> approachBox, enableFcBox;
    std::unique_ptr<SliderKnob> widthKnob, highShelfKnob;
    std::unique_ptr<CheckBox> bypassBox, regulateBox;

    juce::Label regulateCaption, inputCaption, bypassCaption, outputCaption, feedbackCaption, wetDryCaption;
    juce::Label boostCaption, cutoffCaption, focusCaption, approachCaption, enableFcCaption, widthCaption;
    juce::Label highShelfCaption;

    AppDesLookAndFeel appLookAndFeel;

    using ComboBoxAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    std::unique_ptr<ComboBoxAttachment> fftSizeAttachment, blockSizeAttachment, overlapAttachment, windowAttachment;
    std::unique_ptr<ComboBoxAttachment> averageAttachment, attackAttachment, releaseAttachment;
    std::unique_ptr<ComboBoxAttachment> peakSmoothAttachment, rmsSmoothAttachment, gainReleaseAttachment;

    /** Tab to view parameter, in tab order. */
    std::array<std::unique_ptr<ButtonAttachment>, 6> viewTabAttachments;

    juce::Image brightBackground;
    juce::Image brightWordmark;

    /** Paces the repaints of the displays, the meters and the opening timer. */
    FramePacer framePacer { *this };

    /** The clock of the opening timer, in milliseconds; replaceable for tests. */
    std::function<double()> nowMs = []
    { return juce::Time::getMillisecondCounterHiRes(); };

    /** When the opening timer started, in milliseconds of nowMs. */
    double openingStartMs = 0.0;

    //==============================================================================================
    /** Duration of the opening repaints, in seconds. */
    static constexpr float openingSeconds = 2.8f;

    /** Size limits of the window; the smallest is the compact size. */
    static constexpr int minWidth = WindowSize::smallestWidth;
    static constexpr int minHeight = WindowSize::smallestHeight;
    static constexpr int maxWidth = 1400;
    static constexpr int maxHeight = 900;

    /** Brightness factors of the background and the wordmark. */
    static constexpr float backgroundBrightness = 1.51f;
    static constexpr float wordmarkBrightness = 1.5f;

private:
    /** What the backdrop was drawn from: it is drawn again when any of it changes, or when it
        is wanted on a grid that is not near the one it was drawn on. */
    struct BackdropKey
    {
        int width = 0, height = 0;
        PixelGrid grid { 0.0f, 0.0f, {} };
        juce::Colour colour;
        juce::Image background, wordmark;

        bool operator== (const BackdropKey&) const = default;
    };

    /** Draws the backdrop again, on the editor's grid, if the size, colour or images have changed
        or the grid is not near the one it was drawn on (PixelGrid::isNear). */
    void updateBackdrop (const PixelGrid& grid);

    BackdropKey backdropKey;
    StripedImage backdrop;
    int backdropVersion = 0;

    /** Children that the compact layout places at fixed bounds. */
    struct CompactPlace
    {
        std::vector<juce::Component*> components; ///< null where a widget does not exist yet
        juce::Rectangle<int> bounds;
    };

    /** The compact layout's table: the title, meters, read-outs, scales, parameter controls and
        captions, and their bounds at 760 by 650 (PluginEditorCompact.cpp). */
    std::vector<CompactPlace> compactPlaces();

    /** Places every child of the compact table that exists at its bounds. */
    void applyCompactBounds();

    void setUpViewHeaders();
    void setUpTitle();
    void createParameterWidgets();
    void addTabsAndPanelWidgets();
    void restoreView();
    void setUpAutoGainSettings();
    void setUpButtons();
    void setUpSpectrumSettings();
    void setUpInfoPanel();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SorvanePluginAudioProcessorEditor)
};
