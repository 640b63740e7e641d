// The window-system declarations stay in this file: X11's macros (None, Bool, ...) clash with
// names in JUCE's other modules and in GoogleTest.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "juce/DesktopWindow.h"

namespace
{
int reportXError (::Display*, ::XErrorEvent*) { return 0; }

XErrorHandler previousErrorHandler = nullptr;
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
