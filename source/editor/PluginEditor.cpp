/*
 * Builds the editor window: meters fed by level functions of the processor, four displays the
 * processor pushes audio into, the parameter knobs and switches, view tabs bound to parameters,
 * and the settings and info panels. The constructor's order matters: first the images and the
 * opening timer, then the restored size and the first layout. After that the displays are handed
 * to the processor, the widgets are created and placed, the tab attachments are made and the
 * stored view is restored. A last layout runs once every child exists. The destructor withdraws
 * the displays from the processor and detaches the shared look-and-feel from the children before
 * any member goes.
 */
#include "editor/PluginEditor.h"

#include "BinaryData.h"
#include "editor/DisplayParameters.h"
#include "editor/LevelSources.h"
#include "editor/WindowSize.h"
#include "look/Palette.h"
#include "processor/ParameterTable.h"

#include <cmath>

namespace
{
// Meter index i reads the i-th entry of editorMeterReadings: 0-3 are peak bars, 4-7 running RMS
// bars, 8-11 RMS read-outs and 12-15 peak holds. Indices must lie in 0..15.
std::function<float()> meterSource (const SorvanePluginAudioProcessor& processor, size_t meterIndex)
{
    return Gui::makeLevelSource (processor, Gui::editorMeterReadings[meterIndex]);
}
} // namespace

//==================================================================================================
SorvanePluginAudioProcessorEditor::SorvanePluginAudioProcessorEditor (SorvanePluginAudioProcessor& owner,
                                                                      juce::AudioProcessorValueTreeState& tree)
    : juce::AudioProcessorEditor (owner),
      audioProcessor (owner),
      inputPeakMeterL (meterSource (owner, 0), false, false, false),
      inputPeakMeterR (meterSource (owner, 1), false, false, false),
      outputPeakMeterL (meterSource (owner, 2), false, false, false),
      outputPeakMeterR (meterSource (owner, 3), false, false, false),
      inputRmsMeterL (meterSource (owner, 4), true, false, false),
      inputRmsMeterR (meterSource (owner, 5), true, false, false),
      outputRmsMeterL (meterSource (owner, 6), true, false, false),
      outputRmsMeterR (meterSource (owner, 7), true, false, false),
      inputRmsReadoutL (meterSource (owner, 8)),
      inputRmsReadoutR (meterSource (owner, 9)),
      outputRmsReadoutL (meterSource (owner, 10)),
      outputRmsReadoutR (meterSource (owner, 11)),
      inputPeakHoldL (meterSource (owner, 12), false, true, true),
      inputPeakHoldR (meterSource (owner, 13), false, true, true),
      outputPeakHoldL (meterSource (owner, 14), false, true, true),
      outputPeakHoldR (meterSource (owner, 15), false, true, true),
      spectrumDisplay (DisplayParameters::spectrum),
      iosLink ("iOS", juce::URL ("https://example.com/pocket/beta")),
      androidLink ("Android", juce::URL ("https://example.com/pocket/android")),
      productLink ("Gauge", juce::URL ("https://example.com/gauge")),
      homeLink ("Sorvane Audio", juce::URL ("https://example.com")),
      valueTreeState (&tree),
      tooltipWindow (this, 700),
      lissajousTab ("Lissajous"),
      polarSampleTab ("PolarSample"),
      polarLevelTab ("PolarLevel"),
      spectrumTab ("Spectrum"),
      settingsTab ("Settings"),
      infoTab ("Info"),
      velishButton ("Velish"),
      naturalButton ("NATURAL"),
      tbdAButton ("TBD-A"),
      tbdBButton ("TBD-B"),
      presetsLabel ("Presets"),
      vectorscopesLabel ("Vectorscopes"),
      fftLabel ("FFT"),
      peakButton ("PEAK"),
      rmsButton ("RMS")
{
    // Images, then the opening timer. They are decoded here rather than through
    // juce::ImageCache, whose purge timer would keep running for seconds after the editor has
    // gone: a plug-in host may unload the plug-in meanwhile, off the message thread.
    brightBackground = brightenedCopy (juce::ImageFileFormat::loadFrom (BinaryData::background_png, BinaryData::background_pngSize),
                                       backgroundBrightness);
    // Each decoded image is kept only as its brightened copy, each with its own brightness factor.
    brightWordmark = brightenedCopy (juce::ImageFileFormat::loadFrom (BinaryData::wordmark_png, BinaryData::wordmark_pngSize),
                                     wordmarkBrightness);
    lookAndFeelChanged();
    // openingStartMs marks the start of the opening, which the 60 Hz timer started next can
    // measure elapsed time against.
    openingStartMs = nowMs();
    startTimerHz (60);

    // The size runs the first layout, before the knobs and check boxes exist.
    const auto size = restoredWindowSize (tree);
    // setSize runs resized at once, so at this point the layout must cope with the widget pointers
    // that createParameterWidgets has not yet filled.
    setSize (size.x, size.y);

    for (auto* child : std::initializer_list<juce::Component*> { &inputScale,
                                                                 &inputPeakMeterL,
                                                                 &inputPeakMeterR,
                                                                 &inputRmsMeterL,
                                                                 &inputRmsMeterR,
                                                                 &inputRmsReadoutL,
                                                                 &inputRmsReadoutR,
                                                                 &outputScale,
                                                                 &outputPeakMeterL,
                                                                 &outputPeakMeterR,
                                                                 &outputRmsMeterL,
                                                                 &outputRmsMeterR,
                                                                 &outputRmsReadoutL,
                                                                 &outputRmsReadoutR,
                                                                 &inputPeakHoldL,
                                                                 &inputPeakHoldR,
                                                                 &outputPeakHoldL,
                                                                 &outputPeakHoldR,
                                                                 &vectorscopeFrame,
                                                                 &polarSampleFrame,
                                                                 &polarLevelFrame,
                                                                 &spectrumDisplay })
        addAndMakeVisible (child);

    // From here on the audio thread may push into all four displays.
    audioProcessor.setVectorscope (&vectorscopeFrame.getScope());
    audioProcessor.setPolarSample (&polarSampleFrame.getScope());
    audioProcessor.setPolarLevel (&polarLevelFrame.getScope());
    // The spectrum display is registered directly. The other three are registered through the
    // scopes inside their frames.
    audioProcessor.setSpectrumAnalyser (&spectrumDisplay);

    // Parameters are bound only after the displays are registered. The Party button's ID comes
    // from DisplayParameters, so the scope itself names no parameter.
    polarSampleFrame.getScope().attachParameters (tree, DisplayParameters::partyMode);
    spectrumDisplay.attachParameters (tree);

    setUpViewHeaders();
    setUpTitle();
    createParameterWidgets();
    // applyCompactBounds places the widgets that createParameterWidgets has just made, so it must
    // follow that call.
    applyCompactBounds();
    addTabsAndPanelWidgets();

    // These visible labels differ from the component names given in the initialiser list:
    // PolarSample shows as "Polar Sample" and Spectrum as "FFT".
    lissajousTab.setButtonText ("Lissajous");
    polarSampleTab.setButtonText ("Polar Sample");
    polarLevelTab.setButtonText ("Polar Level");
    spectrumTab.setButtonText ("FFT");
    settingsTab.setButtonText ("Settings");
    infoTab.setButtonText ("Info");
    peakButton.setButtonText ("PEAK");
    rmsButton.setButtonText ("RMS");

    // Index i of this table binds the i-th button of tabs(), so the two orders must change
    // together.
    static constexpr std::array<const char*, 6> tabParameterIds { ParameterIds::lissajousButton, ParameterIds::polarSampleButton, ParameterIds::polarLevelButton, ParameterIds::spectrumButton, ParameterIds::settingsButton, ParameterIds::infoButton };
    const auto tabButtons = tabs();

    for (size_t i = 0; i < tabButtons.size(); ++i)
        viewTabAttachments[i] = std::make_unique<ButtonAttachment> (tree, tabParameterIds[i], *tabButtons[i]);

    // restoreView reads the view parameters directly, sets the tabs to match without notification,
    // and then activates the chosen display and deactivates the rest.
    restoreView();
    updateDisplaysShown();
    // Whenever the frame pacer's showing state changes, the set of shown displays is worked out
    // again; the argument is ignored. The callback captures this, which is why the destructor
    // clears it first.
    framePacer.onShowingChanged = [this] (bool)
    { updateDisplaysShown(); };

    setUpAutoGainSettings();
    setUpButtons();
    setUpSpectrumSettings();

    for (auto* tab : tabButtons)
        tab->onClick = [this, tab]
        { buttonClicked (tab); };

    peakButton.onClick = [this]
    { peakButtonClicked(); };
    rmsButton.onClick = [this]
    { rmsButtonClicked(); };

    // The six tabs and PEAK and RMS share appLookAndFeel, with transparent fills, white text when
    // off and violet text when on. The destructor detaches the look-and-feel again.
    for (auto* button : { tabButtons[0], tabButtons[1], tabButtons[2], tabButtons[3], tabButtons[4], tabButtons[5], &peakButton, &rmsButton })
    {
        button->setLookAndFeel (&appLookAndFeel);
        button->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
        button->setColour (juce::TextButton::textColourOnId, Palette::accentViolet);
        button->setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        button->setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    }

    // With (true, true) the host may resize the window and a corner resizer is added.
    // setResizeLimits then holds either kind of resizing within minWidth..maxWidth and
    // minHeight..maxHeight.
    setResizable (true, true);
    setResizeLimits (minWidth, minHeight, maxWidth, maxHeight);

    setUpInfoPanel();

    // Laid out again now that every child exists, at every size: the layout of a size does not
    // depend on how the window came to it, so an editor opened at a size looks as one resized to it.
    resized();
}

// Teardown order: the pacer callback, then the processor's display pointers, then the
// look-and-feel. The members are destroyed only after this body returns.
SorvanePluginAudioProcessorEditor::~SorvanePluginAudioProcessorEditor()
{
    // This is cleared first because it captures this: a showing change during teardown would
    // otherwise call updateDisplaysShown on an editor that is being destroyed.
    framePacer.onShowingChanged = nullptr;

    // Once these return, no push into a display is running or can begin, so the displays may go.
    audioProcessor.setVectorscope (nullptr);
    audioProcessor.setPolarSample (nullptr);
    audioProcessor.setPolarLevel (nullptr);
    audioProcessor.setSpectrumAnalyser (nullptr);

    // appLookAndFeel is destroyed before the children that use it: detach it from every one of
    // them first, so that no component keeps a reference to a deleted look-and-feel.
    for (auto* child : getChildren())
        if (&child->getLookAndFeel() == &appLookAndFeel)
            child->setLookAndFeel (nullptr);
}

//==================================================================================================
juce::Point<int> SorvanePluginAudioProcessorEditor::restoredWindowSize (juce::AudioProcessorValueTreeState& tree)
{
    // A missing parameter counts as 0, the smallest size.
    const auto valueOf = [&tree] (const char* parameterID)
    {
        const auto* parameter = tree.getParameter (parameterID);
        // getValue gives the normalised value, 0..1, not the value in the parameter's own range.
        return parameter != nullptr ? parameter->getValue() : 0.0f;
    };

    return WindowSize::fromParameterValues ({ valueOf (ParameterIds::windowWidth), valueOf (ParameterIds::windowHeight) });
}

int SorvanePluginAudioProcessorEditor::restoredView (juce::AudioProcessorValueTreeState& tree)
{
    // Only the four display views count: Settings and Info are never restored as the view.
    static constexpr std::array<const char*, 4> viewIds { ParameterIds::lissajousButton, ParameterIds::polarSampleButton, ParameterIds::polarLevelButton, ParameterIds::spectrumButton };

    for (size_t i = 0; i < viewIds.size(); ++i)
        if (auto* parameter = tree.getParameter (viewIds[i]); parameter != nullptr && parameter->getValue() > 0.5f)
            return static_cast<int> (i);

    return -1;
}

std::array<juce::TextButton*, 6> SorvanePluginAudioProcessorEditor::tabs() noexcept
{
    // This fixed order is shared with the constructor's parameter table and with the header texts
    // in setUpViewHeaders.
    return { &lissajousTab, &polarSampleTab, &polarLevelTab, &spectrumTab, &settingsTab, &infoTab };
}

//==================================================================================================
void SorvanePluginAudioProcessorEditor::setUpViewHeaders()
{
    // Indexed like tabs(): the three vectorscope views share the same header text. viewHeaders
    // must hold at most six labels, since the loop indexes this table with the same i.
    static constexpr std::array<const char*, 6> headerTexts { "Sound Field", "Sound Field", "Sound Field", "FFT", "Settings", "Info" };

    for (size_t i = 0; i < viewHeaders.size(); ++i)
    {
        auto& header = viewHeaders[i];
        header.setText (headerTexts[i], juce::dontSendNotification);
        header.setJustificationType (juce::Justification::centred);
        header.setColour (juce::Label::textColourId, juce::Colours::white);
        addAndMakeVisible (header);
    }

    // Whatever view is restored, the first header names it until a tab is clicked.
    showViewHeader (0);
}

void SorvanePluginAudioProcessorEditor::setUpTitle()
{
    addAndMakeVisible (titleLabel);
    titleLabel.setText ("SORVANE", juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setColour (juce::Label::textColourId, juce::Colours::white);
}

void SorvanePluginAudioProcessorEditor::createParameterWidgets()
{
    // The widgets are made without bounds: the compact table places them (applyCompactBounds).
    auto& tree = *valueTreeState;
    // A default Rectangle is empty at the origin, so every widget starts with zero size until
    // applyCompactBounds places it.
    const juce::Rectangle<int> unplaced;

    const auto knob = [&] (const char* parameterId, const char* labelPosition)
    { return std::make_unique<SliderKnob> (*this, tree, parameterId, labelPosition, "rotaryknob", "editbelow", unplaced, unplaced); };

    const auto checkBox = [&] (const char* parameterId, const char* labelPosition)
    { return std::make_unique<CheckBox> (*this, tree, parameterId, labelPosition, unplaced, unplaced); };

    // Captions are text only: they lie over parts of their controls (in the compact layout over
    // the knobs' value boxes and the switches), so clicks must go through them to the controls.
    const auto caption = [this] (juce::Label& label, const char* text)
    {
        label.setText (text, juce::dontSendNotification);
        label.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (label);
    };

    // With "none", CheckBox gives the switch the parameter's name as its own text and widens the
    // switch to fit it. The caption label made next is a separate child of the editor.
    regulateBox = checkBox (ParameterIds::regulate, "none");
    caption (regulateCaption, "Regulate");
    inputKnob = knob (ParameterIds::input, "none");
    caption (inputCaption, "Input");
    outputKnob = knob (ParameterIds::output, "none");
    caption (outputCaption, "Output");
    bypassBox = checkBox (ParameterIds::bypass, "none");
    caption (bypassCaption, "Bypass");

    // These two switches carry their parameter's name as their own text (it names them for
    // accessibility), and their captions show the same name a few pixels further right. Drawn in
    // the switches' black, their own text shows as a dark copy behind the caption wherever the
    // background is not black: it is not drawn.
    for (auto* box : { regulateBox.get(), bypassBox.get() })
        box->button.setColour (juce::ToggleButton::textColourId, juce::Colours::transparentBlack);

    feedbackKnob = knob (ParameterIds::feedback, "below");
    caption (feedbackCaption, "Feedback");
    wetDryKnob = knob (ParameterIds::wetDry, "below");
    caption (wetDryCaption, "Wet/Dry");
    boostKnob = knob (ParameterIds::boost, "below");
    caption (boostCaption, "Boost");
    cutoffKnob = knob (ParameterIds::cutoff, "below");
    caption (cutoffCaption, "Cutoff");
    focusKnob = knob (ParameterIds::focus, "below");
    caption (focusCaption, "Focus");
    // "left" and "right" leave these toggles without their own text, and their ParamWidget
    // captions carry the name, justified to that side.
    approachBox = checkBox (ParameterIds::approach, "left");
    caption (approachCaption, "Approach");
    enableFcBox = checkBox (ParameterIds::enableFc, "right");
    caption (enableFcCaption, "FC Enable");
    widthKnob = knob (ParameterIds::width, "below");
    caption (widthCaption, "Width");
    highShelfKnob = knob (ParameterIds::highShelf, "below");
    caption (highShelfCaption, "High Shelf");
}

void SorvanePluginAudioProcessorEditor::addTabsAndPanelWidgets()
{
    // The panels' widgets join hidden; their tabs show them.
    for (auto* tab : { &lissajousTab, &polarSampleTab, &polarLevelTab, &spectrumTab, &settingsTab })
        addAndMakeVisible (tab);

    for (auto* link : { &iosLink, &androidLink, &productLink, &homeLink })
        addChildComponent (link);

    // Added after the links, the Info tab lies above them in the z-order.
    addAndMakeVisible (infoTab);

    for (auto* child : std::initializer_list<juce::Component*> { &velishButton,
                                                                 &naturalButton,
                                                                 &tbdAButton,
                                                                 &tbdBButton,
                                                                 &presetsLabel,
                                                                 &vectorscopesLabel,
                                                                 &fftLabel,
                                                                 &peakButton,
                                                                 &rmsButton,
                                                                 &fftSizeBox,
                                                                 &blockSizeBox,
                                                                 &overlapBox,
                                                                 &windowBox,
                                                                 &averageBox,
                                                                 &attackBox,
                                                                 &releaseBox,
                                                                 &peakSmoothBox,
                                                                 &rmsSmoothBox,
                                                                 &gainReleaseBox })
        addChildComponent (child);
}

void SorvanePluginAudioProcessorEditor::restoreView()
{
    const auto chosen = restoredView (*valueTreeState);

    // The tabs follow the chosen view silently: their parameters keep their values.
    const std::array<juce::TextButton*, 4> viewTabs { &lissajousTab, &polarSampleTab, &polarLevelTab, &spectrumTab };

    // A chosen value of -1 leaves every view tab off.
    for (size_t i = 0; i < viewTabs.size(); ++i)
        viewTabs[i]->setToggleState (static_cast<int> (i) == chosen, juce::dontSendNotification);

    // Generic, so the frames' scopes and the spectrum display, which are of different types, share
    // one switch. Activity and visibility always change together.
    const auto switchDisplay = [] (auto& scope, juce::Component& shown, bool on)
    {
        scope.setActive (on);
        shown.setVisible (on);
    };

    // The chosen display first, then every other one off.
    const auto apply = [&] (int view, bool on)
    {
        switch (view)
        {
            // Views 0-2 are the frames; default covers 3, the spectrum display.
            case 0:
                switchDisplay (vectorscopeFrame.getScope(), vectorscopeFrame, on);
                break;
            case 1:
                switchDisplay (polarSampleFrame.getScope(), polarSampleFrame, on);
                break;
            case 2:
                switchDisplay (polarLevelFrame.getScope(), polarLevelFrame, on);
                break;
            default:
                switchDisplay (spectrumDisplay, spectrumDisplay, on);
                break;
        }
    };

    // With no view chosen, nothing is switched on here, and the loop below turns all four displays
    // off.
    if (chosen >= 0)
        apply (chosen, true);

    for (int view = 0; view < 4; ++view)
        if (view != chosen)
            apply (view, false);
}

void SorvanePluginAudioProcessorEditor::setUpButtons()
{
    const auto tabButtons = tabs();

    for (auto* button : { tabButtons[0], tabButtons[1], tabButtons[2], tabButtons[3], tabButtons[4], tabButtons[5], &peakButton, &rmsButton })
    {
        // Clicking toggles each button, so inside a radio group the clicked button stays on.
        button->setClickingTogglesState (true);
        button->addListener (this);
    }

    // A tab that is on when it joins switches off those that joined before it, with notification.
    for (auto* tab : tabButtons)
        tab->setRadioGroupId (1, juce::sendNotification);

    for (auto* button : { &velishButton, &naturalButton, &tbdAButton, &tbdBButton })
        button->setRadioGroupId (2, juce::sendNotification);

    peakButton.setRadioGroupId (3, juce::sendNotification);
    rmsButton.setRadioGroupId (3, juce::sendNotification);

    // The preset buttons start hidden and use appLookAndFeel, which the destructor's loop detaches
    // again.
    for (auto* button : { &velishButton, &naturalButton, &tbdAButton, &tbdBButton })
    {
        button->setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        button->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
        button->setColour (juce::TextButton::textColourOnId, Palette::accentViolet);
        button->setLookAndFeel (&appLookAndFeel);
        button->setVisible (false);
        button->addListener (this);
    }

    const std::array<std::pair<juce::Label*, const char*>, 3> headings { { { &presetsLabel, "Presets" },
                                                                           { &vectorscopesLabel, "Vectorscopes" },
                                                                           { &fftLabel, "FFT" } } };

    for (auto& [label, text] : headings)
    {
        label->setText (text, juce::dontSendNotification);
        label->setColour (juce::Label::textColourId, juce::Colours::white);
        label->setJustificationType (juce::Justification::left);
        // The panel headings start hidden, like the other panel widgets.
        label->setVisible (false);
    }

    for (auto* button : { &peakButton, &rmsButton })
    {
        button->setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        button->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
        button->setColour (juce::TextButton::textColourOnId, Palette::accentViolet);
        button->setVisible (false);
    }

    // Set without notification, so neither click handler runs for this starting state: PEAK starts
    // on and RMS off.
    peakButton.setToggleState (true, juce::dontSendNotification);
    rmsButton.setToggleState (false, juce::dontSendNotification);
}

//==================================================================================================
// The processor's editor is made here, beside the editor, so that the processor includes nothing
// of the editor.
juce::AudioProcessorEditor* SorvanePluginAudioProcessor::createEditor()
{
    // Returned as a raw pointer; the caller owns the editor and deletes it.
    return new SorvanePluginAudioProcessorEditor (*this, parameterTree);
}
