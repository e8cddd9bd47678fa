#include "codecs/more/ZcCodecPPM.h"

#include <algorithm>
#include <string>
#include <vector>

#include "codecs/common/CodecProgress.h"
#include "codecs/common/ZcCodecReading.h"
#include "codecs/common/ZcImageCodecUnit.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcSecureZero.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcSizeGuard.h"
#include "foundation/ZcStream.h"
#include "image/typed/ZcTypedImage.h"

namespace {

constexpr uint32_t kPpmIdentifyBytes = 40;
constexpr int32_t kPpmRowsPerStep = 32;
constexpr int32_t kPpmLargestOneByteMaxval = 255;
constexpr int64_t kPpmLargestNumber = 0x7FFFFFFF;
constexpr int64_t kPpmLargestMaxval = 65535;

bool PpmTokenCharacter(uint8_t c) { return c >= 33 && c <= 127; }

// What may follow a magic number: whitespace as netpbm's readers take it
// (blank, TAB, CR, LF) or a comment.
bool PpmFollowsMagic(uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '#'; }

// Reads past a comment's text and the line end after it (CR or LF).
void SkipPpmComment(ZcStream& stream) {
  uint8_t c = 0;
  while (stream.ReadBytes(&c, 1) == 1 && c != '\n' && c != '\r') {
  }
}

// The forms of the netpbm family by the digit of their magic number; the
// reader unpacks binary PPM and refuses the others by name.
const char* PpmFormName(uint8_t digit) {
  switch (digit) {
    case '1':
      return "Plain PBM (P1)";
    case '2':
      return "Plain PGM (P2)";
    case '3':
      return "Plain PPM (P3)";
    case '4':
      return "PBM (P4)";
    case '5':
      return "PGM (P5)";
    case '6':
      return "PPM (P6)";
    case '7':
      return "PAM (P7)";
    default:
      return nullptr;
  }
}

// One header number: delimiters (any byte but codes 33 to 127) and
// comments ("#" to the end of the line) skipped first, then an optional
// sign and every digit after it, however many (a value past 32 bits stays
// at the largest), and whatever other token characters follow them; ended
// by one delimiter (consumed: the samples follow the maxval's), a comment
// or the end of the data. False when the token holds no digit. `cut` tells
// whether the data ended before anything ended the token: the caller
// judges that first (a header the file cuts short is no form), so the
// answer does not repeat it. `otherCharacters` (if given) tells whether
// token characters followed the digits.
bool ReadPpmNumber(ZcStream& stream, int64_t& value, bool& cut, bool* otherCharacters = nullptr) {
  value = 0;
  bool negative = false;
  bool digits = false;
  bool numberEnded = false;
  bool started = false;
  cut = true;
  uint8_t c = 0;
  while (stream.ReadBytes(&c, 1) == 1) {
    if (c == '#') {
      SkipPpmComment(stream);
      if (!started) continue;
      cut = false;
      break;
    }
    if (!PpmTokenCharacter(c)) {
      if (!started) continue;
      cut = false;
      break;
    }
    const bool sign = !started && (c == '-' || c == '+');
    started = true;
    if (sign) {
      negative = c == '-';
    } else if (!numberEnded && c >= '0' && c <= '9') {
      digits = true;
      value = std::min(value * 10 + (c - '0'), kPpmLargestNumber);
    } else {
      numberEnded = true;
    }
  }
  if (negative) value = -value;
  if (otherCharacters != nullptr) *otherCharacters = numberEnded;
  return digits;
}

// Samples as 8-bit values, v x 255 / maxval rounded to the nearest (as
// netpbm scales, and as every reader narrows: LevelToByte), 255 for a
// sample above the maxval: one-byte samples through a table of the 256
// values, two-byte ones each.
struct PpmSampleMap {
  uint32_t maxval = kPpmLargestOneByteMaxval;
  bool twoBytes = false;
  uint8_t table[256] = {};

  explicit PpmSampleMap(int64_t fileMaxval) : maxval(static_cast<uint32_t>(fileMaxval)) {
    twoBytes = maxval > kPpmLargestOneByteMaxval;
    for (uint32_t i = 0; i < 256; ++i) table[i] = Scaled(i);
  }
  uint8_t Scaled(uint32_t v) const { return LevelToByte(v, maxval); }
  int64_t SampleBytes() const { return twoBytes ? 2 : 1; }
  uint8_t Sample(const uint8_t* at) const { return twoBytes ? Scaled(at[0] << 8 | at[1]) : table[*at]; }
};

}  // namespace

CodecFileTypes ZcCodecPPM::GetFileTypes(bool forSave) const {
  if (forSave) return {};
  return {CodecFileType{ZcString("PPM"), ZcString("ppm"), kTypeCode, kTypeCode}};
}

bool ZcCodecPPM::Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) {
  const uint8_t* head = stream.Peek(kPpmIdentifyBytes);
  if (head == nullptr || head[0] != 'P' || PpmFormName(head[1]) == nullptr || !PpmFollowsMagic(head[2])) {
    return false;
  }
  className = ImageClassName();
  fileCode = kTypeCode;
  return true;
}

bool ZcCodecPPM::AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const {
  return AcceptsImageClass(className, canOpen, canSave, true, false);
}

bool ZcCodecPPM::Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
                      ZcProgressMgr* progress) {
  stream.SetLittleEndian(true);
  // The magic number; the whitespace or comment after it goes with the
  // width's token.
  uint8_t magic[2];
  ReadBlockZeroFilled(stream, magic, sizeof magic);
  const char* form = magic[0] == 'P' ? PpmFormName(magic[1]) : nullptr;
  if (form != nullptr && magic[1] != '6') {
    ShowMessage(ZcString(std::string(form) + " is not supported"), stream.PathRef(), kMessageAlert, 0);
    return false;
  }
  int64_t width = 0;
  int64_t height = 0;
  int64_t maxval = 0;
  bool afterMaxval = false;
  bool cut = false;
  const bool numbers = form != nullptr && ReadPpmNumber(stream, width, cut) && ReadPpmNumber(stream, height, cut) &&
                       ReadPpmNumber(stream, maxval, cut, &afterMaxval);
  // A file that ends inside its header is no picture, and no form either:
  // a number it cuts short, or one it lacks, is none the file gives. (A
  // number the file ends in reads as given, but the next one finds the
  // data ended, or, the maxval, is judged here.)
  if (cut) return false;
  if (!numbers || width < 1 || height < 1) {
    ShowMessage(ZcString("Problem reading file"), stream.PathRef(), kMessageAlert, 0);
    return false;
  }
  // The raster follows the delimiter that ends the maxval's token: with
  // other characters after its digits ("255x"), where it starts is not
  // sure (other readers start it after the first of them).
  if (afterMaxval) {
    ShowMessage(ZcString("PPM with other characters after the maxval is not supported"), stream.PathRef(),
                kMessageAlert, 0);
    return false;
  }
  // A maxval lies from 1 to 65535: below, the samples have no scale to
  // take them to 255; past it, the format gives them no size.
  if (maxval < 1 || maxval > kPpmLargestMaxval) {
    ShowMessage(ZcString("PPM with a maxval of " + std::to_string(maxval) + " is not supported"), stream.PathRef(),
                kMessageAlert, 0);
    return false;
  }
  const PpmSampleMap samples(maxval);
  const int64_t rowBytes = ZcSizeProduct(width, 3 * samples.SampleBytes());
  // The rows are stored plainly: a header that asks for far more than its
  // file holds is refused before the image exists.
  if (!ImageSizeAllowed(width, height, 24) ||
      !ImageDataWithinFile(ZcSizeProduct(rowBytes, height), StreamBytesLeft(stream), kUncompressedRatio,
                           PictureBytes(width, height, 24)) ||
      !PixelDataInFile(stream, stream.Tell())) {
    return false;
  }
  ZcPtr<ZcTypedImage<ZcRgb24Pixel>> image =
      ZcMake<ZcTypedImage<ZcRgb24Pixel>>(static_cast<int32_t>(width), static_cast<int32_t>(height));
  // A new image's pixel store starts zeroed: rows the data do not reach stay black.
  if (image->GetPixelBase() == nullptr) return false;
  result = image;

  std::vector<uint8_t, ZcSecureAllocator<uint8_t>> fileRow(static_cast<size_t>(rowBytes));
  std::vector<uint8_t, ZcSecureAllocator<uint8_t>> imageRow(3 * static_cast<size_t>(width));
  CodecProgress report(progress, "Loading PPM", static_cast<int32_t>(height));
  report.SetPausable(false);
  bool whole = true;
  const int64_t step = 3 * samples.SampleBytes();
  for (int32_t y = 0; y < height && whole; ++y) {
    if (y % kPpmRowsPerStep == 0) report.Step(y);
    // A row the data end inside keeps what they gave, the rest black, and
    // is the last.
    whole = ReadBlockZeroFilled(stream, fileRow.data(), static_cast<uint32_t>(rowBytes)) == 0;
    const uint8_t* in = fileRow.data();
    uint8_t* out = imageRow.data();
    for (int64_t x = 0; x < width; ++x, in += step, out += 3) {
      out[0] = samples.Sample(in + 2 * samples.SampleBytes());
      out[1] = samples.Sample(in + samples.SampleBytes());
      out[2] = samples.Sample(in);
    }
    image->PutRow(imageRow.data(), 0, y, static_cast<int32_t>(width));
  }
  SetStillFrameResults(info, static_cast<int32_t>(width), static_cast<int32_t>(height));
  return whole && !report.Cancelled();
}

bool ZcCodecPPM::Write(ZcStream& /*stream*/, ZcStreamable* /*object*/, ZcPtr<ZcStreamingInfo>& /*info*/,
                       ZcProgressMgr* /*progress*/) {
  return false;
}

bool ZcCodecPPM::RegisterCreator(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcCodecPPM"), &ZcCodecPPM::CreateDefault);
  return false;
}

bool ZcCodecPPM::Register(bool starting) { return ZcCodecRegistrationHook<ZcCodecPPM>(starting); }

void ZcCodecPPMUnitStartup() { StartImageCodecUnit<ZcCodecPPM>(); }
