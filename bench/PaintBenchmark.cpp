// A frame of each display as a window paints it (inside a window that lends it its background, so
// that the display is opaque and starts every frame from its layer), on a screen at 100 %, 125 %
// and 200 %, against the same display's frames at 100 % in the same run: before the benchmark's
// own iterations (the frames at its scale) a run of frames at 100 % is timed, and the counters
// give both times per frame and their ratio (a frame at 125 % has 1.56 times the pixels, one at
// 200 % four times). The two are timed apart, as a window paints at one scale.

#include "displays/FFTComponent.h"
#include "displays/PolarLevelComponent.h"
#include "displays/PolarSampleComponent.h"
#include "displays/StaticLayer.h"
#include "displays/VectorscopeComponent.h"

#include "JuceBenchmarkMain.h"
#include "StereoSignal.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

namespace
{
/** Where the display lies in its window, in the display's units: at 125 % on a fraction of a
    device pixel. */
const juce::Point<int> placeInWindow { 13, 7 };

/** A window with a plain background that it lends to the display in it. */
class Window : public juce::Component, public WindowBackdrop
{
public:
    explicit Window (juce::Component& display)
    {
        setSize (placeInWindow.x + display.getWidth() + 20, placeInWindow.y + display.getHeight() + 20);
        display.setTopLeftPosition (placeInWindow);
        addAndMakeVisible (display);
    }

    void drawBackdropUnder (juce::Graphics& g, juce::Component&) override { g.fillAll (juce::Colour (0xFF1A1430)); }
    int getBackdropVersion() const noexcept override { return 1; }
    bool isBackdropOpaque() const noexcept override { return true; }
};

/** The window's device pixels at a scale, and a paint of the display into them. */
struct Screen
{
    Screen (juce::Component& displayToPaint, float screenScale)
        : display (displayToPaint),
          scale (screenScale),
          pixels (juce::Image::ARGB,
                  static_cast<int> (std::ceil (static_cast<float> (placeInWindow.x + display.getWidth()) * scale)),
                  static_cast<int> (std::ceil (static_cast<float> (placeInWindow.y + display.getHeight()) * scale)),
                  true,
                  juce::SoftwareImageType())
    {
    }

    /** Paints a frame and returns how long it took. */
    std::chrono::duration<double> paintFrame()
    {
        const auto start = std::chrono::steady_clock::now();
        {
            juce::Graphics g (pixels);

            if (scale != 1.0f)
                g.addTransform (juce::AffineTransform::scale (scale));

            g.reduceClipRegion (display.getBounds());
            g.setOrigin (display.getPosition());
            display.paint (g);
        }
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize (pixels.getPixelData());
        return end - start;
    }

    juce::Component& display;
    const float scale;
    juce::Image pixels;
};

template<typename Display>
std::unique_ptr<Display> makeDisplay();

template<>
std::unique_ptr<VectorscopeComponent> makeDisplay()
{
    auto scope = std::make_unique<VectorscopeComponent>();
    scope->setSize (300, 280);
    scope->setActive (true);
    feedStereoSignal (*scope, 30000);
    return scope;
}

template<>
std::unique_ptr<PolarSampleComponent> makeDisplay()
{
    auto scope = std::make_unique<PolarSampleComponent>();
    scope->setSize (342, 190);
    scope->setActive (true);
    feedStereoSignal (*scope, 30000);
    return scope;
}

template<>
std::unique_ptr<PolarLevelComponent> makeDisplay()
{
    auto scope = std::make_unique<PolarLevelComponent>();
    scope->setSize (342, 180);
    scope->setActive (true);
    feedStereoSignal (*scope, 30000);
    return scope;
}

template<>
std::unique_ptr<FFTComponent> makeDisplay()
{
    auto spectrum = std::make_unique<FFTComponent>();
    spectrum->setSize (340, 250);
    spectrum->setActive (true);

    // The mid and side curves, as the window shows them by default.
    spectrum->getViewButton (3).setToggleState (true, juce::sendNotificationSync);
    spectrum->getViewButton (4).setToggleState (true, juce::sendNotificationSync);
    feedStereoSignal (*spectrum, 40 * spectrum->getHopSize());
    return spectrum;
}

/** Frames at 100 % timed before the benchmark's iterations. */
constexpr int framesAt100 = 300;

/** range (0): the screen's scale in per cent. */
template<typename Display>
void paintFrame (benchmark::State& state)
{
    const auto display = makeDisplay<Display>();
    Window window (*display);
    Screen at100 (*display, 1.0f), scaled (*display, static_cast<float> (state.range (0)) / 100.0f);

    // The layers, the canvases' sizes and the dots' levels are made in the first frames.
    for (int i = 0; i < 3; ++i)
        at100.paintFrame();

    std::chrono::duration<double> timeAt100 {}, timeScaled {};

    for (int i = 0; i < framesAt100; ++i)
        timeAt100 += at100.paintFrame();

    for (int i = 0; i < 3; ++i)
        scaled.paintFrame();

    for (auto _ : state)
        timeScaled += scaled.paintFrame();

    const auto usAt100 = 1.0e6 * timeAt100.count() / framesAt100;
    const auto usScaled = 1.0e6 * timeScaled.count() / static_cast<double> (state.iterations());
    state.counters["at100Us"] = usAt100;
    state.counters["scaledUs"] = usScaled;
    state.counters["scaledOver100"] = usScaled / usAt100;
}
} // namespace

BENCHMARK_TEMPLATE (paintFrame, VectorscopeComponent)->ArgName ("percent")->Arg (100)->Arg (125)->Arg (200);
BENCHMARK_TEMPLATE (paintFrame, PolarSampleComponent)->ArgName ("percent")->Arg (100)->Arg (125)->Arg (200);
BENCHMARK_TEMPLATE (paintFrame, PolarLevelComponent)->ArgName ("percent")->Arg (100)->Arg (125)->Arg (200);
BENCHMARK_TEMPLATE (paintFrame, FFTComponent)->ArgName ("percent")->Arg (100)->Arg (125)->Arg (200);

int main (int argc, char** argv)
{
    // The displays are components: JUCE's GUI side must be initialised for them.
    return runBenchmarksWithJuce (argc, argv);
}
