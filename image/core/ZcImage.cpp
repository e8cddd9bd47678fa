/*
 * Holds the image operations that need no knowledge of how the pixels are stored: size and region
 * bookkeeping, names, alpha sweeps, the display size and a fingerprint. Pixels are reached through
 * GetPixelRgba32 and PutPixelRgba32, with a shortcut over whole rows in HasTransparency and
 * SetOpaque where HasRgba32Rows allows it. Region and size are separate state: after a resize has
 * set the new width and height, CarryRegion must adjust the region before FillUncovered paints,
 * because those fills stop at the region. The text renderer is a single pointer shared by all
 * images.
 */
#include "image/core/ZcImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/ZcNumeric.h"
#include "image/core/ZcRgba32Rows.h"
#include "platform/win32/Gdi32.h"

namespace {

// Run-time class names and the serial names the class registry knows them
// by. Classes not listed keep their run-time class name as type name.
struct SerialName {
  const char* runtimeName;
  const char* serialName;
};

constexpr SerialName kSerialNames[] = {
    {"ZcTypedImage<ZcRgb24Pixel>", "ZcImageRgb24"},
    {"ZcTypedImage<ZcRgba32Pixel>", "ZcImageRgba32"},
    {"ZcTypedImage<ZcCmyk32Pixel>", "ZcImageCmykBytes"},
    {"ZcTypedImage<ZcCmykaBytes>", "ZcImageCmykaBytes"},
    {"ZcTypedImage<ZcCmyk64>", "ZcImageCmyk64"},
    {"ZcTypedImage<ZcGray8Pixel>", "ZcImageGray8"},
    {"ZcTypedImage<ZcAlpha8Pixel>", "ZcImageAlphaByte"},
    {"ZcTypedImage<ZcGray1Pixel>", "ZcImageGrayBit"},
    {"ZcTypedImage<ZcRgba64Pixel>", "ZcImageRgba64"},
    {"ZcTypedImage<ZcRgb48Pixel>", "ZcImageRgb48"},
    {"ZcTypedImage<ZcRgbaFloats>", "ZcImageRgba128"},
    {"ZcTypedImage<ZcGray16Pixel>", "ZcImageGray16"},
    {"ZcTypedImage<ZcGray32Pixel>", "ZcImageGray32"},
    {"ZcTypedImage<ZcGrayA16Pixel>", "ZcImageGrayA16"},
    {"ZcTypedImage<ZcGrayA32Pixel>", "ZcImageGrayA32"},
    {"ZcTypedImage<ZcGrayA64Pixel>", "ZcImageGrayA64"},
    {"ZcTypedImage<ZcDepthFloat>", "ZcImageDepthFloat"},
    {"ZcTypedImage<ZcXyFixed>", "ZcImageXyFixed"},
    {"ZcTypedImage<ZcXyFloats>", "ZcImageXyFloats"},
    {"ZcIndexedImage<ZcIndexed8Pixel>", "ZcImageIndexedColor"},
};

// Serves both tables below. Several codes may share one name, as 'Rgba' and 'Rg64' do, so a name
// cannot be turned back into its code.
struct ColorModelName {
  uint32_t code;
  const char* name;
};

constexpr ColorModelName kColorModelNames[] = {
    {ZcFourCC("RG24"), "RGB"},  {ZcFourCC("Rgba"), "RGBA"}, {ZcFourCC("Rg64"), "RGBA"},  {ZcFourCC("GraB"), "Gray"},
    {ZcFourCC("Gr16"), "Gray"}, {ZcFourCC("Cmyk"), "CMYK"}, {ZcFourCC("IndC"), "Index"},
};

// The names the user sees for pixel types; the others read "?". The float
// grey images report 'RgaF' and so read as float colour.
constexpr ColorModelName kDisplayNames[] = {
    {ZcFourCC("RG24"), "RGB 24 bit"},       {ZcFourCC("Rgba"), "RGBA 32 bit"},
    {ZcFourCC("Rg64"), "RGBA 64 bit"},      {ZcFourCC("RgaF"), "RGBA floats"},
    {ZcFourCC("GraB"), "Grayscale 8 bit"},  {ZcFourCC("Gr16"), "Grayscale 16 bit"},
    {ZcFourCC("AlpB"), "Alpha 8 bit"},      {ZcFourCC("DepF"), "Depth float"},
};

// Resolutions within this of each other count as equal.
constexpr double kResolutionTolerance = 1e-7;

// Returns a reference, so that InstallDrawTextInImage can assign through it. The pointer starts as
// a constant null, so an installer that runs during another file's static initialisation is not
// overwritten later.
ZcDrawTextInImage& TextRenderer() {
  static ZcDrawTextInImage renderer = nullptr;
  return renderer;
}

}  // namespace

ZcImage::ZcImage(int32_t width, int32_t height, int32_t bitsPerPixel)
    : m_BitsPerPixel(bitsPerPixel),
      m_Width(width < 1 ? 1 : width),
      m_Height(height < 1 ? 1 : height),
      m_Region(0, 0, width - 1, height - 1) {
  // A requested size below 1 leaves the region empty until InitRegion.
}

ZcImage::~ZcImage() {
  // One handle alone is enough, so a backing that was only half set up is released too.
  if (m_OffscreenBitmap != nullptr || m_OffscreenDc != nullptr) ReleaseOffscreen(m_OffscreenBitmap, m_OffscreenDc);
}

void ZcImage::AssignBaseState(const ZcImage& other) {
  if (this == &other) return;
  CopyBase(other);
  alphaInUse = other.alphaInUse;
  m_PixelType = other.m_PixelType;
  m_PixelFamily = other.m_PixelFamily;
  m_BitsPerPixel = other.m_BitsPerPixel;
  m_BitsPerChannel = other.m_BitsPerChannel;
  m_Width = other.m_Width;
  m_Height = other.m_Height;
  m_Region = other.m_Region;
  TakeResolutionOf(other);
  m_Title = other.m_Title;
  m_Description = other.m_Description;
  m_Author = other.m_Author;
  m_CodecTag = other.m_CodecTag;
  CopyImageInfoBlock(m_ExifInfo, other.m_ExifInfo);
  m_SampleCache8 = other.m_SampleCache8;
  m_SampleCacheFloat = other.m_SampleCacheFloat;
  // The caches copied above carry the change count of their loading, so the count must come with
  // them; against an unrelated count a stale neighbourhood could pass as current.
  m_PixelChanges = other.m_PixelChanges;
  m_OffscreenBitmap = other.m_OffscreenBitmap;
  m_OffscreenDc = other.m_OffscreenDc;
  m_TypeName = other.m_TypeName;
  // With a count of 2 or more the copy answers the copied name and does not ask its own class for
  // one.
  m_TypeNameCount = other.m_TypeNameCount;
}

ZcString ZcImage::GetColorModelName() const {
  const uint32_t code = GetPixelType();
  for (const ColorModelName& entry : kColorModelNames) {
    if (entry.code == code) return ZcString(entry.name);
  }
  ZcString name;
  name.AppendFourCC(code, false);
  return name;
}

bool PixelTypeDisplayName(ZcImage& image, ZcString& name) {
  const uint32_t code = image.GetPixelType();
  for (const ColorModelName& entry : kDisplayNames) {
    if (entry.code == code) {
      name = ZcString(entry.name);
      return true;
    }
  }
  name = ZcString("?");
  return false;
}

ZcString ZcImageRequestText(int32_t bitsPerPixel, int32_t width, int32_t height) {
  ZcString text("for ");
  text.AppendInt(bitsPerPixel, 1, false, true);
  text.AppendText(" bit Image - ");
  text.AppendInt(width, 1, false, true);
  text.AppendText(" by ");
  text.AppendInt(height, 1, false, true);
  text.AppendText(" pixels");
  return text;
}

void ZcImage::GetSize(int32_t& width, int32_t& height) const {
  width = m_Width;
  height = m_Height;
}

ZcPoint ZcImage::GetSizePoint() const { return ZcPoint(m_Width, m_Height); }

ZcRect ZcImage::GetBounds() const { return ZcRect(0, 0, m_Width - 1, m_Height - 1); }

ZcRect ZcImage::GetExtentRect() const { return ZcRect(0, 0, m_Width, m_Height); }

ZcString ZcImage::GetTypeName() const {
  // Although const, the first two calls write the mutable name and count; from the third call on
  // the stored text is returned without a table search.
  if (m_TypeNameCount >= 2) return m_TypeName;
  ++m_TypeNameCount;
  m_TypeName = SerialNameForClass(RuntimeClassName());
  return m_TypeName;
}

ZcPalette* ZcImage::GetPalette() { return nullptr; }

bool ZcImage::HasTransparency() {
  if (HasRgba32Rows(*this)) {
    for (int32_t y = 0; y < m_Height; ++y) {
      const ZcRgba32Pixel* row = Rgba32Row(*this, y);
      for (int32_t x = 0; x < m_Width; ++x) {
        if (row[x].alpha != 255) return true;
      }
    }
    return false;
  }
  for (int32_t y = 0; y < m_Height; ++y) {
    for (int32_t x = 0; x < m_Width; ++x) {
      if (GetPixelRgba32(x, y).alpha != 255) return true;
    }
  }
  return false;
}

bool ZcImage::IsFullyTransparent() {
  for (int32_t y = 0; y < m_Height; ++y) {
    for (int32_t x = 0; x < m_Width; ++x) {
      if (GetPixelRgba32(x, y).alpha != 0) return false;
    }
  }
  return true;
}

void ZcImage::SetOpaque() {
  if (HasRgba32Rows(*this)) {
    // Whole 32-bit words, so that the loop runs at the speed of a plain one.
    ZcRgba32Pixel opaque;
    opaque.alpha = 255;
    // The mask is taken from a pixel's own bytes, so it follows the place of alpha in memory
    // whatever the byte order. The OR below keeps the colours only as long as a new pixel starts
    // with its colour bytes at 0.
    uint32_t mask = 0;
    std::memcpy(&mask, &opaque, sizeof(mask));
    // Local copies, because a store through a byte pointer may alias the members and would force
    // the limits to be read again for each pixel.
    const int32_t width = m_Width;
    const int32_t height = m_Height;
    for (int32_t y = 0; y < height; ++y) {
      auto* row = static_cast<uint8_t*>(GetRowPointer(y));
      for (int32_t x = 0; x < width; ++x) {
        uint32_t word = 0;
        std::memcpy(&word, row + 4 * static_cast<size_t>(x), sizeof(word));
        word |= mask;
        std::memcpy(row + 4 * static_cast<size_t>(x), &word, sizeof(word));
      }
    }
    // The rows were written directly, past PutPixelRgba32, so the change has to be counted here or
    // a sampler could reuse its old neighbourhood.
    MarkPixelsChanged();
    return;
  }
  for (int32_t y = 0; y < m_Height; ++y) {
    for (int32_t x = 0; x < m_Width; ++x) {
      ZcRgba32Pixel pixel = GetPixelRgba32(x, y);
      // Saves a write, and keeps an opaque pixel of a deeper type from losing precision on the way
      // through 8-bit channels.
      if (pixel.alpha == 255) continue;
      pixel.alpha = 255;
      PutPixelRgba32(pixel, x, y);
    }
  }
}

void ZcImage::SetTransparent() {
  for (int32_t y = 0; y < m_Height; ++y) {
    for (int32_t x = 0; x < m_Width; ++x) {
      ZcRgba32Pixel pixel = GetPixelRgba32(x, y);
      if (pixel.alpha == 0) continue;
      pixel.alpha = 0;
      PutPixelRgba32(pixel, x, y);
    }
  }
}

// The region is taken as it stands, without the limiting that SetRegion does. Unlike
// AssignBaseState this leaves the codec tag, the Exif information and the alpha flag alone.
void ZcImage::CopyAttributes(const ZcImage& from) {
  m_Region = from.m_Region;
  TakeResolutionOf(from);
  m_Title = from.m_Title;
  m_Description = from.m_Description;
  m_Author = from.m_Author;
}

void ZcImage::SetRegion(const ZcRect& region) {
  m_Region = region;
  m_Region.IntersectWith(GetBounds());
}

ZcRect ZcImage::GetRegion() const { return m_Region; }

void ZcImage::ResetRegion() { InitRegion(); }

void* ZcImage::GetRowPointer(int32_t /*y*/) { return nullptr; }

int32_t ZcImage::GetRowBytes() const { return 0; }

ZcPoint ZcImage::GetDisplaySize() const {
  const double x = m_XRes;
  const double y = m_YRes;
  // A resolution that cannot scale leaves the plain size (NaN fails the test).
  if (!(x > 0.0 && y > 0.0)) return ZcPoint(m_Width, m_Height);
  if (y - kResolutionTolerance <= x && x <= y + kResolutionTolerance) return ZcPoint(m_Width, m_Height);
  const double smaller = y < x ? y : x;
  // Only the side with the lower resolution grows; the other keeps its size. 100 x 50 pixels at
  // 200 x 100 dots per inch give 100 x 100.
  return ZcPoint(TruncToInt32(m_Width * y / smaller), TruncToInt32(m_Height * x / smaller));
}

void ZcImage::InitRegion() { m_Region = ZcRect(0, 0, m_Width - 1, m_Height - 1); }

void ZcImage::CarryRegion(int32_t oldWidth, int32_t oldHeight) {
  // Both edges must have reached the old end. From 100 x 100 to 150 x 80, a full region becomes
  // right 149, bottom 79, while one ending at right 99, bottom 49 stays as it is. Left and top are
  // never moved, so shrinking past them leaves the region empty.
  if (m_Region.right == oldWidth - 1 && m_Region.bottom == oldHeight - 1) {
    m_Region.right = m_Width - 1;
    m_Region.bottom = m_Height - 1;
  } else {
    m_Region.right = std::min(m_Region.right, m_Width - 1);
    m_Region.bottom = std::min(m_Region.bottom, m_Height - 1);
  }
}

void ZcImage::FillUncovered(int32_t oldWidth, int32_t oldHeight, const ZcRgbaFloats& fill) {
  // From 100 x 80 to 150 x 120 this fills columns 100 to 149 over the full new height, and the
  // next fill takes rows 80 to 119 of columns 0 to 99 only, so the new corner is painted once.
  if (oldWidth < m_Width) FillRectAliased(ZcRect{oldWidth, 0, m_Width - 1, m_Height - 1}, fill, 1, 0, nullptr);
  if (oldHeight < m_Height) {
    FillRectAliased(ZcRect{0, oldHeight, std::min(oldWidth, m_Width) - 1, m_Height - 1}, fill, 1, 0, nullptr);
  }
}

ZcString ZcImage::SerialNameForClass(const ZcString& runtimeClassName) {
  for (const SerialName& entry : kSerialNames) {
    if (runtimeClassName.Equals(ZcString(entry.runtimeName))) return ZcString(entry.serialName);
  }
  return runtimeClassName;
}

void ZcImage::DrawText(const ZcString& text, const ZcDPoint2d& position, const ZcString& fontFace,
                       const ZcRgba32Pixel& color, float height, double angle, float /*unused*/) {
  const ZcDrawTextInImage renderer = TextRenderer();
  if (renderer != nullptr) renderer(*this, text, position, fontFace, color, height, angle);
}

// The previous renderer is returned so that a caller can put it back later.
ZcDrawTextInImage InstallDrawTextInImage(ZcDrawTextInImage renderer) {
  const ZcDrawTextInImage previous = TextRenderer();
  TextRenderer() = renderer;
  return previous;
}

int32_t ZcImage::ContentHash() {
  const uint32_t width = static_cast<uint32_t>(m_Width);
  const uint32_t height = static_cast<uint32_t>(m_Height);
  // Unsigned throughout, so overflow wraps instead of being undefined. Swapped sides start
  // differently: 10 x 20 gives 20, 20 x 10 gives 44.
  uint32_t hash = ((2u * width) ^ height) + height;
  // Width 9 gives step 1 and nine columns, width 12 step 2 and six. A width below 5 would give
  // step 0 and an endless loop, hence the minimum of 1.
  const int32_t stepX = m_Width / 5 > 0 ? m_Width / 5 : 1;
  const int32_t stepY = m_Height / 5 > 0 ? m_Height / 5 : 1;
  for (int32_t y = 0; y < m_Height; y += stepY) {
    for (int32_t x = 0; x < m_Width; x += stepX) {
      const ZcRgba32Pixel pixel = GetPixelRgba32(x, y);
      // Built by shifts, so the value does not depend on the pixel's layout in memory.
      const uint32_t value = pixel.blue | (static_cast<uint32_t>(pixel.green) << 8) |
                             (static_cast<uint32_t>(pixel.red) << 16) | (static_cast<uint32_t>(pixel.alpha) << 24);
      // The result depends on the order of the samples. A sample of value 0 changes nothing, so a
      // wholly zero image hashes by its size alone. Pixels between the grid points are not seen:
      // equal hashes do not prove equal images.
      hash = (hash ^ value) + value;
    }
  }
  return static_cast<int32_t>(hash);
}
