#pragma once

// The engine's hot loops are compiled more than once: for the portable baseline (any x86-64,
// or whatever the target architecture is) and, on x86, for processors with SSE4.1 (floor in one
// rounding instruction: the working-rate loop) and with AVX2 (eight-lane registers: the
// oversampler's filters and the pitch analysis). The processor's level is read at run time.
// Every clone does the same IEEE operations in the same order: no FMA is enabled and
// contraction is off, so every level gives the same bits.

enum class CpuLevel
{
    portable,
    sse41,
    avx2
};

#if (defined (__x86_64__) || defined (__i386__)) && (defined (__GNUC__) || defined (__clang__))
 #define OV_CPU_CLONES 1
 // Everything the clone calls is inlined into it, so that the inlined code is compiled for
 // the clone's instruction set too.
 #define OV_CLONE_SSE41 __attribute__ ((target ("sse4.1"), flatten))
 #define OV_CLONE_AVX2 __attribute__ ((target ("avx2"), flatten))
#else
 #define OV_CPU_CLONES 0
 #define OV_CLONE_SSE41
 #define OV_CLONE_AVX2
#endif

/** The best level this processor and its operating system support. */
inline CpuLevel ovDetectCpuLevel() noexcept
{
#if OV_CPU_CLONES
    __builtin_cpu_init();

    if (__builtin_cpu_supports ("avx2"))
        return CpuLevel::avx2;

    if (__builtin_cpu_supports ("sse4.1"))
        return CpuLevel::sse41;
#endif

    return CpuLevel::portable;
}
