#include "processor/ScopeFeed.h"

#include "displays/PolarLevelComponent.h"
#include "displays/PolarSampleComponent.h"
#include "displays/VectorscopeComponent.h"

void ScopeFeed::feed (const double* left, const double* right, int numFrames) noexcept
{
    // The slots stay open for the whole block: a setter that detaches a scope meanwhile waits
    // until this block's pushes are done.
    const DisplaySlot<VectorscopeComponent>::ScopedAccess vector (vectorscope);
    const DisplaySlot<PolarSampleComponent>::ScopedAccess sample (polarSampleScope);
    const DisplaySlot<PolarLevelComponent>::ScopedAccess level (polarLevelScope);

    if (! vector && ! sample && ! level)
        return;

    for (int i = 0; i < numFrames; i += decimation)
    {
        const auto l = static_cast<float> (left[i]);
        const auto r = static_cast<float> (right[i]);

        if (vector)
            vector->pushSample (l, r);

        if (sample)
            sample->pushSample (l, r);

        if (level)
            level->pushSample (l, r);
    }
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
