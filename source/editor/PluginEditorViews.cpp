// What the tabs, the preset buttons and the PEAK and RMS buttons do.

#include "editor/PluginEditor.h"
#include "processor/ParameterTable.h"

#include <algorithm>
#include <utility>

namespace
{
/** Beyond this size the widgets that a tab shows get the proportional layout; up to it they keep
    the bounds they have (at 760 by 650 those of the compact layout). */
constexpr int proportionalWidthAbove = 765;
constexpr int proportionalHeightAbove = 655;

/** View header indices. */
constexpr int soundFieldHeader = 0;
constexpr int polarSampleHeader = 1;
constexpr int polarLevelHeader = 2;
constexpr int spectrumHeader = 3;
constexpr int settingsHeader = 4;
constexpr int infoHeader = 5;

/** Longest parameter name compared when a preset looks a parameter up. */
constexpr int maxParameterNameLength = 100;
} // namespace

//==================================================================================================
// The four presets: plain values in each parameter's own units, in the order of PresetValues.
// clang-format off
//                                                                            Input LowpassFc Feedback HighShelf HighBoost Bypass Approach HighFc Focus Width Output WetMix BlockSize Overlap PeakSm RMSSm  Release Regulate
const SorvanePluginAudioProcessorEditor::PresetValues SorvanePluginAudioProcessorEditor::velishPreset  { 0.0f, 700.0f,   6.0f,    950.0f,   2.0f,     0.0f,  0.0f,    1.0f,  0.0f, 0.0f, 0.0f,  60.0f, 256.0f,   64.0f,  0.86f, 0.9f,  0.1f,   0 };
const SorvanePluginAudioProcessorEditor::PresetValues SorvanePluginAudioProcessorEditor::naturalPreset { 0.0f, 650.0f,   9.5f,    900.0f,   1.5f,     0.0f,  0.0f,    1.0f,  0.0f, 0.0f, 0.0f,  60.0f, 256.0f,   64.0f,  0.86f, 0.9f,  0.1f,   0 };
const SorvanePluginAudioProcessorEditor::PresetValues SorvanePluginAudioProcessorEditor::tbdAPreset    { 0.0f, 700.0f,   14.0f,   950.0f,   1.4f,     0.0f,  0.0f,    1.0f,  0.0f, 0.0f, 0.0f,  60.0f, 256.0f,   64.0f,  0.86f, 0.9f,  0.1f,   0 };
const SorvanePluginAudioProcessorEditor::PresetValues SorvanePluginAudioProcessorEditor::tbdBPreset    { 0.0f, 700.0f,   14.0f,   950.0f,   1.4f,     0.0f,  1.0f,    0.0f,  0.0f, 0.0f, 0.0f,  60.0f, 256.0f,   64.0f,  0.86f, 0.9f,  0.1f,   0 };
// clang-format on

//==================================================================================================
void SorvanePluginAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    const std::pair<juce::Button*, const PresetValues*> presets[] = {
        { &velishButton, &velishPreset },
        { &naturalButton, &naturalPreset },
        { &tbdAButton, &tbdAPreset },
        { &tbdBButton, &tbdBPreset },
    };

    // PEAK and RMS do their work in their own click handlers.
    if (button == &peakButton || button == &rmsButton)
        return;

    const auto isLarge = [this]
    { return getWidth() > proportionalWidthAbove || getHeight() > proportionalHeightAbove; };

    for (const auto& [presetButton, preset] : presets)
    {
        if (button == presetButton)
        {
            // The settings panel stays open, so its header stays too.
            applyPreset (*preset);
            showViewHeader (settingsHeader);

            if (isLarge())
                resized();

            return;
        }
    }

    const auto tabList = tabs();

    if (std::find (tabList.begin(), tabList.end(), button) == tabList.end())
        return;

    // Clear the middle area.
    for (juce::Component* display : { static_cast<juce::Component*> (&vectorscopeFrame),
                                      static_cast<juce::Component*> (&polarSampleFrame),
                                      static_cast<juce::Component*> (&polarLevelFrame),
                                      static_cast<juce::Component*> (&spectrumDisplay) })
        display->setVisible (false);

    for (auto* widget : settingsPanelComponents())
        widget->setVisible (false);

    for (auto* widget : infoPanelComponents())
        widget->setVisible (false);

    if (isLarge())
        resized();

    // One display at a time is active; the panels leave the last chosen display running.
    const auto activateDisplays = [this] (bool vectorscope, bool polarSample, bool polarLevel, bool spectrum)
    {
        vectorscopeFrame.getScope().setActive (vectorscope);
        polarSampleFrame.getScope().setActive (polarSample);
        polarLevelFrame.getScope().setActive (polarLevel);
        spectrumDisplay.setActive (spectrum);
    };

    auto header = soundFieldHeader;

    if (button == &lissajousTab)
    {
        activateDisplays (true, false, false, false);
        vectorscopeFrame.setVisible (true);
    }
    else if (button == &polarSampleTab)
    {
        activateDisplays (false, true, false, false);
        polarSampleFrame.setVisible (true);
        header = polarSampleHeader;
    }
    else if (button == &polarLevelTab)
    {
        activateDisplays (false, false, true, false);
        polarLevelFrame.setVisible (true);
        header = polarLevelHeader;
    }
    else if (button == &spectrumTab)
    {
        activateDisplays (false, false, false, true);
        spectrumDisplay.setVisible (true);
        header = spectrumHeader;
    }
    else if (button == &settingsTab)
    {
        for (auto* widget : settingsPanelComponents())
            widget->setVisible (true);

        applySettingsPanelCompactBounds();

        for (auto* widget : infoPanelComponents())
            widget->setVisible (false);

        header = settingsHeader;
    }
    else if (button == &infoTab)
    {
        for (auto* widget : infoPanelComponents())
            widget->setVisible (true);

        header = infoHeader;
    }

    showViewHeader (header);
    updateDisplaysShown();

    // Widgets just shown take the proportional places; at the compact size they keep theirs.
    if (isLarge())
        resized();
}

void SorvanePluginAudioProcessorEditor::updateDisplaysShown()
{
    const auto aDisplayIsTheView = vectorscopeFrame.isVisible() || polarSampleFrame.isVisible() || polarLevelFrame.isVisible() || spectrumDisplay.isVisible();
    audioProcessor.setDisplaysShown (aDisplayIsTheView && framePacer.isWindowShowing());
}

//==================================================================================================
void SorvanePluginAudioProcessorEditor::showViewHeader (int index)
{
    for (auto& header : viewHeaders)
        header.setVisible (false);

    if (juce::isPositiveAndBelow (index, static_cast<int> (viewHeaders.size())))
        viewHeaders[static_cast<size_t> (index)].setVisible (true);
}

//==================================================================================================
void SorvanePluginAudioProcessorEditor::applyPreset (const PresetValues& preset)
{
    // By display name (the parameter table's), in the order of the preset's entries.
    const std::pair<const char*, float> entries[] = {
        { ParameterIds::input, preset.input },
        { ParameterIds::cutoff, preset.lowpassFc },
        { ParameterIds::feedback, preset.feedback },
        { ParameterIds::highShelf, preset.highShelf },
        { ParameterIds::boost, preset.highBoost },
        { ParameterIds::bypass, preset.bypass },
        { ParameterIds::approach, preset.approach },
        { ParameterIds::enableFc, preset.highFc },
        { ParameterIds::focus, preset.focus },
        { ParameterIds::width, preset.width },
        { ParameterIds::output, preset.output },
        { ParameterIds::wetDry, preset.wetMix },
        { ParameterIds::blockSize, preset.blockSize },
        { ParameterIds::overlap, preset.overlap },
        { ParameterIds::peakSmoother, preset.peakSmoother },
        { ParameterIds::rmsSmoother, preset.rmsSmoother },
        { ParameterIds::limiterRelease, preset.release },
        { ParameterIds::regulate, static_cast<float> (preset.regulate) },
    };

    for (const auto& [parameterId, value] : entries)
        setParameterByName (ParameterTable::rowOf (parameterId).name, value);
}

void SorvanePluginAudioProcessorEditor::setParameterByName (const juce::String& name, float value)
{
    for (auto* parameter : audioProcessor.getParameters())
    {
        if (parameter->getName (maxParameterNameLength) != name)
            continue;

        // The conversion limits the value to the parameter's range and applies its skew.
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            ranged->setValueNotifyingHost (ranged->convertTo0to1 (value));

        return;
    }
}

//==================================================================================================
void SorvanePluginAudioProcessorEditor::peakButtonClicked()
{
    vectorscopeFrame.getScope().rmsScaling = false;
    polarSampleFrame.getScope().rmsScaling = false;
    polarLevelFrame.getScope().rmsScaling = false;
}

void SorvanePluginAudioProcessorEditor::rmsButtonClicked()
{
    vectorscopeFrame.getScope().rmsScaling = true;
    polarSampleFrame.getScope().rmsScaling = true;
    polarLevelFrame.getScope().rmsScaling = true;
}
