/*
 * Reads the header of a DPX or Cineon file into one CineonHeader and judges from it whether the
 * picture can be decoded. ReadCineonHeader comes first: it settles format and byte order from the
 * magic, then takes the sections strictly in file order, as nothing here seeks. The functions
 * after it look at the filled header alone: CineonUndecodedReason gives the first obstacle as a
 * message, or an empty string, and the last two tell how to scale the codes and whether there is
 * alpha.
 */
#include "codecs/more/CineonHeader.h"

#include <cstddef>
#include <iterator>
#include <string>

#include "foundation/ZcStream.h"

namespace {

constexpr uint32_t kDpxBigEndianMagic = 0x58504453;     // "SDPX" taken little-endian
constexpr uint32_t kCineonBigEndianMagic = 0xD75F2A80;  // 80 2A 5F D7
// The same number stored low byte first: D7 5F 2A 80.
constexpr uint32_t kCineonLittleEndianMagic = 0x802A5FD7;

constexpr uint8_t kDescriptorLuminance = 6;
constexpr uint8_t kDescriptorRgb = 50;
constexpr uint8_t kDescriptorRgba = 51;
constexpr uint8_t kDescriptorAbgr = 52;

constexpr uint8_t kDecodedBits = 10;
constexpr uint16_t kPackedWords = 0;
// Three 10-bit samples take 30 bits of a 32-bit word and the other two are padding, so no sample
// crosses a word.
constexpr uint16_t kFilledWords = 1;
constexpr uint8_t kCineonLeftJustifiedWords = 5;
// All bits set marks a number the writer left undefined.
constexpr uint32_t kUndefined = 0xFFFFFFFF;
// The generic headers every file holds in full (DPX: file, image and
// orientation information; Cineon: its 1024 bytes): data that begin inside
// them would be read from the header's own bytes.
constexpr uint32_t kDpxGenericHeaderBytes = 1664;
constexpr uint32_t kCineonGenericHeaderBytes = 1024;

// The field's array type decides how many bytes are consumed. Changing the size of such an array
// in CineonHeader therefore shifts all fields read after it.
template <size_t N>
void ReadBlock(ZcStream& stream, std::array<uint8_t, N>& block) {
  stream.ReadBytes(block.data(), static_cast<uint32_t>(N));
}

// The count must not exceed the 104 bytes of scratch, which is the largest reserved block skipped
// here.
void Discard(ZcStream& stream, uint32_t count) {
  uint8_t scratch[104];
  stream.ReadBytes(scratch, count);
}

void ReadDpxFileInformation(ZcStream& stream, CineonHeader& header) {
  header.dataOffset = stream.ReadUInt32();
  ReadBlock(stream, header.version);
  header.fileSize = stream.ReadUInt32();
  header.dittoKey = stream.ReadUInt32();
  header.genericSize = stream.ReadUInt32();
  header.industrySize = stream.ReadUInt32();
  header.userDataSize = stream.ReadUInt32();
  ReadBlock(stream, header.fileName);
  ReadBlock(stream, header.creationTime);
  ReadBlock(stream, header.creator);
  ReadBlock(stream, header.project);
  ReadBlock(stream, header.copyright);
  header.encryptionKey = stream.ReadUInt32();
  Discard(stream, 104);
}

// Cineon puts the file size after the three section lengths and DPX puts it before them, so the
// two formats cannot share this step.
void ReadCineonFileInformation(ZcStream& stream, CineonHeader& header) {
  header.dataOffset = stream.ReadUInt32();
  header.genericSize = stream.ReadUInt32();
  header.industrySize = stream.ReadUInt32();
  header.userDataSize = stream.ReadUInt32();
  header.fileSize = stream.ReadUInt32();
  ReadBlock(stream, header.version);
  ReadBlock(stream, header.fileName);
  // Date then time, twelve bytes each.
  ReadBlock(stream, header.creationTime);
  ReadBlock(stream, header.fileReserved);
}

void ReadDpxElement(ZcStream& stream, CineonElement& element) {
  element.dataSign = stream.ReadUInt32();
  // The reference codes are unsigned integers in this layout.
  element.minData = static_cast<float>(stream.ReadUInt32());
  element.minQuantity = stream.ReadOrderedFloat();
  // A float holds whole numbers exactly up to 2^24, so a 10-bit code such as 1023 survives, while
  // the undefined mark of all ones rounds to 4294967296.
  element.maxData = static_cast<float>(stream.ReadUInt32());
  element.maxQuantity = stream.ReadOrderedFloat();
  element.descriptor = stream.ReadUChar();
  element.transfer = stream.ReadUChar();
  element.colorimetric = stream.ReadUChar();
  element.bitSize = stream.ReadUChar();
  element.packing = stream.ReadUInt16();
  element.encoding = stream.ReadUInt16();
  element.dataOffset = stream.ReadUInt32();
  element.endOfLinePadding = stream.ReadUInt32();
  element.endOfImagePadding = stream.ReadUInt32();
  ReadBlock(stream, element.description);
}

void ReadDpxImageInformation(ZcStream& stream, CineonHeader& header) {
  header.dpxOrientation = stream.ReadUInt16();
  header.elementCount = stream.ReadUInt16();
  // Keeps the file's own number, because elementCount may be rewritten below: one RGB element
  // turns into 3 and one with alpha into 4, counting samples a pixel.
  header.storedElementCount = header.elementCount;
  header.width = static_cast<int32_t>(stream.ReadUInt32());
  header.height = static_cast<int32_t>(stream.ReadUInt32());
  // The records are read whatever the count says: the header reserves fixed room for them, and the
  // fields that follow would be misplaced if unused ones were left out.
  for (CineonElement& element : header.elements) ReadDpxElement(stream, element);
  if (header.elementCount == 1) {
    const uint8_t descriptor = header.elements[0].descriptor;
    if (descriptor == kDescriptorRgb) header.elementCount = 3;
    if (descriptor == kDescriptorRgba || descriptor == kDescriptorAbgr) header.elementCount = 4;
  }
  // The low byte alone is kept, so an undefined count of 0xFFFF becomes 255.
  header.channelCount = static_cast<uint8_t>(header.elementCount & 0xFF);
}

void ReadCineonImageInformation(ZcStream& stream, CineonHeader& header) {
  header.cineonOrientation = stream.ReadUChar();
  header.channelCount = stream.ReadUChar();
  header.elementCount = header.channelCount;
  header.cineonAlignment = stream.ReadUInt16();
  for (CineonElement& channel : header.elements) {
    channel.descriptor = stream.ReadUChar();
    channel.designator1 = stream.ReadUChar();
    channel.bitSize = stream.ReadUChar();
    channel.alignment = stream.ReadUChar();
    channel.channelWidth = static_cast<int32_t>(stream.ReadUInt32());
    channel.channelHeight = static_cast<int32_t>(stream.ReadUInt32());
    channel.minData = stream.ReadOrderedFloat();
    channel.minQuantity = stream.ReadOrderedFloat();
    channel.maxData = stream.ReadOrderedFloat();
    channel.maxQuantity = stream.ReadOrderedFloat();
  }
  // The picture is the first channel's size: the records past the channel
  // count describe nothing, and counted channels of other sizes are refused
  // (CineonChannelsUndecodedReason). All bits set marks an undefined value,
  // negative here, which no picture takes.
  header.width = header.elements[0].channelWidth;
  header.height = header.elements[0].channelHeight;
}

void ReadCineonImageRest(ZcStream& stream, CineonHeader& header) {
  for (float& value : header.chromaticity) value = stream.ReadOrderedFloat();
  ReadBlock(stream, header.label);
  ReadBlock(stream, header.imageReserved);
}

// Packing and sign apply to the whole Cineon picture and go into the header itself, while DPX
// states them for each element. The packing numbers differ as well: the filled words accepted are
// 5 here and 1 in DPX.
void ReadCineonDataFormat(ZcStream& stream, CineonHeader& header) {
  header.interleave = stream.ReadUChar();
  header.packing = stream.ReadUChar();
  header.dataSign = stream.ReadUChar();
  header.imageSense = stream.ReadUChar();
  header.lineEndPadding = stream.ReadUInt32();
  header.channelEndPadding = stream.ReadUInt32();
  ReadBlock(stream, header.formatReserved);
}

void ReadDpxOrientation(ZcStream& stream, CineonHeader& header) {
  header.xOffset = stream.ReadInt32();
  header.yOffset = stream.ReadInt32();
  header.xCentre = stream.ReadOrderedFloat();
  header.yCentre = stream.ReadOrderedFloat();
  header.xOriginalSize = stream.ReadUInt32();
  header.yOriginalSize = stream.ReadUInt32();
  ReadBlock(stream, header.sourceFileName);
  ReadBlock(stream, header.sourceTime);
  // DPX gives the device name 32 bytes, whereas ReadCineonOrigination fills the whole array. The
  // fixed count keeps the serial number and what follows in place for DPX.
  stream.ReadBytes(header.inputDevice.data(), 32);
  ReadBlock(stream, header.inputSerial);
  for (uint16_t& border : header.borderValidity) border = stream.ReadUInt16();
  for (uint32_t& aspect : header.pixelAspect) aspect = stream.ReadUInt32();
  // These reserved bytes complete the generic headers: 768 for the file, 640 for the image and 256
  // for the orientation make 1664.
  Discard(stream, 28);
}

void ReadCineonOrigination(ZcStream& stream, CineonHeader& header) {
  header.xOffset = stream.ReadInt32();
  header.yOffset = stream.ReadInt32();
  ReadBlock(stream, header.sourceFileName);
  ReadBlock(stream, header.originDate);
  ReadBlock(stream, header.originTime);
  ReadBlock(stream, header.inputDevice);
  ReadBlock(stream, header.inputModel);
  ReadBlock(stream, header.inputSerial);
  for (float& value : header.inputPitchAndGamma) value = stream.ReadOrderedFloat();
  ReadBlock(stream, header.originReserved);
}

void ReadDpxFilm(ZcStream& stream, CineonHeader& header) {
  ReadBlock(stream, header.filmManufacturer);
  ReadBlock(stream, header.filmType);
  ReadBlock(stream, header.perforationOffset);
  ReadBlock(stream, header.prefix);
  ReadBlock(stream, header.count);
  ReadBlock(stream, header.format);
  header.framePosition = stream.ReadUInt32();
  header.sequenceLength = stream.ReadUInt32();
  header.heldCount = stream.ReadUInt32();
  header.frameRate = stream.ReadOrderedFloat();
  header.shutterAngle = stream.ReadOrderedFloat();
  ReadBlock(stream, header.frameId);
  ReadBlock(stream, header.slate);
  Discard(stream, 56);
}

}  // namespace

CineonHeaderResult ReadCineonHeader(ZcStream& stream, CineonHeader& header, const ZcPtr<ZcStreamingInfo>& info) {
  // A header used before must not keep old values; isCineon, for one, is set to true below but
  // never back to false.
  header = CineonHeader();
  stream.SetLittleEndian(true);
  header.magic = stream.ReadUInt32();
  // The two big-endian magics clear littleEndian and the two Cineon ones set isCineon. A value
  // matching none of the three changes neither flag and goes down the DPX path; it is not refused
  // here, but stays in header.magic for the caller to test.
  if (header.magic == kDpxBigEndianMagic) {
    if (info) info->detectedCode = kDpxDetectedCode;
    header.littleEndian = false;
  } else if (header.magic == kCineonBigEndianMagic) {
    header.littleEndian = false;
    header.isCineon = true;
  } else if (header.magic == kCineonLittleEndianMagic) {
    header.isCineon = true;
  }
  // Must come before the next read, since the order decides how the stream puts together the
  // numbers of all sections.
  stream.SetLittleEndian(header.littleEndian);

  if (header.isCineon) {
    ReadCineonFileInformation(stream, header);
    // The single reads are not checked, so the stream's end is tested after a whole section. On
    // kEnded the header is partly filled and should not be judged.
    if (stream.AtEnd()) return CineonHeaderResult::kEnded;
    ReadCineonImageInformation(stream, header);
    if (stream.AtEnd()) return CineonHeaderResult::kEnded;
    ReadCineonImageRest(stream, header);
    if (stream.AtEnd()) return CineonHeaderResult::kEnded;
    ReadCineonDataFormat(stream, header);
    if (stream.AtEnd()) return CineonHeaderResult::kEnded;
    ReadCineonOrigination(stream, header);
    if (stream.AtEnd()) return CineonHeaderResult::kEnded;
    return CineonHeaderResult::kRead;
  }
  ReadDpxFileInformation(stream, header);
  if (stream.AtEnd()) return CineonHeaderResult::kEnded;
  ReadDpxImageInformation(stream, header);
  if (stream.AtEnd()) return CineonHeaderResult::kEnded;
  // Reserved bytes that complete the 640-byte image header: 12 for orientation, count and size, 8
  // elements of 72, then these 52.
  Discard(stream, 52);
  if (stream.AtEnd()) return CineonHeaderResult::kEnded;
  ReadDpxOrientation(stream, header);
  if (stream.AtEnd()) return CineonHeaderResult::kEnded;
  // A file may end inside its film header: nothing reads those fields, and
  // the rows are found through the data offset.
  ReadDpxFilm(stream, header);
  return CineonHeaderResult::kRead;
}

namespace {

ZcString NotSupported(const std::string& form) { return ZcString(form + " is not supported"); }

// A DPX element's transfer characteristics, by their values: how the
// reader takes each one the format defines, or why it does not. Values past
// the table but 255 (undefined) are none the format defines.
struct DpxTransfer {
  const char* refusedAs;  // null: read
  CineonCodeScale scale;
};
// Indexed directly by the value in the file, so rows must keep their order and a new one belongs
// at the end. The table's size is the limit that both lookups test against.
constexpr DpxTransfer kDpxTransfers[] = {
    {nullptr, CineonCodeScale::kProportional},     // 0 user-defined
    {nullptr, CineonCodeScale::kPrintingDensity},  // 1 printing density
    {nullptr, CineonCodeScale::kProportional},     // 2 linear
    {nullptr, CineonCodeScale::kPrintingDensity},  // 3 logarithmic
    {nullptr, CineonCodeScale::kProportional},     // 4 unspecified video
    {nullptr, CineonCodeScale::kProportional},     // 5 SMPTE 274M
    {nullptr, CineonCodeScale::kProportional},     // 6 ITU-R 709-4
    {nullptr, CineonCodeScale::kProportional},     // 7 ITU-R 601-5, 625 lines
    {nullptr, CineonCodeScale::kProportional},     // 8 ITU-R 601-5, 525 lines
    {nullptr, CineonCodeScale::kProportional},     // 9 composite video, NTSC
    {nullptr, CineonCodeScale::kProportional},     // 10 composite video, PAL
    // Distances, not light: a picture of them would be no picture the
    // file holds.
    {"DPX of linear depth transfer", CineonCodeScale::kProportional},       // 11
    {"DPX of homogeneous depth transfer", CineonCodeScale::kProportional},  // 12
};
constexpr uint8_t kTransferUndefined = 0xFF;

// Why an element's transfer is not read; empty when it is.
ZcString DpxTransferUndecodedReason(uint8_t transfer) {
  // Has to precede the range test, which would refuse 255 as past the table. An undefined transfer
  // is read, and CineonCodeScaleOf then gives it the proportional scale.
  if (transfer == kTransferUndefined) return ZcString();
  if (transfer >= std::size(kDpxTransfers)) {
    return NotSupported("DPX of transfer characteristic " + std::to_string(transfer));
  }
  const char* refused = kDpxTransfers[transfer].refusedAs;
  return refused == nullptr ? ZcString() : NotSupported(refused);
}

// A line padding or an offset that says something: neither 0 nor undefined.
bool Given(uint32_t value) { return value != 0 && value != kUndefined; }

// The first test that fails supplies the message, so their order decides what a user is told about
// a file with several obstacles. Looking at the first element is enough once the count is known to
// be 1.
ZcString DpxUndecodedReason(const CineonHeader& header) {
  const CineonElement& first = header.elements[0];
  // Tests the stored count, because elementCount is already 3 or 4 for a single colour element.
  if (header.storedElementCount != 1) {
    return NotSupported("DPX with " + std::to_string(header.storedElementCount) + " image elements");
  }
  if (first.bitSize != kDecodedBits) return NotSupported("DPX with " + std::to_string(first.bitSize) + " bits a sample");
  if (first.packing == kPackedWords) return NotSupported("DPX with packed 10-bit samples");
  if (first.packing != kFilledWords) {
    return NotSupported("DPX with 10-bit samples in packing " + std::to_string(first.packing));
  }
  if (first.descriptor == kDescriptorAbgr) return NotSupported("DPX in alpha, blue, green, red order");
  if (first.descriptor != kDescriptorLuminance && first.descriptor != kDescriptorRgb &&
      first.descriptor != kDescriptorRgba) {
    return NotSupported("DPX with image descriptor " + std::to_string(first.descriptor));
  }
  if (first.encoding != 0) return NotSupported("Run-length coded DPX");
  if (first.dataSign != 0) return NotSupported("DPX with signed samples");
  const ZcString transfer = DpxTransferUndecodedReason(first.transfer);
  if (!transfer.IsEmpty()) return transfer;
  if (header.dpxOrientation != 0) return NotSupported("DPX with orientation " + std::to_string(header.dpxOrientation));
  if (Given(first.endOfLinePadding)) return NotSupported("DPX with padded lines");
  if (header.dataOffset < kDpxGenericHeaderBytes) return NotSupported("DPX with its image data inside its header");
  // An element offset of 0 or undefined defers to the header's. With image data at 2048, an
  // element offset of 0 or 2048 is read and 4096 is refused.
  if (Given(first.dataOffset) && first.dataOffset != header.dataOffset) {
    return NotSupported("DPX whose image element starts elsewhere than its image data");
  }
  return ZcString();
}

ZcString CineonChannelsUndecodedReason(const CineonHeader& header) {
  // Comes first because the count bounds the loops below: past this test they touch no more than
  // three channel records.
  if (header.channelCount != 1 && header.channelCount != 3) {
    return NotSupported("Cineon with " + std::to_string(header.channelCount) + " channels");
  }
  for (uint8_t c = 0; c < header.channelCount; ++c) {
    const uint8_t bits = header.elements[c].bitSize;
    if (bits != kDecodedBits) return NotSupported("Cineon with " + std::to_string(bits) + " bits a sample");
  }
  // Starts at 1, since the header's width and height were copied from channel 0.
  for (uint8_t c = 1; c < header.channelCount; ++c) {
    const CineonElement& channel = header.elements[c];
    if (channel.channelWidth != header.width || channel.channelHeight != header.height) {
      return NotSupported("Cineon with channels of different sizes");
    }
  }
  if (header.packing != kCineonLeftJustifiedWords) {
    return NotSupported("Cineon with packing " + std::to_string(header.packing));
  }
  if (header.interleave != 0) return NotSupported("Cineon with interleave " + std::to_string(header.interleave));
  if (header.dataSign != 0) return NotSupported("Cineon with signed samples");
  if (header.imageSense != 0) return NotSupported("Cineon of a negative image");
  if (header.cineonOrientation != 0) {
    return NotSupported("Cineon with orientation " + std::to_string(header.cineonOrientation));
  }
  if (Given(header.lineEndPadding)) return NotSupported("Cineon with padded lines");
  if (header.dataOffset < kCineonGenericHeaderBytes) {
    return NotSupported("Cineon with its image data inside its header");
  }
  return ZcString();
}

}  // namespace

ZcString CineonUndecodedReason(const CineonHeader& header) {
  return header.isCineon ? CineonChannelsUndecodedReason(header) : DpxUndecodedReason(header);
}

// Cineon codes are taken as printing density without asking the header. For DPX the element's
// transfer decides: 1 and 3 give printing density, 2 gives proportional, and so does a value past
// the table, such as 255.
CineonCodeScale CineonCodeScaleOf(const CineonHeader& header) {
  if (header.isCineon) return CineonCodeScale::kPrintingDensity;
  const uint8_t transfer = header.elements[0].transfer;
  return transfer < std::size(kDpxTransfers) ? kDpxTransfers[transfer].scale : CineonCodeScale::kProportional;
}

// ReadDpxImageInformation makes the count 4 for a single element with alpha. The descriptor test
// is still needed, because an element in alpha, blue, green, red order has 4 channels too, as does
// a file storing four elements.
bool CineonPixelsHaveAlpha(const CineonHeader& header) {
  return !header.isCineon && header.channelCount == 4 && header.elements[0].descriptor == kDescriptorRgba;
}
