#include "BuiltinFft.h"

#include <juce_dsp/juce_dsp.h>

#if JUCE_DSP_USE_STATIC_FFTW || JUCE_DSP_USE_SHARED_FFTW
    #error "the baseline must use JUCE's built-in transform"
#endif

// The library's four functions are all it shows: an ELF library hides the rest by default
// visibility, a DLL exports only what is marked for export once anything is.
#if JUCE_WINDOWS
    #define SORVANE_BUILTIN_FFT_EXPORT __declspec(dllexport)
#else
    #define SORVANE_BUILTIN_FFT_EXPORT __attribute__ ((visibility ("default")))
#endif

extern "C"
{
    SORVANE_BUILTIN_FFT_EXPORT void* builtinFftCreate (int order)
    {
        return new juce::dsp::FFT (order);
    }

    SORVANE_BUILTIN_FFT_EXPORT void builtinFftDestroy (void* transform)
    {
        delete static_cast<juce::dsp::FFT*> (transform);
    }

    SORVANE_BUILTIN_FFT_EXPORT void builtinFftFrequencyOnly (void* transform, float* data)
    {
        static_cast<juce::dsp::FFT*> (transform)->performFrequencyOnlyForwardTransform (data, false);
    }

    SORVANE_BUILTIN_FFT_EXPORT void builtinFftRealForward (void* transform, float* data)
    {
        static_cast<juce::dsp::FFT*> (transform)->performRealOnlyForwardTransform (data, true);
    }
}
