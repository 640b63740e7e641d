// What the tabs, the presets and the PEAK and RMS buttons do.

#include "editor/LayoutTestHelpers.h"

#include "CaseNames.h"
#include <gtest/gtest.h>

#include <array>
#include <vector>

using case_names::PrintTo; // a case prints as its name
using LayoutTest::OpenEditor;
using LayoutTest::plain;
using LayoutTest::setPlain;

namespace
{
/** The view parameters of the six tabs, in tab order. */
constexpr std::array<const char*, 6> viewParameterIds {
    ParameterIds::lissajousButton,
    ParameterIds::polarSampleButton,
    ParameterIds::polarLevelButton,
    ParameterIds::spectrumButton,
    ParameterIds::settingsButton,
    ParameterIds::infoButton,
};

// none (-1) marks that no display, header or tab is expected. The view indices are positions in
// viewParameterIds and in editor.tabs(), and 0 to 3 also index the arrays built by activeDisplays,
// visibleDisplays and onlyAt.
constexpr int none = -1;
constexpr int lissajousView = 0, polarSampleView = 1, polarLevelView = 2, spectrumView = 3, settingsView = 4, infoView = 5;

/** Which of the four displays are active and visible. */
std::array<bool, 4> activeDisplays (SorvanePluginAudioProcessorEditor& editor)
{
    // The order must stay vectorscope, polar sample, polar level, spectrum, matching view indices
    // 0 to 3. Active is read from each scope's own flag, apart from visibility, because the
    // settings and info views keep a display active while it is hidden.
    return { editor.vectorscopeFrame.getScope().isActive(),
             editor.polarSampleFrame.getScope().isActive(),
             editor.polarLevelFrame.getScope().isActive(),
             editor.spectrumDisplay.isActive() };
}

// Visibility is read from the frames and the spectrum component, not from the scopes inside the
// frames, so a hidden frame counts as not visible whatever its scope reports.
std::array<bool, 4> visibleDisplays (SorvanePluginAudioProcessorEditor& editor)
{
    return { editor.vectorscopeFrame.isVisible(),
             editor.polarSampleFrame.isVisible(),
             editor.polarLevelFrame.isVisible(),
             editor.spectrumDisplay.isVisible() };
}

// Builds the expected pattern: all false, with true only at index. For example, onlyAt (2) gives
// {false, false, true, false} and onlyAt (none) gives all false. The index must be none or 0 to 3.
std::array<bool, 4> onlyAt (int index)
{
    std::array<bool, 4> flags {};

    if (index >= 0)
        flags[static_cast<size_t> (index)] = true;

    return flags;
}

/** The header shown, or -1 when not exactly one is. */
int shownHeader (SorvanePluginAudioProcessorEditor& editor)
{
    // A second visible header returns none at once, so none covers both no header and several
    // headers. For example, headers 0 and 3 both visible give -1, not 0.
    auto shown = none;

    for (size_t i = 0; i < editor.viewHeaders.size(); ++i)
    {
        if (editor.viewHeaders[i].isVisible())
        {
            if (shown != none)
                return none;

            shown = static_cast<int> (i);
        }
    }

    return shown;
}

/** Whether every widget of a set is visible (1), none is (0), or some are (-1). */
int allVisible (const std::vector<juce::Component*>& widgets)
{
    // Counts the visible widgets. With 3 of 5 visible the result is -1, which fails a check that
    // expects 0 or 1. An empty set returns 0.
    auto visible = 0;

    for (auto* widget : widgets)
        if (widget->isVisible())
            ++visible;

    return visible == 0 ? 0 : (visible == static_cast<int> (widgets.size()) ? 1 : -1);
}
} // namespace

//==================================================================================================
// Tab dispatch. The editor opens on the default view, the polar level scope. Each case clicks
// tabs or lets the host set a view parameter, then checks which display is active and visible,
// which header and which panel show, and which tab and view parameter are on.

struct ViewAction
{
    // click presses the tab as the mouse does. hostOn and hostOff set the tab's view parameter to
    // plain 1 or 0 through setPlain, as host automation would.
    enum Kind
    {
        click,
        hostOn,
        hostOff
    } kind;
    // Index into both tabs and viewParameterIds, 0 to 5.
    int tab;
};

// The expected state once all actions have run in order. The display fields and header are indices
// or none, the two flags say whether every widget of that panel is visible, and tabOn is the one
// tab and view parameter expected on, or none.
struct ViewCase
{
    const char* name;
    std::vector<ViewAction> actions;
    int activeDisplay;
    int visibleDisplay;
    int header;
    bool settingsShown;
    bool infoShown;
    int tabOn;
};

class TabDispatchTest : public ::testing::TestWithParam<ViewCase>
{
};

// Each case starts from a fresh processor and editor, so the cases do not depend on one another.
TEST_P (TabDispatchTest, ShowsTheChosenView)
{
    const auto& c = GetParam();
    OpenEditor open;
    auto& editor = *open.editor;
    const auto tabs = editor.tabs();

    // ASSERT rather than EXPECT: if the editor does not open on the polar level view, the expected
    // end states below mean nothing.
    ASSERT_EQ (activeDisplays (editor), onlyAt (polarLevelView));
    ASSERT_TRUE (tabs[polarLevelView]->getToggleState());

    // The actions run in order. LayoutTest::click pumps the message loop, so each asynchronous
    // click is handled before the next action.
    for (const auto& action : c.actions)
    {
        if (action.kind == ViewAction::click)
            LayoutTest::click (*tabs[static_cast<size_t> (action.tab)]);
        else
            setPlain (*open.processor, viewParameterIds[static_cast<size_t> (action.tab)], action.kind == ViewAction::hostOn ? 1.0f : 0.0f);
    }

    // Every case checks all five aspects, so a view that shows the right display but leaves a
    // panel or a second header up still fails.
    EXPECT_EQ (activeDisplays (editor), onlyAt (c.activeDisplay));
    EXPECT_EQ (visibleDisplays (editor), onlyAt (c.visibleDisplay));
    EXPECT_EQ (shownHeader (editor), c.header);
    EXPECT_EQ (allVisible (editor.settingsPanelComponents()), c.settingsShown ? 1 : 0);
    EXPECT_EQ (allVisible (editor.infoPanelComponents()), c.infoShown ? 1 : 0);

    // Every tab is checked, not just the chosen one: only tabOn may be toggled on, and its view
    // parameter alone may read 1. With tabOn set to none, every tab must be off and every view
    // parameter 0.
    for (size_t i = 0; i < tabs.size(); ++i)
    {
        const auto on = static_cast<int> (i) == c.tabOn;
        EXPECT_EQ (tabs[i]->getToggleState(), on) << tabs[i]->getButtonText();
        EXPECT_FLOAT_EQ (plain (*open.processor, viewParameterIds[i]), on ? 1.0f : 0.0f) << viewParameterIds[i];
    }
}

// The comment row gives the field order. ByName names each instance after its first field.
INSTANTIATE_TEST_SUITE_P (
    Tabs,
    TabDispatchTest,
    ::testing::Values (
        // name, actions, active display, visible display, header, settings, info, tab on
        ViewCase { "Lissajous", { { ViewAction::click, lissajousView } }, lissajousView, lissajousView, 0, false, false, lissajousView },
        ViewCase { "PolarSample", { { ViewAction::click, polarSampleView } }, polarSampleView, polarSampleView, 1, false, false, polarSampleView },
        ViewCase { "PolarLevelAlreadyOn", { { ViewAction::click, polarLevelView } }, polarLevelView, polarLevelView, 2, false, false, polarLevelView },
        ViewCase { "Fft", { { ViewAction::click, spectrumView } }, spectrumView, spectrumView, 3, false, false, spectrumView },
        ViewCase { "FftTwice", { { ViewAction::click, spectrumView }, { ViewAction::click, spectrumView } }, spectrumView, spectrumView, 3, false, false, spectrumView },
        ViewCase { "SettingsKeepsDisplayActive", { { ViewAction::click, settingsView } }, polarLevelView, none, 4, true, false, settingsView },
        ViewCase { "InfoKeepsDisplayActive", { { ViewAction::click, infoView } }, polarLevelView, none, 5, false, true, infoView },
        ViewCase { "SettingsThenLissajous", { { ViewAction::click, settingsView }, { ViewAction::click, lissajousView } }, lissajousView, lissajousView, 0, false, false, lissajousView },
        ViewCase { "InfoThenBackToPolarLevel", { { ViewAction::click, infoView }, { ViewAction::click, polarLevelView } }, polarLevelView, polarLevelView, 2, false, false, polarLevelView },
        ViewCase { "SettingsThenInfo", { { ViewAction::click, settingsView }, { ViewAction::click, infoView } }, polarLevelView, none, 5, false, true, infoView },
        ViewCase { "FftThenSettings", { { ViewAction::click, spectrumView }, { ViewAction::click, settingsView } }, spectrumView, none, 4, true, false, settingsView },
        ViewCase { "HostSetsSpectrum", { { ViewAction::hostOn, spectrumView } }, spectrumView, spectrumView, 3, false, false, spectrumView },
        ViewCase { "HostSetsSettings", { { ViewAction::hostOn, settingsView } }, polarLevelView, none, 4, true, false, settingsView },
        ViewCase { "HostSetsLissajousFromInfo", { { ViewAction::click, infoView }, { ViewAction::hostOn, lissajousView } }, lissajousView, lissajousView, 0, false, false, lissajousView },
        // Turning the tab that is on off runs its handling once more; no tab stays on.
        ViewCase { "HostClearsPolarLevel", { { ViewAction::hostOff, polarLevelView } }, polarLevelView, polarLevelView, 2, false, false, none }),
    case_names::ByName());

// Layout at two window sizes, seen through the bounds of two settings-panel widgets.
TEST (TabDispatch, PanelsAtLargeSizesTakeTheirProportionalPlaces)
{
    OpenEditor open;
    auto& editor = *open.editor;

    // At 760 by 650 the settings panel stands at its compact bounds.
    LayoutTest::click (editor.settingsTab);
    // Bounds at the default 760 by 650 size that OpenEditor stores.
    EXPECT_EQ (editor.tbdBButton.getBounds(), juce::Rectangle<int> (139, 340, 100, 28));

    // At 766 by 650 (cx = 3) a click lays the panel out proportionally.
    editor.setSize (766, 650);
    LayoutTest::click (editor.lissajousTab);
    LayoutTest::click (editor.settingsTab);
    EXPECT_EQ (editor.tbdBButton.getBounds(), juce::Rectangle<int> (142, 340, 100, 28));
    // A second widget, checked only at the wider size.
    EXPECT_EQ (editor.gainReleaseBox.getBounds(), juce::Rectangle<int> (528, 390, 100, 28));
}

//==================================================================================================
// Presets: each sets all 18 parameters by display name, in their own units, and leaves the
// settings panel open.

struct PresetCase
{
    // The suffix of the test's name.
    const char* name;
    // Pointer to the editor member holding this preset's button; the test reaches the button with
    // editor.*button.
    juce::TextButton SorvanePluginAudioProcessorEditor::*button;
    std::array<float, 18> values; // in the order of presetParameterIds
};

namespace
{
// The order matches the columns of the preset table below and of PresetCase::values. The engine
// checks read indices 1, 2, 6, 7 and 17 as cutoff, feedback, approach, enableFc and regulate.
constexpr std::array<const char*, 18> presetParameterIds {
    ParameterIds::input,
    ParameterIds::cutoff,
    ParameterIds::feedback,
    ParameterIds::highShelf,
    ParameterIds::boost,
    ParameterIds::bypass,
    ParameterIds::approach,
    ParameterIds::enableFc,
    ParameterIds::focus,
    ParameterIds::width,
    ParameterIds::output,
    ParameterIds::wetDry,
    ParameterIds::blockSize,
    ParameterIds::overlap,
    ParameterIds::peakSmoother,
    ParameterIds::rmsSmoother,
    ParameterIds::limiterRelease,
    ParameterIds::regulate,
};

/** Moves each of the 18 preset parameters away from the preset's value. */
void scrambleProcessorParameters (SorvanePluginAudioProcessor& processor, const std::array<float, 18>& presetValues)
{
    // Sets normalised 0.77 unless that value's plain value lies within 1e-3 of the preset's, and
    // then sets 0.23. For a linear 0 to 100 range, 0.77 maps to 77, far from a preset value of 60,
    // so 0.77 is set.
    for (size_t i = 0; i < presetParameterIds.size(); ++i)
    {
        auto* parameter = processor.parameterTree.getParameter (presetParameterIds[i]);
        const auto differs = std::abs (parameter->convertFrom0to1 (0.77f) - presetValues[i]) > 1e-3f;
        parameter->setValueNotifyingHost (differs ? 0.77f : 0.23f);
    }
}
} // namespace

class PresetTest : public ::testing::TestWithParam<PresetCase>
{
};

TEST_P (PresetTest, SetsAll18Values)
{
    const auto& c = GetParam();
    OpenEditor open;
    auto& editor = *open.editor;
    auto& processor = *open.processor;

    scrambleProcessorParameters (processor, c.values);

    // Proves that every parameter starts away from the preset, so the checks after the click can
    // only pass if the preset itself wrote each value.
    for (size_t i = 0; i < presetParameterIds.size(); ++i)
        ASSERT_GT (std::abs (plain (processor, presetParameterIds[i]) - c.values[i]), 1e-3f) << presetParameterIds[i];

    // The settings tab is opened first, then the preset button is clicked.
    LayoutTest::click (editor.settingsTab);
    LayoutTest::click (editor.*c.button);

    // The tolerance scales with the value: 1e-4 times the larger of 1 and its size. That gives
    // 0.07 for a cutoff of 700 and 1e-4 for 0.86.
    for (size_t i = 0; i < presetParameterIds.size(); ++i)
        EXPECT_NEAR (plain (processor, presetParameterIds[i]), c.values[i], 1e-4f * std::max (1.0f, std::abs (c.values[i]))) << presetParameterIds[i];

    // The values reached the engine through the processor's listener.
    const auto& engine = processor.getEngine();
    // The engine holds atomics. The switch parameters reach it as booleans: true for any plain
    // value other than 0.
    EXPECT_NEAR (engine.cutoffHz.load(), c.values[1], 1e-3);
    EXPECT_NEAR (engine.feedbackDb.load(), c.values[2], 1e-5);
    EXPECT_EQ (engine.approach.load(), c.values[6] != 0.0f);
    EXPECT_EQ (engine.enableFc.load(), c.values[7] != 0.0f);
    EXPECT_EQ (engine.regulate.load(), c.values[17] != 0.0f);

    // The settings panel stays open under its own header, its tab on.
    EXPECT_EQ (allVisible (editor.settingsPanelComponents()), 1);
    EXPECT_EQ (shownHeader (editor), settingsView);
    EXPECT_TRUE (editor.settingsTab.getToggleState());
    // The preset button acts once and is not left toggled on.
    EXPECT_FALSE ((editor.*c.button).getToggleState());

    // Applying it again changes nothing.
    LayoutTest::click (editor.*c.button);

    for (size_t i = 0; i < presetParameterIds.size(); ++i)
        EXPECT_NEAR (plain (processor, presetParameterIds[i]), c.values[i], 1e-4f * std::max (1.0f, std::abs (c.values[i]))) << presetParameterIds[i];
}

// Identical columns are shared by all four presets; the rows differ only in Cutoff, Feedback,
// HighShelf, Boost, Approach and HighFc.
INSTANTIATE_TEST_SUITE_P (
    Presets,
    PresetTest,
    ::testing::Values (
        // clang-format off
        //                                                                  Input Cutoff Feedback HighShelf Boost Bypass Approach HighFc Focus Width Output WetMix BlockSize Overlap PeakSm RMSSm Release Regulate
        PresetCase { "Velish",  &SorvanePluginAudioProcessorEditor::velishButton,  { 0.0f, 700.0f, 6.0f,    950.0f,   2.0f, 0.0f,  0.0f,    1.0f,  0.0f, 0.0f, 0.0f,  60.0f, 256.0f,   64.0f,  0.86f, 0.9f, 0.1f,   0.0f } },
        PresetCase { "Natural", &SorvanePluginAudioProcessorEditor::naturalButton, { 0.0f, 650.0f, 9.5f,    900.0f,   1.5f, 0.0f,  0.0f,    1.0f,  0.0f, 0.0f, 0.0f,  60.0f, 256.0f,   64.0f,  0.86f, 0.9f, 0.1f,   0.0f } },
        PresetCase { "TbdA",    &SorvanePluginAudioProcessorEditor::tbdAButton,    { 0.0f, 700.0f, 14.0f,   950.0f,   1.4f, 0.0f,  0.0f,    1.0f,  0.0f, 0.0f, 0.0f,  60.0f, 256.0f,   64.0f,  0.86f, 0.9f, 0.1f,   0.0f } },
        PresetCase { "TbdB",    &SorvanePluginAudioProcessorEditor::tbdBButton,    { 0.0f, 700.0f, 14.0f,   950.0f,   1.4f, 0.0f,  1.0f,    0.0f,  0.0f, 0.0f, 0.0f,  60.0f, 256.0f,   64.0f,  0.86f, 0.9f, 0.1f,   0.0f } }
        // clang-format on
        ),
    case_names::ByName());

//==================================================================================================
// Setting a parameter by its display name: exact names only, values limited to the range.

struct ByNameCase
{
    const char* name;
    const char* parameterName;
    float value;
    // When this is nullptr, expected is ignored and every parameter must keep its value.
    const char* changedId; // nullptr: nothing changes
    float expected;
};

class SetParameterByNameTest : public ::testing::TestWithParam<ByNameCase>
{
};

// Takes a snapshot of every row of parameterTable, sets one parameter by display name, then checks
// that only the named row moved.
TEST_P (SetParameterByNameTest, ChangesOnlyTheNamedParameter)
{
    const auto& c = GetParam();
    OpenEditor open;
    auto& processor = *open.processor;

    std::vector<float> before;

    for (const auto& row : parameterTable)
        before.push_back (plain (processor, row.id));

    open.editor->setParameterByName (c.parameterName, c.value);

    for (size_t i = 0; i < parameterTable.size(); ++i)
    {
        const auto* id = parameterTable[i].id;
        // IDs are compared as text through juce::String, not as pointers. Every row except
        // changedId must equal its snapshot.
        const auto expected = (c.changedId != nullptr && juce::String (id) == c.changedId) ? c.expected : before[i];
        EXPECT_NEAR (plain (processor, id), expected, 1e-4f * std::max (1.0f, std::abs (expected))) << id;
    }
}

// "LowpassFc" is the display name of cutoff, so 99999 is limited to 8000. Feedback -3 is raised to
// 6, and Peak Smoother 0.861 snaps to 0.86. "cutoff" is the ID, not a display name, so nothing
// changes, as with the wrong case and the unknown name.
INSTANTIATE_TEST_SUITE_P (Names,
                          SetParameterByNameTest,
                          ::testing::Values (ByNameCase { "InRange", "LowpassFc", 1234.5f, ParameterIds::cutoff, 1234.5f },
                                             ByNameCase { "AboveRangeIsLimited", "LowpassFc", 99999.0f, ParameterIds::cutoff, 8000.0f },
                                             ByNameCase { "BelowRangeIsLimited", "Feedback", -3.0f, ParameterIds::feedback, 6.0f },
                                             ByNameCase { "SkewedRange", "BlockSize", 1024.0f, ParameterIds::blockSize, 1024.0f },
                                             ByNameCase { "SnapsToInterval", "Peak Smoother", 0.861f, ParameterIds::peakSmoother, 0.86f },
                                             ByNameCase { "ChoiceSwitch", "Bypass", 1.0f, ParameterIds::bypass, 1.0f },
                                             ByNameCase { "NameIsCaseSensitive", "lowpassfc", 1234.5f, nullptr, 0.0f },
                                             ByNameCase { "IdIsNotAName", "cutoff", 1234.5f, nullptr, 0.0f },
                                             ByNameCase { "UnknownName", "No Such Parameter", 1.0f, nullptr, 0.0f }),
                          case_names::ByName());

//==================================================================================================
// PEAK and RMS switch the three scopes between plain and RMS-scaled points, on every click.

struct PointModeCase
{
    const char* name;
    // Buttons are clicked in this order. Every case has at least one click, because the test reads
    // clicks.back().
    std::vector<bool> clicks; // true: RMS, false: PEAK
    bool rmsScaling;
};

class PeakRmsTest : public ::testing::TestWithParam<PointModeCase>
{
};

// Starts with PEAK on and the settings tab open. The three scopes' rmsScaling must follow the last
// click, and the displays' active states and the panel must not change.
TEST_P (PeakRmsTest, SetsRmsScalingInTheThreeScopes)
{
    const auto& c = GetParam();
    OpenEditor open;
    auto& editor = *open.editor;

    ASSERT_TRUE (editor.peakButton.getToggleState());
    ASSERT_FALSE (editor.rmsButton.getToggleState());

    LayoutTest::click (editor.settingsTab);
    const auto activeBefore = activeDisplays (editor);

    for (auto rms : c.clicks)
        LayoutTest::click (rms ? editor.rmsButton : editor.peakButton);

    EXPECT_EQ (editor.vectorscopeFrame.getScope().rmsScaling.load(), c.rmsScaling);
    EXPECT_EQ (editor.polarSampleFrame.getScope().rmsScaling.load(), c.rmsScaling);
    EXPECT_EQ (editor.polarLevelFrame.getScope().rmsScaling.load(), c.rmsScaling);

    // Exactly one of the two is on; nothing else changes.
    EXPECT_EQ (editor.rmsButton.getToggleState(), c.clicks.back());
    EXPECT_EQ (editor.peakButton.getToggleState(), ! c.clicks.back());
    EXPECT_EQ (activeDisplays (editor), activeBefore);
    EXPECT_EQ (shownHeader (editor), settingsView);
    EXPECT_EQ (allVisible (editor.settingsPanelComponents()), 1);
}

// Repeated and redundant clicks are included: clicking an already chosen button must leave the
// mode as it is.
INSTANTIATE_TEST_SUITE_P (Clicks,
                          PeakRmsTest,
                          ::testing::Values (PointModeCase { "Rms", { true }, true },
                                             PointModeCase { "RmsThenPeak", { true, false }, false },
                                             PointModeCase { "RmsTwice", { true, true }, true },
                                             PointModeCase { "PeakWhenAlreadyOn", { false }, false },
                                             PointModeCase { "PeakRmsPeakRms", { false, true, false, true }, true }),
                          case_names::ByName());

// Choosing spectrum makes only the spectrum display active, as in the Fft tab case. The RMS choice
// must still hold in all three scopes afterwards, including the two left inactive by the Lissajous
// view.
TEST (PeakRms, ScalingSurvivesSwitchingTheScopesOffAndOn)
{
    OpenEditor open;
    auto& editor = *open.editor;

    LayoutTest::click (editor.settingsTab);
    LayoutTest::click (editor.rmsButton);
    LayoutTest::click (editor.spectrumTab);
    LayoutTest::click (editor.lissajousTab);

    EXPECT_TRUE (editor.vectorscopeFrame.getScope().rmsScaling.load());
    EXPECT_TRUE (editor.polarSampleFrame.getScope().rmsScaling.load());
    EXPECT_TRUE (editor.polarLevelFrame.getScope().rmsScaling.load());
}
