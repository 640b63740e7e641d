// The offline tool's render command (OfflineTool.cpp), run as a program: the file it writes holds,
// bit for bit, what the processor plays for the same input run here directly, at 44.1, 48 and
// 96 kHz, for mono and stereo files and with parameters from a state file and from arguments;
// a bad file, option or value ends it with a message on stderr and leaves no output file.

#include "juce/ScratchFolder.h"
#include "juce/ToolProcess.h"
#include "processor/PluginProcessor.h"

#include "CaseNames.h"
#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cstring>
#include <functional>
#include <optional>
#include <random>

namespace
{
using case_names::PrintTo; // a case prints as its name

/** The block size render uses when it is given none (its documented default). */
constexpr int defaultBlockFrames = 512;

juce::File offlineTool()
{
    return ToolProcess::sibling ("sorvane_offline");
}

/** A test signal about a quarter of a second long, and some frames more so that the last block is
    a short one: tones nudged off simple ratios, wider on the left, and a little noise. */
juce::AudioBuffer<float> testSignal (int channels, double rate)
{
    const auto frames = static_cast<int> (rate / 4.0) + 37;
    juce::AudioBuffer<float> signal (channels, frames);
    std::mt19937 rng (7);
    std::normal_distribution<float> noise (0.0f, 0.02f);

    for (int i = 0; i < frames; ++i)
    {
        const auto t = static_cast<double> (i) / rate;
        const auto low = 0.4 * std::sin (2.0 * juce::MathConstants<double>::pi * 331.0 * t);
        const auto high = 0.2 * std::sin (2.0 * juce::MathConstants<double>::pi * 997.0 * t);
        signal.setSample (0, i, static_cast<float> (low + high) + noise (rng));

        if (channels > 1)
            signal.setSample (1, i, static_cast<float> (0.5 * low - high) + noise (rng));

        for (int c = 2; c < channels; ++c)
            signal.setSample (c, i, noise (rng));
    }

    return signal;
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double rate, int bitsPerSample)
{
    file.deleteFile();
    auto stream = file.createOutputStream();

    if (stream == nullptr)
        return false;

    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream.get(), rate, static_cast<unsigned int> (audio.getNumChannels()), bitsPerSample, {}, 0));

    if (writer == nullptr)
        return false;

    stream.release();
    return audio.getNumSamples() == 0 || writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

struct WavFile
{
    juce::AudioBuffer<float> audio;
    double rate = 0.0;
    unsigned int bitsPerSample = 0;
    bool floatingPoint = false;
};

std::optional<WavFile> readWav (const juce::File& file)
{
    std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (file.createInputStream().release(), true));

    if (reader == nullptr)
        return std::nullopt;

    WavFile wav;
    wav.audio.setSize (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
    reader->read (&wav.audio, 0, wav.audio.getNumSamples(), 0, true, true);
    wav.rate = reader->sampleRate;
    wav.bitsPerSample = reader->bitsPerSample;
    wav.floatingPoint = reader->usesFloatingPointData;
    return wav;
}

/** What a fresh processor, set up by `setUp` and prepared for the block size, plays for the input
    given in blocks of that size through the single-precision entry. */
juce::AudioBuffer<float> playedDirectly (const juce::AudioBuffer<float>& input, double rate, int blockFrames, const std::function<void (SorvanePluginAudioProcessor&)>& setUp)
{
    auto processor = std::make_unique<SorvanePluginAudioProcessor>();
    setUp (*processor);
    processor->prepareToPlay (rate, blockFrames);

    const auto channels = input.getNumChannels();
    const auto frames = input.getNumSamples();
    juce::AudioBuffer<float> output (channels, frames);
    juce::AudioBuffer<float> block (channels, blockFrames);
    juce::MidiBuffer midi;

    for (int start = 0; start < frames; start += blockFrames)
    {
        const auto n = std::min (blockFrames, frames - start);
        block.setSize (channels, n, false, false, true);

        for (int c = 0; c < channels; ++c)
            block.copyFrom (c, 0, input, c, start, n);

        processor->processBlock (block, midi);

        for (int c = 0; c < channels; ++c)
            output.copyFrom (c, start, block, c, 0, n);
    }

    return output;
}

/** The first frame at which two buffers of the same shape differ in any bit, or -1. */
int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int i = 0; i < a.getNumSamples(); ++i)
        for (int c = 0; c < a.getNumChannels(); ++c)
            if (std::memcmp (a.getReadPointer (c, i), b.getReadPointer (c, i), sizeof (float)) != 0)
                return i;

    return -1;
}

float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;

    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = std::max (largest, std::abs (a.getSample (c, i) - b.getSample (c, i)));

    return largest;
}

void setValue (SorvanePluginAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.parameterTree.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** A state blob as write-state writes it. */
juce::MemoryBlock stateWith (const std::vector<std::pair<const char*, float>>& values)
{
    auto processor = std::make_unique<SorvanePluginAudioProcessor>();

    for (const auto& [id, value] : values)
        setValue (*processor, id, value);

    juce::MemoryBlock blob;
    processor->getStateInformation (blob);
    return blob;
}

/** A folder of its own for each test, removed afterwards. */
class RenderFolder : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (folder.isDirectory()); }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    /** The names of the files in the folder, sorted. */
    juce::StringArray fileNames() const
    {
        juce::StringArray names;

        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (f.getFileName());

        names.sort (false);
        return names;
    }

    ScratchFolder scratch { "sorvane-render" };
    const juce::File folder = scratch.folder();
};

//==================================================================================================
struct RenderCase
{
    const char* name;
    double rate;
    int channels;
    int inputBits; // 32: float samples; 16 and 24: integer samples
    int blockFrames; // 0: render's default
    std::vector<std::pair<const char*, float>> state; // none when empty
    std::vector<std::pair<const char*, float>> values; // given as id=value, after the state
};

class Render : public RenderFolder, public ::testing::WithParamInterface<RenderCase>
{
};

TEST_P (Render, WritesWhatTheProcessorPlaysBitForBit)
{
    const auto& c = GetParam();
    const auto input = testSignal (c.channels, c.rate);
    ASSERT_TRUE (writeWav (file ("in.wav"), input, c.rate, c.inputBits));

    // The samples as the file holds them (rounded to the integer format, if it is one).
    const auto stored = readWav (file ("in.wav"));
    ASSERT_TRUE (stored.has_value());

    juce::StringArray arguments { "render", file ("in.wav").getFullPathName(), file ("out.wav").getFullPathName() };

    if (c.blockFrames != 0)
        arguments.addArray ({ "--block", juce::String (c.blockFrames) });

    juce::MemoryBlock state;

    if (! c.state.empty())
    {
        state = stateWith (c.state);
        ASSERT_TRUE (file ("params.state").replaceWithData (state.getData(), state.getSize()));
        arguments.addArray ({ "--state", file ("params.state").getFullPathName() });
    }

    for (const auto& [id, value] : c.values)
        arguments.add (juce::String (id) + "=" + juce::String (value));

    const auto run = ToolProcess::run (offlineTool(), arguments, ToolProcess::Stream::standardOutput);
    ASSERT_TRUE (run.finished);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto blockFrames = c.blockFrames != 0 ? c.blockFrames : defaultBlockFrames;
    EXPECT_TRUE (run.output.contains ("block=" + juce::String (blockFrames))) << run.output;

    const auto rendered = readWav (file ("out.wav"));
    ASSERT_TRUE (rendered.has_value());
    EXPECT_EQ (rendered->rate, c.rate);
    EXPECT_EQ (rendered->bitsPerSample, 32u);
    EXPECT_TRUE (rendered->floatingPoint);
    ASSERT_EQ (rendered->audio.getNumChannels(), c.channels);
    ASSERT_EQ (rendered->audio.getNumSamples(), input.getNumSamples());
    EXPECT_EQ (fileNames(), juce::StringArray (c.state.empty() ? juce::StringArray { "in.wav", "out.wav" } : juce::StringArray { "in.wav", "out.wav", "params.state" }));

    const auto expected = playedDirectly (stored->audio, c.rate, blockFrames, [&] (SorvanePluginAudioProcessor& processor)
                                          {
                                              if (state.getSize() > 0)
                                                  processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));

                                              for (const auto& [id, value] : c.values)
                                                  setValue (processor, id, value); });
    EXPECT_EQ (firstDifference (rendered->audio, expected), -1);

    // The processor changed the signal, and the parameters given changed what it played.
    EXPECT_GT (largestDifference (rendered->audio, stored->audio), 0.01f);

    if (! c.state.empty() || ! c.values.empty())
    {
        const auto withDefaults = playedDirectly (stored->audio, c.rate, blockFrames, [] (SorvanePluginAudioProcessor&) {});
        EXPECT_GT (largestDifference (rendered->audio, withDefaults), 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P (
    OfflineTool,
    Render,
    ::testing::Values (RenderCase { "Stereo44k1FloatDefaultBlock", 44100.0, 2, 32, 0, {}, {} },
                       RenderCase { "Mono48kInt16Block100WithValues", 48000.0, 1, 16, 100, {}, { { "Regulate", 0.0f }, { "cutoff", 1200.0f }, { "focus", 1.5f } } },
                       // Blocks larger than the engine's chunks; a value given overrides the state's.
                       RenderCase { "Stereo96kInt24Block5000WithStateAndValues", 96000.0, 2, 24, 5000, { { "cutoff", 400.0f }, { "feedback_param_db", 9.0f }, { "width", 2.0f }, { "output", -3.0f } }, { { "cutoff", 1500.0f }, { "wetdry", 80.0f } } }),
    case_names::ByName());

//==================================================================================================
/** The files a refusal case can name. */
struct CaseFiles
{
    juce::String input, output, folder, text, empty, noFrames, threeChannels, state;
    juce::String missingInput, missingState, outputInMissingFolder;
};

struct RefusalCase
{
    const char* name;
    juce::StringArray (*arguments) (const CaseFiles&);
    const char* message; // part of what render must write to stderr
};

class RenderRefuses : public RenderFolder, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P (RenderRefuses, WithAMessageAndNoOutputFile)
{
    const auto& c = GetParam();
    const auto signal = testSignal (2, 48000.0);
    ASSERT_TRUE (writeWav (file ("in.wav"), signal, 48000.0, 32));
    ASSERT_TRUE (writeWav (file ("no-frames.wav"), juce::AudioBuffer<float> (2, 0), 48000.0, 32));
    ASSERT_TRUE (writeWav (file ("three.wav"), testSignal (3, 48000.0), 48000.0, 32));
    ASSERT_TRUE (file ("notes.txt").replaceWithText ("not audio"));
    ASSERT_TRUE (file ("empty.wav").create().wasOk());
    const auto state = stateWith ({ { "cutoff", 400.0f } });
    ASSERT_TRUE (file ("params.state").replaceWithData (state.getData(), state.getSize()));
    const auto filesBefore = fileNames();

    const CaseFiles files { file ("in.wav").getFullPathName(),
                            file ("out.wav").getFullPathName(),
                            folder.getFullPathName(),
                            file ("notes.txt").getFullPathName(),
                            file ("empty.wav").getFullPathName(),
                            file ("no-frames.wav").getFullPathName(),
                            file ("three.wav").getFullPathName(),
                            file ("params.state").getFullPathName(),
                            file ("missing.wav").getFullPathName(),
                            file ("missing.state").getFullPathName(),
                            file ("missing").getChildFile ("out.wav").getFullPathName() };

    const auto run = ToolProcess::run (offlineTool(), c.arguments (files), ToolProcess::Stream::standardError);
    ASSERT_TRUE (run.finished);
    EXPECT_NE (run.exitCode, 0);
    EXPECT_TRUE (run.output.contains (c.message)) << run.output;
    EXPECT_EQ (fileNames(), filesBefore);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P (
    OfflineTool,
    RenderRefuses,
    ::testing::Values (
        RefusalCase { "MissingInput", [] (const CaseFiles& f) { return juce::StringArray { "render", f.missingInput, f.output }; }, "no such file" },
        RefusalCase { "InputIsAFolder", [] (const CaseFiles& f) { return juce::StringArray { "render", f.folder, f.output }; }, "no such file" },
        RefusalCase { "InputNotAWav", [] (const CaseFiles& f) { return juce::StringArray { "render", f.text, f.output }; }, "not a WAV file" },
        RefusalCase { "EmptyInput", [] (const CaseFiles& f) { return juce::StringArray { "render", f.empty, f.output }; }, "not a WAV file" },
        RefusalCase { "InputWithoutFrames", [] (const CaseFiles& f) { return juce::StringArray { "render", f.noFrames, f.output }; }, "no audio" },
        RefusalCase { "InputWithThreeChannels", [] (const CaseFiles& f) { return juce::StringArray { "render", f.threeChannels, f.output }; }, "mono and stereo" },
        RefusalCase { "NoOutputFile", [] (const CaseFiles& f) { return juce::StringArray { "render", f.input }; }, "usage" },
        RefusalCase { "OutputInAMissingFolder", [] (const CaseFiles& f) { return juce::StringArray { "render", f.input, f.outputInMissingFolder }; }, "cannot write" },
        RefusalCase { "BlockZero", [] (const CaseFiles& f) { return juce::StringArray { "render", f.input, f.output, "--block", "0" }; }, "--block takes" },
        RefusalCase { "BlockNotANumber", [] (const CaseFiles& f) { return juce::StringArray { "render", f.input, f.output, "--block", "x" }; }, "--block takes" },
        RefusalCase { "BlockNegative", [] (const CaseFiles& f) { return juce::StringArray { "render", f.input, f.output, "--block", "-64" }; }, "--block takes" },
        RefusalCase { "BlockWithTrailingText", [] (const CaseFiles& f) { return juce::StringArray { "render", f.input, f.output, "--block", "64k" }; }, "--block takes" },
        RefusalCase { "BlockTooLarge", [] (const CaseFiles& f) { return juce::StringArray { "render", f.input, f.output, "--block", "2000000" }; }, "--block takes" },
        RefusalCase { "BlockWithoutNumber", [] (const CaseFiles& f) { return juce::StringArray { "render", f.input, f.output, "--block" }; }, "--block needs an argument" },
        RefusalCase { "StateWithoutFile", [] (const CaseFiles& f) { return juce::StringArray { "render", f.input, f.output, "cutoff=400", "--state" }; }, "--state needs an argument" },
        RefusalCase { "UnknownOption", [] (const CaseFiles& f) { return juce::StringArray { "render", f.input, f.output, "--rate", "48000" }; }, "unknown option" },
        RefusalCase { "MissingStateFile", [] (const CaseFiles& f) { return juce::StringArray { "render", f.input, f.output, "--state", f.missingState }; }, "cannot read the state file" },
        RefusalCase { "StateFileNotAState", [] (const CaseFiles& f) { return juce::StringArray { "render", f.input, f.output, "--state", f.text }; }, "not a state" },
        RefusalCase { "UnknownParameter", [] (const CaseFiles& f) { return juce::StringArray { "render", f.input, f.output, "cutoff=400", "loudness=3" }; }, "no parameter" },
        RefusalCase { "AssignmentWithoutEquals", [] (const CaseFiles& f) { return juce::StringArray { "render", f.input, f.output, "cutoff" }; }, "not a parameter assignment" },
        RefusalCase { "ValueNotANumber", [] (const CaseFiles& f) { return juce::StringArray { "render", f.input, f.output, "cutoff=abc" }; }, "not a number" },
        RefusalCase { "ValueWithTrailingText", [] (const CaseFiles& f) { return juce::StringArray { "render", f.input, f.output, "cutoff=400Hz" }; }, "not a number" },
        RefusalCase { "ValueWithDecimalComma", [] (const CaseFiles& f) { return juce::StringArray { "render", f.input, f.output, "focus=1,5" }; }, "not a number" },
        RefusalCase { "EmptyValue", [] (const CaseFiles& f) { return juce::StringArray { "render", f.input, f.output, "cutoff=" }; }, "not a number" },
        RefusalCase { "ValueNotFinite", [] (const CaseFiles& f) { return juce::StringArray { "render", f.input, f.output, "cutoff=inf" }; }, "not a number" },
        RefusalCase { "BadValueAfterAState", [] (const CaseFiles& f) { return juce::StringArray { "render", f.input, f.output, "--state", f.state, "output=-3", "width=wide" }; }, "not a number" }),
    case_names::ByName());
// clang-format on

TEST_F (RenderFolder, AFailedRenderLeavesAnExistingOutputAsItWas)
{
    ASSERT_TRUE (writeWav (file ("in.wav"), testSignal (2, 48000.0), 48000.0, 32));
    ASSERT_TRUE (file ("out.wav").replaceWithText ("an earlier output"));

    const auto run = ToolProcess::run (offlineTool(), { "render", file ("in.wav").getFullPathName(), file ("out.wav").getFullPathName(), "cutoff=abc" }, ToolProcess::Stream::standardError);
    ASSERT_TRUE (run.finished);
    EXPECT_NE (run.exitCode, 0);
    EXPECT_EQ (file ("out.wav").loadFileAsString(), "an earlier output");
    EXPECT_EQ (fileNames(), juce::StringArray ({ "in.wav", "out.wav" }));
}

// Only render reads its values strictly: the other commands take a value as
// juce::String::getFloatValue reads it ("abc" as 0), which the end-to-end scripts rely on.
TEST_F (RenderFolder, TheOtherCommandsStillTakeAnyValueText)
{
    const auto run = ToolProcess::run (offlineTool(), { "write-state", file ("out.state").getFullPathName(), "Regulate=abc", "cutoff=400Hz" }, ToolProcess::Stream::standardError);
    ASSERT_TRUE (run.finished);
    EXPECT_EQ (run.exitCode, 0) << run.output;

    juce::MemoryBlock expected = stateWith ({ { "Regulate", 0.0f }, { "cutoff", 400.0f } });
    juce::MemoryBlock written;
    ASSERT_TRUE (file ("out.state").loadFileAsData (written));
    EXPECT_EQ (written, expected);
}
} // namespace
