/*
 * Turns the bytes of a PAM file into samples in memory and back. ReadPam first has ReadPamHeader
 * parse the header and check it against the bytes held, then hands the raw samples to
 * ScalePamSamples, which stretches them to the full 8- or 16-bit range. WritePam goes the other
 * way, putting PamHeaderText's header in front of the samples. The readers answer false with a
 * reason through Fail, and what they leave in the output is of use only after true.
 */
#include "tests/codecs/common/support/PamImage.h"

#include <sstream>

namespace {

// Bounds both sides before they are narrowed to int32_t, and keeps the byte count at 10^13 or less
// (10^6 by 10^6 pixels, five samples of two bytes), well within a 64-bit size_t.
constexpr int32_t kMaxSide = 1000000;

struct TupleRow {
  const char* name;
  int32_t depth;
};

constexpr TupleRow kTuples[] = {
    {"GRAYSCALE", 1}, {"GRAYSCALE_ALPHA", 2}, {"RGB", 3}, {"RGB_ALPHA", 4}, {"CMYK", 4}, {"CMYK_ALPHA", 5},
};

bool Fail(std::string& error, const std::string& reason) {
  error = reason;
  return false;
}

}  // namespace

int32_t PamTupleDepth(const std::string& tupleType) {
  for (const TupleRow& row : kTuples) {
    if (tupleType == row.name) return row.depth;
  }
  return 0;
}

bool ReadPamHeader(const std::string& bytes, PamHeader& header, std::string& error) {
  if (bytes.compare(0, 3, "P7\n") != 0) return Fail(error, "not a PAM file (no P7 line)");
  size_t position = 3;
  int64_t width = -1;
  int64_t height = -1;
  int64_t depth = -1;
  int64_t maxval = -1;
  std::string tuple;
  for (;;) {
    const size_t end = bytes.find('\n', position);
    if (end == std::string::npos) return Fail(error, "the header has no ENDHDR line");
    const std::string line = bytes.substr(position, end - position);
    position = end + 1;
    if (line.empty() || line[0] == '#') continue;
    if (line == "ENDHDR") break;
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "TUPLTYPE") {
      words >> tuple;
      continue;
    }
    // The number is read before the key is looked at, so an unknown key without a number is
    // reported as having none. A key given twice keeps its last value.
    int64_t value = -1;
    if (!(words >> value)) return Fail(error, "the header line \"" + line + "\" has no number");
    if (key == "WIDTH") {
      width = value;
    } else if (key == "HEIGHT") {
      height = value;
    } else if (key == "DEPTH") {
      depth = value;
    } else if (key == "MAXVAL") {
      maxval = value;
    } else {
      return Fail(error, "unknown header line \"" + line + "\"");
    }
  }
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return Fail(error, "bad width or height");
  if (maxval < 1 || maxval > 65535) return Fail(error, "MAXVAL must be 1 to 65535");
  // Renamed before the depth lookup, since kTuples has no row for it. At MAXVAL 1 its samples 0
  // and 1 become 0 and 255.
  if (tuple == "BLACKANDWHITE") tuple = "GRAYSCALE";
  const int32_t wanted = PamTupleDepth(tuple);
  if (wanted == 0) return Fail(error, "unsupported tuple type \"" + tuple + "\"");
  if (depth != wanted) return Fail(error, "DEPTH does not fit tuple type " + tuple);

  header.width = static_cast<int32_t>(width);
  header.height = static_cast<int32_t>(height);
  header.depth = static_cast<int32_t>(depth);
  header.maxval = static_cast<uint32_t>(maxval);
  header.tupleType = tuple;
  header.dataOffset = position;
  // Only too few bytes are refused; bytes after the last sample are ignored.
  if (bytes.size() - position < header.RowBytes() * static_cast<size_t>(height)) {
    return Fail(error, "the samples are cut short");
  }
  return true;
}

bool ScalePamSamples(const PamHeader& header, const uint8_t* data, size_t count, uint16_t* samples) {
  const uint32_t top = header.Bits() == 16 ? 65535 : 255;
  const uint32_t max = header.maxval;
  const bool wide = header.SampleBytes() == 2;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t raw = wide ? (static_cast<uint32_t>(data[2 * i]) << 8) | data[2 * i + 1] : data[i];
    if (raw > max) return false;
    // Rounds to nearest: at MAXVAL 1023 a sample of 512 gives (512 * 65535 + 511) / 1023 = 32800.
    // The check above also keeps the product in 32 bits, as 65535 * 65535 + 32767 is still below
    // 2^32.
    samples[i] = static_cast<uint16_t>((raw * top + max / 2) / max);
  }
  return true;
}

bool ReadPam(const std::string& bytes, PamImage& image, std::string& error) {
  PamHeader header;
  if (!ReadPamHeader(bytes, header, error)) return false;
  image.width = header.width;
  image.height = header.height;
  image.depth = header.depth;
  image.bits = header.Bits();
  image.tupleType = header.tupleType;
  const size_t count = static_cast<size_t>(header.width) * static_cast<size_t>(header.height) *
                       static_cast<size_t>(header.depth);
  // The header check has already matched the shape to the file's size, so a small file that
  // declares a huge picture never gets to this allocation.
  image.samples.assign(count, 0);
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data()) + header.dataOffset;
  if (!ScalePamSamples(header, data, count, image.samples.data())) return Fail(error, "a sample is above MAXVAL");
  return true;
}

std::string PamHeaderText(int32_t width, int32_t height, int32_t depth, int32_t bits, const std::string& tupleType) {
  std::ostringstream out;
  out << "P7\nWIDTH " << width << "\nHEIGHT " << height << "\nDEPTH " << depth << "\nMAXVAL "
      << (bits == 16 ? 65535 : 255) << "\nTUPLTYPE " << tupleType << "\nENDHDR\n";
  return out.str();
}

std::string WritePam(const PamImage& image) {
  std::string bytes = PamHeaderText(image.width, image.height, image.depth, image.bits, image.tupleType);
  const size_t start = bytes.size();
  const bool wide = image.bits == 16;
  bytes.resize(start + image.samples.size() * (wide ? 2 : 1));
  char* out = &bytes[start];
  for (const uint16_t sample : image.samples) {
    // High byte first, the order in which ScalePamSamples joins the two bytes again.
    if (wide) *out++ = static_cast<char>(sample >> 8);
    *out++ = static_cast<char>(sample & 0xFF);
  }
  return bytes;
}
