#include "image/core/ZcRgbTriples.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace {

void ReverseBytewise(uint8_t* out, const uint8_t* in, size_t count) {
  for (size_t i = 0; i < count; ++i, in += 3, out += 3) {
    const uint8_t first = in[0];
    out[1] = in[1];
    out[0] = in[2];
    out[2] = first;
  }
}

#if defined(__x86_64__) || defined(__i386__)

// Five pixels a step: 16 bytes are loaded, the first 15 reversed pixel by
// pixel and the 16th kept, so that a step in place leaves the next pixel's
// first byte as it was. Each step's bytes are loaded before the step before
// it stores: a load that overlapped an earlier store by that one byte would
// wait for the store to land. A step is taken only where a pixel lies
// beyond its five (its 16 bytes within the row), and the last pixels go
// byte by byte: the byte a step stores past its pixels is always stored
// again, reversed, by what follows it.
__attribute__((target("ssse3"))) void ReverseShuffled(uint8_t* out, const uint8_t* in, size_t count) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
  size_t done = 0;
  if (count >= 6) {
    __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    for (; done + 11 <= count; done += 5) {
      const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * (done + 5)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * done), _mm_shuffle_epi8(pixels, order));
      pixels = next;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * done), _mm_shuffle_epi8(pixels, order));
    done += 5;
  }
  ReverseBytewise(out + 3 * done, in + 3 * done, count - done);
}

bool HasSsse3() {
  unsigned eax = 0;
  unsigned ebx = 0;
  unsigned ecx = 0;
  unsigned edx = 0;
  return __get_cpuid(1, &eax, &ebx, &ecx, &edx) && (ecx & bit_SSSE3) != 0;
}

#endif

}  // namespace

void ZcReverseTriples(uint8_t* out, const uint8_t* in, size_t count) {
#if defined(__x86_64__) || defined(__i386__)
  static const bool shuffles = HasSsse3();
  if (shuffles) {
    ReverseShuffled(out, in, count);
    return;
  }
#endif
  ReverseBytewise(out, in, count);
}
