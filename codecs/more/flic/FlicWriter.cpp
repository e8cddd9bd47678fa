// ZcCodecFlc::Write: a new one-frame file, or a frame appended to an
// existing file as the change from the frame before it, with the ring frame
// back to the first after the last planned frame.

#include <algorithm>
#include <cstring>
#include <memory>

#include "codecs/common/CodecProgress.h"
#include "codecs/common/ZcCodecWriting.h"
#include "codecs/more/flic/FlicDecodeState.h"
#include "codecs/more/flic/FlicEncoders.h"
#include "codecs/more/flic/ZcCodecFlc.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcSizeGuard.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcColorTable.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageList.h"
#include "image/typed/ZcTypedImage.h"

namespace {

// Bytes before a new file's pixel data: the main header, the frame header,
// the palette chunk and the pixel chunk's header.
constexpr int64_t kFlicBytesBeforePixels = 128 + 16 + 778 + 6;
constexpr uint32_t kFlicPaletteChunkSize = 778;

void PutFlicMainHeader(ZcStream& stream, const FlicHeader& header) {
  stream.WriteUInt32(header.FLISize);
  stream.WriteUInt16(header.Magic);
  stream.WriteUInt16(header.NFrames);
  stream.WriteUInt16(header.Width);
  stream.WriteUInt16(header.Height);
  stream.WriteUInt16(header.BitPlanes);
  stream.WriteUInt16(header.Flags);
  stream.WriteUInt32(header.Jiffies);
  stream.WriteUInt16(header.Reserved1);
  stream.WriteUInt32(header.CreateDate);
  stream.WriteUInt32(header.CreateNum);
  stream.WriteUInt32(header.ModDate);
  stream.WriteUInt32(header.ModNum);
  stream.WriteUInt16(header.XAspect);
  stream.WriteUInt16(header.YAspect);
  stream.WriteBytes(header.Reserved2, sizeof header.Reserved2);
  stream.WriteUInt32(header.Frame1Offs);
  stream.WriteUInt32(header.Frame2Offs);
  stream.WriteBytes(header.Reserved3, sizeof header.Reserved3);
}

void PutFlicFrameHeader(ZcStream& stream, int64_t frameSize, uint16_t chunks) {
  stream.WriteUInt32(static_cast<uint32_t>(frameSize));
  stream.WriteUInt16(kFlicFrameMagic);
  stream.WriteUInt16(chunks);
  for (int32_t k = 0; k < 4; ++k) stream.WriteUInt16(0);
}

// One packet of all 256 colours.
void PutFlicPaletteChunk(ZcStream& stream, const ZcRgba32Pixel* entries) {
  stream.WriteUInt32(kFlicPaletteChunkSize);
  stream.WriteUInt16(kFlicPalette256);
  stream.WriteUInt16(1);
  stream.WriteUChar(0);
  stream.WriteUChar(0);
  for (int32_t i = 0; i < ZcPalette::kEntries; ++i) {
    stream.WriteUChar(entries[i].red);
    stream.WriteUChar(entries[i].green);
    stream.WriteUChar(entries[i].blue);
  }
}

void PutFlicChunkHeader(ZcStream& stream, int64_t bodySize, uint16_t id) {
  stream.WriteUInt32(static_cast<uint32_t>(bodySize + kFlicChunkHeaderSize));
  stream.WriteUInt16(id);
}

void FlicWriteAlert(const char* message, const ZcString& text = ZcString()) {
  ShowMessage(ZcString(message), text, kMessageAlert, 0);
}

// What one write works on; the colour table (its palette and index buffer)
// and the frames are wiped when it ends (they may hold a decrypted picture).
struct FlicWriteJob {
  ZcStream& stream;
  ZcImage& image;
  ZcProgressMgr* progress;
  int32_t width;
  int32_t height;
  int64_t pixels;
  ZcColorTable table;
  uint8_t* indices = nullptr;
  FlicHeader header;

  FlicWriteJob(ZcStream& s, ZcImage& i, ZcProgressMgr* p, int32_t w, int32_t h)
      : stream(s), image(i), progress(p), width(w), height(h), pixels(static_cast<int64_t>(w) * h) {}
  FlicWriteJob(const FlicWriteJob&) = delete;
  FlicWriteJob& operator=(const FlicWriteJob&) = delete;

  // The adaptive palette of up to 256 colours and the indices of the
  // picture in bytes.
  bool Quantise() {
    const ZcPtr<ZcImage> inBytes = PictureInBytes(image);
    if (!inBytes) return false;
    indices = table.Build(*inBytes, 0, 1, 0, 1, 256);
    return indices != nullptr && table.GetPalette().size() >= static_cast<size_t>(ZcPalette::kEntries);
  }
  const ZcRgba32Pixel* Colours() const { return table.GetPalette().data(); }

  bool NewFile();
  bool Append(int32_t frame, int32_t planned);
  bool PutRingFrame(const FlicDecodeState& state, const FlicBytes& firstFrame);
};

bool FlicWriteJob::NewFile() {
  if (!Quantise()) return false;
  const FlicPackedBody packed = EncodeFlicByteRun(indices, width, height);
  // A body as long as the raw frame goes out raw.
  const bool runs = packed.data != nullptr && packed.size < pixels;
  const int64_t n = runs ? packed.size : pixels;
  header = FlicHeader();
  header.FLISize = static_cast<uint32_t>(n + kFlicBytesBeforePixels);
  header.Magic = kFlcMagic;
  header.NFrames = 1;
  header.Width = static_cast<uint16_t>(width);
  header.Height = static_cast<uint16_t>(height);
  header.BitPlanes = 8;
  header.Jiffies = 7;
  header.XAspect = 1;
  header.YAspect = 1;
  header.Frame1Offs = kFlicHeaderSize;
  header.Frame2Offs = static_cast<uint32_t>(kFlicHeaderSize + n + 800);
  PutFlicMainHeader(stream, header);
  PutFlicFrameHeader(stream, n + 800, 2);
  PutFlicPaletteChunk(stream, Colours());
  PutFlicChunkHeader(stream, n, runs ? kFlicByteRun : kFlicRaw);
  {
    CodecProgress saving(progress, "Saving FLC/FLI", 2 * height);
    stream.WriteBytes(runs ? packed.data : indices, static_cast<uint32_t>(n));
  }
  if (stream.HasError()) {
    FlicWriteAlert("File write error");
    return false;
  }
  stream.Seek(0);
  stream.WriteUInt32(header.FLISize);
  return !stream.HasError();
}

bool FlicWriteJob::Append(int32_t frame, int32_t planned) {
  FlicDecodeState state;
  // A stream that holds no animation is not written to.
  if (ReadFlicHeader(header, stream) != 0) return false;
  if (header.Width != width || header.Height != height || header.BitPlanes != 8) {
    FlicWriteAlert("Incorrect image size in file", stream.NameRef());
    return false;
  }
  if (ZcJudgeAllocation(pixels, kZcUnknownInput) != ZcAllocationVerdict::kAllowed) {
    FlicWriteAlert("Not enough memory to add to FLIC.");
    return false;
  }
  FlicBytes firstFrame;
  state.SetUp(header);
  // The frames before the new one, into the previous-frame buffer; the
  // replay ends at the end of the stream.
  for (int32_t i = 0; i < frame; ++i) {
    const int32_t decoded = state.ReadFlicFrame(stream);
    if (i == 0) {
      state.firstFramePalette.CopyAll(state.palette);
      firstFrame = state.frame;
    }
    if (decoded == 0) {
      FlicWriteAlert("Problem positioning FLICK");
      return false;
    }
  }
  if (!Quantise()) return false;
  const FlicPackedBody delta = EncodeFlicDelta(state.frame.data(), indices, width, height);
  const bool words = delta.data != nullptr && delta.size <= pixels;
  PutFlicFrameHeader(stream, std::min<int64_t>(delta.size, pixels) + 800, 2);
  PutFlicPaletteChunk(stream, Colours());
  stream.Seek(stream.Tell());
  auto saving = std::make_unique<CodecProgress>(progress, "Saving FLIC frame", 2 * height);
  if (words) {
    PutFlicChunkHeader(stream, delta.size, kFlicWordDelta);
    stream.WriteBytes(delta.data, static_cast<uint32_t>(delta.size));
  } else {
    PutFlicChunkHeader(stream, pixels, kFlicRaw);
    // A cancel does not stop the rows.
    for (int32_t y = 0; y < height && !stream.HasError(); ++y) {
      if (y % 4 == 0) saving->Step(y);
      stream.WriteBytes(indices + static_cast<int64_t>(y) * width, static_cast<uint32_t>(width));
    }
  }
  const bool cancelled = saving->Cancelled();
  if (stream.HasError()) {
    saving.reset();
    FlicWriteAlert("Could not write the current frame.");
    return false;
  }
  if (frame == planned - 1 && !PutRingFrame(state, firstFrame)) {
    saving.reset();
    FlicWriteAlert("Could not write the last frame.");
    return false;
  }
  saving.reset();
  const uint32_t end = stream.Tell();
  stream.Seek(0);
  stream.WriteUInt32(end);
  stream.Seek(6);
  stream.WriteUInt16(static_cast<uint16_t>(frame + 1));
  return !stream.HasError() && !cancelled;
}

bool FlicWriteJob::PutRingFrame(const FlicDecodeState& state, const FlicBytes& firstFrame) {
  bool coloursDiffer = false;
  for (int32_t i = 0; i < ZcPalette::kEntries; ++i) {
    const ZcRgba32Pixel& a = state.firstFramePalette.entries[i];
    const ZcRgba32Pixel& b = Colours()[i];
    coloursDiffer = coloursDiffer || a.red != b.red || a.green != b.green || a.blue != b.blue;
  }
  const FlicPackedBody ring = EncodeFlicDelta(indices, firstFrame.data(), width, height);
  // A ring body as long as the raw frame goes out raw.
  const bool words = ring.data != nullptr && ring.size < pixels;
  const int64_t m = words ? ring.size : pixels;
  PutFlicFrameHeader(stream, (coloursDiffer ? kFlicPaletteChunkSize : 0) + m + 6 + 16,
                     static_cast<uint16_t>(coloursDiffer ? 2 : 1));
  if (coloursDiffer) PutFlicPaletteChunk(stream, state.firstFramePalette.entries);
  PutFlicChunkHeader(stream, m, words ? kFlicWordDelta : kFlicRaw);
  stream.WriteBytes(words ? ring.data : firstFrame.data(), static_cast<uint32_t>(m));
  return !stream.HasError();
}

}  // namespace

bool ZcCodecFlc::Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& info,
                       ZcProgressMgr* progress) {
  ZcImage* image = AsImage(object);
  if (image == nullptr) return false;
  int32_t width = 0;
  int32_t height = 0;
  image->GetSize(width, height);
  if (width < 1 || height < 1 || width > 65535 || height > 65535) return false;
  int32_t frame = 0;
  int32_t planned = 12;
  if (info) {
    frame = info->frameNumber;
    planned = info->frameCount;
  }
  if (frame < 0 || frame > 65534) return false;
  stream.SetLittleEndian(true);
  if (frame != 0 && stream.GetSize() == 0) frame = 0;
  FlicWriteJob job(stream, *image, progress, width, height);
  const bool whole = frame == 0 ? job.NewFile() : job.Append(frame, planned);
  // The header of a new file as written, or of the file appended to as read.
  if (job.header.Magic != 0) m_Header = job.header;
  return whole;
}
