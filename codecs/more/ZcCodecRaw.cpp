/*
 * Opens pixel files that carry no header by pairing each path with a layout record in a shared
 * list. Read takes the record from FindOrCreateSpec, passes it to ReadRaw for decoding, then hands
 * the held image on as both preview and result. For a path without a record, a new one is made and
 * EstimateRawSize fits its width and height to the file length. Records outlive the read in that
 * list, so a later read of the same path uses the stored layout without a new estimate.
 */
#include "codecs/more/ZcCodecRaw.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "codecs/common/ZcCodecReading.h"
#include "codecs/common/ZcImageCodecUnit.h"
#include "codecs/more/ZcRawHandler.h"
#include "codecs/more/ZcRawPref.h"
#include "codecs/more/ZcRawSpec.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcStream.h"
#include "foundation/ZcValueEventData.h"
#include "image/core/ZcImage.h"

namespace {

// Sent with true when a record is created; reading a path that already has one does not send it.
constexpr ZcID kRawShowSettings = ZcFourCC("RFsw");

// Only ASCII letters are folded, so the result does not depend on the locale. A path of just
// ".raw" matches too.
bool RawPathMatches(const ZcString& path) {
  static const char kSuffix[] = ".RAW";
  const ZcClearedText& text = path.Std();
  if (text.size() < 4) return false;
  for (size_t i = 0; i < 4; ++i) {
    char c = text[text.size() - 4 + i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != kSuffix[i]) return false;
  }
  return true;
}

// An unknown type counts as three channels, so the result is at least 1 and only the depth can
// bring the bits per pixel to 0 or below.
int64_t RawChannels(uint8_t type) {
  switch (type) {
    case RawRgba:
      return 4;
    case RawGray:
      return 1;
    default:
      return 3;
  }
}

}  // namespace

ZcCodecRaw::~ZcCodecRaw() = default;

ZcCodec* ZcCodecRaw::CreateInstance() const {
  auto* copy = new ZcCodecRaw();
  copy->m_Held = m_Held;
  return copy;
}

const ZcPtr<ZcImage>& ZcCodecRaw::HeldImage() const { return m_Held; }

CodecFileTypes ZcCodecRaw::GetFileTypes(bool /*forSave*/) const {
  return {CodecFileType{ZcString("RAW File"), ZcString("raw"), kTypeCode, kFileCode}};
}

bool ZcCodecRaw::Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) {
  if (!RawPathMatches(stream.PathRef())) return false;
  className = ImageClassName();
  fileCode = kFileCode;
  return true;
}

bool ZcCodecRaw::AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const {
  return AcceptsImageClass(className, canOpen, canSave, true, false);
}

bool ZcCodecRaw::Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
                      ZcProgressMgr* /*progress*/) {
  const int64_t length = stream.GetSize();
  // "Sz" holds 32 signed bits: a longer file cannot be recorded, and is
  // refused before any record is made.
  if (length > std::numeric_limits<int32_t>::max()) {
    ShowMessage(LookupMessageText(kTooLargeId, ZcString("Raw file too large")), stream.PathRef(), kMessageAlert, 0);
    return false;
  }
  ZcRawSpec* spec = FindOrCreateSpec(stream.PathRef(), length);
  const bool whole = ReadRaw(stream, *spec);
  // The held image, not the returned flag, decides whether there is a picture: a partial decode
  // goes on and is reported through the final return.
  if (!m_Held) return false;
  // Set ahead of the next test, so a read refused there still leaves the record with a preview.
  spec->SetPreview(m_Held);
  // A file that ends before its samples holds no pixel: no picture.
  if (!PixelDataInFile(stream, spec->Offset.Value())) return false;
  SetStillFrameResults(info, m_Held->GetSizePoint().x, m_Held->GetSizePoint().y);
  result = m_Held;
  return whole;
}

bool ZcCodecRaw::Write(ZcStream& /*stream*/, ZcStreamable* /*object*/, ZcPtr<ZcStreamingInfo>& /*info*/,
                       ZcProgressMgr* /*progress*/) {
  return false;
}

ZcRawSpec* ZcCodecRaw::FindOrCreateSpec(const ZcString& path, int64_t length) {
  ZcSerialRawSpecList& list = GetRawSpecList();
  // The comparison is case-sensitive although Identify ignores case: "a.raw" and "A.RAW" get
  // separate records.
  for (const ZcPtr<ZcRawSpec>& spec : list) {
    if (spec && spec->Path.Value().Std() == path.Std()) return spec.Get();
  }
  ZcPtr<ZcRawSpec> spec;
  if (!list.empty() && list.back()) {
    spec = ZcPtr<ZcRawSpec>::Adopt(list.back()->Duplicate());
  } else {
    spec = ZcMake<ZcRawSpec>();
    spec->Type = RawRgb;
    spec->Order = RawInterleaved;
    spec->Depth = 8;
    spec->Offset = 0;
    spec->Wid = 256;
    spec->Hgt = 256;
  }
  spec->Path.SetValue(path);
  // The cast keeps the value because Read has already refused longer files.
  spec->Sz = static_cast<int32_t>(length);
  EstimateRawSize(*spec, length);
  list.push_back(spec);
  // The settings learn of the new record before they are asked to show.
  if (ZcRawHandler* handler = ZcRawHandler::Current()) handler->Refresh();
  ZcEventQue::Get()->Send(kRawShowSettings, nullptr, ZcPtr<ZcEventData>::Adopt(new ZcBoolEventData(true)), false);
  return spec.Get();
}

// Example: 786432 bytes at 256 x 256 RGB, 8 bits, give 262144 pixels, a scale of 2 and a size of
// 512 x 512.
void EstimateRawSize(ZcRawSpec& spec, int64_t length) {
  constexpr int64_t kLargest = std::numeric_limits<int32_t>::max();
  const int64_t sampleBits = RawChannels(spec.Type.Value()) * spec.Depth.Value();
  // No bits a pixel (a depth of 0 or less from an edited file): no pixels.
  const int64_t pixels = sampleBits > 0 ? std::min(length * 8 / sampleBits, kLargest) : 0;
  // The floor of 2 keeps a zero or negative stored size out of the division and the square root.
  const int64_t area = std::max<int64_t>(int64_t{spec.Wid.Value()} * spec.Hgt.Value(), 2);
  const double scale = std::sqrt(static_cast<double>(pixels) / static_cast<double>(area));
  const double scaledWidth = spec.Wid.Value() * scale;
  // Compared as a double first, since converting an out-of-range double to an integer is
  // undefined.
  int64_t width = scaledWidth >= static_cast<double>(kLargest) ? kLargest : static_cast<int64_t>(scaledWidth);
  width = std::max<int64_t>(width, 2);
  // Rounds down, so the size asks for no more pixels than the data hold unless a minimum of 2
  // applies: 33 pixels at width 5 give height 6, using 30.
  const int64_t height = std::max<int64_t>(pixels / width, 2);
  spec.Wid = static_cast<int32_t>(width);
  spec.Hgt = static_cast<int32_t>(height);
}

bool ZcCodecRaw::RegisterCreator(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcCodecRaw"), &ZcCodecRaw::CreateDefault);
  return false;
}

bool ZcCodecRaw::Register(bool starting) { return ZcCodecRegistrationHook<ZcCodecRaw>(starting); }

void ZcCodecRawUnitStartup() {
  AddClassRegistrationHook(&ZcRawSpec::RegisterClass);
  StartImageCodecUnit<ZcCodecRaw>();
  ZcRawHandler::ReleaseCurrent();
  AddInstallHook(&ZcRawHandler::Install);
  AddClassRegistrationHook(&ZcRawHandler::RegisterClass);
  AddClassRegistrationHook(&ZcRawPref::RegisterClass);
}
