// The pixel canvas's filled curves: the area under a polyline, covered column by column with
// exact area coverage and blended a row span at a time.

#include "displays/PixelCanvas.h"

#include "displays/PixelCoverage.h"
#include "displays/PixelKernels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

using namespace PixelCoverage;

//==================================================================================================
template<typename PixelFunction, typename RunFunction>
void PixelCanvas::coverAreaUnderCurve (const juce::Point<float>* points,
                                       int count,
                                       float bottom,
                                       juce::Rectangle<int> clip,
                                       PixelFunction&& coverPixel,
                                       RunFunction&& coverRun) const
{
    // In canvas pixels from here on.
    clip = grid.covering (clip).translated (-originX, -originY).getIntersection ({ 0, 0, width, height });
    bottom = canvasY (bottom);

    if (pixels == nullptr || clip.isEmpty() || count < 2 || ! std::isfinite (bottom))
        return;

    const auto clipTop = static_cast<float> (clip.getY());
    const auto clipBottom = static_cast<float> (clip.getBottom());
    const auto floorY = std::min (bottom, clipBottom);
    const auto clipReachesUnderFloor = floorY < clipBottom;

    // One column at a time: the pieces of the curve within it, each with its share of the
    // column's width and the curve's height at its middle. A pixel of the column is covered by the
    // sum over the pieces of share x (the part of the pixel's height between the curve and the
    // floor). Columns do not overlap, so each pixel is covered once. The rows wholly below the
    // curve all have the column's total share: they go out as one run per column. Where the curve
    // dips under the floor, the part between them is filled too, as the path closes along the
    // floor; it shows only where the clip reaches past the floor (on a scaled screen, the floor
    // may end inside a pixel of the clip).
    struct Piece
    {
        float share, y;
    };

    std::array<Piece, 64> pieces {};
    int pieceCount = 0;
    int column = std::numeric_limits<int>::min();

    const auto flushColumn = [&]
    {
        if (pieceCount == 0 || column < clip.getX() || column >= clip.getRight())
        {
            pieceCount = 0;
            return;
        }

        auto top = floorY, lowest = clipTop, total = 0.0f;

        for (int i = 0; i < pieceCount; ++i)
        {
            const auto y = std::max (pieces[(size_t) i].y, clipTop);
            top = std::min (top, y);
            lowest = std::max (lowest, y);
            total += pieces[(size_t) i].share;
        }

        const auto firstRow = clampedFloor (top, clip.getY(), clip.getBottom() - 1);
        const auto lastRow = std::min (static_cast<int> (std::ceil (floorY)) - 1, clip.getBottom() - 1);
        const auto lastRowUnderFloor = clipReachesUnderFloor ? std::min (static_cast<int> (std::ceil (std::min (lowest, clipBottom))) - 1, clip.getBottom() - 1) : lastRow;
        auto runStart = -1;

        for (int row = firstRow; row <= std::max (lastRow, lastRowUnderFloor); ++row)
        {
            const auto rowTop = static_cast<float> (row);
            const auto rowBottom = std::min (rowTop + 1.0f, floorY);

            if (rowTop >= lowest && rowBottom == rowTop + 1.0f)
            {
                // Below the whole curve: the rest down to the floor is one run.
                runStart = row;
                break;
            }

            auto coverage = 0.0f;

            for (int i = 0; i < pieceCount; ++i)
            {
                const auto& piece = pieces[(size_t) i];
                const auto from = std::max (rowTop, std::max (piece.y, clipTop));
                coverage += piece.share * std::max (0.0f, rowBottom - from);

                if (clipReachesUnderFloor && piece.y > floorY)
                    coverage += piece.share * std::max (0.0f, std::min ({ rowTop + 1.0f, piece.y, clipBottom }) - std::max (rowTop, floorY));
            }

            if (coverage > 0.0f)
                coverPixel (column, row, std::min (coverage, total));
        }

        if (runStart >= 0)
        {
            // Whole rows down to the floor, and the floor's own row if it ends inside a pixel.
            const auto fullRows = static_cast<int> (std::floor (floorY)) - runStart;
            coverRun (column, runStart, std::max (0, std::min (fullRows, lastRow + 1 - runStart)), total);

            if (const auto lastTop = static_cast<float> (runStart + fullRows); runStart + fullRows <= lastRow && floorY > lastTop)
                coverPixel (column, runStart + fullRows, total * (floorY - lastTop));
        }

        pieceCount = 0;
    };

    for (int i = 0; i + 1 < count; ++i)
    {
        const juce::Point<float> a (canvasX (points[i].x), canvasY (points[i].y));
        const juce::Point<float> b (canvasX (points[i + 1].x), canvasY (points[i + 1].y));

        if (! (a.isFinite() && b.isFinite()) || ! (b.x > a.x))
            continue;

        const auto slope = (b.y - a.y) / (b.x - a.x);
        const auto firstCell = clampedFloor (a.x, clip.getX() - 1, clip.getRight());
        const auto lastCell = clampedFloor (std::ceil (b.x), clip.getX() - 1, clip.getRight()) - 1;

        for (int cell = firstCell; cell <= lastCell; ++cell)
        {
            const auto ua = std::max (a.x, static_cast<float> (cell));
            const auto ub = std::min (b.x, static_cast<float> (cell + 1));

            if (! (ub > ua))
                continue;

            if (cell != column)
            {
                flushColumn();
                column = cell;
            }

            if (pieceCount == static_cast<int> (pieces.size()))
            {
                // Many pieces in one column: merge them into one of their total width and mean height.
                auto share = 0.0f, weighted = 0.0f;

                for (const auto& piece : pieces)
                {
                    share += piece.share;
                    weighted += piece.share * piece.y;
                }

                pieces[0] = { share, weighted / share };
                pieceCount = 1;
            }

            pieces[(size_t) pieceCount++] = { ub - ua, a.y + slope * (0.5f * (ua + ub) - a.x) };
        }
    }

    flushColumn();
}

void PixelCanvas::fillAreaUnderCurve (const juce::Point<float>* points, int count, float bottom, juce::Rectangle<int> clip, juce::Colour colour)
{
    if (markListener != nullptr && ! markListener->areaUnderCurve (points, count, bottom, clip, colour))
        return;

    const auto source = colour.getPixelARGB();

    // The pixels along the curve are blended as they come; the runs below it are noted per column
    // and blended a row at a time afterwards, which walks the image in the order it lies in memory.
    runStarts.assign (static_cast<size_t> (width), 0);
    runEnds.assign (static_cast<size_t> (width), 0);
    runLevels.assign (static_cast<size_t> (width), 0);
    auto firstRunRow = height, lastRunRow = 0;

    coverAreaUnderCurve (
        points,
        count,
        bottom,
        clip,
        [this, source] (int x, int y, float coverage)
        { blendAtLevel (*pixelAt (x, y), source, levelFor (coverage)); },
        [&] (int x, int y, int rows, float coverage)
        {
            if (rows <= 0)
                return;

            runStarts[(size_t) x] = y;
            runEnds[(size_t) x] = y + rows;
            runLevels[(size_t) x] = static_cast<uint8_t> (levelFor (coverage));
            firstRunRow = std::min (firstRunRow, y);
            lastRunRow = std::max (lastRunRow, y + rows);
        });

    // Each row in spans of neighbouring columns with the same level (nearly always the whole
    // width of the curve, at full level), blended by the vector kernel. At a level below full the
    // colour is scaled first, as PixelARGB::blend (colour, level) scales it.
    const auto sourceBits = source.getNativeARGB();

    for (int y = firstRunRow; y < lastRunRow; ++y)
    {
        auto* row = reinterpret_cast<uint32_t*> (pixels + y * lineStride);

        for (int x = 0; x < width;)
        {
            const auto inRun = [&] (int column)
            { return y >= runStarts[(size_t) column] && y < runEnds[(size_t) column]; };

            if (! inRun (x))
            {
                ++x;
                continue;
            }

            const auto level = runLevels[(size_t) x];
            auto end = x + 1;

            while (end < width && inRun (end) && runLevels[(size_t) end] == level)
                ++end;

            constexpr uint32_t fields = 0x00ff00ffu;
            const auto scaled = level >= 255 ? sourceBits
                                             : (((level * (sourceBits & fields)) >> 8) & fields) | ((((level * ((sourceBits >> 8) & fields)) >> 8) & fields) << 8);

            if (level != 0)
                PixelKernels::blendSpan (row + x, end - x, scaled);

            x = end;
        }
    }
}
