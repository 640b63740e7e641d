#pragma once

/** Counts heap allocations made by the current thread while a scope is open: every form of
    operator new (plain, array, aligned, nothrow), and malloc, calloc and realloc, through which
    JUCE's HeapBlock (and so juce::AudioBuffer) allocates. Each allocation counts once.

    How it sees them: the test executable replaces the global operator new and delete, and takes
    the place of the C library's malloc, calloc and realloc (with glibc by defining them in the
    executable; with MinGW-w64 through the linker's --wrap, which the test target's link options
    turn on). Under a sanitizer, which brings its own allocator, and elsewhere, counting is
    unavailable. */
class AllocationCounter
{
public:
    /** True when allocations can be counted in this build. */
    static bool isAvailable() noexcept;

    AllocationCounter() noexcept;
    ~AllocationCounter();

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

    /** Allocations by this thread since the counter was created. */
    long count() const noexcept;

private:
    long start;
    bool wasCounting;
};

/** While open, every heap allocation by the current thread fails: operator new throws
    std::bad_alloc, its nothrow forms return null, and malloc and its kin return null. For the
    paths that must survive running out of memory. Available where AllocationCounter is. */
class FailingAllocations
{
public:
    FailingAllocations() noexcept;
    ~FailingAllocations();

    FailingAllocations (const FailingAllocations&) = delete;
    FailingAllocations& operator= (const FailingAllocations&) = delete;

private:
    bool wasFailing;
};
