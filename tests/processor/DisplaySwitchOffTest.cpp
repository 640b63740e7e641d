// A block without channels switches the polar level scope and the spectrum analyser off, on the
// message thread. Only a display registered while such a block is processed is switched off:
// a request never outlives a registration, for either display.

#include "displays/FFTComponent.h"
#include "displays/PolarLevelComponent.h"
#include "processor/PluginProcessor.h"

#include "CaseNames.h"
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace
{
using case_names::PrintTo; // a case prints as its name

enum class Display
{
    polarLevel,
    spectrum
};

/** Two displays of one kind, switched on, that the test registers with the processor in turn. */
class SwitchedDisplays
{
public:
    explicit SwitchedDisplays (Display kindToUse) : kind (kindToUse)
    {
        for (size_t i = 0; i < 2; ++i)
        {
            analysers[i] = std::make_unique<FFTComponent>();
            analysers[i]->setFftOrder (11, 2);
            analysers[i]->setActive (true);
            scopes[i] = std::make_unique<PolarLevelComponent>();
            scopes[i]->setActive (true);
        }
    }

    /** Registers display 0 or 1, or detaches with -1. */
    void registerWith (SorvanePluginAudioProcessor& processor, int index)
    {
        const auto i = static_cast<size_t> (index);

        if (kind == Display::polarLevel)
            processor.setPolarLevel (index < 0 ? nullptr : scopes[i].get());
        else
            processor.setSpectrumAnalyser (index < 0 ? nullptr : analysers[i].get());
    }

    bool isActive (int index) const
    {
        const auto i = static_cast<size_t> (index);
        return kind == Display::polarLevel ? scopes[i]->isActive() : analysers[i]->isActive();
    }

private:
    Display kind;
    std::array<std::unique_ptr<FFTComponent>, 2> analysers;
    std::array<std::unique_ptr<PolarLevelComponent>, 2> scopes;
};

/** One step of a case: register a display (0 or 1), detach (-1), or process a block without
    channels (blockWithoutChannels). */
constexpr int blockWithoutChannels = 99;

struct SwitchOffCase
{
    const char* name;
    Display display;
    std::vector<int> steps;
    bool firstActive, secondActive; // after the message thread has carried out what was asked
};

class DisplaySwitchOff : public ::testing::TestWithParam<SwitchOffCase>
{
};

TEST_P (DisplaySwitchOff, ReachesOnlyADisplayRegisteredWhenTheBlockRan)
{
    const auto& c = GetParam();
    auto processor = std::make_unique<SorvanePluginAudioProcessor>();
    processor->prepareToPlay (44100.0, 64);
    SwitchedDisplays displays (c.display);
    juce::AudioBuffer<double> none (0, 64);
    juce::MidiBuffer midi;

    for (const auto step : c.steps)
    {
        if (step == blockWithoutChannels)
            processor->processBlock (none, midi);
        else
            displays.registerWith (*processor, step);
    }

    // The audio thread only asks; the message thread switches off.
    processor->handlePendingDisplaySwitchOff();
    EXPECT_EQ (displays.isActive (0), c.firstActive);
    EXPECT_EQ (displays.isActive (1), c.secondActive);

    // Whatever was asked is carried out once.
    displays.registerWith (*processor, 1);
    processor->handlePendingDisplaySwitchOff();
    EXPECT_EQ (displays.isActive (1), c.secondActive);

    displays.registerWith (*processor, -1);
}

// clang-format off
const SwitchOffCase cases[] = {
    // A display registered while the block ran goes off.
    { "PolarLevelRegistered", Display::polarLevel, { 0, blockWithoutChannels }, false, true },
    { "SpectrumRegistered", Display::spectrum, { 0, blockWithoutChannels }, false, true },
    // A block processed while no display was registered (no editor open) asks for nothing.
    { "PolarLevelRegisteredAfterTheBlock", Display::polarLevel, { blockWithoutChannels, 0 }, true, true },
    { "SpectrumRegisteredAfterTheBlock", Display::spectrum, { blockWithoutChannels, 0 }, true, true },
    // The displays of a closed editor were asked; those of the next editor stay on.
    { "PolarLevelDetachedThenRegisteredAgain", Display::polarLevel, { 0, blockWithoutChannels, -1, 0 }, true, true },
    { "SpectrumDetachedThenRegisteredAgain", Display::spectrum, { 0, blockWithoutChannels, -1, 0 }, true, true },
    { "PolarLevelReplaced", Display::polarLevel, { 0, blockWithoutChannels, 1 }, true, true },
    { "SpectrumReplaced", Display::spectrum, { 0, blockWithoutChannels, 1 }, true, true },
    // A block after the replacement is for the display registered then.
    { "PolarLevelReplacedThenBlock", Display::polarLevel, { 0, 1, blockWithoutChannels }, true, false },
    { "SpectrumReplacedThenBlock", Display::spectrum, { 0, 1, blockWithoutChannels }, true, false },
};
// clang-format on

INSTANTIATE_TEST_SUITE_P (Displays, DisplaySwitchOff, ::testing::ValuesIn (cases), case_names::ByName());
} // namespace
