// The editor's construction: window size and view restored from the parameters, the displays
// registered with the processor, the brightened images, the analyser running at what the
// spectrum boxes show, and the settings and info panels hidden.

#include "BinaryData.h"
#include "editor/EditorTestHelpers.h"

#include "CaseNames.h"
#include <gtest/gtest.h>

#include <cmath>

namespace
{
using case_names::PrintTo; // a case prints as its name

using namespace EditorTestHelpers;

//==================================================================================================
struct WindowSizeCase
{
    const char* name;
    float width, height; // normalised window-size parameters
    int expectedWidth, expectedHeight;
};

class EditorWindowSize : public ::testing::TestWithParam<WindowSizeCase>
{
};

// Checks the static restoredWindowSize against the parameters before any editor exists, then that
// a constructed editor really opens at that size, so each path can fail on its own.
TEST_P (EditorWindowSize, OpensAtTheSizeKeptInTheWindowParameters)
{
    const auto& c = GetParam();
    auto processor = makeProcessor();
    // The cases give the parameters in their 0..1 form, not in pixels.
    setNormalised (*processor, "windowWidth", c.width);
    setNormalised (*processor, "windowHeight", c.height);

    // Called on the parameter tree alone, so the size is known before an editor is built.
    EXPECT_EQ (SorvanePluginAudioProcessorEditor::restoredWindowSize (processor->parameterTree),
               juce::Point<int> (c.expectedWidth, c.expectedHeight));

    const auto editor = makeEditor (*processor);
    EXPECT_EQ (editor->getWidth(), c.expectedWidth);
    EXPECT_EQ (editor->getHeight(), c.expectedHeight);
}

INSTANTIATE_TEST_SUITE_P (Sizes,
                          EditorWindowSize,
                          ::testing::Values (WindowSizeCase { "Compact", 0.0f, 0.0f, 760, 650 },
                                             WindowSizeCase { "Largest", 1.0f, 1.0f, 1100, 800 },
                                             WindowSizeCase { "Half", 0.5f, 0.5f, 930, 725 }),
                          case_names::ByName());

//==================================================================================================
// Sizes just above the minimum run the compact layout before the knobs and check boxes exist.
struct NearMinimumCase
{
    int width, height;
};

// Names each case from its pixel size, such as "762x651", because the struct has no name field.
std::string caseName (const NearMinimumCase& c) { return std::to_string (c.width) + "x" + std::to_string (c.height); }

class EditorNearMinimumSize : public ::testing::TestWithParam<NearMinimumCase>
{
};

// Each case is a few pixels over 760x650 in one or both directions. The editor must fall back to
// exactly 760x650 and write 0 back into both parameters.
TEST_P (EditorNearMinimumSize, OpensCompactWithEveryWidgetAndPaints)
{
    const auto& c = GetParam();
    auto processor = makeProcessor();
    auto& width = *processor->parameterTree.getParameter ("windowWidth");
    auto& height = *processor->parameterTree.getParameter ("windowHeight");
    // setValueNotifyingHost takes a 0..1 value, so the plain pixel count goes through
    // convertTo0to1 first. The parameter then holds a size just above its minimum.
    width.setValueNotifyingHost (width.convertTo0to1 (static_cast<float> (c.width)));
    height.setValueNotifyingHost (height.convertTo0to1 (static_cast<float> (c.height)));

    const auto editor = makeEditor (*processor);

    // ASSERT ends the test on a null member, so the layout and paint checks below never reach a
    // widget that was not made.
    for (const auto* knob : { editor->inputKnob.get(),
                              editor->outputKnob.get(),
                              editor->feedbackKnob.get(),
                              editor->wetDryKnob.get(),
                              editor->boostKnob.get(),
                              editor->cutoffKnob.get(),
                              editor->focusKnob.get(),
                              editor->widthKnob.get(),
                              editor->highShelfKnob.get() })
        ASSERT_NE (knob, nullptr);

    for (const auto* box : { editor->approachBox.get(), editor->enableFcBox.get(), editor->bypassBox.get(), editor->regulateBox.get() })
        ASSERT_NE (box, nullptr);

    // The window snaps back to the compact size and layout, and remembers the compact size.
    EXPECT_EQ (editor->getWidth(), 760);
    EXPECT_EQ (editor->getHeight(), 650);
    // Exactly 0.0f: the snap writes the minimum back, not a value merely close to it.
    EXPECT_EQ (normalised (*processor, "windowWidth"), 0.0f);
    EXPECT_EQ (normalised (*processor, "windowHeight"), 0.0f);
    // Fixed positions of the compact layout, so a case that ran any other layout fails here.
    EXPECT_EQ (editor->inputCaption.getBounds(), juce::Rectangle<int> (50, 100, 80, 110));
    EXPECT_EQ (editor->feedbackKnob->slider.getBounds(), juce::Rectangle<int> (140, 465, 100, 100));

    // Painting the whole editor into an image runs every child's paint at this size. The test
    // passes if nothing crashes or asserts there.
    juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
    juce::Graphics g (image);
    editor->paintEntireComponent (g, false);
}

// 761x650 and 763x650 move only the width, 760x652 only the height, and the other two move both.
INSTANTIATE_TEST_SUITE_P (Sizes,
                          EditorNearMinimumSize,
                          ::testing::Values (NearMinimumCase { 761, 650 },
                                             NearMinimumCase { 762, 651 },
                                             NearMinimumCase { 763, 652 },
                                             NearMinimumCase { 760, 652 },
                                             NearMinimumCase { 763, 650 }),
                          case_names::ByName());

//==================================================================================================
struct InitialViewCase
{
    const char* name;
    float lissajous, polarSample, polarLevel, spectrum; // normalised view parameters
    int expectedView; // 0 Lissajous, 1 polar sample, 2 polar level, 3 spectrum, -1 none
};

class EditorInitialView : public ::testing::TestWithParam<InitialViewCase>
{
};

TEST_P (EditorInitialView, ShowsAndActivatesOnlyTheFirstViewThatIsOn)
{
    const auto& c = GetParam();
    auto processor = makeProcessor();
    setViews (*processor, c.lissajous, c.polarSample, c.polarLevel, c.spectrum);

    // The cases fix the rule: the first parameter strictly above 0.5, in the order Lissajous,
    // polar sample, polar level, spectrum, gives the view. So 0.5 alone gives -1, and polar level
    // wins over spectrum when both are on.
    EXPECT_EQ (SorvanePluginAudioProcessorEditor::restoredView (processor->parameterTree), c.expectedView);

    const auto editor = makeEditor (*processor);

    // Visibility is read from each frame, which the layout shows or hides, while activity is read
    // from the scope inside it.
    const std::array<juce::Component*, 4> displays { &editor->vectorscopeFrame, &editor->polarSampleFrame, &editor->polarLevelFrame, &editor->spectrumDisplay };
    const std::array<bool, 4> active { editor->vectorscopeFrame.getScope().isActive(),
                                       editor->polarSampleFrame.getScope().isActive(),
                                       editor->polarLevelFrame.getScope().isActive(),
                                       editor->spectrumDisplay.isActive() };
    const std::array<juce::Button*, 4> viewTabs { &editor->lissajousTab, &editor->polarSampleTab, &editor->polarLevelTab, &editor->spectrumTab };

    // With expectedView -1 no index matches, so every display must be hidden and idle and every
    // tab off.
    for (int view = 0; view < 4; ++view)
    {
        // Adds the view index to each failure inside this loop.
        SCOPED_TRACE (view);
        const auto chosen = view == c.expectedView;
        EXPECT_EQ (displays[(size_t) view]->isVisible(), chosen);
        EXPECT_EQ (active[(size_t) view], chosen);
        EXPECT_EQ (viewTabs[(size_t) view]->getToggleState(), chosen);
    }

    // Header 0 names whatever view was restored.
    for (size_t header = 0; header < editor->viewHeaders.size(); ++header)
        EXPECT_EQ (editor->viewHeaders[header].isVisible(), header == 0) << header;

    // The tabs follow the chosen view without notification: the parameters keep their values.
    EXPECT_EQ (normalised (*processor, "lissajousButton"), c.lissajous);
    EXPECT_EQ (normalised (*processor, "spectrumButton"), c.spectrum);
}

INSTANTIATE_TEST_SUITE_P (Views,
                          EditorInitialView,
                          ::testing::Values (InitialViewCase { "AllOff", 0.0f, 0.0f, 0.0f, 0.0f, -1 },
                                             InitialViewCase { "PolarLevelBeforeSpectrum", 0.0f, 0.0f, 1.0f, 1.0f, 2 },
                                             InitialViewCase { "ExactlyHalfCountsAsOff", 0.5f, 0.0f, 0.0f, 1.0f, 3 },
                                             InitialViewCase { "ExactlyHalfAlone", 0.0f, 0.5f, 0.0f, 0.0f, -1 },
                                             InitialViewCase { "Lissajous", 1.0f, 0.0f, 0.0f, 0.0f, 0 }),
                          case_names::ByName());

//==================================================================================================
TEST (EditorConstruction, CreateEditorReturnsTheEditor)
{
    auto processor = makeProcessor();
    EXPECT_TRUE (processor->hasEditor());

    // createEditor hands ownership to the caller. The unique_ptr, declared after the processor,
    // deletes the editor first.
    const std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
    EXPECT_NE (dynamic_cast<SorvanePluginAudioProcessorEditor*> (editor.get()), nullptr);
}

TEST (EditorConstruction, RegistersTheDisplaysSoThatBlocksReachThem)
{
    auto processor = makeProcessor();
    // Lissajous on, so the vectorscope is the shown and active display that the processor feeds.
    setViews (*processor, 1.0f, 0.0f, 0.0f, 0.0f);
    // The rate is set before the editor is made, because the analyser takes the processor's rate
    // when it is registered, as checked below.
    processor->setRateAndBufferSizeDetails (48000.0, 512);
    processor->prepareToPlay (48000.0, 512);
    auto editor = makeEditor (*processor);

    // A double buffer, so the block goes through the processor's double-precision processBlock.
    juce::AudioBuffer<double> block (2, 512);
    juce::MidiBuffer midi;

    // Different levels (0.5 and 0.25 peak) and frequencies on the two channels give the
    // vectorscope a figure rather than a line.
    for (int i = 0; i < block.getNumSamples(); ++i)
    {
        block.setSample (0, i, 0.5 * std::sin (0.05 * i));
        block.setSample (1, i, 0.25 * std::sin (0.07 * i));
    }

    // Only a change of the write index is checked, not its value, so the test does not depend on
    // how many points the scope takes from a block.
    const auto before = editor->vectorscopeFrame.getScope().getWriteIndex();
    processor->processBlock (block, midi);
    EXPECT_NE (editor->vectorscopeFrame.getScope().getWriteIndex(), before);

    // The analyser got the processor's sample rate when it was registered.
    EXPECT_EQ (editor->spectrumDisplay.getSampleRate(), 48000.0);

    // After the editor has gone, blocks still run (nothing is pushed into freed displays; the
    // sanitizer builds check that).
    editor.reset();
    processor->processBlock (block, midi);
}

TEST (EditorConstruction, SettingsAndInfoPanelsStartHiddenWithPeakOn)
{
    auto processor = makeProcessor();
    const auto editor = makeEditor (*processor);

    // The child's name and index in the message show which component of the panel was left
    // visible.
    for (auto* component : editor->settingsPanelComponents())
        EXPECT_FALSE (component->isVisible()) << component->getName() << " " << editor->getIndexOfChildComponent (component);

    for (auto* component : editor->infoPanelComponents())
        EXPECT_FALSE (component->isVisible()) << editor->getIndexOfChildComponent (component);

    // The settings components are direct children of the editor, so the editor alone shows or
    // hides them.
    for (auto* component : editor->settingsPanelComponents())
        EXPECT_EQ (component->getParentComponent(), editor.get());

    EXPECT_TRUE (editor->peakButton.getToggleState());
    EXPECT_FALSE (editor->rmsButton.getToggleState());
    // The window can be dragged up to 1400x900, beyond the 1100x800 that the window parameters
    // give at 1.
    EXPECT_EQ (editor->getConstrainer()->getMinimumWidth(), 760);
    EXPECT_EQ (editor->getConstrainer()->getMinimumHeight(), 650);
    EXPECT_EQ (editor->getConstrainer()->getMaximumWidth(), 1400);
    EXPECT_EQ (editor->getConstrainer()->getMaximumHeight(), 900);
    EXPECT_EQ (editor->titleLabel.getText(), "SORVANE");
}

//==================================================================================================
// Brightening multiplies the HSB brightness and leaves hue, saturation and alpha alone.
TEST (EditorImages, BrightenedCopyRaisesBrightnessUpToFull)
{
    // The image is created cleared, so the third pixel, never set, stays fully transparent.
    juce::Image source (juce::Image::ARGB, 3, 1, true);
    const auto dim = juce::Colour::fromHSV (0.6f, 0.5f, 0.4f, 1.0f);
    const auto bright = juce::Colour::fromHSV (0.1f, 0.8f, 0.8f, 1.0f);
    source.setPixelAt (0, 0, dim);
    source.setPixelAt (1, 0, bright);

    const auto copy = SorvanePluginAudioProcessorEditor::brightenedCopy (source, 1.51f);

    ASSERT_TRUE (copy.isValid());
    // 0.4 × 1.51 = 0.604, still under 1, so it is scaled as is.
    EXPECT_NEAR (copy.getPixelAt (0, 0).getBrightness(), 0.4f * 1.51f, 0.01f);
    EXPECT_NEAR (copy.getPixelAt (0, 0).getHue(), 0.6f, 0.01f);
    EXPECT_NEAR (copy.getPixelAt (0, 0).getSaturation(), 0.5f, 0.02f);
    // 0.8 × 1.51 = 1.208 is clipped to full brightness.
    EXPECT_NEAR (copy.getPixelAt (1, 0).getBrightness(), 1.0f, 0.005f);
    // Brightening leaves alpha 0 at 0.
    EXPECT_EQ (copy.getPixelAt (2, 0).getAlpha(), 0);

    // The source is untouched.
    EXPECT_NEAR (source.getPixelAt (0, 0).getBrightness(), 0.4f, 0.01f);
    // An invalid source gives back an invalid image, not a blank one.
    EXPECT_FALSE (SorvanePluginAudioProcessorEditor::brightenedCopy ({}, 1.5f).isValid());
}

TEST (EditorImages, EditorHoldsBrightenedBackgroundAndWordmark)
{
    auto processor = makeProcessor();
    const auto editor = makeEditor (*processor);

    ASSERT_TRUE (editor->brightBackground.isValid());
    ASSERT_TRUE (editor->brightWordmark.isValid());
    // The copies keep the full sizes of the decoded images, not the window's size.
    EXPECT_EQ (editor->brightBackground.getBounds(), juce::Rectangle<int> (0, 0, 1520, 1301));
    EXPECT_EQ (editor->brightWordmark.getBounds(), juce::Rectangle<int> (0, 0, 1920, 389));

    // A pixel of the background, brightened; the wordmark keeps its transparent ground.
    const auto original = juce::ImageFileFormat::loadFrom (BinaryData::background_png, BinaryData::background_pngSize);
    // Decoded again from the embedded data to get the unbrightened pixel to compare with.
    const auto pixel = original.getPixelAt (760, 650);
    // jmin clips the expected value at full brightness, as the brightened copy does.
    EXPECT_NEAR (editor->brightBackground.getPixelAt (760, 650).getBrightness(), juce::jmin (1.0f, pixel.getBrightness() * 1.51f), 0.01f);
    EXPECT_EQ (editor->brightWordmark.getPixelAt (0, 0).getAlpha(), 0);
}

/** The key under which juce::ImageCache::getFromMemory keeps an image: the data's address. */
juce::int64 imageCacheKey (const void* data)
{
    // The address goes through pointer_sized_int before it is widened to int64, so the key matches
    // one built from the same pointer.
    return static_cast<juce::int64> (reinterpret_cast<juce::pointer_sized_int> (data));
}

TEST (EditorImages, AreDecodedWithoutTheImageCache)
{
    // The cache runs a purge timer for seconds after its last image was used: an editor that
    // put its images there would leave that timer running when it closes.
    juce::ImageCache::releaseUnusedImages();
    // Releasing unused images first drops any that earlier tests left, so nothing is held under
    // the background's address to begin with.
    ASSERT_FALSE (juce::ImageCache::getFromHashCode (imageCacheKey (BinaryData::background_png)).isValid());

    auto processor = makeProcessor();
    auto editor = makeEditor (*processor);
    ASSERT_TRUE (editor->brightBackground.isValid());
    // The editor is gone before the checks, and the cache is not purged again, so an image the
    // editor had put there would still be found.
    editor.reset();

    EXPECT_FALSE (juce::ImageCache::getFromHashCode (imageCacheKey (BinaryData::background_png)).isValid());
    EXPECT_FALSE (juce::ImageCache::getFromHashCode (imageCacheKey (BinaryData::wordmark_png)).isValid());
}

//==================================================================================================
// What the spectrum boxes show is what the analyser runs, also when the editor opens with saved
// choices that the attachments select before the boxes' handlers exist.
struct SavedSpectrumCase
{
    const char* name;
    int sizeItemId; // "1024" is item 1
    int windowItemId; // "Rectangular" is item 1
    // log2 of the FFT size: item 1 gives 10, so item n gives 9 + n.
    int expectedOrder;
    // In these cases window item n gives window type n - 1.
    int expectedWindow;
};

class EditorReopening : public ::testing::TestWithParam<SavedSpectrumCase>
{
};

// The analyser is checked in a second editor on the same processor and in one on a processor
// restored from saved state, as both open with the boxes already selected.
TEST_P (EditorReopening, RunsTheAnalyserAtTheSavedSizeAndWindow)
{
    const auto& c = GetParam();
    auto processor = makeProcessor();

    {
        // The user picks the size and window in one editor and closes it.
        const auto editor = makeEditor (*processor);
        // sendNotificationSync runs the boxes' handlers at once, so the analyser has changed
        // before the checks below.
        editor->windowBox.setSelectedId (c.windowItemId, juce::sendNotificationSync);
        editor->fftSizeBox.setSelectedId (c.sizeItemId, juce::sendNotificationSync);
        EXPECT_EQ (editor->spectrumDisplay.getFftOrder(), c.expectedOrder);
        EXPECT_EQ (editor->spectrumDisplay.getWindowType(), c.expectedWindow);
    }

    // The state survives a save and restore into a fresh processor, as in a new session.
    juce::MemoryBlock state;
    // The state is taken after the first editor has gone, so only what the processor itself keeps
    // can carry the choices.
    processor->getStateInformation (state);
    auto restored = makeProcessor();
    restored->setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    for (auto* owner : { processor.get(), restored.get() })
    {
        const auto editor = makeEditor (*owner);
        EXPECT_EQ (editor->fftSizeBox.getSelectedId(), c.sizeItemId);
        EXPECT_EQ (editor->windowBox.getSelectedId(), c.windowItemId);
        EXPECT_EQ (editor->spectrumDisplay.getFftOrder(), c.expectedOrder);
        // 1 << order: order 12 gives 4096, the size that item 3 shows.
        EXPECT_EQ (editor->spectrumDisplay.getFftSize(), 1 << c.expectedOrder);
        EXPECT_EQ (editor->spectrumDisplay.getWindowType(), c.expectedWindow);
    }
}

// Size items 1 to 5 are each used once, with window items 1, 3, 4, 5 and 8.
INSTANTIATE_TEST_SUITE_P (Choices,
                          EditorReopening,
                          ::testing::Values (SavedSpectrumCase { "Size4096Blackman", 3, 5, 12, 4 },
                                             SavedSpectrumCase { "Size16384Hamming", 5, 4, 14, 3 },
                                             SavedSpectrumCase { "Size2048Kaiser", 2, 8, 11, 7 },
                                             SavedSpectrumCase { "Size8192Hann", 4, 3, 13, 2 },
                                             SavedSpectrumCase { "FirstItems", 1, 1, 10, 0 }),
                          case_names::ByName());
} // namespace
