#pragma once

#include "CaseNames.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <functional>

/** Rendering and pixel checks shared by the display tests. */
namespace DisplayTest
{
/** Paints the component alone (not its children) into `image`, made a transparent image that has
    `margin` pixels of room on every side, so that drawing beyond the component's edges stays
    visible. Component pixel (x, y) is image pixel (x + margin, y + margin). An image that already
    has that size is cleared and painted again: for a test that paints many frames, since a new
    image of a display's size a frame costs more than the painting under Wine, whose heap maps
    such blocks afresh. */
inline void paintAloneInto (juce::Image& image, juce::Component& component, int margin = 0)
{
    const auto width = component.getWidth() + 2 * margin;
    const auto height = component.getHeight() + 2 * margin;

    if (image.isValid() && image.getWidth() == width && image.getHeight() == height)
        image.clear (image.getBounds());
    else
        image = juce::Image (juce::Image::ARGB, width, height, true);

    juce::Graphics g (image);
    g.setOrigin ({ margin, margin });
    component.paint (g);
}

/** The same into a new image. */
inline juce::Image paintAlone (juce::Component& component, int margin = 0)
{
    juce::Image image;
    paintAloneInto (image, component, margin);
    return image;
}

/** Paints the component with its children into a transparent image of its size. */
inline juce::Image paintWithChildren (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

/** The accent colours are strongly blue with little green; the purple has a low red, the second
    accent a high one. Greys have equal channels. */
inline bool isAccent (juce::Colour c) { return c.getAlpha() > 60 && c.getBlue() > c.getGreen() + 60; }
inline bool isPurple (juce::Colour c) { return isAccent (c) && c.getRed() < 140; }
inline bool isYellow (juce::Colour c) { return isAccent (c) && c.getRed() > 150; }
inline bool isGrey (juce::Colour c)
{
    return c.getAlpha() > 60 && std::abs (c.getRed() - c.getGreen()) < 12 && std::abs (c.getGreen() - c.getBlue()) < 12;
}

/** Whether any pixel within `radius` of (x, y) satisfies the predicate. */
inline bool anyNear (const juce::Image& image, float x, float y, int radius, const std::function<bool (juce::Colour)>& predicate)
{
    const auto ix = static_cast<int> (std::floor (x));
    const auto iy = static_cast<int> (std::floor (y));

    for (int py = iy - radius; py <= iy + radius; ++py)
        for (int px = ix - radius; px <= ix + radius; ++px)
            if (px >= 0 && py >= 0 && px < image.getWidth() && py < image.getHeight() && predicate (image.getPixelAt (px, py)))
                return true;

    return false;
}

/** Number of pixels in the image that satisfy the predicate. */
inline int countPixels (const juce::Image& image, const std::function<bool (juce::Colour)>& predicate)
{
    auto count = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (predicate (image.getPixelAt (x, y)))
                ++count;

    return count;
}

inline bool isTransparent (juce::Colour c) { return c.getAlpha() == 0; }

//==================================================================================================
/** A screen scale and where a component lies in its window (in the component's units): at 125 %
    a component 13 pixels from the window's edge starts 16.25 device pixels from it. */
using case_names::PrintTo; // a case prints as its name

struct DisplayScale
{
    const char* name;
    float scale;
    juce::Point<int> position;
};

/** The four scales, each with the component at the window's origin and at a place that puts it
    on a fraction of a device pixel (at 125 % and 150 %). */
inline const DisplayScale displayScales[] = {
    { "At100", 1.0f, {} },
    { "At125", 1.25f, {} },
    { "At150", 1.5f, {} },
    { "At200", 2.0f, {} },
    { "At100Placed", 1.0f, { 13, 7 } },
    { "At125Placed", 1.25f, { 13, 7 } },
    { "At150Placed", 1.5f, { 13, 7 } },
    { "At200Placed", 2.0f, { 13, 7 } },
};

/** The device pixels of a window at the scale that holds a component of the given size at its
    place, transparent. */
inline juce::Image deviceImage (const DisplayScale& s, int width, int height)
{
    return { juce::Image::ARGB,
             static_cast<int> (std::ceil (static_cast<float> (s.position.x + width) * s.scale)),
             static_cast<int> (std::ceil (static_cast<float> (s.position.y + height) * s.scale)),
             true };
}

/** Paints into the window's pixels as the window paints a child component of the given size:
    through the scale, moved to the component's place and clipped to it. */
inline void paintScaled (juce::Image& device, const DisplayScale& s, int width, int height, const std::function<void (juce::Graphics&)>& paint)
{
    juce::Graphics g (device);
    g.addTransform (juce::AffineTransform::scale (s.scale));
    g.reduceClipRegion ({ s.position.x, s.position.y, width, height });
    g.setOrigin (s.position);
    paint (g);
}

/** Whether two images have the same size and the same pixels, every channel of every one. */
inline bool sameImages (const juce::Image& a, const juce::Image& b)
{
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y).getARGB() != b.getPixelAt (x, y).getARGB())
                return false;

    return true;
}
} // namespace DisplayTest
