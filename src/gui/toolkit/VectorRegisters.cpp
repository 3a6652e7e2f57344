/*
 * On x86-64 with GCC or Clang, runs vzeroupper when the processor has AVX; elsewhere the call does
 * nothing.
 */
#include "gui/toolkit/VectorRegisters.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

namespace lk {
namespace {

__attribute__((target("avx"))) void ZeroUpperHalves()
{
    _mm256_zeroupper();
}

} // namespace

void ClearUpperVectorRegisters()
{
    // The processor is checked once, on the first call.
    static const bool hasAvx = __builtin_cpu_supports("avx") != 0;
    if (hasAvx) {
        ZeroUpperHalves();
    }
}

} // namespace lk
#else
namespace lk {

void ClearUpperVectorRegisters() {}

} // namespace lk
#endif
