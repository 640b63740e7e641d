#include "StateFuzzTarget.h"

#include "processor/PluginProcessor.h"
#include "processor/StateBlob.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <limits>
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

std::vector<float> valuesOf (SorvanePluginAudioProcessor& processor)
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

struct StateFuzzTarget::Fixture
{
    Fixture() { juce::Logger::setCurrentLogger (&logger); }
    ~Fixture() { juce::Logger::setCurrentLogger (nullptr); }

    QuietLogger logger;
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<SorvanePluginAudioProcessor> processor = std::make_unique<SorvanePluginAudioProcessor>();
};

StateFuzzTarget::StateFuzzTarget() : fixture (std::make_unique<Fixture>()) {}

StateFuzzTarget::~StateFuzzTarget() = default;

StateFuzzTarget::Result StateFuzzTarget::run (const std::uint8_t* data, std::size_t size)
{
    auto& processor = *fixture->processor;
    auto& parameters = processor.parameterTree;

    const auto state = StateBlob::read (data, static_cast<int> (size), parameters.state.getType(), StateBlob::currentValuesOf (parameters));
    const auto decision = state.isValid() ? Decision::accepted : Decision::refused;

    if (state.isValid())
    {
        if (! valuesArePlainNumbers (state))
            return { decision, "a value of the tree read is not a plain number within the float range" };

        parameters.replaceState (state);
    }

    const auto restored = valuesOf (processor);

    for (auto v : restored)
        if (! (v >= 0.0f && v <= 1.0f))
            return { decision, "a parameter left its range" };

    if (! engineValuesAreFinite (processor.getEngine()))
        return { decision, "a value of the engine is not finite" };

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    processor.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));

    if (valuesOf (processor) != restored)
        return { decision, "the state saved then does not restore to the same values" };

    return { decision, nullptr };
}

std::vector<float> StateFuzzTarget::parameterValues() const
{
    return valuesOf (*fixture->processor);
}
