#pragma once
// ZcStreamingCopy: copies into memory that will not be read again soon,
// such as a picture larger than the caches, written straight to memory
// around the caches. The processor need not read each destination line
// before overwriting it, and the copies do not push other data out of the
// caches.
//
// Streamed stores are weakly ordered; the copier orders them once, when it
// goes, so that a run of many small copies pays for one fence. Read or hand
// on the destination only after the copier is gone.

#include <cstdint>

class ZcStreamingCopy {
 public:
  ZcStreamingCopy() = default;
  ~ZcStreamingCopy();
  ZcStreamingCopy(const ZcStreamingCopy&) = delete;
  ZcStreamingCopy& operator=(const ZcStreamingCopy&) = delete;

  // Copies n bytes; the destination's whole 64-byte lines are streamed, the
  // partial ones at either end go through the caches. Overlapping ranges
  // are copied as ZcMemory::CopyBytes does.
  void Copy(void* destination, const void* source, int64_t n);

 private:
  bool m_Streamed = false;
};
