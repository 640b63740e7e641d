#pragma once

/** Counts heap allocations (malloc, calloc, realloc, and so operator new) made by the current
    thread while a scope is open. Works by wrapping glibc's allocator in the test executable;
    under a sanitizer, which brings its own allocator, counting is unavailable. */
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

/** While open, every heap allocation by the current thread fails (malloc and its kin return
    null, so operator new throws std::bad_alloc): for the paths that must survive running out of
    memory. Available where AllocationCounter is. */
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
