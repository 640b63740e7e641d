#pragma once

#include <atomic>
#include <functional>
#include <thread>
#include <utility>

/** A stand-in audio thread for the tests that run blocks against the message thread: it calls
    `block` with the block's number (0, 1, 2, ...) over and over, as fast as it can, until stopped
    or destroyed. The constructor returns once two blocks are done, so that a test starts with
    audio running. */
class BlockLoopThread
{
public:
    explicit BlockLoopThread (std::function<void (int)> blockToRun) : block (std::move (blockToRun))
    {
        thread = std::thread ([this]
                              { run(); });
        waitForBlocks (2);
    }

    ~BlockLoopThread() { stop(); }

    /** Ends the loop after the block in progress and waits for the thread. */
    void stop()
    {
        stopRequested = true;

        if (thread.joinable())
            thread.join();
    }

    int blocksDone() const noexcept { return blocks.load(); }

    /** Waits until `count` more blocks are done. */
    void waitForBlocks (int count) const
    {
        const auto target = blocks.load() + count;

        while (blocks.load() < target)
            std::this_thread::yield();
    }

private:
    void run()
    {
        for (int k = 0; ! stopRequested.load(); ++k)
        {
            block (k);
            ++blocks;
        }
    }

    std::function<void (int)> block;
    std::atomic<bool> stopRequested { false };
    std::atomic<int> blocks { 0 };
    std::thread thread;
};
