#pragma once

#include "displays/FrameClock.h"
#include "processor/DisplaySlot.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstddef>

class VectorscopeComponent;
class PolarSampleComponent;
class PolarLevelComponent;
class FFTComponent;

/** The processor's side of the four displays: their registration, the feed of every processed
    block into them, and the switch-off of the polar level scope and the spectrum analyser after a
    block without channels.

    Registration (message thread) goes through DisplaySlot: once a setter has returned, no push
    into the display it replaced is running or can begin, so the editor may destroy it. The audio
    thread holds the slots open for the feed of one block and never waits.

    A block without channels must switch the polar level scope and the analyser off and repaint
    them, which only the message thread may do: the audio thread raises a flag per display, and
    handlePendingSwitchOff(), called from a timer on the message thread that runs while any
    display is registered, switches them off. Only a display registered when the block is
    processed is switched off: the audio thread raises a flag only while its access to the slot
    shows a display, and registering or detaching that display clears the flag once no such
    access is open any more, so a request never outlives the display it was raised for.

    The displays exist only to be seen. While none is shown (the window is hidden or minimised,
    or a panel takes the display's place), setDisplaysShown (false) pauses the feed: the audio
    thread reads one relaxed flag per block and skips the pushes and the analysis, counting
    what it skips. When the pause begins, the message thread clears what the displays hold (it
    would be stale by the time they show again), each under its own hand-over with the audio
    thread; at the first block after it ends, the audio thread moves each display on by the
    pairs it skipped, so that from then on every point lands in the slot, and every hop of the
    analysis ends where it would have had the feed never paused. The meters' levels are the
    processor's and are not paused.
*/
class DisplayFeed
{
public:
    /** The scopes receive pairs 0, 10, 20, ... of every block. */
    static constexpr int decimation = 10;

    /** Pairs handed to a scope in one call. */
    static constexpr size_t chunkPairs = 128;

    DisplayFeed() = default;
    DisplayFeed (const DisplayFeed&) = delete;
    DisplayFeed& operator= (const DisplayFeed&) = delete;

    /** Message thread: attach a display, or detach with nullptr. */
    void setVectorscope (VectorscopeComponent* display);
    void setPolarSample (PolarSampleComponent* display);
    void setPolarLevel (PolarLevelComponent* display);
    void setSpectrumAnalyser (FFTComponent* analyser);

    VectorscopeComponent* getVectorscope() const noexcept { return vectorscope.get(); }
    PolarSampleComponent* getPolarSample() const noexcept { return polarSampleScope.get(); }
    PolarLevelComponent* getPolarLevel() const noexcept { return polarLevelScope.get(); }
    FFTComponent* getSpectrumAnalyser() const noexcept { return spectrumAnalyser.get(); }

    /** Any thread: gives the analyser attached now a new sample rate. */
    void setSampleRate (double sampleRate) noexcept;

    /** Audio thread: one processed block of numFrames pairs (left[i], right[i]), handed on as
        floats. The analyser gets every pair, in order; then the vectorscope, the polar sample
        scope and the polar level scope, in that order, get frames 0, 10, 20, ... below
        numFrames; each display only if attached. A block of numChannels 0 also asks for the
        polar level scope and the analyser attached now to be switched off. Never blocks or
        allocates. */
    void feed (const double* left, const double* right, int numFrames, int numChannels) noexcept;

    /** Message thread: switches off and repaints each display that a block without channels
        asked for while it was registered, as it is now. Returns whether any request was taken. */
    bool handlePendingSwitchOff();

    /** Message thread: whether any display is shown. While none is, the feed pauses (see above);
        a block without channels still asks for its switch-offs, which are carried out when the
        displays show again. */
    void setDisplaysShown (bool shown);

    bool areDisplaysShown() const noexcept { return displaysShown.load (std::memory_order_relaxed); }

private:
    /** A display slot with the audio thread's request to switch its display off. */
    template<typename Display>
    class SwitchOffSlot
    {
    public:
        /** Message thread: a request for the display replaced goes with it. */
        void set (Display* display) noexcept
        {
            slot.set (display);

            // No access that could still raise a request for the display replaced is open now.
            switchOffPending.store (false, std::memory_order_relaxed);
        }

        Display* get() const noexcept { return slot.get(); }

        /** Audio thread: the display attached now, usable until the access ends. */
        typename DisplaySlot<Display>::ScopedAccess access() noexcept { return typename DisplaySlot<Display>::ScopedAccess (slot); }

        /** Audio thread: the request is raised while the access is open, so a setter that
            replaces the display waits for it and then clears it. */
        void requestSwitchOff (const typename DisplaySlot<Display>::ScopedAccess& access) noexcept
        {
            if (access)
                switchOffPending.store (true, std::memory_order_release);
        }

        /** Message thread: carries out a pending request on the display registered now. */
        bool switchOffIfRequested()
        {
            if (! switchOffPending.exchange (false, std::memory_order_acquire))
                return false;

            // It cannot go away while the message thread is in here.
            if (auto* display = slot.get())
            {
                display->setActive (false);
                display->repaint();
            }

            return true;
        }

    private:
        DisplaySlot<Display> slot;
        std::atomic<bool> switchOffPending { false };
    };

    /** Polls, on the message thread, for switch-offs the audio thread asked for: on the displays'
        frame clock, which ticks anyway while a display is shown, rather than waking the message
        thread at moments of its own. */
    class SwitchOffTimer : public FrameTimer
    {
    public:
        explicit SwitchOffTimer (DisplayFeed& ownerToUse) : owner (ownerToUse) {}
        void timerCallback() override { owner.handlePendingSwitchOff(); }

    private:
        DisplayFeed& owner;
    };

    /** Interval of the switch-off polling: a few display frames. */
    static constexpr int switchOffPollMs = 30;

    void feedScopes (const double* left, const double* right, int numFrames, bool withoutChannels) noexcept;

    /** Audio thread: the pairs a scope gets from a block of numFrames frames. */
    static juce::int64 scopePairsIn (int numFrames) noexcept;

    /** Audio thread: a block while no display is shown: counted, not fed. */
    void skipBlock (int numFrames, bool withoutChannels) noexcept;

    /** Audio thread: moves each display on by what was skipped while none was shown. */
    void moveOnBySkipped() noexcept;

    /** Runs the switch-off polling while any display is registered. */
    void updateSwitchOffPolling();

    DisplaySlot<VectorscopeComponent> vectorscope;
    DisplaySlot<PolarSampleComponent> polarSampleScope;
    SwitchOffSlot<PolarLevelComponent> polarLevelScope;
    SwitchOffSlot<FFTComponent> spectrumAnalyser;
    SwitchOffTimer switchOffTimer { *this };

    /** Whether any display is shown (message thread writes, audio thread reads once per block). */
    std::atomic<bool> displaysShown { true };
    static_assert (std::atomic<bool>::is_always_lock_free);

    /** Frames and scope pairs skipped since the feed paused (audio thread only). */
    juce::int64 framesSkipped = 0;
    juce::int64 pairsSkipped = 0;
};
