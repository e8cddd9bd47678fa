/*
 * Moves Targa headers, extension areas and footers between their structs and a stream, and packs
 * and unpacks run-length rows. The struct methods leave the byte order to the stream, so the
 * caller must set it to little-endian first. Encoding works on one row in memory and keeps nothing
 * between rows. Decoding keeps its state in the decoder: DecodeRow interprets packets and draws
 * their bytes through Take, which refills a block from the stream, so one decoder must serve an
 * image's rows in file order.
 */
#include "codecs/common/TgaFormat.h"

#include <algorithm>
#include <cstring>

#include "codecs/common/ZcCodecReading.h"
#include "foundation/ZcStream.h"

namespace {

constexpr uint8_t kSignature[] = "TRUEVISION-XFILE";
constexpr uint32_t kSignatureCompared = 16;
// In a packet's first byte this bit marks a run; the low seven bits hold the pixel count less one,
// so 0x82 is a run of three pixels and 0x02 three raw ones.
constexpr uint8_t kRunFlag = 0x80;
constexpr int kLongestPacket = 128;
// A raw packet is closed at this many pixels while the row goes on, so that
// only the row's last packet may take the 128th pixel.
constexpr int kLongestOpenPacket = 127;
// Run-length data is read from the stream in blocks of at most this size,
// and never larger than what the stream holds past the header.
constexpr uint32_t kRleBlockSize = 64 * 1024;
// The image types of Huffman, delta and run-length coded colour-mapped
// pixels, the second in a four-pass quadtree.
constexpr uint8_t kTgaHuffmanMapped = 32;
constexpr uint8_t kTgaHuffmanMappedQuadtree = 33;

// The open packet lags behind the scan: at the start of a pass `held` counts the pixels from
// `first` up to, but not including, `previous`. For pixels A A B C a run opens at the first A and
// closes with two pixels when B differs; B and C then leave as one raw packet.
template <int N>
int EncodeRow(uint8_t* out, const uint8_t* pixels, int count) {
  if (count <= 0) return 0;
  // The bound on `b` lets the loop look one pixel ahead without reading past the row.
  const auto equal = [pixels, count](int a, int b) {
    return b < count && std::memcmp(pixels + a * N, pixels + b * N, N) == 0;
  };
  enum class Kind { kNone, kRun, kRaw };
  Kind kind = Kind::kNone;
  int first = 0;
  int held = 0;
  uint8_t* end = out;
  const auto emit = [&]() {
    if (kind == Kind::kRun && held > 1) {
      *end++ = static_cast<uint8_t>(kRunFlag + held - 1);
      std::memcpy(end, pixels + first * N, N);
      end += N;
    } else {
      *end++ = static_cast<uint8_t>(held - 1);
      std::memcpy(end, pixels + first * N, static_cast<size_t>(held) * N);
      end += held * N;
    }
    kind = Kind::kNone;
  };
  const auto open = [&](int previous, bool run) {
    kind = run ? Kind::kRun : Kind::kRaw;
    first = previous;
    held = 1;
  };

  int previous = 0;
  for (int current = 1; current < count; ++current) {
    const bool same = equal(previous, current);
    if (kind == Kind::kNone) {
      open(previous, same);
    } else if (kind == Kind::kRun) {
      // `previous` equals the run's pixel even when `current` does not, so it is counted before
      // the packet closes.
      ++held;
      if (!same || held == kLongestPacket) emit();
    } else if ((same && equal(current, current + 1)) || held == kLongestOpenPacket) {
      // `previous` is not in the packet closed here; it starts the next one. In A B B C the pair
      // has no third equal pixel, so all four stay in one raw packet.
      emit();
      open(previous, same);
    } else {
      ++held;
    }
    previous = current;
  }
  // The last pixel is still uncounted here. It forms a packet of its own when none is open;
  // otherwise it joins the open one, which may take a raw packet from 127 to 128 pixels.
  if (kind == Kind::kNone) {
    kind = Kind::kRaw;
    first = previous;
    held = 1;
  } else {
    ++held;
  }
  emit();
  return static_cast<int>(end - out);
}

}  // namespace

void TgaFileHeader::Read(ZcStream& stream) {
  idLength = stream.ReadUChar();
  colourMapType = stream.ReadUChar();
  imageType = stream.ReadUChar();
  colourMapFirstIndex = stream.ReadUInt16();
  colourMapLength = stream.ReadUInt16();
  colourMapEntrySize = stream.ReadUChar();
  xOrigin = stream.ReadUInt16();
  yOrigin = stream.ReadUInt16();
  width = stream.ReadUInt16();
  height = stream.ReadUInt16();
  pixelDepth = stream.ReadUChar();
  descriptor = stream.ReadUChar();
}

void TgaFileHeader::Write(ZcStream& stream) const {
  stream.WriteUChar(idLength);
  stream.WriteUChar(colourMapType);
  stream.WriteUChar(imageType);
  stream.WriteUInt16(colourMapFirstIndex);
  stream.WriteUInt16(colourMapLength);
  stream.WriteUChar(colourMapEntrySize);
  stream.WriteUInt16(xOrigin);
  stream.WriteUInt16(yOrigin);
  stream.WriteUInt16(width);
  stream.WriteUInt16(height);
  stream.WriteUChar(pixelDepth);
  stream.WriteUChar(descriptor);
}

bool TgaImageTypeKnown(uint8_t imageType) {
  // Types 9 to 11 fold onto 1 to 3, while 4 to 8 stay as they are and fall outside the range, as
  // 12 and above do after the subtraction.
  const int32_t plain = imageType >= TgaFileHeader::kMappedRle ? imageType - 8 : imageType;
  return plain >= TgaFileHeader::kMapped && plain <= TgaFileHeader::kGrey;
}

bool TgaImageTypeDefined(uint8_t imageType) {
  return TgaImageTypeKnown(imageType) || imageType == kTgaHuffmanMapped || imageType == kTgaHuffmanMappedQuadtree;
}

uint32_t TgaFileHeader::ImageDataOffset() const {
  // Under colour-map type 0 the file holds no map, whatever its length and
  // entry size say.
  const uint32_t mapBytes = colourMapType == 0 ? 0 : uint32_t{colourMapLength} * ((colourMapEntrySize + 7u) / 8u);
  // Entry bits round up to whole bytes: 256 entries of 15 bits take 512 bytes, so without an image
  // ID the pixels start at 530.
  return kSize + idLength + mapBytes;
}

// Reads all 495 bytes whatever the size field says; the caller has to work out which fields lay
// within the file.
void TgaExtensionArea::Read(ZcStream& stream) {
  size = stream.ReadUInt16();
  stream.ReadBytes(authorName, kAuthorNameSize);
  stream.ReadBytes(comments, kCommentsSize);
  month = stream.ReadUInt16();
  day = stream.ReadUInt16();
  year = stream.ReadUInt16();
  hour = stream.ReadUInt16();
  minute = stream.ReadUInt16();
  second = stream.ReadUInt16();
  stream.ReadBytes(jobName, kJobNameSize);
  jobHours = stream.ReadUInt16();
  jobMinutes = stream.ReadUInt16();
  jobSeconds = stream.ReadUInt16();
  stream.ReadBytes(softwareId, kSoftwareIdSize);
  softwareVersion = stream.ReadUInt16();
  softwareLetter = stream.ReadUChar();
  keyColour = stream.ReadUInt32();
  aspectNumerator = stream.ReadUInt16();
  aspectDenominator = stream.ReadUInt16();
  gammaNumerator = stream.ReadUInt16();
  gammaDenominator = stream.ReadUInt16();
  colourCorrectionOffset = stream.ReadUInt32();
  stampOffset = stream.ReadUInt32();
  scanLineOffset = stream.ReadUInt32();
  attributesType = stream.ReadUChar();
}

void TgaExtensionArea::Write(ZcStream& stream) const {
  stream.WriteUInt16(size);
  stream.WriteBytes(authorName, kAuthorNameSize);
  stream.WriteBytes(comments, kCommentsSize);
  stream.WriteUInt16(month);
  stream.WriteUInt16(day);
  stream.WriteUInt16(year);
  stream.WriteUInt16(hour);
  stream.WriteUInt16(minute);
  stream.WriteUInt16(second);
  stream.WriteBytes(jobName, kJobNameSize);
  stream.WriteUInt16(jobHours);
  stream.WriteUInt16(jobMinutes);
  stream.WriteUInt16(jobSeconds);
  stream.WriteBytes(softwareId, kSoftwareIdSize);
  stream.WriteUInt16(softwareVersion);
  stream.WriteUChar(softwareLetter);
  stream.WriteUInt32(keyColour);
  stream.WriteUInt16(aspectNumerator);
  stream.WriteUInt16(aspectDenominator);
  stream.WriteUInt16(gammaNumerator);
  stream.WriteUInt16(gammaDenominator);
  stream.WriteUInt32(colourCorrectionOffset);
  stream.WriteUInt32(stampOffset);
  stream.WriteUInt32(scanLineOffset);
  stream.WriteUChar(attributesType);
}

void TgaFooter::Read(ZcStream& stream) {
  extensionOffset = stream.ReadUInt32();
  developerOffset = stream.ReadUInt32();
  stream.ReadBytes(signature, kSignatureSize);
}

void TgaFooter::Write(ZcStream& stream) const {
  stream.WriteUInt32(extensionOffset);
  stream.WriteUInt32(developerOffset);
  stream.WriteBytes(signature, kSignatureSize);
}

bool TgaFooter::HasSignature() const { return std::memcmp(signature, kSignature, kSignatureCompared) == 0; }

int TgaEncodeRow24(uint8_t* out, const uint8_t* pixels, int count) { return EncodeRow<3>(out, pixels, count); }

int TgaEncodeRow32(uint8_t* out, const uint8_t* pixels, int count) { return EncodeRow<4>(out, pixels, count); }

// The clamp keeps a pixel within the four bytes of m_RunPixel and the divisor in DecodeRow above
// zero. The stream is held by reference and must outlive the decoder.
TgaRleDecoder::TgaRleDecoder(ZcStream& stream, uint32_t bytesPerPixel)
    : m_Stream(stream), m_BytesPerPixel(std::clamp<uint32_t>(bytesPerPixel, 1, 4)) {}

// Reads ahead by whole blocks, so the stream's position does not show where the packets end; seek
// before using the stream for anything else. The first call must come after the seek to the image
// data, since the block is sized from there.
uint32_t TgaRleDecoder::Take(uint8_t* out, uint32_t count) {
  uint32_t taken = 0;
  while (taken < count) {
    if (m_Position == m_End) {
      if (m_DataEnded) break;
      // The block is made at the first packet, no larger than the data left:
      // a file of a few hundred bytes reads through a block of that size.
      if (m_Block.empty()) {
        // The lower bound of 1 keeps the block from staying empty when no data is left.
        m_Block.resize(static_cast<size_t>(std::clamp<int64_t>(StreamBytesLeft(m_Stream), 1, kRleBlockSize)));
      }
      const auto blockSize = static_cast<uint32_t>(m_Block.size());
      m_Position = 0;
      m_End = std::min(m_Stream.ReadBytes(m_Block.data(), blockSize), blockSize);
      // A short read marks the end, but the bytes it brought are still handed out first.
      if (m_End < blockSize) m_DataEnded = true;
      if (m_End == 0) break;
    }
    const uint32_t part = std::min(count - taken, m_End - m_Position);
    std::memcpy(out + taken, m_Block.data() + m_Position, part);
    m_Position += part;
    taken += part;
  }
  return taken;
}

// m_PixelsLeft carries a packet over the row's end: with rows of 60 pixels, a packet of 100 fills
// one row and leaves 40 for the next call.
uint32_t TgaRleDecoder::DecodeRow(uint8_t* out, uint32_t count) {
  uint32_t produced = 0;
  while (count - produced >= m_BytesPerPixel) {
    if (m_PixelsLeft == 0) {
      uint8_t head = 0;
      if (Take(&head, 1) == 0) break;
      m_Run = (head & kRunFlag) != 0;
      m_PixelsLeft = (head & 0x7Fu) + 1u;
      if (m_Run && Take(m_RunPixel, m_BytesPerPixel) < m_BytesPerPixel) {
        // Dropping the packet keeps the next row from repeating a partly read pixel.
        m_PixelsLeft = 0;
        break;
      }
    }
    const uint32_t pixels = std::min(m_PixelsLeft, (count - produced) / m_BytesPerPixel);
    const uint32_t bytes = pixels * m_BytesPerPixel;
    if (m_Run) {
      for (uint32_t i = 0; i < pixels; ++i) std::memcpy(out + produced + i * m_BytesPerPixel, m_RunPixel, m_BytesPerPixel);
    } else {
      const uint32_t taken = Take(out + produced, bytes);
      if (taken < bytes) {
        // The bytes that did arrive count as produced, even if they end inside a pixel.
        produced += taken;
        m_PixelsLeft = 0;
        break;
      }
    }
    produced += bytes;
    m_PixelsLeft -= pixels;
  }
  // Clears what the data did not reach, and any tail too short for a whole pixel.
  std::memset(out + produced, 0, count - produced);
  return produced;
}
