#pragma once
// What the depth map file tests share: the fields of a file as bytes (so
// that test files read field by field), maps built from values, and reads
// and writes through a ZcCodecDmf.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcStreamable.h"
#include "image/typed/ZcDepthMap.h"

// Little-endian fields; Be32/Be16 big-endian.
std::string DmfLe32(int32_t value);
std::string DmfLe16(uint32_t value);
std::string DmfBe32(int32_t value);
std::string DmfBe16(uint32_t value);
// A float's four bytes, least significant first.
std::string DmfFloat(float value);
float DmfFloatOfBits(uint32_t bits);
uint32_t DmfBitsOf(float value);

// "DMFLPLRD", byte order 1, header length 19, version 1, width, height.
std::string DmfHeader(int32_t width, int32_t height);

// A map of width x height with `values` in scan order.
ZcPtr<ZcDepthMap> DmfMapOf(int32_t width, int32_t height, const std::vector<float>& values);
// Its values in scan order.
std::vector<float> DmfValuesOf(ZcDepthMap& map);
// The values' bit patterns, -0.0 given as 0.0 (the fill a writer makes of it).
std::vector<uint32_t> DmfStoredBits(const std::vector<float>& values);

// The file the codec writes of `map` (whatever it wrote); its answer in `answer`.
std::string DmfWrite(ZcStreamable& object, bool* answer = nullptr);

// One read through a ZcCodecDmf of `bytes` as a stream named "depths",
// the caller's object `before` in the result slot, messages captured.
struct DmfRead {
  bool answer = false;
  ZcPtr<ZcStreamable> object;
  std::vector<ZcShownMessage> shown;
  uint32_t position = 0;   // the stream's position after the read
  bool littleEndian = true;  // the stream's byte order after the read
  ZcDepthMap* Map() const;
};
DmfRead DmfReadBytes(const std::string& bytes, ZcPtr<ZcStreamable> before = ZcPtr<ZcStreamable>());
