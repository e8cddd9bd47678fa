#pragma once
// Four-character codes (event codes, pixel types, codec and message ids):
// uint32_t, first character in the high byte. Write them as ZcFourCC("SFiA")
// rather than multi-character literals, whose value the compiler chooses.

#include <cstdint>

// A four-character code as the framework passes it around: event codes,
// message ids, the id of an ID payload.
using ZcID = uint32_t;

// "No event": a field, preference or window keyword holding it neither
// subscribes nor sends. The event table itself gives 0 no special meaning.
constexpr ZcID kNilID = 0;

constexpr uint32_t ZcFourCC(const char (&code)[5]) {
  return (static_cast<uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
         (static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
         static_cast<uint32_t>(static_cast<unsigned char>(code[3]));
}
