#include "displays/FFTComponent.h"
#include "displays/FrameClock.h"

#include "look/Palette.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

// Defaults of the attack and release parameters (item 2), used until the parameters are attached.
constexpr float defaultAttackTime = 0.01f;
constexpr float defaultReleaseTime = 0.05f;

constexpr std::array<float, 9> gridFrequencies { 20.0f, 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 5000.0f, 10000.0f, 20000.0f };
constexpr float gridStepDb = 20.0f;

// Width of the curves' lines, in pixels.
constexpr float curveThickness = 0.35f;

/** The time of an item of a list (item 1 is the first entry), or a negative value outside it. */
float timeForItem (std::span<const float> times, float value) noexcept
{
    // The item is the value truncated to an integer; NaN and values outside the list select nothing.
    if (! (value >= 1.0f && value < (float) (times.size() + 1)))
        return -1.0f;

    return times[(size_t) value - 1];
}
} // namespace

//==============================================================================
FFTComponent::FFTComponent (ParameterBinding parameters)
    : attackCoefficient (coefficientForTime (defaultAttackTime)),
      releaseCoefficient (coefficientForTime (defaultReleaseTime)),
      binding (parameters)
{
    curvePoints.reserve (static_cast<size_t> (maxPointCount) + 1);

    for (auto& curve : requestedCurves)
        curve.assign (static_cast<size_t> (maxPointCount), floorDb);

    // Analysis: size 2048 with a Hann window; every buffer at the largest size, so that size
    // changes and switches never allocate under the lock.
    fft = std::make_unique<juce::dsp::FFT> (fftOrder);
    window = makeWindow (fftSize, windowType);
    windowGain = windowGainFor (window.data(), fftSize, overlapFor (fftSize));
    pointFrequencies = makePointFrequencies (pointCount);

    for (size_t v = 0; v < (size_t) numViews; ++v)
    {
        inputBuffers[v].assign ((size_t) maxFftSize, 0.0f);
        fftBuffers[v].assign (2 * (size_t) maxFftSize, 0.0f);
        curves[v].assign ((size_t) maxPointCount, floorDb);
        smoothedCurves[v].assign ((size_t) maxPointCount, floorDb);
        spareInputBuffers[v].assign ((size_t) maxFftSize, 0.0f);
        spareCurves[v].assign ((size_t) maxPointCount, floorDb);
        spareSmoothedCurves[v].assign ((size_t) maxPointCount, floorDb);
    }

    magnitudes.assign ((size_t) maxFftSize / 2 + 2, 0.0f);
    pointBins.assign ((size_t) maxPointCount, -1);
    pointWeights.assign ((size_t) maxPointCount, 0.0f);
    pointAmplitudes.assign ((size_t) maxPointCount, 0.0f);

    // Display.
    startTimer (activeTimerIntervalMs);

    const std::array<std::pair<juce::TextButton*, const char*>, numViews> buttons { { { &stereoViewButton, "Stereo" },
                                                                                      { &leftViewButton, "L" },
                                                                                      { &rightViewButton, "R" },
                                                                                      { &midViewButton, "Mid" },
                                                                                      { &sidesViewButton, "Sides" } } };

    for (auto& [button, text] : buttons)
    {
        addAndMakeVisible (*button);
        button->setButtonText (text);
        button->setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        button->setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
        button->setColour (juce::ComboBox::outlineColourId, juce::Colours::white);
        button->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
        button->setColour (juce::TextButton::textColourOnId, Palette::accentViolet);
        button->setClickingTogglesState (true);
        button->addListener (this);
    }

    setSize (340, 250);

    pillLookAndFeel = std::make_unique<PillButtonLookAndFeel>();

    for (auto& [button, text] : buttons)
        button->setLookAndFeel (pillLookAndFeel.get());

    addAndMakeVisible (rangeBox);
    rangeBox.addItem ("-20 dB", 1);
    rangeBox.addItem ("-40 dB", 2);
    rangeBox.addItem ("-60 dB", 3);
    rangeBox.addItem ("-80 dB", 4);
    rangeBox.addItem ("-100 dB", 5);
    // The range the display starts with (minDb's floorDb), shown without a change message: one
    // still pending when attachParameters binds the box would reach the attachment as a choice
    // of the user's and overwrite the parameter.
    rangeBox.setSelectedId (5, juce::dontSendNotification);
    rangeBox.setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    rangeBox.setColour (juce::ComboBox::textColourId, juce::Colours::transparentBlack);
    rangeBox.setColour (juce::ComboBox::arrowColourId, juce::Colours::white);
    rangeBox.setJustificationType (juce::Justification::centred);
    arrowLookAndFeel = std::make_unique<ArrowOnlyComboBoxLookAndFeel>();
    rangeBox.setLookAndFeel (arrowLookAndFeel.get());
    rangeBox.onChange = [this]
    {
        switch (rangeBox.getSelectedId())
        {
            case 1: minDb = -20.0f; break;
            case 2: minDb = -40.0f; break;
            case 3: minDb = -60.0f; break;
            case 4: minDb = -80.0f; break;
            case 5: minDb = -100.0f; break;
            default: break;
        }

        repaint();
    };

    hopSize = hopSizeFor (fftSize);
}

FFTComponent::~FFTComponent()
{
    stopTimer();

    if (attachedTree != nullptr)
        for (const auto* id : { binding.averagingId, binding.attackId, binding.releaseId })
            attachedTree->removeParameterListener (id, this);

    stereoAttachment.reset();
    leftAttachment.reset();
    rightAttachment.reset();
    midAttachment.reset();
    sidesAttachment.reset();
    rangeAttachment.reset();

    for (auto* button : { &stereoViewButton, &leftViewButton, &rightViewButton, &midViewButton, &sidesViewButton })
        button->setLookAndFeel (nullptr);

    rangeBox.setLookAndFeel (nullptr);
}

//==============================================================================
void FFTComponent::attachParameters (juce::AudioProcessorValueTreeState& tree)
{
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    if (binding.rangeId == nullptr)
        return;

    const std::array<juce::TextButton*, numViews> buttons { &stereoViewButton, &leftViewButton, &rightViewButton, &midViewButton, &sidesViewButton };
    std::array<std::unique_ptr<ButtonAttachment>*, numViews> attachments { &stereoAttachment, &leftAttachment, &rightAttachment, &midAttachment, &sidesAttachment };

    for (size_t v = 0; v < buttons.size(); ++v)
        *attachments[v] = std::make_unique<ButtonAttachment> (tree, binding.viewIds[v], *buttons[v]);

    // Selects the item of the parameter's value; the box's change handler then sets minDb.
    rangeAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (tree, binding.rangeId, rangeBox);

    // Attachments made on JUCE's message thread show the parameters' values at once; made on
    // another thread, they catch up later, from the message loop. That is how a VST3 host on
    // Linux builds the editor: on its own thread, under the message manager's lock, while JUCE's
    // plug-in wrapper runs the message loop on a thread of its own. Until they catch up, the
    // buttons show the values set here, read as the attachments read them (on from 0.5), and
    // without a click message, which the attachments would take for the user's click and write
    // into the parameters.
    for (size_t v = 0; v < buttons.size(); ++v)
        if (auto* parameter = tree.getParameter (binding.viewIds[v]))
            buttons[v]->setToggleState (parameter->getValue() >= 0.5f, juce::dontSendNotification);

    repaint();

    if (attachedTree != nullptr)
        for (const auto* id : { binding.averagingId, binding.attackId, binding.releaseId })
            attachedTree->removeParameterListener (id, this);

    attachedTree = &tree;

    for (const auto* id : { binding.averagingId, binding.attackId, binding.releaseId })
    {
        if (tree.getParameter (id) == nullptr)
            continue;

        parameterChanged (id, tree.getRawParameterValue (id)->load());
        tree.addParameterListener (id, this);
    }
}

void FFTComponent::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (binding.rangeId == nullptr)
        return;

    if (parameterID == binding.averagingId)
    {
        if (const auto t = timeForItem (binding.averagingSeconds, newValue); t > 0.0f)
            setAveragingTime (t);
    }
    else if (parameterID == binding.attackId)
    {
        if (const auto t = timeForItem (binding.attackSeconds, newValue); t > 0.0f)
            setAttackTime (t);
    }
    else if (parameterID == binding.releaseId)
    {
        if (const auto t = timeForItem (binding.releaseSeconds, newValue); t > 0.0f)
            setReleaseTime (t);
    }
}

void FFTComponent::timerCallback()
{
    if (! active.load())
        return;

    const auto anyAnalysed = std::any_of (analysed.begin(), analysed.end(), [] (const std::atomic<bool>& flag)
                                          { return flag.load(); });

    if (! anyAnalysed)
        return;

    // Only the plot changes from frame to frame (the curves are clipped to it), and only when the
    // curves do: a spectrum at rest asks for no repaint.
    const auto& snapshot = publishedCurves.latest();

    if (curvesMatchRequested (snapshot))
        return;

    rememberRequested (snapshot);
    RepaintPacer::repaintPaced (*this, { plotLeft, plotTop, juce::jmax (0, plotWidthFor (getWidth())), juce::jmax (0, plotHeightFor (getHeight())) });
}

bool FFTComponent::curvesMatchRequested (const CurveSnapshot& snapshot) const noexcept
{
    if (snapshot.pointCount != requestedPointCount)
        return false;

    const auto count = static_cast<size_t> (snapshot.pointCount);

    for (size_t v = 0; v < static_cast<size_t> (numViews); ++v)
    {
        if (analysed[v].load() != requestedAnalysed[v])
            return false;

        // Bit for bit: the same bits draw the same curve.
        if (std::memcmp (snapshot.curves[v].data(), requestedCurves[v].data(), count * sizeof (float)) != 0)
            return false;
    }

    return true;
}

void FFTComponent::rememberRequested (const CurveSnapshot& snapshot)
{
    const auto count = static_cast<size_t> (snapshot.pointCount);
    requestedPointCount = snapshot.pointCount;

    for (size_t v = 0; v < static_cast<size_t> (numViews); ++v)
    {
        requestedAnalysed[v] = analysed[v].load();
        std::copy_n (snapshot.curves[v].begin(), count, requestedCurves[v].begin());
    }
}

void FFTComponent::buttonClicked (juce::Button*)
{
    repaint();
}

juce::TextButton& FFTComponent::getViewButton (int view) noexcept
{
    switch (view)
    {
        case leftView: return leftViewButton;
        case rightView: return rightViewButton;
        case midView: return midViewButton;
        case sidesView: return sidesViewButton;
        default: return stereoViewButton;
    }
}

//==============================================================================
FFTComponent::ControlBounds FFTComponent::controlBoundsFor (int width, int height) noexcept
{
    // Controls grow at half the rate of the component: k = 1 at the default 340 by 250, 1.5 at
    // twice that size.
    const auto s = juce::jmax (1.0f, juce::jmin ((float) height / 250.0f, (float) width / 340.0f));
    const auto k = (s - 1.0f) * 0.5f + 1.0f;

    const auto buttonHeight = (int) (18.0f * k);
    const auto wide = (int) (40.0f * k);
    const auto narrow = (int) (20.0f * k);
    const auto gap = (int) (5.0f * k);
    const auto y = 3 + (int) (5.0f * k) - (int) (5.0f * s);
    const auto x0 = (int) (65.0f * k);
    const auto x1 = x0 - (int) (15.0f * s);
    const auto right = width - (int) (10.0f * k) + (int) (5.0f * s);

    ControlBounds b;
    b.rangeBox = { x0 - (int) (35.0f * s), y, (int) ((float) wide * 0.5f), buttonHeight };
    b.stereo = { x1 + 2, y, wide, buttonHeight };
    b.left = { x1 + 2 + gap + wide, y, narrow, buttonHeight };
    b.right = { x1 + 2 + 2 * gap + wide + narrow, y, narrow, buttonHeight };
    b.mid = { right - 2 * wide - gap - 5, y, wide, buttonHeight };
    b.sides = { right - wide - 5, y, wide, buttonHeight };
    return b;
}

void FFTComponent::resized()
{
    const auto b = controlBoundsFor (getWidth(), getHeight());
    rangeBox.setBounds (b.rangeBox);
    stereoViewButton.setBounds (b.stereo);
    leftViewButton.setBounds (b.left);
    rightViewButton.setBounds (b.right);
    midViewButton.setBounds (b.mid);
    sidesViewButton.setBounds (b.sides);

    // Pins the default sans-serif typeface of the look-and-feel in use (the typeface does not
    // depend on the height asked for).
    const juce::Font font (juce::jmin (0.6f * (float) b.stereo.getHeight(), 12.0f));
    getLookAndFeel().setDefaultSansSerifTypeface (font.getTypefacePtr());
}

//==============================================================================
float FFTComponent::frequencyToX (float frequencyHz, int plotWidth) noexcept
{
    return (float) plotWidth * std::log10 (frequencyHz / 20.0f) / std::log10 (1000.0f) + (float) plotLeft;
}

float FFTComponent::levelToY (float db, float floor, int plotHeight) noexcept
{
    return (db - floor) * (0.0f - (float) plotHeight) / (0.0f - floor) + (float) plotHeight + (float) plotTop;
}

juce::String FFTComponent::frequencyLabel (int frequencyHz)
{
    return frequencyHz < 1000 ? juce::String (frequencyHz) : juce::String (frequencyHz / 1000) + "k";
}

juce::Colour FFTComponent::viewColour (int view) noexcept
{
    switch (view)
    {
        case stereoView: return Palette::accentPurple;
        case leftView: return Palette::spectrumLeft;
        case rightView: return Palette::spectrumRight;
        case midView: return Palette::accentViolet;
        case sidesView: return Palette::spectrumSides;
        default: return juce::Colours::transparentBlack;
    }
}

void FFTComponent::parentHierarchyChanged()
{
    StaticLayer::updateOpacity (*this);
}

void FFTComponent::paintGrid (juce::Graphics& g, int w, int h) const
{
    const auto pw = plotWidthFor (w);
    const auto ph = plotHeightFor (h);
    const auto gridColour = Palette::darkGrey;
    const auto labelColour = juce::Colours::white.withAlpha (0.8f);

    // A faint dark tint: what lies behind shows through.
    g.fillAll (Palette::spectrumBackground.withAlpha (0.1f));

    // Frequency grid; the 20 Hz line is fainter than the others.
    g.setColour (gridColour.withAlpha (0.3f));

    for (const auto f : gridFrequencies)
    {
        const auto x = (int) frequencyToX (f, pw);

        if (ph > 0)
            g.fillRect (x, plotTop, 1, ph);

        g.setColour (labelColour);
        g.drawText (frequencyLabel ((int) f), juce::Rectangle<int> (x - 15, h - 25, 30, 20), juce::Justification::centred, true);
        g.setColour (gridColour.withAlpha (0.5f));
    }

    // Level grid every 20 dB from 0 dB down to the floor.
    for (auto d = 0.0f; d >= minDb; d -= gridStepDb)
    {
        const auto y = (int) levelToY (d, minDb, ph);

        if (pw > 0)
            g.fillRect (plotLeft, y, pw, 1);

        g.setColour (labelColour);
        g.drawText (juce::String ((int) d), juce::Rectangle<int> (5, y - 10, 40, 20), juce::Justification::right, true);
        g.setColour (gridColour.withAlpha (0.5f));
    }
}

void FFTComponent::paint (juce::Graphics& g)
{
    const std::array<bool, numViews> shown { stereoViewButton.getToggleState(),
                                             leftViewButton.getToggleState(),
                                             rightViewButton.getToggleState(),
                                             midViewButton.getToggleState(),
                                             sidesViewButton.getToggleState() };

    const auto w = getWidth();
    const auto h = getHeight();
    const auto pw = plotWidthFor (w);
    const auto ph = plotHeightFor (h);

    // The tint, grids and labels, then the curves, which go into the canvas. In a window that
    // lends its background, the display is opaque and its canvas starts every frame from a layer
    // with that background, the tint, grids and labels, drawn when the size or range changes.
    const auto frame = PixelGrid::of (g);

    if (isOpaque())
    {
        canvas.begin (frame, staticLayer.forComponent (*this, frame.grid, static_cast<int> (minDb), [this, w, h] (juce::Graphics& lg)
                                                       { paintGrid (lg, w, h); }));
    }
    else
    {
        paintGrid (g, w, h);
        canvas.begin (frame);
    }

    // Curves: a thin line with a faint fill down to the plot's bottom, clipped to the plot. The
    // line is one path: its segments go into the canvas's mask and are filled at once; then the
    // area below it.
    const auto& snapshot = publishedCurves.latest();
    const auto points = snapshot.pointCount;
    const auto plotArea = juce::Rectangle<int> (plotLeft, plotTop, juce::jmax (0, pw), juce::jmax (0, ph));
    const auto bottom = (float) (ph + plotTop);

    for (int v = 0; v < numViews && points > 0; ++v)
    {
        if (! shown[(size_t) v] || ! analysed[(size_t) v].load())
            continue;

        const auto& values = snapshot.curves[(size_t) v];
        const auto colour = viewColour (v);
        curvePoints.clear();

        for (int j = 0; j < points; ++j)
        {
            const auto x = (float) pw * (float) j / (float) points + (float) plotLeft;
            curvePoints.push_back ({ x, levelToY (values[(size_t) j], minDb, ph) });
        }

        for (size_t j = 0; j + 1 < curvePoints.size(); ++j)
            canvas.addLineToMask (curvePoints[j].x, curvePoints[j].y, curvePoints[j + 1].x, curvePoints[j + 1].y, curveThickness);

        canvas.fillMask (colour.withAlpha (0.9f), plotArea);

        curvePoints.push_back ({ (float) (pw + plotLeft), bottom });
        canvas.fillAreaUnderCurve (curvePoints.data(), (int) curvePoints.size(), bottom, plotArea, colour.withAlpha (0.3f));
    }

    canvas.drawTo (g);
}

//==============================================================================
void FFTComponent::ArrowOnlyComboBoxLookAndFeel::drawComboBox (juce::Graphics& g,
                                                               int width,
                                                               int height,
                                                               bool,
                                                               int,
                                                               int,
                                                               int,
                                                               int,
                                                               juce::ComboBox& box)
{
    PillButtonLookAndFeel::drawPill (g, (float) box.getWidth(), (float) box.getHeight(), juce::Colours::transparentBlack);

    // A downward chevron across the middle 64 % of the width.
    const auto w = (float) width;
    const auto h = (float) height;
    const juce::Point<float> tip (0.5f * w, 0.35f * h + 0.3f * h);
    g.setColour (juce::Colours::white);
    g.drawLine (0.5f * w - 0.32f * w, 0.35f * h, tip.x, tip.y, 2.0f);
    g.drawLine (0.5f * w + 0.32f * w, 0.35f * h, tip.x, tip.y, 2.0f);
}
