#pragma once

#include "displays/RmsLaneFold.h"

#include <algorithm>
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

/** One channel of the RMS history: the last 128 values written, and the RMS
    sqrt ((sum of their squares in slot order) x 1/128) right after each write.

    The sum is a single-precision sum in slot order 0..127, formed anew after every write; a
    running sum would round differently. It is kept cheap without changing a bit:
    - the channel keeps the in-order sum of the squares below the next slot to be written, so
      those slots need not be summed again;
    - when several values are written at once, the sum seen after value t starts from the sum up
      to and including t's own slot and then adds the squares of the following slots as they stand
      at that moment. Those following squares are one common run for all the values written
      before the ring wraps (the old squares), and another for all written after it (the old
      squares below the chunk's first slot, the new ones from there on). So each value is a lane
      that joins a common run at its own slot, and the lanes add side by side in vector
      registers, each adding exactly the terms, in exactly the order, of its own full sum.
    The results are identical to summing all 128 squares in order after every single write. */
class RmsChannel
{
public:
    static constexpr int size = 128;

    float value (int slot) const noexcept { return values[static_cast<size_t> (slot)]; }

    /** Writes count (at most 128) values at the slots start, start + 1, ... (modulo 128) and gives
        in rmsAfterEach[t] the RMS right after value t was written. A value that is not finite is
        stored as 0, so one bad sample cannot turn the next 128 RMS values into NaN. */
    void write (int start, const float* newValues, int count, float* rmsAfterEach) noexcept
    {
        assert (count >= 0 && count <= size && start >= 0 && start < size);

        if (count == 0)
            return;

        if (prefixSlot != start)
            sumBelow (start);

        const auto oldSquares = squares;
        const auto beforeWrap = std::min (count, size - start);

        for (int t = 0; t < count; ++t)
        {
            const auto m = static_cast<size_t> ((start + t) % size);
            const auto v = std::isfinite (newValues[t]) ? newValues[t] : 0.0f;
            values[m] = v;
            squares[m] = v * v;
        }

        // Each lane's sum up to and including its own slot. Lanes before the wrap build on the
        // old sum below the chunk's first slot (slots written after the wrap are still old for
        // them); lanes after the wrap build on the new values from slot 0.
        std::array<float, size> joinSums, sums;
        auto running = prefixSum;

        for (int t = 0; t < beforeWrap; ++t)
        {
            running += squares[static_cast<size_t> (start + t)];
            joinSums[static_cast<size_t> (t)] = running;
        }

        running = 0.0f;

        for (int t = beforeWrap; t < count; ++t)
        {
            running += squares[static_cast<size_t> (t - beforeWrap)];
            joinSums[static_cast<size_t> (t)] = running;
        }

        RmsLaneFold::fold (oldSquares.data(), size, start + 1, joinSums.data(), beforeWrap, sums.data());

        if (count > beforeWrap)
        {
            // After the wrap the run is the old squares below the chunk's first slot and the new
            // ones from there on.
            std::array<float, size> lateRun;

            for (size_t m = 0; m < lateRun.size(); ++m)
                lateRun[m] = m < static_cast<size_t> (start) ? oldSquares[m] : squares[m];

            RmsLaneFold::fold (lateRun.data(), size, 1, joinSums.data() + beforeWrap, count - beforeWrap, sums.data() + beforeWrap);
        }

        for (size_t t = 0; t < static_cast<size_t> (count); ++t)
            rmsAfterEach[t] = std::sqrt (sums[t] * (1.0f / static_cast<float> (size)));

        // The last lane's own sum is the sum below the next slot.
        prefixSlot = (start + count) % size;
        prefixSum = prefixSlot == 0 ? 0.0f : joinSums[static_cast<size_t> (count - 1)];
    }

    /** Moves every value towards zero: v + (0 - v) x coefficient, in double precision. */
    void decay (double coefficient) noexcept
    {
        for (size_t m = 0; m < values.size(); ++m)
        {
            values[m] = static_cast<float> (static_cast<double> (values[m]) + (0.0 - static_cast<double> (values[m])) * coefficient);
            squares[m] = values[m] * values[m];
        }

        prefixSlot = -1;
    }

    void clear() noexcept
    {
        values.fill (0.0f);
        squares.fill (0.0f);
        prefixSlot = -1;
    }

private:
    void sumBelow (int slot) noexcept
    {
        prefixSum = 0.0f;

        for (size_t m = 0; m < static_cast<size_t> (slot); ++m)
            prefixSum += squares[m];

        prefixSlot = slot;
    }

    static_assert (size <= RmsLaneFold::maxSlots);

    std::array<float, size> values {}, squares {};
    float prefixSum = 0.0f; ///< squares[0] + ... + squares[prefixSlot - 1], in order
    int prefixSlot = 0;
};

/** Both channels' values from the most recent 128 pushes made with RMS scaling on. */
struct RmsHistory
{
    static constexpr int size = RmsChannel::size;

    RmsChannel left, right;
    int index = 0;

    /** Stores count (at most 128) pairs and gives each pair's RMS values right after it. */
    void push (const float* l, const float* r, int count, float* rmsLeft, float* rmsRight) noexcept
    {
        left.write (index, l, count, rmsLeft);
        right.write (index, r, count, rmsRight);
        index = (index + count) % size;
    }

    void decay (double coefficient) noexcept
    {
        left.decay (coefficient);
        right.decay (coefficient);
    }

    /** Moves the write position on as `count` pushes would, without their values. */
    void skip (std::int64_t count) noexcept
    {
        if (count > 0)
            index = static_cast<int> ((index + count % size) % size);
    }

    /** Zeroes both channels; the write position stays where it is. */
    void clear() noexcept
    {
        left.clear();
        right.clear();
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
