#include "editor/PluginEditor.h"

#include "BinaryData.h"
#include "editor/LevelSources.h"
#include "look/Palette.h"

#include <cmath>

namespace
{
/** The accent yellow of pressed tabs and buttons. */
const juce::Colour accentYellow = juce::Colour::fromString ("FFC315FF");

std::function<float()> meterSource (const SorvanePluginAudioProcessor& processor, size_t meterIndex)
{
    return Gui::makeLevelSource (processor, Gui::editorMeterReadings[meterIndex]);
}

/** Base font heights by element; the proportional layout scales them with the window.
    0 title; 1-7 bottom knob captions; 8, 9 approach and FC-enable captions; 10-13 unused;
    14 presets heading; 15 vectorscopes heading; 16, 17 peak and RMS detection labels; 18 FFT
    heading; 19-21 FFT size, window and average labels; 22 auto-gain heading; 23, 24 block size
    and overlap labels; 25, 26 unused; 27 about text; 28 about heading; 29-31 about bullets;
    32, 33 spare about lines; 34 products intro; 35, 36 product lines; 37 view headers;
    38 unused; 39-42 regulate, bypass, input and output captions; 43-45 peak smooth, RMS smooth
    and gain release labels; 46-50 unused; 51, 52 attack and release labels; 53 button and
    read-out font; 54 scale font. */
constexpr std::array<float, 55> baseFontSizes {
    28.0f, // 0
    14.0f,
    14.0f,
    14.0f,
    14.0f,
    14.0f,
    14.0f,
    14.0f,
    14.0f,
    14.0f, // 1-9
    12.0f,
    12.0f,
    12.0f,
    12.0f, // 10-13
    14.0f,
    14.0f,
    12.0f,
    12.0f,
    14.0f,
    12.0f,
    12.0f,
    12.0f,
    14.0f, // 14-22
    12.0f,
    12.0f,
    12.0f,
    12.0f, // 23-26
    14.0f,
    16.0f,
    14.0f,
    14.0f,
    14.0f,
    16.0f,
    14.0f,
    18.0f,
    14.0f, // 27-35
    16.0f,
    14.0f,
    16.0f, // 36-38
    14.0f,
    14.0f,
    14.0f,
    14.0f,
    14.0f,
    14.0f,
    14.0f, // 39-45
    12.0f,
    12.0f,
    12.0f,
    12.0f,
    12.0f,
    12.0f,
    12.0f,
    12.0f,
    10.0f // 46-54
};
} // namespace

//==================================================================================================
SorvanePluginAudioProcessorEditor::SorvanePluginAudioProcessorEditor (SorvanePluginAudioProcessor& owner,
                                                                      juce::AudioProcessorValueTreeState& tree)
    : juce::AudioProcessorEditor (owner),
      audioProcessor (owner),
      fontSizes (baseFontSizes),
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
    brightWordmark = brightenedCopy (juce::ImageFileFormat::loadFrom (BinaryData::wordmark_png, BinaryData::wordmark_pngSize),
                                     wordmarkBrightness);
    lookAndFeelChanged();
    openingStartMs = nowMs();
    startTimerHz (60);

    // The size runs the first layout, before the knobs and check boxes exist.
    const auto size = restoredWindowSize (tree);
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
    audioProcessor.setSpectrumAnalyser (&spectrumDisplay);

    polarSampleFrame.getScope().attachParameters (tree);
    spectrumDisplay.attachParameters (tree);

    setUpViewHeaders();
    setUpTitle();
    applyCompactMeterBounds();
    createParameterWidgets();
    addTabsAndPanelWidgets();

    lissajousTab.setButtonText ("Lissajous");
    polarSampleTab.setButtonText ("Polar Sample");
    polarLevelTab.setButtonText ("Polar Level");
    spectrumTab.setButtonText ("FFT");
    settingsTab.setButtonText ("Settings");
    infoTab.setButtonText ("Info");
    peakButton.setButtonText ("PEAK");
    rmsButton.setButtonText ("RMS");

    static constexpr std::array<const char*, 6> tabParameterIds { "lissajousButton", "polarSampleButton", "polarLevelButton", "spectrumButton", "settingsButton", "infoButton" };
    const auto tabButtons = tabs();

    for (size_t i = 0; i < tabButtons.size(); ++i)
        viewTabAttachments[i] = std::make_unique<ButtonAttachment> (tree, tabParameterIds[i], *tabButtons[i]);

    restoreView();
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

    for (auto* button : { tabButtons[0], tabButtons[1], tabButtons[2], tabButtons[3], tabButtons[4], tabButtons[5], &peakButton, &rmsButton })
    {
        button->setLookAndFeel (&appLookAndFeel);
        button->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
        button->setColour (juce::TextButton::textColourOnId, accentYellow);
        button->setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        button->setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    }

    setResizable (true, true);
    setResizeLimits (minWidth, minHeight, maxWidth, maxHeight);

    setUpInfoPanel();

    // Laid out again now that every child exists, at every size: the layout of a size does not
    // depend on how the window came to it, so an editor opened at a size looks as one resized to it.
    resized();
}

SorvanePluginAudioProcessorEditor::~SorvanePluginAudioProcessorEditor()
{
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
    auto width = minWidth;
    auto height = minHeight;

    // Single precision, truncated toward zero, as the proportional layout writes them.
    if (auto* parameter = tree.getParameter ("windowWidth"))
        width = static_cast<int> (parameter->getValue() * storedWidthSpan + static_cast<float> (minWidth));

    if (auto* parameter = tree.getParameter ("windowHeight"))
        height = static_cast<int> (parameter->getValue() * storedHeightSpan + static_cast<float> (minHeight));

    return { width, height };
}

int SorvanePluginAudioProcessorEditor::restoredView (juce::AudioProcessorValueTreeState& tree)
{
    static constexpr std::array<const char*, 4> viewIds { "lissajousButton", "polarSampleButton", "polarLevelButton", "spectrumButton" };

    for (size_t i = 0; i < viewIds.size(); ++i)
        if (auto* parameter = tree.getParameter (viewIds[i]); parameter != nullptr && parameter->getValue() > 0.5f)
            return static_cast<int> (i);

    return -1;
}

juce::Image SorvanePluginAudioProcessorEditor::brightenedCopy (const juce::Image& source, float factor)
{
    if (! source.isValid())
        return {};

    auto copy = source.createCopy();

    // One bitmap access for the whole image; the colours are read unpremultiplied and written
    // back premultiplied, as getPixelAt and setPixelAt do pixel by pixel.
    juce::Image::BitmapData pixels (copy, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            pixels.setPixelColour (x, y, pixels.getPixelColour (x, y).withMultipliedBrightness (factor));

    return copy;
}

std::array<juce::TextButton*, 6> SorvanePluginAudioProcessorEditor::tabs() noexcept
{
    return { &lissajousTab, &polarSampleTab, &polarLevelTab, &spectrumTab, &settingsTab, &infoTab };
}

//==================================================================================================
void SorvanePluginAudioProcessorEditor::setUpViewHeaders()
{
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
    titleLabel.setBounds (265, 35, 230, 40);
}

void SorvanePluginAudioProcessorEditor::applyCompactMeterBounds()
{
    inputScale.setBounds (47, 180, 30, 223);

    for (auto* meter : { &inputPeakMeterL, &inputRmsMeterL, &inputPeakHoldL })
        meter->setBounds (30, 180, 30, 223);

    for (auto* meter : { &inputPeakMeterR, &inputRmsMeterR, &inputPeakHoldR })
        meter->setBounds (75, 180, 30, 223);

    inputRmsReadoutL.setBounds (28, 398, 30, 20);
    inputRmsReadoutR.setBounds (73, 398, 30, 20);

    outputScale.setBounds (672, 180, 30, 223);

    for (auto* meter : { &outputPeakMeterL, &outputRmsMeterL, &outputPeakHoldL })
        meter->setBounds (655, 180, 30, 223);

    for (auto* meter : { &outputPeakMeterR, &outputRmsMeterR, &outputPeakHoldR })
        meter->setBounds (700, 180, 30, 223);

    outputRmsReadoutL.setBounds (653, 400, 30, 20);
    outputRmsReadoutR.setBounds (698, 400, 30, 20);
}

void SorvanePluginAudioProcessorEditor::createParameterWidgets()
{
    auto& tree = *valueTreeState;
    const juce::Rectangle<int> noLabel;

    const auto knob = [&] (const char* parameterId, const char* labelPosition, juce::Rectangle<int> bounds)
    { return std::make_unique<SliderKnob> (*this, tree, parameterId, labelPosition, "rotaryknob", "editbelow", noLabel, bounds); };

    const auto checkBox = [&] (const char* parameterId, const char* labelPosition, juce::Rectangle<int> bounds)
    { return std::make_unique<CheckBox> (*this, tree, parameterId, labelPosition, noLabel, bounds); };

    // Captions are text only: they lie over parts of their controls (in the compact layout over
    // the knobs' value boxes and the switches), so clicks must go through them to the controls.
    const auto caption = [this] (juce::Label& label, const char* text, juce::Rectangle<int> bounds)
    {
        label.setText (text, juce::dontSendNotification);
        label.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (label);
        label.setBounds (bounds);
    };

    regulateBox = checkBox ("Regulate", "none", { 30, 25, 110, 30 });
    caption (regulateCaption, "Regulate", { 60, 25, 110, 30 });
    inputKnob = knob ("input", "none", { 30, 56, 80, 80 });
    caption (inputCaption, "Input", { 50, 100, 80, 110 });
    outputKnob = knob ("output", "none", { 655, 56, 80, 80 });
    caption (outputCaption, "Output", { 667, 138, 110, 30 });
    bypassBox = checkBox ("bypass", "none", { 655, 25, 110, 30 });
    caption (bypassCaption, "Bypass", { 690, 25, 110, 30 });

    // These two switches carry their parameter's name as their own text (it names them for
    // accessibility), and their captions show the same name a few pixels further right. Drawn in
    // the switches' black, their own text shows as a dark copy behind the caption wherever the
    // background is not black: it is not drawn.
    for (auto* box : { regulateBox.get(), bypassBox.get() })
        box->button.setColour (juce::ToggleButton::textColourId, juce::Colours::transparentBlack);

    feedbackKnob = knob ("feedback_param_db", "below", { 140, 465, 100, 100 });
    caption (feedbackCaption, "Feedback", { 155, 530, 100, 100 });
    wetDryKnob = knob ("wetdry", "below", { 330, 465, 100, 100 });
    caption (wetDryCaption, "Wet/Dry", { 350, 530, 100, 100 });
    boostKnob = knob ("boost_db", "below", { 520, 465, 100, 100 });
    caption (boostCaption, "Boost", { 550, 530, 100, 100 });
    cutoffKnob = knob ("cutoff", "below", { 55, 530, 80, 80 });
    caption (cutoffCaption, "Cutoff", { 70, 580, 80, 80 });
    focusKnob = knob ("focus", "below", { 245, 530, 80, 80 });
    caption (focusCaption, "Focus", { 260, 580, 80, 80 });
    approachBox = checkBox ("approach", "left", { 55, 475, 110, 30 });
    caption (approachCaption, "Approach", { 80, 475, 110, 30 });
    enableFcBox = checkBox ("enable_fc", "right", { 625, 475, 110, 30 });
    caption (enableFcCaption, "FC Enable", { 650, 475, 110, 30 });
    widthKnob = knob ("width", "below", { 435, 530, 80, 80 });
    caption (widthCaption, "Width", { 450, 580, 80, 80 });
    highShelfKnob = knob ("highshelf", "below", { 625, 530, 80, 80 });
    caption (highShelfCaption, "High Shelf", { 630, 580, 80, 80 });
}

void SorvanePluginAudioProcessorEditor::addTabsAndPanelWidgets()
{
    // The panels' widgets join hidden; their tabs show them.
    for (auto* tab : { &lissajousTab, &polarSampleTab, &polarLevelTab, &spectrumTab, &settingsTab })
        addAndMakeVisible (tab);

    for (auto* link : { &iosLink, &androidLink, &productLink, &homeLink })
        addChildComponent (link);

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

    for (size_t i = 0; i < viewTabs.size(); ++i)
        viewTabs[i]->setToggleState (static_cast<int> (i) == chosen, juce::dontSendNotification);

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

    for (auto* button : { &velishButton, &naturalButton, &tbdAButton, &tbdBButton })
    {
        button->setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        button->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
        button->setColour (juce::TextButton::textColourOnId, accentYellow);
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
        label->setVisible (false);
    }

    for (auto* button : { &peakButton, &rmsButton })
    {
        button->setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        button->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
        button->setColour (juce::TextButton::textColourOnId, accentYellow);
        button->setVisible (false);
    }

    peakButton.setToggleState (true, juce::dontSendNotification);
    rmsButton.setToggleState (false, juce::dontSendNotification);
}
