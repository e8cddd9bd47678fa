#include "codecs/common/ZcCodecGif.h"

#include <algorithm>
#include <string>
#include <vector>

#include "codecs/common/GifEncoder.h"
#include "codecs/common/ZcCodecReading.h"
#include "codecs/common/ZcCodecWriting.h"
#include "codecs/common/ZcImageCodecUnit.h"
#include "codecs/common/anim/AnimLoader.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcDebug.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcColorTable.h"
#include "image/core/ZcPictureMemory.h"
#include "image/tiled/ZcIndexedImage.h"
#include "image/typed/ZcTypedImage.h"

namespace {

constexpr int32_t kSignatureOffsets[] = {0, 128, 2780};
// Bytes peeked beyond an offset: the signature, version and screen header.
constexpr uint32_t kPeekPastOffset = 64;

// An image of one kind that frames are stored into, and what changed since
// it last received one: a frame of the other kind may have come between.
struct HeldImage {
  ZcPtr<ZcImage> image;
  std::vector<AnimArea> missed;  // the areas changed by the frames it missed
  bool whole = true;             // all of it is to be stored
  bool fresh = true;             // just made: every pixel is still zero
};

// What one read keeps from frame to frame; the loader hands it to the frame
// callback as its user data. Frames with and without transparency are stored
// into images of their own kinds; each keeps its pixels, so a small frame on
// a large canvas costs its own area, whichever kind the frames before had.
struct GifReadState {
  HeldImage trueColour;
  HeldImage palette;
  ZcPtr<ZcImage> image;  // the last frame stored: one of the two
  ZcStreamingInfo* info = nullptr;
  ZcFrameReceiver* frameTarget = nullptr;
  double lastShowTime = 0.0;
  int32_t framesStored = 0;
};

int32_t GifBeginAnimation(void* /*userData*/, int32_t /*width*/, int32_t /*height*/, int32_t /*loops*/) { return 1; }

// Whether the version behind the signature at `offset` is one the reader
// knows, 87a or 89a; any other is refused with its name (bytes that are no
// printable letter shown as "?").
bool GifVersionTaken(ZcStream& stream, int32_t offset) {
  // A file cut before its version is the loader's to judge.
  if (stream.GetSize() < static_cast<uint32_t>(offset) + 6) return true;
  const uint8_t* head = stream.Peek(static_cast<uint32_t>(offset) + 6);
  if (head == nullptr) return true;
  const std::string version(reinterpret_cast<const char*>(head) + offset + 3, 3);
  if (version == "87a" || version == "89a") return true;
  std::string shown;
  for (const char c : version) shown += c >= 0x20 && c < 0x7F ? c : '?';
  ShowMessage(ZcString("GIF version " + shown + " is not supported"), ZcString(), kMessageAlert, 0);
  return false;
}

// More areas missed than this and the image is stored whole.
constexpr size_t kMostMissedAreas = 16;

// Notes in both images what frame `f` changes.
void NoteChanges(GifReadState& state, const AnimImage& f) {
  for (HeldImage* held : {&state.trueColour, &state.palette}) {
    if (held->whole) continue;
    if (f.changedCount == 0 || held->missed.size() + static_cast<size_t>(f.changedCount) > kMostMissedAreas) {
      held->whole = true;
      held->missed.clear();
      continue;
    }
    held->missed.insert(held->missed.end(), f.changed, f.changed + f.changedCount);
  }
}

// The image of `held` when it has the frame's size, else a new one; null
// when the size is refused or no pixel memory was had.
template <typename Image>
ZcImage* FrameImage(HeldImage& held, int32_t width, int32_t height, int32_t bitsPerPixel) {
  if (ZcImage* image = held.image.Get()) {
    int32_t w = 0;
    int32_t h = 0;
    image->GetSize(w, h);
    if (w == width && h == height && image->GetBitsPerPixel() == bitsPerPixel) return image;
  }
  held.whole = true;
  held.missed.clear();
  if (!ImageSizeAllowed(width, height, bitsPerPixel)) return nullptr;
  ZcPtr<ZcImage> made = ZcMake<Image>(width, height);
  if (made->GetPixelBase() == nullptr) return nullptr;
  held.image = made;
  held.fresh = true;
  return made.Get();
}

// The areas of frame `f` that `held` must store, clipped to the frame; once
// stored, `held` misses nothing. A picture just made is blank, as a frame is
// outside the area it was drawn in: only that area is stored into it.
std::vector<AnimArea> AreasToStore(HeldImage& held, const AnimImage& f) {
  std::vector<AnimArea> wanted = held.missed;
  if (held.whole) wanted = {held.fresh && f.drawnKnown ? f.drawn : AnimArea{0, 0, f.width, f.height}};
  std::vector<AnimArea> areas;
  for (const AnimArea& a : wanted) {
    const int32_t left = std::clamp(a.left, 0, f.width);
    const int32_t top = std::clamp(a.top, 0, f.height);
    const int32_t right = std::clamp(a.left + a.width, left, f.width);
    const int32_t bottom = std::clamp(a.top + a.height, top, f.height);
    if (right > left && bottom > top) areas.push_back(AnimArea{left, top, right - left, bottom - top});
  }
  held.fresh = false;
  held.whole = false;
  held.missed.clear();
  return areas;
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

// Pixels `left` to `left + count` of row `y` of frame `f` in 32 bits into
// `out`.
void TrueColourRow(const AnimImage& f, int32_t y, int32_t left, int32_t count, int32_t key, const AnimImage* mask,
                   const uint32_t* palette, ZcRgba32Pixel* out) {
  const uint8_t* pixels = f.pixels + static_cast<int64_t>(y) * f.stride;
  const uint8_t* maskRow = mask ? mask->pixels + static_cast<int64_t>(y) * mask->stride : nullptr;
  for (int32_t x = left; x < left + count; ++x) {
    ZcRgba32Pixel& pixel = out[x - left];
    uint32_t value;
    if (f.bpp == 16) {
      value = pixels[2 * x] | (pixels[2 * x + 1] << 8);
      pixel.red = ExpandGif5(value & 31);
      pixel.green = ExpandGif5((value >> 5) & 31);
      pixel.blue = ExpandGif5((value >> 10) & 31);
    } else if (f.bpp == 32) {
      value = pixels[4 * x] | (pixels[4 * x + 1] << 8) | (pixels[4 * x + 2] << 16) |
              (static_cast<uint32_t>(pixels[4 * x + 3]) << 24);
      pixel = ColourOfWord(value << 8);
      value <<= 8;
    } else {
      value = PackedPixel(pixels, f.bpp, x);
      pixel = ColourOfWord(palette[value]);
    }
    const bool opaque = maskRow ? PackedPixel(maskRow, mask->bpp, x) != 0 : value != static_cast<uint32_t>(key);
    // A pixel no frame drew has no colour of its own: transparent black.
    if (!opaque) pixel = ZcRgba32Pixel();
  }
}

// Frames of 16 and 32 bits, and palette frames with a mask (a pixel no
// image drew, which shows transparent), become 32-bit images whose alpha is
// the mask: the running palette holds no entry for "no colour", so a
// palette image could not show such a pixel without showing it in a colour
// of the file.
bool StoreTrueColourFrame(GifReadState& state, const AnimImage& f, int32_t key, const AnimImage* mask,
                          const uint32_t* palette) {
  ZcImage* image = FrameImage<ZcTypedImage<ZcRgba32Pixel>>(state.trueColour, f.width, f.height, 32);
  if (image == nullptr) return false;
  state.image = state.trueColour.image;
  // A new image is transparent black already, which is what a pixel no
  // frame drew shows: rows of the canvas no frame reached are left as they are.
  const bool skipUndrawn = state.trueColour.fresh && mask != nullptr && mask->bpp == 8;
  ZcPictureVector<ZcRgba32Pixel> row(static_cast<size_t>(f.width));
  for (const AnimArea& area : AreasToStore(state.trueColour, f)) {
    for (int32_t y = area.top; y < area.top + area.height; ++y) {
      if (skipUndrawn) {
        const uint8_t* drawn = mask->pixels + static_cast<int64_t>(y) * mask->stride + area.left;
        if (std::all_of(drawn, drawn + area.width, [](uint8_t m) { return m == 0; })) continue;
      }
      TrueColourRow(f, y, area.left, area.width, key, mask, palette, row.data());
      image->PutRow(row.data(), area.left, y, area.width);
    }
  }
  return true;
}

bool StorePaletteFrame(GifReadState& state, const AnimImage& f, const uint32_t* palette) {
  ZcImage* image = FrameImage<ZcIndexedImage<ZcIndexed8Pixel>>(state.palette, f.width, f.height, 8);
  if (image == nullptr) return false;
  state.image = state.palette.image;
  ZcPalette* entries = image->GetPalette();
  entries->count = ZcPalette::kEntries;
  for (int32_t i = 0; i < ZcPalette::kEntries; ++i) entries->entries[i] = ColourOfWord(palette[i]);
  const std::vector<AnimArea> areas = AreasToStore(state.palette, f);
  if (f.bpp == 8 && areas.size() == 1 && areas[0].width == f.width && areas[0].height == f.height) {
    image->ImportFromBuffer(f.pixels, f.stride);
    return true;
  }
  ZcPictureVector<uint8_t> row(static_cast<size_t>(f.width));
  for (const AnimArea& area : areas) {
    for (int32_t y = area.top; y < area.top + area.height; ++y) {
      const uint8_t* pixels = f.pixels + static_cast<int64_t>(y) * f.stride;
      for (int32_t x = 0; x < area.width; ++x) {
        row[static_cast<size_t>(x)] = static_cast<uint8_t>(PackedPixel(pixels, f.bpp, area.left + x));
      }
      image->PutRow(row.data(), area.left, y, area.width);
    }
  }
  return true;
}

// The loader hands a mask only with a pixel no image drew (or, from a
// sprite file, a sprite's own mask); the frame's transparent index says
// nothing more.
int32_t GifStoreFrame(void* userData, const AnimImage* frame, int32_t colourKey, const AnimImage* mask,
                      const uint32_t* palette, int32_t /*transparentIndex*/) {
  GifReadState& state = *static_cast<GifReadState*>(userData);
  NoteChanges(state, *frame);
  const bool stored = frame->bpp > 8 || mask != nullptr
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
  if (!GifVersionTaken(stream, offset)) return false;
  ZcPoint screen;
  GifReadScreenSize(stream, screen, offset);
  stream.Seek(static_cast<uint32_t>(offset));
  // Whatever the loader stored before it stopped is the result; the read is
  // whole only when the loader delivered every frame up to the trailer.
  const bool whole = AnimLoadFile(stream, &GifBeginAnimation, &GifStoreFrame, &state) == 1;
  if (const char* refusal = AnimLastRefusal()) ShowMessage(ZcString(refusal), ZcString(), kMessageAlert, 0);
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

  // The file keeps 8-bit colours and no transparency: transparent areas
  // come out white.
  const ZcPtr<ZcImage> inBytes = PictureInBytes(*image);
  if (!inBytes) return false;
  const ZcPtr<ZcImage> flattened = PictureOverWhite(*inBytes);
  if (!flattened) return false;
  ZcPtr<ZcImage> colours = ZcMake<ZcTypedImage<ZcRgb24Pixel>>(width, height);
  if (colours->GetPixelBase() == nullptr) return false;
  colours->CopyContentsFrom(*flattened);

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
