// How long a window takes to show the effect of a click: clicks a point of the window through the
// XTest extension (as a real pointer would) and reads a small region of the window back from the
// X server every millisecond until enough of its pixels differ from what the region showed just
// before the click.
//
//   sorvane_click_probe <window id> <x> <y> <region x> <region y> <region width> <region height> <timeout ms>
//
// Coordinates are the window's own. Prints "ms=<milliseconds from the click to the first read-back
// that shows the change>" and exits with 0, or prints "timeout ms=<timeout>" and exits with 2 when
// the region has not changed within the timeout; exits with 1 on a usage or X error. Screenshots
// with ImageMagick take about a third of a second each, far too coarse for this.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace
{
/** A pixel counts as changed when one of its channels moved by more than this (of 255). */
constexpr int channelChange = 24;

/** The region counts as changed when at least this many of its pixels did: a tab's text turning
    to another colour changes dozens of them, a stray pixel of anti-aliasing does not count. */
constexpr int pixelsForAChange = 6;

/** Time between two read-backs of the region. */
constexpr auto pollInterval = std::chrono::milliseconds (1);

int onXError (Display* display, XErrorEvent* error)
{
    char text[256] = {};
    XGetErrorText (display, error->error_code, text, sizeof (text));
    std::fprintf (stderr, "sorvane_click_probe: X error: %s\n", text);
    std::exit (1);
}

struct ImageDeleter
{
    void operator() (XImage* image) const { XDestroyImage (image); }
};

using ImagePtr = std::unique_ptr<XImage, ImageDeleter>;

struct Area
{
    int x = 0, y = 0;
    unsigned int width = 0, height = 0;
};

/** The region's pixels as 0xRRGGBB values, row by row. */
std::vector<unsigned long> readRegion (Display* display, Window window, const Area& region)
{
    const ImagePtr image (XGetImage (display, window, region.x, region.y, region.width, region.height, AllPlanes, ZPixmap));
    std::vector<unsigned long> pixels;

    if (image == nullptr)
        return pixels;

    pixels.reserve (static_cast<size_t> (region.width) * region.height);

    for (int y = 0; y < static_cast<int> (region.height); ++y)
        for (int x = 0; x < static_cast<int> (region.width); ++x)
            pixels.push_back (XGetPixel (image.get(), x, y) & 0xffffffUL);

    return pixels;
}

int channelDifference (unsigned long a, unsigned long b, int shift)
{
    return std::abs (static_cast<int> ((a >> shift) & 0xffUL) - static_cast<int> ((b >> shift) & 0xffUL));
}

int changedPixels (const std::vector<unsigned long>& before, const std::vector<unsigned long>& now)
{
    if (before.size() != now.size())
        return static_cast<int> (before.size());

    int count = 0;

    for (size_t i = 0; i < before.size(); ++i)
        for (const int shift : { 0, 8, 16 })
            if (channelDifference (before[i], now[i], shift) > channelChange)
            {
                ++count;
                break;
            }

    return count;
}

bool parseNumber (const char* text, long& value)
{
    char* end = nullptr;
    value = std::strtol (text, &end, 0);
    return end != text && *end == '\0';
}
} // namespace

int main (int argc, char** argv)
{
    long numbers[8] = {};
    bool valid = argc == 9;

    for (int i = 1; valid && i < argc; ++i)
        valid = parseNumber (argv[i], numbers[i - 1]) && (i == 1 || numbers[i - 1] >= 0);

    if (! valid || numbers[5] == 0 || numbers[6] == 0)
    {
        std::fprintf (stderr, "usage: sorvane_click_probe <window id> <x> <y> <region x> <region y> <region width> <region height> <timeout ms>\n");
        return 1;
    }

    const auto window = static_cast<Window> (numbers[0]);
    const auto clickX = static_cast<int> (numbers[1]);
    const auto clickY = static_cast<int> (numbers[2]);
    const Area region { static_cast<int> (numbers[3]), static_cast<int> (numbers[4]), static_cast<unsigned int> (numbers[5]), static_cast<unsigned int> (numbers[6]) };
    const auto timeout = std::chrono::milliseconds (numbers[7]);

    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr)
    {
        std::fprintf (stderr, "sorvane_click_probe: cannot open the display\n");
        return 1;
    }

    XSetErrorHandler (onXError);

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;

    if (! XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor))
    {
        std::fprintf (stderr, "sorvane_click_probe: the display has no XTest extension\n");
        return 1;
    }

    // The pointer goes to the point first, then the region is read as it is before the click.
    const auto screen = DefaultScreen (display);
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates (display, window, RootWindow (display, screen), clickX, clickY, &rootX, &rootY, &child);
    XTestFakeMotionEvent (display, screen, rootX, rootY, CurrentTime);
    XSync (display, False);

    const auto before = readRegion (display, window, region);

    if (before.empty())
    {
        std::fprintf (stderr, "sorvane_click_probe: cannot read the region\n");
        return 1;
    }

    const auto clicked = std::chrono::steady_clock::now();
    XTestFakeButtonEvent (display, 1, True, CurrentTime);
    XTestFakeButtonEvent (display, 1, False, CurrentTime);
    XFlush (display);

    for (;;)
    {
        const auto changed = changedPixels (before, readRegion (display, window, region)) >= pixelsForAChange;
        const auto elapsed = std::chrono::steady_clock::now() - clicked;

        if (changed)
        {
            std::printf ("ms=%.1f\n", std::chrono::duration<double, std::milli> (elapsed).count());
            break;
        }

        if (elapsed > timeout)
        {
            std::printf ("timeout ms=%ld\n", static_cast<long> (timeout.count()));
            XCloseDisplay (display);
            return 2;
        }

        std::this_thread::sleep_for (pollInterval);
    }

    XCloseDisplay (display);
    return 0;
}
