#include "engine/BiquadSection.h"

#include <algorithm>

void BiquadSection::reset() noexcept
{
    if (! setUp)
        return;

    z1.fill (initialState);
    z2.fill (initialState);
    channelCount = -1;
}

void BiquadSection::process (const GrowableMatrix& input, const BiquadCoefficients& c, GrowableMatrix& output)
{
    if (! setUp || channelCount < 0)
    {
        z1.fill (initialState);
        z2.fill (initialState);
        channelCount = input.columns;
        setUp = true;
    }

    const auto frames = input.rows;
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
