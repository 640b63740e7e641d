// Whole JUCE lifetimes with the plug-in's editor: initialise JUCE, open and close the editor a
// few times (each painted once and given a moment of its timers), shut JUCE down and exit, in a
// child process of this executable, whose JUCE code (sorvane_core) is built with JUCE's leak
// detector and logged assertions. Destroying a look-and-feel that a component still uses, or
// leaking a component, shows up as a logged assertion.

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

#include "CaseNames.h"
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using case_names::PrintTo; // a case prints as its name

/** What JUCE writes when an assertion fails, including the leak detector's at exit. */
constexpr const char* editorAssertionMessage = "JUCE Assertion failure";

struct EditorLifetimeCase
{
    const char* name;
    int openings;
    bool showPanels; // open the settings and info panels before closing
};

[[noreturn]] void openEditorAndQuit (const EditorLifetimeCase& c)
{
    {
        juce::ScopedJuceInitialiser_GUI juce;
        auto processor = std::make_unique<SorvanePluginAudioProcessor>();

        for (int i = 0; i < c.openings; ++i)
        {
            auto editor = std::make_unique<SorvanePluginAudioProcessorEditor> (*processor, processor->parameterTree);

            if (c.showPanels)
            {
                editor->settingsTab.triggerClick();
                editor->infoTab.triggerClick();
            }

            juce::MessageManager::getInstance()->runDispatchLoopUntil (30);

            juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
            juce::Graphics g (image);
            editor->paintEntireComponent (g, false);
        }
    }

    std::exit (0);
}

class EditorLifetime : public ::testing::TestWithParam<EditorLifetimeCase>
{
};

TEST_P (EditorLifetime, OpeningAndClosingTheEditorRaisesNoAssertionAndLeaksNothing)
{
    EXPECT_EXIT (openEditorAndQuit (GetParam()),
                 ::testing::ExitedWithCode (0),
                 ::testing::Not (::testing::HasSubstr (editorAssertionMessage)));
}

INSTANTIATE_TEST_SUITE_P (Openings,
                          EditorLifetime,
                          ::testing::Values (EditorLifetimeCase { "Once", 1, false },
                                             EditorLifetimeCase { "ThreeTimes", 3, false },
                                             EditorLifetimeCase { "WithPanelsShown", 2, true }),
                          case_names::ByName());
} // namespace
