#include "processor/PluginProcessor.h"

#include "displays/FFTComponent.h"
#include "processor/ParameterLayout.h"
#include "processor/ParameterTable.h"
#include "processor/StateBlob.h"

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__GLIBC__)
    #include <malloc.h>
#endif

//==================================================================================================
SorvanePluginAudioProcessor::SorvanePluginAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameterTree (*this, nullptr, "SorvanePlugin", ParameterLayout::createParameterLayout ({ bypassChoices, approachChoices, enableFcChoices, regulateChoices }))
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

    displayFeed.setSampleRate (sampleRate);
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
    // processed (a missing channel is the engine's output for a zeroed scratch channel). A block
    // without channels also switches the polar level scope and the analyser off, which only the
    // message thread may do: the feed notes it for handlePendingDisplaySwitchOff().
    displayFeed.feed (stereo.left, stereo.right, numFrames, numChannels);
}

//==================================================================================================
void SorvanePluginAudioProcessor::setVectorscope (VectorscopeComponent* display)
{
    displayFeed.setVectorscope (display);
}

void SorvanePluginAudioProcessor::setPolarSample (PolarSampleComponent* display)
{
    displayFeed.setPolarSample (display);
}

void SorvanePluginAudioProcessor::setPolarLevel (PolarLevelComponent* display)
{
    displayFeed.setPolarLevel (display);
}

void SorvanePluginAudioProcessor::setSpectrumAnalyser (FFTComponent* analyser)
{
    displayFeed.setSpectrumAnalyser (analyser);

    if (analyser != nullptr)
        analyser->setSampleRate (getSampleRate());
}

void SorvanePluginAudioProcessor::handlePendingDisplaySwitchOff()
{
    displayFeed.handlePendingSwitchOff();
}

void SorvanePluginAudioProcessor::setDisplaysShown (bool shown)
{
    displayFeed.setDisplaysShown (shown);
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
    const auto newState = StateBlob::read (data, sizeInBytes, parameterTree.state.getType(), StateBlob::currentValuesOf (parameterTree));

    // The tree applies every stored value that differs from the current one, snapped to the
    // parameter's range; those changes reach the engine through the parameter listener.
    if (newState.isValid())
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
