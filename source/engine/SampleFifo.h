#pragma once

#include "engine/GrowableMatrix.h"
#include "engine/StageLifecycle.h"

#include <array>
#include <cstdint>

/** The engine's two-channel input FIFO: a ring of 768,001 slots per channel (numbered 1 to
    768,001) holding up to 768,000 frames, one slot always separating the newest frame from the
    oldest so that full and empty differ.

    The read pointer is the slot last read, the write pointer the slot to write next. A write
    over unread frames drops the oldest (overrun); a read of more frames than are unread returns
    zeros for the missing ones (underrun). The storage is part of the object (about 12 MB), so
    the FIFO never allocates.
*/
class SampleFifo
{
public:
    static constexpr int32_t slotCount = 768001;
    static constexpr int32_t capacity = slotCount - 1;

    /** Writes the block's frames; sets the FIFO up first if needed. Returns the frames lost to
        an overrun by this write. */
    int32_t write (const GrowableMatrix& block);

    /** The number of unread frames. */
    int32_t unreadCount() const noexcept;

    /** Reads frames (rounded to the nearest integer, halves away from zero, and saturated to
        the 32-bit range) into output, resized to that many frames by 2 columns. */
    void read (double frames, GrowableMatrix& output);

    /** Back to the set-up state (pointers 1 and 2, counters 0, storage zero) if set up. */
    void reset() noexcept;

    /** Puts a FIFO that has been set up back to pointers 1 and 2 and counters 0, keeping the
        storage, and marks it released. */
    void release() noexcept;

    /** Sets the FIFO up now (storage zero, pointers 1 and 2, counters 0) rather than on the
        first write, so that the audio thread never has to clear the storage. */
    void setUpNow() noexcept;

    StageLifecycle lifecycle;
    int32_t readPointer = 1;
    int32_t writePointer = 2;
    int32_t overrunCount = 0;
    int32_t underrunCount = 0;

    /** Value of channel c in slot s (1-based). */
    double& slot (int32_t s, int32_t c) noexcept { return storage[static_cast<size_t> (c) * slotCount + static_cast<size_t> (s - 1)]; }

private:
    void rewind() noexcept;

    std::array<double, 2 * static_cast<size_t> (slotCount)> storage {};
};
