// The allocation counter sees each form of allocation exactly once, on its own thread only, and
// FailingAllocations refuses each form as that form reports running out of memory. Plain C++:
// the same file checks the counter of a MinGW-w64 build.

#include "AllocationCounter.h"

#include "CaseNames.h"
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <thread>

namespace
{
using case_names::PrintTo; // a case prints as its name

// The skip reason that every test in this file gives when AllocationCounter::isAvailable() returns
// false.
constexpr const char* unavailable = "allocation counting needs glibc or MinGW-w64, without a sanitizer";

/** Written with each allocation, so that the compiler keeps allocations whose memory is unused. */
void* volatile sink = nullptr;

// Storing each result in the volatile sink makes it observed, so the compiler cannot drop an
// allocation whose memory is never used. The pointer comes back unchanged, so the call can wrap
// any form in the table.
void* kept (void* memory)
{
    sink = memory;
    return memory;
}

// 64 is the alignment the aligned forms ask for. It also sets WideObject's alignment, which makes
// `new WideObject()` go through the std::align_val_t operator new whenever 64 exceeds
// __STDCPP_DEFAULT_NEW_ALIGNMENT__.
constexpr std::size_t wideAlignment = 64;

struct alignas (wideAlignment) WideObject
{
    unsigned char bytes[wideAlignment];
};

// One way of getting memory, paired with the release that matches it. Each test case in
// EachAllocationForm runs one entry of allocationForms.
struct AllocationForm
{
    const char* name;
    void* (*allocate)();
    void (*release) (void*);
    std::size_t alignment; // the alignment asked for, 0 for the default one
    // FailsWhileAllocationsFail uses this to choose between expecting std::bad_alloc and expecting
    // a null result.
    bool throwsWhenRefused; // std::bad_alloc; the other forms give null
};

// clang-format off
const AllocationForm allocationForms[] = {
    { "New", [] { return kept (::operator new (24)); }, [] (void* p) { ::operator delete (p); }, 0, true },
    { "NewArray", [] { return kept (::operator new[] (24)); }, [] (void* p) { ::operator delete[] (p); }, 0, true },
    { "NothrowNew", [] { return kept (::operator new (24, std::nothrow)); }, [] (void* p) { ::operator delete (p, std::nothrow); }, 0, false },
    { "NothrowNewArray", [] { return kept (::operator new[] (24, std::nothrow)); }, [] (void* p) { ::operator delete[] (p, std::nothrow); }, 0, false },
    { "AlignedNew", [] { return kept (::operator new (24, std::align_val_t (wideAlignment))); }, [] (void* p) { ::operator delete (p, std::align_val_t (wideAlignment)); }, wideAlignment, true },
    { "AlignedNewArray", [] { return kept (::operator new[] (24, std::align_val_t (wideAlignment))); }, [] (void* p) { ::operator delete[] (p, std::align_val_t (wideAlignment)); }, wideAlignment, true },
    { "AlignedNothrowNew", [] { return kept (::operator new (24, std::align_val_t (wideAlignment), std::nothrow)); }, [] (void* p) { ::operator delete (p, std::align_val_t (wideAlignment), std::nothrow); }, wideAlignment, false },
    { "AlignedNothrowNewArray", [] { return kept (::operator new[] (24, std::align_val_t (wideAlignment), std::nothrow)); }, [] (void* p) { ::operator delete[] (p, std::align_val_t (wideAlignment), std::nothrow); }, wideAlignment, false },
    { "NewExpression", [] { return kept (new int (7)); }, [] (void* p) { delete static_cast<int*> (p); }, 0, true },
    { "OverAlignedNewExpression", [] { return kept (new WideObject()); }, [] (void* p) { delete static_cast<WideObject*> (p); }, wideAlignment, true },
    { "Malloc", [] { return kept (std::malloc (24)); }, [] (void* p) { std::free (p); }, 0, false },
    { "Calloc", [] { return kept (std::calloc (3, 8)); }, [] (void* p) { std::free (p); }, 0, false },
    { "Realloc", [] { return kept (std::realloc (nullptr, 24)); }, [] (void* p) { std::free (p); }, 0, false },
};
// clang-format on

class EachAllocationForm : public ::testing::TestWithParam<AllocationForm>
{
};

TEST_P (EachAllocationForm, IsCountedOnce)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << unavailable;

    const auto& form = GetParam();
    long counted = -1;
    void* memory = nullptr;
    {
        // The counter covers only this scope, and the assertions stay outside it, so any memory
        // they use is not counted. The release happens inside the scope, so the expected count of
        // 1 also shows that releasing adds nothing.
        const AllocationCounter counter;
        memory = form.allocate();
        form.release (memory); // freeing counts nothing
        counted = counter.count();
    }

    EXPECT_NE (memory, nullptr);
    EXPECT_EQ (counted, 1);

    // A form with alignment 0 has its alignment left unchecked. For the 64-byte forms, an address
    // such as 0x1040 gives 0x1040 % 64 == 0.
    if (form.alignment != 0)
    {
        EXPECT_EQ (reinterpret_cast<std::uintptr_t> (memory) % form.alignment, 0u);
    }
}

TEST_P (EachAllocationForm, FailsWhileAllocationsFail)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << unavailable;

    const auto& form = GetParam();
    // memory starts out pointing at a local. After a throwing form it still holds &unchanged, so
    // it cannot be mistaken for a null return.
    int unchanged = 0;
    void* memory = &unchanged;
    bool threw = false;
    {
        // While this object lives, allocations on this thread are refused. Throwing forms raise
        // std::bad_alloc and the others return null.
        const FailingAllocations outOfMemory;

        try
        {
            memory = form.allocate();
        }
        catch (const std::bad_alloc&)
        {
            threw = true;
        }
    }

    EXPECT_EQ (threw, form.throwsWhenRefused);

    if (! threw)
    {
        EXPECT_EQ (memory, nullptr);

        // Memory is released only if a form handed out real memory despite the refusal, so a
        // failed expectation leaks nothing. &unchanged is excluded because it is not heap memory.
        if (memory != nullptr && memory != &unchanged)
            form.release (memory);
    }

    // Once the scope has closed, the same form gives memory again.
    memory = form.allocate();
    // Outside the FailingAllocations scope, the same form must succeed again. This shows the
    // refusal ends with the scope.
    EXPECT_NE (memory, nullptr);
    form.release (memory);
}

// Each entry of allocationForms becomes one case of both tests, named by ByName.
INSTANTIATE_TEST_SUITE_P (AllocationCounter, EachAllocationForm, ::testing::ValuesIn (allocationForms), case_names::ByName());

/** Runs one allocation of each kind on another thread while the calling thread does `whileWaiting`. */
template<typename WhileWaiting>
bool allocateOnAnotherThread (WhileWaiting&& whileWaiting)
{
    // step is the handshake: 0 means the other thread waits, 1 means the caller's scope object is
    // in place, and 2 means the other thread has allocated and freed.
    std::atomic<int> step { 0 };
    std::atomic<bool> gotMemory { false };
    // The other thread spins until step is 1, so its allocations fall inside whatever counter or
    // FailingAllocations the caller set up on its own thread.
    std::thread other ([&step, &gotMemory]
                       {
                           while (step.load() != 1)
                               std::this_thread::yield();

                           auto* a = std::malloc (16);
                           // The nothrow form gives null when refused rather than throwing. An
                           // exception left uncaught in the thread would terminate the test run.
                           auto* b = ::operator new (16, std::nothrow);
                           // True only if both allocations on the other thread returned memory.
                           gotMemory = a != nullptr && b != nullptr;
                           std::free (a);
                           ::operator delete (b);
                           step = 2; });

    // whileWaiting gets a callable that releases the other thread and blocks until it has
    // finished. The caller sets up its scope object first, then calls it.
    whileWaiting ([&step]
                  {
                      step = 1;

                      while (step.load() != 2)
                          std::this_thread::yield(); });

    // Joining before reading gotMemory makes sure the other thread's write is complete.
    other.join();
    return gotMemory;
}

TEST (AllocationCounter, CountsOnlyItsOwnThread)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << unavailable;

    long counted = -1;
    allocateOnAnotherThread ([&counted] (auto&& letTheOtherThreadAllocate)
                             {
                                 const AllocationCounter counter;
                                 letTheOtherThreadAllocate();
                                 counted = counter.count(); });
    // Zero shows that the malloc and new made on the other thread during the counter's lifetime
    // were not counted.
    EXPECT_EQ (counted, 0);
}

TEST (FailingAllocations, RefusesOnlyOnItsOwnThread)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << unavailable;

    const auto otherThreadGotMemory = allocateOnAnotherThread ([] (auto&& letTheOtherThreadAllocate)
                                                               {
                                                                   const FailingAllocations outOfMemory;
                                                                   letTheOtherThreadAllocate(); });
    // The other thread got memory while this thread's FailingAllocations was alive, so the refusal
    // is per-thread.
    EXPECT_TRUE (otherThreadGotMemory);
}
} // namespace
