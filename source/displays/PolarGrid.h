#pragma once

#include "displays/PixelCanvas.h"
#include "displays/StaticLayer.h"
#include "look/Palette.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>

/** The half circle that the polar sample and polar level scopes draw over: where it stands in
    the component, and its grid of rings and spokes. */
namespace PolarGrid
{
/** Centre and radius of the half circle in a component of width w and height h:
    (w / 2, 0.85 h) and min (0.85 h - 10, 0.45 w). */
struct Geometry
{
    float cx, cy, radius;
};

inline Geometry geometry (float width, float height) noexcept
{
    return { width / 2.0f, 0.85f * height, std::min (0.85f * height - 10.0f, 0.45f * width) };
}

/** Rings at quarter radii, the inner three at alpha 0.65 (byte 0xA6); spokes every 45 degrees. */
inline constexpr float ringFractions[] = { 0.25f, 0.5f, 0.75f, 1.0f };
inline constexpr float spokeDegrees[] = { 0.0f, 45.0f, 90.0f, 135.0f, 180.0f };
inline constexpr float gridAlpha = 0.65f;
inline constexpr float ringThickness = 0.5f;

/** Draws the grid: upper half rings, the outer one opaque, the spokes and the baseline. */
inline void draw (juce::Graphics& g, const Geometry& geo)
{
    constexpr auto halfPi = juce::MathConstants<float>::halfPi;
    const auto R = geo.radius;
    const auto gridGrey = Palette::darkGrey.withAlpha (gridAlpha);

    for (auto t : ringFractions)
    {
        g.setColour (t < 1.0f ? gridGrey : Palette::darkGrey);
        juce::Path arc;
        arc.addCentredArc (geo.cx, geo.cy, t * R, t * R, 0.0f, -halfPi, halfPi, true);
        g.strokePath (arc, juce::PathStrokeType (ringThickness));
    }

    // The first spoke keeps the outer ring's opaque grey.
    for (auto degrees : spokeDegrees)
    {
        const auto angle = juce::degreesToRadians (degrees);
        g.drawLine (geo.cx, geo.cy, geo.cx + R * std::cos (angle), geo.cy - R * std::sin (angle), 1.0f);
        g.setColour (gridGrey);
    }

    g.drawLine (geo.cx - R, geo.cy, geo.cx + R, geo.cy, 1.0f);
}

/** The grid that a polar scope's canvas starts every frame from, drawn once per size and grid:
    inside a window that lends its background (the scope is then opaque) over that background,
    elsewhere into a transparent image. */
class Layer
{
public:
    /** Starts the scope's frame in the canvas over the paint's clip, from the grid. */
    void beginFrame (PixelCanvas& canvas, juce::Component& scope, const PixelGrid::Paint& paint)
    {
        const auto geo = geometry (static_cast<float> (scope.getWidth()), static_cast<float> (scope.getHeight()));
        auto& layer = scope.isOpaque() ? overBackdrop : alone;
        canvas.begin (paint, layer.forComponent (scope, paint.grid, 0, [&geo] (juce::Graphics& g)
                                                 { draw (g, geo); }));
    }

private:
    StaticLayer overBackdrop, alone;
};
} // namespace PolarGrid
