// One JUCE initialiser (message manager, fonts, leak detectors) for the whole test executable,
// and the check that no test makes JUCE log an assertion.

#include "juce/JuceAssertions.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <iostream>
#include <string>
#include <vector>

namespace
{
constexpr const char* assertionPrefix = "JUCE Assertion failure";

/** Writes JUCE's log to stderr, as JUCE does without a logger, and counts the assertions in it.
    JUCE logs from whichever thread fails an assertion. */
class AssertionCountingLogger final : public juce::Logger
{
public:
    int count() const noexcept { return assertions.load(); }

private:
    void logMessage (const juce::String& message) override
    {
        if (message.startsWith (assertionPrefix))
            ++assertions;

        std::cerr << message << std::endl;
    }

    std::atomic<int> assertions { 0 };
};

/** Compares the count before and after each test and keeps the names of those that raised it. */
class AssertionCheck final : public ::testing::EmptyTestEventListener
{
public:
    explicit AssertionCheck (const AssertionCountingLogger& l) : logger (l) {}

    void expectSome() noexcept { expected = true; }

    const std::vector<std::string>& offendingTests() const noexcept { return offenders; }

private:
    void OnTestStart (const ::testing::TestInfo&) override
    {
        countAtStart = logger.count();
        expected = false;
    }

    void OnTestEnd (const ::testing::TestInfo& test) override
    {
        if (logger.count() != countAtStart && ! expected)
            offenders.push_back (std::string (test.test_suite_name()) + "." + test.name());
    }

    const AssertionCountingLogger& logger;
    int countAtStart = 0;
    bool expected = false;
    std::vector<std::string> offenders;
};

AssertionCheck* assertionCheck = nullptr;
} // namespace

void JuceAssertions::expectSomeInThisTest()
{
    if (assertionCheck != nullptr)
        assertionCheck->expectSome();
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    AssertionCountingLogger logger;
    juce::Logger::setCurrentLogger (&logger);

    // gtest owns the listeners it is given; this one outlives RUN_ALL_TESTS.
    assertionCheck = new AssertionCheck (logger);
    ::testing::UnitTest::GetInstance()->listeners().Append (assertionCheck);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    for (const auto& name : assertionCheck->offendingTests())
    {
        std::cerr << "JUCE logged an assertion during " << name << std::endl;
        result = 1;
    }

    juce::Logger::setCurrentLogger (nullptr);
    return result;
}
