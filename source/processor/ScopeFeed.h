#pragma once

#include "processor/DisplaySlot.h"

#include <atomic>
#include <cstddef>

class VectorscopeComponent;
class PolarSampleComponent;
class PolarLevelComponent;

/** The processor's side of the three scopes: their registration, the feed of every processed
    block into them, and the switch-off of the polar level scope after a block without channels.

    Registration (message thread) goes through DisplaySlot: once a setter has returned, no push
    into the display it replaced is running or can begin, so the editor may destroy it. The audio
    thread holds each slot open for the feed of one block and never waits.

    A block without channels must switch the polar level scope off and repaint it, which only the
    message thread may do: the audio thread raises a flag, and handlePendingSwitchOff(), called
    from a timer on the message thread, switches the scope off. Only a scope registered when the
    block is processed is switched off: the audio thread raises the flag only while its access to
    the slot shows a scope, and registering or detaching a scope clears the flag once no such
    access is open any more, so a request never outlives the scope it was raised for.
*/
class ScopeFeed
{
public:
    /** The scopes receive pairs 0, 10, 20, ... of every block. */
    static constexpr int decimation = 10;

    /** Pairs handed to a scope in one call. */
    static constexpr size_t chunkPairs = 128;

    ScopeFeed() = default;
    ScopeFeed (const ScopeFeed&) = delete;
    ScopeFeed& operator= (const ScopeFeed&) = delete;

    /** Message thread: attach a scope, or detach with nullptr. */
    void setVectorscope (VectorscopeComponent* display) noexcept { vectorscope.set (display); }
    void setPolarSample (PolarSampleComponent* display) noexcept { polarSampleScope.set (display); }
    void setPolarLevel (PolarLevelComponent* display) noexcept;

    VectorscopeComponent* getVectorscope() const noexcept { return vectorscope.get(); }
    PolarSampleComponent* getPolarSample() const noexcept { return polarSampleScope.get(); }
    PolarLevelComponent* getPolarLevel() const noexcept { return polarLevelScope.get(); }

    /** Audio thread: for frames 0, 10, 20, ... below numFrames, hands (left[i], right[i]) as
        floats to the vectorscope, the polar sample scope and the polar level scope, in that
        order, each only if attached. */
    void feed (const double* left, const double* right, int numFrames) noexcept;

    /** Audio thread: a block without channels was processed. Asks for the polar level scope to
        be switched off if one is registered now. Never blocks or allocates. */
    void noteBlockWithoutChannels() noexcept;

    /** Message thread: if a block without channels was processed while the polar level scope now
        registered was, switches that scope off and repaints it. Returns whether a pending
        switch-off was taken. */
    bool handlePendingSwitchOff();

private:
    DisplaySlot<VectorscopeComponent> vectorscope;
    DisplaySlot<PolarSampleComponent> polarSampleScope;
    DisplaySlot<PolarLevelComponent> polarLevelScope;
    std::atomic<bool> switchOffPending { false };
};
