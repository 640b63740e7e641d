#pragma once

// JUCE's transform with its own built-in engine, from a small shared library that keeps its own
// copy of JUCE's modules, compiled without FFTW. The benchmarks use it as the baseline next to the
// juce::dsp::FFT of the product's build, within one process.

extern "C"
{
    /** A transform of size 2^order. */
    void* builtinFftCreate (int order);
    void builtinFftDestroy (void* transform);

    /** juce::dsp::FFT::performFrequencyOnlyForwardTransform (data, false) on 2N floats. */
    void builtinFftFrequencyOnly (void* transform, float* data);

    /** juce::dsp::FFT::performRealOnlyForwardTransform (data, true) on 2N floats. */
    void builtinFftRealForward (void* transform, float* data);
}

/** The built-in transform in the shape the plain spectrum analysis takes. */
struct BuiltinFrequencyOnlyTransform
{
    explicit BuiltinFrequencyOnlyTransform (int order) : transform (builtinFftCreate (order)) {}
    ~BuiltinFrequencyOnlyTransform() { builtinFftDestroy (transform); }

    BuiltinFrequencyOnlyTransform (const BuiltinFrequencyOnlyTransform&) = delete;
    BuiltinFrequencyOnlyTransform& operator= (const BuiltinFrequencyOnlyTransform&) = delete;

    void frequencyOnly (float* data) const { builtinFftFrequencyOnly (transform, data); }

    void* transform;
};
