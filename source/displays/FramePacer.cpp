/*
 * Gathers the areas that displays ask to repaint into one pending list and paints them together on
 * the pacer's own timer. After each frame the pacer rests for as long as that frame took to paint.
 * requestRepaint sends a repaint to the nearest RepaintPacer above the component, or repaints at
 * once when there is none.
 */
#include "displays/FramePacer.h"

void RepaintPacer::repaintPaced (juce::Component& component)
{
    if (auto* pacer = component.findParentComponentOfClass<RepaintPacer>())
        pacer->requestRepaint (component);
    else
        component.repaint();
}

//==================================================================================================
FramePacer::FramePacer (juce::Component& windowToPace) : window (windowToPace)
{
}

FramePacer::~FramePacer()
{
    stopTimer();
}

void FramePacer::request (juce::Rectangle<int> areaInWindow)
{
    // Only the part inside the window is kept; an area wholly outside it is dropped.
    areaInWindow = areaInWindow.getIntersection (window.getLocalBounds());

    if (areaInWindow.isEmpty())
        return;

    pending.add (areaInWindow);

    // An idle timer is started here, and a running one keeps its phase, so frequent requests do
    // not push the next frame back.
    if (! isTimerRunning())
        startTimer (frameIntervalMs);
}

void FramePacer::request (juce::Component& component)
{
    if (&component == &window)
        request (window.getLocalBounds());
    else if (window.isParentOf (&component))
        request (window.getLocalArea (&component, component.getLocalBounds()));
}

void FramePacer::timerCallback()
{
    if (pending.isEmpty())
    {
        // With nothing pending the timer stops, so an idle window costs no wake-ups.
        stopTimer();
        return;
    }

    paintFrame();
}

bool FramePacer::paintFrame()
{
    if (pending.isEmpty())
        return false;

    const auto start = nowMs();

    // A delayed frame keeps its pending areas, and a later tick paints them.
    if (start < restUntilMs)
    {
        ++framesDelayed;
        return false;
    }

    for (const auto& area : pending)
        window.repaint (area);

    pending.clear();

    // Painting now, rather than at the window's next refresh, tells what the frame costs.
    if (auto* peer = window.getPeer())
        peer->performAnyPendingRepaintsNow();

    const auto end = nowMs();
    lastFrameMs = end - start;
    // For example, a frame that starts at 990 ms and ends at 1000 ms blocks any frame before 1010
    // ms.
    restUntilMs = end + restPerPaint * lastFrameMs;
    ++framesPainted;
    return true;
}
