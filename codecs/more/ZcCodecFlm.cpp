#include "codecs/more/ZcCodecFlm.h"

#include <algorithm>
#include <cstring>

#include "codecs/common/ZcCodecReading.h"
#include "codecs/common/ZcImageCodecUnit.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcDebug.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcSizeGuard.h"
#include "foundation/ZcStream.h"
#include "image/typed/ZcTypedImage.h"

namespace {

constexpr uint32_t kFlmIdentifyBytes = 40;
// "MFLM", the width, the height and the frame count.
constexpr int64_t kFlmHeaderBytes = 16;
// "MFLM" read as a little-endian 32-bit id.
constexpr uint32_t kFlmSignature = 0x4D4C464Du;
// The nearest double to 1/30: 30 frames last exactly one second.
constexpr double kFlmFrameSeconds = 1.0 / ZcCodecFlm::kFrameRate;

struct FlmHeader {
  uint32_t signature = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t frameCount = 0;
};

bool FlmFieldInRange(uint32_t value) { return value >= 1 && value <= ZcCodecFlm::kFieldLimit; }

void ShowFlmReadProblem(ZcStream& stream) {
  ShowMessage(ZcString("Problem reading image file."), stream.PathRef(), kMessageAlert, 0);
}

// One frame's red, green and blue planes into the image's blue, green, red
// pixels, top row first.
void ConvertFlmFrame(const uint8_t* frame, int32_t width, int32_t height, ZcTypedImage<ZcRgb24Pixel>& image) {
  const size_t plane = static_cast<size_t>(width) * static_cast<size_t>(height);
  const uint8_t* red = frame;
  const uint8_t* green = frame + plane;
  const uint8_t* blue = frame + 2 * plane;
  uint8_t* base = static_cast<uint8_t*>(image.GetPixelBase());
  const size_t rowBytes = static_cast<size_t>(image.GetRowBytes());
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* out = base + static_cast<size_t>(y) * rowBytes;
    for (int32_t x = 0; x < width; ++x, out += 3) {
      out[0] = *blue++;
      out[1] = *green++;
      out[2] = *red++;
    }
  }
}

}  // namespace

CodecFileTypes ZcCodecFlm::GetFileTypes(bool forSave) const {
  if (forSave) return {};
  return {CodecFileType{ZcString("Tarnel Filmstrip"), ZcString("flm"), kTypeCode, kTypeCode}};
}

bool ZcCodecFlm::Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) {
  const uint8_t* head = stream.Peek(kFlmIdentifyBytes);
  if (head == nullptr || std::memcmp(head, "MFLM", 4) != 0) return false;
  className = ImageClassName();
  fileCode = kFormatCode;
  return true;
}

bool ZcCodecFlm::AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const {
  return AcceptsImageClass(className, canOpen, canSave, true, false);
}

bool ZcCodecFlm::Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
                      ZcProgressMgr* /*progress*/) {
  stream.SetLittleEndian(true);
  // A file cut inside its header, or right after it, is no picture, said as
  // every reader's cut file is ("No picture could be read from it"): it
  // shows no alert of its own, and a header cut short is no form either.
  if (StreamBytesLeft(stream) < kFlmHeaderBytes) return false;
  FlmHeader header;
  header.signature = stream.ReadUInt32();
  header.width = stream.ReadUInt32();
  header.height = stream.ReadUInt32();
  header.frameCount = stream.ReadUInt32();
  if (header.signature != kFlmSignature || !FlmFieldInRange(header.width) || !FlmFieldInRange(header.height) ||
      !FlmFieldInRange(header.frameCount)) {
    ShowFlmReadProblem(stream);
    return false;
  }
  if (stream.AtEnd()) return false;
  const auto width = static_cast<int32_t>(header.width);
  const auto height = static_cast<int32_t>(header.height);
  const int64_t frameBytes = ZcSizeProduct(width, height, 3);
  // A header asks for up to 1.2 GB: the frame buffer is held beside the
  // picture its frames are converted into, the two within the program's cap
  // together, counted before either is made, and made only when the file
  // can fill the frame (a cut one gives the rows it holds).
  if (!PicturesOfOneFileAllowed(ZcSizeSum(frameBytes, PictureBytes(width, height, 24))) ||
      !ImageDataWithinFile(frameBytes, StreamBytesLeft(stream), kUncompressedRatio, PictureBytes(width, height, 24)) ||
      !ImageSizeAllowed(width, height, 24) ||
      !ZcCheckAllocation(frameBytes, kZcUnknownInput, ZcAllocationKind::kMemory)) {
    ShowFlmReadProblem(stream);
    return false;
  }
  int32_t lastFrame = 0;
  ZcFrameReceiver* target = nullptr;
  if (ZcStreamingInfo* settings = info.Get()) {
    lastFrame = settings->frameNumber;
    target = settings->frameTarget;
    if (target != nullptr) lastFrame = static_cast<int32_t>(header.frameCount) - 1;
  }

  ZcPtr<ZcTypedImage<ZcRgb24Pixel>> image = ZcMake<ZcTypedImage<ZcRgb24Pixel>>(width, height);
  if (image->GetPixelBase() == nullptr) return false;
  // Black when no frame is read (a negative frame number); every frame read
  // overwrites every pixel.
  if (lastFrame < 0) {
    std::memset(image->GetPixelBase(), 0, static_cast<size_t>(image->GetRowBytes()) * static_cast<size_t>(height));
  }
  // Each frame is taken whole before it is converted: where the file is in
  // memory, where it lies.
  ZcStreamBlock frame;

  bool cancelled = false;
  double lastShown = 0.0;
  for (int32_t k = 0; k <= lastFrame && !cancelled; ++k) {
    // The frame's memory, within the cap above, that could not be had is
    // said as before, never taken for a file cut short.
    if (!frame.Take(stream, static_cast<size_t>(frameBytes))) {
      ShowFlmReadProblem(stream);
      return false;
    }
    // A frame the file cuts short: a receiver keeps the last whole frame it
    // was handed, and is told; a picture read alone is the frame as far as
    // the file holds it, partial, as every reader's cut file is.
    const bool cut = frame.Missing() != 0;
    if (cut && target != nullptr) {
      ShowFlmReadProblem(stream);
      return false;
    }
    ConvertFlmFrame(frame.Data(), width, height, *image);
    if (cut) {
      result = image;
      return false;
    }
    if (target == nullptr) continue;
    // Frames start at least kShowInterval apart, counted from the start of
    // the last display, so reading and converting count towards it. A clock
    // that ran backwards never makes the wait longer than the interval.
    const double since = ZcSeconds() - lastShown;
    if (k > 0 && since < kShowInterval) {
      cancelled = WaitTimed(static_cast<float>(std::min(kShowInterval, kShowInterval - since)));
    }
    lastShown = ZcSeconds();
    target->ReceiveFrame(image.Get());
    if (k > 0) info->multiFrame = true;
  }

  result = image;
  if (ZcStreamingInfo* results = info.Get()) {
    results->isSequence = true;
    results->frameCount = static_cast<int32_t>(header.frameCount);
    results->imageSize = ZcPoint(width, height);
    results->duration = header.frameCount * kFlmFrameSeconds;
    results->frameRate = kFrameRate;
  }
  return !cancelled;
}

bool ZcCodecFlm::Write(ZcStream& /*stream*/, ZcStreamable* /*object*/, ZcPtr<ZcStreamingInfo>& /*info*/,
                       ZcProgressMgr* /*progress*/) {
  return false;
}

bool ZcCodecFlm::RegisterCreator(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcCodecFlm"), &ZcCodecFlm::CreateDefault);
  return false;
}

bool ZcCodecFlm::Register(bool starting) { return ZcCodecRegistrationHook<ZcCodecFlm>(starting); }

void ZcCodecFlmUnitStartup() { StartImageCodecUnit<ZcCodecFlm>(); }
