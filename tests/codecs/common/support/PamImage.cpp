#include "tests/codecs/common/support/PamImage.h"

#include <sstream>

namespace {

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

bool ReadPam(const std::string& bytes, PamImage& image, std::string& error) {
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
  if (tuple == "BLACKANDWHITE") tuple = "GRAYSCALE";
  const int32_t wanted = PamTupleDepth(tuple);
  if (wanted == 0) return Fail(error, "unsupported tuple type \"" + tuple + "\"");
  if (depth != wanted) return Fail(error, "DEPTH does not fit tuple type " + tuple);

  const size_t sampleBytes = maxval < 256 ? 1 : 2;
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(depth);
  if (bytes.size() - position < count * sampleBytes) return Fail(error, "the samples are cut short");

  image.width = static_cast<int32_t>(width);
  image.height = static_cast<int32_t>(height);
  image.depth = static_cast<int32_t>(depth);
  image.bits = maxval < 256 ? 8 : 16;
  image.tupleType = tuple;
  image.samples.assign(count, 0);
  const uint32_t top = static_cast<uint32_t>(image.MaxValue());
  const uint32_t max = static_cast<uint32_t>(maxval);
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data()) + position;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t raw = sampleBytes == 1 ? data[i] : (static_cast<uint32_t>(data[2 * i]) << 8) | data[2 * i + 1];
    if (raw > max) return Fail(error, "a sample is above MAXVAL");
    image.samples[i] = static_cast<uint16_t>((raw * top + max / 2) / max);
  }
  return true;
}

std::string WritePam(const PamImage& image) {
  std::ostringstream out;
  out << "P7\nWIDTH " << image.width << "\nHEIGHT " << image.height << "\nDEPTH " << image.depth << "\nMAXVAL "
      << image.MaxValue() << "\nTUPLTYPE " << image.tupleType << "\nENDHDR\n";
  std::string bytes = out.str();
  bytes.reserve(bytes.size() + image.samples.size() * (image.bits == 16 ? 2 : 1));
  for (const uint16_t sample : image.samples) {
    if (image.bits == 16) bytes.push_back(static_cast<char>(sample >> 8));
    bytes.push_back(static_cast<char>(sample & 0xFF));
  }
  return bytes;
}
