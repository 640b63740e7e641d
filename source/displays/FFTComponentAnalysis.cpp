// The analysis half of FFTComponent: the pairs the audio thread pushes, the analysis of each hop,
// the hand-over of the curves to the display, and the message thread's changes of size, window
// and activity.

#include "displays/FFTComponent.h"

#include "displays/SpectrumKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float displayFramesPerSecond = 60.0f;

// Overlap of successive analyses: small sizes need little, large sizes more so that their longer
// windows still update the display often enough.
constexpr float smallOverlap = 0.25f; // N up to 2048
constexpr float overlap4096 = 0.6f; // N = 4096
constexpr float overlap8192 = 0.65f; // N = 8192
constexpr float largestOverlap = 0.85f; // any other N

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
        swapInClearedBuffers (on, false);
        repaint();
    }

    if (active.load())
        startTimer (activeTimerIntervalMs);
    else
        stopTimer();
}

void FFTComponent::forgetSignal()
{
    if (active.load())
        swapInClearedBuffers (true, true);
}

void FFTComponent::swapInClearedBuffers (bool activeAfter, bool keepHopPosition)
{
    {
        const juce::ScopedLock lock (analysisLock);
        active.store (activeAfter);

        // Cleared buffers replace the used ones, which are cleared after the lock is released.
        for (size_t v = 0; v < (size_t) numViews; ++v)
        {
            inputBuffers[v].swap (spareInputBuffers[v]);
            curves[v].swap (spareCurves[v]);
            smoothedCurves[v].swap (spareSmoothedCurves[v]);
        }

        if (! keepHopPosition)
            writeCount = 0;

        publishCurves();
    }

    for (size_t v = 0; v < (size_t) numViews; ++v)
    {
        std::fill (spareInputBuffers[v].begin(), spareInputBuffers[v].end(), 0.0f);
        std::fill (spareCurves[v].begin(), spareCurves[v].end(), floorDb);
        std::fill (spareSmoothedCurves[v].begin(), spareSmoothedCurves[v].end(), floorDb);
    }
}

void FFTComponent::skipSamples (juce::int64 count) noexcept
{
    if (! active.load (std::memory_order_relaxed) || count <= 0)
        return;

    const AudioLockProbe lock (*this);

    if (! active.load (std::memory_order_relaxed))
        return;

    // The samples of the skipped hops are gone; the hop in progress ends where it would have.
    writeCount = (int) ((writeCount + count % hopSize) % hopSize);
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
