// The window-system declarations stay in this file: X11's macros (None, Bool, ...) clash with
// names in JUCE's other modules and in GoogleTest.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "juce/DesktopWindow.h"

namespace
{
/** While on, window-system errors are reported to the failing call instead of ending the
    process. X11 needs it under a bare X server without a window manager, where JUCE names atoms
    that only a window manager creates (a standalone JUCE application arranges the same). Other
    window systems need nothing. */
void tolerateWindowSystemErrors (bool tolerate)
{
#if JUCE_LINUX || JUCE_BSD
    static XErrorHandler previousHandler = nullptr;
    auto* x11 = juce::X11Symbols::getInstance();

    if (tolerate)
    {
        previousHandler = x11->xSetErrorHandler ([] (::Display*, ::XErrorEvent*)
                                                 { return 0; });
        return;
    }

    // Errors still on their way are read with the non-fatal handler in place.
    if (auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating())
        if (auto* display = windowSystem->getDisplay())
            x11->xSync (display, False);

    x11->xSetErrorHandler (previousHandler);
#else
    juce::ignoreUnused (tolerate);
#endif
}

#if JUCE_LINUX || JUCE_BSD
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
#endif

/** Minimises or restores the window as the window system's shell does: under X11 there is no
    window manager to ask, and this does its part; Windows minimises through the peer itself. */
void setMinimised (juce::Component& component, bool minimised)
{
#if JUCE_LINUX || JUCE_BSD
    setWindowState (component, minimised ? IconicState : NormalState, ! minimised);
#else
    if (auto* peer = component.getPeer())
        peer->setMinimised (minimised);
#endif
}
} // namespace

DesktopWindow::DesktopWindow (juce::Component& content) : component (content)
{
    tolerateWindowSystemErrors (true);
    component.addToDesktop (0);
    component.setVisible (true);
}

DesktopWindow::~DesktopWindow()
{
    component.removeFromDesktop();
    tolerateWindowSystemErrors (false);
}

void DesktopWindow::minimiseAsAWindowManagerDoes()
{
    setMinimised (component, true);
}

void DesktopWindow::restoreAsAWindowManagerDoes()
{
    setMinimised (component, false);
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
