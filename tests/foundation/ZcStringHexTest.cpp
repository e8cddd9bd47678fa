/*
 * Checks hex text in both directions, from bytes to text and back. SetHexBytes is held to exact
 * strings, while a table feeds GetHexBytes odd input that it must decode without rejecting. A last
 * test encodes all 256 byte values and decodes them again, tying the two together.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/ZcString.h"

namespace {

TEST(ZcStringHex, SetHexBytesWritesLowerCasePairs) {
  const uint8_t bytes[] = {0x00, 0x0f, 0xa5, 0xff};
  ZcString text("old");
  text.SetHexBytes(bytes, 4, true);
  EXPECT_EQ(text, ZcString("0x000fa5ff"));
  text.SetHexBytes(bytes, 4, false);
  EXPECT_EQ(text, ZcString("000fa5ff"));
  text.SetHexBytes(bytes, 0, true);
  EXPECT_EQ(text, ZcString("0x"));
  text.SetHexBytes(bytes, 0, false);
  EXPECT_TRUE(text.IsEmpty());
}

TEST(ZcStringHex, GetHexBytesDecodesLeniently) {
  struct Case {
    std::string text;
    uint32_t max;
    std::string bytes;
  };
  // Letters past f go on counting, so g is 16 and z is 35. Other characters count 0 but still take
  // a place in a pair, so the four of "  -." give two zero bytes.
  const Case cases[] = {
      {"", 10, ""},
      {"0x", 10, ""},
      {"7", 10, ""},
      {"0x0aFf", 10, "\x0a\xff"},
      {"0aFf", 10, "\x0a\xff"},
      {"0X12", 10, "\x21\x12"},          // upper-case X: no prefix, "0X" is the pair 0, 33
      {"0x123", 10, "\x12"},             // odd last character ignored
      {"zz", 10, "\x53"},                // 35 * 16 + 35 = 595, mod 256
      {"g0", 10, std::string(1, '\0')},  // 16 * 16 = 256, mod 256
      {"  -.", 10, std::string(2, '\0')},
      {"\xc3\xa9""1", 10, std::string(1, '\0')},  // bytes from 0x80 count 0
      {"0x112233", 2, "\x11\x22"},       // stops at the maximum
  };
  for (const Case& c : cases) {
    uint8_t buffer[16] = {};
    const uint32_t count = ZcString(c.text.data(), c.text.size()).GetHexBytes(buffer, c.max);
    // The string is built from the count, not up to a NUL, so decoded zero bytes are compared too.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), count), c.bytes) << c.text;
  }
}

TEST(ZcStringHex, RoundTrip) {
  uint8_t bytes[256];
  for (int i = 0; i < 256; ++i) bytes[i] = static_cast<uint8_t>(i);
  ZcString text;
  text.SetHexBytes(bytes, 256, true);
  uint8_t back[256] = {};
  ASSERT_EQ(text.GetHexBytes(back, 256), 256u);
  EXPECT_EQ(0, std::memcmp(bytes, back, 256));
}

}  // namespace
