// Whole JUCE lifetimes with the parameter widgets: initialise JUCE, open and close editor-like
// parents full of knobs and check boxes, shut JUCE down and exit. The JUCE code this executable
// links (sorvane_core) is built with JUCE's leak detector and logged assertions (both off in
// ordinary release builds), and each case runs in a child process, so the check covers what
// happens at shutdown and at exit, where JUCE's leak detector reports.

#include "editor/CheckBox.h"
#include "editor/SliderKnob.h"
#include "editor/WidgetTestProcessor.h"
#include "juce/StandardErrorLogger.h"

#include "CaseNames.h"
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace
{
using case_names::PrintTo; // a case prints as its name

/** What JUCE writes when an assertion fails, including the leak detector's at exit. */
constexpr const char* assertionMessage = "JUCE Assertion failure";

/** An editor stand-in: knobs and check boxes as the editor builds them, and a text button that
    draws with the knobs' look-and-feel, so that the look-and-feel's own fonts get a typeface. */
struct EditorLikeParent : juce::Component
{
    EditorLikeParent (juce::AudioProcessorValueTreeState& parameters, AppDesLookAndFeel& knobLookAndFeel)
    {
        setSize (760, 650);
        const juce::Rectangle<int> noCaption;
        knobs.push_back (std::make_unique<SliderKnob> (*this, parameters, "gain", "none", "rotaryknob", "editbelow", noCaption, juce::Rectangle<int> (30, 56, 80, 80)));
        knobs.push_back (std::make_unique<SliderKnob> (*this, parameters, "cutoff", "below", "rotaryknob", "editbelow", noCaption, juce::Rectangle<int> (140, 465, 100, 100)));
        knobs.push_back (std::make_unique<SliderKnob> (*this, parameters, "gain", "below", "hslider", "editleft", juce::Rectangle<int> (300, 20, 80, 20), juce::Rectangle<int> (300, 40, 200, 40)));
        boxes.push_back (std::make_unique<CheckBox> (*this, parameters, "enabled", "none", noCaption, juce::Rectangle<int> (655, 25, 110, 30)));
        boxes.push_back (std::make_unique<CheckBox> (*this, parameters, "level", "left", noCaption, juce::Rectangle<int> (55, 475, 110, 30)));

        for (auto& knob : knobs)
            knob->slider.setLookAndFeel (&knobLookAndFeel);

        button.setLookAndFeel (&knobLookAndFeel);
        button.setBounds (300, 300, 100, 30);
        addAndMakeVisible (button);
    }

    ~EditorLikeParent() override { button.setLookAndFeel (nullptr); }

    /** Paints everything once, so that fonts, typefaces and glyph caches are in use. */
    void paintOnce()
    {
        juce::Image image (juce::Image::ARGB, getWidth(), getHeight(), true);
        juce::Graphics g (image);
        paintEntireComponent (g, false);
    }

    juce::TextButton button { "Preset" };
    std::vector<std::unique_ptr<SliderKnob>> knobs;
    std::vector<std::unique_ptr<CheckBox>> boxes;
};

/** One run of the application: JUCE starts, the knobs' look-and-feel is made (before any text is
    measured, as when the first knob of the first editor is the first thing with text), editors
    open and close a few times, JUCE shuts down and the program exits with 0 through the normal
    exit path, where static objects are destroyed and the leak detector reports. */
[[noreturn]] void openEditorsAndQuit (AppDesLookAndFeel& (*knobLookAndFeel)(), int editorOpenings)
{
    {
        juce::ScopedJuceInitialiser_GUI juce;
        auto& lookAndFeel = knobLookAndFeel();
        WidgetTestProcessor processor;

        for (int i = 0; i < editorOpenings; ++i)
        {
            EditorLikeParent editor (processor.tree, lookAndFeel);
            editor.paintOnce();
        }
    }

    std::exit (0);
}

/** The knobs' look-and-feel as it must not be kept: created on first use, destroyed at exit. */
AppDesLookAndFeel& functionLocalStaticLookAndFeel()
{
    static AppDesLookAndFeel lookAndFeel;
    return lookAndFeel;
}

//==============================================================================
struct LifetimeCase
{
    const char* name;
    int editorOpenings;
};

class KnobLookAndFeelLifetime : public ::testing::TestWithParam<LifetimeCase>
{
};

TEST_P (KnobLookAndFeelLifetime, OpeningAndClosingEditorsAndQuittingRaisesNoAssertionAndLeaksNothing)
{
    EXPECT_EXIT (openEditorsAndQuit (&SliderKnob::sharedLookAndFeel, GetParam().editorOpenings),
                 ::testing::ExitedWithCode (0),
                 ::testing::Not (::testing::HasSubstr (assertionMessage)));
}

INSTANTIATE_TEST_SUITE_P (Openings,
                          KnobLookAndFeelLifetime,
                          ::testing::Values (LifetimeCase { "Never", 0 }, LifetimeCase { "Once", 1 }, LifetimeCase { "TenTimes", 10 }),
                          case_names::ByName());

// The same run with the look-and-feel in a function-local static: it is destroyed after the leak
// detectors of the typefaces it still holds, which report a leak. This shows that the check above
// sees the fault it guards against.
TEST (KnobLookAndFeelLifetimeCheck, AFunctionLocalStaticLookAndFeelIsReportedAtExit)
{
    EXPECT_EXIT (openEditorsAndQuit (&functionLocalStaticLookAndFeel, 1), ::testing::ExitedWithCode (0), ::testing::HasSubstr (assertionMessage));
}
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // The cases read what their child process (this executable again) writes to stderr.
    installStandardErrorLogger();

    // Each case re-runs this executable for its child, so no thread or JUCE state is shared.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    return RUN_ALL_TESTS();
}
