#include "processor/DisplayFeed.h"

#include "displays/FFTComponent.h"
#include "displays/PolarLevelComponent.h"
#include "displays/PolarSampleComponent.h"
#include "displays/VectorscopeComponent.h"

#include <algorithm>
#include <array>

void DisplayFeed::feed (const double* left, const double* right, int numFrames, int numChannels) noexcept
{
    const auto withoutChannels = numChannels == 0;

    if (! displaysShown.load (std::memory_order_relaxed))
    {
        skipBlock (numFrames, withoutChannels);
        return;
    }

    if (framesSkipped > 0)
        moveOnBySkipped();

    {
        // The slot stays open for the whole block: a setter that detaches the analyser meanwhile
        // waits until this block's pushes are done.
        const auto analyser = spectrumAnalyser.access();

        if (analyser)
            for (int i = 0; i < numFrames; ++i)
                analyser->pushSample (static_cast<float> (left[i]), static_cast<float> (right[i]));

        if (withoutChannels)
            spectrumAnalyser.requestSwitchOff (analyser);
    }

    feedScopes (left, right, numFrames, withoutChannels);
}

void DisplayFeed::feedScopes (const double* left, const double* right, int numFrames, bool withoutChannels) noexcept
{
    const DisplaySlot<VectorscopeComponent>::ScopedAccess vector (vectorscope);
    const DisplaySlot<PolarSampleComponent>::ScopedAccess sample (polarSampleScope);
    const auto level = polarLevelScope.access();

    if (withoutChannels)
        polarLevelScope.requestSwitchOff (level);

    if (! vector && ! sample && ! level)
        return;

    // The decimated pairs go to each scope a chunk at a time, so that each scope takes its lock
    // and switches the floating-point mode once per chunk rather than once per pair; every scope
    // sees the same pairs in the same order as with pair-by-pair pushes.
    std::array<float, chunkPairs> chunkLeft, chunkRight;

    for (int frame = 0; frame < numFrames;)
    {
        size_t n = 0;

        for (; frame < numFrames && n < chunkPairs; frame += decimation, ++n)
        {
            chunkLeft[n] = static_cast<float> (left[frame]);
            chunkRight[n] = static_cast<float> (right[frame]);
        }

        if (vector)
            vector->pushSamples (chunkLeft.data(), chunkRight.data(), static_cast<int> (n));

        if (sample)
            sample->pushSamples (chunkLeft.data(), chunkRight.data(), static_cast<int> (n));

        if (level)
            level->pushSamples (chunkLeft.data(), chunkRight.data(), static_cast<int> (n));
    }
}

juce::int64 DisplayFeed::scopePairsIn (int numFrames) noexcept
{
    // Frames 0, 10, 20, ... below numFrames.
    return numFrames > 0 ? (numFrames + decimation - 1) / decimation : 0;
}

void DisplayFeed::skipBlock (int numFrames, bool withoutChannels) noexcept
{
    framesSkipped += std::max (0, numFrames);
    pairsSkipped += scopePairsIn (numFrames);

    // The switch-off is not the displays' drawing: it is asked for as ever.
    if (withoutChannels)
    {
        {
            const auto analyser = spectrumAnalyser.access();
            spectrumAnalyser.requestSwitchOff (analyser);
        }

        const auto level = polarLevelScope.access();
        polarLevelScope.requestSwitchOff (level);
    }
}

void DisplayFeed::moveOnBySkipped() noexcept
{
    {
        const auto analyser = spectrumAnalyser.access();

        if (analyser)
            analyser->skipSamples (framesSkipped);
    }

    {
        const DisplaySlot<VectorscopeComponent>::ScopedAccess vector (vectorscope);

        if (vector)
            vector->skipPairs (pairsSkipped);
    }

    {
        const DisplaySlot<PolarSampleComponent>::ScopedAccess sample (polarSampleScope);

        if (sample)
            sample->skipPairs (pairsSkipped);
    }

    {
        const auto level = polarLevelScope.access();

        if (level)
            level->skipPairs (pairsSkipped);
    }

    framesSkipped = 0;
    pairsSkipped = 0;
}

void DisplayFeed::setDisplaysShown (bool shown)
{
    if (shown == displaysShown.load (std::memory_order_relaxed))
        return;

    if (! shown)
    {
        displaysShown.store (false, std::memory_order_relaxed);
        switchOffTimer.stopTimer();

        // Nobody sees the displays until they show again, and what they hold now would be stale
        // by then. Each clears under its own hand-over with the audio thread.
        if (auto* display = getVectorscope())
            display->forgetSignal();

        if (auto* display = getPolarSample())
            display->forgetSignal();

        if (auto* display = getPolarLevel())
            display->forgetSignal();

        if (auto* display = getSpectrumAnalyser())
            display->forgetSignal();

        return;
    }

    // A switch-off asked for meanwhile comes before the displays show.
    handlePendingSwitchOff();
    displaysShown.store (true, std::memory_order_relaxed);
    updateSwitchOffPolling();
}

void DisplayFeed::setSampleRate (double sampleRate) noexcept
{
    // The analyser analyses at the rate it is fed with.
    const auto analyser = spectrumAnalyser.access();

    if (analyser)
        analyser->setSampleRate (sampleRate);
}

//==================================================================================================
void DisplayFeed::setVectorscope (VectorscopeComponent* display)
{
    vectorscope.set (display);
    updateSwitchOffPolling();
}

void DisplayFeed::setPolarSample (PolarSampleComponent* display)
{
    polarSampleScope.set (display);
    updateSwitchOffPolling();
}

void DisplayFeed::setPolarLevel (PolarLevelComponent* display)
{
    polarLevelScope.set (display);
    updateSwitchOffPolling();
}

void DisplayFeed::setSpectrumAnalyser (FFTComponent* analyser)
{
    spectrumAnalyser.set (analyser);
    updateSwitchOffPolling();
}

void DisplayFeed::updateSwitchOffPolling()
{
    const auto anyDisplay = getVectorscope() != nullptr || getPolarSample() != nullptr || getPolarLevel() != nullptr || getSpectrumAnalyser() != nullptr;

    // While no display is shown, a switch-off waits until one is.
    if (! anyDisplay || ! displaysShown.load (std::memory_order_relaxed))
        switchOffTimer.stopTimer();
    else if (! switchOffTimer.isTimerRunning())
        switchOffTimer.startTimer (switchOffPollMs);
}

bool DisplayFeed::handlePendingSwitchOff()
{
    const auto analyserTaken = spectrumAnalyser.switchOffIfRequested();
    const auto scopeTaken = polarLevelScope.switchOffIfRequested();
    return analyserTaken || scopeTaken;
}
