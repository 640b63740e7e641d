#include "editor/PluginEditor.h"

#include "look/Palette.h"
#include "processor/ParameterTable.h"

#include <cmath>
#include <initializer_list>
#include <utility>

// The settings panel (presets, PEAK and RMS, five spectrum settings and five loudness regulation
// settings, the version and notice lines) and the info panel (about text, products and links).
// Both are sets of the editor's own children, hidden until their tab shows them.

namespace
{
/** The entries of one of the parameter table's lists, as a box's items. */
template<size_t n>
juce::StringArray itemsOf (const std::array<const char*, n>& entries)
{
    return juce::StringArray (entries.data(), static_cast<int> (n));
}

/** The time of an item of a spectrum time list, or that of the parameter's default item for any
    other item ID. */
template<size_t n>
float secondsForItemId (const std::array<float, n>& seconds, const char* parameterId, int itemId) noexcept
{
    if (itemId >= 1 && itemId <= static_cast<int> (n))
        return seconds[static_cast<size_t> (itemId - 1)];

    return seconds[static_cast<size_t> (ParameterTable::rowOf (parameterId).defaultValue) - 1];
}

/** Fills a settings box, selects its first item and gives it the panel's look. The box stays
    hidden. The first item is selected without a change message: the attachment made next selects
    the parameter's item, and a late change message would make the attachment write the item's
    value back, so that merely opening the editor would move "block_size" from 512 to the 464 of
    item "512". */
void setUpSettingsBox (juce::ComboBox& box, const juce::StringArray& items, int initialItemId, juce::LookAndFeel& lookAndFeel, bool whiteArrow)
{
    box.addItemList (items, 1);
    box.setSelectedId (initialItemId, juce::dontSendNotification);
    box.setJustificationType (juce::Justification::centred);
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    box.setColour (juce::ComboBox::textColourId, juce::Colours::white);

    if (whiteArrow)
        box.setColour (juce::ComboBox::arrowColourId, juce::Colours::white);

    box.setLookAndFeel (&lookAndFeel);
    box.setVisible (false);
}

void setUpColumnLabel (juce::Component& editor, juce::Label& label, const char* text)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    editor.addChildComponent (label);
}

void setUpInfoLabel (juce::Component& editor, juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setColour (juce::Label::textColourId, juce::Colours::white.withAlpha (0.65f));
    label.setJustificationType (juce::Justification::topLeft);
    label.setMinimumHorizontalScale (1.0f);

    // Text only: the labels' boxes reach over the links beside them and over knobs below them.
    label.setInterceptsMouseClicks (false, false);
    editor.addChildComponent (label);
}
} // namespace

//==================================================================================================
// Loudness regulation settings and the panel's labels.

void SorvanePluginAudioProcessorEditor::setUpAutoGainSettings()
{
    auto& tree = *valueTreeState;

    setUpSettingsBox (blockSizeBox, itemsOf (ParameterLists::blockSize), 4, appLookAndFeel, true);
    blockSizeAttachment = std::make_unique<ComboBoxAttachment> (tree, ParameterIds::blockSize, blockSizeBox);
    setUpSettingsBox (overlapBox, itemsOf (ParameterLists::overlap), 5, appLookAndFeel, true);
    overlapAttachment = std::make_unique<ComboBoxAttachment> (tree, ParameterIds::overlap, overlapBox);
    setUpSettingsBox (peakSmoothBox, itemsOf (ParameterLists::smoother), 9, appLookAndFeel, true);
    peakSmoothAttachment = std::make_unique<ComboBoxAttachment> (tree, ParameterIds::peakSmoother, peakSmoothBox);
    setUpSettingsBox (rmsSmoothBox, itemsOf (ParameterLists::smoother), 8, appLookAndFeel, true);
    rmsSmoothAttachment = std::make_unique<ComboBoxAttachment> (tree, ParameterIds::rmsSmoother, rmsSmoothBox);
    setUpSettingsBox (gainReleaseBox, itemsOf (ParameterLists::limiterRelease), 5, appLookAndFeel, true);
    gainReleaseAttachment = std::make_unique<ComboBoxAttachment> (tree, ParameterIds::limiterRelease, gainReleaseBox);

    setUpColumnLabel (*this, peakDetectionLabel, "Peak Detection");
    setUpColumnLabel (*this, rmsDetectionLabel, "RMS Detection");
    setUpColumnLabel (*this, fftSizeLabel, "FFT Size");
    setUpColumnLabel (*this, windowLabel, "Window");
    setUpColumnLabel (*this, averageLabel, "Average");
    setUpColumnLabel (*this, attackLabel, "Attack-FFT");
    setUpColumnLabel (*this, releaseLabel, "Release-FFT");
    setUpColumnLabel (*this, blockSizeLabel, "Block Size");
    setUpColumnLabel (*this, overlapLabel, "Overlap");
    setUpColumnLabel (*this, peakSmoothLabel, "Peak Smooth");
    setUpColumnLabel (*this, rmsSmoothLabel, "RMS Smooth");
    setUpColumnLabel (*this, gainReleaseLabel, "Release-Gain");

    autoGainLabel.setText ("Auto Gain", juce::dontSendNotification);
    autoGainLabel.setJustificationType (juce::Justification::left);
    autoGainLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    addChildComponent (autoGainLabel);

    const std::array<std::pair<juce::Label*, juce::String>, 4> lines {
        { { &versionLabel, versionText },
          { &noticeLabel, "Copyright (c) 2025 Sorvane Audio. All rights reserved." },
          { &vstNoticeLabel, "VST is a trademark of Steinberg Media Technologies GmbH, Registered in Europe and other countries." },
          { &asioNoticeLabel, "ASIO is a trademark of Steinberg Media Technologies GmbH, Registered in Europe and other countries." } }
    };

    for (auto& [label, text] : lines)
    {
        label->setText (text, juce::dontSendNotification);
        label->setFont (juce::Font (Fonts::Fixed::notice));
        label->setJustificationType (juce::Justification::left);
        label->setColour (juce::Label::textColourId, juce::Colours::white);
        addChildComponent (*label);
    }
}

//==================================================================================================
// Spectrum settings.

void SorvanePluginAudioProcessorEditor::setUpSpectrumSettings()
{
    auto& tree = *valueTreeState;

    setUpSettingsBox (fftSizeBox, itemsOf (ParameterLists::fftSize), 1, appLookAndFeel, true);
    fftSizeAttachment = std::make_unique<ComboBoxAttachment> (tree, ParameterIds::fftSize, fftSizeBox);
    fftSizeBox.onChange = [this]
    { applyFftSizeBox(); };

    setUpSettingsBox (windowBox, itemsOf (ParameterLists::windowType), 3, appLookAndFeel, true);
    windowAttachment = std::make_unique<ComboBoxAttachment> (tree, ParameterIds::windowType, windowBox);
    windowBox.onChange = [this]
    { applyWindowBox(); };

    // The average box keeps the look-and-feel's arrow colour.
    setUpSettingsBox (averageBox, itemsOf (ParameterLists::fftAveraging), 2, appLookAndFeel, false);
    averageAttachment = std::make_unique<ComboBoxAttachment> (tree, ParameterIds::fftAveraging, averageBox);
    averageBox.onChange = [this]
    { applyAverageBox(); };

    setUpSettingsBox (attackBox, itemsOf (ParameterLists::fftAttack), 2, appLookAndFeel, true);
    attackAttachment = std::make_unique<ComboBoxAttachment> (tree, ParameterIds::fftAttack, attackBox);
    attackBox.onChange = [this]
    { applyAttackBox(); };

    setUpSettingsBox (releaseBox, itemsOf (ParameterLists::fftRelease), 2, appLookAndFeel, true);
    releaseAttachment = std::make_unique<ComboBoxAttachment> (tree, ParameterIds::fftRelease, releaseBox);
    releaseBox.onChange = [this]
    { applyReleaseBox(); };

    // A saved size or window reaches the boxes through their attachments before the handlers
    // exist, so the analyser would keep running at its own defaults while the boxes show the
    // saved choice: apply both once now. (Averaging, attack and release come to the analyser from
    // its own parameter listener, which attachParameters has already run once.)
    applyFftSizeBox();
    applyWindowBox();
}

int SorvanePluginAudioProcessorEditor::windowTypeForItemId (int itemId) noexcept
{
    if (itemId >= 1 && itemId <= static_cast<int> (ParameterLists::windowType.size()))
        return itemId - 1;

    return juce::dsp::WindowingFunction<float>::hann;
}

std::optional<int> SorvanePluginAudioProcessorEditor::fftOrderForText (const juce::String& sizeText)
{
    const auto size = sizeText.getIntValue();

    if (sizeText.isEmpty() || size <= 0)
        return std::nullopt;

    return static_cast<int> (std::trunc (std::log2 (static_cast<double> (size))));
}

float SorvanePluginAudioProcessorEditor::averagingSecondsForItemId (int itemId) noexcept
{
    return secondsForItemId (ParameterSeconds::fftAveraging, ParameterIds::fftAveraging, itemId);
}

float SorvanePluginAudioProcessorEditor::attackSecondsForItemId (int itemId) noexcept
{
    return secondsForItemId (ParameterSeconds::fftAttack, ParameterIds::fftAttack, itemId);
}

float SorvanePluginAudioProcessorEditor::releaseSecondsForItemId (int itemId) noexcept
{
    return secondsForItemId (ParameterSeconds::fftRelease, ParameterIds::fftRelease, itemId);
}

void SorvanePluginAudioProcessorEditor::applyFftSizeBox()
{
    if (const auto order = fftOrderForText (fftSizeBox.getText()))
        spectrumDisplay.setFftOrder (*order, windowTypeForItemId (windowBox.getSelectedId()));
}

void SorvanePluginAudioProcessorEditor::applyWindowBox()
{
    spectrumDisplay.setWindowType (windowTypeForItemId (windowBox.getSelectedId()));
}

void SorvanePluginAudioProcessorEditor::applyAverageBox()
{
    spectrumDisplay.setAveragingTime (averagingSecondsForItemId (averageBox.getSelectedId()));
}

void SorvanePluginAudioProcessorEditor::applyAttackBox()
{
    spectrumDisplay.setAttackTime (attackSecondsForItemId (attackBox.getSelectedId()));
}

void SorvanePluginAudioProcessorEditor::applyReleaseBox()
{
    spectrumDisplay.setReleaseTime (releaseSecondsForItemId (releaseBox.getSelectedId()));
}

//==================================================================================================
// Info panel.

void SorvanePluginAudioProcessorEditor::setUpInfoPanel()
{
    setUpInfoLabel (*this,
                    aboutLabel,
                    "Sorvane Audio makes small, focused tools for listening and mixing. This plug-in "
                    "blends a filtered share of each channel into the other, so that music made for "
                    "loudspeakers sounds less split apart on headphones.");
    setUpInfoLabel (*this, aboutHeadingLabel, "What it does:");
    setUpInfoLabel (*this, aboutBullet1Label, "  - Feeds a low-passed, attenuated copy of each channel to the opposite ear.");
    setUpInfoLabel (*this, aboutBullet2Label, "  - Keeps the direct sound clear with a matching high shelf.");
    setUpInfoLabel (*this, aboutBullet3Label, "  - Shows the stereo image, the spectrum and the levels as you listen.");
    setUpInfoLabel (*this, aboutSpare1Label, {});
    setUpInfoLabel (*this, aboutSpare2Label, {});
    setUpInfoLabel (*this, productsIntroLabel, "Thanks for listening.\n\nMore from us:");
    setUpInfoLabel (*this, productLine1Label, "- Sorvane Pocket for phones\n  Download it for:");
    setUpInfoLabel (*this, productLine2Label, "- Sorvane Gauge, a loudness meter for the desktop");

    for (auto* link : { &iosLink, &androidLink, &productLink, &homeLink })
    {
        link->setFont (juce::Font (Fonts::Fixed::link), false, juce::Justification::centred);
        link->setColour (juce::HyperlinkButton::textColourId, Palette::link);
        link->setVisible (false);
    }
}

//==================================================================================================
std::vector<juce::Component*> SorvanePluginAudioProcessorEditor::settingsPanelComponents()
{
    return { &presetsLabel, &velishButton, &naturalButton, &tbdAButton, &tbdBButton, &vectorscopesLabel, &peakDetectionLabel, &peakButton, &rmsDetectionLabel, &rmsButton, &fftLabel, &fftSizeLabel, &fftSizeBox, &windowLabel, &windowBox, &averageLabel, &averageBox, &attackLabel, &attackBox, &releaseLabel, &releaseBox, &autoGainLabel, &blockSizeLabel, &blockSizeBox, &overlapLabel, &overlapBox, &peakSmoothLabel, &peakSmoothBox, &rmsSmoothLabel, &rmsSmoothBox, &gainReleaseLabel, &gainReleaseBox, &versionLabel, &noticeLabel, &vstNoticeLabel, &asioNoticeLabel };
}

std::vector<juce::Component*> SorvanePluginAudioProcessorEditor::infoPanelComponents()
{
    return { &aboutLabel, &aboutHeadingLabel, &aboutBullet1Label, &aboutBullet2Label, &aboutBullet3Label, &aboutSpare1Label, &aboutSpare2Label, &productsIntroLabel, &productLine1Label, &productLine2Label, &iosLink, &androidLink, &productLink, &homeLink };
}

void SorvanePluginAudioProcessorEditor::applySettingsPanelCompactBounds()
{
    applySettingsPanelBounds (0, 0, 0, 0);
}

void SorvanePluginAudioProcessorEditor::applySettingsPanelBounds (int shift, int leftHeadingsDrift, int fftHeadingDrift, int autoGainHeadingDrift)
{
    constexpr int width = 100;
    constexpr int labelHeight = 20;
    constexpr int boxHeight = 28;
    constexpr int headingY = 153;
    constexpr int firstRowY = 170;
    constexpr int rowStep = 50;

    presetsLabel.setBounds (shift - leftHeadingsDrift + 160, headingY, width, labelHeight);
    vectorscopesLabel.setBounds (shift - leftHeadingsDrift + 277, headingY, width, labelHeight);
    fftLabel.setBounds (shift - fftHeadingDrift + 430, headingY, width, labelHeight);
    autoGainLabel.setBounds (shift - autoGainHeadingDrift + 540, headingY, width, labelHeight);

    // Rows of a column, from row firstRow on, one every rowStep pixels: a label (the preset
    // buttons have none) with its control right below it.
    const auto placeRows = [shift] (int firstRow, int labelX, int controlX, std::initializer_list<std::pair<juce::Label*, juce::Component*>> rows)
    {
        auto y = firstRowY + firstRow * rowStep;

        for (const auto& [label, control] : rows)
        {
            if (label != nullptr)
                label->setBounds (shift + labelX, y, width, labelHeight);

            control->setBounds (shift + controlX, y + labelHeight, width, boxHeight);
            y += rowStep;
        }
    };

    placeRows (0, 139, 139, { { nullptr, &velishButton }, { nullptr, &naturalButton }, { nullptr, &tbdAButton }, { nullptr, &tbdBButton } });
    placeRows (0, 272, 272, { { &peakDetectionLabel, &peakButton }, { &rmsDetectionLabel, &rmsButton } });

    // The FFT column's first three boxes stand two pixels right of their labels.
    placeRows (0, 398, 400, { { &fftSizeLabel, &fftSizeBox }, { &windowLabel, &windowBox }, { &averageLabel, &averageBox } });
    placeRows (3, 398, 398, { { &attackLabel, &attackBox }, { &releaseLabel, &releaseBox } });

    placeRows (0, 525, 525, { { &blockSizeLabel, &blockSizeBox }, { &overlapLabel, &overlapBox }, { &peakSmoothLabel, &peakSmoothBox }, { &rmsSmoothLabel, &rmsSmoothBox }, { &gainReleaseLabel, &gainReleaseBox } });
}
