#include "codecs/common/PngWriter.h"

#include <png.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "codecs/common/CodecProgress.h"
#include "codecs/common/PngMemory.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcStream.h"
#include "foundation/ZcString.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcPictureMemory.h"

namespace {

constexpr int32_t kRowsPerFlush = 16;
constexpr int32_t kRowsPerStep = 32;
constexpr double kPngInchesPerMetre = 39.37;
// pHYs holds 31-bit values.
constexpr double kLargestPixelsPerMetre = 2147483647.0;

// The compressed data of one write, gathered between the rows. Plain data,
// owned by one call: the library's callbacks reach it through the I/O
// pointer and may raise the library's error, which jumps past them.
struct PngWriteBuffer {
  ZcStream* stream = nullptr;
  uint8_t* data = nullptr;
  size_t capacity = 0;
  size_t pending = 0;
  bool buffering = false;
};

struct PngWriteSession {
  png_structp png = nullptr;
  png_infop info = nullptr;
  PngWriteBuffer buffer;
};

// What the header chunks carry, prepared before the library is called.
struct PngHeaderFields {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  PngWriteFormat format{};
  png_uint_32 xPixelsPerMetre = 0;
  png_uint_32 yPixelsPerMetre = 0;
  png_text texts[3]{};
  int textCount = 0;
  bool swap16 = false;
  bool bgr = false;
};

// Whether the stream took all `count` bytes. Its sticky error counts as a
// refusal, and no exception may unwind through the library.
bool StreamTook(ZcStream* stream, const void* data, size_t count) noexcept {
  try {
    return count <= UINT32_MAX && stream->WriteRaw(data, static_cast<uint32_t>(count)) == count &&
           !stream->HasError();
  } catch (...) {
    return false;
  }
}

// Hands the gathered bytes to the stream; the buffer keeps its room.
void PngFlushBuffer(png_structp png) {
  PngWriteBuffer* buffer = static_cast<PngWriteBuffer*>(png_get_io_ptr(png));
  if (buffer->pending == 0) return;
  const size_t count = buffer->pending;
  buffer->pending = 0;
  if (!StreamTook(buffer->stream, buffer->data, count)) png_error(png, "Write Error");
}

// The library's write callback: gathers while rows are written, else writes
// what is pending and then the piece.
void PngBufferedWrite(png_structp png, png_bytep data, size_t length) {
  PngWriteBuffer* buffer = static_cast<PngWriteBuffer*>(png_get_io_ptr(png));
  if (!buffer->buffering) {
    PngFlushBuffer(png);
    if (!StreamTook(buffer->stream, data, length)) png_error(png, "Write Error");
    return;
  }
  if (length > buffer->capacity - buffer->pending) {
    if (length > (SIZE_MAX - 256 - buffer->capacity) / 4) png_error(png, "Out of memory");
    const size_t capacity = buffer->capacity + 4 * length + 256;
    uint8_t* grown = static_cast<uint8_t*>(std::realloc(buffer->data, capacity));
    if (grown == nullptr) png_error(png, "Out of memory");
    buffer->data = grown;
    buffer->capacity = capacity;
  }
  std::memcpy(buffer->data + buffer->pending, data, length);
  buffer->pending += length;
}

// The library's flush callback: the stream is flushed by its owner.
void PngFlushNoop(png_structp /*png*/) {}

// The shims: each sets the library's error return and makes library calls
// only, so that the jump back lands in a frame holding no C++ object.

bool PngWriteHeader(PngWriteSession* s, const PngHeaderFields* h) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  png_set_write_fn(s->png, &s->buffer, PngBufferedWrite, PngFlushNoop);
  png_set_IHDR(s->png, s->info, h->width, h->height, h->format.bitDepth, h->format.colorType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_color_8 significant;
  significant.red = significant.green = significant.blue = significant.gray = significant.alpha =
      static_cast<png_byte>(h->format.bitDepth);
  png_set_sBIT(s->png, s->info, &significant);
  png_set_pHYs(s->png, s->info, h->xPixelsPerMetre, h->yPixelsPerMetre, PNG_RESOLUTION_METER);
  if (h->textCount > 0) png_set_text(s->png, s->info, h->texts, h->textCount);
  png_write_info(s->png, s->info);
  if (h->swap16) png_set_swap(s->png);
  if (h->bgr) png_set_bgr(s->png);
  return true;
}

bool PngWriteOneRow(PngWriteSession* s, png_bytep row, int32_t y) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  png_write_row(s->png, row);
  if (y % kRowsPerFlush == kRowsPerFlush - 1) PngFlushBuffer(s->png);
  return true;
}

// The rest of the gathered data, then IEND straight to the stream. After a
// cancel the library still holds data it never wrote; the file ends there.
bool PngWriteFinish(PngWriteSession* s) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  PngFlushBuffer(s->png);
  s->buffer.buffering = false;
  png_write_end(s->png, nullptr);
  return true;
}

class PngWriteStructs {
 public:
  explicit PngWriteStructs(PngWriteSession& session) : m_Session(session) {}
  ~PngWriteStructs() {
    if (m_Session.png != nullptr) png_destroy_write_struct(&m_Session.png, &m_Session.info);
    std::free(m_Session.buffer.data);
  }
  PngWriteStructs(const PngWriteStructs&) = delete;
  PngWriteStructs& operator=(const PngWriteStructs&) = delete;

 private:
  PngWriteSession& m_Session;
};

png_uint_32 PngPixelsPerMetre(float dotsPerInch) {
  const double value = static_cast<double>(dotsPerInch) * kPngInchesPerMetre;
  if (!(value > 0.0)) return 0;
  if (value >= kLargestPixelsPerMetre) return static_cast<png_uint_32>(kLargestPixelsPerMetre);
  return static_cast<png_uint_32>(value);
}

void AddText(PngHeaderFields& fields, const char* keyword, const ZcString& text, int compression) {
  if (text.Text()[0] == '\0') return;
  png_text& entry = fields.texts[fields.textCount++];
  entry.compression = compression;
  entry.key = const_cast<char*>(keyword);
  // Up to the first NUL, as the image holds it.
  entry.text = const_cast<char*>(text.Text());
  entry.text_length = std::strlen(entry.text);
}

// Row y in the layout the library is told to expect.
void FetchRow(ZcImage& image, PngRowSource source, int32_t y, int32_t width, uint8_t* row) {
  switch (source) {
    case PngRowSource::kTakeRows: image.GetRow(row, 0, y, width); return;
    case PngRowSource::kAsRgba32:
      for (int32_t x = 0; x < width; ++x) {
        const ZcRgba32Pixel pixel = image.GetPixelRgba32(x, y);
        std::memcpy(row + 4 * static_cast<size_t>(x), &pixel, 4);
      }
      return;
    case PngRowSource::kAsRgba64:
      for (int32_t x = 0; x < width; ++x) {
        const ZcRgba64Pixel pixel = image.GetPixelRgba64(x, y);
        std::memcpy(row + 8 * static_cast<size_t>(x), &pixel, 8);
      }
      return;
  }
}

}  // namespace

PngWriteFormat ChoosePngWriteFormat(uint32_t pixelType, int32_t bitsPerChannel) {
  switch (pixelType) {
    case ZcFourCC("GraB"): return {PNG_COLOR_TYPE_GRAY, 8, PngRowSource::kTakeRows};
    case ZcFourCC("AlpB"): return {PNG_COLOR_TYPE_GRAY, 8, PngRowSource::kTakeRows};
    case ZcFourCC("Gr16"): return {PNG_COLOR_TYPE_GRAY, 16, PngRowSource::kTakeRows};
    case ZcFourCC("GrBt"): return {PNG_COLOR_TYPE_GRAY, 1, PngRowSource::kTakeRows};
    case ZcFourCC("GraA"):
      if (bitsPerChannel == 8 || bitsPerChannel == 16)
        return {PNG_COLOR_TYPE_GRAY_ALPHA, bitsPerChannel, PngRowSource::kTakeRows};
      break;
    case ZcFourCC("RG24"): return {PNG_COLOR_TYPE_RGB, 8, PngRowSource::kTakeRows};
    case ZcFourCC("RG48"): return {PNG_COLOR_TYPE_RGB, 16, PngRowSource::kTakeRows};
    case ZcFourCC("Rgba"): return {PNG_COLOR_TYPE_RGB_ALPHA, 8, PngRowSource::kTakeRows};
    case ZcFourCC("Rg64"): return {PNG_COLOR_TYPE_RGB_ALPHA, 16, PngRowSource::kTakeRows};
    default: break;
  }
  // Samples past bytes (floats, 16-bit inks) keep 16 bits: the model's own
  // Rgba32 would keep only their high bytes.
  if (bitsPerChannel > 8) return {PNG_COLOR_TYPE_RGB_ALPHA, 16, PngRowSource::kAsRgba64};
  return {PNG_COLOR_TYPE_RGB_ALPHA, 8, PngRowSource::kAsRgba32};
}

bool WritePngImage(ZcStream& stream, ZcImage& image, ZcProgressMgr* progress) {
  ZcStream::UseBinaryParser(&stream);
  stream.SetLittleEndian(false);
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  if (width < 1 || height < 1) return false;

  PngHeaderFields fields;
  fields.width = static_cast<png_uint_32>(width);
  fields.height = static_cast<png_uint_32>(height);
  fields.format = ChoosePngWriteFormat(image.GetPixelType(), image.GetBitsPerChannel());
  fields.xPixelsPerMetre = PngPixelsPerMetre(image.GetXRes());
  fields.yPixelsPerMetre = PngPixelsPerMetre(image.GetYRes());
  AddText(fields, "Title", image.GetTitle(), PNG_TEXT_COMPRESSION_NONE);
  AddText(fields, "Author", image.GetAuthor(), PNG_TEXT_COMPRESSION_NONE);
  AddText(fields, "Description", image.GetDescription(), PNG_TEXT_COMPRESSION_zTXt);
  // Our 16-bit samples lie in the machine's order and our colour rows blue
  // first, except the two wide colour types, which lie red first.
  fields.swap16 = fields.format.bitDepth == 16 && stream.HostIsLittleEndian();
  const bool colour = (fields.format.colorType & PNG_COLOR_MASK_COLOR) != 0;
  fields.bgr = colour && fields.format.bitDepth == 8;

  // The row as the library reads it: four 16-bit channels at most.
  ZcPictureBlock row;
  if (fields.format.source == PngRowSource::kTakeRows) {
    row = image.AllocRowBuffer(width);
  } else {
    row = NewPictureBlock(8 * static_cast<size_t>(width));
  }
  if (!row) return false;

  CodecProgress report(progress, "Saving PNG", height);
  PngWriteSession session;
  session.buffer.stream = &stream;
  session.png = PngCreateClearingWriteStruct();
  if (session.png == nullptr) return false;
  PngWriteStructs structs(session);
  session.info = png_create_info_struct(session.png);
  if (session.info == nullptr) return false;
  if (!PngWriteHeader(&session, &fields)) return false;

  session.buffer.buffering = true;
  bool cancelled = false;
  for (int32_t y = 0; y < height && !cancelled; ++y) {
    FetchRow(image, fields.format.source, y, width, row.get());
    if (!PngWriteOneRow(&session, row.get(), y)) return false;
    if (y % kRowsPerStep == 0) cancelled = report.Step(y);
  }
  return PngWriteFinish(&session) && !cancelled;
}
