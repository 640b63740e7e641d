// The window-system declarations stay in this file: X11's macros (None, Bool, ...) clash with
// names in JUCE's other modules and in GoogleTest.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "juce/DesktopWindow.h"

namespace
{
int reportXError (::Display*, ::XErrorEvent*) { return 0; }

XErrorHandler previousErrorHandler = nullptr;

/** A bare X server, such as Xvfb without a window manager, holds none of the window manager's
    atoms until some client creates them, and JUCE looks them up once, without creating them:
    without WM_STATE it cannot tell that its window is minimised. A connection of the tests' own
    creates them before JUCE opens the display (at static initialisation, before any test runs)
    and stays open so that the server keeps them, as a window manager's would. Without a display
    (listing the tests) it does nothing. */
const struct WindowManagerAtoms
{
    WindowManagerAtoms()
    {
        if (display == nullptr)
            return;

        for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
            XInternAtom (display, name, False);

        XSync (display, False);
    }

    ~WindowManagerAtoms()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    ::Display* display = XOpenDisplay (nullptr);
} windowManagerAtoms;

/** Sets the window's WM_STATE (type WM_STATE: the state and no icon window) and maps or unmaps
    it, through a connection of its own. */
void setWindowState (juce::Component& component, long state, bool mapped)
{
    auto* peer = component.getPeer();
    jassert (peer != nullptr);

    if (peer == nullptr)
        return;

    const auto window = reinterpret_cast<::Window> (peer->getNativeHandle());
    auto* x = juce::X11Symbols::getInstance();
    auto* display = x->xOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    const auto wmState = x->xInternAtom (display, "WM_STATE", False);
    const long data[2] = { state, static_cast<long> (None) };
    x->xChangeProperty (display, window, wmState, wmState, 32, PropModeReplace, reinterpret_cast<const unsigned char*> (data), 2);

    if (mapped)
        x->xMapWindow (display, window);
    else
        x->xUnmapWindow (display, window);

    x->xSync (display, False);
    x->xCloseDisplay (display);
}
} // namespace

DesktopWindow::DesktopWindow (juce::Component& content) : component (content)
{
    previousErrorHandler = juce::X11Symbols::getInstance()->xSetErrorHandler (reportXError);
    component.addToDesktop (0);
    component.setVisible (true);
}

DesktopWindow::~DesktopWindow()
{
    component.removeFromDesktop();

    // Errors still on their way are read with the non-fatal handler in place.
    if (auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating())
        if (auto* display = windowSystem->getDisplay())
            juce::X11Symbols::getInstance()->xSync (display, False);

    juce::X11Symbols::getInstance()->xSetErrorHandler (previousErrorHandler);
}

void DesktopWindow::minimiseAsAWindowManagerDoes()
{
    setWindowState (component, IconicState, false);
}

void DesktopWindow::restoreAsAWindowManagerDoes()
{
    setWindowState (component, NormalState, true);
}

void DesktopWindow::clickAt (juce::Point<int> point)
{
    auto* peer = component.getPeer();
    jassert (peer != nullptr);

    if (peer == nullptr)
        return;

    const auto position = point.toFloat();
    const auto send = [&] (juce::ModifierKeys buttons, juce::int64 time)
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                position,
                                buttons,
                                juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation,
                                time);
    };

    // The pointer arrives, the button goes down and comes up again.
    send ({}, timeMs);
    send (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), timeMs + 10);
    send ({}, timeMs + 60);
    timeMs += 1000;
}

bool runMessageLoopUntil (const std::function<bool()>& condition, int maxMs)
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
