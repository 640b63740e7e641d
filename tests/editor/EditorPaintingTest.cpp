// How the editor paints: its background and wordmark, the opening repaints, and its displays,
// opaque over the editor's own background, which they draw themselves, hiding nothing else that
// lies under them.

#include "displays/DisplayTestHelpers.h"
#include "displays/RecordedMarks.h"
#include "editor/LayoutTestHelpers.h"

#include "CaseNames.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

using LayoutTest::OpenEditor;
using Rect = juce::Rectangle<int>;

namespace
{
using case_names::PrintTo; // a case prints as its name

struct ViewCase
{
    const char* name;
    int width, height;
    int tab; // 0 Lissajous, 1 polar sample, 2 polar level, 3 spectrum
};

class EditorOpaqueDisplays : public ::testing::TestWithParam<ViewCase>
{
};

TEST_P (EditorOpaqueDisplays, DrawTheBackgroundUnderThemAndHideNoOtherChild)
{
    const auto& c = GetParam();
    LayoutTest::OpenEditor open (c.width, c.height);
    auto& editor = *open.editor;
    editor.setSize (c.width, c.height);
    ASSERT_NO_FATAL_FAILURE (LayoutTest::click (*editor.tabs()[static_cast<size_t> (c.tab)]));

    juce::Component* displays[] = { &editor.vectorscopeFrame.getScope(), &editor.polarSampleFrame.getScope(), &editor.polarLevelFrame.getScope(), &editor.spectrumDisplay };
    auto* shown = displays[c.tab];
    for (auto* level = shown; level != &editor; level = level->getParentComponent())
        ASSERT_TRUE (level->isVisible());

    ASSERT_TRUE (shown->isOpaque());

    // The child of the editor that holds the display (its frame, or the display itself), and
    // every visible child painted before it that reaches into the display's area.
    auto* holder = shown;

    while (holder->getParentComponent() != &editor)
        holder = holder->getParentComponent();

    const auto area = editor.getLocalArea (shown, shown->getLocalBounds());
    std::vector<std::string> hidden;

    for (auto* child : editor.getChildren())
    {
        if (child == holder)
            break;

        if (child->isVisible() && child->getBounds().intersects (area))
            hidden.push_back (child->getName().toStdString() + " " + child->getBounds().toString().toStdString());
    }

    EXPECT_TRUE (hidden.empty()) << "under the display: " << ::testing::PrintToString (hidden);

    // Painted alone, the display shows what the editor would show behind it, plus its own marks:
    // well away from the marks (the top-left corner), the editor's background itself.
    juce::Image behind (juce::Image::ARGB, c.width, c.height, true);
    {
        juce::Graphics g (behind);
        editor.paint (g);
    }

    juce::Image own (juce::Image::ARGB, shown->getWidth(), shown->getHeight(), true);
    {
        juce::Graphics g (own);
        shown->paint (g);
    }

    const auto corner = area.getTopLeft() + juce::Point<int> (2, 2);
    const auto ownPixel = own.getPixelAt (2, 2);
    EXPECT_EQ (ownPixel.getAlpha(), 255);

    if (c.tab != 3) // the spectrum lays a faint tint over it
    {
        EXPECT_EQ (ownPixel, behind.getPixelAt (corner.x, corner.y));
    }
}

INSTANTIATE_TEST_SUITE_P (Views,
                          EditorOpaqueDisplays,
                          ::testing::Values (ViewCase { "Lissajous760", 760, 650, 0 },
                                             ViewCase { "PolarSample760", 760, 650, 1 },
                                             ViewCase { "PolarLevel760", 760, 650, 2 },
                                             ViewCase { "Spectrum760", 760, 650, 3 },
                                             ViewCase { "Lissajous1100", 1100, 800, 0 },
                                             ViewCase { "PolarSample1100", 1100, 800, 1 },
                                             ViewCase { "PolarLevel1100", 1100, 800, 2 },
                                             ViewCase { "Spectrum1100", 1100, 800, 3 },
                                             ViewCase { "Lissajous1400", 1400, 900, 0 },
                                             ViewCase { "PolarSample1400", 1400, 900, 1 },
                                             ViewCase { "PolarLevel1400", 1400, 900, 2 },
                                             ViewCase { "Spectrum1400", 1400, 900, 3 }),
                          case_names::ByName());

TEST (EditorOpaqueDisplays, OutsideTheEditorTheDisplaysStayTransparent)
{
    VectorscopeComponent scope;
    FFTComponent spectrum;
    EXPECT_FALSE (scope.isOpaque());
    EXPECT_FALSE (spectrum.isOpaque());
}
} // namespace

using case_names::PrintTo; // the cases below print as their names

//==================================================================================================
// Painting: the background colour, the background stretched to the whole editor, the wordmark at
// 7 % of its size, centred from its unrounded width, 10 pixels from the top.

struct WordmarkCase
{
    const char* name;
    int width, height;
    int expectedX; // trunc((W - 134.4) x 0.5) for the 1920 by 389 wordmark
};

class WordmarkTest : public ::testing::TestWithParam<WordmarkCase>
{
};

TEST_P (WordmarkTest, DrawnScaledAndCentred)
{
    const auto& c = GetParam();
    OpenEditor open;
    auto& editor = *open.editor;
    editor.setSize (c.width, c.height);

    const auto marker = juce::Colour (0xFF20E040);
    editor.brightBackground = {};
    editor.brightWordmark = juce::Image (juce::Image::ARGB, 1920, 389, true);
    editor.brightWordmark.clear (editor.brightWordmark.getBounds(), marker);

    juce::Image image (juce::Image::ARGB, c.width, c.height, true);
    {
        juce::Graphics g (image);
        editor.paint (g);
    }

    const auto background = editor.getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    const Rect wordmark (c.expectedX, 10, 134, 27);

    // Inside the wordmark, one pixel in from each edge, and two pixels outside it.
    for (auto [x, y] : { std::pair { wordmark.getX() + 1, wordmark.getY() + 1 },
                         std::pair { wordmark.getRight() - 2, wordmark.getBottom() - 2 },
                         std::pair { wordmark.getCentreX(), wordmark.getCentreY() } })
        EXPECT_EQ (image.getPixelAt (x, y), marker) << x << ", " << y;

    for (auto [x, y] : { std::pair { wordmark.getX() - 2, wordmark.getCentreY() },
                         std::pair { wordmark.getRight() + 1, wordmark.getCentreY() },
                         std::pair { wordmark.getCentreX(), wordmark.getY() - 2 },
                         std::pair { wordmark.getCentreX(), wordmark.getBottom() + 1 },
                         std::pair { c.width / 2, c.height / 2 } })
        EXPECT_EQ (image.getPixelAt (x, y), background.withAlpha (1.0f)) << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P (Widths,
                          WordmarkTest,
                          ::testing::Values (WordmarkCase { "W760", 760, 650, 312 },
                                             WordmarkCase { "W1100", 1100, 800, 482 },
                                             WordmarkCase { "W1400", 1400, 900, 632 }),
                          case_names::ByName());

TEST (EditorPaint, BackgroundStretchedToTheWholeEditor)
{
    OpenEditor open;
    auto& editor = *open.editor;
    editor.setSize (1100, 800);

    // A background of four coloured quadrants; stretched, each fills its quarter of the editor.
    const juce::Colour quadrants[] = { juce::Colour (0xFFFF0000), juce::Colour (0xFF00FF00), juce::Colour (0xFF0000FF), juce::Colour (0xFFFFFF00) };
    editor.brightWordmark = {};
    editor.brightBackground = juce::Image (juce::Image::ARGB, 152, 130, true);
    editor.brightBackground.clear ({ 0, 0, 76, 65 }, quadrants[0]);
    editor.brightBackground.clear ({ 76, 0, 76, 65 }, quadrants[1]);
    editor.brightBackground.clear ({ 0, 65, 76, 65 }, quadrants[2]);
    editor.brightBackground.clear ({ 76, 65, 76, 65 }, quadrants[3]);

    juce::Image image (juce::Image::ARGB, 1100, 800, true);
    {
        juce::Graphics g (image);
        editor.paint (g);
    }

    // Each quadrant near its outer corner and near the centre (a few pixels in: the resampling
    // blends the outermost pixels).
    EXPECT_EQ (image.getPixelAt (3, 3), quadrants[0]);
    EXPECT_EQ (image.getPixelAt (540, 390), quadrants[0]);
    EXPECT_EQ (image.getPixelAt (1096, 3), quadrants[1]);
    EXPECT_EQ (image.getPixelAt (560, 390), quadrants[1]);
    EXPECT_EQ (image.getPixelAt (3, 796), quadrants[2]);
    EXPECT_EQ (image.getPixelAt (540, 410), quadrants[2]);
    EXPECT_EQ (image.getPixelAt (1096, 796), quadrants[3]);
    EXPECT_EQ (image.getPixelAt (560, 410), quadrants[3]);
}

//==================================================================================================
// The opening timer repaints for 2.8 s after the editor opens, then stops for good.

TEST (OpeningTimer, StopsOnTheFirstTickAfter2Point8Seconds)
{
    OpenEditor open;
    auto& editor = *open.editor;
    ASSERT_TRUE (editor.isTimerRunning());

    double nowMs = 5000.0;
    editor.nowMs = [&nowMs]
    { return nowMs; };
    editor.openingStartMs = 5000.0;

    for (auto elapsedMs : { 16.0, 1000.0, 2700.0, 2799.0 })
    {
        nowMs = 5000.0 + elapsedMs;
        editor.timerCallback();
        EXPECT_TRUE (editor.isTimerRunning()) << elapsedMs;
    }

    nowMs = 5000.0 + 2800.0;
    editor.timerCallback();
    EXPECT_FALSE (editor.isTimerRunning());

    // Nothing restarts it.
    nowMs = 5000.0 + 100.0;
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_FALSE (editor.isTimerRunning());
}

//==================================================================================================
// On a scaled screen, with the editor at the window's origin and at a place that puts it on a
// fraction of a device pixel (as a standalone window's frame can at 125 %), the backdrop, the
// displays' layers over it and the meters come out as juce::Graphics draws them at that scale.

namespace
{
using DisplayTest::DisplayScale;

juce::Colour backgroundOf (juce::Component& editor)
{
    return editor.getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
}

/** The largest difference of one channel of one pixel of two pictures within an area. */
int largestStep (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pb (b, juce::Image::BitmapData::readOnly);
    auto largest = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            for (int channel = 0; channel < pa.pixelStride; ++channel)
                largest = std::max (largest, std::abs (pa.getPixelPointer (x, y)[channel] - pb.getPixelPointer (x, y)[channel]));

    return largest;
}

/** A component at a place in the editor, painted as the window paints it: the editor's scale, the
    editor's place plus the component's within it. */
DisplayScale childOf (const DisplayScale& editorScale, juce::Component& editor, juce::Component& child)
{
    return { editorScale.name, editorScale.scale, editorScale.position + editor.getLocalPoint (&child, juce::Point<int>()) };
}

/** The device pixels that lie wholly within a component placed so. */
juce::Rectangle<int> devicePixelsWithin (const DisplayScale& s, int width, int height)
{
    const auto area = juce::Rectangle<float> (static_cast<float> (width), static_cast<float> (height)) + s.position.toFloat();
    const auto onDevice = area * s.scale;
    return juce::Rectangle<int>::leftTopRightBottom (static_cast<int> (std::ceil (onDevice.getX())),
                                                     static_cast<int> (std::ceil (onDevice.getY())),
                                                     static_cast<int> (std::floor (onDevice.getRight())),
                                                     static_cast<int> (std::floor (onDevice.getBottom())));
}

class EditorAtScale : public ::testing::TestWithParam<DisplayScale>
{
};

TEST_P (EditorAtScale, DrawsItsBackdropAsGraphicsDrawsItAtTheScreensResolution)
{
    const auto& s = GetParam();
    OpenEditor open;
    auto& editor = *open.editor;
    const auto width = editor.getWidth(), height = editor.getHeight();

    auto picture = DisplayTest::deviceImage (s, width, height);
    auto reference = DisplayTest::deviceImage (s, width, height);
    DisplayTest::paintScaled (picture, s, width, height, [&editor] (juce::Graphics& g)
                              { editor.paint (g); });
    DisplayTest::paintScaled (reference, s, width, height, [&editor] (juce::Graphics& g)
                              { editor.paintBackdrop (g, backgroundOf (editor)); });

    // The background is resampled (high quality) in both; its arithmetic moves a level with the
    // place it is drawn at.
    EXPECT_LE (largestStep (picture, reference, picture.getBounds()), 1);
}

TEST_P (EditorAtScale, DrawsTheMetersAndReadOutsAsGraphicsDrawsThemAtTheScreensResolution)
{
    const auto& s = GetParam();
    OpenEditor open;
    auto& editor = *open.editor;
    const auto width = editor.getWidth(), height = editor.getHeight();

    juce::Component* const meters[] = { &editor.inputPeakMeterL, &editor.inputPeakMeterR, &editor.outputPeakMeterL, &editor.outputPeakMeterR, &editor.inputRmsMeterL, &editor.inputRmsMeterR, &editor.outputRmsMeterL, &editor.outputRmsMeterR, &editor.inputRmsReadoutL, &editor.inputRmsReadoutR, &editor.outputRmsReadoutL, &editor.outputRmsReadoutR, &editor.inputPeakHoldL, &editor.inputPeakHoldR, &editor.outputPeakHoldL, &editor.outputPeakHoldR, &editor.inputScale, &editor.outputScale };

    // The whole window, then each meter alone over the editor's own picture (the meters rest at
    // the floor, so that painting them again shows the same).
    auto picture = DisplayTest::deviceImage (s, width, height);
    auto reference = DisplayTest::deviceImage (s, width, height);
    DisplayTest::paintScaled (picture, s, width, height, [&editor] (juce::Graphics& g)
                              { editor.paintEntireComponent (g, false); });
    DisplayTest::paintScaled (reference, s, width, height, [&editor] (juce::Graphics& g)
                              { editor.paint (g); });

    for (auto* meter : meters)
    {
        ASSERT_TRUE (meter->isVisible());
        const auto place = childOf (s, editor, *meter);
        DisplayTest::paintScaled (reference, place, meter->getWidth(), meter->getHeight(), [meter] (juce::Graphics& g)
                                  { meter->paint (g); });
    }

    for (auto* meter : meters)
    {
        const auto within = devicePixelsWithin (childOf (s, editor, *meter), meter->getWidth(), meter->getHeight());
        EXPECT_EQ (largestStep (picture, reference, within), 0) << meter->getName() << " " << meter->getBounds().toString();
    }
}

INSTANTIATE_TEST_SUITE_P (Scales, EditorAtScale, ::testing::ValuesIn (DisplayTest::displayScales), case_names::ByName());

//==================================================================================================
struct DisplayViewAtScale
{
    ViewCase view;
    DisplayScale scale;
};

std::string caseName (const DisplayViewAtScale& c)
{
    return std::string (c.view.name) + c.scale.name;
}

std::vector<DisplayViewAtScale> displayViewsAtScales()
{
    std::vector<DisplayViewAtScale> cases;

    for (const auto& view : { ViewCase { "Lissajous", 760, 650, 0 }, ViewCase { "PolarSample", 760, 650, 1 }, ViewCase { "PolarLevel", 760, 650, 2 }, ViewCase { "Spectrum", 760, 650, 3 } })
        for (const auto& scale : DisplayTest::displayScales)
            cases.push_back ({ view, scale });

    return cases;
}

class EditorDisplayAtScale : public ::testing::TestWithParam<DisplayViewAtScale>
{
};

TEST_P (EditorDisplayAtScale, LaysItsStaticPartOverTheBackdropAtTheScreensResolution)
{
    const auto& c = GetParam();
    LayoutTest::OpenEditor open (c.view.width, c.view.height);
    auto& editor = *open.editor;
    editor.setSize (c.view.width, c.view.height);
    ASSERT_NO_FATAL_FAILURE (LayoutTest::click (*editor.tabs()[static_cast<size_t> (c.view.tab)]));

    juce::Component* displays[] = { &editor.vectorscopeFrame.getScope(), &editor.polarSampleFrame.getScope(), &editor.polarLevelFrame.getScope(), &editor.spectrumDisplay };
    auto& display = *displays[c.view.tab];
    ASSERT_TRUE (display.isOpaque());
    const auto place = childOf (c.scale, editor, display);
    const auto paintDisplayWithoutMarks = [&display] (juce::Graphics& g)
    {
        const RecordedMarks keptOff (true);
        display.paint (g);
    };

    // The window: the editor, then the display over it, as it paints them, without the marks.
    auto picture = DisplayTest::deviceImage (c.scale, c.view.width, c.view.height);
    DisplayTest::paintScaled (picture, c.scale, c.view.width, c.view.height, [&editor] (juce::Graphics& g)
                              { editor.paint (g); });
    DisplayTest::paintScaled (picture, place, display.getWidth(), display.getHeight(), paintDisplayWithoutMarks);

    // juce::Graphics at that scale on the display's device pixels (from its first, a fraction of
    // a pixel before its origin): the backdrop, then the display's grids and tints drawn over it as
    // the display draws them where no window lends it its background. (juce's drawing of a path
    // moves by a few levels with the whole pixels it is drawn away from the device's origin, which
    // a display's layer, drawn from its own first pixel, does not share with the window.)
    const auto onDevice = place.position.toFloat() * place.scale;
    const juce::Point<int> firstPixel (static_cast<int> (std::floor (onDevice.x)), static_cast<int> (std::floor (onDevice.y)));
    juce::Image reference (juce::Image::ARGB, picture.getWidth() - firstPixel.x, picture.getHeight() - firstPixel.y, true);
    {
        juce::Graphics g (reference);
        g.addTransform (juce::AffineTransform::scale (place.scale).translated (onDevice - firstPixel.toFloat()));
        {
            const juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (-editor.getLocalPoint (&display, juce::Point<int>()));
            editor.paintBackdrop (g, backgroundOf (editor));
        }

        display.setOpaque (false);
        paintDisplayWithoutMarks (g);
        display.setOpaque (true);
    }

    // A level for the background's resampling (above), and one more for a polar scope's grid,
    // which away from a window is drawn into a transparent layer first and blended from there.
    const auto within = devicePixelsWithin (place, display.getWidth(), display.getHeight());
    EXPECT_LE (largestStep (picture.getClippedImage (within), reference.getClippedImage (within - firstPixel), { within.getWidth(), within.getHeight() }), 2);
}

INSTANTIATE_TEST_SUITE_P (Views, EditorDisplayAtScale, ::testing::ValuesIn (displayViewsAtScales()), case_names::by ([] (const DisplayViewAtScale& c)
                                                                                                                     { return caseName (c); }));
} // namespace
