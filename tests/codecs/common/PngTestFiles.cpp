/*
 * Makes PNG files in memory through libpng, and takes apart or patches finished ones as plain byte
 * strings. MakePngFile owns the libpng structs and the row copies and lends them to
 * WriteWithLibpng, whose output gathers in the caller's string through the io pointer. The other
 * functions walk, build or change chunks, sharing the big-endian helpers and the zlib CRC.
 */
#include "tests/codecs/common/PngTestFiles.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>

namespace {

void AppendToString(png_structp png, png_bytep data, size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void NoFlush(png_structp /*png*/) {}

// A library error jumps back here; nothing with a destructor lives in this
// frame.
bool WriteWithLibpng(png_structp png, png_infop info, std::string* out, const PngTestPicture* p,
                     png_bytepp rows) {
  // Set before the other libpng calls here, since an error has nowhere to return to until then.
  // The caller still frees both structs after a false.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_benign_errors(png, 1);
  png_set_write_fn(png, out, AppendToString, NoFlush);
  png_set_IHDR(png, info, p->width, p->height, p->bitDepth, p->colorType,
               p->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  if (!p->palette.empty()) {
    // libpng counts entries, not bytes: 768 bytes are 256 entries.
    png_set_PLTE(png, info, reinterpret_cast<png_const_colorp>(p->palette.data()),
                 static_cast<int>(p->palette.size() / 3));
  }
  // An alpha list wins over a key colour. Unset is -1, so a key of 0 counts as given, but green or
  // blue alone gives no chunk.
  if (!p->trnsAlphas.empty()) {
    png_set_tRNS(png, info, p->trnsAlphas.data(), static_cast<int>(p->trnsAlphas.size()), nullptr);
  } else if (p->trnsGrey >= 0 || p->trnsRed >= 0) {
    png_color_16 colour{};
    colour.gray = static_cast<png_uint_16>(p->trnsGrey < 0 ? 0 : p->trnsGrey);
    colour.red = static_cast<png_uint_16>(p->trnsRed < 0 ? 0 : p->trnsRed);
    colour.green = static_cast<png_uint_16>(p->trnsGreen < 0 ? 0 : p->trnsGreen);
    colour.blue = static_cast<png_uint_16>(p->trnsBlue < 0 ? 0 : p->trnsBlue);
    png_set_tRNS(png, info, nullptr, 1, &colour);
  }
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

// The chunk CRC of the PNG standard.
uint32_t Crc(const std::string& bytes, size_t offset, size_t count) {
  return static_cast<uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(bytes.data() + offset), static_cast<uInt>(count)));
}

void PutBigEndian32(std::string& bytes, size_t offset, uint32_t value) {
  // 0x01020304 is stored as 01 02 03 04; the four bytes must already exist in the string.
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(value >> (24 - 8 * i));
}

}  // namespace

std::string MakePngFile(const PngTestPicture& picture) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng wants writable row pointers, and these stay valid only while this copy lives. The
  // picture must hold `height` full rows.
  std::vector<std::vector<uint8_t>> rows = picture.rows;
  std::vector<png_bytep> pointers;
  for (auto& row : rows) pointers.push_back(row.data());
  const bool written = WriteWithLibpng(png, info, &out, &picture, pointers.data());
  png_destroy_write_struct(&png, &info);
  // A failed write drops its partial bytes, so an empty string means failure.
  return written ? out : std::string();
}

uint32_t PngBigEndian32(const std::string& bytes, size_t offset) {
  uint32_t value = 0;
  // Without the cast a byte of 0x80 or more could be sign-extended and set the higher bits.
  for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<uint8_t>(bytes[offset + i]);
  return value;
}

std::vector<PngChunk> PngChunks(const std::string& file) {
  std::vector<PngChunk> chunks;
  size_t at = 8;
  // 12 is the length, type and CRC fields together; a 13-byte IHDR at 8 puts the next chunk at 33.
  while (at + 12 <= file.size()) {
    const uint32_t length = PngBigEndian32(file, at);
    if (at + 12 + length > file.size()) break;
    chunks.push_back(PngChunk{file.substr(at + 4, 4), file.substr(at + 8, length), at});
    at += 12 + length;
  }
  return chunks;
}

std::string WithHeaderSize(const std::string& file, uint32_t width, uint32_t height) {
  std::string out = file;
  // IHDR is the first chunk: length at 8, type at 12, data at 16, CRC at 29.
  PutBigEndian32(out, 16, width);
  PutBigEndian32(out, 20, height);
  // The CRC covers type and data, 4 + 13 bytes, so it comes after both sizes are in place.
  PutBigEndian32(out, 29, Crc(out, 12, 17));
  return out;
}

std::string PngChunkBytes(const std::string& type, const std::string& data) {
  std::string chunk(4, '\0');
  PutBigEndian32(chunk, 0, static_cast<uint32_t>(data.size()));
  chunk += type + data + std::string(4, '\0');
  PutBigEndian32(chunk, chunk.size() - 4, Crc(chunk, 4, 4 + data.size()));
  return chunk;
}
