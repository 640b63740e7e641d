/*
 * Exercises SampleFifo, a stereo ring buffer of 768,000 frames with a read pointer, a write
 * pointer and counters for overruns and underruns. Writes return the number of frames dropped when
 * the buffer is full; reads take a frame count as a double and fill any shortfall with zeros. As
 * the edge table shows, the pointers start at 1 and 2, the first data lands in slot 2, and the
 * unread count is the write pointer minus the read pointer, less one.
 */
#include "EngineTestHelpers.h"

#include "engine/SampleFifo.h"

#include "CaseNames.h"
#include <gtest/gtest.h>

using namespace engine_test;

namespace
{
using case_names::PrintTo; // a case prints as its name

/** The FIFO is 12 MB: each test keeps its own on the heap. */
class SampleFifoTest : public ::testing::Test
{
protected:
    // Each test gets a fresh FIFO, built when the fixture is constructed.
    std::unique_ptr<SampleFifo> fifo = std::make_unique<SampleFifo>();

    // The left channel counts up from start and the right holds its negation, so a swapped channel
    // or a shifted frame shows up in either column.
    static GrowableMatrix ramp (int32_t frames, double start)
    {
        GrowableMatrix m;
        m.setSize (frames, 2);

        for (int32_t j = 0; j < frames; ++j)
        {
            m (j, 0) = start + j;
            m (j, 1) = -(start + j);
        }

        return m;
    }
};

TEST_F (SampleFifoTest, FirstBlockGoesToSlotsTwoOnwardAndComesBackUnchanged)
{
    const auto block = ramp (4096, 1.0);
    // A write that fits drops nothing and returns 0; the first write also sets the FIFO up.
    EXPECT_EQ (fifo->write (block), 0);
    EXPECT_TRUE (fifo->lifecycle.isSetUp());
    EXPECT_EQ (fifo->slot (2, 0), 1.0);
    // The block's last frame, value 4096, lands in slot 4097 = 2 + 4095.
    EXPECT_EQ (fifo->slot (4097, 1), -4096.0);
    EXPECT_EQ (fifo->unreadCount(), 4096);

    GrowableMatrix out;
    fifo->read (4096.0, out);
    EXPECT_EQ (columnOf (out, 0), columnOf (block, 0));
    EXPECT_EQ (columnOf (out, 1), columnOf (block, 1));
    // After every frame is read, the read pointer rests on the last slot read and the write
    // pointer on the slot after it, which counts as empty.
    EXPECT_EQ (fifo->readPointer, 4097);
    EXPECT_EQ (fifo->writePointer, 4098);
    EXPECT_EQ (fifo->unreadCount(), 0);
}

TEST_F (SampleFifoTest, RoundTripsAcrossTheWrap)
{
    GrowableMatrix out;
    double next = 0.0;
    bool wrapped = false;

    // 188 blocks of 4096 frames reach slot 770,050, past the last slot.
    for (int b = 0; b < 190; ++b)
    {
        const auto block = ramp (4096, next);
        next += 4096;
        const auto before = fifo->writePointer;
        ASSERT_EQ (fifo->write (block), 0);
        // A write pointer smaller than before means it passed the last slot and started over.
        wrapped = wrapped || fifo->writePointer < before;
        fifo->read (4096.0, out);
        ASSERT_EQ (columnOf (out, 0), columnOf (block, 0)) << "block " << b;
        // Each block is read straight after it is written, so the FIFO never holds more than one
        // block and can neither overrun nor underrun.
        ASSERT_EQ (fifo->unreadCount(), 0);
    }

    EXPECT_TRUE (wrapped);
    EXPECT_EQ (fifo->overrunCount, 0);
    EXPECT_EQ (fifo->underrunCount, 0);
}

TEST_F (SampleFifoTest, OverflowDropsTheOldestFrames)
{
    double next = 0.0;
    int32_t lost = 0;

    // 188 blocks of 4096 = 770,048 frames: 2,048 more than fit.
    for (int b = 0; b < 188; ++b)
    {
        lost += fifo->write (ramp (4096, next));
        next += 4096;
    }

    // 770,048 frames written into a capacity of 768,000 leave 2,048 dropped.
    EXPECT_EQ (lost, 770048 - 768000);
    EXPECT_EQ (fifo->overrunCount, lost);
    // When full, the two pointers coincide and the unread count reads as the whole capacity, not
    // zero.
    EXPECT_EQ (fifo->readPointer, fifo->writePointer);
    EXPECT_EQ (fifo->unreadCount(), 768000);

    // The newest 768,000 frames come out in order.
    GrowableMatrix out;
    fifo->read (4096.0, out);
    // The oldest 2,048 frames, values 0 to 2,047, were dropped, so reading resumes at 2,048.
    EXPECT_EQ (out (0, 0), 2048.0);
    EXPECT_EQ (out (4095, 0), 2048.0 + 4095);
    EXPECT_EQ (fifo->unreadCount(), 768000 - 4096);
}

TEST_F (SampleFifoTest, UnderrunZeroesTheMissingTail)
{
    fifo->write (ramp (10, 1.0));
    GrowableMatrix out;
    // 16 frames are asked for but only 10 are stored.
    fifo->read (16.0, out);

    ASSERT_EQ (out.rows, 16);
    EXPECT_EQ (out (9, 0), 10.0);

    for (int32_t j = 10; j < 16; ++j)
    {
        EXPECT_EQ (out (j, 0), 0.0);
        EXPECT_EQ (out (j, 1), 0.0);
    }

    // The counter records the six zero-filled frames.
    EXPECT_EQ (fifo->underrunCount, 6);
    EXPECT_EQ (fifo->unreadCount(), 0);

    // After an underrun, a new write must come back intact, which shows the pointers were left
    // consistent.
    fifo->write (ramp (3, 100.0));
    fifo->read (3.0, out);
    EXPECT_EQ (columnOf (out, 0), (std::vector<double> { 100.0, 101.0, 102.0 }));
}

struct EdgeCase
{
    const char* name;
    std::function<void (SampleFifo&)> action;
    // The read pointer, write pointer and unread count expected after action runs.
    int32_t readPointer, writePointer, unread;
};

class SampleFifoEdges : public ::testing::TestWithParam<EdgeCase>
{
};

TEST_P (SampleFifoEdges, LeaveThePointersAsExpected)
{
    auto fifo = std::make_unique<SampleFifo>();
    GetParam().action (*fifo);
    EXPECT_EQ (fifo->readPointer, GetParam().readPointer);
    EXPECT_EQ (fifo->writePointer, GetParam().writePointer);
    EXPECT_EQ (fifo->unreadCount(), GetParam().unread);
}

// n stereo frames of 0.5; only the count matters for the pointer checks.
GrowableMatrix framesOf (int32_t n)
{
    GrowableMatrix m;
    m.setSize (n, 2);
    std::fill (m.data, m.data + m.size, 0.5);
    return m;
}

INSTANTIATE_TEST_SUITE_P (
    Table,
    SampleFifoEdges,
    ::testing::Values (
        EdgeCase { "EmptyWrite", [] (SampleFifo& f)
                   { EXPECT_EQ (f.write (framesOf (0)), 0); },
                   1,
                   2,
                   0 },
        EdgeCase { "EmptyRead",
                   [] (SampleFifo& f)
                   {
                       GrowableMatrix out;
                       f.write (framesOf (0));
                       f.read (0.0, out);
                       EXPECT_EQ (out.rows, 0);
                   },
                   1,
                   2,
                   0 },
        EdgeCase { "EmptyReadAtTheLastSlotWrapsToZero",
                   [] (SampleFifo& f)
                   {
                       GrowableMatrix out;
                       f.write (framesOf (0));
                       // With the read pointer on the last slot and the write pointer at 1, the
                       // FIFO is empty across the wrap; even a read of zero frames moves the read
                       // pointer round to 0.
                       f.readPointer = SampleFifo::slotCount;
                       f.writePointer = 1;
                       f.read (0.0, out);
                   },
                   0,
                   1,
                   0 },
        EdgeCase { "ReadRoundsHalvesAwayFromZero",
                   [] (SampleFifo& f)
                   {
                       GrowableMatrix out;
                       f.write (framesOf (5));
                       // 2.5 rounds to 3. The five frames fill slots 2 to 6, leaving the write
                       // pointer at 7; reading 3 moves the read pointer from 1 to 4, leaving 7 − 4
                       // − 1 = 2 unread.
                       f.read (2.5, out);
                       EXPECT_EQ (out.rows, 3);
                   },
                   4,
                   7,
                   2 },
        EdgeCase { "ResetAfterBlocks",
                   [] (SampleFifo& f)
                   {
                       GrowableMatrix out;
                       f.write (framesOf (100));
                       f.read (40.0, out);
                       // A reset after use puts the pointers back to 1 and 2, zeroes the stored
                       // samples and clears the counters.
                       f.reset();
                       EXPECT_EQ (f.slot (2, 0), 0.0);
                       EXPECT_EQ (f.overrunCount, 0);
                   },
                   1,
                   2,
                   0 },
        EdgeCase { "ResetBeforeSetUpDoesNothing",
                   [] (SampleFifo& f)
                   {
                       f.reset();
                       EXPECT_FALSE (f.lifecycle.isSetUp());
                   },
                   1,
                   2,
                   0 }),
    case_names::ByName());
} // namespace
