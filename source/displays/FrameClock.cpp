#include "displays/FrameClock.h"

#include <algorithm>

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
    clock->remove (*this);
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
    detachFromPeer();
    clock->remove (*this);
}

void FramePacer::detachFromPeer() noexcept
{
    // The peer may be gone already (the window left the screen before this was told).
    if (peer != nullptr && juce::ComponentPeer::isValidPeer (peer))
        peer->removeVBlankListener (this);

    peer = nullptr;
}

void FramePacer::componentPeerChanged()
{
    detachFromPeer();
    peer = window.getPeer();

    if (peer != nullptr)
        peer->addVBlankListener (this);

    clock->vBlankSourcesChanged();
}

void FramePacer::onVBlank()
{
    clock->vBlank (*this);
}

void FramePacer::request (juce::Rectangle<int> areaInWindow)
{
    areaInWindow = areaInWindow.getIntersection (window.getLocalBounds());

    if (areaInWindow.isEmpty())
        return;

    pending.add (areaInWindow);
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
    if (pending.isEmpty())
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

void FrameClock::vBlankSourcesChanged()
{
    if (vBlankSource() != nullptr)
        stopTimer();
    else if (! timers.empty())
        wake();
}

void FrameClock::vBlank (FramePacer& pacer)
{
    if (vBlankSource() == &pacer)
        tick();
}

void FrameClock::wake()
{
    if (vBlankSource() == nullptr && ! isTimerRunning())
        startTimer (frameIntervalMs);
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

    for (size_t i = 0, n = timers.size(); i < n; ++i)
    {
        auto* timer = timers[i];

        if (timer == nullptr || now < timer->dueMs - lateness)
            continue;

        // After a long pause the timer starts afresh rather than catching up.
        timer->dueMs += timer->intervalMs;

        if (timer->dueMs <= now - lateness)
            timer->dueMs = now + timer->intervalMs;

        timer->timerCallback();
    }

    for (size_t i = 0; i < pacers.size(); ++i)
        if (auto* pacer = pacers[i])
            pacer->paintFrame();

    ticking = false;
    timers.erase (std::remove (timers.begin(), timers.end(), nullptr), timers.end());
    pacers.erase (std::remove (pacers.begin(), pacers.end(), nullptr), pacers.end());

    const auto anyRequests = std::any_of (pacers.begin(), pacers.end(), [] (const FramePacer* p)
                                          { return p->hasRequests(); });

    if (vBlankSource() != nullptr || (timers.empty() && ! anyRequests))
        stopTimer();
}
