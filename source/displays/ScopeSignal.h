#pragma once

#include <array>
#include <atomic>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <thread>

/** Per-pair signal measures that the three scopes share: the correlation value of a sample pair
    with its 512-pair running window, the short-term RMS of a 128-entry history, and the guard that
    announces a push in progress to the message thread. */
namespace ScopeSignal
{
/** Magnitude below which a sample counts as silent for the correlation. */
static constexpr float silenceThreshold = 0.0001f;

/** Correlation of one sample pair: l r / (sqrt (l^2) sqrt (r^2)), clamped to -1..+1, or 0 when
    both samples are silent, when the product of the magnitudes is not above the silence
    threshold, or when the result is not finite.

    In binary floating point sqrt (x^2) is exactly |x| whenever x^2 neither overflows nor
    underflows, so l r and |l| |r| round to the same magnitude and the quotient is exactly -1 or
    +1; every other case (overflow, underflow flushed to zero, NaN, infinity) ends as 0. With
    denormals flushed, as in every push, the value is therefore always one of -1, 0 and +1, which
    CorrelationWindow relies on. */
inline float correlationValue (float left, float right) noexcept
{
    auto c = 0.0f;

    if (std::abs (left) > silenceThreshold || std::abs (right) > silenceThreshold)
    {
        const auto magnitude = std::sqrt (left * left) * std::sqrt (right * right);

        if (magnitude > silenceThreshold)
        {
            c = left * right / magnitude;
            c = c < -1.0f ? -1.0f : (c > 1.0f ? 1.0f : c); // NaN passes and is caught below
        }
    }

    return std::isfinite (c) ? c : 0.0f;
}

/** The most recent 512 correlation values and their mean.

    Every value is -1, 0 or +1, so a float sum over the 512 slots is an exact integer at every
    step; an integer running sum gives the identical mean without summing 512 floats per pair. */
class CorrelationWindow
{
public:
    static constexpr int size = 512;

    /** Stores one correlation value (-1, 0 or +1) in the next slot. */
    void push (float value) noexcept
    {
        assert (value == -1.0f || value == 0.0f || value == 1.0f);
        const auto sign = static_cast<int8_t> (value > 0.0f ? 1 : (value < 0.0f ? -1 : 0));
        sum += sign - slots[static_cast<size_t> (index)];
        slots[static_cast<size_t> (index)] = sign;
        index = (index + 1) % size;
    }

    /** Mean of the 512 slots (unwritten slots count as 0), exactly as (sum of the slots) / 512. */
    float mean() const noexcept { return static_cast<float> (sum) * (1.0f / static_cast<float> (size)); }

    /** Sets every slot to 0; the write position stays where it is. */
    void clear() noexcept
    {
        slots.fill (0);
        sum = 0;
    }

    int getIndex() const noexcept { return index; }

private:
    std::array<int8_t, size> slots {};
    int sum = 0;
    int index = 0;
};

/** The raw values of both channels from the most recent 128 pushes made with RMS scaling on. */
struct RmsHistory
{
    static constexpr int size = 128;

    std::array<float, size> left {}, right {};
    int index = 0;

    /** Stores one pair and advances. A value that is not finite is stored as 0, so one bad sample
        cannot turn the next 128 RMS values into NaN or infinity. */
    void push (float l, float r) noexcept
    {
        left[static_cast<size_t> (index)] = std::isfinite (l) ? l : 0.0f;
        right[static_cast<size_t> (index)] = std::isfinite (r) ? r : 0.0f;
        index = (index + 1) % size;
    }

    /** sqrt ((sum of the squares of all 128 entries) x 1/128), summed in slot order in single
        precision (kept as a full sum rather than a running one, whose rounding would drift). */
    static float rms (const std::array<float, size>& values) noexcept
    {
        auto sum = 0.0f;

        for (auto v : values)
            sum += v * v;

        return std::sqrt (sum * (1.0f / static_cast<float> (size)));
    }

    /** Zeroes both channels; the write position stays where it is. */
    void clear() noexcept
    {
        left.fill (0.0f);
        right.fill (0.0f);
    }
};

/** Announces a push in progress for as long as it lives (audio thread). A message-thread
    operation that must not overlap a push first withdraws what the push checks, then waits until
    no push is announced: see waitForPushesToFinish(). */
class ScopedPush
{
public:
    explicit ScopedPush (std::atomic<int>& counterToUse) noexcept : counter (counterToUse)
    {
        counter.fetch_add (1, std::memory_order_seq_cst);
    }

    ~ScopedPush() { counter.fetch_sub (1, std::memory_order_seq_cst); }

    ScopedPush (const ScopedPush&) = delete;
    ScopedPush& operator= (const ScopedPush&) = delete;

private:
    std::atomic<int>& counter;
};

/** Message thread: returns once no push announced in the counter is running. A push lasts well
    under a microsecond, so this spins briefly; the audio thread never waits here. */
inline void waitForPushesToFinish (const std::atomic<int>& counter) noexcept
{
    while (counter.load (std::memory_order_seq_cst) != 0)
        std::this_thread::yield();
}

/** One step of the channel-level follower: 0.9 x level + 0.1 x |sample|. A sample that is not
    finite leaves the level as it is; otherwise one NaN or infinity would stay in the level for
    good. */
inline float followLevel (float level, float sample) noexcept
{
    return std::isfinite (sample) ? 0.9f * level + 0.1f * std::abs (sample) : level;
}
} // namespace ScopeSignal
