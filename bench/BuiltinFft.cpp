#include "BuiltinFft.h"

#include <juce_dsp/juce_dsp.h>

#if JUCE_DSP_USE_STATIC_FFTW || JUCE_DSP_USE_SHARED_FFTW
    #error "the baseline must use JUCE's built-in transform"
#endif

#define SORVANE_BUILTIN_FFT_EXPORT __attribute__ ((visibility ("default")))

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
