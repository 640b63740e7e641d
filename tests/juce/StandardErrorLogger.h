#pragma once

#include <juce_core/juce_core.h>

#include <iostream>

/** Sends JUCE's log, with the messages of failed assertions and of the leak detectors, to stderr
    on every platform: without a logger, JUCE writes it to stderr on Linux but to the debugger's
    output on Windows, where a test reading the process's stderr would not see it. The logger is
    never destroyed, so it still takes what the leak detectors log while static objects are
    destroyed at exit. */
inline void installStandardErrorLogger()
{
    struct StandardErrorLogger final : juce::Logger
    {
        void logMessage (const juce::String& message) override { std::cerr << message << std::endl; }
    };

    static auto* const logger = new StandardErrorLogger();
    juce::Logger::setCurrentLogger (logger);
}
