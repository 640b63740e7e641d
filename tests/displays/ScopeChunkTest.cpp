// The scopes take pairs a chunk at a time (one lock and one floating-point mode switch per
// chunk). These tests feed the same stream pair by pair into one scope and in chunks of random
// sizes into another, and require identical state, bit for bit.

#include "displays/PolarLevelComponent.h"
#include "displays/PolarSampleComponent.h"
#include "displays/VectorscopeComponent.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
// Compares bit patterns rather than using ==, so a NaN matches a NaN with the same payload and +0
// and -0 count as different; == would fail every NaN slot and would hide a sign flip on zero.
bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

// Builds a fixed stream from seed 77, so every test gets the same pairs. Left and right draw from
// one generator in turn, frame by frame. About 4 in 51 values are special (NaN, infinity, 1e25 or
// zero) and the rest are uniform in [-1.5, 1.5).
struct Stream
{
    explicit Stream (int size)
    {
        std::mt19937 rng (77);
        std::uniform_real_distribution<float> uniform (-1.5f, 1.5f);
        std::uniform_int_distribution<int> kind (0, 50);

        for (int i = 0; i < size; ++i)
            for (auto* channel : { &left, &right })
            {
                const auto k = kind (rng);
                // The uniform draw happens only for kinds 4 to 50, so special values use less of
                // the generator. The sequence is still fixed for a given seed.
                channel->push_back (k == 0   ? std::numeric_limits<float>::quiet_NaN()
                                    : k == 1 ? std::numeric_limits<float>::infinity()
                                    : k == 2 ? 1.0e25f
                                    : k == 3 ? 0.0f
                                             : uniform (rng));
            }
    }

    std::vector<float> left, right;
};

/** Feeds the stream pair by pair into `single` and in chunks into `chunked`, switching RMS
    scaling on and off between chunks in both. */
template<typename Scope>
void feedBoth (Scope& single, Scope& chunked)
{
    const Stream stream (6000);
    // Chunk sizes and RMS switches come from a second generator, so they do not disturb the
    // stream's values.
    std::mt19937 rng (4);
    std::uniform_int_distribution<int> chunkSize (1, 300);
    single.setActive (true);
    chunked.setActive (true);

    for (int done = 0; done < static_cast<int> (stream.left.size());)
    {
        // A switch happens with a chance of one in five, and only before a chunk. The pair-by-pair
        // scope sees the new setting at the same place in the stream as the chunked one.
        if (rng() % 5 == 0)
        {
            single.rmsScaling = ! single.rmsScaling.load();
            chunked.rmsScaling = single.rmsScaling.load();
        }

        // Clamps the last chunk to what remains. For example, with done = 5900 and a draw of 250,
        // n becomes 100.
        const auto n = std::min (chunkSize (rng), static_cast<int> (stream.left.size()) - done);

        for (int i = done; i < done + n; ++i)
            single.pushSample (stream.left[static_cast<size_t> (i)], stream.right[static_cast<size_t> (i)]);

        chunked.pushSamples (stream.left.data() + done, stream.right.data() + done, n);
        done += n;
    }
}

TEST (ScopeChunks, VectorscopeMatchesPairByPairPushes)
{
    VectorscopeComponent single, chunked;
    feedBoth (single, chunked);

    EXPECT_EQ (single.getWriteIndex(), chunked.getWriteIndex());
    EXPECT_TRUE (sameBits (single.correlation.load(), chunked.correlation.load()));
    EXPECT_TRUE (sameBits (single.levelLeft.load(), chunked.levelLeft.load()));
    EXPECT_TRUE (sameBits (single.levelRight.load(), chunked.levelRight.load()));

    // Every slot is compared. ASSERT stops at the first mismatch and prints its slot.
    for (int slot = 0; slot < VectorscopeComponent::pointCount; ++slot)
    {
        ASSERT_TRUE (sameBits (single.getPoint (slot).x, chunked.getPoint (slot).x)) << slot;
        ASSERT_TRUE (sameBits (single.getPoint (slot).y, chunked.getPoint (slot).y)) << slot;
    }
}

TEST (ScopeChunks, PolarSampleMatchesPairByPairPushes)
{
    PolarSampleComponent single, chunked;
    feedBoth (single, chunked);

    EXPECT_EQ (single.getWriteIndex(), chunked.getWriteIndex());
    EXPECT_TRUE (sameBits (single.correlation.load(), chunked.correlation.load()));
    EXPECT_TRUE (sameBits (single.levelLeft.load(), chunked.levelLeft.load()));
    EXPECT_TRUE (sameBits (single.levelRight.load(), chunked.levelRight.load()));

    const auto a = single.copyPoints();
    const auto b = chunked.copyPoints();

    for (size_t slot = 0; slot < a.size(); ++slot)
    {
        ASSERT_TRUE (sameBits (a[slot].x, b[slot].x)) << slot;
        ASSERT_TRUE (sameBits (a[slot].y, b[slot].y)) << slot;
        // Ages are integers and must match exactly, not just the point positions.
        ASSERT_EQ (a[slot].age, b[slot].age) << slot;
    }
}

TEST (ScopeChunks, PolarLevelMatchesPairByPairPushes)
{
    PolarLevelComponent single, chunked;
    feedBoth (single, chunked);

    EXPECT_TRUE (sameBits (single.correlation.load(), chunked.correlation.load()));
    EXPECT_TRUE (sameBits (single.levelLeftDb.load(), chunked.levelLeftDb.load()));
    EXPECT_TRUE (sameBits (single.levelRightDb.load(), chunked.levelRightDb.load()));
    EXPECT_EQ (single.getTargetsDb(), chunked.getTargetsDb());

    for (int slot = 0; slot < PolarLevelComponent::pointCount; ++slot)
    {
        ASSERT_TRUE (sameBits (single.getPoint (slot).x, chunked.getPoint (slot).x)) << slot;
        ASSERT_TRUE (sameBits (single.getPoint (slot).y, chunked.getPoint (slot).y)) << slot;
    }

    // Walks the 128 entries of the RMS history one by one, so a mismatch reports its slot.
    for (int slot = 0; slot < 128; ++slot)
        ASSERT_EQ (single.getRmsHistoryEntry (slot), chunked.getRmsHistoryEntry (slot)) << slot;
}

/** The ages kept as one counter and a stamp per point against adding 1 to every age at each
    push and tick, over random pushes, ticks and switches. */
TEST (ScopeChunks, PolarSampleAgesEqualPerPointCounting)
{
    PolarSampleComponent scope;
    scope.setSize (342, 180);
    scope.setVisible (true);
    // The reference model holds one age per point, raised by one on every counted push and tick.
    std::vector<int> ages (PolarSampleComponent::pointCount, 0);
    size_t writeIndex = 0;
    bool active = false;
    std::mt19937 rng (12);

    for (int step = 0; step < 4000; ++step)
    {
        const auto action = rng() % 100;

        // About 2% of steps switch the scope. In the model, switching either way resets every age
        // to zero and the write position to slot 0.
        if (action < 2)
        {
            active = ! active;
            scope.setActive (active);
            std::fill (ages.begin(), ages.end(), 0);
            writeIndex = 0;
        }
        else if (action < 10)
        {
            // A timer tick ages every point in the model whether or not the scope is active.
            scope.timerCallback();

            for (auto& age : ages)
                ++age;
        }
        else
        {
            scope.pushSample (0.3f, -0.2f);

            // A push while inactive leaves the model untouched. An active push ages every point
            // first and then sets the written slot to zero.
            if (active)
            {
                for (auto& age : ages)
                    ++age;

                ages[writeIndex] = 0;
                // The write position wraps at pointCount, so after the last slot the next push
                // lands in slot 0.
                writeIndex = (writeIndex + 1) % ages.size();
            }
        }

        // Checks every 50 steps and once more at the final step, 3999.
        if (step % 50 == 0 || step == 3999)
        {
            const auto points = scope.copyPoints();

            for (size_t i = 0; i < ages.size(); ++i)
                ASSERT_EQ (points[i].age, ages[i]) << "step " << step << " slot " << i;
        }
    }
}
} // namespace
