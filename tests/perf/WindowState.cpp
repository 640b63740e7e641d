// A window manager's part, for windows measured under a bare virtual X server that has none:
//
//   sorvane_window_state atoms
//   sorvane_window_state <window id> minimise|restore
//
// atoms: creates the atoms that a window manager creates (WM_STATE among them) and stays
// connected, so that the server keeps them, until it is ended. Start it before the application:
// JUCE looks these atoms up once, without creating them, and without WM_STATE it cannot tell that
// its window is minimised.
// minimise: the window's WM_STATE becomes IconicState, then the window is unmapped (ICCCM 4.1.4:
// what a window manager does when it iconifies a window; xdotool's windowminimize only asks a
// window manager to). restore: WM_STATE becomes NormalState, then the window is mapped again.
// Exits with 0, or with 1 on a usage or X error.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <unistd.h>

namespace
{
int onXError (Display* display, XErrorEvent* error)
{
    char text[256] = {};
    XGetErrorText (display, error->error_code, text, sizeof (text));
    std::fprintf (stderr, "sorvane_window_state: X error: %s\n", text);
    std::exit (1);
}

/** Sets WM_STATE (type WM_STATE, format 32: the state and the icon window, here none). */
void setWmState (Display* display, Window window, long state)
{
    const auto wmState = XInternAtom (display, "WM_STATE", False);
    const long data[2] = { state, static_cast<long> (None) };
    XChangeProperty (display, window, wmState, wmState, 32, PropModeReplace, reinterpret_cast<const unsigned char*> (data), 2);
}
} // namespace

/** Creates the atoms a window manager creates and waits, connected, until the process is ended. */
int holdAtoms()
{
    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr)
    {
        std::fprintf (stderr, "sorvane_window_state: cannot open the display\n");
        return 1;
    }

    for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
        XInternAtom (display, name, False);

    XSync (display, False);

    for (;;)
        pause();
}

int main (int argc, char** argv)
{
    if (argc == 2 && std::strcmp (argv[1], "atoms") == 0)
        return holdAtoms();

    char* end = nullptr;
    const auto window = argc == 3 ? static_cast<Window> (std::strtoul (argv[1], &end, 0)) : Window {};
    const auto minimise = argc == 3 && std::strcmp (argv[2], "minimise") == 0;
    const auto restore = argc == 3 && std::strcmp (argv[2], "restore") == 0;

    if (argc != 3 || end == argv[1] || *end != '\0' || ! (minimise || restore))
    {
        std::fprintf (stderr, "usage: sorvane_window_state atoms | <window id> minimise|restore\n");
        return 1;
    }

    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr)
    {
        std::fprintf (stderr, "sorvane_window_state: cannot open the display\n");
        return 1;
    }

    XSetErrorHandler (onXError);

    if (minimise)
    {
        setWmState (display, window, IconicState);
        XUnmapWindow (display, window);
    }
    else
    {
        setWmState (display, window, NormalState);
        XMapWindow (display, window);
    }

    XSync (display, False);
    XCloseDisplay (display);
    return 0;
}
