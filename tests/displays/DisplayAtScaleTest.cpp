// Each display painted on a scaled screen (through a Graphics with a scale transform, into the
// window's device pixels, at the window's origin and at a place that puts it on a fraction of a
// device pixel) against the same display with every mark drawn by juce::Graphics at that scale:
// within the tolerances of the pixel canvas's tests at 100 % for the marks it is made of. A
// display whose canvas were drawn at its own size and magnified onto the screen would miss them
// by far.

#include "DisplayTestHelpers.h"
#include "RecordedMarks.h"
#include "SpectrumTestTree.h"
#include "StereoSignal.h"
#include "displays/FFTComponent.h"
#include "displays/PolarLevelComponent.h"
#include "displays/PolarSampleComponent.h"
#include "displays/StaticLayer.h"
#include "displays/VectorscopeComponent.h"
#include "editor/DisplayParameters.h"

#include "CaseNames.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <tuple>

namespace
{
using case_names::PrintTo; // a case prints as its name

/** The canvas's tests at 100 %: dots within 16 levels of juce's in an opaque colour and within
    4 % of its ink, lines and masks within 40 levels at alpha 0.6 and 5 %, areas under curves
    within 30 levels at alpha 0.3 and 1 %. A mark in another alpha moves by as much in proportion. */
constexpr int stepAt (int stepAt100, float alphaAt100, float alpha)
{
    return static_cast<int> (static_cast<float> (stepAt100) * alpha / alphaAt100 + 0.999f);
}

constexpr int dotStep (float alpha) { return stepAt (16, 1.0f, alpha); }
constexpr int lineStep (float alpha) { return stepAt (40, 0.6f, alpha); }
constexpr int areaStep (float alpha) { return stepAt (30, 0.3f, alpha); }

/** A display with content to draw, and how close its marks come to juce's: the tolerances above
    for the most opaque of each kind of mark it draws, and the loosest of their inks'. */
struct DisplayKind
{
    const char* name;
    std::function<std::unique_ptr<juce::Component>()> make;
    int largestStep;
    double inkTolerance;
};

/** The spectrum's parameters live as long as the test executable (the display keeps listening). */
SpectrumTestProcessor& spectrumParameters()
{
    static SpectrumTestProcessor processor;
    return processor;
}

const DisplayKind displayKinds[] = {
    { "Vectorscope",
      []
      {
          auto scope = std::make_unique<VectorscopeComponent>();
          scope->setSize (300, 280);
          scope->setActive (true);
          feedStereoSignal (*scope, 30000);
          return std::unique_ptr<juce::Component> (std::move (scope));
      },
      dotStep (1.0f), // opaque dots
      0.04 },
    { "PolarSample",
      []
      {
          auto scope = std::make_unique<PolarSampleComponent>();
          scope->setSize (342, 190);
          scope->setActive (true);
          feedStereoSignal (*scope, 30000);
          return std::unique_ptr<juce::Component> (std::move (scope));
      },
      dotStep (0.98f), // dots at alpha 0.98
      0.04 },
    { "PolarSampleParty",
      []
      {
          auto scope = std::make_unique<PolarSampleComponent>();
          scope->setSize (342, 190);
          scope->setActive (true);
          scope->getPartyButton().setToggleState (true, juce::sendNotificationSync);

          // Particles, glows of the newest points and the lines between them.
          for (int tick = 0; tick < 12; ++tick)
          {
              feedStereoSignal (*scope, 800);
              scope->timerCallback();
          }

          return std::unique_ptr<juce::Component> (std::move (scope));
      },
      std::max ({ dotStep (0.98f), lineStep (0.45f) }), // dots, particles and glows; links at alpha 0.45 at most
      0.05 },
    { "PolarLevel",
      []
      {
          auto scope = std::make_unique<PolarLevelComponent>();
          scope->setSize (342, 180);
          scope->setActive (true);
          feedStereoSignal (*scope, 30000);
          return std::unique_ptr<juce::Component> (std::move (scope));
      },
      std::max (lineStep (1.0f), lineStep (0.9f)), // fans up to opaque, outlines (masks) at 0.9
      0.05 },
    { "Spectrum",
      []
      {
          auto spectrum = std::make_unique<FFTComponent> (DisplayParameters::spectrum);
          spectrum->attachParameters (spectrumParameters().tree);
          spectrum->setSize (340, 250);
          spectrum->setActive (true);
          feedStereoSignal (*spectrum, 40 * spectrum->getHopSize());
          return std::unique_ptr<juce::Component> (std::move (spectrum));
      },
      std::max (lineStep (0.9f), areaStep (0.3f)), // lines (masks) at 0.9, areas at 0.3
      0.05 },
};

/** A window that lends its displays its background, as the editor does (the displays in it are
    opaque and start every frame from a layer with it): a gradient across the window, drawn by
    juce::Graphics wherever it is asked for. */
class BackdropWindow : public juce::Component, public WindowBackdrop
{
public:
    BackdropWindow (juce::Component& display, juce::Point<int> position)
    {
        setSize (position.x + display.getWidth() + 20, position.y + display.getHeight() + 20);
        display.setTopLeftPosition (position);
        addAndMakeVisible (display);
    }

    void drawBackdropUnder (juce::Graphics& g, juce::Component& component) override
    {
        const auto origin = getLocalPoint (&component, juce::Point<int>()).toFloat();
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF1A1430), -origin, juce::Colour (0xFF403060), juce::Point<float> (static_cast<float> (getWidth()), static_cast<float> (getHeight())) - origin, false));
        g.fillAll();
    }

    int getBackdropVersion() const noexcept override { return 1; }
    bool isBackdropOpaque() const noexcept override { return true; }
};

using Case = std::tuple<DisplayKind, DisplayTest::DisplayScale>;

std::string caseName (const Case& c)
{
    return std::string (std::get<0> (c).name) + std::get<1> (c).name;
}

/** How far two pictures of the window's pixels are apart: the largest difference of one
    premultiplied channel of one pixel, and the ink that each lays over the display's own picture
    without its marks (the sum of its channels' differences from it). */
struct Difference
{
    int largestStep = 0;
    double canvasInk = 0.0, graphicsInk = 0.0;
};

Difference compare (const juce::Image& canvas, const juce::Image& graphics, const juce::Image& withoutMarks)
{
    const juce::Image::BitmapData a (canvas, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData b (graphics, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData base (withoutMarks, juce::Image::BitmapData::readOnly);
    Difference d;

    for (int y = 0; y < a.height; ++y)
    {
        for (int x = 0; x < a.width; ++x)
        {
            for (int channel = 0; channel < 4; ++channel)
            {
                const int p = a.getPixelPointer (x, y)[channel];
                const int q = b.getPixelPointer (x, y)[channel];
                const int r = base.getPixelPointer (x, y)[channel];
                d.largestStep = std::max (d.largestStep, std::abs (p - q));
                d.canvasInk += std::abs (p - r);
                d.graphicsInk += std::abs (q - r);
            }
        }
    }

    return d;
}

class DisplayAtScale : public ::testing::TestWithParam<Case>
{
};

TEST_P (DisplayAtScale, DrawsItsMarksAsGraphicsDrawsThemAtTheScreensResolution)
{
    const auto& kind = std::get<0> (GetParam());
    const auto& s = std::get<1> (GetParam());
    const auto display = kind.make();
    const auto width = display->getWidth(), height = display->getHeight();
    BackdropWindow window (*display, s.position);
    ASSERT_TRUE (display->isOpaque());

    // The display's picture without its marks; then as the window paints it, its marks recorded.
    auto withoutMarks = DisplayTest::deviceImage (s, width, height);
    auto picture = DisplayTest::deviceImage (s, width, height);
    {
        const RecordedMarks keptOff (true);
        DisplayTest::paintScaled (withoutMarks, s, width, height, [&display] (juce::Graphics& g)
                                  { display->paint (g); });
    }

    const RecordedMarks marks;
    DisplayTest::paintScaled (picture, s, width, height, [&display] (juce::Graphics& g)
                              { display->paint (g); });

    // The same marks drawn by juce::Graphics over the picture without them.
    auto reference = withoutMarks.createCopy();
    marks.drawOnDevice (reference, s, width, height);

    ASSERT_GT (marks.size(), 100u);
    const auto d = compare (picture, reference, withoutMarks);
    ASSERT_GT (d.graphicsInk, 0.0);
    EXPECT_LE (d.largestStep, kind.largestStep);
    EXPECT_NEAR (d.canvasInk / d.graphicsInk, 1.0, kind.inkTolerance);
}

INSTANTIATE_TEST_SUITE_P (Displays,
                          DisplayAtScale,
                          ::testing::Combine (::testing::ValuesIn (displayKinds), ::testing::ValuesIn (DisplayTest::displayScales)),
                          case_names::by (caseName));
} // namespace
