#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

/** What the state fuzzer (StateFuzzer.cpp) does with one input, shared with the plain replay of
    its corpus (StateReplay.cpp), so that both run the same code.

    The input is a saved state, read by StateBlob as the processor reads a state. Whatever it
    holds, reading it must not crash, and a tree it gives must hold a plain number within the
    float range for every value. Once that tree is applied, every parameter must stay within its
    range, the engine's values must stay finite, and the state the processor then writes must
    restore to exactly the same values.

    One processor takes all inputs, one after another, as in a fuzzing run. JUCE's message system
    is started with the first target and must not be running already. */
class StateFuzzTarget
{
public:
    /** What the processor does with a state: it accepts it when StateBlob::read gives a tree
        (the tree is then applied to the parameters, as setStateInformation applies it, whether
        or not any value changes), and refuses it, keeping every parameter as it was, when
        StateBlob::read gives none. */
    enum class Decision
    {
        accepted,
        refused
    };

    struct Result
    {
        Decision decision;

        /** Null when every check held, otherwise the check that failed. */
        const char* brokenCheck;
    };

    StateFuzzTarget();
    ~StateFuzzTarget();

    StateFuzzTarget (const StateFuzzTarget&) = delete;
    StateFuzzTarget& operator= (const StateFuzzTarget&) = delete;

    /** Runs one input. */
    Result run (const std::uint8_t* data, std::size_t size);

    /** The normalised value of every parameter of the processor, in the processor's order. */
    std::vector<float> parameterValues() const;

private:
    struct Fixture;
    std::unique_ptr<Fixture> fixture;
};
