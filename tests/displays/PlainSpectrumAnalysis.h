/*
 * Computes five dB spectrum curves (mid, left, right, mid again, side) from stereo pairs, one hop
 * at a time. pushSample fills the tail of each sliding input buffer under analysisLock. Every
 * hopSize pairs, analyse windows, scales and transforms each buffer, maps the bins onto log-spaced
 * points, smooths them and publishes a copy under displayLock. Readers reach the curves only
 * through copyPublished, so they always get a whole set. setActive and setFftOrder clear or resize
 * the buffers under the same analysis lock and leave writeCount at zero, so writing restarts at
 * the buffer tail.
 */
#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cmath>
#include <vector>

/** A plain implementation of the spectrum analysis, step by step as the analyser is defined, with
    no precomputation, library maths throughout and one lock per pushed pair: the yardstick for
    FFTComponent's analysis in the tests (same curves within 0.01 dB) and in the benchmarks (its
    cost per hop).

    Transform: constructed with an order; frequencyOnly (data) leaves the magnitudes of all N bins
    in the first N places of a 2N buffer, as juce::dsp::FFT::performFrequencyOnlyForwardTransform
    does with negative frequencies not ignored.
*/
template<typename Transform>
class PlainSpectrumAnalysis
{
public:
    static constexpr int numViews = 5;

    /* The defaults give a 2048-point transform (order 11) and 1024 curve points, and every curve
       starts at the -100 dB floor. */
    explicit PlainSpectrumAnalysis (int order = 11, int windowTypeToUse = 2)
        : fftOrder (order),
          fftSize (1 << order),
          pointCount (fftSize / 2),
          transform (std::make_unique<Transform> (order)),
          windowType (windowTypeToUse)
    {
        fillWindow();

        for (int v = 0; v < numViews; ++v)
        {
            inputBuffers[(size_t) v].assign ((size_t) fftSize, 0.0f);
            fftBuffers[(size_t) v].assign (2 * (size_t) fftSize, 0.0f);
            curves[(size_t) v].assign ((size_t) pointCount, -100.0f);
            smoothedCurves[(size_t) v].assign ((size_t) pointCount, -100.0f);
        }

        /* Publishing here gives copyPublished full-length -100 dB vectors before the first hop. */
        publishedCurves = curves;
        hopSize = hopFor (fftSize);
    }

    /* The overlap fraction is 0.25 up to 2048 points, 0.6 at 4096, 0.65 at 8192 and 0.85 for any
       other size above 2048. */
    static float overlapFor (int n)
    {
        return n <= 2048 ? 0.25f : (n == 4096 ? 0.6f : (n == 8192 ? 0.65f : 0.85f));
    }

    /* The hop is rounded (1 - overlap) x n: 1536 for 2048, 1638 for 4096 (from 1638.4), 2867 for
       8192 and 2458 for 16384. */
    static int hopFor (int n) { return juce::roundToInt ((1.0f - overlapFor (n)) * (float) n); }

    void setActive (bool on)
    {
        /* The unchanged check runs before the lock is taken, so a repeated call neither clears nor
           republishes. */
        if (on == active)
            return;

        const juce::ScopedLock sl (analysisLock);
        active = on;

        /* Switching either way starts from silence: buffers are zeroed, curves go back to -100 dB,
           and that state is published at once. */
        for (int v = 0; v < numViews; ++v)
        {
            std::fill (inputBuffers[(size_t) v].begin(), inputBuffers[(size_t) v].end(), 0.0f);
            std::fill (fftBuffers[(size_t) v].begin(), fftBuffers[(size_t) v].end(), 0.0f);
            std::fill (curves[(size_t) v].begin(), curves[(size_t) v].end(), -100.0f);
            std::fill (smoothedCurves[(size_t) v].begin(), smoothedCurves[(size_t) v].end(), -100.0f);
        }

        writeCount = 0;
        publish();
    }

    void setFftOrder (int order, int newWindowType)
    {
        /* Only a new order rebuilds anything; a call with the same order returns before
           newWindowType is applied, so a window change alone needs setWindowType. */
        if (order == fftOrder)
            return;

        const juce::ScopedLock sl (analysisLock);
        fftOrder = order;
        fftSize = 1 << order;
        windowType = newWindowType;
        transform = std::make_unique<Transform> (order);
        fillWindow();

        for (int v = 0; v < numViews; ++v)
        {
            /* resize keeps the old samples at the front and zero-fills any growth, so history from
               before the change stays until later hops slide it out. */
            inputBuffers[(size_t) v].resize ((size_t) fftSize, 0.0f);
            fftBuffers[(size_t) v].resize (2 * (size_t) fftSize, 0.0f);
        }

        pointCount = fftSize / 2;

        for (int v = 0; v < numViews; ++v)
        {
            /* Shrinking keeps the lowest points, and growing pads the new points with -100 dB. */
            curves[(size_t) v].resize ((size_t) pointCount, -100.0f);
            smoothedCurves[(size_t) v].resize ((size_t) pointCount, -100.0f);
        }

        publish();
        writeCount = 0;
        hopSize = hopFor (fftSize);
    }

    void setWindowType (int newWindowType)
    {
        const juce::ScopedLock sl (analysisLock);
        windowType = newWindowType;
        fillWindow();
    }

    void pushSample (float left, float right)
    {
        /* active is read before the lock is taken; pairs pushed while inactive are dropped. */
        if (! active)
            return;

        const juce::ScopedLock sl (analysisLock);
        const auto mid = (left + right) * 0.5f;
        const auto side = (left - right) * 0.5f;
        /* Views 0 and 3 both take mid and go through the same steps in analyse, so their curves
           come out equal. */
        const std::array<float, numViews> values { mid, left, right, mid, side };
        /* Each pair lands in the last hopSize slots: with 2048 points and a 1536 hop, those are
           slots 512 to 2047 in writeCount order. */
        const auto position = (size_t) (fftSize - hopSize + writeCount);

        for (int v = 0; v < numViews; ++v)
            inputBuffers[(size_t) v][position] = values[(size_t) v];

        if (++writeCount < hopSize)
            return;

        analyse();
        writeCount = 0;

        /* After analysis each buffer slides left by one hop and its tail is zeroed, so the first
           fftSize - hopSize slots carry the newest history into the next overlapping frame. */
        for (auto& buffer : inputBuffers)
        {
            std::copy (buffer.begin() + hopSize, buffer.end(), buffer.begin());
            std::fill (buffer.end() - hopSize, buffer.end(), 0.0f);
        }
    }

    /** The latest published curves (copied under the display lock). */
    std::array<std::vector<float>, numViews> copyPublished()
    {
        const juce::ScopedLock sl (displayLock);
        return publishedCurves;
    }

    /* analyse reads these public values: sampleRate sets the bin width and the Nyquist limit,
       averagingTime sets the per-bin coefficient c, and averagingCoefficient weights the new
       magnitude; attack and release come to about 0.8111 and 0.2835. */
    double sampleRate = 44100.0;
    float averagingTime = 0.05f;
    float averagingCoefficient = 0.3f;
    float attackCoefficient = 1.0f - std::exp (-1.0f / (0.01f * 60.0f));
    float releaseCoefficient = 1.0f - std::exp (-1.0f / (0.05f * 60.0f));

private:
    void fillWindow()
    {
        window.assign ((size_t) fftSize, 0.0f);
        /* Fills fftSize normalised values of the windowing method numbered windowType, with a beta
           of 0. */
        juce::dsp::WindowingFunction<float>::fillWindowingTables (
            window.data(),
            (size_t) fftSize,
            (juce::dsp::WindowingFunction<float>::WindowingMethod) windowType,
            true,
            0.0f);
    }

    void analyse()
    {
        const auto n = fftSize;

        for (int v = 0; v < numViews; ++v)
        {
            auto& work = fftBuffers[(size_t) v];
            auto& curve = curves[(size_t) v];
            auto& smoothed = smoothedCurves[(size_t) v];

            std::copy (inputBuffers[(size_t) v].begin(), inputBuffers[(size_t) v].end(), work.begin());

            const auto w = juce::jmin ((int) window.size(), n);

            for (int k = 0; k < w; ++k)
                work[(size_t) k] *= window[(size_t) k];

            auto energy = 0.0f;

            /* energy is the sum of the squared window values, so the gain adapts to the chosen
               window. */
            for (int k = 0; k < w; ++k)
                energy += window[(size_t) k] * window[(size_t) k];

            const auto o = overlapFor (n);
            const auto fn = (float) n;
            /* For n = 2048 with overlap 0.25, the gain is (2 x 2048) / 1.5625 = 2621.44, divided
               by energy. */
            const auto g = (fn / 1024.0f) * fn * (1.0f / ((o + 1.0f) * (o + 1.0f))) / energy;

            for (int k = 0; k < n; ++k)
                work[(size_t) k] *= g;

            transform->frequencyOnly (work.data());

            /* The extra scale is 1 up to 2048 points, 2 up to 8192 and 12 above; factor = 2s/n,
               halved for bin 0 and for bin n/2 - 1. */
            const auto s = n <= 2048 ? 1.0f : (n <= 8192 ? 2.0f : 12.0f);
            const auto factor = (2.0f / fn) * s;

            for (int k = 0; k < n / 2; ++k)
                work[(size_t) k] *= (k == 0 || k == n / 2 - 1) ? factor * 0.5f : factor;

            /* At the defaults (0.05 s, 44100 Hz), c = exp(-1/2205), about 0.99955; the first n/2
               curve entries move that fraction toward the new magnitudes before the point loop
               reads them back as e. */
            const auto c = (float) std::exp (-1.0 / ((double) averagingTime * sampleRate));

            for (int k = 0; k < n / 2; ++k)
            {
                const auto m = work[(size_t) k];
                curve[(size_t) k] = m + (curve[(size_t) k] - m) * c;
            }

            const auto p = pointCount;
            const auto b = (float) (sampleRate / (double) n);

            for (int l = 0; l < p; ++l)
            {
                /* Points are log-spaced from 20 Hz, rising by a factor of 1000 over p points: l =
                   p/2 gives about 632 Hz, and the last point stays just under 20 kHz. */
                const auto f = 20.0f * std::pow (1000.0f, (float) l / (float) p);
                auto a = 0.0f;

                /* Points at or above Nyquist get zero magnitude; below it pos < n/2, so i + 1
                   stays inside the 2n buffer. At 44100 Hz and n = 2048 a bin is about 21.53 Hz
                   wide, so 20 Hz gives pos of about 0.929 and blends bins 0 and 1. */
                if (f >= 0.0f && (double) f < sampleRate / 2.0)
                {
                    const auto pos = f / b;
                    const auto i = (int) pos;
                    const auto r = pos - (float) i;
                    a = (1.0f - r) * work[(size_t) i] + r * work[(size_t) i + 1];
                }

                const auto e = curve[(size_t) l];
                /* The previous dB value is turned back into a linear value (0 at the floor), mixed
                   with the new magnitude, and converted to dB again, clamped to [-100, 0]. */
                const auto q = e > -100.0f ? std::pow (10.0f, 0.05f * e) : 0.0f;
                const auto z = (1.0f - averagingCoefficient) * q + averagingCoefficient * a;
                auto d = z > 0.0f ? juce::jmax (-100.0f, 20.0f * std::log10 (z)) : -100.0f;
                d = juce::jmin (d, 0.0f);
                curve[(size_t) l] = d;

                auto sm = smoothed[(size_t) l];
                /* Rises move by the attack coefficient and falls by the release one; the smoothed
                   value replaces the curve entry and is what publish copies. */
                sm = d > sm ? sm + (d - sm) * attackCoefficient : sm + (d - sm) * releaseCoefficient;
                smoothed[(size_t) l] = sm;
                curve[(size_t) l] = sm;
            }
        }

        publish();
    }

    void publish()
    {
        /* Every caller already holds analysisLock, so the locks are always taken in the order
           analysis, then display. */
        const juce::ScopedLock sl (displayLock);
        publishedCurves = curves;
    }

    int fftOrder;
    int fftSize;
    int pointCount;
    std::unique_ptr<Transform> transform;
    std::vector<float> window;
    int windowType;
    std::array<std::vector<float>, numViews> inputBuffers;
    std::array<std::vector<float>, numViews> fftBuffers;
    std::array<std::vector<float>, numViews> curves;
    std::array<std::vector<float>, numViews> smoothedCurves;
    std::array<std::vector<float>, numViews> publishedCurves;
    juce::CriticalSection displayLock;
    /* Counts the pairs written since the last hop; it stays between 0 and hopSize - 1 between
       calls. */
    int writeCount = 0;
    bool active = false;
    int hopSize = 0;
    juce::CriticalSection analysisLock;
};

/** JUCE's transform, with whatever engine this build gives juce::dsp::FFT. */
struct JuceFrequencyOnlyTransform
{
    /* frequencyOnly needs a buffer of 2 x 2^order floats, and passing false keeps the negative
       frequencies in the transform. */
    explicit JuceFrequencyOnlyTransform (int order) : fft (order) {}

    void frequencyOnly (float* data) const { fft.performFrequencyOnlyForwardTransform (data, false); }

    juce::dsp::FFT fft;
};
