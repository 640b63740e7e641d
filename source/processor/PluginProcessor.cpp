#include "processor/PluginProcessor.h"

#include "displays/FFTComponent.h"
#include "editor/PluginEditor.h"
#include "processor/ParameterTable.h"
#include "processor/ParameterText.h"
#include "processor/StateText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#if defined(__GLIBC__)
    #include <malloc.h>
#endif

namespace
{
/** Size of JUCE's XML state blob header: the magic "VC2!" and the text length, 32 bits each. */
constexpr int xmlStateHeaderBytes = 8;

/** True when the XML text of a state blob is safe to hand to JUCE's parser (StateText). The
    processor never writes anything else, so a blob that fails is not one of its states. */
bool isSafeToParse (const void* data, int sizeInBytes)
{
    if (sizeInBytes <= xmlStateHeaderBytes)
        return true; // too short to hold any text: JUCE rejects it without parsing

    const auto* bytes = static_cast<const char*> (data);
    const auto declaredLength = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));

    if (declaredLength <= 0)
        return true; // no text: JUCE rejects it without parsing

    // The same span of text that AudioProcessor::getXmlFromBinary parses.
    const std::string_view text (bytes + xmlStateHeaderBytes, static_cast<size_t> (juce::jmin (sizeInBytes - xmlStateHeaderBytes, declaredLength)));
    return StateText::isSafeToParse (text);
}

/** True when some element of the tree names a property twice (as XML attributes, possibly one of
    them in the "base64:" form). XML does not allow that, and JUCE keeps both: the tree would
    apply the first value but save the last, so restoring what it saved would change the
    parameter. The processor never writes such a state. */
bool hasRepeatedProperty (const juce::ValueTree& tree)
{
    std::vector<juce::String::CharPointerType> names;

    for (int i = 0; i < tree.getNumProperties(); ++i)
        names.push_back (tree.getPropertyName (i).getCharPointer());

    // Identifiers with equal names share their text, so comparing the pointers compares names.
    std::sort (names.begin(), names.end(), [] (auto a, auto b)
               { return a.getAddress() < b.getAddress(); });

    if (std::adjacent_find (names.begin(), names.end()) != names.end())
        return true;

    for (const auto& child : tree)
        if (hasRepeatedProperty (child))
            return true;

    return false;
}

/** True when the text's leading number is written with digits, not as "nan" or "inf": a number
    written with digits that reads as infinite only lies beyond the range of a double. */
bool isWrittenWithDigits (const juce::String& text)
{
    auto p = text.trimStart().getCharPointer();

    if (*p == '-' || *p == '+')
        ++p;

    return p.isDigit() || *p == '.';
}

/** Gives every child of the state a plain number as its value, read here
    (ParameterText::readDecimal), so that the tree never reads the text itself. Every child counts,
    not only PARAM elements: the tree connects a parameter to any child with its ID.

    - A number beyond the float range (1e39, or a long run of digits) becomes the largest float of
      its sign, which the parameter's range snaps to its end or start, as any value outside it.
    - A value that is no number ("nan", "inf") leaves the parameter at the value it has: the child
      goes, and if no other child names the parameter, a child with the parameter's current value
      takes its place (without one, the tree would create one and apply the default value). */
void sanitiseValues (juce::ValueTree& state, const juce::AudioProcessorValueTreeState& parameters)
{
    static const juce::Identifier idProperty ("id");
    static const juce::Identifier valueProperty ("value");
    constexpr auto largest = static_cast<double> (std::numeric_limits<float>::max());
    juce::StringArray idsWithoutNumber;

    for (auto i = state.getNumChildren(); --i >= 0;)
    {
        auto child = state.getChild (i);

        if (! child.hasProperty (valueProperty))
            continue;

        const auto& stored = child.getProperty (valueProperty);
        const auto value = stored.isString() ? ParameterText::readDecimal (stored.toString()) : static_cast<double> (stored);
        const auto isNumber = std::isfinite (value) || (std::isinf (value) && stored.isString() && isWrittenWithDigits (stored.toString()));

        if (isNumber)
        {
            child.setProperty (valueProperty, std::clamp (value, -largest, largest), nullptr);
        }
        else
        {
            idsWithoutNumber.add (child.getProperty (idProperty).toString());
            state.removeChild (i, nullptr);
        }
    }

    for (const auto& id : idsWithoutNumber)
    {
        if (state.getChildWithProperty (idProperty, id).isValid())
            continue;

        if (const auto* current = parameters.getRawParameterValue (id))
            state.appendChild (juce::ValueTree ("PARAM", { { idProperty, id }, { valueProperty, static_cast<double> (current->load()) } }), nullptr);
    }
}

using ValueToTextFunction = std::function<juce::String (float, int)>;
using TextToValueFunction = std::function<float (const juce::String&)>;

/** The value-to-text function of a table row; empty for the framework's own. The choice
    functions refer to the processor's list and read it when they are called. */
ValueToTextFunction makeValueToText (const ParameterSpec& spec, const juce::StringArray& choices)
{
    const auto entries = spec.listEntries;

    switch (spec.toText)
    {
        case ValueToText::twoDecimals:
            return [] (float v, int)
            { return ParameterText::twoDecimals (v); };
        case ValueToText::threeDecimals:
            return [] (float v, int)
            { return ParameterText::threeDecimals (v); };
        case ValueToText::choice:
            return [&choices] (float v, int)
            { return ParameterText::choiceText (choices, v); };
        case ValueToText::onOff:
            return [] (float v, int)
            { return ParameterText::onOffText (v); };
        case ValueToText::list:
            return [entries] (float v, int)
            { return ParameterText::listText (entries, v); };
        case ValueToText::fftSize:
            return [] (float v, int)
            { return ParameterText::fftSizeText (v); };
        case ValueToText::blockSizeBuckets:
            return [] (float v, int)
            { return ParameterText::blockSizeText (v); };
        case ValueToText::overlapBuckets:
            return [] (float v, int)
            { return ParameterText::overlapText (v); };
        case ValueToText::smoothingBuckets:
            return [] (float v, int)
            { return ParameterText::smoothingText (v); };
        case ValueToText::framework:
            break;
    }

    return {};
}

/** The text-to-value function of a table row. */
TextToValueFunction makeTextToValue (const ParameterSpec& spec, const juce::StringArray& choices)
{
    const auto entries = spec.listEntries;

    switch (spec.fromText)
    {
        case TextToValue::decimal:
            return [] (const juce::String& t)
            { return ParameterText::decimalValue (t); };
        case TextToValue::choice:
            return [&choices] (const juce::String& t)
            { return ParameterText::choiceValue (choices, t); };
        case TextToValue::onOff:
            return [] (const juce::String& t)
            { return ParameterText::onOffValue (t); };
        case TextToValue::list:
            return [entries] (const juce::String& t)
            { return ParameterText::listValue (entries, t); };
        case TextToValue::fftSize:
            return [] (const juce::String& t)
            { return ParameterText::fftSizeValue (t); };
        case TextToValue::wholeNumber:
            return [] (const juce::String& t)
            { return ParameterText::wholeNumberValue (t); };
    }

    return {};
}
} // namespace

//==================================================================================================
SorvanePluginAudioProcessor::SorvanePluginAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameterTree (*this, nullptr, "SorvanePlugin", createParameterLayout())
{
    engineHandle = &engine;
    engineHandle->construct();
    engineHandle->createInstance();

    // Only changes are forwarded: the engine starts from its own start values.
    for (const auto& spec : parameterTable)
        parameterTree.addParameterListener (spec.id, &parameterListener);

    resetLevels (0);
}

SorvanePluginAudioProcessor::~SorvanePluginAudioProcessor()
{
    engineHandle->release();
    engineHandle->freeArrays();
}

//==================================================================================================
const juce::StringArray& SorvanePluginAudioProcessor::choicesFor (const ParameterSpec& spec) const noexcept
{
    switch (spec.choices)
    {
        case ChoiceList::bypass: return bypassChoices;
        case ChoiceList::approach: return approachChoices;
        case ChoiceList::enableFc: return enableFcChoices;
        case ChoiceList::regulate: return regulateChoices;
        case ChoiceList::none: break;
    }

    static const juce::StringArray noChoices;
    return noChoices;
}

std::unique_ptr<juce::RangedAudioParameter> SorvanePluginAudioProcessor::createParameter (const ParameterSpec& spec)
{
    const auto& choices = choicesFor (spec);
    const auto isChoice = spec.choices != ChoiceList::none;

    // A switch's range ends at its last choice.
    const auto end = isChoice ? static_cast<float> (choices.size() - 1) : spec.end;
    const juce::NormalisableRange<float> range (spec.start, end, spec.interval, spec.skew);

    auto attributes = juce::AudioProcessorValueTreeStateParameterAttributes()
                          .withMeta (spec.meta)
                          .withAutomatable (true)
                          .withDiscrete (spec.discrete)
                          .withValueFromStringFunction (makeTextToValue (spec, choices));

    if (auto toText = makeValueToText (spec, choices))
        attributes = attributes.withStringFromValueFunction (std::move (toText));

    return std::make_unique<juce::AudioProcessorValueTreeState::Parameter> (juce::ParameterID { spec.id, 0 }, spec.name, range, spec.defaultValue, attributes);
}

juce::AudioProcessorValueTreeState::ParameterLayout SorvanePluginAudioProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& spec : parameterTable)
        layout.add (createParameter (spec));

    return layout;
}

//==================================================================================================
void SorvanePluginAudioProcessor::resetLevels (int rampLengthSamples) noexcept
{
    for (auto* level : { &inputPeakDbL, &inputPeakDbR, &outputPeakDbL, &outputPeakDbR, &inputRmsDbL, &inputRmsDbR, &outputRmsDbL, &outputRmsDbR })
        level->reset (rampLengthSamples);

    for (auto* running : { &runningRmsInputL, &runningRmsInputR, &runningRmsOutputL, &runningRmsOutputR })
        running->store (0.0, std::memory_order_relaxed);
}

void SorvanePluginAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // Half a second of samples; a rate that is not a positive number gives no ramp at all.
    constexpr double longestRampSamples = std::numeric_limits<int>::max();
    const auto rampLength = sampleRate > 0.0 ? std::floor (std::min (levelRampSeconds * sampleRate, longestRampSamples)) : 0.0;
    resetLevels (static_cast<int> (rampLength));

    engineHandle->setSampleRate (sampleRate);
    setLatencySamples (engineHandle->latencySamples());

    // Room for the announced block, so that the block road does not allocate; a host that sends
    // a larger block makes the buffers grow once.
    const auto frames = juce::jmax (1, samplesPerBlock);
    const auto channels = juce::jmax (2, getTotalNumInputChannels(), getTotalNumOutputChannels());
    doublePrecisionBlock.setSize (channels, frames, false, false, true);
    scratchBuffer.setSize (2, frames, false, false, true);

    // The spectrum analyser analyses at the rate it is fed with.
    const DisplaySlot<FFTComponent>::ScopedAccess analyser (spectrumAnalyser);

    if (analyser)
        analyser->setSampleRate (sampleRate);
}

//==================================================================================================
void SorvanePluginAudioProcessor::processBlock (juce::AudioBuffer<double>& block, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    try
    {
        runBlock (block);
    }
    catch (const std::exception&)
    {
        // Only growing a buffer for an unannounced block size can throw (out of memory): the
        // block goes out silent rather than taking the audio thread down.
        block.clear();
        discardWorkBuffers();
    }
}

void SorvanePluginAudioProcessor::processBlock (juce::AudioBuffer<float>& block, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    try
    {
        const auto numChannels = block.getNumChannels();
        const auto numFrames = block.getNumSamples();
        const auto isClear = block.hasBeenCleared();

        doublePrecisionBlock.setSize (numChannels, numFrames, false, false, true);

        for (int channel = 0; channel < numChannels; ++channel)
        {
            auto* wide = doublePrecisionBlock.getWritePointer (channel);

            if (isClear)
            {
                juce::FloatVectorOperations::clear (wide, numFrames);
                continue;
            }

            const auto* narrow = block.getReadPointer (channel);

            for (int i = 0; i < numFrames; ++i)
                wide[i] = static_cast<double> (narrow[i]);
        }

        runBlock (doublePrecisionBlock);

        for (int channel = 0; channel < numChannels; ++channel)
        {
            const auto* wide = doublePrecisionBlock.getReadPointer (channel);
            auto* narrow = block.getWritePointer (channel);

            for (int i = 0; i < numFrames; ++i)
                narrow[i] = static_cast<float> (wide[i]);
        }
    }
    catch (const std::exception&)
    {
        block.clear();
        discardWorkBuffers();
    }
}

void SorvanePluginAudioProcessor::discardWorkBuffers() noexcept
{
    // A juce::AudioBuffer whose growth has failed keeps the new size as allocated while it holds
    // no memory, and would write through stale channel pointers at its next resize. Empty
    // buffers grow afresh at the next block.
    doublePrecisionBlock = juce::AudioBuffer<double>();
    scratchBuffer = juce::AudioBuffer<double>();
}

void SorvanePluginAudioProcessor::runBlock (juce::AudioBuffer<double>& block)
{
    const auto numChannels = block.getNumChannels();
    const auto numFrames = block.getNumSamples();

    // A block of 0 frames has no level and nothing for the engine (whose regulator divides by
    // the frame count): it changes nothing.
    const auto hasFrames = numFrames > 0;

    for (auto* level : { &inputPeakDbL, &inputPeakDbR, &inputRmsDbL, &inputRmsDbR })
        level->skip (numFrames);

    if (hasFrames && numChannels >= 1)
        measure (block.getReadPointer (0), numFrames, inputPeakDbL, runningRmsInputL, inputRmsDbL);

    if (hasFrames && numChannels >= 2)
        measure (block.getReadPointer (1), numFrames, inputPeakDbR, runningRmsInputR, inputRmsDbR);

    const auto stereo = engineChannels (block);

    if (hasFrames)
        runEngine (stereo, numFrames);

    for (auto* level : { &outputPeakDbL, &outputPeakDbR, &outputRmsDbL, &outputRmsDbR })
        level->skip (numFrames);

    if (hasFrames && numChannels >= 1)
        measure (block.getReadPointer (0), numFrames, outputPeakDbL, runningRmsOutputL, outputRmsDbL);

    if (hasFrames && numChannels >= 2)
        measure (block.getReadPointer (1), numFrames, outputPeakDbR, runningRmsOutputR, outputRmsDbR);

    // The displays are fed from here on, with the two channels in `stereo` that the engine has
    // processed (a missing channel is the engine's output for a zeroed scratch channel).
    scopeFeed.feed (stereo.left, stereo.right, numFrames);

    // A block without channels switches the polar level scope off, which only the message thread
    // may do: note it here for handlePendingDisplaySwitchOff().
    if (numChannels == 0)
        scopeFeed.noteBlockWithoutChannels();

    feedSpectrumAnalyser (stereo, numFrames, numChannels);
}

void SorvanePluginAudioProcessor::feedSpectrumAnalyser (StereoChannels channels, int numFrames, int numChannels) noexcept
{
    const DisplaySlot<FFTComponent>::ScopedAccess analyser (spectrumAnalyser);

    if (! analyser)
        return;

    // Every processed pair, in order.
    for (int i = 0; i < numFrames; ++i)
        analyser->pushSample (static_cast<float> (channels.left[i]), static_cast<float> (channels.right[i]));

    // A block without channels switches the analyser off. Its timer and painting belong to the
    // message thread, so this thread only asks (handlePendingDisplaySwitchOff does it).
    if (numChannels == 0)
        spectrumSwitchOffPending.store (true, std::memory_order_release);
}

//==================================================================================================
void SorvanePluginAudioProcessor::setVectorscope (VectorscopeComponent* display)
{
    scopeFeed.setVectorscope (display);
    updateSwitchOffPolling();
}

void SorvanePluginAudioProcessor::setPolarSample (PolarSampleComponent* display)
{
    scopeFeed.setPolarSample (display);
    updateSwitchOffPolling();
}

void SorvanePluginAudioProcessor::setPolarLevel (PolarLevelComponent* display)
{
    scopeFeed.setPolarLevel (display);
    updateSwitchOffPolling();
}

void SorvanePluginAudioProcessor::setSpectrumAnalyser (FFTComponent* analyser)
{
    spectrumAnalyser.set (analyser);

    // A switch-off asked for while the analyser replaced was fed is not for this one: no block
    // that could still ask for it is running now.
    spectrumSwitchOffPending.store (false);

    if (analyser != nullptr)
        analyser->setSampleRate (getSampleRate());

    updateSwitchOffPolling();
}

void SorvanePluginAudioProcessor::updateSwitchOffPolling()
{
    const auto anyDisplay = scopeFeed.getVectorscope() != nullptr || scopeFeed.getPolarSample() != nullptr
                            || scopeFeed.getPolarLevel() != nullptr || spectrumAnalyser.get() != nullptr;

    if (! anyDisplay)
        displaySwitchOffTimer.stopTimer();
    else if (! displaySwitchOffTimer.isTimerRunning())
        displaySwitchOffTimer.startTimer (displaySwitchOffPollMs);
}

void SorvanePluginAudioProcessor::handlePendingDisplaySwitchOff()
{
    scopeFeed.handlePendingSwitchOff();

    if (! spectrumSwitchOffPending.exchange (false, std::memory_order_acquire))
        return;

    // The analyser attached now: it cannot go away while the message thread is in here.
    if (auto* analyser = spectrumAnalyser.get())
    {
        analyser->setActive (false);
        analyser->repaint();
    }
}

SorvanePluginAudioProcessor::StereoChannels SorvanePluginAudioProcessor::engineChannels (juce::AudioBuffer<double>& block)
{
    const auto numChannels = block.getNumChannels();
    const auto numFrames = block.getNumSamples();

    if (numChannels >= 2)
        return { block.getWritePointer (0), block.getWritePointer (1) };

    // Missing channels come after the block's own, as silence.
    scratchBuffer.setSize (2 - numChannels, numFrames, false, false, true);

    for (int channel = 0; channel < scratchBuffer.getNumChannels(); ++channel)
        juce::FloatVectorOperations::clear (scratchBuffer.getWritePointer (channel), numFrames);

    if (numChannels == 1)
        return { block.getWritePointer (0), scratchBuffer.getWritePointer (0) };

    return { scratchBuffer.getWritePointer (0), scratchBuffer.getWritePointer (1) };
}

void SorvanePluginAudioProcessor::runEngine (StereoChannels channels, int numFrames)
{
    // The engine takes at most maxChunkFrames frames per call: 10000 frames go as 4096, 4096
    // and 1808, in place.
    for (int start = 0; start < numFrames; start += FeedEngine::maxChunkFrames)
    {
        const auto frames = static_cast<int32_t> (juce::jmin (FeedEngine::maxChunkFrames, numFrames - start));
        auto* left = channels.left + start;
        auto* right = channels.right + start;
        int32_t leftWritten = 0;
        int32_t rightWritten = 0;
        engineHandle->process (frames, left, &frames, right, &frames, left, &leftWritten, right, &rightWritten);
    }
}

void SorvanePluginAudioProcessor::measure (const double* samples,
                                           int numFrames,
                                           PublishedLevel& peak,
                                           std::atomic<double>& runningRms,
                                           PublishedLevel& rms) noexcept
{
    // A sample that is not a finite number counts as silence, as it does for the engine, so one
    // bad sample cannot leave the running RMS NaN or infinite for good.
    double peakValue = 0.0;
    double sumOfSquares = 0.0;

    for (int i = 0; i < numFrames; ++i)
    {
        const auto x = std::isfinite (samples[i]) ? samples[i] : 0.0;
        peakValue = std::max (peakValue, std::abs (x));
        sumOfSquares += x * x;
    }

    peak.update (PublishedLevel::toDb (peakValue));

    auto blockRms = std::sqrt (sumOfSquares / numFrames);

    // Squares of samples beyond about 1e154 overflow; the peak bounds the RMS and stays finite.
    if (! std::isfinite (blockRms))
        blockRms = peakValue;

    // R = 0.12 rms + 0.88 R: about a 0.1 s time constant at 512-frame blocks and 44.1 kHz.
    constexpr auto largest = std::numeric_limits<double>::max();
    const auto running = std::min (runningRmsNewWeight * blockRms + runningRmsOldWeight * runningRms.load (std::memory_order_relaxed), largest);
    runningRms.store (running, std::memory_order_relaxed);

    rms.update (PublishedLevel::toDb (running));
}

//==================================================================================================
juce::AudioProcessorEditor* SorvanePluginAudioProcessor::createEditor()
{
    return new SorvanePluginAudioProcessorEditor (*this, parameterTree);
}

//==================================================================================================
void SorvanePluginAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // copyState first writes every parameter's latest value into the tree, so a change made just
    // before saving (the standalone saves when it quits) is in the state.
    const auto state = parameterTree.copyState();

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void SorvanePluginAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || ! isSafeToParse (data, sizeInBytes))
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (parameterTree.state.getType().toString()))
        return;

    auto newState = juce::ValueTree::fromXml (*xml);

    if (hasRepeatedProperty (newState))
        return;

    sanitiseValues (newState, parameterTree);

    // The tree applies every stored value that differs from the current one, snapped to the
    // parameter's range; those changes reach the engine through the parameter listener.
    parameterTree.replaceState (newState);
}

//==================================================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
#if defined(__GLIBC__)
    // The standalone application's process is ours. glibc raises its threshold for serving large
    // blocks with their own mappings each time such a block is freed, after which the window's
    // large transient buffers (repaint images, the spectrum's paths after an FFT size change)
    // come from the main heap and keep it grown: 10 to 25 MB more after ten minutes of use. A
    // fixed threshold (glibc's default start value) gives such blocks back when they are freed.
    // A plug-in leaves its host's allocator alone.
    if (juce::JUCEApplicationBase::isStandaloneApp())
        mallopt (M_MMAP_THRESHOLD, 128 * 1024);
#endif

    return new SorvanePluginAudioProcessor();
}
