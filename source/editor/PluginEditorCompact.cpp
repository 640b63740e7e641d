// The compact layout of the smallest size, 760 by 650: fixed bounds from one table, and fonts of
// its own.

#include "editor/PluginEditor.h"

namespace
{
/** How far an info panel text whose box holds a single line may be narrowed to fit it. */
constexpr float narrowestSingleLineInfoScale = 0.7f;

/** The control of a knob or check box, or nullptr while it does not exist. */
juce::Component* controlOf (const std::unique_ptr<SliderKnob>& knob) noexcept { return knob != nullptr ? &knob->slider : nullptr; }
juce::Component* controlOf (const std::unique_ptr<CheckBox>& box) noexcept { return box != nullptr ? &box->button : nullptr; }
} // namespace

//==================================================================================================
std::vector<SorvanePluginAudioProcessorEditor::CompactPlace> SorvanePluginAudioProcessorEditor::compactPlaces()
{
    // clang-format off
    return {
        { { &titleLabel },                                              { 265, 35, 230, 40 } },

        // Meters, scales and read-outs.
        { { &inputScale },                                              { 47, 180, 30, 223 } },
        { { &inputPeakMeterL, &inputRmsMeterL, &inputPeakHoldL },       { 30, 180, 30, 223 } },
        { { &inputPeakMeterR, &inputRmsMeterR, &inputPeakHoldR },       { 75, 180, 30, 223 } },
        { { &inputRmsReadoutL },                                        { 28, 398, 30, 20 } },
        { { &inputRmsReadoutR },                                        { 73, 398, 30, 20 } },
        { { &outputScale },                                             { 672, 180, 30, 223 } },
        { { &outputPeakMeterL, &outputRmsMeterL, &outputPeakHoldL },    { 655, 180, 30, 223 } },
        { { &outputPeakMeterR, &outputRmsMeterR, &outputPeakHoldR },    { 700, 180, 30, 223 } },
        { { &outputRmsReadoutL },                                       { 653, 400, 30, 20 } },
        { { &outputRmsReadoutR },                                       { 698, 400, 30, 20 } },

        // Parameter controls and their captions.
        { { controlOf (regulateBox) },                                  { 30, 25, 110, 30 } },
        { { &regulateCaption },                                         { 60, 25, 110, 30 } },
        { { controlOf (inputKnob) },                                    { 30, 56, 80, 80 } },
        { { &inputCaption },                                            { 50, 100, 80, 110 } },
        { { controlOf (outputKnob) },                                   { 655, 56, 80, 80 } },
        { { &outputCaption },                                           { 667, 138, 110, 30 } },
        { { controlOf (bypassBox) },                                    { 655, 25, 110, 30 } },
        { { &bypassCaption },                                           { 690, 25, 110, 30 } },
        { { controlOf (feedbackKnob) },                                 { 140, 465, 100, 100 } },
        { { &feedbackCaption },                                         { 155, 530, 100, 100 } },
        { { controlOf (wetDryKnob) },                                   { 330, 465, 100, 100 } },
        { { &wetDryCaption },                                           { 350, 530, 100, 100 } },
        { { controlOf (boostKnob) },                                    { 520, 465, 100, 100 } },
        { { &boostCaption },                                            { 550, 530, 100, 100 } },
        { { controlOf (cutoffKnob) },                                   { 55, 530, 80, 80 } },
        { { &cutoffCaption },                                           { 70, 580, 80, 80 } },
        { { controlOf (focusKnob) },                                    { 245, 530, 80, 80 } },
        { { &focusCaption },                                            { 260, 580, 80, 80 } },
        { { controlOf (approachBox) },                                  { 55, 475, 110, 30 } },
        { { &approachCaption },                                         { 80, 475, 110, 30 } },
        { { controlOf (enableFcBox) },                                  { 625, 475, 110, 30 } },
        { { &enableFcCaption },                                         { 650, 475, 110, 30 } },
        { { controlOf (widthKnob) },                                    { 435, 530, 80, 80 } },
        { { &widthCaption },                                            { 450, 580, 80, 80 } },
        { { controlOf (highShelfKnob) },                                { 625, 530, 80, 80 } },
        { { &highShelfCaption },                                        { 630, 580, 80, 80 } },
    };
    // clang-format on
}

void SorvanePluginAudioProcessorEditor::applyCompactBounds()
{
    for (const auto& place : compactPlaces())
        for (auto* component : place.components)
            if (component != nullptr)
                component->setBounds (place.bounds);
}

//==================================================================================================
void SorvanePluginAudioProcessorEditor::applyCompactLayout()
{
    // Return to the stored size first, then to the minimum: the last size change lays the
    // editor out at 760 by 650, proportionally first, which also stores that size.
    const auto stored = restoredWindowSize (*valueTreeState);

    setSize (stored.x, stored.y);

    if (stored != juce::Point<int> (minWidth, minHeight))
        setSize (minWidth, minHeight);

    applyCompactBoundsAndFonts();
    repaint();
}

void SorvanePluginAudioProcessorEditor::applyCompactBoundsAndFonts()
{
    applyCompactBounds();
    applyCompactFonts();
}

void SorvanePluginAudioProcessorEditor::applyCompactFonts()
{
    titleLabel.setFont (juce::Font (Fonts::Compact::title, juce::Font::bold).withExtraKerningFactor (Fonts::Compact::titleKerning));

    for (auto* heading : { &presetsLabel, &vectorscopesLabel, &fftLabel, &autoGainLabel })
        heading->setFont (juce::Font (Fonts::Compact::panelHeading, juce::Font::bold));

    for (auto* label : { &peakDetectionLabel, &rmsDetectionLabel, &fftSizeLabel, &windowLabel, &averageLabel, &attackLabel, &releaseLabel, &blockSizeLabel, &overlapLabel, &peakSmoothLabel, &rmsSmoothLabel, &gainReleaseLabel })
        label->setFont (juce::Font (Fonts::Compact::columnLabel));

    for (auto* label : { &aboutLabel, &aboutHeadingLabel, &aboutBullet1Label, &aboutBullet2Label, &aboutBullet3Label, &aboutSpare1Label, &aboutSpare2Label })
        label->setFont (juce::Font (Fonts::Compact::infoText));

    for (auto* label : { &productsIntroLabel, &productLine1Label, &productLine2Label })
        label->setFont (juce::Font (Fonts::Compact::productText));

    fitInfoTexts();
}

void SorvanePluginAudioProcessorEditor::fitInfoTexts()
{
    // A label draws as many lines as its box holds at its font's height. Where that is more than
    // one, a long text wraps at full width; where it is one, the text is narrowed to fit instead
    // of being cut short (at 1400 by 900 the second product line is a single line of 22 points
    // in a box 460 wide).
    for (auto* label : { &aboutLabel, &aboutHeadingLabel, &aboutBullet1Label, &aboutBullet2Label, &aboutBullet3Label, &aboutSpare1Label, &aboutSpare2Label, &productsIntroLabel, &productLine1Label, &productLine2Label })
    {
        const auto textHeight = label->getBorderSize().subtractedFrom (label->getLocalBounds()).getHeight();
        const auto lines = static_cast<int> (static_cast<float> (textHeight) / label->getFont().getHeight());
        label->setMinimumHorizontalScale (lines > 1 ? 1.0f : narrowestSingleLineInfoScale);
    }
}
