/*
 * Turns a window's pixels into a picture and holds it against a stored PNG, within a tolerance.
 * WindowMatchesReference copies the pixels through the driver, then either rewrites the reference
 * or has ReadStoredPng unpack it to plain RGB rows and counts the pixels that differ. Failures
 * from reading the reference on write the actual picture out first, so that the message can name
 * it.
 */
#include "tests/platform/ReferenceImage.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

// A channel may be off by 24 and still match; 25 makes the pixel a differing one.
constexpr int kChannelTolerance = 24;
// The limit is rounded down: a 200 x 100 window may have 200 differing pixels, a 9 x 9 one none.
constexpr double kPixelShare = 0.01;

// Big-endian, as PNG stores its numbers: 00 00 01 2C gives 300. The casts through uint8_t keep
// bytes from 0x80 up from being sign-extended where char is signed.
uint32_t Read32(const std::string& bytes, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3]));
}

// An 8-bit RGB PNG of stored zlib blocks and unfiltered rows, as
// ZhWritePng writes them; false for anything else.
bool ReadStoredPng(const std::string& bytes, int& width, int& height, std::vector<uint8_t>& rgb) {
  static const char kSignature[] = "\x89PNG\r\n\x1a\n";
  if (bytes.size() < 8 || bytes.compare(0, 8, kSignature, 8) != 0) return false;
  std::string z;
  // Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum, hence 12 bytes
  // beside the data. The checksum is stepped over, not compared.
  for (size_t at = 8; at + 12 <= bytes.size();) {
    const uint32_t length = Read32(bytes, at);
    if (at + 12 + length > bytes.size()) return false;
    const std::string type = bytes.substr(at + 4, 4);
    if (type == "IHDR") {
      width = static_cast<int>(Read32(bytes, at + 8));
      height = static_cast<int>(Read32(bytes, at + 12));
      if (bytes[at + 16] != 8 || bytes[at + 17] != 2) return false;
    } else if (type == "IDAT") {
      // One zlib stream may be split over several IDAT chunks, so they are joined before any block
      // is read.
      z += bytes.substr(at + 8, length);
    }
    at += 12 + length;
  }
  // Without an IHDR the caller's zeros are still in width and height, and the file is refused
  // here.
  if (width <= 0 || height <= 0 || z.size() < 2) return false;
  std::string raw;
  // Skips the two-byte zlib header. A stored block has one header byte, a little-endian length,
  // and the length's complement, five bytes in all before its data.
  for (size_t at = 2; at < z.size();) {
    const auto header = static_cast<uint8_t>(z[at]);
    if ((header & 0x06) != 0 || at + 5 > z.size()) return false;  // stored blocks only
    const size_t length = static_cast<uint8_t>(z[at + 1]) | static_cast<size_t>(static_cast<uint8_t>(z[at + 2])) << 8;
    if (at + 5 + length > z.size()) return false;
    raw += z.substr(at + 5, length);
    at += 5 + length;
    if (header & 1) break;
  }
  // Each row starts with its filter byte: 10 pixels take 31 bytes.
  const size_t rowBytes = 1 + static_cast<size_t>(width) * 3;
  if (raw.size() < rowBytes * static_cast<size_t>(height)) return false;
  rgb.clear();
  for (int y = 0; y < height; ++y) {
    if (raw[static_cast<size_t>(y) * rowBytes] != 0) return false;  // unfiltered rows only
    const char* row = raw.data() + static_cast<size_t>(y) * rowBytes + 1;
    rgb.insert(rgb.end(), row, row + width * 3);
  }
  return true;
}

}  // namespace

testing::AssertionResult WindowMatchesReference(ZhDriver& driver, HWND hwnd, const std::string& name) {
  RECT window{};
  GetWindowRect(hwnd, &window);
  // PixelAt is asked in client coordinates, so the window's corner becomes the zero point; with a
  // frame it is negative, which is how the frame gets into the picture.
  POINT origin{window.left, window.top};
  ScreenToClient(hwnd, &origin);
  const int width = window.right - window.left, height = window.bottom - window.top;
  const auto actual = ZgPixelBuffer::Create(width, height, 32, true);
  if (!actual) return testing::AssertionFailure() << "no picture of " << width << " x " << height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const COLORREF c = driver.PixelAt(hwnd, origin.x + x, origin.y + y);
      uint8_t* p = actual->Row(y) + x * 4;
      p[0] = GetBValue(c);
      p[1] = GetGValue(c);
      p[2] = GetRValue(c);
    }
  }
  const std::string path = ZcTestSourceDir() + "/platform/references/" + name + ".png";
  const char* update = std::getenv("ZC_UPDATE_REFERENCES");
  // Comes before the reference is read, so a reference that does not exist yet can be written this
  // way.
  if (update && std::strcmp(update, "1") == 0) {
    if (!ZhWritePng(path, *actual)) return testing::AssertionFailure() << "cannot write " << path;
    return testing::AssertionSuccess();
  }
  const std::string actualPath = ZcTestOutputPath((name + "-actual.png").c_str());
  int referenceWidth = 0, referenceHeight = 0;
  std::vector<uint8_t> reference;
  if (!ReadStoredPng(ZcReadTestFile(path), referenceWidth, referenceHeight, reference)) {
    ZhWritePng(actualPath, *actual);
    return testing::AssertionFailure() << "cannot read the reference " << path << "; actual picture: " << actualPath;
  }
  // The loop below uses one index for both pictures, which holds only when their sizes are equal.
  if (referenceWidth != width || referenceHeight != height) {
    ZhWritePng(actualPath, *actual);
    return testing::AssertionFailure() << "size " << width << " x " << height << ", the reference's "
                                       << referenceWidth << " x " << referenceHeight << "; actual: " << actualPath;
  }
  int differing = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = actual->Row(y) + x * 4;
      const uint8_t* r = &reference[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
      // The buffer holds blue first and the PNG red first, so p[2] goes with r[0].
      if (std::abs(p[2] - r[0]) > kChannelTolerance || std::abs(p[1] - r[1]) > kChannelTolerance ||
          std::abs(p[0] - r[2]) > kChannelTolerance)
        ++differing;
    }
  }
  if (differing > static_cast<int>(kPixelShare * width * height)) {
    ZhWritePng(actualPath, *actual);
    return testing::AssertionFailure() << differing << " pixels differ from " << path << "; actual: " << actualPath;
  }
  return testing::AssertionSuccess();
}
