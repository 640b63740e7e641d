#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

/** Where the pixels of the device that a paint draws on lie in the component's coordinates.

    A window paints its components through a transform: on a screen scaled to 150 %, the point
    (x, y) of a component lands on the device at 1.5 (x, y) plus the component's place in the
    window, which need not be a whole number of device pixels (at 125 % a component 13 pixels from
    the window's edge starts 16.25 device pixels from it). What draws pixels itself (the pixel
    canvas, a static layer, the editor's backdrop) draws them on the device's pixels, so that its
    marks come out as sharp as those of juce::Graphics, and hands them over one to one.

    A grid pixel is a device pixel; the grid is the device's own, moved by whole pixels so that
    the component's origin lies in the grid's first pixel: the point p of the component lies at
    scale * p + fraction, each of the fraction's coordinates in [0, 1). At 100 % with the component
    on whole device pixels, grid pixels are the component's own coordinates ("plain").
*/
struct PixelGrid
{
    /** Device pixels per unit of the component, across and down (the same but for rounding). */
    float scaleX = 1.0f, scaleY = 1.0f;

    /** Where the component's origin lies within the grid's first pixel. */
    juce::Point<float> fraction;

    /** True when grid pixels are the component's coordinates. */
    bool isPlain() const noexcept { return scaleX == 1.0f && scaleY == 1.0f && fraction.isOrigin(); }

    /** The factor by which sizes (a dot's diameter, a line's thickness) grow on the grid. */
    float sizeScale() const noexcept { return scaleX == scaleY ? scaleX : std::sqrt (scaleX * scaleY); }

    /** The component's coordinates to grid pixels. */
    juce::AffineTransform fromComponent() const noexcept { return juce::AffineTransform::scale (scaleX, scaleY).translated (fraction); }

    /** The grid pixels that an area of the component touches: the smallest rectangle of whole
        grid pixels around it, as juce clips to a rectangle under a transform. */
    juce::Rectangle<int> covering (juce::Rectangle<int> area) const noexcept;

    /** The same scale, and a fraction less than 1/128 pixel away (either way round a whole
        pixel): a picture drawn for one serves the other, placed to the nearest whole pixel. */
    bool isNear (const PixelGrid& other) const noexcept;

    /** The whole pixels by which a picture drawn on a near grid (isNear) moves to lie on this one:
        its pixel (i, j) is this grid's pixel (i, j) + offsetFrom (near). */
    juce::Point<int> offsetFrom (const PixelGrid& near) const noexcept;

    /** The grid of a component whose origin lies at `position` of this one (a parent's, at minus
        the child's position in it), and the pixel of this grid that is that grid's first. */
    struct Moved;
    Moved moved (juce::Point<int> position) const noexcept;

    bool operator== (const PixelGrid&) const = default;

    /** The grid of a paint and the part of it that the paint's clip lets through, in grid pixels. */
    struct Paint;

    /** The grid that a graphics context paints the component on, read from juce's software
        renderer (the renderer of both platforms' windows and of images). Positions are taken to
        1/256 pixel, as juce's edge tables take them, so that a paint through the same transform
        gives the same grid every time. A context that is no software renderer, or whose transform
        turns or skews, gets a grid at its physical pixel scale with no fraction. */
    static Paint of (juce::Graphics& g);

    /** Draws an image given in grid pixels, its top-left pixel on grid pixel (x, y), onto the
        context whose grid this is, each pixel copied onto its device pixel without resampling
        (on the plain grid, Graphics::drawImageAt). */
    void drawImage (juce::Graphics& g, const juce::Image& image, int x, int y) const;

    /** The transform that Graphics::drawImageTransformed takes to put an image's top-left pixel
        on grid pixel (x, y) of this grid, one image pixel on one device pixel. */
    juce::AffineTransform imageTransform (int x, int y) const noexcept;
};

struct PixelGrid::Paint
{
    PixelGrid grid;
    juce::Rectangle<int> clip;
};

struct PixelGrid::Moved
{
    PixelGrid grid;
    juce::Point<int> firstPixel;
};
