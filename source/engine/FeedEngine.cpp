/*
 * Drives the engine. Parameters are held as atomics that setParameter writes and each block reads
 * once; the low-pass and shelf coefficients are designed from them at designRate. The engine also
 * owns the up- and down-samplers for the four rates together with the input FIFO. Each public
 * entry calls instance(), which applies the defaults on first use, and process resets everything
 * whenever the state is not stateSetUp, so a first block or a block after release starts from
 * cleared stages. A parameter change marks the coefficients stale, and process redesigns them
 * before filtering.
 */
#include "engine/FeedEngine.h"

#include "engine/OversamplingCoefficients.h"

#include <algorithm>
#include <cmath>

FeedEngine::FeedEngine()
    : upsampler44k (OversamplingCoefficients::prototype44k()),
      upsampler48k (OversamplingCoefficients::prototype48k()),
      upsampler88k (OversamplingCoefficients::halfband88k()),
      upsampler96k (OversamplingCoefficients::halfband96k()),
      downsampler44k (OversamplingCoefficients::prototype44k()),
      downsampler48k (OversamplingCoefficients::prototype48k()),
      downsampler88k (OversamplingCoefficients::halfband88k()),
      downsampler96k (OversamplingCoefficients::halfband96k())
{
}

void FeedEngine::construct()
{
    // Marks the engine and every stage as released and leaves initialised false, so the first call
    // to instance() applies the defaults and clears these flags again.
    released = true;

    for (auto* lifecycle : { &upsampler44k.lifecycle, &upsampler48k.lifecycle, &upsampler88k.lifecycle, &upsampler96k.lifecycle, &downsampler44k.lifecycle, &downsampler48k.lifecycle, &downsampler88k.lifecycle, &downsampler96k.lifecycle, &inputFifo.lifecycle })
        lifecycle->released = true;

    initialised = false;
    reserveWorkspace();
}

void FeedEngine::reserveWorkspace()
{
    // Each base block is two columns of maxChunkFrames, the oversampled blocks are maxOversampling
    // times that, and each decimator's output comes back down to the base size.
    constexpr auto baseElements = 2 * maxChunkFrames;
    constexpr auto oversampledElements = maxOversampling * baseElements;

    for (auto* m : { &workspace.input, &workspace.fifoOutput, &workspace.gained })
        m->reserve (baseElements);

    for (auto* m : { &workspace.upsampled, &workspace.shelved, &workspace.lowpassed, &workspace.mixed })
        m->reserve (oversampledElements);

    for (auto* m : { &downsampler44k.output, &downsampler48k.output, &downsampler88k.output, &downsampler96k.output })
        m->reserve (baseElements);

    upsampler44k.reserve (maxChunkFrames);
    upsampler48k.reserve (maxChunkFrames);
    upsampler88k.reserve (maxChunkFrames);
    upsampler96k.reserve (maxChunkFrames);
    // The decimators take the oversampled signal, so their history is sized for maxOversampling
    // times the chunk.
    downsampler44k.reserve (maxOversampling * maxChunkFrames);
    downsampler48k.reserve (maxOversampling * maxChunkFrames);
    downsampler88k.reserve (maxOversampling * maxChunkFrames);
    downsampler96k.reserve (maxOversampling * maxChunkFrames);
}

void FeedEngine::applyDefaults()
{
    inputDb = 0.0;
    cutoffHz = 700.0;
    feedbackDb = 6.0;
    highShelfHz = 950.0;
    boostDb = 2.0;
    bypass = false;
    approach = false;
    enableFc = false;
    regulate = true;
    focusDb = 0.0;
    widthDb = 0.0;
    outputDb = 0.0;
    wetDryPercent = 100.0;
    peakSmoother = 0.9;
    rmsSmoother = 0.98;
    limiterRelease = 0.2;

    sampleRate = 44100.0;
    designRate = 44100.0;
    latency = 0;
    state = stateNew;

    trimDb = 0.22;
    regulatorMaxDb = 12.0;
    regulatorMinDb = -12.0;
    limiterCeiling = 1.0;

    for (auto* section : { &lowpassSection, &shelfSection })
    {
        // Clearing setUp makes each section fill its state with initialState on its first block.
        section->setUp = false;
        section->initialState = 0.0;
    }

    for (auto* lifecycle : { &upsampler44k.lifecycle, &upsampler48k.lifecycle, &upsampler88k.lifecycle, &upsampler96k.lifecycle, &downsampler44k.lifecycle, &downsampler48k.lifecycle, &downsampler88k.lifecycle, &downsampler96k.lifecycle, &inputFifo.lifecycle })
        *lifecycle = StageLifecycle {};

    // The coefficients are designed from the defaults just stored, at the 44.1 kHz design rate.
    designFilters();

    released = false;
    initialised = true;
}

FeedEngine& FeedEngine::instance()
{
    // The defaults are applied lazily, once, on the first use after construct().
    if (! initialised)
        applyDefaults();

    return *this;
}

void FeedEngine::createInstance()
{
    instance();
    state = stateSetUp;
    parametersChanged.store (false, std::memory_order_relaxed);
}

void FeedEngine::setSampleRate (double rate)
{
    instance();
    sampleRate = rate;

    // Before set-up the new rate only waits in sampleRate; the first process call sees that the
    // state is not stateSetUp and resets, which copies the rate to designRate.
    if (state == stateSetUp)
        reset();
}

void FeedEngine::reset()
{
    instance();
    // The filters are designed at designRate, so a rate change reaches the coefficients only
    // through a reset.
    designRate = sampleRate;

    lowpassSection.reset();
    shelfSection.reset();

    upsampler44k.reset();
    upsampler48k.reset();
    upsampler88k.reset();
    upsampler96k.reset();
    downsampler44k.reset();
    downsampler48k.reset();
    downsampler88k.reset();
    downsampler96k.reset();

    // Setting the FIFO up here rather than on its first write keeps the 12 MB clear off the
    // audio thread; the result is the same.
    if (inputFifo.lifecycle.isSetUp())
        inputFifo.reset();
    else
        inputFifo.setUpNow();

    // The regulator and limiter gains start at unity and the RMS followers start at zero, so the
    // first block is neither boosted nor cut by leftover levels.
    regulatorGain = { 1.0, 1.0 };
    smoothedRmsIn = { 0.0, 0.0 };
    smoothedRmsOut = { 0.0, 0.0 };
    limiterGain = { 1.0, 1.0 };

    designFilters();
}

int32_t FeedEngine::latencySamples()
{
    instance();
    return latency;
}

void FeedEngine::release()
{
    instance();

    if (! released)
    {
        // Only the first release after set-up changes the state, but the FIFO and the stages are
        // released on every call.
        released = true;

        if (state == stateSetUp)
            state = stateReleased;
    }

    inputFifo.release();

    for (auto* lifecycle : { &downsampler44k.lifecycle, &downsampler48k.lifecycle, &downsampler88k.lifecycle, &downsampler96k.lifecycle, &upsampler44k.lifecycle, &upsampler48k.lifecycle, &upsampler88k.lifecycle, &upsampler96k.lifecycle })
        lifecycle->release();
}

void FeedEngine::freeArrays()
{
    for (auto* m : { &downsampler44k.output, &downsampler48k.output, &downsampler88k.output, &downsampler96k.output })
        m->destroy();
}

bool FeedEngine::isFlag (int32_t index) noexcept
{
    return index == bypassIndex || index == approachIndex || index == enableFcIndex || index == regulateIndex;
}

void FeedEngine::setParameter (int32_t index, double value)
{
    instance();

    if (index < 0 || index >= parameterCount)
        return;

    if (isFlag (index))
    {
        const auto flag = value != 0.0; // NaN counts as true

        switch (index)
        {
            case bypassIndex: bypass.store (flag, std::memory_order_relaxed); break;
            case approachIndex: approach.store (flag, std::memory_order_relaxed); break;
            case enableFcIndex: enableFc.store (flag, std::memory_order_relaxed); break;
            case regulateIndex: regulate.store (flag, std::memory_order_relaxed); break;
            default: break;
        }
    }
    else
    {
        // A non-finite value for a numeric parameter is dropped and leaves both the stored value
        // and the coefficients as they were.
        if (! std::isfinite (value))
            return;

        std::atomic<double>* field = nullptr;

        switch (static_cast<ParameterIndex> (index))
        {
            case inputIndex: field = &inputDb; break;
            case cutoffIndex: field = &cutoffHz; break;
            case feedbackIndex: field = &feedbackDb; break;
            case highShelfIndex: field = &highShelfHz; break;
            case boostIndex: field = &boostDb; break;
            case focusIndex: field = &focusDb; break;
            case widthIndex: field = &widthDb; break;
            case outputIndex: field = &outputDb; break;
            case wetDryIndex: field = &wetDryPercent; break;
            case peakSmootherIndex: field = &peakSmoother; break;
            case rmsSmootherIndex: field = &rmsSmoother; break;
            case limiterReleaseIndex: field = &limiterRelease; break;
            case blockSizeIndex:
            case overlapIndex:
            case bypassIndex:
            case approachIndex:
            case enableFcIndex:
            case regulateIndex:
            case parameterCount:
            default: break; // block size and overlap store nothing
        }

        if (field != nullptr)
            field->store (value, std::memory_order_relaxed);
    }

    // The input and output gains are applied per block and need no new coefficients.
    if (index == inputIndex || index == outputIndex)
        return;

    // Every other accepted change marks the coefficients stale, including flags and the block-size
    // and overlap indices that store nothing. The release store pairs with the acquire exchange in
    // process, so the new values are visible when it redesigns.
    coefficientsValid.store (false, std::memory_order_relaxed);
    parametersChanged.store (true, std::memory_order_release);
}

FeedEngine::Parameters FeedEngine::getParameters() const noexcept
{
    constexpr auto order = std::memory_order_relaxed;
    return { inputDb.load (order), cutoffHz.load (order), highShelfHz.load (order), feedbackDb.load (order), bypass.load (order), approach.load (order), boostDb.load (order), enableFc.load (order), focusDb.load (order), widthDb.load (order), outputDb.load (order), wetDryPercent.load (order), regulate.load (order), peakSmoother.load (order), rmsSmoother.load (order), limiterRelease.load (order) };
}

void FeedEngine::designFilters()
{
    // The mark is set before the parameters are read, so a setParameter call that lands during the
    // design leaves it false.
    coefficientsValid.store (true, std::memory_order_relaxed);
    const auto design = designCoefficients (getParameters(), designRate);
    lowpassCoefficients = design.lowpass;
    shelfCoefficients = design.shelf;
    ++designCount;
}

void FeedEngine::process (double frames,
                          const double* in1,
                          const int32_t* in1Size,
                          const double* in2,
                          const int32_t* in2Size,
                          double* out1,
                          int32_t* out1Size,
                          double* out2,
                          int32_t* out2Size)
{
    instance();

    // A first block, or the first block after a release, resets every stage and the FIFO before
    // filtering.
    if (state != stateSetUp)
    {
        state = stateSetUp;
        reset();
    }

    if (parametersChanged.exchange (false, std::memory_order_acquire))
        designFilters();

    const auto parameters = getParameters();

    // Copy the input first, so that the output may overwrite it. A non-finite sample would stay
    // in every filter state for good, so it enters as silence.
    const auto n = std::max (*in1Size, int32_t { 0 });
    // The right input may be shorter than the left but never longer; frames past m are
    // zero-filled, and a negative size counts as zero.
    const auto m = std::clamp (*in2Size, int32_t { 0 }, n);
    auto& x = workspace.input;
    x.setSize (n, 2);

    auto* left = x.column (0);
    auto* right = x.column (1);

    for (int32_t i = 0; i < n; ++i)
        left[i] = std::isfinite (in1[i]) ? in1[i] : 0.0;

    for (int32_t i = 0; i < m; ++i)
        right[i] = std::isfinite (in2[i]) ? in2[i] : 0.0;

    std::fill (right + m, right + n, 0.0);

    const auto& y = step (x, parameters);

    // The negated comparison also sends a NaN frame count to 0. Otherwise the count is truncated
    // and capped by the output's rows, so frames = 300.9 with 512 output rows copies 300.
    const auto count = ! (frames >= 1.0) ? 0 : static_cast<int32_t> (std::min (frames, static_cast<double> (y.rows)));
    *out1Size = count;
    *out2Size = count;

    std::copy (y.column (0), y.column (0) + count, out1);
    std::copy (y.column (1), y.column (1) + count, out2);
}
