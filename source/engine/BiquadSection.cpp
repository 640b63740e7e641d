/*
 * Runs transposed direct form II second-order sections over two-channel blocks, keeping z1 and z2
 * per channel from block to block. The state is set up lazily: prepareFor fills it with
 * initialState the first time a section runs or after a reset, and reset acts only on a section
 * that is already set up. process filters with one section, while processTwo runs two sections
 * over the same stereo input in one loop and uses two process calls for other channel counts. Both
 * load the state into locals, run the recursion, and write the state back once at the end.
 */
#include "engine/BiquadSection.h"

#include <algorithm>

void BiquadSection::reset() noexcept
{
    // A section that was never set up keeps its state as it is, because its first block fills that
    // state anyway.
    if (! setUp)
        return;

    z1.fill (initialState);
    z2.fill (initialState);
    // A negative channel count makes the next prepareFor fill the state again, so the reset takes
    // effect on the next block even though setUp stays true.
    channelCount = -1;
}

void BiquadSection::prepareFor (int32_t channels) noexcept
{
    // After the first block this does nothing, so a later change in channel count keeps the
    // existing state; channels is recorded as given and is not limited to maxChannels.
    if (! setUp || channelCount < 0)
    {
        z1.fill (initialState);
        z2.fill (initialState);
        channelCount = channels;
        setUp = true;
    }
}

void BiquadSection::processTwo (const GrowableMatrix& input,
                                BiquadSection& first,
                                const BiquadCoefficients& c,
                                GrowableMatrix& firstOutput,
                                BiquadSection& second,
                                const BiquadCoefficients& d,
                                GrowableMatrix& secondOutput)
{
    // Other channel counts take the per-section path, which gives the same results.
    if (input.columns != 2)
    {
        first.process (input, c, firstOutput);
        second.process (input, d, secondOutput);
        return;
    }

    first.prepareFor (2);
    second.prepareFor (2);

    const auto frames = input.rows;
    firstOutput.setSize (frames, 2);
    secondOutput.setSize (frames, 2);

    const auto* xL = input.column (0);
    const auto* xR = input.column (1);
    auto* yL = firstOutput.column (0);
    auto* yR = firstOutput.column (1);
    auto* wL = secondOutput.column (0);
    auto* wR = secondOutput.column (1);

    // Each recursion's arithmetic is that of process(): y = b0 x + z1; z1 = b1 x + z2 - a1 y;
    // z2 = b2 x - a2 y.
    auto p1L = first.z1[0], p2L = first.z2[0], p1R = first.z1[1], p2R = first.z2[1];
    auto q1L = second.z1[0], q2L = second.z2[0], q1R = second.z1[1], q2R = second.z2[1];

    for (int32_t i = 0; i < frames; ++i)
    {
        const auto inL = xL[i];
        const auto inR = xR[i];

        const auto outL = c[0] * inL + p1L;
        const auto outR = c[0] * inR + p1R;
        const auto otherL = d[0] * inL + q1L;
        const auto otherR = d[0] * inR + q1R;

        p1L = c[1] * inL + p2L - c[4] * outL;
        p1R = c[1] * inR + p2R - c[4] * outR;
        q1L = d[1] * inL + q2L - d[4] * otherL;
        q1R = d[1] * inR + q2R - d[4] * otherR;

        p2L = c[2] * inL - c[5] * outL;
        p2R = c[2] * inR - c[5] * outR;
        q2L = d[2] * inL - d[5] * otherL;
        q2R = d[2] * inR - d[5] * otherR;

        yL[i] = outL;
        yR[i] = outR;
        wL[i] = otherL;
        wR[i] = otherR;
    }

    // The state is written back only after the whole block, so the sections' members stay
    // unchanged until the loop ends.
    first.z1 = { p1L, p1R };
    first.z2 = { p2L, p2R };
    second.z1 = { q1L, q1R };
    second.z2 = { q2L, q2R };
}

void BiquadSection::process (const GrowableMatrix& input, const BiquadCoefficients& c, GrowableMatrix& output)
{
    prepareFor (input.columns);

    const auto frames = input.rows;
    // Columns beyond maxChannels have no state, so at most two of them are filtered.
    const auto channels = std::min (input.columns, maxChannels);
    output.setSize (frames, input.columns);

    const auto b0 = c[0], b1 = c[1], b2 = c[2], a1 = c[4], a2 = c[5];

    if (channels == 2)
    {
        // Both channels in one pass: two independent recursions keep the pipeline busy where
        // one alone would wait on its own previous output. Each channel's arithmetic is the
        // same as in the one-channel loop below.
        const auto* xL = input.column (0);
        const auto* xR = input.column (1);
        auto* yL = output.column (0);
        auto* yR = output.column (1);
        auto s1L = z1[0], s2L = z2[0], s1R = z1[1], s2R = z2[1];

        for (int32_t i = 0; i < frames; ++i)
        {
            const auto inL = xL[i];
            const auto inR = xR[i];
            const auto outL = b0 * inL + s1L;
            const auto outR = b0 * inR + s1R;
            s1L = b1 * inL + s2L - a1 * outL;
            s1R = b1 * inR + s2R - a1 * outR;
            s2L = b2 * inL - a2 * outL;
            s2R = b2 * inR - a2 * outR;
            yL[i] = outL;
            yR[i] = outR;
        }

        z1 = { s1L, s1R };
        z2 = { s2L, s2R };
        return;
    }

    // A zero-frame block leaves the state untouched, and a one-channel block reads and writes only
    // z1[0] and z2[0].
    for (int32_t ch = 0; ch < channels; ++ch)
    {
        const auto* x = input.column (ch);
        auto* y = output.column (ch);
        auto s1 = z1[static_cast<size_t> (ch)];
        auto s2 = z2[static_cast<size_t> (ch)];

        for (int32_t i = 0; i < frames; ++i)
        {
            const auto in = x[i];
            const auto out = b0 * in + s1;
            s1 = b1 * in + s2 - a1 * out;
            s2 = b2 * in - a2 * out;
            y[i] = out;
        }

        z1[static_cast<size_t> (ch)] = s1;
        z2[static_cast<size_t> (ch)] = s2;
    }
}
