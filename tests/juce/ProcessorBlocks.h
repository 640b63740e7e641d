#pragma once

#include "processor/PluginProcessor.h"

#include <functional>
#include <limits>
#include <random>

/** How rough the noise of noiseBlocks is. */
enum class Noise
{
    plain, ///< within +-1
    awkward ///< within +-1.5, one value in a hundred NaN or infinite, one block in eight without channels
};

/** For a BlockLoopThread: blocks of noise of 32 to 512 frames of random lengths through the
    processor, in double precision. */
inline std::function<void (int)> noiseBlocks (SorvanePluginAudioProcessor& processor, Noise noise, unsigned seed)
{
    const auto amplitude = noise == Noise::awkward ? 1.5 : 1.0;

    return [&processor,
            noise,
            rng = std::mt19937 (seed),
            uniform = std::uniform_real_distribution<double> (-amplitude, amplitude),
            block = juce::AudioBuffer<double> (2, 512),
            empty = juce::AudioBuffer<double> (0, 128),
            midi = juce::MidiBuffer()] (int) mutable
    {
        if (noise == Noise::awkward && rng() % 8 == 0)
        {
            processor.processBlock (empty, midi);
            return;
        }

        const auto frames = 32 + static_cast<int> (rng() % 481);
        block.setSize (2, frames, false, false, true);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < frames; ++i)
            {
                const auto pick = noise == Noise::awkward ? rng() % 200 : 200;
                block.setSample (c, i, pick == 0 ? std::numeric_limits<double>::quiet_NaN() : pick == 1 ? std::numeric_limits<double>::infinity()
                                                                                                        : uniform (rng));
            }

        processor.processBlock (block, midi);
    };
}
