/*
 * Hashes input of any length into a 32-byte digest, holding back at most 63 bytes between calls. A
 * context goes through Sha256Init, then any number of Sha256Update calls, then one Sha256Final;
 * Sha256Digest runs that sequence over a single buffer. Blocks are compressed through one function
 * pointer that all contexts share and Sha256SelectEngine can replace.
 */
#include "crypt/Sha256.h"

#include <cstring>

#include "crypt/Sha256Engines.h"

namespace {

// FIPS 180-4, 5.3.3.
constexpr uint32_t kInitialState[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                       0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

using Compressor = void (*)(uint32_t state[8], const uint8_t* data, size_t blocks);

// Returns a reference to the static, so that Sha256SelectEngine can assign through it; the CPU is
// tested only on the first call.
Compressor& CurrentCompressor() {
  static Compressor compressor =
      Sha256CpuHasShaExtensions() ? Sha256CompressShaExtensions : Sha256CompressPortable;
  return compressor;
}

void Compress(Sha256Context* context, const uint8_t* data, size_t blocks) {
  CurrentCompressor()(context->state, data, blocks);
}

// Adds to the two-word bit count, the carry of the low word going high.
void AddBits(Sha256Context* context, uint64_t bits) {
  // With words {0xFFFFFE00, 0}, adding 512 gives 0x100000000, stored as {0, 1}.
  const uint64_t total =
      ((uint64_t{context->bitLength[1]} << 32) | context->bitLength[0]) + bits;
  context->bitLength[0] = static_cast<uint32_t>(total);
  context->bitLength[1] = static_cast<uint32_t>(total >> 32);
}

void StoreBigEndian(uint8_t* out, uint32_t value) {
  out[0] = static_cast<uint8_t>(value >> 24);
  out[1] = static_cast<uint8_t>(value >> 16);
  out[2] = static_cast<uint8_t>(value >> 8);
  out[3] = static_cast<uint8_t>(value);
}

}  // namespace

void Sha256Init(Sha256Context* context) {
  std::memset(context->data, 0, sizeof context->data);
  context->dataLength = 0;
  context->bitLength[0] = 0;
  context->bitLength[1] = 0;
  std::memcpy(context->state, kInitialState, sizeof kInitialState);
}

void Sha256Update(Sha256Context* context, const uint8_t* data, size_t length) {
  // Also keeps a null pointer with zero length away from memcpy.
  if (length == 0) return;
  // Top up a partly filled block first.
  if (context->dataLength > 0) {
    const size_t room = kSha256BlockSize - context->dataLength;
    const size_t take = length < room ? length : room;
    std::memcpy(context->data + context->dataLength, data, take);
    context->dataLength += static_cast<uint32_t>(take);
    data += take;
    length -= take;
    // Still short of a block means the input is used up. With 60 bytes held and 10 arriving, 4
    // complete the block and 6 go on below.
    if (context->dataLength < kSha256BlockSize) return;
    Compress(context, context->data, 1);
    AddBits(context, 512);
    context->dataLength = 0;
  }
  // Whole blocks straight from the input: the same result as filling the
  // context's block with each of them, without the copy.
  const size_t blocks = length / kSha256BlockSize;
  if (blocks > 0) {
    Compress(context, data, blocks);
    AddBits(context, uint64_t{blocks} * 512);
    data += blocks * kSha256BlockSize;
    length -= blocks * kSha256BlockSize;
  }
  // The buffer is empty here, so the remaining 0 to 63 bytes start at its front.
  std::memcpy(context->data, data, length);
  context->dataLength = static_cast<uint32_t>(length);
}

void Sha256Final(Sha256Context* context, uint8_t* digest) {
  uint32_t i = context->dataLength;
  context->data[i++] = 0x80;
  // The last 8 bytes must hold the bit count. A tail of 55 bytes plus 0x80 just fits; 56 needs a
  // second block.
  if (context->dataLength < 56) {
    std::memset(context->data + i, 0, 56 - i);
  } else {
    std::memset(context->data + i, 0, kSha256BlockSize - i);
    Compress(context, context->data, 1);
    std::memset(context->data, 0, 56);
  }
  // Update counted only compressed blocks, so the tail is added here, without the padding. For a
  // 3-byte message the count becomes 24.
  AddBits(context, uint64_t{context->dataLength} * 8);
  StoreBigEndian(context->data + 56, context->bitLength[1]);
  StoreBigEndian(context->data + 60, context->bitLength[0]);
  Compress(context, context->data, 1);
  for (int word = 0; word < 8; ++word) StoreBigEndian(digest + 4 * word, context->state[word]);
}

// Leaves the bit count and the buffered bytes untouched.
void Sha256Transform(Sha256Context* context, const uint8_t* block) { Compress(context, block, 1); }

void Sha256Digest(const uint8_t* data, size_t length, uint8_t* digest) {
  Sha256Context context;
  Sha256Init(&context);
  Sha256Update(&context, data, length);
  Sha256Final(&context, digest);
  std::memset(&context, 0, sizeof context);  // it held the tail of the input
}

bool Sha256EngineAvailable(Sha256Engine engine) {
  return engine == Sha256Engine::kPortable || Sha256CpuHasShaExtensions();
}

Sha256Engine Sha256CurrentEngine() {
  return CurrentCompressor() == Sha256CompressShaExtensions ? Sha256Engine::kShaExtensions
                                                            : Sha256Engine::kPortable;
}

bool Sha256SelectEngine(Sha256Engine engine) {
  // A refusal leaves the current engine in place.
  if (!Sha256EngineAvailable(engine)) return false;
  CurrentCompressor() =
      engine == Sha256Engine::kShaExtensions ? Sha256CompressShaExtensions : Sha256CompressPortable;
  return true;
}
