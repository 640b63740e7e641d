#pragma once

#include <cstdint>
#include <string>
#include <vector>

/** The instruction sets that the vector kernels are compiled for, and the choice among them.

    Each vector kernel (the resamplers' FIR sums, the scopes' RMS fold, the spectrum curves) is
    compiled once per target: SSSE3, SSE4, AVX2 and AVX-512 on x86, NEON (and SVE where the
    compiler has it) on ARM, and a plain fallback everywhere. The first call of a kernel picks the
    best target that the processor supports. Every target computes the same operations in the same
    order, so the results do not depend on the choice; only the speed does.

    Benchmarks and tests run the targets side by side by choosing one after the other with use().
*/
namespace VectorTargets
{
/** Every compiled target that this processor can run, best first; the fallback comes last. */
std::vector<int64_t> available();

/** A target's name: "AVX3" (AVX-512), "AVX2", "SSE4", "SSSE3", "NEON", "EMU128", "SCALAR", ... */
std::string name (int64_t target);

/** Makes every kernel run the given target from now on (one of available()); 0 returns to the
    best. Not for the audio thread, and no kernel may be running meanwhile. */
void use (int64_t target);

/** The target that the kernels run now. */
int64_t current();
} // namespace VectorTargets
