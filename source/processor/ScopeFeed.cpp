#include "processor/ScopeFeed.h"

#include "displays/PolarLevelComponent.h"
#include "displays/PolarSampleComponent.h"
#include "displays/VectorscopeComponent.h"

#include <array>

void ScopeFeed::feed (const double* left, const double* right, int numFrames) noexcept
{
    // The slots stay open for the whole block: a setter that detaches a scope meanwhile waits
    // until this block's pushes are done.
    const DisplaySlot<VectorscopeComponent>::ScopedAccess vector (vectorscope);
    const DisplaySlot<PolarSampleComponent>::ScopedAccess sample (polarSampleScope);
    const DisplaySlot<PolarLevelComponent>::ScopedAccess level (polarLevelScope);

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

void ScopeFeed::setPolarLevel (PolarLevelComponent* display) noexcept
{
    polarLevelScope.set (display);

    // No access that could still raise a request for the scope replaced is open now.
    switchOffPending.store (false, std::memory_order_relaxed);
}

void ScopeFeed::noteBlockWithoutChannels() noexcept
{
    // The request is raised while the access is open, so a setter that replaces the scope waits
    // for it and then clears it.
    const DisplaySlot<PolarLevelComponent>::ScopedAccess level (polarLevelScope);

    if (level)
        switchOffPending.store (true, std::memory_order_release);
}

bool ScopeFeed::handlePendingSwitchOff()
{
    if (! switchOffPending.exchange (false, std::memory_order_acquire))
        return false;

    if (auto* scope = polarLevelScope.get())
    {
        scope->setActive (false);
        scope->repaint();
    }

    return true;
}
