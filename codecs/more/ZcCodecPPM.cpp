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

bool PpmTokenCharacter(uint8_t c) { return c >= 33 && c <= 127; }

// Reads past a comment's text and the line end after it (CR or LF).
void SkipPpmComment(ZcStream& stream) {
  uint8_t c = 0;
  while (stream.ReadBytes(&c, 1) == 1 && c != '\n' && c != '\r') {
  }
}

// An optional sign and the digits after it, up to the first other
// character; 0 without digits. Limited to 32 bits either way.
int64_t PpmNumber(const std::string& token) {
  size_t at = 0;
  const bool negative = !token.empty() && token[0] == '-';
  if (!token.empty() && (token[0] == '-' || token[0] == '+')) at = 1;
  int64_t value = 0;
  for (; at < token.size() && token[at] >= '0' && token[at] <= '9'; ++at) {
    value = value * 10 + (token[at] - '0');
    if (value > kPpmLargestNumber) value = kPpmLargestNumber;
  }
  return negative ? -value : value;
}

// Samples as 8-bit values: maxval 1 to 254 through the mapping table
// min(255, v x 255 / maxval); two-byte samples scaled and rounded.
struct PpmSampleMap {
  int64_t maxval = kPpmLargestOneByteMaxval;
  bool twoBytes = false;
  uint8_t table[256] = {};

  explicit PpmSampleMap(int64_t fileMaxval) : maxval(fileMaxval < 1 ? kPpmLargestOneByteMaxval : fileMaxval) {
    twoBytes = maxval > kPpmLargestOneByteMaxval;
    for (int64_t i = 0; i < 256; ++i) {
      table[i] = static_cast<uint8_t>(maxval >= kPpmLargestOneByteMaxval ? i : std::min<int64_t>(255, i * 255 / maxval));
    }
  }
  int64_t SampleBytes() const { return twoBytes ? 2 : 1; }
  uint8_t Sample(const uint8_t* at) const {
    if (!twoBytes) return table[*at];
    const int64_t v = at[0] << 8 | at[1];
    return static_cast<uint8_t>(std::min<int64_t>(255, (v * 255 + maxval / 2) / maxval));
  }
};

}  // namespace

CodecFileTypes ZcCodecPPM::GetFileTypes(bool forSave) const {
  if (forSave) return {};
  return {CodecFileType{ZcString("PPM"), ZcString("ppm"), kTypeCode, kTypeCode}};
}

bool ZcCodecPPM::Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) {
  const uint8_t* head = stream.Peek(kPpmIdentifyBytes);
  if (head == nullptr || head[0] != 'P' || head[1] != '6' || (head[2] != ' ' && head[2] != '\n')) return false;
  className = ImageClassName();
  fileCode = kTypeCode;
  return true;
}

bool ZcCodecPPM::AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const {
  return AcceptsImageClass(className, canOpen, canSave, true, false);
}

std::string ZcCodecPPM::ReadToken(ZcStream& stream) {
  std::string token;
  while (token.size() < static_cast<size_t>(kTokenLimit)) {
    uint8_t c = 0;
    if (stream.ReadBytes(&c, 1) != 1) break;
    if (c == '#') {
      SkipPpmComment(stream);
      if (token.empty()) continue;
      break;
    }
    if (!PpmTokenCharacter(c)) {
      if (token.empty()) continue;
      break;
    }
    token += static_cast<char>(c);
  }
  return token;
}

bool ZcCodecPPM::Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
                      ZcProgressMgr* progress) {
  stream.SetLittleEndian(true);
  uint8_t magic[3];
  ReadBlockZeroFilled(stream, magic, sizeof magic);
  const int64_t width = PpmNumber(ReadToken(stream));
  const int64_t height = PpmNumber(ReadToken(stream));
  const PpmSampleMap samples(PpmNumber(ReadToken(stream)));
  if (width < 1 || height < 1) {
    ShowMessage(ZcString("Problem reading file"), stream.PathRef(), kMessageAlert, 0);
    return false;
  }
  const int64_t rowBytes = ZcSizeProduct(width, 3 * samples.SampleBytes());
  // The rows are stored plainly: a header that asks for far more than its
  // file holds is refused before the image exists.
  if (!ImageSizeAllowed(width, height, 24) ||
      !ImageDataWithinFile(ZcSizeProduct(rowBytes, height), StreamBytesLeft(stream), kUncompressedRatio)) {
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
