#pragma once

#include <atomic>
#include <thread>

/** A non-owning pointer to a display, handed from the message thread to the audio thread.

    The audio thread reaches the display only through a ScopedAccess, which announces itself in a
    counter before it reads the pointer. set() swaps the pointer and then waits until no access
    that may still hold the old pointer is open, so once set() returns, no push into the old
    display is running or can begin, and the display may be destroyed. The audio thread never
    waits; set() waits at most for the display feed of one block.
*/
template<typename Display>
class DisplaySlot
{
public:
    DisplaySlot() = default;
    DisplaySlot (const DisplaySlot&) = delete;
    DisplaySlot& operator= (const DisplaySlot&) = delete;

    /** Message thread: attaches a display, or detaches with nullptr. */
    void set (Display* display) noexcept
    {
        pointer.store (display, std::memory_order_seq_cst);

        while (accessesInProgress.load (std::memory_order_seq_cst) != 0)
            std::this_thread::yield();
    }

    /** The display attached now (for the message thread's own use). */
    Display* get() const noexcept { return pointer.load (std::memory_order_seq_cst); }

    /** Audio thread: the display attached when the access began, usable until it ends. */
    class ScopedAccess
    {
    public:
        explicit ScopedAccess (DisplaySlot& slotToUse) noexcept : slot (slotToUse)
        {
            slot.accessesInProgress.fetch_add (1, std::memory_order_seq_cst);
            display = slot.pointer.load (std::memory_order_seq_cst);
        }

        ~ScopedAccess() { slot.accessesInProgress.fetch_sub (1, std::memory_order_seq_cst); }

        ScopedAccess (const ScopedAccess&) = delete;
        ScopedAccess& operator= (const ScopedAccess&) = delete;

        Display* get() const noexcept { return display; }
        Display* operator->() const noexcept { return display; }
        explicit operator bool() const noexcept { return display != nullptr; }

    private:
        DisplaySlot& slot;
        Display* display = nullptr;
    };

private:
    std::atomic<Display*> pointer { nullptr };
    std::atomic<int> accessesInProgress { 0 };
};
