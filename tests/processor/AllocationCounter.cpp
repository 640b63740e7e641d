#include "AllocationCounter.h"

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    #define SORVANE_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
    #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
        #define SORVANE_COUNT_ALLOCATIONS 0
    #endif
#endif

#if ! defined(SORVANE_COUNT_ALLOCATIONS) && defined(__GLIBC__)
    #define SORVANE_COUNT_ALLOCATIONS 1
#endif

#ifndef SORVANE_COUNT_ALLOCATIONS
    #define SORVANE_COUNT_ALLOCATIONS 0
#endif

namespace
{
// Plain thread-locals in the executable live in static TLS: reading them never allocates.
thread_local bool counting = false;
thread_local long allocations = 0;
thread_local bool failing = false;
} // namespace

#if SORVANE_COUNT_ALLOCATIONS
namespace
{
/** Every allocation passes here: counted while a counter is open, refused while failing. */
bool admitAllocation() noexcept
{
    if (counting)
        ++allocations;

    return ! failing;
}
} // namespace

extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);

    // These definitions in the executable take the place of glibc's for every library loaded
    // into it (operator new included); each forwards to glibc's own implementation.
    void* malloc (size_t size)
    {
        return admitAllocation() ? __libc_malloc (size) : nullptr;
    }

    void* calloc (size_t count, size_t size)
    {
        return admitAllocation() ? __libc_calloc (count, size) : nullptr;
    }

    void* realloc (void* pointer, size_t size)
    {
        return admitAllocation() ? __libc_realloc (pointer, size) : nullptr;
    }
}
#endif

bool AllocationCounter::isAvailable() noexcept
{
    return SORVANE_COUNT_ALLOCATIONS != 0;
}

AllocationCounter::AllocationCounter() noexcept
    : start (allocations),
      wasCounting (counting)
{
    counting = true;
}

AllocationCounter::~AllocationCounter()
{
    counting = wasCounting;
}

long AllocationCounter::count() const noexcept
{
    return allocations - start;
}

FailingAllocations::FailingAllocations() noexcept
    : wasFailing (failing)
{
    failing = true;
}

FailingAllocations::~FailingAllocations()
{
    failing = wasFailing;
}
