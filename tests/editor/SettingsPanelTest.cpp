// The settings and info panels: the spectrum boxes' handlers, the boxes' items and attachments,
// the compact bounds of the settings panel, the version line and the links.

#include "displays/DisplayTestHelpers.h"
#include "editor/EditorTestHelpers.h"
#include "editor/LayoutTestHelpers.h"
#include "juce/RecordingRenderer.h"

#include "CaseNames.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace
{
using case_names::PrintTo; // a case prints as its name

using namespace EditorTestHelpers;

// Tests the editor's settings and info panels against one processor and one editor built by the
// helpers. Handler tests select combo-box items without notification, call the editor's apply
// methods directly, then read the spectrum display's order, window and smoothing coefficients. Box
// tests move parameters with setNormalised and read the selection of the attached box. Layout
// tests check fixed bounds at 760 by 650, the texts, the link URLs and colours. The painting test
// draws each label alone through a recording renderer to check that every letter is drawn and that
// nothing lands outside the label's box.
class SettingsPanel : public ::testing::Test
{
protected:
    // Members initialise in declaration order and are destroyed in reverse, so the processor
    // exists before the editor that references it and outlives it.
    std::unique_ptr<SorvanePluginAudioProcessor> processor = makeProcessor();
    std::unique_ptr<SorvanePluginAudioProcessorEditor> editor = makeEditor (*processor);
};

//==================================================================================================
// FFT size and window handlers, with the boxes set as a user leaves them.
struct FftHandlerCase
{
    const char* name;
    // Combo item ID in fftSizeBox. In the cases the FFT order is this ID plus 9: item 3 gives
    // order 12, which is 4096 points.
    int sizeItemId;
    // Set before the size box, so the size handler reads whatever window selection is present.
    int windowItemId; // 0: nothing selected
    // Base-2 logarithm of the FFT length. For example, 8192 is 2^13, so the expected order is 13.
    int expectedOrder;
    // Compared with getWindowType. Item n maps to value n - 1, following the item order
    // Rectangular, Triangular, Hann and so on. An empty box expects 2.
    int expectedWindow;
};

class SettingsFftHandlers : public SettingsPanel, public ::testing::WithParamInterface<FftHandlerCase>
{
};

// Both boxes are set with dontSendNotification, so no listener or attachment fires and only the
// explicit handler calls change the display.
TEST_P (SettingsFftHandlers, SetTheAnalysersOrderAndWindow)
{
    const auto& c = GetParam();
    editor->windowBox.setSelectedId (c.windowItemId, juce::dontSendNotification);
    editor->fftSizeBox.setSelectedId (c.sizeItemId, juce::dontSendNotification);

    // The size handler alone is expected to apply the window box's selection as well, since the
    // window is checked right after it.
    editor->applyFftSizeBox();
    EXPECT_EQ (editor->spectrumDisplay.getFftOrder(), c.expectedOrder);
    EXPECT_EQ (editor->spectrumDisplay.getWindowType(), c.expectedWindow);

    // The window handler alone gives the same window.
    editor->spectrumDisplay.setWindowType (juce::dsp::WindowingFunction<float>::rectangular);
    // The window was reset to rectangular just above, so this check shows that applyWindowBox
    // itself wrote the window and did not just inherit it from applyFftSizeBox.
    editor->applyWindowBox();
    EXPECT_EQ (editor->spectrumDisplay.getWindowType(), c.expectedWindow);
}

// The third case selects no window item (ID 0) and still expects window value 2, the Hann
// fallback. Its size item 4 gives order 13.
INSTANTIATE_TEST_SUITE_P (Boxes,
                          SettingsFftHandlers,
                          ::testing::Values (FftHandlerCase { "Size4096Blackman", 3, 5, 12, 4 },
                                             FftHandlerCase { "Size16384Hann", 5, 3, 14, 2 },
                                             FftHandlerCase { "Size8192NoWindowGivesHann", 4, 0, 13, 2 },
                                             FftHandlerCase { "Size2048FlatTop", 2, 7, 11, 6 }),
                          case_names::ByName());

// Opening the window changes no parameter: neither the first items the boxes start with nor
// the attachments' own selections may be written back once the message loop runs.
struct OpeningCase
{
    const char* name;
    // Parameter IDs with normalised values in 0..1, written to the processor before any editor
    // exists.
    std::vector<std::pair<const char*, float>> savedNormalised;
};

// Kept apart from SettingsPanel because the parameters must be changed before the editor is
// created.
class SettingsOpening : public ::testing::TestWithParam<OpeningCase>
{
};

TEST_P (SettingsOpening, LeavesEveryParameterAsItWas)
{
    // A fresh processor per case, so the fixture's eager editor cannot touch it.
    auto processor = makeProcessor();
    for (const auto& [id, value] : GetParam().savedNormalised)
        setNormalised (*processor, id, value);

    // Snapshot of each parameter's normalised value, in getParameters order, taken before the
    // editor opens.
    std::vector<float> before;
    for (auto* parameter : processor->getParameters())
        before.push_back (parameter->getValue());

    {
        // The editor lives only inside this block, so its destruction happens before the final
        // comparison.
        auto editor = makeEditor (*processor);
        // Runs the message loop for up to 100 ms so that asynchronous updates queued by the boxes'
        // attachments get delivered while the editor is alive.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        ASSERT_TRUE (deliverPostedMessages());
    }
    // Runs the loop again after the editor is gone, so messages posted during teardown are also
    // delivered before the comparison.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    ASSERT_TRUE (deliverPostedMessages());

    const auto& parameters = processor->getParameters();
    // Equal counts are needed so that index i names the same parameter in both snapshots.
    ASSERT_EQ (parameters.size(), static_cast<int> (before.size()));
    for (int i = 0; i < parameters.size(); ++i)
    {
        // Only used to label a failure. A parameter without an ID is reported by its index.
        const auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[i]);
        // Exact float equality, so even a write-back that rounds the value slightly fails.
        EXPECT_EQ (parameters[i]->getValue(), before[static_cast<size_t> (i)]) << (withId != nullptr ? withId->paramID : juce::String (i));
    }
}

// The second case moves six parameters to an end of their range, so the boxes open on items other
// than those they are created with. A stray write-back would then be visible.
INSTANTIATE_TEST_SUITE_P (States,
                          SettingsOpening,
                          ::testing::Values (OpeningCase { "Defaults", {} },
                                             OpeningCase { "ItemsAwayFromTheFirst",
                                                           { { "block_size", 1.0f },
                                                             { "overlap", 0.0f },
                                                             { "peak_smoother", 0.0f },
                                                             { "fft_size", 1.0f },
                                                             { "window_type", 1.0f },
                                                             { "fft_averaging", 1.0f } } }),
                          case_names::ByName());

TEST_F (SettingsPanel, FftSizeBoxWithoutItemChangesNothing)
{
    // The order before the call, kept so it can be compared after a call made with no item
    // selected.
    const auto order = editor->spectrumDisplay.getFftOrder();
    editor->fftSizeBox.setSelectedId (0, juce::dontSendNotification);
    editor->applyFftSizeBox();
    EXPECT_EQ (editor->spectrumDisplay.getFftOrder(), order);
    // Empty item text maps to no order, which is why the handler leaves the analyser unchanged
    // when ID 0 is selected.
    EXPECT_FALSE (SorvanePluginAudioProcessorEditor::fftOrderForText ({}).has_value());
}

TEST_F (SettingsPanel, AChoiceInTheBoxesReachesTheAnalyserAndTheParameter)
{
    // sendNotificationSync runs the box listeners before the call returns, so the display and the
    // parameters are updated before the checks below.
    editor->windowBox.setSelectedId (5, juce::sendNotificationSync); // Blackman
    editor->fftSizeBox.setSelectedId (3, juce::sendNotificationSync); // 4096

    EXPECT_EQ (editor->spectrumDisplay.getFftOrder(), 12);
    EXPECT_EQ (editor->spectrumDisplay.getWindowType(), 4);
    // The raw value equals the selected item ID (3), not the zero-based index of the item.
    EXPECT_EQ (processor->parameterTree.getRawParameterValue ("fft_size")->load(), 3.0f);
    EXPECT_EQ (processor->parameterTree.getRawParameterValue ("window_type")->load(), 5.0f);
}

//==================================================================================================
// Averaging, attack and release: item ID to time t, coefficient 1 - exp(-1 / (60 t)).
enum class SmoothingBox
{
    // Selects which of the three boxes and handlers a SmoothingCase drives.
    average,
    attack,
    release
};

struct SmoothingCase
{
    const char* name;
    SmoothingBox box;
    // ID 0 leaves the box empty. Each handler then falls back to a fixed time: 0.1 s for average,
    // 0.01 s for attack and 0.05 s for release.
    int itemId; // 0: nothing selected
    // The time the item stands for, taken from its text. For example, average item 5 is "0.5", so
    // 0.5 s.
    float expectedSeconds;
};

class SettingsSmoothingHandlers : public SettingsPanel, public ::testing::WithParamInterface<SmoothingCase>
{
};

TEST_P (SettingsSmoothingHandlers, SetTheAnalysersCoefficient)
{
    const auto& c = GetParam();
    // Worked example for t = 0.5: 1 - exp(-1 / 30) = 1 - 0.96722, which is about 0.0328.
    const auto expectedCoefficient = 1.0f - std::exp (-1.0f / (c.expectedSeconds * 60.0f));
    auto& analyser = editor->spectrumDisplay;

    // Each branch sets only its own box and calls only its own handler. Only averaging exposes its
    // time, so only that branch also checks getAveragingTime.
    switch (c.box)
    {
        case SmoothingBox::average:
            editor->averageBox.setSelectedId (c.itemId, juce::dontSendNotification);
            editor->applyAverageBox();
            EXPECT_FLOAT_EQ (analyser.getAveragingTime(), c.expectedSeconds);
            EXPECT_NEAR (analyser.getAveragingCoefficient(), expectedCoefficient, 1e-6f);
            break;
        case SmoothingBox::attack:
            editor->attackBox.setSelectedId (c.itemId, juce::dontSendNotification);
            editor->applyAttackBox();
            EXPECT_NEAR (analyser.getAttackCoefficient(), expectedCoefficient, 1e-6f);
            break;
        case SmoothingBox::release:
            editor->releaseBox.setSelectedId (c.itemId, juce::dontSendNotification);
            editor->applyReleaseBox();
            EXPECT_NEAR (analyser.getReleaseCoefficient(), expectedCoefficient, 1e-6f);
            break;
    }
}

// Item n stands for the nth text of the box. Release item 11 is "500ms", which gives 0.5 s. Each
// "None" case uses ID 0 to exercise that box's fallback time.
INSTANTIATE_TEST_SUITE_P (Boxes,
                          SettingsSmoothingHandlers,
                          ::testing::Values (SmoothingCase { "Average002", SmoothingBox::average, 1, 0.02f },
                                             SmoothingCase { "Average05", SmoothingBox::average, 5, 0.5f },
                                             SmoothingCase { "Average10", SmoothingBox::average, 8, 1.0f },
                                             SmoothingCase { "AverageNone", SmoothingBox::average, 0, 0.1f },
                                             SmoothingCase { "Attack1ms", SmoothingBox::attack, 1, 0.001f },
                                             SmoothingCase { "Attack75ms", SmoothingBox::attack, 7, 0.075f },
                                             SmoothingCase { "Attack100ms", SmoothingBox::attack, 8, 0.1f },
                                             SmoothingCase { "AttackNone", SmoothingBox::attack, 0, 0.01f },
                                             SmoothingCase { "Release10ms", SmoothingBox::release, 1, 0.01f },
                                             SmoothingCase { "Release50ms", SmoothingBox::release, 2, 0.05f },
                                             SmoothingCase { "Release250ms", SmoothingBox::release, 6, 0.25f },
                                             SmoothingCase { "Release500ms", SmoothingBox::release, 11, 0.5f },
                                             SmoothingCase { "ReleaseNone", SmoothingBox::release, 0, 0.05f }),
                          case_names::ByName());

// Average item 1 is 0.02 s: 1 / (60 × 0.02) = 0.8333, and exp(-0.8333) = 0.4346, which gives
// 0.5654.
TEST (SettingsCoefficients, EdgeValues)
{
    // "0.02" gives about 0.565, "1.0" about 0.0165, "1ms" follows rises at once.
    EXPECT_NEAR (FFTComponent::coefficientForTime (SorvanePluginAudioProcessorEditor::averagingSecondsForItemId (1)), 0.565f, 0.001f);
    // Item 8 is 1.0 s: 1 / 60 = 0.01667, and exp(-0.01667) = 0.98347, which gives 0.01653.
    EXPECT_NEAR (FFTComponent::coefficientForTime (SorvanePluginAudioProcessorEditor::averagingSecondsForItemId (8)), 0.0165f, 0.0001f);
    // 1 ms gives 1 / 0.06 ≈ 16.67, and exp(-16.67) is about 6e-8, so the coefficient lies within
    // 1e-7 of 1.
    EXPECT_NEAR (FFTComponent::coefficientForTime (SorvanePluginAudioProcessorEditor::attackSecondsForItemId (1)), 1.0f, 1e-7f);
}

//==================================================================================================
// Each box lists its items and follows its parameter.
struct BoxCase
{
    const char* name;
    // Pointer to member, so one case can name which ComboBox of the editor it checks.
    juce::ComboBox SorvanePluginAudioProcessorEditor::*box;
    const char* parameterId;
    // Expected item texts in order. Their IDs are expected to run from 1 to n.
    std::vector<const char*> items;
};

// Shared by the peak and RMS smoothing boxes, which must list the same twelve items.
const std::vector<const char*> smoothingItems { "0.20", "0.30", "0.40", "0.50", "0.60", "0.65", "0.70", "0.75", "0.80", "0.85", "0.90", "1.00" };

class SettingsBoxes : public SettingsPanel, public ::testing::WithParamInterface<BoxCase>
{
};

TEST_P (SettingsBoxes, ListTheirItemsAndFollowTheirParameter)
{
    const auto& c = GetParam();
    // Applies the case's member pointer to the fixture's editor.
    auto& box = (*editor).*(c.box);

    // This is an ASSERT rather than an EXPECT so the loop below never indexes past the end of
    // c.items.
    ASSERT_EQ (box.getNumItems(), static_cast<int> (c.items.size()));

    for (int i = 0; i < box.getNumItems(); ++i)
    {
        EXPECT_EQ (box.getItemText (i), juce::String (c.items[(size_t) i])) << i;
        // JUCE reserves ID 0 for "nothing selected", so IDs start at 1 and item i has ID i + 1.
        EXPECT_EQ (box.getItemId (i), i + 1);
    }

    // The attachment selects item round (v (n - 1)) for the normalised value v.
    const auto last = box.getNumItems() - 1;
    // The selection is read right after each write, so the attachment must update the box
    // synchronously on the calling thread.
    setNormalised (*processor, c.parameterId, 1.0f);
    EXPECT_EQ (box.getSelectedItemIndex(), last);
    setNormalised (*processor, c.parameterId, 0.0f);
    EXPECT_EQ (box.getSelectedItemIndex(), 0);
    // For the five-item FFT size box, last is 4 and v is 0.25, so round(0.25 × 4) = 1 selects
    // index 1.
    setNormalised (*processor, c.parameterId, 1.0f / static_cast<float> (last));
    EXPECT_EQ (box.getSelectedItemIndex(), 1);

    // Every box must use the editor's own look-and-feel instance, not merely an equal one.
    EXPECT_EQ (&box.getLookAndFeel(), &editor->appLookAndFeel);
    EXPECT_EQ (box.findColour (juce::ComboBox::textColourId), juce::Colours::white);
}

using Editor = SorvanePluginAudioProcessorEditor;

// Ten boxes. The Window texts follow the order of the window enumeration, and the Average texts
// are the times used in the smoothing cases.
INSTANTIATE_TEST_SUITE_P (
    Boxes,
    SettingsBoxes,
    ::testing::Values (BoxCase { "FftSize", &Editor::fftSizeBox, "fft_size", { "1024", "2048", "4096", "8192", "16384" } },
                       BoxCase { "Window",
                                 &Editor::windowBox,
                                 "window_type",
                                 { "Rectangular", "Triangular", "Hann", "Hamming", "Blackman", "Blackman-Harris", "Flat Top", "Kaiser" } },
                       BoxCase { "Average", &Editor::averageBox, "fft_averaging", { "0.02", "0.1", "0.2", "0.3", "0.5", "0.7", "0.9", "1.0" } },
                       BoxCase { "Attack", &Editor::attackBox, "fft_attack", { "1ms", "10ms", "20ms", "30ms", "40ms", "50ms", "75ms", "100ms" } },
                       BoxCase { "Release",
                                 &Editor::releaseBox,
                                 "fft_release",
                                 { "10ms", "50ms", "100ms", "150ms", "200ms", "250ms", "300ms", "350ms", "400ms", "450ms", "500ms" } },
                       BoxCase { "BlockSize", &Editor::blockSizeBox, "block_size", { "64", "128", "256", "512", "1024", "2048", "4096" } },
                       BoxCase { "Overlap", &Editor::overlapBox, "overlap", { "16", "32", "64", "128", "256", "512", "1024", "2048" } },
                       BoxCase { "PeakSmooth", &Editor::peakSmoothBox, "peak_smoother", smoothingItems },
                       BoxCase { "RmsSmooth", &Editor::rmsSmoothBox, "rms_smoother", smoothingItems },
                       BoxCase { "GainRelease",
                                 &Editor::gainReleaseBox,
                                 "limiter_release",
                                 { "50 ms", "65 ms", "100 ms", "125 ms", "150 ms", "175 ms", "225 ms", "280 ms", "335 ms", "390 ms", "450 ms", "500 ms" } }),
    case_names::ByName());

//==================================================================================================
TEST_F (SettingsPanel, CompactBoundsAt760By650)
{
    // The expected rectangles hold only at the default 760 by 650 size, so a different starting
    // size stops the test here.
    ASSERT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 760, 650));
    // Called explicitly so the check does not depend on when the editor last ran its layout.
    editor->applySettingsPanelCompactBounds();

    using R = juce::Rectangle<int>;
    // Each label sits 20 px above its control; for example, the FFT size label is at y 170 and its
    // box at y 190. Controls are 28 px high and their rows are 50 px apart.
    const std::vector<std::pair<juce::Component*, R>> expected {
        { &editor->presetsLabel, R (160, 153, 100, 20) },
        { &editor->velishButton, R (139, 190, 100, 28) },
        { &editor->naturalButton, R (139, 240, 100, 28) },
        { &editor->tbdAButton, R (139, 290, 100, 28) },
        { &editor->tbdBButton, R (139, 340, 100, 28) },
        { &editor->vectorscopesLabel, R (277, 153, 100, 20) },
        { &editor->peakDetectionLabel, R (272, 170, 100, 20) },
        { &editor->peakButton, R (272, 190, 100, 28) },
        { &editor->rmsDetectionLabel, R (272, 220, 100, 20) },
        { &editor->rmsButton, R (272, 240, 100, 28) },
        { &editor->fftLabel, R (430, 153, 100, 20) },
        { &editor->fftSizeLabel, R (398, 170, 100, 20) },
        { &editor->windowLabel, R (398, 220, 100, 20) },
        { &editor->averageLabel, R (398, 270, 100, 20) },
        { &editor->attackLabel, R (398, 320, 100, 20) },
        { &editor->releaseLabel, R (398, 370, 100, 20) },
        { &editor->fftSizeBox, R (400, 190, 100, 28) },
        { &editor->windowBox, R (400, 240, 100, 28) },
        { &editor->averageBox, R (400, 290, 100, 28) },
        { &editor->attackBox, R (398, 340, 100, 28) },
        { &editor->releaseBox, R (398, 390, 100, 28) },
        { &editor->autoGainLabel, R (540, 153, 100, 20) },
        { &editor->blockSizeLabel, R (525, 170, 100, 20) },
        { &editor->overlapLabel, R (525, 220, 100, 20) },
        { &editor->peakSmoothLabel, R (525, 270, 100, 20) },
        { &editor->rmsSmoothLabel, R (525, 320, 100, 20) },
        { &editor->gainReleaseLabel, R (525, 370, 100, 20) },
        { &editor->blockSizeBox, R (525, 190, 100, 28) },
        { &editor->overlapBox, R (525, 240, 100, 28) },
        { &editor->peakSmoothBox, R (525, 290, 100, 28) },
        { &editor->rmsSmoothBox, R (525, 340, 100, 28) },
        { &editor->gainReleaseBox, R (525, 390, 100, 28) }
    };

    // The child index in the failure message identifies which component is misplaced, since the
    // rectangle alone does not.
    for (const auto& [component, bounds] : expected)
        EXPECT_EQ (component->getBounds(), bounds) << editor->getIndexOfChildComponent (component);
}

TEST_F (SettingsPanel, VersionAndNoticeLines)
{
    // Compared character for character, so any change to the version text must be made here too.
    EXPECT_EQ (editor->versionLabel.getText(), "Version 0.9.0 (b)900 15APR25.");
    EXPECT_EQ (editor->vstNoticeLabel.getText(), "VST is a trademark of Steinberg Media Technologies GmbH, Registered in Europe and other countries.");
    EXPECT_EQ (editor->asioNoticeLabel.getText(), "ASIO is a trademark of Steinberg Media Technologies GmbH, Registered in Europe and other countries.");
    // Only presence is checked; the notice's wording is not fixed by the test.
    EXPECT_FALSE (editor->noticeLabel.getText().isEmpty());
}

TEST_F (SettingsPanel, ColumnLabelsAndHeadings)
{
    const std::vector<std::pair<juce::Label*, const char*>> labels {
        { &editor->presetsLabel, "Presets" },
        { &editor->vectorscopesLabel, "Vectorscopes" },
        { &editor->fftLabel, "FFT" },
        { &editor->autoGainLabel, "Auto Gain" },
        { &editor->peakDetectionLabel, "Peak Detection" },
        { &editor->rmsDetectionLabel, "RMS Detection" },
        { &editor->fftSizeLabel, "FFT Size" },
        { &editor->windowLabel, "Window" },
        { &editor->averageLabel, "Average" },
        { &editor->attackLabel, "Attack-FFT" },
        { &editor->releaseLabel, "Release-FFT" },
        { &editor->blockSizeLabel, "Block Size" },
        { &editor->overlapLabel, "Overlap" },
        { &editor->peakSmoothLabel, "Peak Smooth" },
        { &editor->rmsSmoothLabel, "RMS Smooth" },
        { &editor->gainReleaseLabel, "Release-Gain" }
    };

    for (const auto& [label, text] : labels)
        EXPECT_EQ (label->getText(), text);

    // The presets label's component name is checked as well as its displayed text.
    EXPECT_EQ (editor->presetsLabel.getName(), "Presets");
    EXPECT_EQ (editor->velishButton.getButtonText(), "Velish");
    EXPECT_EQ (editor->tbdBButton.getButtonText(), "TBD-B");
    EXPECT_EQ (editor->peakButton.getButtonText(), "PEAK");
    EXPECT_EQ (editor->rmsButton.getButtonText(), "RMS");
}

//==================================================================================================
TEST_F (SettingsPanel, InfoLinksOpenHttpsPagesOfOneDomain)
{
    // The loop below applies the same scheme, domain, colour and width rules to all four links.
    const std::array<juce::HyperlinkButton*, 4> links { &editor->iosLink, &editor->androidLink, &editor->productLink, &editor->homeLink };

    // Only the two store links have their texts fixed; the other two only need non-empty text.
    EXPECT_EQ (editor->iosLink.getButtonText(), "iOS");
    EXPECT_EQ (editor->androidLink.getButtonText(), "Android");

    for (auto* link : links)
    {
        const auto url = link->getURL();
        EXPECT_EQ (url.getScheme(), "https");
        EXPECT_EQ (url.getDomain(), "example.com");
        EXPECT_FALSE (link->getButtonText().isEmpty());
        // All four links share one text colour.
        EXPECT_EQ (link->findColour (juce::HyperlinkButton::textColourId), juce::Colour (0xFFADD8E6));

        // The links' font is not shrunk to fit, so each text must fit its button at 760 by 650.
        EXPECT_LE (juce::Font (18.0f).getStringWidthFloat (link->getButtonText()), static_cast<float> (link->getWidth())) << link->getButtonText();
    }

    // The product lines' first lines fit their label without wrapping.
    for (auto* label : { &editor->productLine1Label, &editor->productsIntroLabel })
    {
        // Takes the text before the first line break, or the whole text if there is none.
        const auto firstLine = label->getText().upToFirstOccurrenceOf ("\n", false, false);
        EXPECT_LE (juce::Font (18.0f).getStringWidthFloat (firstLine), static_cast<float> (label->getWidth())) << firstLine;
    }

    // Each bullet must start with two spaces and a dash, which gives its indent.
    for (auto* bullet : { &editor->aboutBullet1Label, &editor->aboutBullet2Label, &editor->aboutBullet3Label })
        EXPECT_TRUE (bullet->getText().startsWith ("  -"));

    // The two spare labels must stay empty.
    EXPECT_TRUE (editor->aboutSpare1Label.getText().isEmpty());
    EXPECT_TRUE (editor->aboutSpare2Label.getText().isEmpty());
    // The about text is white at 65% opacity.
    EXPECT_EQ (editor->aboutLabel.findColour (juce::Label::textColourId), juce::Colours::white.withAlpha (0.65f));
    EXPECT_EQ (editor->productsIntroLabel.getFont().getHeight(), 18.0f);
}
//==================================================================================================
// Every text of the two panels is drawn whole (no letter cut off, no ellipsis) and inside its own
// box, at the smallest, the middle and the largest size.

struct TextFitCase
{
    const char* name;
    // The editor size the case tests. Sizes above 1100 by 800 are reached only by a setSize after
    // opening.
    int width, height;
};

// Standalone because the editor comes from LayoutTest::OpenEditor, not from SettingsPanel.
class PanelTextsFit : public ::testing::TestWithParam<TextFitCase>
{
};

/** The glyphs of a text that get drawn: those of all its characters but spaces and line breaks. */
std::vector<int> inkedGlyphsOf (const juce::Font& font, const juce::String& text)
{
    // getGlyphPositions fills the glyph numbers and their x offsets for the whole string.
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    font.getGlyphPositions (text, glyphs, offsets);
    std::vector<int> inked;

    // The text index can only be matched to the glyph index when each character yields exactly one
    // glyph. Otherwise a failure is recorded and an empty list is returned, so the caller's
    // comparison fails as well.
    if (glyphs.size() != text.length())
        ADD_FAILURE() << "one glyph per character expected for \"" << text << "\"";
    else
        for (int i = 0; i < text.length(); ++i)
            if (! juce::CharacterFunctions::isWhitespace (text[i]))
                inked.push_back (glyphs[i]);

    return inked;
}

TEST_P (PanelTextsFit, EveryTextIsDrawnWholeInsideItsBox)
{
    const auto& c = GetParam();
    // Opens at no more than 1100 by 800 and is resized below. The 1400 by 900 case, for example,
    // opens at 1100 by 800.
    LayoutTest::OpenEditor open (std::min (c.width, 1100), std::min (c.height, 800));
    auto& editor = *open.editor;
    editor.setSize (c.width, c.height);
    // Confirms that no size limit clamped the requested size.
    ASSERT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, c.width, c.height));

    std::vector<juce::Label*> texts { &editor.presetsLabel, &editor.vectorscopesLabel, &editor.fftLabel, &editor.autoGainLabel, &editor.peakDetectionLabel, &editor.rmsDetectionLabel, &editor.fftSizeLabel, &editor.windowLabel, &editor.averageLabel, &editor.attackLabel, &editor.releaseLabel, &editor.blockSizeLabel, &editor.overlapLabel, &editor.peakSmoothLabel, &editor.rmsSmoothLabel, &editor.gainReleaseLabel, &editor.versionLabel, &editor.noticeLabel, &editor.vstNoticeLabel, &editor.asioNoticeLabel, &editor.aboutLabel, &editor.aboutHeadingLabel, &editor.aboutBullet1Label, &editor.aboutBullet2Label, &editor.aboutBullet3Label, &editor.productsIntroLabel, &editor.productLine1Label, &editor.productLine2Label };

    for (auto* label : texts)
    {
        // Names the failing label by its text in every failure message from this iteration.
        SCOPED_TRACE (label->getText().toStdString());
        // An empty text would pass both checks below trivially.
        ASSERT_FALSE (label->getText().isEmpty());

        // Painted alone with room on every side, so that whatever is drawn beyond the box shows.
        const auto w = label->getWidth();
        const auto h = label->getHeight();
        // An image three times the label's size, with the origin moved so the label's box fills
        // the middle third. A 100 by 20 label gives a 300 by 60 image, with its box at (100, 20)
        // to (200, 40).
        RecordedPaint recorded (3 * w, 3 * h);
        recorded.g.setOrigin ({ w, h });
        // Calls drawLabel directly through the label's look and feel, so nothing but this label is
        // painted.
        label->getLookAndFeel().drawLabel (recorded.g, *label);

        std::vector<int> drawn;

        // Keeps the glyph numbers in drawing order; all other shape kinds are ignored.
        for (const auto& shape : recorded.renderer.shapes)
            if (shape.kind == RecordingRenderer::Kind::glyph)
                drawn.push_back (shape.glyphNumber);

        // Equality fails on a dropped letter, on an ellipsis replacing letters, on extra glyphs
        // and on a changed order.
        EXPECT_EQ (drawn, inkedGlyphsOf (label->getFont(), label->getText()));

        // Clears the middle box to transparent in a copy, so only pixels drawn beyond the label's
        // box remain. Any pixel with nonzero alpha counts as drawing outside the box.
        auto outside = recorded.image.createCopy();
        outside.clear ({ w, h, w, h });
        EXPECT_EQ (DisplayTest::countPixels (outside, [] (juce::Colour pixel)
                                             { return pixel.getAlpha() > 0; }),
                   0);
    }
}

// The smallest, a middle and the largest editor sizes are all tested.
INSTANTIATE_TEST_SUITE_P (Sizes,
                          PanelTextsFit,
                          ::testing::Values (TextFitCase { "W760H650", 760, 650 },
                                             TextFitCase { "W1100H800", 1100, 800 },
                                             TextFitCase { "W1400H900", 1400, 900 }),
                          case_names::ByName());
} // namespace
