#include "engine/SampleFifo.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
/** The slot after slot s, cyclically; slot 0 is the same position as slot 768,001. */
int32_t nextSlot (int32_t s) noexcept { return (s % SampleFifo::slotCount) + 1; }

/** Number of slots from a forward to b, cyclically (0 .. slotCount - 1). */
int32_t forwardDistance (int32_t a, int32_t b) noexcept
{
    const auto d = (b - a) % SampleFifo::slotCount;
    return d < 0 ? d + SampleFifo::slotCount : d;
}

int32_t saturatingAdd (int32_t a, int32_t b) noexcept
{
    const auto sum = static_cast<int64_t> (a) + b;
    return static_cast<int32_t> (std::clamp<int64_t> (sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

/** Rounds half away from zero and saturates to the 32-bit range; NaN gives 0. */
int32_t frameCountFrom (double frames) noexcept
{
    if (std::isnan (frames))
        return 0;

    const auto rounded = std::round (frames);

    if (rounded >= static_cast<double> (std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();

    if (rounded <= static_cast<double> (std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();

    return static_cast<int32_t> (rounded);
}
} // namespace

void SampleFifo::rewind() noexcept
{
    readPointer = 1;
    writePointer = 2;
    overrunCount = 0;
    underrunCount = 0;
}

void SampleFifo::setUpNow() noexcept
{
    storage.fill (0.0);
    rewind();
    lifecycle.state = StageLifecycle::setUp;
}

void SampleFifo::reset() noexcept
{
    if (lifecycle.isSetUp())
    {
        storage.fill (0.0);
        rewind();
    }
}

void SampleFifo::release() noexcept
{
    if (lifecycle.isSetUp())
        rewind();

    lifecycle.release();
}

int32_t SampleFifo::write (const GrowableMatrix& block)
{
    if (! lifecycle.isSetUp())
        setUpNow();

    const auto frames = block.rows;

    if (frames <= 0)
        return 0;

    // The written slots run from the write pointer on; they overrun if they reach the read
    // pointer, from that slot to the last one written.
    const auto toReadPointer = forwardDistance (writePointer, readPointer);
    const auto overrun = toReadPointer < frames ? frames - toReadPointer : 0;

    // The frames go to the slots from the write pointer on, in runs up to the last slot.
    auto s = writePointer;

    for (int32_t done = 0; done < frames;)
    {
        const auto run = std::min (frames - done, slotCount - s + 1);

        for (int32_t c = 0; c < 2; ++c)
            std::copy (block.column (c) + done, block.column (c) + done + run, &slot (s, c));

        done += run;
        s = nextSlot (s + run - 1);
    }

    writePointer = s;

    if (overrun > 0)
        readPointer = writePointer;

    overrunCount = saturatingAdd (overrunCount, overrun);
    return overrun;
}

int32_t SampleFifo::unreadCount() const noexcept
{
    if (readPointer < writePointer)
        return writePointer - readPointer - 1;

    if (readPointer == writePointer)
        return capacity;

    return writePointer + capacity - readPointer;
}

void SampleFifo::read (double requested, GrowableMatrix& output)
{
    const auto frames = std::max (frameCountFrom (requested), int32_t { 0 });
    output.setSize (frames, 2);

    if (frames == 0)
    {
        readPointer %= slotCount;
        return;
    }

    const auto firstSlot = nextSlot (readPointer);
    const auto toWritePointer = forwardDistance (firstSlot, writePointer);
    const auto underrun = toWritePointer < frames ? frames - toWritePointer : 0;

    // The frames come from the slots after the read pointer, in runs up to the last slot.
    auto s = firstSlot;
    auto lastSlot = s;

    for (int32_t done = 0; done < frames;)
    {
        const auto run = std::min (frames - done, slotCount - s + 1);

        for (int32_t c = 0; c < 2; ++c)
            std::copy (&slot (s, c), &slot (s, c) + run, output.column (c) + done);

        done += run;
        lastSlot = s + run - 1;
        s = nextSlot (lastSlot);
    }

    if (underrun > 0)
    {
        std::fill (output.column (0) + (frames - underrun), output.column (0) + frames, 0.0);
        std::fill (output.column (1) + (frames - underrun), output.column (1) + frames, 0.0);
        readPointer = writePointer - 1;
    }
    else
    {
        readPointer = lastSlot;
    }

    underrunCount = saturatingAdd (underrunCount, underrun);
}
