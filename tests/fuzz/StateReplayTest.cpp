// The replay of the state fuzzer's corpus (StateReplay.cpp) run as a program on crafted states:
// its listing names each file, sorted by name, with the processor's decision, and it gets through
// a corpus of damaged states without a failed check.

#include "juce/ScratchFolder.h"
#include "juce/ToolProcess.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>

namespace
{
juce::File replayTool()
{
    return ToolProcess::sibling ("sorvane_state_replay");
}

/** The state blob of a fresh processor with the given values set. */
juce::MemoryBlock stateWith (const std::vector<std::pair<const char*, float>>& values)
{
    auto processor = std::make_unique<SorvanePluginAudioProcessor>();

    for (const auto& [id, value] : values)
    {
        auto* parameter = processor->parameterTree.getParameter (id);
        EXPECT_NE (parameter, nullptr) << id;

        if (parameter != nullptr)
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    juce::MemoryBlock blob;
    processor->getStateInformation (blob);
    return blob;
}

/** A state blob holding the XML text as it is. */
juce::MemoryBlock blobOf (const juce::String& xml)
{
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xml), blob);
    return blob;
}

juce::MemoryBlock randomBytes (size_t size, unsigned int seed)
{
    std::mt19937 rng (seed);
    juce::MemoryBlock bytes (size);

    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char> (rng() & 0xff);

    return bytes;
}

class StateReplay : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (folder.isDirectory()); }

    /** Writes a file of the folder (juce::File::replaceWithData would delete an empty one). */
    juce::File write (const juce::String& name, const juce::MemoryBlock& bytes) const
    {
        const auto file = folder.getChildFile (name);
        file.deleteFile();
        EXPECT_TRUE (bytes.isEmpty() ? file.create().wasOk() : file.replaceWithData (bytes.getData(), bytes.getSize()));
        return file;
    }

    static ToolProcess::Result replay (const juce::StringArray& arguments, ToolProcess::Stream stream = ToolProcess::Stream::standardOutput)
    {
        return ToolProcess::run (replayTool(), arguments, stream);
    }

    ScratchFolder scratch { "sorvane-replay" };
    const juce::File folder = scratch.folder();
};

TEST_F (StateReplay, ListsEachFileByNameWithTheProcessorsDecision)
{
    const auto changed = stateWith ({ { "cutoff", 1200.0f }, { "Regulate", 0.0f } });
    const juce::MemoryBlock truncated (changed.getData(), changed.getSize() / 2);

    // Written out of order: the listing is sorted by name.
    write ("g-random-bytes", randomBytes (300, 11));
    write ("f-empty", {});
    write ("e-other-processor", blobOf (R"(<OtherPlugin><PARAM id="cutoff" value="1200"/></OtherPlugin>)"));
    write ("d-value-not-a-number", blobOf (R"(<SorvanePlugin><PARAM id="cutoff" value="nan"/></SorvanePlugin>)"));
    write ("c-truncated", truncated);
    write ("b-defaults", stateWith ({}));
    write ("a-changed", changed);

    const auto run = replay ({ folder.getFullPathName() });
    ASSERT_TRUE (run.finished);
    EXPECT_EQ (run.exitCode, 0);

    // A state the processor accepts is applied even when nothing changes (the defaults) and when
    // a value gives way to the parameter's current one (not a number).
    EXPECT_EQ (juce::StringArray::fromLines (run.output.trimEnd()),
               juce::StringArray ({ "a-changed accepted",
                                    "b-defaults accepted",
                                    "c-truncated refused",
                                    "d-value-not-a-number accepted",
                                    "e-other-processor refused",
                                    "f-empty refused",
                                    "g-random-bytes refused" }));
}

TEST_F (StateReplay, ListsTheValuesEachInputLeavesWhenAsked)
{
    const auto changed = stateWith ({ { "cutoff", 1200.0f } });
    write ("a-changed", changed);
    write ("b-random-bytes", randomBytes (300, 5));
    write ("c-defaults", stateWith ({}));

    /** The listing's text for the values of a processor that took the state. */
    const auto valuesAfter = [] (const juce::MemoryBlock& state)
    {
        const auto processor = std::make_unique<SorvanePluginAudioProcessor>();
        processor->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        juce::StringArray bits;

        for (auto* parameter : processor->getParameters())
            bits.add (juce::String::toHexString (static_cast<juce::int64> (std::bit_cast<std::uint32_t> (parameter->getValue()))).paddedLeft ('0', 8));

        return bits.joinIntoString (",");
    };

    const auto run = replay ({ "--values", folder.getFullPathName() });
    ASSERT_TRUE (run.finished);
    EXPECT_EQ (run.exitCode, 0);

    // A refused input leaves the values the one before left.
    juce::StringArray expected;
    expected.add ("a-changed accepted " + valuesAfter (changed));
    expected.add ("b-random-bytes refused " + valuesAfter (changed));
    expected.add ("c-defaults accepted " + valuesAfter (stateWith ({})));
    EXPECT_EQ (juce::StringArray::fromLines (run.output.trimEnd()), expected);
    EXPECT_NE (valuesAfter (changed), valuesAfter (stateWith ({})));
}

TEST_F (StateReplay, SortsFilesFromSeveralArgumentsTogether)
{
    const auto nested = folder.getChildFile ("nested");
    ASSERT_TRUE (nested.createDirectory());
    const auto defaults = stateWith ({});
    ASSERT_TRUE (nested.getChildFile ("b-state").replaceWithData (defaults.getData(), defaults.getSize()));
    const auto c = write ("c-random-bytes", randomBytes (40, 3));
    const auto a = write ("a-random-bytes", randomBytes (40, 4));

    const auto run = replay ({ c.getFullPathName(), nested.getFullPathName(), a.getFullPathName() });
    ASSERT_TRUE (run.finished);
    EXPECT_EQ (run.exitCode, 0);
    EXPECT_EQ (juce::StringArray::fromLines (run.output.trimEnd()), juce::StringArray ({ "a-random-bytes refused", "b-state accepted", "c-random-bytes refused" }));
}

// Damaged copies of real states, as a fuzzer makes them: every one gets its line, no check fails.
TEST_F (StateReplay, GetsThroughDamagedStatesWithEveryCheckHolding)
{
    const auto original = stateWith ({ { "cutoff", 1200.0f }, { "block_size", 2260.0f }, { "window_type", 6.0f }, { "Regulate", 0.0f } });
    std::mt19937 rng (2024);
    constexpr int files = 120;

    for (int i = 0; i < files; ++i)
    {
        auto bytes = original;

        switch (i % 4)
        {
            case 0: // some bytes changed
                for (int k = 0; k < 1 + i % 7; ++k)
                    bytes[rng() % bytes.getSize()] = static_cast<char> (rng() & 0xff);
                break;
            case 1: // cut short
                bytes.setSize (rng() % bytes.getSize());
                break;
            case 2: // digits of the values changed
                for (size_t k = 0; k < bytes.getSize(); ++k)
                    if (juce::CharacterFunctions::isDigit (bytes[k]) && rng() % 3 == 0)
                        bytes[k] = "0123456789e-.+"[rng() % 14];
                break;
            default: // random bytes after the header
                for (size_t k = 8; k < bytes.getSize(); ++k)
                    if (rng() % 50 == 0)
                        bytes[k] = static_cast<char> (rng() & 0xff);
                break;
        }

        write (juce::String::formatted ("damaged-%03d", i), bytes);
    }

    const auto run = replay ({ folder.getFullPathName() });
    ASSERT_TRUE (run.finished);
    EXPECT_EQ (run.exitCode, 0);

    const auto lines = juce::StringArray::fromLines (run.output.trimEnd());
    ASSERT_EQ (lines.size(), files);
    int accepted = 0;

    for (int i = 0; i < files; ++i)
    {
        const auto name = juce::String::formatted ("damaged-%03d", i);
        EXPECT_TRUE (lines[i] == name + " accepted" || lines[i] == name + " refused") << lines[i];
        accepted += lines[i].endsWith ("accepted") ? 1 : 0;
    }

    // Both decisions occur, so the damage reached past the checks before parsing.
    EXPECT_GT (accepted, 0);
    EXPECT_LT (accepted, files);
}

TEST_F (StateReplay, RefusesArgumentsThatNameNothing)
{
    for (const auto& arguments : { juce::StringArray(), juce::StringArray { folder.getChildFile ("missing").getFullPathName() } })
    {
        const auto run = replay (arguments, ToolProcess::Stream::standardError);
        ASSERT_TRUE (run.finished);
        EXPECT_EQ (run.exitCode, 2);
        EXPECT_TRUE (run.output.contains ("usage")) << run.output;
    }
}
} // namespace
