#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

/** Runs the message loop (in steps of a few milliseconds) until the condition holds, for at most
    maxMs milliseconds; returns whether it came to hold. A busy machine can leave the message
    thread waiting for a while: tests wait for what they expect with a generous deadline rather
    than for a fixed time. */
inline bool runMessageLoopUntil (const std::function<bool()>& condition, int maxMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + maxMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return true;
}

/** Runs the message loop until every message posted before the call has been delivered (a click
    from Button::triggerClick, an AsyncUpdater's update, a callAsync): the queue is delivered in
    the order it was posted, so a message of its own, posted last, arrives after them. Returns
    false if that took more than maxMs. Timers and repaints are not posted messages: wait for
    what they do with runMessageLoopUntil. */
inline bool deliverPostedMessages (int maxMs = 10000)
{
    const auto delivered = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([delivered]
                                     { delivered->store (true); });
    return runMessageLoopUntil ([&delivered]
                                { return delivered->load(); },
                                maxMs);
}
