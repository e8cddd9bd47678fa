#pragma once
// Small PNG files for the PNG tests: written by libpng itself at any colour
// type, depth and interlacing, and the chunk walk that tests use to look at
// a file's chunks.

#include <cstdint>
#include <string>
#include <vector>

// A file from `rows` (each row packed as the PNG standard stores it, samples
// high byte first), with a palette (red, green, blue triples) and a tRNS
// chunk when given. Benign library errors (an index past the palette) are
// allowed, so damaged-but-decodable files can be made.
struct PngTestPicture {
  uint32_t width = 1;
  uint32_t height = 1;
  int colorType = 0;
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<std::vector<uint8_t>> rows;
  std::vector<uint8_t> palette;     // 3 bytes an entry
  std::vector<uint8_t> trnsAlphas;  // palette files
  int trnsGrey = -1;                // grey files
  int trnsRed = -1, trnsGreen = -1, trnsBlue = -1;
};
std::string MakePngFile(const PngTestPicture& picture);

struct PngChunk {
  std::string type;
  std::string data;
  size_t offset = 0;  // of the chunk's length field
};
// The chunks after the signature, in file order, up to the end of the bytes
// or a chunk cut off.
std::vector<PngChunk> PngChunks(const std::string& file);

// A chunk of `type` and `data`: its length, type, data and CRC.
std::string PngChunkBytes(const std::string& type, const std::string& data);

// `file` with the IHDR width and height replaced and its CRC made good again.
std::string WithHeaderSize(const std::string& file, uint32_t width, uint32_t height);

uint32_t PngBigEndian32(const std::string& bytes, size_t offset);
