#include "processor/DisplayFeed.h"

#include "displays/FFTComponent.h"
#include "displays/PolarLevelComponent.h"
#include "displays/PolarSampleComponent.h"
#include "displays/VectorscopeComponent.h"

#include <array>

void DisplayFeed::feed (const double* left, const double* right, int numFrames, int numChannels) noexcept
{
    const auto withoutChannels = numChannels == 0;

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

    if (! anyDisplay)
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
