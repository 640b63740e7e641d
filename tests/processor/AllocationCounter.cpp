#include "AllocationCounter.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>

#if defined(_WIN32)
    #ifndef WIN32_LEAN_AND_MEAN
        #define WIN32_LEAN_AND_MEAN
    #endif
    #ifndef NOMINMAX
        #define NOMINMAX
    #endif
    #include <cxxabi.h>
    #include <malloc.h>
    #include <windows.h>
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    #define SORVANE_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
    #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
        #define SORVANE_COUNT_ALLOCATIONS 0
    #endif
#endif

// glibc lets the executable define malloc and its kin; MinGW-w64 builds link with
// -Wl,--wrap=malloc,--wrap=calloc,--wrap=realloc (tests/juce/CMakeLists.txt).
#if ! defined(SORVANE_COUNT_ALLOCATIONS) && (defined(__GLIBC__) || defined(__MINGW32__))
    #define SORVANE_COUNT_ALLOCATIONS 1
#endif

#ifndef SORVANE_COUNT_ALLOCATIONS
    #define SORVANE_COUNT_ALLOCATIONS 0
#endif

namespace
{
/** The values kept for each thread. */
enum PerThread
{
    counting,
    allocations,
    refusals, // how many allocations to refuse; refuseAll for all of them
    perThreadValues
};

constexpr auto refuseAll = std::numeric_limits<std::uintptr_t>::max();

#if defined(_WIN32)
/** The system's thread-local slots, taken while the program starts. Allocations made before that
    are neither counted nor refused. */
struct ThreadSlots
{
    DWORD index[perThreadValues];
    bool ready;
};

ThreadSlots takeThreadSlots() noexcept
{
    ThreadSlots slots {};
    slots.ready = true;

    for (auto& index : slots.index)
    {
        index = TlsAlloc();
        slots.ready = slots.ready && index != TLS_OUT_OF_INDEXES;
    }

    return slots;
}

ThreadSlots threadSlots = takeThreadSlots();
#else
thread_local std::uintptr_t threadValues[perThreadValues] = {};
#endif

/** This thread's value; reading it never allocates. With glibc, the executable's plain
    thread-locals live in static TLS. MinGW-w64's thread_local is emulated and allocates with
    malloc at a thread's first use, which would re-enter the wrapped malloc: there the values sit
    in the system's thread-local slots. */
std::uintptr_t threadValue (PerThread which) noexcept
{
#if defined(_WIN32)
    if (! threadSlots.ready)
        return 0;

    // TlsGetValue clears the thread's last error, which the code that allocates may read next.
    const auto lastError = GetLastError();
    const auto value = reinterpret_cast<std::uintptr_t> (TlsGetValue (threadSlots.index[which]));
    SetLastError (lastError);
    return value;
#else
    return threadValues[which];
#endif
}

void setThreadValue (PerThread which, std::uintptr_t value) noexcept
{
#if defined(_WIN32)
    if (threadSlots.ready)
        TlsSetValue (threadSlots.index[which], reinterpret_cast<void*> (value));
#else
    threadValues[which] = value;
#endif
}
} // namespace

#if SORVANE_COUNT_ALLOCATIONS
namespace
{
/** Every allocation passes here once: counted while a counter is open, refused while failing. */
bool admitAllocation() noexcept
{
    if (threadValue (counting) != 0)
        setThreadValue (allocations, threadValue (allocations) + 1);

    const auto toRefuse = threadValue (refusals);

    if (toRefuse == 0)
        return true;

    if (toRefuse != refuseAll)
        setThreadValue (refusals, toRefuse - 1);

    return false;
}

void* refuseAllocation() noexcept
{
    errno = ENOMEM;
    return nullptr;
}
} // namespace

extern "C"
{
    #if defined(__GLIBC__)
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);

    // These definitions in the executable take the place of glibc's for every library loaded
    // into it; each forwards to glibc's own implementation.
    void* malloc (size_t size) noexcept
    {
        return admitAllocation() ? __libc_malloc (size) : refuseAllocation();
    }

    void* calloc (size_t count, size_t size) noexcept
    {
        return admitAllocation() ? __libc_calloc (count, size) : refuseAllocation();
    }

    void* realloc (void* pointer, size_t size) noexcept
    {
        return admitAllocation() ? __libc_realloc (pointer, size) : refuseAllocation();
    }
    #else
    void* __real_malloc (size_t);
    void* __real_calloc (size_t, size_t);
    void* __real_realloc (void*, size_t);

    // The linker's --wrap sends every call of malloc, calloc and realloc in the executable (the
    // static C++ runtime and JUCE's HeapBlock included) here, and __real_malloc to the C runtime.
    void* __wrap_malloc (size_t size)
    {
        return admitAllocation() ? __real_malloc (size) : refuseAllocation();
    }

    void* __wrap_calloc (size_t count, size_t size)
    {
        return admitAllocation() ? __real_calloc (count, size) : refuseAllocation();
    }

    void* __wrap_realloc (void* pointer, size_t size)
    {
        return admitAllocation() ? __real_realloc (pointer, size) : refuseAllocation();
    }
    #endif
}

namespace
{
/** The C library's malloc, counting nothing: operator new has counted the allocation already. */
void* uncountedMalloc (std::size_t size) noexcept
{
    #if defined(__GLIBC__)
    return __libc_malloc (size);
    #else
    return __real_malloc (size);
    #endif
}

/** Memory aligned to a power of two, counting nothing; freed with alignedFree. */
void* uncountedAlignedAlloc (std::size_t size, std::size_t alignment) noexcept
{
    #if defined(_WIN32)
    return _aligned_malloc (size, alignment);
    #else
    // aligned_alloc takes a size that is a multiple of the alignment.
    if (size > std::numeric_limits<std::size_t>::max() - alignment)
        return nullptr;

    return std::aligned_alloc (alignment, (size + alignment - 1) / alignment * alignment);
    #endif
}

void alignedFree (void* pointer) noexcept
{
    #if defined(_WIN32)
    _aligned_free (pointer);
    #else
    std::free (pointer);
    #endif
}

/** Memory for operator new (alignment 0: the default one): counted and admitted once, then taken
    from the C library uncounted. Between attempts the new-handler runs, as in the standard
    library's operator new, and may throw std::bad_alloc. Null when there is no memory, or when
    allocations fail. */
void* memoryForNew (std::size_t size, std::size_t alignment)
{
    if (! admitAllocation())
        return nullptr;

    size = std::max<std::size_t> (size, 1); // every allocation has its own address

    for (;;)
    {
        if (auto* memory = alignment == 0 ? uncountedMalloc (size) : uncountedAlignedAlloc (size, alignment))
            return memory;

        const auto handler = std::get_new_handler();

        if (handler == nullptr)
            return nullptr;

        handler();
    }
}

void* newOrThrow (std::size_t size, std::size_t alignment)
{
    if (auto* memory = memoryForNew (size, alignment))
        return memory;

    throw std::bad_alloc();
}

void* newOrNull (std::size_t size, std::size_t alignment) noexcept
{
    try
    {
        return memoryForNew (size, alignment);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

std::size_t alignmentOf (std::align_val_t alignment) noexcept
{
    return static_cast<std::size_t> (alignment);
}
} // namespace

// The global operator new and delete in all their forms. With glibc, each allocation is counted
// here and not again in malloc; with MinGW-w64, the aligned forms would otherwise not be seen at
// all. The executable's definitions replace the standard library's.
void* operator new (std::size_t size) { return newOrThrow (size, 0); }
void* operator new[] (std::size_t size) { return newOrThrow (size, 0); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return newOrNull (size, 0); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return newOrNull (size, 0); }
void* operator new (std::size_t size, std::align_val_t alignment) { return newOrThrow (size, alignmentOf (alignment)); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return newOrThrow (size, alignmentOf (alignment)); }
void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return newOrNull (size, alignmentOf (alignment)); }
void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return newOrNull (size, alignmentOf (alignment)); }

void operator delete (void* pointer) noexcept { std::free (pointer); }
void operator delete[] (void* pointer) noexcept { std::free (pointer); }
void operator delete (void* pointer, const std::nothrow_t&) noexcept { std::free (pointer); }
void operator delete[] (void* pointer, const std::nothrow_t&) noexcept { std::free (pointer); }
void operator delete (void* pointer, std::size_t) noexcept { std::free (pointer); }
void operator delete[] (void* pointer, std::size_t) noexcept { std::free (pointer); }
void operator delete (void* pointer, std::align_val_t) noexcept { alignedFree (pointer); }
void operator delete[] (void* pointer, std::align_val_t) noexcept { alignedFree (pointer); }
void operator delete (void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { alignedFree (pointer); }
void operator delete[] (void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { alignedFree (pointer); }
void operator delete (void* pointer, std::size_t, std::align_val_t) noexcept { alignedFree (pointer); }
void operator delete[] (void* pointer, std::size_t, std::align_val_t) noexcept { alignedFree (pointer); }
#endif

namespace
{
/** Sets up what the C++ runtime would otherwise set up with malloc the first time an exception is
    thrown while allocations fail, where that would end the program. With MinGW-w64 (emulated TLS,
    winpthreads): this thread's exception globals, and the lock of the emergency pool that holds
    exceptions thrown when malloc fails, which winpthreads creates with calloc on its first use.
    glibc needs nothing. */
void prepareThreadToFail() noexcept
{
#if SORVANE_COUNT_ALLOCATIONS && defined(__MINGW32__)
    // Kept: a discarded call to a pure function would be left out.
    [[maybe_unused]] static void* volatile exceptionGlobals = nullptr;
    exceptionGlobals = __cxxabiv1::__cxa_get_globals();

    static const bool poolLockReady = []
    {
        // The exception's own malloc is refused, so it comes from the pool, whose lock is made.
        const auto before = threadValue (refusals);
        setThreadValue (refusals, 1);
        __cxxabiv1::__cxa_free_exception (__cxxabiv1::__cxa_allocate_exception (sizeof (std::bad_alloc)));
        setThreadValue (refusals, before);
        return true;
    }();

    (void) poolLockReady;
#endif
}
} // namespace

bool AllocationCounter::isAvailable() noexcept
{
    return SORVANE_COUNT_ALLOCATIONS != 0;
}

AllocationCounter::AllocationCounter() noexcept
    : start (static_cast<long> (threadValue (allocations))),
      wasCounting (threadValue (counting) != 0)
{
    setThreadValue (counting, 1);
}

AllocationCounter::~AllocationCounter()
{
    setThreadValue (counting, wasCounting ? 1 : 0);
}

long AllocationCounter::count() const noexcept
{
    return static_cast<long> (threadValue (allocations)) - start;
}

FailingAllocations::FailingAllocations() noexcept
    : wasFailing (threadValue (refusals) == refuseAll)
{
    prepareThreadToFail();
    setThreadValue (refusals, refuseAll);
}

FailingAllocations::~FailingAllocations()
{
    setThreadValue (refusals, wasFailing ? refuseAll : 0);
}
