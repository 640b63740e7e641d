#pragma once

#include <juce_core/juce_core.h>

/** Runs a program built beside the test executable as a child process, as a user or a script
    would run it, to see its exit code and what it writes. */
namespace ToolProcess
{
/** A program in the running executable's folder, by its name without a file extension. */
juce::File sibling (const juce::String& name);

/** Which of the program's streams a run collects (the other is dropped). */
enum class Stream
{
    standardOutput,
    standardError
};

struct Result
{
    /** False when the program could not be started or did not finish in time. */
    bool finished = false;

    /** The exit code, when it finished (a crash on Linux reads as 0: check the output too). */
    int exitCode = -1;

    juce::String output;
};

/** Runs the program with the arguments and returns what it wrote to the chosen stream. Reads
    until the program closes that stream, then gives it a minute to end (it is killed after). */
Result run (const juce::File& program, const juce::StringArray& arguments, Stream stream);
} // namespace ToolProcess
