#pragma once

#include "engine/BiquadSection.h"
#include "engine/Decimator.h"
#include "engine/GrowableMatrix.h"
#include "engine/Interpolator.h"
#include "engine/SampleFifo.h"

#include <array>
#include <atomic>
#include <cstdint>

/** The signal engine of the cross-channel feed: one plain instance with its parameters, its two
    filter sections, eight resamplers, the input FIFO and the regulator state, and the operations
    on that instance.

    Each output channel is its own channel through a high shelf, attenuated, plus the opposite
    channel through a low-pass, attenuated; the filters run oversampled (x4 at 44.1 and 48 kHz and
    at unlisted rates below 176.4 kHz, x2 at 88.2 and 96 kHz, x1 from 176.4 kHz on). Mid/side
    focus and width, a wet/dry blend, optional loudness regulation with a peak limiter, a fixed
    trim and the output gain follow.

    Threads: process() runs on the audio thread; setParameter() may run on any thread at the same
    time. Each parameter is an atomic, and a change that needs new filter coefficients raises
    parametersChanged after the value is stored; the next block takes the flag and designs from
    the values it then reads, so no change is ever lost. The instance is about 12 MB: keep it on
    the heap.
*/
struct FeedEngine
{
    /** Engine parameter indices, as the processor forwards them. */
    enum ParameterIndex : int32_t
    {
        inputIndex = 0,
        cutoffIndex = 1,
        feedbackIndex = 2,
        highShelfIndex = 3,
        boostIndex = 4,
        bypassIndex = 5,
        approachIndex = 6,
        enableFcIndex = 7,
        regulateIndex = 8,
        focusIndex = 9,
        widthIndex = 10,
        outputIndex = 11,
        wetDryIndex = 12,
        blockSizeIndex = 13,
        overlapIndex = 14,
        peakSmootherIndex = 15,
        rmsSmootherIndex = 16,
        limiterReleaseIndex = 17,
        parameterCount = 18
    };

    /** The largest number of frames one process() call takes. */
    static constexpr int32_t maxChunkFrames = 4096;

    /** The largest oversampling factor. */
    static constexpr int32_t maxOversampling = 4;

    /** 2^-52, added where a level is divided by or taken the logarithm of. */
    static constexpr double epsilon = 2.220446049250313e-16;

    /** Lifecycle states. */
    static constexpr int32_t stateNew = 0;
    static constexpr int32_t stateSetUp = 1;
    static constexpr int32_t stateReleased = 2;

    /** One consistent reading of every parameter, taken at the start of a block. */
    struct Parameters
    {
        double inputDb, cutoffHz, highShelfHz, feedbackDb;
        bool bypass, approach;
        double boostDb;
        bool enableFc;
        double focusDb, widthDb, outputDb, wetDryPercent;
        bool regulate;
        double peakSmoother, rmsSmoother, limiterRelease;
    };

    /** The up- and down-sampler that a design rate uses; both null where the chain runs at the
        base rate. */
    struct ResamplerPair
    {
        Interpolator* up;
        Decimator* down;
    };

    /** The two coefficient sets that designFilters() produces. */
    struct FilterDesign
    {
        BiquadCoefficients lowpass;
        BiquadCoefficients shelf;
    };

    FeedEngine();

    //==============================================================================================
    // Lifecycle

    /** Marks the instance and every stage released and not initialised; called first. */
    void construct();

    /** Applies the defaults (through instance()) and enters the set-up state, without a reset. */
    void createInstance();

    /** Applies the defaults and designs the filters for 44100 Hz on the first call after
        construct(); later calls return at once. */
    FeedEngine& instance();

    /** Stores the sample rate; in the set-up state also resets for it. */
    void setSampleRate (double rate);

    /** Clears every filter, resampler, FIFO and regulator state and designs for sampleRate. */
    void reset();

    /** Always 0: the oversampling delay (35 or 13 frames) is not reported. */
    int32_t latencySamples();

    /** Puts the instance and every stage that was set up into the released state. */
    void release();

    /** Frees the decimators' output blocks. */
    void freeArrays();

    //==============================================================================================
    // Parameters and processing

    /** Sets the parameter at an engine index (0..17) to a plain value in its own unit. Other
        indices change nothing; a non-finite value of a continuous parameter is ignored; the four
        flags are true for anything but 0 (NaN included). Safe on any thread. */
    void setParameter (int32_t index, double value);

    /** Processes one chunk of at most maxChunkFrames frames. The inputs are copied before any
        output is written, so out1 may be in1 and out2 may be in2. Writes the number of frames
        written (frames truncated, 0 below 1) to both output counts. A right count below the left
        count leaves the rest of the right input silent; non-finite input samples count as 0. */
    void process (double frames,
                  const double* in1,
                  const int32_t* in1Size,
                  const double* in2,
                  const int32_t* in2Size,
                  double* out1,
                  int32_t* out1Size,
                  double* out2,
                  int32_t* out2Size);

    /** Designs both coefficient sets from the current parameters for designRate. */
    void designFilters();

    /** The chain: one N x 2 block in, its N x 2 result out (a matrix of this instance, valid
        until the next block). */
    const GrowableMatrix& step (const GrowableMatrix& x, const Parameters& p);

    /** Reads every parameter once. */
    Parameters getParameters() const noexcept;

    /** The resampler pair of a design rate: x4 at 44.1 and 48 kHz, x2 at 88.2 and 96 kHz, none
        from 176.4 kHz on, and the 44.1 kHz pair at every other rate. */
    ResamplerPair resamplersFor (double designRateHz) noexcept;

    //==============================================================================================
    // Pure design functions

    /** The shelf corner in Hz: highShelfHz when enableFc is set, otherwise the
        stereophonic-to-binaural rule fh = 2^l fc with l = (-fb - 20 log10(1 - 10^(-B/20))) / 12
        clamped to [-10, 10], and fh clamped to [20, fs / 2]. */
    static double shelfCornerHz (const Parameters& p, double designRateHz) noexcept;

    /** Both coefficient sets for the given parameters and design rate. */
    static FilterDesign designCoefficients (const Parameters& p, double designRateHz) noexcept;

    //==============================================================================================
    // The instance

    bool released = false;
    int32_t state = stateNew;

    /** Raised (release) after a stored change that needs new coefficients; taken (acquire) at
        the start of the next block, which then redesigns. */
    std::atomic<bool> parametersChanged { false };

    double sampleRate = 44100.0;
    int32_t latency = 0;

    std::atomic<double> inputDb { 0.0 };
    std::atomic<double> cutoffHz { 700.0 };
    std::atomic<double> highShelfHz { 950.0 };
    std::atomic<double> feedbackDb { 6.0 };
    std::atomic<bool> bypass { false };
    std::atomic<bool> approach { false };
    std::atomic<double> boostDb { 2.0 };
    std::atomic<bool> enableFc { false };
    std::atomic<double> focusDb { 0.0 };
    std::atomic<double> widthDb { 0.0 };
    std::atomic<double> outputDb { 0.0 };
    std::atomic<double> wetDryPercent { 100.0 };
    std::atomic<bool> regulate { true };
    std::atomic<double> peakSmoother { 0.9 };
    std::atomic<double> rmsSmoother { 0.98 };
    std::atomic<double> limiterRelease { 0.2 };

    double designRate = 44100.0;

    BiquadSection lowpassSection;
    BiquadSection shelfSection;

    PolyphaseInterpolator upsampler44k;
    PolyphaseInterpolator upsampler48k;
    HalfbandInterpolator upsampler88k;
    HalfbandInterpolator upsampler96k;
    PolyphaseDecimator downsampler44k;
    PolyphaseDecimator downsampler48k;
    HalfbandDecimator downsampler88k;
    HalfbandDecimator downsampler96k;

    SampleFifo inputFifo;

    double trimDb = 0.22;

    /** True while the coefficient sets match the stored parameters. */
    std::atomic<bool> coefficientsValid { false };

    double regulatorMaxDb = 12.0;
    double regulatorMinDb = -12.0;
    double limiterCeiling = 1.0;

    std::array<double, 2> smoothedRmsIn {};
    std::array<double, 2> smoothedRmsOut {};

    BiquadCoefficients lowpassCoefficients {};
    BiquadCoefficients shelfCoefficients {};

    std::array<double, 2> regulatorGain { 1.0, 1.0 };
    std::array<double, 2> limiterGain { 1.0, 1.0 };

    bool initialised = false;

    /** Number of designFilters() calls so far (for tests and diagnostics). */
    uint64_t designCount = 0;

private:
    /** The matrices of one block, kept between blocks so that process() never allocates once
        they have been sized for maxChunkFrames at the largest oversampling factor. */
    struct Workspace
    {
        GrowableMatrix input, fifoOutput, gained, upsampled, shelved, lowpassed, mixed;
    };

    void applyDefaults();
    void reserveWorkspace();
    static bool isFlag (int32_t index) noexcept;

    Workspace workspace;
};
