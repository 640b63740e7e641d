#include "engine/FeedEngine.h"

#include "engine/LoudnessRegulator.h"
#include "engine/SafePow.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
/** Bilinear designs would put a pole on the unit circle with a corner at half the design
        rate (reachable at 16 kHz and below), so the corners stay just below it. */
constexpr double maxCornerToNyquist = 0.999;

/** The direct path is attenuated by this fraction of the shelf boost, in dB. */
constexpr double directPathBoostShare = 0.78;

/** The trim without regulation, relative to trimDb. */
constexpr double unregulatedTrimScale = 2.85;

struct MixInputs
{
    const double *inputL, *inputR, *shelvedL, *shelvedR, *lowpassedL, *lowpassedR;
};

struct MixGains
{
    double cross, direct, focus, width, wet, dry;
};

/** Cross sum, mid/side focus and width, and the wet/dry blend, sample by sample:
      A_L = G2 S_L + F P_R,  A_R = G2 S_R + F P_L
      M = (A_L + A_R) / 2 * focus,  D = (A_L - A_R) / 2 * width
      Out_L = dry Q_L + wet (M + D),  Out_R = dry Q_R + wet (M - D) */
void mixPaths (const MixInputs& in, const MixGains& g, double* __restrict outL, double* __restrict outR, int32_t frames) noexcept
{
    const double* __restrict qL = in.inputL;
    const double* __restrict qR = in.inputR;
    const double* __restrict sL = in.shelvedL;
    const double* __restrict sR = in.shelvedR;
    const double* __restrict lpL = in.lowpassedL;
    const double* __restrict lpR = in.lowpassedR;

    for (int32_t i = 0; i < frames; ++i)
    {
        const auto pL = g.cross * lpL[i];
        const auto pR = g.cross * lpR[i];
        const auto aL = g.direct * sL[i] + pR;
        const auto aR = g.direct * sR[i] + pL;
        const auto mid = (aL + aR) * 0.5 * g.focus;
        const auto side = (aL - aR) * 0.5 * g.width;
        outL[i] = g.dry * qL[i] + g.wet * (mid + side);
        outR[i] = g.dry * qR[i] + g.wet * (mid - side);
    }
}
} // namespace

FeedEngine::ResamplerPair FeedEngine::resamplersFor (double designRateHz) noexcept
{
    // Tested in this order; unlisted rates below 176.4 kHz use the 44.1 kHz pair.
    if (designRateHz == 44100.0)
        return { &upsampler44k, &downsampler44k };
    if (designRateHz == 48000.0)
        return { &upsampler48k, &downsampler48k };
    if (designRateHz == 88200.0)
        return { &upsampler88k, &downsampler88k };
    if (designRateHz == 96000.0)
        return { &upsampler96k, &downsampler96k };
    if (designRateHz >= 176400.0)
        return { nullptr, nullptr };

    return { &upsampler44k, &downsampler44k };
}

double FeedEngine::shelfCornerHz (const Parameters& p, double designRateHz) noexcept
{
    if (p.enableFc)
        return p.highShelfHz;

    // Bauer's rule: the shelf corner rises above the low-pass cutoff by 2^l, where l is the
    // feed attenuation less the dB of the shelf's depth d = 1 - 10^(-B/20), in 12 dB steps.
    const auto nyquist = designRateHz / 2.0;
    const auto c = safePow (10.0, -p.boostDb / 20.0);
    const auto d = std::max (1.0 - c, epsilon);
    const auto l = std::clamp ((-p.feedbackDb - 20.0 * std::log10 (d)) / 12.0, -10.0, 10.0);
    const auto fh = safePow (2.0, l) * p.cutoffHz;
    return std::min (std::max (fh, 20.0), nyquist);
}

FeedEngine::FilterDesign FeedEngine::designCoefficients (const Parameters& p, double fs) noexcept
{
    const auto fc = p.cutoffHz;
    const auto fb = p.feedbackDb;
    const auto boost = p.boostDb;
    const auto fn = fs / 2.0;
    const auto c = safePow (10.0, -boost / 20.0);
    const auto d = std::max (1.0 - c, epsilon);
    const auto fh = shelfCornerHz (p, fs);

    FilterDesign design {};

    if (p.approach)
    {
        // One-pole design: a unity-gain low-pass and a first-order shelf with G (1 - d) = 1 at DC.
        const auto o = std::exp (-2.0 * std::numbers::pi * fc / fs);
        const auto h = std::exp (-2.0 * std::numbers::pi * fh / fs);
        const auto g = safePow (10.0, boost / 20.0);

        design.lowpass = { 1.0 - o, 0.0, 0.0, 1.0, -o, 0.0 };
        design.shelf = { (1.0 - (1.0 - h) * d) * g, -h * g, 0.0, 1.0, -h, 0.0 };
        return design;
    }

    // Bilinear design. The low-pass is a first-order Butterworth carrying the feed attenuation
    // w = 10^(-fb/20) in its numerator: H(z) = w u (1 + z^-1) / (1 + (2u - 1) z^-1), with
    // K = tan(pi fc / fs) and u = K / (K + 1).
    const auto k = std::tan ((std::numbers::pi / 2.0) * std::min (fc / fn, maxCornerToNyquist));
    const auto u = k / (k + 1.0);
    const auto w = safePow (10.0, -fb / 20.0);
    design.lowpass = { w * u, w * u, 0.0, 1.0, 2.0 * u - 1.0, 0.0 };

    // High shelf of the RBJ audio-EQ cookbook with shelf slope S = 0.5:
    // alpha = sin(w0) / 2 * sqrt((A + 1/A)(1/S - 1) + 2), beta = 2 sqrt(A) alpha.
    // 0 dB at DC, +B dB towards fs / 2.
    const auto a = safePow (10.0, boost / 40.0);
    const auto omega = std::numbers::pi * std::min (fh / fn, maxCornerToNyquist);
    const auto cs = std::cos (omega);
    const auto sn = std::sin (omega);
    const auto beta = 2.0 * std::sqrt (a) * (sn / 2.0) * std::sqrt (std::max (1.0 / a + a + 2.0, 0.0));
    const auto norm = (a + 1.0) - (a - 1.0) * cs + beta;

    design.shelf = { a * ((a + 1.0) + (a - 1.0) * cs + beta) / norm,
                     -2.0 * a * ((a - 1.0) + (a + 1.0) * cs) / norm,
                     a * ((a + 1.0) + (a - 1.0) * cs - beta) / norm,
                     1.0,
                     2.0 * ((a - 1.0) - (a + 1.0) * cs) / norm,
                     ((a + 1.0) - (a - 1.0) * cs - beta) / norm };
    return design;
}

const GrowableMatrix& FeedEngine::step (const GrowableMatrix& x, const Parameters& p)
{
    const auto frames = x.rows;
    auto& ws = workspace;

    // 1. The FIFO round trip: every block is written and read straight back, so it comes out
    //    unchanged unless the FIFO ever runs short, which gives a silent block.
    inputFifo.write (x);

    if (inputFifo.unreadCount() < frames)
    {
        ws.fifoOutput.setSize (frames, 2);
        std::fill (ws.fifoOutput.data, ws.fifoOutput.data + ws.fifoOutput.size, 0.0);
    }
    else
    {
        inputFifo.read (static_cast<double> (frames), ws.fifoOutput);
    }

    const auto& y = ws.fifoOutput;

    // 2. Input gain into a new block; the block as read stays for bypass.
    const auto inputGain = dbToGain (p.inputDb);
    auto& b = ws.gained;
    b.setSize (frames, 2);

    for (int32_t i = 0; i < y.size; ++i)
        b.data[i] = inputGain * y.data[i];

    // 3. Bypass passes the block as read and leaves every filter and regulator state alone.
    if (p.bypass)
        return y;

    // 4. Path gains: F for the cross path, G2 for the direct path.
    const auto crossGain = safePow (10.0, -(p.feedbackDb + epsilon) / 20.0);
    const auto directGain = safePow (10.0, -(directPathBoostShare * p.boostDb + epsilon) / 20.0);

    // 5. Up-sampling by design rate.
    const auto resamplers = resamplersFor (designRate);
    const GrowableMatrix* q = &b;

    if (resamplers.up != nullptr)
    {
        resamplers.up->process (b, ws.upsampled);
        q = &ws.upsampled;
    }

    // 6. and 7. The direct path's high shelf and the cross path's low-pass, oversampled.
    BiquadSection::processTwo (*q, shelfSection, shelfCoefficients, ws.shelved, lowpassSection, lowpassCoefficients, ws.lowpassed);

    // 8. to 10. Cross sum (each channel takes the other's cross path), mid/side focus and width,
    //    and the wet/dry blend against the oversampled input, in one pass, with wet = sin(theta) k, dry = cos(theta) k, k = 1 / max(sin + cos, 1), theta the
    //    wet share times pi / 2.
    const auto focusGain = dbToGain (p.focusDb);
    const auto widthGain = dbToGain (p.widthDb);
    const auto theta = p.wetDryPercent / 100.0 * std::numbers::pi * 0.5;
    const auto sinTheta = std::sin (theta);
    const auto cosTheta = std::cos (theta);
    const auto k = 1.0 / std::max (sinTheta + cosTheta, 1.0);
    const auto wet = sinTheta * k;
    const auto dry = cosTheta * k;

    const auto highFrames = q->rows;
    auto& mixed = ws.mixed;
    mixed.setSize (highFrames, 2);

    mixPaths ({ q->column (0), q->column (1), ws.shelved.column (0), ws.shelved.column (1), ws.lowpassed.column (0), ws.lowpassed.column (1) },
              { crossGain, directGain, focusGain, widthGain, wet, dry },
              mixed.column (0),
              mixed.column (1),
              highFrames);

    // 11. Down-sampling by the same pair.
    GrowableMatrix* result = &mixed;

    if (resamplers.down != nullptr)
    {
        resamplers.down->process (mixed, resamplers.down->output);
        result = &resamplers.down->output;
    }

    // 12. Loudness regulation against the input after its gain.
    if (p.regulate)
        LoudnessRegulator::process (*this, b, *result, p);

    // 13. Trim, then output gain.
    const auto trim = p.regulate ? trimDb : trimDb * unregulatedTrimScale;
    const auto trimGain = safePow (10.0, -trim / 20.0);
    const auto outputGain = dbToGain (p.outputDb);

    for (int32_t i = 0; i < result->size; ++i)
        result->data[i] = (trimGain * result->data[i]) * outputGain;

    return *result;
}
