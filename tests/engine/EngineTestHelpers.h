#pragma once

#include "engine/FeedEngine.h"
#include "engine/GrowableMatrix.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace engine_test
{
/** A stereo signal as two vectors. */
struct Stereo
{
    std::vector<double> left, right;

    size_t frames() const { return left.size(); }
};

/** An engine the way the processor sets one up: constructed, created, prepared for a rate. */
inline std::unique_ptr<FeedEngine> makeEngine (double sampleRate = 44100.0)
{
    auto engine = std::make_unique<FeedEngine>();
    engine->construct();
    engine->createInstance();
    engine->setSampleRate (sampleRate);
    return engine;
}

/** Runs a signal through the engine in blocks of blockSize frames (the last one shorter). */
inline Stereo processInBlocks (FeedEngine& engine, const Stereo& in, size_t blockSize)
{
    Stereo out { in.left, in.right };

    for (size_t start = 0; start < in.frames(); start += blockSize)
    {
        const auto n = static_cast<int32_t> (std::min (blockSize, in.frames() - start));
        int32_t outLeftCount = 0, outRightCount = 0;
        engine.process (n, out.left.data() + start, &n, out.right.data() + start, &n, out.left.data() + start, &outLeftCount, out.right.data() + start, &outRightCount);
    }

    return out;
}

inline Stereo noise (size_t frames, uint32_t seed, double amplitude = 0.5)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> dist (-amplitude, amplitude);
    Stereo s;

    for (size_t i = 0; i < frames; ++i)
    {
        s.left.push_back (dist (rng));
        s.right.push_back (dist (rng));
    }

    return s;
}

inline Stereo sine (size_t frames, double frequency, double sampleRate, double amplitude = 0.5, double rightPhase = 0.0)
{
    Stereo s;

    for (size_t i = 0; i < frames; ++i)
    {
        const auto phase = 2.0 * std::numbers::pi * frequency * static_cast<double> (i) / sampleRate;
        s.left.push_back (amplitude * std::sin (phase));
        s.right.push_back (amplitude * std::sin (phase + rightPhase));
    }

    return s;
}

/** An N x 2 matrix from two columns. */
inline GrowableMatrix toMatrix (const std::vector<double>& left, const std::vector<double>& right)
{
    GrowableMatrix m;
    m.setSize (static_cast<int32_t> (left.size()), 2);

    for (size_t i = 0; i < left.size(); ++i)
    {
        m (static_cast<int32_t> (i), 0) = left[i];
        m (static_cast<int32_t> (i), 1) = right[i];
    }

    return m;
}

inline std::vector<double> columnOf (const GrowableMatrix& m, int32_t c)
{
    return { m.column (c), m.column (c) + m.rows };
}

/** Amplitude of the component at frequency (cycles per sample) over the given range, by
    correlation with a complex exponential. */
inline double amplitudeAt (const std::vector<double>& x, double cyclesPerSample, size_t from, size_t to)
{
    double re = 0.0, im = 0.0;

    for (size_t i = from; i < to; ++i)
    {
        const auto phase = 2.0 * std::numbers::pi * cyclesPerSample * static_cast<double> (i);
        re += x[i] * std::cos (phase);
        im -= x[i] * std::sin (phase);
    }

    return 2.0 * std::hypot (re, im) / static_cast<double> (to - from);
}

inline double gainDb (double gain) { return 20.0 * std::log10 (gain); }
} // namespace engine_test
