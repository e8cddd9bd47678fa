#pragma once
// SHA-256 (FIPS 180-4), the system's own implementation.
//
// Sha256Digest is the entry other code calls; the context functions serve
// inputs that arrive in pieces. Results are those of the standard for every
// input and every split of it over Sha256Update calls.
//
// Two engines compress the blocks: the portable code and, where the CPU has
// them, the x86 SHA extensions. The faster available engine is chosen on first
// use; tests and benchmarks may pick one.

#include <cstddef>
#include <cstdint>

constexpr size_t kSha256DigestSize = 32;
constexpr size_t kSha256BlockSize = 64;

struct Sha256Context {
  uint8_t data[kSha256BlockSize];  // the block being filled
  uint32_t dataLength;             // bytes in data: 0 to 63 between calls
  uint32_t bitLength[2];           // bits already compressed, low word first
  uint32_t state[8];               // H0 to H7
};

void Sha256Init(Sha256Context* context);
void Sha256Update(Sha256Context* context, const uint8_t* data, size_t length);
// Writes the 32-byte digest. The context is used up: start again with Init.
void Sha256Final(Sha256Context* context, uint8_t* digest);
// Compresses one 64-byte block into the state.
void Sha256Transform(Sha256Context* context, const uint8_t* block);
// The digest of `length` bytes; reads the whole input before writing `digest`,
// so the two may overlap.
void Sha256Digest(const uint8_t* data, size_t length, uint8_t* digest);

enum class Sha256Engine : int32_t { kPortable, kShaExtensions };

bool Sha256EngineAvailable(Sha256Engine engine);
// The engine in use (chosen on first use when none was selected).
Sha256Engine Sha256CurrentEngine();
// Selects `engine` when it is available; returns whether it is now in use.
bool Sha256SelectEngine(Sha256Engine engine);
