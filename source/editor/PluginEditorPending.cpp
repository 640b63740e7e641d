/*
 * Gives every editor callback and every layout, view and preset operation an empty body, so the
 * editor paints nothing of its own and ignores mouse, timer and button events.
 */
#include "editor/PluginEditor.h"

// Temporary empty definitions of the layout and view operations, until PluginEditorLayout.cpp and
// PluginEditorViews.cpp replace this file.

void SorvanePluginAudioProcessorEditor::mouseDown (const juce::MouseEvent&) {}
void SorvanePluginAudioProcessorEditor::paint (juce::Graphics&) {}
void SorvanePluginAudioProcessorEditor::resized() {}
void SorvanePluginAudioProcessorEditor::timerCallback() {}
void SorvanePluginAudioProcessorEditor::buttonClicked (juce::Button*) {}
void SorvanePluginAudioProcessorEditor::applyCompactLayout() {}
void SorvanePluginAudioProcessorEditor::applyProportionalLayout() {}
void SorvanePluginAudioProcessorEditor::showViewHeader (int) {}
// Leaves every parameter as it is, so applying a preset changes nothing.
void SorvanePluginAudioProcessorEditor::applyPreset (const PresetValues&) {}
void SorvanePluginAudioProcessorEditor::setParameterByName (const juce::String&, float) {}
// The PEAK and RMS handlers leave the scopes' scaling mode unchanged.
void SorvanePluginAudioProcessorEditor::peakButtonClicked() {}
void SorvanePluginAudioProcessorEditor::rmsButtonClicked() {}

// Each preset is value-initialized from empty braces, so its members take PresetValues's defaults.
const SorvanePluginAudioProcessorEditor::PresetValues SorvanePluginAudioProcessorEditor::velishPreset {};
const SorvanePluginAudioProcessorEditor::PresetValues SorvanePluginAudioProcessorEditor::naturalPreset {};
const SorvanePluginAudioProcessorEditor::PresetValues SorvanePluginAudioProcessorEditor::tbdAPreset {};
const SorvanePluginAudioProcessorEditor::PresetValues SorvanePluginAudioProcessorEditor::tbdBPreset {};
