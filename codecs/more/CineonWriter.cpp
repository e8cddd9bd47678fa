/*
 * Turns an image into a Cineon file in one forward pass with a single step back. A header record
 * is filled first, because it supplies both the bytes of the file header and the reference values
 * from which the code table is built. Once the header is out, its data-offset field is overwritten
 * with the position actually reached, and the rows follow from there. Each row is converted
 * through the table into one reused buffer, so memory grows with the width and not with the
 * height.
 */
#include "codecs/more/CineonWriter.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <vector>

#include "codecs/more/CineonTables.h"
#include "foundation/ZcDebug.h"
#include "foundation/ZcSecureZero.h"
#include "foundation/ZcSizeGuard.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcImage.h"

namespace {

constexpr uint32_t kCineonMagic = 0x802A5FD7;
constexpr uint32_t kGenericHeaderBytes = 1024;
// Announced, though neither follows the generic header.
constexpr uint32_t kIndustryHeaderBytes = 1024;
constexpr uint32_t kUserDataBytes = 30208;
constexpr uint8_t kChannels = 3;
constexpr uint8_t kBitsPerSample = 10;
constexpr uint8_t kWordPerPixel = 5;
// The header's file-size field has 32 bits, so header and pixels together must not pass this
// value.
constexpr int64_t kLargestFile = 0xFFFFFFFFLL;

template <size_t N>
void WriteBlock(ZcStream& stream, const std::array<uint8_t, N>& block) {
  // The length comes from the array's type, so a field always takes its full width in the file,
  // however short its text.
  stream.WriteBytes(block.data(), static_cast<uint32_t>(N));
}

// The header record of an image of width x height written today.
void FillHeader(CineonHeader& header, int32_t width, int32_t height) {
  header.isCineon = true;
  header.littleEndian = false;
  header.magic = kCineonMagic;
  header.dataOffset = kGenericHeaderBytes;
  header.genericSize = kGenericHeaderBytes;
  header.industrySize = kIndustryHeaderBytes;
  header.userDataSize = kUserDataBytes;
  // The product cannot wrap, since WriteCineonImage has already refused larger totals. An image of
  // 1920 x 1080 gives 8294400 + 1024 = 8295424.
  header.fileSize = static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 4 + kGenericHeaderBytes;
  const char version[] = "V 4 . 5";
  // Seven characters and the closing zero, eight bytes in all.
  std::copy(version, version + sizeof version, header.version.begin());
  SYSTEMTIME now{};
  ZcGetLocalTime(&now);
  char date[24] = {};
  std::snprintf(date, sizeof date, "%04d:%02d:%02d", static_cast<int>(now.wYear), static_cast<int>(now.wMonth),
                static_cast<int>(now.wDay));
  // Date in the first twelve bytes; the time is left zero.
  std::copy(date, date + 10, header.creationTime.begin());
  header.channelCount = kChannels;
  header.elementCount = kChannels;
  header.width = width;
  header.height = height;
  for (uint8_t n = 0; n < kChannels; ++n) {
    CineonElement& channel = header.elements[n];
    // Designators 1, 2 and 3 stand in the order red, green, blue, the order in which
    // WriteCineonRow packs the codes.
    channel.designator1 = static_cast<uint8_t>(n + 1);
    channel.bitSize = kBitsPerSample;
    channel.channelWidth = width;
    channel.channelHeight = height;
    // Element 0's values also steer BuildCineonWriteTable: with a maximum of 1023 and a white
    // margin of 350, the white point lies at code 673.
    channel.maxData = 1023.0f;
    channel.maxQuantity = 2.046f;
  }
  // Must agree with the shifts in WriteCineonRow: three codes to a 32-bit word, the two lowest
  // bits unused.
  header.packing = kWordPerPixel;
}

// The 1024 bytes in file order; answers the position of the data-offset
// field.
uint32_t WriteHeader(ZcStream& stream, const CineonHeader& header) {
  stream.WriteUInt32(header.magic);
  // Taken right after the magic number, so it is the field's real position even when the stream
  // did not start at 0.
  const uint32_t offsetField = stream.Tell();
  stream.WriteUInt32(header.dataOffset);
  stream.WriteUInt32(header.genericSize);
  stream.WriteUInt32(header.industrySize);
  stream.WriteUInt32(header.userDataSize);
  stream.WriteUInt32(header.fileSize);
  WriteBlock(stream, header.version);
  WriteBlock(stream, header.fileName);
  WriteBlock(stream, header.creationTime);
  WriteBlock(stream, header.fileReserved);

  stream.WriteUChar(header.cineonOrientation);
  stream.WriteUChar(header.channelCount);
  stream.WriteUInt16(header.cineonAlignment);
  // Every element of the array is written, whatever channelCount says, so that the fields behind
  // them keep their fixed places.
  for (const CineonElement& channel : header.elements) {
    stream.WriteUChar(channel.descriptor);
    stream.WriteUChar(channel.designator1);
    stream.WriteUChar(channel.bitSize);
    stream.WriteUChar(channel.alignment);
    stream.WriteUInt32(static_cast<uint32_t>(channel.channelWidth));
    stream.WriteUInt32(static_cast<uint32_t>(channel.channelHeight));
    stream.WriteOrderedFloat(channel.minData);
    stream.WriteOrderedFloat(channel.minQuantity);
    stream.WriteOrderedFloat(channel.maxData);
    stream.WriteOrderedFloat(channel.maxQuantity);
  }
  for (const float value : header.chromaticity) stream.WriteOrderedFloat(value);
  WriteBlock(stream, header.label);
  WriteBlock(stream, header.imageReserved);

  stream.WriteUChar(header.interleave);
  stream.WriteUChar(header.packing);
  stream.WriteUChar(header.dataSign);
  stream.WriteUChar(header.imageSense);
  stream.WriteUInt32(header.lineEndPadding);
  stream.WriteUInt32(header.channelEndPadding);
  WriteBlock(stream, header.formatReserved);

  stream.WriteInt32(header.xOffset);
  stream.WriteInt32(header.yOffset);
  WriteBlock(stream, header.sourceFileName);
  WriteBlock(stream, header.originDate);
  WriteBlock(stream, header.originTime);
  WriteBlock(stream, header.inputDevice);
  WriteBlock(stream, header.inputModel);
  WriteBlock(stream, header.inputSerial);
  for (const float value : header.inputPitchAndGamma) stream.WriteOrderedFloat(value);
  WriteBlock(stream, header.originReserved);
  return offsetField;
}

}  // namespace

void WriteCineonRow(ZcStream& stream, ZcImage& image, int32_t row, const CineonHeader& header, uint8_t* words) {
  uint8_t* out = words;
  for (int32_t x = 0; x < header.wordsPerRow; ++x, out += 4) {
    const ZcRgbaFloats pixel = image.GetPixelRgbaFloats(x, row);
    const auto red = static_cast<uint32_t>(CineonFloatToCode(pixel.red));
    const auto green = static_cast<uint32_t>(CineonFloatToCode(pixel.green));
    const auto blue = static_cast<uint32_t>(CineonFloatToCode(pixel.blue));
    // Each code must fit 10 bits, or it would spill into its neighbour. Codes 1023, 0 and 1 give
    // 0xFFC00004, stored as FF C0 00 04.
    const uint32_t word = red << 22 | green << 12 | blue << 2;
    // Splitting by shifts puts the highest byte first on any machine; the block write does not
    // depend on the stream's byte order.
    out[0] = static_cast<uint8_t>(word >> 24);
    out[1] = static_cast<uint8_t>(word >> 16);
    out[2] = static_cast<uint8_t>(word >> 8);
    out[3] = static_cast<uint8_t>(word);
  }
  stream.WriteBytes(words, static_cast<uint32_t>(header.wordsPerRow) * 4);
}

bool WriteCineonImage(ZcStream& stream, ZcImage& image) {
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  const int64_t dataBytes = ZcSizeProduct(width, height, 4);
  // A negative product counts as a refusal. Both tests come before the first write, so a refused
  // image leaves the stream untouched.
  if (dataBytes < 0 || dataBytes + kGenericHeaderBytes > kLargestFile) return false;
  const int64_t bufferBytes = ZcSizeProduct(int64_t{width} + 8, 4);
  if (!ZcCheckAllocation(bufferBytes, kZcUnknownInput, ZcAllocationKind::kMemory)) return false;

  auto header = std::make_unique<CineonHeader>();
  FillHeader(*header, width, height);
  // Must precede WriteHeader, whose integers are to go out big-endian.
  stream.SetLittleEndian(false);
  const uint32_t offsetField = WriteHeader(stream, *header);

  // Needs the reference values set by FillHeader and must run before the first row, as
  // CineonFloatToCode reads this table. The header is already written, so changes to the record
  // here do not reach the file.
  BuildCineonWriteTable(*header, kCineonBlackMargin, kCineonWhiteMargin);
  header->wordsPerRow = width;
  // The picture may come from a decrypted file: its codes are wiped when
  // the buffer goes.
  std::vector<uint8_t, ZcSecureAllocator<uint8_t>> words(static_cast<size_t>(bufferBytes));
  // Readers find the data through this field, also when the header did not
  // start at the stream's beginning.
  const uint32_t dataStart = stream.Tell();
  // For a header begun at position 100 the field changes from 1024 to 1124. The second seek is
  // essential: without it the rows would overwrite the header.
  stream.Seek(offsetField);
  stream.WriteUInt32(dataStart);
  stream.Seek(dataStart);
  for (int32_t row = 0; row < height; ++row) {
    WriteCineonRow(stream, image, row, *header, words.data());
    if (stream.HasError()) return false;
  }
  // Also reports a header error when the image has no rows and the loop never ran.
  return !stream.HasError();
}
