#include "displays/ScopeSignal.h"

// On x86-64 with GCC or Clang the lane folding is built twice, for AVX2, whose registers hold
// eight lanes, and for any x86-64, and the processor's own build is chosen once at start-up. Every
// build adds exactly the same terms in the same order per lane, so the results are identical;
// only the number of lanes per instruction differs.
#if defined(__GNUC__) && defined(__x86_64__)
    #define SORVANE_FOLD_AVX2 1
#else
    #define SORVANE_FOLD_AVX2 0
#endif

namespace ScopeSignal
{
namespace
{
    constexpr int slots = RmsChannel::size;

#if defined(__GNUC__)
    /** Lanes side by side in one vector (GCC and Clang vector extensions): eight in an AVX
        register (two SSE registers where AVX is not there), else four in an SSE or NEON one. */
    constexpr int lanesPerVector = SORVANE_FOLD_AVX2 ? 8 : 4;
    using Lanes = float __attribute__ ((vector_size (4 * lanesPerVector)));
    using LaneSlots = int __attribute__ ((vector_size (4 * lanesPerVector)));

    /** At most eight vectors of lanes side by side: eight independent sums keep the adder busy
        (each lane's sum is one chain of dependent adds), and with eight lanes a vector, one group
        covers a typical write of about 50 values. */
    constexpr int maxVectors = 8;

    /** One group of up to lanesPerVector x vectors lanes; lane j starts at slot base + j. Before
        its start a lane adds 0, which leaves a sum of squares exactly as it is, so every slot is
        one masked add per vector. Always inlined, so that it takes the instruction set of the
        build of foldAll it is in. */
    template<size_t vectors>
    __attribute__ ((always_inline)) inline void foldGroup (const float* run, int base, const float* initial, int lanes, float* totals) noexcept
    {
        Lanes acc[vectors];
        LaneSlots startSlot[vectors];

        for (size_t k = 0; k < vectors; ++k)
            for (int i = 0; i < lanesPerVector; ++i)
            {
                const auto j = lanesPerVector * static_cast<int> (k) + i;
                acc[k][i] = j < lanes ? initial[j] : 0.0f;
                startSlot[k][i] = base + j;
            }

        const auto allStarted = std::min (base + lanesPerVector * static_cast<int> (vectors) - 1, slots);

        for (int m = base; m < allStarted; ++m)
        {
            const Lanes term = run[m] - Lanes {};

            for (size_t k = 0; k < vectors; ++k)
                acc[k] += startSlot[k] <= m ? term : Lanes {};
        }

        for (int m = std::max (allStarted, base); m < slots; ++m)
        {
            const Lanes term = run[m] - Lanes {};

            for (size_t k = 0; k < vectors; ++k)
                acc[k] += term;
        }

        for (int j = 0; j < lanes; ++j)
            totals[j] = acc[static_cast<size_t> (j / lanesPerVector)][j % lanesPerVector];
    }

    __attribute__ ((always_inline)) inline void foldAll (const float* run, int firstSlot, const float* initial, int n, float* totals) noexcept
    {
        constexpr int groupLanes = lanesPerVector * maxVectors;

        for (int group = 0; group < n; group += groupLanes)
        {
            const auto lanes = std::min (groupLanes, n - group);
            const auto base = firstSlot + group;

            switch ((lanes + lanesPerVector - 1) / lanesPerVector)
            {
                case 1: foldGroup<1> (run, base, initial + group, lanes, totals + group); break;
                case 2: foldGroup<2> (run, base, initial + group, lanes, totals + group); break;
                case 3: foldGroup<3> (run, base, initial + group, lanes, totals + group); break;
                case 4: foldGroup<4> (run, base, initial + group, lanes, totals + group); break;
                case 5: foldGroup<5> (run, base, initial + group, lanes, totals + group); break;
                case 6: foldGroup<6> (run, base, initial + group, lanes, totals + group); break;
                case 7: foldGroup<7> (run, base, initial + group, lanes, totals + group); break;
                default: foldGroup<8> (run, base, initial + group, lanes, totals + group); break;
            }
        }
    }

    void foldAllPlain (const float* run, int firstSlot, const float* initial, int n, float* totals) noexcept
    {
        foldAll (run, firstSlot, initial, n, totals);
    }
#endif

#if SORVANE_FOLD_AVX2
    __attribute__ ((target ("avx2"))) void foldAllAvx2 (const float* run, int firstSlot, const float* initial, int n, float* totals) noexcept
    {
        foldAll (run, firstSlot, initial, n, totals);
    }

    /** Chosen once, before main. */
    const auto foldAllHere = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") ? foldAllAvx2 : foldAllPlain;
    }();
#endif
} // namespace

void RmsChannel::foldLanes (const float* run, int firstSlot, const float* initial, int n, float* totals) noexcept
{
#if SORVANE_FOLD_AVX2
    foldAllHere (run, firstSlot, initial, n, totals);
#elif defined(__GNUC__)
    foldAllPlain (run, firstSlot, initial, n, totals);
#else
    // Without GCC's vector extensions: each lane on its own, in the same order.
    for (int j = 0; j < n; ++j)
    {
        auto sum = initial[j];

        for (int m = firstSlot + j; m < slots; ++m)
            sum += run[m];

        totals[j] = sum;
    }
#endif
}
} // namespace ScopeSignal
