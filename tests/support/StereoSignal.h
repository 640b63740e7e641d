#pragma once

#include <cmath>
#include <numbers>

/** Feeds a display a stereo signal with a little of everything, at 48 kHz: two tones, one wider
    on each side, and a slow swing between the channels. */
template<typename Display>
void feedStereoSignal (Display& display, int pairs)
{
    constexpr auto twoPi = 2.0f * std::numbers::pi_v<float>;

    for (int i = 0; i < pairs; ++i)
    {
        const auto t = static_cast<float> (i) / 48000.0f;
        const auto low = 0.6f * std::sin (twoPi * 220.0f * t);
        const auto high = 0.3f * std::sin (twoPi * 1997.0f * t);
        const auto swing = 0.5f + 0.4f * std::sin (twoPi * 3.1f * t);
        display.pushSample (swing * low - 0.4f * high, (1.0f - swing) * low + high);
    }
}
