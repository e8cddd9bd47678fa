#include "codecs/more/DmfRunCoding.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "codecs/common/ZcCodecReading.h"
#include "foundation/ZcSizeGuard.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcPictureMemory.h"

namespace {

// Bytes gathered before they go to the stream in one raw write.
constexpr size_t kDmfWriteChunk = size_t{1} << 16;
constexpr int64_t kDmfBytesPerPixel = 4;

uint32_t DmfFloatBits(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

float DmfFloatFromLittleEndian(const uint8_t* bytes) {
  const uint32_t bits = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                        static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The file's bytes in order, written out a chunk at a time; after the first
// short write or stream error it writes nothing more.
class DmfByteSink {
 public:
  DmfByteSink(ZcStream& stream, bool littleEndian) : m_Stream(stream), m_LittleEndian(littleEndian) {
    m_Bytes.reserve(kDmfWriteChunk + kDmfLongestRun * kDmfBytesPerPixel + 16);
  }

  void Bytes(const uint8_t* bytes, size_t count) { m_Bytes.insert(m_Bytes.end(), bytes, bytes + count); }
  void Byte(uint8_t value) { m_Bytes.push_back(value); }
  void UInt16(uint16_t value) { Integer(value, 2); }
  void Int32(int32_t value) { Integer(static_cast<uint32_t>(value), 4); }
  void Float(float value) {
    const uint32_t bits = DmfFloatBits(value);
    for (int32_t shift = 0; shift < 32; shift += 8) m_Bytes.push_back(static_cast<uint8_t>(bits >> shift));
  }
  void Floats(const float* values, size_t count) {
    for (size_t i = 0; i < count; ++i) Float(values[i]);
  }

  // Writes the gathered bytes once they fill a chunk (all of them with
  // `all`); false once anything failed.
  bool Drain(bool all) {
    if (!m_Ok || (!all && m_Bytes.size() < kDmfWriteChunk) || m_Bytes.empty()) return m_Ok;
    const uint32_t count = static_cast<uint32_t>(m_Bytes.size());
    m_Ok = m_Stream.WriteRaw(m_Bytes.data(), count) == count && !m_Stream.HasError();
    m_Bytes.clear();
    return m_Ok;
  }

 private:
  void Integer(uint32_t value, int32_t bytes) {
    for (int32_t i = 0; i < bytes; ++i) {
      const int32_t shift = 8 * (m_LittleEndian ? i : bytes - 1 - i);
      m_Bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
  }

  ZcStream& m_Stream;
  bool m_LittleEndian;
  bool m_Ok = true;
  ZcPictureVector<uint8_t> m_Bytes;
};

// What the writer knows between pixels: the open run, the previous pixel's
// value and the two steps that led to it, and whether a step run that took
// the previous pixel over would give that pixel back exactly.
struct DmfWriterState {
  uint8_t kind = kDmfFill;
  uint32_t count = 0;  // 0: no run open
  int64_t runStart = 0;
  float previous = 0.0f;
  float horizontalStep = 0.0f;
  float verticalStep = 0.0f;
  bool horizontalExact = true;
  bool verticalExact = true;
};

// The first kind that predicts `c` (with `above` the value above it). The
// tests compare as IEEE numbers (a NaN never matches, -0.0 is a fill) and
// the step differences are formed in double precision. A step kind is taken
// only when the reader's single-precision sum gives `c` back, and, when it
// would take the previous pixel over from another run, gives that pixel back
// too: otherwise large or tiny differences would be decoded as other values.
uint8_t DmfClassify(float c, float above, const DmfWriterState& state) {
  if (c == 0.0f) return kDmfFill;
  if (c == state.previous) return kDmfRepeat;
  if (c == above) return kDmfCopyAbove;
  if (static_cast<double>(c) - static_cast<double>(state.previous) == static_cast<double>(state.horizontalStep) &&
      static_cast<float>(state.previous + state.horizontalStep) == c &&
      (state.kind == kDmfHorizontalStep || state.horizontalExact)) {
    return kDmfHorizontalStep;
  }
  if (static_cast<double>(c) - static_cast<double>(above) == static_cast<double>(state.verticalStep) &&
      static_cast<float>(above + state.verticalStep) == c &&
      (state.kind == kDmfVerticalStep || state.verticalExact)) {
    return kDmfVerticalStep;
  }
  return kDmfLiteral;
}

// One record of the state's run parameters: `count` pixels from `start`.
void DmfEmitRun(DmfByteSink& sink, const DmfWriterState& state, const float* pixels, uint8_t kind, uint32_t count,
                int64_t start) {
  sink.Byte(kind);
  sink.UInt16(static_cast<uint16_t>(count));
  switch (kDmfRunKinds[kind].values) {
    case DmfValuePart::kNone:
      break;
    case DmfValuePart::kOne:
      sink.Float(kind == kDmfRepeat ? state.previous
                                    : kind == kDmfHorizontalStep ? state.horizontalStep : state.verticalStep);
      break;
    case DmfValuePart::kEachPixel:
      sink.Floats(pixels + start, count);
      break;
  }
}

uint32_t DmfInteger(const uint8_t* bytes, int32_t count, bool littleEndian) {
  uint32_t value = 0;
  for (int32_t i = 0; i < count; ++i) value = value << 8 | bytes[littleEndian ? count - 1 - i : i];
  return value;
}

// Reads `count` little-endian floats into `values`; false when the data end first.
bool DmfReadFloats(ZcStream& stream, float* values, uint32_t count) {
  const uint32_t bytes = count * static_cast<uint32_t>(kDmfBytesPerPixel);
  if (stream.ReadRaw(values, bytes) != bytes) return false;
  if (!stream.HostIsLittleEndian()) {
    for (uint32_t i = 0; i < count; ++i) {
      uint8_t stored[4];
      std::memcpy(stored, values + i, sizeof stored);
      values[i] = DmfFloatFromLittleEndian(stored);
    }
  }
  return true;
}

}  // namespace

bool WriteDmfFile(ZcStream& stream, const ZcDepthMap& map) {
  const bool littleEndian = stream.HostIsLittleEndian();
  stream.SetLittleEndian(littleEndian);
  DmfByteSink sink(stream, littleEndian);
  int32_t width = 0;
  int32_t height = 0;
  map.GetSize(width, height);
  sink.Bytes(kDmfSignature, sizeof kDmfSignature);
  sink.Byte(littleEndian ? 1 : 0);
  sink.Byte(kDmfHeaderLength);
  sink.Byte(kDmfVersion);
  sink.Int32(width);
  sink.Int32(height);

  // A depth map's rows are packed: pixel i of the scan order is pixels[i].
  const float* pixels = reinterpret_cast<const float*>(map.pixels);
  const int64_t total = static_cast<int64_t>(width) * height;
  DmfWriterState state;
  for (int64_t i = 0; i < total; ++i) {
    const float c = pixels[i];
    const float above = i >= width ? pixels[i - width] : 0.0f;
    const float before = state.previous;
    const uint8_t kind = DmfClassify(c, above, state);
    if (state.count == 0) {
      state.kind = kind;
      state.count = 1;
      state.runStart = i;
    } else if (kind == state.kind) {
      // A run at the count's limit goes on as a new record of its kind and
      // value, which decodes to the same pixels.
      if (state.count == kDmfLongestRun) {
        DmfEmitRun(sink, state, pixels, state.kind, state.count, state.runStart);
        state.count = 0;
        state.runStart = i;
      }
      ++state.count;
    } else if (kind == kDmfRepeat || kind == kDmfHorizontalStep || kind == kDmfVerticalStep) {
      // The previous pixel fits the new run too: it moves over to it.
      if (--state.count > 0) DmfEmitRun(sink, state, pixels, state.kind, state.count, state.runStart);
      state.kind = kind;
      state.count = 2;
      state.runStart = i - 1;
      if (kind == kDmfRepeat) state.previous = c;
    } else {
      DmfEmitRun(sink, state, pixels, state.kind, state.count, state.runStart);
      state.kind = kind;
      state.count = 1;
      state.runStart = i;
      if (kind == kDmfFill) state.previous = c;
    }
    if (!sink.Drain(false)) return false;
    state.horizontalStep = static_cast<float>(static_cast<double>(c) - static_cast<double>(state.previous));
    state.verticalStep = static_cast<float>(static_cast<double>(c) - static_cast<double>(above));
    state.horizontalExact = static_cast<float>(before + state.horizontalStep) == c;
    state.verticalExact = static_cast<float>(above + state.verticalStep) == c;
    state.previous = c;
  }
  if (state.count > 0) DmfEmitRun(sink, state, pixels, state.kind, state.count, state.runStart);
  return sink.Drain(true);
}

DmfReadFailure ReadDmfFile(ZcStream& stream, ZcPtr<ZcDepthMap>& result) {
  uint8_t signature[sizeof kDmfSignature];
  if (stream.ReadRaw(signature, sizeof signature) != sizeof signature) return DmfReadFailure::kUnreadable;
  if (std::memcmp(signature, kDmfSignature, sizeof signature) != 0) return DmfReadFailure::kWrongSignature;
  uint8_t byteOrder = 0;
  if (stream.ReadRaw(&byteOrder, 1) != 1) return DmfReadFailure::kUnreadable;
  const bool littleEndian = byteOrder != 0;
  stream.SetLittleEndian(littleEndian);
  uint8_t lengthAndVersion[2];
  uint8_t sizes[8];
  if (stream.ReadRaw(lengthAndVersion, sizeof lengthAndVersion) != sizeof lengthAndVersion ||
      stream.ReadRaw(sizes, sizeof sizes) != sizeof sizes) {
    return DmfReadFailure::kUnreadable;
  }
  const int64_t width = static_cast<int32_t>(DmfInteger(sizes, 4, littleEndian));
  const int64_t height = static_cast<int32_t>(DmfInteger(sizes + 4, 4, littleEndian));
  if (width < 1 || width > kDmfLargestSide || height < 1 || height > kDmfLargestSide) {
    return DmfReadFailure::kWrongSize;
  }
  // A header length of 19 or less has no extension bytes.
  const uint32_t extension = lengthAndVersion[0] > kDmfHeaderLength ? lengthAndVersion[0] - kDmfHeaderLength : 0;
  uint8_t skipped[256];
  if (stream.ReadRaw(skipped, extension) != extension) return DmfReadFailure::kUnreadable;

  const int64_t total = width * height;
  if (!ZcCheckPictureAllocation(width, height, ZcSizeProduct(total, kDmfBytesPerPixel))) {
    return DmfReadFailure::kTooLarge;
  }
  // Each record takes at least three bytes and places at most 65,535
  // pixels: data that cannot cover the map end before it is whole, so such
  // a file is refused before its memory is taken.
  if (total > (StreamBytesLeft(stream) / kDmfRecordHeadBytes) * kDmfLongestRun) return DmfReadFailure::kUnreadable;
  ZcPtr<ZcDepthMap> map = ZcMake<ZcDepthMap>(static_cast<int32_t>(width), static_cast<int32_t>(height));
  ZcString description;
  if (!map->CheckValid(description)) return DmfReadFailure::kNoMemory;

  // New pixel memory is zero-filled: pixels no record reaches are 0.0.
  float* pixels = reinterpret_cast<float*>(map->pixels);
  int64_t next = 0;
  int64_t records = 0;
  float running = 0.0f;
  while (next < total && records < total) {
    uint8_t head[kDmfRecordHeadBytes];
    if (stream.ReadRaw(head, sizeof head) != sizeof head || head[0] >= kDmfKindCount) {
      return DmfReadFailure::kUnreadable;
    }
    const uint8_t kind = head[0];
    const uint32_t count = DmfInteger(head + 1, 2, littleEndian);
    float value = 0.0f;
    if (kDmfRunKinds[kind].values == DmfValuePart::kOne) {
      uint8_t stored[4];
      if (stream.ReadRaw(stored, sizeof stored) != sizeof stored) return DmfReadFailure::kUnreadable;
      value = DmfFloatFromLittleEndian(stored);
    }
    // Pixels past the map are dropped, a literal run's values still read.
    const int64_t placed = std::min<int64_t>(count, total - next);
    float* out = pixels + next;
    switch (kind) {
      case kDmfFill:
      case kDmfRepeat:
        running = kind == kDmfFill ? 0.0f : value;
        std::fill(out, out + placed, running);
        break;
      case kDmfCopyAbove:
      case kDmfVerticalStep:
        for (int64_t j = 0; j < placed; ++j) {
          const float above = next + j >= width ? out[j - width] : 0.0f;
          running = kind == kDmfCopyAbove ? above : above + value;
          out[j] = running;
        }
        break;
      case kDmfHorizontalStep:
        for (int64_t j = 0; j < placed; ++j) {
          running += value;
          out[j] = running;
        }
        break;
      default: {
        if (!DmfReadFloats(stream, out, static_cast<uint32_t>(placed))) return DmfReadFailure::kUnreadable;
        if (placed > 0) running = out[placed - 1];
        const uint32_t surplus = static_cast<uint32_t>((count - placed) * kDmfBytesPerPixel);
        if (surplus > 0) stream.Skip(surplus);
        break;
      }
    }
    next += count;
    ++records;
  }
  map->MarkPixelsChanged();
  result = map;
  return DmfReadFailure::kNone;
}
