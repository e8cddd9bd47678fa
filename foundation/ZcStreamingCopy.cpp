#include "foundation/ZcStreamingCopy.h"

#include <cstring>

#include "foundation/ZcMemory.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

ZcStreamingCopy::~ZcStreamingCopy() {
#if defined(__SSE2__)
  if (m_Streamed) _mm_sfence();
#endif
}

void ZcStreamingCopy::Copy(void* destination, const void* source, int64_t n) {
#if defined(__SSE2__)
  constexpr int64_t kLine = 64;
  auto* to = static_cast<uint8_t*>(destination);
  const auto* from = static_cast<const uint8_t*>(source);
  const auto head = static_cast<int64_t>((kLine - (reinterpret_cast<uintptr_t>(to) & (kLine - 1))) & (kLine - 1));
  if (n < head + kLine || ZcMemory::RangesOverlap(destination, source, n)) {
    ZcMemory::CopyBytes(destination, source, n);
    return;
  }
  std::memcpy(to, from, static_cast<size_t>(head));
  to += head;
  from += head;
  n -= head;
  for (; n >= kLine; n -= kLine, to += kLine, from += kLine) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 32));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 48));
    _mm_stream_si128(reinterpret_cast<__m128i*>(to), a);
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + 16), b);
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + 32), c);
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + 48), d);
  }
  std::memcpy(to, from, static_cast<size_t>(n));
  m_Streamed = true;
#else
  ZcMemory::CopyBytes(destination, source, n);
#endif
}
