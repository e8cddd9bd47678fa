#include "codecs/common/ZcCodecGif.h"

#include <vector>

#include "codecs/common/GifEncoder.h"
#include "codecs/common/ZcCodecReading.h"
#include "codecs/common/ZcImageCodecUnit.h"
#include "codecs/common/anim/AnimLoader.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcDebug.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcRect.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcColorTable.h"
#include "image/tiled/ZcIndexedImage.h"
#include "image/typed/ZcTypedImage.h"

namespace {

constexpr int32_t kSignatureOffsets[] = {0, 128, 2780};
// Bytes peeked beyond an offset: the signature, version and screen header.
constexpr uint32_t kPeekPastOffset = 64;

// What one read keeps from frame to frame; the loader hands it to the frame
// callback as its user data.
struct GifReadState {
  ZcPtr<ZcImage> image;  // the image the frames are stored into
  ZcStreamingInfo* info = nullptr;
  ZcFrameReceiver* frameTarget = nullptr;
  double lastShowTime = 0.0;
  int32_t framesStored = 0;
};

int32_t GifBeginAnimation(void* /*userData*/, int32_t /*width*/, int32_t /*height*/, int32_t /*loops*/) { return 1; }

// Keeps the read's image when it has the frame's size and kind, else makes
// a new one; null when the size is refused or no pixel memory was had.
template <typename Image>
ZcImage* FrameImage(GifReadState& state, int32_t width, int32_t height, int32_t bitsPerPixel) {
  if (ZcImage* held = state.image.Get()) {
    int32_t w = 0;
    int32_t h = 0;
    held->GetSize(w, h);
    if (w == width && h == height && held->GetBitsPerPixel() == bitsPerPixel) return held;
  }
  if (!ImageSizeAllowed(width, height, bitsPerPixel)) return nullptr;
  ZcPtr<ZcImage> made = ZcMake<Image>(width, height);
  if (made->GetPixelBase() == nullptr) return nullptr;
  state.image = made;
  return made.Get();
}

// The value of pixel x of a packed row of 1, 2, 4 or 8 bits per pixel, the
// leftmost pixel in the lowest bits.
uint32_t PackedPixel(const uint8_t* row, int32_t bpp, int32_t x) {
  if (bpp == 8) return row[x];
  const int32_t bit = x * bpp;
  return (row[bit >> 3] >> (bit & 7)) & ((1u << bpp) - 1);
}

ZcRgba32Pixel ColourOfWord(uint32_t word) {
  ZcRgba32Pixel pixel;
  pixel.red = static_cast<uint8_t>(word >> 8);
  pixel.green = static_cast<uint8_t>(word >> 16);
  pixel.blue = static_cast<uint8_t>(word >> 24);
  pixel.alpha = 255;
  return pixel;
}

uint8_t ExpandGif5(uint32_t c) { return static_cast<uint8_t>((c << 3) | (c >> 2)); }

// Frames of 16 and 32 bits, and palette frames with a transparent colour,
// become 32-bit images whose alpha is the mask: the running palette gives a
// frame's transparent index no entry of its own, so a palette image could
// not show it without hiding a visible colour.
bool StoreTrueColourFrame(GifReadState& state, const AnimImage& f, int32_t key, const AnimImage* mask,
                          const uint32_t* palette) {
  ZcImage* image = FrameImage<ZcTypedImage<ZcRgba32Pixel>>(state, f.width, f.height, 32);
  if (image == nullptr) return false;
  std::vector<ZcRgba32Pixel> row(static_cast<size_t>(f.width));
  for (int32_t y = 0; y < f.height; ++y) {
    const uint8_t* pixels = f.pixels + static_cast<int64_t>(y) * f.stride;
    const uint8_t* maskRow = mask ? mask->pixels + static_cast<int64_t>(y) * mask->stride : nullptr;
    for (int32_t x = 0; x < f.width; ++x) {
      ZcRgba32Pixel& out = row[static_cast<size_t>(x)];
      uint32_t value;
      if (f.bpp == 16) {
        value = pixels[2 * x] | (pixels[2 * x + 1] << 8);
        out.red = ExpandGif5(value & 31);
        out.green = ExpandGif5((value >> 5) & 31);
        out.blue = ExpandGif5((value >> 10) & 31);
      } else if (f.bpp == 32) {
        value = pixels[4 * x] | (pixels[4 * x + 1] << 8) | (pixels[4 * x + 2] << 16) |
                (static_cast<uint32_t>(pixels[4 * x + 3]) << 24);
        out = ColourOfWord(value << 8);
        value <<= 8;
      } else {
        value = PackedPixel(pixels, f.bpp, x);
        out = ColourOfWord(palette[value]);
      }
      const bool opaque = maskRow ? PackedPixel(maskRow, mask->bpp, x) != 0 : value != static_cast<uint32_t>(key);
      // A pixel no frame drew has no colour of its own: transparent black.
      if (!opaque) out = ZcRgba32Pixel();
    }
    image->PutRow(row.data(), 0, y, f.width);
  }
  return true;
}

bool StorePaletteFrame(GifReadState& state, const AnimImage& f, const uint32_t* palette) {
  ZcImage* image = FrameImage<ZcIndexedImage<ZcIndexed8Pixel>>(state, f.width, f.height, 8);
  if (image == nullptr) return false;
  ZcPalette* entries = image->GetPalette();
  entries->count = ZcPalette::kEntries;
  for (int32_t i = 0; i < ZcPalette::kEntries; ++i) entries->entries[i] = ColourOfWord(palette[i]);
  if (f.bpp == 8) {
    image->ImportFromBuffer(f.pixels, f.stride);
    return true;
  }
  std::vector<uint8_t> row(static_cast<size_t>(f.width));
  for (int32_t y = 0; y < f.height; ++y) {
    const uint8_t* pixels = f.pixels + static_cast<int64_t>(y) * f.stride;
    for (int32_t x = 0; x < f.width; ++x) row[static_cast<size_t>(x)] = static_cast<uint8_t>(PackedPixel(pixels, f.bpp, x));
    image->PutRow(row.data(), 0, y, f.width);
  }
  return true;
}

int32_t GifStoreFrame(void* userData, const AnimImage* frame, int32_t colourKey, const AnimImage* mask,
                      const uint32_t* palette, int32_t transparentIndex) {
  GifReadState& state = *static_cast<GifReadState*>(userData);
  const bool stored = frame->bpp > 8 || transparentIndex >= 0
                          ? StoreTrueColourFrame(state, *frame, colourKey, mask, palette)
                          : StorePaletteFrame(state, *frame, palette);
  // A frame without an image ends the read with the frames before it.
  if (!stored) return 0;
  if (state.frameTarget != nullptr) {
    const double due = frame->duration * 0.01 + 0.08;
    const double since = ZcSeconds() - state.lastShowTime;
    if (state.framesStored > 0 && since < due) WaitTimed(static_cast<float>(due - since));
    state.lastShowTime = ZcSeconds();
    state.frameTarget->ReceiveFrame(state.image.Get());
    if (state.framesStored > 0) state.info->multiFrame = true;
  }
  ++state.framesStored;
  return 1;
}

}  // namespace

void GifReadScreenSize(ZcStream& stream, ZcPoint& size, int32_t offset) {
  stream.Seek(static_cast<uint32_t>(offset));
  uint8_t signatureAndVersion[6];
  stream.ReadBytes(signatureAndVersion, sizeof signatureAndVersion);
  const int32_t width = stream.ReadUInt16();
  const int32_t height = stream.ReadUInt16();
  size = ZcPoint{width, height};
}

bool GifFindSignature(ZcStream& stream, int32_t& offset) {
  for (const int32_t candidate : kSignatureOffsets) {
    const uint8_t* head = stream.Peek(static_cast<uint32_t>(candidate) + kPeekPastOffset);
    if (head == nullptr) return false;
    const uint8_t* p = head + candidate;
    if (p[0] == 'G' && p[1] == 'I' && p[2] == 'F') {
      offset = candidate;
      return true;
    }
  }
  return false;
}

CodecFileTypes ZcCodecGif::GetFileTypes(bool forSave) const {
  if (forSave) return {};
  return {CodecFileType{ZcString("GIF"), ZcString("gif"), kTypeCode, kFileCode}};
}

bool ZcCodecGif::Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) {
  int32_t offset = 0;
  if (!GifFindSignature(stream, offset)) return false;
  className = ImageClassName();
  fileCode = kFileCode;
  return true;
}

bool ZcCodecGif::AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const {
  return AcceptsImageClass(className, canOpen, canSave, true, false);
}

bool ZcCodecGif::Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
                      ZcProgressMgr* /*progress*/) {
  stream.SetLittleEndian(true);
  GifReadState state;
  state.info = info.Get();
  if (state.info != nullptr) {
    state.frameTarget = state.info->frameTarget;
    state.lastShowTime = ZcSeconds();
  }
  int32_t offset = 0;
  GifFindSignature(stream, offset);
  ZcPoint screen;
  GifReadScreenSize(stream, screen, offset);
  stream.Seek(static_cast<uint32_t>(offset));
  // Whatever the loader stored before it stopped is the result; the read is
  // whole only when the loader delivered every frame up to the trailer.
  const bool whole = AnimLoadFile(stream, &GifBeginAnimation, &GifStoreFrame, &state) == 1;
  result = state.image;
  if (!state.image || !whole) return false;
  SetStillFrameResults(info, screen.x, screen.y);
  return true;
}

bool ZcCodecGif::Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& /*info*/,
                       ZcProgressMgr* /*progress*/) {
  ZcImage* image = dynamic_cast<ZcImage*>(object);
  if (image == nullptr) return false;
  int32_t width = 0;
  int32_t height = 0;
  image->GetSize(width, height);
  // The file's sizes are 16-bit: a larger image is refused before a byte is
  // written.
  if (width < 1 || height < 1 || width > 65535 || height > 65535) return false;
  stream.SetLittleEndian(true);

  ZcPtr<ZcImage> flattened;
  if (image->GetPixelType() == ZcFourCC("Rgba")) {
    // Transparent areas come out white: the file keeps no transparency.
    flattened = ZcPtr<ZcImage>::Adopt(image->CloneImage(false, width, height));
    if (!flattened || flattened->GetPixelBase() == nullptr) return false;
    flattened->FillRegion(ZcRgbaFloats{1.0f, 1.0f, 1.0f, 1.0f});
    flattened->CompositeImage(image, ZcRect(0, 0, width - 1, height - 1), ZcPoint(0, 0), 1.0f, nullptr);
    image = flattened.Get();
  }
  ZcPtr<ZcImage> colours = ZcMake<ZcTypedImage<ZcRgb24Pixel>>(width, height);
  if (colours->GetPixelBase() == nullptr) return false;
  colours->CopyContentsFrom(*image);

  ZcColorTable table;
  if (table.Build(*colours, 0, 1, 0, 100, 256) == nullptr) return false;
  GifWriter writer;
  writer.width = width;
  writer.height = height;
  writer.colourTable = &table;
  writer.stream = &stream;
  // The stream may hold the last bytes back: only its own check covers them.
  return GifWriteIndexedImage(writer) == 0 && !stream.HasError();
}

bool ZcCodecGif::RegisterCreator(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcCodecGif"), &ZcCodecGif::CreateDefault);
  return false;
}

bool ZcCodecGif::Register(bool starting) { return ZcCodecRegistrationHook<ZcCodecGif>(starting); }

void ZcCodecGifUnitStartup() { StartImageCodecUnit<ZcCodecGif>(); }
