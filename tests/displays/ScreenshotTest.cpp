// Renders each scope frame, fed through the processor's display feed with a test signal, to PNG
// files in the folder screenshots/ of the working directory, so the pictures can be looked at.
// ctest runs the test in the test executable's folder, which puts them in
// build/<type>/tests/juce/screenshots/; run by hand (sorvane_tests --gtest_filter='Screenshots.*')
// it writes them below the folder it runs in. A relative folder is a valid path on every platform,
// where the build tree's own path may not be (a cross build for Windows run under Wine). The test
// also checks that each frame drew its scope points, its markers and its caption.

#include "DisplayTestHelpers.h"
#include "displays/DisplayFrames.h"
#include "look/Palette.h"
#include "processor/DisplayFeed.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
/** A stereo test signal at 48 kHz: a 220 Hz tone wider on the left and a 997 Hz tone in opposite
    phase on the right side, plus a little uncorrelated noise. */
void feedTestSignal (DisplayFeed& feed, int blocks)
{
    constexpr double rate = 48000.0;
    constexpr int frames = 512;
    std::vector<double> left (frames), right (frames);
    std::mt19937 rng (2);
    std::normal_distribution<double> noise (0.0, 0.03);
    long n = 0;

    for (int b = 0; b < blocks; ++b)
    {
        for (int i = 0; i < frames; ++i, ++n)
        {
            const auto t = static_cast<double> (n) / rate;
            const auto low = 0.55 * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t);
            const auto high = 0.25 * std::sin (2.0 * juce::MathConstants<double>::pi * 997.0 * t);
            left[static_cast<size_t> (i)] = low - 0.3 * high + noise (rng);
            right[static_cast<size_t> (i)] = 0.6 * low + high + noise (rng);
        }

        feed.feed (left.data(), right.data(), frames, 2);
    }
}

juce::File screenshotDirectory()
{
    return juce::File::getCurrentWorkingDirectory().getChildFile ("screenshots");
}

/** Paints the frame on the spectrum background and writes it as a PNG. */
juce::Image renderFrame (juce::Component& frame, const juce::String& name)
{
    juce::Image image (juce::Image::ARGB, frame.getWidth(), frame.getHeight(), true);
    {
        juce::Graphics g (image);
        g.fillAll (Palette::spectrumBackground);
        frame.paintEntireComponent (g, false);
    }

    const auto directory = screenshotDirectory();
    directory.createDirectory();
    const auto file = directory.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat().writeImageToStream (image, stream);
    return image;
}

template<typename Frame>
void settle (Frame& frame, DisplayFeed& feed, int rounds)
{
    for (int i = 0; i < rounds; ++i)
    {
        feedTestSignal (feed, 2);
        frame.getScope().timerCallback();
        frame.timerCallback();
    }
}

/** Points in the scope area, markers on the polarity line and the strip, caption text. */
void expectFramePainted (const juce::Image& image, juce::Component& scope, juce::Component& line, juce::Component& strip, juce::Component& label)
{
    const auto accentIn = [&] (juce::Rectangle<int> area)
    {
        return DisplayTest::countPixels (image.getClippedImage (area), DisplayTest::isAccent);
    };

    EXPECT_GT (accentIn (scope.getBounds()), 100);
    EXPECT_GT (accentIn (line.getBounds()), 5);
    EXPECT_GT (accentIn (strip.getBounds()), 5);
    EXPECT_GT (DisplayTest::countPixels (image.getClippedImage (label.getBounds()), [] (juce::Colour c)
                                         { return c.getBrightness() > 0.6f; }),
               10);
}

TEST (Screenshots, EachFrameFromATestSignal)
{
    DisplayFeed feed;
    auto lissajous = std::make_unique<VectorscopeContainer>();
    auto polarSample = std::make_unique<PolarSampleContainer>();
    auto polarLevel = std::make_unique<PolarLevelContainer>();
    polarSample->clock = []
    { return juce::int64 { 0 }; }; // the rate limit never gets in the way
    polarSample->lastRepaintMs = -1000;

    for (auto* frame : { static_cast<juce::Component*> (lissajous.get()), static_cast<juce::Component*> (polarSample.get()), static_cast<juce::Component*> (polarLevel.get()) })
    {
        frame->setVisible (true);
        frame->setSize (1, 300);
    }

    feed.setVectorscope (&lissajous->getScope());
    feed.setPolarSample (&polarSample->getScope());
    feed.setPolarLevel (&polarLevel->getScope());
    lissajous->getScope().setActive (true);
    polarSample->getScope().setActive (true);
    polarLevel->getScope().setActive (true);

    settle (*lissajous, feed, 40);
    polarSample->timerCallback();
    polarLevel->timerCallback();

    for (int i = 0; i < 40; ++i)
    {
        polarSample->lastRepaintMs = -1000;
        polarSample->timerCallback();
        polarLevel->timerCallback();
    }

    auto image = renderFrame (*lissajous, "lissajous");
    expectFramePainted (image, lissajous->getScope(), lissajous->getPolarityLine(), lissajous->getBalanceStrip(), lissajous->getLabel());

    image = renderFrame (*polarSample, "polar-sample");
    expectFramePainted (image, polarSample->getScope(), polarSample->getPolarityLine(), polarSample->getBalanceStrip(), polarSample->getLabel());

    // Party mode: a strong burst for particles, then the lines and glows of the newest points.
    polarSample->getScope().getPartyButton().setToggleState (true, juce::sendNotificationSync);

    for (int i = 0; i < 12; ++i)
    {
        feedTestSignal (feed, 1);
        polarSample->getScope().timerCallback();
    }

    renderFrame (*polarSample, "polar-sample-party");

    image = renderFrame (*polarLevel, "polar-level");
    expectFramePainted (image, polarLevel->getScope(), polarLevel->getPolarityLine(), polarLevel->getBalanceStrip(), polarLevel->getLabel());

    feed.setVectorscope (nullptr);
    feed.setPolarSample (nullptr);
    feed.setPolarLevel (nullptr);
}
} // namespace
