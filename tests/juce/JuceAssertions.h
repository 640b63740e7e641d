#pragma once

// The JUCE code the tests link is built with assertions written to the log. The test executable's
// main counts them, and a test during which JUCE logs an assertion fails, unless it says that it
// provokes one on purpose.

namespace JuceAssertions
{
/** Lets the running test log JUCE assertions (one that feeds JUCE out-of-range input on purpose). */
void expectSomeInThisTest();
} // namespace JuceAssertions
