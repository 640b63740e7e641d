#include "displays/FFTComponent.h"
#include "displays/FrameClock.h"

#include "displays/SpectrumKernels.h"
#include "look/Palette.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int activeTimerIntervalMs = 16;
constexpr float displayFramesPerSecond = 60.0f;

// Overlap of successive analyses: small sizes need little, large sizes more so that their longer
// windows still update the display often enough.
constexpr float smallOverlap = 0.25f; // N up to 2048
constexpr float overlap4096 = 0.6f; // N = 4096
constexpr float overlap8192 = 0.65f; // N = 8192
constexpr float largestOverlap = 0.85f; // any other N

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

/** Copies the curve entries of one view into a published buffer. */
void copyCurve (const std::vector<float>& from, std::vector<float>& to, int count) noexcept
{
    std::copy_n (from.begin(), count, to.begin());
}
} // namespace

//==============================================================================
FFTComponent::CurveExchange::CurveExchange()
{
    for (auto& slot : slots)
    {
        slot.pointCount = (1 << 11) / 2;

        for (auto& curve : slot.curves)
            curve.assign ((size_t) maxPointCount, floorDb);
    }
}

void FFTComponent::CurveExchange::publish() noexcept
{
    backIndex = middle.exchange (backIndex | freshBit, std::memory_order_acq_rel) & indexMask;
}

const FFTComponent::CurveSnapshot& FFTComponent::CurveExchange::latest() noexcept
{
    if ((middle.load (std::memory_order_acquire) & freshBit) != 0)
        frontIndex = middle.exchange (frontIndex, std::memory_order_acq_rel) & indexMask;

    return slots[(size_t) frontIndex];
}

//==============================================================================
/** Takes analysisLock on the audio thread, counting the times it was not free at once. */
class FFTComponent::AudioLockProbe
{
public:
    explicit AudioLockProbe (FFTComponent& ownerToUse) noexcept : owner (ownerToUse)
    {
        if (! owner.analysisLock.tryEnter())
        {
            owner.audioLockWaits.fetch_add (1, std::memory_order_relaxed);
            owner.analysisLock.enter();
        }
    }

    ~AudioLockProbe() { owner.analysisLock.exit(); }

    AudioLockProbe (const AudioLockProbe&) = delete;
    AudioLockProbe& operator= (const AudioLockProbe&) = delete;

private:
    FFTComponent& owner;
};

//==============================================================================
FFTComponent::FFTComponent (ParameterBinding parameters)
    : attackCoefficient (coefficientForTime (defaultAttackTime)),
      releaseCoefficient (coefficientForTime (defaultReleaseTime)),
      binding (parameters)
{
    curvePoints.reserve (static_cast<size_t> (maxPointCount) + 1);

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
    rangeBox.setSelectedId (5, juce::sendNotificationAsync);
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
float FFTComponent::coefficientForTime (float seconds) noexcept
{
    return 1.0f - std::exp (-1.0f / (seconds * displayFramesPerSecond));
}

float FFTComponent::overlapFor (int size) noexcept
{
    if (size <= 2048)
        return smallOverlap;

    if (size == 4096)
        return overlap4096;

    if (size == 8192)
        return overlap8192;

    return largestOverlap;
}

int FFTComponent::hopSizeFor (int size) noexcept
{
    return juce::roundToInt ((1.0f - overlapFor (size)) * (float) size);
}

int FFTComponent::timerIntervalFor (int size) noexcept
{
    if (size <= 2048)
        return 16;

    return size == 4096 ? 41 : 83;
}

float FFTComponent::windowGainFor (const float* windowSamples, int size, float overlap) noexcept
{
    auto energy = 0.0f;

    for (int i = 0; i < size; ++i)
        energy += windowSamples[i] * windowSamples[i];

    const auto n = (float) size;
    return (n / 1024.0f) * n * (1.0f / ((overlap + 1.0f) * (overlap + 1.0f))) / energy;
}

float FFTComponent::pointFrequency (int point, int count) noexcept
{
    return 20.0f * std::pow (1000.0f, (float) point / (float) count);
}

std::vector<float> FFTComponent::makeWindow (int size, int type)
{
    std::vector<float> samples ((size_t) size);
    juce::dsp::WindowingFunction<float>::fillWindowingTables (
        samples.data(),
        (size_t) size,
        (juce::dsp::WindowingFunction<float>::WindowingMethod) type,
        true,
        0.0f);
    return samples;
}

std::vector<float> FFTComponent::makePointFrequencies (int count)
{
    std::vector<float> frequencies ((size_t) count);

    for (int l = 0; l < count; ++l)
        frequencies[(size_t) l] = pointFrequency (l, count);

    return frequencies;
}

//==============================================================================
void FFTComponent::setSampleRate (double newSampleRate) noexcept
{
    sampleRate.store (newSampleRate);
}

void FFTComponent::setAveragingTime (float seconds) noexcept
{
    averaging.store ({ seconds, coefficientForTime (seconds) });
}

void FFTComponent::setAttackTime (float seconds) noexcept
{
    attackCoefficient.store (coefficientForTime (seconds));
}

void FFTComponent::setReleaseTime (float seconds) noexcept
{
    releaseCoefficient.store (coefficientForTime (seconds));
}

const FFTComponent::CurveSnapshot& FFTComponent::getPublishedCurves() noexcept
{
    return publishedCurves.latest();
}

//==============================================================================
void FFTComponent::pushSample (float left, float right) noexcept
{
    if (! active.load (std::memory_order_relaxed))
        return;

    const AudioLockProbe lock (*this);

    // Switched off while this pair waited for the lock.
    if (! active.load (std::memory_order_relaxed))
        return;

    const auto mid = (left + right) * 0.5f;
    const auto side = (left - right) * 0.5f;
    const auto position = (size_t) (fftSize - hopSize + writeCount);

    inputBuffers[stereoView][position] = mid;
    inputBuffers[leftView][position] = left;
    inputBuffers[rightView][position] = right;
    inputBuffers[midView][position] = mid;
    inputBuffers[sidesView][position] = side;

    if (++writeCount < hopSize)
        return;

    analyseHop();
    writeCount = 0;

    // The oldest hop drops out; the next hop's samples will fill the freed end.
    const auto kept = (size_t) (fftSize - hopSize);

    for (auto& buffer : inputBuffers)
    {
        std::memmove (buffer.data(), buffer.data() + hopSize, kept * sizeof (float));
        std::fill_n (buffer.begin() + (std::ptrdiff_t) kept, hopSize, 0.0f);
    }
}

void FFTComponent::analyseHop() noexcept
{
    const juce::ScopedNoDenormals noDenormals;

    // One whole reading of every setting for the whole hop.
    const auto rate = sampleRate.load (std::memory_order_relaxed);
    const auto averagingSetting = averaging.load (std::memory_order_relaxed);
    const auto attack = attackCoefficient.load (std::memory_order_relaxed);
    const auto release = releaseCoefficient.load (std::memory_order_relaxed);

    // How far each curve entry keeps its previous value against the new magnitude.
    const auto pull = (float) std::exp (-1.0 / ((double) averagingSetting.time * rate));

    // Each display point interpolates linearly between the two bins around its frequency; points
    // at or above half the sample rate get nothing. The same for every view, and for every hop
    // until the rate or the size changes.
    if (rate != pointTableRate || fftSize != pointTableSize)
    {
        const auto binWidth = (float) (rate / (double) fftSize);
        const auto nyquist = rate / 2.0;
        const auto lastBin = fftSize / 2; // a point below half the rate never lies beyond it

        for (int l = 0; l < pointCount; ++l)
        {
            const auto f = pointFrequencies[(size_t) l];

            if (f >= 0.0f && (double) f < nyquist)
            {
                const auto position = f / binWidth;
                const auto bin = juce::jmin ((int) position, lastBin);
                pointBins[(size_t) l] = bin;
                pointWeights[(size_t) l] = position - (float) bin;
            }
            else
            {
                pointBins[(size_t) l] = -1;
            }
        }

        pointTableRate = rate;
        pointTableSize = fftSize;
    }

    // Stereo and mid carry the same signal, so their analyses are identical: mid copies stereo.
    for (const auto view : { stereoView, leftView, rightView, sidesView })
    {
        analyseView (view, pull, averagingSetting.coefficient, attack, release);
        analysed[(size_t) view].store (true);
    }

    copyCurve (curves[stereoView], curves[midView], pointCount);
    copyCurve (smoothedCurves[stereoView], smoothedCurves[midView], pointCount);
    analysed[midView].store (true);

    publishCurves();
}

void FFTComponent::analyseView (int view, float pull, float weight, float attack, float release) noexcept
{
    const auto n = fftSize;
    const auto half = n / 2;
    auto* work = fftBuffers[(size_t) view].data();
    const auto* input = inputBuffers[(size_t) view].data();
    const auto* windowSamples = window.data();
    const auto windowLength = juce::jmin ((int) window.size(), n);

    // Window, then gain: two roundings, as two separate scalings.
    for (int k = 0; k < windowLength; ++k)
        work[k] = input[k] * windowSamples[k];

    for (int k = windowLength; k < n; ++k)
        work[k] = input[k];

    for (int k = 0; k < n; ++k)
        work[k] *= windowGain;

    // Magnitudes of bins 0 to N/2 from the real transform (the upper half mirrors the lower); bin
    // N/2 + 1 mirrors bin N/2 - 1.
    fft->performRealOnlyForwardTransform (work, true);
    auto* mags = magnitudes.data();
    SpectrumKernels::computeMagnitudes (work, mags, half + 1);
    mags[half + 1] = mags[half - 1];

    // Amplitude scaling of the lower half; the two outer bins of it count half.
    const auto sizeFactor = n <= 2048 ? 1.0f : (n <= 8192 ? 2.0f : 12.0f);
    const auto scale = (2.0f / (float) n) * sizeFactor;

    for (int k = 0; k < half; ++k)
        mags[k] *= scale;

    mags[0] *= 0.5f;
    mags[half - 1] *= 0.5f;

    // The new amplitude of every display point, interpolated between its two bins.
    const auto points = pointCount;
    auto* amplitude = pointAmplitudes.data();

    for (int l = 0; l < points; ++l)
    {
        const auto bin = pointBins[(size_t) l];
        const auto r = pointWeights[(size_t) l];
        amplitude[l] = bin < 0 ? 0.0f : (1.0f - r) * mags[bin] + r * mags[bin + 1];
    }

    SpectrumKernels::updateCurve (mags, amplitude, curves[(size_t) view].data(), smoothedCurves[(size_t) view].data(), points, { pull, weight, attack, release, floorDb });
}

void FFTComponent::publishCurves() noexcept
{
    auto& snapshot = publishedCurves.back();
    snapshot.pointCount = pointCount;

    for (size_t v = 0; v < (size_t) numViews; ++v)
        copyCurve (curves[v], snapshot.curves[v], pointCount);

    publishedCurves.publish();
}

//==============================================================================
void FFTComponent::setActive (bool on)
{
    if (on != active.load())
    {
        {
            const juce::ScopedLock lock (analysisLock);
            active.store (on);

            // Cleared buffers replace the used ones, which are cleared after the lock is released.
            for (size_t v = 0; v < (size_t) numViews; ++v)
            {
                inputBuffers[v].swap (spareInputBuffers[v]);
                curves[v].swap (spareCurves[v]);
                smoothedCurves[v].swap (spareSmoothedCurves[v]);
            }

            writeCount = 0;
            publishCurves();
        }

        for (size_t v = 0; v < (size_t) numViews; ++v)
        {
            std::fill (spareInputBuffers[v].begin(), spareInputBuffers[v].end(), 0.0f);
            std::fill (spareCurves[v].begin(), spareCurves[v].end(), floorDb);
            std::fill (spareSmoothedCurves[v].begin(), spareSmoothedCurves[v].end(), floorDb);
        }

        repaint();
    }

    if (active.load())
        startTimer (activeTimerIntervalMs);
    else
        stopTimer();
}

void FFTComponent::setFftOrder (int order, int newWindowType)
{
    if (order == fftOrder || order < minOrder || order > maxOrder)
        return;

    newWindowType = juce::jlimit (0, (int) juce::dsp::WindowingFunction<float>::numWindowingMethods - 1, newWindowType);

    // Everything that allocates or computes is built before the lock is taken.
    const auto newSize = 1 << order;
    const auto newPointCount = newSize / 2;
    auto newFft = std::make_unique<juce::dsp::FFT> (order);
    auto newWindow = makeWindow (newSize, newWindowType);
    const auto newGain = windowGainFor (newWindow.data(), newSize, overlapFor (newSize));
    auto newFrequencies = makePointFrequencies (newPointCount);
    int oldSize = 0;
    int oldPointCount = 0;

    {
        const juce::ScopedLock lock (analysisLock);
        oldSize = fftSize;
        oldPointCount = pointCount;
        fftOrder = order;
        fftSize = newSize;
        windowType = newWindowType;
        fft.swap (newFft);
        window.swap (newWindow);
        windowGain = newGain;
        pointFrequencies.swap (newFrequencies);

        // The first min(old, new) entries stay where they are; entries beyond the old size are
        // already zero (input) and floorDb (curves).
        pointCount = newPointCount;
        publishCurves();
        writeCount = 0;
        hopSize = hopSizeFor (newSize);
    }

    // After shrinking, the entries beyond the new size are out of the analysis' reach: reset them
    // here so that a later growth finds them cleared.
    for (size_t v = 0; v < (size_t) numViews; ++v)
    {
        if (newSize < oldSize)
            std::fill (inputBuffers[v].begin() + newSize, inputBuffers[v].begin() + oldSize, 0.0f);

        if (newPointCount < oldPointCount)
        {
            std::fill (curves[v].begin() + newPointCount, curves[v].begin() + oldPointCount, floorDb);
            std::fill (smoothedCurves[v].begin() + newPointCount, smoothedCurves[v].begin() + oldPointCount, floorDb);
        }
    }

    startTimer (timerIntervalFor (newSize));
}

void FFTComponent::setWindowType (int newWindowType)
{
    newWindowType = juce::jlimit (0, (int) juce::dsp::WindowingFunction<float>::numWindowingMethods - 1, newWindowType);

    auto newWindow = makeWindow (fftSize, newWindowType);
    const auto newGain = windowGainFor (newWindow.data(), fftSize, overlapFor (fftSize));

    const juce::ScopedLock lock (analysisLock);
    windowType = newWindowType;
    window.swap (newWindow);
    windowGain = newGain;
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

    for (size_t v = 0; v < buttons.size(); ++v)
        if (auto* parameter = tree.getParameter (binding.viewIds[v]))
            buttons[v]->setToggleState (parameter->getValue() > 0.5f, juce::sendNotification);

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

    // Only the plot changes from frame to frame: the curves are clipped to it.
    for (const auto& flag : analysed)
    {
        if (flag.load())
        {
            RepaintPacer::repaintPaced (*this, { plotLeft, plotTop, juce::jmax (0, plotWidthFor (getWidth())), juce::jmax (0, plotHeightFor (getHeight())) });
            return;
        }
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
    if (isOpaque())
    {
        canvas.begin (staticLayer.forComponent (*this, static_cast<int> (minDb), [this, w, h] (juce::Graphics& lg)
                                                { paintGrid (lg, w, h); })
                          .getImage(),
                      g.getClipBounds());
    }
    else
    {
        paintGrid (g, w, h);
        canvas.begin (g.getClipBounds());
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
