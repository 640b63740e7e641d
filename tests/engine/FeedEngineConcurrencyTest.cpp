/*
 * Checks that parameter writes from a second thread, made while the test thread keeps running
 * blocks, never leave the engine with stale filter coefficients. In each round a setter thread
 * writes 2000 random sets of six redesigning parameters, and the main thread runs 64-frame blocks
 * until that thread is done. After the join, one more block runs. Its lowpass and shelf
 * coefficients are then compared with a fresh design built from the stored parameters at the
 * engine's design rate.
 */
#include "EngineTestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace engine_test;

namespace
{
/** Parameter changes from another thread while blocks run: once the changes stop, the next
    block's coefficients must be those designed from the current values, whatever the timing. */
TEST (FeedEngineConcurrency, NoChangeIsLostWhileBlocksRun)
{
    // There are twenty rounds, and each seeds the setter's generator with its round number, so the
    // values repeat from run to run while the thread timing does not.
    for (int round = 0; round < 20; ++round)
    {
        auto engine = makeEngine();
        std::atomic<bool> settersDone { false };
        std::atomic<int> blocks { 0 };

        std::thread setter ([&]
                            {
                                std::mt19937 rng (static_cast<uint32_t> (round));
                                std::uniform_real_distribution<double> unit (0.0, 1.0);

                                for (int i = 0; i < 2000; ++i)
                                {
                                    engine->setParameter (FeedEngine::cutoffIndex, 300.0 + 1700.0 * unit (rng));
                                    engine->setParameter (FeedEngine::feedbackIndex, 1.0 + 14.0 * unit (rng));
                                    engine->setParameter (FeedEngine::boostIndex, 6.0 * unit (rng));
                                    engine->setParameter (FeedEngine::approachIndex, unit (rng) < 0.5 ? 0.0 : 1.0);
                                    engine->setParameter (FeedEngine::enableFcIndex, unit (rng) < 0.5 ? 0.0 : 1.0);
                                    engine->setParameter (FeedEngine::highShelfIndex, 500.0 + 3000.0 * unit (rng));
                                }

                                settersDone = true; });

        const auto block = noise (64, 1);
        std::vector<double> left (64), right (64);
        const int32_t n = 64;
        int32_t count = 0;

        // Blocks run only until the setter finishes, so the block count in the failure message
        // depends on scheduling and can be zero.
        while (! settersDone.load())
        {
            left = block.left;
            right = block.right;
            // The same buffers serve as input and output, which is why they are refilled from the
            // noise block before every call; both output counts land in count.
            engine->process (n, left.data(), &n, right.data(), &n, left.data(), &count, right.data(), &count);
            ++blocks;
        }

        setter.join();
        // This block runs after every write has finished, so any change flagged while earlier
        // blocks ran must be picked up here for the comparison below to hold.
        engine->process (n, left.data(), &n, right.data(), &n, left.data(), &count, right.data(), &count);

        const auto fresh = FeedEngine::designCoefficients (engine->getParameters(), engine->designRate);
        EXPECT_EQ (engine->lowpassCoefficients, fresh.lowpass) << "round " << round << " after " << blocks << " blocks";
        EXPECT_EQ (engine->shelfCoefficients, fresh.shelf) << "round " << round;
    }
}
} // namespace
