#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** A software renderer that also records what is drawn: every filled rectangle as given (so a
    negative size shows), the bounds of every filled path (strokes arrive as filled paths), and
    every glyph with its number in the font, each with the colour it was drawn in. Drawing still
    reaches the image, so tests can check pixels and geometry of the same paint.
*/
class RecordingRenderer : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    enum class Kind
    {
        rect,
        path,
        glyph
    };

    struct Shape
    {
        Kind kind;
        juce::Rectangle<float> bounds; // device coordinates for paths and glyphs, as given for rects
        juce::Colour colour;
        int glyphNumber; // the font's glyph for glyphs, -1 for other shapes
    };

    explicit RecordingRenderer (const juce::Image& image) : juce::LowLevelGraphicsSoftwareRenderer (image) {}

    std::vector<Shape> shapes;

    /** The shapes drawn in a colour, in order. */
    std::vector<Shape> shapesIn (juce::Colour colour) const
    {
        std::vector<Shape> result;

        for (const auto& s : shapes)
            if (s.colour == colour)
                result.push_back (s);

        return result;
    }

    int countOf (Kind kind) const
    {
        int n = 0;

        for (const auto& s : shapes)
            n += s.kind == kind ? 1 : 0;

        return n;
    }

    void saveState() override
    {
        colourStack.push_back (currentColour);
        LowLevelGraphicsSoftwareRenderer::saveState();
    }

    void restoreState() override
    {
        if (! colourStack.empty())
        {
            currentColour = colourStack.back();
            colourStack.pop_back();
        }

        LowLevelGraphicsSoftwareRenderer::restoreState();
    }

    void setFill (const juce::FillType& fill) override
    {
        currentColour = fill.colour;
        LowLevelGraphicsSoftwareRenderer::setFill (fill);
    }

    void setOpacity (float opacity) override
    {
        currentColour = currentColour.withAlpha (opacity);
        LowLevelGraphicsSoftwareRenderer::setOpacity (opacity);
    }

    void fillRect (const juce::Rectangle<int>& r, bool replaceExistingContents) override
    {
        shapes.push_back ({ Kind::rect, r.toFloat(), currentColour, -1 });
        LowLevelGraphicsSoftwareRenderer::fillRect (r, replaceExistingContents);
    }

    void fillRect (const juce::Rectangle<float>& r) override
    {
        shapes.push_back ({ Kind::rect, r, currentColour, -1 });
        LowLevelGraphicsSoftwareRenderer::fillRect (r);
    }

    void fillRectList (const juce::RectangleList<float>& list) override
    {
        for (const auto& r : list)
            shapes.push_back ({ Kind::rect, r, currentColour, -1 });

        LowLevelGraphicsSoftwareRenderer::fillRectList (list);
    }

    void fillPath (const juce::Path& path, const juce::AffineTransform& transform) override
    {
        shapes.push_back ({ Kind::path, path.getBoundsTransformed (transform), currentColour, -1 });
        LowLevelGraphicsSoftwareRenderer::fillPath (path, transform);
    }

    void drawGlyph (int glyphNumber, const juce::AffineTransform& transform) override
    {
        shapes.push_back ({ Kind::glyph, juce::Rectangle<float> (transform.getTranslationX(), transform.getTranslationY(), 0.0f, 0.0f), currentColour, glyphNumber });
        LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, transform);
    }

private:
    juce::Colour currentColour;
    std::vector<juce::Colour> colourStack;
};

/** An image with a recording renderer and a Graphics on it. */
struct RecordedPaint
{
    explicit RecordedPaint (int width, int height)
        : image (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true),
          renderer (image),
          g (renderer)
    {
    }

    juce::Image image;
    RecordingRenderer renderer;
    juce::Graphics g;
};
