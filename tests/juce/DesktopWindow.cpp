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
