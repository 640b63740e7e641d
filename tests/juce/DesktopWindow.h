#pragma once

#include "juce/MessageLoop.h"
#include <juce_gui_basics/juce_gui_basics.h>

/** Puts a component on the desktop, in a window of its own, for as long as this object lives,
    and delivers mouse clicks to that window as the window system does: through the window's
    peer, which finds the component under the mouse and sends it the events. On Linux the tests
    run under a bare virtual X server, without a window manager; X errors that this causes (JUCE
    names atoms that only a window manager creates) are reported to the failing call instead of
    ending the process, as JUCE arranges for a standalone application. One window at a time.
*/
class DesktopWindow
{
public:
    explicit DesktopWindow (juce::Component& content);
    ~DesktopWindow();

    /** Presses and releases the left mouse button at a point of the component. Successive clicks
        are a second apart, so that no two make a double-click. */
    void clickAt (juce::Point<int> point);

    /** Minimises the window as a window manager does, or restores it. Under X11 (ICCCM: its
        WM_STATE becomes IconicState, then the window is unmapped; NormalState, mapped again)
        there is no window manager to ask: this does its part, through a connection to the X
        server of its own, as another client would. On Windows the peer minimises itself. */
    void minimiseAsAWindowManagerDoes();
    void restoreAsAWindowManagerDoes();

private:
    juce::Component& component;
    juce::int64 timeMs = juce::Time::currentTimeMillis();

    JUCE_DECLARE_NON_COPYABLE (DesktopWindow)
};
