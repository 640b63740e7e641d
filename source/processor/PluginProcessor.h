#pragma once

#include "engine/FeedEngine.h"
#include "processor/DisplayFeed.h"
#include "processor/PublishedLevel.h"
#include "processor/onParamChangeListener.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** The plug-in: owns the signal engine, the 38 parameters and the level meters' values, runs the
    engine on the host's blocks and saves and restores the parameters.

    The block road (audio thread): input levels are measured, the engine processes the first two
    channels in place in chunks of at most FeedEngine::maxChunkFrames frames (missing channels
    are zeroed scratch channels), then the output levels are measured. Channels from the third on
    pass through unchanged. The single-precision entry widens the block, runs the same road and
    rounds the result back.

    Level values: eight smoothed levels in dB (floor -100; rising levels jump, falling ones ramp
    down over half a second) and four running RMS values (linear). The audio thread writes them;
    the accessors below may be called from any thread and always return a whole value.

    The engine makes the object about 12 MB large: create it on the heap.
*/
class SorvanePluginAudioProcessor : public juce::AudioProcessor
{
public:
    SorvanePluginAudioProcessor();
    ~SorvanePluginAudioProcessor() override;

    //==============================================================================================
    const juce::String getName() const override { return "Sorvane"; }
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<double>& block, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<float>& block, juce::MidiBuffer& midi) override;
    bool supportsDoublePrecisionProcessing() const override { return true; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    /** Makes the editor; defined beside it, in editor/PluginEditor.cpp. */
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    /** The one program's name: hosts list it as a preset, and a preset without a name shows
        as a blank entry (a VST3 validator fails it). */
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================================
    // Level values for the meters: safe to call from any thread.

    /** Smoothed input peak level of the left channel in dB. */
    float getInputPeakDbL() const noexcept { return inputPeakDbL.getCurrentDb(); }
    /** Smoothed input peak level of the right channel in dB. */
    float getInputPeakDbR() const noexcept { return inputPeakDbR.getCurrentDb(); }
    /** Smoothed output peak level of the left channel in dB. */
    float getOutputPeakDbL() const noexcept { return outputPeakDbL.getCurrentDb(); }
    /** Smoothed output peak level of the right channel in dB. */
    float getOutputPeakDbR() const noexcept { return outputPeakDbR.getCurrentDb(); }
    /** Smoothed input RMS level of the left channel in dB. */
    float getInputRmsDbL() const noexcept { return inputRmsDbL.getCurrentDb(); }
    /** Smoothed input RMS level of the right channel in dB. */
    float getInputRmsDbR() const noexcept { return inputRmsDbR.getCurrentDb(); }
    /** Smoothed output RMS level of the left channel in dB. */
    float getOutputRmsDbL() const noexcept { return outputRmsDbL.getCurrentDb(); }
    /** Smoothed output RMS level of the right channel in dB. */
    float getOutputRmsDbR() const noexcept { return outputRmsDbR.getCurrentDb(); }

    /** Running RMS of the left input (linear): 0.12 of each block's RMS plus 0.88 of the last. */
    double getRunningRmsInputL() const noexcept { return runningRmsInputL.load (std::memory_order_relaxed); }
    /** Running RMS of the right input (linear). */
    double getRunningRmsInputR() const noexcept { return runningRmsInputR.load (std::memory_order_relaxed); }
    /** Running RMS of the left output (linear). */
    double getRunningRmsOutputL() const noexcept { return runningRmsOutputL.load (std::memory_order_relaxed); }
    /** Running RMS of the right output (linear). */
    double getRunningRmsOutputR() const noexcept { return runningRmsOutputR.load (std::memory_order_relaxed); }

    /** The signal engine, for inspection (its parameters are atomics). */
    const FeedEngine& getEngine() const noexcept { return engine; }

    //==============================================================================================
    // Displays (message thread). The processor never owns them. Its display feed hands every
    // 10th processed sample pair of each block to the registered scopes and every pair to the
    // spectrum analyser. Once a setter has returned, no push into the display it replaced is
    // running or can begin, so the editor may destroy it; null detaches.

    void setVectorscope (VectorscopeComponent* display);
    void setPolarSample (PolarSampleComponent* display);
    void setPolarLevel (PolarLevelComponent* display);

    /** Also gives an attached analyser the processor's current sample rate (0 before the first
        preparation). */
    void setSpectrumAnalyser (FFTComponent* analyser);

    /** A block without channels switches the polar level scope and the spectrum analyser off.
        Their timers and painting belong to the message thread, so the audio thread only notes such
        a block, for each of the two displays that is registered while the block is processed;
        this carries the switch-off out. Registering or detaching a display drops what was noted
        for the one it replaces. A timer of the display feed, running while any display is
        registered, does the same. */
    void handlePendingDisplaySwitchOff();

    /** Message thread: whether any display is shown. While none is (the editor's window cannot
        be seen, or a panel takes the display's place), the display feed and the spectrum analysis
        pause; the meters' levels go on. See DisplayFeed. */
    void setDisplaysShown (bool shown);

    bool areDisplaysShown() const noexcept { return displayFeed.areDisplaysShown(); }

    //==============================================================================================
    /** Choice lists of the four two-valued switches; never changed after construction. */
    const juce::StringArray bypassChoices { "in", "out" };
    const juce::StringArray approachChoices { "direct", "assist" };
    const juce::StringArray enableFcChoices { "auto", "manual" };
    const juce::StringArray regulateChoices { "auto", "manual" };

private:
    /** Weights of the running RMS: the new block's RMS and the previous running value. */
    static constexpr double runningRmsNewWeight = 0.12;
    static constexpr double runningRmsOldWeight = 0.88;

    /** Ramp length of the level smoothers in seconds. */
    static constexpr double levelRampSeconds = 0.5;

    /** The left and right channel the engine works on: the block's own or scratch channels. */
    struct StereoChannels
    {
        double* left;
        double* right;
    };

    void runBlock (juce::AudioBuffer<double>& block);
    void discardWorkBuffers() noexcept;
    StereoChannels engineChannels (juce::AudioBuffer<double>& block);
    void runEngine (StereoChannels channels, int numFrames);
    static void measure (const double* samples, int numFrames, PublishedLevel& peak, std::atomic<double>& runningRms, PublishedLevel& rms) noexcept;
    void resetLevels (int rampLengthSamples) noexcept;

    /** The handle through which the engine is reached; points at engine once it is set up. */
    FeedEngine* engineHandle = nullptr;

    FeedEngine engine;
    onParamChangeListener parameterListener { engineHandle };

    /** Zeroed stand-ins for missing left or right channels. */
    juce::AudioBuffer<double> scratchBuffer;

    /** The widened copy of a single-precision block. */
    juce::AudioBuffer<double> doublePrecisionBlock;

    PublishedLevel inputPeakDbL, inputPeakDbR, outputPeakDbL, outputPeakDbR;
    PublishedLevel inputRmsDbL, inputRmsDbR, outputRmsDbL, outputRmsDbR;

    std::atomic<double> runningRmsInputL { 0.0 }, runningRmsInputR { 0.0 };
    std::atomic<double> runningRmsOutputL { 0.0 }, runningRmsOutputR { 0.0 };

    static_assert (std::atomic<double>::is_always_lock_free);

    /** The four displays' registration, feed and switch-off. */
    DisplayFeed displayFeed;

public:
    /** The parameter tree (state type "SorvanePlugin", no undo manager) that owns the 38
        parameters; the editor and its attachments reach the parameters only through it. */
    juce::AudioProcessorValueTreeState parameterTree;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SorvanePluginAudioProcessor)
};
