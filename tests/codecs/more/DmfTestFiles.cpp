/*
 * Builds depth map files field by field, turns value lists into maps and back, and runs a
 * ZcCodecDmf over both. The byte helpers and DmfHeader produce expected or hand-made files without
 * going through the codec, so a mistake in the codec cannot hide in the expectation. DmfMapOf and
 * DmfValuesOf use the same scan order and undo each other. Each write or read helper makes its own
 * codec, so no state passes between calls.
 */
#include "tests/codecs/more/DmfTestFiles.h"

#include <cstring>

#include "codecs/more/ZcCodecDmf.h"
#include "foundation/ZcMemoryStream.h"
#include "tests/codecs/common/support/CodecWriting.h"
#include "tests/support/TestSupport.h"

namespace {

// Emits the lowest `count` bytes of the value; higher ones are dropped. For 0x0102 and count 2 the
// shifts are 0, 8 in little-endian order (02 01) and 8, 0 in big-endian order (01 02). The count
// must not exceed 4, as a shift by 32 or more is undefined.
std::string DmfFieldBytes(uint32_t value, int32_t count, bool littleEndian) {
  std::string bytes;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t shift = 8 * (littleEndian ? i : count - 1 - i);
    bytes += static_cast<char>(value >> shift & 0xFF);
  }
  return bytes;
}

}  // namespace

std::string DmfLe32(int32_t value) { return DmfFieldBytes(static_cast<uint32_t>(value), 4, true); }
std::string DmfLe16(uint32_t value) { return DmfFieldBytes(value, 2, true); }
std::string DmfBe32(int32_t value) { return DmfFieldBytes(static_cast<uint32_t>(value), 4, false); }
std::string DmfBe16(uint32_t value) { return DmfFieldBytes(value, 2, false); }
std::string DmfFloat(float value) { return DmfFieldBytes(DmfBitsOf(value), 4, true); }

float DmfFloatOfBits(uint32_t bits) {
  float value = 0.0f;
  // Copying the bytes keeps the exact pattern, NaN payloads included; a cast would convert the
  // number.
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

uint32_t DmfBitsOf(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

std::string DmfHeader(int32_t width, int32_t height) {
  // 8 signature bytes, 3 single bytes and two 4-byte sizes make the 19 (0x13) that the length byte
  // states.
  return std::string("DMFLPLRD") + '\x01' + '\x13' + '\x01' + DmfLe32(width) + DmfLe32(height);
}

// Index 4 at width 3 lands on x 1, y 1. There must be no more values than pixels.
ZcPtr<ZcDepthMap> DmfMapOf(int32_t width, int32_t height, const std::vector<float>& values) {
  ZcPtr<ZcDepthMap> map = ZcMake<ZcDepthMap>(width, height);
  for (size_t i = 0; i < values.size(); ++i) {
    map->PutPixel(ZcDepthFloat{values[i]}, static_cast<int32_t>(i % width), static_cast<int32_t>(i / width));
  }
  return map;
}

std::vector<float> DmfValuesOf(ZcDepthMap& map) {
  int32_t width = 0;
  int32_t height = 0;
  map.GetSize(width, height);
  std::vector<float> values;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      ZcDepthFloat pixel;
      map.GetPixel(pixel, x, y);
      values.push_back(pixel.depth);
    }
  }
  return values;
}

std::vector<uint32_t> DmfStoredBits(const std::vector<float>& values) {
  std::vector<uint32_t> bits;
  // -0.0 compares equal to 0.0 and is replaced; a NaN compares unequal and keeps its bits.
  for (const float value : values) bits.push_back(DmfBitsOf(value == 0.0f ? 0.0f : value));
  return bits;
}

std::string DmfWrite(ZcStreamable& object, bool* answer) {
  ZcCodecDmf codec;
  return WrittenBy(codec, object, answer);
}

ZcDepthMap* DmfRead::Map() const { return dynamic_cast<ZcDepthMap*>(object.Get()); }

DmfRead DmfReadBytes(const std::string& bytes, ZcPtr<ZcStreamable> before) {
  DmfRead read;
  read.object = before;
  std::string copy = bytes;
  ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
  stream.SetName(ZcString("depths"));
  stream.Open();
  // Capturing starts before the read, so that its messages land in `shown`.
  ZcShellCapture shell;
  ZcCodecDmf codec;
  ZcPtr<ZcStreamingInfo> info;
  read.answer = codec.Read(stream, read.object, info, nullptr);
  read.shown = shell.Shown();
  read.position = stream.Tell();
  read.littleEndian = stream.IsLittleEndian();
  return read;
}
