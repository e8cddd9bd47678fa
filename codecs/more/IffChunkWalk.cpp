// The IFF reader's walk: the container header, the flat loop over the
// chunks inside it, and the handlers of the header and side chunks.

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "app/ZcProgressMgr.h"
#include "codecs/common/ZcCodecReading.h"
#include "codecs/more/ZcCodecIff.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcSizeGuard.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcRgba32Pixel.h"
#include "image/typed/ZcTypedImage.h"

namespace {

constexpr int32_t kIffHeaderChunkBytes = 28;
constexpr int32_t kIffHeaderBodyBytes = 20;
// A text chunk keeps at most this much, so its NUL fits the work buffer.
constexpr int32_t kIffTextLimit = ZcCodecIff::kScratchBytes - 1;
constexpr int32_t kIffVideoSwitchBytes = 12;
// The display mode bits of "CAMG" the reader looks at.
constexpr uint32_t kExtraHalfBriteMode = 0x80;
constexpr uint32_t kHoldAndModifyMode = 0x800;
// The display number of the reading report.
constexpr int32_t kIffReadingDisplay = 5;

void IffAlert(const char* message, const ZcString& second = ZcString()) {
  ShowMessage(ZcString(message), second, kMessageAlert, 0);
}

}  // namespace

struct ZcCodecIff::IffChunkKind {
  const char* id;
  IffHandler handler;  // null for the bitmap header, read on its own
  IffNext next;
};

// In the order the walk tries them; every other id is skipped.
const ZcCodecIff::IffChunkKind ZcCodecIff::kChunkKinds[] = {
    {"BMHD", nullptr, IffNext::kHeader},
    {"CAMG", &ZcCodecIff::ReadDisplayMode, IffNext::kPadded},
    {"CMAP", &ZcCodecIff::ReadColorMap, IffNext::kPadded},
    {"BODY", &ZcCodecIff::ReadBody, IffNext::kPadded},
    {"RGBT", &ZcCodecIff::ReadTrimBody, IffNext::kUnpadded},
    {"MONO", &ZcCodecIff::ReadTrimBody, IffNext::kUnpadded},
    {"RGBA", &ZcCodecIff::ReadTrimBody, IffNext::kUnpadded},
    {"ANNO", &ZcCodecIff::ReadAnnotation, IffNext::kPadded},
    {"AUTH", &ZcCodecIff::ReadAuthor, IffNext::kPadded},
    {"DPI ", &ZcCodecIff::ReadResolution, IffNext::kPadded},
    {"CLUT", &ZcCodecIff::SkipChunk, IffNext::kPadded},
    {"PLTP", &ZcCodecIff::ReadVideoSwitch, IffNext::kPadded},
    {"", &ZcCodecIff::SkipChunk, IffNext::kPadded},
};

ZcPtr<ZcImage> ZcCodecIff::ReadIlbm(ZcStream& stream, const ZcString& path, ZcPtr<ZcStreamingInfo>& info,
                                    ZcProgressMgr* progressMgr) {
  m_Read = IffReadState();
  stream.GetName(m_Read.streamName);
  m_Read.path = path;
  m_Read.info = &info;
  m_ProgressMgr = progressMgr;
  m_Scratch.assign(kScratchBytes, 0);
  m_PlaneCount = 0;
  if (ReadFormHeader(stream)) WalkChunks(stream);
  ZcPtr<ZcImage> image = m_Read.image;
  EndRead();
  return image;
}

bool ZcCodecIff::ReadFormHeader(ZcStream& stream) {
  const int64_t streamSize = stream.GetSize();
  m_Read.limit = static_cast<int32_t>(std::min<int64_t>(streamSize, std::numeric_limits<int32_t>::max()));
  m_Read.position = 0;
  stream.Seek(0);
  ReadData(m_Scratch.data(), kScratchBytes, 12, 1, stream);
  const uint8_t* head = m_Scratch.data();
  if (std::memcmp(head, "FORM", 4) != 0 && std::memcmp(head, "LIST", 4) != 0 && std::memcmp(head, "CAT ", 4) != 0) {
    return false;
  }
  // The container's size counts the bytes after its own 8: the walk ends
  // at its end, its last chunk (an empty one of 8 bytes too) visited.
  const int32_t containerSize = ReadBigEndian32(m_Scratch.data() + 4);
  const int64_t containerEnd = int64_t{containerSize} + 8;
  if (containerEnd <= m_Read.limit) m_Read.limit = static_cast<int32_t>(containerEnd);
  // A container that claims more than the stream holds was cut short.
  if (int64_t{containerSize} + 8 > streamSize) m_Read.dataShort = m_Read.containerCut = true;
  m_Read.position = 12;
  m_Read.trimForm = std::memcmp(m_Scratch.data() + 8, "TRIM", 4) == 0;
  return std::memcmp(m_Scratch.data() + 8, "ILBM", 4) == 0 || m_Read.trimForm;
}

void ZcCodecIff::WalkChunks(ZcStream& stream) {
  while (m_Read.position < m_Read.limit) {
    const int32_t start = m_Read.position;
    ReadData(m_Scratch.data(), kScratchBytes, 4, 1, stream);
    m_Scratch[4] = 0;
    std::memcpy(m_Read.chunkId, m_Scratch.data(), 5);
    const IffChunkKind* kind = kChunkKinds;
    while (kind->id[0] != '\0' && std::memcmp(kind->id, m_Scratch.data(), 4) != 0) ++kind;

    int64_t next = 0;
    if (kind->handler == nullptr) {
      if (ReadBitmapHeader(stream) == IffStep::kFail) {
        m_Read.image = nullptr;
        return;
      }
      next = int64_t{start} + kIffHeaderChunkBytes;
    } else {
      ReadData(m_Scratch.data(), kScratchBytes, 4, 1, stream);
      m_Scratch[4] = 0;
      const int32_t size = ReadBigEndian32(m_Scratch.data());
      // A negative size would send the walk back or hold it in place.
      if (size < 0) return;
      m_Read.position = start + 8;
      if ((this->*kind->handler)(stream, size) == IffStep::kEndWalk) return;
      const int64_t body = kind->next == IffNext::kPadded ? int64_t{size} + size % 2 : size;
      next = int64_t{start} + 8 + body;
    }
    if (next > std::numeric_limits<int32_t>::max()) return;
    if (next > stream.GetSize()) m_Read.dataShort = true;
    m_Read.position = static_cast<int32_t>(next);
    SeekWithinStream(stream, next);
  }
}

void ZcCodecIff::EndRead() {
  FreePlanes();
  m_PlaneCount = 0;
  m_Read.currentRow = 0;
  EndProgress();
  EndTrimProgress();
  IffBytes().swap(m_Scratch);
  m_Pixels = nullptr;
  m_Read.image = nullptr;
  m_Read.info = nullptr;
}

ZcCodecIff::IffStep ZcCodecIff::ReadBitmapHeader(ZcStream& stream) {
  // A file cut inside the header is no picture, and no form either: the
  // fields it lacks would be read as zeros (a picture of 0 by 0 pixels).
  if (StreamBytesLeft(stream) < 4 + kIffHeaderBodyBytes) {
    m_Read.dataShort = true;
    return IffStep::kFail;
  }
  // The size field is read and dropped: the header is always 20 bytes.
  ReadData(m_Scratch.data(), kScratchBytes, 4 + kIffHeaderBodyBytes, 1, stream);
  const uint8_t* header = m_Scratch.data() + 4;
  // A second header starts the picture again: no body has given its rows.
  FreePlanes();
  EndProgress();
  m_Read.image = nullptr;
  m_Pixels = nullptr;
  m_Read.rowsGiven = false;

  m_Width = ReadBigEndian16(header);
  m_Height = ReadBigEndian16(header + 2);
  m_PlaneCount = header[8];
  m_Read.masking = header[9];
  m_Read.compression = header[10];
  const IffAspectPair pair =
      CorrectIffAspect(IffAspectRule::kHeader, IffAspectPair{header[14], header[15]}, m_Width, m_Height,
                       m_Read.streamName);
  m_Read.xAspect = pair.x;
  m_Read.yAspect = pair.y;

  // A plane count past the reader's is a form it does not decode, and so is
  // an ILBM of none, before any picture is made: its body holds no picture
  // (the file is a colour map alone, as netpbm reads it), whatever the body
  // holds or whether there is one. A TRIM form's bodies carry planes of
  // their own. A plane buffer the reader cannot have is a want of memory.
  if (m_PlaneCount > kMaxPlanes || (m_PlaneCount == 0 && !m_Read.trimForm)) {
    IffAlert(("IFF picture of " + std::to_string(m_PlaneCount) + " planes is not supported").c_str());
    return IffStep::kFail;
  }
  if (AllocatePlanes((int64_t{m_Width} + 15) / 16 * 4)) {
    IffAlert("Not enough memory for planes.");
    return IffStep::kFail;
  }
  // An empty picture, one beyond the program's cap, or one the rest of the
  // file could not fill gets no image, and the alert says which: no row is
  // ever decoded into an image without pixels.
  // Bodies store one bit a pixel at the least, at the best run-length
  // ratio (a TRIM tile's byte gives fewer), each a pixel of the picture's 4
  // bytes; a header without a body still gives a small picture. A picture
  // past the cap is refused for its size; one within it the file cannot
  // fill, before its size is counted as allowed.
  const int64_t pictureBytes = PictureBytes(m_Width, m_Height, 32);
  const bool withinCap = ZcJudgeAllocation(pictureBytes, kZcUnknownInput) == ZcAllocationVerdict::kAllowed;
  if ((withinCap && !ImageDataWithinFile(PictureBytes(m_Width, m_Height, 1), StreamBytesLeft(stream),
                                         kRunLengthLargestRatio, pictureBytes)) ||
      !ImageSizeAllowed(m_Width, m_Height, 32)) {
    return IffStep::kFail;
  }
  ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgba32Pixel>(m_Width, m_Height));
  if (image->GetPixelBase() == nullptr) {
    IffAlert("Not enough memory for IFF image.");
    return IffStep::kFail;
  }
  // Opaque green, so rows the body never reaches show; stored directly (the
  // region is the whole image), which costs far less than a painted fill.
  m_Pixels = static_cast<ZcRgba32Pixel*>(image->GetPixelBase());
  ZcRgba32Pixel green;
  green.green = 255;
  green.alpha = 255;
  std::fill(m_Pixels, m_Pixels + int64_t{m_Width} * m_Height, green);
  m_Read.image = image;
  if (m_ProgressMgr != nullptr) {
    m_Progress = m_ProgressMgr->BeginProgress(ZcString("Reading IFF"), m_Height, kIffReadingDisplay);
  }
  StoreAspect(IffAspectRule::kHeader);
  return IffStep::kGoOn;
}

void ZcCodecIff::StoreAspect(IffAspectRule rule) {
  if (!m_Read.image) return;
  float xRes = 0.0f;
  float yRes = 0.0f;
  if (!IffAspectResolution(rule, IffAspectPair{m_Read.xAspect, m_Read.yAspect}, xRes, yRes)) return;
  m_Read.image->SetResolution(xRes, yRes);
  m_Read.aspectSet = true;
}

ZcCodecIff::IffStep ZcCodecIff::ReadColorMap(ZcStream& stream, int32_t size) {
  m_Read.colorCount = static_cast<int16_t>(size / 3);
  m_HamMode = (m_Read.colorCount == 16 && m_PlaneCount == 6) || (m_Read.colorCount == 64 && m_PlaneCount == 8);
  if (m_PlaneCount > 8) return IffStep::kGoOn;
  m_Read.colorCount = std::min<int16_t>(m_Read.colorCount, ZcPalette::kEntries);
  if (m_Read.colorCount <= 0) return IffStep::kGoOn;
  ReadData(m_Scratch.data(), kScratchBytes, 3 * m_Read.colorCount, 1, stream);
  for (int32_t i = 0; i < m_Read.colorCount; ++i) {
    ZcRgba32Pixel& entry = m_Palette.entries[i];
    entry.red = m_Scratch[static_cast<size_t>(3 * i)];
    entry.green = m_Scratch[static_cast<size_t>(3 * i + 1)];
    entry.blue = m_Scratch[static_cast<size_t>(3 * i + 2)];
  }
  return IffStep::kGoOn;
}

ZcCodecIff::IffStep ZcCodecIff::ReadDisplayMode(ZcStream& stream, int32_t /*size*/) {
  // Extra half-brite: its colours are derived when a body begins
  // (PrepareBodyColours), whichever chunk comes first.
  ReadData(m_Scratch.data(), kScratchBytes, 4, 1, stream);
  const uint32_t mode = static_cast<uint32_t>(ReadBigEndian32(m_Scratch.data()));
  if ((mode & kExtraHalfBriteMode) != 0) m_Read.halfBrite = true;
  if ((mode & kHoldAndModifyMode) != 0) m_Read.holdAndModify = true;
  return IffStep::kGoOn;
}

void ZcCodecIff::ReadText(ZcStream& stream, int32_t size, bool author) {
  const int32_t padded = size + size % 2;
  const int32_t kept = std::min(size, kIffTextLimit);
  ReadData(m_Scratch.data(), kScratchBytes, std::min(padded, kIffTextLimit), 1, stream);
  m_Scratch[static_cast<size_t>(kept)] = 0;
  if (!m_Read.image) return;
  const ZcString text(reinterpret_cast<const char*>(m_Scratch.data()));
  if (author) {
    m_Read.image->SetAuthor(text);
  } else {
    m_Read.image->SetDescription(text);
  }
}

ZcCodecIff::IffStep ZcCodecIff::ReadAnnotation(ZcStream& stream, int32_t size) {
  ReadText(stream, size, false);
  return IffStep::kGoOn;
}

ZcCodecIff::IffStep ZcCodecIff::ReadAuthor(ZcStream& stream, int32_t size) {
  ReadText(stream, size, true);
  return IffStep::kGoOn;
}

ZcCodecIff::IffStep ZcCodecIff::ReadResolution(ZcStream& stream, int32_t /*size*/) {
  ReadData(m_Scratch.data(), kScratchBytes, 4, 1, stream);
  if (m_Read.aspectSet || !m_Read.image) return IffStep::kGoOn;
  const auto x = static_cast<int16_t>(ReadBigEndian16(m_Scratch.data()));
  const auto y = static_cast<int16_t>(ReadBigEndian16(m_Scratch.data() + 2));
  m_Read.image->SetResolution(static_cast<float>(x), static_cast<float>(y));
  return IffStep::kGoOn;
}

ZcCodecIff::IffStep ZcCodecIff::ReadVideoSwitch(ZcStream& stream, int32_t size) {
  // Cleared first: a chunk too short to hold the second byte turns the mode off.
  uint8_t bytes[kIffVideoSwitchBytes] = {};
  ReadData(bytes, sizeof bytes, std::min(size + size % 2, kIffVideoSwitchBytes), 1, stream);
  m_Read.compositeVideo = bytes[1] == 7;
  return IffStep::kGoOn;
}

ZcCodecIff::IffStep ZcCodecIff::SkipChunk(ZcStream& /*stream*/, int32_t /*size*/) { return IffStep::kGoOn; }
