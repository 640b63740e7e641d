// The engine must not allocate on the audio thread once it is prepared: every operator new in
// this test executable is counted while a block is being processed.

#include "EngineTestHelpers.h"

#include "CaseNames.h"
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// The replacement pair below is malloc/free underneath; GCC cannot see that through inlining.
#if defined(__GNUC__) && ! defined(__clang__)
    #pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace
{
std::atomic<bool> counting { false };
std::atomic<int> allocations { 0 };
} // namespace

void* operator new (std::size_t size)
{
    if (counting.load (std::memory_order_relaxed))
        allocations.fetch_add (1, std::memory_order_relaxed);

    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }

namespace
{
using namespace engine_test;

class NoAllocationByRate : public ::testing::TestWithParam<double>
{
};

TEST_P (NoAllocationByRate, PreparedEngineProcessesWithoutAllocating)
{
    auto engine = makeEngine (GetParam());
    const auto signal = noise (3 * 4096, 1);
    auto work = signal;

    allocations = 0;
    counting = true;

    for (size_t blockSize : { 4096u, 1u, 7u, 512u, 4096u })
    {
        work = signal; // copies outside the count would not matter; this one reuses capacity
        engine->setParameter (FeedEngine::cutoffIndex, 900.0 + static_cast<double> (blockSize));
        engine->setParameter (FeedEngine::regulateIndex, blockSize % 2 == 0 ? 1.0 : 0.0);

        for (size_t start = 0; start + blockSize <= 4096; start += blockSize)
        {
            const auto n = static_cast<int32_t> (blockSize);
            int32_t count = 0;
            engine->process (n, work.left.data() + start, &n, work.right.data() + start, &n, work.left.data() + start, &count, work.right.data() + start, &count);
        }
    }

    counting = false;
    EXPECT_EQ (allocations.load(), 0);
}

INSTANTIATE_TEST_SUITE_P (Rates,
                          NoAllocationByRate,
                          ::testing::Values (22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0),
                          case_names::bySampleRate());
} // namespace
