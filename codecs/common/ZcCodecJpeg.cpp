#include "codecs/common/ZcCodecJpeg.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/ZcPrefAccess.h"
#include "codecs/common/ExifJpegReader.h"
#include "codecs/common/JpegGlue.h"
#include "codecs/common/ZcCodecReading.h"
#include "codecs/common/ZcCodecWriting.h"
#include "codecs/common/ZcImageCodecUnit.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcDebug.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageList.h"

namespace {

constexpr int32_t kJpegSignatureOffsets[] = {0, 128, 171, 2780};
// Bytes peeked beyond an offset: the start marker and the JFIF identifier.
constexpr uint32_t kJpegPeekPastOffset = 10;

bool StartsImage(const uint8_t* p) { return p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF; }

bool IsJfif(const uint8_t* p) { return std::memcmp(p, "JFIF", 4) == 0; }

// Whether a marker can open a JPEG's header after its start marker: the
// application segments and a comment, the tables (quantisation, Huffman,
// arithmetic conditioning), a restart interval, a frame header of any
// process, the hierarchical markers, the reserved ones from F0 and a fill
// byte. A scan, a restart, a number of lines and the start or end of an
// image cannot.
bool OpensJpegHeader(uint8_t marker) {
  if (marker >= 0xD0 && marker <= 0xDA) return false;  // restarts, SOI, EOI, SOS
  return marker >= 0xC0 && marker != 0xDC;             // DNL
}

bool HoldsJpegAt(const uint8_t* p) {
  if (StartsImage(p) && IsJfif(p + 6)) return true;
  if (IsJfif(p + 4)) return true;
  return StartsImage(p) && OpensJpegHeader(p[3]);
}

constexpr int32_t kFrameScanSegments = 40;
constexpr uint16_t kFirstPassedMarker = 0xFFD0;  // restarts, SOI, EOI, SOS, DQT, DNL, DRI, DHP, EXP, APPn, COM
constexpr uint16_t kFirstFrameMarker = 0xFFC0;
constexpr uint16_t kDefineHuffmanTables = 0xFFC4;
constexpr uint16_t kDefineArithmeticConditioning = 0xFFCC;
constexpr uint16_t kHierarchicalProgression = 0xFFDE;
constexpr uint16_t kJpegLsFrame = 0xFFF7;
constexpr double kExifZero = 1e-7;
constexpr int32_t kExifCentimetres = 3;

// Frame sizes that get a resolution of their own, whatever the file says.
struct FixedResolution {
  int32_t width;
  int32_t height;
  float xRes;
  float yRes;
};
constexpr FixedResolution kFixedResolutions[] = {{888, 486, 52.0f, 44.0f}, {784, 747, 110.0f, 100.0f}};

void ApplyFixedResolution(ZcImage& image) {
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  for (const FixedResolution& fixed : kFixedResolutions) {
    if (width == fixed.width && height == fixed.height) {
      image.AssumeResolution(fixed.xRes, fixed.yRes);
      return;
    }
  }
}

// The Exif resolution of the stream's file, when the file has one whose X
// value is not zero. Only a file stream has a path: JPEG data held in memory
// gets no Exif pass. The file is read from its first byte, so JPEG data
// behind another program's header gets none either.
void ApplyExifResolution(ZcStream& stream, ZcImage& image) {
  ZcString path;
  stream.GetPath(path);
  ExifImageInfo& exif = image.GetExifInfo();
  if (ReadExifFromJpegFile(path, kExifReadMetadata, exif, false)) return;
  if (std::fabs(exif.XResolution) <= kExifZero) return;
  const double scale = exif.ResolutionUnit == kExifCentimetres ? kCentimetresPerInch : 1.0;
  image.SetResolution(static_cast<float>(exif.XResolution * scale), static_cast<float>(exif.YResolution * scale));
}

// A resolution truncated toward zero for the JFIF header; values that no
// 32-bit integer holds (and NaN) give 0.
int32_t TruncatedDensity(float resolution) {
  if (!(resolution > -2147483648.0f && resolution < 2147483648.0f)) return 0;
  return static_cast<int32_t>(resolution);
}

}  // namespace

bool JpegFindSignature(ZcStream& stream, int32_t& offset) {
  for (const int32_t candidate : kJpegSignatureOffsets) {
    const uint8_t* head = stream.Peek(static_cast<uint32_t>(candidate) + kJpegPeekPastOffset);
    if (head == nullptr) return false;
    if (HoldsJpegAt(head + candidate)) {
      offset = candidate;
      return true;
    }
  }
  return false;
}

bool JpegReadFrameHeader(ZcStream& stream, int32_t start, JpegFrameHeader& frame) {
  const uint32_t size = stream.GetSize();
  if (start < 0 || static_cast<uint32_t>(start) > size) return false;
  stream.Seek(static_cast<uint32_t>(start));
  if (StreamBytesLeft(stream) < 2) return false;
  stream.ReadUInt16();  // the start-of-image marker
  bool hierarchical = false;
  for (int32_t segment = 0; segment < kFrameScanSegments; ++segment) {
    if (StreamBytesLeft(stream) < 2) return false;
    uint16_t marker = stream.ReadUInt16();
    // Fill bytes (FF) may stand before a marker.
    while (marker == 0xFFFF && StreamBytesLeft(stream) >= 3) marker = static_cast<uint16_t>(0xFF00 | stream.ReadUChar());
    // Bytes that are no marker: the walk is out of step, and the library
    // judges the file.
    if (marker < kFirstFrameMarker) return false;
    if (marker == kHierarchicalProgression) hierarchical = true;
    const bool frameHeader = marker < kFirstPassedMarker ? marker != kDefineHuffmanTables &&
                                                               marker != kDefineArithmeticConditioning
                                                         : marker == kJpegLsFrame;
    // A frame header the file cuts short: its marker is known, its fields
    // are not.
    if (frameHeader) {
      frame.marker = static_cast<uint8_t>(marker & 0xFF);
      frame.hierarchical = hierarchical;
    }
    if (StreamBytesLeft(stream) < 2) return false;
    const uint16_t length = stream.ReadUInt16();
    if (!frameHeader) {
      // Never seek past the end: an owned memory stream would grow to it.
      const int64_t end = static_cast<int64_t>(stream.Tell()) + length - 2;
      if (end < 0 || end > static_cast<int64_t>(size)) return false;
      stream.Seek(static_cast<uint32_t>(end));
      continue;
    }
    if (StreamBytesLeft(stream) < 6) return false;
    frame.precision = stream.ReadUChar();
    frame.height = stream.ReadUInt16();
    frame.width = stream.ReadUInt16();
    frame.components = stream.ReadUChar();
    return true;
  }
  return false;
}

ZcCodec* ZcCodecJpeg::CreateInstance() const {
  ZcCodecJpeg* codec = new ZcCodecJpeg();
  codec->quality = quality;
  return codec;
}

CodecFileTypes ZcCodecJpeg::GetFileTypes(bool forSave) const {
  const ZcString name("JPEG");
  CodecFileTypes rows = {CodecFileType{name, ZcString("jpg"), kTypeCode, kFileCode}};
  if (forSave) return rows;
  rows.push_back(CodecFileType{name, ZcString("jpeg"), kTypeCode, ZcFourCC("JPG ")});
  rows.push_back(CodecFileType{name, ZcString("jfif"), kTypeCode, ZcFourCC("JFIF")});
  rows.push_back(CodecFileType{name, ZcString("jpg"), kTypeCode, ZcFourCC("JPG ")});
  return rows;
}

bool ZcCodecJpeg::Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) {
  int32_t offset = 0;
  if (!JpegFindSignature(stream, offset)) return false;
  className = ImageClassName();
  fileCode = kFileCode;
  return true;
}

bool ZcCodecJpeg::AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const {
  return AcceptsImageClass(className, canOpen, canSave, true, true);
}

bool ZcCodecJpeg::Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
                       ZcProgressMgr* /*progress*/) {
  ZcAssert(!result || AsImage(result.Get()) != nullptr,
           "getObject == nil || getObject.GetPtr()->GetClassID() == ZdImageClass");
  stream.SetLittleEndian(false);
  const bool tiled = ImageTiledFlag(info);
  int32_t offset = 0;
  if (!JpegFindSignature(stream, offset)) {
    ZcString name;
    stream.GetName(name);
    ShowMessage(ZcString("Unable to load image: "), name, kMessageAlert, 0);
    return false;
  }
  JpegFrameHeader frame;
  const bool framed = JpegReadFrameHeader(stream, offset, frame);
  stream.Seek(static_cast<uint32_t>(offset));
  // A form the library does not unpack is refused by its name before the
  // library sees it: by the frame header's fields, or by its marker alone
  // where the file cuts the fields (a cut file is not left to the
  // library's own words); where no frame header was found, the library
  // judges.
  const std::string refusal = framed               ? JpegFormRefusal(frame)
                              : frame.marker != 0 ? JpegProcessRefusal(frame)
                                                  : std::string();
  if (!refusal.empty()) {
    ShowMessage(ZcString(refusal), stream.PathRef(), kMessageAlert, 0);
    return false;
  }
  int32_t frameWidth = frame.width;
  int32_t frameHeight = frame.height;

  JpegParams block;
  JpegParamsInit(block);
  block.image = ZcPtr<ZcImage>(AsImage(result.Get()));
  block.stream = &stream;
  block.width = frameWidth;
  block.height = frameHeight;
  const bool complete = JpegReadImage(block, tiled);
  result = block.image;
  if (block.image) {
    ApplyFixedResolution(*block.image);
    ApplyExifResolution(stream, *block.image);
    // Without a frame header the frame is what came out of the decoder.
    if (!framed) block.image->GetSize(frameWidth, frameHeight);
  }
  // A cut or damaged file keeps what was decoded, but is not read whole.
  if (complete) SetStillFrameResults(info, frameWidth, frameHeight);
  JpegParamsFree(block);
  return complete && static_cast<bool>(result);
}

bool ZcCodecJpeg::Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& /*info*/,
                        ZcProgressMgr* /*progress*/) {
  ZcImage* image = AsImage(object);
  ZcAssert(image != nullptr, "image != nil");
  if (image == nullptr) return false;
  QueryInt32Event(quality, ZcFourCC("FSqu"));
  stream.SetLittleEndian(false);

  // The file keeps 8-bit samples and no transparency.
  const ZcPtr<ZcImage> inBytes = PictureInBytes(*image);
  if (!inBytes) return false;
  const ZcPtr<ZcImage> source = PictureOverWhite(*inBytes);
  if (!source) return false;
  JpegParams block;
  JpegParamsInit(block);
  block.image = source;
  block.stream = &stream;
  source->GetSize(block.width, block.height);
  block.xDensity = TruncatedDensity(source->GetXRes());
  block.yDensity = TruncatedDensity(source->GetYRes());
  const bool written = JpegWriteImage(block, quality);
  JpegParamsFree(block);
  return written;
}

bool ZcCodecJpeg::RegisterCreator(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcCodecJpeg"), &ZcCodecJpeg::CreateDefault);
  return false;
}

bool ZcCodecJpeg::Register(bool starting) { return ZcCodecRegistrationHook<ZcCodecJpeg>(starting); }

void ZcCodecJpegUnitStartup() { StartImageCodecUnit<ZcCodecJpeg>(); }
