#pragma once

#include "DisplayTestHelpers.h"
#include "displays/PixelCanvas.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <optional>
#include <variant>
#include <vector>

/** The marks that pixel canvases are asked to draw while it lives, and the same marks drawn by
    juce::Graphics: what a display would show if it drew its marks with juce::Graphics itself.
    With `keepOffCanvas` the canvases draw none of them, which leaves a display's picture without
    its marks (its static layer, grid and background). Message thread only; one at a time. */
class RecordedMarks : private PixelCanvas::MarkListener
{
public:
    explicit RecordedMarks (bool keepOffCanvas = false) : keepOff (keepOffCanvas) { PixelCanvas::setMarkListener (this); }
    ~RecordedMarks() override { PixelCanvas::setMarkListener (nullptr); }

    size_t size() const noexcept { return marks.size(); }

    /** Draws the marks into the device pixels of a window that paints a component of the given
        size at the scale and place (DisplayTest::paintScaled): dots, lines and areas under curves
        as Graphics::fillEllipse, drawLine and fillPath draw them there. The lines of a mask are
        each covered as Graphics::drawLine covers them (the levels of their edge tables at the
        device's transform), added up to full coverage and blended once in the mask's colour, as
        the canvas's mask means them. */
    void drawOnDevice (juce::Image& device, const DisplayTest::DisplayScale& s, int width, int height) const
    {
        const auto toDevice = juce::AffineTransform::translation (s.position.toFloat()).scaled (s.scale);
        const auto componentOnDevice = juce::Rectangle<int> (width, height).toFloat().transformedBy (toDevice).getSmallestIntegerContainer();
        std::vector<MaskLine> pendingMask;

        DisplayTest::paintScaled (device, s, width, height, [&] (juce::Graphics& g)
                                  {
            for (const auto& mark : marks)
            {
                if (const auto* dot = std::get_if<Ellipse> (&mark))
                {
                    g.setColour (dot->colour);
                    g.fillEllipse (dot->x, dot->y, dot->diameter, dot->diameter);
                }
                else if (const auto* line = std::get_if<Line> (&mark))
                {
                    g.setColour (line->colour);
                    g.drawLine (line->line, line->thickness);
                }
                else if (const auto* maskLine = std::get_if<MaskLine> (&mark))
                {
                    pendingMask.push_back (*maskLine);
                }
                else if (const auto* fill = std::get_if<MaskFill> (&mark))
                {
                    auto area = componentOnDevice.getIntersection (device.getBounds());

                    if (fill->clip.has_value())
                        area = area.getIntersection (fill->clip->toFloat().transformedBy (toDevice).getSmallestIntegerContainer());

                    fillMask (device, pendingMask, area, toDevice, fill->colour);
                    pendingMask.clear();
                }
                else if (const auto* curve = std::get_if<Area> (&mark))
                {
                    juce::Path path;
                    path.startNewSubPath (curve->points.front());

                    for (size_t i = 1; i < curve->points.size(); ++i)
                        path.lineTo (curve->points[i]);

                    path.lineTo (curve->points.back().x, curve->bottom);
                    path.lineTo (curve->points.front().x, curve->bottom);
                    path.closeSubPath();

                    const juce::Graphics::ScopedSaveState state (g);
                    g.reduceClipRegion (curve->clip);
                    g.setColour (curve->colour);
                    g.fillPath (path);
                }
            } });
    }

private:
    struct Ellipse
    {
        float x, y, diameter;
        juce::Colour colour;
    };

    struct Line
    {
        juce::Line<float> line;
        float thickness;
        juce::Colour colour;
    };

    struct MaskLine
    {
        juce::Line<float> line;
        float thickness;
    };

    struct MaskFill
    {
        juce::Colour colour;
        std::optional<juce::Rectangle<int>> clip;
    };

    struct Area
    {
        std::vector<juce::Point<float>> points;
        float bottom;
        juce::Rectangle<int> clip;
        juce::Colour colour;
    };

    bool ellipse (float x, float y, float diameter, juce::Colour colour) override
    {
        marks.emplace_back (Ellipse { x, y, diameter, colour });
        return ! keepOff;
    }

    bool line (float x1, float y1, float x2, float y2, float thickness, juce::Colour colour) override
    {
        marks.emplace_back (Line { { x1, y1, x2, y2 }, thickness, colour });
        return ! keepOff;
    }

    bool lineToMask (float x1, float y1, float x2, float y2, float thickness) override
    {
        marks.emplace_back (MaskLine { { x1, y1, x2, y2 }, thickness });
        return ! keepOff;
    }

    bool maskFill (juce::Colour colour, std::optional<juce::Rectangle<int>> clip) override
    {
        marks.emplace_back (MaskFill { colour, clip });
        return ! keepOff;
    }

    bool areaUnderCurve (const juce::Point<float>* points, int count, float bottom, juce::Rectangle<int> clip, juce::Colour colour) override
    {
        if (count >= 2)
            marks.emplace_back (Area { { points, points + count }, bottom, clip, colour });

        return ! keepOff;
    }

    /** Each line's band covered by juce's edge table, the levels added up to full, the colour
        blended once by the sum. */
    static void fillMask (juce::Image& device, const std::vector<MaskLine>& lines, juce::Rectangle<int> area, const juce::AffineTransform& toDevice, juce::Colour colour)
    {
        if (area.isEmpty())
            return;

        std::vector<int> levels (static_cast<size_t> (area.getWidth() * area.getHeight()), 0);

        struct Adder
        {
            std::vector<int>& levels;
            juce::Rectangle<int> area;
            int* row = nullptr;

            void setEdgeTableYPos (int y) noexcept { row = levels.data() + (y - area.getY()) * area.getWidth() - area.getX(); }
            void handleEdgeTablePixel (int x, int level) noexcept { row[x] += level; }
            void handleEdgeTablePixelFull (int x) noexcept { row[x] += 255; }
            void handleEdgeTableLine (int x, int count, int level) noexcept
            {
                std::for_each (row + x, row + x + count, [level] (int& l)
                               { l += level; });
            }
            void handleEdgeTableLineFull (int x, int count) noexcept { handleEdgeTableLine (x, count, 255); }
        };

        for (const auto& mask : lines)
        {
            juce::Path band;
            band.addLineSegment (mask.line, mask.thickness);
            Adder adder { levels, area };
            juce::EdgeTable (area, band, toDevice).iterate (adder);
        }

        const juce::Image::BitmapData pixels (device, juce::Image::BitmapData::readWrite);
        const auto source = colour.getPixelARGB();

        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto level = std::min (255, levels[static_cast<size_t> ((y - area.getY()) * area.getWidth() + x - area.getX())]);
                auto* pixel = reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y));

                if (level >= 255)
                    pixel->blend (source);
                else if (level > 0)
                    pixel->blend (source, static_cast<juce::uint32> (level));
            }
        }
    }

    std::vector<std::variant<Ellipse, Line, MaskLine, MaskFill, Area>> marks;
    const bool keepOff;
};
