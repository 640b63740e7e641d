#include "displays/PixelGrid.h"

#include <cmath>

namespace
{
/** Positions on the device are taken in steps of 1/256 pixel, as juce's edge tables take them. */
constexpr float positionSteps = 256.0f;

/** How far an image is pushed past the whole pixel that it belongs on. juce's software renderer
    copies an image pixel for pixel, placed on the nearest whole device pixel, when the transform
    it is drawn through (with the context's own) is a plain translation whose fractional part is
    below 1/8 pixel; the rounding of the transforms' arithmetic leaves a whole-pixel translation a
    little above or below the whole pixel, and 1/64 pixel keeps it above and well inside. */
constexpr float copyBias = 1.0f / 64.0f;

/** Grids nearer than this (in pixels) are near. */
constexpr float nearFraction = 1.0f / 128.0f;

/** The state of juce's software renderer, which juce::Graphics does not tell: the transform
    from the paint's coordinates to the device's pixels, and the clip in device pixels. The state
    stack is a protected member of the renderer's base; a pointer to it, formed through this
    derived class, reads it from any renderer. Never instantiated. */
struct SoftwareRendererState : juce::LowLevelGraphicsSoftwareRenderer
{
    static const juce::RenderingHelpers::SoftwareRendererSavedState& of (juce::LowLevelGraphicsSoftwareRenderer& renderer)
    {
        return *(renderer.*(&SoftwareRendererState::stack));
    }
};

/** A position on the device in whole pixels and a fraction in [0, 1), taken in steps. */
float splitPosition (float position, int& whole) noexcept
{
    const auto steps = std::round (static_cast<double> (position) * static_cast<double> (positionSteps));
    whole = static_cast<int> (std::floor (steps / static_cast<double> (positionSteps)));
    return static_cast<float> ((steps - static_cast<double> (whole) * static_cast<double> (positionSteps)) / static_cast<double> (positionSteps));
}

/** A distance between fractions of a pixel, taken the short way round a whole pixel. */
float fractionDistance (float a, float b) noexcept
{
    const auto d = a - b;
    return std::abs (d - std::round (d));
}
} // namespace

juce::Rectangle<int> PixelGrid::covering (juce::Rectangle<int> area) const noexcept
{
    return area.toFloat().transformedBy (fromComponent()).getSmallestIntegerContainer();
}

bool PixelGrid::isNear (const PixelGrid& other) const noexcept
{
    return scaleX == other.scaleX && scaleY == other.scaleY
           && fractionDistance (fraction.x, other.fraction.x) < nearFraction
           && fractionDistance (fraction.y, other.fraction.y) < nearFraction;
}

juce::Point<int> PixelGrid::offsetFrom (const PixelGrid& near) const noexcept
{
    return { juce::roundToInt (fraction.x - near.fraction.x), juce::roundToInt (fraction.y - near.fraction.y) };
}

PixelGrid::Moved PixelGrid::moved (juce::Point<int> position) const noexcept
{
    Moved result;
    result.grid.scaleX = scaleX;
    result.grid.scaleY = scaleY;
    result.grid.fraction = { splitPosition (scaleX * static_cast<float> (position.x) + fraction.x, result.firstPixel.x),
                             splitPosition (scaleY * static_cast<float> (position.y) + fraction.y, result.firstPixel.y) };
    return result;
}

PixelGrid::Paint PixelGrid::of (juce::Graphics& g)
{
    auto& context = g.getInternalContext();

    if (auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&context))
    {
        const auto& state = SoftwareRendererState::of (*renderer);

        // A translation by whole pixels: the plain grid, the paint's own clip.
        if (state.transform.isOnlyTranslated)
            return { {}, g.getClipBounds() };

        const auto& t = state.transform.complexTransform;

        if (t.mat01 == 0.0f && t.mat10 == 0.0f && t.mat00 > 0.0f && t.mat11 > 0.0f)
        {
            // device = scale * p + offset: the offset in whole pixels and a fraction.
            int wholeX = 0, wholeY = 0;
            PixelGrid grid;
            grid.scaleX = t.mat00;
            grid.scaleY = t.mat11;
            grid.fraction = { splitPosition (t.mat02, wholeX), splitPosition (t.mat12, wholeY) };

            const auto deviceClip = state.clip != nullptr ? state.clip->getClipBounds() : juce::Rectangle<int>();
            return { grid, deviceClip.translated (-wholeX, -wholeY) };
        }
    }

    // Any other context: its scale, on whole pixels.
    PixelGrid grid;
    grid.scaleX = grid.scaleY = context.getPhysicalPixelScaleFactor();
    return { grid, grid.covering (g.getClipBounds()) };
}

juce::AffineTransform PixelGrid::imageTransform (int x, int y) const noexcept
{
    // Grid pixel (x, y) lies at ((x, y) - fraction) / scale in the component.
    return juce::AffineTransform::translation (static_cast<float> (x) - fraction.x + copyBias, static_cast<float> (y) - fraction.y + copyBias)
        .scaled (1.0f / scaleX, 1.0f / scaleY);
}

void PixelGrid::drawImage (juce::Graphics& g, const juce::Image& image, int x, int y) const
{
    if (isPlain())
        g.drawImageAt (image, x, y);
    else
        g.drawImageTransformed (image, imageTransform (x, y));
}
