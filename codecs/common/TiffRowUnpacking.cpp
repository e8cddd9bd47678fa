#include "codecs/common/TiffRowUnpacking.h"

#include <algorithm>

#include "codecs/common/TiffDirectory.h"
#include "image/core/ZcGrayPixels.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcPixelMath.h"
#include "image/core/ZcRgbTriples.h"
#include "image/typed/ZcTypedImage.h"

namespace {

// Separated ink to light: each colour is what the paper keeps after its own
// ink and the black ink, never below 0. The black goes in unchanged, through
// no curve or table.
uint8_t InkToLight(uint8_t ink, uint8_t black) { return static_cast<uint8_t>(std::max(0, 255 - ink - black)); }
uint16_t InkToLight16(uint16_t ink, uint16_t black) {
  return static_cast<uint16_t>(std::max(0, 65535 - ink - black));
}

// A colour sample stored multiplied by its alpha (associated alpha), divided
// again: rounded, and at most the largest value. A colour above its alpha
// is no premultiplied colour, but it came from the file: it shows full, and
// the picture is whole, as libtiff and MagickCore read it. Under alpha 0
// nothing was kept to divide, and the sample stays as stored.
uint8_t Unassociate(uint8_t sample, uint8_t alpha) {
  if (alpha == 0) return sample;
  return static_cast<uint8_t>(std::min<uint32_t>(255, (sample * 255u + alpha / 2u) / alpha));
}
uint16_t Unassociate16(uint16_t sample, uint16_t alpha) {
  if (alpha == 0) return sample;
  return static_cast<uint16_t>(std::min<uint32_t>(65535, (sample * 65535u + alpha / 2u) / alpha));
}

ZcRgba32Pixel Colour(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
  ZcRgba32Pixel colour;
  colour.blue = blue;
  colour.green = green;
  colour.red = red;
  colour.alpha = alpha;
  return colour;
}

}  // namespace

uint32_t TiffWhiteIsZeroMask(uint16_t photometric, int32_t bits) {
  if (photometric != kPhotometricWhiteIsZero || bits <= 0) return 0;
  return bits >= 32 ? 0xFFFFFFFFu : (uint32_t{1} << bits) - 1;
}

bool TiffRowsUnpacked(const TiffDirectory& directory) {
  if (TiffEightBitSamplesWithExtras(directory) > 0) return true;
  if (directory.SampleBitsDiffer) return false;
  const int32_t sample = directory.SampleBits;  // 0: one BitsPerSample value or none
  const int32_t bits = directory.BitsPerPixel;
  const bool bytes = sample == 0 || sample == 8;
  const bool words = sample == 0 || sample == 16;
  // RGB has three samples and inks four: one sample of their bits a pixel
  // is no such pixel.
  const int32_t samples = directory.SamplesPerPixel;
  switch (directory.Photometric) {
    case kPhotometricPalette: return sample == 0 && (bits == 1 || bits == 2 || bits == 4 || bits == 8);
    case kPhotometricRgb:
      return samples >= 3 &&
             (((bits == 24 || bits == 32 || bits == 40) && bytes) || ((bits == 48 || bits == 64) && words));
    case kPhotometricSeparated:
      return samples >= 4 && (((bits == 32 || bits == 40) && bytes) || (bits == 64 && words));
    default: break;  // grey
  }
  // Grey: one sample, and its extra samples (8-bit ones are taken above).
  // A single sample wider than 16 bits is no grey the reader keeps.
  switch (bits) {
    case 1: case 2: case 4: case 8: return sample == 0;
    case 16: return sample == 0 || sample == 8;
    case 48: case 64: return sample == 16;
    default: return false;
  }
}

TiffRowUnpacker::TiffRowUnpacker(const TiffDirectory& directory, ZcImage& image, TiffWritePath path)
    : m_Image(image), m_Directory(directory) {
  int32_t height = 0;
  image.GetSize(m_Width, height);
  m_Bits = directory.BitsPerPixel;
  m_SamplesWithExtras = TiffEightBitSamplesWithExtras(directory);
  m_RowBytes = (static_cast<int64_t>(m_Bits) * m_Width + 7) / 8;
  m_Gray16 = dynamic_cast<ZcTypedImage<ZcGray16Pixel>*>(&image);
  m_Unpacks = TiffRowsUnpacked(directory);
  if (path == TiffWritePath::kAllowRows) {
    if (dynamic_cast<ZcTypedImage<ZcRgba32Pixel>*>(&image) != nullptr) m_Target = Target::kRgba32;
    if (dynamic_cast<ZcTypedImage<ZcRgb24Pixel>*>(&image) != nullptr) m_Target = Target::kRgb24;
    if (dynamic_cast<ZcTypedImage<ZcGray8Pixel>*>(&image) != nullptr) m_Target = Target::kGray8;
    if (m_Gray16 != nullptr) m_Target = Target::kGray16;
    if (dynamic_cast<ZcTypedImage<ZcRgb48Pixel>*>(&image) != nullptr) m_Target = Target::kRgb48;
    if (dynamic_cast<ZcTypedImage<ZcRgba64Pixel>*>(&image) != nullptr) m_Target = Target::kRgba64;
  }
  const size_t width = static_cast<size_t>(m_Width);
  m_Indices.resize(width);
  m_Colours.resize(width);
  m_Wide.resize(width);
  m_Native.resize(width * static_cast<size_t>(std::max(image.GetBytesPerPixel(), 1)));
}

void TiffRowUnpacker::UnpackRow(const uint8_t* row, int32_t y) {
  if (m_SamplesWithExtras > 0) {
    UnpackFourOrMore(row, m_SamplesWithExtras, y);
    return;
  }
  switch (m_Bits) {
    case 1: case 2: case 4: case 8: UnpackIndices(row, y); break;
    case 16:
      if (m_Gray16 != nullptr) {
        UnpackGrey16(row, y);
      } else {
        UnpackGreyAlpha(row, y);
      }
      break;
    case 24: UnpackRgb24(row, y); break;
    case 32: UnpackFourOrMore(row, 4, y); break;
    case 40: UnpackFourOrMore(row, 5, y); break;
    case 48: UnpackWide(row, 3, y); break;
    case 64: UnpackWide(row, 4, y); break;
    default: break;
  }
}

uint8_t* TiffRowUnpacker::StoredRowsInImage(int32_t y) const {
  // A 24-bit image whose rows hold exactly the stored rows' bytes, one
  // after the other with no padding, holds three 8-bit samples a pixel (a
  // palette's indices, the other stored rows of such an image, take a third
  // of them): they are reversed in place.
  if (m_Target != Target::kRgb24 || m_Image.GetRowBytes() != m_RowBytes) return nullptr;
  return static_cast<uint8_t*>(m_Image.GetRowPointer(y));
}

void TiffRowUnpacker::UnpackInImage(int32_t y) {
  auto* row = static_cast<uint8_t*>(m_Image.GetRowPointer(y));
  ZcReverseTriples(row, row, static_cast<size_t>(m_Width));
  m_Image.MarkPixelsChanged();
}

// Pixel x of a row of b-bit indices lies in byte x * b / 8, the leftmost
// pixel of a byte in its most significant bits.
void TiffRowUnpacker::UnpackIndices(const uint8_t* row, int32_t y) {
  if (m_Bits == 8) {
    PutIndexRow(row, 8, y);
    return;
  }
  uint8_t* indices = m_Indices.data();
  if (m_Bits == 4) {
    for (int32_t x = 0; x < m_Width; ++x) {
      const uint8_t byte = row[x >> 1];
      indices[x] = (x & 1) == 0 ? static_cast<uint8_t>(byte >> 4) : static_cast<uint8_t>(byte & 0x0F);
    }
  } else if (m_Bits == 2) {
    for (int32_t x = 0; x < m_Width; ++x) indices[x] = (row[x >> 2] >> (6 - 2 * (x & 3))) & 3;
  } else {
    for (int32_t x = 0; x < m_Width; ++x) indices[x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
  }
  PutIndexRow(indices, m_Bits, y);
}

// Two 8-bit samples: the grey level, then its alpha (divided out of the
// grey when associated), or an unspecified sample passed over.
void TiffRowUnpacker::UnpackGreyAlpha(const uint8_t* row, int32_t y) {
  const uint32_t flip = TiffWhiteIsZeroMask(m_Directory.Photometric, 8);
  const bool associated = m_Directory.ExtraSample == kTiffAssociatedAlpha;
  const bool opaque = TiffAlphaSample(m_Directory, 1, 2) < 0;
  for (int32_t x = 0; x < m_Width; ++x) {
    const uint8_t alpha = opaque ? 255 : row[2 * x + 1];
    const uint8_t stored = associated ? Unassociate(row[2 * x], alpha) : row[2 * x];
    const uint8_t grey = static_cast<uint8_t>(stored ^ flip);
    m_Colours[x] = Colour(grey, grey, grey, alpha);
  }
  StoreColours(y);
}

void TiffRowUnpacker::UnpackGrey16(const uint8_t* row, int32_t y) {
  const uint32_t flip = TiffWhiteIsZeroMask(m_Directory.Photometric, 16);
  uint16_t* greys = reinterpret_cast<uint16_t*>(m_Native.data());
  for (int32_t x = 0; x < m_Width; ++x) greys[x] = static_cast<uint16_t>(Sample16(row + 2 * x) ^ flip);
  if (m_Target == Target::kGray16) {
    m_Image.PutRow(greys, 0, y, m_Width);
    return;
  }
  for (int32_t x = 0; x < m_Width; ++x) {
    ZcGray16Pixel pixel;
    pixel.grey = greys[x];
    m_Gray16->PutPixel(pixel, x, y);
  }
}

void TiffRowUnpacker::UnpackRgb24(const uint8_t* row, int32_t y) {
  if (m_Target == Target::kRgb24) {
    // The image keeps blue, green, red: the file's samples reversed, into
    // the image's row.
    ZcReverseTriples(static_cast<uint8_t*>(m_Image.GetRowPointer(y)), row, static_cast<size_t>(m_Width));
    m_Image.MarkPixelsChanged();
    return;
  }
  for (int32_t x = 0; x < m_Width; ++x, row += 3) {
    m_Colours[x] = Colour(row[0], row[1], row[2], 255);
  }
  StoreColours(y);
}

// Three or more 8-bit samples: four inks under Separated, one grey level
// under WhiteIsZero (complemented) or BlackIsZero, three colours under RGB,
// and the alpha TiffAlphaSample finds (divided out of the colours or inks
// first where ExtraSamples names it associated); the other samples are
// passed over.
void TiffRowUnpacker::UnpackFourOrMore(const uint8_t* row, int32_t samples, int32_t y) {
  const bool inks = m_Directory.Photometric == kPhotometricSeparated;
  const bool grey = TiffGrey(m_Directory);
  const int32_t colours = TiffColourSamples(m_Directory);
  const int32_t alphaAt = TiffAlphaSample(m_Directory, colours, samples);
  if (alphaAt >= 0) row = Unassociated(row, samples, colours, alphaAt);
  const uint8_t flip = static_cast<uint8_t>(TiffWhiteIsZeroMask(m_Directory.Photometric, 8));
  for (int32_t x = 0; x < m_Width; ++x, row += samples) {
    const uint8_t opacity = alphaAt >= 0 ? row[alphaAt] : 255;
    if (inks) {
      const uint8_t black = row[3];
      m_Colours[x] = Colour(InkToLight(row[0], black), InkToLight(row[1], black), InkToLight(row[2], black), opacity);
    } else if (grey) {
      const uint8_t level = static_cast<uint8_t>(row[0] ^ flip);
      m_Colours[x] = Colour(level, level, level, opacity);
    } else {
      m_Colours[x] = Colour(row[0], row[1], row[2], opacity);
    }
  }
  StoreColours(y);
}

// The row itself, or under associated alpha a copy whose first `colours`
// samples of each pixel are divided by its alpha, sample `alphaAt`.
const uint8_t* TiffRowUnpacker::Unassociated(const uint8_t* row, int32_t samples, int32_t colours,
                                             int32_t alphaAt) {
  if (m_Directory.ExtraSample != kTiffAssociatedAlpha) return row;
  const size_t bytes = static_cast<size_t>(m_Width) * samples;
  if (m_Unassociated.size() < bytes) m_Unassociated.resize(bytes);
  uint8_t* out = m_Unassociated.data();
  std::copy(row, row + bytes, out);
  for (int32_t x = 0; x < m_Width; ++x, out += samples) {
    for (int32_t c = 0; c < colours; ++c) out[c] = Unassociate(out[c], out[alphaAt]);
  }
  return m_Unassociated.data();
}

// Three or four 16-bit samples: red, green and blue, or one grey level,
// then the alpha TiffAlphaSample finds among the others (divided out of the
// colours when associated; none where ExtraSamples calls them unspecified).
// WhiteIsZero complements the colours, never the alpha. Four samples under
// Separated are inks, through the rule of 8-bit inks at full depth: opaque.
void TiffRowUnpacker::UnpackWide(const uint8_t* row, int32_t samples, int32_t y) {
  const uint16_t flip = static_cast<uint16_t>(TiffWhiteIsZeroMask(m_Directory.Photometric, 16));
  const int32_t step = 2 * samples;
  const bool grey = TiffGrey(m_Directory);
  if (m_Target == Target::kRgb48 && samples == 3 && !grey) {
    // The image keeps red, green, blue words: the samples in host order.
    uint16_t* out = reinterpret_cast<uint16_t*>(m_Native.data());
    for (int32_t x = 0; x < m_Width; ++x, row += step, out += 3) {
      out[0] = static_cast<uint16_t>(Sample16(row) ^ flip);
      out[1] = static_cast<uint16_t>(Sample16(row + 2) ^ flip);
      out[2] = static_cast<uint16_t>(Sample16(row + 4) ^ flip);
    }
    m_Image.PutRow(m_Native.data(), 0, y, m_Width);
    return;
  }
  if (samples == 4 && m_Directory.Photometric == kPhotometricSeparated) {
    for (int32_t x = 0; x < m_Width; ++x, row += step) {
      ZcRgba64Pixel& pixel = m_Wide[x];
      const uint16_t black = Sample16(row + 6);
      pixel.red = InkToLight16(Sample16(row), black);
      pixel.green = InkToLight16(Sample16(row + 2), black);
      pixel.blue = InkToLight16(Sample16(row + 4), black);
      pixel.alpha = 65535;
    }
    StoreWide(y);
    return;
  }
  const int32_t alphaSample = TiffAlphaSample(m_Directory, grey ? 1 : 3, samples);
  const bool alpha = alphaSample >= 0;
  const bool associated = alpha && m_Directory.ExtraSample == kTiffAssociatedAlpha;
  const int32_t alphaAt = 2 * alphaSample;
  for (int32_t x = 0; x < m_Width; ++x, row += step) {
    ZcRgba64Pixel& pixel = m_Wide[x];
    pixel.alpha = alpha ? Sample16(row + alphaAt) : 65535;
    uint16_t colour[3] = {Sample16(row), Sample16(row + 2), Sample16(row + 4)};
    if (grey) colour[1] = colour[2] = colour[0];
    if (associated) {
      for (uint16_t& c : colour) c = Unassociate16(c, pixel.alpha);
    }
    pixel.red = static_cast<uint16_t>(colour[0] ^ flip);
    pixel.green = static_cast<uint16_t>(colour[1] ^ flip);
    pixel.blue = static_cast<uint16_t>(colour[2] ^ flip);
  }
  StoreWide(y);
}

uint16_t TiffRowUnpacker::Sample16(const uint8_t* bytes) const {
  return m_Directory.FileLittleEndian ? static_cast<uint16_t>(bytes[0] | bytes[1] << 8)
                                      : static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

void TiffRowUnpacker::BuildIndexColours(int32_t bits) {
  const uint32_t flip = TiffWhiteIsZeroMask(m_Directory.Photometric, bits);
  const uint32_t count = uint32_t{1} << bits;
  for (uint32_t index = 0; index < count; ++index) {
    const ZcRgba32Pixel& entry = m_Directory.Palette[index ^ flip];
    m_IndexColours[index] = Colour(entry.red, entry.green, entry.blue, 255);
    m_IndexGreys[index] = zc_typed::Mean3(entry.blue, entry.green, entry.red);
  }
  m_IndexBits = bits;
}

void TiffRowUnpacker::PutIndexRow(const uint8_t* indices, int32_t indexBits, int32_t y) {
  if (indexBits != m_IndexBits) BuildIndexColours(indexBits);
  const uint8_t mask = static_cast<uint8_t>((1u << indexBits) - 1);
  if (m_Target == Target::kGray8) {
    uint8_t* greys = m_Native.data();
    for (int32_t x = 0; x < m_Width; ++x) greys[x] = m_IndexGreys[indices[x] & mask];
    m_Image.PutRow(greys, 0, y, m_Width);
    return;
  }
  for (int32_t x = 0; x < m_Width; ++x) m_Colours[x] = m_IndexColours[indices[x] & mask];
  StoreColours(y);
}

// The colours of m_Colours into row y, as PutPixelRgba32 would store them.
void TiffRowUnpacker::StoreColours(int32_t y) {
  const ZcRgba32Pixel* colours = m_Colours.data();
  switch (m_Target) {
    case Target::kRgba32: m_Image.PutRow(colours, 0, y, m_Width); return;
    case Target::kRgb24: {
      uint8_t* out = m_Native.data();
      for (int32_t x = 0; x < m_Width; ++x, out += 3) {
        out[0] = colours[x].blue;
        out[1] = colours[x].green;
        out[2] = colours[x].red;
      }
      break;
    }
    case Target::kGray8: {
      uint8_t* out = m_Native.data();
      for (int32_t x = 0; x < m_Width; ++x) out[x] = zc_typed::Mean3(colours[x].blue, colours[x].green, colours[x].red);
      break;
    }
    case Target::kRgba64: {
      uint16_t* out = reinterpret_cast<uint16_t*>(m_Native.data());
      for (int32_t x = 0; x < m_Width; ++x, out += 4) {
        out[0] = zc_pixel::Widen(colours[x].red);
        out[1] = zc_pixel::Widen(colours[x].green);
        out[2] = zc_pixel::Widen(colours[x].blue);
        out[3] = zc_pixel::Widen(colours[x].alpha);
      }
      break;
    }
    default:
      for (int32_t x = 0; x < m_Width; ++x) m_Image.PutPixelRgba32(colours[x], x, y);
      return;
  }
  m_Image.PutRow(m_Native.data(), 0, y, m_Width);
}

// The colours of m_Wide into row y, as PutPixelRgba64 would store them.
void TiffRowUnpacker::StoreWide(int32_t y) {
  const ZcRgba64Pixel* wide = m_Wide.data();
  switch (m_Target) {
    case Target::kRgba64: {
      uint16_t* out = reinterpret_cast<uint16_t*>(m_Native.data());
      for (int32_t x = 0; x < m_Width; ++x, out += 4) {
        out[0] = wide[x].red;
        out[1] = wide[x].green;
        out[2] = wide[x].blue;
        out[3] = wide[x].alpha;
      }
      break;
    }
    case Target::kRgb48: {
      uint16_t* out = reinterpret_cast<uint16_t*>(m_Native.data());
      for (int32_t x = 0; x < m_Width; ++x, out += 3) {
        out[0] = wide[x].red;
        out[1] = wide[x].green;
        out[2] = wide[x].blue;
      }
      break;
    }
    default:
      for (int32_t x = 0; x < m_Width; ++x) m_Image.PutPixelRgba64(wide[x], x, y);
      return;
  }
  m_Image.PutRow(m_Native.data(), 0, y, m_Width);
}
