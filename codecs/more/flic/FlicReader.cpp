// ZcCodecFlc::Read: the frame loop over one decoding state, the paced
// playback into a frame receiver, and the image handed out.

#include <algorithm>
#include <cstring>

#include "codecs/common/CodecProgress.h"
#include "codecs/common/ZcCodecReading.h"
#include "codecs/more/flic/FlicDecodeState.h"
#include "codecs/more/flic/ZcCodecFlc.h"
#include "foundation/ZcDebug.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcSizeGuard.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageFactory.h"
#include "image/tiled/ZcIndexedImage.h"

namespace {

// The pixel type the image factory is asked for with the file's depth: the
// picture is made, and counted before it is made, as the same class.
constexpr uint32_t kFlicPixelType = ZcFourCC("GraB");

// The animation has no transparency: every entry of the image's palette is
// opaque, the entries no palette chunk has set included.
ZcPtr<ZcImage> MakeFlicImage(const FlicDecodeState& state) {
  ZcPalette opaque;
  opaque.CopyAll(state.palette);
  for (ZcRgba32Pixel& entry : opaque.entries) entry.alpha = 255;
  return ZcPtr<ZcImage>::Adopt(CreateImageOfType(state.Width(), state.Height(), state.Header().BitPlanes,
                                                 kFlicPixelType, false, ZcPalette::kEntries, &opaque));
}

ZcRgba32Pixel FlicColour(const FlicDecodeState& state, uint8_t index) {
  ZcRgba32Pixel colour = state.palette.entries[index];
  colour.alpha = 255;
  return colour;
}

// Rows `first` to `last` - 1 of the frame into the image: an indexed image
// takes the indices (its palette stays as it was made), any other image
// the colours of the current palette.
void StoreFlicRows(const FlicDecodeState& state, ZcImage& image, int32_t first, int32_t last) {
  const int32_t width = state.Width();
  const bool indexed = dynamic_cast<ZcIndexedImage<ZcIndexed8Pixel>*>(&image) != nullptr;
  for (int32_t y = first; y < last; ++y) {
    const uint8_t* row = state.frame.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    if (indexed) {
      std::memcpy(image.GetRowPointer(y), row, static_cast<size_t>(width));
      continue;
    }
    for (int32_t x = 0; x < width; ++x) image.PutPixelRgba32(FlicColour(state, row[x]), x, y);
  }
}

// The fewest bytes a chunk that paints every pixel takes for the frame: a
// byte run gives each row its packet count and packets of at most 127
// pixels of two bytes or more; a raw copy, a byte a pixel. 0 for a chunk of
// any other kind.
int64_t FlicFillingChunkLeast(uint16_t kind, int64_t width, int64_t height) {
  constexpr int64_t kLongestRun = 127;
  if (kind == kFlicByteRun) return ZcSizeProduct(height, 1 + 2 * ((width + kLongestRun - 1) / kLongestRun));
  if (kind == kFlicRaw) return ZcSizeProduct(width, height);
  return 0;
}

// Whether a word-delta chunk, its body at the stream's position, decodes:
// the decoder itself walks its lines over a state without a frame buffer,
// whose stores are dropped, and leaves an overrun it meets to the read to
// report.
bool FlicWordDeltaDecodes(ZcStream& stream, const FlicHeader& header, int32_t size) {
  FlicDecodeState walk;
  walk.header = header;
  walk.overrunReported = true;
  return walk.DecodeFlicWordDelta(stream, size) != 0;
}

// The bits a pixel of the picture the image factory makes for the file's
// depth: 8 for depths 4 and 8 (indices or grey); 16, 24, 32, 48, 64 and 128
// as they are; 32, an RGBA picture, for every other depth (1, 2, 3, 5, 7,
// 9, 15 and 40 among them).
int32_t FlicPictureBits(const FlicHeader& header) {
  return ChooseImageClass(header.BitPlanes, kFlicPixelType, false, ZcPalette::kEntries, nullptr).bitsPerPixel;
}

// Whether the first frame's first chunk that paints pixels can paint every
// row from the bytes it holds (its size, within the stream). A byte run or
// a raw copy that cannot is refused here, with what it needs and holds,
// before the frame buffer and the picture are made for it (one the file
// cuts short only past what any cut file may ask); so is, quietly
// as any cut file, a word delta whose lines need more bytes than it holds
// (or are malformed), a first frame the frame search cannot find, one
// shorter than its own 16-byte header (the frame read refuses it), and a
// frame whose chunks are cut or malformed before one that paints or clears.
// A frame that starts black (a clear chunk, a line delta, no picture chunk)
// is flat and costs its file nothing, so it is taken at any size the cap
// allows. The stream is left where it was.
bool FlicFirstFrameFillable(ZcStream& stream, const FlicHeader& header) {
  const int64_t start = stream.Tell();
  const int64_t size = stream.GetSize();
  FlicFrameHead frame;
  bool fillable = FindFlicFrame(stream, frame) && frame.size >= kFlicFrameHeaderSize;
  int64_t chunkAt = frame.start + kFlicFrameHeaderSize;
  for (uint32_t k = 0; fillable && k < frame.chunks; ++k) {
    uint8_t chunkHead[kFlicChunkHeaderSize];
    SeekWithinStream(stream, chunkAt);
    const int64_t chunkSize =
        stream.ReadBytes(chunkHead, sizeof chunkHead) == sizeof chunkHead ? FlicLongAt(chunkHead) : -1;
    const uint16_t kind = chunkSize < 0 ? 0 : FlicWordAt(chunkHead + 4);
    if (kind == kFlicByteRun || kind == kFlicRaw) {
      // A chunk too short for its rows is refused, saying what it needs and
      // holds; one the file cuts short gives the rows it holds, within what
      // the file can fill, as every reader's cut file does.
      const int64_t least = FlicFillingChunkLeast(kind, header.Width, header.Height);
      const int64_t declared = chunkSize - kFlicChunkHeaderSize;
      const int64_t held = std::min(declared, size - chunkAt - kFlicChunkHeaderSize);
      if (least > declared) {
        fillable = ZcCheckAllocation(least, declared, ZcAllocationKind::kImage);
      } else if (least > held) {
        fillable = ImageDataWithinFile(least, held, kUncompressedRatio,
                                       PictureBytes(header.Width, header.Height, FlicPictureBits(header)));
      }
      // A file cut before the chunk's data holds no pixel of the frame.
      fillable = fillable && PixelDataInFile(stream, chunkAt + kFlicChunkHeaderSize);
      break;
    }
    // A word delta cut by the end of the stream is a cut chunk; the decoder
    // takes the size of one within it as the frame read gives it, signed.
    if (kind == kFlicWordDelta) {
      fillable = chunkAt + chunkSize <= size &&
                 FlicWordDeltaDecodes(stream, header, static_cast<int32_t>(static_cast<uint32_t>(chunkSize)));
      break;
    }
    if (kind == kFlicClear || kind == kFlicLineDelta) break;
    if (chunkSize < kFlicChunkHeaderSize || chunkAt + chunkSize > size) {
      fillable = false;
      break;
    }
    chunkAt += chunkSize;
  }
  SeekWithinStream(stream, start);
  return fillable;
}

// Everything of a read after its header was accepted.
bool ReadFlicFrames(ZcStream& stream, const FlicHeader& header, ZcPtr<ZcStreamable>& result,
                    ZcPtr<ZcStreamingInfo>& info, ZcProgressMgr* progress) {
  int32_t last = 0;
  ZcFrameReceiver* target = nullptr;
  if (info) {
    last = info->frameNumber;
    target = info->frameTarget;
  }
  if (last < 0) return false;
  // A main header cut short of its 128 bytes is a cut file, whatever it
  // declares (a frame count of 0 included): no picture.
  if (stream.GetSize() < kFlicHeaderSize) return false;
  if (header.Width == 0 || header.Height == 0) return false;
  // The frame buffer, a byte a pixel, is held beside the picture made from
  // it: a black frame takes a few bytes however large, so the two together
  // are all that bounds a read.
  const int32_t bits = FlicPictureBits(header);
  const int64_t pixels = static_cast<int64_t>(header.Width) * header.Height;
  const int64_t pictureBytes = ZcSizeProduct((int64_t{header.Width} * bits + 7) / 8, header.Height);
  if (!PicturesOfOneFileAllowed(ZcSizeSum(pixels, pictureBytes))) return false;
  // The read stops at the end of the data: frames declared where the file
  // holds not one frame header give no picture.
  if (header.NFrames > 0 && StreamBytesLeft(stream) < kFlicFrameHeaderSize) return false;
  if (header.NFrames > 0 && !FlicFirstFrameFillable(stream, header)) return false;
  if (!ImageSizeAllowed(header.Width, header.Height, bits)) return false;
  FlicDecodeState state;
  if (!state.SetUp(header)) return false;
  const int32_t frames = header.NFrames;
  if (last >= frames || target != nullptr) last = frames - 1;

  const double frameTime = static_cast<double>(header.Jiffies) * ZcCodecFlc::kSecondsPerJiffy;
  ZcPtr<ZcImage> image;
  bool whole = true;
  bool cancelled = false;
  {
    CodecProgress loading(progress, "Loading FLC/FLI", last + 1);
    double lastShown = ZcSeconds();
    for (int32_t frame = 0; frame <= last && whole && !cancelled; ++frame) {
      if (loading.Step(frame)) cancelled = true;
      if (state.ReadFlicFrame(stream) == 0) {
        whole = false;
        break;
      }
      if (target == nullptr) continue;
      // The image is made at the first frame shown and serves every frame.
      if (!image) image = MakeFlicImage(state);
      if (!image) return false;
      StoreFlicRows(state, *image, 0, state.Height());
      const double since = ZcSeconds() - lastShown;
      if (frame > 0 && since < frameTime && WaitTimed(static_cast<float>(frameTime - since))) cancelled = true;
      lastShown = ZcSeconds();
      target->ReceiveFrame(image.Get());
      info->multiFrame = true;
    }
  }
  if (!image) image = MakeFlicImage(state);
  if (!image) return false;
  result = image;

  const int32_t height = state.Height();
  CodecProgress converting(progress, "Converting FLC/FLI", height);
  for (int32_t y = 0; y < height; y += 16) {
    // A cancel here still converts every row.
    if (converting.Step(y)) cancelled = true;
    StoreFlicRows(state, *image, y, y + 16 < height ? y + 16 : height);
  }
  if (info) {
    info->isSequence = true;
    info->frameCount = frames;
    info->imageSize = ZcPoint(state.Width(), height);
    info->duration = frames * frameTime;
    // A delay of 0 has no rate.
    info->frameRate = header.Jiffies == 0 ? 0.0 : 1.0 / frameTime;
  }
  return whole && !cancelled;
}

}  // namespace

bool ZcCodecFlc::Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
                      ZcProgressMgr* progress) {
  stream.SetLittleEndian(true);
  // A header of this read's own: a read started while this one pumps
  // messages cannot change it under this one. The codec keeps it at the end.
  FlicHeader header = m_Header;
  if (ReadFlicHeader(header, stream) != 0) return false;
  if (header.BitPlanes == 0) header.BitPlanes = 8;
  const bool whole = ReadFlicFrames(stream, header, result, info, progress);
  m_Header = header;
  return whole;
}
