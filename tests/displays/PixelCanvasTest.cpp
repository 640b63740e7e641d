#include "displays/PixelCanvas.h"
#include "DisplayTestHelpers.h"

#include "CaseNames.h"
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace
{
using case_names::PrintTo; // a case prints as its name

constexpr int canvasSize = 64;

/** How far a canvas picture is from what juce::Graphics draws: the largest difference of one
    pixel's alpha, and the total alpha (the ink) of each. */
struct Difference
{
    int largestAlphaStep = 0;
    double canvasInk = 0.0, graphicsInk = 0.0;
};

Difference compare (const juce::Image& canvas, const juce::Image& reference)
{
    Difference d;

    for (int y = 0; y < reference.getHeight(); ++y)
    {
        for (int x = 0; x < reference.getWidth(); ++x)
        {
            const auto a = canvas.getPixelAt (x, y).getAlpha();
            const auto b = reference.getPixelAt (x, y).getAlpha();
            d.largestAlphaStep = std::max (d.largestAlphaStep, std::abs (a - b));
            d.canvasInk += a;
            d.graphicsInk += b;
        }
    }

    return d;
}

/** A curve with several points per pixel column, some above the clip, as the spectrum draws,
    closed down to the clip's bottom: the points that PixelCanvas fills under, and the same
    outline as a path for juce::Graphics. */
struct CurveOverAClip
{
    CurveOverAClip()
    {
        for (int j = 0; j < 200; ++j)
        {
            const auto x = static_cast<float> (clip.getX()) + static_cast<float> (clip.getWidth()) * static_cast<float> (j) / 200.0f;
            const auto y = 30.0f + 28.0f * std::sin (0.11f * static_cast<float> (j)) + 3.0f * std::sin (2.3f * static_cast<float> (j));
            points.push_back ({ x, y });

            if (j == 0)
                path.startNewSubPath (x, y);
            else
                path.lineTo (x, y);
        }

        points.push_back ({ static_cast<float> (clip.getRight()), bottom });
        path.lineTo (static_cast<float> (clip.getRight()), bottom);
        path.lineTo (static_cast<float> (clip.getX()), bottom);
        path.closeSubPath();
    }

    juce::Rectangle<int> clip { 4, 6, 54, 50 };
    float bottom = static_cast<float> (clip.getBottom());
    std::vector<juce::Point<float>> points;
    juce::Path path;
};

/** The same drawing done by juce::Graphics into a transparent image and by a canvas. */
struct Pictures
{
    juce::Image reference { juce::Image::ARGB, canvasSize, canvasSize, true };
    PixelCanvas canvas;

    Pictures() { canvas.begin ({ 0, 0, canvasSize, canvasSize }); }

    Difference difference() const { return compare (canvas.getImage(), reference); }
};

//==================================================================================================
struct DotCase
{
    const char* name;
    float x, y, diameter;
    juce::uint32 argb;
};

class PixelCanvasDots : public ::testing::TestWithParam<DotCase>
{
};

TEST_P (PixelCanvasDots, MatchWhatGraphicsFillEllipseDraws)
{
    const auto& c = GetParam();
    Pictures p;

    // A row of dots stepping through sub-pixel positions, so that every sixteenth is met.
    for (int i = 0; i < 20; ++i)
    {
        const auto x = c.x + 2.9f * static_cast<float> (i) + 0.037f * static_cast<float> (i);
        const auto y = c.y + 0.053f * static_cast<float> (i);
        p.canvas.fillEllipse (x, y, c.diameter, juce::Colour (c.argb));
        juce::Graphics g (p.reference);
        g.setColour (juce::Colour (c.argb));
        g.fillEllipse (x, y, c.diameter, c.diameter);
    }

    const auto d = p.difference();
    ASSERT_GT (d.graphicsInk, 0.0);
    // Positions and diameters are rounded to 1/16 pixel: a pixel's coverage moves by a few levels,
    // and a small dot's area by a few per cent.
    EXPECT_LE (d.largestAlphaStep, 16);
    EXPECT_NEAR (d.canvasInk / d.graphicsInk, 1.0, 0.04);
}

const DotCase dotCases[] = { { "TwoPixelOpaque", 1.3f, 10.7f, 2.0f, 0xFF5B15B6 },
                             { "TwoPixelTranslucent", 0.5f, 20.2f, 2.0f, 0xFAC315FF },
                             { "Particle", 2.11f, 30.9f, 1.17f, 0xCC5B15B6 },
                             { "Glow", 0.0f, 40.4f, 3.3f, 0x265B15B6 },
                             { "PartlyOutside", -1.2f, -0.6f, 2.0f, 0xFF5B15B6 } };

INSTANTIATE_TEST_SUITE_P (Dots, PixelCanvasDots, ::testing::ValuesIn (dotCases), case_names::ByName());

//==================================================================================================
struct LineCase
{
    const char* name;
    float x1, y1, x2, y2, thickness;
};

class PixelCanvasLines : public ::testing::TestWithParam<LineCase>
{
};

TEST_P (PixelCanvasLines, CoverWhatGraphicsDrawLineCovers)
{
    const auto& c = GetParam();
    const auto colour = juce::Colour (0xFFC315FF).withAlpha (0.6f);
    Pictures p;

    p.canvas.drawLine (c.x1, c.y1, c.x2, c.y2, c.thickness, colour);
    {
        juce::Graphics g (p.reference);
        g.setColour (colour);
        g.drawLine (c.x1, c.y1, c.x2, c.y2, c.thickness);
    }

    const auto d = p.difference();
    ASSERT_GT (d.graphicsInk, 0.0);
    // The band's area is the same (a thin line's few levels of alpha round either way); along a
    // slanted line the canvas spreads it over the pixels a column at a time, which moves single
    // pixels by up to a quarter of the line's alpha.
    EXPECT_NEAR (d.canvasInk / d.graphicsInk, 1.0, 0.05);
    EXPECT_LE (d.largestAlphaStep, 40);

    // Nothing is drawn away from the line: every inked pixel lies within a pixel of the band.
    const juce::Line<float> line (c.x1, c.y1, c.x2, c.y2);

    for (int y = 0; y < canvasSize; ++y)
    {
        for (int x = 0; x < canvasSize; ++x)
        {
            juce::Point<float> nearest;
            const juce::Point<float> centre (static_cast<float> (x) + 0.5f, static_cast<float> (y) + 0.5f);

            if (p.canvas.getImage().getPixelAt (x, y).getAlpha() > 0)
            {
                EXPECT_LE (line.getDistanceFromPoint (centre, nearest), c.thickness / 2.0f + 1.25f) << x << ", " << y;
            }
        }
    }
}

const LineCase lineCases[] = { { "HorizontalThin", 3.2f, 10.4f, 60.7f, 10.4f, 0.3f },
                               { "HorizontalOnePixel", 3.2f, 20.5f, 60.7f, 20.5f, 1.0f },
                               { "ShallowThin", 2.0f, 5.0f, 61.0f, 19.3f, 0.35f },
                               { "Diagonal", 4.0f, 4.0f, 58.0f, 58.3f, 1.0f },
                               { "SteepThick", 30.1f, 2.0f, 35.7f, 61.0f, 2.0f },
                               { "VerticalThin", 40.5f, 1.0f, 40.5f, 63.0f, 0.3f },
                               { "BackwardsShort", 50.3f, 40.2f, 44.6f, 42.9f, 0.5f },
                               { "WideFromTheCentre", 32.0f, 54.4f, 10.3f, 20.9f, 4.0f },
                               { "FineFanSlanted", 32.0f, 54.4f, 55.2f, 31.0f, 1.5f },
                               { "FarOutside", -1.0e6f, 31.7f, 1.0e6f, 32.9f, 1.0f } };

INSTANTIATE_TEST_SUITE_P (Lines, PixelCanvasLines, ::testing::ValuesIn (lineCases), case_names::ByName());

//==================================================================================================
TEST (PixelCanvas, AreaUnderACurveIsWhatFillPathFillsWithinTheClip)
{
    const auto colour = juce::Colour (0xFF5B15B6).withAlpha (0.3f);
    const CurveOverAClip curve;
    const auto& clip = curve.clip;
    const auto bottom = curve.bottom;
    const auto& points = curve.points;
    Pictures p;

    p.canvas.fillAreaUnderCurve (points.data(), static_cast<int> (points.size()), bottom, clip, colour);
    {
        juce::Graphics g (p.reference);
        g.reduceClipRegion (clip);
        g.setColour (colour);
        g.fillPath (curve.path);
    }

    const auto d = p.difference();
    ASSERT_GT (d.graphicsInk, 0.0);
    EXPECT_NEAR (d.canvasInk / d.graphicsInk, 1.0, 0.01);
    EXPECT_LE (d.largestAlphaStep, 30);

    // Nothing outside the clip.
    for (int y = 0; y < canvasSize; ++y)
    {
        for (int x = 0; x < canvasSize; ++x)
        {
            if (! clip.contains (x, y))
            {
                EXPECT_EQ (p.canvas.getImage().getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
            }
        }
    }
}

TEST (PixelCanvasMask, OverlappingMarksCountOnceAndTheMaskEmptiesWhenFilled)
{
    const auto colour = juce::Colour (0xFFC315FF);
    PixelCanvas canvas;
    canvas.begin ({ 0, 0, canvasSize, canvasSize });

    // The same one-pixel line five times over covers its pixels fully once, as one path would.
    for (int i = 0; i < 5; ++i)
        canvas.addLineToMask (2.0f, 10.5f, 60.0f, 10.5f, 1.0f);

    canvas.fillMask (colour);
    EXPECT_EQ (canvas.getImage().getPixelAt (30, 10), colour);
    EXPECT_EQ (canvas.getImage().getPixelAt (30, 11).getAlpha(), 0);

    // The mask was emptied: filling again in another colour changes nothing.
    canvas.fillMask (juce::Colours::white);
    EXPECT_EQ (canvas.getImage().getPixelAt (30, 10), colour);
}

TEST (PixelCanvas, StartsFromALayerAndBlendsOverItAsGraphicsDoes)
{
    juce::Image layer (juce::Image::ARGB, canvasSize, canvasSize, true);
    {
        juce::Graphics g (layer);
        g.setColour (juce::Colour (0xFF555555).withAlpha (0.65f));
        g.fillRect (0, 0, canvasSize, canvasSize / 2);
    }

    auto reference = layer.createCopy();
    PixelCanvas canvas;
    canvas.begin (layer, layer.getBounds());

    for (int i = 0; i < 12; ++i)
    {
        const auto x = 3.0f + 4.7f * static_cast<float> (i);
        const auto y = 26.0f + 1.3f * static_cast<float> (i);
        canvas.fillEllipse (x, y, 2.0f, juce::Colour (0xFA5B15B6));
        juce::Graphics g (reference);
        g.setColour (juce::Colour (0xFA5B15B6));
        g.fillEllipse (x, y, 2.0f, 2.0f);
    }

    // The layer itself came through unchanged where nothing was drawn, colour and all.
    EXPECT_EQ (canvas.getImage().getPixelAt (60, 2), layer.getPixelAt (60, 2));
    EXPECT_EQ (canvas.getImage().getPixelAt (60, 60), layer.getPixelAt (60, 60));

    // Premultiplied channels, as blended (a translucent pixel's plain colour is too coarse to
    // compare).
    const juce::Image::BitmapData drawn (canvas.getImage(), juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData expected (reference, juce::Image::BitmapData::readOnly);
    auto largestChannelStep = 0;

    for (int y = 0; y < canvasSize; ++y)
    {
        for (int x = 0; x < canvasSize; ++x)
        {
            const auto* a = drawn.getPixelPointer (x, y);
            const auto* b = expected.getPixelPointer (x, y);

            for (int channel = 0; channel < 4; ++channel)
                largestChannelStep = std::max (largestChannelStep, std::abs (a[channel] - b[channel]));
        }
    }

    EXPECT_LE (largestChannelStep, 20);
}

TEST (PixelCanvas, CoversAnyAreaOfTheComponentAsTheSamePicture)
{
    // The whole picture, and the same drawing on canvases over a part of it and over an area
    // reaching beyond the component (a paint whose clip is larger, as when painted alone with a
    // margin): each shows the pixels of the whole picture that it covers, and a layer covering the
    // component fills only its own part.
    juce::Image layer (juce::Image::ARGB, 40, 40, true);
    layer.clear (layer.getBounds(), juce::Colour (0x40FFFFFF));

    const auto draw = [] (PixelCanvas& canvas)
    {
        canvas.fillEllipse (-1.5f, 3.2f, 2.0f, juce::Colour (0xFF5B15B6));
        canvas.fillEllipse (20.3f, 21.7f, 2.0f, juce::Colour (0xFF5B15B6));
        canvas.drawLine (-6.0f, 30.0f, 38.0f, 12.0f, 1.0f, juce::Colour (0xFFC315FF));
    };

    PixelCanvas whole, part, beyond;
    whole.begin (layer, { -8, -8, 56, 56 });
    part.begin (layer, { 15, 10, 12, 20 });
    beyond.begin (layer, { -8, -8, 56, 56 });
    draw (whole);
    draw (part);
    draw (beyond);

    EXPECT_EQ (part.getArea(), juce::Rectangle<int> (15, 10, 12, 20));
    const auto pixel = [] (const PixelCanvas& canvas, int x, int y)
    { return canvas.getImage().getPixelAt (x - canvas.getArea().getX(), y - canvas.getArea().getY()); };

    for (int y = 10; y < 30; ++y)
        for (int x = 15; x < 27; ++x)
            ASSERT_EQ (pixel (part, x, y), pixel (whole, x, y)) << x << ", " << y;

    // The dot left of the component shows in the margin; the layer does not reach there.
    EXPECT_GT (pixel (beyond, -1, 4).getAlpha(), 0);
    EXPECT_EQ (pixel (beyond, -5, 20).getAlpha(), 0);
    EXPECT_EQ (pixel (beyond, 30, 35), layer.getPixelAt (30, 35));

    // Drawn into a Graphics, the canvas lands where it belongs.
    juce::Image target (juce::Image::ARGB, 40, 40, true);
    {
        juce::Graphics g (target);
        part.drawTo (g);
    }

    EXPECT_EQ (target.getPixelAt (21, 22), pixel (whole, 21, 22));
    EXPECT_EQ (target.getPixelAt (5, 5).getAlpha(), 0);
}

TEST (PixelCanvas, ReusesItsImageWhileTheSizeStaysAndClearsItAtEveryBegin)
{
    PixelCanvas canvas;
    canvas.begin ({ 0, 0, 40, 30 });
    const auto* firstPixels = canvas.getImage().getPixelData();
    canvas.fillEllipse (10.0f, 10.0f, 2.0f, juce::Colours::white);
    ASSERT_GT (canvas.getImage().getPixelAt (10, 10).getAlpha(), 0);

    canvas.begin ({ 5, 5, 40, 30 });
    EXPECT_EQ (canvas.getImage().getPixelData(), firstPixels);
    EXPECT_EQ (canvas.getImage().getPixelAt (5, 5).getAlpha(), 0);

    canvas.begin ({ 0, 0, 41, 30 });
    EXPECT_EQ (canvas.getImage().getWidth(), 41);

    canvas.begin ({ 0, 0, 0, 30 });
    canvas.fillEllipse (0.0f, 0.0f, 2.0f, juce::Colours::white); // nothing to draw into, no crash
    canvas.drawLine (0.0f, 0.0f, 5.0f, 5.0f, 1.0f, juce::Colours::white);
    EXPECT_FALSE (canvas.getImage().isValid());
}
} // namespace

using case_names::PrintTo; // the cases below print as their names

//==================================================================================================
// A canvas that starts from an opaque layer is copied to the window instead of blended; what
// arrives must be what blending would have given, whatever lay under it and wherever the clip
// cuts the strips.
struct OpaqueLayerCase
{
    const char* name;
    bool layerOpaque; // the layer's pixels all have full alpha
    juce::Rectangle<int> area; // the canvas's area in the component
    juce::Rectangle<int> clip; // the clip of the paint that draws it
    juce::Image::PixelFormat window;
};

class PixelCanvasOpaqueLayer : public ::testing::TestWithParam<OpaqueLayerCase>
{
};

TEST_P (PixelCanvasOpaqueLayer, ArrivesInTheWindowAsTheBlendedCanvasWould)
{
    const auto& c = GetParam();
    constexpr int width = 150, height = 200; // several strips of rows

    juce::Image layerPixels (juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g (layerPixels);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF203040), 0.0f, 0.0f, juce::Colour (0xFFC08010), 150.0f, 200.0f, false));
        g.fillAll();

        if (! c.layerOpaque)
        {
            g.setColour (juce::Colour (0x80FF0000));
            g.fillRect (20, 20, 60, 150);
            layerPixels.clear ({ 100, 0, 10, height });
        }
    }

    StripedImage layer;
    layer.setImage (layerPixels, c.layerOpaque);
    PixelCanvas fast, plain;
    fast.begin (layer, c.area);
    plain.begin (layerPixels, c.area);

    for (auto* canvas : { &fast, &plain })
    {
        for (int i = 0; i < 40; ++i)
        {
            const auto t = static_cast<float> (i);
            canvas->fillEllipse (5.0f + 3.3f * t, 7.0f + 4.6f * t, 3.0f + 0.2f * t, juce::Colour (0xC05B15B6));
            canvas->drawLine (140.0f - 3.1f * t, 4.0f * t, 10.0f + 2.0f * t, 190.0f - 3.7f * t, 0.75f, juce::Colour (0x9000FF80));
            canvas->addLineToMask (2.0f * t, 180.0f, 3.0f * t + 5.0f, 120.0f - t, 1.5f);
        }

        canvas->fillMask (juce::Colour (0xE0FFFFFF));
    }

    // Both drawn into windows that hold something translucent already.
    const auto drawInto = [&c] (const PixelCanvas& canvas)
    {
        juce::Image window (c.window, width + 60, height + 60, true); // room beyond the layer
        juce::Graphics g (window);
        g.fillAll (juce::Colour (0x6633CC99));
        g.reduceClipRegion (c.clip);
        canvas.drawTo (g);
        return window;
    };

    const auto fastWindow = drawInto (fast);
    const auto plainWindow = drawInto (plain);
    auto differing = 0;

    for (int y = 0; y < fastWindow.getHeight(); ++y)
        for (int x = 0; x < fastWindow.getWidth(); ++x)
            differing += fastWindow.getPixelAt (x, y) != plainWindow.getPixelAt (x, y) ? 1 : 0;

    EXPECT_EQ (differing, 0);
}

INSTANTIATE_TEST_SUITE_P (Cases,
                          PixelCanvasOpaqueLayer,
                          ::testing::Values (OpaqueLayerCase { "WholeLayerWholeClip", true, { 0, 0, 150, 200 }, { 0, 0, 150, 200 }, juce::Image::ARGB },
                                             OpaqueLayerCase { "PartOfTheLayerClipAcrossStrips", true, { 10, 30, 120, 150 }, { 25, 60, 80, 75 }, juce::Image::ARGB },
                                             OpaqueLayerCase { "IntoAnRgbWindow", true, { 0, 0, 150, 200 }, { 3, 5, 140, 190 }, juce::Image::RGB },
                                             OpaqueLayerCase { "AreaBeyondTheLayer", true, { 40, 100, 150, 150 }, { 0, 0, 210, 260 }, juce::Image::ARGB },
                                             OpaqueLayerCase { "TranslucentLayer", false, { 0, 0, 150, 200 }, { 0, 0, 150, 200 }, juce::Image::ARGB }),
                          case_names::ByName());

//==================================================================================================
// On a scaled screen the canvas lies on the device's pixels: each mark comes out as juce::Graphics
// draws it at that scale, within the tolerances of the tests above, wherever the component lies in
// the window. (A canvas at the component's size, magnified onto the screen, misses them by far.)

namespace
{
class PixelCanvasAtScale : public ::testing::TestWithParam<DisplayTest::DisplayScale>
{
protected:
    /** The marks drawn by a canvas and by juce::Graphics, each into the device pixels of a window
        that holds a component of canvasSize at the case's scale and place, as the window paints
        it; their difference in alpha. */
    Difference drawBoth (const std::function<void (PixelCanvas&)>& canvasMarks, const std::function<void (juce::Graphics&)>& graphicsMarks)
    {
        const auto& s = GetParam();
        canvasPicture = DisplayTest::deviceImage (s, canvasSize, canvasSize);
        graphicsPicture = DisplayTest::deviceImage (s, canvasSize, canvasSize);

        DisplayTest::paintScaled (canvasPicture, s, canvasSize, canvasSize, [this, &canvasMarks] (juce::Graphics& g)
                                  {
                                      canvas.begin (PixelGrid::of (g));
                                      canvasMarks (canvas);
                                      canvas.drawTo (g); });
        DisplayTest::paintScaled (graphicsPicture, s, canvasSize, canvasSize, graphicsMarks);
        return compare (canvasPicture, graphicsPicture);
    }

    /** The device pixel of a point of the component. */
    juce::Point<float> onDevice (juce::Point<float> p) const
    {
        const auto& s = GetParam();
        return (p + s.position.toFloat()) * s.scale;
    }

    PixelCanvas canvas;
    juce::Image canvasPicture, graphicsPicture;
};

TEST_P (PixelCanvasAtScale, DotsMatchWhatGraphicsFillEllipseDraws)
{
    for (const auto& c : dotCases)
    {
        // The rows of dots of the test at 100 %.
        const auto position = [&c] (int i)
        {
            return juce::Point<float> (c.x + 2.9f * static_cast<float> (i) + 0.037f * static_cast<float> (i), c.y + 0.053f * static_cast<float> (i));
        };

        const auto d = drawBoth ([&] (PixelCanvas& target)
                                 {
                                     for (int i = 0; i < 20; ++i)
                                         target.fillEllipse (position (i).x, position (i).y, c.diameter, juce::Colour (c.argb)); },
                                 [&] (juce::Graphics& g)
                                 {
                                     g.setColour (juce::Colour (c.argb));

                                     for (int i = 0; i < 20; ++i)
                                         g.fillEllipse (position (i).x, position (i).y, c.diameter, c.diameter); });

        ASSERT_GT (d.graphicsInk, 0.0) << c.name;
        EXPECT_LE (d.largestAlphaStep, 16) << c.name;
        EXPECT_NEAR (d.canvasInk / d.graphicsInk, 1.0, 0.04) << c.name;
    }
}

TEST_P (PixelCanvasAtScale, LinesCoverWhatGraphicsDrawLineCovers)
{
    const auto colour = juce::Colour (0xFFC315FF).withAlpha (0.6f);

    for (const auto& c : lineCases)
    {
        const auto d = drawBoth ([&] (PixelCanvas& target)
                                 { target.drawLine (c.x1, c.y1, c.x2, c.y2, c.thickness, colour); },
                                 [&] (juce::Graphics& g)
                                 {
                                     g.setColour (colour);
                                     g.drawLine (c.x1, c.y1, c.x2, c.y2, c.thickness); });

        ASSERT_GT (d.graphicsInk, 0.0) << c.name;
        EXPECT_NEAR (d.canvasInk / d.graphicsInk, 1.0, 0.05) << c.name;
        EXPECT_LE (d.largestAlphaStep, 40) << c.name;

        // Nothing is drawn away from the line: every inked pixel lies within a device pixel of the
        // band as it lies on the device.
        const auto scale = GetParam().scale;
        const juce::Line<float> line (onDevice ({ c.x1, c.y1 }), onDevice ({ c.x2, c.y2 }));
        auto strayPixels = 0;

        for (int y = 0; y < canvasPicture.getHeight(); ++y)
        {
            for (int x = 0; x < canvasPicture.getWidth(); ++x)
            {
                juce::Point<float> nearest;
                const juce::Point<float> centre (static_cast<float> (x) + 0.5f, static_cast<float> (y) + 0.5f);

                if (canvasPicture.getPixelAt (x, y).getAlpha() > 0 && line.getDistanceFromPoint (centre, nearest) > scale * c.thickness / 2.0f + 1.25f)
                    ++strayPixels;
            }
        }

        EXPECT_EQ (strayPixels, 0) << c.name;
    }
}

TEST_P (PixelCanvasAtScale, AreaUnderACurveIsWhatFillPathFillsWithinTheClip)
{
    // The curve of the test at 100 %.
    const auto colour = juce::Colour (0xFF5B15B6).withAlpha (0.3f);
    const CurveOverAClip curve;
    const auto& clip = curve.clip;
    const auto bottom = curve.bottom;
    const auto& points = curve.points;

    const auto d = drawBoth ([&] (PixelCanvas& target)
                             { target.fillAreaUnderCurve (points.data(), static_cast<int> (points.size()), bottom, clip, colour); },
                             [&] (juce::Graphics& g)
                             {
                                 g.reduceClipRegion (clip);
                                 g.setColour (colour);
                                 g.fillPath (curve.path); });

    ASSERT_GT (d.graphicsInk, 0.0);
    EXPECT_NEAR (d.canvasInk / d.graphicsInk, 1.0, 0.01);
    EXPECT_LE (d.largestAlphaStep, 30);

    // Nothing outside the device pixels that the clip touches.
    const auto deviceClip = juce::Rectangle<float> (onDevice (clip.getTopLeft().toFloat()), onDevice (clip.getBottomRight().toFloat())).getSmallestIntegerContainer();
    auto outside = 0;

    for (int y = 0; y < canvasPicture.getHeight(); ++y)
        for (int x = 0; x < canvasPicture.getWidth(); ++x)
            outside += ! deviceClip.contains (x, y) && canvasPicture.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;

    EXPECT_EQ (outside, 0);
}

TEST_P (PixelCanvasAtScale, ALineCollectedInTheMaskIsWhatGraphicsDrawLineDrawsWithinTheClip)
{
    // The mask's own path: a line's band collected and filled in one colour within a clip, which
    // cuts most of the lines above.
    const auto colour = juce::Colour (0xFFC315FF).withAlpha (0.6f);
    const juce::Rectangle<int> clip (4, 6, 54, 50);

    for (const auto& c : lineCases)
    {
        const auto d = drawBoth ([&] (PixelCanvas& target)
                                 {
                                     target.addLineToMask (c.x1, c.y1, c.x2, c.y2, c.thickness);
                                     target.fillMask (colour, clip); },
                                 [&] (juce::Graphics& g)
                                 {
                                     g.reduceClipRegion (clip);
                                     g.setColour (colour);
                                     g.drawLine (c.x1, c.y1, c.x2, c.y2, c.thickness); });

        ASSERT_GT (d.graphicsInk, 0.0) << c.name;
        EXPECT_NEAR (d.canvasInk / d.graphicsInk, 1.0, 0.05) << c.name;
        EXPECT_LE (d.largestAlphaStep, 40) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P (Scales, PixelCanvasAtScale, ::testing::ValuesIn (DisplayTest::displayScales), case_names::ByName());
} // namespace
