#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

/** One meter level in dB: a linear juce::SmoothedValue<float> that the audio thread advances and
    updates, with its current value published for the message thread.

    Rising levels jump, falling levels ramp down linearly over the ramp length. Every change of
    the smoothed value is mirrored into a relaxed atomic, so a reader on another thread always
    gets a whole value, the last one the audio thread wrote, without a lock and without a data
    race.
*/
class PublishedLevel
{
public:
    /** The level that stands for silence. */
    static constexpr float floorDb = -100.0f;

    PublishedLevel() noexcept;

    /** Sets the ramp length in samples and restarts at the floor with no ramp in progress. */
    void reset (int rampLengthSamples) noexcept;

    /** Advances the smoothed value by a number of samples (audio thread). */
    void skip (int numSamples) noexcept;

    /** Takes a new level: a level below the current value starts (or continues) a ramp towards
        it, any other level is taken at once (audio thread). */
    void update (double levelDb) noexcept;

    /** The current value in dB, safe to call from any thread. */
    float getCurrentDb() const noexcept { return published.load (std::memory_order_relaxed); }

    /** The level in dB of a non-negative linear value: 20 log10 x, at least the floor; 0 and NaN
        give the floor. */
    static double toDb (double linear) noexcept;

private:
    void publish() noexcept { published.store (smoother.getCurrentValue(), std::memory_order_relaxed); }

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> smoother;
    std::atomic<float> published { floorDb };

    static_assert (std::atomic<float>::is_always_lock_free);

    JUCE_DECLARE_NON_COPYABLE (PublishedLevel)
};
