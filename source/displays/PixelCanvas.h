#pragma once

#include "displays/PixelGrid.h"
#include "displays/StripedImage.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

/** A premultiplied ARGB image that a display draws its many small marks into directly: dots,
    thin lines and the area under a curve, thousands of them per frame. juce::Graphics builds an
    edge table (and allocates) for every such mark, which costs a few microseconds each; here a
    mark costs about as much as the pixels it touches. The picture is the one juce::Graphics draws:
    the same colours, blended with the same arithmetic (juce::PixelARGB::blend with the pixel's
    coverage), and coverage that follows the same rules:

    - a dot is the ellipse that Graphics::fillEllipse draws: the levels of juce's own edge table
      for each diameter and sub-pixel position in steps of 1/16 pixel, made once and stamped from
      then on;
    - a line is the band that Graphics::drawLine fills (the line widened by its thickness, its
      ends square), each pixel covered by its share of the band's area, measured column by column
      (row by row for steep lines);
    - the area under a curve is the polygon that Graphics::fillPath fills, each pixel covered by
      its share of the area;
    - a mask collects several marks that juce::Graphics would fill as one path (a polyline's
      stroke), so that where they overlap a pixel counts once, up to full coverage, as with a path
      filled by the non-zero winding rule.

    The canvas lies on the pixels of the device that the paint draws on (PixelGrid): on a screen
    scaled to 150 % a dot of diameter 2 covers 3 canvas pixels, each mark's coverage is that of
    the scaled geometry, and the canvas goes onto the device one pixel onto one, as juce::Graphics
    would have drawn the marks there. At 100 % its pixels are the component's.

    The canvas covers the part of a component that a paint draws (its clip) and keeps its memory
    between frames: once its sizes and the dots' levels are made, a frame allocates nothing.
    Message thread only.
*/
class PixelCanvas
{
public:
    PixelCanvas() = default;

    /** Makes the canvas cover `area` of the grid's pixels and clears it to transparent.
        Everything drawn afterwards is given in the component's coordinates; what falls outside
        the area is left out. A paint covers the pixels that its clip lets through
        (PixelGrid::of). */
    void begin (const PixelGrid& grid, juce::Rectangle<int> area);

    /** Makes the canvas cover `area` and starts from a copy of the layer's pixels, the layer
        covering the component from the grid's first pixel (a static layer such as a grid, drawn
        once per size on the same grid); what the layer does not cover starts transparent. The
        layer must be ARGB. */
    void begin (const PixelGrid& grid, const juce::Image& layer, juce::Rectangle<int> area);

    /** As above, from a layer kept in strips; a layer that is opaque and covers the area makes
        the canvas opaque, which drawTo then copies instead of blending. */
    void begin (const PixelGrid& grid, const StripedImage& layer, juce::Rectangle<int> area);

    /** A paint's frame: what its clip lets through, on its grid. */
    void begin (const PixelGrid::Paint& paint) { begin (paint.grid, paint.clip); }
    void begin (const PixelGrid::Paint& paint, const StripedImage& layer) { begin (paint.grid, layer, paint.clip); }

    /** The same on the plain grid, whose pixels are the component's coordinates. */
    void begin (juce::Rectangle<int> area) { begin (PixelGrid(), area); }
    void begin (const juce::Image& layer, juce::Rectangle<int> area) { begin (PixelGrid(), layer, area); }
    void begin (const StripedImage& layer, juce::Rectangle<int> area) { begin (PixelGrid(), layer, area); }

    /** The area of the grid's pixels that the canvas covers. */
    juce::Rectangle<int> getArea() const noexcept { return { originX, originY, width, height }; }

    /** What Graphics::fillEllipse (x, y, diameter, diameter) draws in the colour. */
    void fillEllipse (float x, float y, float diameter, juce::Colour colour);

    /** What Graphics::drawLine (x1, y1, x2, y2, thickness) draws in the colour. */
    void drawLine (float x1, float y1, float x2, float y2, float thickness, juce::Colour colour);

    /** What Graphics::fillPath draws, within the clip, for the path along the points, down to
        y = bottom and back to the first point: the area between the polyline through the points
        (whose x must not decrease) and the line y = bottom. */
    void fillAreaUnderCurve (const juce::Point<float>* points, int count, float bottom, juce::Rectangle<int> clip, juce::Colour colour);

    //==============================================================================================
    // The mask: marks collected first and filled in one colour at once.

    /** Adds a line's band (as drawLine would cover it) to the mask. */
    void addLineToMask (float x1, float y1, float x2, float y2, float thickness);

    /** Blends the colour into every pixel by the mask's coverage there (at most full) within the
        clip (an area of the component, as Graphics::reduceClipRegion takes it), and empties the
        mask. */
    void fillMask (juce::Colour colour, juce::Rectangle<int> clip);

    /** Blends the colour into every pixel by the mask's coverage, and empties the mask. */
    void fillMask (juce::Colour colour);

    //==============================================================================================
    /** The canvas as an image, its top-left pixel at the area's top-left corner (valid until the
        next begin). */
    const juce::Image& getImage() const noexcept { return image->getImage(); }

    /** Draws the canvas where it belongs in the component, onto the device's pixels (g is the
        context of the paint whose grid the canvas lies on). */
    void drawTo (juce::Graphics& g) const { image->drawAt (g, grid, originX, originY, opaque); }

    //==============================================================================================
    /** Told every mark that any canvas is asked to draw while it is installed, as given, before
        the canvas draws it: tests draw the same marks with juce::Graphics and compare. Each call
        returns whether the canvas goes on to draw the mark. Message thread only. */
    class MarkListener
    {
    public:
        virtual ~MarkListener() = default;

        virtual bool ellipse (float x, float y, float diameter, juce::Colour colour) = 0;
        virtual bool line (float x1, float y1, float x2, float y2, float thickness, juce::Colour colour) = 0;
        virtual bool lineToMask (float x1, float y1, float x2, float y2, float thickness) = 0;

        /** The mask filled within a clip of the component, or wherever the paint draws. */
        virtual bool maskFill (juce::Colour colour, std::optional<juce::Rectangle<int>> clip) = 0;

        virtual bool areaUnderCurve (const juce::Point<float>* points, int count, float bottom, juce::Rectangle<int> clip, juce::Colour colour) = 0;
    };

    /** Installs the listener of every canvas, or none. */
    static void setMarkListener (MarkListener* listener) noexcept { markListener = listener; }

    /** Steps of a dot's position and diameter, per pixel: on the plain grid, and on a scaled one,
        whose larger dots need finer steps to stay as close to juce's. */
    static constexpr int subPixelSteps = 16;
    static constexpr int scaledSubPixelSteps = 32;

    /** Dots up to this diameter come from stored levels; larger ones are drawn by juce::Graphics. */
    static constexpr float largestSpriteDiameter = 16.0f;

private:
    /** A dot's coverage at one diameter and sub-pixel offset: size by size levels, 0 to 255. */
    struct Sprite
    {
        uint32_t offset = 0;
        int size = 0;
    };

    /** The mask's pixels are tracked in tiles of this many pixels square. */
    static constexpr int tileShift = 4;

    juce::PixelARGB* pixelAt (int x, int y) const noexcept { return reinterpret_cast<juce::PixelARGB*> (pixels + y * lineStride) + x; }

    /** A point of the component in the canvas's pixels. On the plain grid this is p - origin,
        to the bit: scaling by 1 and adding a fraction of 0 change nothing. */
    float canvasX (float x) const noexcept { return grid.scaleX * x + shiftX; }
    float canvasY (float y) const noexcept { return grid.scaleY * y + shiftY; }

    /** Blends the colour by the mask's coverage within an area of the grid's pixels. */
    void fillMaskWithin (juce::Colour colour, juce::Rectangle<int> area);

    void resize (juce::Rectangle<int> area);

    /** Covers the area on the grid, its pixels as they were. */
    void start (const PixelGrid& grid, juce::Rectangle<int> area);

    /** Clears the canvas's pixels to transparent but for those of an area of the canvas. */
    void clearOutside (juce::Rectangle<int> kept);
    /** A dot's levels, made once (steps per pixel as a constant: this runs for every dot). */
    template<int steps>
    const Sprite& spriteFor (int diameterSteps, int offsetX, int offsetY);
    void makeSprite (size_t key, int diameterSteps, int offsetX, int offsetY);

    /** A dot from its stored levels, at a position and diameter in canvas pixels. */
    template<int steps>
    void stampDot (float x, float y, float diameter, juce::Colour colour);

    template<typename PixelFunction>
    void coverLine (float x1, float y1, float x2, float y2, float thickness, PixelFunction&& cover) const;

    /** Calls coverPixel (x, y, coverage) for the pixels along the curve and coverRun (x, y, rows,
        coverage) for each column's run of whole rows below it. */
    template<typename PixelFunction, typename RunFunction>
    void coverAreaUnderCurve (const juce::Point<float>* points,
                              int count,
                              float bottom,
                              juce::Rectangle<int> clip,
                              PixelFunction&& coverPixel,
                              RunFunction&& coverRun) const;

    /** Images of the last few sizes a paint asked for (the clip of a display's paint takes one of
        a few sizes, not a new one each frame). */
    std::array<StripedImage, 4> images;
    StripedImage* image = &images[0];
    size_t nextImageToReplace = 0;

    uint8_t* pixels = nullptr;
    int lineStride = 0;
    int width = 0, height = 0;
    int originX = 0, originY = 0;

    /** The grid, and what takes a point of the component into the canvas: the fraction less the
        canvas's origin. */
    PixelGrid grid;
    float shiftX = 0.0f, shiftY = 0.0f;

    /** What a dot's diameter and a line's thickness are multiplied by on the grid. */
    float sizeScale = 1.0f;

    /** Every pixel of the canvas has full alpha: it began from an opaque layer, and marks are
        blended over it, which keeps alpha full. */
    bool opaque = false;

    /** Coverage per pixel, width wide; all zero outside a collection of marks. */
    std::vector<float> mask;
    std::vector<uint8_t> touchedTiles;
    int tileColumns = 0;
    bool maskInUse = false;

    /** Per column, the run of rows below a curve: where it starts and ends, and its level. */
    std::vector<int> runStarts, runEnds;
    std::vector<uint8_t> runLevels;

    /** The steps that the dots' levels were made in (subPixelSteps or scaledSubPixelSteps). */
    int spriteSteps = subPixelSteps;
    std::vector<int32_t> spriteIndex;
    std::vector<Sprite> sprites;
    std::vector<uint8_t> spriteLevels;

    static inline MarkListener* markListener = nullptr;
};
