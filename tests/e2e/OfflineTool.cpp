// Offline companion of the end-to-end test: it runs the same processor the standalone runs,
// without an audio device, to make the states the test starts the application with and to
// compute what the application must have played.
//
//   sorvane_offline encode-state [id=value ...]
//       Prints the base64 text (the standalone's "filterState") of a state that holds only the
//       given parameters, written as JUCE's XML state blob.
//   sorvane_offline write-state <file> [id=value ...]
//       Writes a processor's complete state blob, with the given parameters set, to a file.
//   sorvane_offline show-state <settings file>
//       Restores the "filterState" of a standalone settings file into a fresh processor and prints
//       how many PARAM elements the state holds, then id=value for all 38 parameters.
//   sorvane_offline text-widths <font height> <text> ...
//       Prints the width of each text in a plain font of the given height, rounded up, one per
//       line: the window's tab row is laid out from these widths, so the editor test computes
//       where to click from the same fonts as the application.
//   sorvane_offline compare-capture <settings file> <capture.wav> <block frames>
//       Reads a 4-channel recording (the feed into the standalone, then its output), runs the feed
//       through a processor restored from the settings file, in blocks through the
//       single-precision entry as the standalone does, and compares with the recorded output.
//       The recording must hold the whole feed (the output may not start before it).
//   sorvane_offline check-output <recording.wav>
//       Reads a recording of any length and channel count in pieces and prints, for each minute
//       and for the whole, the peak and RMS level and the number of NaN, infinite and subnormal
//       samples. Fails when any sample is not a finite normal number (or zero), or when the
//       whole recording is quieter than -60 dBFS RMS.
//   sorvane_offline print-state <state file>
//       Restores a state blob (as write-state writes it) into a fresh processor and prints whether
//       the processor took it ("accepted" or "refused"), then id=value for all 38 parameters with
//       every digit a float holds, so that two builds' readings of one state can be compared.
//   sorvane_offline compare-wav <a.wav> <b.wav> <tolerance>
//       Compares two WAV files of the same rate, channels and length sample by sample and prints
//       the largest difference; fails when it is above the tolerance (in full scale) or when the
//       files do not match in shape.
//   sorvane_offline render <in.wav> <out.wav> [--block N] [--state FILE] [id=value ...]
//       Runs a mono or stereo WAV file through a fresh processor at the file's sample rate and
//       writes what it plays as a 32-bit float WAV file with the same rate and channels. The
//       processor is prepared for blocks of N frames (512 unless given, at most 1048576) and
//       takes the file in blocks of N frames (the last one shorter) through the single-precision
//       entry, as the standalone plays; a mono file goes through as a one-channel block, the
//       processor's missing right channel being silence. The parameters come from the state file
//       first (a state blob as write-state writes it; one the processor refuses is an error),
//       then from the assignments, in order; a value there must be a plain decimal number
//       ("-3", "1200", "0.25", "1e3") in the parameter's own units, which its range limits. The
//       output is written beside its final name and takes that name only once complete, so a
//       failure leaves no partial file (and an existing one as it was). Prints the frames,
//       channels, sample rate and block size. Fails with a message on stderr for a file that is
//       missing, unreadable, not a WAV file, without frames or with more than two channels, for
//       a bad option (--block 0, --block x, an option without its argument, an unknown option)
//       and for a bad assignment (an unknown ID, no '=', a value that is not a number).

#include "processor/PluginProcessor.h"
#include "processor/StateBlob.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{
/** The largest sample difference that counts as float rounding (2^-20, about -120 dBFS). */
constexpr double roundingTolerance = 1.0 / 1048576.0;

/** A difference between two outputs that anyone would hear (-40 dBFS). */
constexpr double audibleDifference = 0.01;

/** A recording counts as carrying signal above this RMS (-60 dBFS). */
constexpr double signalPresentRms = 0.001;

int fail (const juce::String& message)
{
    std::cerr << "sorvane_offline: " << message << std::endl;
    return 1;
}

bool setFromArguments (SorvanePluginAudioProcessor& processor, const juce::StringArray& assignments, juce::XmlElement* partialState)
{
    for (const auto& assignment : assignments)
    {
        const auto id = assignment.upToFirstOccurrenceOf ("=", false, false);
        const auto value = assignment.fromFirstOccurrenceOf ("=", false, false).getFloatValue();
        auto* parameter = processor.parameterTree.getParameter (id);

        if (parameter == nullptr || ! assignment.contains ("="))
        {
            std::cerr << "sorvane_offline: not a parameter assignment: " << assignment << std::endl;
            return false;
        }

        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));

        if (partialState != nullptr)
        {
            auto* param = partialState->createNewChildElement ("PARAM");
            param->setAttribute ("id", id);
            param->setAttribute ("value", juce::String (value));
        }
    }

    return true;
}

juce::MemoryBlock stateFromSettings (const juce::File& settingsFile)
{
    const auto xml = juce::parseXML (settingsFile);
    juce::MemoryBlock state;

    if (xml != nullptr)
        for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
            if (value->getStringAttribute ("name") == "filterState")
                state.fromBase64Encoding (value->getStringAttribute ("val"));

    return state;
}

std::unique_ptr<SorvanePluginAudioProcessor> processorFromSettings (const juce::File& settingsFile, int& paramsInState)
{
    const auto state = stateFromSettings (settingsFile);

    if (state.isEmpty())
        return nullptr;

    auto processor = std::make_unique<SorvanePluginAudioProcessor>();
    processor->setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), static_cast<int> (state.getSize()));
    paramsInState = xml == nullptr ? 0 : xml->getNumChildElements();
    return processor;
}

int encodeState (const juce::StringArray& assignments)
{
    auto processor = std::make_unique<SorvanePluginAudioProcessor>();
    juce::XmlElement state ("SorvanePlugin");

    if (! setFromArguments (*processor, assignments, &state))
        return 1;

    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (state, blob);
    std::cout << blob.toBase64Encoding() << std::endl;
    return 0;
}

int writeState (const juce::File& file, const juce::StringArray& assignments)
{
    auto processor = std::make_unique<SorvanePluginAudioProcessor>();

    if (! setFromArguments (*processor, assignments, nullptr))
        return 1;

    juce::MemoryBlock blob;
    processor->getStateInformation (blob);
    return file.replaceWithData (blob.getData(), blob.getSize()) ? 0 : fail ("cannot write " + file.getFullPathName());
}

int showState (const juce::File& settingsFile)
{
    int paramsInState = 0;
    const auto processor = processorFromSettings (settingsFile, paramsInState);

    if (processor == nullptr)
        return fail ("no filterState in " + settingsFile.getFullPathName());

    std::cout << "params-in-state=" << paramsInState << "\n";

    for (auto* parameter : processor->getParameters())
    {
        const auto& ranged = dynamic_cast<juce::RangedAudioParameter&> (*parameter);
        std::cout << ranged.paramID << "=" << juce::String (ranged.convertFrom0to1 (ranged.getValue()), 6) << "\n";
    }

    return 0;
}

int printState (const juce::File& stateFile)
{
    juce::MemoryBlock blob;

    if (! stateFile.loadFileAsData (blob))
        return fail ("cannot read " + stateFile.getFullPathName());

    auto processor = std::make_unique<SorvanePluginAudioProcessor>();
    const auto size = static_cast<int> (std::min (blob.getSize(), static_cast<size_t> (std::numeric_limits<int>::max())));
    auto& parameters = processor->parameterTree;
    const auto accepted = StateBlob::read (blob.getData(), size, parameters.state.getType(), StateBlob::currentValuesOf (parameters)).isValid();
    processor->setStateInformation (blob.getData(), size);

    std::cout << (accepted ? "accepted" : "refused") << "\n";

    for (auto* parameter : processor->getParameters())
    {
        const auto& ranged = dynamic_cast<juce::RangedAudioParameter&> (*parameter);
        std::cout << ranged.paramID << "=" << std::setprecision (std::numeric_limits<float>::max_digits10)
                  << ranged.convertFrom0to1 (ranged.getValue()) << "\n";
    }

    return 0;
}

int compareWav (const juce::File& fileA, const juce::File& fileB, double tolerance)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> a (formats.createReaderFor (fileA));
    const std::unique_ptr<juce::AudioFormatReader> b (formats.createReaderFor (fileB));

    if (a == nullptr || b == nullptr)
        return fail ("cannot read " + (a == nullptr ? fileA : fileB).getFullPathName() + " as audio");

    if (a->numChannels != b->numChannels || a->lengthInSamples != b->lengthInSamples || a->sampleRate != b->sampleRate)
        return fail ("the files differ in shape: " + juce::String (a->numChannels) + " and " + juce::String (b->numChannels) + " channels, "
                     + juce::String (a->lengthInSamples) + " and " + juce::String (b->lengthInSamples) + " frames, "
                     + juce::String (a->sampleRate) + " and " + juce::String (b->sampleRate) + " Hz");

    constexpr int piece = 65536;
    const auto channels = static_cast<int> (a->numChannels);
    juce::AudioBuffer<float> bufferA (channels, piece), bufferB (channels, piece);
    auto largest = 0.0;
    juce::int64 largestAt = 0;

    for (juce::int64 start = 0; start < a->lengthInSamples; start += piece)
    {
        const auto n = static_cast<int> (std::min (static_cast<juce::int64> (piece), a->lengthInSamples - start));

        if (! a->read (&bufferA, 0, n, start, true, true) || ! b->read (&bufferB, 0, n, start, true, true))
            return fail ("cannot read the files");

        for (int channel = 0; channel < channels; ++channel)
            for (int i = 0; i < n; ++i)
            {
                const auto difference = std::abs (static_cast<double> (bufferA.getSample (channel, i)) - static_cast<double> (bufferB.getSample (channel, i)));

                // A NaN in either file is a difference of its own, larger than any number.
                if (! (difference <= largest))
                {
                    largest = std::isnan (difference) ? std::numeric_limits<double>::infinity() : difference;
                    largestAt = start + i;
                }
            }
    }

    std::cout << "frames=" << a->lengthInSamples << " channels=" << channels << " largest-difference=" << std::setprecision (3) << largest
              << " at-frame=" << largestAt << " tolerance=" << tolerance << std::endl;
    return largest <= tolerance ? 0 : fail ("the files differ by more than the tolerance");
}

std::unique_ptr<juce::AudioBuffer<float>> readWav (const juce::File& file, int expectedChannels, double& sampleRate)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr || static_cast<int> (reader->numChannels) != expectedChannels || reader->lengthInSamples <= 0)
        return nullptr;

    const auto frames = static_cast<int> (reader->lengthInSamples);
    auto buffer = std::make_unique<juce::AudioBuffer<float>> (expectedChannels, frames);
    reader->read (buffer.get(), 0, frames, 0, true, true);
    sampleRate = reader->sampleRate;
    return buffer;
}

int compareCapture (const juce::File& settingsFile, const juce::File& captureFile, int blockFrames)
{
    int paramsInState = 0;
    const auto processor = processorFromSettings (settingsFile, paramsInState);

    if (processor == nullptr)
        return fail ("no filterState in " + settingsFile.getFullPathName());

    double sampleRate = 0.0;
    const auto recording = readWav (captureFile, 4, sampleRate);

    if (recording == nullptr)
        return fail ("not a 4-channel recording: " + captureFile.getFullPathName());

    // The recording must hold the whole feed: the engine answers nothing before its input
    // starts, so an output that starts before the recorded feed means the recorder joined the
    // feed late.
    const auto frames = recording->getNumSamples();
    const auto firstSound = [&recording, frames] (int firstChannel)
    {
        for (int t = 0; t < frames; ++t)
            if (recording->getSample (firstChannel, t) != 0.0f || recording->getSample (firstChannel + 1, t) != 0.0f)
                return t;

        return frames;
    };

    const auto feedStart = firstSound (0);
    const auto outputStart = firstSound (2);

    if (outputStart < feedStart)
        return fail ("the recording missed the start of the feed");

    const auto& feed = *recording;

    processor->prepareToPlay (sampleRate, blockFrames);

    // The same feed through a processor with the default parameters: the state must make an
    // audible difference, or the comparison would not show that the state reached the engine.
    auto withDefaults = std::make_unique<SorvanePluginAudioProcessor>();
    withDefaults->prepareToPlay (sampleRate, blockFrames);
    juce::AudioBuffer<float> defaultBlock (2, blockFrames);
    double largestDefaultDifference = 0.0;

    double largestDifference = 0.0;
    int largestAt = -1;
    double feedSquares = 0.0, outputSquares = 0.0;
    juce::AudioBuffer<float> block (2, blockFrames);
    juce::MidiBuffer midi;

    for (int start = 0; start < frames; start += blockFrames)
    {
        const auto n = juce::jmin (blockFrames, frames - start);
        block.setSize (2, n, false, false, true);

        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, feed, c, start, n);

        processor->processBlock (block, midi);

        defaultBlock.setSize (2, n, false, false, true);

        for (int c = 0; c < 2; ++c)
            defaultBlock.copyFrom (c, 0, feed, c, start, n);

        withDefaults->processBlock (defaultBlock, midi);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
            {
                largestDefaultDifference = std::max (largestDefaultDifference, std::abs (static_cast<double> (defaultBlock.getSample (c, i) - block.getSample (c, i))));

                const auto input = static_cast<double> (feed.getSample (c, start + i));
                const auto recorded = static_cast<double> (recording->getSample (c + 2, start + i));
                const auto difference = std::abs (recorded - static_cast<double> (block.getSample (c, i)));
                feedSquares += input * input;
                outputSquares += recorded * recorded;

                if (! (difference <= largestDifference))
                {
                    largestDifference = difference;
                    largestAt = start + i;
                }
            }
    }

    const auto feedRms = std::sqrt (feedSquares / (2.0 * frames));
    const auto outputRms = std::sqrt (outputSquares / (2.0 * frames));
    std::cout << "frames=" << frames << " feedStartsAt=" << feedStart << " outputStartsAt=" << outputStart
              << " feedRms=" << feedRms << " outputRms=" << outputRms
              << " largestDifference=" << largestDifference << " atFrame=" << largestAt
              << " largestDifferenceFromDefaults=" << largestDefaultDifference << std::endl;

    if (feedRms < signalPresentRms || outputRms < signalPresentRms)
        return fail ("the recording carries no signal");

    if (! (largestDefaultDifference > audibleDifference))
        return fail ("the state makes no audible difference");

    if (! (largestDifference <= roundingTolerance))
        return fail ("the recorded output differs from the offline output by more than float rounding");

    return 0;
}

/** The widths of texts in the application's default font of the given height, rounded up. */
int textWidths (float height, const juce::StringArray& texts)
{
    const juce::Font font (height);

    for (const auto& text : texts)
        std::cout << static_cast<int> (std::ceil (font.getStringWidthFloat (text))) << std::endl;

    return 0;
}

/** Sample counts and levels of a stretch of recording. */
struct OutputStats
{
    long long samples = 0, notANumber = 0, infinite = 0, subnormal = 0;
    double peak = 0.0, squares = 0.0;

    void add (float x)
    {
        ++samples;

        switch (std::fpclassify (x))
        {
            case FP_NAN: ++notANumber; return;
            case FP_INFINITE: ++infinite; return;
            case FP_SUBNORMAL: ++subnormal; return;
            default: break;
        }

        const auto magnitude = std::abs (static_cast<double> (x));
        peak = std::max (peak, magnitude);
        squares += magnitude * magnitude;
    }

    double rms() const { return samples > 0 ? std::sqrt (squares / static_cast<double> (samples)) : 0.0; }

    static double toDb (double x) { return x > 0.0 ? 20.0 * std::log10 (x) : -999.0; }

    void print (const juce::String& label) const
    {
        std::cout << label << std::fixed << std::setprecision (1) << " peakDb=" << toDb (peak) << " rmsDb=" << toDb (rms())
                  << " nan=" << notANumber << " inf=" << infinite << " subnormal=" << subnormal << std::endl;
    }
};

int checkOutput (const juce::File& recordingFile)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (recordingFile));

    if (reader == nullptr || reader->numChannels < 1 || reader->lengthInSamples <= 0 || reader->sampleRate <= 0.0)
        return fail ("not a recording: " + recordingFile.getFullPathName());

    const auto channels = static_cast<int> (reader->numChannels);
    const auto framesPerMinute = static_cast<juce::int64> (std::llround (60.0 * reader->sampleRate));
    constexpr int pieceFrames = 65536;
    juce::AudioBuffer<float> piece (channels, pieceFrames);
    OutputStats whole, minute;
    int minuteNumber = 0;

    for (juce::int64 start = 0; start < reader->lengthInSamples; start += pieceFrames)
    {
        const auto n = static_cast<int> (std::min (static_cast<juce::int64> (pieceFrames), reader->lengthInSamples - start));
        reader->read (&piece, 0, n, start, true, true);

        for (int i = 0; i < n; ++i)
        {
            for (int c = 0; c < channels; ++c)
            {
                const auto x = piece.getSample (c, i);
                whole.add (x);
                minute.add (x);
            }

            if ((start + i + 1) % framesPerMinute == 0)
            {
                minute.print ("minute " + juce::String (++minuteNumber));
                minute = {};
            }
        }
    }

    if (minute.samples > 0)
        minute.print ("minute " + juce::String (++minuteNumber) + " (part)");

    std::cout << "frames=" << reader->lengthInSamples << " channels=" << channels << " seconds=" << std::setprecision (1)
              << static_cast<double> (reader->lengthInSamples) / reader->sampleRate << std::endl;
    whole.print ("whole");

    if (whole.notANumber > 0 || whole.infinite > 0 || whole.subnormal > 0)
        return fail ("the recording holds samples that are not finite normal numbers");

    if (! (whole.rms() > signalPresentRms))
        return fail ("the recording carries no signal");

    return 0;
}

//==================================================================================================
/** Frames per block for render when no --block is given: a buffer size audio devices often use. */
constexpr int defaultRenderBlockFrames = 512;

/** The largest block render takes: 2^20 frames, about 22 seconds at 48 kHz. */
constexpr int largestRenderBlockFrames = 1 << 20;

/** The whole text as one finite decimal number ("-3", "1200", "0.25", "1e3"), read the same way in
    every locale; nothing for any other text ("abc", "1.5x", "", "nan", "inf", 1e39, which no
    float holds). */
std::optional<float> plainNumber (const juce::String& text)
{
    const auto utf8 = text.toStdString();
    const auto* end = utf8.data() + utf8.size();
    double value = 0.0;
    const auto [next, error] = std::from_chars (utf8.data(), end, value);

    if (utf8.empty() || error != std::errc() || next != end || ! (std::abs (value) <= std::numeric_limits<float>::max()))
        return std::nullopt;

    return static_cast<float> (value);
}

/** A positive whole number of frames up to largestRenderBlockFrames, written with digits only. */
std::optional<int> blockFrames (const juce::String& text)
{
    const auto utf8 = text.toStdString();
    const auto* end = utf8.data() + utf8.size();
    int value = 0;
    const auto [next, error] = std::from_chars (utf8.data(), end, value);

    if (utf8.empty() || error != std::errc() || next != end || value < 1 || value > largestRenderBlockFrames)
        return std::nullopt;

    return value;
}

struct RenderOptions
{
    int blockFrames = defaultRenderBlockFrames;
    std::optional<juce::File> stateFile;
    juce::StringArray assignments;
};

/** Reads render's arguments after its two files; a bad option gives a message and nothing. */
std::optional<RenderOptions> readRenderOptions (const juce::StringArray& arguments)
{
    RenderOptions options;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];

        if (argument != "--block" && argument != "--state")
        {
            if (argument.startsWith ("--"))
            {
                fail ("unknown option: " + argument);
                return std::nullopt;
            }

            options.assignments.add (argument);
            continue;
        }

        if (i + 1 >= arguments.size())
        {
            fail (argument + " needs an argument");
            return std::nullopt;
        }

        const auto& value = arguments[++i];

        if (argument == "--state")
        {
            options.stateFile = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            continue;
        }

        const auto frames = blockFrames (value);

        if (! frames)
        {
            fail ("--block takes a whole number of frames from 1 to " + juce::String (largestRenderBlockFrames) + ", not \"" + value + "\"");
            return std::nullopt;
        }

        options.blockFrames = *frames;
    }

    return options;
}

/** Sets the parameters from id=value assignments, each value a plain number (plainNumber). Checks
    them all before it sets any; false, with a message, for the first that is not one. */
bool setFromPlainNumbers (SorvanePluginAudioProcessor& processor, const juce::StringArray& assignments)
{
    std::vector<std::pair<juce::RangedAudioParameter*, float>> values;

    for (const auto& assignment : assignments)
    {
        if (! assignment.contains ("="))
        {
            fail ("not a parameter assignment (id=value): " + assignment);
            return false;
        }

        const auto id = assignment.upToFirstOccurrenceOf ("=", false, false);
        auto* parameter = processor.parameterTree.getParameter (id);

        if (parameter == nullptr)
        {
            fail ("no parameter has the ID \"" + id + "\": " + assignment);
            return false;
        }

        const auto value = plainNumber (assignment.fromFirstOccurrenceOf ("=", false, false));

        if (! value)
        {
            fail ("the value is not a number: " + assignment);
            return false;
        }

        values.emplace_back (parameter, *value);
    }

    for (const auto& [parameter, value] : values)
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));

    return true;
}

/** Restores a state blob from a file; false, with a message, for a file that cannot be read or
    that holds no state the processor takes (it would keep its parameters as they are). */
bool restoreStateFile (SorvanePluginAudioProcessor& processor, const juce::File& file)
{
    juce::MemoryBlock blob;

    if (! file.existsAsFile() || ! file.loadFileAsData (blob))
    {
        fail ("cannot read the state file " + file.getFullPathName());
        return false;
    }

    const auto size = static_cast<int> (std::min (blob.getSize(), static_cast<size_t> (std::numeric_limits<int>::max())));
    auto& parameters = processor.parameterTree;

    if (! StateBlob::read (blob.getData(), size, parameters.state.getType(), StateBlob::currentValuesOf (parameters)).isValid())
    {
        fail ("not a state of this processor: " + file.getFullPathName());
        return false;
    }

    processor.setStateInformation (blob.getData(), size);
    return true;
}

int render (const juce::File& inputFile, const juce::File& outputFile, const juce::StringArray& arguments)
{
    const auto options = readRenderOptions (arguments);

    if (! options)
        return 1;

    auto processor = std::make_unique<SorvanePluginAudioProcessor>();

    if (options->stateFile && ! restoreStateFile (*processor, *options->stateFile))
        return 1;

    if (! setFromPlainNumbers (*processor, options->assignments))
        return 1;

    if (! inputFile.existsAsFile())
        return fail ("no such file: " + inputFile.getFullPathName());

    juce::WavAudioFormat wav;
    auto input = inputFile.createInputStream();

    if (input == nullptr)
        return fail ("cannot read " + inputFile.getFullPathName());

    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (input.release(), true));

    if (reader == nullptr)
        return fail ("not a WAV file: " + inputFile.getFullPathName());

    const auto channels = static_cast<int> (reader->numChannels);
    const auto frames = reader->lengthInSamples;
    const auto sampleRate = reader->sampleRate;

    if (channels < 1 || channels > 2)
        return fail ("render takes mono and stereo files, not " + juce::String (channels) + " channels: " + inputFile.getFullPathName());

    if (frames <= 0 || ! (sampleRate > 0.0))
        return fail ("no audio in " + inputFile.getFullPathName());

    // Written beside the output under another name, which the finished file then replaces. Declared
    // before the writer, which must have closed the file when the temporary one is cleaned up.
    juce::TemporaryFile temporary (outputFile);
    auto output = temporary.getFile().createOutputStream();

    if (output == nullptr)
        return fail ("cannot write " + outputFile.getFullPathName());

    auto& outputStatus = *output;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (output.get(), sampleRate, static_cast<unsigned int> (channels), 32, {}, 0));

    if (writer == nullptr)
        return fail ("cannot write a WAV file of " + juce::String (channels) + " channels at " + juce::String (sampleRate) + " Hz");

    output.release(); // the writer owns it now

    const auto blockSize = options->blockFrames;
    processor->prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;

    for (juce::int64 start = 0; start < frames; start += blockSize)
    {
        const auto n = static_cast<int> (std::min (static_cast<juce::int64> (blockSize), frames - start));
        block.setSize (channels, n, false, false, true);

        if (! reader->read (&block, 0, n, start, true, true))
            return fail ("cannot read " + inputFile.getFullPathName());

        processor->processBlock (block, midi);

        if (! writer->writeFromAudioSampleBuffer (block, 0, n))
            return fail ("cannot write " + outputFile.getFullPathName());
    }

    const auto written = writer->flush() && outputStatus.getStatus().wasOk();
    writer.reset();
    reader.reset(); // the input may be the output

    if (! written || ! temporary.overwriteTargetFileWithTemporary())
        return fail ("cannot write " + outputFile.getFullPathName());

    std::cout << "frames=" << frames << " channels=" << channels << " sampleRate=" << sampleRate << " block=" << blockSize << std::endl;
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    // The parameter tree runs a timer: JUCE's message system must exist.
    const juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    const auto command = args[0];
    const auto rest = juce::StringArray (args.begin() + juce::jmin (1, args.size()), juce::jmax (0, args.size() - 1));
    const auto cwd = juce::File::getCurrentWorkingDirectory();

    if (command == "encode-state")
        return encodeState (rest);

    if (command == "write-state" && rest.size() >= 1)
        return writeState (cwd.getChildFile (rest[0]), juce::StringArray (rest.begin() + 1, rest.size() - 1));

    if (command == "show-state" && rest.size() == 1)
        return showState (cwd.getChildFile (rest[0]));

    if (command == "text-widths" && rest.size() >= 2 && rest[0].getFloatValue() > 0.0f)
        return textWidths (rest[0].getFloatValue(), juce::StringArray (rest.begin() + 1, rest.size() - 1));

    if (command == "compare-capture" && rest.size() == 3 && rest[2].getIntValue() > 0)
        return compareCapture (cwd.getChildFile (rest[0]), cwd.getChildFile (rest[1]), rest[2].getIntValue());

    if (command == "check-output" && rest.size() == 1)
        return checkOutput (cwd.getChildFile (rest[0]));

    if (command == "print-state" && rest.size() == 1)
        return printState (cwd.getChildFile (rest[0]));

    if (command == "compare-wav" && rest.size() == 3 && rest[2].containsOnly ("0123456789.eE-+"))
        return compareWav (cwd.getChildFile (rest[0]), cwd.getChildFile (rest[1]), rest[2].getDoubleValue());

    if (command == "render" && rest.size() >= 2)
        return render (cwd.getChildFile (rest[0]), cwd.getChildFile (rest[1]), juce::StringArray (rest.begin() + 2, rest.size() - 2));

    return fail ("usage: encode-state [id=value ...] | write-state <file> [id=value ...] | show-state <settings> | text-widths <height> <text>... | compare-capture <settings> <capture.wav> <block frames> | check-output <recording.wav> | print-state <state file> | compare-wav <a.wav> <b.wav> <tolerance> | render <in.wav> <out.wav> [--block N] [--state FILE] [id=value ...]");
}
