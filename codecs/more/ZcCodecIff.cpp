/*
 * Identifies Amiga picture files from their first bytes and runs a read from the stream to the
 * finished image, leaving the chunk walk and row decoding to ReadIlbm. Read works on the object's
 * own state: ReadData marks a short stream in m_Read, and Read turns those marks into its answer
 * before clearing them. The plane buffers and the two progress reports are also opened and closed
 * here, and each must be released before the object counts as idle for HoldsReadBuffers or is
 * copied.
 */
#include "codecs/more/ZcCodecIff.h"

#include <algorithm>
#include <cstring>

#include "app/ZcProgress.h"
#include "app/ZcProgressMgr.h"
#include "codecs/common/ZcCodecReading.h"
#include "codecs/common/ZcImageCodecUnit.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcSizeGuard.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcImage.h"

namespace {

constexpr uint32_t kIffIdentifyBytes = 40;
// Stream reads go in pieces no larger than this.
constexpr int32_t kIffReadPiece = 256;
// The TRIM report's display number.
constexpr int32_t kTrimProgressDisplay = 100;

bool IffContainerId(const uint8_t* id) {
  return std::memcmp(id, "FORM", 4) == 0 || std::memcmp(id, "LIST", 4) == 0 || std::memcmp(id, "CAT ", 4) == 0;
}

}  // namespace

// Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more never shifts
// into a sign bit. The result can be negative: FF FF FF FE gives -2, so a size read this way needs
// a check.
int32_t ReadBigEndian32(const uint8_t* bytes) {
  return static_cast<int32_t>(uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 |
                              uint32_t{bytes[3]});
}

uint16_t ReadBigEndian16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]); }

// Raw pointers such as m_Body and m_LumaTable would still point into the source's buffers, so copy
// only a codec that is between reads.
ZcCodec* ZcCodecIff::CreateInstance() const { return new ZcCodecIff(*this); }

CodecFileTypes ZcCodecIff::GetFileTypes(bool forSave) const {
  if (forSave) return {};
  return {CodecFileType{ZcString("Amiga ILBM"), ZcString("iff"), kTypeCode, kIlbmCode},
          CodecFileType{ZcString("Amiga ILBM"), ZcString("ilbm"), kTypeCode, ZcFourCC("ILBM")},
          CodecFileType{ZcString("Amiga ILBM"), ZcString("iff2"), kTypeCode, ZcFourCC("IFF2")}};
}

bool ZcCodecIff::Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) {
  const uint8_t* head = stream.Peek(kIffIdentifyBytes);
  if (head == nullptr || !IffContainerId(head)) return false;
  // Bytes 4 to 7, between the container id and the form type, are not looked at.
  if (std::memcmp(head + 8, "ILBM", 4) == 0) {
    fileCode = kIlbmCode;
  } else if (std::memcmp(head + 8, "TRIM", 4) == 0) {
    fileCode = kTrimCode;
  } else {
    return false;
  }
  className = ImageClassName();
  return true;
}

bool ZcCodecIff::AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const {
  return AcceptsImageClass(className, canOpen, canSave, true, false);
}

bool ZcCodecIff::Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
                      ZcProgressMgr* progress) {
  m_ProgressMgr = progress;
  stream.SetLittleEndian(false);
  ZcString path;
  stream.GetPath(path);
  ZcPtr<ZcImage> image = ReadIlbm(stream, path, info, progress);
  // Whole when the file was not cut and its last body gave every row; a
  // file cut before any body's data holds no pixel (PixelDataInFile's
  // rule), and gives no picture.
  const bool whole = !m_Read.dataShort && m_Read.rowsGiven;
  const bool cutBeforePixels = m_Read.containerCut && !m_Read.bodyDataHeld;
  // Both verdicts above must be taken first, because this wipes the flags they rest on.
  m_Read = IffReadState();
  m_ProgressMgr = nullptr;
  if (!image || cutBeforePixels) {
    result = nullptr;
    return false;
  }
  result = image;
  // The partial image is already in the result here; the info is filled only for a whole one.
  if (!whole) return false;
  const ZcPoint size = image->GetSizePoint();
  SetStillFrameResults(info, size.x, size.y);
  return true;
}

bool ZcCodecIff::Write(ZcStream& stream, ZcStreamable* /*object*/, ZcPtr<ZcStreamingInfo>& /*info*/,
                       ZcProgressMgr* /*progress*/) {
  stream.SetLittleEndian(true);
  return false;
}

bool ZcCodecIff::RegisterCreator(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcCodecIff"), &ZcCodecIff::CreateDefault);
  return false;
}

bool ZcCodecIff::Register(bool starting) { return ZcCodecRegistrationHook<ZcCodecIff>(starting); }

void ZcCodecIffUnitStartup() { StartImageCodecUnit<ZcCodecIff>(); }

int32_t ZcCodecIff::ReadData(void* destination, int64_t capacity, int32_t size, int32_t count, ZcStream& stream) {
  // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 and pass the capacity test.
  const int64_t total = int64_t{size} * count;
  if (size < 0 || count < 0 || total > capacity) return 0;
  auto* bytes = static_cast<uint8_t*>(destination);
  bool whole = true;
  // 600 bytes go as 256, 256 and 88. A short piece does not stop the loop, so the rest of the
  // destination is still zero-filled.
  for (int64_t done = 0; done < total;) {
    const auto piece = static_cast<uint32_t>(std::min<int64_t>(kIffReadPiece, total - done));
    if (ReadBlockZeroFilled(stream, bytes + done, piece) != 0) whole = false;
    done += piece;
  }
  if (!whole) m_Read.streamEnded = m_Read.dataShort = true;
  return whole && total > 0 ? size : 0;
}

bool ZcCodecIff::HoldsReadBuffers() const {
  if (!m_Scratch.empty() || m_PlaneCount != 0 || m_Read.currentRow != 0 || m_Progress != nullptr) return true;
  if (!m_VideoTables.empty() || !m_OddSamples.empty() || !m_EvenSamples.empty()) return true;
  if (!m_IndexRow.empty() || !m_MaskRow.empty() || !m_ZeroPlane.empty() || m_Body != nullptr) return true;
  return std::any_of(m_Planes.begin(), m_Planes.end(), [](const IffBytes& plane) { return !plane.empty(); });
}

// Answers true when the memory is refused and false on success. The plane count must not exceed
// kMaxPlanes. With 5 planes and 40 row bytes, 8 planes of 56 bytes are made.
bool ZcCodecIff::AllocatePlanes(int64_t rowBytes) {
  const int32_t count = std::max<int32_t>(m_PlaneCount, 8);
  const int64_t each = rowBytes + 16;
  if (!ZcCheckAllocation(ZcSizeProduct(each, count), kZcUnknownInput, ZcAllocationKind::kMemory)) return true;
  // Zero-filled whole: planes the body does not fill read as zero bits.
  for (int32_t i = 0; i < count; ++i) m_Planes[static_cast<size_t>(i)].assign(static_cast<size_t>(each), 0);
  m_IndexRow.assign(static_cast<size_t>(m_Width) + 8, 0);
  m_MaskRow.assign(static_cast<size_t>(each), 0);
  return false;
}

// Swapping with an empty vector gives the memory back, where clear() would keep it. m_PlaneCount
// stays as it was.
void ZcCodecIff::FreePlanes() {
  // IffBytes clears each block as it lets it go.
  for (IffBytes& plane : m_Planes) IffBytes().swap(plane);
  IffBytes().swap(m_IndexRow);
  IffBytes().swap(m_MaskRow);
}

bool ZcCodecIff::StepProgress(int32_t row) { return m_Progress != nullptr && m_Progress->Step(row); }

void ZcCodecIff::EndProgress() {
  if (m_Progress == nullptr) return;
  m_Progress->End(false);
  m_Progress = nullptr;
}

// Without a manager m_TrimProgress stays null, which turns the step and end calls into no-ops.
void ZcCodecIff::BeginTrimProgress(const char* title, int32_t steps) {
  if (m_ProgressMgr == nullptr) return;
  m_TrimProgress = m_ProgressMgr->BeginProgress(ZcString(title), steps, kTrimProgressDisplay);
}

bool ZcCodecIff::StepTrimProgress() { return m_TrimProgress != nullptr && m_TrimProgress->StepNext(); }

void ZcCodecIff::EndTrimProgress() {
  if (m_TrimProgress == nullptr) return;
  m_TrimProgress->End(false);
  m_TrimProgress = nullptr;
}
