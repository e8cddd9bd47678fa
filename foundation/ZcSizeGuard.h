#pragma once
// The one size check for everything read from outside (files, object
// streams, layouts, codecs, images).
//
// A reader computes the size it is about to allocate in 64 bits and asks
// here first:
//
//   const int64_t bytes = ZcSizeProduct(width, height, bytesPerPixel);
//   if (!ZcCheckAllocation(bytes, kZcUnknownInput, ZcAllocationKind::kImage)) return false;
//
//   const int64_t count = header.count;  // from the file
//   if (!ZcCheckAllocation(count, stream.BytesLeft(), ZcAllocationKind::kMemory)) return false;
//
// A request is refused, before anything is allocated, when it is
//   - zero (nothing to read: the caller skips the allocation instead),
//   - negative (including an overflowed product from ZcSizeProduct),
//   - larger than `available`, the bytes the input can still supply (pass
//     kZcUnknownInput where the input does not bound the size, such as
//     pixels decoded from a compressed stream),
//   - larger than kZcAllocationCap, the cap shared by the whole program.
// A refusal is shown to the user as the alert "Memory allocation failure" or
// "Image allocation failure" (by kind), with a short detail text, and the
// caller returns its own failure: nothing is thrown and nothing is allocated.
// A picture past the cap is a limit of the picture rather than a failure:
// its alert is "The picture is too large to show:" with the detail, e.g.
// "12000 × 12000 pixels: 432 MB, limit 400 MB." (megabytes of a million
// bytes, rounded up; long numbers grouped by commas).
// ZcJudgeAllocation gives the same verdict without showing anything, for
// callers that report through a message of their own.

#include <cstdint>
#include <limits>

#include "foundation/ZcString.h"

enum class ZcAllocationKind : int32_t {
  kMemory = 0,  // buffers, tables, streams: "Memory allocation failure"
  kImage,       // pixel storage: "Image allocation failure"
};

enum class ZcAllocationVerdict : int32_t {
  kAllowed = 0,
  kZero,
  kNegative,
  kBeyondInput,
  kBeyondCap,
};

// The largest single allocation the program makes for outside data. Equal to
// the largest guarded block (ZcMemory::kMaxBlockSize), so anything that
// passes here can be held in a guarded block and given back.
constexpr int64_t kZcAllocationCap = 400000000;
// `available` for sizes that the input's length does not bound.
constexpr int64_t kZcUnknownInput = std::numeric_limits<int64_t>::max();

// The verdict on a request of `size` bytes (or elements) when the input can
// supply `available`; a negative `available` supplies nothing. Shows nothing.
ZcAllocationVerdict ZcJudgeAllocation(int64_t size, int64_t available);

// True when the request may be allocated; otherwise shows the alert of
// `kind` and returns false.
bool ZcCheckAllocation(int64_t size, int64_t available, ZcAllocationKind kind);

// ZcCheckAllocation of the `bytes` of a width x height picture's pixels
// (kImage, an input that does not bound them); a refusal past the cap names
// the picture's size.
bool ZcCheckPictureAllocation(int64_t width, int64_t height, int64_t bytes);

// The same check for blocks a reader holds at once (a frame buffer beside
// the picture made from it, a picture beside the one it is copied into):
// their sum within the cap, or the alert of `kind` and false. Each block
// still asks ZcCheckAllocation when it is made, so the sum is not added to
// the allowed total.
bool ZcCheckHeldTogether(int64_t total, ZcAllocationKind kind);

// The bytes of every request ZcCheckAllocation has allowed since the
// program started: what a reader may allocate for its input, so that a
// test can bound it without timing the read.
int64_t ZcAllowedAllocationTotal();

// The alert title of a kind: "Memory allocation failure" or "Image allocation failure".
const ZcString& ZcAllocationFailureTitle(ZcAllocationKind kind);

// Products of sizes that cannot overflow: -1 (which ZcCheckAllocation
// refuses) when a factor is negative or the product does not fit in 64 bits.
int64_t ZcSizeProduct(int64_t a, int64_t b);
int64_t ZcSizeProduct(int64_t a, int64_t b, int64_t c);
// Their sum, -1 in the same cases: the bytes of blocks held together.
int64_t ZcSizeSum(int64_t a, int64_t b);
