#include "displays/PixelCanvas.h"

#include "displays/PixelCoverage.h"
#include "displays/PixelKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using namespace PixelCoverage;

//==================================================================================================
void PixelCanvas::resize (juce::Rectangle<int> area)
{
    originX = area.getX();
    originY = area.getY();
    width = std::max (0, area.getWidth());
    height = std::max (0, area.getHeight());

    // An image of this size if one is kept, else a new one in place of the oldest. A software
    // image keeps its pixels where they are for its life, so one look at them serves every frame.
    auto found = std::find_if (images.begin(), images.end(), [this] (const StripedImage& candidate)
                               { return candidate.getImage().isValid() && candidate.getImage().getWidth() == width && candidate.getImage().getHeight() == height; });

    if (found == images.end())
    {
        found = images.begin() + static_cast<std::ptrdiff_t> (nextImageToReplace);
        nextImageToReplace = (nextImageToReplace + 1) % images.size();
        found->setImage (width > 0 && height > 0 ? juce::Image (juce::Image::ARGB, width, height, false, juce::SoftwareImageType()) : juce::Image());
    }

    image = &*found;
    pixels = nullptr;
    lineStride = 0;

    if (image->getImage().isValid())
    {
        const juce::Image::BitmapData data (image->getImage(), juce::Image::BitmapData::readWrite);
        pixels = data.data;
        lineStride = data.lineStride;
    }

    // The mask is all zero between collections, so it serves any width that fits.
    if (mask.size() < static_cast<size_t> (width) * static_cast<size_t> (height))
        mask.assign (static_cast<size_t> (width) * static_cast<size_t> (height), 0.0f);

    tileColumns = (width >> tileShift) + 1;
    touchedTiles.assign (static_cast<size_t> (tileColumns * ((height >> tileShift) + 1)), 0);
    maskInUse = false;
}

void PixelCanvas::start (const PixelGrid& newGrid, juce::Rectangle<int> area)
{
    // A collection of marks left unfilled is dropped, so that the mask is empty again.
    if (maskInUse)
        fillMaskWithin (juce::Colours::transparentBlack, getArea());

    resize (area);
    opaque = false;
    grid = newGrid;
    shiftX = grid.fraction.x - static_cast<float> (originX);
    shiftY = grid.fraction.y - static_cast<float> (originY);
    sizeScale = grid.sizeScale();

    // The dots' levels are made again in the other steps if the grid has changed between plain
    // and scaled (the window went to another screen).
    if (const auto steps = grid.isPlain() ? subPixelSteps : scaledSubPixelSteps; steps != spriteSteps)
    {
        spriteSteps = steps;
        spriteIndex.clear();
        sprites.clear();
        spriteLevels.clear();
    }
}

void PixelCanvas::clearOutside (juce::Rectangle<int> kept)
{
    const auto clear = [this] (int y, int from, int to)
    {
        if (to > from)
            std::memset (pixelAt (from, y), 0, static_cast<size_t> (to - from) * sizeof (juce::PixelARGB));
    };

    for (int y = 0; y < height; ++y)
    {
        if (y >= kept.getY() && y < kept.getBottom())
        {
            clear (y, 0, kept.getX());
            clear (y, kept.getRight(), width);
        }
        else
        {
            clear (y, 0, width);
        }
    }
}

void PixelCanvas::begin (const PixelGrid& newGrid, juce::Rectangle<int> area)
{
    start (newGrid, area);
    clearOutside ({});
}

void PixelCanvas::begin (const PixelGrid& newGrid, const juce::Image& layer, juce::Rectangle<int> area)
{
    jassert (layer.getFormat() == juce::Image::ARGB);
    start (newGrid, area);

    // The part of the layer inside the area, in canvas pixels: copied; the rest cleared.
    const auto overlap = layer.getBounds().getIntersection (getArea());
    clearOutside (overlap.translated (-originX, -originY));

    if (overlap.isEmpty())
        return;

    const juce::Image::BitmapData source (layer, juce::Image::BitmapData::readOnly);
    const auto bytes = static_cast<size_t> (overlap.getWidth()) * sizeof (juce::PixelARGB);

    for (int y = overlap.getY(); y < overlap.getBottom(); ++y)
        std::memcpy (pixelAt (overlap.getX() - originX, y - originY), source.getPixelPointer (overlap.getX(), y), bytes);
}

void PixelCanvas::begin (const PixelGrid& newGrid, const StripedImage& layer, juce::Rectangle<int> area)
{
    begin (newGrid, layer.getImage(), area);
    opaque = layer.isOpaque() && layer.getImage().getBounds().contains (getArea());
}

//==================================================================================================
template<int steps>
const PixelCanvas::Sprite& PixelCanvas::spriteFor (int diameterSteps, int offsetX, int offsetY)
{
    constexpr auto offsets = steps * steps;
    const auto key = static_cast<size_t> (diameterSteps * offsets + offsetY * steps + offsetX);

    if (spriteIndex.size() <= key)
        spriteIndex.resize (static_cast<size_t> ((diameterSteps + 1) * offsets), -1);

    if (spriteIndex[key] < 0)
        makeSprite (key, diameterSteps, offsetX, offsetY);

    return sprites[static_cast<size_t> (spriteIndex[key])];
}

void PixelCanvas::makeSprite (size_t key, int diameterSteps, int offsetX, int offsetY)
{
    // The coverage juce::Graphics fills the dot with: the levels of the edge table of its
    // path, taken from the table itself, 255 standing for full.
    const auto step = 1.0f / static_cast<float> (spriteSteps);
    const auto diameter = static_cast<float> (diameterSteps) * step;
    const auto size = static_cast<int> (std::ceil (diameter + 1.0f)) + 1;

    juce::Path dot;
    dot.addEllipse (static_cast<float> (offsetX) * step, static_cast<float> (offsetY) * step, diameter, diameter);
    const juce::EdgeTable table ({ 0, 0, size, size }, dot, {});

    const Sprite sprite { static_cast<uint32_t> (spriteLevels.size()), size };
    spriteLevels.resize (spriteLevels.size() + static_cast<size_t> (size * size), 0);

    struct LevelCollector
    {
        uint8_t* levels;
        int size;
        uint8_t* line = nullptr;

        void setEdgeTableYPos (int y) noexcept { line = levels + y * size; }
        void handleEdgeTablePixel (int x, int level) noexcept { line[x] = static_cast<uint8_t> (level); }
        void handleEdgeTablePixelFull (int x) noexcept { line[x] = 255; }
        void handleEdgeTableLine (int x, int count, int level) noexcept { std::fill_n (line + x, count, static_cast<uint8_t> (level)); }
        void handleEdgeTableLineFull (int x, int count) noexcept { std::fill_n (line + x, count, uint8_t { 255 }); }
    };

    LevelCollector collector { spriteLevels.data() + sprite.offset, size };
    table.iterate (collector);

    spriteIndex[key] = static_cast<int32_t> (sprites.size());
    sprites.push_back (sprite);
}

void PixelCanvas::fillEllipse (float x, float y, float diameter, juce::Colour colour)
{
    if (markListener != nullptr && ! markListener->ellipse (x, y, diameter, colour))
        return;

    if (pixels == nullptr || ! (diameter > 0.0f) || ! std::isfinite (x) || ! std::isfinite (y))
        return;

    x = canvasX (x);
    y = canvasY (y);
    diameter *= sizeScale;

    if (diameter > largestSpriteDiameter)
    {
        juce::Graphics g (image->getImage());
        g.setColour (colour);
        g.fillEllipse (x, y, diameter, diameter);
        return;
    }

    if (spriteSteps == subPixelSteps)
        stampDot<subPixelSteps> (x, y, diameter, colour);
    else
        stampDot<scaledSubPixelSteps> (x, y, diameter, colour);
}

template<int steps>
void PixelCanvas::stampDot (float x, float y, float diameter, juce::Colour colour)
{
    // Wholly outside: nothing to do (and no huge coordinate reaches an int).
    if (x + diameter < -1.0f || y + diameter < -1.0f || x > static_cast<float> (width) || y > static_cast<float> (height))
        return;

    constexpr auto stepsPerPixel = static_cast<float> (steps);
    const auto diameterSteps = static_cast<int> (std::lround (diameter * stepsPerPixel));

    if (diameterSteps == 0)
        return;

    auto left = static_cast<int> (std::floor (x));
    auto top = static_cast<int> (std::floor (y));
    auto offsetX = static_cast<int> (std::lround ((x - static_cast<float> (left)) * stepsPerPixel));
    auto offsetY = static_cast<int> (std::lround ((y - static_cast<float> (top)) * stepsPerPixel));

    if (offsetX == steps)
    {
        offsetX = 0;
        ++left;
    }

    if (offsetY == steps)
    {
        offsetY = 0;
        ++top;
    }

    const auto& sprite = spriteFor<steps> (diameterSteps, offsetX, offsetY);
    const auto source = colour.getPixelARGB();
    const auto* levels = spriteLevels.data() + sprite.offset;

    const auto firstRow = std::max (0, -top);
    const auto lastRow = std::min (sprite.size, height - top);
    const auto firstColumn = std::max (0, -left);
    const auto lastColumn = std::min (sprite.size, width - left);

    for (int sy = firstRow; sy < lastRow; ++sy)
    {
        auto* row = pixelAt (left, top + sy);
        const auto* rowLevels = levels + sy * sprite.size;

        for (int sx = firstColumn; sx < lastColumn; ++sx)
            blendAtLevel (row[sx], source, rowLevels[sx]);
    }
}

//==================================================================================================
template<typename PixelFunction>
void PixelCanvas::coverLine (float x1, float y1, float x2, float y2, float thickness, PixelFunction&& cover) const
{
    if (pixels == nullptr || ! (thickness > 0.0f))
        return;

    if (! (std::isfinite (x1) && std::isfinite (y1) && std::isfinite (x2) && std::isfinite (y2)))
        return;

    x1 = canvasX (x1);
    x2 = canvasX (x2);
    y1 = canvasY (y1);
    y2 = canvasY (y2);
    thickness *= sizeScale;

    const auto steep = std::abs (y2 - y1) > std::abs (x2 - x1);

    // Walk along the major axis (u) one pixel column (or row) at a time; v is the minor axis.
    auto u1 = steep ? y1 : x1, v1 = steep ? x1 : y1;
    auto u2 = steep ? y2 : x2, v2 = steep ? x2 : y2;

    if (u1 > u2)
    {
        std::swap (u1, u2);
        std::swap (v1, v2);
    }

    const auto du = u2 - u1;
    const auto dv = v2 - v1;

    if (! (du > 0.0f))
        return; // no length, no band

    const auto slope = dv / du;
    const auto length = std::sqrt (du * du + dv * dv);

    // The band reaches t / 2 to either side of the line: along the minor axis that is
    // t / 2 * sqrt (1 + slope^2). Its ends are square to the line, so they reach t / 2 * sin a past
    // the end points along the major axis, where a is the line's angle to that axis.
    const auto halfExtent = 0.5f * thickness * length / du;
    const auto sine = dv / length;
    const auto capReach = 0.5f * thickness * std::abs (sine);
    const auto uStart = u1 - capReach;
    const auto uEnd = u2 + capReach;

    const auto majorSize = steep ? height : width;
    const auto minorSize = steep ? width : height;
    const auto firstCell = clampedFloor (uStart, 0, majorSize);
    const auto lastCell = std::min (clampedFloor (std::ceil (uEnd), 0, majorSize) - 1, majorSize - 1);

    if (2.0f * halfExtent <= 1.0f)
    {
        // A band no wider than a pixel across the minor axis touches at most two pixels of a
        // column, and its square ends reach at most half a pixel past the end points: the same
        // area, column by column, without the ends' slant (thin lines are drawn in their
        // thousands, so this path is kept short).
        const auto firstInner = clampedFloor (u1, 0, majorSize);
        const auto lastInner = std::min (clampedFloor (std::ceil (u2), 0, majorSize) - 1, majorSize - 1);
        auto centre = v1 + slope * (static_cast<float> (firstInner) + 0.5f - u1);

        for (int cell = firstInner; cell <= lastInner; ++cell, centre += slope)
        {
            const auto share = std::min (u2, static_cast<float> (cell + 1)) - std::max (u1, static_cast<float> (cell));
            const auto low = centre - halfExtent;
            const auto high = centre + halfExtent;

            if (! (share > 0.0f) || high <= 0.0f || low >= static_cast<float> (minorSize))
                continue;

            const auto row = static_cast<int> (std::floor (low));
            const auto split = static_cast<float> (row + 1);
            const auto upper = (std::min (split, high) - low) * share;
            const auto lower = (high - split) * share;

            if (row >= 0 && upper > 0.0f)
            {
                if (steep)
                    cover (row, cell, upper);
                else
                    cover (cell, row, upper);
            }

            if (row + 1 < minorSize && lower > 0.0f)
            {
                if (steep)
                    cover (row + 1, cell, lower);
                else
                    cover (cell, row + 1, lower);
            }
        }

        return;
    }

    for (int cell = firstCell; cell <= lastCell; ++cell)
    {
        // The part of the band's length within this column, and the band's minor-axis span at its
        // middle: the line's centre plus and minus the half extent, cut by the square ends.
        const auto ua = std::max (uStart, static_cast<float> (cell));
        const auto ub = std::min (uEnd, static_cast<float> (cell + 1));
        const auto share = ub - ua;

        if (! (share > 0.0f))
            continue;

        const auto middle = 0.5f * (ua + ub);
        const auto centre = v1 + slope * (middle - u1);
        auto low = centre - halfExtent;
        auto high = centre + halfExtent;

        if (capReach > 0.0f)
        {
            // Distance along the line s = (u - u1) cos a + (v - v1) sin a must lie in [0, length].
            const auto along = (middle - u1) * (du / length);
            auto endA = v1 - along / sine;
            auto endB = v1 + (length - along) / sine;

            if (endA > endB)
                std::swap (endA, endB);

            low = std::max (low, endA);
            high = std::min (high, endB);
        }

        if (high <= low || high <= 0.0f || low >= static_cast<float> (minorSize))
            continue;

        const auto firstRow = clampedFloor (low, 0, minorSize - 1);
        const auto lastRow = clampedFloor (high, 0, minorSize - 1);

        for (int row = firstRow; row <= lastRow; ++row)
        {
            const auto overlap = std::min (static_cast<float> (row + 1), high) - std::max (static_cast<float> (row), low);

            if (overlap > 0.0f)
            {
                if (steep)
                    cover (row, cell, overlap * share);
                else
                    cover (cell, row, overlap * share);
            }
        }
    }
}

void PixelCanvas::drawLine (float x1, float y1, float x2, float y2, float thickness, juce::Colour colour)
{
    if (markListener != nullptr && ! markListener->line (x1, y1, x2, y2, thickness, colour))
        return;

    const auto source = colour.getPixelARGB();

    coverLine (x1, y1, x2, y2, thickness, [this, source] (int x, int y, float coverage)
               { blendAtLevel (*pixelAt (x, y), source, levelFor (coverage)); });
}

//==================================================================================================
void PixelCanvas::addLineToMask (float x1, float y1, float x2, float y2, float thickness)
{
    if (markListener != nullptr && ! markListener->lineToMask (x1, y1, x2, y2, thickness))
        return;

    coverLine (x1, y1, x2, y2, thickness, [this] (int x, int y, float coverage)
               {
                   mask[static_cast<size_t> (y * width + x)] += coverage;
                   touchedTiles[static_cast<size_t> ((y >> tileShift) * tileColumns + (x >> tileShift))] = 1;
                   maskInUse = true; });
}

void PixelCanvas::fillMask (juce::Colour colour, juce::Rectangle<int> clip)
{
    if (markListener != nullptr && ! markListener->maskFill (colour, clip))
        return;

    fillMaskWithin (colour, grid.covering (clip));
}

void PixelCanvas::fillMask (juce::Colour colour)
{
    if (markListener != nullptr && ! markListener->maskFill (colour, std::nullopt))
        return;

    fillMaskWithin (colour, getArea());
}

void PixelCanvas::fillMaskWithin (juce::Colour colour, juce::Rectangle<int> clip)
{
    if (! maskInUse)
        return;

    const auto source = colour.getPixelARGB();
    const auto area = clip.translated (-originX, -originY).getIntersection ({ 0, 0, width, height });
    constexpr auto tileSize = 1 << tileShift;

    // Only the tiles that marks reached: blend where inside the clip, and empty them.
    for (size_t tile = 0; tile < touchedTiles.size(); ++tile)
    {
        if (touchedTiles[tile] == 0)
            continue;

        touchedTiles[tile] = 0;
        const auto tileX = static_cast<int> (tile % static_cast<size_t> (tileColumns)) * tileSize;
        const auto tileY = static_cast<int> (tile / static_cast<size_t> (tileColumns)) * tileSize;
        const auto right = std::min (tileX + tileSize, width);
        const auto bottom = std::min (tileY + tileSize, height);

        for (int y = tileY; y < bottom; ++y)
        {
            auto* coverage = mask.data() + y * width;
            const auto inside = y >= area.getY() && y < area.getBottom();

            for (int x = tileX; x < right; ++x)
            {
                if (coverage[x] != 0.0f && inside && x >= area.getX() && x < area.getRight())
                    blendAtLevel (*pixelAt (x, y), source, levelFor (coverage[x]));

                coverage[x] = 0.0f;
            }
        }
    }

    maskInUse = false;
}
