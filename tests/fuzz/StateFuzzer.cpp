// libFuzzer target: arbitrary bytes as a saved state. Whatever the blob holds, restoring it must
// not crash, every parameter must stay within its range, the engine's values must stay finite,
// and the state the processor then writes must restore to exactly the same values.

#include "processor/PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdint>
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
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static Fixture fixture;
    auto& processor = *fixture.processor;

    processor.setStateInformation (data, static_cast<int> (size));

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
