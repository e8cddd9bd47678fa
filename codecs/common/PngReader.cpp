#include "codecs/common/PngReader.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "codecs/common/ColourTableIndices.h"
#include "codecs/common/PngMemory.h"
#include "codecs/common/ZcCodecReading.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcSizeGuard.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageFactory.h"
#include "image/core/ZcPictureMemory.h"
#include "image/tiled/ZcIndexedImage.h"
#include "image/typed/ZcTypedImage.h"

namespace {

// The largest chunk the library may allocate for an ancillary chunk (text,
// profiles): far above what any real file carries, far below what a damaged
// length could ask for.
constexpr png_alloc_size_t kLargestChunk = 8u * 1024u * 1024u;
constexpr int64_t kSignatureBytes = 8;
// A chunk: its length and type, its data, its CRC.
constexpr int64_t kChunkLengthBytes = 4;
constexpr int64_t kChunkHeadBytes = 8;
constexpr int64_t kChunkCrcBytes = 4;
constexpr png_uint_32 kLargestChunkLength = 0x7FFFFFFFu;
constexpr png_uint_32 kHeaderChunk = 0x49484452u;  // "IHDR"
constexpr png_uint_32 kEndChunk = 0x49454E44u;     // "IEND"
// The pass number the library reaches past the last of interlacing's seven.
constexpr int kPassesDone = 7;
// The piece of a chunk read at once to sum its CRC.
constexpr uint32_t kCrcPieceBytes = 64 * 1024;

struct LayoutFacts {
  int32_t imageBits;      // bits per pixel of the image class
  int32_t bytesPerPixel;  // of the row the library delivers
};

LayoutFacts FactsOf(PngRowLayout layout) {
  switch (layout) {
    case PngRowLayout::kGray8: return {8, 1};
    case PngRowLayout::kGray16: return {16, 2};
    case PngRowLayout::kGrayA16: return {16, 2};
    case PngRowLayout::kRgb24: return {24, 3};
    case PngRowLayout::kRgba32: return {32, 4};
    case PngRowLayout::kRgb48: return {48, 6};
    case PngRowLayout::kRgba64: return {64, 8};
    case PngRowLayout::kIndexed: return {8, 1};
    case PngRowLayout::kPaletteRgba32: return {32, 1};
  }
  return {32, 4};
}

// Everything one read shares with the libpng shims below. It is plain data:
// a library error jumps back into a shim, past libpng's own frames and the
// stream callback, and nothing there may need a destructor run.
struct PngReadSession {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ZcStream* stream = nullptr;
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bitDepth = 0;
  int colorType = 0;
  bool interlaced = false;
  bool hasTrns = false;
  png_colorp palette = nullptr;
  int paletteSize = 0;
  png_bytep trnsAlphas = nullptr;
  int trnsCount = 0;
  size_t rowBytes = 0;
  // Where the chunk the library reads starts (its length field) and where
  // the next one starts, followed as the library reads each chunk's head.
  int64_t chunkAt = 0;
  int64_t nextChunkAt = 0;
  bool readingRows = false;
  // The library asked for more of the file once every row was read.
  bool pastLastRow = false;
};

// Whether the library has given every row: past the last row of a plain
// file, or past interlacing's last pass.
bool EveryRowRead(const PngReadSession& s) {
  if (!s.readingRows) return false;
  if (s.interlaced) return png_get_current_pass_number(s.png) >= kPassesDone;
  return png_get_current_row_number(s.png) >= s.height;
}

// The library's read callback. A short read is a library error: feeding the
// library whatever its buffer held before would decode stale bytes. No
// exception may unwind through the library, so one from the stream ends the
// read the same way. Once every row is read the library would inflate all
// the image data left, to check that it holds nothing more (a few megabytes
// of file can hold gigabytes of zeros): the read ends there instead, and
// PngReadTail walks the rest of the file by its chunk heads.
void PngStreamRead(png_structp png, png_bytep data, size_t count) {
  PngReadSession* s = static_cast<PngReadSession*>(png_get_io_ptr(png));
  if (EveryRowRead(*s)) {
    s->pastLastRow = true;
    png_error(png, "Image data past the last row");
  }
  bool whole = false;
  int64_t at = 0;
  try {
    at = s->stream->Tell();
    whole = count <= UINT32_MAX && s->stream->ReadBytes(data, static_cast<uint32_t>(count), false) == count;
  } catch (...) {
    whole = false;
  }
  if (!whole) png_error(png, "Read Error");
  // The library reads each chunk's length and type as one piece at its start.
  if (at == s->nextChunkAt && count >= kChunkHeadBytes) {
    s->chunkAt = at;
    s->nextChunkAt = at + kChunkHeadBytes + png_get_uint_31(png, data) + kChunkCrcBytes;
  }
}

// The shims: each sets the library's error return and makes library calls
// only, so that the jump back lands in a frame holding no C++ object.

bool PngReadHeader(PngReadSession* s, bool hostLittleEndian) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  png_set_read_fn(s->png, s, PngStreamRead);
  png_set_user_limits(s->png, static_cast<png_uint_32>(kMaxImageSide), static_cast<png_uint_32>(kMaxImageSide));
  png_set_chunk_malloc_max(s->png, kLargestChunk);
  // Only IHDR, PLTE, tRNS and the image data are used: every other chunk is
  // skipped as it is read, never held (the library allocates a text chunk
  // whole at the length its header claims, whatever the file holds).
  png_set_keep_unknown_chunks(s->png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_read_info(s->png, s->info);
  int interlace = 0;
  png_get_IHDR(s->png, s->info, &s->width, &s->height, &s->bitDepth, &s->colorType, &interlace, nullptr, nullptr);
  s->interlaced = interlace != PNG_INTERLACE_NONE;
  s->hasTrns = png_get_valid(s->png, s->info, PNG_INFO_tRNS) != 0;
  if (s->colorType == PNG_COLOR_TYPE_PALETTE) {
    png_get_PLTE(s->png, s->info, &s->palette, &s->paletteSize);
    if (s->hasTrns) png_get_tRNS(s->png, s->info, &s->trnsAlphas, &s->trnsCount, nullptr);
    // The reader looks at every index itself (PngRowStore).
    png_set_check_for_invalid_index(s->png, 0);
  }

  const PngRowLayout layout = ChoosePngRowLayout(s->colorType, s->bitDepth, s->hasTrns);
  if (layout == PngRowLayout::kIndexed || layout == PngRowLayout::kPaletteRgba32) {
    // One index a pixel, looked up by the reader.
    png_set_packing(s->png);
  } else {
    // Palette lookup, grey widened to 8 bits, tRNS made an alpha channel.
    png_set_expand(s->png);
  }
  if (layout == PngRowLayout::kRgba64 && (s->colorType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(s->png);
  if (layout == PngRowLayout::kRgb24 || layout == PngRowLayout::kRgba32) png_set_bgr(s->png);
  if (s->bitDepth == 16 && hostLittleEndian) png_set_swap(s->png);
  png_set_interlace_handling(s->png);
  png_read_update_info(s->png, s->info);
  s->rowBytes = png_get_rowbytes(s->png, s->info);
  return true;
}

// The row reads: the read ended past the last row has given every row (the
// library puts a row in place before it looks past it).
bool PngReadOneRow(PngReadSession* s, png_bytep row) {
  if (setjmp(png_jmpbuf(s->png))) return s->pastLastRow;
  png_read_row(s->png, row, nullptr);
  return true;
}

bool PngReadAllRows(PngReadSession* s, png_bytepp rows) {
  if (setjmp(png_jmpbuf(s->png))) return s->pastLastRow;
  png_read_image(s->png, rows);
  return true;
}

struct PngChunkHead {
  png_uint_32 length = 0;
  png_uint_32 type = 0;
};

// The head of the chunk at `at`, when the whole chunk lies within the stream
// and its head is one the library takes (a length below 2^31, a type of four
// letters).
bool ReadChunkHead(ZcStream& stream, int64_t at, PngChunkHead& head) {
  if (at < 0 || at + kChunkHeadBytes > stream.GetSize()) return false;
  SeekWithinStream(stream, at);
  png_byte bytes[kChunkHeadBytes] = {};
  if (ReadBlockZeroFilled(stream, bytes, kChunkHeadBytes) != 0) return false;
  head.length = png_get_uint_32(bytes);
  head.type = png_get_uint_32(bytes + kChunkLengthBytes);
  for (int64_t i = kChunkLengthBytes; i < kChunkHeadBytes; ++i) {
    const png_byte letter = static_cast<png_byte>(bytes[i] & ~0x20);
    if (letter < 'A' || letter > 'Z') return false;
  }
  return head.length <= kLargestChunkLength &&
         at + kChunkHeadBytes + head.length + kChunkCrcBytes <= stream.GetSize();
}

// Whether the chunk at `at` (whole within the stream, ReadChunkHead) holds
// the CRC of its type and data. The data are the picture's codes: the piece
// read is cleared when let go.
bool ChunkCrcMatches(ZcStream& stream, int64_t at, const PngChunkHead& head) {
  SeekWithinStream(stream, at + kChunkLengthBytes);
  int64_t left = kChunkHeadBytes - kChunkLengthBytes + int64_t{head.length};
  ZcPictureVector<png_byte> piece(static_cast<size_t>(std::min<int64_t>(left, kCrcPieceBytes)));
  uLong crc = crc32(0L, Z_NULL, 0);
  while (left > 0) {
    const uint32_t n = static_cast<uint32_t>(std::min<int64_t>(left, kCrcPieceBytes));
    if (ReadBlockZeroFilled(stream, piece.data(), n) != 0) return false;
    crc = crc32(crc, piece.data(), n);
    left -= n;
  }
  png_byte stored[kChunkCrcBytes] = {};
  return ReadBlockZeroFilled(stream, stored, kChunkCrcBytes) == 0 && png_get_uint_32(stored) == crc;
}

// The file after the last row, walked by its chunk heads as the library's
// end of reading walks it, but without reading the image data left, which
// no pixel needs (the library inflates all of it). The chunk the last row
// came from holds its CRC, as the library checks it; every chunk after it
// lies whole within the file, with a type of letters; a second IHDR is
// damage; the file ends at IEND, which holds its CRC. The library would also
// sum the CRCs of the chunks between, and find a deflate stream that runs on
// or stops short after the last row damaged: bytes no pixel came from.
bool PngReadTail(const PngReadSession& s, ZcStream& stream) {
  PngChunkHead head;
  if (!ReadChunkHead(stream, s.chunkAt, head) || !ChunkCrcMatches(stream, s.chunkAt, head)) return false;
  int64_t at = s.nextChunkAt;
  while (ReadChunkHead(stream, at, head)) {
    if (head.type == kEndChunk) return ChunkCrcMatches(stream, at, head);
    if (head.type == kHeaderChunk) return false;
    at += kChunkHeadBytes + head.length + kChunkCrcBytes;
  }
  return false;
}

class PngReadStructs {
 public:
  explicit PngReadStructs(PngReadSession& session) : m_Session(session) {}
  ~PngReadStructs() {
    if (m_Session.png != nullptr) png_destroy_read_struct(&m_Session.png, &m_Session.info, nullptr);
  }
  PngReadStructs(const PngReadStructs&) = delete;
  PngReadStructs& operator=(const PngReadStructs&) = delete;

 private:
  PngReadSession& m_Session;
};

// An image made here rather than by the factory, which has no row for it,
// refused as the factory refuses one without its memory.
ZcPtr<ZcImage> CheckedImage(ZcImage* made) {
  ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(made);
  ZcString message;
  if (!image || !image->CheckValid(message)) {
    ShowMessage(ZcAllocationFailureTitle(ZcAllocationKind::kImage), message, kMessageAlert);
    return nullptr;
  }
  return image;
}

// The bytes the file's rows take before deflate: each row's samples at the
// file's depth and its filter byte (an interlaced file takes a little more).
int64_t StoredRowBytes(const PngReadSession& s) {
  int64_t channels = 1;
  switch (s.colorType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA: channels = 2; break;
    case PNG_COLOR_TYPE_RGB: channels = 3; break;
    case PNG_COLOR_TYPE_RGB_ALPHA: channels = 4; break;
    default: break;
  }
  const int64_t rowBits = ZcSizeProduct(ZcSizeProduct(s.width, channels), s.bitDepth);
  return rowBits < 0 ? -1 : ZcSizeProduct((rowBits + 7) / 8 + 1, s.height);
}

ZcPtr<ZcImage> CreatePngImage(const PngReadSession& s, PngRowLayout layout, bool tiled) {
  const int32_t width = static_cast<int32_t>(s.width);
  const int32_t height = static_cast<int32_t>(s.height);
  if (layout == PngRowLayout::kIndexed) {
    ZcPtr<ZcImage> image = CheckedImage(new (std::nothrow) ZcIndexedImage<ZcIndexed8Pixel>(width, height));
    if (!image) return nullptr;
    // No pixel names an entry past the file's colours (PngRowStore).
    ZcPalette& palette = *image->GetPalette();
    for (int32_t i = 0; i < ZcPalette::kEntries; ++i) {
      ZcRgba32Pixel entry;
      if (i < s.paletteSize) {
        entry.red = s.palette[i].red;
        entry.green = s.palette[i].green;
        entry.blue = s.palette[i].blue;
      }
      entry.alpha = 255;
      palette.entries[i] = entry;
    }
    palette.count = ZcPalette::kEntries;
    return image;
  }
  if (layout == PngRowLayout::kGrayA16) {
    return CheckedImage(new (std::nothrow) ZcTypedImage<ZcGrayA16Pixel>(width, height));
  }
  return ZcPtr<ZcImage>::Adopt(
      CreateImageOfType(width, height, FactsOf(layout).imageBits, ZcFourCC("GraB"), tiled, 0, nullptr));
}

// Whether the rows may be decoded into the image's own rows: asked for, not
// indices the reader looks up into colours, and an image CreatePngImage
// makes with rows in memory (a tiled one has none; indexed and grey with
// alpha images are never made tiled).
bool RowsDecodedInPlace(PngRowLayout layout, PngRowTransfer transfer, bool tiled) {
  if (transfer != PngRowTransfer::kDirectWhereLaidOut || layout == PngRowLayout::kPaletteRgba32) return false;
  return !tiled || layout == PngRowLayout::kIndexed || layout == PngRowLayout::kGrayA16;
}

// Where row y is decoded to: the image's own row when it is laid out as the
// library delivers it, else nothing (the caller's buffer and PutRow).
// Indices that become colours are never decoded into the image.
png_bytep ImageRowFor(ZcImage& image, int32_t y, size_t rowBytes, PngRowLayout layout, PngRowTransfer transfer) {
  if (!RowsDecodedInPlace(layout, transfer, image.IsTiled())) return nullptr;
  if (image.GetRowBytes() < 0 || static_cast<size_t>(image.GetRowBytes()) < rowBytes) return nullptr;
  return static_cast<png_bytep>(image.GetRowPointer(y));
}

// Stores the rows the library delivers. A palette file's index past PLTE
// names no colour of the file: its pixel is left out (ColourTableIndices),
// transparent (an index past PLTE made transparent; with tRNS, transparent
// black), and the picture is partial. With tRNS the indices become colours here, through
// PLTE and the tRNS alphas.
class PngRowStore {
 public:
  PngRowStore(const PngReadSession& s, PngRowLayout layout, ZcImage& image)
      : m_Image(image), m_Layout(layout), m_Width(static_cast<int32_t>(s.width)), m_Table(s.paletteSize) {
    if (layout != PngRowLayout::kPaletteRgba32) return;
    for (int32_t i = 0; i < s.paletteSize && i < ZcPalette::kEntries; ++i) {
      ZcRgba32Pixel& colour = m_Colours[i];
      colour.red = s.palette[i].red;
      colour.green = s.palette[i].green;
      colour.blue = s.palette[i].blue;
      colour.alpha = i < s.trnsCount ? s.trnsAlphas[i] : 255;
    }
    m_ColourRow.resize(static_cast<size_t>(m_Width));
  }

  // Row `y` as the library delivered it into `row`, which is the image's
  // own row when `inImage`.
  void Store(png_bytep row, int32_t y, bool inImage) {
    if (m_Layout == PngRowLayout::kPaletteRgba32) {
      for (int32_t x = 0; x < m_Width; ++x) {
        m_ColourRow[static_cast<size_t>(x)] = m_Table.TakePixel(row[x]) ? m_Colours[row[x]] : ZcRgba32Pixel();
      }
      m_Image.PutRow(m_ColourRow.data(), 0, y, m_Width);
      return;
    }
    if (m_Layout == PngRowLayout::kIndexed && m_Table.LeaveOut(row, static_cast<size_t>(m_Width), m_Table.LeftOutIndex())) {
      m_Table.ClearLeftOutEntry(*m_Image.GetPalette());
    }
    if (!inImage) m_Image.PutRow(row, 0, y, m_Width);
  }

  bool IndicesLeftOut() const { return m_Table.PixelsLeftOut(); }

 private:
  ZcImage& m_Image;
  PngRowLayout m_Layout;
  int32_t m_Width;
  ColourTableIndices m_Table;
  ZcRgba32Pixel m_Colours[ZcPalette::kEntries];
  ZcPictureVector<ZcRgba32Pixel> m_ColourRow;
};

// Plain files: one row at a time.
bool ReadRowsInOrder(PngReadSession& s, PngRowLayout layout, ZcImage& image, PngRowStore& store,
                     PngRowTransfer transfer) {
  ZcPictureBlock buffer;
  for (int32_t y = 0; y < static_cast<int32_t>(s.height); ++y) {
    png_bytep direct = ImageRowFor(image, y, s.rowBytes, layout, transfer);
    if (direct != nullptr) {
      if (!PngReadOneRow(&s, direct)) return false;
      store.Store(direct, y, true);
      continue;
    }
    if (!buffer) {
      buffer = NewPictureBlock(s.rowBytes);
      if (!buffer) return false;
    }
    if (!PngReadOneRow(&s, buffer.get())) return false;
    store.Store(buffer.get(), y, false);
  }
  return true;
}

// Interlaced files: every pass fills in pixels of rows read before, so the
// rows are decoded into one whole picture (the image's own rows where they
// lie in memory in the library's layout) and put after the last pass, or
// after the damage with what the passes before it gave.
bool ReadRowsInterlaced(PngReadSession& s, PngRowLayout layout, ZcImage& image, PngRowStore& store,
                        PngRowTransfer transfer) {
  const int32_t height = static_cast<int32_t>(s.height);
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  bool direct = true;
  for (int32_t y = 0; y < height && direct; ++y) {
    rows[static_cast<size_t>(y)] = ImageRowFor(image, y, s.rowBytes, layout, transfer);
    direct = rows[static_cast<size_t>(y)] != nullptr;
  }
  ZcPictureBlock picture;
  if (!direct) {
    const int64_t total = ZcSizeProduct(static_cast<int64_t>(s.rowBytes), height);
    if (!ZcCheckAllocation(total, kZcUnknownInput, ZcAllocationKind::kImage)) return false;
    picture = NewPictureBlock(static_cast<size_t>(total));
    if (!picture) return false;
    for (int32_t y = 0; y < height; ++y) rows[static_cast<size_t>(y)] = picture.get() + s.rowBytes * y;
  }
  const bool whole = PngReadAllRows(&s, rows.data());
  for (int32_t y = 0; y < height; ++y) store.Store(rows[static_cast<size_t>(y)], y, direct);
  return whole;
}

}  // namespace

PngRowLayout ChoosePngRowLayout(int colorType, int bitDepth, bool hasTrns) {
  const bool wide = bitDepth == 16;
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
      if (hasTrns) return wide ? PngRowLayout::kRgba64 : PngRowLayout::kGrayA16;
      return wide ? PngRowLayout::kGray16 : PngRowLayout::kGray8;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return wide ? PngRowLayout::kRgba64 : PngRowLayout::kGrayA16;
    case PNG_COLOR_TYPE_RGB:
      if (hasTrns) return wide ? PngRowLayout::kRgba64 : PngRowLayout::kRgba32;
      return wide ? PngRowLayout::kRgb48 : PngRowLayout::kRgb24;
    case PNG_COLOR_TYPE_PALETTE: return hasTrns ? PngRowLayout::kPaletteRgba32 : PngRowLayout::kIndexed;
    default: return wide ? PngRowLayout::kRgba64 : PngRowLayout::kRgba32;
  }
}

ZcPtr<ZcImage> ReadPngImage(ZcStream& stream, bool tiled, bool& complete, PngRowTransfer transfer) {
  complete = false;
  stream.SetLittleEndian(false);
  PngReadSession session;
  session.png = PngCreateClearingReadStruct();
  if (session.png == nullptr) return nullptr;
  PngReadStructs structs(session);
  session.info = png_create_info_struct(session.png);
  if (session.info == nullptr) return nullptr;
  session.stream = &stream;
  session.nextChunkAt = int64_t{stream.Tell()} + kSignatureBytes;
  if (!PngReadHeader(&session, stream.HostIsLittleEndian())) return nullptr;

  const PngRowLayout layout = ChoosePngRowLayout(session.colorType, session.bitDepth, session.hasTrns);
  const LayoutFacts facts = FactsOf(layout);
  // The transforms asked for give exactly this row; anything else would not
  // fit the image's rows.
  if (session.rowBytes != static_cast<size_t>(facts.bytesPerPixel) * session.width) return nullptr;
  // The image data left must be able to inflate to a quarter of the rows.
  if (!ImageDataWithinFile(StoredRowBytes(session), StreamBytesLeft(stream), kDeflateLargestRatio,
                           PictureBytes(session.width, session.height, facts.imageBits))) {
    return nullptr;
  }
  // Interlaced rows that do not go straight into the image's own rows are
  // decoded whole beside the picture first (ReadRowsInterlaced). The sides
  // are within the library's limits.
  if (session.interlaced && !RowsDecodedInPlace(layout, transfer, tiled) &&
      !PicturesOfOneFileAllowed(ZcSizeSum(PictureBytes(session.width, session.height, facts.imageBits),
                                          ZcSizeProduct(static_cast<int64_t>(session.rowBytes), session.height)))) {
    return nullptr;
  }
  if (!ImageSizeAllowed(session.width, session.height, facts.imageBits)) return nullptr;
  // The header read stops at the first image data's first byte.
  if (!PixelDataInFile(stream, stream.Tell())) return nullptr;
  ZcPtr<ZcImage> image = CreatePngImage(session, layout, tiled);
  if (!image) return nullptr;

  PngRowStore store(session, layout, *image);
  session.readingRows = true;
  const bool rows = session.interlaced ? ReadRowsInterlaced(session, layout, *image, store, transfer)
                                       : ReadRowsInOrder(session, layout, *image, store, transfer);
  complete = rows && PngReadTail(session, stream) && !store.IndicesLeftOut();
  return image;
}
