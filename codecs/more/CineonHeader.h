#pragma once
// The header of a Kodak Cineon or DPX frame as the reader takes it: both
// layouts field by field in the file's byte order (big- or little-endian, as
// the magic number says), into one record that also holds the working
// members of the tables and the row converters (CineonTables.h,
// CineonRows.h).
//
// Cineon: 1024 bytes (file information, image information with eight channel
// records, data format, origination). DPX: 1920 bytes are read (file
// information, image information with eight element records, orientation,
// film); the television header is not. Pixel data are found through
// `dataOffset` alone.

#include <array>
#include <cstdint>

#include "foundation/ZcFourCC.h"
#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcStreamingInfo.h"
#include "foundation/ZcString.h"

class ZcStream;

// One element record of DPX, one channel record of Cineon; a member the
// layout lacks stays zero.
struct CineonElement {
  uint32_t dataSign = 0;
  uint8_t descriptor = 0;    // Cineon: designator byte 0
  uint8_t designator1 = 0;   // Cineon only
  uint8_t bitSize = 0;
  uint8_t alignment = 0;     // Cineon only
  int32_t channelWidth = 0;  // Cineon only: the channel's pixels per line
  int32_t channelHeight = 0; // Cineon only
  // DPX stores the reference codes as unsigned integers; they are kept here
  // as floats, as Cineon stores them.
  float minData = 0.0f;
  float minQuantity = 0.0f;
  float maxData = 0.0f;
  float maxQuantity = 0.0f;
  uint8_t transfer = 0;
  uint8_t colorimetric = 0;
  uint16_t packing = 0;
  uint16_t encoding = 0;
  uint32_t dataOffset = 0;
  uint32_t endOfLinePadding = 0;
  uint32_t endOfImagePadding = 0;
  std::array<uint8_t, 32> description{};
};

struct CineonHeader {
  static constexpr int32_t kElements = 8;
  static constexpr int32_t kCodes = 1024;

  // --- File information -----------------------------------------------------
  uint32_t magic = 0;  // the first four bytes taken little-endian
  uint32_t dataOffset = 0;
  std::array<uint8_t, 8> version{};
  uint32_t fileSize = 0;
  uint32_t dittoKey = 0;
  uint32_t genericSize = 0;
  uint32_t industrySize = 0;
  uint32_t userDataSize = 0;
  std::array<uint8_t, 100> fileName{};
  std::array<uint8_t, 24> creationTime{};
  std::array<uint8_t, 100> creator{};
  std::array<uint8_t, 200> project{};
  std::array<uint8_t, 200> copyright{};
  uint32_t encryptionKey = 0;
  std::array<uint8_t, 36> fileReserved{};  // Cineon only

  // --- Image information ----------------------------------------------------
  uint16_t dpxOrientation = 0;
  uint8_t cineonOrientation = 0;
  // The components of a pixel: DPX, the stored element count, or 3 for one
  // RGB element and 4 for one RGBA or ABGR element; Cineon, the channels.
  uint16_t elementCount = 0;
  uint8_t channelCount = 0;  // the low byte of `elementCount`
  uint16_t storedElementCount = 0;  // DPX: the element count as the file gives it
  uint16_t cineonAlignment = 0;
  int32_t width = 0;
  int32_t height = 0;
  std::array<CineonElement, kElements> elements{};
  std::array<float, 8> chromaticity{};  // Cineon: white point and primaries, x then y
  std::array<uint8_t, 200> label{};
  std::array<uint8_t, 28> imageReserved{};

  // --- Cineon data format -----------------------------------------------------
  uint8_t interleave = 0;
  uint8_t packing = 0;
  uint8_t dataSign = 0;
  uint8_t imageSense = 0;
  uint32_t lineEndPadding = 0;
  uint32_t channelEndPadding = 0;
  std::array<uint8_t, 20> formatReserved{};

  // --- Orientation (DPX) and origination (Cineon) -----------------------------
  int32_t xOffset = 0;
  int32_t yOffset = 0;
  float xCentre = 0.0f;
  float yCentre = 0.0f;
  uint32_t xOriginalSize = 0;
  uint32_t yOriginalSize = 0;
  std::array<uint8_t, 24> sourceTime{};
  std::array<uint8_t, 100> sourceFileName{};
  std::array<uint8_t, 12> originDate{};
  std::array<uint8_t, 12> originTime{};
  std::array<uint8_t, 64> inputDevice{};
  std::array<uint8_t, 32> inputModel{};
  std::array<uint8_t, 32> inputSerial{};
  std::array<float, 3> inputPitchAndGamma{};  // Cineon: x pitch, y pitch, gamma
  std::array<uint16_t, 4> borderValidity{};   // DPX: left, right, top, bottom
  std::array<uint32_t, 2> pixelAspect{};      // DPX: horizontal, vertical
  std::array<uint8_t, 40> originReserved{};   // Cineon only

  // --- Film (DPX) -------------------------------------------------------------
  std::array<uint8_t, 2> filmManufacturer{};
  std::array<uint8_t, 2> filmType{};
  std::array<uint8_t, 2> perforationOffset{};
  std::array<uint8_t, 6> prefix{};
  std::array<uint8_t, 4> count{};
  std::array<uint8_t, 32> format{};
  uint32_t framePosition = 0;
  uint32_t sequenceLength = 0;
  uint32_t heldCount = 0;
  float frameRate = 0.0f;
  float shutterAngle = 0.0f;
  std::array<uint8_t, 32> frameId{};
  std::array<uint8_t, 100> slate{};

  bool isCineon = false;
  // The byte order of the header's numbers, and so of the data words.
  bool littleEndian = true;

  // --- Working members ---------------------------------------------------------
  int32_t nextRow = -1;     // the row at which the stream stands
  int32_t wordsPerRow = 0;  // 32-bit data words in one row of the file
  std::array<float, kCodes> floatTable{};      // code -> float channel value
  std::array<uint16_t, kCodes> linearTable{};  // code -> 0..65535
  std::array<uint8_t, kCodes> byteTable{};     // code -> linearTable's value rounded to a byte
  int32_t refBlackCode = 0;
  int32_t refWhiteCode = 0;
  double densityScale = 0.0;
};

// The detected type code the reader gives a file that begins "SDPX".
constexpr uint32_t kDpxDetectedCode = ZcFourCC("DPX\0");

enum class CineonHeaderResult : int32_t {
  kRead = 0,
  kEnded,    // the stream ended inside the header (one of five stages)
};

// Reads the header from the stream's position (the first byte of the file)
// into a cleared `header`, switching the stream to the file's byte order. A
// file that begins "SDPX" sets the detected type code of `info` (when given)
// to 'DPX\0'. DPX counts are remapped: one element of descriptor 50 gives 3
// components, of 51 or 52 gives 4. The reference data codes are taken as
// they are stored; CineonUsableReference (CineonTables.h) judges them.
CineonHeaderResult ReadCineonHeader(ZcStream& stream, CineonHeader& header, const ZcPtr<ZcStreamingInfo>& info);

// Why the reader does not decode the data the header describes, as the user
// is told (e.g. "DPX with 16 bits a sample is not supported"); empty when it
// does. Decoded: 10-bit samples in every channel; a DPX file of one image
// element of luminance, RGB or RGBA (descriptor 6, 50 or 51) packed three
// to a filled 32-bit word (packing 1), unsigned, not run-length coded, its
// data where the file's data offset says and its lines unpadded; a Cineon
// file of one or three channels packed three to a left-justified 32-bit
// word (packing 5), pixel-interleaved, unsigned and positive, its lines
// unpadded, every channel of the first one's size (which is the picture's).
// Both only left to right, top to bottom (orientation 0), their data after
// the generic header (1664 bytes of DPX, 1024 of Cineon), and DPX only of a
// transfer characteristic CineonCodeScaleOf takes: every other form would
// be read as another picture.
ZcString CineonUndecodedReason(const CineonHeader& header);

// Whether a pixel is red, green, blue and alpha of one DPX element
// (descriptor 51), whose samples run on three a word across the pixels.
bool CineonPixelsHaveAlpha(const CineonHeader& header);

// How a frame's 10-bit codes become light. A Cineon file's codes are
// printing densities, and so are a DPX element's of printing density or
// logarithmic transfer (1 and 3): through the printing-density table
// (CineonTables.h). A DPX element of any other transfer the reader takes
// (user-defined 0, linear 2, the video characteristics 4 to 10, and 255,
// all bits set, which leaves it undefined) holds codes in proportion to
// the light: 0 black, 1023 full. The depth characteristics (11, 12) and
// the values the format does not define are refused by
// CineonUndecodedReason.
enum class CineonCodeScale : int32_t { kPrintingDensity = 0, kProportional };
CineonCodeScale CineonCodeScaleOf(const CineonHeader& header);
