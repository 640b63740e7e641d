#pragma once

#include "engine/GrowableMatrix.h"
#include "engine/InterleavedHistory.h"

#include <cstdint>
#include <vector>

/** The filter-and-keep core of the decimators: y[m] = sum over j of taps[j] x[factor m - j], kept
    at every factor-th stream position counted from the last clear (positions 0, factor, ...),
    whatever the block sizes.

    The filters are linear-phase (taps[j] = taps[L - 1 - j]), so the two inputs that share a tap
    are added before the multiplication, and zero taps are skipped:
        y[m] = sum over the non-zero j < (L - 1) / 2 of taps[j] (x[a - j] + x[a - L + 1 + j])
               + taps[(L - 1) / 2] x[a - (L - 1) / 2],   a = factor m.
*/
class DecimatingFir
{
public:
    DecimatingFir (int32_t decimationFactor, int32_t filterLength);

    /** Takes taps[j] * scale for j = 0 .. filterLength - 1; the taps must be symmetric and the
        length odd. */
    void setTaps (const double* taps, double scale);

    /** Clears the history and the stream position. */
    void clear() noexcept;

    void reserve (int32_t maxInputFrames) { history.reserve (maxInputFrames); }

    /** Resizes output to one frame per kept position in the block by 2 columns and fills it. */
    void process (const GrowableMatrix& input, GrowableMatrix& output);

private:
    int32_t factor;
    int32_t length;
    std::vector<double> pairTaps; // non-zero taps before the centre
    std::vector<int32_t> delays; // their j
    double centreTap = 0.0;
    int32_t position = 0; // stream position modulo factor
    InterleavedHistory history;
};
