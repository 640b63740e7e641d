#pragma once

/** The vector kernels of the spectrum analysis (see FFTComponent): the magnitudes of the
    transform's bins and the per-point update of a view's curve.

    Each is compiled for every vector target and runs the best one the processor has
    (engine/VectorTargets.h). Every target computes the same IEEE operations in the same order as
    the one-value-at-a-time form given with each function, so the results are identical on all.
*/
namespace SpectrumKernels
{
/** Magnitudes of count complex bins (interleaved real and imaginary parts), computed in double
    precision as glibc's hypotf computes std::abs of a float complex:
    magnitudes[k] = (float) sqrt ((double) re^2 + (double) im^2). The squares are exact, and no
    float input overflows or underflows. */
void computeMagnitudes (const float* bins, float* magnitudes, int count) noexcept;

/** The settings one hop applies to every point of every view. */
struct CurveSettings
{
    float pull; ///< how far an entry keeps its value against the magnitude of the same-index bin
    float weight; ///< weight of the new amplitude in the blend with the previous level
    float attack; ///< smoothing coefficient of rising levels
    float release; ///< smoothing coefficient of falling levels
    float floorDb; ///< the lowest level of a curve
};

/** Per display point l: pull the previous entry towards the magnitude of the bin with the same
    index, blend the result (as a level) with the point's new amplitude, convert to dB within
    [floor, 0], then follow rises at the attack rate and falls at the release rate. The entry is
    stored in both the curve and its smoothed copy. With the conversions of SpectrumMath:

        pulled   = m[l] + (curve[l] - m[l]) pull
        previous = pulled > floor ? dbToGainApprox (pulled) : 0
        blended  = (1 - weight) previous + weight amplitudes[l]
        db       = gainToClampedDbApprox (blended, floor)
        curve[l] = smoothed[l] = s + (db - s) (db > s ? attack : release), s = smoothed[l] */
void updateCurve (const float* magnitudes, const float* amplitudes, float* curve, float* smoothed, int points, const CurveSettings& settings) noexcept;
} // namespace SpectrumKernels
