#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

/** A growable two-dimensional array stored column by column: element (r, c) lives at
    data[r + c * rows]. The engine moves audio as N-by-2 matrices of this type (column 0 left,
    column 1 right).

    Capacity grows from 16 by doubling, so that resizing one matrix again and again stays rare;
    shrinking only lowers the size and keeps the storage. A matrix frees what it owns when it is
    destroyed or when destroy() is called.
*/
template<typename Element>
class BasicGrowableMatrix
{
public:
    static_assert (std::is_arithmetic_v<Element>);

    BasicGrowableMatrix() = default;
    ~BasicGrowableMatrix() { destroy(); }

    BasicGrowableMatrix (const BasicGrowableMatrix&) = delete;
    BasicGrowableMatrix& operator= (const BasicGrowableMatrix&) = delete;

    BasicGrowableMatrix (BasicGrowableMatrix&& other) noexcept { takeFrom (other); }

    BasicGrowableMatrix& operator= (BasicGrowableMatrix&& other) noexcept
    {
        if (this != &other)
        {
            destroy();
            takeFrom (other);
        }

        return *this;
    }

    /** Sets the shape; new elements beyond the old size are zero, elements in use keep their
        positions in the data. */
    void setSize (int32_t newRows, int32_t newColumns)
    {
        rows = newRows;
        columns = newColumns;
        const auto needed = static_cast<int32_t> (static_cast<int64_t> (newRows) * newColumns);

        if (capacity < needed)
        {
            auto newCapacity = std::max (capacity, int32_t { 16 });

            while (newCapacity < needed)
            {
                if (newCapacity >= (int32_t { 1 } << 30))
                    newCapacity = std::numeric_limits<int32_t>::max();
                else
                    newCapacity *= 2;
            }

            reserve (newCapacity);
        }

        if (size < needed)
            std::fill (data + size, data + needed, Element {});

        size = needed;
    }

    /** Makes room for n elements, keeping the elements in use. */
    void reserve (int32_t n)
    {
        if (capacity >= n)
            return;

        auto* newData = new Element[static_cast<size_t> (n)];

        if (size > 0)
            std::memcpy (newData, data, static_cast<size_t> (size) * sizeof (Element));

        if (owns)
            delete[] data;

        data = newData;
        capacity = n;
        owns = true;
    }

    /** Sets the last min(n, size) elements in use to zero. */
    void zeroTail (int32_t n)
    {
        const auto count = std::clamp (n, int32_t { 0 }, size);
        std::fill (data + (size - count), data + size, Element {});
    }

    /** Frees the data if this matrix owns it and leaves the matrix empty. */
    void destroy()
    {
        if (owns)
            delete[] data;

        data = nullptr;
        size = capacity = rows = columns = 0;
        owns = false;
    }

    Element* column (int32_t c) noexcept { return data + static_cast<std::ptrdiff_t> (c) * rows; }
    const Element* column (int32_t c) const noexcept { return data + static_cast<std::ptrdiff_t> (c) * rows; }

    Element& operator() (int32_t r, int32_t c) noexcept { return column (c)[r]; }
    Element operator() (int32_t r, int32_t c) const noexcept { return column (c)[r]; }

    Element* data = nullptr;
    int32_t size = 0;
    int32_t capacity = 0;
    bool owns = false;
    int32_t rows = 0;
    int32_t columns = 0;

private:
    void takeFrom (BasicGrowableMatrix& other) noexcept
    {
        data = other.data;
        size = other.size;
        capacity = other.capacity;
        owns = other.owns;
        rows = other.rows;
        columns = other.columns;
        other.data = nullptr;
        other.size = other.capacity = other.rows = other.columns = 0;
        other.owns = false;
    }
};

/** The engine's audio matrix: N frames by 2 channels of double. */
using GrowableMatrix = BasicGrowableMatrix<double>;

/** The same array with 32-bit integer elements, for index lists. */
using GrowableIntMatrix = BasicGrowableMatrix<int32_t>;
