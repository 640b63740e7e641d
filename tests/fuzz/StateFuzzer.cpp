// libFuzzer target: arbitrary bytes as a saved state, read by StateBlob. Whatever the blob holds,
// reading it must not crash, and a tree it gives must hold a plain number within the float range
// for every value. Once that tree is applied, every parameter must stay within its range, the
// engine's values must stay finite, and the state the processor then writes must restore to
// exactly the same values.

#include "processor/PluginProcessor.h"
#include "processor/StateBlob.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace
{
/** JUCE asserts on some of the malformed XML that it then handles (text where an element belongs,
    names XML does not allow); the JUCE code here is built with assertions written to the log. The
    fuzzer looks for crashes and broken invariants, so those messages are dropped rather than
    printed once per input. */
struct QuietLogger final : juce::Logger
{
    void logMessage (const juce::String&) override {}
};

struct Fixture
{
    Fixture() { juce::Logger::setCurrentLogger (&logger); }
    ~Fixture() { juce::Logger::setCurrentLogger (nullptr); }

    QuietLogger logger;
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<SorvanePluginAudioProcessor> processor = std::make_unique<SorvanePluginAudioProcessor>();
};

std::vector<float> parameterValues (SorvanePluginAudioProcessor& processor)
{
    std::vector<float> values;

    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());

    return values;
}

bool engineValuesAreFinite (const FeedEngine& engine)
{
    const auto p = engine.getParameters();

    for (auto v : { p.inputDb, p.cutoffHz, p.highShelfHz, p.feedbackDb, p.boostDb, p.focusDb, p.widthDb, p.outputDb, p.wetDryPercent, p.peakSmoother, p.rmsSmoother, p.limiterRelease })
        if (! std::isfinite (v))
            return false;

    return true;
}

/** Every value the state holds for a parameter is a number a parameter can take. */
bool valuesArePlainNumbers (const juce::ValueTree& state)
{
    constexpr auto largest = static_cast<double> (std::numeric_limits<float>::max());

    for (const auto& child : state)
    {
        if (! child.hasProperty ("value"))
            continue;

        const auto& value = child.getProperty ("value");

        if (! value.isDouble() || ! (std::abs (static_cast<double> (value)) <= largest))
            return false;
    }

    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static Fixture fixture;
    auto& processor = *fixture.processor;

    auto& parameters = processor.parameterTree;
    const auto state = StateBlob::read (data, static_cast<int> (size), parameters.state.getType(), StateBlob::currentValuesOf (parameters));

    if (state.isValid())
    {
        if (! valuesArePlainNumbers (state))
            __builtin_trap();

        parameters.replaceState (state);
    }

    const auto restored = parameterValues (processor);

    for (auto v : restored)
        if (! (v >= 0.0f && v <= 1.0f))
            __builtin_trap();

    if (! engineValuesAreFinite (processor.getEngine()))
        __builtin_trap();

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    processor.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));

    if (parameterValues (processor) != restored)
        __builtin_trap();

    return 0;
}
