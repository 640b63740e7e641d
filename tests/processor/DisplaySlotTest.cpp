/*
 * Checks that a DisplaySlot gives a ScopedAccess the attached display, or nothing when none is
 * attached, and that once set (nullptr) returns, no access on another thread still pushes into the
 * old display. The second test races attach and detach against a BlockLoopThread that pushes under
 * ScopedAccess.
 */
#include "processor/DisplaySlot.h"
#include "juce/BlockLoopThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace
{
/** A display that records pushes and whether it is still alive. */
struct CountingDisplay
{
    // Atomic because the loop thread pushes while the test thread reads the count.
    std::atomic<int> pushes { 0 };
    std::atomic<bool> alive { true };

    void push()
    {
        EXPECT_TRUE (alive.load()); // a push into a detached, destroyed display would fail here
        ++pushes;
    }
};

TEST (DisplaySlot, AccessSeesTheAttachedDisplayOrNothing)
{
    DisplaySlot<CountingDisplay> slot;
    // A slot that was never set converts its access to false.
    EXPECT_FALSE (DisplaySlot<CountingDisplay>::ScopedAccess (slot));

    CountingDisplay display;
    slot.set (&display);
    {
        DisplaySlot<CountingDisplay>::ScopedAccess access (slot);
        ASSERT_TRUE (access);
        access->push();
    }
    EXPECT_EQ (display.pushes.load(), 1);

    slot.set (nullptr);
    EXPECT_EQ (slot.get(), nullptr);
}

TEST (DisplaySlot, NoPushReachesADisplayAfterItIsDetached)
{
    DisplaySlot<CountingDisplay> slot;

    const BlockLoopThread audio ([&slot] (int)
                                 {
                                     DisplaySlot<CountingDisplay>::ScopedAccess access (slot);

                                     if (access)
                                         for (int i = 0; i < 16; ++i)
                                             access->push(); });

    for (int round = 0; round < 2000; ++round)
    {
        auto display = std::make_unique<CountingDisplay>();
        slot.set (display.get());
        std::this_thread::yield();
        slot.set (nullptr);

        // If detaching waits for any access in progress, the count is frozen here; a later push
        // would fail the alive check and change the count before the display is destroyed at the
        // end of the round.
        const auto pushesAtDetach = display->pushes.load();
        display->alive = false;
        std::this_thread::yield();
        EXPECT_EQ (display->pushes.load(), pushesAtDetach);
    }
}
} // namespace
