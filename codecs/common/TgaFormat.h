#pragma once
// The Targa layouts: the 18-byte file header, the 495-byte extension area
// and the 26-byte footer, each read and written field by field in file
// order (little-endian), and the run-length packets of the image data.

#include <cstdint>

#include "image/core/ZcPictureMemory.h"

class ZcStream;

struct TgaFileHeader {
  static constexpr uint32_t kSize = 18;
  // Image types: colour-mapped, true colour and grey, each uncompressed and
  // with run-length packets.
  static constexpr uint8_t kMapped = 1;
  static constexpr uint8_t kTrueColour = 2;
  static constexpr uint8_t kGrey = 3;
  static constexpr uint8_t kMappedRle = 9;
  static constexpr uint8_t kTrueColourRle = 10;
  static constexpr uint8_t kGreyRle = 11;
  // Descriptor bits: set when the first row in the file is the top row, and
  // when the first pixel of a row is its rightmost.
  static constexpr uint8_t kTopRowFirst = 0x20;
  static constexpr uint8_t kRightPixelFirst = 0x10;
  // Descriptor bits 6 and 7: rows stored interleaved (two-way, four-way).
  static constexpr uint8_t kInterleaving = 0xC0;

  uint8_t idLength = 0;
  uint8_t colourMapType = 0;
  uint8_t imageType = 0;
  uint16_t colourMapFirstIndex = 0;
  uint16_t colourMapLength = 0;
  uint8_t colourMapEntrySize = 0;
  uint16_t xOrigin = 0;
  uint16_t yOrigin = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t pixelDepth = 0;
  uint8_t descriptor = 0;

  void Read(ZcStream& stream);
  void Write(ZcStream& stream) const;
  // Where the image data starts: after the header, the image ID and the
  // colour map (of colour-map type 1; type 0 has none).
  uint32_t ImageDataOffset() const;
};

// Whether `imageType` is one of the six the reader knows (1-3, 9-11).
bool TgaImageTypeKnown(uint8_t imageType);
// ... or one of the two more the format defines for pictures, Huffman and
// delta coded colour-mapped pixels (32 and 33), which the reader refuses by
// name.
bool TgaImageTypeDefined(uint8_t imageType);

struct TgaExtensionArea {
  static constexpr uint16_t kSize = 495;
  static constexpr uint32_t kAuthorNameSize = 41;
  static constexpr uint32_t kCommentsSize = 324;
  static constexpr uint32_t kJobNameSize = 41;
  static constexpr uint32_t kSoftwareIdSize = 41;
  // Bytes up to and including the pixel aspect ratio.
  static constexpr uint32_t kThroughAspectRatio = 478;

  uint16_t size = kSize;
  uint8_t authorName[kAuthorNameSize] = {};
  uint8_t comments[kCommentsSize] = {};
  uint16_t month = 0;
  uint16_t day = 0;
  uint16_t year = 0;
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint8_t jobName[kJobNameSize] = {};
  uint16_t jobHours = 0;
  uint16_t jobMinutes = 0;
  uint16_t jobSeconds = 0;
  uint8_t softwareId[kSoftwareIdSize] = {};
  uint16_t softwareVersion = 0;
  uint8_t softwareLetter = 0;
  uint32_t keyColour = 0;
  uint16_t aspectNumerator = 0;
  uint16_t aspectDenominator = 0;
  uint16_t gammaNumerator = 0;
  uint16_t gammaDenominator = 0;
  uint32_t colourCorrectionOffset = 0;
  uint32_t stampOffset = 0;
  uint32_t scanLineOffset = 0;
  uint8_t attributesType = 0;

  void Read(ZcStream& stream);
  void Write(ZcStream& stream) const;
};

struct TgaFooter {
  static constexpr uint32_t kSize = 26;
  static constexpr uint32_t kSignatureSize = 18;

  uint32_t extensionOffset = 0;
  uint32_t developerOffset = 0;
  // "TRUEVISION-XFILE." and a zero byte.
  uint8_t signature[kSignatureSize] = {'T', 'R', 'U', 'E', 'V', 'I', 'S', 'I', 'O',
                                       'N', '-', 'X', 'F', 'I', 'L', 'E', '.', 0};

  void Read(ZcStream& stream);
  void Write(ZcStream& stream) const;
  // Whether the first 16 signature bytes are "TRUEVISION-XFILE" (case
  // counts); the last two bytes are not looked at.
  bool HasSignature() const;
};

// Packs one row of `count` pixels of 3 or 4 bytes into run-length packets at
// `out`, none running past the row; answers the bytes produced. A run packet
// starts a packet when two pixels are equal but ends an open raw packet only
// at three equal pixels. `out` needs count x pixel bytes + count / 127 + 1.
int TgaEncodeRow24(uint8_t* out, const uint8_t* pixels, int count);
int TgaEncodeRow32(uint8_t* out, const uint8_t* pixels, int count);

// Decodes run-length packets from a stream, row by row. A packet that is
// unfinished at the end of a row goes on in the next row.
class TgaRleDecoder {
 public:
  TgaRleDecoder(ZcStream& stream, uint32_t bytesPerPixel);

  // Fills `count` bytes (whole pixels) at `out`. Where the data ends, the
  // rest is zero; answers the bytes that came from the data.
  uint32_t DecodeRow(uint8_t* out, uint32_t count);

 private:
  // Copies up to `count` bytes of data; fewer only at the end of the data.
  uint32_t Take(uint8_t* out, uint32_t count);

  ZcStream& m_Stream;
  uint32_t m_BytesPerPixel;
  ZcPictureVector<uint8_t> m_Block;
  uint32_t m_Position = 0;
  uint32_t m_End = 0;
  bool m_DataEnded = false;
  uint32_t m_PixelsLeft = 0;  // of the open packet
  bool m_Run = false;
  uint8_t m_RunPixel[4] = {};
};
