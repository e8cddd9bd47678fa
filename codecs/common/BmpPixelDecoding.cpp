#include "codecs/common/BmpPixelDecoding.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "codecs/common/ColourTableIndices.h"
#include "codecs/common/ZcCodecReading.h"
#include "foundation/ZcRgbaFloats.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcColorPixels.h"
#include "image/core/ZcGrayPixels.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcPalette.h"
#include "image/core/ZcPictureMemory.h"
#include "image/core/ZcRgba32Pixel.h"
#include "image/tiled/ZcIndexed8Pixel.h"
#include "image/typed/ZcTypedImage.h"

namespace {

static_assert(sizeof(ZcRgb24Pixel) == 3 && sizeof(ZcRgba32Pixel) == 4, "bitmap rows are copied as pixels");

constexpr uint32_t kRunLengthCompressionNone = 0;

// Where decoded pixels go. Every pixel written is first tested against the
// image; a row either goes into the image's own memory in one copy (the
// contiguous typed images, whose stores are plain copies of these forms) or
// pixel by pixel through the image interface. Both store the same bits.
// A palette entry the file's colour table does not hold is left out: the
// pixel is transparent (in a picture of indices, the entry it is stored at
// made so), or black where the picture has no alpha; a row that has one
// goes pixel by pixel.
class PixelSink {
 public:
  PixelSink(ZcImage& image, const ZcPalette& palette, int64_t colourCount, BmpWritePath path)
      : m_Image(image), m_Palette(palette), m_Table(colourCount) {
    image.GetSize(m_Width, m_Height);
    if (path == BmpWritePath::kAllowRows) {
      m_RgbRows = dynamic_cast<ZcTypedImage<ZcRgb24Pixel>*>(&image);
      m_RgbaRows = dynamic_cast<ZcTypedImage<ZcRgba32Pixel>*>(&image);
      m_GreyRows = dynamic_cast<ZcTypedImage<ZcGray8Pixel>*>(&image);
      m_IndexRows = dynamic_cast<ZcTypedImage<ZcIndexed8Pixel>*>(&image);
    }
    // A palette image stores the entry nearest to each colour it is given;
    // the colours written here are the working palette's, so the index of
    // each is found once, when it is first needed, instead of per pixel.
    m_OwnPalette = image.GetBitsPerPixel() == 8 ? image.GetPalette() : nullptr;
    m_HasEntryIndex = m_OwnPalette != nullptr;
    m_Scratch.resize(static_cast<size_t>(m_Width) * sizeof(ZcRgba32Pixel));
  }

  int32_t Width() const { return m_Width; }
  int32_t Height() const { return m_Height; }
  // Whether a pixel was left out for an entry past the colour table.
  bool EntriesLeftOut() const { return m_Table.PixelsLeftOut(); }
  // Makes the entry the left-out pixels of a picture of indices are stored
  // at transparent, once the last pixel is put.
  void ClearLeftOutEntry() {
    if (m_OwnPalette != nullptr) m_Table.ClearLeftOutEntry(*m_OwnPalette);
  }
  // Pixels no code reaches show `entry`: one the colour table does not
  // hold gives them no colour of the file either (a picture of indices
  // holds its first index there, which then shows nothing).
  void FillsWithEntry(uint8_t entry) { m_Table.TakePixel(entry); }

  void PutEntry(int64_t x, int64_t y, uint8_t entry) {
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height) return;
    const int32_t px = static_cast<int32_t>(x);
    const int32_t py = static_cast<int32_t>(y);
    if (!m_Table.TakePixel(entry)) {
      PutLeftOut(px, py);
      return;
    }
    if (m_HasEntryIndex) {
      const uint8_t index = EntryIndex(entry);
      m_Image.PutChannelValue(&index, px, py, 0);
    } else {
      m_Image.PutPixelRgba32(m_Palette.entries[entry], px, py);
    }
  }

  // A whole row of palette entries.
  void PutEntryRow(int32_t y, const uint8_t* entries) {
    if (!m_Table.TakePixels(entries, static_cast<size_t>(m_Width))) {
      for (int32_t x = 0; x < m_Width; ++x) PutEntry(x, y, entries[x]);
      return;
    }
    uint8_t* bytes = m_Scratch.data();
    if (m_IndexRows != nullptr && m_HasEntryIndex) {
      for (int32_t x = 0; x < m_Width; ++x) bytes[x] = EntryIndex(entries[x]);
      m_Image.PutRow(bytes, 0, y, m_Width);
    } else if (m_GreyRows != nullptr) {
      for (int32_t x = 0; x < m_Width; ++x) bytes[x] = GreyOf(m_Palette.entries[entries[x]]);
      m_Image.PutRow(bytes, 0, y, m_Width);
    } else if (m_RgbaRows != nullptr) {
      ZcRgba32Pixel* row = reinterpret_cast<ZcRgba32Pixel*>(bytes);
      for (int32_t x = 0; x < m_Width; ++x) row[x] = m_Palette.entries[entries[x]];
      m_Image.PutRow(row, 0, y, m_Width);
    } else {
      for (int32_t x = 0; x < m_Width; ++x) PutEntry(x, y, entries[x]);
    }
  }

  // 8-bit entries stored as they are: the grey level or the palette index.
  void PutByteRow(int32_t y, const uint8_t* bytes) {
    const bool held = m_Table.TakePixels(bytes, static_cast<size_t>(m_Width));
    if (held && (m_GreyRows != nullptr || m_IndexRows != nullptr)) {
      m_Image.PutRow(bytes, 0, y, m_Width);
      return;
    }
    for (int32_t x = 0; x < m_Width; ++x) {
      if (held || m_Table.Holds(bytes[x])) {
        m_Image.PutChannelValue(&bytes[x], x, y, 0);
      } else {
        PutLeftOut(x, y);
      }
    }
  }

  void PutColorRow(int32_t y, const ZcRgba32Pixel* row) {
    if (m_RgbaRows != nullptr) {
      m_Image.PutRow(row, 0, y, m_Width);
    } else if (m_RgbRows != nullptr) {
      ZcRgb24Pixel* out = reinterpret_cast<ZcRgb24Pixel*>(m_Scratch.data());
      for (int32_t x = 0; x < m_Width; ++x) out[x] = ZcRgb24Pixel{row[x].blue, row[x].green, row[x].red};
      m_Image.PutRow(out, 0, y, m_Width);
    } else {
      for (int32_t x = 0; x < m_Width; ++x) m_Image.PutPixelRgba32(row[x], x, y);
    }
  }

  // A 24-bit file row: blue, green, red, packed.
  void PutBgrRow(int32_t y, const uint8_t* bytes) {
    if (m_RgbRows != nullptr) {
      m_Image.PutRow(bytes, 0, y, m_Width);
      return;
    }
    for (int32_t x = 0; x < m_Width; ++x) {
      const uint8_t* p = bytes + 3 * static_cast<size_t>(x);
      ZcRgba32Pixel colour;
      colour.blue = p[0];
      colour.green = p[1];
      colour.red = p[2];
      colour.alpha = 255;
      m_Image.PutPixelRgba32(colour, x, y);
    }
  }

  // Whether rows can be taken out of the image and put back as they are.
  bool CopiesRows() const {
    return m_RgbRows != nullptr || m_RgbaRows != nullptr || m_GreyRows != nullptr || m_IndexRows != nullptr;
  }
  void GetNativeRow(int32_t y, ZcPictureVector<uint8_t>& row) {
    row.resize(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Image.GetBytesPerPixel()));
    m_Image.GetRow(row.data(), 0, y, m_Width);
  }
  void PutNativeRow(int32_t y, const ZcPictureVector<uint8_t>& row) { m_Image.PutRow(row.data(), 0, y, m_Width); }

  // A row of colours built by the caller in the sink's own scratch row.
  ZcRgba32Pixel* ColorScratch() { return m_ColorRow.data(); }
  void PrepareColorScratch() { m_ColorRow.resize(static_cast<size_t>(m_Width)); }

 private:
  // A left-out pixel: at the index whose entry ClearLeftOutEntry makes
  // transparent in a picture of indices, clear in a picture of colours.
  void PutLeftOut(int32_t x, int32_t y) {
    if (m_OwnPalette != nullptr) {
      const uint8_t index = m_Table.LeftOutIndex();
      m_Image.PutChannelValue(&index, x, y, 0);
    } else {
      m_Image.PutPixelRgba32(ZcRgba32Pixel(), x, y);
    }
  }

  uint8_t EntryIndex(uint8_t entry) {
    if (!m_EntryKnown[entry]) {
      m_EntryIndex[entry] = m_OwnPalette->NearestIndex(m_Palette.entries[entry]);
      m_EntryKnown[entry] = true;
    }
    return m_EntryIndex[entry];
  }

  // The grey image's store of a colour: the mean of the three channels.
  static uint8_t GreyOf(const ZcRgba32Pixel& c) { return static_cast<uint8_t>((c.blue + c.green + c.red) / 3); }

  ZcImage& m_Image;
  const ZcPalette& m_Palette;
  ColourTableIndices m_Table;
  int32_t m_Width = 0;
  int32_t m_Height = 0;
  ZcTypedImage<ZcRgb24Pixel>* m_RgbRows = nullptr;
  ZcTypedImage<ZcRgba32Pixel>* m_RgbaRows = nullptr;
  ZcTypedImage<ZcGray8Pixel>* m_GreyRows = nullptr;
  ZcTypedImage<ZcIndexed8Pixel>* m_IndexRows = nullptr;
  ZcPalette* m_OwnPalette = nullptr;
  bool m_HasEntryIndex = false;
  uint8_t m_EntryIndex[ZcPalette::kEntries] = {};
  bool m_EntryKnown[ZcPalette::kEntries] = {};
  ZcPictureVector<uint8_t> m_Scratch;
  ZcPictureVector<ZcRgba32Pixel> m_ColorRow;
};

// One channel of a bit-field mask, widened or narrowed to 8 bits. Narrow
// colour channels are shifted up, as 5-5-5 data is (x 8), so a 5-5-5 file
// reads the same with masks or without; a channel of more than 8 bits is
// narrowed by every reader's rounding rule (SampleToByte).
class MaskChannel {
 public:
  explicit MaskChannel(uint32_t mask) : m_Mask(mask) {
    if (mask == 0) return;
    while (((mask >> m_Shift) & 1u) == 0) ++m_Shift;
    uint32_t rest = mask >> m_Shift;
    while (rest != 0) {
      ++m_Bits;
      rest >>= 1;
    }
  }
  bool Present() const { return m_Mask != 0; }
  uint8_t Value(uint32_t pixel) const {
    if (m_Mask == 0) return 0;
    const uint32_t v = (pixel & m_Mask) >> m_Shift;
    return m_Bits >= 8 ? SampleToByte(v, m_Bits) : static_cast<uint8_t>(v << (8 - m_Bits));
  }
  // Alpha is scaled to the full range, so that a few-bit mask's largest
  // value is opaque (a shift would make a 1-bit alpha half covered).
  uint8_t Scaled(uint32_t pixel) const {
    if (m_Mask == 0) return 0;
    return SampleToByte((pixel & m_Mask) >> m_Shift, m_Bits);
  }

 private:
  uint32_t m_Mask = 0;
  int32_t m_Shift = 0;
  int32_t m_Bits = 0;
};

// The rows of uncompressed data, bottom-up or top-down, from a block in
// memory or read from a stream as they are needed (in order); a row the data
// holds only in part (or not at all) is completed with zero bytes.
class BlockRows {
 public:
  BlockRows(const uint8_t* block, size_t size, const BmpPixelLayout& layout)
      : m_Block(block), m_Size(size), m_Layout(layout) {
    const int64_t bits = static_cast<int64_t>(layout.bitCount) * layout.width;
    m_RowSize = ((bits + 31) / 32) * 4;
    m_PixelBytes = static_cast<size_t>((bits + 7) / 8);
    m_Padded.assign(std::max<size_t>(m_PixelBytes, static_cast<size_t>(m_RowSize)), 0);
  }
  BlockRows(ZcStream& stream, size_t size, const BmpPixelLayout& layout) : BlockRows(nullptr, size, layout) {
    m_Stream = &stream;
  }
  int32_t ImageRow(int32_t r) const { return m_Layout.topDown ? r : m_Layout.height - 1 - r; }
  // The first row of which the data holds no byte.
  int64_t FirstRowPastBlock() const {
    return m_RowSize > 0 ? (static_cast<int64_t>(m_Size) + m_RowSize - 1) / m_RowSize : m_Layout.height;
  }
  const uint8_t* Row(int32_t r) {
    const uint64_t start = static_cast<uint64_t>(r) * static_cast<uint64_t>(m_RowSize);
    if (m_Stream != nullptr) {
      const size_t held = start < m_Size ? static_cast<size_t>(std::min<uint64_t>(m_Size - start, m_RowSize)) : 0;
      std::fill(m_Padded.begin() + static_cast<std::ptrdiff_t>(held), m_Padded.end(), 0);
      ReadBlockZeroFilled(*m_Stream, m_Padded.data(), static_cast<uint32_t>(held));
      return m_Padded.data();
    }
    if (start + m_PixelBytes <= m_Size) return m_Block + start;
    std::fill(m_Padded.begin(), m_Padded.end(), 0);
    if (start < m_Size) std::memcpy(m_Padded.data(), m_Block + start, m_Size - start);
    return m_Padded.data();
  }

 private:
  const uint8_t* m_Block;
  size_t m_Size;
  const BmpPixelLayout& m_Layout;
  ZcStream* m_Stream = nullptr;
  int64_t m_RowSize = 0;
  size_t m_PixelBytes = 0;
  ZcPictureVector<uint8_t> m_Padded;
};

uint32_t Word16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8); }
uint32_t Word32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// True when no fourth byte of a 32-bit block is set: such files (the most
// common kind) leave the byte reserved and mean opaque pixels.
bool FourthBytesAllZero(const uint8_t* block, size_t size) {
  for (size_t i = 3; i < size; i += 4) {
    if (block[i] != 0) return false;
  }
  return true;
}

void DecodeUncompressed(BlockRows& rows, bool opaque32, const BmpPixelLayout& layout, ZcImage& image,
                        PixelSink& sink) {
  const int32_t width = layout.width;
  ZcPictureVector<uint8_t> entries(static_cast<size_t>(width));
  sink.PrepareColorScratch();
  ZcRgba32Pixel* colours = sink.ColorScratch();
  const MaskChannel red(layout.masks.red);
  const MaskChannel green(layout.masks.green);
  const MaskChannel blue(layout.masks.blue);
  const MaskChannel alpha(layout.masks.alpha);
  const bool sameDepth = image.GetBitsPerPixel() == 8;

  // Rows the block does not reach at all decode alike: the first of them is
  // decoded, the others copied from it, or left as they are when that row
  // came out as zero bytes (a new image is zero-filled). So a header that
  // promises far more rows than a short file holds costs little more than
  // the image itself.
  const int64_t firstMissing = rows.FirstRowPastBlock();
  ZcPictureVector<uint8_t> missingRow;
  bool missingRowIsZero = false;
  for (int32_t r = 0; r < layout.height; ++r) {
    const int32_t y = rows.ImageRow(r);
    if (r > firstMissing && sink.CopiesRows()) {
      if (!missingRowIsZero) sink.PutNativeRow(y, missingRow);
      continue;
    }
    const uint8_t* row = rows.Row(r);
    switch (layout.bitCount) {
      case 1:
        for (int32_t x = 0; x < width; ++x) entries[x] = (row[x / 8] >> (7 - (x % 8))) & 1;
        sink.PutEntryRow(y, entries.data());
        break;
      case 4:
        for (int32_t x = 0; x < width; ++x) entries[x] = (x % 2 == 0) ? (row[x / 2] >> 4) : (row[x / 2] & 15);
        sink.PutEntryRow(y, entries.data());
        break;
      case 8:
        if (sameDepth) {
          sink.PutByteRow(y, row);
        } else {
          sink.PutEntryRow(y, row);
        }
        break;
      case 16:
        for (int32_t x = 0; x < width; ++x) {
          const uint32_t w = Word16(row + 2 * static_cast<size_t>(x));
          ZcRgba32Pixel& c = colours[x];
          if (layout.hasMasks) {
            c.blue = blue.Value(w);
            c.green = green.Value(w);
            c.red = red.Value(w);
            c.alpha = alpha.Present() ? alpha.Scaled(w) : 255;
          } else {
            c.blue = static_cast<uint8_t>((w & 31) * 8);
            c.green = static_cast<uint8_t>(((w >> 5) & 31) * 8);
            c.red = static_cast<uint8_t>(((w >> 10) & 31) * 8);
            c.alpha = 255;
          }
        }
        sink.PutColorRow(y, colours);
        break;
      case 24:
        sink.PutBgrRow(y, row);
        break;
      case 32:
        if (layout.hasMasks) {
          for (int32_t x = 0; x < width; ++x) {
            const uint32_t w = Word32(row + 4 * static_cast<size_t>(x));
            ZcRgba32Pixel& c = colours[x];
            c.blue = blue.Value(w);
            c.green = green.Value(w);
            c.red = red.Value(w);
            c.alpha = alpha.Present() ? alpha.Scaled(w) : 255;
          }
        } else {
          std::memcpy(colours, row, 4 * static_cast<size_t>(width));
          if (opaque32) {
            for (int32_t x = 0; x < width; ++x) colours[x].alpha = 255;
          }
        }
        sink.PutColorRow(y, colours);
        break;
      default:
        return;
    }
    if (r == firstMissing && sink.CopiesRows()) {
      sink.GetNativeRow(y, missingRow);
      missingRowIsZero = std::all_of(missingRow.begin(), missingRow.end(), [](uint8_t b) { return b == 0; });
    }
  }
}

// The cursor of the run-length decoders. Rows are counted from the first
// row of the file (the bottom row, or the top one for a top-down file), so
// an end of line moves to the next stored row; past the last one the
// picture is complete, and codes after it (rows the picture does not have)
// are not decoded.
class RunCursor {
 public:
  RunCursor(const BmpPixelLayout& layout, PixelSink& sink) : m_Layout(layout), m_Sink(sink) {}

  // Beyond the last stored row: nothing more can be written.
  bool Done() const { return m_Row >= m_Layout.height; }
  // Whether the codes have come to the end of the picture: past the last
  // stored row, or through the whole of it.
  bool ReachedEnd() const { return Done() || m_LastRowEnded; }
  void EndOfLine() {
    if (m_Row == m_Layout.height - 1) m_LastRowEnded = true;
    m_X = 0;
    ++m_Row;
  }
  void Move(uint8_t dx, uint8_t dy) {
    m_X += dx;
    m_Row += dy;
  }
  // A pixel that wraps to the next row when the cursor stands at the width.
  void PutWrapping(uint8_t entry) {
    if (m_X == m_Layout.width) EndOfLine();
    if (!Done()) Put(entry);
  }
  // A pixel of an 8-bit run: dropped at and past the width.
  void PutClipped(uint8_t entry) {
    if (m_X < m_Layout.width) Put(entry);
  }

 private:
  void Put(uint8_t entry) {
    const int64_t y = m_Layout.topDown ? m_Row : static_cast<int64_t>(m_Layout.height) - 1 - m_Row;
    m_Sink.PutEntry(m_X, y, entry);
    ++m_X;
    if (m_Row == m_Layout.height - 1 && m_X >= m_Layout.width) m_LastRowEnded = true;
  }

  const BmpPixelLayout& m_Layout;
  PixelSink& m_Sink;
  int64_t m_X = 0;
  int64_t m_Row = 0;
  bool m_LastRowEnded = false;
};

// True when the codes came to their end: the end-of-bitmap code, or the end
// of the last row. Codes that stop before either leave the picture short.
bool DecodeRunLength(const uint8_t* block, size_t size, const BmpPixelLayout& layout, const ZcPalette& palette,
                     ZcImage& image, PixelSink& sink) {
  // Pixels no code reaches show palette entry 0, opaque.
  sink.FillsWithEntry(0);
  const ZcRgba32Pixel& first = palette.entries[0];
  const auto unit = [](uint8_t c) { return static_cast<float>(c * 257) * (1.0f / 65535.0f); };
  image.FillRegion(ZcRgbaFloats(unit(first.red), unit(first.green), unit(first.blue), 1.0f));

  const bool fourBits = layout.bitCount == 4;
  RunCursor cursor(layout, sink);
  size_t p = 0;
  while (p + 2 <= size && !cursor.Done()) {
    const uint8_t count = block[p];
    const uint8_t value = block[p + 1];
    p += 2;
    if (count > 0) {
      for (int32_t i = 0; i < count; ++i) {
        if (fourBits) {
          cursor.PutWrapping(i % 2 == 0 ? value >> 4 : value & 15);
        } else {
          cursor.PutClipped(value);
        }
      }
      continue;
    }
    if (value == 0) {
      cursor.EndOfLine();
    } else if (value == 1) {
      return true;
    } else if (value == 2) {
      if (p + 2 > size) return cursor.ReachedEnd();
      cursor.Move(block[p], block[p + 1]);
      p += 2;
    } else {
      const size_t held = fourBits ? (value + 1u) / 2 : value;
      const size_t occupied = fourBits ? ((value + 3u) / 4) * 2 : (value + 1u) & ~size_t{1};
      if (p + held > size) return cursor.ReachedEnd();
      for (int32_t i = 0; i < value; ++i) {
        const uint8_t entry = fourBits ? (i % 2 == 0 ? block[p + i / 2] >> 4 : block[p + i / 2] & 15) : block[p + i];
        cursor.PutWrapping(entry);
      }
      p += occupied;
    }
  }
  return cursor.ReachedEnd();
}

}  // namespace

BmpDecodeOutcome DecodeBmpPixels(const uint8_t* block, size_t size, const BmpPixelLayout& layout,
                                 const ZcPalette& palette, ZcImage& image, BmpWritePath path) {
  BmpDecodeOutcome outcome;
  PixelSink sink(image, palette, layout.colourCount, path);
  if (sink.Width() != layout.width || sink.Height() != layout.height) return outcome;
  const bool runLength =
      (layout.bitCount == 4 || layout.bitCount == 8) && layout.compression != kRunLengthCompressionNone;
  if (runLength) {
    outcome.codesEnded = DecodeRunLength(block, size, layout, palette, image, sink);
  } else {
    outcome.codesEnded = true;
    const size_t pixelBytes = static_cast<size_t>(layout.width) * 4 * static_cast<size_t>(layout.height);
    const bool opaque32 = layout.bitCount == 32 && !layout.hasMasks && layout.zeroAlphaIsOpaque &&
                          FourthBytesAllZero(block, std::min(size, pixelBytes));
    BlockRows rows(block, size, layout);
    DecodeUncompressed(rows, opaque32, layout, image, sink);
  }
  sink.ClearLeftOutEntry();
  outcome.indicesLeftOut = sink.EntriesLeftOut();
  return outcome;
}

bool DecodesRowsFromStream(const BmpPixelLayout& layout) {
  const bool runLength =
      (layout.bitCount == 4 || layout.bitCount == 8) && layout.compression != kRunLengthCompressionNone;
  return !runLength && !(layout.bitCount == 32 && !layout.hasMasks);
}

BmpDecodeOutcome DecodeBmpRowsFromStream(ZcStream& stream, size_t size, const BmpPixelLayout& layout,
                                         const ZcPalette& palette, ZcImage& image, BmpWritePath path) {
  BmpDecodeOutcome outcome;
  PixelSink sink(image, palette, layout.colourCount, path);
  if (sink.Width() != layout.width || sink.Height() != layout.height || !DecodesRowsFromStream(layout)) {
    return outcome;
  }
  BlockRows rows(stream, size, layout);
  DecodeUncompressed(rows, false, layout, image, sink);
  outcome.codesEnded = true;
  sink.ClearLeftOutEntry();
  outcome.indicesLeftOut = sink.EntriesLeftOut();
  return outcome;
}

ZcRgba32Pixel ReadBmpColourTableEntry(ZcStream& stream, int32_t bytes) {
  ZcRgba32Pixel entry;
  entry.blue = stream.ReadUChar();
  entry.green = stream.ReadUChar();
  entry.red = stream.ReadUChar();
  if (bytes == 4) stream.ReadUChar();  // reserved
  entry.alpha = 255;
  return entry;
}
