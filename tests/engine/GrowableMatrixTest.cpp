/*
 * Tests GrowableMatrix and GrowableIntMatrix, column-major buffers that track rows, columns, size
 * and capacity and own their storage once grown. Capacity grows from 16 by doubling and keeps
 * element positions. Shrinking keeps the storage, and growing back zeroes the regrown elements.
 * reserve makes room of exactly the asked size, zeroTail clears the end of the data, and destroy
 * releases everything.
 */
#include "engine/GrowableMatrix.h"

#include <gtest/gtest.h>

namespace
{
TEST (GrowableMatrix, StartsEmpty)
{
    GrowableMatrix m;
    EXPECT_EQ (m.data, nullptr);
    EXPECT_EQ (m.size, 0);
    EXPECT_EQ (m.capacity, 0);
    EXPECT_FALSE (m.owns);
    EXPECT_EQ (m.rows, 0);
    EXPECT_EQ (m.columns, 0);
}

TEST (GrowableMatrix, GrowsFromSixteenByDoublingAndKeepsElementPositions)
{
    GrowableMatrix m;
    m.setSize (3, 2);
    EXPECT_EQ (m.capacity, 16);
    EXPECT_EQ (m.size, 6);
    EXPECT_TRUE (m.owns);

    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (m.data[i], 0.0);
        m.data[i] = i + 1.0;
    }

    // A 20 x 2 shape needs 40 elements, so capacity doubles from 16 to 32 to 64, stopping at the
    // first value that holds 40.
    m.setSize (20, 2);
    EXPECT_EQ (m.capacity, 64);
    EXPECT_EQ (m.size, 40);

    // The six values stay at the same positions of the data (not of the new shape).
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (m.data[i], i + 1.0);

    for (int i = 6; i < 40; ++i)
        EXPECT_EQ (m.data[i], 0.0) << i;
}

TEST (GrowableMatrix, ShrinkingKeepsStorageAndRegrowingZeroes)
{
    GrowableMatrix m;
    m.setSize (8, 2);
    const auto* storage = m.data;
    m.data[15] = 5.0;

    m.setSize (2, 2);
    EXPECT_EQ (m.size, 4);
    EXPECT_EQ (m.capacity, 16);
    EXPECT_EQ (m.data, storage);

    // Regrowing within capacity zeroes the elements past the old size, so the 5.0 written at index
    // 15 before shrinking to 4 elements is gone.
    m.setSize (8, 2);
    EXPECT_EQ (m.data[15], 0.0);
}

TEST (GrowableMatrix, ReserveMakesExactRoomAndZeroTailClearsTheEnd)
{
    GrowableIntMatrix m;
    // reserve sets capacity to exactly 100, not a power of two, and a later setSize that fits
    // leaves it unchanged.
    m.reserve (100);
    EXPECT_EQ (m.capacity, 100);
    m.setSize (5, 2);
    EXPECT_EQ (m.capacity, 100);

    for (int i = 0; i < 10; ++i)
        m.data[i] = i + 1;

    // zeroTail (3) clears the last three of the ten elements, indices 7 to 9; a count past the
    // size, such as 50, clears them all.
    m.zeroTail (3);
    EXPECT_EQ (m.data[6], 7);
    EXPECT_EQ (m.data[7], 0);
    EXPECT_EQ (m.data[9], 0);

    m.zeroTail (50);
    EXPECT_EQ (m.data[0], 0);
}

TEST (GrowableMatrix, ColumnMajorIndexingAndDestroy)
{
    GrowableMatrix m;
    m.setSize (4, 2);
    m (1, 1) = 3.0;
    EXPECT_EQ (m.data[1 + 1 * 4], 3.0);
    EXPECT_EQ (m.column (1)[1], 3.0);

    m.destroy();
    EXPECT_EQ (m.data, nullptr);
    EXPECT_EQ (m.capacity, 0);
    EXPECT_FALSE (m.owns);
}
} // namespace
