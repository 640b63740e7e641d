#pragma once

#include "engine/FeedEngine.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace ProcessorTestHelpers
{
/** A processor on the heap (the engine inside is about 12 MB). */
inline std::unique_ptr<SorvanePluginAudioProcessor> makeProcessor()
{
    return std::make_unique<SorvanePluginAudioProcessor>();
}

/** A set-up engine prepared for a rate, as the processor prepares its own. */
inline std::unique_ptr<FeedEngine> makeEngine (double sampleRate)
{
    auto engine = std::make_unique<FeedEngine>();
    engine->construct();
    engine->createInstance();
    engine->setSampleRate (sampleRate);
    return engine;
}

inline juce::RangedAudioParameter& parameter (SorvanePluginAudioProcessor& processor, const juce::String& id)
{
    auto* p = processor.parameterTree.getParameter (id);

    if (p == nullptr)
        throw std::runtime_error (("no parameter " + id).toStdString());

    return *p;
}

/** Sets a parameter to a plain value the way a widget or host does. */
inline void setPlain (SorvanePluginAudioProcessor& processor, const juce::String& id, float value)
{
    auto& p = parameter (processor, id);
    p.setValueNotifyingHost (p.convertTo0to1 (value));
}

/** A parameter's current plain value. */
inline float plain (SorvanePluginAudioProcessor& processor, const juce::String& id)
{
    return processor.parameterTree.getRawParameterValue (id)->load();
}

/** The processor's state blob. */
inline juce::MemoryBlock saveState (SorvanePluginAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

inline void restoreState (SorvanePluginAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}

/** A blob in JUCE's XML state layout around raw text bytes: magic, text length, text, zero byte. */
inline juce::MemoryBlock xmlBlobFromBytes (const std::string& utf8)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt (static_cast<int> (utf8.size()));
    out.write (utf8.data(), utf8.size());
    out.writeByte (0);
    out.flush();
    return block;
}

/** A blob in JUCE's XML state layout: magic, text length, text in UTF-8, zero byte. */
inline juce::MemoryBlock xmlBlob (const juce::String& xmlText)
{
    return xmlBlobFromBytes (xmlText.toStdString());
}

/** A well-formed state of two parameters: cutoff 1234 and input 3. */
inline const juce::String goodXml = R"(<?xml version="1.0" encoding="UTF-8"?>)"
                                    R"(<SorvanePlugin><PARAM id="cutoff" value="1234.0"/><PARAM id="input" value="3.0"/></SorvanePlugin>)";

/** The blob with its length field (bytes 4 to 7, little-endian) set to `length`. */
inline juce::MemoryBlock withLength (juce::MemoryBlock blob, juce::uint32 length)
{
    auto* field = static_cast<juce::uint8*> (blob.getData()) + 4;

    for (int i = 0; i < 4; ++i)
        field[i] = static_cast<juce::uint8> (length >> (8 * i));

    return blob;
}

/** The engine inputs whose value in the engine differs from the plain value the tree holds
    for their parameter, as "id engine=... tree=..." lines; empty when every one has arrived.
    Only changes are forwarded and the engine starts from values of its own (a few differ from
    the parameters' defaults, or are the default in double precision): a parameter at its
    default may not have been forwarded, and is not counted. */
inline std::string engineMismatch (SorvanePluginAudioProcessor& processor)
{
    const auto engine = processor.getEngine().getParameters();
    std::string mismatches;

    const auto check = [&] (const char* id, double engineValue, bool isFlag = false)
    {
        const auto treeValue = plain (processor, id);
        const auto expected = isFlag ? (treeValue != 0.0f ? 1.0 : 0.0) : static_cast<double> (treeValue);
        const auto& p = parameter (processor, id);
        const auto atDefault = treeValue == p.convertFrom0to1 (p.getDefaultValue());

        if (engineValue != expected && ! atDefault)
            mismatches += std::string (id) + " engine=" + std::to_string (engineValue) + " tree=" + std::to_string (treeValue) + "\n";
    };

    check ("input", engine.inputDb);
    check ("cutoff", engine.cutoffHz);
    check ("feedback_param_db", engine.feedbackDb);
    check ("highshelf", engine.highShelfHz);
    check ("boost_db", engine.boostDb);
    check ("bypass", engine.bypass ? 1.0 : 0.0, true);
    check ("approach", engine.approach ? 1.0 : 0.0, true);
    check ("enable_fc", engine.enableFc ? 1.0 : 0.0, true);
    check ("Regulate", engine.regulate ? 1.0 : 0.0, true);
    check ("focus", engine.focusDb);
    check ("width", engine.widthDb);
    check ("output", engine.outputDb);
    check ("wetdry", engine.wetDryPercent);
    check ("peak_smoother", engine.peakSmoother);
    check ("rms_smoother", engine.rmsSmoother);
    check ("limiter_release", engine.limiterRelease);
    return mismatches;
}

/** Counts the notifications the tree passes on, i.e. the changes that reach the engine. */
struct NotificationCounter : juce::AudioProcessorValueTreeState::Listener
{
    explicit NotificationCounter (SorvanePluginAudioProcessor& processorToWatch) : processor (processorToWatch)
    {
        for (auto* p : processor.getParameters())
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
                processor.parameterTree.addParameterListener (withId->paramID, this);
    }

    ~NotificationCounter() override
    {
        for (auto* p : processor.getParameters())
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
                processor.parameterTree.removeParameterListener (withId->paramID, this);
    }

    void parameterChanged (const juce::String& id, float) override { changed.push_back (id); }

    SorvanePluginAudioProcessor& processor;
    std::vector<juce::String> changed;
};

/** What blocks of output held: the values a host must never receive (NaN, infinities,
    subnormals) counted, and the largest magnitude of the others. */
struct SampleCensus
{
    long notANumber = 0, infinite = 0, subnormal = 0, samples = 0;
    double peak = 0.0;

    template<typename Sample>
    void add (const juce::AudioBuffer<Sample>& block)
    {
        for (int c = 0; c < block.getNumChannels(); ++c)
            for (int i = 0; i < block.getNumSamples(); ++i)
            {
                const auto x = block.getSample (c, i);
                ++samples;

                switch (std::fpclassify (x))
                {
                    case FP_NAN: ++notANumber; break;
                    case FP_INFINITE: ++infinite; break;
                    case FP_SUBNORMAL: ++subnormal; break;
                    default: peak = std::max (peak, static_cast<double> (std::abs (x))); break;
                }
            }
    }

    void add (const SampleCensus& other)
    {
        notANumber += other.notANumber;
        infinite += other.infinite;
        subnormal += other.subnormal;
        samples += other.samples;
        peak = std::max (peak, other.peak);
    }

    /** No NaN, no infinity, no subnormal. */
    bool isClean() const noexcept { return notANumber == 0 && infinite == 0 && subnormal == 0; }

    std::string describe() const
    {
        return std::to_string (samples) + " samples: " + std::to_string (notANumber) + " NaN, " + std::to_string (infinite) + " infinite, "
               + std::to_string (subnormal) + " subnormal, peak " + std::to_string (peak);
    }
};

/** The test signals a host plays through a plug-in. */
enum class TestSignal
{
    noise, ///< white noise at full scale (uniform in [-1, 1])
    silence,
    sine, ///< a full-scale 997 Hz sine
    faintNoise ///< white noise a few hundred times the smallest normal number of the sample type
};

inline const char* signalName (TestSignal signal)
{
    switch (signal)
    {
        case TestSignal::noise: return "noise";
        case TestSignal::silence: return "silence";
        case TestSignal::sine: return "full-scale sine";
        case TestSignal::faintNoise: return "faint noise";
    }

    return "";
}

/** Fills a block with a test signal; firstFrame keeps the sine continuous across blocks. */
template<typename Sample>
void fillSignal (juce::AudioBuffer<Sample>& block, TestSignal signal, long firstFrame, double sampleRate, std::mt19937& random)
{
    constexpr double toneHz = 997.0;

    // Products of such samples with filter coefficients fall below the smallest normal number:
    // without flushing, the output would hold subnormals.
    constexpr auto faintAmplitude = 256.0 * static_cast<double> (std::numeric_limits<Sample>::min());
    std::uniform_real_distribution<double> uniform (-1.0, 1.0);

    for (int c = 0; c < block.getNumChannels(); ++c)
        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            double x = 0.0;

            switch (signal)
            {
                case TestSignal::noise: x = uniform (random); break;
                case TestSignal::silence: break;
                case TestSignal::sine: x = std::sin (juce::MathConstants<double>::twoPi * toneHz * static_cast<double> (firstFrame + i) / sampleRate); break;
                case TestSignal::faintNoise: x = faintAmplitude * uniform (random); break;
            }

            block.setSample (c, i, static_cast<Sample> (x));
        }
}

/** Every parameter set to a random normalised value, as a host's automation does. */
inline void setEveryParameterAtRandom (juce::AudioProcessor& processor, std::mt19937& random)
{
    std::uniform_real_distribution<float> position (0.0f, 1.0f);

    for (auto* p : processor.getParameters())
        p->setValueNotifyingHost (position (random));
}

/** Two channels of test signal: noise on the left, a 997 Hz tone on the right. */
struct StereoSignal
{
    StereoSignal (int frames, double sampleRate, double amplitude = 0.5)
        : left (static_cast<size_t> (frames)),
          right (static_cast<size_t> (frames))
    {
        juce::Random random (1234);
        constexpr double toneHz = 997.0;

        for (size_t i = 0; i < left.size(); ++i)
        {
            left[i] = amplitude * (2.0 * random.nextDouble() - 1.0);
            right[i] = amplitude * std::sin (juce::MathConstants<double>::twoPi * toneHz * static_cast<double> (i) / sampleRate);
        }
    }

    std::vector<double> left, right;
};

/** Runs an engine over a stereo signal in place, with the given chunk lengths in turn. */
inline void processInChunks (FeedEngine& engine, std::vector<double>& left, std::vector<double>& right, const std::vector<int>& chunks)
{
    int start = 0;

    for (auto chunk : chunks)
    {
        const auto n = static_cast<int32_t> (chunk);
        int32_t written1 = 0, written2 = 0;
        engine.process (n, left.data() + start, &n, right.data() + start, &n, left.data() + start, &written1, right.data() + start, &written2);
        start += chunk;
    }
}
} // namespace ProcessorTestHelpers
