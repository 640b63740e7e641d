#include "displays/FrameClock.h"

#include <algorithm>
#include <cmath>

namespace
{
/** Whether the window system's peers tell their window's components when the window is minimised
    or restored (ComponentPeer::handleMovedOrResized sends a visibility change). JUCE's X11 peer
    reads the window's minimised state only when asked: there it is asked a few times per second. */
bool peersReportMinimising() noexcept
{
#if JUCE_LINUX || JUCE_BSD
    return false;
#else
    return true;
#endif
}
} // namespace

//==================================================================================================
FrameTimer::FrameTimer() = default;

FrameTimer::~FrameTimer()
{
    stopTimer();
}

void FrameTimer::startTimer (int newIntervalMs)
{
    const auto wasRunning = isTimerRunning();
    intervalMs = std::max (1, newIntervalMs);
    dueMs = clock->nowMs() + intervalMs;

    if (! wasRunning)
        clock->add (*this);
}

void FrameTimer::startTimerHz (int hz)
{
    if (hz > 0)
        startTimer (1000 / hz);
    else
        stopTimer();
}

void FrameTimer::stopTimer() noexcept
{
    if (! isTimerRunning())
        return;

    intervalMs = 0;
    heldBack = false;
    clock->remove (*this);
}

void FrameTimer::catchUp (int) {}

juce::Component* FrameTimer::asComponent() noexcept
{
    if (! componentLookedUp)
    {
        component = dynamic_cast<juce::Component*> (this);
        componentLookedUp = true;
    }

    return component;
}

//==================================================================================================
void RepaintPacer::repaintPaced (juce::Component& component)
{
    repaintPaced (component, component.getLocalBounds());
}

void RepaintPacer::repaintPaced (juce::Component& component, juce::Rectangle<int> area)
{
    if (auto* pacer = component.findParentComponentOfClass<RepaintPacer>())
        pacer->requestRepaint (component, area);
    else
        component.repaint (area);
}

//==================================================================================================
FramePacer::FramePacer (juce::Component& windowToPace) : juce::ComponentMovementWatcher (&windowToPace),
                                                         window (windowToPace)
{
    clock->add (*this);
    componentPeerChanged();
}

FramePacer::~FramePacer()
{
    minimisedPoll.stopTimer();
    detachFromPeer();
    clock->remove (*this);
}

void FramePacer::detachFromPeer() noexcept
{
    // The peer may be gone already (the window left the screen before this was told).
    if (listeningToPeer && peer != nullptr && juce::ComponentPeer::isValidPeer (peer))
        peer->removeVBlankListener (this);

    listeningToPeer = false;
}

void FramePacer::attachToPeer()
{
    if (peer != nullptr && ! listeningToPeer)
    {
        peer->addVBlankListener (this);
        listeningToPeer = true;
    }
}

void FramePacer::componentPeerChanged()
{
    detachFromPeer();
    peer = window.getPeer();

    if (peer != nullptr && ! peersReportMinimising())
        minimisedPoll.startTimer (minimisedPollMs);
    else
        minimisedPoll.stopTimer();

    // A window that has left the desktop counts as shown (see isWindowShowing).
    const auto nowShowing = peer == nullptr || window.isShowing();
    const auto changed = nowShowing != showing;
    showing = nowShowing;

    if (showing)
        attachToPeer();

    clock->vBlankSourcesChanged();

    if (changed && onShowingChanged)
        onShowingChanged (showing);
}

void FramePacer::componentVisibilityChanged()
{
    updateShowing();
}

void FramePacer::componentBroughtToFront (juce::Component&)
{
    // The window system brings a window to the front when it maps it again (restored).
    updateShowing();
}

void FramePacer::updateShowing()
{
    // Component::isShowing asks the peer whether the window is minimised: a round trip to the
    // display server on some systems, hence only on a change or from the poll.
    const auto nowShowing = peer == nullptr || window.isShowing();

    if (nowShowing == showing)
        return;

    showing = nowShowing;

    if (showing)
        attachToPeer();
    else
        detachFromPeer();

    clock->vBlankSourcesChanged();

    if (onShowingChanged)
        onShowingChanged (showing);
}

bool FramePacer::holds (const juce::Component& candidate) const noexcept
{
    return &candidate == &window || window.isParentOf (&candidate);
}

void FramePacer::onVBlank()
{
    if (passRefreshes)
        clock->vBlank (*this);
}

void FramePacer::request (juce::Rectangle<int> areaInWindow)
{
    areaInWindow = areaInWindow.getIntersection (window.getLocalBounds());

    if (areaInWindow.isEmpty())
        return;

    pending.add (areaInWindow);

    // A window that cannot be seen keeps what it was asked for until it shows again.
    if (showing)
        clock->wake();
}

void FramePacer::request (juce::Component& display, juce::Rectangle<int> area)
{
    if (&display == &window)
    {
        request (area);
        return;
    }

    // A hidden display (the views not shown keep their timers) has nothing to show. Visibility is
    // looked up only as far as the window: Component::isShowing asks the window system whether
    // the window is minimised, a round trip to the display server for every request.
    for (auto* c = &display; c != &window; c = c->getParentComponent())
        if (c == nullptr || ! c->isVisible())
            return;

    request (window.getLocalArea (&display, area));
}

bool FramePacer::paintFrame()
{
    if (pending.isEmpty() || ! showing)
        return false;

    const auto start = nowMs();

    if (start < restUntilMs)
    {
        ++framesDelayed;
        return false;
    }

    for (const auto& area : pending)
        window.repaint (area);

    pending.clear();

    // Painting now, rather than at the window's next refresh, tells what the frame costs.
    if (auto* windowPeer = window.getPeer())
        windowPeer->performAnyPendingRepaintsNow();

    const auto end = nowMs();
    lastFrameMs = end - start;
    restUntilMs = end + restPerPaint * lastFrameMs;
    ++framesPainted;
    return true;
}

//==================================================================================================
FrameClock::~FrameClock()
{
    stopTimer();
}

void FrameClock::add (FrameTimer& timer)
{
    timers.push_back (&timer);
    wake();
}

void FrameClock::remove (FrameTimer& timer) noexcept
{
    std::replace (timers.begin(), timers.end(), &timer, static_cast<FrameTimer*> (nullptr));

    if (! ticking)
        timers.erase (std::remove (timers.begin(), timers.end(), nullptr), timers.end());
}

void FrameClock::add (FramePacer& pacer)
{
    pacers.push_back (&pacer);
}

void FrameClock::remove (FramePacer& pacer) noexcept
{
    std::replace (pacers.begin(), pacers.end(), &pacer, static_cast<FramePacer*> (nullptr));

    if (! ticking)
        pacers.erase (std::remove (pacers.begin(), pacers.end(), nullptr), pacers.end());

    vBlankSourcesChanged();
}

FramePacer* FrameClock::vBlankSource() const noexcept
{
    for (auto* pacer : pacers)
        if (pacer != nullptr && pacer->hasVBlank())
            return pacer;

    return nullptr;
}

void FrameClock::runOwnTimer (int intervalMs)
{
    if (! isTimerRunning() || getTimerInterval() != intervalMs)
        startTimer (intervalMs);
}

void FrameClock::vBlankSourcesChanged()
{
    // A window that has just come onto the screen is followed once its first refresh has come.
    // Without a refresh to follow, the clock's own timer ticks; its first tick stops it again if
    // every timer is held back.
    if (vBlankSource() == nullptr)
        followingRefresh = false;

    if (followingRefresh)
        runOwnTimer (refreshTimeoutMs);
    else if (! timers.empty() || anyShownRequests())
        runOwnTimer (frameIntervalMs);
}

bool FrameClock::anyShownRequests() const noexcept
{
    return std::any_of (pacers.begin(), pacers.end(), [] (const FramePacer* p)
                        { return p != nullptr && p->hasRequests() && p->isWindowShowing(); });
}

bool FrameClock::isHeldBack (FrameTimer& timer) const noexcept
{
    // Only a hidden window holds its timers back: with every window shown this costs nothing.
    const auto anyHidden = std::any_of (pacers.begin(), pacers.end(), [] (const FramePacer* p)
                                        { return p != nullptr && ! p->isWindowShowing(); });

    if (! anyHidden)
        return false;

    auto* component = timer.asComponent();

    if (component == nullptr)
        return false;

    return std::any_of (pacers.begin(), pacers.end(), [component] (const FramePacer* p)
                        { return p != nullptr && ! p->isWindowShowing() && p->holds (*component); });
}

void FrameClock::vBlank (FramePacer& pacer)
{
    if (vBlankSource() != &pacer)
        return;

    lastRefreshMs = nowMs();

    if (! followingRefresh)
    {
        followingRefresh = true;
        runOwnTimer (refreshTimeoutMs);
    }

    tick();
}

void FrameClock::wake()
{
    if (! isTimerRunning())
        startTimer (followingRefresh ? refreshTimeoutMs : frameIntervalMs);
}

void FrameClock::timerCallback()
{
    if (followingRefresh)
    {
        if (nowMs() - lastRefreshMs < refreshTimeoutMs)
            return;

        // The refresh has stopped coming: the clock ticks on its own until it comes again.
        followingRefresh = false;
        startTimer (frameIntervalMs);
    }

    tick();

    // A window on the screen whose refresh does not come: what its peer keeps for the refresh
    // (JUCE's Windows peer holds back every repaint until then) is painted now, in every opaque
    // window. A semi-transparent one (a drop shadow) is left out: JUCE repaints such a window
    // whole whenever asked, whether or not anything in it changed.
    if (vBlankSource() != nullptr)
        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
            if (i < juce::ComponentPeer::getNumPeers())
                if (auto* peer = juce::ComponentPeer::getPeer (i))
                    if ((peer->getStyleFlags() & juce::ComponentPeer::windowIsSemiTransparent) == 0)
                        peer->performAnyPendingRepaintsNow();
}

void FrameClock::tick()
{
    const auto now = nowMs();

    // The ticks come at the screen's refresh rate or every 16 ms. A timer is due when its time
    // comes within half a tick: with ticks every 16 ms, a 16 ms timer is called at every tick and
    // a 33 ms one at every other (now and then every third); with ticks every 10 ms a 16 ms timer
    // is called at every other tick or next but one. Each keeps its rate on average.
    if (lastTickMs > 0.0 && now > lastTickMs)
        tickSpacingMs += 0.1 * (std::min (now - lastTickMs, static_cast<double> (frameIntervalMs)) - tickSpacingMs);

    lastTickMs = now;
    const auto lateness = 0.5 * tickSpacingMs;
    ticking = true;
    auto anyRunning = false;

    for (size_t i = 0, n = timers.size(); i < n; ++i)
    {
        auto* timer = timers[i];

        if (timer == nullptr)
            continue;

        if (isHeldBack (*timer))
        {
            timer->heldBack = true;
            continue;
        }

        anyRunning = true;

        if (now < timer->dueMs - lateness)
            continue;

        // A timer held back while its window could not be seen is told how many calls it missed.
        const auto missedCalls = timer->heldBack ? static_cast<int> (std::floor ((now - timer->dueMs + lateness) / timer->intervalMs)) : 0;
        timer->heldBack = false;

        // After a long pause the timer starts afresh rather than catching up.
        timer->dueMs += timer->intervalMs;

        if (timer->dueMs <= now - lateness)
            timer->dueMs = now + timer->intervalMs;

        if (missedCalls > 0)
        {
            timer->catchUp (missedCalls);

            // catchUp may have stopped or deleted it.
            if (timers[i] != timer)
                continue;
        }

        timer->timerCallback();
    }

    for (size_t i = 0; i < pacers.size(); ++i)
        if (auto* pacer = pacers[i])
            pacer->paintFrame();

    ticking = false;
    timers.erase (std::remove (timers.begin(), timers.end(), nullptr), timers.end());
    pacers.erase (std::remove (pacers.begin(), pacers.end(), nullptr), pacers.end());

    // With every window hidden and nothing else to call, the clock stops until a window shows.
    // While a window's refresh drives it, its own timer only watches that the refresh comes.
    if (! anyRunning && ! anyShownRequests())
        stopTimer();
    else if (followingRefresh)
        runOwnTimer (refreshTimeoutMs);
}
