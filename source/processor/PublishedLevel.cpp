#include "processor/PublishedLevel.h"

#include <cmath>

PublishedLevel::PublishedLevel() noexcept
{
    smoother.setCurrentAndTargetValue (floorDb);
}

void PublishedLevel::reset (int rampLengthSamples) noexcept
{
    smoother.reset (rampLengthSamples);
    smoother.setCurrentAndTargetValue (floorDb);
    publish();
}

void PublishedLevel::skip (int numSamples) noexcept
{
    smoother.skip (numSamples);
    publish();
}

void PublishedLevel::update (double levelDb) noexcept
{
    // A ramp towards the same target keeps running; a new, lower target starts a full ramp
    // from the current value; with a ramp length of 0 the value jumps.
    if (static_cast<double> (smoother.getCurrentValue()) > levelDb)
        smoother.setTargetValue (static_cast<float> (levelDb));
    else
        smoother.setCurrentAndTargetValue (static_cast<float> (levelDb));

    publish();
}

double PublishedLevel::toDb (double linear) noexcept
{
    if (! (linear > 0.0))
        return floorDb;

    return std::max (20.0 * std::log10 (linear), static_cast<double> (floorDb));
}
